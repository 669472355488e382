// Exports into folders that lock as network file systems do, or cannot lock at all; what a failed
// export holds open afterwards; and targets that are no regular file.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <sstream>

#include "platform/BesideFile.h"
#include "study-export/StudyExport.h"
#include "tests/fileutils/FileSizeLimit.h"
#include "tests/palvoroconvert/ConversionTesting.h"
#include "tests/palvoroconvert/InterruptedExport.h"
#include "tests/palvoroconvert/ShownBoxes.h"
#include "tests/platform/FlockAsByteRange.h"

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

// A folder whose file system carries out flock as a byte-range lock: every writer, the
// random-access ones (Stata, the native set) among them, writes through the one open file its
// temporary holds the lock of, and succeeds.
TEST(ExportFolderKindsTest, EveryWriterSucceedsWhereFlockIsAByteRangeLock)
{
    TStudyFixture study(StudySource());
    for (const auto& [name, arguments] : EveryWriter("")) {
        SCOPED_TRACE(name);
        Testing::TScratchFolder out;
        std::vector<std::string> args = arguments;
        args.back() = out / ("data" + args.back());
        std::string err;
        Testing::FlockAsByteRange = true;
        const int result = RunTool(With(study.Folder() / "study.Palvoro", args), &err);
        Testing::FlockAsByteRange = false;
        EXPECT_EQ(result, 0) << err;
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
    for (const auto& [name, arguments] : EveryWriter("")) {
        SCOPED_TRACE(name);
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
        Testing::FlockAsByteRange = true;
        const int result = RunTool(With(study.Folder() / "study.Palvoro", args), &err);
        Testing::FlockAsByteRange = false;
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
        // Exactly 255 bytes with the extension, and a name of 256.
        const std::vector<std::string> args = {"--dataset", "1", "--format", format, "--replace",
                                               out / std::string(251, 'x')};
        std::string err;
        EXPECT_EQ(RunTool(With(study.Folder() / "study.Palvoro", args), &err), 0) << err;
        EXPECT_TRUE(std::filesystem::exists(out / (std::string(251, 'x') + ".txt")) ||
                    std::filesystem::exists(out / (std::string(251, 'x') + ".sps")));
        std::vector<std::string> longer = args;
        longer.back() = out / std::string(252, 'x');
        EXPECT_EQ(RunTool(With(study.Folder() / "study.Palvoro", longer), &err), 1);
        EXPECT_NE(err.find("is too long"), std::string::npos) << err;
    }
    Testing::TScratchFolder out;
    std::string err;
    EXPECT_EQ(RunTool(With(study.Folder() / "study.Palvoro", {"--ddi", out / (std::string(253, 'x') + ".xml")}), &err),
              1);
    EXPECT_NE(err.find("too long"), std::string::npos) << err;
}
