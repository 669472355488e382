#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/Registry.h"
#include "tests/platform/TempFolder.h"

using platform::Registry;
using platform::TRegDataType;

namespace {

class RegistryTest : public ::testing::Test {
protected:
    std::string FileName() const { return MFolder.Path() + "/config/Palvoro/Registry.ini"; }
    std::string FileText() const
    {
        std::ifstream in(FileName());
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    Testing::TTempFolder MFolder;
};

// Ends the child at once with its result, past the test framework's exit handlers.
template <typename TAction>
pid_t Child(TAction Action)
{
    const pid_t pid = fork();
    if (pid == 0) {
        int code = 0;
        try {
            code = Action() ? 0 : 1;
        } catch (...) {
            code = 2;
        }
        _exit(code);
    }
    return pid;
}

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
        registry.WriteString("Ümlaut Name", "Åsa\nline two ");
        registry.WriteString("", "default value");
    }
    Registry registry(FileName());
    ASSERT_TRUE(registry.OpenKey("\\SOFTWARE\\palvoro\\OMBRIX", false));
    EXPECT_EQ(registry.CurrentPath(), "Software\\Palvoro\\Ombrix");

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
    ASSERT_TRUE(registry.OpenKey("Software\\\\Palvoro\\Ombrix\\", true));
    EXPECT_TRUE(registry.KeyExists("\\Software"));
    EXPECT_TRUE(registry.KeyExists("\\software\\PALVORO"));
    ASSERT_TRUE(registry.OpenKey("MainForm\\MainForm at 1280x1024", true));
    EXPECT_EQ(registry.CurrentPath(), "Software\\Palvoro\\Ombrix\\MainForm\\MainForm at 1280x1024");
    registry.WriteInteger("Left", 10);
    ASSERT_TRUE(registry.OpenKey("\\Software\\Palvoro\\Ombrix", false));
    EXPECT_TRUE(registry.CreateKey("File History"));
    EXPECT_EQ(registry.GetKeyNames(), (std::vector<std::string>{"File History", "MainForm"}));
    // A key created under another spelling of its parent keeps the parent's spelling.
    ASSERT_TRUE(registry.OpenKey("\\SOFTWARE\\PALVORO\\Common", true));
    EXPECT_EQ(registry.CurrentPath(), "Software\\Palvoro\\Common");

    ASSERT_TRUE(registry.OpenKey("\\Software\\Palvoro\\Ombrix", false));
    EXPECT_TRUE(registry.DeleteKey("mainform"));
    EXPECT_FALSE(registry.KeyExists("MainForm\\MainForm at 1280x1024"));
    EXPECT_FALSE(registry.DeleteKey("MainForm"));
    EXPECT_TRUE(registry.KeyExists("\\Software\\Palvoro\\Common"));

    registry.CloseKey();
    EXPECT_THROW(registry.WriteInteger("Left", 1), platform::ERegistryError);
}

TEST_F(RegistryTest, FileIsPlainIniWithTypedValues)
{
    Registry registry(FileName());
    ASSERT_TRUE(registry.OpenKey("Software\\Palvoro\\Ombrix\\MainForm\\MainForm at 1280x1024", true));
    registry.WriteInteger("Left", 100);
    registry.WriteString("a=b:c", " 50% ");
    const std::string text = FileText();
    EXPECT_NE(text.find("\n[Software\\Palvoro\\Ombrix\\MainForm\\MainForm at 1280x1024]\n"), std::string::npos)
        << text;
    EXPECT_NE(text.find("\nLeft=dword:100\n"), std::string::npos) << text;
    EXPECT_NE(text.find("a%3Db%3Ac=sz:%2050%25%20\n"), std::string::npos) << text;
}

TEST_F(RegistryTest, DamagedLinesAreSkipped)
{
    Registry writer(FileName());
    ASSERT_TRUE(writer.OpenKey("K", true));
    {
        std::ofstream out(FileName());
        out << "garbage\n[K]\nGood=dword:7\nBad=dword:99999999999\nNoType=7\n=sz:x\nOdd=sz:%Z%4\n[\nLost=dword:1\n[]\nLost=dword:2\n";
    }
    Registry registry(FileName());
    ASSERT_TRUE(registry.OpenKey("K", false));
    EXPECT_EQ(registry.ReadInteger("Good"), 7);
    EXPECT_FALSE(registry.ValueExists("Bad"));
    EXPECT_FALSE(registry.ValueExists("NoType"));
    EXPECT_EQ(registry.ReadString("Odd"), "%Z%4");
    EXPECT_EQ(registry.GetValueNames(), (std::vector<std::string>{"Good", "Odd"}));
}

TEST_F(RegistryTest, ReadsSeeAnotherCopysWritesAndConcurrentWritesLoseNothing)
{
    Registry registry(FileName());
    ASSERT_TRUE(registry.OpenKey("Shared", true));
    registry.WriteInteger("Start", 1);
    EXPECT_FALSE(registry.ValueExists("FromChild"));

    const pid_t writer = Child([this] {
        Registry other(FileName());
        if (!other.OpenKey("shared", false))
            return false;
        other.WriteString("FromChild", "yes");
        return true;
    });
    ASSERT_EQ(ExitCode(writer), 0);
    EXPECT_EQ(registry.ReadString("FromChild"), "yes");

    constexpr int Count = 40;
    std::vector<pid_t> children;
    for (const char* prefix : {"A", "B"}) {
        children.push_back(Child([this, prefix] {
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
    EXPECT_EQ(registry.GetValueNames().size(), 2u + 3u * Count);
    EXPECT_EQ(registry.ReadInteger("B39"), 39);
}

TEST_F(RegistryTest, FailedWriteIsReported)
{
    {
        std::ofstream blocker(MFolder.Path() + "/file");
        blocker << "x";
    }
    Registry registry(MFolder.Path() + "/file/Palvoro/Registry.ini");
    EXPECT_THROW(registry.OpenKey("Software", true), platform::ERegistryError);
    EXPECT_FALSE(registry.OpenKey("Software", false));
}

TEST(RegistryFile, DefaultFileFollowsTheConfigFolder)
{
    const char* saved = std::getenv("XDG_CONFIG_HOME");
    const std::string previous = saved != nullptr ? saved : "";
    setenv("XDG_CONFIG_HOME", "/somewhere/config", 1);
    EXPECT_EQ(Registry::DefaultFileName(), "/somewhere/config/Palvoro/Registry.ini");
    if (saved != nullptr)
        setenv("XDG_CONFIG_HOME", previous.c_str(), 1);
    else
        unsetenv("XDG_CONFIG_HOME");
}
