// A fixed-string variable with non-ASCII values exported by study-export --format into every
// format and read back by an outside reader. The study stores fixed-string values and missing
// texts in the ANSI code page (é is the byte E9) and categories in UTF-8; every writer must take
// the values as ANSI and convert only the categories, so that "café" comes out as "café" (as
// "caf?" from the portable file, whose table holds printable ASCII only). A character beyond
// U+FFFF (an emoji, U+10000) leaves every writer as one "?", and no writer gives a byte that its
// code page leaves undefined, which strict readers (readstat, Python's codecs) refuse.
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

// Characters beyond U+FFFF in a variable label, numeric and string category labels and dynamic
// string values: 👨 (U+1F468), 😀 (U+1F600) and 𐀀 (U+10000); and a fixed string that the study
// holds with the byte 0x81, which Windows-1252 leaves undefined.
const char* const Beyond = R"(dataset 1 cases 3
var 1 numeric N
 field 145 i32 1
 field 149 i32 1
 label Smile 😀 face
 values 1 2 3
 categories
<Categories><Category Value="1" Label="man 👨 here"/><Category Value="2" Label="𐀀 linear b"/></Categories>
end
var 2 dynamic D
 field 145 i32 2
 field 149 i32 8
 values "👨 ok" "a😀😀b" "𐀀"
var 3 fixed S
 field 145 i32 10
 field 149 i32 8
 length 8
 values "caf\xe9" "x" "y\x81"
 categories
<Categories><Category Value="x" Label="ex 😀"/></Categories>
end
end
)";

// readstat's values, then the labels its metadata extractor reads; both convert strictly.
const char* const Readstat = "readstat FILE - && extract_metadata FILE FILE.json >/dev/null && cat FILE.json";

struct TBeyondFormat {
    const char* Name;
    const char* Extension;
    char Kind; // 'p' pspp syntax, 'r' the readstat command, else a Python script
    const char* Reader;
    std::vector<std::string> Expected;
};

const TBeyondFormat BeyondFormats[] = {
    {"text", "txt", 'y', TextBytes, {"1\t? ok\tcaf\u00e9", "a??b", "3\t?\ty?"}},
    {"sav", "sav", 'p', PsppSystem, {"? ok", "a??b", "Smile ? face", "man ? here", "? linear b", "ex ?"}},
    {"sav", "sav", 'r', Readstat, {"\"? ok\"", "\"a??b\"", "\"y?\"", "\"Smile ? face\"", "\"man ? here\"", "\"ex ?\""}},
    {"fixed", "dat", 'y', TextBytes, {"? ok", "a??b"}},
    {"sps", "sps", 'y', TextBytes, {"'Smile ? face'", "'man ? here'", "'? linear b'", "'ex ?'"}},
    {"sas", "sas", 'y', TextBytes, {"N='Smile ? face'", "1='man ? here'", "'x'='ex ?'"}},
    {"dbf", "dbf", 'y', "import sys, dbfread\nfor r in dbfread.DBF(sys.argv[1], encoding='cp850'): print(repr(r['D']))\n",
     {"'? ok'", "'a??b'", "'?'"}},
    {"dif", "dif", 'y', OemBytes, {"\"? ok\"", "\"a??b\"", "\"Smile ? face\"", "\"1 man ? here\""}},
    {"stata7", "dta", 'r', Readstat, {"\"? ok\"", "\"a??b\"", "\"Smile ? face\""}},
    {"stata8", "dta", 'r', Readstat, {"\"? ok\"", "\"a??b\"", "\"y?\"", "\"Smile ? face\""}},
    {"por", "por", 'p', PsppPortable, {"? ok", "a??b", "Smile ? face", "man ? here"}},
};

// study-export of Source into FORMAT in Folder; the exported file, or empty after a failure.
std::string ExportInto(const std::string& Source, const std::string& Format, const std::string& Extension,
                       const Testing::TScratchFolder& Folder)
{
    const std::string study = Folder / "study.Palvoro";
    StudyBuilder::BuildStudy(Source, study);
    const std::string temp = Folder / "temp";
    std::filesystem::create_directory(temp);
    const Testing::TRun run = Testing::RunTool(std::string(PALVORO_STUDY_EXPORT) + " '" + study + "' --dataset 1 --format " +
                                               Format + " --temp '" + temp + "' '" + (Folder / "out.x") + "'");
    EXPECT_EQ(run.ExitCode, 0) << run.Output;
    const std::string out = Folder / ("out." + Extension);
    EXPECT_TRUE(std::filesystem::exists(out)) << out;
    return run.ExitCode == 0 ? out : std::string();
}

// What the reader (pspp syntax with FILE for the file, a shell command with FILE, or a Python
// script given the file) printed.
Testing::TRun ReadBack(char Kind, std::string Reader, const std::string& File, const Testing::TScratchFolder& Folder)
{
    Testing::TRun read;
    if (Kind == 'p') {
        Reader.replace(Reader.find("FILE'"), 4, File);
        Testing::WriteWholeFile(Folder / "read.sps", Reader);
        read = Testing::RunReader("pspp '" + (Folder / "read.sps") + "' -o '" + (Folder / "read.csv") + "'");
        read.Output += Testing::ReadWholeFile(Folder / "read.csv");
    } else if (Kind == 'r') {
        for (std::size_t at; (at = Reader.find("FILE")) != std::string::npos;)
            Reader.replace(at, 4, "'" + File + "'");
        read = Testing::RunReader("(" + Reader + ") 2>&1");
    } else {
        Testing::WriteWholeFile(Folder / "read.py", Reader);
        read = Testing::RunReader("/usr/bin/python3 '" + (Folder / "read.py") + "' '" + File + "'");
    }
    return read;
}

class BeyondBmpInteropTest : public ::testing::TestWithParam<TBeyondFormat> {};

TEST_P(BeyondBmpInteropTest, EachCharacterBeyondU_FFFFIsOneQuestionMark)
{
    const TBeyondFormat& format = GetParam();
    Testing::TScratchFolder folder;
    const std::string out = ExportInto(Beyond, format.Name, format.Extension, folder);
    ASSERT_FALSE(out.empty());
    const Testing::TRun read = ReadBack(format.Kind, format.Reader, out, folder);
    ASSERT_EQ(read.ExitCode, 0) << read.Output;
    for (const std::string& expected : format.Expected)
        EXPECT_NE(read.Output.find(expected), std::string::npos) << "'" << expected << "' not in:\n" << read.Output;
    // Neither a replacement character, nor the three stray characters a four-byte sequence gave.
    for (const std::string& refused : {std::string("\xef\xbf\xbd"), std::string("???"), std::string("\xc2\xa8")})
        EXPECT_EQ(read.Output.find(refused), std::string::npos) << "'" << refused << "' in:\n" << read.Output;
    EXPECT_EQ(read.Output.find("Unable to convert"), std::string::npos) << read.Output;
}

INSTANTIATE_TEST_SUITE_P(Formats, BeyondBmpInteropTest, ::testing::ValuesIn(BeyondFormats),
                         [](const ::testing::TestParamInfo<TBeyondFormat>& info) {
                             return std::string(info.param.Name) + "_" + (info.param.Kind == 'r' ? "readstat" : "reader");
                         });

class ExportEncodingInteropTest : public ::testing::TestWithParam<TFormat> {};

TEST_P(ExportEncodingInteropTest, AnsiFixedStringsReadBackAsWritten)
{
    const TFormat& format = GetParam();
    Testing::TScratchFolder folder;
    const std::string out = ExportInto(Source, format.Name, format.Extension, folder);
    ASSERT_FALSE(out.empty());
    const Testing::TRun read = ReadBack(format.Pspp ? 'p' : 'y', format.Reader, out, folder);
    ASSERT_EQ(read.ExitCode, 0) << read.Output;
    for (const std::string& expected : format.Expected)
        EXPECT_NE(read.Output.find(expected), std::string::npos) << "'" << expected << "' not in:\n" << read.Output;
    for (const std::string& refused : format.Refused)
        EXPECT_EQ(read.Output.find(refused), std::string::npos) << "'" << refused << "' in:\n" << read.Output;
}

INSTANTIATE_TEST_SUITE_P(Formats, ExportEncodingInteropTest, ::testing::ValuesIn(Formats),
                         [](const ::testing::TestParamInfo<TFormat>& info) { return std::string(info.param.Name); });

} // namespace
