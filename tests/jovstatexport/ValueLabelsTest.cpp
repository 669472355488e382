// Value-label records and the recoding of missing values into .a to .z.
#include <gtest/gtest.h>

#include <bit>
#include <cfloat>

#include "jovstat/Categories.h"
#include "jovstatexport/ValueLabels.h"

TEST(SortValueLabels, NumbersWhenEveryCategoryHasOneElseTexts)
{
    // Two numeric categories keep the set in per-category mode, where the number sits in MValue
    // and MCode stays empty.
    Jovstat::TCategories categories;
    categories.Add(Jovstat::TCategory(1, "yes"));
    categories.Add(Jovstat::TCategory(2, "no"));
    SortValueLabels labels;
    labels.SetCategories(categories);
    EXPECT_EQ(SortValueLabels::ModePerCategory, labels.GetMode());
    ASSERT_EQ(2, labels.Count());
    EXPECT_EQ(1, labels.Get(0).MValue);
    EXPECT_EQ("", labels.Get(0).MCode);
    EXPECT_EQ("yes", labels.Get(0).MLabel);
    EXPECT_EQ(2, labels.Get(1).MValue);

    // One category without a number turns the whole set into texts: the first category's 1 now
    // appears as the code "1", with DBL_MAX in MValue.
    Jovstat::TCategory dk("d\xC3\xA9");
    dk.SetLabel("don't know \xC3\xA6");
    categories.Add(dk);
    // A second call replaces the earlier entries; had it appended, index 3 below would hold a
    // label.
    labels.SetCategories(categories);
    EXPECT_EQ(SortValueLabels::ModeText, labels.GetMode());
    EXPECT_EQ(DBL_MAX, labels.Get(0).MValue);
    EXPECT_EQ("1", labels.Get(0).MCode);
    // Text values and labels leave in the ANSI code page, as fixed-string values are stored.
    EXPECT_EQ("d\xE9", labels.Get(2).MCode);
    EXPECT_EQ("don't know \xE6", labels.Get(2).MLabel);

    // An index past the end yields a default VALUE_LABEL, not an exception.
    const VALUE_LABEL beyond = labels.Get(3);
    EXPECT_EQ(VALUE_LABEL(), beyond);
    EXPECT_EQ(DBL_MAX, beyond.MValue);
    EXPECT_TRUE(beyond.MCode.empty() && beyond.MLabel.empty());
}

TEST(AZmissing, RecodesMissingValuesByLetter)
{
    AZmissing table;
    table.SetStorageType(AZmissing::StorageByte);
    table.AddRecode(8, "eight");
    table.AddRecode(9, "");
    // The first entry for a value wins: 8 keeps letter A, hence 102, and the later "again" does
    // not move it.
    table.AddRecode(8, "again");
    EXPECT_EQ('A', table.GetEntries()[0].MLetter);
    EXPECT_EQ('B', table.GetEntries()[1].MLetter);
    EXPECT_EQ(103, table.Recode(9, true));
    EXPECT_EQ(102, table.Recode(8, true));
    // DBL_MAX needs no entry and becomes the plain system-missing code, 101 for bytes.
    EXPECT_EQ(101, table.Recode(DBL_MAX, true));
    // With false as second argument the value passes through, although 9 has an entry.
    EXPECT_EQ(9, table.Recode(9, false));
}

TEST(AZmissing, CodesOfEveryStorageType)
{
    struct TCase {
        std::uint8_t Type;
        char Letter;
        double Code;
    };
    // Each type has a base code for system missing, and letters count up from it in either case:
    // for 251, 'a' is 101 + 1 and 'Z' is 101 + 26. For doubles the step is 0x0000010000000000 in
    // the bit pattern, so 'z' adds 0x1A steps. Type 0 gives the double codes, and '[', the
    // character right after 'Z', falls back to the base.
    const TCase cases[] = {
        {251, ' ', 101}, {251, 'a', 102}, {251, 'Z', 127},
        {252, ' ', 32741}, {252, 'A', 32742}, {252, 'z', 32767},
        {253, ' ', 2147483621.0}, {253, 'a', 2147483622.0}, {253, 'z', 2147483647.0},
        {255, ' ', std::bit_cast<double>(0x7FE0000000000000ull)},
        {255, 'a', std::bit_cast<double>(0x7FE0010000000000ull)},
        {255, 'z', std::bit_cast<double>(0x7FE01A0000000000ull)},
        {0, 'b', std::bit_cast<double>(0x7FE0020000000000ull)},
        {251, '[', 101},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(c.Code, AZmissing::MissingCode(c.Type, c.Letter)) << int(c.Type) << c.Letter;
}

TEST(AZmissing, EntriesPastTheTwentySixthAreSystemMissing)
{
    AZmissing table;
    table.SetStorageType(AZmissing::StorageInt);
    for (int i = 0; i < 40; ++i)
        table.AddRecodeUTF8(i, "\xC3\xA6");
    EXPECT_EQ("\xE6", table.GetEntries()[0].MLabel);
    // Value 25 is the 26th entry, letter Z: 32741 + 26 = 32767, the largest 16-bit integer. The
    // next entry has no letter left.
    EXPECT_EQ(32767, table.Recode(25, true));
    EXPECT_EQ(32741, table.Recode(26, true));
    // Counting on from 'A' would give the 33rd entry the letter 'a'.
    EXPECT_EQ(32741, table.Recode(32, true));
}
