// Both datasets of the sample through the File menu's Export Dataset, on the real main window
// offscreen, at every position of its save dialog: each file written is read by an outside
// reader (pspp, readstat, pandas, dbfread, a DIF reader of the public description), holds the
// cases and variables study-dump counts, and the next run proposes the type and folder the run
// before remembered. The typed name is always result.txt: the type's extension replaces it.
#include <QAction>
#include <QMenu>
#include <QTreeWidget>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <sstream>

#include <gtest/gtest.h>

#include "core/StringUtils.h"
#include "fileutils/FileUtils.h"
#include "ombrix/MainForm.h"
#include "ombrix/Settings.h"
#include "ombrix/export/ExportFileTypes.h"
#include "platform/Registry.h"
#include "platform/StaDev.h"
#include "study-dump/StudyDump.h"
#include "study-export/StudyExport.h"
#include "tests/core/ReaderOutput.h"
#include "tests/core/RunTool.h"
#include "tests/fileutils/TestSupport.h"
#include "tests/jovstatexport/DifReader.h"
#include "tests/jovstatexport/NativeReading.h"
#include "tests/jovstatexport/PsppCommandFile.h"
#include "tests/jovstatexport/SampleDump.h"
#include "tests/jovstatexport/StatisticaSetting.h"
#include "tests/ombrix/ExportTesting.h"
#include "tests/ombrix/OmbrixTesting.h"
#include "translation/LanguageLoader.h"

using Testing::Quoted;

namespace {

const std::string Sample = PALVORO_DEMO_STUDY;

struct TSampleDataset {
    const char* Name; // its tree node
    int ID;
    // Every variable has a start column and a width, so the fixed-column types write.
    bool HasLocations;
};

void PrintTo(const TSampleDataset& Dataset, std::ostream* Out) { *Out << Dataset.Name; }

// What a dataset at one position must give.
struct TCounts {
    std::size_t Cases = 0, Variables = 0;
};

TCounts DumpedCounts(int DatasetID)
{
    std::ostringstream dump;
    EXPECT_EQ(StudyDump::DumpStudy(Sample, StudyDump::TDumpOptions(), dump), 0);
    for (const std::string& line : Testing::Lines(dump.str()))
        if (line.starts_with("dataset ") && SampleDump::Field(line, "id") == std::to_string(DatasetID))
            return {std::stoul(SampleDump::Field(line, "cases")), std::stoul(SampleDump::Field(line, "vars"))};
    ADD_FAILURE() << "study-dump lists no dataset " << DatasetID;
    return {};
}

std::string Remembered(const std::string& Value)
{
    platform::Registry registry;
    registry.OpenKey("\\Software\\Palvoro\\Ombrix\\Last Dir", true);
    return registry.ReadString(Value).value_or("<none>");
}

using Testing::Listing;

bool Has(const std::string& Output, const std::string& Text) { return Output.find(Text) != std::string::npos; }

// pspp reads the file (Command GET or IMPORT) without a warning and saves its cases as CSV.
void ExpectPsppCounts(const std::string& Command, const std::string& File, const TCounts& Counts)
{
    const std::string syntax = File + ".sps", csv = File + ".csv";
    Testing::WriteWholeFile(syntax, Command + " FILE=" + Testing::SpssQuoted(File) + ".\nDISPLAY DICTIONARY.\n" +
                                        "SAVE TRANSLATE /OUTFILE=" + Testing::SpssQuoted(csv) +
                                        " /TYPE=CSV /FIELDNAMES /REPLACE.\n");
    const Testing::TRun run = Testing::RunReader("pspp -o " + Quoted(File + ".txt") + " " + Quoted(syntax));
    EXPECT_EQ(run.ExitCode, 0) << run.Output;
    EXPECT_FALSE(Has(run.Output, "warning:")) << run.Output;
    EXPECT_FALSE(Has(run.Output, "error:")) << run.Output;
    ASSERT_TRUE(std::filesystem::exists(csv)) << run.Output;
    const auto rows = Testing::ReadCsvRows(Testing::ReadWholeFile(csv));
    ASSERT_EQ(rows.size(), Counts.Cases + 1);
    EXPECT_EQ(rows[0].size(), Counts.Variables);
}

// readstat's summary of a file: its columns, its rows when Rows, the release when Version; with
// Rows it reads every value too.
void ExpectReadstatCounts(const std::string& File, const TCounts& Counts, bool Rows, const std::string& Version = "")
{
    const Testing::TRun info = Testing::RunReader("readstat " + Quoted(File));
    ASSERT_EQ(info.ExitCode, 0) << info.Output;
    EXPECT_TRUE(Has(info.Output, "Columns: " + std::to_string(Counts.Variables) + "\n")) << info.Output;
    if (!Version.empty()) {
        EXPECT_TRUE(Has(info.Output, "Format version: " + Version + "\n")) << info.Output;
    }
    if (!Rows)
        return;
    EXPECT_TRUE(Has(info.Output, "Rows: " + std::to_string(Counts.Cases) + "\n")) << info.Output;
    const Testing::TRun values = Testing::RunReader("readstat " + Quoted(File) + " " + Quoted(File + ".csv"));
    EXPECT_EQ(values.ExitCode, 0) << values.Output;
}

// A Python reader's "CASES VARIABLES" line.
void ExpectPythonCounts(const std::string& Script, const std::string& File, const TCounts& Counts)
{
    const std::string script = File + ".py";
    Testing::WriteWholeFile(script, Script);
    const Testing::TRun run = Testing::RunReader("/usr/bin/python3 " + Quoted(script) + " " + Quoted(File));
    std::filesystem::remove(script);
    ASSERT_EQ(run.ExitCode, 0) << run.Output.substr(0, 2000);
    EXPECT_EQ(run.Output, std::to_string(Counts.Cases) + " " + std::to_string(Counts.Variables) + "\n");
}

const char* const PandasStata = "import sys, pandas\n"
                                "f = pandas.read_stata(sys.argv[1], convert_categoricals=False)\n"
                                "print(f.shape[0], f.shape[1])\n";
const char* const PandasText = "import sys, pandas\n"
                               "f = pandas.read_csv(sys.argv[1], sep='\\t', header=None, dtype=str,\n"
                               "                    keep_default_na=False, encoding='cp1252')\n"
                               "print(f.shape[0], f.shape[1])\n";
const char* const Dbfread = "import sys, dbfread\n"
                            "t = dbfread.DBF(sys.argv[1], encoding='cp850')\n"
                            "print(sum(1 for r in t), len(t.field_names))\n";

// One run of the table: where its files went and what they must hold.
struct TExported {
    std::string Folder; // with a trailing "/"
    TCounts Counts;
    int DatasetID;
    std::string File(const std::string& Extension) const { return Folder + "result." + Extension; }
};

// A row of the table: the dialog position, the files it writes beside result, and their readers.
struct TPositionRow {
    int Position;
    bool FakeStatistica;
    std::vector<std::string> Written;
    std::function<void(const TExported&)> Read;
};

const std::vector<TPositionRow>& Rows()
{
    static const std::vector<TPositionRow> rows = {
        {1, false, {"result.sav"},
         [](const TExported& E) {
             ExpectPsppCounts("GET", E.File("sav"), E.Counts);
             ExpectReadstatCounts(E.File("sav"), E.Counts, true);
         }},
        // readstat takes seconds over the values of a large portable file: its summary only.
        {2, false, {"result.por"},
         [](const TExported& E) {
             ExpectPsppCounts("IMPORT", E.File("por"), E.Counts);
             ExpectReadstatCounts(E.File("por"), E.Counts, false);
         }},
        {3, false, {"result.dat", "result.sps"},
         [](const TExported& E) {
             const Testing::TScratchFolder scratch;
             const Testing::TPsppResult pspp = Testing::RunPsppCommandFile(scratch, E.File("sps"));
             EXPECT_EQ(pspp.ExitCode, 0) << pspp.Output;
             EXPECT_TRUE(pspp.Complaints.empty()) << pspp.Output;
             ASSERT_EQ(pspp.Cases.size(), E.Counts.Cases + 1);
             EXPECT_EQ(pspp.Cases[0].size(), E.Counts.Variables);
         }},
        // No reader runs a SAS program: its data file must be the fixed-format one (compared below).
        {4, false, {"result.dat", "result.sas"}, [](const TExported&) {}},
        {5, false, {"result.dta", "result.missRecode"},
         [](const TExported& E) {
             EXPECT_EQ(Testing::ReadWholeFile(E.File("dta"))[0], char(113));
             ExpectReadstatCounts(E.File("dta"), E.Counts, true, "113");
             ExpectPythonCounts(PandasStata, E.File("dta"), E.Counts);
         }},
        {6, false, {"result.dta"},
         [](const TExported& E) {
             EXPECT_EQ(Testing::ReadWholeFile(E.File("dta"))[0], char(110));
             ExpectReadstatCounts(E.File("dta"), E.Counts, true, "110");
         }},
        // Without the library's setting only the driver's message.
        {7, false, {}, nullptr},
        // The stand-in library writes every call after the opening one into the file it opened,
        // which became result.sta: a name per variable, a value per variable and case, the close.
        {7, true, {"result.missRecode", "result.sta"},
         [](const TExported& E) {
             const std::vector<std::string> calls = Testing::Lines(Testing::ReadWholeFile(E.File("sta")));
             ASSERT_FALSE(calls.empty());
             std::size_t names = 0, values = 0;
             for (const std::string& call : calls) {
                 names += call.starts_with("21 ");
                 values += call.starts_with("34 ");
             }
             EXPECT_EQ(names, E.Counts.Variables);
             EXPECT_EQ(values, E.Counts.Variables * E.Counts.Cases);
             EXPECT_EQ(calls.back(), "12 7");
         }},
        // The native set is the tool's, byte for byte.
        {8, false, {"result.dkm", "result.ind", "result.jsf"},
         [](const TExported& E) {
             std::filesystem::create_directories(E.Folder + "tool/temp");
             StudyExport::TOptions options;
             options.Study = Sample;
             options.Kind = StudyExport::TOptions::DATASET_EXPORT;
             options.Dataset = std::to_string(E.DatasetID);
             options.Request.Format = "jsf";
             options.Request.TempFolder = E.Folder + "tool/temp";
             options.Output = E.Folder + "tool/result.jsf";
             std::ostringstream err;
             ASSERT_EQ(StudyExport::Run(options, err), 0) << err.str();
             for (const char* extension : {"jsf", "ind", "dkm"})
                 EXPECT_EQ(Testing::ReadWholeFile(E.File(extension)), Testing::ReadWholeFile(E.Folder + "tool/result." + extension))
                     << extension;
             const Testing::TNativeSet set = Testing::TNativeSet::Read(E.Folder + "result");
             EXPECT_EQ(set.CaseCount, E.Counts.Cases);
             EXPECT_EQ(set.VariableCount, E.Counts.Variables);
         }},
        {9, false, {"result.dbf"}, [](const TExported& E) { ExpectPythonCounts(Dbfread, E.File("dbf"), E.Counts); }},
        {10, false, {"result.dif"},
         [](const TExported& E) {
             const Testing::TDifFile file = Testing::ReadDif(Testing::ReadWholeFile(E.File("dif")));
             ASSERT_EQ(file.Error, "");
             EXPECT_EQ(file.Count("VECTORS"), static_cast<long long>(E.Counts.Variables));
             EXPECT_EQ(file.Count("TUPLES"), static_cast<long long>(E.Counts.Cases));
             EXPECT_EQ(file.Tuples.size(), E.Counts.Cases);
         }},
        {11, false, {"result.dat"},
         [](const TExported& E) { EXPECT_EQ(Testing::Lines(Testing::ReadWholeFile(E.File("dat"))).size(), E.Counts.Cases); }},
        {12, false, {"result.txt"}, [](const TExported& E) { ExpectPythonCounts(PandasText, E.File("txt"), E.Counts); }},
    };
    return rows;
}

// TMPDIR names Folder while it lives; the readers, after it, use their own.
class TTemporaryFolder {
public:
    explicit TTemporaryFolder(const std::string& Folder)
    {
        if (const char* saved = std::getenv("TMPDIR"))
            MSaved = saved;
        setenv("TMPDIR", Folder.c_str(), 1);
    }
    ~TTemporaryFolder()
    {
        if (MSaved)
            setenv("TMPDIR", MSaved->c_str(), 1);
        else
            unsetenv("TMPDIR");
    }

private:
    std::optional<std::string> MSaved;
};

class DatasetExportInterop : public ::testing::TestWithParam<TSampleDataset> {
protected:
    void SetUp() override
    {
        Ombrix::SetArguments({});
        // The stand-in's own log would open a file per call: its data file tells enough.
        unsetenv("FAKE_STADEV_LOG");
        unsetenv("FAKE_STADEV_FAIL");
        Testing::SetStatisticaLibrary("");
        ASSERT_TRUE(MForm->OpenStudy(FileUtils::TFileName(Sample)));
        const QList<QTreeWidgetItem*> nodes =
            MForm->StudyView()->findItems(GetParam().Name, Qt::MatchExactly | Qt::MatchRecursive);
        ASSERT_FALSE(nodes.empty());
        MForm->StudyView()->setCurrentItem(nodes[0]);
        nodes[0]->setSelected(true);
    }
    void TearDown() override
    {
        platform::stadev::Unbind();
    }
    // One run of the File menu's action with the temporary folder TMPDIR names; what must hold
    // after any run is checked here. The readers run outside it.
    void Run(const std::string& FileName, int Position)
    {
        TTemporaryFolder temporary(Temp / "");
        Recorder.Log.clear();
        Recorder.Saves.push_back({FileName, Position});
        // As the user does: the File menu opens (and tests its items), then its item is chosen.
        QMenu* file = MForm->findChild<QMenu*>("FileMItem");
        ASSERT_NE(file, nullptr);
        emit file->aboutToShow();
        const QList<QAction*> items = file->actions();
        const auto item = std::find(items.begin(), items.end(), MForm->ExportDatasetAction());
        ASSERT_NE(item, items.end());
        ASSERT_TRUE((*item)->isEnabled());
        (*item)->trigger();
        Testing::ExpectIdle();
        EXPECT_TRUE(std::filesystem::is_empty(Temp / "")) << "the temporary folder is not empty";
        EXPECT_TRUE(Recorder.Saves.empty()) << "the dialog was not shown";
    }

    Testing::TFreshRegistry Registry;
    Testing::TScratchFolder Folder;
    Testing::TScratchFolder Temp;
    Testing::TExportRecorder Recorder;
    std::unique_ptr<Ombrix::TMainForm> MForm = std::make_unique<Ombrix::TMainForm>();
};

TEST_P(DatasetExportInterop, EveryPositionWritesWhatItsReaderTakes)
{
    const TSampleDataset& dataset = GetParam();
    const TCounts counts = DumpedCounts(dataset.ID);
    ASSERT_GT(counts.Cases, 0u);
    Translation::LangDB::TLanguageDB& db = Translation::GetCommonLangDB();
    const std::string noWidth = "!" + db.GetMessageTitle("UNDEFINED_VAR_WIDTH_SIMPLE") + "|" +
                                ReplaceFirst(db.GetMessageText("UNDEFINED_VAR_WIDTH_SIMPLE"), "%s1", "1");
    const std::string noLibrary = "!Export|" + Testing::NoStatisticaLibraryMessage();

    // The first run proposes SPSS and the program's folder; each later one what the run before chose.
    int proposedPosition = 1;
    std::string proposedFolder = Ombrix::LoadInitialDir("Export");
    std::map<int, std::string> written; // position -> its folder
    for (const TPositionRow& row : Rows()) {
        const int position = row.Position;
        const Ombrix::TExportFileType& type = Ombrix::GetExportFileType(position);
        SCOPED_TRACE(std::string(dataset.Name) + " at " + std::to_string(position) + " " + type.Description +
                     (row.FakeStatistica ? " with the library" : ""));
        const std::string folder = Folder / ("p" + std::to_string(position) + (row.FakeStatistica ? "-library" : ""));
        std::filesystem::create_directory(folder);
        if (row.FakeStatistica)
            Testing::SetStatisticaLibrary(FAKE_STADEV_PATH);
        Run(folder + "/result.txt", position);
        if (row.FakeStatistica)
            Testing::SetStatisticaLibrary("");

        ASSERT_FALSE(Recorder.Log.empty());
        EXPECT_EQ(Recorder.Log[0], "save Export Dataset|" + std::to_string(proposedPosition) + "|" + dataset.Name + "|" +
                                       proposedFolder);
        // Remembered before the column check and the export, refused or not.
        EXPECT_EQ(Remembered("Last FileType Export"), type.TypeKey);
        EXPECT_EQ(Remembered("Export"), folder);
        proposedPosition = position;
        proposedFolder = folder;

        if (type.FixedColumns && !dataset.HasLocations) {
            EXPECT_EQ(Recorder.Log, (std::vector<std::string>{Recorder.Log[0], noWidth}));
            EXPECT_TRUE(Listing(folder).empty());
            continue;
        }
        if (!row.Read) {
            EXPECT_EQ(Recorder.Log, (std::vector<std::string>{Recorder.Log[0], noLibrary}));
            EXPECT_TRUE(Listing(folder).empty());
            continue;
        }
        // A successful export shows nothing but the dialog.
        EXPECT_EQ(Recorder.Log.size(), 1u) << Recorder.Log.back();
        EXPECT_EQ(Listing(folder), row.Written);
        if (Listing(folder) != row.Written)
            continue;
        written[position] = folder + "/";
        row.Read(TExported{folder + "/", counts, dataset.ID});
    }

    // The SAS program's and the SPSS command file's data are the fixed-format file.
    if (dataset.HasLocations) {
        ASSERT_TRUE(written.count(11));
        const std::string fixed = Testing::ReadWholeFile(written[11] + "result.dat");
        for (int position : {3, 4}) {
            ASSERT_TRUE(written.count(position)) << position;
            EXPECT_EQ(Testing::ReadWholeFile(written[position] + "result.dat"), fixed) << position;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(TheSample, DatasetExportInterop,
                         ::testing::Values(TSampleDataset{"persons", 1, false},
                                           TSampleDataset{"followup", 2, true}),
                         [](const auto& Info) { return std::string(Info.param.Name); });

} // namespace
