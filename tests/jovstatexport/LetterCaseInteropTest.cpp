// The writers' name rules under the browser's locale on a Turkish desktop, where the C library
// pairs neither "I" with "i" nor "i" with "I": a reserved word in any letter case still gets its
// prefix, a SAS filler variable in any letter case is still left out, and the outside readers
// take every file.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "jovstat/Dataset.h"
#include "jovstatexport/ExportFixedFormat.h"
#include "jovstatexport/ExportSPSS.h"
#include "jovstatexport/ExportSpssPort.h"
#include "jovstatexport/ExportStata.h"
#include "tests/core/ReaderOutput.h"
#include "tests/core/RunTool.h"
#include "tests/jovstatexport/PsppCommandFile.h"
#include "tests/jovstatexport/SasProgramReading.h"
#include "tests/platform/DesktopLocale.h"

namespace {

using Testing::Quoted;
class WritersOnATurkishDesktop : public Testing::TurkishDesktopTest {};

// One set of dataset names with what comes back from each writer. Spss, Portable and Stata run
// parallel to Names, one entry per variable in the same order. Sas does not: the filler variable
// is missing from it and the rest stand in byte order of the name, so a new row needs its Sas list
// sorted, capitals before small letters.
struct TNamesCase {
    std::vector<std::string> Names;
    std::vector<std::string> Spss;     // .sav and the command file
    std::vector<std::string> Portable; // stored upper-cased
    std::vector<std::string> Stata;
    std::vector<std::string> Sas; // the program's variables: no filler
};

// The writers reserve different words, so one name can change in one file and stay in another.
// "Int" and "in" are prefixed for Stata but not for SPSS, "nOT" the other way round, and "With"
// gets "@" in one and "_" in the other. The filler names are ordinary names everywhere but in the
// SAS program.
const TNamesCase Cases[] = {
    {{"With", "Int", "Filler1", "Index"},
     {"@With", "Int", "Filler1", "Index"},
     {"@WITH", "INT", "FILLER1", "INDEX"},
     {"_With", "_Int", "Filler1", "Index"},
     {"Index", "Int", "With"}},
    {{"with", "if", "filler2", "in"},
     {"@with", "if", "filler2", "in"},
     {"@WITH", "IF", "FILLER2", "IN"},
     {"_with", "_if", "filler2", "_in"},
     {"if", "in", "with"}},
    {{"WITH", "INT", "FILLER3", "IF"},
     {"@WITH", "INT", "FILLER3", "IF"},
     {"@WITH", "INT", "FILLER3", "IF"},
     {"_WITH", "_INT", "FILLER3", "_IF"},
     {"IF", "INT", "WITH"}},
    {{"wIth", "nOT", "fIlLeR", "usIng"},
     {"@wIth", "@nOT", "fIlLeR", "usIng"},
     {"@WITH", "@NOT", "FILLER", "USING"},
     {"_wIth", "nOT", "fIlLeR", "_usIng"},
     {"nOT", "usIng", "wIth"}},
};

// Two cases of whole numbers under the given names.
struct TNamesData {
    explicit TNamesData(const std::vector<std::string>& Names) : Dataset(FileUtils::TFileName(Folder / "data.jovs"), 1)
    {
        std::vector<Jovstat::TNewVarInfo> variables;
        for (const std::string& name : Names)
            variables.emplace_back(name, Jovstat::TNewVarInfo::REAL);
        // The two cases match the two values given to each variable below.
        Dataset.AddCases(2, true);
        Dataset.AddVariables(variables, true);
        for (const std::string& name : Names) {
            Dataset.GetNumericVariable(name).SetValues({1, 2});
            Dataset.GetNumericVariable(name).SetDecimals(0);
        }
    }
    // Folder must stay declared before Dataset: members are built in this order, and the dataset's
    // file name is made from the folder.
    Testing::TScratchFolder Folder;
    Jovstat::TDataset Dataset;
};

// The first row of a reader's CSV: the names it read.
std::vector<std::string> NamesRead(const std::string& Reader, const std::string& File, const std::string& Csv)
{
    // Both paths are quoted because the command goes out as one string.
    const Testing::TRun run = Testing::RunReader(Reader + " " + Quoted(File) + " " + Quoted(Csv));
    EXPECT_EQ(run.ExitCode, 0) << Reader << " " << File << ": " << run.Output;
    // After a failed run the CSV may not exist, so it is not opened. The empty list returned then
    // fails the caller's comparison too, instead of an exception ending the test.
    const auto rows = Testing::ReadCsvRows(run.ExitCode == 0 ? Testing::ReadWholeFile(Csv) : std::string());
    return rows.empty() ? std::vector<std::string>() : rows.front();
}

TEST_F(WritersOnATurkishDesktop, ReservedWordsGetTheirPrefixAndFillersStayOutInAnyLetterCase)
{
    for (const TNamesCase& c : Cases) {
        SCOPED_TRACE(c.Names.front());
        // Each set gets a folder and dataset of its own, so the fixed names x.sav, x.por and s.sas
        // do not meet files of the set before.
        TNamesData data(c.Names);
        const std::string sav = data.Folder / "x.sav";
        {
            // The writer lives in an inner block so that it is destroyed before an outside program
            // opens its file. The other writers below follow the same pattern.
            JovstatExport::EXPORT_SPSS writer(sav, &data.Dataset, 0, "", "");
            ASSERT_EQ(writer.Export(), 0);
        }
        EXPECT_EQ(NamesRead("pspp-convert", sav, data.Folder / "sav.csv"), c.Spss);

        const std::string por = data.Folder / "x.por";
        {
            // The prefix must survive the upper-casing: "wIth" comes back as "@WITH", not as
            // "WITH".
            JovstatExport::EXPORT_SPSSPORT writer(por, &data.Dataset, 0, "", "");
            ASSERT_EQ(writer.Export(), 0);
        }
        EXPECT_EQ(NamesRead("pspp-convert", por, data.Folder / "por.csv"), c.Portable);

        {
            // The writer is given the data file's name; the command file that PSPP runs is x.sps
            // beside it.
            JovstatExport::EXPORT_FIXEDFORMAT writer(data.Folder / "x.dat", &data.Dataset, true, "", false, "", "", 0,
                                                     "", "");
            ASSERT_EQ(writer.Export(), 0);
        }
        const Testing::TPsppResult pspp = Testing::RunPsppCommandFile(data.Folder, data.Folder / "x.sps");
        EXPECT_EQ(pspp.ExitCode, 0) << pspp.Output;
        EXPECT_TRUE(pspp.Complaints.empty()) << pspp.Output;
        // One row of names and two of values make three. This is an assertion because the next
        // line indexes the first row.
        ASSERT_EQ(pspp.Cases.size(), 3u) << pspp.Output << Testing::ReadWholeFile(data.Folder / "x.sps");
        EXPECT_EQ(pspp.Cases[0], c.Spss);

        // Releases 7 and 8 have writer classes of their own but are held to the same names, so
        // both are run.
        for (const int release : {7, 8}) {
            const std::string dta = data.Folder / ("x" + std::to_string(release) + ".dta");
            if (release == 8) {
                JovstatExport::EXPORT_STATA8 writer(dta, &data.Dataset, 8, 8, "", "");
                ASSERT_EQ(writer.Export(), 0);
            } else {
                JovstatExport::EXPORT_STATA7 writer(dta, &data.Dataset, 7, 8, "", "");
                ASSERT_EQ(writer.Export(), 0);
            }
            EXPECT_EQ(NamesRead("readstat", dta, data.Folder / "dta.csv"), c.Stata) << "Stata " << release;
        }

        {
            // The base name s keeps this data file apart from the x.dat written above; the program
            // comes out as s.sas.
            JovstatExport::EXPORT_SASSYNTAX writer(data.Folder / "s.dat", &data.Dataset, "", data.Folder / "", 0, "",
                                                   "");
            ASSERT_EQ(writer.Export(), 0);
        }
        std::vector<std::string> program;
        // Just the names are collected, in the order the reading yields them, which is the order
        // c.Sas is written in.
        for (const auto& [name, values] : Testing::ReadThroughSasProgram(Testing::ReadWholeFile(data.Folder / "s.sas"),
                                                                         Testing::ReadWholeFile(data.Folder / "s.dat")))
            program.push_back(name);
        EXPECT_EQ(program, c.Sas) << Testing::ReadWholeFile(data.Folder / "s.sas");
    }
}

} // namespace
