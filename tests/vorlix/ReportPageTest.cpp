// The report page: its exact bytes, what is escaped, and the file it replaces.
#include "vorlix/ReportPage.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "fileutils/FileUtils.h"
#include "tests/errorreport/ReportTesting.h"
#include "tests/fileutils/FileSizeLimit.h"
#include "tests/fileutils/TestSupport.h"
#include "tests/vorlix/ReportPageTesting.h"

namespace {

TEST(ReportPage, HtmlEscapeTakesTheFourMarkupCharacters)
{
    // The apostrophe, the byte \xE9 and the CR LF come back unchanged. An escaped value could
    // therefore still end an attribute quoted with apostrophes, so the page has to put its values
    // in double quotes.
    EXPECT_EQ(Vorlix::HtmlEscape("<b>&\"'x\xE9\r\n"), "&lt;b&gt;&amp;&quot;'x\xE9\r\n");
    EXPECT_EQ(Vorlix::HtmlEscape(""), "");
}

TEST(ReportPage, TextLineByLine)
{
    // The parameters hold markup characters in the trace, the message, the program name and the
    // address. The quote in the address would end the action attribute if it were written as it
    // is; the expected page has it as &quot;, and the & between the query fields as &amp;.
    const std::string page = Vorlix::ReportPageText(Testing::PageParams(), Testing::PageText);
    // The program name in the ANSI code page, and escaped everywhere it goes.
    const std::string name = "Ombrix &lt;v1&gt; &quot;q&quot; &amp; caf\xE9";
    // The page is compared as one string, so a moved field, a changed blank or another line end
    // fails here. The message goes in twice: hidden as Message, and as ShownMessage in a text area
    // the user can edit, so the original text is sent along with the edited one.
    EXPECT_EQ(page,
              "<html>\n"
              "<head>\n"
              "<title>Title of " + name + "</title>\n"
              "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=iso-8859-1\">\n"
              "<style type=\"text/css\">\n"
              "   input.edit {\n"
              "      font-family: arial;\n"
              "      font-size: 80%;\n"
              "      width: 60%;\n"
              "   }\n"
              "   textarea {\n"
              "      font-family: arial;\n"
              "      font-size: 80%;\n"
              "      width: 60%;\n"
              "   }\n"
              "</style>\n"
              "</head>\n"
              "<body>\n"
              "<table border=\"0\" cellspacing=\"5\" cellpadding=\"5\" width=\"100%\">\n"
              "<tr><td>\n"
              "<form action=\"https://palvoro.example/r?a=1&amp;b=2&quot;&gt;&lt;script&gt;alert(1)&lt;/script&gt;\" "
              "method=\"post\">\n"
              "<input type=\"hidden\" name=\"Trace\" value=\"main(a.cpp@1)\r\n  f(&quot;q&quot;)\r\n\" />\n"
              "<input type=\"hidden\" name=\"Message\" value=\"&lt;b&gt;&amp;\" />\n"
              "<input type=\"hidden\" name=\"ProgramName\" value=\"" + name + "\" />\n"
              "<input type=\"hidden\" name=\"BuildDate\" value=\"2024-01-05\" />\n"
              "<input type=\"hidden\" name=\"Email\" value=\"support@palvoro.example\" />\n"
              "<input type=\"hidden\" name=\"Subject\" value=\"Subject of " + name + "\" />\n"
              "<input type=\"hidden\" name=\"Language\" value=\"eng\" />\n"
              "<input type=\"hidden\" name=\"OS\" value=\"Linux (x86_64)\" />\n"
              "<input type=\"hidden\" name=\"OSVer\" value=\"6.1\" />\n"
              "<input type=\"hidden\" name=\"OSLanguage\" value=\"C\" />\n"
              "<input type=\"hidden\" name=\"MemStatusBefore\" value=\"Total Physical=1, Total=2, Available=3\" />\n"
              "<input type=\"hidden\" name=\"MemStatusAfter\" value=\"Total Physical=4, Total=5, Available=6\" />\n"
              "<input type=\"hidden\" name=\"SubmitFinishedMsg\" value=\"Thanks &lt;b&gt;&quot;&amp;&quot;&lt;/b&gt;\" />\n"
              "<h2>Title of " + name + "</h2>\n"
              "Heading<br />\n"
              "<textarea cols=\"40\" rows=\"11\" name=\"ShownMessage\">&lt;b&gt;&amp;</textarea>\n"
              "<p />\n"
              "E-mail?<br />\n"
              "<input type=\"text\" class=\"edit\" size=\"41\" name=\"UserEmail\" />\n"
              "<p />\n"
              "Comment?<br />\n"
              "<textarea cols=\"40\" rows=\"10\" name=\"Comment\"></textarea>\n"
              // Only the first line break of the instructions becomes a break of the page.
              "<br /><br />First<br />Second\r\nThird\n"
              "<p />\n"
              "<input type=\"submit\" class=\"submit\" value=\"Send &quot;now&quot; &amp; &lt;go&gt;\" />\n"
              "</form>\n"
              "</td></tr>\n"
              "</table>\n"
              "</body>\n"
              "</html>\n");
}

// The report address comes from a file anyone may have written: a form only for a web address
// or a plain mail address; otherwise the page still shows the report, with nothing to send.
TEST(ReportPage, OnlyWebAndPlainMailAddressesGetAForm)
{
    // Form says whether the page for this address is expected to hold a form.
    struct TCase {
        const char* URL;
        bool Form;
    };
    const TCase cases[] = {
        {"https://palvoro.example/report", true},
        {"HTTP://palvoro.example/r?a=1&b=2", true},
        {"mailto:support@palvoro.example", true},
        {"MailTo:support@palvoro.example", true},
        {"javascript:alert(document.cookie)", false},
        {"JavaScript:alert(1)", false},
        {"mailto:support@palvoro.example?attach=/home/user/.ssh/id_rsa", false},
        {"file:///etc/passwd", false},
        {"data:text/html,<script>alert(1)</script>", false},
        {"https://", false},
        {"https:///no-host", false},
        {"http://palvoro.example/a b", false},
        {"\thttps://palvoro.example/", false},
        {"//palvoro.example/report", false},
        {"", false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.URL);
        // Fresh parameters for each case, so that the address is all that differs between the
        // pages.
        Vorlix::TParams params = Testing::PageParams();
        params.SetReportURL(c.URL);
        const std::string page = Vorlix::ReportPageText(params, Testing::PageText);
        // The opening tag, the closing tag and the submit button have to come and go together: a
        // refused address must not leave a stray </form> or a button that does nothing.
        EXPECT_EQ(page.find("<form ") != std::string::npos, c.Form);
        EXPECT_EQ(page.find("</form>") != std::string::npos, c.Form);
        EXPECT_EQ(page.find("type=\"submit\"") != std::string::npos, c.Form);
        // The report itself is shown either way.
        EXPECT_NE(page.find("name=\"ShownMessage\""), std::string::npos);
    }
}

TEST(ReportPage, LanguageTextsInElementContentStayAsStored)
{
    // Replaces a single text and passes the other numbers on to PageText, so the rest of the page
    // is as in the other tests.
    const auto texts = [](std::int32_t n) -> std::string {
        return n == Vorlix::ErrorHeadingText ? "<i>Error</i> &amp;" : Testing::PageText(n);
    };
    const std::string page = Vorlix::ReportPageText(Testing::PageParams(), texts);
    // The heading keeps its <i> tags, and its &amp; does not turn into &amp;amp;. Language texts
    // put into an attribute are treated otherwise: the button text in TextLineByLine is escaped.
    EXPECT_NE(page.find("\n<i>Error</i> &amp;<br />\n"), std::string::npos);
}

TEST(ReportPage, WrittenBesideTheParameterFileReplacingAReadOnlyPage)
{
    Testing::TScratchFolder folder;
    // Points the data folder into the scratch folder, so the page is written there and not among
    // the user's own files.
    Testing::TEnvironmentVariable xdg("XDG_DATA_HOME", folder / "data");
    const std::string expected = folder / "data/Palvoro/Vorlix/Vorlix.html";
    std::filesystem::create_directories(folder / "data/Palvoro/Vorlix");
    // The old page is made read-only next, so an ordinary user could not open it for writing in
    // place; the call has to put a new file where the old one was.
    Testing::WriteWholeFile(expected, "old page, longer than nothing");
    ::chmod(expected.c_str(), 0444);

    const FileUtils::TFileName page = Vorlix::WriteReportPage(Testing::PageParams(), Testing::PageText);
    EXPECT_EQ(page.GetFullName(), expected);
    // Nothing of the old page may remain, and the file must hold the very bytes ReportPageText
    // gives, without any conversion of line ends.
    EXPECT_EQ(Testing::ReadWholeFile(expected), Vorlix::ReportPageText(Testing::PageParams(), Testing::PageText));
}

TEST(ReportPage, APageThatCannotBeWrittenIsRaised)
{
    Testing::TScratchFolder folder;
    Testing::TEnvironmentVariable xdg("XDG_DATA_HOME", folder / "data");
    // A folder in the page's place cannot be replaced.
    std::filesystem::create_directories(folder / "data/Palvoro/Vorlix/Vorlix.html/inner");
    // The inner folder keeps Vorlix.html from being an empty directory, so neither a rename over
    // it nor a plain remove can clear the way.
    EXPECT_THROW(Vorlix::WriteReportPage(Testing::PageParams(), Testing::PageText), Exceptions::EException);
}

TEST(ReportPage, APageCutShortIsRaisedAndRemoved)
{
    Testing::TScratchFolder folder;
    Testing::TEnvironmentVariable xdg("XDG_DATA_HOME", folder / "data");
    const std::string name = folder / "data/Palvoro/Vorlix/Vorlix.html";
    // The page is far longer than 500 bytes, so the write starts well and then stops part-way. The
    // function passed in returns an empty string when all went as expected, otherwise a text
    // saying what went wrong.
    Testing::RunWithFileSizeLimit(500, [&]() -> std::string {
        try {
            Vorlix::WriteReportPage(Testing::PageParams(), Testing::PageText);
        } catch (const FileUtils::EFileUtilsError& error) {
            // The message must name the full path of the page, not just the file's own name.
            if (error.what() != "Was not able to write the file '" + name + "'.")
                return std::string("wrong message: ") + error.what();
            // A page cut short must not stay behind, where it could be opened as if it were a
            // whole report.
            return std::filesystem::exists(name) ? "the partial page is left" : "";
        }
        // Reached when WriteReportPage returns normally, which would mean that the short write
        // went unnoticed.
        return "no exception";
    });
}

} // namespace
