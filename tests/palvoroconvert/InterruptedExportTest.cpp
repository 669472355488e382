// Exports that are killed, that meet another writer at their target, a temporary folder someone
// else prepared, an older file's permissions, and a study whose variable records are damaged.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <sstream>

#include "core/MessageBoxes.h"
#include "palvoroconvert/DatasetIO.h"
#include "platform/BesideFile.h"
#include "study-export/StudyExport.h"
#include "tests/core/RunTool.h"
#include "tests/fileutils/FileSizeLimit.h"
#include "tests/palvoroconvert/ConversionTesting.h"
#include "tests/palvoroconvert/InterruptedExport.h"
#include "tests/palvoroconvert/ShownBoxes.h"

namespace {

using ConversionTesting::TStudyFixture;

std::string StudySource()
{
    // Columns of their own, so that the fixed-column formats may export them.
    std::string source = "dataset 1 cases 300\nvar 1 numeric N\n field 145 i32 1\n field 149 i32 5\n values";
    for (int i = 0; i < 300; ++i)
        source += " " + std::to_string(i % 17) + (i % 5 == 0 ? ".5" : "");
    source += "\nvar 2 dynamic T\n field 145 i32 6\n field 149 i32 6\n values";
    for (int i = 0; i < 300; ++i)
        source += " t" + std::to_string(i * 7);
    return source + "\nend\n";
}

using Testing::TBoxes;

mode_t ModeOf(const std::string& Name)
{
    struct stat info {};
    ::lstat(Name.c_str(), &info);
    return info.st_mode & 07777;
}

// The tool's dataset export, run in this process.
int RunTool(const std::vector<std::string>& Arguments)
{
    StudyExport::TOptions options;
    if (!StudyExport::ParseOptions(Arguments, options).empty())
        return -1;
    std::ostringstream err;
    return StudyExport::Run(options, err);
}

struct TFormat {
    const char* Name;
    const char* Option;
    std::vector<std::string> Files;
};

const TFormat Formats[] = {
    {"dBase", "dbf", {"data.dbf"}},
    {"native set", "jsf", {"data.dkm", "data.ind", "data.jsf"}},
    {"SPSS command file", "sps", {"data.dat", "data.sps"}},
};

// Killed at every step of an export that replaces older files of 0600, by either signal: each
// file is its older self or its new one, complete, with the older mode; nothing else is visible,
// and the next export leaves neither a hidden file nor a temporary folder.
TEST(InterruptedExportTest, AKillAtAnyStepLeavesOlderOrCompleteFilesAndTheNextExportClearsUp)
{
    TStudyFixture study(StudySource());
    for (const TFormat& format : Formats) {
        SCOPED_TRACE(format.Name);
        Testing::TScratchFolder temp;
        Testing::TScratchFolder out;
        const std::vector<std::string> args = {study.Folder() / "study.Palvoro", "--dataset", "1", "--format",
                                               format.Option, "--replace", "--temp", temp / "", out / "data"};
        auto exportAll = [&] { RunTool(args); };
        ASSERT_EQ(RunTool(args), 0);
        const std::map<std::string, std::string> newer = Testing::Content(out / "");
        ASSERT_EQ(newer.size(), format.Files.size());
        auto older = [&] {
            std::filesystem::remove_all(out / "");
            std::filesystem::create_directory(out / "");
            for (const std::string& name : format.Files) {
                Testing::WriteWholeFile(out / name, "older " + name);
                ::chmod((out / name).c_str(), 0600);
            }
        };
        older();
        const int steps = Testing::Interrupted::CountSteps(exportAll);
        ASSERT_GT(steps, 4);
        for (int n = 1; n <= steps; ++n) {
            for (int signal : {SIGKILL, SIGTERM}) {
                SCOPED_TRACE("step " + std::to_string(n) + " signal " + std::to_string(signal));
                older();
                ASSERT_TRUE(Testing::Interrupted::KilledAt(n, signal, exportAll));
                const std::map<std::string, std::string> left = Testing::Content(out / "");
                for (const std::string& name : format.Files) {
                    ASSERT_TRUE(left.count(name)) << name << " was lost";
                    EXPECT_TRUE(left.at(name) == "older " + name || left.at(name) == newer.at(name)) << name;
                    EXPECT_EQ(ModeOf(out / name), 0600u) << name;
                }
                for (const auto& [name, content] : left)
                    EXPECT_TRUE(name[0] == '.' || newer.count(name)) << name << " appeared";
                exportAll();
                EXPECT_TRUE(Testing::Content(out / "") == newer);
                EXPECT_TRUE(Testing::Content(temp / "").empty());
            }
        }
    }
}

// Two runs into one new name without --replace: the second, a real process, runs to its end at
// any step of the first. Exactly one of them succeeds: the first says that another program wrote
// its file meanwhile, or the second that the file exists; the folder holds one whole export.
TEST(InterruptedExportTest, OfTwoRunsIntoOneNewNameWithoutReplaceOnlyOneWrites)
{
    TStudyFixture study(StudySource());
    static std::function<void()> second;
    static int at = 0;
    static int step = 0;
    for (const TFormat& format : {Formats[0], Formats[1]}) {
        SCOPED_TRACE(format.Name);
        Testing::TScratchFolder temp;
        Testing::TScratchFolder out;
        const std::vector<std::string> args = {study.Folder() / "study.Palvoro", "--dataset", "1", "--format",
                                               format.Option, "--temp", temp / "", out / "data"};
        ASSERT_EQ(RunTool(args), 0);
        const std::map<std::string, std::string> whole = Testing::Content(out / "");
        std::string command = PALVORO_STUDY_EXPORT;
        for (const std::string& arg : args)
            command += " " + Testing::Quoted(arg);
        auto clear = [&] {
            std::filesystem::remove_all(out / "");
            std::filesystem::create_directory(out / "");
        };
        clear();
        const int steps = Testing::Interrupted::CountSteps([&] { RunTool(args); });
        for (at = 1; at <= steps; ++at) {
            SCOPED_TRACE("step " + std::to_string(at));
            clear();
            Testing::TRun other;
            second = [&] { other = Testing::RunTool(command); };
            step = 0;
            platform::SetStepHook([] {
                if (++step == at)
                    second();
            });
            TBoxes boxes;
            const int first = RunTool(args);
            platform::SetStepHook(nullptr);
            EXPECT_NE(first == 0, other.ExitCode == 0) << other.Output;
            if (first != 0) {
                ASSERT_EQ(boxes.Shown.size(), 1u);
                EXPECT_NE(boxes.Shown[0].find("was changed by another program while the export ran"), std::string::npos)
                    << boxes.Shown[0];
            } else {
                EXPECT_NE(other.Output.find("exists already"), std::string::npos) << other.Output;
            }
            EXPECT_TRUE(Testing::Content(out / "") == whole);
        }
    }
}

// Killed at any step of an export of a set of two or three files, the commit among them, the set
// may be mixed for a moment; the next export into the folder, even one that fails (a file-size
// limit), first makes it whole again, every file its older or its new self, all alike, and loses
// no older file; a succeeding one then replaces the set and leaves nothing hidden.
TEST(InterruptedExportTest, ACommitCutBetweenItsRenamesIsPutRightByTheNextExport)
{
    TStudyFixture study(StudySource());
    for (const TFormat& format : {Formats[2], Formats[1]}) {
        SCOPED_TRACE(format.Name);
        Testing::TScratchFolder temp;
        Testing::TScratchFolder out;
        const std::vector<std::string> args = {study.Folder() / "study.Palvoro", "--dataset", "1", "--format",
                                               format.Option, "--replace", "--temp", temp / "", out / "data"};
        auto exportAll = [&] { RunTool(args); };
        ASSERT_EQ(RunTool(args), 0);
        const std::map<std::string, std::string> newer = Testing::Content(out / "");
        std::map<std::string, std::string> older;
        for (const std::string& name : format.Files)
            older[name] = "older " + name;
        auto setOlder = [&] {
            std::filesystem::remove_all(out / "");
            std::filesystem::create_directory(out / "");
            for (const auto& [name, content] : older)
                Testing::WriteWholeFile(out / name, content);
        };
        // Every visible file of the set, all older or all new.
        auto whole = [&]() -> std::string {
            std::map<std::string, std::string> visible;
            for (const auto& [name, content] : Testing::Content(out / ""))
                if (name[0] != '.')
                    visible[name] = content;
            return visible == older || visible == newer ? std::string() : std::string("the set is mixed");
        };
        setOlder();
        const int steps = Testing::Interrupted::CountSteps(exportAll);
        for (int n = 1; n <= steps; ++n) {
            SCOPED_TRACE("step " + std::to_string(n));
            setOlder();
            ASSERT_TRUE(Testing::Interrupted::KilledAt(n, SIGKILL, exportAll));
            Testing::RunWithFileSizeLimit(2048, [&] {
                TBoxes boxes;
                if (RunTool(args) == 0)
                    return std::string("the export did not fail");
                return whole();
            });
            EXPECT_EQ(whole(), "");
            EXPECT_TRUE(Testing::Content(temp / "").empty());
            ASSERT_EQ(RunTool(args), 0);
            EXPECT_TRUE(Testing::Content(out / "") == newer);
        }
    }
}

// Another writer replaces, rewrites in place or creates the target at any step of an export that
// expected the older file, or no file: its file stays and the export says so; nothing hidden is
// left. A rewrite of the same size whose writer sets the times back is told by its change time.
TEST(InterruptedExportTest, AFileAnotherWriterPutsAtTheTargetMeanwhileIsNeverReplaced)
{
    TStudyFixture study(StudySource());
    Testing::TScratchFolder temp;
    Testing::TScratchFolder out;
    const std::string target = out / "data.dbf";
    static std::function<void()> other;
    static int at = 0;
    static int step = 0;
    auto run = [&] {
        platform::TReplaceSet files;
        files.Expect(target, true);
        return DatasetIO::ExportDBase(study.Study(), 1, FileUtils::TFileName(out / "data"), FileUtils::TFileName(temp / "x")) &&
               DatasetIO::CommitExport(files);
    };
    auto inPlace = [](const std::string& Name, const std::string& Text) {
        const int fd = ::open(Name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, Text.data(), Text.size()), static_cast<ssize_t>(Text.size()));
        ::close(fd);
    };
    const struct {
        const char* Name;
        bool OlderExists;
        std::function<std::string()> Write;
    } cases[] = {
        {"older file, replaced by a rename", true,
         [&] {
             Testing::WriteWholeFile(out / "other.part", "the other writer's");
             std::filesystem::rename(out / "other.part", target);
             return std::string("the other writer's");
         }},
        {"no older file, another renamed one there", false,
         [&] {
             Testing::WriteWholeFile(out / "other.part", "the other writer's");
             std::filesystem::rename(out / "other.part", target);
             return std::string("the other writer's");
         }},
        {"older file, rewritten in place", true,
         [&] {
             inPlace(target, "the other writer's");
             return std::string("the other writer's");
         }},
        {"older file, rewritten in place to its size, times set back", true,
         [&] {
             struct stat before {};
             ::stat(target.c_str(), &before);
             const std::string text(static_cast<std::size_t>(before.st_size), 'O');
             // The change time must move on: file times tick at the kernel's clock interval.
             ::usleep(20000);
             inPlace(target, text);
             const timespec times[2] = {before.st_atim, before.st_mtim};
             ::utimensat(AT_FDCWD, target.c_str(), times, 0);
             return text;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        auto reset = [&] {
            std::filesystem::remove_all(out / "");
            std::filesystem::create_directory(out / "");
            if (c.OlderExists)
                Testing::WriteWholeFile(target, "older");
        };
        reset();
        const int steps = Testing::Interrupted::CountSteps([&] { run(); });
        ASSERT_GT(steps, 2);
        for (at = 1; at <= steps; ++at) {
            SCOPED_TRACE("step " + std::to_string(at));
            reset();
            TBoxes boxes;
            step = 0;
            std::string expected;
            other = [&] { expected = c.Write(); };
            platform::SetStepHook([] {
                if (++step == at)
                    other();
            });
            const bool written = run();
            platform::SetStepHook(nullptr);
            EXPECT_EQ(Testing::ReadWholeFile(target), expected);
            EXPECT_TRUE(Testing::Hidden(out / "").empty());
            // Only once every rename is done may the other writer come last.
            if (written) {
                EXPECT_EQ(at, steps);
            } else {
                ASSERT_EQ(boxes.Shown.size(), 1u);
                EXPECT_EQ(boxes.Shown[0], "Export: Export failed. The file " + target +
                                              " was changed by another program while the export ran; it was left "
                                              "as that program left it.");
            }
        }
    }
}

// The older export is set up, another writer replaces it with a complete file, then the export
// fails against a file-size limit: the other writer's file stays.
TEST(InterruptedExportTest, AFailedExportLeavesAnotherWritersFinishedFile)
{
    TStudyFixture study(StudySource());
    Testing::TScratchFolder temp;
    Testing::TScratchFolder out;
    const std::string target = out / "data.dbf";
    Testing::WriteWholeFile(target, "older");
    Testing::RunWithFileSizeLimit(2048, [&] {
        TBoxes boxes;
        platform::TReplaceSet files;
        files.Expect(target, true);
        Testing::WriteWholeFile(out / "other.part", "the other writer's");
        std::filesystem::rename(out / "other.part", target);
        if (DatasetIO::ExportDBase(study.Study(), 1, FileUtils::TFileName(out / "data"), FileUtils::TFileName(temp / "x")))
            return std::string("the export did not fail");
        if (Testing::ReadWholeFile(target) != "the other writer's")
            return std::string("the other writer's file went");
        return Testing::Hidden(out / "").empty() ? std::string() : std::string("a hidden file was left");
    });
}

// Sets an environment variable (unsets it for null) while it lives.
class TScopedEnv {
public:
    TScopedEnv(const char* Name, const char* Value) : MName(Name)
    {
        if (const char* old = std::getenv(Name))
            MOld = old;
        Value != nullptr ? ::setenv(Name, Value, 1) : ::unsetenv(Name);
    }
    ~TScopedEnv() { MOld ? ::setenv(MName, MOld->c_str(), 1) : ::unsetenv(MName); }
    TScopedEnv(const TScopedEnv&) = delete;
    TScopedEnv& operator=(const TScopedEnv&) = delete;

private:
    const char* MName;
    std::optional<std::string> MOld;
};

// Whatever stands at the user's temporary folder, another user's folder above all, the export
// falls back to a folder of the user's own: "palvoro-export" in $XDG_RUNTIME_DIR, else in the
// cache folder, each checked as the first; with none usable it ends in a message, never the error
// report. Either way what stands there is left as it was, and the fallback is left empty.
TEST(InterruptedExportTest, ATemporaryFolderNotOfTheUsersOwnFallsBackToAPrivateOne)
{
    TStudyFixture study(StudySource());
    using TPlant = std::function<bool(const std::string& Folder, const std::string& Scratch)>;
    const struct {
        const char* Name;
        TPlant Plant;
    } plantings[] = {
        {"a link to a folder of the user's",
         [](const std::string& Folder, const std::string& Scratch) {
             return ::mkdir((Scratch + "/mine").c_str(), 0700) == 0 &&
                    ::symlink((Scratch + "/mine").c_str(), Folder.c_str()) == 0;
         }},
        {"a link pointing nowhere",
         [](const std::string& Folder, const std::string& Scratch) {
             return ::symlink((Scratch + "/nowhere").c_str(), Folder.c_str()) == 0;
         }},
        {"a folder others may enter",
         [](const std::string& Folder, const std::string&) {
             return ::mkdir(Folder.c_str(), 0700) == 0 && ::chmod(Folder.c_str(), 0777) == 0;
         }},
        {"another user's folder",
         [](const std::string& Folder, const std::string&) {
             return ::mkdir(Folder.c_str(), 0700) == 0 && ::chown(Folder.c_str(), 65534, 65534) == 0;
         }},
        {"a file", [](const std::string& Folder, const std::string&) {
             Testing::WriteWholeFile(Folder, "x");
             return true;
         }},
    };
    // Where the fallbacks point: a private folder, or one whose "palvoro-export" is the planting.
    enum TFallback { USABLE, PLANTED, UNSET };
    const struct {
        const char* Name;
        TFallback Runtime;
        TFallback Cache;
        int UsedFolder; // 0 none, 1 the runtime folder, 2 the cache folder
    } fallbacks[] = {
        {"runtime folder", USABLE, PLANTED, 1},
        {"cache folder", PLANTED, USABLE, 2},
        {"cache folder, no runtime folder", UNSET, USABLE, 2},
        {"none", PLANTED, PLANTED, 0},
    };
    for (const auto& p : plantings) {
        for (const auto& f : fallbacks) {
            SCOPED_TRACE(std::string(p.Name) + ", " + f.Name);
            Testing::TScratchFolder temp;
            Testing::TScratchFolder scratch;
            Testing::TScratchFolder runtime;
            Testing::TScratchFolder cache;
            Testing::TScratchFolder out;
            const FileUtils::TFileName base(temp / "x");
            const std::string folder = DatasetIO::ExportTempFolder(base);
            if (!p.Plant(folder, scratch / "")) {
                // Another user's folder needs the rights to give it away.
                std::filesystem::remove_all(folder);
                continue;
            }
            std::filesystem::create_directory(scratch / "r");
            std::filesystem::create_directory(scratch / "c");
            ASSERT_TRUE(f.Runtime != PLANTED || p.Plant(runtime / "palvoro-export", scratch / "r"));
            ASSERT_TRUE(f.Cache != PLANTED || p.Plant(cache / "palvoro-export", scratch / "c"));
            const TScopedEnv runtimeEnv("XDG_RUNTIME_DIR", f.Runtime == UNSET ? nullptr : (runtime / "").c_str());
            const TScopedEnv cacheEnv("XDG_CACHE_HOME", (cache / "").c_str());
            const auto before = Testing::Content(temp / "");
            const auto runtimeBefore = Testing::Content(runtime / "");
            const auto cacheBefore = Testing::Content(cache / "");
            static std::string used;
            used.clear();
            const std::vector<std::string> candidates = DatasetIO::ExportTempFolders(base);
            static std::vector<std::string> seen;
            seen = candidates;
            platform::SetStepHook([] {
                for (const std::string& candidate : seen)
                    if (used.empty() && std::filesystem::exists(candidate + "/" + std::to_string(::getpid())))
                        used = candidate;
            });
            TBoxes boxes;
            const bool written =
                DatasetIO::ExportDelimitedText(study.Study(), 1, FileUtils::TFileName(out / "data"), base);
            platform::SetStepHook(nullptr);
            EXPECT_EQ(written, f.UsedFolder != 0);
            if (f.UsedFolder == 0) {
                EXPECT_EQ(boxes.Shown, std::vector<std::string>{"Export: Export failed. The folder " + folder +
                                                                " for the temporary file cannot be used: it must be a "
                                                                "folder, not a link, that only you own and may enter."});
                EXPECT_TRUE(Testing::Content(out / "").empty());
            } else {
                EXPECT_TRUE(boxes.Shown.empty());
                EXPECT_EQ(used, (f.UsedFolder == 1 ? runtime : cache) / "palvoro-export");
                EXPECT_EQ(Testing::Content(out / "").size(), 1u);
            }
            EXPECT_EQ(Testing::Content(temp / ""), before);
            EXPECT_EQ(Testing::Content(runtime / ""), runtimeBefore);
            EXPECT_EQ(Testing::Content(cache / ""), cacheBefore);
        }
    }
}

// While the export runs, its temporary dataset is readable by the user alone, in folders only the
// user may enter; a link another user put at the old shared name changes nothing.
TEST(InterruptedExportTest, TheTemporaryDatasetIsTheUsersAlone)
{
    TStudyFixture study(StudySource());
    Testing::TScratchFolder temp;
    Testing::TScratchFolder out;
    ASSERT_EQ(::symlink((temp / "nowhere").c_str(), (temp / "Temp#1.Jovstat").c_str()), 0);
    const FileUtils::TFileName base(temp / "x");
    static std::string user;
    static std::vector<mode_t> modes;
    user = DatasetIO::ExportTempFolder(base);
    modes.clear();
    platform::SetStepHook([] {
        const std::string run = user + "/" + std::to_string(::getpid());
        if (modes.empty() && std::filesystem::exists(run + "/Temp#1.Jovstat"))
            modes = {ModeOf(user), ModeOf(run), ModeOf(run + "/Temp#1.Jovstat")};
    });
    TBoxes boxes;
    const bool written = DatasetIO::ExportDelimitedText(study.Study(), 1, FileUtils::TFileName(out / "data"), base);
    platform::SetStepHook(nullptr);
    EXPECT_TRUE(written);
    EXPECT_TRUE(boxes.Shown.empty());
    EXPECT_EQ(modes, (std::vector<mode_t>{0700, 0700, 0600}));
    EXPECT_EQ(Testing::Content(temp / "").size(), 1u);
    EXPECT_TRUE(std::filesystem::is_symlink(temp / "Temp#1.Jovstat"));
}

// What killed exports left goes at the next export: only the run folders of processes that
// ended, only files of the program's own names (of any target in the folder written into),
// owned by the user, not links.
TEST(InterruptedExportTest, TheNextExportRemovesWhatEndedRunsLeftAndNothingElse)
{
    TStudyFixture study(StudySource());
    Testing::TScratchFolder temp;
    Testing::TScratchFolder out;
    const FileUtils::TFileName base(temp / "x");
    const std::string user = DatasetIO::ExportTempFolder(base);
    const std::string ended = std::to_string(Testing::EndedProcess());
    const std::string endedToo = std::to_string(Testing::EndedProcess());
    ASSERT_EQ(::mkdir(user.c_str(), 0700), 0);
    for (const std::string& run : {ended, endedToo, std::string("1")}) {
        ASSERT_EQ(::mkdir((user + "/" + run).c_str(), 0700), 0);
        Testing::WriteWholeFile(user + "/" + run + "/Temp#1.Jovstat", "killed");
    }
    Testing::WriteWholeFile(user + "/" + endedToo + "/notes.txt", "not ours");
    const std::string prefix = out / ".data.txt.";
    Testing::WriteWholeFile(prefix + ended + "-abcdefgh.tmp", "killed");
    Testing::WriteWholeFile(prefix + ended + "-bcdefghi.tmp", "another user's");
    const bool given = ::chown((prefix + ended + "-bcdefghi.tmp").c_str(), 65534, 65534) == 0;
    Testing::WriteWholeFile(prefix + "1-abcdefgh.tmp", "a running process's");
    Testing::WriteWholeFile(prefix + ended + "-abcdefgh.old", "another name");
    Testing::WriteWholeFile(out / ".other.txt." + ended + "-abcdefgh.tmp", "another target's");
    ASSERT_EQ(::symlink((out / "data.txt").c_str(), (prefix + ended + "-cdefghij.tmp").c_str()), 0);
    TBoxes boxes;
    ASSERT_TRUE(DatasetIO::ExportDelimitedText(study.Study(), 1, FileUtils::TFileName(out / "data"), base));
    std::vector<std::string> kept = {"." + std::string("data.txt.1-abcdefgh.tmp"),
                                     ".data.txt." + ended + "-abcdefgh.old", ".data.txt." + ended + "-cdefghij.tmp"};
    if (given)
        kept.push_back(".data.txt." + ended + "-bcdefghi.tmp");
    std::sort(kept.begin(), kept.end());
    std::vector<std::string> hidden = Testing::Hidden(out / "");
    std::sort(hidden.begin(), hidden.end());
    EXPECT_EQ(hidden, kept);
    EXPECT_EQ(Testing::Content(user), (std::map<std::string, std::string>{{"1", "<folder>"}, {endedToo, "<folder>"}}));
    EXPECT_EQ(Testing::Content(user + "/" + endedToo), (std::map<std::string, std::string>{{"notes.txt", "not ours"}}));
    EXPECT_EQ(Testing::Content(user + "/1").size(), 1u);
}

// A replaced file keeps the older file's permissions, never wider; a new one gets what the umask
// leaves. The tool's conversion and its formats, and a replacement the user agreed to.
TEST(InterruptedExportTest, AReplacedFileKeepsTheOlderFilesMode)
{
    TStudyFixture study(StudySource());
    const mode_t fresh = platform::NewFileMode();
    const struct {
        const char* Name;
        mode_t Older; // 0: no older file
        bool Agreed;
        const char* Kind;
    } cases[] = {
        {"0600 through --format", 0600, false, "--format"}, {"0640 through --format", 0640, false, "--format"},
        {"0600 through --convert", 0600, false, "--convert"}, {"new through --convert", 0, false, "--convert"},
        {"new through --format", 0, false, "--format"},       {"read-only, agreed", 0444, true, "set"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Testing::TScratchFolder temp;
        Testing::TScratchFolder out;
        const std::string kind = c.Kind;
        const std::string target = out / (kind == "--convert" ? "data.jovs" : "data.txt");
        if (c.Older != 0) {
            Testing::WriteWholeFile(target, "older");
            ::chmod(target.c_str(), c.Older);
        }
        if (kind == "--format") {
            EXPECT_EQ(RunTool({study.Folder() / "study.Palvoro", "--dataset", "1", "--format", "text", "--replace",
                               "--temp", temp / "", target}),
                      0);
        } else if (kind == "--convert") {
            EXPECT_EQ(RunTool({study.Folder() / "study.Palvoro", "--dataset", "1", "--replace", "--convert", target}), 0);
        } else {
            TBoxes boxes;
            platform::TReplaceSet files;
            files.Expect(target, true);
            EXPECT_TRUE(DatasetIO::ExportDelimitedText(study.Study(), 1, FileUtils::TFileName(target),
                                                       FileUtils::TFileName(temp / "x")) &&
                        DatasetIO::CommitExport(files));
        }
        EXPECT_NE(Testing::ReadWholeFile(target), "older");
        EXPECT_EQ(ModeOf(target), c.Older != 0 ? c.Older : fresh);
        EXPECT_TRUE(Testing::Hidden(out / "").empty());
    }
}

// In a folder everyone may write, an export run by another user under umask 077 over a file it
// does not own, or over a FIFO, gets the mode the umask gives, never the older file's; over a
// file of its own it keeps that file's mode.
TEST(InterruptedExportTest, OnlyAFileOfTheUsersOwnHandsOnItsMode)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "acting as another user needs root";
    const uid_t nobody = 65534;
    TStudyFixture study(StudySource());
    const struct {
        const char* Name;
        std::function<void(const std::string&)> Plant;
        mode_t Expected;
    } cases[] = {
        {"root's file of 0666",
         [](const std::string& T) {
             Testing::WriteWholeFile(T, "older");
             ::chmod(T.c_str(), 0666);
         },
         0600},
        {"root's FIFO of 0622",
         [](const std::string& T) {
             ::mkfifo(T.c_str(), 0622);
             ::chmod(T.c_str(), 0622);
         },
         0600},
        {"the user's own file of 0640",
         [&](const std::string& T) {
             Testing::WriteWholeFile(T, "older");
             ::chmod(T.c_str(), 0640);
             ASSERT_EQ(::chown(T.c_str(), nobody, nobody), 0);
         },
         0640},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Testing::TScratchFolder temp;
        Testing::TScratchFolder out;
        ASSERT_EQ(::chmod((out / "").c_str(), 0777), 0);
        ASSERT_EQ(::chown((temp / "").c_str(), nobody, nobody), 0);
        const std::string target = out / "data.txt";
        c.Plant(target);
        EXPECT_EXIT(
            {
                ::umask(077);
                if (::setgid(nobody) != 0 || ::setuid(nobody) != 0)
                    std::_Exit(2);
                TBoxes boxes;
                platform::TReplaceSet files;
                files.Expect(target, true);
                const bool written = DatasetIO::ExportDelimitedText(study.Study(), 1, FileUtils::TFileName(target),
                                                                    FileUtils::TFileName(temp / "x")) &&
                                     DatasetIO::CommitExport(files);
                struct stat info {};
                ::lstat(target.c_str(), &info);
                std::_Exit(!written ? 3 : !S_ISREG(info.st_mode) ? 4 : (info.st_mode & 07777) != c.Expected ? 5 : 0);
            },
            ::testing::ExitedWithCode(0), "");
    }
}

// One damaged field of a variable record per row: the open lets it pass, the conversion copies
// it and the statistics dataset refuses it. The driver and the tool end in their message.
TEST(InterruptedExportTest, ADamagedVariableFieldEndsTheExportInItsMessage)
{
    const struct {
        const char* Name;
        const char* Fields;
    } cases[] = {
        {"record segment 0", " field 141 i32 0\n"},
        {"record segment -1", " field 141 i32 -1\n"},
        {"start position 0", " field 145 i32 0\n"},
        {"start position -1", " field 145 i32 -1\n"},
        {"minimum above maximum", " field 20 f64 9\n field 28 f64 1\n"},
        {"decimals out of bounds", " field 139 u8 200\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TStudyFixture study(std::string("dataset 1 cases 3\nvar 1 numeric N\n") + c.Fields + " values 1 2 3\nend\n");
        Testing::TScratchFolder temp;
        Testing::TScratchFolder out;
        {
            TBoxes boxes;
            bool written = true;
            EXPECT_NO_THROW(written = DatasetIO::ExportDelimitedText(study.Study(), 1, FileUtils::TFileName(out / "data"),
                                                                     FileUtils::TFileName(temp / "x")));
            EXPECT_FALSE(written);
            ASSERT_EQ(boxes.Shown.size(), 1u);
            EXPECT_EQ(boxes.Shown[0].rfind("Export: Export failed. ", 0), 0u) << boxes.Shown[0];
        }
        const std::string tool =
            std::string(PALVORO_STUDY_EXPORT) + " " + Testing::Quoted(study.Folder() / "study.Palvoro") + " --dataset 1 ";
        const Testing::TRun exported =
            Testing::RunTool(tool + "--format sav --temp " + Testing::Quoted(temp / "") + " " + Testing::Quoted(out / "data"));
        EXPECT_EQ(exported.ExitCode, 1);
        EXPECT_NE(exported.Output.find("Export failed. "), std::string::npos) << exported.Output;
        const Testing::TRun converted = Testing::RunTool(tool + "--convert " + Testing::Quoted(out / "data.jovs"));
        EXPECT_EQ(converted.ExitCode, 1);
        EXPECT_EQ(converted.Output.rfind("Export failed. ", 0), 0u) << converted.Output;
        EXPECT_TRUE(Testing::Content(temp / "").empty());
        EXPECT_TRUE(Testing::Content(out / "").empty());
    }
}

} // namespace
