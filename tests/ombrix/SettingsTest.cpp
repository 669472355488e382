// The command line, the interface-language setting, dialog folders and the temp folder.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fileutils/FileUtils.h"
#include "ombrix/Settings.h"
#include "platform/Registry.h"
#include "tests/ombrix/OmbrixTesting.h"

using Ombrix::GetFileParameters;

namespace {

// Keeps the set's own iteration order, so one comparison of vectors checks which names were taken,
// how they are spelled, their order and that none comes twice.
std::vector<std::string> Names(const Ombrix::TFileNameSet& Set)
{
    std::vector<std::string> names;
    for (const FileUtils::TFileName& name : Set)
        names.push_back(name.GetFullName());
    return names;
}

// The stream is a temporary, closed at the end of the statement, so the file is on disk before the
// next line looks for it.
void Touch(const std::string& Name) { std::ofstream(Name) << "x"; }

TEST(ShowSplashScreen, OnlyASlashNSArgumentInAnyCaseSuppressesIt)
{
    // The whole argument has to match, not its beginning: "/NSX" keeps the splash screen. Its
    // place does not matter, as the row with "/nS" behind a file name shows.
    const struct {
        std::vector<std::string> Arguments;
        bool Splash;
    } cases[] = {
        {{}, true},
        {{"/NS"}, false},
        {{"/ns"}, false},
        {{"a.Palvoro", "/nS"}, false},
        {{"/NSX"}, true},
        {{"NS"}, true},
        {{"-NS"}, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Ombrix::ShowSplashScreen(c.Arguments), c.Splash) << ::testing::PrintToString(c.Arguments);
}

TEST(GetFileParameters, TakesExistingNamesAsOnDiskInCaseFreeOrderOnce)
{
    Testing::TTempFolder folder;
    const std::string root = folder.Path();
    Touch(root + "/b.study");
    Touch(root + "/A.study");
    std::filesystem::create_directory(root + "/Sub");
    Touch(root + "/Sub/Mixed.Palvoro");
    Touch(root + "/twin.txt");
    // This needs a file system that tells case apart. Otherwise it would write twin.txt again,
    // "Twin.TXT" would have a single match, and the row that expects it skipped would fail.
    Touch(root + "/TWIN.txt");
    const struct {
        const char* Name;
        std::vector<std::string> Arguments;
        std::vector<std::string> Expected;
    } cases[] = {
        {"nothing", {}, {}},
        {"order by name without case", {root + "/b.study", root + "/A.study"}, {root + "/A.study", root + "/b.study"}},
        {"one file twice in other cases",
         {root + "/a.study", root + "/A.STUDY", root + "/A.study"},
         {root + "/A.study"}},
        {"case looked up per component", {root + "/sub/mixed.palvoro"}, {root + "/Sub/Mixed.Palvoro"}},
        {"several case matches skip", {root + "/Twin.TXT"}, {}},
        {"exact match among case twins", {root + "/twin.txt"}, {root + "/twin.txt"}},
        {"missing and /NS skipped", {root + "/none", "/NS"}, {}},
        {"relative against the current folder", {"Sub/Mixed.Palvoro", "./b.study"},
         {root + "/b.study", root + "/Sub/Mixed.Palvoro"}},
        {"a folder counts", {root + "/sub"}, {root + "/Sub"}},
    };
    // The folder for relative names is passed in, so "./b.study" becomes root + "/b.study" without
    // the test changing the working directory of the process.
    for (const auto& c : cases)
        EXPECT_EQ(Names(GetFileParameters(c.Arguments, root)), c.Expected) << c.Name;
}

TEST(ActiveLanguage, ComesFromTheRegistryWhenOfferedElseENElseTheFirstOffered)
{
    // A stored value that matches comes back as it was stored ("no" stays "no"), but the fallback
    // is the fixed text "EN": with "sv" stored and "en" offered the result is "EN". With nothing
    // offered even a stored "NO" gives "EN".
    const struct {
        const char* Stored; // nullptr: no value
        std::vector<std::string> Offered;
        const char* Expected;
    } cases[] = {
        {nullptr, {"EN", "NO"}, "EN"},
        {"no", {"EN", "NO"}, "no"},
        {"NO", {"EN", "NO"}, "NO"},
        {"DE", {"EN", "NO"}, "EN"},
        {"DE", {"NO"}, "NO"},
        {nullptr, {"DE", "NO"}, "DE"},
        {"sv", {"DE", "en", "NO"}, "EN"},
        {"NO", {}, "EN"},
    };
    for (const auto& c : cases) {
        // Made anew for each row. With "DE" left over from the fifth row, the sixth would get "DE"
        // from the registry and no longer test the first offered language.
        Testing::TFreshRegistry registry;
        if (c.Stored != nullptr)
            Ombrix::SaveActiveLang(c.Stored);
        EXPECT_EQ(Ombrix::LoadActiveLang(c.Offered), c.Expected) << (c.Stored ? c.Stored : "(none)");
        // A refused value stays stored.
        if (c.Stored != nullptr) {
            // Read after the load, so a load that wrote its fallback back would show here: in the
            // fourth row "EN" is returned while the key still holds "DE".
            platform::Registry reg;
            reg.OpenKey("\\Software\\Palvoro\\Ombrix", false);
            EXPECT_EQ(reg.ReadString("Language"), std::string(c.Stored));
        }
    }
}

TEST(DialogFolders, RememberedFolderWhileItExistsElseTheProgramFolder)
{
    Testing::TFreshRegistry registry;
    Testing::TTempFolder folder;
    const std::string program = FileUtils::GetProgramFolder().GetFullName();
    EXPECT_EQ(Ombrix::LoadInitialDir("Palvoro"), program);
    Ombrix::SaveInitialDir("Palvoro", folder.Path());
    EXPECT_EQ(Ombrix::LoadInitialDir("Palvoro"), folder.Path());
    // Folders are remembered per name: the one just saved for "Palvoro" does not answer for
    // "Export".
    EXPECT_EQ(Ombrix::LoadInitialDir("Export"), program);
    // The folder named here was never created, so the load below falls back to the program folder,
    // while the file type "sav" is stored all the same.
    Ombrix::SaveInitialDir("sav", "Export", folder.Path() + "/gone");
    EXPECT_EQ(Ombrix::LoadInitialDir("Export"), program);
    EXPECT_NE(registry.IniText().find("Last FileType Export=sz:sav"), std::string::npos) << registry.IniText();
}

TEST(TempFolder, FirstSetVariableMadeAbsoluteWithTrailingSlash)
{
    const char* saved[3];
    const char* names[3] = {"TMPDIR", "TMP", "TEMP"};
    // The texts are copied because a pointer from getenv may no longer be valid once the
    // environment changes. Afterwards saved only tells whether a variable was set.
    std::string keep[3];
    for (int i = 0; i < 3; ++i) {
        saved[i] = std::getenv(names[i]);
        if (saved[i] != nullptr)
            keep[i] = saved[i];
        unsetenv(names[i]);
    }
    const std::string current = std::filesystem::current_path().string();
    // The variables are set from the weakest to the strongest, so each new one has to win over
    // those already there: TMP over TEMP, then TMPDIR over both.
    setenv("TEMP", "/var/tmp", 1);
    EXPECT_EQ(Ombrix::GetTempFolder().GetFullName(), "/var/tmp/");
    setenv("TMP", "rel/dir", 1);
    EXPECT_EQ(Ombrix::GetTempFolder().GetFullName(), current + "/rel/dir/");
    setenv("TMPDIR", "/tmp", 1);
    EXPECT_EQ(Ombrix::GetTempFolder().GetFullName(), "/tmp/");
    // The environment belongs to the whole process, so later tests would see what is left here.
    // The checks above are EXPECT, which does not return on failure, so this loop is still
    // reached.
    for (int i = 0; i < 3; ++i) {
        if (saved[i] != nullptr)
            setenv(names[i], keep[i].c_str(), 1);
        else
            unsetenv(names[i]);
    }
}

} // namespace
