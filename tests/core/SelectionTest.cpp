/*
 * Checks that TSelection keeps inclusive ranges in the order added and counts their values, and
 * that bad indexes, bad ranges and an overflowing count end in an internal error, whose text
 * InternalErrorText hands back for comparison.
 */
#include <gtest/gtest.h>

#include <limits>

#include "core/Selection.h"
#include "tests/core/InternalErrorCatcher.h"

using Testing::InternalErrorText;

TEST(Selection, EmptySelection)
{
    const TSelection selection;
    EXPECT_EQ(selection.SelectionsCount(), 0);
    EXPECT_EQ(selection.SelectedCount(), 0);
}

TEST(Selection, RangesInTheOrderAdded)
{
    TSelection selection{{3, 5}, {10, 10}};
    EXPECT_EQ(selection.SelectionsCount(), 2);
    // Both ends count: 3..5 gives three values and 10..10 gives one.
    EXPECT_EQ(selection.SelectedCount(), 4);
    const TSelectionRange second = selection.GetSelection(1);
    EXPECT_EQ(second.GetFirst(), 10);
    EXPECT_EQ(second.GetLast(), 10);
    EXPECT_EQ(second.GetLength(), 1);

    // Ranges are not sorted: the lowest one still goes last, at index 2.
    selection.Add(0, 1);
    EXPECT_EQ(selection.GetSelection(2).GetFirst(), 0);
    EXPECT_EQ(selection.SelectedCount(), 6);
}

TEST(Selection, BadIndexOrRangeIsAnInternalError)
{
    TSelection selection{{3, 5}, {10, 10}};
    const std::string atCount = InternalErrorText([&] { selection.GetSelection(2); });
    EXPECT_EQ(atCount.rfind("Assertion failed: file Selection.cpp, line ", 0), 0u) << atCount;
    // Only the condition after the last comma is compared, so the line number in the text may
    // change.
    EXPECT_EQ(atCount.substr(atCount.rfind(", ") + 2), "Index<SelectionsCount()");
    const std::string negative = InternalErrorText([&] { selection.GetSelection(-1); });
    EXPECT_EQ(negative.substr(negative.rfind(", ") + 2), "Index>=0");

    EXPECT_NE(InternalErrorText([] { TSelectionRange(5, 4); }), "");
    EXPECT_NE(InternalErrorText([] { TSelectionRange(-1, 4); }), "");
    const std::int32_t max = std::numeric_limits<std::int32_t>::max();
    // 0..max-1 holds exactly max values, the most a 32-bit count can show; the refused Add must
    // leave the single range as it was.
    TSelection huge{{0, max - 1}};
    EXPECT_EQ(huge.SelectedCount(), max);
    EXPECT_NE(InternalErrorText([&] { huge.Add(0, 0); }), "");
    EXPECT_EQ(huge.SelectionsCount(), 1);
}
