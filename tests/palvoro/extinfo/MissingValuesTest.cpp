// The reserved "no value" of each basic type, and which values the tests take for it.
#include <cmath>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "palvoro/extinfo/MissingValues.h"

using namespace Palvoro;

TEST(MissingValuesTest, EachTypeHasOneReservedValue)
{
    const double inf = std::numeric_limits<double>::infinity();
    struct TCase {
        double Value;
        bool Missing;
    };
    // NaN of either sign and the largest finite double count as missing. Infinity and the lowest
    // finite double don't, so the test isn't one for size or for being finite.
    for (const TCase& c : {TCase{GetSysMissing(), true}, TCase{1.7976931348623157e+308, true},
                           TCase{std::numeric_limits<double>::quiet_NaN(), true}, TCase{-std::nan(""), true},
                           TCase{inf, false}, TCase{-1.7976931348623157e+308, false}, TCase{0.0, false}})
        EXPECT_EQ(IsSysMissing(c.Value), c.Missing) << c.Value;

    EXPECT_EQ(GetMissingInt(), 2147483647);
    EXPECT_TRUE(IsMissingInt(GetMissingInt()));
    // Written as a subtraction because 2147483648 doesn't fit an int, so negating that literal
    // would give a wider type.
    EXPECT_FALSE(IsMissingInt(-2147483647 - 1));
    EXPECT_FALSE(IsMissingInt(-1));

    EXPECT_TRUE(IsMissingString(""));
    EXPECT_FALSE(IsMissingString(" "));

    EXPECT_TRUE(IsMissingDate(Utils::TDate()));
    Utils::TDate yearOnly;
    // One part set is enough to make a date present; only the untouched date is missing.
    yearOnly.SetYear(2023);
    EXPECT_FALSE(IsMissingDate(yearOnly));
}
