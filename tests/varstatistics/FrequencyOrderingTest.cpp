// The eight sort orders of a frequency table, the missing levels, and the stable sort.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "palvoro/extinfo/MissingValues.h"
#include "tests/varstatistics/StatisticsTesting.h"
#include "varstatistics/Statistics.h"

using namespace StatisticsTesting;
using Statistics::TCategoryFrequency;

namespace {

TCategoryFrequency Row(double Value, const std::string& Label, double Frequency, double Weighted = 0,
                       bool Missing = false)
{
    TCategoryFrequency row;
    row.NumericValue = Value;
    row.Label = Label;
    row.Frequency = Frequency;
    row.WeightedFrequency = Weighted;
    row.Missing = Missing;
    return row;
}

TCategoryFrequency Text(const std::string& Value, const std::string& Label = "", double Frequency = 0)
{
    TCategoryFrequency row = Row(Palvoro::GetSysMissing(), Label, Frequency);
    row.IsStringValue = true;
    row.StringValue = Value;
    return row;
}

// The values of the sorted table, joined by blanks.
std::string Sorted(std::vector<TCategoryFrequency> Table, int Sorting, bool MissingAtEnd)
{
    Statistics::SortFrequencies(Table, Sorting, MissingAtEnd);
    std::string text;
    for (const auto& row : Table)
        text += (&row == Table.data() ? "" : " ") + (row.IsStringValue ? std::string(row.StringValue) : Number(row.NumericValue)) +
                (row.Label.IsEmpty() ? "" : "/" + std::string(row.Label));
    return text;
}

} // namespace

TEST(FrequencyOrderingTest, EveryCodeOverOneTable)
{
    // Codes 0 to 8 over one table: ties in the first key fall to the next ones, and rows equal
    // in every key (the two 3/c rows, told apart only by their weighted frequency) keep their
    // order. 9 is user-missing, "." the system-missing row.
    const std::vector<TCategoryFrequency> table = {
        Row(3, "c", 5, 1),   Row(1, "b", 5, 2),       Row(2, "b", 0, 3),
        Row(9, "a", 1, 0, true), Row(Palvoro::GetSysMissing(), "", 2, 9, true), Row(3, "c", 5, 4),
        Row(0, "d", -1, -1),
    };
    struct {
        int Code;
        const char* Plain;
        const char* MissingAtEnd;
    } const cases[] = {
        {0, "0/d 1/b 2/b 3/c 3/c 9/a .", "0/d 1/b 2/b 3/c 3/c 9/a ."},
        {1, ". 9/a 3/c 3/c 2/b 1/b 0/d", "3/c 3/c 2/b 1/b 0/d 9/a ."},
        {2, ". 9/a 1/b 2/b 3/c 3/c 0/d", "1/b 2/b 3/c 3/c 0/d 9/a ."},
        {3, "0/d 3/c 3/c 2/b 1/b 9/a .", "0/d 3/c 3/c 2/b 1/b 9/a ."},
        {4, "0/d 2/b 9/a . 1/b 3/c 3/c", "0/d 2/b 1/b 3/c 3/c 9/a ."},
        {5, "3/c 3/c 1/b . 9/a 2/b 0/d", "3/c 3/c 1/b 2/b 0/d 9/a ."},
        {6, "0/d 9/a 3/c 1/b 2/b 3/c .", "0/d 3/c 1/b 2/b 3/c 9/a ."},
        {7, ". 3/c 2/b 1/b 3/c 9/a 0/d", "3/c 2/b 1/b 3/c 0/d 9/a ."},
        {8, "3/c 1/b 2/b 9/a . 3/c 0/d", "3/c 1/b 2/b 3/c 0/d 9/a ."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Code);
        EXPECT_EQ(Sorted(table, c.Code, false), c.Plain);
        EXPECT_EQ(Sorted(table, c.Code, true), c.MissingAtEnd);
    }
}

TEST(FrequencyOrderingTest, TextsCompareByteWiseAndEmptyTextIsTheMissingLevel)
{
    const std::vector<TCategoryFrequency> texts = {Text("b"), Text("ab"), Text(""), Text("B"), Text("a"),
                                                   Text("\xc3\xa9")};
    EXPECT_EQ(Sorted(texts, 0, false), " B a ab b \xc3\xa9");
    EXPECT_EQ(Sorted(texts, 0, true), "B a ab b \xc3\xa9 ");
    EXPECT_EQ(Sorted(texts, 1, true), "\xc3\xa9 b ab a B ");
    // Equal frequencies under code 5: the larger value first.
    EXPECT_EQ(Sorted({Text("a", "", 2), Text("b", "", 2), Text("c", "", 3)}, 5, false), "c b a");
}

TEST(FrequencyOrderingTest, CodeFourPutsUncountedRowsFirstAndShortTablesStay)
{
    EXPECT_EQ(Sorted({Row(1, "", 3), Row(2, "", -1), Row(3, "", 0)}, 4, false), "2 3 1");
    EXPECT_EQ(Sorted({}, 1, true), "");
    EXPECT_EQ(Sorted({Row(Palvoro::GetSysMissing(), "", 1)}, 0, true), ".");
}
