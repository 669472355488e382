// The fields of a fixed-column data line: exact widths, alignment, rounding, and '#' for a
// value that does not fit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "jovstatexport/FixedFormatFields.h"

using namespace JovstatExport;

TEST(FixedFormatFields, NumbersAreRightAlignedWithTheirDecimalsOrHashesWhenTheyDoNotFit)
{
    struct Case {
        double Value;
        std::int32_t Width;
        std::int32_t Decimals;
        bool Implied;
        const char* Field;
    };
    const Case cases[] = {
        {3.14159, 5, 2, false, " 3.14"},
        {3.14159, 5, 2, true, "  314"},
        {1234, 3, 0, false, "###"},
        {1234, 4, 0, false, "1234"},
        {9, 8, 0, false, "       9"},
        {-5.25, 5, 2, false, "-5.25"},
        {-5.25, 4, 2, true, "-525"},
        // Implied decimals with no decimals: written as if not set, not one character too wide.
        {12, 3, 0, true, " 12"},
        // Rounded as "%f" rounds: the exact binary value, halves to even.
        {2.5, 3, 0, false, "  2"},
        {0.125, 5, 2, false, " 0.12"},
        {0.5, 2, 2, false, "##"},
        {0.5, 3, 2, true, "050"},
        {std::numeric_limits<double>::infinity(), 4, 0, false, "####"},
        {std::nan(""), 2, 1, false, "##"},
        // Too wide with its decimals: the shortest exponent form that reads back as the value,
        // with a point so that implied decimals do not apply, when that fits.
        {1e300, 10, 0, false, "  1.0E+300"},
        {-1.5e38, 12, 2, false, "    -1.5E+38"},
        {1e39, 9, 2, true, "  1.0E+39"},
        {0.1234567, 12, 16, false, "1.234567E-01"},
        {123456.5, 5, 0, false, "#####"},
        {7, 0, 0, false, ""},
        // Decimals not set: as many as the value needs and the field holds, none for a whole
        // number, and never implied.
        {1, 3, DecimalsNotSet, false, "  1"},
        {37, 3, DecimalsNotSet, false, " 37"},
        {-7, 3, DecimalsNotSet, true, " -7"},
        {1.5, 3, DecimalsNotSet, true, "1.5"},
        {0.26, 3, DecimalsNotSet, false, "0.3"},
        {0.30000000000000004, 10, DecimalsNotSet, false, "       0.3"},
        {0.30000000000000004, 19, DecimalsNotSet, false, "0.30000000000000004"},
        {-15.190000000000001, 19, DecimalsNotSet, false, "-15.190000000000001"},
        {9.96, 3, DecimalsNotSet, false, " 10"},
        {123456789.125, 10, DecimalsNotSet, false, " 123456789"},
        {1e20, 8, DecimalsNotSet, false, " 1.0E+20"},
        {1.5e-7, 8, DecimalsNotSet, false, " 1.5E-07"},
        {1234, 3, DecimalsNotSet, false, "###"},
        {std::nan(""), 3, DecimalsNotSet, false, "###"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FixedNumericField(c.Value, c.Width, c.Decimals, c.Implied), c.Field)
            << c.Value << " width " << c.Width << " decimals " << c.Decimals << " implied " << c.Implied;
}

// The number a reader takes from the field, which the command files write: the point the field
// leaves out put back, and nothing for a field of '#'.
TEST(FixedFormatFields, TheNumberAReaderTakesFromTheField)
{
    EXPECT_EQ(FixedNumberText(3.14159, 5, 2, true), "3.14");
    EXPECT_EQ(FixedNumberText(1.005, 6, 2, false), "1.00");
    EXPECT_EQ(FixedNumberText(1e39, 9, 2, true), "1.0E+39");
    EXPECT_EQ(FixedNumberText(12, 3, DecimalsNotSet, true), "12");
    EXPECT_EQ(FixedNumberText(1234, 3, 0, false), "");
    // The width that holds a value whole, for a variable whose decimals are not set: the shorter
    // of its exact texts.
    EXPECT_EQ(FixedNumericLength(-15.190000000000001, DecimalsNotSet, false), 19);
    EXPECT_EQ(FixedNumericLength(1.234567890123456e-06, DecimalsNotSet, false), 21);
    EXPECT_EQ(FixedNumericLength(9999, 2, true), 6);
}

TEST(FixedFormatFields, AFieldOfAnyWidthHoldsItsWholeNumber)
{
    const std::string field = FixedNumericField(-1e300, 400, 2, false);
    ASSERT_EQ(field.size(), 400u);
    EXPECT_EQ(field.find_first_not_of(' '), 400u - 305u);
    EXPECT_EQ(field.substr(400 - 305, 2), "-1");
    EXPECT_EQ(field.substr(400 - 3), ".00");
}

TEST(FixedFormatFields, TextsAreLeftAlignedWithControlCharactersAsBlanksOrHashesWhenTheyDoNotFit)
{
    EXPECT_EQ(FixedTextField("abcd", 10), "abcd      ");
    EXPECT_EQ(FixedTextField("abcdefghijkl", 10), "##########");
    EXPECT_EQ(FixedTextField("", 3), "   ");
    EXPECT_EQ(FixedTextField("a\r\nb", 5), "a  b ");
    // A column reader expands a tab or a form feed; bytes beyond ASCII stay as they are.
    EXPECT_EQ(FixedTextField("a\tb\fc\x7f\xe9", 7), "a b c \xe9");
    EXPECT_EQ(FixedTextField("2009-03", 10), "2009-03   ");
    const std::string wide(300, 'x');
    EXPECT_EQ(FixedTextField(wide, 300), wide);
}

// The room between two bounds holds every value between them without '#'; with set decimals one
// column less does not hold the wider bound (unless the room is the widest field, which holds
// any value in exponent notation). With decimals not set the room is that of the integer
// digits: a bound in exponent notation would leave no room for the values near it.
TEST(FixedFormatFields, TheRoomOfARangeHoldsEveryValueInIt)
{
    struct Case {
        double Low, High;
        std::int32_t Decimals;
        bool Implied;
        std::int32_t Room;
    };
    const Case cases[] = {
        {-99, 5, 0, false, 3},
        {1, 999, 0, false, 3},
        {-77.5, 88.8, 1, true, 4},
        {-0.001, 9.996, 2, false, 5},
        {-1.5, 2.5, DecimalsNotSet, false, 2},
        {0.1, 0.30000000000000004, DecimalsNotSet, false, 1},
        {-1e30, 1e30, DecimalsNotSet, false, 32},
        {-1e300, 1e300, 2, false, MaxNumericFieldWidth},
        {0, 1e45, DecimalsNotSet, true, MaxNumericFieldWidth},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.Low) + " to " + std::to_string(c.High));
        const std::int32_t room = FixedNumericRoom(c.Low, c.High, c.Decimals, c.Implied);
        EXPECT_EQ(room, c.Room);
        for (double share = 0; share <= 1.0; share += 0.0625) {
            const double value = c.Low + share * (c.High - c.Low);
            EXPECT_EQ(FixedNumericField(value, room, c.Decimals, c.Implied).find('#'), std::string::npos) << value;
        }
        if (room < MaxNumericFieldWidth && c.Decimals != DecimalsNotSet) {
            EXPECT_NE((FixedNumericField(c.Low, room - 1, c.Decimals, c.Implied) +
                       FixedNumericField(c.High, room - 1, c.Decimals, c.Implied))
                          .find('#'),
                      std::string::npos);
        }
    }
    // Negative zero takes the columns of 0.
    EXPECT_EQ(FixedNumericField(-0.0, 4, 2, false), "0.00");
    EXPECT_EQ(FixedNumericField(-0.0, 1, 0, false), "0");
}

// The command files name a missing code by its field's text, so a valid value written as that
// text is missing to their readers. Of the layouts a field can take (more decimals, or with
// decimals not set more columns), the first that keeps every valid value apart from the codes
// is chosen; where none does, the one that leaves the fewest together.
TEST(FixedFormatFields, TheFieldTakesTheFewestDecimalsThatKeepValidValuesApartFromMissingCodes)
{
    using Info = JovstatExts::VarMissInfo;
    const double afterTenth = std::nextafter(0.1, 1.0);
    struct Case {
        const char* Name;
        std::vector<Info::TNumericEntry> Missing;
        std::vector<double> Values;
        bool Implied;
        std::vector<TFieldLayout> Layouts;
        std::size_t Chosen;
        // What the chosen layout still writes as a code.
        std::vector<double> ReadAsMissing;
    };
    const Case cases[] = {
        // 97.6 and 97.5 are written 98 with no decimals, in the range 98 THRU HI.
        {"range above", {{Info::KindValueThruHigh, 98}}, {97.6, 97.5, 98, 120, 5}, false, {{3, 0}, {5, 1}}, 1, {}},
        {"range below", {{Info::KindLowThruValue, 0.05}}, {0.05, 0.1, -3, 1}, false, {{4, 1}, {5, 2}}, 1, {}},
        {"closed range", {{Info::KindRangeStart, 1}, {Info::KindRangeStart, 2}}, {0.96, 2.04, 1.5, 3}, false,
         {{3, 0}, {3, 1}, {4, 2}}, 2, {}},
        // The code 9.95 is written 9.9 with one decimal, so is the valid 9.9.
        {"code", {{Info::KindValue, 9.95}}, {9.9, 9.9, 9.95, 1}, false, {{3, 1}, {4, 2}}, 1, {}},
        {"implied", {{Info::KindValue, 9.95}}, {9.9, 9.95, 3}, true, {{2, 1}, {3, 2}}, 1, {}},
        // Decimals not set: the valid 97.6 needs four columns to be written whole.
        {"not set", {{Info::KindValueThruHigh, 98}}, {97.6, 99, 5}, false,
         {{2, DecimalsNotSet}, {3, DecimalsNotSet}, {4, DecimalsNotSet}}, 2, {}},
        // Far from every code, or only missing values near it: the first layout.
        {"apart", {{Info::KindValue, 9}}, {1, 2, 9}, false, {{1, 0}, {3, 1}}, 0, {}},
        {"missing near", {{Info::KindValue, 9.95}, {Info::KindValueThruHigh, 10}}, {9.95, 10, 10.04, 3}, false,
         {{4, 1}, {5, 2}}, 0, {}},
        // The nearest valid value below the range is 9.94, not the missing 9.95.
        {"across a code", {{Info::KindValue, 9.95}, {Info::KindValueThruHigh, 9.96}}, {9.95, 9.94, 1}, false,
         {{3, 1}, {4, 2}}, 1, {}},
        // Sixteen decimals do not tell these apart: the fewest left together, then the first.
        {"never apart", {{Info::KindValue, afterTenth}, {Info::KindValue, 5.05}}, {0.1, 5}, false,
         {{3, 1}, {4, 2}, {18, 16}}, 1, {0.1}},
        {"never apart alone", {{Info::KindValue, afterTenth}}, {0.1, 5}, false, {{3, 1}, {18, 16}}, 0, {0.1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Info missing;
        for (const Info::TNumericEntry& entry : c.Missing)
            missing.AddNumericMissing(entry);
        TMissingNeighbours neighbours(missing);
        for (const double value : c.Values)
            neighbours.Add(value);
        const std::size_t chosen = LayoutKeepingValuesApart(neighbours, c.Layouts, c.Implied);
        EXPECT_EQ(chosen, c.Chosen);
        const TFieldLayout& layout = c.Layouts[chosen];
        EXPECT_EQ(neighbours.ReadAsMissing(layout.Width, layout.Decimals, c.Implied), c.ReadAsMissing);
        // Every value the study counts as valid, not only those gathered, keeps apart.
        const TFieldMissing field(missing, layout.Width, layout.Decimals, c.Implied);
        for (const double value : c.Values)
            if (!missing.IsMissing(value))
                EXPECT_EQ(field.ReadsAsMissing(value),
                          std::find(c.ReadAsMissing.begin(), c.ReadAsMissing.end(), value) != c.ReadAsMissing.end())
                    << value;
            else
                EXPECT_TRUE(field.ReadsAsMissing(value)) << value;
    }
}
