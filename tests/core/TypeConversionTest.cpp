#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <locale>
#include <sstream>
#include <functional>
#include <string>

#include "core/Exceptions.h"
#include "core/TypeConversion.h"
#include "tests/core/InternalErrorCatcher.h"

using namespace TypeConversion;

namespace {

struct TIntCase {
    const char* Text;
    bool Ok;
    int Value;
};

struct TDoubleReadCase {
    std::string Text;
    bool Ok;
    double Value;
};

struct TTextCase {
    double Value;
    const char* Text;
};

struct TFormatCase {
    double Value;
    std::int32_t Decimals;
    bool Pad;
    const char* Text;
};

// Number punctuation of a region with a decimal comma and grouping.
class TCommaPunctuation : public std::numpunct<char> {
protected:
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    std::string do_grouping() const override { return "\3"; }
};

// Gives the process a global stream locale with a decimal comma, and the C library one as
// well where such a locale is installed, so that a conversion that follows either shows.
class TCommaLocale {
public:
    TCommaLocale()
        : MPrevious(std::locale::global(std::locale(std::locale::classic(), new TCommaPunctuation)))
    {
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "nl_NL.UTF-8"})
            if (std::setlocale(LC_NUMERIC, name))
                break;
    }
    ~TCommaLocale()
    {
        std::setlocale(LC_NUMERIC, "C");
        std::locale::global(MPrevious);
    }

private:
    std::locale MPrevious;
};

} // namespace

TEST(TypeConversion, TryFromStringInt)
{
    const TIntCase cases[] = {
        {"12", true, 12},        {" 12", true, 12},        {"\t-42", true, -42},
        {"+5", true, 5},         {"-2147483648", true, INT32_MIN}, {"2147483647", true, INT32_MAX},
        {"12 ", false, 0},       {"12a", false, 0},        {"", false, 0},
        {"99999999999", false, 0}, {"2147483648", false, 0}, {"1.5", false, 0},
        {"+-5", false, 0},       {"0x10", false, 0},       {"   ", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("text \"") + c.Text + "\"");
        int value = -1;
        EXPECT_EQ(TryFromString(std::string(c.Text), value), c.Ok);
        if (c.Ok) {
            EXPECT_EQ(value, c.Value);
        }
        EXPECT_EQ(IsConvertible<int>(c.Text), c.Ok);
    }
}

TEST(TypeConversion, TryFromStringDouble)
{
    const TDoubleReadCase cases[] = {
        {"1.5", true, 1.5},   {" -2.25e3", true, -2250}, {".5", true, 0.5}, {"7", true, 7},
        {"1.5 ", false, 0},   {"1,5", false, 0},         {"", false, 0},    {"1e999", false, 0},
        {"abc", false, 0},    {"1e", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("text \"" + c.Text + "\"");
        double value = -1;
        EXPECT_EQ(TryFromString(c.Text, value), c.Ok);
        if (c.Ok) {
            EXPECT_DOUBLE_EQ(value, c.Value);
        }
        EXPECT_EQ(IsConvertible<double>(c.Text), c.Ok);
    }
}

TEST(TypeConversion, FromStringRaisesWithTypeName)
{
    EXPECT_EQ(FromString<int>("-17"), -17);
    EXPECT_DOUBLE_EQ(FromString<double>("0.25"), 0.25);

    const struct {
        std::function<void()> Convert;
        const char* Message;
    } failures[] = {
        {[] { FromString<int>("abc"); }, "The string \"abc\" couldn't be converted to a variable of type int."},
        {[] { FromString<double>("x1"); }, "The string \"x1\" couldn't be converted to a variable of type double."},
    };
    for (const auto& failure : failures) {
        SCOPED_TRACE(failure.Message);
        try {
            failure.Convert();
            ADD_FAILURE() << "no exception";
        } catch (const ETypeConversionError& error) {
            EXPECT_STREQ(error.what(), failure.Message);
            const auto& info = Exceptions::GetLastExceptionInfo();
            EXPECT_EQ(info.GetExceptionName(), "TypeConversion::ETypeConversionError");
            EXPECT_EQ(info.GetFunction(), "TypeConversion::FromString<T>");
            EXPECT_EQ(info.GetFile(), "TypeConversion.h");
        }
    }
}

TEST(TypeConversion, DoubleToString)
{
    const TTextCase cases[] = {
        {3.0, "3"},
        {-7.0, "-7"},
        {0.1, "0.1"},
        {1.0 / 3.0, "0.333333333333333"},
        {2.5, "2.5"},
        {3000000000.0, "3000000000"},
        {1e20, "1e+20"},
        {-2147483648.0, "-2147483648"},
        {0.00001234, "1.234e-05"},
        {123456789012345.0, "123456789012345"},
        {1234567890123456.0, "1.23456789012346e+15"},
        {-0.0, "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text);
        EXPECT_EQ(DoubleToString(c.Value), c.Text);
    }
    // Whatever text they get, not-a-number and infinities must not take the integer path.
    EXPECT_NE(DoubleToString(std::numeric_limits<double>::quiet_NaN()), "-2147483648");
    EXPECT_NE(DoubleToString(std::numeric_limits<double>::infinity()), "-2147483648");
}

TEST(TypeConversion, DoubleToExportStringKeepsFifteenDigitsSaveWholeNumbersAndTheLargest)
{
    const double largest = std::numeric_limits<double>::max();
    const TTextCase cases[] = {
        // The 15-digit text, also where it is one unit in the last place off.
        {3.0, "3"},
        {0.1, "0.1"},
        {1.0 / 3.0, "0.333333333333333"},
        {0.1 + 0.2, "0.3"},
        {-15.190000000000001, "-15.19"},
        {1e20, "1e+20"},
        {-0.0, "0"},
        {5e-324, "4.94065645841247e-324"},
        // Whole numbers up to 2^53 with every digit, beyond it the 15-digit text.
        {3000000000.0, "3000000000"},
        {1234567890123456.0, "1234567890123456"},
        {9007199254740991.0, "9007199254740991"},
        {-9007199254740991.0, "-9007199254740991"},
        {9007199254740992.0, "9007199254740992"},
        {-9007199254740992.0, "-9007199254740992"},
        {9007199254740994.0, "9.00719925474099e+15"},
        {1234567890123456.5, "1.23456789012346e+15"},
        // At 15 digits these would read back as infinity.
        {largest, "1.7976931348623157e+308"},
        {-largest, "-1.7976931348623157e+308"},
        {std::nextafter(largest, 0.0), "1.7976931348623155e+308"},
        // Close to them, 15 digits still read back finite.
        {1.7976931348623e+308, "1.7976931348623e+308"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text);
        const std::string text = DoubleToExportString(c.Value);
        EXPECT_EQ(text, c.Text);
        EXPECT_TRUE(std::isfinite(std::strtod(text.c_str(), nullptr)));
    }
    EXPECT_EQ(DoubleToExportString(std::numeric_limits<double>::infinity()), "inf");
}

// The reports beside an export name a value by a text that reads back as that value: the export
// text where it does, else the shortest one that does.
TEST(TypeConversion, DoubleToExactStringReadsBackAsTheValue)
{
    const double largest = std::numeric_limits<double>::max();
    const TTextCase cases[] = {
        {0.3, "0.3"},
        {0.1 + 0.2, "0.30000000000000004"},
        {-15.190000000000001, "-15.190000000000001"},
        {-15.19, "-15.19"},
        {1.0 / 3.0, "0.3333333333333333"},
        {99, "99"},
        {-0.0, "0"},
        {1e20, "1e+20"},
        {9007199254740994.0, "9007199254740994"},
        {1234567890123456.5, "1234567890123456.5"},
        {5e-324, "4.94065645841247e-324"},
        {largest, "1.7976931348623157e+308"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text);
        const std::string text = TypeConversion::DoubleToExactString(c.Value);
        EXPECT_EQ(text, c.Text);
        EXPECT_EQ(std::strtod(text.c_str(), nullptr), c.Value);
    }
    EXPECT_EQ(TypeConversion::DoubleToExactString(-std::numeric_limits<double>::infinity()), "-inf");
}

TEST(TypeConversion, FormatDouble)
{
    const TFormatCase cases[] = {
        {2.0, 3, false, "2"},
        {3.14159, 3, false, "3.142"},
        {0.123456, 3, false, "0.123"},
        {0.000123456, 3, false, "0.000123"},
        {-2.0625, 3, false, "-2.062"},
        {2.0625, 3, false, "2.063"},
        {2.5e15, 3, false, "2.5e+15"},
        {1519.375, 3, false, "1519.375"},
        // Thousandfolds that a double rounds onto a half (...048.46 to ...048.5, 1000.49999... to
        // 1000.5) round as the values themselves do; exact halves and values beyond them go up.
        {577350269189.0485, 3, false, "577350269189.048"},
        {1.0005, 3, false, "1"},
        {1234.5675, 3, false, "1234.568"},
        {-1234.5675, 3, false, "-1234.568"},
        {42.5, 3, false, "42.5"},
        {0.5, 0, false, "0.5"},
        {3.14159, -4, false, "3"},
        {3.14159, 40, false, "3.14159"},
        {2.5, 3, true, "2.500"},
        {2.0, 3, true, "2.000"},
        {3.14159, 2, true, "3.14"},
        {0.000123456, 3, true, "0.000123"},
        {2.5e15, 3, true, "2.5e+15"},
        {1e-5, 1, true, "1e-05"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Text) + " from " + DoubleToString(c.Value));
        EXPECT_EQ(FormatDouble(c.Value, c.Decimals, c.Pad), c.Text);
    }
}

// A figure is rounded once, from the exact value, at the last digit shown: 3 decimals, fewer
// where 15 significant digits end first (from 10^12), 3 significant digits up to 1, 6 from 10^15.
// A half goes upward there as everywhere, toward the larger value (-2.0625 gives -2.062).
TEST(TypeConversion, FormatDoubleRoundsOnceAtTheDigitsShown)
{
    const TFormatCase cases[] = {
        // Two decimals left by 15 digits: rounded from the value, not from its 3-decimal form.
        {3116345671717.35546875, 3, false, "3116345671717.36"},
        {1234567890123.44482421875, 3, false, "1234567890123.44"},
        {-3116345671717.35546875, 3, false, "-3116345671717.36"},
        {-1234567890123.44482421875, 3, false, "-1234567890123.44"},
        {1000000000000.0625, 3, false, "1000000000000.06"},
        // Halves at the digit shown, below 1, from 9*10^12 and from 10^15.
        {0.5625, 3, false, "0.563"},
        {-0.5625, 3, false, "-0.562"},
        {1.5625, 3, false, "1.563"},
        {0.125, 2, false, "0.13"},
        {-0.125, 2, false, "-0.12"},
        {0.0625, 0, false, "0.06"},
        {9007199254740.125, 3, false, "9007199254740.13"},
        {9500000000000.125, 3, false, "9500000000000.13"},
        {-9500000000000.125, 3, false, "-9500000000000.12"},
        {100000000000000.5, 3, false, "100000000000001"},
        {-100000000000000.5, 3, false, "-100000000000000"},
        {1000005000000000.0, 3, false, "1.00001e+15"},
        {-1000005000000000.0, 3, false, "-1e+15"},
        {0.00012345, 3, false, "0.000123"},
        {0.00012355, 3, false, "0.000124"},
        {1.2345e-5, 3, false, "1.23e-05"},
        // A carry into a digit more keeps the form the rounded value takes.
        {0.99951, 3, false, "1"},
        {-0.99951, 3, false, "-1"},
        {999.9995, 3, false, "1000"},
        {999999999999999.625, 3, false, "1e+15"},
        {9999994999999998.0, 3, false, "9.99999e+15"},
        {9999995e9, 3, false, "1e+16"},
        // Values no rounding reaches, and the ends of the doubles.
        {3000000000.5, 3, false, "3000000000.5"},
        {5e-324, 3, false, "4.94e-324"},
        {-5e-324, 3, false, "-4.94e-324"},
        {std::numeric_limits<double>::max(), 3, false, "1.79769e+308"},
        {3116345671717.35546875, 3, true, "3116345671717.360"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Text) + " from " + DoubleToExactString(c.Value));
        EXPECT_EQ(FormatDouble(c.Value, c.Decimals, c.Pad), c.Text);
    }
}

TEST(TypeConversion, TryStringToDouble)
{
    const double huge = std::numeric_limits<double>::infinity();
    // The value is stored whether or not the whole text converted.
    const TDoubleReadCase cases[] = {
        {"", true, 0},         {"1.5", true, 1.5},   {"  -3e2", true, -300}, {"1e-999", true, 0},
        {"1.5 ", false, 1.5},  {"1e999", false, huge}, {"-1e999", false, -huge}, {"1,5", false, 1},
        {"abc", false, 0},     {"   ", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("text \"" + c.Text + "\"");
        double fromString = -1, fromChars = -1;
        EXPECT_EQ(TryStringToDouble(c.Text, fromString), c.Ok);
        EXPECT_EQ(TryStringToDouble(c.Text.c_str(), fromChars), c.Ok);
        EXPECT_EQ(fromString, c.Value);
        EXPECT_EQ(fromChars, c.Value);
    }
    double value = -1;
    // A zero byte inside a text object ends the C conversion early; that is no whole number.
    EXPECT_FALSE(TryStringToDouble(std::string("1.5\0" "7", 5), value));
    EXPECT_FALSE(TryStringToDouble(static_cast<const char*>(nullptr), value));
}

TEST(TypeConversion, StringToDoubleRaises)
{
    EXPECT_DOUBLE_EQ(StringToDouble("-0.125"), -0.125);
    try {
        StringToDouble("1.5x");
        ADD_FAILURE() << "no exception";
    } catch (const ETypeConversionError& error) {
        EXPECT_STREQ(error.what(), "The string \"1.5x\" couldn't be converted to a variable of type double.");
        EXPECT_EQ(Exceptions::GetLastExceptionInfo().GetFunction(), "TypeConversion::StringToDouble");
    }
}

TEST(TypeConversion, NumbersIgnoreProcessLocale)
{
    TCommaLocale locale;
    std::ostringstream plain;
    plain << 1.5;
    ASSERT_EQ(plain.str(), "1,5") << "the comma locale did not take effect";
    double value = 0;
    EXPECT_TRUE(TryStringToDouble("1.5", value));
    EXPECT_EQ(value, 1.5);
    EXPECT_FALSE(TryStringToDouble("1,5", value));
    EXPECT_TRUE(TryFromString(std::string("2.25"), value));
    EXPECT_EQ(value, 2.25);
    int integer = 0;
    EXPECT_TRUE(TryFromString(std::string("1234567"), integer));
    EXPECT_EQ(integer, 1234567);
    EXPECT_EQ(DoubleToString(0.1), "0.1");
    EXPECT_EQ(FormatDouble(3.14159, 3, false), "3.142");
}

TEST(TypeConversion, Round)
{
    const struct {
        double Value;
        int Decimals;
        double Result;
    } cases[] = {
        {1.25, 1, 1.3}, {-1.25, 1, -1.2}, {2.5, 0, 3},  {-2.5, 0, -2},
        {1.24, 1, 1.2}, {0.0, 3, 0},      {7.0, 20, 7}, {1e300, 15, 1e300},
        // Products a double rounds onto a half, or onto a whole number from below.
        {1.0005, 3, 1}, {2.675, 2, 2.67}, {-1234.5675, 3, -1234.568}, {577350269189.0485, 3, 577350269189.048},
        {4503599627370497.0, 1, 4503599627370497.0}, {0.49999999999999994, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(DoubleToString(c.Value) + " to " + std::to_string(c.Decimals));
        EXPECT_DOUBLE_EQ(Round(c.Value, c.Decimals), c.Result);
    }
    // Twenty decimals are capped at fifteen.
    EXPECT_DOUBLE_EQ(Round(0.1234567890123456789, 20), Round(0.1234567890123456789, 15));
    EXPECT_NE(Round(0.1234567890123456789, 20), Round(0.1234567890123456789, 14));
    EXPECT_FLOAT_EQ(Round(1.25f, 1u), 1.3f);
    EXPECT_TRUE(std::isnan(Round(std::numeric_limits<double>::quiet_NaN(), 2)));
}

TEST(TypeConversion, RoundWithNegativeDecimalsIsInternalError)
{
    const std::string text = Testing::InternalErrorText([] { Round(1.5, -1); });
    EXPECT_EQ(text.rfind("Assertion failed: file TypeConversion.h, line ", 0), 0u) << text;
    EXPECT_NE(text.find(", Decimals>=0"), std::string::npos) << text;
}
