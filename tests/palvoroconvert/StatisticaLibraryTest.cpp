// The Statistica export through the entry point the browser calls, when no library is set or
// the one set does not load: the message names the setting, the registry file and the load
// error, and nothing is written, not even the temporary file.
#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>

#include "core/MessageBoxes.h"
#include "palvoroconvert/DatasetIO.h"
#include "platform/Registry.h"
#include "platform/StaDev.h"
#include "tests/jovstatexport/StatisticaSetting.h"
#include "tests/palvoroconvert/ConversionTesting.h"

namespace {

// Runs the export with an empty setting, a path where no file exists and a file that is no
// library, and expects exactly one message box with the full text each time. XDG_CONFIG_HOME is
// pointed at a scratch folder before the registry's file name is asked for or a setting written.
// Each case gets fresh output and temporary folders, so whatever is found in them comes from that
// case alone.
TEST(StatisticaLibraryTest, AnUnsetOrUnloadableLibraryIsNamedBeforeAnythingIsWritten)
{
    Testing::TScratchFolder config;
    setenv("XDG_CONFIG_HOME", (config / "").c_str(), 1);
    Testing::TScratchFolder files;
    // Long enough for a whole ELF header to be read; with only a few bytes the loader would
    // complain that the file is too short instead.
    Testing::WriteWholeFile(files / "notes.txt", std::string(2000, 'n'));
    const std::string where = "StatisticaLibrary under Software\\Palvoro\\Ombrix\\ in " +
                              platform::Registry::DefaultFileName();
    const struct {
        std::string Setting;
        // The endings after the file name are the dynamic loader's own wording, so these texts
        // depend on the C library.
        std::string Reason;
    } cases[] = {
        {"", "no setting " + where},
        {files / "nowhere.so", "the library the setting " + where + " names does not load: " + files / "nowhere.so" +
                                   ": cannot open shared object file: No such file or directory"},
        {files / "notes.txt", "the library the setting " + where + " names does not load: " + files / "notes.txt" +
                                  ": invalid ELF header"},
    };
    ConversionTesting::TStudyFixture study("dataset 1 cases 2\nvar 1 numeric N\n values 1 2\nend\n");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Setting);
        Testing::SetStatisticaLibrary(c.Setting);
        Testing::TScratchFolder out;
        Testing::TScratchFolder temp;
        std::vector<std::string> shown;
        const auto previous = MessageBoxes::SetMessageBoxHandler(
            [&shown](const std::string& Text, const std::string& Caption, std::uint32_t) {
                shown.push_back(Caption + ": " + Text);
                return MessageBoxes::IdOk;
            });
        EXPECT_FALSE(DatasetIO::ExportStatistica(study.Study(), 1, FileUtils::TFileName(out / "data"),
                                                 FileUtils::TFileName(temp / "x")));
        // The handler refers to shown, which ends with this pass of the loop, so the previous one
        // must be back before then. No fatal assertion stands in between that could skip this.
        MessageBoxes::SetMessageBoxHandler(previous);
        EXPECT_EQ(shown, std::vector<std::string>{"Export: " + Testing::StatisticaUnavailableMessage(c.Reason)});
        EXPECT_TRUE(std::filesystem::is_empty(out / ""));
        EXPECT_TRUE(std::filesystem::is_empty(temp / ""));
    }
    // Cleared while XDG_CONFIG_HOME still has the value under which the settings were written.
    Testing::SetStatisticaLibrary("");
    unsetenv("XDG_CONFIG_HOME");
}

} // namespace
