// The escaped and quoted forms of a text read from a file, and the escaping in front of a stream.
#include <cmath>
#include <limits>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "core/TypeConversion.h"
#include "dump-text/DumpText.h"

namespace {

TEST(DumpTextTest, EscapeWritesControlsAndInvalidUTF8AsHexAndKeepsValidText)
{
    const struct {
        std::string Text;
        std::string Escaped;
    } cases[] = {
        {"plain text, 1 < 2", "plain text, 1 < 2"},
        {"\x1b]0;OWNED\x07\x1b[2Jhello", "\\x1B]0;OWNED\\x07\\x1B[2Jhello"},
        {std::string("a\0b", 3), "a\\x00b"},
        {"\x01\x1f\x7f", "\\x01\\x1F\\x7F"},
        {"tab\there\r\n", "tab\\x09here\\x0D\\x0A"},
        // C1 controls, encoded and raw; the last C1 and the first printable after it.
        {"\xc2\x9b" "2J \xc2\x80 \xc2\x9f \xc2\xa0", "\\xC2\\x9B2J \\xC2\\x80 \\xC2\\x9F \xc2\xa0"},
        {"\x9b", "\\x9B"},
        // Valid non-ASCII stays: two, three and four bytes.
        {"bl\xc3\xa5 \xe2\x82\xac \xf0\x9f\x98\x80", "bl\xc3\xa5 \xe2\x82\xac \xf0\x9f\x98\x80"},
        // Invalid: a lone continuation, overlong forms, a surrogate, beyond U+10FFFF, bytes never
        // used, and a sequence cut short (before another character and at the end).
        {"\x80", "\\x80"},
        {"\xc0\xaf \xe0\x80\xaf", "\\xC0\\xAF \\xE0\\x80\\xAF"},
        {"\xed\xa0\x80", "\\xED\\xA0\\x80"},
        {"\xf4\x90\x80\x80", "\\xF4\\x90\\x80\\x80"},
        {"\xfe\xff", "\\xFE\\xFF"},
        {"\xe2\x82x", "\\xE2\\x82x"},
        {"end\xe2\x82", "end\\xE2\\x82"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DumpText::Escape(c.Text), c.Escaped) << c.Escaped;
    // A tool's own layout: tab and line feed stay, a carriage return does not.
    EXPECT_EQ(DumpText::Escape("a\tb\r\n", true), "a\tb\\x0D\n");
}

TEST(DumpTextTest, NumbersAreTheShortestFormThatReadsBackAsTheSameDouble)
{
    const double max = std::numeric_limits<double>::max();
    const struct {
        double Value;
        const char* Text;
    } cases[] = {
        {1000000000000001, "1000000000000001"}, // 15 significant digits made it 1e+15
        {123456789012345.6, "123456789012345.6"},
        {1.0 / 3, "0.3333333333333333"},
        {0.1, "0.1"},
        {-2.5, "-2.5"},
        {1e300, "1e+300"},
        {5e-324, "5e-324"},
        {std::nextafter(max, 0.0), "1.7976931348623155e+308"},
        {max, "."},
        {std::numeric_limits<double>::quiet_NaN(), "."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DumpText::Number(c.Value), c.Text);
    EXPECT_EQ(TypeConversion::DoubleToShortestString(max), "1.7976931348623157e+308");
}

TEST(DumpTextTest, QuoteEscapesItsOwnMarksAndEveryOtherControl)
{
    EXPECT_EQ(DumpText::Quote("say \"hi\" \\ \n\r\t"), "\"say \\\"hi\\\" \\\\ \\n\\r\t\"");
    EXPECT_EQ(DumpText::Quote("\x1b[2J\xc3\xb8\xff"), "\"\\x1B[2J\xc3\xb8\\xFF\"");
    // The one-line form of a text without line breaks is the text itself; the stream escapes it.
    EXPECT_EQ(DumpText::OneLine("\x1b[2J"), "\x1b[2J");
}

TEST(DumpTextTest, TheSafeStreamEscapesAndKeepsACharacterSplitAcrossWrites)
{
    std::ostringstream target;
    {
        DumpText::TSafeOutput safe(target);
        target << "one \xe2\x82" << std::flush;
        // The first two bytes of the euro sign wait for the third.
        EXPECT_EQ(target.str(), "one ");
        target << "\xac\n\x1b[2J\tx\n";
        // More than the stream's buffer holds at once, with a character across the boundary.
        target << std::string(8191, 'a') << "\xc3\xb8" << std::string(10, 'b') << "\xc3";
    }
    EXPECT_EQ(target.str(), "one \xe2\x82\xac\n\\x1B[2J\tx\n" + std::string(8191, 'a') + "\xc3\xb8" +
                                std::string(10, 'b') + "\\xC3");
}

} // namespace
