// The time-span list: partial and damaged dates, the element kept as read until the first
// change, the rebuilt form, and copies of records rather than of XML.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "palvoro/container/Exceptions.h"
#include "palvoro/lists/TimeSpans.h"
#include "palvoro/lists/impl/TimeSpansImpl.h"
#include "tests/core/InternalErrorCatcher.h"
#include "tests/palvoro/TestOwner.h"
#include "tests/palvoro/descriptions/CitationTesting.h"
#include "tests/palvoro/variables/VarDocTesting.h"

namespace {

using Testing::DateText;
using Testing::ElementText;
using Testing::Normalized;
using Testing::ParseElement;

using TOwner = Testing::TTestOwner<>;

// The list gets a plain pointer to the owner, reports its changes there and looks up the language
// there on every request. Declare the owner before the list, so that it is destroyed after it.
std::unique_ptr<Palvoro::TTimeSpans> Read(TOwner& Owner, const std::string& Text)
{
    return std::make_unique<Palvoro::TTimeSpans>(std::make_unique<PalvoroImpl::TTimeSpansImpl>(&Owner, ParseElement(Text)));
}

// Goes through GetElement, which gives back the element as read, or a newly built one once the
// list holds only records. An emptied list has a null element, so the test that empties one looks
// at GetElement itself.
std::string Written(const Palvoro::TTimeSpans& List)
{
    return ElementText(List.GetImpl()->GetElement());
}

TEST(TimeSpans, DatesThatCannotBeReadAreUnsetOrCutShort)
{
    struct TCase {
        const char* Attributes;
        const char* Expected;
    };
    // A fault in a part that is present unsets the whole date, while a missing month only ends it:
    // month 13 gives "unset", no month gives "2005". Days are checked against the calendar, so 29
    // February passes in 2004 and 30 February fails in 2005. A leading zero is accepted, and "03"
    // reads as 3.
    const TCase cases[] = {
        {"y=\"2005\" d=\"12\"", "2005"},          // no month: the day is not read
        {"y=\"2005\" m=\"13\"", "unset"},
        {"y=\"2005\" m=\"2\" d=\"30\"", "unset"},
        {"y=\"1600\"", "unset"},
        {"y=\"20x5\"", "unset"},
        {"y=\"2005 \"", "unset"},
        {"m=\"3\" d=\"1\"", "unset"},
        {"y=\"2004\" m=\"2\" d=\"29\"", "2004-2-29"},
        {"y=\"2005\" m=\"03\"", "2005-3"},
        {"y=\"9999\" m=\"12\" d=\"31\"", "9999-12-31"},
    };
    for (const TCase& c : cases) {
        TOwner owner;
        // The same attributes go into both dates, so each row checks both getters. The first piece
        // must be a std::string, because two character pointers cannot be added.
        const std::string stored = std::string("<TimeSpans><TimeSpan><StartDate ") + c.Attributes +
                                   "/><EndDate " + c.Attributes + "/></TimeSpan></TimeSpans>";
        auto list = Read(owner, stored);
        ASSERT_EQ(list->Count(), 1);
        EXPECT_EQ(DateText(list->GetStart(0)), c.Expected) << c.Attributes;
        EXPECT_EQ(DateText(list->GetEnd(0)), c.Expected) << c.Attributes;
        // Unchanged: the date children go back as they were read, however damaged.
        EXPECT_EQ(Written(*list), Normalized(stored)) << c.Attributes;
    }
}

TEST(TimeSpans, AnUnchangedListGivesBackItsElementExactly)
{
    TOwner owner;
    // The stored text holds what a rebuild would alter: the end before the start, the month as
    // "01", unknown attributes, a note and a comment. Getting it back whole therefore shows that
    // the element itself was kept.
    const std::string stored =
        "<TimeSpans Own=\"kept\"><TimeSpan Cycle=\"Round 6\" Extra=\"1\"><Note>n</Note>"
        "<EndDate y=\"2023\" m=\"12\"/><StartDate y=\"2023\" m=\"01\" x=\"?\"/><Cycle Lang=\"NO\">Runde 6</Cycle>"
        "<!--c--></TimeSpan><Period/>text</TimeSpans>";
    auto list = Read(owner, stored);
    EXPECT_EQ(owner.ChangeCount(), 0);
    // TimeSpan and Period count as spans; the loose text after them does not.
    ASSERT_EQ(list->Count(), 2);
    EXPECT_EQ(DateText(list->GetStart(0)), "2023-1");
    EXPECT_EQ(DateText(list->GetEnd(0)), "2023-12");
    // No language has been chosen on this owner, so the Cycle attribute answers and not the NO
    // text "Runde 6".
    EXPECT_EQ(list->GetCycle(0), "Round 6");
    // A child of another name is a span all the same, with nothing set.
    EXPECT_EQ(DateText(list->GetStart(1)), "unset");
    EXPECT_EQ(list->GetCycle(1), "");
    EXPECT_EQ(Written(*list), Normalized(stored));

    // A list element without children: no spans, but still the element read.
    auto empty = Read(owner, "<TimeSpans/>");
    // Having no content does not mean having no element here. The list emptied by assignment
    // further down differs: its element is null.
    EXPECT_FALSE(empty->HasContent());
    EXPECT_EQ(Written(*empty), "<TimeSpans/>");
}

TEST(TimeSpans, AfterAssignmentTheListIsRebuiltFromItsRecords)
{
    TOwner owner;
    // Each child is there for one effect of the rebuild: a foreign element name, codes out of
    // order (NO before DE), zeros in "03" and "07", a Cycle with a code but no text, and a span
    // with nothing in it.
    const std::string stored =
        "<TimeSpans><X Extra=\"1\"><Cycle Lang=\"NO\">b</Cycle><Note/><EndDate y=\"2024\"/>"
        "<Cycle Lang=\"DE\">d</Cycle><StartDate y=\"2005\" m=\"03\" d=\"07\"/></X>"
        "<TimeSpan Cycle=\"only\"/><TimeSpan><Cycle Lang=\"NO\"/></TimeSpan><TimeSpan/></TimeSpans>";
    auto list = Read(owner, stored);
    // The copy has no element of its own, so writing it builds one. X becomes TimeSpan, "07"
    // becomes 7, DE comes before NO, and the third span loses its empty Cycle and ends as a bare
    // TimeSpan.
    Palvoro::TTimeSpans copy(*list);
    // Only the records travel: dates, cycle texts and their codes in code order.
    const std::string rebuilt = "<TimeSpans><TimeSpan><StartDate y=\"2005\" m=\"3\" d=\"7\"/><EndDate y=\"2024\"/>"
                                "<Cycle Lang=\"DE\">d</Cycle><Cycle Lang=\"NO\">b</Cycle></TimeSpan>"
                                "<TimeSpan Cycle=\"only\"/><TimeSpan/><TimeSpan/></TimeSpans>";
    EXPECT_EQ(Written(copy), Normalized(rebuilt));
    *list = copy;
    // Replacing all four spans is reported as one change, and making the copy before it reported
    // none.
    EXPECT_EQ(owner.ChangeCount(), 1);
    EXPECT_EQ(Written(*list), Normalized(rebuilt));
    // The built element is kept: asking again without a change in between must give the same
    // pointer, not a second build.
    const XML::TElement* built = list->GetImpl()->GetElement();
    EXPECT_EQ(list->GetImpl()->GetElement(), built);

    // After the assignment the list still follows its own owner's language. Span 1 has no NO text,
    // so its default "only" is used; span 2 has neither and gives an empty text.
    owner.UseLanguage("NO");
    EXPECT_EQ(list->GetCycle(0), "b");
    EXPECT_EQ(list->GetCycle(1), "only");
    EXPECT_EQ(list->GetCycle(2), "");
}

TEST(TimeSpans, CycleIsResolvedForTheLanguageState)
{
    TOwner owner;
    // The spans cover a code given twice (the later text wins), a text of nothing but line breaks
    // (counts as empty), a missing default, and line breaks inside a text. Breaks are written as
    // character references because a parser turns plain ones in attributes into spaces before the
    // list sees them.
    auto list = Read(owner, "<TimeSpans><TimeSpan Cycle=\"def\"><Cycle Lang=\"NO\">one</Cycle>"
                            "<Cycle Lang=\"NO\">two</Cycle></TimeSpan>"
                            "<TimeSpan Cycle=\"def\"><Cycle Lang=\"NO\">&#13;&#13;</Cycle></TimeSpan>"
                            "<TimeSpan><Cycle Lang=\"NO\">nor</Cycle></TimeSpan>"
                            "<TimeSpan Cycle=\"x&#13;&#10;y\"><Cycle Lang=\"NO\">a&#10;b</Cycle></TimeSpan></TimeSpans>");
    struct TRow {
        bool Default;
        bool Fallback;
        const char* Expected[4];
    };
    // With the default language only the attribute counts, so span 2 is empty although it has a NO
    // text. Span 1 tells the other two rows apart: its NO text is empty, which gives "def" with
    // fallback and nothing without it. In span 3 a carriage return and line feed together become
    // one space.
    const TRow rows[] = {
        {true, false, {"def", "def", "", "x y"}},
        {false, true, {"two", "def", "nor", "a b"}},
        {false, false, {"two", "", "nor", "a b"}},
    };
    for (const TRow& row : rows) {
        owner.SetLanguageState(row.Default, row.Default ? "" : "NO", row.Fallback);
        for (int index = 0; index < 4; ++index)
            EXPECT_EQ(list->GetCycle(index), row.Expected[index]) << row.Default << row.Fallback << index;
    }
    // A copy keeps the language its source had when it was made.
    owner.UseLanguage("NO");
    Palvoro::TTimeSpans copy(*list);
    owner.UseDefaultLanguage();
    EXPECT_EQ(copy.GetCycle(0), "two");
    EXPECT_EQ(list->GetCycle(0), "def");
}

TEST(TimeSpans, ACycleWithoutLangIsADamagedFile)
{
    TOwner owner;
    // The lambda only constructs the list, so the fault must be raised during reading and not at
    // the first GetCycle.
    EXPECT_EQ(Testing::InvalidFileMessage(
                  [&] { Read(owner, "<TimeSpans><TimeSpan><Cycle>x</Cycle></TimeSpan></TimeSpans>"); }),
              "Cycle element is missing Lang attribute.");
    // Names compare exactly: "cycle" is unknown content.
    auto list = Read(owner, "<TimeSpans><TimeSpan><cycle>x</cycle></TimeSpan></TimeSpans>");
    EXPECT_EQ(list->GetCycle(0), "");
}

TEST(TimeSpans, AssignmentReportsEveryChangeButSelfAssignment)
{
    TOwner owner;
    auto list = Read(owner, "<TimeSpans><TimeSpan Cycle=\"a\"/></TimeSpans>");
    *list = *list;
    // Self-assignment must also keep the element that was read, not just stay silent, which the
    // written text confirms.
    EXPECT_EQ(owner.ChangeCount(), 0);
    EXPECT_EQ(Written(*list), "<TimeSpans><TimeSpan Cycle=\"a\"/></TimeSpans>");
    *list = Palvoro::TTimeSpans();
    // Assigning an empty list is reported like any other assignment.
    EXPECT_EQ(owner.ChangeCount(), 1);
    EXPECT_FALSE(list->HasContent());
    EXPECT_EQ(list->GetImpl()->GetElement(), nullptr);

    // A free-standing list reports to nobody.
    Palvoro::TTimeSpans free;
    // The source is copied from a list that has an owner, yet the count stays at 1: a copy does
    // not take over the reporting.
    free = Palvoro::TTimeSpans(*list);
    EXPECT_EQ(owner.ChangeCount(), 1);
}

TEST(TimeSpans, BrokenCallsAreInternalErrorsUnderTheirOwnFunctions)
{
    TOwner owner;
    auto list = Read(owner, "<TimeSpans><TimeSpan/></TimeSpans>");
    // Wrapping each getter in a function of the index lets one loop put all three through the same
    // checks.
    struct TCall {
        const char* Function;
        std::function<void(int)> Call;
    };
    const TCall calls[] = {
        {"TTimeSpansImpl::GetStart", [&](int I) { list->GetStart(I); }},
        {"TTimeSpansImpl::GetEnd", [&](int I) { list->GetEnd(I); }},
        {"TTimeSpansImpl::GetCycle", [&](int I) { list->GetCycle(I); }},
    };
    for (const TCall& call : calls) {
        // The list has one span, so 0 is the only valid index, and -1 and 1 are its nearest
        // neighbours on either side.
        EXPECT_EQ(Testing::InternalErrorText([&] { call.Call(-1); }), "Index(-1) out of bounds.");
        EXPECT_EQ(Testing::InternalErrorText([&] { call.Call(1); }), "Index(1) out of bounds.");
        // The message is the same for all three getters; only the full report names the function
        // that was called.
        EXPECT_NE(Testing::InternalErrorReport([&] { call.Call(1); }).find(call.Function), std::string::npos);
    }
    // A null owner and a null element are refused separately: the second call passes a valid
    // owner, so only the element can be at fault.
    EXPECT_EQ(Testing::InternalErrorText([] { PalvoroImpl::TTimeSpansImpl impl(nullptr); }), "Invalid parameter.");
    EXPECT_EQ(Testing::InternalErrorText([&] { PalvoroImpl::TTimeSpansImpl impl(&owner, nullptr); }),
              "Invalid parameter.");
    // The name of the root element is checked before anything in it is taken as a span.
    EXPECT_EQ(Testing::InternalErrorText([&] { Read(owner, "<TimeSpan/>"); }),
              "Expected 'TimeSpans' element, got 'TimeSpan' element.");
}

} // namespace
