// Exports into folders that lock as network file systems do, or cannot lock at all; what a failed
// export holds open afterwards; and targets that are no regular file.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <cstring>
#include <map>
#include <sys/stat.h>
#include <sstream>

#include "platform/BesideFile.h"
#include "study-export/StudyExport.h"
#include "tests/fileutils/FileSizeLimit.h"
#include "tests/palvoroconvert/ConversionTesting.h"
#include "tests/palvoroconvert/InterruptedExport.h"
#include "tests/palvoroconvert/ShownBoxes.h"
#include "tests/platform/FlockAsByteRange.h"
#include "tests/platform/FolderKindSeams.h"
#include "tests/platform/FuseMount.h"
#include "tests/platform/OpenSeam.h"

namespace {

using Testing::Seams::ExchangeError;
using Testing::Seams::RenameFlagsError;
using Testing::Seams::SyncError;

} // namespace

namespace {

using ConversionTesting::TStudyFixture;

using Testing::StudySource;

// The tool, run here; what it said, on standard error or in a message box, in Err.
int RunTool(const std::vector<std::string>& Arguments, std::string* Err = nullptr)
{
    StudyExport::TOptions options;
    if (!StudyExport::ParseOptions(Arguments, options).empty())
        return -1;
    std::ostringstream err;
    const Testing::TBoxes boxes;
    const int result = StudyExport::Run(options, err);
    for (const std::string& box : boxes.Shown)
        err << box << "\n";
    if (Err != nullptr)
        *Err = err.str();
    return result;
}

// Every writer the tool has, by its arguments after the study; Output is the target without its
// extension.
std::vector<std::pair<std::string, std::vector<std::string>>> EveryWriter(const std::string& Output)
{
    std::vector<std::pair<std::string, std::vector<std::string>>> writers;
    for (const char* format : {"text", "sav", "fixed", "sps", "sas", "por", "dbf", "dif", "stata7", "stata8", "jsf"})
        writers.push_back({format, {"--dataset", "1", "--format", format, "--replace", Output}});
    writers.push_back({"ddi", {"--replace", "--ddi", Output + ".xml"}});
    writers.push_back({"convert", {"--dataset", "1", "--replace", "--convert", Output + ".Jovstat"}});
    return writers;
}

std::vector<std::string> With(const std::string& Study, std::vector<std::string> Arguments)
{
    Arguments.insert(Arguments.begin(), Study);
    return Arguments;
}

// A writer's command line over Study into the folder Out, its temporaries (where it takes them)
// in the folder Temp.
std::vector<std::string> IntoFolders(const std::string& Study, const std::string& Name,
                                     const std::vector<std::string>& Arguments, const std::string& Out,
                                     const std::string& Temp)
{
    std::vector<std::string> args = With(Study, Arguments);
    args.back() = Out + "data" + args.back();
    if (Name != "ddi" && Name != "convert")
        args.insert(args.end() - 1, {"--temp", Temp});
    return args;
}

// The descriptors of this process open on a hidden file of an export.
std::vector<std::string> OpenHiddenFiles()
{
    std::vector<std::string> open;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code error;
        const std::string target = std::filesystem::read_symlink(entry.path(), error).string();
        if (target.find(".plvx-") != std::string::npos)
            open.push_back(target);
    }
    return open;
}

} // namespace

namespace {

// The kinds of network folder whose flock is a lock of the whole file of the byte-range kind.
constexpr Testing::TFlockKind ByteRangeFlocks[] = {Testing::TFlockKind::OpenFile, Testing::TFlockKind::Process};

} // namespace

// A folder whose file system carries out flock as a byte-range lock, of the open file (NFS) or
// of the process, meeting the process's own locks of the same open file (SMB): every writer, the
// random-access ones (Stata, the native set, the conversion) among them, writes through the one
// open file whose lock its temporary holds, takes no second lock of it, and writes and replaces.
TEST(ExportFolderKindsTest, EveryWriterSucceedsWhereFlockIsAByteRangeLock)
{
    TStudyFixture study(StudySource());
    for (const Testing::TFlockKind kind : ByteRangeFlocks)
        for (const auto& [name, arguments] : EveryWriter("")) {
            SCOPED_TRACE(std::string(Testing::FlockKindName(kind)) + ": " + name);
            Testing::TScratchFolder out;
            std::vector<std::string> args = arguments;
            args.back() = out / ("data" + args.back());
            for (int run = 0; run < 2; ++run) {
                std::string err;
                Testing::FlockKind = kind;
                const int result = RunTool(With(study.Folder() / "study.Palvoro", args), &err);
                Testing::FlockKind = Testing::TFlockKind::Local;
                EXPECT_EQ(result, 0) << err;
            }
            EXPECT_TRUE(Testing::Hidden(out / "").empty());
            EXPECT_FALSE(std::filesystem::is_empty(out / ""));
        }
}

// Where flock is a byte-range lock, unlocking a file object's flock would drop the temporary's
// lock on the same open file: at every step of every writer, before any commit's record stands,
// each hidden file is still locked against another open of it (a run of another host or PID
// namespace), also once the writer's own file object is closed.
TEST(ExportFolderKindsTest, EveryHiddenFileStaysLockedWhereFlockIsAByteRangeLock)
{
    TStudyFixture study(StudySource());
    static std::string folder;
    static std::vector<std::string> unlocked;
    for (const Testing::TFlockKind kind : ByteRangeFlocks)
        for (const auto& [name, arguments] : EveryWriter("")) {
            SCOPED_TRACE(std::string(Testing::FlockKindName(kind)) + ": " + name);
            Testing::TScratchFolder out;
            folder = out / "";
            unlocked.clear();
            std::vector<std::string> args = arguments;
            args.back() = out / ("data" + args.back());
            platform::SetStepHook([] {
                const std::vector<std::string> hidden = Testing::Hidden(folder);
                for (const std::string& file : hidden)
                    if (file.find(".commit") != std::string::npos)
                        return;
                for (const std::string& file : hidden) {
                    const int fd = ::open((folder + "/" + file).c_str(), O_RDWR | O_CLOEXEC);
                    struct flock range {};
                    range.l_type = F_WRLCK;
                    range.l_whence = SEEK_SET;
                    if (fd >= 0 && ::fcntl(fd, F_OFD_SETLK, &range) == 0)
                        unlocked.push_back(file);
                    if (fd >= 0)
                        ::close(fd);
                }
            });
            std::string err;
            Testing::FlockKind = kind;
            const int result = RunTool(With(study.Folder() / "study.Palvoro", args), &err);
            Testing::FlockKind = Testing::TFlockKind::Local;
            platform::SetStepHook(nullptr);
            EXPECT_EQ(result, 0) << err;
            EXPECT_TRUE(unlocked.empty()) << unlocked.front();
        }
}

// A file system whose lock service is down answers ENOLCK: it is one without locks. Three runs
// of every writer succeed and leave no hidden file.
TEST(ExportFolderKindsTest, ALockServiceThatIsDownIsAFolderWithoutLocks)
{
    TStudyFixture study(StudySource());
    // The run folders in a temporary folder of the test's own: the hook fails the locks of this
    // process alone, so an export of another test running beside it, whose locks work, would
    // take these runs for ended ones. Where a folder truly keeps no locks, every run's lock fails
    // alike and the process number decides.
    Testing::TScratchFolder temp;
    const char* tmpdir = std::getenv("TMPDIR");
    const std::string oldTmpdir = tmpdir ? tmpdir : "";
    setenv("TMPDIR", (temp / "").c_str(), 1);
    platform::SetLockHook([](int) { return ENOLCK; });
    for (const auto& [name, arguments] : EveryWriter("")) {
        SCOPED_TRACE(name);
        Testing::TScratchFolder out;
        std::vector<std::string> args = arguments;
        args.back() = out / ("data" + args.back());
        for (int run = 0; run < 3; ++run) {
            std::string err;
            EXPECT_EQ(RunTool(With(study.Folder() / "study.Palvoro", args), &err), 0) << err;
        }
        EXPECT_TRUE(Testing::Hidden(out / "").empty());
    }
    platform::SetLockHook(nullptr);
    if (tmpdir)
        setenv("TMPDIR", oldTmpdir.c_str(), 1);
    else
        unsetenv("TMPDIR");
}

// Folders of network file systems that lack one thing each: a lock service (flock answers
// ENOLCK, for the study read as well), a sync (EINVAL) or the flags of renameat2 (EINVAL, where
// the record of a commit of several files still gets its name only where none is). Every writer
// writes, replaces its older files and leaves nothing hidden.
TEST(ExportFolderKindsTest, EveryWriterSucceedsOnFoldersThatLackLocksSyncsOrRenameFlags)
{
    TStudyFixture study(StudySource());
    const struct {
        const char* Name;
        int* Fault;
        int Error;
    } folders[] = {
        {"flock without a lock service", &Testing::FlockError, ENOLCK},
        {"no sync", &SyncError, EINVAL},
        {"no renameat2 flags", &RenameFlagsError, EINVAL},
    };
    for (const auto& folder : folders)
        for (const auto& [name, arguments] : EveryWriter("")) {
            SCOPED_TRACE(std::string(folder.Name) + ": " + name);
            Testing::TScratchFolder out;
            std::vector<std::string> args = arguments;
            args.back() = out / ("data" + args.back());
            for (int run = 0; run < 2; ++run) {
                std::string err;
                *folder.Fault = folder.Error;
                const int result = RunTool(With(study.Folder() / "study.Palvoro", args), &err);
                *folder.Fault = 0;
                EXPECT_EQ(result, 0) << err;
            }
            EXPECT_TRUE(Testing::Hidden(out / "").empty());
            EXPECT_FALSE(std::filesystem::is_empty(out / ""));
        }
}

namespace {

// The files of Folder that are not hidden, with their content.
std::map<std::string, std::string> ShownFiles(const std::string& Folder)
{
    std::map<std::string, std::string> files = Testing::Content(Folder);
    for (auto file = files.begin(); file != files.end();)
        file = file->first[0] == '.' ? files.erase(file) : std::next(file);
    return files;
}

// The files of Folder, the folder's own name in them (the command files name their data file by
// its path) put as "FOLDER".
std::map<std::string, std::string> FilesWithoutFolder(const std::string& Folder)
{
    std::map<std::string, std::string> files = ShownFiles(Folder);
    // As the export writes it: "a//b" is "a/b".
    const std::string name = std::filesystem::path(Folder).lexically_normal().string();
    for (auto& [file, content] : files)
        for (std::size_t at = content.find(name); at != std::string::npos; at = content.find(name, at))
            content.replace(at, name.size(), "FOLDER");
    return files;
}

// Where two contents differ: how many bytes and the first offset; empty when they are alike.
std::string Difference(const std::string& A, const std::string& B)
{
    if (A == B)
        return std::string();
    std::size_t count = A.size() > B.size() ? A.size() - B.size() : B.size() - A.size();
    std::size_t first = std::string::npos;
    for (std::size_t i = 0; i < std::min(A.size(), B.size()); ++i)
        if (A[i] != B[i]) {
            ++count;
            first = std::min(first, i);
        }
    return std::to_string(count) + " bytes differ (sizes " + std::to_string(A.size()) + " and " +
           std::to_string(B.size()) + "), the first at " + std::to_string(std::min(first, std::min(A.size(), B.size())));
}

} // namespace

// On every kind of folder (no rename flags; nor hard links nor modes; names of one file of
// different inode numbers; no modes) every writer exports into an empty folder and replaces its
// set; killed at any step of a replace, the repair of the next export leaves every older file or
// every new one, whole, and nothing hidden.
TEST(ExportFolderKindsTest, OnEveryFolderKindEveryWriterReplacesAndAKillAtAnyStepIsRepaired)
{
    TStudyFixture study(StudySource());
    for (const auto& kind : Testing::Seams::FolderKinds)
        for (const auto& [name, arguments] : EveryWriter("")) {
            SCOPED_TRACE(std::string(kind.Name) + ": " + name);
            Testing::TScratchFolder out;
            std::vector<std::string> args = With(study.Folder() / "study.Palvoro", arguments);
            args.back() = out / ("data" + args.back());
            const Testing::Seams::TAsFolderKind as(kind);
            for (int run = 0; run < 2; ++run) {
                std::string err;
                ASSERT_EQ(RunTool(args, &err), 0) << err;
                EXPECT_TRUE(Testing::Hidden(out / "").empty());
            }
            const std::map<std::string, std::string> newer = ShownFiles(out / "");
            ASSERT_FALSE(newer.empty());
            const int steps = Testing::Interrupted::CountSteps([&] { RunTool(args); });
            for (int kill = 1; kill <= steps; ++kill) {
                SCOPED_TRACE("killed at step " + std::to_string(kill) + " of " + std::to_string(steps));
                for (const auto& [file, content] : newer)
                    Testing::WriteWholeFile(out / file, "older " + file);
                EXPECT_TRUE(Testing::Interrupted::KilledAt(kill, SIGKILL, [&] { RunTool(args); }));
                platform::ReclaimFolder(out / "");
                const std::map<std::string, std::string> seen = ShownFiles(out / "");
                int older = 0;
                for (const auto& [file, content] : newer) {
                    ASSERT_EQ(seen.count(file), 1u) << file << " is gone";
                    const std::string& now = seen.at(file);
                    older += now == "older " + file;
                    EXPECT_TRUE(now == "older " + file || now.size() == content.size()) << file;
                }
                EXPECT_TRUE(older == 0 || older == static_cast<int>(newer.size())) << older << " older files";
                EXPECT_EQ(seen.size(), newer.size());
                EXPECT_TRUE(Testing::Hidden(out / "").empty());
            }
        }
}

namespace {

int LockCalls = 0;
int FailingLock = 0;
int LockError = 0;

int CountOrFailLock(int)
{
    return ++LockCalls == FailingLock ? LockError : 0;
}

// The identity of every file in Folder, hidden ones included.
std::map<std::string, ino_t> Identities(const std::string& Folder)
{
    std::map<std::string, ino_t> files;
    for (const auto& entry : std::filesystem::directory_iterator(Folder)) {
        struct stat info {};
        ::lstat(entry.path().c_str(), &info);
        files[entry.path().filename().string()] = info.st_ino;
    }
    return files;
}

} // namespace

// Each lock the export takes (its temporaries, the commit's record, the clean-up's claims, the
// run folder's lock file) failing in turn, with an error of the disk or as a lock service that is
// down: every writer then replaces its older files or fails with a message and keeps them, and
// leaves nothing hidden beside them nor in its temporary folder.
TEST(ExportFolderKindsTest, ALockFailingAtAnyPlaceLeavesAWholeSetAndNothingHidden)
{
    TStudyFixture study(StudySource());
    for (const int error : {EIO, ENOLCK})
        for (const auto& [name, arguments] : EveryWriter("")) {
            Testing::TScratchFolder out;
            Testing::TScratchFolder temp;
            const std::vector<std::string> args =
                IntoFolders(study.Folder() / "study.Palvoro", name, arguments, out / "", temp / "");
            // An older set, to replace, and the number of locks a run takes.
            std::string err;
            ASSERT_EQ(RunTool(args, &err), 0) << err;
            LockCalls = 0;
            FailingLock = 0;
            platform::SetLockHook(&CountOrFailLock);
            ASSERT_EQ(RunTool(args, &err), 0) << err;
            const int locks = LockCalls;
            EXPECT_GT(locks, 0) << name;
            for (int failing = 1; failing <= locks; ++failing) {
                SCOPED_TRACE(name + ", lock " + std::to_string(failing) + " of " + std::to_string(locks) + " failing " +
                             std::strerror(error));
                const std::map<std::string, ino_t> before = Identities(out / "");
                LockCalls = 0;
                FailingLock = failing;
                LockError = error;
                const int result = RunTool(args, &err);
                const std::map<std::string, ino_t> after = Identities(out / "");
                EXPECT_TRUE(result == 0 || result == 1) << err;
                if (result != 0) {
                    EXPECT_EQ(after, before) << err;
                    if (name != "sav") {
                        EXPECT_NE(err.find(std::strerror(error)), std::string::npos) << err;
                    }
                    EXPECT_FALSE(err.empty());
                } else {
                    EXPECT_EQ(after.size(), before.size());
                    for (const auto& [file, identity] : after)
                        EXPECT_NE(before.at(file), identity) << file << " was not replaced";
                }
                EXPECT_TRUE(Testing::Hidden(out / "").empty());
                EXPECT_TRUE(std::filesystem::is_empty(temp / ""));
            }
            platform::SetLockHook(nullptr);
        }
}

// Every open of the export's folder and every lock of a file, the study's open checks among
// them, and the renames with flags, failing as the system can: an export that fails says the
// system's reason. A folder whose probe met the failing flags takes the checked rename, which
// needs none, and may so put its files in place after all.
TEST(ExportFolderKindsTest, AFailingOpenOfTheFolderOrLockSaysTheSystemsReason)
{
    TStudyFixture study(StudySource());
    for (const auto& [name, arguments] : EveryWriter("")) {
        Testing::TScratchFolder out;
        Testing::TScratchFolder temp;
        const std::vector<std::string> args =
            IntoFolders(study.Folder() / "study.Palvoro", name, arguments, out / "", temp / "");
        std::string err;
        ASSERT_EQ(RunTool(args, &err), 0) << err;
        // Every rename with flags, the one that places the run's folder of temporaries among them.
        for (const int error : {EIO, EPERM}) {
            SCOPED_TRACE(name + ", renames with flags failing " + std::string(std::strerror(error)));
            RenameFlagsError = error;
            const int result = RunTool(args, &err);
            RenameFlagsError = 0;
            EXPECT_TRUE(result == 0 || result == 1) << err;
            if (result != 0)
                EXPECT_NE(err.find(std::strerror(error)), std::string::npos) << err;
            else
                EXPECT_EQ(err, "");
            EXPECT_TRUE(Testing::Hidden(out / "").empty());
        }
        const std::string folder = out / "";
        for (const int error : {EIO, EPERM, EACCES, ENOTDIR})
            for (int failing = 1;; ++failing) {
                SCOPED_TRACE(name + ", open " + std::to_string(failing) + " of the folder failing " +
                             std::strerror(error));
                int calls = 0;
                int result = 0;
                {
                    const Testing::Seams::TFailOpen fail(folder, failing, error);
                    result = RunTool(args, &err);
                    calls = fail.Calls();
                }
                if (failing > calls)
                    break;
                EXPECT_EQ(result, 1) << err;
                // The system's words, a refused permission too: the folder's own open is no
                // refused write ("No write access").
                EXPECT_NE(err.find(std::strerror(error)), std::string::npos) << err;
                EXPECT_EQ(err.find("No write access"), std::string::npos) << err;
            }
        for (int failing = 1;; ++failing) {
            SCOPED_TRACE(name + ", lock " + std::to_string(failing) + " failing " + std::strerror(EIO));
            Testing::FlockCalls = 0;
            Testing::FailingFlock = failing;
            Testing::FlockError = EIO;
            const int result = RunTool(args, &err);
            const int calls = Testing::FlockCalls;
            Testing::FailingFlock = 0;
            Testing::FlockError = 0;
            if (failing > calls)
                break;
            // A study that cannot be read is a refusal of the study (2), one of the export's writing 1.
            EXPECT_NE(result, 0) << err;
            EXPECT_NE(err.find(std::strerror(EIO)), std::string::npos) << err;
        }
    }
}

namespace {

int RewriteAt = 0;
int StepsTaken = 0;
std::string Rewritten;

void RewriteAtStep()
{
    if (++StepsTaken == RewriteAt)
        Testing::WriteWholeFile(Rewritten, "another program's");
}

} // namespace

// On a folder that cannot swap two names (NFS), another program rewrites the last file of a set
// at any step of its export: the export either completes or says so, and then every file it had
// put in place already is its older self again, the rewritten one the other program's.
TEST(ExportFolderKindsTest, WhereNamesCannotBeSwappedAFailedCommitPutsTheOlderFilesBack)
{
    TStudyFixture study(StudySource());
    const struct {
        const char* Format;
        std::vector<std::string> Files; // the last one rewritten
    } sets[] = {
        {"sps", {"data.dat", "data.sps"}},
        {"jsf", {"data.jsf", "data.ind", "data.dkm"}},
        {"stata8", {"data.dta", "data.missRecode"}},
    };
    const Testing::Seams::TFolderKind swapless[] = {
        {"no swap of two names (NFS)", 0, 0, false, 0},
        Testing::Seams::FolderKinds[0],
        Testing::Seams::FolderKinds[1],
        Testing::Seams::FolderKinds[2],
    };
    for (const auto& kind : swapless)
    for (const auto& set : sets) {
        SCOPED_TRACE(kind.Name);
        const Testing::Seams::TAsFolderKind as(kind);
        Testing::TScratchFolder out;
        const std::vector<std::string> args = With(study.Folder() / "study.Palvoro",
                                                   {"--dataset", "1", "--format", set.Format, "--replace", out / "data"});
        auto setOlder = [&] {
            for (const std::string& file : set.Files)
                Testing::WriteWholeFile(out / file, "older " + file);
        };
        setOlder();
        ExchangeError = EINVAL;
        const int steps = Testing::Interrupted::CountSteps([&] { RunTool(args); });
        Rewritten = out / set.Files.back();
        for (RewriteAt = 1; RewriteAt <= steps; ++RewriteAt) {
            SCOPED_TRACE(std::string(set.Format) + ", rewritten at step " + std::to_string(RewriteAt));
            setOlder();
            StepsTaken = 0;
            platform::SetStepHook(&RewriteAtStep);
            std::string err;
            const int result = RunTool(args, &err);
            platform::SetStepHook(nullptr);
            if (result != 0) {
                EXPECT_NE(err.find("changed by another program"), std::string::npos) << err;
                for (const std::string& file : set.Files)
                    EXPECT_TRUE(Testing::ReadWholeFile(out / file) ==
                                (file == set.Files.back() ? "another program's" : "older " + file))
                        << file;
            }
            EXPECT_TRUE(Testing::Hidden(out / "").empty());
        }
        // Killed at any step instead: the repair puts the older files back over the new ones, or
        // finishes the commit; the set is whole.
        std::map<std::string, std::string> newer;
        ASSERT_EQ(RunTool(args), 0);
        for (const std::string& file : set.Files)
            newer[file] = Testing::ReadWholeFile(out / file);
        for (int kill = 1; kill <= steps; ++kill) {
            SCOPED_TRACE(std::string(set.Format) + ", killed at step " + std::to_string(kill));
            setOlder();
            EXPECT_TRUE(Testing::Interrupted::KilledAt(kill, SIGKILL, [&] { RunTool(args); }));
            platform::ReclaimFolder(out / "");
            int older = 0;
            for (const std::string& file : set.Files) {
                const std::string content = Testing::ReadWholeFile(out / file);
                older += content == "older " + file;
                EXPECT_TRUE(content == "older " + file || content == newer[file]) << file;
            }
            EXPECT_TRUE(older == 0 || older == static_cast<int>(set.Files.size())) << older << " older files";
            EXPECT_TRUE(Testing::Hidden(out / "").empty());
        }
        ExchangeError = 0;
    }
}

// An export that fails for want of room removes its partial file and closes every descriptor of
// it at once: none of the process's descriptors is left on a hidden (deleted) file.
TEST(ExportFolderKindsTest, AFailedExportHoldsNothingOfItsFileOpen)
{
    TStudyFixture study(StudySource());
    for (const auto& [name, arguments] : EveryWriter("")) {
        SCOPED_TRACE(name);
        Testing::TScratchFolder out;
        std::vector<std::string> args = With(study.Folder() / "study.Palvoro", arguments);
        args.back() = out / ("data" + args.back());
        const std::string folder = out / "";
        Testing::RunWithFileSizeLimit(2000, [&]() -> std::string {
            std::string err;
            if (RunTool(args, &err) == 0)
                return "the export did not fail";
            const std::vector<std::string> open = OpenHiddenFiles();
            if (!open.empty())
                return "still open: " + open.front();
            return Testing::Hidden(folder).empty() ? std::string() : "a hidden file was left";
        });
    }
}

// A FIFO or a device at a name of the export is never replaced, with --replace or without: the
// dataset's own file, a file written beside it, the codebook and the conversion.
TEST(ExportFolderKindsTest, AFifoOrADeviceIsNoTargetEvenWithReplace)
{
    TStudyFixture study(StudySource());
    const struct {
        const char* Name;
        const char* Node; // the name made a FIFO
        std::vector<std::string> Arguments;
    } cases[] = {
        {"text", "data.txt", {"--dataset", "1", "--format", "text", "data"}},
        {"the command file beside", "data.sps", {"--dataset", "1", "--format", "sps", "data"}},
        {"the index beside", "data.ind", {"--dataset", "1", "--format", "jsf", "data"}},
        {"codebook", "data.xml", {"--ddi", "data.xml"}},
        {"conversion", "data.Jovstat", {"--dataset", "1", "--convert", "data.Jovstat"}},
    };
    for (const auto& c : cases)
        for (const bool replace : {false, true}) {
            SCOPED_TRACE(std::string(c.Name) + (replace ? " with --replace" : ""));
            Testing::TScratchFolder out;
            const std::string node = out / c.Node;
            ASSERT_EQ(::mkfifo(node.c_str(), 0600), 0);
            std::vector<std::string> args = c.Arguments;
            args.back() = out / args.back();
            if (replace)
                args.insert(args.begin(), "--replace");
            std::string err;
            EXPECT_EQ(RunTool(With(study.Folder() / "study.Palvoro", args), &err), 1);
            if (replace) {
                EXPECT_NE(err.find("is not a regular file"), std::string::npos) << err;
            }
            struct stat info {};
            ASSERT_EQ(::lstat(node.c_str(), &info), 0);
            EXPECT_TRUE(S_ISFIFO(info.st_mode));
            EXPECT_EQ(std::distance(std::filesystem::directory_iterator(out / ""), {}), 1);
        }
    // A copy of the null device rather than the machine's own: a fault here must not take it.
    if (::geteuid() != 0) {
        GTEST_SKIP() << "a device node (mknod) needs root";
    }
    Testing::TScratchFolder out;
    const std::string device = out / "data.sav";
    ASSERT_EQ(::mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
    std::string err;
    EXPECT_EQ(RunTool(With(study.Folder() / "study.Palvoro",
                           {"--dataset", "1", "--format", "sav", "--replace", out / "data"}),
                      &err),
              1);
    EXPECT_NE(err.find("is not a regular file"), std::string::npos) << err;
    struct stat info {};
    ASSERT_EQ(::lstat(device.c_str(), &info), 0);
    EXPECT_TRUE(S_ISCHR(info.st_mode));
    const std::string codebook = out / "null.xml";
    ASSERT_EQ(::mknod(codebook.c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
    EXPECT_EQ(RunTool(With(study.Folder() / "study.Palvoro", {"--replace", "--ddi", codebook}), &err), 1);
    EXPECT_NE(err.find("is not a regular file"), std::string::npos) << err;
    ASSERT_EQ(::lstat(codebook.c_str(), &info), 0);
    EXPECT_TRUE(S_ISCHR(info.st_mode));
}

namespace {

bool IsUtf8(const std::string& Text)
{
    for (std::size_t i = 0; i < Text.size();) {
        const unsigned char lead = static_cast<unsigned char>(Text[i]);
        const std::size_t size = lead < 0x80 ? 1 : (lead >> 5) == 6 ? 2 : (lead >> 4) == 14 ? 3 : (lead >> 3) == 30 ? 4 : 0;
        if (size == 0 || i + size > Text.size())
            return false;
        for (std::size_t k = 1; k < size; ++k)
            if ((static_cast<unsigned char>(Text[i + k]) & 0xC0) != 0x80)
                return false;
        i += size;
    }
    return true;
}

std::string WatchedFolder;
std::string WatchedName;
std::vector<std::string> BadHiddenNames;
int HiddenNamesSeen = 0;

// At every step of an export: each hidden name in the folder is a legal name of whole characters
// that begins with the target's name, cut or not.
void CheckHiddenNames()
{
    for (const std::string& hidden : Testing::Hidden(WatchedFolder)) {
        ++HiddenNamesSeen;
        const std::size_t tag = hidden.find(".plvx-");
        const std::string base = tag == std::string::npos ? std::string() : hidden.substr(1, tag - 1);
        if (hidden.size() > NAME_MAX || !IsUtf8(hidden) || base.empty() || WatchedName.rfind(base, 0) != 0)
            BadHiddenNames.push_back(hidden);
    }
}

} // namespace

// Long names of two-, three- and four-byte characters, shifted so that the cut of the hidden
// names falls at every byte of a character: every writer's temporaries and the commit's record
// are whole characters of the target's name, and the export succeeds, its older files replaced.
TEST(ExportFolderKindsTest, LongNamesOfMultibyteCharactersAreCutBetweenCharacters)
{
    TStudyFixture study(StudySource());
    for (const std::string unit : {"\u00e9", "\u20ac", "\U0001D11E"})
        for (std::size_t shift = 0; shift < 4; ++shift) {
            // The longest extension any writer adds is eleven bytes.
            std::string name(shift, 'a');
            while (name.size() + unit.size() + 11 <= NAME_MAX)
                name += unit;
            for (const auto& [writer, arguments] : EveryWriter("")) {
                SCOPED_TRACE(writer + " " + std::to_string(unit.size()) + "-byte, shift " + std::to_string(shift));
                Testing::TScratchFolder out;
                std::vector<std::string> args = arguments;
                args.back() = out / (name + args.back());
                WatchedFolder = out / "";
                WatchedName = name;
                BadHiddenNames.clear();
                HiddenNamesSeen = 0;
                platform::SetStepHook(&CheckHiddenNames);
                for (int run = 0; run < 2; ++run) {
                    std::string err;
                    EXPECT_EQ(RunTool(With(study.Folder() / "study.Palvoro", args), &err), 0) << err;
                }
                platform::SetStepHook(nullptr);
                EXPECT_GT(HiddenNamesSeen, 0);
                EXPECT_TRUE(BadHiddenNames.empty()) << BadHiddenNames.front();
                EXPECT_TRUE(Testing::Hidden(out / "").empty());
            }
        }
}

// Two names of one export that are hard links of one file are replaced as two names, each by its
// own new file: the first swap sets the shared file's change time, which is no other program's
// change.
TEST(ExportFolderKindsTest, TwoNamesOfAnExportThatAreOneFileAreBothReplaced)
{
    TStudyFixture study(StudySource());
    const struct {
        const char* Format;
        const char* First;
        const char* Second;
    } cases[] = {
        {"sps", "data.dat", "data.sps"},
        {"jsf", "data.jsf", "data.ind"},
        {"jsf", "data.dkm", "data.ind"},
        {"stata8", "data.dta", "data.missRecode"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Format) + ": " + c.First + " and " + c.Second);
        Testing::TScratchFolder out;
        const std::vector<std::string> args = {"--dataset", "1", "--format", c.Format, "--replace", out / "data"};
        std::string err;
        ASSERT_EQ(RunTool(With(study.Folder() / "study.Palvoro", {"--dataset", "1", "--format", c.Format, out / "data"}),
                          &err),
                  0)
            << err;
        ASSERT_EQ(::unlink((out / c.Second).c_str()), 0);
        ASSERT_EQ(::link((out / c.First).c_str(), (out / c.Second).c_str()), 0);
        EXPECT_EQ(RunTool(With(study.Folder() / "study.Palvoro", args), &err), 0) << err;
        struct stat first {};
        struct stat second {};
        ASSERT_EQ(::stat((out / c.First).c_str(), &first), 0);
        EXPECT_EQ(first.st_nlink, 1u);
        ASSERT_EQ(::stat((out / c.Second).c_str(), &second), 0);
        EXPECT_NE(first.st_ino, second.st_ino);
        EXPECT_TRUE(Testing::Hidden(out / "").empty());
    }
}

// A FIFO or a device at a hidden name of an ended run, its temporary's or its record's, is never
// opened by the export's clean-up (opening a device may act on what it stands for), and stays.
TEST(ExportFolderKindsTest, ANodeAtAHiddenNameIsNeverOpened)
{
    TStudyFixture study(StudySource());
    const std::string ended = std::to_string(Testing::EndedProcess());
    for (const char* suffix : {".tmp", ".commit"}) {
        SCOPED_TRACE(suffix);
        Testing::TScratchFolder out;
        const std::string node = out / (".data.txt.plvx-" + ended + "-abcdefgh" + suffix);
        ASSERT_EQ(::mkfifo(node.c_str(), 0600), 0);
        const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        ASSERT_GE(watch, 0);
        ASSERT_GE(::inotify_add_watch(watch, node.c_str(), IN_OPEN), 0);
        std::string err;
        EXPECT_EQ(RunTool(With(study.Folder() / "study.Palvoro",
                               {"--dataset", "1", "--format", "text", "--replace", out / "data"}),
                          &err),
                  0)
            << err;
        char events[4096];
        EXPECT_LT(::read(watch, events, sizeof events), 0) << "the node was opened";
        ::close(watch);
        struct stat info {};
        ASSERT_EQ(::lstat(node.c_str(), &info), 0);
        EXPECT_TRUE(S_ISFIFO(info.st_mode));
    }
}

// Names up to the longest a file name may be work for every writer, the files written beside and
// the commit's record included (the hidden names are cut to fit and still name their target); a
// name longer than that is refused and said so.
TEST(ExportFolderKindsTest, NamesUpToTheLongestWorkForEveryWriter)
{
    TStudyFixture study(StudySource());
    for (const std::size_t length : {200u, 232u, 244u}) {
        for (const auto& [name, arguments] : EveryWriter("")) {
            SCOPED_TRACE(name + " " + std::to_string(length));
            Testing::TScratchFolder out;
            std::vector<std::string> args = arguments;
            // The longest extension any writer adds (a Stata export's .missRecode) is eleven bytes.
            args.back() = out / (std::string(length, 'n') + args.back());
            std::string err;
            for (int run = 0; run < 2; ++run)
                EXPECT_EQ(RunTool(With(study.Folder() / "study.Palvoro", args), &err), 0) << err;
            EXPECT_TRUE(Testing::Hidden(out / "").empty());
        }
    }
    for (const char* format : {"text", "sps"}) {
        SCOPED_TRACE(format);
        Testing::TScratchFolder out;
        // Exactly 255 bytes with the extension.
        const std::vector<std::string> args = {"--dataset", "1", "--format", format, "--replace",
                                               out / std::string(251, 'x')};
        std::string err;
        EXPECT_EQ(RunTool(With(study.Folder() / "study.Palvoro", args), &err), 0) << err;
        EXPECT_TRUE(std::filesystem::exists(out / (std::string(251, 'x') + ".txt")) ||
                    std::filesystem::exists(out / (std::string(251, 'x') + ".sps")));
    }
}

// A name one byte longer than a file name may be is refused by every kind of writer in the same
// words, naming the file, before anything is written.
TEST(ExportFolderKindsTest, ANameTooLongIsSaidAlikeByEveryWriter)
{
    TStudyFixture study(StudySource());
    Testing::TScratchFolder out;
    const std::string stem = out / std::string(252, 'x');
    const struct {
        const char* Writer;
        std::vector<std::string> Arguments;
        std::string Named;
    } cases[] = {
        {"a dataset export", {"--dataset", "1", "--format", "text", "--replace", stem}, stem + ".txt"},
        {"a dataset export of two files", {"--dataset", "1", "--format", "sps", "--replace", stem}, stem + ".dat"},
        {"the conversion", {"--dataset", "1", "--replace", "--convert", stem + ".Jovstat"}, stem + ".Jovstat"},
        {"the codebook", {"--replace", "--ddi", stem + ".xml"}, stem + ".xml"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Writer);
        std::string err;
        EXPECT_EQ(RunTool(With(study.Folder() / "study.Palvoro", c.Arguments), &err), 1);
        // The dataset exports' box frames it as it frames every failure of theirs.
        const std::string said = platform::NameTooLongText(c.Named) + "\n";
        EXPECT_TRUE(err == said || err == "Export: Export failed. " + said) << err;
        EXPECT_TRUE(std::filesystem::is_empty(out / ""));
    }
}

// A lock that fails as the conversion's file is made beside its name: the conversion says why,
// as it says for every other failure of the system.
TEST(ExportFolderKindsTest, TheConversionSaysWhyItsFileCouldNotBeLocked)
{
    TStudyFixture study(StudySource());
    Testing::TScratchFolder out;
    const std::string target = out / "data.Jovstat";
    for (const bool older : {false, true}) {
        SCOPED_TRACE(older ? "over an older file" : "a new file");
        if (older)
            Testing::WriteWholeFile(target, "older");
        platform::SetLockHook([](int) { return EIO; });
        std::string err;
        const int result = RunTool(With(study.Folder() / "study.Palvoro", {"--dataset", "1", "--replace", "--convert", target}),
                                   &err);
        platform::SetLockHook(nullptr);
        EXPECT_EQ(result, 1);
        EXPECT_EQ(err, "The file '" + target + "' " + (older ? "cannot be replaced" : "cannot be created") +
                           ": Input/output error.\n");
        EXPECT_TRUE(Testing::Hidden(out / "").empty());
    }
    EXPECT_EQ(Testing::ReadWholeFile(target), "older");
}

namespace {

// The hidden names of this program's in Folder: FUSE keeps a file removed while it was open under
// a hidden name of its own until the file is released, which comes a moment later.
std::vector<std::string> OwnHidden(const std::string& Folder)
{
    std::vector<std::string> names;
    for (const std::string& name : Testing::Hidden(Folder))
        if (name.find(".plvx-") != std::string::npos)
            names.push_back(name);
    return names;
}

} // namespace

// Real folders of other kinds, mounted through FUSE: sshfs over a local sftp-server (no rename
// flags; each name of a file its own inode number), with its caches and without, and FAT through
// fusefat (no rename flags, no hard links, no modes). Every writer exports into an empty folder
// and replaces its set, which is then whole, every file new, and nothing hidden; on sshfs a set of
// several files killed at any step of a replace is whole again, and nothing of it hidden, after
// the next repair. Skipped, with the reason, where FUSE
// cannot be mounted; unmounted whatever the outcome.
TEST(ExportFolderKindsTest, EveryWriterReplacesItsSetOnRealSshfsAndFatFolders)
{
    TStudyFixture study(StudySource());
    std::string skipped;
    const struct {
        Testing::TFuseMount::TKind Kind;
        const char* Options;
        const char* Name;
    } folders[] = {
        {Testing::TFuseMount::Sshfs, "", "sshfs"},
        // Every listing from the server, and a rewound one empty.
        {Testing::TFuseMount::Sshfs, "-o cache=no", "sshfs -o cache=no"},
        {Testing::TFuseMount::Fat, "", "FAT through fusefat"},
    };
    for (const auto& [kind, options, folderName] : folders) {
        SCOPED_TRACE(folderName);
        Testing::TScratchFolder scratch;
        const Testing::TFuseMount mount(kind, scratch / "", options);
        if (!mount.Reason().empty()) {
            skipped += mount.Reason() + "; ";
            continue;
        }
        for (const auto& [name, arguments] : EveryWriter("")) {
            SCOPED_TRACE(name);
            // fusefat refuses a write at a file's end once its start was written again (EPERM),
            // which the conversion's random-access dataset does.
            if (kind == Testing::TFuseMount::Fat && name == "convert")
                continue;
            const std::string out = mount.Point() + "/" + name;
            ASSERT_EQ(::mkdir(out.c_str(), 0700), 0);
            std::vector<std::string> args = With(study.Folder() / "study.Palvoro", arguments);
            const std::string suffix = args.back();
            args.back() = out + "/data" + suffix;
            std::string err;
            // Every file is the one the same export writes on a local disk, byte for byte (a
            // folder that drops rewrites, as fusefat does, keeps a file's first bytes). The
            // formats hold the time of the export: a local export before and one after tell
            // when the clock went on meanwhile, and the three are made again.
            Testing::TScratchFolder local;
            std::map<std::string, std::string> first;
            for (int attempt = 1;; ++attempt) {
                std::map<std::string, std::string> locals[2];
                for (int k = 0; k < 2; ++k) {
                    const std::string folder = local / ("run" + std::to_string(2 * attempt + k));
                    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
                    std::vector<std::string> here = args;
                    here.back() = folder + "/data" + suffix;
                    ASSERT_EQ(RunTool(here, &err), 0) << err;
                    locals[k] = FilesWithoutFolder(folder);
                    if (k == 0) {
                        ASSERT_EQ(RunTool(args, &err), 0) << err;
                    }
                }
                if (locals[0] != locals[1] && attempt < 4)
                    continue;
                ASSERT_EQ(locals[0], locals[1]) << "the local exports differ";
                const std::map<std::string, std::string> mounted = FilesWithoutFolder(out);
                ASSERT_EQ(mounted.size(), locals[0].size());
                for (const auto& [file, content] : locals[0])
                    EXPECT_EQ(Difference(mounted.at(file), content), "") << file;
                first = ShownFiles(out);
                break;
            }
            ASSERT_FALSE(first.empty());
            // fusefat loops without end once a file it holds was cut short and written again: there
            // the older set is the first export's own.
            if (kind == Testing::TFuseMount::Sshfs)
                for (const auto& [file, content] : first)
                    Testing::WriteWholeFile(out + "/" + file, "older " + file);
            // Times of another day: fusefat gives a renamed file the time of the rename, which in
            // two-second steps could otherwise match the older file's own.
            for (const auto& [file, content] : first) {
                const struct timespec times[2] = {{978307200, 0}, {978307200, 0}};
                ASSERT_EQ(::utimensat(AT_FDCWD, (out + "/" + file).c_str(), times, 0), 0) << file;
            }
            EXPECT_EQ(RunTool(args, &err), 0) << err;
            const std::map<std::string, std::string> replaced = ShownFiles(out);
            ASSERT_EQ(replaced.size(), first.size());
            for (const auto& [file, content] : first)
                EXPECT_EQ(replaced.at(file).size(), content.size()) << file << " is not the new file";
            EXPECT_TRUE(OwnHidden(out).empty()) << OwnHidden(out).front();
            // fusefat loops without end on some of the repairs' renames: the kills run on sshfs.
            if (first.size() < 2 || kind == Testing::TFuseMount::Fat)
                continue;
            const int steps = Testing::Interrupted::CountSteps([&] { RunTool(args); });
            for (int kill = 1; kill <= steps; ++kill) {
                SCOPED_TRACE("killed at step " + std::to_string(kill) + " of " + std::to_string(steps));
                for (const auto& [file, content] : first)
                    Testing::WriteWholeFile(out + "/" + file, "older " + file);
                EXPECT_TRUE(Testing::Interrupted::KilledAt(kill, SIGKILL, [&] { RunTool(args); }));
                platform::ReclaimFolder(out + "/");
                int older = 0;
                for (const auto& [file, content] : first) {
                    struct stat info {};
                    ASSERT_EQ(::stat((out + "/" + file).c_str(), &info), 0) << file << " is gone";
                    const std::string now = Testing::ReadWholeFile(out + "/" + file);
                    older += now == "older " + file;
                    EXPECT_TRUE(now == "older " + file || now.size() == content.size()) << file;
                }
                EXPECT_TRUE(older == 0 || older == static_cast<int>(first.size())) << older << " older files";
                // The repair read the folder anew after it put the set right: nothing of the killed
                // run's is left, nor after a further export.
                EXPECT_TRUE(OwnHidden(out).empty()) << OwnHidden(out).front();
                EXPECT_EQ(RunTool(args, &err), 0) << err;
                EXPECT_TRUE(OwnHidden(out).empty()) << OwnHidden(out).front();
            }
        }
    }
    if (!skipped.empty())
        GTEST_SKIP() << skipped;
}
