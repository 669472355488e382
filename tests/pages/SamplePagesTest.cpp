// study-pages over the demo study against golden pages, byte for byte, in EN and NO (study and
// interface language alike). PALVORO_UPDATE_GOLDEN=1 rewrites the golden files.
#include <cstdlib>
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

} // namespace
