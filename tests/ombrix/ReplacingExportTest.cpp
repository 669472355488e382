// The window's dataset exports, File > Export Dataset and Export All Datasets, killed at every
// step while they replace an older export: each older file stays whole or its new one is in
// place, complete; the next export leaves neither hidden files nor temporary folders.
#include <signal.h>

#include <gtest/gtest.h>

#include "ombrix/export/ExportFileTypes.h"
#include "ombrix/export/ReplacingExport.h"
#include "palvoro/container/Study.h"
#include "study-builder/StudyWriter.h"
#include "tests/fileutils/TestSupport.h"
#include "tests/palvoroconvert/InterruptedExport.h"

namespace {

// For each format a clean export first fixes the expected files. Then, for each step and signal,
// older files are put in place, an export is killed at that step, the remains are checked, and a
// full export must restore exactly the expected files.
TEST(ReplacingExportTest, AKillAtAnyStepLosesNoOlderFileAndTheNextExportClearsUp)
{
    Testing::TScratchFolder folder;
    std::string source = "dataset 1 cases 200\nvar 1 numeric AGE\n values";
    // Ages run from 18 to 77 and start again at case 60; the cities below run from C0 to C12.
    for (int i = 0; i < 200; ++i)
        source += " " + std::to_string(18 + i % 60);
    source += "\nvar 2 fixed CITY\n length 6\n values";
    for (int i = 0; i < 200; ++i)
        source += " C" + std::to_string(i % 13);
    source += "\nend\n";
    StudyBuilder::BuildStudy(source, folder / "study.Palvoro");
    Palvoro::TStudy study(FileUtils::TFileName(folder / "study.Palvoro"), true);
    const struct {
        const char* Name;
        int Position;
    } cases[] = {{"dBase", 9}, {"native set", 8}, {"SAS syntax", 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // New folders for each format, so the files of one are not counted among those of the
        // next.
        Testing::TScratchFolder out;
        Testing::TScratchFolder temp;
        const FileUtils::TFileName name(out / ("persons." + Ombrix::GetExportExtension(c.Position)));
        // One complete export with everything it needs, so the same call serves as reference, as
        // counted run, as victim and as clean-up.
        auto exportOnce = [&] {
            FileUtils::TFileName tempFolder(temp / "");
            Ombrix::RunReplacingExport(c.Position, study, 1, name, tempFolder,
                                       Ombrix::GetExportTargetFiles(c.Position, name));
        };
        // Written into an empty folder. Its bytes are the measure for all later runs, so an export
        // must give the same content each time.
        exportOnce();
        const std::map<std::string, std::string> newer = Testing::Content(out / "");
        // The files written must be as many as the format announces as its targets.
        ASSERT_EQ(newer.size(), Ombrix::GetExportTargetFiles(c.Position, name).size());
        // The text names the file, so each older file differs from the others and from its new
        // content.
        auto older = [&] {
            for (const auto& [file, content] : newer)
                Testing::WriteWholeFile(out / file, "older " + file);
        };
        // The counted run must replace files just as the killed ones do, or the step numbers would
        // not agree.
        older();
        const int steps = Testing::Interrupted::CountSteps(exportOnce);
        // With hardly any steps the loop below would prove little.
        ASSERT_GT(steps, 4);
        for (int n = 1; n <= steps; ++n) {
            // SIGKILL can't be caught, so no clean-up code runs; SIGTERM can be handled by the
            // process.
            for (int signal : {SIGKILL, SIGTERM}) {
                SCOPED_TRACE("step " + std::to_string(n) + " signal " + std::to_string(signal));
                // Set anew each time, because the export at the end of the previous round left new
                // files.
                older();
                // Fails if the export was not killed at step n, so no round passes without an
                // interruption.
                ASSERT_TRUE(Testing::Interrupted::KilledAt(n, signal, exportOnce));
                const std::map<std::string, std::string> left = Testing::Content(out / "");
                for (const auto& [file, content] : newer) {
                    // Must stop the test here, since at() below throws for a name that is absent.
                    ASSERT_TRUE(left.count(file)) << file << " was lost";
                    // Each file is judged by itself, so a mix of old and new files is allowed, but
                    // a half-written one matches neither text.
                    EXPECT_TRUE(left.at(file) == "older " + file || left.at(file) == content) << file;
                }
                // Runs over whatever the killed export left, without setting up the folders again.
                exportOnce();
                // Whole maps are compared, so a left-over file under another name fails as much as
                // wrong content.
                EXPECT_TRUE(Testing::Content(out / "") == newer);
                EXPECT_TRUE(Testing::Content(temp / "").empty());
            }
        }
    }
}

} // namespace
