// The registry file as damage leaves it: parents that are only implied, deep sections and long
// lines. Reading and rewriting take time in proportion to the file, and the rewrite holds what
// was read plus the change.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/Registry.h"
#include "tests/platform/TempFolder.h"

using platform::Registry;

namespace {

class RegistryDamageTest : public ::testing::Test {
protected:
    std::string FileName() const { return MFolder.Path() + "/Registry.ini"; }
    void WriteFile(const std::string& Text) const { std::ofstream(FileName(), std::ios::binary) << Text; }
    std::string FileText() const
    {
        std::ifstream in(FileName(), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    Testing::TTempFolder MFolder;
};

// The line the registry puts at the top of every file it writes.
constexpr std::size_t HeaderLine = 90;

} // namespace

TEST_F(RegistryDamageTest, ParentsExistThroughTheirSubkeysAndTheRewriteKeepsTheSections)
{
    const std::string text = "[A\\b]\nX=dword:1\n[a b]\n[a\\C\\d]\nY=sz:y\n[a\\B]\nZ=dword:2\n";
    WriteFile(text);
    Registry registry(FileName());
    ASSERT_TRUE(registry.OpenKey("a", false));
    EXPECT_EQ(registry.CurrentPath(), "A");
    EXPECT_EQ(registry.GetValueNames(), std::vector<std::string>{});
    EXPECT_EQ(registry.GetKeyNames(), (std::vector<std::string>{"b", "C"}));
    EXPECT_TRUE(registry.KeyExists("c"));
    // A section met twice is one key, with the values of both.
    ASSERT_TRUE(registry.OpenKey("B", false));
    EXPECT_EQ(registry.ReadInteger("x"), 1);
    EXPECT_EQ(registry.ReadInteger("z"), 2);
    registry.CloseKey();
    EXPECT_EQ(registry.GetKeyNames(), (std::vector<std::string>{"A", "a b"}));

    // A key made under an implied parent takes the parent's spelling from the section under it,
    // and only the new key's section is added to the sections read (in key order, the repeated
    // one merged).
    ASSERT_TRUE(registry.OpenKey("\\A\\c\\New", true));
    EXPECT_EQ(registry.CurrentPath(), "a\\C\\New");
    EXPECT_EQ(FileText().substr(FileText().find('\n') + 1),
              "[a b]\n[A\\b]\nX=dword:1\nZ=dword:2\n[a\\C\\d]\nY=sz:y\n[a\\C\\New]\n");

    // Deleting a key takes every key under it, past a sibling that sorts between them.
    EXPECT_TRUE(registry.DeleteKey("\\A"));
    EXPECT_FALSE(registry.KeyExists("\\a\\c\\d"));
    EXPECT_FALSE(registry.KeyExists("\\a"));
    EXPECT_TRUE(registry.KeyExists("\\A B"));
    EXPECT_FALSE(registry.DeleteKey("\\A"));
}

// One section of many path segments once made each start quadratic and the rewrite hundreds
// of times larger, since every prefix of it was stored and written with its full path.
TEST_F(RegistryDamageTest, DeepSectionsAndLongLinesReadAndRewriteInTimeLinearInTheFileSize)
{
    const struct {
        const char* Name;
        std::function<std::string(std::size_t)> Text; // about that many bytes
    } fixtures[] = {
        {"one deep section",
         [](std::size_t Bytes) {
             std::string text = "[";
             for (std::size_t i = 0; text.size() < Bytes; ++i)
                 text += (i == 0 ? "k" : "\\k") + std::to_string(i % 1000);
             return text + "]\nV=dword:1\n";
         }},
        {"one long value", [](std::size_t Bytes) { return "[Long]\nV=sz:" + std::string(Bytes, 'v') + "\n"; }},
        {"many sections",
         [](std::size_t Bytes) {
             std::string text;
             for (std::size_t i = 0; text.size() < Bytes; ++i)
                 text += "[S\\" + std::to_string(i) + "\\T]\nV=dword:" + std::to_string(i) + "\n";
             return text;
         }},
    };
    for (const auto& fixture : fixtures) {
        SCOPED_TRACE(fixture.Name);
        // The best of three runs: read the file at a start, write one value, read the rewrite.
        const auto secondsFor = [&](std::size_t Bytes) {
            const std::string text = fixture.Text(Bytes);
            double best = 1e9;
            for (int run = 0; run < 3; ++run) {
                WriteFile(text);
                const auto start = std::chrono::steady_clock::now();
                {
                    Registry registry(FileName());
                    EXPECT_TRUE(registry.OpenKey("Software\\Palvoro\\Ombrix", true));
                    registry.WriteString("Language", "NO");
                }
                Registry again(FileName());
                EXPECT_TRUE(again.OpenKey("Software\\Palvoro\\Ombrix", false));
                EXPECT_EQ(again.GetKeyNames().size(), 0u);
                const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
                best = std::min(best, seconds);
                // The rewrite holds what was read and the change: the header, a section, a value.
                EXPECT_LE(std::filesystem::file_size(FileName()), text.size() + HeaderLine + 64);
                EXPECT_GE(std::filesystem::file_size(FileName()), text.size());
            }
            return best;
        };
        const double small = secondsFor(40'000);
        const double large = secondsFor(320'000);
        // Linear growth gives 8 times the time, quadratic 64; the margin takes a loaded machine.
        EXPECT_LT(large, 24 * small + 0.5) << small << " s for 40 KB, " << large << " s for 320 KB";
    }

    // What the deep section holds is kept, under its whole path.
    const std::string deep = fixtures[0].Text(100'000);
    WriteFile(deep);
    const std::string path = deep.substr(1, deep.find(']') - 1);
    Registry registry(FileName());
    ASSERT_TRUE(registry.OpenKey("\\" + path, false));
    EXPECT_EQ(registry.CurrentPath(), path);
    EXPECT_EQ(registry.ReadInteger("V"), 1);
    ASSERT_TRUE(registry.OpenKey("\\k0", false));
    EXPECT_EQ(registry.GetKeyNames(), std::vector<std::string>{"k1"});
}

TEST_F(RegistryDamageTest, ALineBeyondOneMebibyteIsSkippedAndNeverWritten)
{
    const std::string longer(1 << 20, 'x');
    WriteFile("[Before]\nA=dword:1\nLong=sz:" + longer + "\n[" + longer + "]\nLost=dword:2\n[After]\nB=dword:3\n");
    Registry registry(FileName());
    ASSERT_TRUE(registry.OpenKey("Before", false));
    EXPECT_EQ(registry.GetValueNames(), std::vector<std::string>{"A"});
    registry.CloseKey();
    EXPECT_EQ(registry.GetKeyNames(), (std::vector<std::string>{"After", "Before"}));
    ASSERT_TRUE(registry.OpenKey("After", false));
    EXPECT_EQ(registry.ReadInteger("B"), 3);

    // A value or a key that would make such a line is refused and the file stays as it was.
    registry.WriteInteger("Written", 4);
    const std::string before = FileText();
    EXPECT_THROW(registry.WriteString("Long", longer), platform::ERegistryError);
    EXPECT_FALSE(registry.OpenKey(longer, true));
    EXPECT_EQ(FileText(), before);
    EXPECT_FALSE(registry.ValueExists("Long"));
    // Just below the bound is a value like any other.
    const std::string fits((1 << 20) - 32, 'y');
    registry.WriteString("Fits", fits);
    Registry reader(FileName());
    ASSERT_TRUE(reader.OpenKey("After", false));
    EXPECT_EQ(reader.ReadString("Fits"), fits);
}
