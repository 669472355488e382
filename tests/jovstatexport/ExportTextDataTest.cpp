// Delimited text: the bytes written for the fixture and for the cases that broke readers.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <limits>

#include "core/TypeConversion.h"
#include "jovstat/Dataset.h"
#include "jovstat/Variable.h"
#include "jovstatexport/ExportTextData.h"
#include "tests/jovstatexport/DelimitedReading.h"
#include "tests/jovstatexport/ExportTesting.h"

using JovstatExport::EXPORT_TEXTDATA;
using Testing::TExportFixture;

namespace {

std::string Export(TExportFixture& Data, const std::string& Delimiter, std::int32_t Flags, const std::string& Variables,
                   const std::string& Cases = "")
{
    const std::string out = Data.Folder / "out.txt";
    EXPORT_TEXTDATA writer(out, &Data.Dataset, Delimiter, Flags, Variables, Cases);
    EXPECT_EQ(0, writer.Export());
    return Testing::ReadWholeFile(out);
}

} // namespace

TEST(ExportTextData, WritesOneLinePerCaseWithCrLf)
{
    TExportFixture data;
    // A text holding the delimiter is quoted; the system-missing value is an empty field.
    EXPECT_EQ("3.5\tabc\thello\t2009-03-07\t1\r\n"
              "\t\t\"tab\there\"\t\t2\r\n"
              "99\tx\t\t\t3\r\n"
              "40\tabc\ta longer note\t\t4\r\n",
              Export(data, "\t", 0, ""));
}

TEST(ExportTextData, NumbersAsDoubleToStringWritesThem)
{
    TExportFixture data;
    data.Dataset.GetNumericVariable("w").SetValues({1000000, 0.1, -2.25, 1e20});
    EXPECT_EQ("1000000\r\n0.1\r\n-2.25\r\n1e+20\r\n", Export(data, ";", 0, "w"));
}

TEST(ExportTextData, DelimitersStandBetweenSelectedFieldsOnly)
{
    TExportFixture data;
    // The collection's last variable w is not selected: no trailing delimiter.
    EXPECT_EQ("3.5,abc\r\n,\r\n99,x\r\n40,abc\r\n", Export(data, ",", 0, "age code"));
}

TEST(ExportTextData, HeaderLinesOfNamesAndLabels)
{
    TExportFixture data;
    data.Dataset.GetVariable("w").SetLabel("Weight, \"final\"");
    EXPECT_EQ("age\tw\r\n3.5\t1\r\n\t2\r\n99\t3\r\n40\t4\r\n", Export(data, "\t", 0x4000, "age w"));
    EXPECT_EQ("age,w\r\nAge in years,\"Weight, \"\"final\"\"\"\r\n3.5,1\r\n,2\r\n99,3\r\n40,4\r\n",
              Export(data, ",", 0xC000, "age w"));
}

TEST(ExportTextData, TextsThatWouldBreakAReaderAreQuoted)
{
    struct TCase {
        std::string Value;
        std::string Field;
    };
    const TCase cases[] = {
        {"plain", "plain"},
        {"\"", "\"\"\"\""},
        {"\"starts", "\"\"\"starts\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"two\r\nlines", "\"two\r\nlines\""},
        {"line\nfeed", "\"line\nfeed\""},
        {"a;b", "\"a;b\""},
        // Whole, however long: texts were once cut at 255 characters.
        {std::string(256, 'z'), std::string(256, 'z')},
        {std::string(1100, 'z') + ";", "\"" + std::string(1100, 'z') + ";\""},
    };
    for (const TCase& c : cases) {
        TExportFixture data;
        data.Dataset.GetDynamicStringVariable("note").SetValue(0, c.Value);
        data.Dataset.GetDynamicStringVariable("note").SetWidth(static_cast<std::int32_t>(std::max<std::size_t>(c.Value.size(), 255)));
        const std::string text = Export(data, ";", 0, "note", "w = 1");
        EXPECT_EQ(c.Field + "\r\n", text) << c.Value;
    }
}

// A value that holds a character of the delimiter is quoted: where the two meet, a reader would
// take the value's character for part of the delimiter ("x;" before ";;") or the delimiter's
// for part of the value. Each line reads back field by field.
TEST(ExportTextData, ValuesHoldingACharacterOfTheDelimiterAreQuoted)
{
    struct TCase {
        std::string Delimiter;
        std::string Value;
        std::string Line; // empty: not checked byte by byte
    };
    const TCase cases[] = {
        {";;", "x;", "3.5;;\"x;\";;1"},
        {";;", ";x", ""},
        {";;", "a;b", ""},
        {";;", "x;;y", ""},
        {";;", "plain", "3.5;;plain;;1"},
        {"aa", "a", "3.5aa\"a\"aa1"},
        {"aa", "ba", ""},
        {"aa", "aaa", ""},
        {"aa", "b", "3.5aabaa1"},
        {"; ", " lead", ""},
        {"; ", "end;", ""},
        {"ab", "b", ""},
        // The numbers too, for a delimiter that holds a point.
        {".", "x", "\"3.5\".x.1"},
        {"\t", "a b", "3.5\ta b\t1"},
    };
    for (const TCase& c : cases) {
        TExportFixture data;
        data.Dataset.GetDynamicStringVariable("note").SetValue(0, c.Value);
        std::string line = Export(data, c.Delimiter, 0, "age note w", "w = 1");
        ASSERT_GE(line.size(), 2u);
        line.resize(line.size() - 2);
        if (!c.Line.empty()) {
            EXPECT_EQ(line, c.Line) << c.Delimiter << " " << c.Value;
        }
        EXPECT_EQ(Testing::DelimitedFields(line, c.Delimiter), (std::vector<std::string>{"3.5", c.Value, "1"}))
            << c.Delimiter << " " << c.Value << ": " << line;
    }
}

// Under a delimiter whose bytes a number can hold (digits, signs, the point, the exponent, the
// letters of inf and nan) or not (a comma, a blank), every line is byte for byte the values'
// texts, each quoted exactly when it holds a quotation mark, a line break or a byte of the
// delimiter, and reads back field by field.
TEST(ExportTextData, NumbersAreQuotedExactlyWhenTheyHoldAByteOfTheDelimiter)
{
    const double inf = std::numeric_limits<double>::infinity();
    const std::vector<double> numbers = {3.5,   -2.25, 1e20,  1000000, 0,    -0.0,   0.1 + 0.2, -15.190000000000001,
                                         5e-324, 9007199254740993.0, 123456789012345678.0, inf, -inf,
                                         std::numeric_limits<double>::quiet_NaN(), 42};
    const std::vector<std::string> texts = {"plain", "a b", "x.y", "5", "e", "1,5", "-", "+1", "inf", "nan",
                                            "fa", "9 ", "0.", "say \"e\"", ""};
    ASSERT_EQ(numbers.size(), texts.size());
    Testing::TScratchFolder folder;
    Jovstat::TDataset dataset(FileUtils::TFileName(folder / "data.jovs"), 1);
    dataset.AddCases(static_cast<std::int32_t>(numbers.size()), true);
    dataset.AddVariables({Jovstat::TNewVarInfo("n", Jovstat::TNewVarInfo::REAL),
                          Jovstat::TNewVarInfo("t", Jovstat::TNewVarInfo::DYNAMICSTRING),
                          Jovstat::TNewVarInfo("m", Jovstat::TNewVarInfo::REAL)},
                         true);
    dataset.GetNumericVariable("n").SetValues(numbers);
    std::vector<double> reversed(numbers.rbegin(), numbers.rend());
    dataset.GetNumericVariable("m").SetValues(reversed);
    for (std::size_t c = 0; c < texts.size(); ++c)
        dataset.GetDynamicStringVariable("t").SetValue(static_cast<std::int32_t>(c), texts[c]);

    const char* const delimiters[] = {"0", "1", "5", "9", ".", "-", "+", "e", "E", "i", "n", "f", "a",
                                      ",", " ", "0.", "-e", "9 ", " ,", "e+", "na", "\t", ";;", "x"};
    for (const std::string delimiter : delimiters) {
        SCOPED_TRACE("delimiter '" + delimiter + "'");
        const auto field = [&](const std::string& Text) {
            if (Text.find_first_of("\"\r\n" + delimiter) == std::string::npos)
                return Text;
            std::string quoted = "\"";
            for (const char c : Text)
                quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
            return quoted + "\"";
        };
        std::string expected;
        for (std::size_t c = 0; c < numbers.size(); ++c)
            expected += field(TypeConversion::DoubleToExportString(numbers[c])) + delimiter + field(texts[c]) +
                        delimiter + field(TypeConversion::DoubleToExportString(reversed[c])) + "\r\n";
        const std::string out = folder / "out.txt";
        EXPORT_TEXTDATA writer(out, &dataset, delimiter, 0, "", "");
        ASSERT_EQ(0, writer.Export());
        const std::string written = Testing::ReadWholeFile(out);
        EXPECT_EQ(written, expected);
        std::size_t at = 0;
        for (std::size_t c = 0; c < numbers.size(); ++c) {
            const std::size_t end = written.find("\r\n", at);
            ASSERT_NE(end, std::string::npos);
            EXPECT_EQ(Testing::DelimitedFields(written.substr(at, end - at), delimiter),
                      (std::vector<std::string>{TypeConversion::DoubleToExportString(numbers[c]), texts[c],
                                                TypeConversion::DoubleToExportString(reversed[c])}));
            at = end + 2;
        }
    }
}

TEST(ExportTextData, DelimiterIsCutToTwoCharacters)
{
    TExportFixture data;
    EXPECT_EQ("3.5<>1\r\n", Export(data, "<>|", 0, "age w", "w = 1"));
}

TEST(ExportTextData, FailedCreateGivesTheCodeAndNoFile)
{
    TExportFixture data;
    {
        EXPORT_TEXTDATA writer(data.Folder / "missing/out.txt", &data.Dataset, "\t", 0, "", "");
        EXPECT_EQ(36, writer.Export());
    }
    const std::string locked = data.Folder / "locked";
    std::filesystem::create_directory(locked);
    chmod(locked.c_str(), 0500);
    if (access((locked + "/.").c_str(), W_OK) != 0) {
        EXPORT_TEXTDATA writer(locked + "/out.txt", &data.Dataset, "\t", 0, "", "");
        EXPECT_EQ(35, writer.Export());
    }
    chmod(locked.c_str(), 0700);
    EXPECT_TRUE(std::filesystem::is_empty(locked));
}

TEST(ExportTextData, AnOlderFileStaysUntilTheNewOneIsComplete)
{
    TExportFixture data;
    const std::string out = data.Folder / "out.txt";
    Testing::WriteWholeFile(out, "old");
    {
        EXPORT_TEXTDATA writer(out, &data.Dataset, "\t", 0, "", "");
        // Destroyed without an export: it writes nothing and leaves nothing beside the file.
    }
    EXPECT_EQ("old", Testing::ReadWholeFile(out));
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(data.Folder / ""))
        ++entries;
    EXPECT_EQ(2u, entries); // data.jovs and out.txt
    EXPECT_EQ("3.5\t1\r\n", Export(data, "\t", 0, "age w", "w = 1"));
}
