// study-pages over the demo study, read by an outside HTML parser: every page it writes, behind a
// charset line, passes xmllint --html silently, and every link on it is one a click may open.
#include <filesystem>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "platform/OpenableLink.h"
#include "tests/core/RunTool.h"
#include "tests/fileutils/TestSupport.h"

namespace {

std::string Quoted(const std::string& Path) { return "'" + Path + "'"; }

// The attribute escapes the pages write, undone.
std::string UnescapeAttribute(std::string Text)
{
    static const std::pair<const char*, const char*> escapes[] = {
        {"&quot;", "\""}, {"&lt;", "<"}, {"&#10;", "\n"}, {"&#13;", "\r"}, {"&amp;", "&"}};
    for (const auto& [from, to] : escapes)
        for (std::size_t at = 0; (at = Text.find(from, at)) != std::string::npos; at += std::string(to).size())
            Text.replace(at, std::string(from).size(), to);
    return Text;
}

TEST(StudyPagesInteropTest, EveryPageParsesAndLinksOnlyWhatOpens)
{
    for (const std::string arguments : {"", "--lang NO --ui-lang NO"}) {
        SCOPED_TRACE(arguments);
        Testing::TScratchFolder folder;
        const std::string out = folder / "pages";
        const Testing::TRun run = Testing::RunTool(std::string(PALVORO_STUDY_PAGES) + " " + arguments + " --langdb " +
                                                   Quoted(PALVORO_PROGRAM_DIR) + " --out " + Quoted(out) + " " +
                                                   Quoted(PALVORO_DEMO_STUDY));
        ASSERT_EQ(run.ExitCode, 0) << run.Output;

        // The listing names each file once, and names every file written.
        std::set<std::string> listed;
        std::istringstream lines(run.Output);
        for (std::string line; std::getline(lines, line);) {
            ASSERT_EQ(line.rfind("page ", 0), 0u) << line;
            const std::string name = line.substr(5, line.find(' ', 5) - 5);
            EXPECT_TRUE(listed.insert(name).second) << line;
            EXPECT_NE(line.find(" shown="), std::string::npos) << line;
        }
        std::set<std::string> written;
        for (const auto& entry : std::filesystem::directory_iterator(out))
            written.insert(entry.path().filename().string());
        EXPECT_EQ(listed, written);
        for (const char* page : {"docdesc.html", "studydesc-tab-0.html", "filedesc-1.html", "filedesc-2-tab-0.html",
                                 "dataset-2.html", "vargroup-0.html", "otherstudymaterials.html",
                                 "othermaterials-study.html", "var-101-info.html", "var-101-doc.html",
                                 "var-101-stats.html", "resdesc-0.html", "resdesc-0-tab-0.html"})
            EXPECT_EQ(written.count(page), 1u) << page;

        const std::regex href("href=\"([^\"]*)\"");
        int links = 0;
        for (const std::string& name : written) {
            const std::string page = Testing::ReadWholeFile(out + "/" + name);
            const std::string wrapped = folder / "wrapped.html";
            Testing::WriteWholeFile(wrapped, "<meta charset=\"utf-8\">\n" + page);
            const Testing::TRun lint = Testing::RunTool("xmllint --html --noout " + Quoted(wrapped));
            EXPECT_EQ(lint.ExitCode, 0) << name << "\n" << lint.Output;
            EXPECT_EQ(lint.Output, "") << name;
            for (std::sregex_iterator it(page.begin(), page.end(), href), end; it != end; ++it, ++links)
                EXPECT_TRUE(platform::IsOpenableLink(UnescapeAttribute((*it)[1].str()))) << name << ": " << (*it)[0];
        }
        EXPECT_GT(links, 0) << "the web report's link";
    }
}

TEST(StudyPagesInteropTest, RefusedStudyAndErrorsHaveTheirExitCodes)
{
    Testing::TScratchFolder folder;
    const std::string notAStudy = folder / "not-a-study.Palvoro";
    Testing::WriteWholeFile(notAStudy, "not a study");
    const std::string tool = std::string(PALVORO_STUDY_PAGES) + " --langdb " + Quoted(PALVORO_PROGRAM_DIR) +
                             " --out " + Quoted(folder / "out") + " ";

    const Testing::TRun refused = Testing::RunTool(tool + Quoted(notAStudy));
    EXPECT_EQ(refused.ExitCode, 1) << refused.Output;
    EXPECT_EQ(refused.Output.rfind("check ", 0), 0u) << refused.Output;

    const Testing::TRun badLang = Testing::RunTool(tool + "--lang XX " + Quoted(PALVORO_DEMO_STUDY));
    EXPECT_EQ(badLang.ExitCode, 2) << badLang.Output;
    EXPECT_EQ(badLang.Output.rfind("error ", 0), 0u) << badLang.Output;

    const Testing::TRun badUILang = Testing::RunTool(tool + "--ui-lang XX " + Quoted(PALVORO_DEMO_STUDY));
    EXPECT_EQ(badUILang.ExitCode, 2) << badUILang.Output;

    const Testing::TRun noOut = Testing::RunTool(std::string(PALVORO_STUDY_PAGES) + " " + Quoted(PALVORO_DEMO_STUDY));
    EXPECT_EQ(noOut.ExitCode, 2);
    const Testing::TRun help = Testing::RunTool(std::string(PALVORO_STUDY_PAGES) + " --help");
    EXPECT_EQ(help.ExitCode, 0);
    EXPECT_NE(help.Output.find("page FILE builder=NAME"), std::string::npos);
}

} // namespace
