// Fixed strings and dates written in bulk give the very file that writing case by case gives
// (a value ends at its slot's first zero byte; a byte the code page does not carry ends the
// plain-text promise), and the bulk reads give the case-by-case values, changes not yet
// written included.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/Date.h"
#include "core/DateRecord.h"
#include "jovstat/Dataset.h"
#include "jovstat/Exceptions.h"
#include "jovstat/Variable.h"
#include "tests/jovstat/DatasetTesting.h"

using namespace Jovstat;

namespace {

constexpr std::int32_t Cases = 9000;
constexpr std::int32_t Width = 5;

// Slots already ended (taken as they come) or some with stale bytes (ended in a copy).
std::string Slot(std::int32_t Case, bool Ansi, bool Stale)
{
    // Full, empty, stale bytes after the end (one not plain), kept controls, zero padded.
    static const char* const slots[] = {"abcde", "\0\0\0\0\0", "ab\0z\xe9", "\tx\r\n ", "12\0\0\0"};
    std::string slot(Case % 5 == 2 && !Stale ? "ab\0\0\0" : slots[Case % 5], Width);
    if (Ansi && Case == 7000)
        slot[1] = '\xe9';
    return slot;
}

Utils::TDate DateOf(std::int32_t Case)
{
    Utils::TDate date;
    if (Case % 13 == 0)
        return date;
    if (Case % 5 == 0)
        date.SetYear(1950 + Case % 60);
    else
        date.Set(1950 + Case % 60, 1 + Case % 12, 1 + Case % 28);
    return date;
}

std::string Write(const std::string& Name, bool Bulk, bool Ansi, bool Stale)
{
    {
        TDataset dataset(Name, 1);
        TNewVarInfo fixed("F", TNewVarInfo::FIXEDSTRING);
        fixed.FixedStringLength = Width;
        dataset.AddVariables({fixed, TNewVarInfo("D", TNewVarInfo::DATE)}, true);
        dataset.AddCases(Cases, true);
        TFixedStringVariable& text = dataset.GetFixedStringVariable(0);
        TDateVariable& day = dataset.GetDateVariable(1);
        if (Bulk) {
            std::string slots;
            std::vector<Utils::TDate> dates;
            for (std::int32_t c = 0; c < Cases; ++c) {
                slots += Slot(c, Ansi, Stale);
                dates.push_back(DateOf(c));
            }
            // Two runs, the second one starting inside a window.
            text.SetValues(0, 4000, slots.data());
            text.SetValues(4000, Cases - 4000, slots.data() + 4000 * Width);
            day.SetValues(0, 10, dates.data());
            day.SetValues(10, 3000, dates.data() + 10);
            // The rest as records.
            std::vector<std::uint8_t> records(std::size_t(Cases) * 4);
            for (std::int32_t c = 0; c < Cases; ++c)
                Utils::EncodeDateRecord(dates[std::size_t(c)], records.data() + std::size_t(c) * 4);
            day.SetRecords(3010, Cases - 3010, records.data() + 3010 * 4);
        } else {
            for (std::int32_t c = 0; c < Cases; ++c) {
                text.SetValue(c, Slot(c, Ansi, Stale).c_str());
                day.SetValue(c, DateOf(c));
            }
            // The last window's changes are not written yet: a bulk read finds them there.
            char slots[3 * (Width + 1)];
            Utils::TDate dates[3];
            text.GetValues(Cases - 3, 3, slots);
            day.GetValues(Cases - 3, 3, dates);
            for (std::int32_t k = 0; k < 3; ++k) {
                EXPECT_EQ(std::string(slots + k * (Width + 1)), Slot(Cases - 3 + k, Ansi, Stale).c_str());
                EXPECT_EQ(dates[k].ToString(), DateOf(Cases - 3 + k).ToString());
            }
        }
        EXPECT_TRUE(dataset.Save());
    }
    std::ifstream in(Name, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

} // namespace

TEST(JovstatBulkValues, BulkWritesGiveTheCaseByCaseFileAndBulkReadsItsValues)
{
    Testing::TScratchFolder folder;
    for (const auto& [ansi, stale] : {std::pair{false, true}, {true, true}, {false, false}, {true, false}}) {
        const std::string kind = std::string(ansi ? "ansi" : "plain") + (stale ? "-stale" : "");
        const std::string bulk = folder / ("bulk-" + kind + ".jovs");
        EXPECT_EQ(Write(bulk, true, ansi, stale), Write(folder / ("single-" + kind + ".jovs"), false, ansi, stale)) << kind;
        TDataset dataset(bulk, true);
        const TFixedStringVariable& text = dataset.GetFixedStringVariable(0);
        EXPECT_EQ(text.IsPlainText(), !ansi);
        std::vector<char> slots(std::size_t(Cases) * (Width + 1), '#');
        text.GetValues(0, Cases, slots.data());
        std::vector<Utils::TDate> dates(Cases);
        dataset.GetDateVariable(1).GetValues(0, Cases, dates.data());
        for (std::int32_t c = 0; c < Cases; ++c) {
            ASSERT_EQ(std::string(slots.data() + std::size_t(c) * (Width + 1)), text.GetValue(c)) << "case " << c;
            ASSERT_EQ(slots[std::size_t(c) * (Width + 1) + Width], '\0');
            ASSERT_EQ(dates[std::size_t(c)].ToString(), DateOf(c).ToString()) << "case " << c;
        }
    }
}

TEST(JovstatBulkValues, DateRecordsNotInWrittenFormAreRefusedAndWriteNothing)
{
    Testing::TScratchFolder folder;
    TDataset dataset(folder / "records.jovs", 1);
    dataset.AddVariables({TNewVarInfo("D", TNewVarInfo::DATE)}, true);
    dataset.AddCases(3, true);
    TDateVariable& day = dataset.GetDateVariable(0);
    const std::uint8_t good[] = {5, 7, 0xD1, 0x07, 0xFF, 0x02, 0xD4, 0x07, 0xFF, 0xFF, 0xFF, 0xFF};
    day.SetRecords(0, 3, good);
    EXPECT_EQ(day.GetValue(0).ToString(), "2001-07-05");
    EXPECT_EQ(day.GetValue(1).ToString(), "2004-02");
    EXPECT_EQ(day.GetValue(2).ToString(), "");
    // A stray day after an unset month, and a day February 2001 does not have.
    for (const std::uint8_t bad : {std::uint8_t(0x10), std::uint8_t(0x1D)}) {
        const std::uint8_t records[] = {1, 1, 0xD2, 0x07, bad, std::uint8_t(bad == 0x10 ? 0xFF : 0x02), 0xD1, 0x07};
        EXPECT_THROW(day.SetRecords(0, 2, records), EVariableError);
        EXPECT_EQ(day.GetValue(0).ToString(), "2001-07-05");
    }
    EXPECT_THROW(day.SetRecords(2, 2, good), EVariableError);
}

// A range is refused by the case it would end at, however large its count: one that ended past
// the largest 32-bit number was once taken as a case below zero.
TEST(JovstatBulkValues, ARangePastTheLastCaseIsRefusedByTheCaseItWouldEndAt)
{
    Testing::TScratchFolder folder;
    TDataset dataset(folder / "range.jovs", 1);
    TNewVarInfo fixed("F", TNewVarInfo::FIXEDSTRING);
    fixed.FixedStringLength = 2;
    dataset.AddVariables({fixed, TNewVarInfo("D", TNewVarInfo::DATE), TNewVarInfo("T", TNewVarInfo::DYNAMICSTRING)},
                         true);
    dataset.AddCases(3, true);
    char slots[3 * 3] = {};
    Utils::TDate dates[3];
    const std::string_view texts[3];
    const struct {
        std::int32_t First, Count;
        std::string Refusal;
    } cases[] = {
        {1, 3, "Index(3) out of bounds."},
        {2, INT32_MAX, "Index(2147483648) out of bounds."},
        {3, 1, "Index(3) out of bounds."},
    };
    for (const auto& c : cases) {
        const std::string range = std::to_string(c.First) + "+" + std::to_string(c.Count);
        EXPECT_EQ(Testing::MessageOf<EVariableError>(
                      [&] { dataset.GetFixedStringVariable(0).GetValues(c.First, c.Count, slots); }),
                  c.Refusal)
            << range;
        EXPECT_EQ(Testing::MessageOf<EVariableError>([&] { dataset.GetDateVariable(1).GetValues(c.First, c.Count, dates); }),
                  c.Refusal)
            << range;
        EXPECT_EQ(Testing::MessageOf<EVariableError>(
                      [&] { dataset.GetDynamicStringVariable(2).SetValues(c.First, c.Count, texts); }),
                  c.Refusal)
            << range;
    }
}

// A slot's end is searched within the slot: a run of full-length values costs time in
// proportion to its bytes. Searched on through the following slots, this run takes seconds.
TEST(JovstatBulkValues, ARunOfFullLengthValuesIsWrittenInLinearTime)
{
    constexpr std::int32_t cases = 60000;
    constexpr std::int32_t width = 255;
    Testing::TScratchFolder folder;
    TDataset dataset(folder / "full.jovs", 1);
    TNewVarInfo fixed("F", TNewVarInfo::FIXEDSTRING);
    fixed.FixedStringLength = width;
    dataset.AddVariables({fixed}, true);
    dataset.AddCases(cases, true);
    std::string slots(std::size_t(cases) * width, 'w');
    slots[std::size_t(cases - 1) * width + 3] = '\0';
    TFixedStringVariable& text = dataset.GetFixedStringVariable(0);
    const auto start = std::chrono::steady_clock::now();
    text.SetValues(0, cases, slots.data());
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    EXPECT_EQ(text.GetValue(cases - 2), std::string(width, 'w'));
    EXPECT_EQ(text.GetValue(cases - 1), "www");
    EXPECT_TRUE(text.IsPlainText());
}
