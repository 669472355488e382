// The character level of the portable file: base-30 numbers, the translation table, lines of
// 80 characters and length-prefixed strings.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "jovstatexport/PortSkriver.h"
#include "tests/fileutils/TestSupport.h"

namespace {

using namespace JovstatExport;

// Reads a number as a portable-file reader does: base-30 digits, an optional point and an
// optional signed base-30 exponent.
double ReadBase30(const std::string& Text)
{
    std::size_t i = 0;
    const bool negative = !Text.empty() && Text[0] == '-';
    if (negative)
        ++i;
    auto digit = [](char c) { return c <= '9' ? c - '0' : c - 'A' + 10; };
    double value = 0;
    for (; i < Text.size() && Text[i] != '.' && Text[i] != '+' && Text[i] != '-'; ++i)
        value = value * 30 + digit(Text[i]);
    if (i < Text.size() && Text[i] == '.')
        for (double scale = 1.0 / 30; ++i < Text.size() && Text[i] != '+' && Text[i] != '-'; scale /= 30)
            value += digit(Text[i]) * scale;
    if (i < Text.size()) {
        const int sign = Text[i] == '-' ? -1 : 1;
        int exponent = 0;
        while (++i < Text.size())
            exponent = exponent * 30 + digit(Text[i]);
        value *= std::pow(30.0, sign * exponent);
    }
    return negative ? -value : value;
}

TEST(PortableEncodingTest, NumbersInBase30)
{
    EXPECT_EQ(DigitsForPrecision(15, 30), 11);
    const struct {
        double Value;
        const char* Text;
    } exact[] = {{0, "0"},   {-0.0, "0"},  {1, "1"},     {-1, "-1"},   {0.5, "0.F"},
                 {1.5, "1.F"}, {30, "10"}, {31, "11"},   {900, "100"}, {2147483647, "2SB6CS7"},
                 {-2147483647, "-2SB6CS7"}, {29, "T"},
                 // Integers above 2^31 are written whole too: scaled by 30 they lost their last bits.
                 {2147483648.0, "2SB6CS8"}, {4294967294.0, "5QMCPQE"}, {1e10, "DLFKB3A"},
                 {9007199254740991.0, "F7IBOFTROD1"},
                 // The last digit is rounded: cut, 1/3 came out 0.9TTTTTTTTTT.
                 {1.0 / 3, "0.A"}, {0.1, "0.3"}, {2147483646.5, "2SB6CS6.F"}, {-0.5, "-0.F"}};
    for (const auto& c : exact)
        EXPECT_EQ(DoubleToBase30(c.Value, 11), c.Text) << c.Value;
    // Rounding that carries into a new leading digit (few digits make it reachable).
    EXPECT_EQ(DoubleToBase30(29.995, 2), "10");
    EXPECT_EQ(DoubleToBase30(0.001111, 2), "0.01");
    EXPECT_EQ(DoubleToBase30(0.000999999, 2), "R-3");
    EXPECT_EQ(IntToBase30(-31), "-11");
    EXPECT_EQ(IntToBase30(0), "0");
    EXPECT_EQ(IntToBase30(255), "8F");
}

TEST(PortableEncodingTest, LargeAndSmallNumbersAreScaled)
{
    const struct {
        double Value;
        const char* Start;
        const char* End;
    } scaled[] = {{3e9 + 0.5, "4.3DL3A0F", "+6"}, {9007199254740992.0, "F.7IBOFTROD2", "+A"}, {0.0005, "", "-3"},
                  {0.001, "0.00", ""}, {-1e300, "-", ""}, {1e-300, "", ""}};
    for (const auto& c : scaled) {
        const std::string text = DoubleToBase30(c.Value, 11);
        EXPECT_EQ(text.rfind(c.Start, 0), 0u) << c.Value << " " << text;
        EXPECT_TRUE(text.size() >= std::strlen(c.End) && text.ends_with(c.End)) << c.Value << " " << text;
    }
    EXPECT_EQ(DoubleToBase30(0.001, 11).find_first_of("+-"), std::string::npos);
}

TEST(PortableEncodingTest, NumbersReadBackWithinTheirPrecision)
{
    for (const double value : {3.14159, -2.5, 0.1, 1.0 / 3, 123456.789, 0.0005, 1e-10, 1e10, 2147483648.0,
                               4.0e15, -7.25e-7, 99999999.0, 1e300}) {
        const std::string text = DoubleToBase30(value, 11);
        EXPECT_NEAR(ReadBase30(text), value, std::fabs(value) * 1e-14) << text;
        EXPECT_EQ(text.find_first_not_of("0123456789ABCDEFGHIJKLMNOPQRST.+-"), std::string::npos) << text;
    }
}

TEST(PortableEncodingTest, TranslationTable)
{
    const std::string& table = PortTranslationTable();
    ASSERT_EQ(table.size(), 256u);
    const struct {
        int Position;
        char Character;
    } cells[] = {{0, '0'},   {63, '0'},   {64, '0'},   {73, '9'},  {74, 'A'},   {99, 'Z'},  {100, 'a'},
                 {125, 'z'}, {126, ' '},  {127, '.'},  {131, '0'}, {143, '|'},  {149, '`'}, {154, '='},
                 // A reader takes the double quote at 155 and the tilde at 162.
                 {155, '"'}, {156, '0'},  {161, '0'},  {162, '~'}, {184, '{'},  {185, '}'}, {186, '\\'},
                 {187, '0'}, {255, '0'}};
    for (const auto& c : cells)
        EXPECT_EQ(table[static_cast<std::size_t>(c.Position)], c.Character) << c.Position;
}

TEST(PortableEncodingTest, LinesOf80AndPrefixedStrings)
{
    Testing::TScratchFolder folder;
    const std::string name = folder / "x.por";
    {
        PORT_SKRIVER writer(11);
        ASSERT_EQ(writer.Open(name), 0);
        for (int i = 0; i < 80; ++i)
            writer.PutChar('a');
        EXPECT_EQ(writer.GetColumn(), 81);
        writer.SetLengthPrefix(true);
        // A reader cuts a string at a byte its table lacks, and a line break shifts the columns.
        writer.PutString("ab\r\n\t\xE9");
        writer.PutString(std::string(300, 'x'));
        writer.PutDouble(std::numeric_limits<double>::infinity());
        writer.PutDouble(std::nan(""));
        writer.PutDouble(-1.5);
        writer.PutInt(-31);
        writer.PutUnsigned(255);
        writer.SetLengthPrefix(false);
        writer.PutString("SPSSPORT");
        EXPECT_EQ(writer.Commit(), 0);
    }
    std::string expected = std::string(80, 'a') + "\r\n" + "6/ab   ?" + "8F/" + std::string(255, 'x') +
                           "*.*.-1.F/-11/8F/SPSSPORT";
    // Lines of 80 characters apart from the last.
    for (std::size_t at = 80; at + 2 < expected.size(); at += 82)
        if (expected.compare(at, 2, "\r\n") != 0)
            expected.insert(at, "\r\n");
    EXPECT_EQ(Testing::ReadWholeFile(name), expected);
}

} // namespace
