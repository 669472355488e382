#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <string>
#include <vector>

#include "computing/VarMissInfo.h"
#include "jovstat/Categories.h"
#include "jovstatexport/impl/SpssDictionary.h"
#include "jovstatexport/impl/SpssNumericMissing.h"
#include "jovstatexport/impl/SpssStringMissing.h"
#include "platform/SpssIO.h"
#include "tests/platform/TempFolder.h"

using namespace JovstatExportImpl;
using namespace platform::spssio;
using JovstatExts::VarMissInfo;

namespace {

constexpr std::int32_t NotSet = 2147483647;

TSpssVariable Variable(std::int32_t ValueType, std::int32_t Width, std::int32_t Decimals = 0)
{
    TSpssVariable Result;
    Result.Name = "v";
    Result.ValueType = ValueType;
    Result.Width = Width;
    Result.Decimals = Decimals;
    return Result;
}

struct TFormatCase {
    std::int32_t ValueType, Width, Decimals;
    int Type, ExpectedWidth, ExpectedDecimals;
};

// Formats the file would refuse (wider than 40, more decimals than the width allows or than 16,
// decimals never set) become the nearest it takes, so that checking every call stops no export.
TEST(SpssDictionary, FormatsAreOnesTheFileTakes)
{
    const std::vector<TFormatCase> Cases = {
        {1, 8, 2, 5, 8, 2},         {1, 8, NotSet, 5, 8, 2},   {1, 20, NotSet, 5, 20, 2},
        {1, 50, 3, 5, 40, 3},       {1, 30, 20, 5, 30, 16},    {1, 3, 5, 5, 3, 2},
        {1, 1, 0, 5, 1, 0},         {1, 0, 0, 5, 1, 0},        {1, 12, -1, 5, 12, 0},
        {2, 9, 0, 1, 9, 0},         {2, 8, NotSet, 1, 8, 0},   {3, 600, 0, 1, 600, 0},
        {3, 40000, 0, 1, 32767, 0}, {4, 11, 0, 38, 11, 0},     {4, 8, 0, 38, 10, 0},
    };
    for (const TFormatCase& Case : Cases) {
        const TSpssFormat Format = SpssFormatOf(Variable(Case.ValueType, Case.Width, Case.Decimals));
        EXPECT_EQ(Format.Type, Case.Type) << Case.ValueType << " " << Case.Width << " " << Case.Decimals;
        EXPECT_EQ(Format.Width, Case.ExpectedWidth) << Case.ValueType << " " << Case.Width << " " << Case.Decimals;
        EXPECT_EQ(Format.Decimals, Case.ExpectedDecimals)
            << Case.ValueType << " " << Case.Width << " " << Case.Decimals;
    }
    EXPECT_EQ(SpssStringLength(Variable(1, 8)), 0);
    EXPECT_EQ(SpssStringLength(Variable(4, 11)), 0);
    EXPECT_EQ(SpssStringLength(Variable(2, 9)), 9);
}

struct TMissingCase {
    const char* What;
    std::vector<VarMissInfo::TNumericEntry> Entries;
    int Format;
    std::vector<double> Values; // those the format announces
};

TEST(SpssDictionary, NumericMissingValuesFollowTheEntries)
{
    double Lowest = 0, Highest = 0;
    spssLowHighVal(&Lowest, &Highest);
    const std::vector<TMissingCase> Cases = {
        {"none", {}, 0, {}},
        {"two values", {{1, -1}, {1, -2}}, 2, {-1, -2}},
        {"four values keep the first three", {{1, 7}, {1, 8}, {1, 9}, {1, 10}}, 3, {7, 8, 9}},
        {"range and three values keep the first", {{2, 1}, {2, 5}, {1, 97}, {1, 98}, {1, 99}}, -3, {1, 5, 97}},
        {"value and above", {{3, 99}}, -2, {99, Highest}},
        {"value and below", {{1, -9}, {4, 0}}, -3, {Lowest, 0, -9}},
        {"a later range replaces an earlier", {{3, 99}, {2, 10}, {1, 20}}, -2, {10, 20}},
        {"two open ranges keep the later", {{4, -1}, {3, 99}}, -2, {99, Highest}},
        // A bound no file holds as a value covers nothing.
        {"an infinite bound", {{3, INFINITY}, {1, 7}}, 1, {7}},
        // Mended: a range start as the last entry has no end; it gives no range.
        {"a last range start", {{1, 9}, {2, 5}}, 1, {9}},
        {"a reversed range covers nothing", {{2, 5}, {1, 1}}, 0, {}},
        // Mended: a range with one end at the system-missing value is open there, as the
        // dataset counts it; both ends there cover nothing.
        {"a range up to the system-missing value", {{2, 97}, {2, DBL_MAX}}, -2, {97, Highest}},
        {"a range from the system-missing value", {{2, DBL_MAX}, {2, -1}, {1, 9}}, -3, {Lowest, -1, 9}},
        {"a range of the system-missing value alone", {{2, DBL_MAX}, {2, DBL_MAX}, {1, 9}}, 1, {9}},
    };
    for (const TMissingCase& Case : Cases) {
        VarMissInfo Missing;
        for (const auto& Entry : Case.Entries)
            Missing.AddNumericMissing(Entry);
        const TSpssNumericMissing Result = SpssNumericMissing(Missing);
        EXPECT_EQ(Result.Format, Case.Format) << Case.What;
        for (std::size_t i = 0; i < Case.Values.size(); ++i)
            EXPECT_EQ(Result.Values[i], Case.Values[i]) << Case.What << " value " << i;
    }
}

// What the three SPSS forms leave out is told beside what they keep; a variable that lost
// nothing is not named.
TEST(SpssDictionary, TheReportNamesWhatNoSpssFileHolds)
{
    auto choice = [](const std::vector<VarMissInfo::TNumericEntry>& Entries) {
        VarMissInfo Missing;
        for (const auto& Entry : Entries)
            Missing.AddNumericMissing(Entry);
        return ChooseSpssMissing(Missing);
    };
    const TSpssMissingChoice ranges = choice({{4, -1}, {3, 99}});
    EXPECT_EQ(ranges.Range, TSpssMissingChoice::ThruHigh);
    EXPECT_EQ(ranges.LeftOut, std::vector<std::string>{"LO THRU -1"});
    const TSpssMissingChoice values = choice({{2, 1}, {2, 5}, {1, 0.30000000000000004}, {1, 9}});
    EXPECT_EQ(values.Discrete, std::vector<double>{0.30000000000000004});
    EXPECT_EQ(values.LeftOut, std::vector<std::string>{"9"});
    EXPECT_EQ(SpssLeftOutReport({{"A", "kept all", choice({{1, 1}})}}), "");
    EXPECT_EQ(SpssLeftOutReport({{"A", "kept all", choice({{1, 1}})},
                                 {"R", "Range", ranges},
                                 {"V", "", values}}),
              "Missing values the SPSS file cannot hold (it keeps one range and one value, or three values):\n"
              "  R (Range): LO THRU -1 left out, 99 THRU HI kept\n"
              "  V: 9 left out, 1 THRU 5, 0.3 kept\n");
}

TEST(SpssDictionary, SpssCodesBecomeExportCodes)
{
    EXPECT_EQ(SpssOpenResult(SpssOk), 0);
    EXPECT_EQ(SpssOpenResult(SpssNoFolder), 36);
    EXPECT_EQ(SpssOpenResult(SpssNoPermission), 35);
    EXPECT_EQ(SpssOpenResult(SpssOpenFailed), 34);
    EXPECT_EQ(SpssOpenResult(SpssInvalidArgument), 34);
    EXPECT_EQ(SpssResult(SpssOk), 0);
    EXPECT_EQ(SpssResult(SpssWriteFailed), 12);
    for (int Code : {SpssInvalidName, SpssReservedName, SpssDuplicateName})
        EXPECT_EQ(SpssResult(Code), 104) << Code;
    for (int Code : {SpssInvalidHandle, SpssWrongState, SpssInvalidFormat, SpssInvalidMissing, SpssInvalidValue})
        EXPECT_EQ(SpssResult(Code), 2) << Code;
}

class SpssDictionaryFile : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(spssOpenWrite((MFolder.Path() + "/d.sav").c_str(), &MHandle), SpssOk); }
    void TearDown() override { DiscardWrite(MHandle); }
    Testing::TTempFolder MFolder;
    int MHandle = 0;
};

TEST_F(SpssDictionaryFile, RefusedNamesGive104)
{
    TSpssVariable Age = Variable(1, 8, 2);
    Age.Name = "AGE";
    EXPECT_EQ(DefineSpssVariable(MHandle, Age), 0);
    for (const char* Name : {"Age", "by", "2nd", "a b", ""}) {
        TSpssVariable Refused = Variable(1, 8, 2);
        Refused.Name = Name;
        EXPECT_EQ(DefineSpssVariable(MHandle, Refused), 104) << Name;
    }
}

// Mended: a category without a numeric value on a number, and a string category longer than its
// variable, are left out rather than ending the export; every string width is labelled.
TEST_F(SpssDictionaryFile, UnusableCategoriesAreSkipped)
{
    Jovstat::TCategories Numbers;
    Numbers.Add(Jovstat::TCategory(1, "yes"));
    Jovstat::TCategory DontKnow("DK");
    DontKnow.SetLabel("Don't know");
    Numbers.Add(DontKnow);
    TSpssVariable Number = Variable(1, 8, 0);
    Number.Name = "answer";
    Number.Categories = &Numbers;
    EXPECT_EQ(DefineSpssVariable(MHandle, Number), 0);

    Jovstat::TCategories Texts;
    for (const char* Value : {"ABCDEFGHI", "ABCDEFGHIJ", "\xC3\xA6\xC3\xB8\xC3\xA5"}) {
        Jovstat::TCategory Category(Value);
        Category.SetLabel(std::string("label of ") + Value);
        Texts.Add(Category);
    }
    TSpssVariable Nine = Variable(2, 9);
    Nine.Name = "nine";
    Nine.Categories = &Texts;
    EXPECT_EQ(DefineSpssVariable(MHandle, Nine), 0);

    VarMissInfo Missing;
    Missing.AddStringMissing("ABCDEFGHIJ");
    Missing.AddStringMissing("NA");
    TSpssVariable Short = Variable(2, 4);
    Short.Name = "short";
    Short.Missing = &Missing;
    Short.MeasureLevel = 3;
    EXPECT_EQ(DefineSpssVariable(MHandle, Short), 0);
    EXPECT_EQ(spssCommitHeader(MHandle), SpssOk);
}

// The file holds at most three string missing values of at most 8 bytes and none longer than the
// variable. Cut short, a longer one would mark another value as missing: it is left out instead,
// once the blanks that pad it are gone. Every kept list is one the file takes.
TEST_F(SpssDictionaryFile, StringMissingValuesTheFileHolds)
{
    struct TCase {
        std::int32_t ValueType, Width;
        std::vector<std::string> Texts, Kept;
    };
    const std::vector<TCase> Cases = {
        {2, 12, {"DONTKNOW", "REFUSED"}, {"DONTKNOW", "REFUSED"}},
        {2, 12, {"DONTKNOWXX", "NA"}, {"NA"}},
        {2, 12, {"DONTKNOW    ", "NA  "}, {"DONTKNOW", "NA"}},
        {2, 4, {"ABCDE", "ABCD", "AB  "}, {"ABCD", "AB"}},
        {2, 4, {"", "    "}, {"", ""}},
        {2, 8, {"a", "b", "c", "d"}, {"a", "b", "c"}},
        {2, 8, {"TOOLONG9", "x", "NINEBYTES", "y", "z"}, {"TOOLONG9", "x", "y"}},
        {3, 255, {"ABCDEFGHI"}, {}},
        // Raw ANSI bytes: "\xe5" is one byte.
        {2, 8, {"ukjent \xe5", "ukjent \xe5\xe5"}, {"ukjent \xe5"}},
        {2, 0, {"A", "AB"}, {"A"}},
    };
    int Number = 0;
    for (const TCase& Case : Cases) {
        VarMissInfo Missing;
        for (const std::string& Text : Case.Texts)
            Missing.AddStringMissing(Text);
        EXPECT_EQ(SpssStringMissingValues(Missing, Case.Width), Case.Kept) << Case.Texts.front();
        TSpssVariable Text = Variable(Case.ValueType, Case.Width);
        Text.Name = "s" + std::to_string(++Number);
        Text.Missing = &Missing;
        EXPECT_EQ(DefineSpssVariable(MHandle, Text), 0) << Case.Texts.front();
    }
    EXPECT_EQ(spssCommitHeader(MHandle), SpssOk);
}

} // namespace
