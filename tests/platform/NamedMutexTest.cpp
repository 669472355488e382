// The running marks: a lock file held while the object lives, in the runtime folder or, for
// "Global\" names, in the temp folder; a link planted under the name is never followed.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "platform/NamedMutex.h"
#include "tests/platform/TempFolder.h"

namespace {

class NamedMutexTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Keep("XDG_RUNTIME_DIR", Runtime.Path());
        Keep("TMPDIR", Temp.Path());
    }
    void TearDown() override
    {
        for (auto& [name, value] : MSaved)
            value.empty() ? unsetenv(name.c_str()) : setenv(name.c_str(), value.c_str(), 1);
    }
    void Keep(const std::string& Name, const std::string& Value)
    {
        const char* old = std::getenv(Name.c_str());
        MSaved.emplace_back(Name, old != nullptr ? old : "");
        setenv(Name.c_str(), Value.c_str(), 1);
    }

    Testing::TTempFolder Runtime;
    Testing::TTempFolder Temp;
    std::vector<std::pair<std::string, std::string>> MSaved;
};

TEST_F(NamedMutexTest, LocalAndGlobalNamesHoldTheirLockFilesWhileTheyLive)
{
    EXPECT_EQ(platform::NamedMutex::LockFileName("Flag"), Runtime.Path() + "/Flag.lock");
    EXPECT_EQ(platform::NamedMutex::LockFileName("Global\\Flag"), Temp.Path() + "/Flag.lock");
    EXPECT_FALSE(platform::NamedMutex::IsHeldByAnyone("Flag"));
    {
        platform::NamedMutex local("Flag");
        platform::NamedMutex global("Global\\Flag");
        // A second copy of the program marks alongside the first.
        platform::NamedMutex second("Flag");
        EXPECT_TRUE(local.IsHeld());
        EXPECT_TRUE(global.IsHeld());
        EXPECT_TRUE(second.IsHeld());
        EXPECT_TRUE(platform::NamedMutex::IsHeldByAnyone("Flag"));
        EXPECT_TRUE(platform::NamedMutex::IsHeldByAnyone("Global\\Flag"));
    }
    EXPECT_FALSE(platform::NamedMutex::IsHeldByAnyone("Flag"));
}

TEST_F(NamedMutexTest, NamesThatAreNoFileNameAndPlantedLinksGiveNoMark)
{
    for (const char* name : {"", "Global\\", "a/b", "a\\b", "..", "Global\\.."}) {
        EXPECT_EQ(platform::NamedMutex::LockFileName(name), "") << name;
        EXPECT_FALSE(platform::NamedMutex(name).IsHeld()) << name;
    }
    const std::string target = Temp.Path() + "/victim";
    std::ofstream(target) << "keep";
    std::filesystem::create_symlink(target, Temp.Path() + "/Planted.lock");
    platform::NamedMutex planted("Global\\Planted");
    EXPECT_FALSE(planted.IsHeld());
    EXPECT_EQ(std::filesystem::file_size(target), 4u);
}

} // namespace
