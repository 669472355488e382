// The missing values of the system file and the portable file as their readers take them: pspp
// and readstat count the cases the dataset counts valid, and a value the dataset counts valid but
// the readers take for missing is named in the export's report.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "jovstat/Dataset.h"
#include "jovstat/Variable.h"
#include "jovstatexport/ExportFixedFormat.h"
#include "jovstatexport/ExportSPSS.h"
#include "jovstatexport/ExportSpssPort.h"
#include "tests/core/ReaderOutput.h"
#include "tests/core/RunTool.h"
#include "tests/fileutils/TestSupport.h"

using Jovstat::TDataset;
using Jovstat::TMissing;
using Jovstat::TNewVarInfo;
using Testing::Lines;
using Testing::Quoted;

namespace {

struct TFormat {
    const char* Extension;
    const char* PsppOpen; // the command that makes the file the active dataset
};
const TFormat Formats[] = {{"sav", "GET FILE"}, {"por", "IMPORT FILE"}};

std::string Export(const TFormat& Format, TDataset& Dataset, const std::string& Folder, std::string* LeftOut)
{
    const std::string File = Folder + "/data." + Format.Extension;
    std::unique_ptr<JovstatExport::EXPORT> Exporter;
    if (std::string(Format.Extension) == "sav")
        Exporter = std::make_unique<JovstatExport::EXPORT_SPSS>(File, &Dataset, 0, "", "");
    else
        Exporter = std::make_unique<JovstatExport::EXPORT_SPSSPORT>(File, &Dataset, 0, "", "");
    EXPECT_EQ(Exporter->Export(), 0) << File;
    if (LeftOut != nullptr)
        *LeftOut = Exporter->GetLeftOut();
    return File;
}

std::string Upper(std::string Text)
{
    for (char& c : Text)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return Text;
}

struct TFigures {
    int Valid = 0;
    double Mean = 0;
};

// What the dataset itself counts valid.
TFigures DatasetFigures(Jovstat::TNumericVariable& Variable, int Cases)
{
    TFigures Figures;
    double Sum = 0;
    for (int c = 0; c < Cases; ++c)
        if (const double Value = Variable.GetValue(c); !Variable.IsMissing(Value)) {
            ++Figures.Valid;
            Sum += Value;
        }
    Figures.Mean = Figures.Valid != 0 ? Sum / Figures.Valid : NAN;
    return Figures;
}

// A range the dataset holds with one end at the system-missing value is open at that end (the
// dataset counts 97, 98, 99 and 150 missing under "97 up to the system-missing value"); beside
// it the open ranges of their own kinds. Both files lost the first two without a word.
TEST(SpssMissingInterop, RangesOpenAtOneEndReadBackAsTheDatasetCountsThem)
{
    Testing::TScratchFolder Folder;
    TDataset Dataset(FileUtils::TFileName(Folder / "ranges.Jovstat"), 1);
    Dataset.AddCases(8, true);
    const char* const Names[] = {"upto", "from", "above", "below"};
    Dataset.AddVariables({TNewVarInfo(Names[0], TNewVarInfo::REAL), TNewVarInfo(Names[1], TNewVarInfo::REAL),
                          TNewVarInfo(Names[2], TNewVarInfo::REAL), TNewVarInfo(Names[3], TNewVarInfo::REAL)},
                         true);
    const std::vector<double> High = {1, 1, 1, 2, 97, 98, 99, 150}, Low = {1, 1, 1, 2, -1, -5, -100, -3};
    Jovstat::TNumericVariable& UpTo = Dataset.GetNumericVariable("upto");
    UpTo.SetMissing(0, {TMissing::INTERVAL, 97});
    UpTo.SetMissing(1, {TMissing::INTERVAL, DBL_MAX});
    UpTo.SetValues(High);
    Jovstat::TNumericVariable& From = Dataset.GetNumericVariable("from");
    From.SetMissing(0, {TMissing::INTERVAL, DBL_MAX});
    From.SetMissing(1, {TMissing::INTERVAL, -1});
    From.SetValues(Low);
    Jovstat::TNumericVariable& Above = Dataset.GetNumericVariable("above");
    Above.SetMissing(0, {TMissing::VALUE_THRU_HI, 97});
    Above.SetValues(High);
    Jovstat::TNumericVariable& Below = Dataset.GetNumericVariable("below");
    Below.SetMissing(0, {TMissing::LO_THRU_VALUE, -1});
    Below.SetValues(Low);
    for (const char* Name : Names) {
        const TFigures Figures = DatasetFigures(Dataset.GetNumericVariable(Name), 8);
        ASSERT_EQ(Figures.Valid, 4) << Name;
        ASSERT_EQ(Figures.Mean, 1.25) << Name;
    }

    for (const TFormat& Format : Formats) {
        SCOPED_TRACE(Format.Extension);
        std::string LeftOut;
        const std::string File = Export(Format, Dataset, Folder / "", &LeftOut);
        EXPECT_EQ(LeftOut, "");

        const std::string Syntax = Folder / "figures.sps";
        const std::string Output = Folder / "figures.csv";
        std::ofstream(Syntax) << Format.PsppOpen << "=" << Quoted(File) << ".\nDESCRIPTIVES ALL /STATISTICS=MEAN.\n";
        const Testing::TRun Pspp = Testing::RunReader("pspp -o " + Quoted(Output) + " " + Quoted(Syntax));
        ASSERT_EQ(Pspp.ExitCode, 0) << Pspp.Output;
        // The portable file's names are in capitals.
        const std::vector<std::string> Shown = Lines(Upper(Testing::ReadWholeFile(Output)));
        for (const char* Name : Names)
            EXPECT_NE(std::find(Shown.begin(), Shown.end(), Upper(Name) + ",4,1.25"), Shown.end())
                << Name << "\n" << Testing::ReadWholeFile(Output);

        // readstat's metadata holds the system file's ranges; it reads a portable file into one.
        std::string SavFile = File;
        if (std::string(Format.Extension) == "por") {
            SavFile = Folder / "readstat.sav";
            std::filesystem::remove(SavFile);
            const Testing::TRun Convert = Testing::RunReader("readstat " + Quoted(File) + " " + Quoted(SavFile));
            ASSERT_EQ(Convert.ExitCode, 0) << Convert.Output;
        }
        const std::string Json = Folder / "metadata.json";
        const Testing::TRun Extract =
            Testing::RunReader("extract_metadata " + Quoted(SavFile) + " " + Quoted(Json) + " >/dev/null");
        ASSERT_EQ(Extract.ExitCode, 0) << Extract.Output;
        const std::string Metadata = Testing::ReadWholeFile(Json);
        const Testing::TRun Values = Testing::RunReader("(readstat " + Quoted(File) + " - 2>/dev/null)");
        ASSERT_EQ(Values.ExitCode, 0) << Values.Output;
        const std::vector<std::string> Rows = Lines(Values.Output);
        ASSERT_EQ(Rows.size(), 9u) << Values.Output;
        for (std::size_t v = 0; v < 4; ++v) {
            const std::regex Range("\"name\": \"" + std::string(Names[v]) +
                                   "\"[^}]*\"missing\": \\{ \"type\": \"RANGE\", \"low\": ([-a-z0-9.]+), \"high\": "
                                   "([-a-z0-9.]+)",
                                   std::regex::icase);
            std::smatch Match;
            ASSERT_TRUE(std::regex_search(Metadata, Match, Range)) << Names[v] << "\n" << Metadata;
            const double From = std::stod(Match[1].str()), To = std::stod(Match[2].str());
            TFigures Figures;
            double Sum = 0;
            for (std::size_t r = 1; r < Rows.size(); ++r) {
                std::vector<std::string> Cells;
                std::stringstream Row(Rows[r]);
                for (std::string Cell; std::getline(Row, Cell, ',');)
                    Cells.push_back(Cell);
                ASSERT_EQ(Cells.size(), 4u) << Rows[r];
                const double Value = std::stod(Cells[v]);
                if (Value < From || Value > To) {
                    ++Figures.Valid;
                    Sum += Value;
                }
            }
            EXPECT_EQ(Figures.Valid, 4) << Names[v] << "\n" << Metadata << Values.Output;
            EXPECT_EQ(Sum / Figures.Valid, 1.25) << Names[v] << "\n" << Metadata << Values.Output;
        }
    }
}

// SPSS strings ignore the blanks at their end, so 'ABC ' is the missing value 'ABC' to a reader;
// the portable file writes a tab as a blank, so there 't b' is the missing value 't<TAB>b' too.
// The dataset counts both valid: the report names them, and pspp takes exactly those for missing.
TEST(SpssMissingInterop, StringValuesTheReadersTakeForMissingAreNamed)
{
    Testing::TScratchFolder Folder;
    TDataset Dataset(FileUtils::TFileName(Folder / "strings.Jovstat"), 1);
    Dataset.AddCases(6, true);
    TNewVarInfo Code("code", TNewVarInfo::FIXEDSTRING);
    Code.FixedStringLength = 4;
    TNewVarInfo Plain("plain", TNewVarInfo::FIXEDSTRING);
    Plain.FixedStringLength = 4;
    Dataset.AddVariables({Code, Plain}, true);
    Jovstat::TFixedStringVariable& CodeVariable = Dataset.GetFixedStringVariable("code");
    Jovstat::TStringMissing Missing;
    Missing.Type = TMissing::VALUE;
    Missing.Value = "ABC";
    CodeVariable.SetMissing(0, Missing);
    Missing.Value = "t\tb";
    CodeVariable.SetMissing(1, Missing);
    Jovstat::TFixedStringVariable& PlainVariable = Dataset.GetFixedStringVariable("plain");
    Missing.Value = "NA";
    PlainVariable.SetMissing(0, Missing);
    const char* const Codes[] = {"ABC ", "ABC", "t b", "t\tb", "x", "ABC "};
    const char* const Plains[] = {"NA", "na", " NA", "NA", "a", "b"};
    for (int c = 0; c < 6; ++c) {
        CodeVariable.SetValue(c, Codes[c]);
        PlainVariable.SetValue(c, Plains[c]);
    }
    ASSERT_TRUE(Dataset.Save());

    const char* const Heading =
        "Valid values written as the text of a missing value, which readers of the file take for missing:\n";
    const struct {
        TFormat Format;
        std::string Report;
        std::vector<std::string> Missing; // pspp's rows of missing values: value and count
    } Cases[] = {
        {Formats[0], std::string(Heading) + "  code: 'ABC ' and 1 more\n", {"Missing,ABC,3", ",\"t\tb\",1"}},
        // The portable file's table holds no tab: the value goes out with a blank, and is named.
        {Formats[1],
         "Control characters inside texts (line breaks, tabs and others), written as blanks:\n  code: 1 case\n" +
             std::string(Heading) + "  code: 'ABC ' and 2 more\n",
         {"Missing,ABC,3", ",t b,2"}},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Format.Extension);
        std::string LeftOut;
        const std::string File = Export(Case.Format, Dataset, Folder / "", &LeftOut);
        EXPECT_EQ(LeftOut, Case.Report);

        const std::string Syntax = Folder / "missing.sps";
        const std::string Output = Folder / "missing.csv";
        std::ofstream(Syntax) << Case.Format.PsppOpen << "=" << Quoted(File) << ".\nFREQUENCIES code plain.\n";
        const Testing::TRun Pspp = Testing::RunReader("pspp -o " + Quoted(Output) + " " + Quoted(Syntax));
        ASSERT_EQ(Pspp.ExitCode, 0) << Pspp.Output;
        const std::string Text = Testing::ReadWholeFile(Output);
        std::vector<std::string> Rows;
        bool InMissing = false;
        for (const std::string& Line : Lines(Text)) {
            InMissing = Line.rfind("Missing,", 0) == 0 || (InMissing && Line.rfind(",", 0) == 0);
            if (InMissing)
                Rows.push_back(Line.substr(0, Line.find(',', Line.find(',', Line.find(',') + 1) + 1)));
        }
        // plain's one missing value is the case the dataset counts missing alone.
        std::vector<std::string> Expected = Case.Missing;
        Expected.push_back("Missing,NA,2");
        EXPECT_EQ(Rows, Expected) << Text;
    }
}

} // namespace

namespace {

// A code of blanks, as the conversion keeps the study's codes: the study counts its blank cases
// missing, and so do pspp's readings of the system file, the portable file and the command file,
// a short one (3 bytes) as a long one (12, past the 8 bytes of a code). A value of fewer blanks
// is valid to the study and blank to the readers: the report names it.
TEST(SpssMissingInterop, ACodeOfBlanksIsMissingToEveryReader)
{
    Testing::TScratchFolder Folder;
    TDataset Dataset(FileUtils::TFileName(Folder / "blank.Jovstat"), 1);
    Dataset.AddCases(4, true);
    TNewVarInfo Short("short", TNewVarInfo::FIXEDSTRING);
    Short.FixedStringLength = 3;
    TNewVarInfo Long("long", TNewVarInfo::FIXEDSTRING);
    Long.FixedStringLength = 12;
    Dataset.AddVariables({Short, Long}, true);
    const struct {
        const char* Name;
        const char* Code;
        std::vector<std::string> Values;
    } Variables[] = {
        {"short", "   ", {"   ", "abc", " ", "   "}},
        {"long", "          ", {"          ", "x", "          ", " "}},
    };
    for (const auto& Entry : Variables) {
        Jovstat::TFixedStringVariable& Variable = Dataset.GetFixedStringVariable(Entry.Name);
        Jovstat::TStringMissing Missing;
        Missing.Type = TMissing::VALUE;
        Missing.Value = Entry.Code;
        Variable.SetMissingExact(0, Missing);
        for (int c = 0; c < 4; ++c)
            Variable.SetValue(c, Entry.Values[static_cast<std::size_t>(c)]);
        int Counted = 0;
        for (int c = 0; c < 4; ++c)
            Counted += Variable.IsMissing(Variable.GetValue(c)) ? 1 : 0;
        ASSERT_EQ(Counted, 2) << Entry.Name;
    }

    const std::string Named = "  short: ' '\n  long: ' '\n";
    const struct {
        const char* Extension;
        std::string Report;
    } Cases[] = {
        {"sav", "Valid values written as the text of a missing value, which readers of the file take for missing:\n" + Named},
        {"por", "Valid values written as the text of a missing value, which readers of the file take for missing:\n" + Named},
        {"sps", "Valid values written as the text of a missing value, which readers of the command files take for "
                "missing:\n" + Named},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Extension);
        const std::string Extension = Case.Extension;
        std::unique_ptr<JovstatExport::EXPORT> Exporter;
        const std::string File = Folder / ("blank." + Extension);
        std::string Open;
        if (Extension == "sav") {
            Exporter = std::make_unique<JovstatExport::EXPORT_SPSS>(File, &Dataset, 0, "", "");
            Open = "GET FILE=" + Quoted(File) + ".\n";
        } else if (Extension == "por") {
            Exporter = std::make_unique<JovstatExport::EXPORT_SPSSPORT>(File, &Dataset, 0, "", "");
            Open = "IMPORT FILE=" + Quoted(File) + ".\n";
        } else {
            Exporter = std::make_unique<JovstatExport::EXPORT_FIXEDFORMAT>(Folder / "blank.dat", &Dataset, true, File,
                                                                           false, "", "", 0, "", "");
            Open = "INCLUDE FILE=" + Quoted(File) + ".\n";
        }
        ASSERT_EQ(Exporter->Export(), 0);
        EXPECT_EQ(Exporter->GetLeftOut(), Case.Report);
        const std::string Syntax = Folder / "missing.sps";
        const std::string Output = Folder / "missing.csv";
        std::ofstream(Syntax) << Open << "FREQUENCIES short long.\n";
        const Testing::TRun Pspp = Testing::RunReader("pspp -o " + Quoted(Output) + " " + Quoted(Syntax));
        ASSERT_EQ(Pspp.ExitCode, 0) << Pspp.Output;
        EXPECT_EQ(Pspp.Output.find("error:"), std::string::npos) << Pspp.Output;
        // The study's one valid value; missing its two blank ones and the value the report names.
        const std::string Text = Upper(Testing::ReadWholeFile(Output));
        for (const auto& [Name, Valid] : {std::pair<const char*, const char*>{"SHORT", "ABC"}, {"LONG", "X"}})
            EXPECT_NE(Text.find("TABLE: " + std::string(Name) + "\n,,FREQUENCY,PERCENT,VALID PERCENT,CUMULATIVE PERCENT\n"
                                "VALID," + Valid + ",1,25.0%,100.0%,100.0%\nMISSING,,3,75.0%,,\n"),
                      std::string::npos)
                << Name << "\n" << Text;
    }
}

} // namespace
