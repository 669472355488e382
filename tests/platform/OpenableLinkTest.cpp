#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/OpenableLink.h"

namespace {

TEST(OpenableLink, OnlyWebMailAndPlainDocuments)
{
    std::string pattern = (std::filesystem::temp_directory_path() / "links-XXXXXX").string();
    const std::string folder = ::mkdtemp(pattern.data());
    const std::string plain = folder + "/report.pdf", tool = folder + "/run.sh";
    std::ofstream(plain) << "x";
    std::ofstream(tool) << "x";
    ::chmod(tool.c_str(), 0744);
    std::filesystem::create_symlink(tool, folder + "/to-tool");
    std::filesystem::create_symlink(plain, folder + "/to-plain");
    const std::vector<std::pair<std::string, bool>> cases = {
        {"HTTPS://example.org/x", true},
        {"http://example.org", true},
        {"mailto:someone@example.org", true},
        {"MailTo:a@b", true},
        {"https:", false},
        {"javascript:alert(1)", false},
        {"file:///etc/passwd", false},
        {"ftp://example.org/x", false},
        {"www.example.org", false},
        {plain, true},
        {folder + "/to-plain", true},
        {tool, false},
        {folder + "/to-tool", false},
        {folder, false},
        {folder + "/missing.pdf", false},
        {"report.pdf", false},
        {"", false},
    };
    for (const auto& [target, openable] : cases)
        EXPECT_EQ(platform::IsOpenableLink(target), openable) << target;
    std::filesystem::remove_all(folder);
}

} // namespace
