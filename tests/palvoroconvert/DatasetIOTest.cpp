// The export driver and its entry point: the output's extension, the temporary file's number and
// its removal on every way out, the messages of failed exports, and a full disk.
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <stdexcept>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "computing/Conditions.h"
#include "computing/Recode.h"
#include "core/Exceptions.h"
#include "core/MessageBoxes.h"
#include "fileutils/FileUtils.h"
#include "fileutils/impl/SystemFile.h"
#include "jovstatexport/Export.h"
#include "jovstatexport/ExportTextData.h"
#include "palvoroconvert/DatasetIO.h"
#include "platform/BesideFile.h"
#include "platform/StaDev.h"
#include "tests/core/RunTool.h"
#include "tests/fileutils/FileSizeLimit.h"
#include "tests/jovstatexport/StatisticaSetting.h"
#include "tests/palvoroconvert/ConversionTesting.h"
#include "tests/palvoroconvert/ShownBoxes.h"
#include "tests/palvoroconvert/InterruptedExport.h"

namespace {

using ConversionTesting::TStudyFixture;

const char* const SmallStudy = "dataset 1 cases 3\nvar 1 numeric N\n values 1 2.5 .\nvar 2 dynamic T\n"
                               " values a \"b c\" \"\"\nend\n"
                               "dataset 2 cases 3\nvar 3 numeric BAD\n type uint8\n data 01\nend\n";

using Testing::TBoxes;

std::vector<std::string> FolderContent(const std::string& Folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(Folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// A writer that records the dataset it was given and ends its run with a chosen result, or
// with a fault of the program.
class TStubWriter : public JovstatExport::EXPORT {
public:
    TStubWriter(const std::string& Output, Jovstat::TDataset* Dataset) : EXPORT(Output, Dataset, 0, "", "")
    {
        DatasetFile = Dataset->GetFileName().GetNameAndExtension();
        DatasetPath = Dataset->GetFileName().GetFullName();
    }
    static inline std::int32_t Result = 0;
    static inline bool Throw = false;
    static inline std::string DatasetFile;
    static inline std::string DatasetPath;

protected:
    std::int32_t WriteDictionary() override
    {
        if (Throw)
            throw std::logic_error("a fault of the program");
        return 0;
    }
    std::int32_t WriteNumeric(std::int32_t, double, bool) override { return 0; }
    std::int32_t WriteString(std::int32_t, const char*, bool) override { return 0; }
    std::int32_t WriteDate(std::int32_t, const Utils::TDate&) override { return 0; }
    std::int32_t OpenOutput() override { return Result; }
    std::int32_t CloseOutput() override { return 0; }
};

std::unique_ptr<JovstatExport::EXPORT> NewStub(const std::string& Output, Jovstat::TDataset* Dataset,
                                               const DatasetIO::TExportOptions&)
{
    return std::make_unique<TStubWriter>(Output, Dataset);
}

const DatasetIO::TExportFormat StubFormat{"ExportStub", "stub", &NewStub};

struct TDriverFixture {
    TStudyFixture Study{SmallStudy};
    Testing::TScratchFolder Temp;
    Testing::TScratchFolder Out;
    FileUtils::TFileName TempBase{Temp / "x"};
    TBoxes Boxes;
};

TEST(DatasetIOTest, TheOutputTakesTheFormatsExtensionAndTheTemporaryFileGoes)
{
    TDriverFixture f;
    ASSERT_TRUE(DatasetIO::ExportDelimitedText(f.Study.Study(), 1, FileUtils::TFileName(f.Out / "data.sav"), f.TempBase));
    EXPECT_EQ(FolderContent(f.Out / ""), std::vector<std::string>{"data.txt"});
    EXPECT_EQ(Testing::ReadWholeFile(f.Out / "data.txt"), "1\ta\r\n2.5\tb c\r\n\t\r\n");
    EXPECT_TRUE(FolderContent(f.Temp / "").empty());
    EXPECT_TRUE(f.Boxes.Shown.empty());
}

TEST(DatasetIOTest, ExportSPSSWritesASystemFileUnderTheSavExtension)
{
    TDriverFixture f;
    ASSERT_TRUE(DatasetIO::ExportSPSS(f.Study.Study(), 1, FileUtils::TFileName(f.Out / "data.txt"), f.TempBase));
    EXPECT_EQ(FolderContent(f.Out / ""), std::vector<std::string>{"data.sav"});
    EXPECT_EQ(Testing::ReadWholeFile(f.Out / "data.sav").substr(0, 4), "$FL2");
    EXPECT_TRUE(FolderContent(f.Temp / "").empty());
    EXPECT_TRUE(f.Boxes.Shown.empty());
}

// The writer's own codes for an output that cannot be opened reach the user as the driver's message.
TEST(DatasetIOTest, ExportSPSSIntoAMissingFolderIsReportedAsSuch)
{
    TDriverFixture f;
    EXPECT_FALSE(DatasetIO::ExportSPSS(f.Study.Study(), 1, FileUtils::TFileName(f.Out / "no-such-folder/data.sav"),
                                       f.TempBase));
    EXPECT_EQ(f.Boxes.Shown,
              std::vector<std::string>{
                  "Export: Export failed. The export routine returned the following error:\nDirectory not found."});
    EXPECT_TRUE(FolderContent(f.Temp / "").empty());
    EXPECT_TRUE(FolderContent(f.Out / "").empty());
}

// The temporary file takes the first free number of a run's folder: names taken there, a link
// pointing nowhere too, are passed over and left.
TEST(DatasetIOTest, TheTemporaryFileTakesTheFirstFreeNumber)
{
    Testing::TScratchFolder run;
    Testing::WriteWholeFile(run / "Temp#1.Jovstat", "one");
    ASSERT_EQ(::symlink((run / "nowhere").c_str(), (run / "Temp#2.Jovstat").c_str()), 0);
    EXPECT_EQ(DatasetIO::GetJovstatTempFileName(FileUtils::TFileName(run / "x")).GetNameAndExtension(),
              "Temp#3.Jovstat");
}

// A run keeps its temporary in a folder of its own, made anew under a name no other run takes,
// never in a folder that bears its number already (a run of another PID namespace may have
// made it). The next run removes the folders of ended runs, told by their lock, whatever their
// number; a folder whose lock is held stays as it is, whatever its number, and so do other names.
TEST(DatasetIOTest, ARunsFolderIsItsOwnAndOnlyEndedRunsFoldersGo)
{
    TDriverFixture f;
    Testing::WriteWholeFile(f.Temp / "Temp#1.Jovstat", "one");
    const std::string user = DatasetIO::ExportTempFolder(f.TempBase);
    EXPECT_EQ(user, f.Temp / ("palvoro-export-" + std::to_string(::geteuid())));
    ASSERT_EQ(::mkdir(user.c_str(), 0700), 0);
    const std::string own = std::to_string(::getpid());
    const std::string ended = std::to_string(Testing::EndedProcess());
    enum TLock { NO_LOCK_FILE, HELD, FREE, FIFO };
    const struct {
        std::string Name;
        TLock Lock;
        bool Stays;
    } folders[] = {
        {own, NO_LOCK_FILE, true},                 // an older version's name, this number
        {own + "-live01", HELD, true},             // a live run of this number elsewhere
        {ended + "-live02", HELD, true},           // a live run whose number means nothing here
        {"new-" + ended + "-live03", HELD, true},  // one being made
        {own + "-dead01", FREE, false},            // an ended run of this number
        {ended + "-dead02", FREE, false},
        {"new-" + ended + "-dead03", FREE, false}, // cut while it was made
        {ended, NO_LOCK_FILE, false},              // an older version's, ended
        {ended + "-fifo01", FIFO, true},           // no lock file of ours: never opened
        {ended + "-notours", FREE, true},          // other names
        {"temporaries", FREE, true},
    };
    std::vector<int> locks;
    for (const auto& folder : folders) {
        const std::string name = user + "/" + folder.Name;
        ASSERT_EQ(::mkdir(name.c_str(), 0700), 0);
        Testing::WriteWholeFile(name + "/Temp#1.Jovstat", "a run's");
        if (folder.Lock == NO_LOCK_FILE)
            continue;
        if (folder.Lock == FIFO) {
            ASSERT_EQ(::mkfifo((name + "/running").c_str(), 0600), 0);
            continue;
        }
        const int lock = ::open((name + "/running").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        ASSERT_GE(lock, 0);
        if (folder.Lock == HELD) {
            ASSERT_TRUE(platform::TryLockFile(lock, true));
            locks.push_back(lock);
        } else {
            ::close(lock);
        }
    }
    TStubWriter::Result = 0;
    TStubWriter::Throw = false;
    ASSERT_TRUE(DatasetIO::RunExport(f.Study.Study(), 1, FileUtils::TFileName(f.Out / "data"), f.TempBase, StubFormat));
    EXPECT_TRUE(f.Boxes.Shown.empty());
    // Its own folder, "<pid>-<six>", new and gone again.
    const std::string run = std::filesystem::path(TStubWriter::DatasetPath).parent_path().filename().string();
    EXPECT_EQ(run.size(), own.size() + 7) << run;
    EXPECT_EQ(run.rfind(own + "-", 0), 0u) << run;
    EXPECT_EQ(TStubWriter::DatasetFile, "Temp#1.Jovstat");
    for (const auto& folder : folders) {
        SCOPED_TRACE(folder.Name);
        EXPECT_NE(run, folder.Name);
        const std::string name = user + "/" + folder.Name;
        EXPECT_EQ(std::filesystem::exists(name), folder.Stays);
        if (folder.Stays) {
            EXPECT_EQ(Testing::ReadWholeFile(name + "/Temp#1.Jovstat"), "a run's");
        }
    }
    EXPECT_FALSE(std::filesystem::exists(user + "/" + run));
    for (const int lock : locks)
        ::close(lock);
    EXPECT_EQ(FolderContent(f.Temp / ""),
              (std::vector<std::string>{"Temp#1.Jovstat", "palvoro-export-" + std::to_string(::geteuid())}));
}

namespace {

// Whether Fd is the lock file of a run's folder still under its staging name.
bool IsStagingLock(int Fd)
{
    std::error_code error;
    const std::filesystem::path file =
        std::filesystem::read_symlink("/proc/self/fd/" + std::to_string(Fd), error);
    return file.filename() == "running" && file.parent_path().filename().string().rfind("new-", 0) == 0;
}

bool SecondRunDone = false;
bool SecondRunSucceeded = false;
TDriverFixture* Interleaved = nullptr;

} // namespace

// A run ended while its folder still bears its staging name, its lock file made and about to be
// locked: the next run removes that folder. A second run that starts at that moment, in another
// process, and takes the folder for an ended run's, leaves the first to make another one: both
// succeed, and nothing of either stays.
TEST(DatasetIOTest, ARunsFolderLeftOrTakenUnderItsStagingNameIsReclaimed)
{
    TStubWriter::Result = 0;
    TStubWriter::Throw = false;
    {
        TDriverFixture f;
        const std::string user = DatasetIO::ExportTempFolder(f.TempBase);
        const pid_t child = ::fork();
        if (child == 0) {
            platform::SetLockHook([](int Fd) {
                if (IsStagingLock(Fd))
                    ::_exit(9);
                return 0;
            });
            DatasetIO::RunExport(f.Study.Study(), 1, FileUtils::TFileName(f.Out / "data"), f.TempBase, StubFormat);
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 9);
        const std::vector<std::string> left = FolderContent(user);
        ASSERT_EQ(left.size(), 1u);
        EXPECT_EQ(left[0].rfind("new-" + std::to_string(child) + "-", 0), 0u) << left[0];
        ASSERT_TRUE(
            DatasetIO::RunExport(f.Study.Study(), 1, FileUtils::TFileName(f.Out / "data"), f.TempBase, StubFormat));
        EXPECT_FALSE(std::filesystem::exists(user));
        EXPECT_TRUE(f.Boxes.Shown.empty());
    }
    TDriverFixture f;
    Interleaved = &f;
    SecondRunDone = false;
    platform::SetLockHook([](int Fd) {
        if (SecondRunDone || !IsStagingLock(Fd))
            return 0;
        SecondRunDone = true;
        const pid_t second = ::fork();
        if (second == 0) {
            platform::SetLockHook(nullptr);
            ::_exit(DatasetIO::RunExport(Interleaved->Study.Study(), 1, FileUtils::TFileName(Interleaved->Out / "two"),
                                         Interleaved->TempBase, StubFormat)
                        ? 0
                        : 1);
        }
        int status = 0;
        SecondRunSucceeded = ::waitpid(second, &status, 0) == second && WIFEXITED(status) && WEXITSTATUS(status) == 0;
        return 0;
    });
    const bool first =
        DatasetIO::RunExport(f.Study.Study(), 1, FileUtils::TFileName(f.Out / "one"), f.TempBase, StubFormat);
    platform::SetLockHook(nullptr);
    EXPECT_TRUE(SecondRunDone);
    EXPECT_TRUE(SecondRunSucceeded);
    EXPECT_TRUE(first);
    EXPECT_TRUE(f.Boxes.Shown.empty());
    EXPECT_FALSE(std::filesystem::exists(DatasetIO::ExportTempFolder(f.TempBase)));
}

TEST(DatasetIOTest, FailuresAreMessagesAndLeaveNoTemporaryFile)
{
    struct TCase {
        const char* Name;
        int Dataset;
        bool Stub;
        std::int32_t Result;
        const char* CaseSelection;
        const char* Message;
    };
    const TCase cases[] = {
        {"writer result", 1, true, 33, "",
         "Export: Export failed. The export routine returned the following error:\nFile in use."},
        {"unknown code", 1, true, 77, "",
         "Export: Export failed. The export routine returned the following error:\nUndefined Error number: 77."},
        {"case selection", 1, false, 0, "N >> 1", "Export: Export failed. Unable to interpret case selection: "},
        {"unknown variable", 1, false, 0, "NOSUCH = 1", "Export: Export failed. "},
        {"damaged column", 2, false, 0, "", "Export: Export failed. "},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TDriverFixture f;
        TStubWriter::Result = c.Result;
        TStubWriter::Throw = false;
        DatasetIO::TExportOptions options;
        options.CaseSelection = c.CaseSelection;
        EXPECT_FALSE(DatasetIO::RunExport(f.Study.Study(), c.Dataset, FileUtils::TFileName(f.Out / "data"), f.TempBase,
                                          c.Stub ? StubFormat : DatasetIO::DelimitedTextFormat(), options));
        ASSERT_EQ(f.Boxes.Shown.size(), 1u);
        EXPECT_EQ(f.Boxes.Shown[0].rfind(c.Message, 0), 0u) << f.Boxes.Shown[0];
        EXPECT_TRUE(FolderContent(f.Temp / "").empty());
        if (!c.Stub) {
            EXPECT_TRUE(FolderContent(f.Out / "").empty());
        }
    }
}

TEST(DatasetIOTest, AFaultOfTheProgramStillReachesTheErrorReportAfterTheCleanUp)
{
    TDriverFixture f;
    TStubWriter::Result = 0;
    TStubWriter::Throw = true;
    EXPECT_THROW(DatasetIO::RunExport(f.Study.Study(), 1, FileUtils::TFileName(f.Out / "data"), f.TempBase, StubFormat),
                 std::logic_error);
    TStubWriter::Throw = false;
    EXPECT_TRUE(f.Boxes.Shown.empty());
    EXPECT_TRUE(FolderContent(f.Temp / "").empty());
}

// A bad selection or compute text is the export's message, naming what is wrong and where; the
// tool ends with 1 and leaves neither output nor temporary file. A condition that does not read
// is a command line the tool cannot read: its one line and 2.
TEST(DatasetIOTest, BadSelectionAndComputeTextsAreClearMessages)
{
    const struct {
        const char* Option;
        const char* Message;
    } cases[] = {
        {"--cases 'NOSUCH = 1'", "The case selection names the variable 'NOSUCH', which the dataset does not hold."},
        {"--cases '(N = 1 Or N = 2'", "The parenthesis '(' at '(N = 1 Or N = 2' in the case selection is not closed."},
        {"--cases 'N = 1) Or N = 2'",
         "The parenthesis ')' at ') Or N = 2' in the case selection has no '(' before it."},
        {"--cases 'N ='", "Unable to interpret case selection: a value is missing in the term 'N ='."},
        {"--cases 'N N = 1'", "Unexpected 'N' after the variable name 'N' in the case selection's term 'N N = 1'."},
        {"--cases 'N = 1x'",
         "Unable to interpret case selection: '1x' is not a number or a number range (such as 1-5) in the term "
         "'N = 1x'."},
        {"--cases 'N = 1 junk'",
         "Unable to interpret case selection: '1 junk' is not a number or a number range (such as 1-5) in the "
         "term 'N = 1 junk'."},
        {"--cases 'N 1'", "The term 'N 1' of the case selection has no operator (=, <>, <, <=, > or >=)."},
        {"--cases ' '", "The case selection is empty."},
        {"--cases 'N = 1 Or'", "The case selection 'N = 1 Or' ends with 'Or', which has no condition after it to join."},
        {"--cases \"T = 'a\"", "A quote is not closed in the case selection's term 'T = 'a'."},
        {"--compute \"S='a'-'b'\" --type 1",
         "Text values cannot be combined with '-'; a text definition joins texts with '+'."},
        {"--compute 'S=Abs(N)' --type 1", "A function gives a number, not a text or a date."},
        {"--compute \"D='2009-03-19'+'2009-03-20'\" --type 3",
         "Date values cannot be combined with '+' or '-'; a date definition takes one date."},
        // Once a stack overflow that left the temporary file behind.
        {"--compute 'Q=Abs(Q)'", "The computed variable 'Q' refers to itself."},
    };
    TStudyFixture study(SmallStudy);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Option);
        Testing::TScratchFolder temp;
        Testing::TScratchFolder out;
        const Testing::TRun run =
            Testing::RunTool(std::string(PALVORO_STUDY_EXPORT) + " '" + study.Folder() / "study.Palvoro" +
                             "' --dataset 1 --format text " + c.Option + " --temp '" + temp / "" + "' '" +
                             out / "data.txt" + "'");
        const std::string option = c.Option;
        // Both refused before the export, each in one line that repeats its text without the
        // shell's quotes.
        const std::size_t opening = option.find_first_of("'\"");
        const std::string text = option.substr(opening + 1, option.find(option[opening], opening + 1) - opening - 1);
        std::string message = c.Message;
        message.pop_back();
        EXPECT_EQ(run.ExitCode, 2) << run.Output;
        EXPECT_EQ(run.Output, "study-export: " + option.substr(0, opening) + text + ": " + message +
                                  " (see study-export --help)\n");
        EXPECT_TRUE(FolderContent(temp / "").empty());
        EXPECT_TRUE(FolderContent(out / "").empty());
    }
}

// The tool under a file-size limit: the child's writes fail instead of the test's.
TEST(DatasetIOTest, AFileSizeLimitIsNamedAndLeavesNothingPartial)
{
    // Single-digit codes pack into half bytes in the statistics dataset but take two bytes
    // each as text, so the text output is the larger file by far.
    std::string source = "dataset 1 cases 20000\n";
    for (int v = 1; v <= 8; ++v) {
        source += "var " + std::to_string(v) + " numeric V" + std::to_string(v) + "\n values";
        for (int i = 0; i < 20000; ++i)
            source += " " + std::to_string((i * v) % 9 + 1);
        source += "\n";
    }
    source += "end\n";
    TStudyFixture study(source);
    Testing::TScratchFolder temp;
    Testing::TScratchFolder out;
    const std::string tool = std::string(PALVORO_STUDY_EXPORT) + " '" + study.Folder() / "study.Palvoro" +
                             "' --dataset 1 --format text --temp '" + temp / "" + "' '" + out / "data.txt" + "'";
    const Testing::TRun written = Testing::RunTool(tool);
    ASSERT_EQ(written.ExitCode, 0) << written.Output;
    const auto textSize = std::filesystem::file_size(out / "data.txt");
    std::filesystem::remove(out / "data.txt");
    ASSERT_GT(textSize, 300000u);

    // The limit reached while the study is converted is named as the writers name it.
    const Testing::TRun conversion = Testing::RunTool("prlimit --fsize=20000 " + tool);
    EXPECT_EQ(conversion.ExitCode, 1);
    EXPECT_NE(
        conversion.Output.find("Export failed. The export routine returned the following error:\nFile too large."),
        std::string::npos)
        << conversion.Output;
    EXPECT_TRUE(FolderContent(temp / "").empty());
    EXPECT_TRUE(FolderContent(out / "").empty());

    Testing::WriteWholeFile(out / "data.txt", "the older export");
    // An existing OUT needs --replace; the older file stays when the export fails.
    std::string replacing = tool;
    replacing.replace(replacing.find("--format text"), 13, "--format text --replace");
    const Testing::TRun output = Testing::RunTool("prlimit --fsize=250000 " + replacing);
    EXPECT_EQ(output.ExitCode, 1);
    // The limit, not a full disk, is the reason the writer names.
    EXPECT_NE(output.Output.find("The export routine returned the following error:\nFile too large."),
              std::string::npos)
        << output.Output;
    EXPECT_TRUE(FolderContent(temp / "").empty());
    EXPECT_EQ(FolderContent(out / ""), std::vector<std::string>{"data.txt"});
    EXPECT_EQ(Testing::ReadWholeFile(out / "data.txt"), "the older export");
}

} // namespace

namespace {

// With --replace an export replaces its own format's files once the new ones are complete, and
// no other: a failed export keeps them, and the files of other formats' names (a Stata 8
// report, a command file) stay as they are, also where the SPSS file leaves missing values out.
TEST(DatasetIOTest, AReplacingToolExportTouchesOnlyItsFormatsFiles)
{
    TStudyFixture study("dataset 1 cases 2\nvar 1 numeric N\n values 1 2\n missing 1 less-equal -1\n"
                        " missing 2 greater-equal 99\nend\n");
    Testing::TScratchFolder temp;
    Testing::TScratchFolder out;
    const std::string report = out / "data.missRecode";
    auto exportSav = [&](const std::string& Options) {
        return Testing::RunTool(std::string(PALVORO_STUDY_EXPORT) + " '" + study.Folder() / "study.Palvoro" +
                                "' --dataset 1 --format sav --replace " + Options + " --temp '" + temp / "" + "' '" +
                                out / "data" + "'");
    };
    Testing::WriteWholeFile(out / "data.sav", "older data");
    Testing::WriteWholeFile(report, "a Stata report");
    Testing::WriteWholeFile(out / "data.sps", "another format's");

    const Testing::TRun failed = exportSav("--vars NOSUCH");
    EXPECT_EQ(failed.ExitCode, 1) << failed.Output;
    EXPECT_EQ(Testing::ReadWholeFile(out / "data.sav"), "older data");

    const Testing::TRun replaced = exportSav("");
    EXPECT_EQ(replaced.ExitCode, 0) << replaced.Output;
    EXPECT_NE(replaced.Output.find("LO THRU -1 left out"), std::string::npos) << replaced.Output;
    EXPECT_EQ(FolderContent(out / ""), (std::vector<std::string>{"data.missRecode", "data.sav", "data.sps"}));
    EXPECT_NE(Testing::ReadWholeFile(out / "data.sav"), "older data");
    EXPECT_EQ(Testing::ReadWholeFile(report), "a Stata report");
    EXPECT_EQ(Testing::ReadWholeFile(out / "data.sps"), "another format's");
    EXPECT_TRUE(FolderContent(temp / "").empty());
}

TEST(DatasetIOTest, OptionsReachTheExporterSelectionsComputeEntriesAndFlags)
{
    TDriverFixture f;
    DatasetIO::TExportOptions options;
    options.VariableSelection = "N";
    options.CaseSelection = "N > 1";
    options.Delimiter = ";";
    options.Flags = JovstatExport::EXPORT_TEXTDATA::NameRowFlag;
    DatasetIO::TCompute twice;
    twice.Definition = Computing::ParseDefinition("Z=N*2", 0);
    options.Computes.push_back(twice);
    ASSERT_TRUE(DatasetIO::RunExport(f.Study.Study(), 1, FileUtils::TFileName(f.Out / "data"), f.TempBase,
                                     DatasetIO::DelimitedTextFormat(), options));
    // The computed variable was asked for by name: the selection keeps it after the stored
    // ones, and may name it, alone too.
    EXPECT_EQ(Testing::ReadWholeFile(f.Out / "data.txt"), "N;Z\r\n2.5;5\r\n");
    options.VariableSelection = "z";
    ASSERT_TRUE(DatasetIO::RunExport(f.Study.Study(), 1, FileUtils::TFileName(f.Out / "data"), f.TempBase,
                                     DatasetIO::DelimitedTextFormat(), options));
    EXPECT_EQ(Testing::ReadWholeFile(f.Out / "data.txt"), "Z\r\n5\r\n");
    options.VariableSelection.clear();
    ASSERT_TRUE(DatasetIO::RunExport(f.Study.Study(), 1, FileUtils::TFileName(f.Out / "data"), f.TempBase,
                                     DatasetIO::DelimitedTextFormat(), options));
    EXPECT_EQ(Testing::ReadWholeFile(f.Out / "data.txt"), "N;T;Z\r\n2.5;b c;5\r\n");
    EXPECT_TRUE(FolderContent(f.Temp / "").empty());
}

} // namespace

namespace {

// Each format writes exactly the files its driver format names, the ones the browser asks about
// and the tool replaces, and no other: what the SPSS formats cannot hold is told to the caller,
// not put in a file beside the data (whose name another format's report may have).
TEST(DatasetIOTest, EveryFormatWritesTheFilesItNamesAndTellsWhatItLeftOut)
{
    struct TCase {
        const DatasetIO::TExportFormat& Format;
        std::vector<std::string> Files; // sorted
        bool LeavesOut;
    };
    std::vector<TCase> cases = {
        {DatasetIO::SpssFormat(), {"data.sav"}, true},
        {DatasetIO::SPSSPortableFormat(), {"data.por"}, true},
        {DatasetIO::SPSSSyntaxFormat(), {"data.dat", "data.sps"}, true},
        {DatasetIO::SASSyntaxFormat(), {"data.dat", "data.sas"}, false},
        {DatasetIO::Stata8Format(), {"data.dta", "data.missRecode"}, false},
        {DatasetIO::Stata7Format(), {"data.dta"}, false},
        {DatasetIO::Jsf96Format(), {"data.dkm", "data.ind", "data.jsf"}, false},
        {DatasetIO::DBaseFormat(), {"data.dbf"}, false},
        {DatasetIO::DIFFormat(), {"data.dif"}, false},
        {DatasetIO::FixedFormatASCIIFormat(), {"data.dat"}, false},
        {DatasetIO::DelimitedTextFormat(), {"data.txt"}, false},
    };
    Testing::TScratchFolder config;
#ifdef FAKE_STADEV_PATH
    setenv("XDG_CONFIG_HOME", (config / "").c_str(), 1);
    unsetenv("FAKE_STADEV_FAIL");
    unsetenv("FAKE_STADEV_LOG");
    Testing::SetStatisticaLibrary(FAKE_STADEV_PATH);
    cases.push_back({DatasetIO::StatisticaFormat(), {"data.missRecode", "data.sta"}, false});
#endif
    // Two open ranges and a value: the SPSS formats keep the later range and the value.
    TStudyFixture study("dataset 1 cases 3\nvar 1 numeric N\n field 145 i32 1\n field 149 i32 5\n"
                        " values 1 2.5 .\n missing 1 less-equal -1\n missing 2 greater-equal 99\n"
                        " missing 3 discrete 5\nend\n");
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Format.EntryName);
        Testing::TScratchFolder out;
        Testing::TScratchFolder temp;
        TBoxes boxes;
        std::string leftOut = "unset";
        DatasetIO::TExportOptions options;
        options.LeftOut = &leftOut;
        const FileUtils::TFileName name(out / "data");
        ASSERT_TRUE(DatasetIO::RunExport(study.Study(), 1, name, FileUtils::TFileName(temp / "x"), c.Format, options))
            << (boxes.Shown.empty() ? "" : boxes.Shown.front());
        EXPECT_EQ(FolderContent(out / ""), c.Files);
        std::vector<std::string> named;
        for (const FileUtils::TFileName& file : DatasetIO::ExportFiles(c.Format, name))
            named.push_back(file.GetName() + "." + file.GetExtension());
        std::sort(named.begin(), named.end());
        EXPECT_EQ(named, c.Files);
        if (c.LeavesOut)
            EXPECT_EQ(leftOut, "Missing values the SPSS file cannot hold (it keeps one range and one value, or three "
                               "values):\n  N: LO THRU -1 left out, 99 THRU HI, 5 kept\n");
        else
            EXPECT_EQ(leftOut, "");
    }
#ifdef FAKE_STADEV_PATH
    platform::stadev::Unbind();
    unsetenv("XDG_CONFIG_HOME");
#endif
}

// Every writer refuses an existing target it may not replace: a read-only file, whichever of the
// format's files it is, gives "No write access" and leaves the folder as it was, root or not.
TEST(DatasetIOTest, EveryWriterRefusesAReadOnlyTarget)
{
    using TEntry = bool (*)(Palvoro::TStudy&, int, FileUtils::TFileName, const FileUtils::TFileName&);
    struct TCase {
        const char* Type;
        TEntry Entry;
        std::vector<std::string> Files;
    };
    std::vector<TCase> cases = {
        {"sav", &DatasetIO::ExportSPSS, {"sav"}},
        {"por", &DatasetIO::ExportSPSSPortable, {"por"}},
        {"sps", &DatasetIO::ExportSPSSSyntax, {"sps", "dat"}},
        {"sas", &DatasetIO::ExportSASSyntax, {"sas", "dat"}},
        {"dta8", &DatasetIO::ExportSTATA8, {"dta", "missRecode"}},
        {"dta7", &DatasetIO::ExportSTATA7, {"dta"}},
        {"jsf96", &DatasetIO::ExportJsf96, {"jsf", "ind", "dkm"}},
        {"dbf", &DatasetIO::ExportDBase, {"dbf"}},
        {"dif", &DatasetIO::ExportDIF, {"dif"}},
        {"dat", &DatasetIO::ExportFixedFormatASCII, {"dat"}},
        {"txt", &DatasetIO::ExportDelimitedText, {"txt"}},
    };
    Testing::TScratchFolder config;
#ifdef FAKE_STADEV_PATH
    setenv("XDG_CONFIG_HOME", (config / "").c_str(), 1);
    unsetenv("FAKE_STADEV_FAIL");
    unsetenv("FAKE_STADEV_LOG");
    Testing::SetStatisticaLibrary(FAKE_STADEV_PATH);
    cases.push_back({"sta", &DatasetIO::ExportStatistica, {"sta", "missRecode"}});
#endif
    TStudyFixture study("dataset 1 cases 3\nvar 1 numeric N\n field 145 i32 1\n field 149 i32 5\n"
                        " values 1 2.5 .\nend\n");
    for (const TCase& c : cases) {
        for (const std::string& extension : c.Files) {
            SCOPED_TRACE(std::string(c.Type) + " ." + extension);
            Testing::TScratchFolder out;
            Testing::TScratchFolder temp;
            TBoxes boxes;
            // Each file alone, then the writer is free to write them all.
            const std::string locked = out / ("data." + extension);
            Testing::WriteWholeFile(locked, "older");
            std::filesystem::permissions(locked, std::filesystem::perms::owner_read | std::filesystem::perms::group_read |
                                                     std::filesystem::perms::others_read);
            EXPECT_FALSE(c.Entry(study.Study(), 1, FileUtils::TFileName(out / "data"), FileUtils::TFileName(temp / "x")));
            EXPECT_EQ(boxes.Shown, std::vector<std::string>{"Export: Export failed. The export routine returned the "
                                                            "following error:\nNo write access."});
            EXPECT_EQ(FolderContent(out / ""), std::vector<std::string>{"data." + extension});
            EXPECT_EQ(Testing::ReadWholeFile(locked), "older");
            EXPECT_TRUE(FolderContent(temp / "").empty());
            std::filesystem::permissions(locked, std::filesystem::perms::owner_write, std::filesystem::perm_options::add);
        }
    }
#ifdef FAKE_STADEV_PATH
    platform::stadev::Unbind();
    unsetenv("XDG_CONFIG_HOME");
#endif
}

} // namespace

namespace {

// A failed write at each step of the conversion into the temporary statistics dataset: its
// creation, the copy of the data, and its save, which writes the descriptions (a long study
// guide here). A full disk gives the disk-space box naming the temporary folder, a file-size
// limit the system's own reason; neither leaves a Temp#n.Jovstat.
TEST(DatasetIOTest, AFailedWriteAtEachStepOfTheConversionNamesItsReason)
{
    std::string data = "dataset 1 cases 12000\nvar 1 numeric V\n values";
    for (int i = 0; i < 12000; ++i)
        data += " " + std::to_string(i) + ".25";
    data += "\nend\n";
    // Letters that do not compress to nothing.
    std::string guide;
    for (std::uint32_t x = 1; guide.size() < 150000; x = x * 1103515245u + 12345u)
        guide += (x >> 16) % 7 == 0 ? ' ' : static_cast<char>('a' + (x >> 20) % 26);
    TStudyFixture plain(data);
    TStudyFixture documented("section DocDesc\n<DocDesc><Guide>" + guide + "</Guide></DocDesc>\nend\n" + data);
    Testing::TScratchFolder sizes;
    // What a step takes: the file's size, for the size limit, and the bytes written, for the full
    // disk (a byte budget), which counts every write, rewrites too.
    struct TTaken {
        std::uintmax_t Size = 0;
        std::uintmax_t Written = 0;
    };
    std::uintmax_t written = 0;
    FileUtilsImpl::SetWriteObserver([&written](int, std::int64_t, const void*, std::int64_t n) {
        written += static_cast<std::uintmax_t>(n);
    });
    auto converted = [&](TStudyFixture& Study, const std::string& Name) -> TTaken {
        written = 0;
        const FileUtils::TFileName file(sizes / Name);
        if (PalvoroConvert::ConvertDataset(Study.Study(), 1, file, ConversionTesting::NewProgress()) !=
            PalvoroConvert::TConversionResult::WRITTEN)
            return {};
        return {std::filesystem::file_size(sizes / Name), written};
    };
    TTaken created;
    {
        written = 0;
        Jovstat::TDataset empty(FileUtils::TFileName(sizes / "empty.jovs"), 1);
        created = {std::filesystem::file_size(sizes / "empty.jovs"), written};
    }
    const TTaken dataOnly = converted(plain, "plain.jovs");
    const TTaken whole = converted(documented, "documented.jovs");
    FileUtilsImpl::SetWriteObserver({});
    ASSERT_GT(dataOnly.Size, created.Size + 50000);
    ASSERT_GT(whole.Size, dataOnly.Size + 50000);
    ASSERT_GT(whole.Written, dataOnly.Written + 50000);
    // Half way into a step.
    auto within = [](std::uintmax_t From, std::uintmax_t To) { return From + (To - From) / 2; };
    // The full disk is the temporary folder's, which the box names.
    const std::string diskSpace = "full disk";
    const std::string tooLarge =
        "Export: Export failed. The export routine returned the following error:\nFile too large.";
    const struct {
        const char* Step;
        bool FullDisk;
        std::uintmax_t Limit;
        // The same limit holds the conversion without the guide: only the save fails.
        bool PlainConverts;
        const std::string& Box;
    } cases[] = {
        {"creation", false, created.Size / 2, false, tooLarge},
        {"data copy", false, within(created.Size, dataOnly.Size), false, tooLarge},
        {"save", false, within(dataOnly.Size, whole.Size), true, tooLarge},
        {"creation", true, created.Written / 2, false, diskSpace},
        {"data copy", true, within(created.Written, dataOnly.Written), false, diskSpace},
        {"save", true, within(dataOnly.Written, whole.Written), true, diskSpace},
    };
    for (const auto& c : cases) {
        // Made here: the child ends without running destructors.
        Testing::TScratchFolder temp;
        Testing::TScratchFolder out;
        const std::int64_t sizeLimit = c.FullDisk ? std::int64_t(1) << 40 : static_cast<std::int64_t>(c.Limit);
        // A budget of bytes the disk takes from the start of each conversion.
        auto budget = [&c] {
            if (c.FullDisk)
                FileUtilsImpl::SetWriteLimit(static_cast<std::int64_t>(c.Limit));
        };
        Testing::RunWithFileSizeLimit(sizeLimit, [&]() -> std::string {
            const std::string step = c.Step + std::string(c.FullDisk ? " (full disk): " : " (size limit): ");
            budget();
            const bool plainConverts =
                PalvoroConvert::ConvertDataset(plain.Study(), 1, FileUtils::TFileName(temp / "plain.Jovstat"),
                                               ConversionTesting::NewProgress()) ==
                PalvoroConvert::TConversionResult::WRITTEN;
            if (plainConverts != c.PlainConverts)
                return step + "the conversion without the guide " + (plainConverts ? "succeeded" : "failed");
            std::filesystem::remove(temp / "plain.Jovstat");
            TBoxes boxes;
            budget();
            if (DatasetIO::RunExport(documented.Study(), 1, FileUtils::TFileName(out / "data"),
                                     FileUtils::TFileName(temp / "x"), DatasetIO::DelimitedTextFormat()))
                return step + "the export succeeded";
            const std::string box = c.Box != diskSpace
                                        ? c.Box
                                        : "Export: Export failed. Not enough free disk space in " +
                                              DatasetIO::ExportTempFolder(FileUtils::TFileName(temp / "x")) +
                                              " for the temporary file. Free some space there or choose another "
                                              "temporary folder, and try again.";
            if (boxes.Shown != std::vector<std::string>{box})
                return step + "boxes: " + (boxes.Shown.empty() ? std::string("none") : boxes.Shown[0]);
            for (const std::string& folder : {temp / "", out / ""})
                for (const std::string& name : FolderContent(folder))
                    return step + "a file was left: " + name;
            return std::string();
        });
    }
}

} // namespace

namespace {

Computing::VarOrValue NumberOperand(const std::string& Variable, double Constant)
{
    Computing::VarOrValue operand;
    operand.MIsNull = false;
    operand.MIsVariable = !Variable.empty();
    operand.MVariableName = Variable;
    operand.MNumber = Constant;
    return operand;
}

// Assigns Definition to the cases whose N equals Value.
DatasetIO::TCompute AssignWhereN(const std::string& Definition, std::int32_t Type, double Value)
{
    DatasetIO::TCompute compute;
    compute.Kind = DatasetIO::TCompute::COND_ASSIGNMENT;
    compute.Assignment.MDefinition = Computing::ParseDefinition(Definition, Type);
    Computing::ConditionalRelation relation;
    relation.MCondition.MLeft = NumberOperand("N", 0);
    relation.MCondition.MRight = NumberOperand("", Value);
    compute.Assignment.MCondition.MRelations = {relation};
    return compute;
}

// Recodes and conditional assignments of computed date and dynamic-string variables reach the
// written file; a stored variable is refused with the writer's message.
TEST(DatasetIOTest, RecodesAndAssignmentsOfComputedDatesAndTextsAndTheRefusalOfAStoredOne)
{
    TDriverFixture f;
    auto newVariable = [](const std::string& Text, std::int32_t Type) {
        DatasetIO::TCompute compute;
        compute.Definition = Computing::ParseDefinition(Text, Type);
        return compute;
    };
    auto day = [](int Year, int Month, int Day) {
        Utils::TDate date;
        date.Set(Year, Month, Day);
        return date;
    };
    DatasetIO::TCompute dates;
    dates.Kind = DatasetIO::TCompute::RECODE;
    dates.Recode.MVariableName = "D";
    Computing::IntervalRecode march(Computing::RecodeReturnValue::Date(day(2000, 1, 1)));
    march.MLowDate = day(2009, 3, 1);
    march.MHighDate = day(2009, 3, 31);
    dates.Recode.MIntervals = {march};
    dates.Recode.MElseAction = Computing::Recode::ElseKeep;
    DatasetIO::TCompute texts;
    texts.Kind = DatasetIO::TCompute::RECODE;
    texts.Recode.MVariableName = "U";
    texts.Recode.MUnicodeMap["a"] = Computing::RecodeReturnValue::Unicode(Computing::TUnicode("ex"));
    texts.Recode.MTextMap["a"] = Computing::RecodeReturnValue::Text("ex");
    texts.Recode.MElseAction = Computing::Recode::ElseKeep;

    DatasetIO::TExportOptions options;
    options.Flags = JovstatExport::EXPORT_TEXTDATA::NameRowFlag;
    options.Computes = {newVariable("D='2009-03-19'", 3), newVariable("U='a'", 2), dates, texts,
                        AssignWhereN("U='yes'", 2, 2.5), AssignWhereN("D='2020-12-31'", 3, 1)};
    ASSERT_TRUE(DatasetIO::RunExport(f.Study.Study(), 1, FileUtils::TFileName(f.Out / "data"), f.TempBase,
                                     DatasetIO::DelimitedTextFormat(), options))
        << (f.Boxes.Shown.empty() ? "" : f.Boxes.Shown[0]);
    EXPECT_EQ(Testing::ReadWholeFile(f.Out / "data.txt"),
              "N\tT\tD\tU\r\n1\ta\t2020-12-31\tex\r\n2.5\tb c\t2000-01-01\tyes\r\n\t\t2000-01-01\tex\r\n");

    texts.Recode.MVariableName = "T";
    options.Computes = {texts};
    std::filesystem::remove(f.Out / "data.txt");
    EXPECT_FALSE(DatasetIO::RunExport(f.Study.Study(), 1, FileUtils::TFileName(f.Out / "data"), f.TempBase,
                                      DatasetIO::DelimitedTextFormat(), options));
    EXPECT_EQ(f.Boxes.Shown.back(), "Export: Export failed. The export routine returned the following error:\n" +
                                        Exceptions::GetErrorCodeText(122) + ".");
    EXPECT_TRUE(FolderContent(f.Out / "").empty());
    EXPECT_TRUE(FolderContent(f.Temp / "").empty());
}

} // namespace
