// The report page read by xmllint's HTML parser: every hidden value and the form's address come
// back exactly as the parameters hold them, hostile ones included.
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "tests/core/RunTool.h"
#include "tests/errorreport/ReportTesting.h"
#include "tests/fileutils/TestSupport.h"
#include "tests/vorlix/ReportPageTesting.h"
#include "vorlix/ReportPage.h"

namespace {

// The reader's standard output; an empty optional when it could not run or failed.
std::optional<std::string> Output(const std::vector<std::string>& ReaderArguments)
{
    // These strings must outlive the execvp call in the child, because argv there holds pointers
    // into them and no copies.
    const std::vector<std::string> Arguments = Testing::ReaderArguments(ReaderArguments);
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0)
        return std::nullopt;
    const pid_t child = ::fork();
    // In the child, standard output becomes the writing end of the pipe. When execvp cannot start
    // the tool it returns, and _exit(127) ends the child without flushing buffers inherited from
    // the test program; the parent then sees a failure.
    if (child == 0) {
        ::dup2(pipeEnds[1], 1);
        ::close(pipeEnds[0]);
        ::close(pipeEnds[1]);
        std::vector<char*> argv;
        for (const std::string& argument : Arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(pipeEnds[1]);
    std::string output;
    char buffer[4096];
    // Reading stops at the end of the pipe, which comes only because the parent has closed its own
    // writing end. The pipe is emptied before waitpid, or a child with more output than the pipe
    // holds would wait for the parent and the parent for it.
    for (ssize_t n; (n = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
        output.append(buffer, static_cast<std::size_t>(n));
    ::close(pipeEnds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    // An end by a signal counts as a failure just like a non-zero exit code, and what was read
    // until then is dropped.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    return output;
}

std::string XPath(const std::string& Page, const std::string& Expression)
{
    // In XPath, string() gives the text of the first node found, with entities such as &lt;
    // already decoded, and an empty text when there is none.
    const auto output = Output({"xmllint", "--html", "--xpath", "string(" + Expression + ")", Page});
    EXPECT_TRUE(output) << "xmllint failed on " << Expression << " (Debian package libxml2-utils)";
    // A failed run has been noted above and goes on as an empty text. Only one line feed is taken
    // off below, so one that belongs to the value itself stays.
    std::string text = output.value_or("");
    // xmllint ends the result with a line feed of its own.
    if (!text.empty() && text.back() == '\n')
        text.pop_back();
    return text;
}

TEST(ReportPageInterop, XmllintReadsBackEveryValueAndTheAction)
{
    Testing::TScratchFolder folder;
    const std::string page = folder / "Vorlix.html";
    const Vorlix::TParams params = Testing::PageParams();
    // PageText supplies the texts of the page here and the expected ones below, so both sides
    // follow the same source.
    Testing::WriteWholeFile(page, Vorlix::ReportPageText(params, Testing::PageText));

    // The whole page is parsed once without a query, so a page the parser refuses is reported as
    // such before the single values are compared.
    EXPECT_TRUE(Output({"xmllint", "--html", "--noout", page})) << "xmllint --html --noout refused the page";
    EXPECT_EQ(XPath(page, "//form/@action"), params.GetReportURL().GetNarrow());
    EXPECT_EQ(XPath(page, "//form/@method"), "post");
    // The page declares iso-8859-1, so the reader gives back the program name's "é" as Unicode.
    const std::vector<std::pair<std::string, std::string>> hidden{
        {"Trace", params.GetTrace().GetNarrow()},
        {"Message", "<b>&"},
        {"ProgramName", params.GetProgramName().GetNarrow()},
        {"BuildDate", "2024-01-05"},
        {"Email", "support@palvoro.example"},
        {"Subject", "Subject of " + params.GetProgramName().GetNarrow()},
        {"Language", "eng"},
        {"OS", "Linux (x86_64)"},
        {"OSVer", "6.1"},
        {"OSLanguage", "C"},
        {"MemStatusBefore", params.GetMemStatusBefore().GetNarrow()},
        {"MemStatusAfter", params.GetMemStatusAfter().GetNarrow()},
        {"SubmitFinishedMsg", Testing::PageText(Vorlix::SubmitFinishedText)},
    };
    for (const auto& [name, value] : hidden)
        EXPECT_EQ(XPath(page, "//input[@type='hidden'][@name='" + name + "']/@value"), value) << name;
    // The loop finds values that are missing or wrong but would pass over an additional field;
    // comparing the count, 13 here, catches that.
    EXPECT_EQ(XPath(page, "count(//input[@type='hidden'])"), std::to_string(hidden.size()));
    // The message is on the page twice, hidden and in the visible text area, and has to be escaped
    // in both places.
    EXPECT_EQ(XPath(page, "//textarea[@name='ShownMessage']"), "<b>&");
    EXPECT_EQ(XPath(page, "//input[@type='submit']/@value"), Testing::PageText(Vorlix::SubmitButtonText));
    EXPECT_EQ(XPath(page, "//title"), "Title of " + params.GetProgramName().GetNarrow());
    // Had a value broken out of its attribute, its markup could have become elements of the page;
    // no script element may appear.
    EXPECT_EQ(XPath(page, "count(//script)"), "0");
}

} // namespace
