// A fixed-string variable with non-ASCII values exported by study-export --format into every
// format and read back by an outside reader. The study stores fixed-string values and missing
// texts in the ANSI code page (é is the byte E9) and categories in UTF-8; every writer must take
// the values as ANSI and convert only the categories, so that "café" comes out as "café" (as
// "caf?" from the portable file, whose table holds printable ASCII only).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "study-builder/StudyWriter.h"
#include "tests/core/RunTool.h"
#include "tests/fileutils/TestSupport.h"

namespace {

// S holds "café" (a category labelled "Kafé"), the missing text "ukjent å" and "tea". Both
// have their columns, which the fixed-column formats need.
const char* const Source = R"(dataset 1 cases 3
var 1 numeric N
 field 145 i32 1
 field 149 i32 1
 values 1 2 3
var 2 fixed S
 field 145 i32 2
 field 149 i32 8
 length 8
 values "caf\xe9" "ukjent \xe5" "tea"
 missing 1 discrete "ukjent \xe5"
 categories
<Categories><Category Value="café" Label="Kafé"/></Categories>
end
end
)";

// Each reader prints what it read in UTF-8; FILE is the exported file.
const char* const TextBytes = "import sys\nprint(open(sys.argv[1], 'rb').read().decode('cp1252'))\n";
const char* const OemBytes = "import sys\nprint(open(sys.argv[1], 'rb').read().decode('cp850'))\n";
const char* const Dbfread = "import sys, dbfread\n"
                            "for r in dbfread.DBF(sys.argv[1], encoding='cp850'): print(repr(r['S']))\n";
const char* const PandasStata = "import sys, pandas\n"
                                "r = pandas.io.stata.StataReader(sys.argv[1])\n"
                                "print(repr(list(r.read(convert_categoricals=False)['S'])))\n"
                                "print(repr(r.variable_labels()))\n";
// pspp lists the cases, the value labels and the missing values; its output is UTF-8 CSV.
const char* const PsppPortable = "IMPORT FILE='FILE'.\nLIST.\nDISPLAY DICTIONARY.\n";
const char* const PsppSystem = "GET FILE='FILE'.\nLIST.\nDISPLAY DICTIONARY.\n";

struct TFormat {
    const char* Name;
    const char* Extension;
    bool Pspp; // the reader is pspp syntax, else a Python script
    const char* Reader;
    std::vector<std::string> Expected; // each in the reader's output
    std::vector<std::string> Refused;  // none in it
};

const TFormat Formats[] = {
    {"text", "txt", false, TextBytes, {"café", "ukjent å", "tea"}, {"caf?", "\xef\xbf\xbd"}},
    {"sav", "sav", true, PsppSystem, {"café", "Kafé", "ukjent å", "tea"}, {"caf?", "\xef\xbf\xbd"}},
    {"fixed", "dat", false, TextBytes, {"café", "ukjent å", "tea"}, {"caf?", "\xef\xbf\xbd"}},
    // The command files name the value labels and the missing text in the data's code page.
    {"sps", "sps", false, TextBytes, {"'café'", "'Kafé'", "'ukjent å'"}, {"caf?", "\xef\xbf\xbd"}},
    {"sas", "sas", false, TextBytes, {"'café'", "'Kafé'"}, {"caf?", "\xef\xbf\xbd"}},
    {"dbf", "dbf", false, Dbfread, {"'café'", "'ukjent å'", "'tea'"}, {"?"}},
    // The categories go into the head's comments as value and label.
    {"dif", "dif", false, OemBytes, {"\"café\"", "\"ukjent å\"", "café Kafé"}, {"caf?"}},
    // A string has no missing value in Stata: the missing text leaves as an empty string. (pandas
    // reads no release-110 file, so the Stata 7 writer, which shares this path, is not read here.)
    {"stata8", "dta", false, PandasStata, {"['café', '', 'tea']"}, {"?"}},
    {"por", "por", true, PsppPortable, {"caf?", "Kaf?", "\"ukjent ?\""}, {"é", "\xef\xbf\xbd"}},
};

class ExportEncodingInteropTest : public ::testing::TestWithParam<TFormat> {};

TEST_P(ExportEncodingInteropTest, AnsiFixedStringsReadBackAsWritten)
{
    const TFormat& format = GetParam();
    Testing::TScratchFolder folder;
    const std::string study = folder / "study.Palvoro";
    StudyBuilder::BuildStudy(Source, study);
    const std::string temp = folder / "temp";
    std::filesystem::create_directory(temp);
    const Testing::TRun run = Testing::RunTool(std::string(PALVORO_STUDY_EXPORT) + " '" + study + "' --dataset 1 --format " +
                                               format.Name + " --temp '" + temp + "' '" + (folder / "out.x") + "'");
    ASSERT_EQ(run.ExitCode, 0) << run.Output;
    const std::string out = folder / (std::string("out.") + format.Extension);
    ASSERT_TRUE(std::filesystem::exists(out)) << out;

    std::string reader = format.Reader;
    Testing::TRun read;
    if (format.Pspp) {
        reader.replace(reader.find("FILE'"), 4, out);
        Testing::WriteWholeFile(folder / "read.sps", reader);
        read = Testing::RunTool("pspp '" + (folder / "read.sps") + "' -o '" + (folder / "read.csv") + "'");
        read.Output += Testing::ReadWholeFile(folder / "read.csv");
    } else {
        Testing::WriteWholeFile(folder / "read.py", reader);
        read = Testing::RunTool("/usr/bin/python3 '" + (folder / "read.py") + "' '" + out + "'");
    }
    ASSERT_EQ(read.ExitCode, 0) << read.Output;
    for (const std::string& expected : format.Expected)
        EXPECT_NE(read.Output.find(expected), std::string::npos) << "'" << expected << "' not in:\n" << read.Output;
    for (const std::string& refused : format.Refused)
        EXPECT_EQ(read.Output.find(refused), std::string::npos) << "'" << refused << "' in:\n" << read.Output;
}

INSTANTIATE_TEST_SUITE_P(Formats, ExportEncodingInteropTest, ::testing::ValuesIn(Formats),
                         [](const ::testing::TestParamInfo<TFormat>& info) { return std::string(info.param.Name); });

} // namespace
