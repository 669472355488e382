// The byte level of the dBase table and the DIF text.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "jovstatexport/DBaseFormat.h"
#include "jovstatexport/DifFormat.h"
#include "tests/jovstat/DatasetTesting.h"

namespace {

using namespace JovstatExport;

// The expected offsets follow from the layout: a 32-byte prefix, one 32-byte descriptor per field,
// then a one-byte terminator. A change to a field's place in the descriptor moves the checks at 32
// and at 64 alike.
TEST(FileFormatsTest, DBaseHeaderAndDescriptors)
{
    const std::vector<DBase::TField> fields = {{"INCOME", 'N', 8, 2}, {"NAME", 'C', 20, 0}};
    const std::string header = DBase::Header(2009, 3, 7, 100, fields);
    // Two fields give 32 + 2 * 32 + 1 = 97 bytes, the same size the header states about itself at
    // byte 8.
    ASSERT_EQ(header.size(), 97u);
    EXPECT_EQ(header[0], 3);
    // The year is stored as its offset from 1900: 2009 - 1900 = 109.
    EXPECT_EQ(header[1], 109);
    EXPECT_EQ(header[2], 3);
    EXPECT_EQ(header[3], 7);
    EXPECT_EQ(Testing::U32(header, 4), 100u);
    EXPECT_EQ(Testing::U16(header, 8), 97u);
    // The record length counts the deletion flag before the fields: 1 + 8 + 20 = 29.
    EXPECT_EQ(Testing::U16(header, 10), 29u);
    EXPECT_EQ(header.substr(12, 20), std::string(20, '\0'));
    // The explicit length keeps the padding zeros, since a string built from the literal alone
    // would end at the first one.
    EXPECT_EQ(header.substr(32, 11), std::string("INCOME\0\0\0\0\0", 11));
    EXPECT_EQ(header[43], 'N');
    EXPECT_EQ(header[48], 8);
    EXPECT_EQ(header[49], 2);
    EXPECT_EQ(header.substr(64, 11), std::string("NAME\0\0\0\0\0\0\0", 11));
    EXPECT_EQ(header[75], 'C');
    EXPECT_EQ(header[80], 20);
    EXPECT_EQ(header[81], 0);
    EXPECT_EQ(header[96], 0x0D);
    for (const std::size_t zero : {44u, 45u, 46u, 47u, 50u, 63u, 76u, 95u})
        EXPECT_EQ(header[zero], 0) << zero;
    // A name of more than 10 bytes keeps byte 10 of its descriptor zero.
    EXPECT_EQ(DBase::Header(2009, 3, 7, 0, {{"ABCDEFGHIJKL", 'C', 1, 0}}).substr(32, 11),
              std::string("ABCDEFGHIJ\0", 11));
}

// Header size and record length are 16-bit numbers, so neither may pass 65535. 2046 fields need 32
// + 2046 * 32 + 1 = 65505 header bytes, 2047 need 65537. Records of 256 fields of 255 bytes take
// 65281 bytes with the deletion flag, those of 257 take 65536.
TEST(FileFormatsTest, DBaseLimitsOfTheHeader)
{
    EXPECT_TRUE(DBase::FitsHeader(std::vector<DBase::TField>(2046, {"X", 'N', 1, 0})));
    EXPECT_FALSE(DBase::FitsHeader(std::vector<DBase::TField>(2047, {"X", 'N', 1, 0})));
    EXPECT_TRUE(DBase::FitsHeader(std::vector<DBase::TField>(256, {"X", 'C', 255, 0})));
    EXPECT_FALSE(DBase::FitsHeader(std::vector<DBase::TField>(257, {"X", 'C', 255, 0})));
}

TEST(FileFormatsTest, DBaseNumericFields)
{
    const double inf = std::numeric_limits<double>::infinity();
    // Decimals count towards the fit: 99.5 with two decimals is "99.50", five characters for a
    // field of four. -1.25 is an exact binary tie and rounds to the even digit, -1.2. Infinity and
    // NaN become stars even where three letters would fit.
    const struct {
        double Value;
        bool SystemMissing;
        int Length;
        int Decimals;
        const char* Field;
    } cases[] = {{3.14159, false, 8, 2, "    3.14"}, {0, true, 8, 2, "        "},
                 {-1.25, false, 6, 1, "  -1.2"},    {97, false, 2, 0, "97"},
                 // A number that does not fit is stars, never a cut-off number.
                 {123456, false, 5, 0, "*****"},    {99.5, false, 4, 2, "****"},
                 {inf, false, 3, 0, "***"},         {std::nan(""), false, 3, 0, "***"},
                 {1e300, false, 10, 2, "**********"}, {5, false, 3, 500, "***"}};
    for (const auto& c : cases)
        EXPECT_EQ(DBase::NumericField(c.Value, c.SystemMissing, c.Length, c.Decimals), c.Field) << c.Value;
}

// Unlike a number, a text too long for its field is cut, and a short one is padded with blanks on
// the right.
TEST(FileFormatsTest, DBaseCharacterFields)
{
    EXPECT_EQ(DBase::CharacterField("abc", 5), "abc  ");
    EXPECT_EQ(DBase::CharacterField("abcdef", 3), "abc");
    EXPECT_EQ(DBase::CharacterField("", 2), "  ");
    // é of the ANSI page is 0x82 in the OEM page; line breaks would be taken as data.
    EXPECT_EQ(DBase::CharacterField("caf\xE9", 4), "caf\x82");
    EXPECT_EQ(DBase::CharacterField("a\r\nb", 4), "a  b");
}

// Each call appends to the same string, so the expected text lists the pieces in call order.
TEST(FileFormatsTest, DifItemsAndCells)
{
    std::string out;
    Dif::AppendItem(out, "TABLE", 0, 1, "");
    Dif::AppendItem(out, "LABEL", 2, 1, "Say \"hi\"\nnow");
    Dif::AppendSpecial(out, "BOT");
    Dif::AppendNumber(out, 12, false);
    Dif::AppendNumber(out, 12.5, false);
    // Above the 32-bit integer range, yet written in plain digits without an exponent.
    Dif::AppendNumber(out, 3e9, false);
    Dif::AppendNumber(out, 1.0 / 3, false);
    Dif::AppendNumber(out, 0, true);
    // Infinity gets the same NA cell as the system-missing value before it.
    Dif::AppendNumber(out, std::numeric_limits<double>::infinity(), false);
    Dif::AppendText(out, "");
    Dif::AppendText(out, "it's \"x\"");
    Dif::AppendSpecial(out, "EOD");
    EXPECT_EQ(out, "TABLE\r\n0,1\r\n\"\"\r\n"
                   "LABEL\r\n2,1\r\n\"Say \"\"hi\"\" now\"\r\n"
                   "-1,0\r\nBOT\r\n"
                   "0,12\r\nV\r\n0,12.5\r\nV\r\n0,3000000000\r\nV\r\n0,0.333333333333333\r\nV\r\n"
                   "0,0\r\nNA\r\n0,0\r\nNA\r\n"
                   "1,0\r\n\"\"\r\n1,0\r\n\"it's \"\"x\"\"\"\r\n"
                   "-1,0\r\nEOD\r\n");
}

} // namespace
