// The export type tables of both dialogs, the remembered type, and the fixed-column location
// check through its two message sets and study-dump.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

#include "core/StringUtils.h"
#include "ombrix/Settings.h"
#include "ombrix/export/ExportDatasetsGUI.h"
#include "ombrix/export/ExportFileTypes.h"
#include "palvoro/container/Dataset.h"
#include "palvoro/container/Study.h"
#include "palvoroconvert/VariableLocations.h"
#include "platform/Registry.h"
#include "tests/core/RunTool.h"
#include "tests/ombrix/ExportTesting.h"
#include "tests/ombrix/OmbrixTesting.h"
#include "tests/palvoro/StudyTesting.h"
#include "translation/LanguageLoader.h"

namespace {

// A null Type opens the key but writes no value, so the caller can tell "nothing stored" apart
// from a stored empty string.
void Remember(const std::string* Type)
{
    platform::Registry registry;
    registry.OpenKey("\\Software\\Palvoro\\Ombrix\\Last Dir", true);
    if (Type != nullptr)
        registry.WriteString("Last FileType Export", *Type);
}

// One row drives two lookups: the first reads the word back from the registry and counts from 1,
// the second is handed the word directly and counts from 0, so Position is Index + 1 throughout.
// Matching is exact, with no case folding or trimming: "DTA8" and "dta8 " fall back to the first
// type while "dta8" gives 5 and 4. Plain "dta" and "jsf" fall back too, being extensions and not
// type words.
TEST(ExportFileTypesTest, StoredTypeWordsSelectPositionsExactlyInBothTables)
{
    struct TCase {
        const char* Stored; // null: nothing stored
        int Position;       // Export Dataset, 1 to 12
        int Index;          // Export Datasets, 0 to 11
    };
    const TCase cases[] = {{nullptr, 1, 0}, {"sav", 1, 0},  {"dta", 1, 0},    {"DTA8", 1, 0},  {"dta8 ", 1, 0},
                           {"dta8", 5, 4},  {"dta7", 6, 5}, {"jsf96", 8, 7},  {"jsf", 1, 0},   {"txt", 12, 11},
                           {"por", 2, 1},   {"sps", 3, 2},  {"dat", 11, 10}, {"", 1, 0}};
    for (const TCase& c : cases) {
        // Built inside the loop so that a word stored by one row is not what the next row reads.
        Testing::TFreshRegistry fresh;
        const std::string stored = c.Stored != nullptr ? c.Stored : "";
        Remember(c.Stored != nullptr ? &stored : nullptr);
        EXPECT_EQ(Ombrix::GetLastUsedExportFileTypeIndex(), c.Position) << (c.Stored ? c.Stored : "<none>");
        EXPECT_EQ(Ombrix::ExportDatasets::ExportFileTypeToIndex(stored), c.Index) << stored;
    }
}

// The extension alone cannot identify a type: positions 5 and 6 both give "dta", and only the
// words "dta8" and "dta7" separate them. That is why the word, not the extension, must survive the
// round trip to an index and back.
TEST(ExportFileTypesTest, ExtensionsAndTypeWordsOfEveryPosition)
{
    const char* const extensions[] = {"sav", "por", "sps", "sas", "dta", "dta", "sta", "jsf", "dbf", "dif", "dat", "txt"};
    const char* const words[] = {"sav", "por", "sps", "sas", "dta8", "dta7", "sta", "jsf96", "dbf", "dif", "dat", "txt"};
    for (int position = 1; position <= 12; ++position) {
        EXPECT_EQ(Ombrix::GetExportExtension(position), extensions[position - 1]);
        EXPECT_EQ(Ombrix::ExportDatasets::GetExportExtension(position - 1), extensions[position - 1]);
        EXPECT_EQ(Ombrix::ExportDatasets::IndexToExportFileType(position - 1), words[position - 1]);
        EXPECT_EQ(Ombrix::ExportDatasets::ExportFileTypeToIndex(words[position - 1]), position - 1);
    }
    // The two tables have different bounds: 0 is outside the one-based table but is the first
    // entry of the zero-based one, whose first invalid upper index is 12.
    for (int outside : {0, 13, -1})
        EXPECT_EQ(Ombrix::GetExportExtension(outside), "") << outside;
    for (int outside : {-1, 12})
        EXPECT_EQ(Ombrix::ExportDatasets::GetExportExtension(outside), "") << outside;
    // Out of range, the type word falls back to "sav", whereas the extension lookups above give an
    // empty string.
    EXPECT_EQ(Ombrix::ExportDatasets::IndexToExportFileType(12), "sav");
    EXPECT_EQ(Ombrix::GetExportFilters().front(), "SPSS (*.sav)");
    EXPECT_EQ(Ombrix::GetExportFilters().back(), "Delimited Text (*.txt)");
}

// Reading has a side effect: even when nothing is remembered and the result is empty, the key
// exists afterwards.
TEST(ExportFileTypesTest, ReadingTheTypeCreatesTheLastDirKey)
{
    Testing::TFreshRegistry fresh;
    EXPECT_EQ(Ombrix::GetLastUsedFileType("Export"), "");
    platform::Registry registry;
    // Opened with false, unlike in Remember, so success shows that the read above made the key.
    // The read has to stay before this line.
    EXPECT_TRUE(registry.OpenKey("\\Software\\Palvoro\\Ombrix\\Last Dir", false));
}

// The target's own extension is replaced while folder and base name are kept: "/out/survey.sps" at
// position 7 becomes survey.sta plus survey.missRecode. Order counts, since the names are joined
// into one string with the main file first. Positions 5 and 6 share the .dta name, but only 5 adds
// a .missRecode file.
TEST(ExportFileTypesTest, EveryFileATypeWritesIsItsTarget)
{
    const FileUtils::TFileName target("/out/survey.sps");
    auto names = [&](int Position) {
        std::string text;
        for (const FileUtils::TFileName& file : Ombrix::GetExportTargetFiles(Position, target))
            text += file.GetFullName() + " ";
        return text;
    };
    EXPECT_EQ(names(3), "/out/survey.sps /out/survey.dat ");
    EXPECT_EQ(names(4), "/out/survey.sas /out/survey.dat ");
    EXPECT_EQ(names(5), "/out/survey.dta /out/survey.missRecode ");
    EXPECT_EQ(names(6), "/out/survey.dta ");
    EXPECT_EQ(names(7), "/out/survey.sta /out/survey.missRecode ");
    EXPECT_EQ(names(8), "/out/survey.jsf /out/survey.ind /out/survey.dkm ");
    EXPECT_EQ(names(11), "/out/survey.dat ");
}

// Builds the entry expected in the recorder's log, "!title|text". Placeholders are numbered from
// 1, so the values {"1", "5", "3"} replace %s1, %s2 and %s3.
std::string Message(const char* Key, const std::vector<std::string>& Values)
{
    Translation::LangDB::TLanguageDB& db = Translation::GetCommonLangDB();
    std::string text = db.GetMessageText(Key);
    for (std::size_t i = 0; i < Values.size(); ++i)
        text = ReplaceFirst(text, "%s" + std::to_string(i + 1), Values[i]);
    return "!" + db.GetMessageTitle(Key) + "|" + text;
}

using Testing::LocationVar;
// The largest signed 32-bit value marks a start or width as not given; 2147483646 is still an
// ordinary start column.
constexpr std::int64_t Unset = 2147483647;

// Each row builds a one-dataset study and compares the check result, the logged messages and, for
// rows with a problem, the dump output. Only the first problem is reported, and widths are
// examined across all variables before any start: a missing width on variable 3 wins over a
// missing start on variable 1.
TEST(VariableLocationsTest, FirstProblemThroughBothMessageSetsAndTheDump)
{
    struct TCase {
        const char* Name;
        std::string Vars;
        std::string Described;
        std::vector<std::string> Numbers; // of the _SIMPLE message; the named one adds the dataset
    };
    // Columns count from 1 and a variable ends at start + width - 1. Start 1 width 4 ends at 4, so
    // a start at 5 abuts; width 5 ends at 5 and overlaps it. Overlaps name the variable with the
    // lower start first: variable 2 at 1 to 10 and variable 1 at 8 to 9 give "2 1". Duplicates
    // list variable, column, variable. Start 2147483640 width 10 ends at 2147483649, which needs
    // more than 32 bits.
    const std::vector<TCase> cases = {
        {"no variables", "", "ok", {}},
        {"abutting", LocationVar(1, "numeric", "a", 1, 4) + LocationVar(2, "numeric", "b", 5, 3), "ok", {}},
        {"date of 10", LocationVar(1, "date", "d", 1, 10), "ok", {}},
        {"no width", LocationVar(1, "numeric", "a", 1, Unset), "UNDEFINED_VAR_WIDTH 1", {"1"}},
        {"date without width", LocationVar(1, "date", "d", 1, Unset), "UNDEFINED_VAR_WIDTH 1", {"1"}},
        {"date of 8 before a missing start",
         LocationVar(1, "numeric", "a", Unset, 2) + LocationVar(2, "date", "d", 3, 8), "INVALID_DATE_VAR_WIDTH 2",
         {"2"}},
        {"width pass first",
         LocationVar(1, "numeric", "a", Unset, 2) + LocationVar(2, "numeric", "b", 3, 2) +
             LocationVar(3, "numeric", "c", 5, Unset),
         "UNDEFINED_VAR_WIDTH 3",
         {"3"}},
        {"no start", LocationVar(1, "numeric", "a", 1, 2) + LocationVar(2, "numeric", "b", Unset, 2),
         "UNDEFINED_VAR_START_COL 2",
         {"2"}},
        {"duplicated start",
         LocationVar(1, "numeric", "a", 5, 1) + LocationVar(2, "numeric", "b", 1, 2) +
             LocationVar(3, "numeric", "c", 5, 2),
         "DUPLICATING_START_COLUMNS 1 5 3",
         {"1", "5", "3"}},
        {"overlap in start order", LocationVar(1, "numeric", "a", 8, 2) + LocationVar(2, "numeric", "b", 1, 10),
         "OVERLAPPING_VARIABLES 2 1",
         {"2", "1"}},
        {"one column into the previous", LocationVar(1, "numeric", "a", 1, 5) + LocationVar(2, "numeric", "b", 5, 1),
         "OVERLAPPING_VARIABLES 1 2",
         {"1", "2"}},
        // Mended: the end of the last columns passed the 32-bit range and hid the overlap.
        {"end beyond 32 bits",
         LocationVar(1, "numeric", "a", 2147483640, 10) + LocationVar(2, "numeric", "b", 2147483645, 1),
         "OVERLAPPING_VARIABLES 1 2",
         {"1", "2"}},
        {"start 2147483646 width 10 alone", LocationVar(1, "numeric", "a", 2147483646, 10), "ok", {}},
        // Mended: a negative width passed and let the next variable start inside this one.
        {"negative width", LocationVar(1, "numeric", "a", 1, -5) + LocationVar(2, "numeric", "b", 1, 2),
         "UNDEFINED_VAR_WIDTH 1",
         {"1"}},
        {"width 0", LocationVar(1, "numeric", "a", 1, 0), "UNDEFINED_VAR_WIDTH 1", {"1"}},
        {"start 0", LocationVar(1, "numeric", "a", 0, 3), "UNDEFINED_VAR_START_COL 1", {"1"}},
    };
    // Indexed by the integer value of check.Problem, so the order must follow that enumeration.
    // Rows that are ok leave the loop before the lookup.
    const char* const simpleKeys[] = {"", "UNDEFINED_VAR_WIDTH_SIMPLE", "INVALID_DATE_VAR_WIDTH_SIMPLE",
                                      "UNDEFINED_VAR_START_COL_SIMPLE", "DUPLICATING_START_COLUMNS_SIMPLE",
                                      "OVERLAPPING_VARIABLES_SIMPLE"};
    Testing::TScratchFolder folder;
    int n = 0;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string file = folder / ("loc" + std::to_string(++n) + ".Palvoro");
        // The file name "survey" given here is the dataset value appended to the named message's
        // numbers below.
        Testing::BuildStudyFile(file, "dataset 1 cases 0\n  file-name survey\n" + c.Vars + "end\n");
        Palvoro::TStudy study{FileUtils::TFileName(file), true};
        const Palvoro::TDataset& dataset = study.GetDatasetAtIndex(0);
        const PalvoroConvert::TLocationCheck check = PalvoroConvert::CheckLocations(dataset);
        EXPECT_EQ(PalvoroConvert::DescribeLocationCheck(check), c.Described);

        Testing::TExportRecorder recorder;
        // Three calls, yet two log entries are expected: CheckVarColumns writes the simple
        // message, and only one of the two CheckVariableLocations calls reports, though both
        // return the same answer.
        EXPECT_EQ(Ombrix::CheckVarColumns(dataset), check.Ok());
        EXPECT_EQ(Ombrix::CheckVariableLocations(dataset, false), check.Ok());
        EXPECT_EQ(Ombrix::CheckVariableLocations(dataset, true), check.Ok());
        if (check.Ok()) {
            EXPECT_TRUE(recorder.Log.empty());
            continue;
        }
        const std::string name = PalvoroConvert::LocationProblemName(check.Problem);
        std::vector<std::string> named = c.Numbers;
        named.push_back("survey");
        // An assertion that ends the test, because the next lines index both entries.
        ASSERT_EQ(recorder.Log.size(), 2u);
        EXPECT_EQ(recorder.Log[0], Message(simpleKeys[static_cast<int>(check.Problem)], c.Numbers));
        EXPECT_EQ(recorder.Log[1], Message(name.c_str(), named));
        // Message leaves an unfilled placeholder in its own text as well, so equality alone would
        // not reveal one.
        EXPECT_EQ(recorder.Log[1].find("%s"), std::string::npos) << recorder.Log[1];

        // study-dump --locations prints the same line.
        const std::string command = std::string(PALVORO_STUDY_DUMP) + " --locations " + file;
        FILE* pipe = popen(command.c_str(), "r");
        ASSERT_NE(pipe, nullptr);
        std::string out;
        char buffer[256];
        // Output longer than the buffer arrives in pieces and is joined, and the pipe is read to
        // its end before pclose collects the exit status.
        while (fgets(buffer, sizeof buffer, pipe) != nullptr)
            out += buffer;
        // Finding a location problem is not a failure of the tool, so its exit status is still 0.
        EXPECT_EQ(pclose(pipe), 0);
        EXPECT_EQ(out, "locations dataset=1 " + c.Described + "\n");
    }
}

// The sample's follow-up is located column by column, so it goes to the fixed-column types; the
// person file records no locations and is refused there.
TEST(VariableLocationsTest, TheSampleLocatesFollowupAndNotPersons)
{
    const Testing::TRun run =
        Testing::RunTool(std::string(PALVORO_STUDY_DUMP) + " --locations " + Testing::Quoted(PALVORO_DEMO_STUDY));
    EXPECT_EQ(run.ExitCode, 0);
    EXPECT_EQ(run.Output, "locations dataset=1 UNDEFINED_VAR_WIDTH 1\nlocations dataset=2 ok\n");

    Palvoro::TStudy study{FileUtils::TFileName(PALVORO_DEMO_STUDY), true};
    Testing::TExportRecorder recorder;
    // Index 0 here is the dataset that the dump prints as dataset=1.
    EXPECT_FALSE(Ombrix::CheckVarColumns(study.GetDatasetAtIndex(0)));
    ASSERT_EQ(recorder.Log.size(), 1u);
    EXPECT_EQ(recorder.Log[0], Message("UNDEFINED_VAR_WIDTH_SIMPLE", {"1"}));
    EXPECT_TRUE(Ombrix::CheckVarColumns(study.GetDatasetAtIndex(1)));
    // The recorder spans both calls, so an unchanged count shows that the passing dataset logged
    // nothing.
    EXPECT_EQ(recorder.Log.size(), 1u);
}

} // namespace
