// The value types of resource descriptions: which text a multilingual text stores and shows in
// each language situation, lists of texts, and dates with their time of day.
#include <gtest/gtest.h>

#include <string>

#include "palvoro/resources/MLString.h"
#include "palvoro/resources/ResDescDate.h"
#include "palvoro/resources/impl/MLStringImpl.h"
#include "tests/core/InternalErrorCatcher.h"

namespace {

using namespace Palvoro;

// An owner with fixed language answers, to hand them to a value as a description would.
class TOwner : public PalvoroImpl::TMLObject {
public:
    TOwner(bool Default, std::string Lang, bool Fallback) : MDefault(Default), MLang(std::move(Lang)), MFallback(Fallback)
    {
    }
    bool IsDefaultLanguage() const override { return MDefault; }
    std::string GetLanguage() const override { return MLang; }
    bool UseDefaultLanguageFallback() const override { return MFallback; }

private:
    bool MDefault;
    std::string MLang;
    bool MFallback;
};

TMLString In(const TMLString& Value, const TOwner& Owner)
{
    TMLString copy = Value;
    PalvoroImpl::TMLObject::UpdateLanguage(*copy.GetImpl(), Owner);
    return copy;
}

TEST(MLStringTest, NewTextIsEmptyAndItsFirstTextIsTheDefault)
{
    TMLString text;
    EXPECT_FALSE(text.HasText());
    EXPECT_EQ(text.GetText(), "");
    EXPECT_TRUE(text.GetTexts().empty());
    text.SetText("Report");
    EXPECT_EQ(text.GetTexts(), (std::map<std::string, std::string>{{"", "Report"}}));
}

TEST(MLStringTest, LanguageSituations)
{
    const TOwner de(false, "de", true);
    const TOwner deStrict(false, "de", false);

    TMLString base;
    base.SetText("Default", "");

    // No "de" text: the fallback shows the default text, or nothing.
    EXPECT_EQ(In(base, de).GetText(), "Default");
    EXPECT_EQ(In(base, deStrict).GetText(), "");

    // A translation equal to the default text stores nothing; another one is stored.
    TMLString same = In(base, de);
    same.SetText("Default");
    EXPECT_EQ(same.GetTexts().size(), 1u);
    TMLString other = In(base, de);
    other.SetText("Vorgabe");
    EXPECT_EQ(other.GetText(), "Vorgabe");
    EXPECT_EQ(other.GetTexts().at("de"), "Vorgabe");
    // The empty text removes the translation, and the fallback shows again.
    other.SetText("");
    EXPECT_EQ(other.GetText(), "Default");
    EXPECT_EQ(other.GetTexts().count("de"), 0u);

    // Without an entry, the empty text is an entry of its own that hides the default.
    TMLString hidden = In(base, de);
    hidden.SetText("");
    EXPECT_EQ(hidden.GetText(), "");
    EXPECT_TRUE(hidden.HasText());

    // With a code, an empty text on a value without entry still makes one.
    TMLString empty;
    empty.SetText("", "fr");
    EXPECT_TRUE(empty.HasText());
    // The empty code always writes the default text.
    TMLString coded = In(base, de);
    coded.SetText("New default", "");
    EXPECT_EQ(coded.GetDefaultText(), "New default");
    // Codes compare byte for byte.
    TMLString upper;
    upper.SetText("Gross", "DE");
    EXPECT_EQ(In(upper, deStrict).GetText(), "");
}

TEST(MLStringTest, CopiesShareNothing)
{
    TMLString a;
    a.SetText("a");
    TMLString b = a;
    b.SetText("b");
    EXPECT_EQ(a.GetText(), "a");
    TStringList list;
    list.Add("x");
    TStringList copy = list;
    copy.Add("y");
    EXPECT_EQ(list.Count(), 1);
}

TEST(StringListTest, ItemsTakeTheListsLanguage)
{
    TStringList list;
    PalvoroImpl::TMLObject::UpdateLanguage(*list.GetImpl(), TOwner(false, "de", true));
    list.Add("Eins");
    EXPECT_EQ(list.Get(0).GetDefaultText(), "");
    EXPECT_EQ(list.Get(0).GetText(), "Eins");

    TStringList plain;
    plain.Add("One");
    EXPECT_EQ(plain.Get(0).GetDefaultText(), "One");

    TStringList blank;
    blank.Add(TMLString());
    EXPECT_EQ(blank.Count(), 1);
    EXPECT_FALSE(blank.HasText());
    EXPECT_FALSE(TStringList().HasText());
    EXPECT_NE(Testing::InternalErrorText([&] { blank.Get(1); }).find("Index<Count()"), std::string::npos);
    EXPECT_NE(Testing::InternalErrorText([&] { blank.Get(-1); }).find("Index>=0"), std::string::npos);
}

Utils::TDate Year(int Y)
{
    Utils::TDate date;
    date.SetYear(Y);
    return date;
}

TEST(ResDescDateTest, TimeOfDay)
{
    Palvoro::TDate date;
    EXPECT_FALSE(date.IsSet());
    EXPECT_EQ(date.GetHours(), -1);
    date.SetTime(23, 59);
    EXPECT_FALSE(date.IsSet()) << "a time without a year sets nothing";
    date.SetDate(Year(2001));
    EXPECT_TRUE(date.IsSet());
    EXPECT_EQ(date.GetMinutes(), 59) << "a new date keeps the time";
    date.SetTime(12, -1);
    EXPECT_EQ(date.GetHours(), -1);
    EXPECT_EQ(date.GetMinutes(), -1);
    date.SetTime(0, 0);
    EXPECT_EQ(date.GetHours(), 0);

    const struct {
        int Hours, Minutes;
        const char* Expression;
    } refused[] = {{24, 0, "Hours<=23"}, {23, 60, "Minutes<=59"}, {-2, 0, "Hours>=0"}, {5, -3, "Minutes>=0"}};
    for (const auto& r : refused)
        EXPECT_NE(Testing::InternalErrorText([&] { date.SetTime(r.Hours, r.Minutes); }).find(r.Expression),
                  std::string::npos)
            << r.Hours << ":" << r.Minutes;
}

TEST(ResDescDateTest, ListsRangesAndPeriods)
{
    Palvoro::TDate set;
    set.SetDate(Year(1999));
    TDateRange range;
    EXPECT_FALSE(range.HasContent());
    range.SetEndDate(set);
    EXPECT_TRUE(range.HasContent());

    TDateList list;
    list.Add(Palvoro::TDate());
    EXPECT_EQ(list.Count(), 1);
    EXPECT_FALSE(list.HasContent());
    TDatePeriods periods;
    periods.Add(TDateRange());
    EXPECT_FALSE(periods.HasContent());
    TDatePeriods copy = periods;
    copy.Add(range);
    EXPECT_TRUE(copy.HasContent());
    EXPECT_FALSE(periods.HasContent());
    EXPECT_NE(Testing::InternalErrorText([&] { list.Get(1); }).find("Index<Count()"), std::string::npos);
}

} // namespace
