/*
 * Tests Registry by way of the file it keeps on disk: values and keys, the text form, damaged
 * lines, several processes at once, failed writes and leftover temporaries. Many checks write
 * through one object and read through a second one, or look at the raw text, so that what they see
 * has passed through the file. Cases that could block, or that change limits or the environment,
 * run in a child process whose exit status carries the verdict, 0 for success. The helpers read
 * files whole, list stray names in a folder and collect exit statuses.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <functional>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <fcntl.h>
#include <optional>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/Registry.h"
#include "tests/core/AnotherUser.h"
#include "tests/platform/ChildProcess.h"
#include "tests/platform/DesktopLocale.h"
#include "tests/platform/TempFolder.h"

using platform::Registry;
using platform::TRegDataType;

namespace {

// The folders config and Palvoro do not exist at the start, so the first write has to make them
// along with the file. A test that puts something there by hand first must create them itself or
// let a Registry do it.
class RegistryTest : public ::testing::Test {
protected:
    std::string FileName() const { return MFolder.Path() + "/config/Palvoro/Registry.ini"; }
    // Opens the file anew on each call, so it gives what is on disk at that moment. A missing file
    // gives an empty string.
    std::string FileText() const
    {
        std::ifstream in(FileName());
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    Testing::TTempFolder MFolder;
};

// A child ended by a signal gives -1, so a crash is not taken for the exit status 0.
int ExitCode(pid_t Pid)
{
    int status = 0;
    waitpid(Pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

TEST_F(RegistryTest, ValuesKeepTheirTypeAndNamesIgnoreCase)
{
    {
        Registry registry(FileName());
        ASSERT_TRUE(registry.OpenKey("Software\\Palvoro\\Ombrix\\", true));
        registry.WriteInteger("Width", -1280);
        registry.WriteString("Language", "DE");
        registry.WriteBool("Maximized", true);
        // The line break and the trailing space have to survive a format made of lines, and the
        // first letter of the name checks that case is ignored beyond ASCII too.
        registry.WriteString("Ümlaut Name", "Åsa\nline two ");
        registry.WriteString("", "default value");
    }
    // A second object, made after the first is gone, so everything below comes from the file.
    Registry registry(FileName());
    ASSERT_TRUE(registry.OpenKey("\\SOFTWARE\\palvoro\\OMBRIX", false));
    // The path is reported as it was first written, not in the capitals it was opened with.
    EXPECT_EQ(registry.CurrentPath(), "Software\\Palvoro\\Ombrix");

    // Integer and Text are what the two readers must return for the name. Type None stands for a
    // missing value, and both are then empty.
    struct TCase {
        const char* Name;
        TRegDataType Type;
        std::optional<std::int32_t> Integer;
        std::optional<std::string> Text;
    };
    const TCase cases[] = {
        {"width", TRegDataType::Integer, -1280, std::nullopt},
        {"LANGUAGE", TRegDataType::String, std::nullopt, "DE"},
        {"maximized", TRegDataType::Integer, 1, std::nullopt},
        {"üMLAUT name", TRegDataType::String, std::nullopt, "Åsa\nline two "},
        {"", TRegDataType::String, std::nullopt, "default value"},
        {"Missing", TRegDataType::None, std::nullopt, std::nullopt},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(registry.GetDataType(c.Name), c.Type);
        EXPECT_EQ(registry.ValueExists(c.Name), c.Type != TRegDataType::None);
        // Both readers are asked for each value, since a value of the other type must read as
        // nothing and not be converted: Language holds DE and has no integer, width holds -1280
        // and has no text. Maximized shows that a bool is stored as the integer 1.
        EXPECT_EQ(registry.ReadInteger(c.Name), c.Integer);
        EXPECT_EQ(registry.ReadString(c.Name), c.Text);
    }
    EXPECT_EQ(registry.ReadBool("Maximized"), true);
    EXPECT_EQ(registry.ReadBool("Language"), std::nullopt);

    // Writing another type replaces the value, keeping the first spelling of the name.
    registry.WriteString("WIDTH", "wide");
    EXPECT_EQ(registry.ReadInteger("Width"), std::nullopt);
    EXPECT_EQ(registry.ReadString("Width"), "wide");
    EXPECT_TRUE(registry.DeleteValue("width"));
    EXPECT_FALSE(registry.ValueExists("Width"));
    EXPECT_FALSE(registry.DeleteValue("width"));
}

TEST_F(RegistryTest, KeysOpenRelativeOrAbsoluteAndCreateTheirParents)
{
    Registry registry(FileName());
    EXPECT_FALSE(registry.OpenKey("Software\\Palvoro", false));
    EXPECT_FALSE(registry.HasCurrentKey());
    // Doubled and trailing backslashes add no empty segments: this path is Software, Palvoro and
    // Ombrix, three keys.
    ASSERT_TRUE(registry.OpenKey("Software\\\\Palvoro\\Ombrix\\", true));
    EXPECT_TRUE(registry.KeyExists("\\Software"));
    EXPECT_TRUE(registry.KeyExists("\\software\\PALVORO"));
    // Without a leading backslash the path starts at the current key, here Ombrix. With one, as in
    // the next OpenKey, it starts at the root.
    ASSERT_TRUE(registry.OpenKey("MainForm\\MainForm at 1280x1024", true));
    EXPECT_EQ(registry.CurrentPath(), "Software\\Palvoro\\Ombrix\\MainForm\\MainForm at 1280x1024");
    registry.WriteInteger("Left", 10);
    ASSERT_TRUE(registry.OpenKey("\\Software\\Palvoro\\Ombrix", false));
    EXPECT_TRUE(registry.CreateKey("File History"));
    // Only direct subkeys are listed, in order of name, so MainForm appears without the key below
    // it. CreateKey has not moved the current key, or this list would be that of File History.
    EXPECT_EQ(registry.GetKeyNames(), (std::vector<std::string>{"File History", "MainForm"}));
    // A key created under another spelling of its parent keeps the parent's spelling.
    ASSERT_TRUE(registry.OpenKey("\\SOFTWARE\\PALVORO\\Common", true));
    EXPECT_EQ(registry.CurrentPath(), "Software\\Palvoro\\Common");

    ASSERT_TRUE(registry.OpenKey("\\Software\\Palvoro\\Ombrix", false));
    // The name is relative to Ombrix and differs in case. The key below goes with it, while
    // Common, under Palvoro, stays.
    EXPECT_TRUE(registry.DeleteKey("mainform"));
    EXPECT_FALSE(registry.KeyExists("MainForm\\MainForm at 1280x1024"));
    EXPECT_FALSE(registry.DeleteKey("MainForm"));
    EXPECT_TRUE(registry.KeyExists("\\Software\\Palvoro\\Common"));

    // With no current key there is nowhere to put a value, so the write throws instead of falling
    // back to the root.
    registry.CloseKey();
    EXPECT_THROW(registry.WriteInteger("Left", 1), platform::ERegistryError);
}

TEST_F(RegistryTest, FileIsPlainIniWithTypedValues)
{
    Registry registry(FileName());
    ASSERT_TRUE(registry.OpenKey("Software\\Palvoro\\Ombrix\\MainForm\\MainForm at 1280x1024", true));
    registry.WriteInteger("Left", 100);
    registry.WriteString("a=b:c", " 50% ");
    // The object is still alive here, so this also shows that a write reaches the file at once and
    // does not wait for the destructor.
    const std::string text = FileText();
    EXPECT_NE(text.find("\n[Software\\Palvoro\\Ombrix\\MainForm\\MainForm at 1280x1024]\n"), std::string::npos)
        << text;
    EXPECT_NE(text.find("\nLeft=dword:100\n"), std::string::npos) << text;
    // Characters with a meaning in the format are written as percent escapes: in the name =
    // becomes %3D and : becomes %3A. In the value the outer spaces become %20 and the percent sign
    // %25, so " 50% " is stored as %2050%25%20.
    EXPECT_NE(text.find("a%3Db%3Ac=sz:%2050%25%20\n"), std::string::npos) << text;
}

TEST_F(RegistryTest, DamagedLinesAreSkipped)
{
    // Opening the key creates the folder, which the plain stream below could not do. The stream
    // then replaces the whole file.
    Registry writer(FileName());
    ASSERT_TRUE(writer.OpenKey("K", true));
    {
        std::ofstream out(FileName());
        // Bad does not fit in 32 bits, NoType has no type tag and =sz:x has no name. In Odd
        // neither %Z nor %4 is a complete escape, so the text is kept as it stands.
        out << "garbage\n[K]\nGood=dword:7\nBad=dword:99999999999\nNoType=7\n=sz:x\nOdd=sz:%Z%4\n[\nLost=dword:1\n[]\nLost=dword:2\n";
    }
    Registry registry(FileName());
    ASSERT_TRUE(registry.OpenKey("K", false));
    EXPECT_EQ(registry.ReadInteger("Good"), 7);
    EXPECT_FALSE(registry.ValueExists("Bad"));
    EXPECT_FALSE(registry.ValueExists("NoType"));
    EXPECT_EQ(registry.ReadString("Odd"), "%Z%4");
    // Lost must not appear: values after a damaged section header are dropped and do not fall to
    // K, the last good section before it.
    EXPECT_EQ(registry.GetValueNames(), (std::vector<std::string>{"Good", "Odd"}));
}

TEST_F(RegistryTest, ReadsSeeAnotherCopysWritesAndConcurrentWritesLoseNothing)
{
    Registry registry(FileName());
    ASSERT_TRUE(registry.OpenKey("Shared", true));
    registry.WriteInteger("Start", 1);
    // This read comes before the child's write, so the later one shows that the open object takes
    // in a change made after it last looked.
    EXPECT_FALSE(registry.ValueExists("FromChild"));

    const pid_t writer = Testing::StartChild([this] {
        Registry other(FileName());
        if (!other.OpenKey("shared", false))
            return false;
        other.WriteString("FromChild", "yes");
        return true;
    });
    ASSERT_EQ(ExitCode(writer), 0);
    EXPECT_EQ(registry.ReadString("FromChild"), "yes");

    // Two children and this process each write 40 values to one key at the same time. Every write
    // rewrites the file, so a writer working from an old copy would drop values of the others.
    constexpr int Count = 40;
    std::vector<pid_t> children;
    for (const char* prefix : {"A", "B"}) {
        children.push_back(Testing::StartChild([this, prefix] {
            Registry other(FileName());
            if (!other.OpenKey("Shared", false))
                return false;
            for (int i = 0; i < Count; ++i)
                other.WriteInteger(std::string(prefix) + std::to_string(i), i);
            return true;
        }));
    }
    for (int i = 0; i < Count; ++i)
        registry.WriteInteger("P" + std::to_string(i), i);
    for (pid_t child : children)
        EXPECT_EQ(ExitCode(child), 0);
    // Start and FromChild make 2, and the prefixes A, B and P give 3 times 40, so 122 names in
    // all.
    EXPECT_EQ(registry.GetValueNames().size(), 2u + 3u * Count);
    EXPECT_EQ(registry.ReadInteger("B39"), 39);
}

TEST_F(RegistryTest, FailedWriteIsReported)
{
    {
        // A regular file stands where the path needs a folder. That stops the superuser as well,
        // which missing permissions would not.
        std::ofstream blocker(MFolder.Path() + "/file");
        blocker << "x";
    }
    Registry registry(MFolder.Path() + "/file/Palvoro/Registry.ini");
    // A key that cannot be created does not open; writing it fails loudly.
    EXPECT_FALSE(registry.OpenKey("Software", true));
    EXPECT_FALSE(registry.HasCurrentKey());
    // The same failure shows in two ways: OpenKey returns false, CreateKey throws.
    EXPECT_THROW(registry.CreateKey("Software"), platform::ERegistryError);
    EXPECT_THROW(registry.WriteInteger("Left", 1), platform::ERegistryError);
    EXPECT_FALSE(registry.OpenKey("Software", false));
}

TEST(RegistryFile, DefaultFileFollowsTheConfigFolder)
{
    const char* saved = std::getenv("XDG_CONFIG_HOME");
    // Copied before setenv, which may invalidate the pointer that getenv returned.
    const std::string previous = saved != nullptr ? saved : "";
    setenv("XDG_CONFIG_HOME", "/somewhere/config", 1);
    EXPECT_EQ(Registry::DefaultFileName(), "/somewhere/config/Palvoro/Registry.ini");
    // An unset variable and an empty one are different states, so each is restored as it was.
    if (saved != nullptr)
        setenv("XDG_CONFIG_HOME", previous.c_str(), 1);
    else
        unsetenv("XDG_CONFIG_HOME");
}

namespace {

std::string ReadAll(const std::string& Name)
{
    std::ifstream in(Name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Names in Folder other than the registry file and its lock: temporaries left behind.
std::vector<std::string> Strays(const std::string& Folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(Folder)) {
        const std::string name = entry.path().filename().string();
        if (name != "Registry.ini" && name != "Registry.ini.lock")
            names.push_back(name);
    }
    return names;
}

} // namespace

TEST_F(RegistryTest, AnUpdateIsOneReplaceAndAFailedOneChangesNothing)
{
    Registry registry(FileName());
    ASSERT_TRUE(registry.OpenKey("\\History", true));
    registry.WriteString("H0", "a");
    registry.WriteString("H1", "b");
    const std::string before = FileText();

    // Other copies see the file as it was until the update ends.
    registry.Update([&] {
        registry.WriteString("H0", "new");
        registry.WriteString("H1", "a");
        registry.WriteString("H2", "b");
        // A key created during the update is held back like the values, and opening keys moves the
        // current key as usual. The object itself already reads its own changes while the file has
        // none of them.
        ASSERT_TRUE(registry.OpenKey("\\History\\Sub", true));
        ASSERT_TRUE(registry.OpenKey("\\History", false));
        EXPECT_EQ(registry.ReadString("H0"), "new");
        EXPECT_EQ(FileText(), before);
        EXPECT_EQ(Registry(FileName()).ReadString("H0"), std::nullopt);
    });
    Registry other(FileName());
    ASSERT_TRUE(other.OpenKey("\\History", false));
    EXPECT_EQ(other.ReadString("H0"), "new");
    EXPECT_EQ(other.ReadString("H2"), "b");
    EXPECT_TRUE(other.KeyExists("Sub"));

    const std::string after = FileText();
    // The exception leaves Update after the changes are dropped. The object has to go back along
    // with the file: H0 reads new again, not lost, and the deleted H2 is there.
    EXPECT_THROW(registry.Update([&] {
        registry.WriteString("H0", "lost");
        registry.DeleteValue("H2");
        throw platform::ERegistryError("stopped");
    }),
                 platform::ERegistryError);
    EXPECT_EQ(FileText(), after);
    EXPECT_EQ(registry.ReadString("H0"), "new");
    EXPECT_EQ(registry.ReadString("H2"), "b");
    EXPECT_EQ(Strays(MFolder.Path() + "/config/Palvoro"), std::vector<std::string>{});
}

TEST_F(RegistryTest, AWriteBeyondTheFileSizeLimitFailsAndLeavesTheFileAsItWas)
{
    {
        Registry registry(FileName());
        ASSERT_TRUE(registry.OpenKey("\\History", true));
        registry.WriteString("H0", "a");
    }
    const std::string before = FileText();
    // The lowered limit would hold for every later write of the test program, and a hard limit
    // cannot be raised again without privilege, so only a child gets it.
    const int result = Testing::RunInChild([this, &before] {
        // As the programs do: a write past the limit is then an error, not the end of the process.
        std::signal(SIGXFSZ, SIG_IGN);
        // Room for 8 bytes more than the file has now: the present content would fit, a value of
        // 100 characters cannot.
        const rlimit limit{before.size() + 8, before.size() + 8};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
            return false;
        Registry registry(FileName());
        if (!registry.OpenKey("\\History", false))
            return false;
        bool failed = false;
        try {
            registry.WriteString("H1", std::string(100, 'x'));
        } catch (const platform::ERegistryError& error) {
            // The system's own reason must be in the message, which also tells this failure from
            // any other.
            failed = std::string(error.what()).find("File too large") != std::string::npos;
        }
        bool updateFailed = false;
        try {
            registry.Update([&] {
                // This change keeps the size and would fit by itself, but it shares an update with
                // one that does not, so it must vanish too.
                registry.WriteString("H0", "b");
                registry.WriteString("H1", std::string(100, 'x'));
            });
        } catch (const platform::ERegistryError&) {
            updateFailed = true;
        }
        // Nothing of the failed writes shows.
        return failed && updateFailed && registry.ReadString("H0") == "a" && !registry.ValueExists("H1");
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(FileText(), before);
    EXPECT_EQ(Strays(MFolder.Path() + "/config/Palvoro"), std::vector<std::string>{});
}

TEST_F(RegistryTest, ALockOrRegistryFileThatIsNoRegularFileFailsWithoutWaiting)
{
    const std::string folder = MFolder.Path() + "/config/Palvoro";
    std::filesystem::create_directories(folder);
    // These two show whether a link was followed: the victim would lose its text if opened for
    // writing, and the missing file would come into being if opened with creation.
    const std::string victim = MFolder.Path() + "/victim";
    std::ofstream(victim) << "keep";
    const std::string missing = MFolder.Path() + "/missing";
    // What names the case in failure messages, At is the path to occupy, and Plant puts the
    // obstacle there.
    struct TCase {
        const char* What;
        std::string At;
        std::function<void(const std::string&)> Plant;
    };
    const std::string lock = FileName() + ".lock";
    const std::vector<TCase> cases = {
        {"a FIFO as the lock", lock, [](const std::string& At) { EXPECT_EQ(mkfifo(At.c_str(), 0600), 0); }},
        {"a folder as the lock", lock, [](const std::string& At) { EXPECT_EQ(mkdir(At.c_str(), 0700), 0); }},
        {"a link to a file as the lock", lock,
         [&](const std::string& At) { EXPECT_EQ(symlink(victim.c_str(), At.c_str()), 0); }},
        {"a link to no file as the lock", lock,
         [&](const std::string& At) { EXPECT_EQ(symlink(missing.c_str(), At.c_str()), 0); }},
        {"a FIFO as the registry", FileName(), [](const std::string& At) { EXPECT_EQ(mkfifo(At.c_str(), 0600), 0); }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        std::filesystem::remove_all(c.At);
        c.Plant(c.At);
        // Run in a child because opening a FIFO can wait without end. The child succeeds only if
        // reading and opening both answer false and creating throws.
        const int result = Testing::RunInChild([this] {
            Registry registry(FileName());
            if (registry.KeyExists("\\Software") || registry.OpenKey("\\Software", true))
                return false;
            try {
                registry.CreateKey("\\Software");
            } catch (const platform::ERegistryError&) {
                return true;
            }
            return false;
        });
        EXPECT_EQ(result, 0);
        std::filesystem::remove_all(c.At);
    }
    EXPECT_EQ(ReadAll(victim), "keep");
    // symlink_status does not follow links, so anything at all at this path would be noticed.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(missing)));
}

TEST_F(RegistryTest, TheFallbackFolderInTheTempFolderMustBeTheUsersOwn)
{
    // In a child: the environment of the test program stays as it is.
    const int result = Testing::RunInChild([this] {
        // With neither variable set there is no configuration folder to use, and the default file
        // name falls back to the folder TMPDIR names.
        unsetenv("XDG_CONFIG_HOME");
        unsetenv("HOME");
        setenv("TMPDIR", MFolder.Path().c_str(), 1);
        const std::string folder = MFolder.Path() + "/Palvoro";
        if (Registry::DefaultFileName() != folder + "/Registry.ini")
            return false;
        {
            Registry registry;
            registry.OpenKey("\\Software", true);
            registry.WriteInteger("Works", 1);
            struct stat info {};
            // The permission bits must be exactly 0700: the registry makes the folder for its user
            // alone.
            if (lstat(folder.c_str(), &info) != 0 || (info.st_mode & 0777) != 0700)
                return false;
        }
        std::filesystem::remove_all(folder);
        const std::string other = MFolder.Path() + "/other";
        mkdir(other.c_str(), 0700);
        // Each entry puts something unfit at the folder's path and returns whether that worked.
        // The first one calls chmod after mkdir because the umask may take bits away from the mode
        // given to mkdir.
        const std::vector<std::pair<const char*, std::function<bool()>>> plants = {
            {"open to others", [&] { return mkdir(folder.c_str(), 0777) == 0 && chmod(folder.c_str(), 0777) == 0; }},
            {"a link", [&] { return symlink(other.c_str(), folder.c_str()) == 0; }},
            {"a FIFO", [&] { return mkfifo(folder.c_str(), 0600) == 0; }},
            {"another user's", [&] { return mkdir(folder.c_str(), 0700) == 0 && chown(folder.c_str(), Testing::AnotherUser(), Testing::AnotherUser()) == 0; }},
        };
        for (const auto& [what, plant] : plants) {
            // Only the superuser can give a folder away, so this case is left out for other users.
            if (std::string(what) == "another user's" && geteuid() != 0)
                continue;
            std::filesystem::remove_all(folder);
            if (!plant())
                return false;
            // A registry planted there is not read, and nothing is written there.
            std::ofstream(folder + "/Registry.ini") << "[Software]\nWorks=dword:7\n";
            Registry registry;
            bool refused = !registry.OpenKey("\\Software", true);
            try {
                registry.CreateKey("\\Software");
                refused = false;
            } catch (const platform::ERegistryError&) {
            }
            // The planted file holds the key Software, so finding it would mean the file was read.
            if (!refused || registry.KeyExists("\\Software")) {
                // The child returns no more than a verdict, so the case that failed is named on
                // standard error.
                std::fprintf(stderr, "the fallback folder as %s was used\n", what);
                return false;
            }
        }
        return true;
    });
    EXPECT_EQ(result, 0);
}

// What writers killed before their replace left beside the file goes at the next start: only the
// temporaries of the file's own name, regular files of the user's; nothing while another copy
// holds the lock, as a live writer does.
TEST_F(RegistryTest, LeftoversOfDeadWritersAreRemoved)
{
    {
        Registry registry(FileName());
        ASSERT_TRUE(registry.OpenKey("\\Software\\Palvoro", true));
        registry.WriteString("Kept", "yes");
    }
    const std::string folder = MFolder.Path() + "/config/Palvoro/";
    // A temporary is the file's own name, a dot and exactly six letters or digits. The rows that
    // stay break one part each: five or seven characters, a hyphen, another file's name, no dot.
    const struct {
        const char* Name;
        bool Removed;
    } cases[] = {
        {"Registry.ini.a1B2c3", true},  {"Registry.ini.ZZZZZZ", true},  {"Registry.ini.a1B2c", false},
        {"Registry.ini.a1B2c34", false}, {"Registry.ini.a1-2c3", false}, {"Other.ini.a1B2c3", false},
        {"Registry.inia1B2c3", false},
    };
    for (const auto& c : cases)
        std::ofstream(folder + c.Name) << "[Software\\Palvoro]\nKept=sz:no\n";
    // The endings link00 and nobody both have six fitting characters, so the name alone would let
    // them go. The first is kept for being a link, the second for its owner.
    ASSERT_EQ(::symlink((folder + "Registry.ini").c_str(), (folder + "Registry.ini.link00").c_str()), 0);
    std::ofstream(folder + "Registry.ini.nobody") << "another user's";
    // Without privilege chown fails and the file stays the user's own. It is then an ordinary
    // leftover, so the check below expects it to exist only if it was given away.
    const bool given =
        ::chown((folder + "Registry.ini.nobody").c_str(), Testing::AnotherUser(), Testing::AnotherUser()) == 0;
    {
        // A copy writing now holds the lock: its temporary is not a leftover.
        const int lock = ::open((FileName() + ".lock").c_str(), O_RDWR);
        ASSERT_GE(lock, 0);
        // flock belongs to the open file, not the process, so this lock shuts out the registry
        // even though both are in one process. RemoveLeftovers has to give up at once, as waiting
        // here would never end.
        ASSERT_EQ(::flock(lock, LOCK_EX), 0);
        Registry(FileName()).RemoveLeftovers();
        ::close(lock);
        for (const auto& c : cases)
            EXPECT_TRUE(std::filesystem::exists(folder + c.Name)) << c.Name;
    }
    Registry registry(FileName());
    registry.RemoveLeftovers();
    for (const auto& c : cases)
        EXPECT_EQ(std::filesystem::exists(folder + c.Name), !c.Removed) << c.Name;
    EXPECT_TRUE(std::filesystem::is_symlink(folder + "Registry.ini.link00"));
    EXPECT_EQ(std::filesystem::exists(folder + "Registry.ini.nobody"), given);
    ASSERT_TRUE(registry.OpenKey("\\Software\\Palvoro", false));
    // The leftovers all said no for this value, so yes shows that none of them took the file's
    // place.
    EXPECT_EQ(registry.ReadString("Kept"), std::optional<std::string>("yes"));
    // Without a registry folder nothing is made.
    Registry(MFolder.Path() + "/none/Registry.ini").RemoveLeftovers();
    EXPECT_FALSE(std::filesystem::exists(MFolder.Path() + "/none"));
}

namespace {

// Key and value names fold by Unicode's rules, never the C library's locale: on a Turkish
// desktop "I" and "i" still name the same key and value.
class RegistryOnATurkishDesktop : public Testing::TurkishDesktopTest {
protected:
    Testing::TTempFolder MFolder;
};

TEST_F(RegistryOnATurkishDesktop, NamesWithIAndiAreOneName)
{
    const std::string file = MFolder.Path() + "/config/Palvoro/Registry.ini";
    {
        Registry registry(file);
        ASSERT_TRUE(registry.OpenKey("Software\\Palvoro\\Ombrix\\MainForm", true));
        registry.WriteInteger("Width", 1280);
    }
    Registry registry(file);
    // Ombrix and MainForm have a small i where this path has the capital, so a key folded by the
    // locale would not be found. Width is checked in both cases for the same reason.
    ASSERT_TRUE(registry.OpenKey("\\SOFTWARE\\PALVORO\\OMBRIX\\MAINFORM", false));
    EXPECT_EQ(registry.ReadInteger("WIDTH"), 1280);
    EXPECT_EQ(registry.ReadInteger("width"), 1280);
}

} // namespace
