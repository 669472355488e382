// Exports that are killed, that meet another writer at their target, a temporary folder someone
// else prepared, an older file's permissions, and a study whose variable records are damaged.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <sstream>

#include "core/MessageBoxes.h"
#include "palvoroconvert/DatasetIO.h"
#include "platform/BesideFile.h"
#include "study-export/StudyExport.h"
#include "tests/core/AnotherUser.h"
#include "tests/core/RunTool.h"
#include "tests/fileutils/FileSizeLimit.h"
#include "tests/palvoroconvert/ConversionTesting.h"
#include "tests/palvoroconvert/InterruptedExport.h"
#include "tests/palvoroconvert/ShownBoxes.h"
#include "tests/platform/ChildProcess.h"

namespace {

using ConversionTesting::TStudyFixture;

using Testing::StudySource;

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

// The export of Args run here once for each of its steps, a second run of the same arguments (a
// real process) running to its end at that step: Prepare sets the folder up before each pair,
// Check sees the first run's status and boxes and the second's run.
void RunASecondAtEveryStep(const std::vector<std::string>& Args, const std::function<void()>& Prepare,
                           const std::function<void(int First, const TBoxes& Boxes, const Testing::TRun& Other)>& Check)
{
    std::string command = PALVORO_STUDY_EXPORT;
    for (const std::string& arg : Args)
        command += " " + Testing::Quoted(arg);
    static std::function<void()> second;
    static int at = 0;
    static int step = 0;
    const int steps = Testing::Interrupted::CountSteps([&] { RunTool(Args); });
    for (at = 1; at <= steps; ++at) {
        SCOPED_TRACE("step " + std::to_string(at));
        Prepare();
        Testing::TRun other;
        second = [&] { other = Testing::RunTool(command); };
        step = 0;
        platform::SetStepHook([] {
            if (++step == at)
                second();
        });
        TBoxes boxes;
        const int first = RunTool(Args);
        platform::SetStepHook(nullptr);
        Check(first, boxes, other);
    }
}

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
    for (const TFormat& format : {Formats[0], Formats[1]}) {
        SCOPED_TRACE(format.Name);
        Testing::TScratchFolder temp;
        Testing::TScratchFolder out;
        const std::vector<std::string> args = {study.Folder() / "study.Palvoro", "--dataset", "1", "--format",
                                               format.Option, "--temp", temp / "", out / "data"};
        ASSERT_EQ(RunTool(args), 0);
        const std::map<std::string, std::string> whole = Testing::Content(out / "");
        auto clear = [&] {
            std::filesystem::remove_all(out / "");
            std::filesystem::create_directory(out / "");
        };
        clear();
        RunASecondAtEveryStep(args, clear, [&](int First, const TBoxes& Boxes, const Testing::TRun& Other) {
            EXPECT_NE(First == 0, Other.ExitCode == 0) << Other.Output;
            if (First != 0) {
                ASSERT_EQ(Boxes.Shown.size(), 1u);
                EXPECT_NE(Boxes.Shown[0].find("was changed by another program while the export ran"), std::string::npos)
                    << Boxes.Shown[0];
            } else {
                EXPECT_NE(Other.Output.find("exists already"), std::string::npos) << Other.Output;
            }
            EXPECT_TRUE(Testing::Content(out / "") == whole);
        });
    }
}

// Two runs that replace the same set of files: the second, a real process, runs to its end at any
// step of the first, its swaps among them. Each succeeds or says that another program changed a
// file; either way the set is whole (every file of one export, none of an older one) and, after a
// third export, nothing of either run stays hidden beside it.
TEST(InterruptedExportTest, TwoRunsReplacingOneSetAtAnyStepLeaveAWholeSetAndNothingHidden)
{
    TStudyFixture study(StudySource());
    for (const TFormat& format : {Formats[1], Formats[2]}) {
        SCOPED_TRACE(format.Name);
        Testing::TScratchFolder temp;
        Testing::TScratchFolder out;
        const std::vector<std::string> args = {study.Folder() / "study.Palvoro", "--dataset", "1", "--format",
                                               format.Option, "--replace", "--temp", temp / "", out / "data"};
        ASSERT_EQ(RunTool(args), 0);
        const std::map<std::string, std::string> whole = Testing::Content(out / "");
        const auto older = [&] {
            for (const std::string& name : format.Files)
                Testing::WriteWholeFile(out / name, "older " + name);
        };
        RunASecondAtEveryStep(args, older, [&](int First, const TBoxes& Boxes, const Testing::TRun& Other) {
            EXPECT_TRUE(First == 0 || Boxes.Shown.size() == 1u);
            EXPECT_TRUE(Other.ExitCode == 0 || Other.Output.find("changed by another program") != std::string::npos)
                << Other.Output;
            std::map<std::string, std::string> seen = Testing::Content(out / "");
            for (auto file = seen.begin(); file != seen.end();)
                file = file->first[0] == '.' ? seen.erase(file) : std::next(file);
            EXPECT_TRUE(seen == whole);
            EXPECT_EQ(RunTool(args), 0);
            EXPECT_TRUE(Testing::Content(out / "") == whole);
            EXPECT_TRUE(Testing::Content(temp / "").empty());
        });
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
             return ::mkdir(Folder.c_str(), 0700) == 0 &&
                    ::chown(Folder.c_str(), Testing::AnotherUser(), Testing::AnotherUser()) == 0;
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
                    if (used.empty() && !Testing::RunFoldersOf(candidate).empty())
                        used = candidate;
            });
            TBoxes boxes;
            const bool written =
                DatasetIO::ExportDelimitedText(study.Study(), 1, FileUtils::TFileName(out / "data"), base);
            platform::SetStepHook(nullptr);
            EXPECT_EQ(written, f.UsedFolder != 0);
            if (f.UsedFolder == 0) {
                EXPECT_EQ(boxes.Shown, std::vector<std::string>{"Export: Export failed. The folders " + folder + ", " +
                                                                candidates[1] + " and " + candidates[2] +
                                                                " for the temporary file cannot be used: one of them "
                                                                "must be a folder, not a link, that only you own and "
                                                                "may enter."});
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
        const std::vector<std::string> runs = Testing::RunFoldersOf(user);
        const std::string run = runs.size() == 1 ? runs[0] : "<none>";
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
    const std::string prefix = out / ".data.txt.plvx-";
    Testing::WriteWholeFile(prefix + ended + "-abcdefgh.tmp", "killed");
    // The user's own files of the shape, without the program's tag.
    Testing::WriteWholeFile(out / ".notes.2023-12345678.tmp", "the user's");
    Testing::WriteWholeFile(out / ".data.txt." + ended + "-abcdefgh.tmp", "the user's");
    Testing::WriteWholeFile(prefix + ended + "-bcdefghi.tmp", "another user's");
    const bool given =
        ::chown((prefix + ended + "-bcdefghi.tmp").c_str(), Testing::AnotherUser(), Testing::AnotherUser()) == 0;
    Testing::WriteWholeFile(prefix + "1-abcdefgh.tmp", "a running process's");
    Testing::WriteWholeFile(prefix + ended + "-abcdefgh.old", "another name");
    Testing::WriteWholeFile(out / ".other.txt.plvx-" + ended + "-abcdefgh.tmp", "another target's");
    ASSERT_EQ(::symlink((out / "data.txt").c_str(), (prefix + ended + "-cdefghij.tmp").c_str()), 0);
    TBoxes boxes;
    ASSERT_TRUE(DatasetIO::ExportDelimitedText(study.Study(), 1, FileUtils::TFileName(out / "data"), base));
    std::vector<std::string> kept = {".data.txt.plvx-1-abcdefgh.tmp",
                                     ".data.txt.plvx-" + ended + "-abcdefgh.old",
                                     ".data.txt.plvx-" + ended + "-cdefghij.tmp",
                                     ".notes.2023-12345678.tmp",
                                     ".data.txt." + ended + "-abcdefgh.tmp"};
    if (given)
        kept.push_back(".data.txt.plvx-" + ended + "-bcdefghi.tmp");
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
        // A FIFO itself is refused; a link to one is replaced as a link.
        {"root's link to a FIFO of 0622",
         [](const std::string& T) {
             ::mkfifo((T + ".fifo").c_str(), 0622);
             ::chmod((T + ".fifo").c_str(), 0622);
             ::symlink((T + ".fifo").c_str(), T.c_str());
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
        Testing::TScratchFolder temp(Testing::ForAnotherUser);
        Testing::TScratchFolder out(Testing::ForAnotherUser);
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

// Every output kind is on the disk before it takes its name: each file in place was synced as
// the file it is, a set of several files wrote a synced record first, and the folder was synced
// after. The syncs are counted, not a power cut.
TEST(InterruptedExportTest, EveryOutputIsSyncedBeforeItsSwapAndTheFolderAfter)
{
    TStudyFixture study(StudySource());
    static std::vector<std::pair<platform::TSyncOf, std::pair<dev_t, ino_t>>> synced;
    platform::SetSyncHook([](platform::TSyncOf What, int Fd) {
        struct stat info {};
        ::fstat(Fd, &info);
        synced.push_back({What, {info.st_dev, info.st_ino}});
    });
    const std::vector<std::vector<std::string>> kinds = {
        {"--format", "text"}, {"--format", "fixed"}, {"--format", "sps"},    {"--format", "sas"},
        {"--format", "dbf"},  {"--format", "dif"},   {"--format", "por"},    {"--format", "sav"},
        {"--format", "stata8"}, {"--format", "jsf"}, {"--ddi"},              {"--dc"},
    };
    for (const std::vector<std::string>& kind : kinds) {
        SCOPED_TRACE(kind.back());
        Testing::TScratchFolder temp;
        Testing::TScratchFolder out;
        std::vector<std::string> args = {study.Folder() / "study.Palvoro"};
        if (kind.size() == 2)
            args.insert(args.end(), {"--dataset", "1", "--temp", temp / ""});
        args.insert(args.end(), kind.begin(), kind.end());
        args.push_back(out / (kind.size() == 2 ? "data" : "data.xml"));
        synced.clear();
        ASSERT_EQ(RunTool(args), 0);
        const std::map<std::string, std::string> written = Testing::Content(out / "");
        ASSERT_FALSE(written.empty());
        std::map<platform::TSyncOf, std::set<std::pair<dev_t, ino_t>>> byKind;
        for (const auto& [what, file] : synced)
            byKind[what].insert(file);
        for (const auto& [name, content] : written) {
            struct stat info {};
            ASSERT_EQ(::lstat((out / name).c_str(), &info), 0);
            EXPECT_EQ(byKind[platform::TSyncOf::File].count({info.st_dev, info.st_ino}), 1u) << name;
        }
        EXPECT_EQ(byKind[platform::TSyncOf::File].size(), written.size());
        EXPECT_EQ(byKind[platform::TSyncOf::Record].size(), written.size() > 1 ? 1u : 0u);
        struct stat folder {};
        ::stat((out / "").c_str(), &folder);
        EXPECT_EQ(byKind[platform::TSyncOf::Folder].count({folder.st_dev, folder.st_ino}), 1u);
    }
    platform::SetSyncHook(nullptr);
}

// A link at the target is a name that exists, live or pointing nowhere: without --replace it is
// refused and stays; with it, under umask 077, the new file takes the link's place with the
// umask's mode, and what the link pointed to, a 0644 file of the user's, stays as it was.
TEST(InterruptedExportTest, ALinkAtTheTargetIsANameThatExistsAndLendsNoMode)
{
    TStudyFixture study(StudySource());
    for (const bool live : {true, false}) {
        for (const bool replace : {false, true}) {
            for (const char* kind : {"--format", "--convert", "--ddi"}) {
                SCOPED_TRACE(std::string(live ? "live" : "dangling") + (replace ? ", --replace, " : ", ") + kind);
                Testing::TScratchFolder temp;
                Testing::TScratchFolder out;
                const std::string pointed = out / "pointed";
                const std::string kindText = kind;
                const std::string target =
                    out / (kindText == "--format" ? "OUT.txt" : kindText == "--convert" ? "OUT.jovs" : "OUT.xml");
                if (live) {
                    Testing::WriteWholeFile(pointed, "pointed");
                    ::chmod(pointed.c_str(), 0644);
                }
                ASSERT_EQ(::symlink(pointed.c_str(), target.c_str()), 0);
                std::vector<std::string> args = {study.Folder() / "study.Palvoro"};
                if (kindText != "--ddi")
                    args.insert(args.end(), {"--dataset", "1"});
                if (kindText == "--format")
                    args.insert(args.end(), {"--temp", temp / "", "--format", "text", target});
                else
                    args.insert(args.end(), {kind, target});
                if (replace)
                    args.push_back("--replace");
                const int exitCode = Testing::RunInChild([&] {
                    ::umask(077);
                    return RunTool(args) == 0;
                }, 60);
                struct stat info {};
                ASSERT_EQ(::lstat(target.c_str(), &info), 0);
                if (replace) {
                    EXPECT_EQ(exitCode, 0);
                    EXPECT_TRUE(S_ISREG(info.st_mode));
                    EXPECT_EQ(info.st_mode & 07777, 0600u);
                } else {
                    EXPECT_EQ(exitCode, 1);
                    EXPECT_TRUE(S_ISLNK(info.st_mode));
                }
                if (live) {
                    EXPECT_EQ(Testing::ReadWholeFile(pointed), "pointed");
                    EXPECT_EQ(ModeOf(pointed), 0644u);
                } else {
                    EXPECT_FALSE(std::filesystem::exists(pointed));
                }
            }
        }
    }
}

// A second export, of another PID namespace (to which the first's process number means nothing),
// runs to its end into the same folder at any step of the first, the commit among them: the
// first's temporaries, record and temporary folder are left to it, and both complete.
TEST(InterruptedExportTest, ARunOfAnotherPidNamespaceLeavesARunningExportAlone)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "a PID namespace of its own (unshare --pid) needs root";
    if (std::system("unshare --pid --fork true >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "unshare --pid --fork is refused here (no rights to make a PID namespace)";
    TStudyFixture study(StudySource());
    Testing::TScratchFolder temp;
    Testing::TScratchFolder out;
    const TFormat& format = Formats[1];
    const std::vector<std::string> args = {study.Folder() / "study.Palvoro", "--dataset", "1", "--format",
                                           format.Option, "--replace", "--temp", temp / "", out / "data"};
    ASSERT_EQ(RunTool(args), 0);
    const std::map<std::string, std::string> newer = Testing::Content(out / "");
    auto setOlder = [&] {
        std::filesystem::remove_all(out / "");
        std::filesystem::create_directory(out / "");
        for (const std::string& name : format.Files)
            Testing::WriteWholeFile(out / name, "older " + name);
    };
    setOlder();
    const int steps = Testing::Interrupted::CountSteps([&] { RunTool(args); });
    // The second run shares the temporary folder too.
    const std::string second = "unshare --pid --fork " + std::string(PALVORO_STUDY_EXPORT) + " " +
                               Testing::Quoted(study.Folder() / "study.Palvoro") +
                               " --dataset 1 --format text --temp " + Testing::Quoted(temp / "") + " " +
                               Testing::Quoted(out / "other");
    static int pausedAt = 0;
    static int step = 0;
    static int toParent = -1, toChild = -1;
    for (int n = 1; n <= steps; ++n) {
        SCOPED_TRACE("step " + std::to_string(n));
        setOlder();
        std::filesystem::remove(out / "other.txt");
        int up[2], down[2];
        ASSERT_EQ(::pipe(up), 0);
        ASSERT_EQ(::pipe(down), 0);
        pausedAt = n;
        const pid_t first = ::fork();
        if (first == 0) {
            ::close(up[0]);
            ::close(down[1]);
            toParent = up[1];
            toChild = down[0];
            step = 0;
            // Paused at its step until the other run is over.
            platform::SetStepHook([] {
                if (++step == pausedAt) {
                    char c = 'p';
                    if (::write(toParent, &c, 1) != 1 || ::read(toChild, &c, 1) != 1)
                        ::_exit(3);
                }
            });
            TBoxes boxes;
            ::_exit(RunTool(args) == 0 && boxes.Shown.empty() ? 0 : 1);
        }
        ::close(up[1]);
        ::close(down[0]);
        pollfd wait{up[0], POLLIN, 0};
        ASSERT_EQ(::poll(&wait, 1, 60000), 1);
        char c = 0;
        ASSERT_EQ(::read(up[0], &c, 1), 1);
        const Testing::TRun other = Testing::RunTool(second);
        EXPECT_EQ(other.ExitCode, 0) << other.Output;
        ASSERT_EQ(::write(down[1], &c, 1), 1);
        int status = 0;
        ::waitpid(first, &status, 0);
        ::close(up[0]);
        ::close(down[1]);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        std::map<std::string, std::string> left = Testing::Content(out / "");
        EXPECT_EQ(left.erase("other.txt"), 1u);
        EXPECT_TRUE(left == newer);
        EXPECT_TRUE(Testing::Content(temp / "").empty());
    }
}

// An export run as process 2 of a PID namespace of its own, paused at its step PauseAt until
// told to go on; its exit status is the run's (0 written).
struct TPausedRun {
    pid_t Outer = -1;
    int Up = -1;
    int Down = -1;

    TPausedRun(const std::vector<std::string>& Arguments, int PauseAt)
    {
        static int pauseAt = 0;
        pauseAt = PauseAt;
        int up[2], down[2];
        if (::pipe(up) != 0 || ::pipe(down) != 0)
            return;
        static int toParent = -1, toChild = -1;
        Outer = ::fork();
        if (Outer == 0) {
            ::close(up[0]);
            ::close(down[1]);
            toParent = up[1];
            toChild = down[0];
            if (::unshare(CLONE_NEWPID) != 0)
                ::_exit(90);
            // The namespace's first process, then its second: the one that exports.
            const auto waitFor = [](pid_t Child) {
                int status = 0;
                ::waitpid(Child, &status, 0);
                ::_exit(WIFEXITED(status) ? WEXITSTATUS(status) : 99);
            };
            const pid_t init = ::fork();
            if (init != 0)
                waitFor(init);
            const pid_t worker = ::fork();
            if (worker != 0)
                waitFor(worker);
            static int step = 0;
            platform::SetStepHook([] {
                if (++step != pauseAt)
                    return;
                char c = 'p';
                if (::write(toParent, &c, 1) != 1 || ::read(toChild, &c, 1) != 1)
                    ::_exit(3);
            });
            TBoxes boxes;
            ::_exit(RunTool(Arguments) == 0 && boxes.Shown.empty() ? 0 : 1);
        }
        ::close(up[1]);
        ::close(down[0]);
        Up = up[0];
        Down = down[1];
    }
    // True once the run is paused; false when it ended first (its status is then Finish's).
    bool Paused()
    {
        pollfd wait{Up, POLLIN, 0};
        char c = 0;
        return ::poll(&wait, 1, 60000) == 1 && ::read(Up, &c, 1) == 1;
    }
    int Finish()
    {
        char c = 'g';
        if (::write(Down, &c, 1) != 1) {
            // Ended already: its status tells why.
        }
        int status = 0;
        ::waitpid(Outer, &status, 0);
        ::close(Up);
        ::close(Down);
        return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
    }
};

// Two exports of two PID namespaces that bear the same number share a temporary folder: each
// has a run folder of its own, and the ends and reclaims of the others leave it alone. The
// first ends while the second still runs, and a third run (of a namespace where that number
// runs nothing) comes between: the second still finds its temporary dataset and completes.
TEST(InterruptedExportTest, RunsOfTwoPidNamespacesWithTheSameNumberKeepFoldersOfTheirOwn)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "a PID namespace of its own (unshare --pid) needs root";
    if (std::system("unshare --pid --fork true >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "unshare --pid --fork is refused here (no rights to make a PID namespace)";
    TStudyFixture study(StudySource());
    Testing::TScratchFolder temp;
    Testing::TScratchFolder out;
    const auto args = [&](const std::string& Name) {
        return std::vector<std::string>{study.Folder() / "study.Palvoro", "--dataset", "1", "--format", "text",
                                        "--temp", temp / "", out / Name};
    };
    // The first step: the run's temporary dataset written.
    TPausedRun first(args("first"), 1);
    ASSERT_TRUE(first.Paused());
    TPausedRun second(args("second"), 1);
    ASSERT_TRUE(second.Paused());
    // Both are process 2 of their namespace, each in a folder of its own with its dataset.
    const std::string user = DatasetIO::ExportTempFolder(FileUtils::TFileName(temp / "x"));
    const std::vector<std::string> runs = Testing::RunFoldersOf(user, 2);
    EXPECT_EQ(runs.size(), 2u) << Testing::Content(user).size();
    for (const std::string& run : runs)
        EXPECT_EQ(Testing::Content(run).count("Temp#1.Jovstat"), 1u) << run;
    EXPECT_EQ(first.Finish(), 0);
    // Process 3 of a namespace of its own, where no process 2 runs.
    const std::string third = "unshare --pid --fork sh -c '/bin/true; " + std::string(PALVORO_STUDY_EXPORT) + " " +
                              Testing::Quoted(study.Folder() / "study.Palvoro") + " --dataset 1 --format text --temp " +
                              Testing::Quoted(temp / "") + " " + Testing::Quoted(out / "third") + "; exit $?'";
    const Testing::TRun other = Testing::RunTool(third);
    EXPECT_EQ(other.ExitCode, 0) << other.Output;
    EXPECT_EQ(second.Finish(), 0);
    const std::map<std::string, std::string> written = Testing::Content(out / "");
    EXPECT_EQ(written.size(), 3u);
    EXPECT_TRUE(written.at("first.txt") == written.at("second.txt") && written.at("second.txt") == written.at("third.txt"));
    EXPECT_TRUE(Testing::Content(temp / "").empty());
}

// A conversion of a PID namespace of its own, paused with its file complete and closed by the
// conversion, while a run of another namespace (where that process number runs nothing) writes into the same
// folder: the hidden file is locked from its creation to its place, so the other run leaves it, and both
// complete.
TEST(InterruptedExportTest, AConversionPausedInAnotherPidNamespaceKeepsItsHiddenFile)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "a PID namespace of its own (unshare --pid) needs root";
    if (std::system("unshare --pid --fork true >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "unshare --pid --fork is refused here (no rights to make a PID namespace)";
    TStudyFixture study(StudySource());
    Testing::TScratchFolder out;
    // Step 1: the hidden file made; step 2: the conversion's dataset written into it and closed.
    TPausedRun first({study.Folder() / "study.Palvoro", "--dataset", "1", "--convert", out / "first.Jovstat"}, 2);
    ASSERT_TRUE(first.Paused());
    const std::vector<std::string> hidden = Testing::Hidden(out / "");
    ASSERT_EQ(hidden.size(), 1u);
    const std::string other = "unshare --pid --fork sh -c '/bin/true; " + std::string(PALVORO_STUDY_EXPORT) + " " +
                              Testing::Quoted(study.Folder() / "study.Palvoro") + " --dataset 1 --convert " +
                              Testing::Quoted(out / "second.Jovstat") + "; exit $?'";
    const Testing::TRun run = Testing::RunTool(other);
    EXPECT_EQ(run.ExitCode, 0) << run.Output;
    EXPECT_EQ(Testing::Hidden(out / ""), hidden);
    EXPECT_EQ(first.Finish(), 0);
    const std::map<std::string, std::string> written = Testing::Content(out / "");
    ASSERT_EQ(written.size(), 2u);
    EXPECT_EQ(written.count("first.Jovstat"), 1u);
    EXPECT_EQ(written.count("second.Jovstat"), 1u);
}

// A disk with no inode left is full, and says so; a full temporary folder is named. Both on a
// small file system of their own.
TEST(InterruptedExportTest, ADiskWithoutRoomOrInodesSaysSoAndNamesTheTemporaryFolder)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "mounting a small file system needs root";
    TStudyFixture study(StudySource());
    using TEntry = bool (*)(Palvoro::TStudy&, int, FileUtils::TFileName, const FileUtils::TFileName&);
    const struct {
        const char* Name;
        const char* Options;
        bool Temporary; // the small file system holds the temporary folder, else the target
        const char* Expected;
        TEntry Export = DatasetIO::ExportDelimitedText;
    } cases[] = {
        {"no free inode at the target", "size=4m,nr_inodes=3", false, "Not enough diskspace"},
        // The random-access writers create their file through the same helper.
        {"no free inode at a Stata target", "size=4m,nr_inodes=3", false, "Not enough diskspace",
         DatasetIO::ExportSTATA8},
        {"no free inode at a native set's target", "size=4m,nr_inodes=3", false, "Not enough diskspace",
         DatasetIO::ExportJsf96},
        {"a full temporary folder", "size=8k", true, "Not enough free disk space in "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Testing::TScratchFolder small;
        Testing::TScratchFolder other;
        const std::string mounted = small / "";
        const int result = Testing::RunInChild([&] {
            if (::unshare(CLONE_NEWNS) != 0 || ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
                ::mount("tmpfs", mounted.c_str(), "tmpfs", 0, c.Options) != 0)
                std::_Exit(5);
            const std::string out = c.Temporary ? other / "" : mounted;
            const std::string temp = c.Temporary ? mounted : other / "";
            // The folder itself and two files take the inodes there are.
            for (int i = 0; !c.Temporary && i < 2; ++i)
                Testing::WriteWholeFile(out + "f" + std::to_string(i), "x");
            TBoxes boxes;
            const bool written =
                c.Export(study.Study(), 1, FileUtils::TFileName(out + "data"), FileUtils::TFileName(temp + "x"));
            if (written || boxes.Shown.size() != 1 || boxes.Shown[0].find(c.Expected) == std::string::npos) {
                std::fprintf(stderr, "%s\n", boxes.Shown.empty() ? "no box" : boxes.Shown[0].c_str());
                std::_Exit(4);
            }
            return !c.Temporary || boxes.Shown[0].find(DatasetIO::ExportTempFolder(FileUtils::TFileName(temp + "x"))) !=
                                       std::string::npos;
        }, 60);
        if (result == 5)
            GTEST_SKIP() << "no mount namespace or file system of its own here";
        EXPECT_EQ(result, 0);
    }
}

} // namespace

