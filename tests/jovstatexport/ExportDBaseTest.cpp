// dBase tables: the bytes of the header, descriptors and records, the limits of the format, and
// the failures a run reports.
#include <gtest/gtest.h>

#include "jovstatexport/ExportDBase.h"
#include "tests/jovstat/DatasetTesting.h"
#include "tests/jovstatexport/WriterTesting.h"

namespace {

using JovstatExport::EXPORT_DBASE;

// A hundred cases of three variables, "skipped" being the one the export must pass over. Case 0
// has 3.14159, to be rounded to two decimals, case 1 the system-missing DBL_MAX, and the others
// 12.5.
struct TTableFixture {
    TTableFixture() : Dataset(FileUtils::TFileName(Folder / "t.jovs"), 1)
    {
        using Jovstat::TNewVarInfo;
        TNewVarInfo name("name", TNewVarInfo::FIXEDSTRING);
        name.FixedStringLength = 20;
        Dataset.AddCases(100, true);
        Dataset.AddVariables({TNewVarInfo("income", TNewVarInfo::REAL), TNewVarInfo("skipped", TNewVarInfo::REAL), name},
                             true);
        Jovstat::TNumericVariable& income = Dataset.GetNumericVariable("income");
        income.SetDecimals(2);
        income.SetWidth(8);
        std::vector<double> values(100, 12.5);
        values[0] = 3.14159;
        values[1] = DBL_MAX;
        income.SetValues(values);
        Dataset.GetFixedStringVariable("name").SetValue(0, "Ann");
        Dataset.GetFixedStringVariable("name").SetValue(1, "caf\xE9"); // stored in ANSI, as the conversion copies it
        Testing::SetFileTime(Dataset, Folder / "t.jovs");
    }

    // Folder must stay declared before Dataset: members are built in that order and the dataset's
    // file name is made from the folder. They are destroyed in reverse, so the dataset goes first.
    Testing::TScratchFolder Folder;
    Jovstat::TDataset Dataset;
};

TEST(ExportDBaseTest, TwoFieldsOfAHundredRecords)
{
    TTableFixture data;
    const std::string out = data.Folder / "t.dbf";
    EXPORT_DBASE writer(out, &data.Dataset, 0x8000, "income name", "");
    ASSERT_EQ(writer.Export(), 0);
    const std::string bytes = Testing::ReadWholeFile(out);
    // A header of 32 bytes, two descriptors of 32 and the terminator make 97; a record is 1 + 8 +
    // 20 = 29 bytes; 97 + 100 * 29 = 2997. The size thus leaves no room for an end-of-file byte.
    ASSERT_EQ(bytes.size(), 2997u);
    // Version byte 3, then the date as years since 1900, month and day: 0x6D is 109, so this is
    // 2009-03-07.
    EXPECT_EQ(bytes.substr(0, 4), std::string("\x03\x6D\x03\x07", 4));
    EXPECT_EQ(Testing::U32(bytes, 4), 100u);
    EXPECT_EQ(Testing::U16(bytes, 8), 97u);
    EXPECT_EQ(Testing::U16(bytes, 10), 29u);
    // A descriptor has the name in 11 bytes filled up with zeros, then the type letter, with width
    // and decimals at its offsets 16 and 17. The explicit length keeps the zeros in the expected
    // string, which would otherwise end at the first one.
    EXPECT_EQ(bytes.substr(32, 12), std::string("income\0\0\0\0\0N", 12));
    EXPECT_EQ(bytes[48], 8);
    EXPECT_EQ(bytes[49], 2);
    EXPECT_EQ(bytes.substr(64, 12), std::string("name\0\0\0\0\0\0\0C", 12));
    EXPECT_EQ(bytes[80], 20);
    EXPECT_EQ(bytes[81], 0);
    EXPECT_EQ(bytes[96], 0x0D);
    // The system-missing value is blanks; é is 0x82 in the OEM page.
    EXPECT_EQ(bytes.substr(97, 29), "     3.14Ann                 ");
    EXPECT_EQ(bytes.substr(126, 29), "         caf\x82                ");
    EXPECT_EQ(bytes.substr(2997 - 29), "    12.50                    ");
}

// Both long names become "respondent" when cut to ten characters, so the second gives up its last
// letter for a digit. The point in "x.y" turns into an underscore. With no cases the file is just
// 32 + 3 * 32 + 1 = 129 bytes.
TEST(ExportDBaseTest, NamesOfTenCharactersMadeUnique)
{
    Testing::TScratchFolder folder;
    Jovstat::TDataset dataset(FileUtils::TFileName(folder / "n.jovs"), 1);
    using Jovstat::TNewVarInfo;
    dataset.AddVariables({TNewVarInfo("respondent_weight", TNewVarInfo::REAL),
                          TNewVarInfo("respondent_age", TNewVarInfo::REAL), TNewVarInfo("x.y", TNewVarInfo::REAL)},
                         true);
    EXPORT_DBASE writer(folder / "n.dbf", &dataset, 0x8000, "", "");
    ASSERT_EQ(writer.Export(), 0);
    const std::string bytes = Testing::ReadWholeFile(folder / "n.dbf");
    ASSERT_EQ(bytes.size(), 3u * 32 + 33);
    EXPECT_EQ(bytes.substr(32, 11), std::string("respondent\0", 11));
    EXPECT_EQ(bytes.substr(64, 11), std::string("responden1\0", 11));
    EXPECT_EQ(bytes.substr(96, 11), std::string("x_y\0\0\0\0\0\0\0\0", 11));
}

TEST(ExportDBaseTest, WideFieldsAreCutTo255AndANumberThatDoesNotFitIsStars)
{
    Testing::TCasesFixture data;
    const std::string out = data.Folder / "c.dbf";
    EXPORT_DBASE writer(out, &data.Dataset, 0x8000, "long by", "");
    ASSERT_EQ(writer.Export(), 0);
    const std::string bytes = Testing::ReadWholeFile(out);
    EXPECT_EQ(static_cast<unsigned char>(bytes[48]), 255);
    EXPECT_EQ(static_cast<unsigned char>(bytes[80]), 255);
    EXPECT_EQ(Testing::U16(bytes, 10), 1u + 255 + 255);
    ASSERT_EQ(bytes.size(), 97u + 3 * 511);
    // The numeric field is as wide as its largest value needs, up to the limit.
    EXPECT_EQ(bytes.substr(97, 511), " " + std::string(255, 'z') + std::string(254, ' ') + "1");
    // The third case has 1e300 in "by", a number of 301 digits for a field of 255, so stars fill
    // the field. The text from GetLeftOut lists the cut string but not this number.
    EXPECT_EQ(bytes.substr(97 + 2 * 511, 511), " zzz" + std::string(252, ' ') + std::string(255, '*'));
    EXPECT_EQ(writer.GetLeftOut(), "Texts longer than the file holds, cut:\n  long: 1 case cut to 255 bytes, the longest 300 bytes\n");
}

TEST(ExportDBaseTest, ImpliedAndUnknownDecimalsStillFit)
{
    Testing::TScratchFolder folder;
    Jovstat::TDataset dataset(FileUtils::TFileName(folder / "d.jovs"), 1);
    using Jovstat::TNewVarInfo;
    dataset.AddCases(1, true);
    dataset.AddVariables({TNewVarInfo("sleeph", TNewVarInfo::REAL), TNewVarInfo("km", TNewVarInfo::REAL)}, true);
    // Three columns of a fixed-format file hold 9.2 as "092": the table needs one more for the point.
    Jovstat::TNumericVariable& sleep = dataset.GetNumericVariable("sleeph");
    sleep.SetDecimals(1);
    sleep.SetImplicitDecimals(true);
    sleep.SetWidth(3);
    sleep.SetValues({9.2});
    Jovstat::TNumericVariable& km = dataset.GetNumericVariable("km");
    km.SetDecimals(Jovstat::GetSysMissInt());
    km.SetValues({55.5});
    EXPORT_DBASE writer(folder / "d.dbf", &dataset, 0x8000, "", "");
    ASSERT_EQ(writer.Export(), 0);
    const std::string bytes = Testing::ReadWholeFile(folder / "d.dbf");
    EXPECT_EQ(bytes[48], 4);
    EXPECT_EQ(bytes[49], 1);
    // Unknown decimals come out as 16, so 55.5 needs 2 + 1 + 16 = 19 characters.
    EXPECT_EQ(bytes[80], 19);
    EXPECT_EQ(bytes[81], 16);
    EXPECT_EQ(bytes.substr(97), "  9.255.5000000000000000");
}

// A record would take 1 + 258 * 255 = 65791 bytes, while the 16-bit record length in the header
// ends at 65535; 257 such fields would already pass it by one byte. The export has to return 102
// and leave no file behind.
TEST(ExportDBaseTest, TooManyFieldsAreRefusedBeforeAnyFile)
{
    Testing::TScratchFolder folder;
    Jovstat::TDataset dataset(FileUtils::TFileName(folder / "w.jovs"), 1);
    std::vector<Jovstat::TNewVarInfo> variables;
    for (int i = 0; i < 258; ++i) {
        variables.emplace_back("s" + std::to_string(i), Jovstat::TNewVarInfo::FIXEDSTRING);
        variables.back().FixedStringLength = 255;
    }
    dataset.AddVariables(variables, true);
    EXPORT_DBASE writer(folder / "w.dbf", &dataset, 0x8000, "", "");
    EXPECT_EQ(writer.Export(), 102);
    EXPECT_FALSE(std::filesystem::exists(folder / "w.dbf"));
}

} // namespace

#include <cmath>
#include <cstdio>
#include <limits>

#include "core/StringUtils.h"
#include "jovstatexport/DBaseFormat.h"
#include "platform/CodePage.h"

TEST(ExportDBaseTest, NumbersAreTheDigitsOfPrintfFixed)
{
    const double values[] = {0.0, -0.0, 0.5, 1.5, 2.5, -2.5, 0.125, 0.045, 1e-7, -1e-7, 3.14159, 12345678.9,
                             -99999.995, 1e15, 1e22, 123456789012345678.0, DBL_MAX, -DBL_MAX,
                             std::numeric_limits<double>::denorm_min(), 0.1 + 0.2};
    for (const double value : values)
        for (const int length : {1, 5, 8, 20, 255})
            for (const int decimals : {0, 1, 2, 3, 16, 300}) {
                // The longest result is -DBL_MAX with 255 decimals: a sign, 309 digits, a point
                // and 255 more digits, 566 characters and the closing zero. Raising the limit on
                // decimals means enlarging this buffer.
                char expected[600];
                const int n = std::snprintf(expected, sizeof expected, "%*.*f", length, std::min(decimals, 255), value);
                // The width given to printf is a minimum and cuts nothing, so a longer result has
                // to be replaced by stars here. For example, -0.0 without decimals prints as "-0",
                // which is stars in a field of length 1.
                const std::string reference =
                    n > length ? std::string(static_cast<std::size_t>(length), '*') : std::string(expected, std::size_t(n));
                EXPECT_EQ(JovstatExport::DBase::NumericField(value, false, length, decimals), reference)
                    << value << " " << length << " " << decimals;
            }
    EXPECT_EQ(JovstatExport::DBase::NumericField(1.0, true, 4, 1), "    ");
    // The missing flag gives blanks, while a NaN without the flag gives stars.
    EXPECT_EQ(JovstatExport::DBase::NumericField(std::nan(""), false, 4, 1), "****");
}

TEST(ExportDBaseTest, TextsGoToTheOemPageAsThroughUnicode)
{
    // Every byte, with line breaks and a cut, against the page tables' own round trip.
    std::string all;
    for (int byte = 1; byte < 256; ++byte)
        all.push_back(static_cast<char>(byte));
    for (const std::int32_t ansi : {1252, 28591})
        for (const std::int32_t oem : {850, 1252}) {
            ASSERT_TRUE(platform::SetAnsiCodePage(ansi) && platform::SetOemCodePage(oem));
            std::string blanked = all;
            for (char& c : blanked)
                if (c == '\r' || c == '\n')
                    c = ' ';
            // The 255 bytes and 45 blanks make up the field length of 300, so this case tests
            // padding and conversion without a cut.
            EXPECT_EQ(JovstatExport::DBase::CharacterField(all, 300),
                      platform::OemCodePage().FromUnicode(platform::AnsiCodePage().ToUnicode(blanked + std::string(45, ' '))))
                << ansi << " " << oem;
            // The cut at four bytes falls right after the accented letter, before the line break.
            EXPECT_EQ(JovstatExport::DBase::CharacterField("caf\xE9\nx", 4),
                      platform::OemCodePage().FromUnicode(platform::AnsiCodePage().ToUnicode("caf\xE9")));
        }
    // The code pages outlast the test, and the first test needs 1252 and 850 to find 0xE9 written
    // as 0x82.
    platform::SetAnsiCodePage(1252);
    platform::SetOemCodePage(850);
}
