// DIF files: the header items and tuples written, and a reader written from the public
// description of the format that takes the file back.
#include <gtest/gtest.h>

#include "core/StringUtils.h"
#include "core/Unicode.h"
#include "jovstatexport/ExportDif.h"
#include "tests/jovstatexport/DifReader.h"
#include "tests/jovstatexport/WriterTesting.h"

namespace {

using JovstatExport::EXPORT_DIF;
using Testing::ReadDif;
using Testing::TDifFile;

// Uses EXPECT_EQ because the ASSERT macros return without a value and cannot stand in a function
// that returns a string; after a failed export the test still goes on with whatever was read. The
// file is read while the writer still exists, so Export() itself must have put all bytes on disk.
std::string Export(Jovstat::TDataset& Dataset, const std::string& Out, std::int32_t Flags, const std::string& Variables)
{
    EXPORT_DIF writer(Out, &Dataset, Flags, Variables, "");
    EXPECT_EQ(writer.Export(), 0);
    return Testing::ReadWholeFile(Out);
}

TEST(ExportDifTest, HeaderItemsAndTuples)
{
    Testing::TCasesFixture data;
    const std::string text = Export(data.Dataset, data.Folder / "c.dif", 0, "q1 s8 d");
    const std::string header = "TABLE\r\n0,1\r\n\"\"\r\nVECTORS\r\n0,3\r\n\"\"\r\nTUPLES\r\n0,3\r\n\"\"\r\n"
                               "LABEL\r\n1,1\r\n\"Satisfied \"\"really\"\" ~\"\r\n";
    ASSERT_EQ(text.substr(0, header.size()), header);
    // One three-line item per comment line: the text, then the categories, the one that is no
    // number included.
    const char* comments[] = {"How satisfied?", "", "CATEGORIES", "", "1 Yes \"\"really\"\"", "2 No ~", "dk "};
    // The seven items share vector number 1 and count from 1 in their second number. The quotes in
    // the comments array are already doubled, as the file has them.
    std::string expected;
    for (int k = 0; k < 7; ++k)
        expected += "COMMENT\r\n1," + std::to_string(k + 1) + "\r\n\"" + comments[k] + "\"\r\n";
    EXPECT_EQ(text.substr(header.size(), expected.size()), expected);
    // The third vector has no label but still gets its LABEL item. Dates are written as texts of
    // type 1, and one with only its year known is just "1999".
    EXPECT_NE(text.find("LABEL\r\n3,1\r\n\"\"\r\nDATA\r\n0,0\r\n\"\"\r\n"
                        "-1,0\r\nBOT\r\n0,1\r\nV\r\n1,0\r\n\"abcdefgh\"\r\n1,0\r\n\"2009-03-07\"\r\n"
                        "-1,0\r\nBOT\r\n0,-1\r\nV\r\n1,0\r\n\"x\"\r\n1,0\r\n\"1999\"\r\n"),
              std::string::npos)
        << text;
    EXPECT_TRUE(text.ends_with("1,0\r\n\"\"\r\n-1,0\r\nEOD\r\n"));
}

// Either flag adds one tuple before the three cases, hence the count of 4. With both flags there
// is still one header tuple, and the label wins over the name.
TEST(ExportDifTest, AHeaderTupleOfNamesOrLabels)
{
    Testing::TCasesFixture data;
    for (const auto& [flags, first] : {std::pair{EXPORT_DIF::NameRowFlag, "\"q1\""},
                                       std::pair{EXPORT_DIF::LabelRowFlag, "\"Satisfied \"\"really\"\" ~\""},
                                       std::pair{EXPORT_DIF::NameRowFlag | EXPORT_DIF::LabelRowFlag,
                                                 "\"Satisfied \"\"really\"\" ~\""}}) {
        const std::string text = Export(data.Dataset, data.Folder / "h.dif", flags, "q1");
        EXPECT_NE(text.find("TUPLES\r\n0,4\r\n"), std::string::npos) << flags;
        EXPECT_NE(text.find("DATA\r\n0,0\r\n\"\"\r\n-1,0\r\nBOT\r\n1,0\r\n" + std::string(first) + "\r\n-1,0\r\nBOT\r\n0,1\r\nV"),
                  std::string::npos)
            << flags;
    }
}

// The whole file is compared: the variable keeps its VECTORS count and an empty LABEL item, and
// DATA is followed directly by EOD with no BOT between.
TEST(ExportDifTest, ADatasetWithoutCases)
{
    Testing::TScratchFolder folder;
    Jovstat::TDataset dataset(FileUtils::TFileName(folder / "e.jovs"), 1);
    dataset.AddVariables({Jovstat::TNewVarInfo("x", Jovstat::TNewVarInfo::REAL)}, true);
    EXPECT_EQ(Export(dataset, folder / "e.dif", 0, ""),
              "TABLE\r\n0,1\r\n\"\"\r\nVECTORS\r\n0,1\r\n\"\"\r\nTUPLES\r\n0,0\r\n\"\"\r\nLABEL\r\n1,1\r\n\"\"\r\n"
              "DATA\r\n0,0\r\n\"\"\r\n-1,0\r\nEOD\r\n");
}

TEST(ExportDifTest, AReaderTakesBackEveryValue)
{
    Testing::TCasesFixture data;
    data.Dataset.GetDynamicStringVariable("txt").SetValue(1, "caf\xC3\xA9 \"au\" lait");
    Jovstat::TVariableDocumentation documentation;
    documentation.SetText("first line\r\nsecond line\nthird");
    data.Dataset.GetVariable("txt").SetDocumentation(documentation);
    const TDifFile file = ReadDif(Export(data.Dataset, data.Folder / "r.dif", 0, ""));
    ASSERT_EQ(file.Error, "");
    ASSERT_EQ(file.Count("VECTORS"), 6);
    ASSERT_EQ(file.Count("TUPLES"), 3);
    ASSERT_EQ(file.Tuples.size(), 3u);
    for (const auto& tuple : file.Tuples)
        EXPECT_EQ(tuple.size(), 6u);
    std::vector<std::string> comments;
    // Vector 4 is "txt". Its documentation breaks once at CR LF and once at a bare LF, and both
    // must start a new COMMENT item, since a break inside the quotes would upset the three-line
    // items.
    for (const auto& item : file.Items)
        if (item.Topic == "COMMENT" && item.Vector == 4)
            comments.push_back(item.Text);
    EXPECT_EQ(comments, (std::vector<std::string>{"first line", "second line", "third"}));
    using TCell = TDifFile::TCell;
    // Comparing variants checks the kind of a cell as well as its value: the text "NA" has to come
    // back as a string and not as the empty state that stands for a missing number. Doubles are
    // compared without tolerance, so 1e300 must be written with enough digits to read back
    // exactly.
    const std::vector<std::vector<TCell>> expected = {
        {1.0, "abcdefgh", std::string(300, 'z'), "a long value here", "2009-03-07", 1.0},
        {-1.0, "x", "zzz", AnsiToOem(Unicode::UTF8ToAnsi("caf\xC3\xA9 \"au\" lait")), "1999", 2.0},
        {95.5, "NA", "zzz", "line break", "", 1e300}};
    EXPECT_EQ(file.Tuples, expected);
}

} // namespace
