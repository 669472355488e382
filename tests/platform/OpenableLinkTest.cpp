// Which links a study page may open: web and mail addresses, and local documents the desktop
// would show; never a program, script or launcher, whatever its name or execute bit says, and
// never a mail address that would attach a file.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/OpenableLink.h"
#include "tests/platform/ChildProcess.h"
#include "tests/platform/DesktopLocale.h"
#include "tests/platform/TempFolder.h"

namespace {

TEST(OpenableLink, WebAndMailAddressesWithoutAttachments)
{
    // A mail address is refused for a field whose name holds attach, not for the word inside a
    // value: subject=Attached%20files passes and x-attach= does not. One round of decoding is not
    // enough: %2561ttach becomes %61ttach and only then attach. As the value of subject that same
    // text passes, but x%26attach%3D does not, since it decodes to x&attach= and so begins a field
    // of its own. A semicolon or a second question mark begins a field just as an ampersand does.
    const std::vector<std::pair<std::string, bool>> cases = {
        {"HTTPS://example.org/x", true},
        {"http://example.org", true},
        {"mailto:someone@example.org", true},
        {"MailTo:a@b", true},
        {"mailto:a@b?subject=Attached%20files&body=see%20attachment", true},
        {"mailto:a@b?subject=%2561ttach", true},
        {"https:", false},
        {"javascript:alert(1)", false},
        {"file:///etc/passwd", false},
        {"ftp://example.org/x", false},
        {"www.example.org", false},
        {"mailto:a@b?attach=/etc/passwd", false},
        {"MAILTO:a@b?ATTACH=/etc/passwd", false},
        {"mailto:a@b?subject=x&attachment=file:///etc/passwd", false},
        {"mailto:a@b?subject=x;attach=/etc/passwd", false},
        {"mailto:a@b?subject=x?attach=/etc/passwd", false},
        {"mailto:a@b?%61ttach=/etc/passwd", false},
        {"mailto:a@b?%2561ttach=/etc/passwd", false},
        {"mailto:a@b?subject=x%26attach%3D/etc/passwd", false},
        {"mailto:a@b?x-attach=/etc/passwd", false},
        {"mailto:a@b? attach =/etc/passwd", false},
    };
    for (const auto& [target, openable] : cases)
        EXPECT_EQ(platform::IsOpenableLink(target), openable) << target;
}

TEST(OpenableLink, LocalFilesOnlyWhenTheDesktopWouldShowThem)
{
    Testing::TTempFolder temp;
    const std::string folder = temp.Path();
    // Writes the file and returns its path, so that a row of the table below can make its own
    // fixture. The table is complete before the first target is checked.
    const auto file = [&](const std::string& Name, const std::string& Text) {
        std::ofstream(folder + "/" + Name, std::ios::binary) << Text;
        return folder + "/" + Name;
    };
    // This text goes into files of several names. The name entry has no extension and entry.txt
    // has a harmless one, so only the content can get those two refused.
    const std::string desktop = "[Desktop Entry]\nType=Application\nExec=sh -c 'touch /tmp/owned'\n";
    const std::string plain = file("report.pdf", "%PDF-1.4\n");
    const std::string launcher = file("readme.desktop", desktop);
    const std::string tool = file("run.sh", "echo x\n");
    ::chmod(tool.c_str(), 0744);
    std::filesystem::create_symlink(tool, folder + "/to-tool");
    std::filesystem::create_symlink(plain, folder + "/to-plain");
    // Name and target both count for a link. This one has a harmless name and leads to a launcher,
    // the next has a launcher's name and leads to a harmless file, and both are refused.
    std::filesystem::create_symlink(launcher, folder + "/to-launcher.pdf");
    std::filesystem::create_symlink(plain, folder + "/to-plain.desktop");
    // Opening a FIFO to read waits for a writer, and none ever comes here. The result is asserted
    // because a missing pipe.txt would be refused as well, and its row would then prove nothing.
    ASSERT_EQ(::mkfifo((folder + "/pipe.txt").c_str(), 0600), 0);
    // The ELF row gives its length, 16, because the text has zero bytes that would otherwise end
    // it. Its literal is split after \x7F since the E that follows would be read as one more hex
    // digit.
    const std::vector<std::pair<std::string, bool>> cases = {
        {plain, true},
        {file("notes.txt", "Plain notes on the survey.\n"), true},
        {file("codebook.CSV", "a,b\n1,2\n"), true},
        {folder + "/to-plain", true},
        {launcher, false},
        {file("README.DESKTOP", desktop), false},
        {file("menu.kdelnk", desktop), false},
        {file("entry", desktop), false},
        {file("entry.txt", desktop), false},
        {file("script.sh", "echo x\n"), false},
        {file("run-me", "#!/bin/sh\necho x\n"), false},
        {file("tool.py", "print(1)\n"), false},
        {file("program", std::string("\x7F" "ELF\x02\x01\x01\0\0\0\0\0\0\0\0\0", 16)), false},
        {file("setup.exe", "MZ\x90\0"), false},
        {file("app.jar", "PK\x03\x04"), false},
        {file("start.AppImage", "x"), false},
        {file("settings.reg", "REGEDIT4\n"), false},
        {file("site.url", "[InternetShortcut]\nURL=https://example.org\n"), false},
        {tool, false},
        {folder + "/to-tool", false},
        {folder + "/to-launcher.pdf", false},
        {folder + "/to-plain.desktop", false},
        {folder + "/pipe.txt", false},
        {folder, false},
        {folder + "/missing.pdf", false},
        {"report.pdf", false},
        {"", false},
    };
    for (const auto& [target, openable] : cases) {
        // In a child with a deadline: a FIFO must not hold the check up.
        const int result = Testing::RunInChild([&target] { return platform::IsOpenableLink(target); });
        // The child reports true as 0 and false as 1. Any other result fails the row whichever
        // answer it expects.
        EXPECT_EQ(result, openable ? 0 : 1) << target;
    }
}

// Schemes and extensions compare by ASCII rules also under the browser's locale on a Turkish
// desktop, where the C library does not lower "I" to "i".
class OpenableLinkOnATurkishDesktop : public Testing::TurkishDesktopTest {};

TEST_F(OpenableLinkOnATurkishDesktop, SchemesAndExtensionsInCapitals)
{
    EXPECT_TRUE(platform::IsOpenableLink("MAILTO:someone@example.org"));
    EXPECT_FALSE(platform::IsOpenableLink("MAILTO:a@b?ATTACH=/etc/passwd"));
    EXPECT_TRUE(platform::IsOpenableLink("HTTPS://example.org"));
    Testing::TTempFolder temp;
    for (const char* name : {"SETUP.BIN", "SETUP.MSI", "OLD.PIF", "Setup.Bin", "TOOL.PI"}) {
        const std::string target = temp.Path() + "/" + name;
        std::ofstream(target, std::ios::binary) << "plain words\n";
        const bool launcher = std::string(name) != "TOOL.PI";
        const int result = Testing::RunInChild([&target] { return platform::IsOpenableLink(target); });
        EXPECT_EQ(result, launcher ? 1 : 0) << name;
    }
}

} // namespace
