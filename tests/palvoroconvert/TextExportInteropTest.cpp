// Delimited text of both demo datasets, written by study-export, read back by pandas in the
// ANSI code page: every cell is the study's value, and the head rows its names and labels.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "core/Date.h"
#include "core/Unicode.h"
#include "palvoro/container/Dataset.h"
#include "palvoro/container/Study.h"
#include "palvoro/extinfo/MissingValues.h"
#include "palvoro/variables/DateVar.h"
#include "palvoro/variables/DynamicStringVar.h"
#include "palvoro/variables/FixedStringVar.h"
#include "palvoro/variables/NumericVar.h"
#include "tests/core/RunTool.h"
#include "tests/fileutils/TestSupport.h"

namespace {

// Prints every row as its cells joined by \x1f, each with \\, \t, \r and \n escaped.
const char* const Reader = R"(import sys
import pandas
frame = pandas.read_csv(sys.argv[1], sep=sys.argv[2], header=None, dtype=str, keep_default_na=False,
                        encoding="cp1252")
def escape(text):
    return text.replace("\\", "\\\\").replace("\t", "\\t").replace("\r", "\\r").replace("\n", "\\n")
out = sys.stdout
for row in frame.values.tolist():
    out.write("\x1f".join(escape(cell) for cell in row))
    out.write("\n")
)";

// Undoes the reader's escape in one pass from left to right. A cell of a backslash and the letter
// t arrives as two backslashes and a t, and comes back as it was; separate replacements could take
// its second backslash and the t for a tab.
std::string Unescape(const std::string& Text)
{
    std::string out;
    for (std::size_t i = 0; i < Text.size(); ++i) {
        // A lone backslash at the very end has nothing to escape and is kept as it is.
        if (Text[i] == '\\' && i + 1 < Text.size()) {
            const char c = Text[++i];
            out += c == 't' ? '\t' : c == 'r' ? '\r' : c == 'n' ? '\n' : c;
        } else {
            out += Text[i];
        }
    }
    return out;
}

// The rows pandas read, each a vector of cells.
using TCells = std::vector<std::vector<std::string>>;

TCells ReadWithPandas(const std::string& File, const std::string& Folder)
{
    Testing::WriteWholeFile(Folder + "/reader.py", Reader);
    // The separator is a real tab inside the shell's quotes. A failing reader is recorded but does
    // not stop here: what it printed is still split into rows, and the caller's checks go on.
    const Testing::TRun run = Testing::RunReader("/usr/bin/python3 '" + Folder + "/reader.py' '" + File + "' '\t'");
    EXPECT_EQ(run.ExitCode, 0) << run.Output.substr(0, 2000);
    TCells rows;
    std::istringstream in(run.Output);
    // Line breaks within cells arrive escaped, so each line is one whole row.
    for (std::string line; std::getline(in, line);) {
        std::vector<std::string>& row = rows.emplace_back();
        std::size_t start = 0;
        for (std::size_t end; (end = line.find('\x1f', start)) != std::string::npos; start = end + 1)
            row.push_back(Unescape(line.substr(start, end - start)));
        // The last cell has no separator after it. An empty line therefore still gives a row of
        // one empty cell, as a dataset with a single variable can have.
        row.push_back(Unescape(line.substr(start)));
    }
    return rows;
}

// The cell the study's value should read back as.
std::string Expected(const Palvoro::TDataset& Dataset, int Var, int Case)
{
    switch (Dataset.GetVarAtIndex(Var).GetType()) {
    case Palvoro::TVariable::NUMERIC: {
        const double value = Dataset.GetNumericVarAtIndex(Var).GetData(Case);
        if (Palvoro::IsSysMissing(value))
            return "";
        std::ostringstream text;
        // 17 significant digits are enough to bring any double back exactly, though the text may
        // be longer than the exported one: 0.1 becomes 0.10000000000000001.
        text.precision(17);
        text << value;
        return text.str();
    }
    case Palvoro::TVariable::FIXED_STRING: return Dataset.GetFixedStringVarAtIndex(Var).GetData(Case);
    case Palvoro::TVariable::DYNAMIC_STRING: {
        // Texts leave in the ANSI code page, whole: the recorded width lays out fixed columns
        // only, and the delimited text holds any length.
        const Palvoro::TDynamicStringVar& variable = Dataset.GetDynamicStringVarAtIndex(Var);
        // Taken to the code page and back, so that the expected text has been through the same
        // narrowing as the exported one.
        return Unicode::AnsiToUTF8(Unicode::UTF8ToAnsi(variable.GetData(Case)));
    }
    case Palvoro::TVariable::DATE: return Dataset.GetDateVarAtIndex(Var).GetData(Case).ToString();
    }
    return "";
}

// One export to run: Heads asks for the names and labels, which come as two rows ahead of the
// cases.
struct TExport {
    int DatasetID;
    const char* Language;
    bool Heads;
};

class TextExportInteropTest : public ::testing::TestWithParam<TExport> {};

TEST_P(TextExportInteropTest, PandasReadsEveryCellAsTheStudyHoldsIt)
{
    const TExport& e = GetParam();
    Testing::TScratchFolder folder;
    const std::string out = folder / "data.txt";
    std::string command = std::string(PALVORO_STUDY_EXPORT) + " " + PALVORO_DEMO_STUDY + " --dataset " +
                          std::to_string(e.DatasetID) + " --format text --lang " + e.Language + " --temp '" +
                          folder / "" + "'" + (e.Heads ? " --names --labels" : "") + " '" + out + "'";
    const Testing::TRun run = Testing::RunTool(command);
    ASSERT_EQ(run.ExitCode, 0) << run.Output;
    const TCells cells = ReadWithPandas(out, folder / "");

    Palvoro::TStudy study(FileUtils::TFileName(PALVORO_DEMO_STUDY), true);
    // Must be the language given to the export, and set before any label is read for comparison.
    study.SetActiveLang(e.Language);
    const Palvoro::TDataset& dataset = study.GetDataset(e.DatasetID);
    // With heads, row 0 holds the names and row 1 the labels, so case 0 is in row 2.
    const int head = e.Heads ? 2 : 0;
    int differences = 0;
    for (int v = 0; v < dataset.VarCount(); ++v) {
        const Palvoro::TVariable& variable = dataset.GetVarAtIndex(v);
        if (e.Heads) {
            EXPECT_EQ(cells.at(0).at(v), variable.GetName());
            EXPECT_EQ(cells.at(1).at(v), variable.GetLabel());
        }
        for (int c = 0; c < dataset.CaseCount(); ++c) {
            // These two checks end the test on a short file or row, before the unchecked indexing
            // below would read past its end.
            ASSERT_LT(std::size_t(c + head), cells.size()) << variable.GetName() << " case " << c;
            ASSERT_LT(std::size_t(v), cells[c + head].size()) << variable.GetName() << " case " << c;
            const std::string& cell = cells[c + head][v];
            const std::string expected = Expected(dataset, v, c);
            bool same = cell == expected;
            // Numbers may be spelled differently and still be equal, such as 0.1 and
            // 0.10000000000000001. Both texts must be non-empty, since strtod gives 0 for an empty
            // one and a missing value would then pass for a zero.
            if (!same && variable.GetType() == Palvoro::TVariable::NUMERIC && !cell.empty() && !expected.empty())
                same = std::strtod(cell.c_str(), nullptr) == std::strtod(expected.c_str(), nullptr);
            // Every difference is counted, but only the first five are printed; the total is
            // checked after the loops.
            if (!same && ++differences <= 5)
                ADD_FAILURE() << variable.GetName() << " case " << c << ": read \"" << cell << "\", study \""
                              << expected << "\"";
        }
    }
    EXPECT_EQ(differences, 0);
    // Catches surplus rows at the end, which the loops never look at.
    EXPECT_EQ(cells.size(), std::size_t(dataset.CaseCount() + head));
}

INSTANTIATE_TEST_SUITE_P(Demo, TextExportInteropTest,
                         ::testing::Values(TExport{1, "EN", false}, TExport{2, "EN", false}, TExport{1, "EN", true},
                                           TExport{2, "NO", true}, TExport{1, "NO", true}),
                         [](const ::testing::TestParamInfo<TExport>& Info) {
                             // GoogleTest wants unique names of letters, digits and underscores:
                             // dataset 2 in NO with heads becomes followup_NO_heads. Two entries
                             // alike in all three fields would clash.
                             return std::string(Info.param.DatasetID == 1 ? "persons" : "followup") + "_" +
                                    Info.param.Language + (Info.param.Heads ? "_heads" : "");
                         });

} // namespace
