// Texts in every format, read back by the format's own reader. An open answer (a dynamic
// string) is as long as the file holds it, whatever width the study recorded (only the fixed
// columns keep that), and every text the file's limit cuts is named in the export's report. A
// computed text is as wide as its longest value and in the code page the study's texts are.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "computing/Computing.h"
#include "core/StringUtils.h"
#include "core/Unicode.h"
#include "jovstat/Dataset.h"
#include "jovstatexport/ExportDBase.h"
#include "jovstatexport/ExportDif.h"
#include "jovstatexport/ExportFixedFormat.h"
#include "jovstatexport/ExportSPSS.h"
#include "jovstatexport/ExportSpssPort.h"
#include "jovstatexport/ExportStata.h"
#include "jovstatexport/ExportTextData.h"
#include "jovstatexport/JovstatExportJov.h"
#include "tests/core/ReaderOutput.h"
#include "tests/core/RunTool.h"
#include "tests/fileutils/TestSupport.h"
#include "tests/jovstatexport/NativeReading.h"
#include "tests/jovstatexport/PsppCommandFile.h"

using Testing::Quoted;

namespace {

using TLengths = std::map<std::string, std::size_t>;

std::string Lower(std::string Text)
{
    for (char& c : Text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return Text;
}

// The first case's length of each column, blanks at the end not counted, names in lower case.
TLengths FirstCaseLengths(const std::vector<std::vector<std::string>>& Rows)
{
    TLengths lengths;
    if (Rows.size() < 2)
        return lengths;
    for (std::size_t i = 0; i < Rows[0].size() && i < Rows[1].size(); ++i) {
        std::string value = Rows[1][i];
        value.erase(value.find_last_not_of(' ') + 1);
        lengths[Lower(Rows[0][i])] = value.size();
    }
    return lengths;
}

TLengths ReadstatLengths(const Testing::TScratchFolder& Folder, const std::string& File)
{
    const std::string csv = Folder / "readstat.csv";
    const Testing::TRun run = Testing::RunReader("readstat " + Quoted(File) + " " + Quoted(csv));
    EXPECT_EQ(run.ExitCode, 0) << run.Output;
    return FirstCaseLengths(Testing::ReadCsvRows(Testing::ReadWholeFile(csv)));
}

TLengths PsppConvertLengths(const Testing::TScratchFolder& Folder, const std::string& File)
{
    const std::string csv = Folder / "pspp.csv";
    const Testing::TRun run = Testing::RunReader("pspp-convert " + Quoted(File) + " " + Quoted(csv));
    EXPECT_EQ(run.ExitCode, 0) << run.Output;
    return FirstCaseLengths(Testing::ReadCsvRows(Testing::ReadWholeFile(csv)));
}

// pandas for Stata and the delimited text, dbfread for dBase: "name length" a column.
TLengths PythonLengths(const Testing::TScratchFolder& Folder, const std::string& Kind, const std::string& File)
{
    const std::string script = Folder / "lengths.py";
    Testing::WriteWholeFile(script,
                            "import sys\n"
                            "kind, path = sys.argv[1], sys.argv[2]\n"
                            "if kind == 'dbf':\n"
                            "    import dbfread\n"
                            "    row = next(iter(dbfread.DBF(path, encoding='cp850')))\n"
                            "    first = {k: v for k, v in row.items()}\n"
                            "else:\n"
                            "    import pandas\n"
                            "    if kind == 'stata':\n"
                            "        frame = pandas.read_stata(path)\n"
                            "    else:\n"
                            "        frame = pandas.read_csv(path, sep='\\t', dtype=str, keep_default_na=False)\n"
                            "    first = {c: frame[c][0] for c in frame.columns}\n"
                            "for name, value in first.items():\n"
                            "    print(name.lower(), len(str(value).rstrip(' ')))\n");
    const Testing::TRun run = Testing::RunReader("/usr/bin/python3 " + Quoted(script) + " " + Kind + " " + Quoted(File));
    EXPECT_EQ(run.ExitCode, 0) << run.Output;
    TLengths lengths;
    std::istringstream lines(run.Output);
    std::string name;
    std::size_t length = 0;
    while (lines >> name >> length)
        lengths[name] = length;
    return lengths;
}

// pspp reads the fixed columns through the SPSS command file.
TLengths PsppFixedLengths(const Testing::TScratchFolder& Folder, const std::string& File)
{
    const Testing::TPsppResult result = Testing::RunPsppCommandFile(Folder, File);
    EXPECT_EQ(result.ExitCode, 0) << result.Output;
    EXPECT_TRUE(result.Complaints.empty()) << result.Output;
    return FirstCaseLengths(result.Cases);
}

// The native set's codes stand for the texts: the length of the label of each first case's code.
TLengths NativeLabelLengths(const std::string& Base)
{
    TLengths lengths;
    const Testing::TNativeSet set = Testing::TNativeSet::Read(Base);
    for (const Testing::TNativeVariable& variable : set.Variables) {
        EXPECT_FALSE(variable.Values.empty()) << variable.Name;
        if (variable.Values.empty())
            continue;
        for (const Testing::TNativeLabel& label : variable.Labels)
            if (label.Value == variable.Values[0])
                lengths[Lower(variable.Name)] = label.Label.size();
    }
    return lengths;
}

// Four open answers of one case: none (no recorded width, 563 letters), rec40 (recorded 40,
// 700 letters), at (the format's limit) and past (one more), then a short second case.
struct TAnswers {
    explicit TAnswers(std::size_t Limit) : Dataset(FileUtils::TFileName(Folder / "answers.jovs"), 1)
    {
        using Jovstat::TNewVarInfo;
        Dataset.AddCases(2, true);
        Dataset.AddVariables({TNewVarInfo("none", TNewVarInfo::DYNAMICSTRING), TNewVarInfo("rec40", TNewVarInfo::DYNAMICSTRING),
                              TNewVarInfo("at", TNewVarInfo::DYNAMICSTRING), TNewVarInfo("past", TNewVarInfo::DYNAMICSTRING)},
                             true);
        Dataset.GetDynamicStringVariable("rec40").SetWidth(40);
        const std::pair<const char*, std::size_t> values[] = {{"none", 563}, {"rec40", 700}, {"at", Limit}, {"past", Limit + 1}};
        for (const auto& [name, length] : values) {
            Dataset.GetDynamicStringVariable(name).SetValue(0, std::string(length, name[0]));
            Dataset.GetDynamicStringVariable(name).SetValue(1, "x");
        }
    }
    Testing::TScratchFolder Folder;
    Jovstat::TDataset Dataset;
};

std::string CutLine(const char* Name, std::size_t Cut, std::size_t Longest)
{
    return std::string("  ") + Name + ": 1 case cut to " + std::to_string(Cut) + " bytes, the longest " +
           std::to_string(Longest) + " bytes\n";
}

const std::string Heading = "Texts longer than the file holds, cut:\n";

TEST(OpenAnswersInterop, EveryFormatHoldsWhatItCanAndNamesWhatItCuts)
{
    struct TCase {
        const char* Format;
        std::size_t Limit;
        // The lengths of none, rec40, at and past the reader sees.
        std::vector<std::size_t> Lengths;
        std::string LeftOut;
        std::function<std::string(TAnswers&, std::string&)> Export;
        std::function<TLengths(TAnswers&, const std::string&)> Read;
    };
    const auto run = [](JovstatExport::EXPORT&& Writer, std::string& LeftOut) {
        EXPECT_EQ(Writer.Export(), 0);
        LeftOut = Writer.GetLeftOut();
    };
    const std::vector<TCase> cases = {
        {"text", 40000, {563, 700, 40000, 40001}, "",
         [&](TAnswers& A, std::string& LeftOut) {
             const std::string out = A.Folder / "a.txt";
             run(JovstatExport::EXPORT_TEXTDATA(out, &A.Dataset, "\t", JovstatExport::EXPORT_TEXTDATA::NameRowFlag, "", ""), LeftOut);
             return out;
         },
         [](TAnswers& A, const std::string& Out) { return PythonLengths(A.Folder, "text", Out); }},
        {"sav", 32767, {563, 700, 32767, 32767}, Heading + CutLine("past", 32767, 32768),
         [&](TAnswers& A, std::string& LeftOut) {
             const std::string out = A.Folder / "a.sav";
             run(JovstatExport::EXPORT_SPSS(out, &A.Dataset, 0, "", ""), LeftOut);
             return out;
         },
         [](TAnswers& A, const std::string& Out) { return PsppConvertLengths(A.Folder, Out); }},
        {"por", 255, {255, 255, 255, 255},
         Heading + CutLine("none", 255, 563) + CutLine("rec40", 255, 700) + CutLine("past", 255, 256),
         [&](TAnswers& A, std::string& LeftOut) {
             const std::string out = A.Folder / "a.por";
             run(JovstatExport::EXPORT_SPSSPORT(out, &A.Dataset, 0, "", ""), LeftOut);
             return out;
         },
         [](TAnswers& A, const std::string& Out) { return ReadstatLengths(A.Folder, Out); }},
        {"stata7", 128, {128, 128, 128, 128},
         Heading + CutLine("none", 128, 563) + CutLine("rec40", 128, 700) + CutLine("past", 128, 129),
         [&](TAnswers& A, std::string& LeftOut) {
             const std::string out = A.Folder / "a.dta";
             run(JovstatExport::EXPORT_STATA7(out, &A.Dataset, 7, 8, "", ""), LeftOut);
             return out;
         },
         [](TAnswers& A, const std::string& Out) { return ReadstatLengths(A.Folder, Out); }},
        {"stata8", 244, {244, 244, 244, 244},
         Heading + CutLine("none", 244, 563) + CutLine("rec40", 244, 700) + CutLine("past", 244, 245),
         [&](TAnswers& A, std::string& LeftOut) {
             const std::string out = A.Folder / "a.dta";
             run(JovstatExport::EXPORT_STATA8(out, &A.Dataset, 8, 8, "", ""), LeftOut);
             return out;
         },
         [](TAnswers& A, const std::string& Out) { return PythonLengths(A.Folder, "stata", Out); }},
        {"dbf", 255, {255, 255, 255, 255},
         Heading + CutLine("none", 255, 563) + CutLine("rec40", 255, 700) + CutLine("past", 255, 256),
         [&](TAnswers& A, std::string& LeftOut) {
             const std::string out = A.Folder / "a.dbf";
             run(JovstatExport::EXPORT_DBASE(out, &A.Dataset, 0x8000, "", ""), LeftOut);
             return out;
         },
         [](TAnswers& A, const std::string& Out) { return PythonLengths(A.Folder, "dbf", Out); }},
        // Codes stand for the texts, which are their labels of 255 bytes at most.
        {"jsf", 255, {255, 255, 255, 255},
         Heading + CutLine("none", 255, 563) + CutLine("rec40", 255, 700) + CutLine("past", 255, 256),
         [&](TAnswers& A, std::string& LeftOut) {
             run(JovstatExport::EXPORT_JOV(A.Folder / "a.jsf", &A.Dataset, 0, "", "", 9600), LeftOut);
             return A.Folder / "a";
         },
         [](TAnswers&, const std::string& Out) { return NativeLabelLengths(Out); }},
        // The fixed columns keep the recorded width; the command file declares 32,767 at most.
        {"fixed", 32767, {563, 40, 32767, 32767}, Heading + CutLine("rec40", 40, 700) + CutLine("past", 32767, 32768),
         [&](TAnswers& A, std::string& LeftOut) {
             const std::string out = A.Folder / "a.dat";
             run(JovstatExport::EXPORT_FIXEDFORMAT(out, &A.Dataset, true, "", false, "", "", 0, "", ""), LeftOut);
             return A.Folder / "a.sps";
         },
         [](TAnswers& A, const std::string& Out) { return PsppFixedLengths(A.Folder, Out); }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Format);
        TAnswers answers(c.Limit);
        std::string leftOut;
        const std::string out = c.Export(answers, leftOut);
        EXPECT_EQ(leftOut, c.LeftOut);
        // A format with a report beside its data (Stata 8) names the same cuts there.
        if (const std::string report = answers.Folder / "a.missRecode"; std::filesystem::exists(report)) {
            std::string crlf;
            for (const char ch : c.LeftOut)
                crlf += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
            EXPECT_NE(Testing::ReadWholeFile(report).find(crlf), std::string::npos) << Testing::ReadWholeFile(report);
        }
        const TLengths read = c.Read(answers, out);
        const char* names[] = {"none", "rec40", "at", "past"};
        for (std::size_t k = 0; k < 4; ++k) {
            const auto found = read.find(names[k]);
            ASSERT_NE(found, read.end()) << names[k];
            EXPECT_EQ(found->second, c.Lengths[k]) << names[k];
        }
    }
}

// An open answer's width is what the writer writes of its longest value, counted without the
// conversion: in the code page (one byte a character, "?" for one the page lacks, broken UTF-8 as
// the conversion reads it) and, for dBase, in the OEM page after it. Each text is a dataset's only
// value, so the field is exactly as wide as the text written.
TEST(OpenAnswersInterop, TheWidthIsTheLengthOfWhatIsWritten)
{
    const std::pair<const char*, std::string> texts[] = {
        {"ASCII", "plain answer"},
        {"æøå", "bl\xC3\xA5" "b\xC3\xA6rsyltet\xC3\xB8y"},
        {"CJK", "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E"},
        {"emoji and a skin tone", "ok \xF0\x9F\x91\xA8\xF0\x9F\x8F\xBD"},
        {"combining marks", "e\xCC\x81t\xC3\xA9"},
        {"broken sequences", "a\xC3(b\xE2\x82" "c\x80\xBF\xFF\xF0\x9F"},
        {"an encoded surrogate pair", "x\xED\xA0\xBD\xED\xB8\x80y"},
        {"letters of 850 and not of 1252, and the euro", "\xE2\x94\x80\xC3\x9F\xE2\x82\xAC"},
    };
    for (const auto& [says, text] : texts) {
        SCOPED_TRACE(says);
        const std::string ansi = Unicode::UTF8ToAnsi(text);
        Testing::TScratchFolder folder;
        Jovstat::TDataset dataset(FileUtils::TFileName(folder / "t.jovs"), 1);
        dataset.AddCases(1, true);
        dataset.AddVariables({Jovstat::TNewVarInfo("T", Jovstat::TNewVarInfo::DYNAMICSTRING)}, true);
        dataset.GetDynamicStringVariable("T").SetValue(0, text);
        JovstatExport::EXPORT_DBASE dbase(folder / "t.dbf", &dataset, 0x8000, "", "");
        ASSERT_EQ(dbase.Export(), 0);
        EXPECT_EQ(dbase.GetLeftOut(), "");
        const std::string bytes = Testing::ReadWholeFile(folder / "t.dbf");
        // One field: its length at 48, the record after the 65-byte header and a deletion flag.
        ASSERT_GE(bytes.size(), 66u + ansi.size());
        EXPECT_EQ(static_cast<unsigned char>(bytes[48]), ansi.size());
        EXPECT_EQ(bytes.substr(66, ansi.size()), AnsiToOem(ansi));
        // The .sav states the width pspp reads, and holds the text whole.
        const std::string sav = folder / "t.sav";
        JovstatExport::EXPORT_SPSS spss(sav, &dataset, 0, "", "");
        ASSERT_EQ(spss.Export(), 0);
        const TLengths read = PsppConvertLengths(folder, sav);
        ASSERT_EQ(read.count("t"), 1u);
        EXPECT_EQ(read.at("t"), Unicode::AnsiToUTF8(ansi).size());
    }
}

// Every value a format writes changed is named: a line break that DIF and dBase write as a blank,
// any control character that the portable file and the fixed columns write as one. The others
// keep the texts as they are.
TEST(ChangedTexts, EveryFormatNamesTheTextsItWritesChanged)
{
    const std::string lineBreaks = "Line breaks inside texts, written as blanks:\n  T: 1 case\n";
    const std::string controls = "Control characters inside texts (line breaks, tabs and others), written as blanks:\n"
                                 "  T: 3 cases\n";
    using TMake = std::function<std::unique_ptr<JovstatExport::EXPORT>(const std::string&, Jovstat::TDataset*)>;
    const struct {
        const char* Format;
        TMake Make;
        std::string LeftOut;
    } cases[] = {
        {"txt", [](const std::string& Out, Jovstat::TDataset* D) { return std::make_unique<JovstatExport::EXPORT_TEXTDATA>(Out, D, "\t", 0, "", ""); }, ""},
        {"sav", [](const std::string& Out, Jovstat::TDataset* D) { return std::make_unique<JovstatExport::EXPORT_SPSS>(Out, D, 0, "", ""); }, ""},
        {"dta", [](const std::string& Out, Jovstat::TDataset* D) { return std::make_unique<JovstatExport::EXPORT_STATA8>(Out, D, 8, 8, "", ""); }, ""},
        {"por", [](const std::string& Out, Jovstat::TDataset* D) { return std::make_unique<JovstatExport::EXPORT_SPSSPORT>(Out, D, 0, "", ""); }, controls},
        {"dat", [](const std::string& Out, Jovstat::TDataset* D) { return std::make_unique<JovstatExport::EXPORT_FIXEDFORMAT>(Out, D, false, "", false, "", "", 0, "", ""); }, controls},
        {"dbf", [](const std::string& Out, Jovstat::TDataset* D) { return std::make_unique<JovstatExport::EXPORT_DBASE>(Out, D, 0x8000, "", ""); }, lineBreaks},
        {"dif", [](const std::string& Out, Jovstat::TDataset* D) { return std::make_unique<JovstatExport::EXPORT_DIF>(Out, D, 0, "", ""); }, lineBreaks},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Format);
        Testing::TScratchFolder folder;
        Jovstat::TDataset dataset(FileUtils::TFileName(folder / "t.jovs"), 1);
        dataset.AddCases(4, true);
        dataset.AddVariables({Jovstat::TNewVarInfo("T", Jovstat::TNewVarInfo::DYNAMICSTRING)}, true);
        const char* values[] = {"a\r\nb", "tab\there", "x\x01y", "plain"};
        for (int k = 0; k < 4; ++k)
            dataset.GetDynamicStringVariable("T").SetValue(k, values[k]);
        const std::unique_ptr<JovstatExport::EXPORT> writer = c.Make(folder / (std::string("t.") + c.Format), &dataset);
        ASSERT_EQ(writer->Export(), 0);
        EXPECT_EQ(writer->GetLeftOut(), c.LeftOut);
    }
}

// A fixed string S of width 6 holding abc and Æøå (in the code page); computed from it a fixed
// string with a suffix, a fixed string constant with letters beyond ASCII, and an open answer.
TEST(ComputedTextsInterop, PsppReadsTheirWholeTextsInTheCodePage)
{
    Testing::TScratchFolder folder;
    Jovstat::TDataset dataset(FileUtils::TFileName(folder / "c.jovs"), 1);
    Jovstat::TNewVarInfo fixed("S", Jovstat::TNewVarInfo::FIXEDSTRING);
    fixed.FixedStringLength = 6;
    dataset.AddCases(2, true);
    dataset.AddVariables({fixed}, true);
    dataset.GetFixedStringVariable("S").SetValue(0, "abc");
    dataset.GetFixedStringVariable("S").SetValue(1, "\xC6\xF8\xE5");
    const std::string out = folder / "c.sav";
    JovstatExport::EXPORT_SPSS writer(out, &dataset, 0, "", "");
    writer.AddNewVariable(Computing::ParseDefinition("Y=S+'-suffix'", 1));
    writer.AddNewVariable(Computing::ParseDefinition("X='bl\xC3\xA5" "b\xC3\xA6" "r'", 1));
    writer.AddNewVariable(Computing::ParseDefinition("D=S", 2));
    ASSERT_EQ(writer.Export(), 0);
    EXPECT_EQ(writer.GetLeftOut(), "");
    const std::string syntax = folder / "show.sps";
    const std::string shown = folder / "show.csv";
    Testing::WriteWholeFile(syntax, "GET FILE=" + Quoted(out) + ".\nDISPLAY DICTIONARY.\nLIST.\n");
    const Testing::TRun run = Testing::RunReader("pspp -o " + Quoted(shown) + " " + Quoted(syntax));
    ASSERT_EQ(run.ExitCode, 0) << run.Output;
    const std::vector<std::string> lines = Testing::Lines(Testing::ReadWholeFile(shown));
    for (const std::string line : {"Y,2,Nominal,Input,10,Left,A10,A10", "X,3,Nominal,Input,6,Left,A6,A6",
                                   "D,4,Nominal,Input,3,Left,A3,A3", "abc,abc-suffix,bl\u00e5b\u00e6r,abc",
                                   "\u00c6\u00f8\u00e5,\u00c6\u00f8\u00e5-suffix,bl\u00e5b\u00e6r,\u00c6\u00f8\u00e5"})
        EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << line << "\n" << Testing::ReadWholeFile(shown);
}

} // namespace
