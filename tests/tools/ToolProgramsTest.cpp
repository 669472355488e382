// The tools as a person runs them: nothing a hostile file holds reaches the terminal unescaped,
// every tool answers a command line alike, and the exports that cannot run say why.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <gtest/gtest.h>

#include "tests/core/RunTool.h"
#include "tests/fileutils/TestSupport.h"
#include "tests/tools/ToolPaths.h"

namespace {

using Testing::Quoted;
using Testing::RunTool;
using Testing::TRun;

using namespace Testing::Tools;
const std::string Demo = Quoted(PALVORO_DEMO_STUDY);

// The title-setting and screen-clearing sequence of a hostile text, and its escaped form.
const std::string Hostile = "\x1b]0;OWNED\x07\x1b[2Jhello";
const std::string Escaped = "\\x1B]0;OWNED\\x07\\x1B[2Jhello";

// The first byte a terminal would act on or that breaks UTF-8, as "at N: \xHH"; empty when there
// is none. Tab and line feed are the tools' layout.
std::string FirstUnsafeByte(const std::string& Text)
{
    for (std::size_t i = 0; i < Text.size(); ++i) {
        const auto c = static_cast<unsigned char>(Text[i]);
        bool bad = (c < 0x20 && c != '\n' && c != '\t') || c == 0x7F;
        if (c >= 0x80) {
            const int length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 ? 2 : 0;
            bad = length == 0 || i + length > Text.size() || (c == 0xC2 && static_cast<unsigned char>(Text[i + 1]) < 0xA0);
            for (int k = 1; !bad && k < length; ++k)
                bad = (static_cast<unsigned char>(Text[i + k]) & 0xC0) != 0x80;
            if (!bad)
                i += static_cast<std::size_t>(length - 1);
        }
        if (bad) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            return "at " + std::to_string(i) + ": " + hex;
        }
    }
    return std::string();
}

// A command line a tool cannot read, and the line it answers.
struct TToolRun {
    std::string Command;
    int ExitCode;
    std::string Says; // the one line begins with it; empty for --help, whose text is free
};

class ToolProgramsTest : public ::testing::Test {
protected:
    std::string Path(const std::string& Name) const { return Folder / Name; }
    // Each run answers as its row says, in one line that ends with the pointer to the help, and
    // writes nothing: not the file x, nothing into the empty folder "folder".
    void Check(const std::vector<TToolRun>& Runs);
    Testing::TScratchFolder Folder;
};

TEST_F(ToolProgramsTest, ControlBytesFromAFileReachNoTerminalThroughAnyTool)
{
    // A study whose texts carry the sequence, a C1 control and a byte that is no UTF-8.
    const std::string source = "dataset 1 cases 2\n"
                               "  var 1 dynamic T\n"
                               "    label " + Hostile + " \xc2\x9b\xff\n"
                               "    values \"" + Hostile + "\" \"ok \xc3\xb8\"\n"
                               "  var 2 fixed F\n    length 8\n    values \"\x1b[2J\" \"x\"\n"
                               "end\n";
    Testing::WriteWholeFile(Path("s.txt"), source);
    const std::string study = Quoted(Path("s.Palvoro"));
    ASSERT_EQ(RunTool(StudyBuilder + " " + Quoted(Path("s.txt")) + " " + study).ExitCode, 0);
    ASSERT_EQ(RunTool(StudyExport + " " + study + " --dataset 1 --convert " + Quoted(Path("s.jovs"))).ExitCode, 0);
    // A language database whose identifier is the sequence.
    Testing::WriteWholeFile(Path("l.txt"), "id " + Hostile + "\nversion 1\nlowest 1\nlanguages EN\n[K]\nEN t\n");
    ASSERT_EQ(RunTool(PldbBuild + " " + Quoted(Path("l.txt")) + " " + Quoted(Path("l.pldb"))).ExitCode, 0);
    // Sources whose error lines quote the sequence.
    Testing::WriteWholeFile(Path("bad-study.txt"), "dataset 1 cases " + Hostile + "\nend\n");
    Testing::WriteWholeFile(Path("bad-lang.txt"), "id x\nversion 1\nlowest 1\nlanguages EN\n[K]\n" + Hostile + " t\n");

    const struct {
        std::string Command;
        std::string Shows; // the escaped text the output holds
    } runs[] = {
        {StudyDump + " " + study, ""},
        {StudyDump + " --vars --values all " + study, "value dataset=0 index=0 case=0 \"" + Escaped + "\""},
        {StudyDump + " --vars --values all " + study, "label=\"" + Escaped + " \\xC2\\x9B\\xFF\""},
        {StudyDump + " --elements --extinfo --extres --desc --items --stats " + study, ""},
        {StudyDump + " --tree " + study, ""},
        {StudyDump + " --locations " + study, ""},
        {StudyDump + " --stats-html 1 " + study, ""},
        {JovstatDump + " --values --vars --elements --groups " + Quoted(Path("s.jovs")), "value 0 0 " + Escaped},
        {JovstatDump + " --select 'T = \"x\"' " + Quoted(Path("s.jovs")), ""},
        {PldbDump + " --header --table --strings EN --source " + Quoted(Path("l.pldb")), "id " + Escaped},
        {StudyPages + " --lang '" + Hostile + "' --out " + Quoted(Path("pages")) + " " + study,
         "no language \"" + Escaped + "\""},
        {StudyBuilder + " " + Quoted(Path("bad-study.txt")) + " " + Quoted(Path("b.Palvoro")),
         "'" + Escaped + "' is not a number"},
        {PldbBuild + " " + Quoted(Path("bad-lang.txt")) + " " + Quoted(Path("b.pldb")), "'" + Escaped + "' is not one"},
        {BtxBuilder + " " + Quoted(Path(Hostile)) + " " + Quoted(Path("b.btx")), Path(Escaped) + ": cannot be read"},
        {StudyExport + " " + study + " --dataset 1 --format text --vars '" + Hostile + "' " + Quoted(Path("o")),
         "selection syntax: '" + Escaped + "'"},
    };
    for (const auto& run : runs) {
        const TRun result = RunTool(run.Command);
        EXPECT_EQ(FirstUnsafeByte(result.Output), "") << run.Command << "\n" << result.Output;
        EXPECT_NE(result.Output.find(run.Shows), std::string::npos) << run.Command << "\n" << result.Output;
    }
    // Valid non-ASCII text stays as it is.
    EXPECT_NE(RunTool(StudyDump + " --values all " + study).Output.find("\"ok \xc3\xb8\""), std::string::npos);
}

TEST_F(ToolProgramsTest, EveryToolAnswersAnUnreadableCommandLineInOneLineWithExit2)
{
    // A folder where a file is wanted, and a file the builders can read.
    std::filesystem::create_directory(Path("folder"));
    const std::string folder = Quoted(Path("folder"));
    Testing::WriteWholeFile(Path("source"), "0=text\n");
    const std::string source = Quoted(Path("source"));
    const std::string out = Quoted(Path("x"));
    const std::vector<TToolRun> runs = {
        {StudyDump, 2, "study-dump: no study file named"},
        {StudyDump + " --bogus " + Demo, 2, "study-dump: unknown option '--bogus'"},
        {StudyDump + " --values x " + Demo, 2, "study-dump: bad value 'x' for --values"},
        {StudyDump + " --stats-html x " + Demo, 2, "study-dump: bad value 'x' for --stats-html"},
        {StudyDump + " " + Demo + " --lang", 2, "study-dump: --lang needs a value"},
        {StudyDump + " " + Demo + " " + Demo, 2, "study-dump: one study at a time"},
        {StudyDump + " --help", 0, ""},
        {JovstatDump, 2, "jovstat-dump: no statistics dataset file named"},
        {JovstatDump + " --bogus x", 2, "jovstat-dump: unknown option '--bogus'"},
        {JovstatDump + " --compute X=1 --type 7 x", 2, "jovstat-dump: bad value '7' for --type (0, 1, 2 or 3)"},
        {JovstatDump + " x --select", 2, "jovstat-dump: --select needs a value"},
        {JovstatDump + " --help", 0, ""},
        {PldbDump, 2, "pldb-dump: no language database named"},
        {PldbDump + " --bogus x", 2, "pldb-dump: unknown option '--bogus'"},
        {PldbDump + " x --strings", 2, "pldb-dump: --strings needs a value"},
        {PldbDump + " --help", 0, ""},
        {PldbBuild, 2, "pldb-build: needs SOURCE and OUTPUT"},
        {PldbBuild + " a b c", 2, "pldb-build: too many arguments"},
        {PldbBuild + " --bogus", 2, "pldb-build: unknown option '--bogus'"},
        {PldbBuild + " a --bogus b", 2, "pldb-build: unknown option '--bogus'"},
        {PldbBuild + " " + folder + " " + out, 2, "pldb-build: '" + Path("folder") + "' is a folder"},
        {PldbBuild + " " + source + " " + folder, 2, "pldb-build: '" + Path("folder") + "' is a folder"},
        {PldbBuild + " --help", 0, ""},
        {BtxBuilder, 2, "btx-builder: needs SOURCE and OUTPUT"},
        {BtxBuilder + " --bogus x", 2, "btx-builder: unknown option '--bogus'"},
        {BtxBuilder + " --bogus", 2, "btx-builder: unknown option '--bogus'"},
        {BtxBuilder + " " + folder + " " + out, 2, "btx-builder: '" + Path("folder") + "' is a folder"},
        {BtxBuilder + " " + source + " " + folder, 2, "btx-builder: '" + Path("folder") + "' is a folder"},
        {BtxBuilder + " --help", 0, ""},
        {StudyBuilder, 2, "study-builder: needs SOURCE and OUTPUT"},
        {StudyBuilder + " a b c", 2, "study-builder: unexpected argument 'c'"},
        {StudyBuilder + " --folder", 2, "study-builder: --folder needs a value"},
        {StudyBuilder + " --bogus a b", 2, "study-builder: unknown option '--bogus'"},
        {StudyBuilder + " a --bogus", 2, "study-builder: unknown option '--bogus'"},
        {StudyBuilder + " " + folder + " " + out, 2, "study-builder: '" + Path("folder") + "' is a folder"},
        {StudyBuilder + " " + source + " " + folder, 2, "study-builder: '" + Path("folder") + "' is a folder"},
        {StudyBuilder + " --folder " + folder + " " + folder, 2, "study-builder: '" + Path("folder") + "' is a folder"},
        {StudyBuilder + " --help", 0, ""},
        {StudyPages + " " + Demo, 2, "study-pages: no --out DIR"},
        {StudyPages + " --bogus", 2, "study-pages: unknown option '--bogus'"},
        {StudyPages + " --out", 2, "study-pages: --out needs a value"},
        {StudyPages + " --help", 0, ""},
        {StudyExport, 2, "study-export: no study file named"},
        {StudyExport + " " + Demo + " --bogus", 2, "study-export: unknown option '--bogus'"},
        {StudyExport + " " + Demo + " " + Demo + " --ddi x", 2, "study-export: one study at a time"},
        {StudyExport + " " + Demo + " --dataset 1 --format text --compute X=1 --type 9 x", 2,
         "study-export: bad value '9' for --type (0, 1, 2 or 3)"},
        {StudyExport + " " + Demo + " --dataset 99 --format text x", 2, "study-export: the study has no dataset '99'"},
        {StudyExport + " " + Demo + " --dataset 1 --format text --compute 'X=(' x", 2, "study-export: --compute X=(: "},
        {StudyExport + " " + Demo + " --ddi", 2, "study-export: --ddi needs the output file"},
        {StudyExport + " " + Demo + " --dataset 1 --format nope x", 2, "study-export: unknown format 'nope'"},
        // A delimiter the delimited text cannot write.
        {StudyExport + " " + Demo + " --dataset 1 --format text --delimiter ';;;' x", 2,
         "study-export: --delimiter takes at most two characters"},
        {StudyExport + " " + Demo + " --dataset 1 --format text --delimiter '\"' x", 2,
         "study-export: --delimiter cannot hold a double quote"},
        {StudyExport + " " + Demo + " --dataset 1 --format text --delimiter ';\"' x", 2,
         "study-export: --delimiter cannot hold a double quote"},
        {StudyExport + " " + Demo + " --dataset 1 --format text --delimiter \"$(printf '\\n;')\" x", 2,
         "study-export: --delimiter cannot hold a line feed or carriage return"},
        {StudyExport + " " + Demo + " --dataset 1 --format text --delimiter \"$(printf '\\r')\" x", 2,
         "study-export: --delimiter cannot hold a line feed or carriage return"},
        {StudyExport + " " + Demo + " --dataset 1 --format text --delimiter '\xF0\x9F\x98\x80' x", 2,
         "study-export: --delimiter '\xF0\x9F\x98\x80' holds a character the ANSI code page (windows-1252) cannot write"},
        {StudyExport + " " + Demo + " --dataset 1 --format text --delimiter '\xD0\x96' x", 2,
         "study-export: --delimiter '\xD0\x96' holds a character the ANSI code page (windows-1252) cannot write"},
        {StudyExport + " " + Demo + " --dataset 1 --format text --delimiter '\xE9' x", 2,
         "study-export: --delimiter '\\xE9' holds a character"},
        {StudyExport + " " + Demo + " --dataset 1 --format text --delimiter '\xC3\xA9\xC3\xA9\xC3\xA9' x", 2,
         "study-export: --delimiter takes at most two characters"},
        {StudyExport + " --help", 0, ""},
    };
    Check(runs);
}

// An option's value missing, or an option that takes one value given twice (the later value
// silently replaced the earlier one), is the same fault in every tool; an option that qualifies
// another comes after it; a --temp folder is one that exists (the export used another one).
TEST_F(ToolProgramsTest, EveryToolRefusesAMissingValueAndAnOptionGivenTwiceAlike)
{
    Testing::WriteWholeFile(Path("file"), "x");
    std::filesystem::create_directory(Path("folder"));
    const std::string folder = Quoted(Path("folder"));
    const std::string out = Quoted(Path("x"));
    const std::string exportText = StudyExport + " " + Demo + " --dataset 2 --format text ";
    const std::vector<TToolRun> runs = {
        // The value last on the line: once "unknown option", now said as missing.
        {exportText + "--vars", 2, "study-export: --vars needs a value"},
        {exportText + "--cases", 2, "study-export: --cases needs a value"},
        {exportText + "--compute", 2, "study-export: --compute needs a value"},
        {exportText + "--compute X=1 --type", 2, "study-export: --type needs a value"},
        {exportText + "--delimiter", 2, "study-export: --delimiter needs a value"},
        {exportText + "--temp", 2, "study-export: --temp needs a value"},
        {StudyExport + " " + Demo + " --format", 2, "study-export: --format needs a value"},
        {StudyExport + " " + Demo + " --ddi x --lang", 2, "study-export: --lang needs a value"},
        {StudyExport + " " + Demo + " --dc x --resource", 2, "study-export: --resource needs a value"},
        {StudyExport + " " + Demo + " --format text x --dataset", 2, "study-export: --dataset needs a value"},
        {JovstatDump + " x --compute", 2, "jovstat-dump: --compute needs a value"},
        {JovstatDump + " x --compute X=1 --type", 2, "jovstat-dump: --type needs a value"},
        {StudyDump + " " + Demo + " --values", 2, "study-dump: --values needs a value"},
        {StudyDump + " " + Demo + " --psd-text", 2, "study-dump: --psd-text needs a value"},
        {StudyDump + " " + Demo + " --ui-lang", 2, "study-dump: --ui-lang needs a value"},
        {StudyDump + " " + Demo + " --stats-html", 2, "study-dump: --stats-html needs a value"},
        {StudyPages + " " + Demo + " --lang", 2, "study-pages: --lang needs a value"},
        {StudyPages + " " + Demo + " --ui-lang", 2, "study-pages: --ui-lang needs a value"},
        {StudyPages + " " + Demo + " --langdb", 2, "study-pages: --langdb needs a value"},
        {StudyBuilder + " --folder " + folder + " x --data", 2, "study-builder: --data needs a value"},
        // An empty value is no value in every tool: each option read it its own way (every
        // variable, the default language).
        {exportText + "--vars '' " + out, 2, "study-export: --vars needs a value, not an empty text"},
        {exportText + "--vars ' , ' " + out, 2, "study-export: --vars ' , ' names no variable"},
        {exportText + "--cases '' " + out, 2, "study-export: --cases needs a value, not an empty text"},
        {exportText + "--compute '' " + out, 2, "study-export: --compute needs a value, not an empty text"},
        {exportText + "--compute X=1 --type '' " + out, 2, "study-export: --type needs a value, not an empty text"},
        {exportText + "--delimiter '' " + out, 2, "study-export: --delimiter needs a value, not an empty text"},
        {StudyExport + " " + Demo + " --ddi x --lang ''", 2, "study-export: --lang needs a value, not an empty text"},
        {StudyExport + " " + Demo + " --format text x --dataset ''", 2, "study-export: --dataset needs a value, not an empty text"},
        {JovstatDump + " --select '' x", 2, "jovstat-dump: --select needs a value, not an empty text"},
        {JovstatDump + " --compute '' x", 2, "jovstat-dump: --compute needs a value, not an empty text"},
        {StudyDump + " --lang '' " + Demo, 2, "study-dump: --lang needs a value, not an empty text"},
        {StudyDump + " --ui-lang '' " + Demo, 2, "study-dump: --ui-lang needs a value, not an empty text"},
        {StudyPages + " --lang '' --out " + folder + " " + Demo, 2, "study-pages: --lang needs a value, not an empty text"},
        {StudyPages + " --ui-lang '' --out " + folder + " " + Demo, 2, "study-pages: --ui-lang needs a value, not an empty text"},
        {StudyPages + " --out '' " + Demo, 2, "study-pages: --out needs a value, not an empty text"},
        {StudyBuilder + " --folder " + folder + " --data '' x", 2, "study-builder: --data needs a value, not an empty text"},
        {PldbDump + " --strings '' x", 2, "pldb-dump: --strings needs a value, not an empty text"},
        // Given twice where once is meant.
        {exportText + "--cases 'FID = 1' --cases 'FID = 2' " + out, 2, "study-export: --cases is given twice"},
        {exportText + "--vars FID --vars PID " + out, 2, "study-export: --vars is given twice"},
        {exportText + "--delimiter ';' --delimiter ',' " + out, 2, "study-export: --delimiter is given twice"},
        {exportText + "--temp " + folder + " --temp " + folder + " " + out, 2, "study-export: --temp is given twice"},
        {exportText + "--dataset 1 " + out, 2, "study-export: --dataset is given twice"},
        {StudyExport + " " + Demo + " --ddi x --lang EN --lang EN", 2, "study-export: --lang is given twice"},
        {StudyExport + " " + Demo + " --dc x --resource 0 --resource 1", 2, "study-export: --resource is given twice"},
        {JovstatDump + " --compute X=1 --compute Y=2 x", 2, "jovstat-dump: --compute is given twice"},
        {JovstatDump + " --select 'A = 1' --select 'A = 2' x", 2, "jovstat-dump: --select is given twice"},
        {JovstatDump + " --compute X=1 --type 1 --type 2 x", 2, "jovstat-dump: --type is given twice"},
        {StudyDump + " --values 0 --values 1 " + Demo, 2, "study-dump: --values is given twice"},
        {StudyDump + " --lang EN --lang EN " + Demo, 2, "study-dump: --lang is given twice"},
        {StudyPages + " --out " + folder + " --out " + folder + " " + Demo, 2, "study-pages: --out is given twice"},
        {StudyBuilder + " --folder " + folder + " --folder " + folder + " x", 2, "study-builder: --folder is given twice"},
        {StudyBuilder + " --folder " + folder + " --data a --data b x", 2, "study-builder: --data is given twice"},
        {PldbDump + " --strings EN --strings NO x", 2, "pldb-dump: --strings is given twice"},
        // A kind qualifies the --compute it follows; without one it was taken and dropped.
        {exportText + "--type 1 " + out, 2, "study-export: --type follows a --compute"},
        {exportText + "--type 1 --compute X=1 " + out, 2, "study-export: --type follows a --compute"},
        {exportText + "--compute X=1 --type 1 --type 2 " + out, 2, "study-export: --type follows a --compute"},
        {JovstatDump + " --type 1 x", 2, "jovstat-dump: --type follows a --compute"},
        {JovstatDump + " --type 1 --compute X=1 x", 2, "jovstat-dump: --type follows a --compute"},
        // A temporary folder that is not there, or not a folder.
        {exportText + "--temp " + Quoted(Path("nowhere")) + " " + out, 2,
         "study-export: --temp '" + Path("nowhere") + "' does not exist"},
        {exportText + "--temp " + Quoted(Path("file")) + " " + out, 2,
         "study-export: --temp '" + Path("file") + "' is not a folder"},
        {exportText + "--temp '' " + out, 2, "study-export: --temp needs a value, not an empty text"},
    };
    Check(runs);
}

// A name longer than the system's paths (4,096 bytes) names no file: every tool says so in its
// own line and exits 1, as for a file that is not there; two of them once ended on the
// exception (exit 134), the dump of a study in every mode and the pages.
TEST_F(ToolProgramsTest, EveryToolRefusesANameLongerThanTheSystemsPathsInALine)
{
    const std::string name = Path(std::string(4096 - Path("").size(), 'a'));
    ASSERT_EQ(name.size(), 4096u);
    Testing::WriteWholeFile(Path("s.txt"), "dataset 1 cases 1\n  var 1 numeric N\n    values 1\nend\n");
    Testing::WriteWholeFile(Path("b.txt"), "0=text\n");
    const std::string tooLong = "File name exceeds maximum length.";
    const std::string notFound = "check STUDY_NOT_FOUND failed: cannot be read: " + tooLong + "\n";
    const std::string cannotRead = ": cannot be read (File name too long)\n";
    const std::string cannotWrite = ": cannot be written (File name too long)\n";
    const std::string x = Quoted(Path("x"));
    const std::string exportDemo = StudyExport + " " + Demo + " ";
    const struct {
        std::string Command; // LONG stands for the name
        std::string Output;
    } runs[] = {
        {StudyDump + " LONG", notFound + "open STUDY_NOT_FOUND\n"},
        {StudyDump + " --vars --values all LONG", notFound + "open STUDY_NOT_FOUND\n"},
        {StudyDump + " --stats LONG", notFound + "open STUDY_NOT_FOUND\n"},
        {StudyDump + " --psd-text 1 LONG", notFound + "open STUDY_NOT_FOUND\n"},
        {StudyDump + " --tree LONG", notFound},
        {StudyDump + " --locations LONG", notFound},
        {StudyDump + " --stats-html 1 LONG", "error open: the study cannot be read: " + tooLong + "\n"},
        {StudyPages + " --out " + Quoted(Path("pages")) + " LONG", notFound},
        {StudyExport + " LONG --ddi " + x, tooLong + "\n"},
        {exportDemo + "--ddi LONG", tooLong + "\n"},
        {exportDemo + "--dc LONG", tooLong + "\n"},
        {exportDemo + "--dataset 2 --convert LONG", tooLong + "\n"},
        {exportDemo + "--dataset 2 --format sav LONG", tooLong + "\n"},
        {exportDemo + "--dataset 2 --format sps LONG", tooLong + "\n"},
        {JovstatDump + " LONG", "error FileUtils::EInvalidFileName: " + tooLong + "\n"},
        {JovstatDump + " --select 'x = 1' LONG", "error 0 " + tooLong + "\n"},
        {StudyBuilder + " LONG " + x, "study-builder: LONG" + cannotRead},
        {StudyBuilder + " " + Quoted(Path("s.txt")) + " LONG", "study-builder: LONG: the name is too long\n"},
        {StudyBuilder + " --folder LONG " + x, "study-builder: LONG/study.xml" + cannotRead},
        {PldbDump + " LONG", "pldb-dump: LONG" + cannotRead},
        {PldbBuild + " LONG " + x, "pldb-build: LONG" + cannotRead},
        {BtxBuilder + " LONG " + x, "btx-builder: LONG" + cannotRead},
        {BtxBuilder + " " + Quoted(Path("b.txt")) + " LONG", "btx-builder: LONG" + cannotWrite},
    };
    const auto replaced = [&](std::string Text, const std::string& By) {
        for (std::size_t at; (at = Text.find("LONG")) != std::string::npos;)
            Text.replace(at, 4, By);
        return Text;
    };
    for (const auto& run : runs) {
        const std::string command = replaced(run.Command, Quoted(name));
        const TRun result = RunTool(command);
        EXPECT_EQ(result.ExitCode, 1) << run.Command << "\n" << result.Output.substr(0, 300);
        EXPECT_EQ(result.Output, replaced(run.Output, name)) << run.Command;
        EXPECT_FALSE(std::filesystem::exists(Path("x"))) << run.Command;
        EXPECT_FALSE(std::filesystem::exists(Path("pages"))) << run.Command;
    }
}

// OUT names a file in every export: a folder given as OUT, with a slash or without, is refused
// by the one check of the codebook's, in every format, and nothing is written into it or beside
// it (a dataset export once wrote the hidden out/.sav, out/.dat and out/.sps, out/.txt).
TEST_F(ToolProgramsTest, EveryExportRefusesAFolderAsItsOutputAndWritesNothing)
{
    std::filesystem::create_directory(Path("out"));
    std::vector<std::string> exports = {"--ddi", "--dc", "--dataset 2 --convert"};
    for (const char* format : {"text", "sav", "fixed", "sps", "sas", "por", "dbf", "dif", "stata7", "stata8", "jsf",
                               "statistica"})
        exports.push_back(std::string("--dataset 2 --format ") + format);
    for (const std::string& exportOptions : exports)
        for (const std::string& name : {Path("out"), Path("out/"), Path("out/.")}) {
            // A dataset export's "out" is "out.sav" beside the folder: the next test.
            if (name == Path("out") && exportOptions.find("--format") != std::string::npos)
                continue;
            const std::string command = StudyExport + " " + Demo + " --replace " + exportOptions + " " + Quoted(name);
            const TRun run = RunTool(command);
            EXPECT_EQ(run.ExitCode, 1) << command << "\n" << run.Output;
            EXPECT_EQ(run.Output, "The file '" + name + "' is a folder, not a file.\n") << command;
            EXPECT_TRUE(std::filesystem::is_empty(Path("out"))) << command;
            EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Path("")), {}), 1) << command;
        }
}

// A dataset export replaces OUT's extension, so "out" beside a folder "out" names the file
// "out.sav", not the folder; a name that ends in a folder by its form names no file, there or not.
TEST_F(ToolProgramsTest, ADatasetExportBesideAFolderOfItsNameWritesItsFileAndANameEndingInAFolderIsRefused)
{
    std::filesystem::create_directory(Path("out"));
    const TRun beside = RunTool(StudyExport + " " + Demo + " --dataset 2 --format sav " + Quoted(Path("out")));
    EXPECT_EQ(beside.ExitCode, 0) << beside.Output;
    EXPECT_TRUE(std::filesystem::is_regular_file(Path("out.sav")));
    EXPECT_TRUE(std::filesystem::is_empty(Path("out")));
    for (const std::string& name : {Path("gone/"), Path("gone/.")}) {
        const TRun run = RunTool(StudyExport + " " + Demo + " --dataset 2 --format text " + Quoted(name));
        EXPECT_EQ(run.ExitCode, 1) << name << "\n" << run.Output;
        EXPECT_EQ(run.Output, "The name '" + name + "' names a folder, not a file.\n") << name;
        EXPECT_FALSE(std::filesystem::exists(Path("gone"))) << name;
    }
}

void ToolProgramsTest::Check(const std::vector<TToolRun>& Runs)
{
    for (const auto& run : Runs) {
        const TRun result = RunTool(run.Command);
        EXPECT_EQ(result.ExitCode, run.ExitCode) << run.Command << "\n" << result.Output;
        // Nothing was written, and the folders are left as they were.
        EXPECT_FALSE(std::filesystem::exists(Path("x"))) << run.Command;
        EXPECT_TRUE(std::filesystem::is_empty(Path("folder"))) << run.Command;
        if (run.ExitCode == 0) {
            EXPECT_GT(result.Output.size(), 100u) << run.Command;
            EXPECT_EQ(result.Output.rfind("Usage: ", 0), 0u) << run.Command << "\n" << result.Output;
            continue;
        }
        const std::string tool = run.Says.substr(0, run.Says.find(':'));
        EXPECT_EQ(result.Output.rfind(run.Says, 0), 0u) << run.Command << "\n" << result.Output;
        EXPECT_EQ(result.Output.substr(result.Output.size() - (tool.size() + 14)), "(see " + tool + " --help)\n")
            << run.Command << "\n" << result.Output;
        EXPECT_EQ(std::count(result.Output.begin(), result.Output.end(), '\n'), 1) << run.Command << "\n"
                                                                                   << result.Output;
    }
}

// "-h" and "--help" are every tool's help, wherever they stand, and only alone: with anything
// beside them the command line is one the tool cannot read, and no file is named "-h".
TEST_F(ToolProgramsTest, EveryToolTakesDashHAndDashDashHelpAloneForItsHelp)
{
    const std::string tools[] = {StudyBuilder, StudyDump, StudyPages, StudyExport,
                                 JovstatDump,  PldbBuild, PldbDump,   BtxBuilder};
    for (const std::string& program : tools) {
        const std::string tool = std::filesystem::path(program).filename();
        const TRun help = RunTool(program + " --help");
        EXPECT_EQ(help.ExitCode, 0) << tool << "\n" << help.Output;
        EXPECT_EQ(help.Output.rfind("Usage: " + tool + " ", 0), 0u) << help.Output;
        EXPECT_NE(help.Output.find(tool + " -h|--help\n"), std::string::npos) << "the usage names both\n" << help.Output;
        const TRun h = RunTool(program + " -h");
        EXPECT_EQ(h.ExitCode, 0) << tool;
        EXPECT_EQ(h.Output, help.Output) << tool;
        const struct {
            std::string Arguments;
            std::string Option;
        } beside[] = {
            {"--help extra", "--help"},
            {"-h extra", "-h"},
            {Demo + " -h", "-h"},
            {Demo + " " + Quoted(Path("out")) + " --help", "--help"},
            {"--vars --help", "--help"},
            {"-h --help", "-h"},
        };
        for (const auto& c : beside) {
            const TRun run = RunTool(program + " " + c.Arguments);
            EXPECT_EQ(run.ExitCode, 2) << tool << " " << c.Arguments << "\n" << run.Output;
            EXPECT_EQ(run.Output, tool + ": " + c.Option + " takes no other arguments (see " + tool + " --help)\n")
                << c.Arguments;
        }
        EXPECT_FALSE(std::filesystem::exists(Path("out"))) << tool;
    }
}

// The builders write beside OUTPUT and rename: a failed write leaves an older file as it was,
// and an OUTPUT that is no regular file is refused, never truncated, replaced or removed.
TEST_F(ToolProgramsTest, TheBuildersKeepWhatOutputNamesWhenTheyCannotReplaceIt)
{
    Testing::WriteWholeFile(Path("texts.txt"), "0=" + std::string(4000, 't') + "\n");
    Testing::WriteWholeFile(Path("lang.txt"), "id T\nversion 1\nlowest 1\nlanguages EN\n[K]\nEN " + std::string(4000, 't') + "\n");
    // A copy of /dev/full where the system lets us make one, else a FIFO: both are no file.
    const bool device = ::mknod(Path("device").c_str(), S_IFCHR | 0666, makedev(1, 7)) == 0;
    if (!device) {
        ASSERT_EQ(::mkfifo(Path("device").c_str(), 0666), 0);
    }
    std::filesystem::create_directory(Path("empty"));
    const struct {
        std::string Tool;
        std::string Source;
    } tools[] = {{BtxBuilder, "texts.txt"}, {PldbBuild, "lang.txt"}};
    for (const auto& tool : tools) {
        const std::string name = tool.Tool.substr(tool.Tool.rfind('/') + 1);
        const std::string run = tool.Tool + " " + Quoted(Path(tool.Source)) + " ";
        const TRun toDevice = RunTool(run + Quoted(Path("device")));
        EXPECT_EQ(toDevice.ExitCode, 1) << toDevice.Output;
        EXPECT_EQ(toDevice.Output, name + ": " + Path("device") + ": is not a regular file\n");
        EXPECT_EQ(std::filesystem::is_character_file(Path("device")), device);
        EXPECT_EQ(std::filesystem::is_fifo(Path("device")), !device);
        const TRun toFolder = RunTool(run + Quoted(Path("empty")));
        EXPECT_EQ(toFolder.ExitCode, 2) << toFolder.Output;
        EXPECT_TRUE(std::filesystem::is_directory(Path("empty")));

        // A full disk, as the file size limit makes it: the older file stays whole.
        Testing::WriteWholeFile(Path("older"), "older");
        const TRun full = RunTool("prlimit --fsize=1000 " + run + Quoted(Path("older")));
        EXPECT_EQ(full.ExitCode, 1) << full.Output;
        EXPECT_EQ(full.Output.rfind(name + ": " + Path("older") + ": cannot be written (File too large)", 0), 0u)
            << full.Output;
        EXPECT_EQ(Testing::ReadWholeFile(Path("older")), "older");
        // And when the write succeeds, the new file takes the older one's place and mode.
        std::filesystem::permissions(Path("older"), std::filesystem::perms(0640));
        EXPECT_EQ(RunTool(run + Quoted(Path("older"))).ExitCode, 0);
        EXPECT_GT(std::filesystem::file_size(Path("older")), 4000u);
        EXPECT_EQ(std::filesystem::status(Path("older")).permissions(), std::filesystem::perms(0640));
    }
    // Nothing is left beside the outputs.
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(Path("")))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"device", "empty", "lang.txt", "older", "texts.txt"}));
}

// study-builder puts its study in place as the exports do: a device or FIFO is no target, an
// older file takes the new one only when it is complete and keeps its mode, and nothing is left
// beside it.
TEST_F(ToolProgramsTest, TheStudyBuilderReplacesOnlyARegularFileAndLeavesNothingBeside)
{
    Testing::WriteWholeFile(Path("s.txt"), "dataset 1 cases 2\n  var 1 numeric N\n    values 1 2\nend\n");
    ASSERT_EQ(::mkfifo(Path("fifo").c_str(), 0666), 0);
    const std::string run = StudyBuilder + " " + Quoted(Path("s.txt")) + " ";
    const TRun toFifo = RunTool(run + Quoted(Path("fifo")));
    EXPECT_EQ(toFifo.ExitCode, 1) << toFifo.Output;
    EXPECT_NE(toFifo.Output.find("is not a regular file"), std::string::npos) << toFifo.Output;
    EXPECT_TRUE(std::filesystem::is_fifo(Path("fifo")));
    Testing::WriteWholeFile(Path("older"), "older");
    std::filesystem::permissions(Path("older"), std::filesystem::perms(0640));
    const TRun full = RunTool("prlimit --fsize=100 " + run + Quoted(Path("older")));
    EXPECT_NE(full.ExitCode, 0) << full.Output;
    EXPECT_EQ(Testing::ReadWholeFile(Path("older")), "older");
    EXPECT_EQ(RunTool(run + Quoted(Path("older"))).ExitCode, 0);
    EXPECT_GT(std::filesystem::file_size(Path("older")), 5u);
    EXPECT_EQ(std::filesystem::status(Path("older")).permissions(), std::filesystem::perms(0640));
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(Path("")))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"fifo", "older", "s.txt"}));
}

// study-pages puts each page in place as every output is: a FIFO at a page's name is refused at
// once, never waited on, and a link there is replaced by the page, never written through.
TEST_F(ToolProgramsTest, StudyPagesReplacesAPageNeverWhatItsNameLeadsTo)
{
    std::filesystem::create_directory(Path("pages"));
    const std::string page = Path("pages/docdesc.html");
    const std::string run = "timeout 60 " + StudyPages + " --out " + Quoted(Path("pages")) + " " + Demo;
    ASSERT_EQ(::mkfifo(page.c_str(), 0600), 0);
    const TRun toFifo = RunTool(run);
    EXPECT_EQ(toFifo.ExitCode, 2) << toFifo.Output.substr(0, 2000);
    EXPECT_NE(toFifo.Output.find("error \"" + page + ": is not a regular file\""), std::string::npos)
        << toFifo.Output.substr(0, 2000);
    EXPECT_TRUE(std::filesystem::is_fifo(page));
    std::filesystem::remove(page);
    Testing::WriteWholeFile(Path("elsewhere.html"), "the user's");
    std::filesystem::create_symlink(Path("elsewhere.html"), page);
    const TRun throughLink = RunTool(run);
    EXPECT_EQ(throughLink.ExitCode, 0) << throughLink.Output.substr(0, 2000);
    EXPECT_EQ(Testing::ReadWholeFile(Path("elsewhere.html")), "the user's");
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(page)));
    EXPECT_NE(Testing::ReadWholeFile(page).find("<h5>Title</h5>"), std::string::npos);
    for (const auto& entry : std::filesystem::directory_iterator(Path("pages")))
        EXPECT_NE(entry.path().filename().string().front(), '.') << entry.path();
}

// What a tool prints and cannot deliver, to a full device or a closed standard output, is a
// failure it says in one line, exit 1: a dump larger than any buffer as well as one that fits in
// it, a help, and a tool that also writes files. A tool that prints nothing passes either way.
TEST_F(ToolProgramsTest, EveryToolThatCannotWriteItsStandardOutputSaysWhyWithExit1)
{
    Testing::WriteWholeFile(Path("s.txt"), "dataset 1 cases 2\n  var 1 dynamic T\n    values \"a\" \"b\"\nend\n");
    const std::string study = Quoted(Path("s.Palvoro"));
    ASSERT_EQ(RunTool(StudyBuilder + " " + Quoted(Path("s.txt")) + " " + study).ExitCode, 0);
    ASSERT_EQ(RunTool(StudyExport + " " + study + " --dataset 1 --convert " + Quoted(Path("s.jovs"))).ExitCode, 0);
    Testing::WriteWholeFile(Path("l.txt"), "id T\nversion 1\nlowest 1\nlanguages EN\n[K]\nEN t\n");
    ASSERT_EQ(RunTool(PldbBuild + " " + Quoted(Path("l.txt")) + " " + Quoted(Path("l.pldb"))).ExitCode, 0);
    Testing::WriteWholeFile(Path("t.txt"), "0=text\n");
    const struct {
        std::string Tool;
        std::string Arguments;
    } printing[] = {
        {StudyDump, "--vars --values all " + Demo}, // megabytes
        {StudyDump, "--vars " + study},
        {StudyDump, "--bindings"},
        {StudyDump, "--tree " + study},
        {JovstatDump, "--values --vars " + Quoted(Path("s.jovs"))},
        {JovstatDump, "--select 'T = \"a\"' " + Quoted(Path("s.jovs"))},
        {PldbDump, "--source " + Quoted(Path("l.pldb"))},
        {StudyPages, "--out " + Quoted(Path("pages")) + " " + study},
        {StudyBuilder, "--layout " + Quoted(Path("s.txt")) + " " + Quoted(Path("layout.Palvoro"))},
        {StudyBuilder, "--help"},
        {StudyDump, "--help"},
        {StudyPages, "-h"},
        {StudyExport, "--help"},
        {JovstatDump, "--help"},
        {PldbBuild, "--help"},
        {PldbDump, "--help"},
        {BtxBuilder, "--help"},
    };
    const struct {
        const char* Redirection;
        const char* Reason;
    } losses[] = {{"> /dev/full", "No space left on device"}, {">&-", "Bad file descriptor"}};
    for (const auto& c : printing) {
        const std::string name = std::filesystem::path(c.Tool).filename();
        const std::string command = c.Tool + " " + c.Arguments;
        ASSERT_EQ(RunTool(command + " > /dev/null").ExitCode, 0) << command;
        for (const auto& loss : losses) {
            const TRun run = RunTool("{ " + command + " " + loss.Redirection + "; }");
            EXPECT_EQ(run.ExitCode, 1) << command << " " << loss.Redirection << "\n" << run.Output;
            EXPECT_EQ(run.Output, name + ": standard output cannot be written: " + loss.Reason + "\n")
                << command << " " << loss.Redirection;
        }
    }
    // A file size limit is a full disk too: the dump stops at it with the reason, not by its signal.
    const TRun limited = RunTool("{ prlimit --fsize=100000 " + StudyDump + " --vars --values all " + Demo + " > " +
                                 Quoted(Path("cut")) + "; }");
    EXPECT_EQ(limited.ExitCode, 1) << limited.Output;
    EXPECT_EQ(limited.Output, "study-dump: standard output cannot be written: File too large\n");
    // What a printing tool writes as files is whole all the same: the study of --layout is the one
    // built without it.
    ASSERT_EQ(RunTool(StudyBuilder + " " + Quoted(Path("s.txt")) + " " + Quoted(Path("plain.Palvoro"))).ExitCode, 0);
    EXPECT_EQ(Testing::ReadWholeFile(Path("layout.Palvoro")), Testing::ReadWholeFile(Path("plain.Palvoro")));
    const std::string silent[] = {
        StudyBuilder + " " + Quoted(Path("s.txt")) + " " + Quoted(Path("o.Palvoro")),
        StudyExport + " " + study + " --dataset 1 --convert " + Quoted(Path("o.jovs")) + " --replace",
        PldbBuild + " " + Quoted(Path("l.txt")) + " " + Quoted(Path("o.pldb")),
        BtxBuilder + " " + Quoted(Path("t.txt")) + " " + Quoted(Path("o.btx")),
    };
    for (const std::string& command : silent) {
        for (const auto& loss : losses) {
            const TRun run = RunTool("{ " + command + " " + loss.Redirection + "; }");
            EXPECT_EQ(run.ExitCode, 0) << command << " " << loss.Redirection << "\n" << run.Output;
            EXPECT_EQ(run.Output, "") << command << " " << loss.Redirection;
        }
    }
}

// A dump's error line goes to standard error, what was printed before it to standard output.
TEST_F(ToolProgramsTest, JovstatDumpWritesItsErrorsToStandardError)
{
    Testing::WriteWholeFile(Path("bad"), std::string(600, 'x'));
    for (const std::string options : {"", "--select 'x = 1' "}) {
        const std::string run = JovstatDump + " " + options + Quoted(Path("bad"));
        const TRun out = RunTool("{ " + run + " 2>/dev/null; }");
        EXPECT_EQ(out.ExitCode, 1) << options;
        EXPECT_EQ(out.Output, "") << options;
        const TRun err = RunTool("{ " + run + " >/dev/null; }");
        EXPECT_EQ(err.Output.rfind("error ", 0), 0u) << options << err.Output;
        EXPECT_NE(err.Output.find("is not a Jovstat dataset"), std::string::npos) << options << err.Output;
    }
}

// The scripts answer as the tools do: --help begins with their usage and exits 0, a command line
// they cannot read is one line and exit 2, before anything is built or installed.
TEST_F(ToolProgramsTest, EveryScriptAnswersHelpAndRefusesWhatItCannotRead)
{
    const std::string scripts = std::string(PALVORO_SOURCE_DIR) + "/scripts/";
    const struct {
        std::string Command;
        int ExitCode;
        std::string Says;
    } runs[] = {
        {"build --help", 0, "Usage: scripts/build"},
        {"build nope", 2, "build: unknown preset 'nope' (see scripts/build --help)"},
        {"build --bogus", 2, "build: unknown option '--bogus' (see scripts/build --help)"},
        {"build default extra", 2, "build: unexpected argument 'extra' (see scripts/build --help)"},
        {"test --help", 0, "Usage: scripts/test"},
        {"test --bogus", 2, "test: unknown option '--bogus' (see scripts/test --help)"},
        {"fuzz --help", 0, "Usage: scripts/fuzz"},
        {"fuzz", 2, "fuzz: needs a target (see scripts/fuzz --help)"},
        {"fuzz nope", 2, "fuzz: unknown target 'nope' (see scripts/fuzz --help)"},
        {"fuzz xml soon", 2, "fuzz: bad value 'soon' for seconds (see scripts/fuzz --help)"},
        {"fuzz --bogus", 2, "fuzz: unknown option '--bogus' (see scripts/fuzz --help)"},
        {"install-deps --help", 0, "Usage: scripts/install-deps"},
        {"install-deps --bogus", 2, "install-deps: unknown option '--bogus' (see scripts/install-deps --help)"},
        {"install-deps --fuzz extra", 2, "install-deps: unexpected argument 'extra' (see scripts/install-deps --help)"},
        {"run --help", 0, "Usage: scripts/run"},
    };
    for (const auto& run : runs) {
        const TRun result = RunTool(scripts + run.Command);
        EXPECT_EQ(result.ExitCode, run.ExitCode) << run.Command << "\n" << result.Output;
        if (run.ExitCode == 0)
            EXPECT_EQ(result.Output.rfind(run.Says, 0), 0u) << run.Command << "\n" << result.Output;
        else
            EXPECT_EQ(result.Output, run.Says + "\n") << run.Command;
    }
}

// Every target scripts/fuzz runs has its dictionary, in lines libFuzzer reads: one it cannot
// read stops the fuzzer before the first input.
TEST_F(ToolProgramsTest, EveryFuzzTargetHasADictionaryInTheFormLibFuzzerReads)
{
    const std::string root = PALVORO_SOURCE_DIR;
    const std::string script = Testing::ReadWholeFile(root + "/scripts/fuzz");
    const std::size_t list = script.find("\ntargets=\"");
    ASSERT_NE(list, std::string::npos);
    const std::size_t begin = list + 10;
    std::istringstream targets(script.substr(begin, script.find('"', begin) - begin));
    const std::regex entry(R"re((\w+=)?"([^"\\]|\\\\|\\"|\\x[0-9A-Fa-f]{2})+")re");
    int count = 0;
    for (std::string target; targets >> target; ++count) {
        std::replace(target.begin(), target.end(), '-', '_');
        const std::string file = root + "/fuzz/" + target + ".dict";
        ASSERT_TRUE(std::filesystem::is_regular_file(file)) << file;
        std::istringstream lines(Testing::ReadWholeFile(file));
        int entries = 0;
        for (std::string line; std::getline(lines, line);) {
            if (line.empty() || line[0] == '#')
                continue;
            EXPECT_TRUE(std::regex_match(line, entry)) << file << ": " << line;
            ++entries;
        }
        EXPECT_GT(entries, 0) << file;
    }
    EXPECT_GT(count, 0);
}

TEST_F(ToolProgramsTest, TheDatasetExportNamesWhatItCannotUse)
{
    const std::string out = Quoted(Path("out"));
    // An unknown variable of the selection, first or last of a range.
    for (const std::string vars : {"AGE,NOPE", "NOPE-AGE", "AGE-NOPE"}) {
        const TRun run = RunTool(StudyExport + " " + Demo + " --dataset 1 --format text --vars " + vars + " " + out);
        EXPECT_EQ(run.ExitCode, 1) << vars;
        EXPECT_NE(run.Output.find("Unknown variable name in variable selection syntax: 'NOPE'"), std::string::npos)
            << vars << "\n" << run.Output;
    }
    // A computed copy of a date variable that is not given the date kind, and one that is.
    const TRun numeric = RunTool(StudyExport + " " + Demo + " --dataset 1 --format text --compute NEWD=INTDATE " + out);
    EXPECT_EQ(numeric.ExitCode, 2);
    EXPECT_EQ(numeric.Output, "study-export: --compute NEWD=INTDATE: the computed variable NEWD is numeric, but INTDATE "
                              "is a date variable: give --type 3 after this --compute (see study-export --help)\n");
    const TRun text = RunTool(StudyExport + " " + Demo + " --dataset 1 --format text --compute NEWD=intdate --type 1 " + out);
    EXPECT_EQ(text.ExitCode, 2);
    EXPECT_NE(text.Output.find("NEWD is fixed string, but INTDATE is a date variable: give --type 3"), std::string::npos)
        << text.Output;
    const TRun date = RunTool(StudyExport + " " + Demo + " --dataset 1 --format text --compute NEWD=INTDATE --type 3 " +
                              out);
    EXPECT_EQ(date.ExitCode, 0) << date.Output;
    // Within an expression every variable is read as the expression's kind reads.
    const TRun sum = RunTool(StudyExport + " " + Demo + " --dataset 1 --format text --replace --compute 'N=AGE+INTDATE' " +
                             out);
    EXPECT_EQ(sum.ExitCode, 2);
    EXPECT_EQ(sum.Output, "study-export: --compute N=AGE+INTDATE: the expression reads INTDATE as a number, but it is "
                          "a date variable (see study-export --help)\n");
}

// A delimiter is written in the ANSI code page, as the values around it are.
TEST_F(ToolProgramsTest, ADelimiterIsWrittenInTheAnsiCodePage)
{
    const TRun run = RunTool(StudyExport + " " + Demo + " --dataset 1 --format text --vars AGE,INTDATE --delimiter '\xC3\xA9|' " +
                             Quoted(Path("out")));
    ASSERT_EQ(run.ExitCode, 0) << run.Output;
    const std::string text = Testing::ReadWholeFile(Path("out.txt"));
    EXPECT_NE(text.find("\xE9|"), std::string::npos) << text.substr(0, 200);
    EXPECT_EQ(text.find("\xC3\xA9"), std::string::npos) << text.substr(0, 200);
}

TEST_F(ToolProgramsTest, AStatisticaExportWithoutALibraryThatLoadsSaysWhyAndWritesNothing)
{
    const std::string registry = Path("config/Palvoro/Registry.ini");
    std::filesystem::create_directories(Path("config/Palvoro"));
    std::filesystem::create_directories(Path("temp"));
    Testing::WriteWholeFile(Path("notes.txt"), std::string(2000, 'n'));
    const std::string where = "StatisticaLibrary under Software\\Palvoro\\Ombrix\\ in " + registry;
    const struct {
        std::string Setting; // empty: none
        std::string Reason;
    } cases[] = {
        {"", "no setting " + where},
        {Path("nowhere.so"), "the library the setting " + where + " names does not load: " + Path("nowhere.so") +
                                 ": cannot open shared object file: No such file or directory"},
        {Path("notes.txt"), "the library the setting " + where + " names does not load: " + Path("notes.txt") +
                                ": invalid ELF header"},
    };
    for (const auto& c : cases) {
        std::filesystem::remove(registry);
        if (!c.Setting.empty())
            Testing::WriteWholeFile(registry, "[Software\\Palvoro\\Ombrix]\nStatisticaLibrary=sz:" + c.Setting + "\n");
        const TRun run = RunTool("XDG_CONFIG_HOME=" + Quoted(Path("config")) + " " + StudyExport + " " + Demo +
                                 " --dataset 1 --format statistica --temp " + Quoted(Path("temp")) + " " +
                                 Quoted(Path("out/data")));
        EXPECT_EQ(run.ExitCode, 1) << c.Setting;
        EXPECT_EQ(run.Output, "Error: Export\nExport failed. Statistica files are written by the format vendor's "
                              "Statistica library, which does not come with this program; name its file by the "
                              "setting StatisticaLibrary.\nStatistica library: " + c.Reason + ".\n")
            << c.Setting;
        EXPECT_FALSE(std::filesystem::exists(Path("out")));
        EXPECT_TRUE(std::filesystem::is_empty(Path("temp")));
    }
}

TEST_F(ToolProgramsTest, APldbDumpOfAFileThatIsNoLanguageDatabasePrintsNothingButTheRefusal)
{
    // Bytes that would read as a header with a table of 94 languages.
    std::string bytes(600, '^');
    Testing::WriteWholeFile(Path("not.pldb"), bytes);
    const TRun run = RunTool(PldbDump + " " + Quoted(Path("not.pldb")));
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_EQ(run.Output, "pldb-dump: " + Path("not.pldb") + ": not a language database: the magic is not PLDB\n");
}

// What the build tools read: a device or a FIFO is refused at once (no endless read, no wait for
// a writer), a huge file is refused by its head or its size before it is read (the study
// builder reads any size in turn, and refuses a line too long to hold), and a NUL byte in
// a text is refused naming its line, since the database it would make is one its loader refuses;
// a builder's output is never a file it reads.
TEST_F(ToolProgramsTest, TheBuildToolsReadOnlyRegularFilesOfASaneSize)
{
    ASSERT_EQ(::mkfifo(Path("fifo").c_str(), 0600), 0);
    // Sparse: a gigabyte that costs the disk nothing.
    ASSERT_EQ(RunTool("truncate -s 1G " + Quoted(Path("huge"))).ExitCode, 0);
    Testing::WriteWholeFile(Path("huge.pldb"), "PLDB");
    ASSERT_EQ(RunTool("truncate -s 1G " + Quoted(Path("huge.pldb"))).ExitCode, 0);
    Testing::WriteWholeFile(Path("nul.txt"), std::string("id T\nversion 1\nlowest 1\nlanguages EN\n[K]\nEN a") + '\0' + "b\n");
    const std::string regular = ": is not a regular file\n";
    const std::string tooLarge = ": is larger than 268435456 bytes\n";
    const struct {
        std::string Tool;
        std::string Input;
        std::string Output;
    } cases[] = {
        {PldbDump, "/dev/zero", "pldb-dump: /dev/zero" + regular},
        {PldbDump, Path("fifo"), "pldb-dump: " + Path("fifo") + regular},
        {PldbDump, Path("huge"), "pldb-dump: " + Path("huge") + ": not a language database: the magic is not PLDB\n"},
        {PldbDump, Path("huge.pldb"), "pldb-dump: " + Path("huge.pldb") + ": not a language database: it is larger than 256 MiB\n"},
        {PldbBuild, "/dev/zero", "pldb-build: /dev/zero" + regular},
        {PldbBuild, Path("fifo"), "pldb-build: " + Path("fifo") + regular},
        {PldbBuild, Path("huge"), "pldb-build: " + Path("huge") + tooLarge},
        {PldbBuild, Path("nul.txt"), "pldb-build: " + Path("nul.txt") +
                                         ":6: the key 'K' has a NUL byte in its text in EN (the format ends a text at NUL)\n"},
        {BtxBuilder, "/dev/zero", "btx-builder: /dev/zero" + regular},
        {BtxBuilder, Path("fifo"), "btx-builder: " + Path("fifo") + regular},
        {BtxBuilder, Path("huge"), "btx-builder: " + Path("huge") + tooLarge},
        {StudyBuilder, "/dev/zero", "study-builder: /dev/zero" + regular},
        {StudyBuilder, Path("fifo"), "study-builder: " + Path("fifo") + regular},
        // Read in turn whatever its size: refused at a line too long to hold.
        {StudyBuilder, Path("huge"), "study-builder: " + Path("huge") + ": line 1 is longer than 268435456 bytes\n"},
    };
    for (const auto& c : cases) {
        const bool dump = c.Tool == PldbDump;
        // Bounded in time: the old tools read a device without end and waited on a FIFO for ever.
        const std::string command = "timeout 10 " + c.Tool + " " + Quoted(c.Input) + (dump ? "" : " " + Quoted(Path("out")));
        const TRun run = RunTool(command);
        EXPECT_EQ(run.ExitCode, 1) << command << "\n" << run.Output;
        EXPECT_EQ(run.Output, c.Output) << command;
        EXPECT_FALSE(std::filesystem::exists(Path("out"))) << command;
    }
    // The study builder's folder reads study.xml and each data file alike.
    const std::string xml = "<StudySource Version=\"1\"><Sections/><Datasets>"
                            "<Dataset ID=\"1\" Name=\"d\" Cases=\"1\" Data=\"d.csv\">"
                            "<Variable ID=\"1\" Name=\"N\" Kind=\"numeric\" DataType=\"UINT8\"/>"
                            "</Dataset></Datasets></StudySource>\n";
    const struct {
        const char* Case;
        const char* Name; // made the node, the other file the folder's own
        const char* Node;
    } folders[] = {
        {"study.xml a device", "study.xml", "/dev/zero"},
        {"study.xml a FIFO", "study.xml", nullptr},
        {"the data a device", "d.csv", "/dev/zero"},
        {"the data a FIFO", "d.csv", nullptr},
        {"the data too large", "d.csv", "huge"},
    };
    for (const auto& c : folders) {
        SCOPED_TRACE(c.Case);
        Testing::TScratchFolder source;
        Testing::WriteWholeFile(source / "study.xml", xml);
        Testing::WriteWholeFile(source / "d.csv", "N\n1\n");
        std::filesystem::remove(source / c.Name);
        if (c.Node == nullptr) {
            ASSERT_EQ(::mkfifo((source / c.Name).c_str(), 0600), 0);
        } else {
            std::filesystem::create_symlink(c.Node[0] == '/' ? std::string(c.Node) : Path(c.Node), source / c.Name);
        }
        const std::string command =
            "timeout 10 " + StudyBuilder + " --folder " + Quoted(source / "") + " " + Quoted(Path("out"));
        const TRun run = RunTool(command);
        EXPECT_EQ(run.ExitCode, 1) << run.Output;
        EXPECT_EQ(run.Output, std::string(c.Case).find("large") != std::string::npos
                                  ? "study-builder: d.csv line 1: the row is longer than 6 bytes, more than the names "
                                    "of the variables take\n"
                                  : "study-builder: " + (source / c.Name) + regular);
        EXPECT_FALSE(std::filesystem::exists(Path("out")));
    }
    // A builder given its source as its output, by the same name or a second hard link, would
    // replace it by what it built: refused as a command line that cannot be right.
    Testing::WriteWholeFile(Path("texts.txt"), "0=text\n");
    Testing::WriteWholeFile(Path("lang.txt"), "id T\nversion 1\nlowest 1\nlanguages EN\n[K]\nEN text\n");
    for (const auto& [tool, source] : {std::pair{BtxBuilder, std::string("texts.txt")}, std::pair{PldbBuild, std::string("lang.txt")}}) {
        const std::string name = tool.substr(tool.rfind('/') + 1);
        const std::string before = Testing::ReadWholeFile(Path(source));
        std::filesystem::create_hard_link(Path(source), Path("link"));
        for (const std::string& output : {source, std::string("link")}) {
            const TRun run = RunTool(tool + " " + Quoted(Path(source)) + " " + Quoted(Path(output)));
            EXPECT_EQ(run.ExitCode, 2) << run.Output;
            EXPECT_EQ(run.Output, name + ": SOURCE and OUTPUT are the same file (see " + name + " --help)\n");
            EXPECT_EQ(Testing::ReadWholeFile(Path(source)), before);
        }
        std::filesystem::remove(Path("link"));
    }
    // The study builder, whatever the build reads: its description (by name or as standard
    // input), a folder's study.xml, a data file in the folder or in --data, a program's data
    // file; each as OUTPUT by its name, through a second hard link and through a link to it.
    const std::string folderXml = "<StudySource Version=\"1\"><Sections/><Datasets>"
                                  "<Dataset ID=\"1\" Name=\"d\" Cases=\"1\" Data=\"d.csv\">"
                                  "<Variable ID=\"1\" Name=\"N\" Kind=\"numeric\" DataType=\"UINT8\"/>"
                                  "</Dataset></Datasets><ProgramSpecificData>"
                                  "<Data ID=\"P\" File=\"p.bin\"/></ProgramSpecificData></StudySource>\n";
    const struct {
        const char* Case;
        std::string Arguments; // before OUTPUT, in the scratch folder
        const char* Source;    // the file the build reads that OUTPUT leads to
        std::string Says;      // what the refusal names
    } reads[] = {
        {"the description", "s.txt", "s.txt", "SOURCE"},
        {"the description as standard input", "- < s.txt", "s.txt", "standard input"},
        {"study.xml", "--folder F", "F/study.xml", "'F/study.xml'"},
        {"the folder's data", "--folder F", "F/d.csv", "'F/d.csv'"},
        {"the data folder's", "--folder F --data D", "D/d.csv", "'D/d.csv'"},
        {"a program's data", "--folder F", "F/p.bin", "'F/p.bin'"},
    };
    for (const auto& c : reads) {
        for (const char* way : {"name", "hard link", "link"}) {
            SCOPED_TRACE(std::string(c.Case) + " by its " + way);
            Testing::TScratchFolder scratch;
            std::filesystem::create_directories(scratch / "F");
            std::filesystem::create_directories(scratch / "D");
            Testing::WriteWholeFile(scratch / "s.txt", "dataset 1 cases 2\n  var 1 numeric N\n    values 1 2\nend\n");
            Testing::WriteWholeFile(scratch / "F/study.xml", folderXml);
            Testing::WriteWholeFile(scratch / "F/d.csv", "N\n1\n");
            Testing::WriteWholeFile(scratch / "D/d.csv", "N\n2\n");
            Testing::WriteWholeFile(scratch / "F/p.bin", "bytes");
            std::string output = c.Source;
            if (std::string(way) == "hard link")
                std::filesystem::create_hard_link(scratch / c.Source, scratch / (output = "out"));
            else if (std::string(way) == "link")
                std::filesystem::create_symlink(scratch / c.Source, scratch / (output = "out"));
            const auto before = [&] {
                std::vector<std::string> files;
                for (const auto& entry : std::filesystem::recursive_directory_iterator(scratch / ""))
                    files.push_back(entry.path().string() + "=" +
                                    (entry.is_regular_file() ? Testing::ReadWholeFile(entry.path().string()) : std::string()));
                std::sort(files.begin(), files.end());
                return files;
            };
            const std::vector<std::string> files = before();
            const TRun run = RunTool("cd " + Quoted(scratch / "") + " && " + StudyBuilder + " " + c.Arguments + " " +
                                     Quoted(output));
            EXPECT_EQ(run.ExitCode, 2) << run.Output;
            EXPECT_EQ(run.Output, "study-builder: " + c.Says + " and OUTPUT are the same file (see study-builder --help)\n");
            EXPECT_EQ(before(), files) << "nothing is written, nothing is left beside";
        }
    }
    // And a build that reads none of them writes beside them as ever.
    {
        Testing::TScratchFolder scratch;
        std::filesystem::create_directories(scratch / "F");
        Testing::WriteWholeFile(scratch / "F/study.xml", folderXml);
        Testing::WriteWholeFile(scratch / "F/d.csv", "N\n1\n");
        Testing::WriteWholeFile(scratch / "F/p.bin", "bytes");
        Testing::WriteWholeFile(scratch / "F/older.pv", "older");
        const TRun run = RunTool(StudyBuilder + " --folder " + Quoted(scratch / "F") + " " + Quoted(scratch / "F/older.pv"));
        EXPECT_EQ(run.ExitCode, 0) << run.Output;
        EXPECT_EQ(Testing::ReadWholeFile(scratch / "F/older.pv").rfind("PALVOROT", 0), 0u);
        EXPECT_EQ(Testing::ReadWholeFile(scratch / "F/d.csv"), "N\n1\n");
    }
    // None of them read the gigabyte: the largest child's resident memory stayed far below it
    // (the study builder's is the longest line it holds, 256 MiB, which it refuses).
    rusage usage{};
    ASSERT_EQ(::getrusage(RUSAGE_CHILDREN, &usage), 0);
    EXPECT_LT(usage.ru_maxrss, 400L * 1024) << "KiB";
}

} // namespace

// Every walker of the groups descends use by use: groups nested as deep as the limit go through
// each tool, deeper ones (20,000 once overflowed study-pages' stack) are the reader's one message.
TEST_F(ToolProgramsTest, GroupsNestedBeyondTheLimitAreOneMessageInEveryTool)
{
    const auto study = [&](int Depth) {
        std::string defs;
        for (int i = 0; i < Depth; ++i)
            defs += "<VarGroupDef DEFID=\"G" + std::to_string(i) + "\"><Description Label=\"G" + std::to_string(i) +
                    "\"/><Vars><Var ID=\"1\"/></Vars>" +
                    (i + 1 < Depth ? "<VarGroup DEFREF=\"G" + std::to_string(i + 1) + "\"/>" : std::string()) +
                    "</VarGroupDef>";
        const std::string name = "deep-" + std::to_string(Depth);
        Testing::WriteWholeFile(Path(name + ".txt"), "section VarGroups\n<VarGroups><VarGroupDefs>" + defs +
                                                         "</VarGroupDefs><VarGroup DEFREF=\"G0\"/></VarGroups>\nend\n"
                                                         "dataset 1 cases 2\n  var 1 numeric x\n    values 1 2\nend\n");
        const std::string file = Quoted(Path(name + ".Palvoro"));
        EXPECT_EQ(RunTool(StudyBuilder + " " + Quoted(Path(name + ".txt")) + " " + file).ExitCode, 0);
        return file;
    };
    const std::string fits = study(1000), deep = study(20000);
    const auto runs = [&](const std::string& Study) {
        return std::vector<std::string>{StudyPages + " --out " + Quoted(Path("pages")) + " " + Study,
                                        StudyDump + " --tree " + Study, StudyDump + " --elements " + Study,
                                        StudyExport + " " + Study + " --ddi " + Quoted(Path("c.xml")) + " --replace"};
    };
    for (const std::string& command : runs(fits)) {
        const TRun run = RunTool(command);
        EXPECT_EQ(run.ExitCode, 0) << command << "\n" << run.Output.substr(0, 2000);
    }
    EXPECT_NE(RunTool(runs(fits)[0]).Output.find("page vargroup-999.html builder=GetVarGroupInfoAsHTML index=999 shown=1"),
              std::string::npos);
    for (const std::string& command : runs(deep)) {
        const TRun run = RunTool(command);
        EXPECT_TRUE(run.ExitCode == 1 || run.ExitCode == 2) << command << " ended with " << run.ExitCode;
        // Some tools quote the message, escaping its quotation marks.
        EXPECT_NE(run.Output.find("G18999"), std::string::npos) << command << "\n" << run.Output.substr(0, 2000);
        EXPECT_NE(run.Output.find("nests its VarGroup elements more than 1000 levels deep."), std::string::npos)
            << command << "\n" << run.Output.substr(0, 2000);
    }
}
