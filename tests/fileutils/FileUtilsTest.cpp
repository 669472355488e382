/*
 * Runs the FileUtils functions on real files, links and folders and checks their results, error
 * texts and trace output. A test based on the fixture gets its own scratch folder, fills it
 * through MakeFile or direct system calls, calls the function and then looks at the disk with stat
 * or std::filesystem. Expected errors are caught by MessageOf and compared as text. Environment
 * variables, the Tracker trace and the last exception's data outlive a single call, so
 * TEnvironment restores the first, tests that read the trace clear it beforehand, and exception
 * data is read right after the raise.
 */
#include "fileutils/FileUtils.h"

#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "core/Tracker.h"
#include "fileutils/File.h"
#include "platform/Process.h"
#include "tests/core/InternalErrorCatcher.h"
#include "tests/fileutils/TestSupport.h"

using namespace FileUtils;
using Testing::MessageOf;

namespace {

class FileUtilsTest : public ::testing::Test {
protected:
    Testing::TScratchFolder MFolder;

    // The mode is set after writing, since a 0444 file could not be opened for writing by an
    // ordinary user. chmod also ignores the umask, so the file ends up with exactly Mode.
    std::string MakeFile(const std::string& Name, mode_t Mode = 0644)
    {
        const std::string full = MFolder / Name;
        Testing::WriteWholeFile(full, "content");
        ::chmod(full.c_str(), Mode);
        return full;
    }
};

// Sets an environment variable for one scope.
class TEnvironment {
public:
    // A null Value removes the variable for the scope, which differs from setting it to an empty
    // text.
    TEnvironment(const char* Name, const char* Value) : MName(Name)
    {
        // The old value is copied before setenv or unsetenv runs, because the pointer from getenv
        // may not survive either call.
        if (const char* old = std::getenv(Name))
            MOld = old, MHadOld = true;
        if (Value)
            ::setenv(Name, Value, 1);
        else
            ::unsetenv(Name);
    }
    ~TEnvironment()
    {
        if (MHadOld)
            ::setenv(MName.c_str(), MOld.c_str(), 1);
        else
            ::unsetenv(MName.c_str());
    }

private:
    std::string MName, MOld;
    // Tells a variable that was unset from one that was empty; MOld is empty in both cases.
    bool MHadOld = false;
};

} // namespace

TEST_F(FileUtilsTest, ExistenceOfFilesAndFolders)
{
    const std::string file = MakeFile("a.txt");
    EXPECT_TRUE(FileExists(TFileName(file)));
    // An empty name yields the scratch folder with a trailing "/", so a folder counts as existing
    // too.
    EXPECT_TRUE(FileExists(TFileName(MFolder / "")));
    EXPECT_FALSE(FileExists(TFileName(MFolder / "missing.txt")));
    EXPECT_FALSE(FileExists(TFileName()));

    // PathExists is about the folder part alone: a bare name has none to miss, and missing.txt
    // passes because its folder is there.
    EXPECT_TRUE(PathExists(TFileName("no-folder.txt")));
    EXPECT_TRUE(PathExists(TFileName(MFolder / "missing.txt")));
    EXPECT_FALSE(PathExists(TFileName(MFolder / "nowhere/missing.txt")));
}

// Only a name the system finds nothing at is missing; one it cannot reach says why.
TEST_F(FileUtilsTest, AFileThatCannotBeReachedIsNotSaidMissing)
{
    const std::string file = MakeFile("a.txt");
    // 41 links: one past the system's bound.
    std::string link = file;
    // link0 points to a.txt and every later link to the one before. Opening link39 thus follows 40
    // links and still works, while link40, left in link after the loop, needs 41 and gives ELOOP.
    for (int i = 0; i < 41; ++i) {
        const std::string next = MFolder / ("link" + std::to_string(i));
        ASSERT_EQ(::symlink(link.c_str(), next.c_str()), 0);
        link = next;
    }
    const Testing::TScratchFolder reachable(Testing::ForAnotherUser);
    // mkdtemp creates folders with mode 0700, so without this the other user would be stopped here
    // and never get as far as "closed".
    ASSERT_EQ(::chmod((reachable / "").c_str(), 0755), 0);
    // The test gives this folder its 0700 back at the end: the scratch folder's destructor widens
    // only its own top folder, and remove_all could not enter a subfolder of mode 000 without root
    // rights.
    ASSERT_EQ(::mkdir((reachable / "closed").c_str(), 0700), 0);
    Testing::WriteWholeFile(reachable / "closed/b.txt", "content");
    // Mode 000 refuses a user that is not root, its owner too.
    ASSERT_EQ(::chmod((reachable / "closed").c_str(), 0), 0);
    const struct {
        std::string Name;
        int Error;
    } rows[] = {
        {file, 0},
        {MFolder / "", 0},
        {MFolder / "missing.txt", ENOENT},
        {"", ENOENT},
        {MFolder / "link39", 0},
        {link, ELOOP},
        {file + "/x", ENOTDIR},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        EXPECT_EQ(FileExistsError(TFileName(row.Name)), row.Error);
        EXPECT_EQ(FileExists(TFileName(row.Name)), row.Error == 0);
    }
    // A folder on the way that the user may not search.
    {
        // The lookup stops at "closed", so a present and a missing name below it give the same
        // EACCES. Next to it, where searching is allowed, a missing name gives ENOENT.
        const Testing::TFilesAsAnotherUser other;
        EXPECT_EQ(FileExistsError(TFileName(reachable / "closed/b.txt")), EACCES);
        EXPECT_EQ(FileExistsError(TFileName(reachable / "closed/missing.txt")), EACCES);
        EXPECT_EQ(FileExistsError(TFileName(reachable / "missing.txt")), ENOENT);
    }
    ::chmod((reachable / "closed").c_str(), 0700);
}

TEST_F(FileUtilsTest, ReadOnlyMeansNoWritePermission)
{
    const std::string file = MakeFile("ro.txt", 0444);
    EXPECT_TRUE(IsFileReadOnly(TFileName(file)));
    ClearReadOnlyAttribute(TFileName(file));
    EXPECT_FALSE(IsFileReadOnly(TFileName(file)));
    struct stat info;
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    // Just the owner's write bit is added: 0444 | 0200 = 0644. Group and others stay read-only.
    EXPECT_EQ(info.st_mode & 0777, 0644u);
    // Hidden has no meaning here, but the file must exist.
    SetHiddenAttribute(TFileName(file));
}

TEST_F(FileUtilsTest, AttributeOperationsRefuseMissingFiles)
{
    const TFileName missing(MFolder / "gone.txt");
    const std::string message = "File \"" + missing.GetFullName() + "\" doesn't exist.";
    EXPECT_EQ(MessageOf<EFileUtilsError>([&] { ClearReadOnlyAttribute(missing); }), message);
    EXPECT_EQ(MessageOf<EFileUtilsError>([&] { (void)IsFileReadOnly(missing); }), message);
    EXPECT_EQ(MessageOf<EFileUtilsError>([&] { SetHiddenAttribute(missing); }), message);
    // The data belongs to the latest raise, the one from SetHiddenAttribute, and names InvalidOp,
    // where the exception is raised, as its function.
    EXPECT_EQ(Exceptions::GetLastExceptionInfo().GetFunction(), "InvalidOp");
    EXPECT_EQ(Exceptions::GetLastExceptionInfo().GetFile(), "FileUtils.cpp");
    EXPECT_EQ(Exceptions::GetLastExceptionInfo().GetExceptionName(), "FileUtils::EFileUtilsError");
}

TEST_F(FileUtilsTest, DeleteFile)
{
    // A name that is already gone counts as success.
    EXPECT_TRUE(DeleteFile(TFileName(MFolder / "never-there")));
    const std::string file = MakeFile("ro.txt", 0444);
    // Removing a file needs write permission on its folder, not on the file, so mode 0444 is no
    // obstacle.
    EXPECT_TRUE(DeleteFile(TFileName(file)));
    EXPECT_FALSE(std::filesystem::exists(file));
    // A folder is not a file to delete.
    std::filesystem::create_directory(MFolder / "sub");
    EXPECT_FALSE(DeleteFile(TFileName(MFolder / "sub")));
}

// A link planted at a name we delete or whose mode we change: the link goes (or stays), the
// file it points to keeps its mode and its bytes.
TEST_F(FileUtilsTest, LinksAtDeletedOrChangedNamesLeaveTheirTargetAlone)
{
    struct TCase {
        const char* What;
        bool Symbolic;
        bool Delete;
    };
    const TCase cases[] = {
        {"symbolic link, deleted", true, true},
        {"hard link, deleted", false, true},
        {"symbolic link, read-only cleared", true, false},
        {"hard link, read-only cleared", false, false},
    };
    int n = 0;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        // The counter gives each case fresh names; the 0444 target of an earlier case is still
        // there and could not be rewritten by an ordinary user.
        const std::string target = MakeFile("target" + std::to_string(n) + ".txt", 0444);
        const std::string link = MFolder / ("Vorlix" + std::to_string(n++) + ".html");
        ASSERT_EQ(c.Symbolic ? ::symlink(target.c_str(), link.c_str()) : ::link(target.c_str(), link.c_str()), 0);
        if (c.Delete) {
            EXPECT_TRUE(DeleteFile(TFileName(link)));
            // symlink_status looks at the link itself. A plain exists would follow it and report
            // on the target instead.
            EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(link)));
        } else {
            ClearReadOnlyAttribute(TFileName(link));
        }
        struct stat info;
        ASSERT_EQ(::stat(target.c_str(), &info), 0);
        // A hard link shares its mode with the target, so a plain chmod through the link would
        // show up here as 0644.
        EXPECT_EQ(info.st_mode & 0777, 0444u);
        EXPECT_EQ(Testing::ReadWholeFile(target), "content");
    }
    // A dangling link is a name too: it goes, and nothing is made where it pointed.
    const std::string dangling = MFolder / "dangling.msg";
    ASSERT_EQ(::symlink((MFolder / "nowhere.txt").c_str(), dangling.c_str()), 0);
    EXPECT_TRUE(DeleteFile(TFileName(dangling)));
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(dangling)));
    EXPECT_FALSE(std::filesystem::exists(MFolder / "nowhere.txt"));
}

TEST_F(FileUtilsTest, CreateDirectoryMakesMissingParentsFirst)
{
    std::filesystem::create_directory(MFolder / "A");
    Tracker::ClearTrace();
    CreateDirectory(TFileName(MFolder / "A/B/C/file.txt"));
    EXPECT_TRUE(std::filesystem::is_directory(MFolder / "A/B/C"));
    // Outermost first: the inner call's scope closes before the outer one's.
    const std::string trace = Tracker::GetTraceText();
    // Exits indented by four, two and no spaces prove three nested calls, with the innermost
    // finishing first.
    EXPECT_NE(trace.find("    Exit CreateDirectory\n  Exit CreateDirectory\nExit CreateDirectory\n"), std::string::npos)
        << trace;
    CreateDirectory(TFileName(MFolder / "A/B/C/")); // exists: nothing happens

    MakeFile("plain");
    // The first folder that cannot be made is reported: here the file in the way.
    EXPECT_EQ(MessageOf<EFileUtilsError>([&] { CreateDirectory(TFileName(MFolder / "plain/sub/")); }),
              "Was not able to create the directory '" + MFolder / "plain/" + "'.");
}

TEST(FileUtilsParents, HasAndGetParentDirectory)
{
    struct {
        std::string Name;
        bool HasParent;
        std::string Parent;
    } const cases[] = {
        {"/", false, ""},         {"", false, ""},          {"data/", false, ""},
        {"/data/", true, "/"},    {"/data/x.txt", true, "/"}, {"a/b/", true, "a/"},
        {"/a/b//", true, "/a/"},  {"/a//b/", true, "/a//"}, {"//", false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const TFileName name(c.Name);
        EXPECT_EQ(HasParentDirectory(name), c.HasParent);
        if (c.HasParent) {
            const TFileName parent = GetParentDirectory(name);
            EXPECT_EQ(parent.GetFullName(), c.Parent);
            EXPECT_EQ(parent.GetName() + parent.GetExtension(), "");
        }
    }
    // Having a parent is a precondition: asking for the parent of "/" is an internal error whose
    // report quotes the failed check, so callers ask HasParentDirectory first.
    const std::string report = Testing::InternalErrorText([] { (void)GetParentDirectory(TFileName("/")); });
    EXPECT_NE(report.find("HasParentDirectory(Path)"), std::string::npos) << report;
}

TEST_F(FileUtilsTest, CanOpenFileFollowsTheShareModesOfOpenFiles)
{
    const std::string file = MakeFile("shared.dat");
    const TFileName name(file);
    EXPECT_FALSE(CanOpenFile(TFileName(MFolder / "missing"), 0, 1));
    // A folder exists but cannot be opened as a file.
    EXPECT_FALSE(CanOpenFile(TFileName(MFolder / ""), 0, 3));
    EXPECT_TRUE(CanOpenFile(name, 2, 0));
    {
        // The share mode holds as long as the TFile lives, so the braces decide when the file is
        // free again.
        TFile reader(name, TFile::READ, TFile::SHARE_READ);
        EXPECT_TRUE(CanOpenFile(name, 0, 1));
        EXPECT_FALSE(CanOpenFile(name, 2, 0));
    }
    {
        TFile owner(name, TFile::READWRITE, TFile::SHARE_NONE);
        EXPECT_FALSE(CanOpenFile(name, 0, 1));
        EXPECT_FALSE(CanOpenFile(name, 0, 3));
    }
    // The same call that was refused while reader was open succeeds now, so closing the files
    // released their hold.
    EXPECT_TRUE(CanOpenFile(name, 2, 0));

    const std::string readOnly = MakeFile("ro.dat", 0444);
    EXPECT_TRUE(CanOpenFile(TFileName(readOnly), 0, 1));
    EXPECT_FALSE(CanOpenFile(TFileName(readOnly), 1, 1));
    EXPECT_FALSE(CanOpenFile(TFileName(readOnly), 2, 0));
}

TEST_F(FileUtilsTest, SystemFolders)
{
    {
        // The tmp folder is never created here: the name comes from the variable, with a "/"
        // added.
        TEnvironment temp("TMPDIR", (MFolder / "tmp").c_str());
        const TFileName folder = GetOSTempDir();
        EXPECT_EQ(folder.GetFullName(), MFolder / "tmp/");
        EXPECT_EQ(folder.GetName(), "");
    }
    {
        TEnvironment temp("TMPDIR", nullptr);
        EXPECT_EQ(GetOSTempDir().GetFullName(), "/tmp/");
    }
    EXPECT_EQ(GetProgramFolder().GetFullName(), platform::ExecutableFolder() + "/");
    {
        // Neither "data" nor "home" exists yet, so the call has to make both levels.
        TEnvironment data("XDG_DATA_HOME", (MFolder / "data/home").c_str());
        EXPECT_EQ(GetLocalAppDataFolder().GetFullName(), MFolder / "data/home/");
        EXPECT_TRUE(std::filesystem::is_directory(MFolder / "data/home"));
    }
    {
        TEnvironment data("XDG_DATA_HOME", "relative/is/ignored");
        TEnvironment home("HOME", (MFolder / "home").c_str());
        // The home folder itself must exist beforehand; only the folders below it are made on
        // demand.
        std::filesystem::create_directory(MFolder / "home");
        EXPECT_EQ(GetLocalAppDataFolder().GetFullName(), MFolder / "home/.local/share/");
        EXPECT_TRUE(std::filesystem::is_directory(MFolder / "home/.local/share"));
    }
}

// No usable home is the user's setting, not a fault of the program: an error to catch, and no
// folder is made in its place (not even by root, who may write anywhere).
TEST_F(FileUtilsTest, ALocalDataFolderThatCannotBeHadIsAnErrorNotAnInternalOne)
{
    const std::string file = MakeFile("a-file");
    struct TCase {
        const char* What;
        std::string Data;
        std::string Home;
    };
    const TCase cases[] = {
        {"data folder inside a file", file + "/data", MFolder / ""},
        {"home is a file", "", file},
        {"home missing", "", MFolder / "no-such-home"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        // An empty Data leaves the variable unset, which sends the lookup on to HOME.
        TEnvironment data("XDG_DATA_HOME", c.Data.empty() ? nullptr : c.Data.c_str());
        TEnvironment home("HOME", c.Home.c_str());
        EXPECT_THROW((void)GetLocalAppDataFolder(), EFileUtilsError);
    }
    EXPECT_FALSE(std::filesystem::exists(MFolder / "no-such-home"));
}

TEST_F(FileUtilsTest, TracedFunctionsWriteEntryAndExitLines)
{
    Tracker::ClearTrace();
    (void)FileExists(TFileName(MFolder / "x"));
    const std::string trace = Tracker::GetTraceText();
    // rfind with position 0 can match only at the start, so the entry line must be the first thing
    // in the trace.
    EXPECT_EQ(trace.rfind("FileExists(FileUtils.cpp@", 0), 0u) << trace;
    EXPECT_NE(trace.find("\nExit FileExists\n"), std::string::npos) << trace;

    Tracker::ClearTrace();
    (void)MessageOf<EFileUtilsError>([] { InvalidOp("boom"); });
    // The scope left by an exception writes its marker before its exit line, indented one step
    // deeper.
    EXPECT_NE(Tracker::GetTraceText().find("  *** Uncaught exception ***\nExit InvalidOp\n"), std::string::npos)
        << Tracker::GetTraceText();
}
