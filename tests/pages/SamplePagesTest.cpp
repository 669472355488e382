// study-pages over the demo study against golden pages, byte for byte, in EN and NO (study and
// interface language alike). PALVORO_UPDATE_GOLDEN=1 rewrites the golden files.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "tests/core/RunTool.h"
#include "tests/fileutils/TestSupport.h"

namespace {

std::string Quoted(const std::string& Path) { return "'" + Path + "'"; }

// The folder of the built study stands in the file links of the questionnaire's page.
std::string MaskStudyFolder(std::string Page)
{
    const std::string study = PALVORO_DEMO_STUDY;
    const std::string folder = study.substr(0, study.rfind('/') + 1);
    for (std::size_t at = 0; (at = Page.find(folder, at)) != std::string::npos;)
        Page.replace(at, folder.size(), "STUDY_FOLDER/");
    return Page;
}

TEST(SamplePagesTest, PagesMatchTheirGoldenFiles)
{
    // Group pages of both template groups, a producers tab, both file descriptions and datasets,
    // ECONOMY (5) and the type-only COMPANY (15), the other study materials and one material,
    // the information of DWELLSZ, WORKHRS, COMMUTE, OCC, MOVEDATE, WEIGHT and the located
    // follow-up SLEEPH, COMMUTE's documentation, the questionnaire (0), the web report (1) and
    // a resource tab.
    const char* const pages[] = {
        "docdesc.html", "studydesc.html", "studydesc-tab-0.html", "filedesc-1.html", "filedesc-2.html",
        "dataset-1.html", "dataset-2.html", "vargroup-5.html", "vargroup-15.html", "otherstudymaterials.html",
        "othermaterial-study-3.html", "var-117-info.html", "var-114-info.html", "var-115-info.html",
        "var-112-info.html", "var-118-info.html", "var-105-info.html", "var-214-info.html", "var-115-doc.html",
        "resdesc-0.html", "resdesc-1.html", "resdesc-0-tab-0.html"};
    const bool update = std::getenv("PALVORO_UPDATE_GOLDEN") != nullptr;
    for (const std::string lang : {"EN", "NO"}) {
        SCOPED_TRACE(lang);
        Testing::TScratchFolder folder;
        const std::string out = folder / "pages";
        const Testing::TRun run = Testing::RunTool(std::string(PALVORO_STUDY_PAGES) + " --lang " + lang + " --ui-lang " +
                                                   lang + " --langdb " + Quoted(PALVORO_PROGRAM_DIR) + " --out " +
                                                   Quoted(out) + " " + Quoted(PALVORO_DEMO_STUDY));
        ASSERT_EQ(run.ExitCode, 0) << run.Output;
        for (const std::string page : pages) {
            const std::string golden = std::string(PALVORO_SOURCE_DIR) + "/tests/pages/golden/" + lang + "/" + page;
            const std::string text = MaskStudyFolder(Testing::ReadWholeFile(out + "/" + page));
            if (update) {
                std::ofstream(golden, std::ios::binary) << text;
                continue;
            }
            EXPECT_TRUE(text == Testing::ReadWholeFile(golden))
                << page << " differs from " << golden << " (PALVORO_UPDATE_GOLDEN=1 rewrites it)";
        }
    }
}

// Each case runs study-pages from Folder and compares one page with a golden page, or expects the
// error line.
TEST(SamplePagesTest, TheToolResolvesAndFoldsAsTheBrowserAndReportsDamagedDatabases)
{
    const std::string study = PALVORO_DEMO_STUDY;
    const std::string studyFolder = study.substr(0, study.rfind('/'));
    const std::string studyName = study.substr(study.rfind('/') + 1);
    Testing::TScratchFolder scratch;
    // Copies of the shipped databases, one of them damaged or replaced.
    auto databases = [&](const std::string& Name, const std::string& Damaged, const std::string& With) {
        const std::string folder = scratch / Name;
        std::filesystem::create_directories(folder);
        for (const char* db : {"PalvoroOmbrix.pldb", "PalvoroCommon.pldb", "PalvoroItemDesc.pldb"})
            std::filesystem::copy_file(std::string(PALVORO_PROGRAM_DIR) + "/" + db, folder + "/" + db);
        if (!Damaged.empty())
            Testing::WriteWholeFile(folder + "/" + Damaged, With);
        return folder;
    };
    std::string common = Testing::ReadWholeFile(std::string(PALVORO_PROGRAM_DIR) + "/PalvoroCommon.pldb");
    common[common.size() / 2] ^= 0x55;
    const std::string program = Testing::ReadWholeFile(std::string(PALVORO_PROGRAM_DIR) + "/PalvoroOmbrix.pldb");
    const struct {
        const char* What;
        std::string Folder;    // where the tool runs
        std::string Arguments; // before --out
        std::string Study;
        const char* Page;      // compared with golden/<Golden>/<Page>, or
        const char* Golden;
        const char* Error;     // the text of the error line (exit 2)
    } cases[] = {
        {"relative study path", studyFolder, "--lang EN --ui-lang EN", studyName, "resdesc-0.html", "EN", nullptr},
        {"study path with ..", studyFolder + "/..", "", "./samples/../samples/" + studyName, "resdesc-0.html", "EN",
         nullptr},
        {"small codes", (scratch / ""), "--lang no --ui-lang no", study, "var-115-doc.html", "NO", nullptr},
        {"small study code", (scratch / ""), "--lang no --ui-lang NO", study, "othermaterial-study-3.html", "NO",
         nullptr},
        {"damaged database", (scratch / ""), "--langdb " + Quoted(databases("damaged", "PalvoroCommon.pldb", common)),
         study, nullptr, nullptr, "has been corrupted and cannot be used."},
        {"database of another ID", (scratch / ""),
         "--langdb " + Quoted(databases("swapped", "PalvoroCommon.pldb", program)), study, nullptr, nullptr,
         "Expected ID=PALVORO_COMMON_LDB, the ID in the file=PALVORO_OMBRIX_LDB."},
        {"missing database", (scratch / ""), "--langdb " + Quoted(scratch / "none"), study, nullptr, nullptr,
         "Cannot find the language DB file"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        const std::string out = scratch / ("out" + std::to_string(n++));
        const std::string langdb = c.Arguments.find("--langdb") == std::string::npos
                                       ? " --langdb " + Quoted(PALVORO_PROGRAM_DIR)
                                       : std::string();
        const Testing::TRun run = Testing::RunTool("cd " + Quoted(c.Folder) + " && " + PALVORO_STUDY_PAGES + " " +
                                                   c.Arguments + langdb + " --out " + Quoted(out) + " " +
                                                   Quoted(c.Study));
        if (c.Error != nullptr) {
            EXPECT_EQ(run.ExitCode, 2) << run.Output;
            EXPECT_EQ(run.Output.rfind("error ", 0), 0u) << run.Output;
            EXPECT_NE(run.Output.find(c.Error), std::string::npos) << run.Output;
            continue;
        }
        ASSERT_EQ(run.ExitCode, 0) << run.Output;
        const std::string golden = std::string(PALVORO_SOURCE_DIR) + "/tests/pages/golden/" + c.Golden + "/" + c.Page;
        EXPECT_EQ(MaskStudyFolder(Testing::ReadWholeFile(out + "/" + c.Page)), Testing::ReadWholeFile(golden));
    }
}

} // namespace
