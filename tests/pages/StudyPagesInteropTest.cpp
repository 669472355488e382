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

// Lets paths with blanks pass through the shell as one argument. Path must hold no single quote,
// which would end the quoting early.
std::string Quoted(const std::string& Path) { return "'" + Path + "'"; }

// The attribute escapes the pages write, undone.
std::string UnescapeAttribute(std::string Text)
{
    // The ampersand comes last: "&amp;lt;" has to become "&lt;", but with it first the new "&lt;"
    // would then be turned into "<".
    static const std::pair<const char*, const char*> escapes[] = {
        {"&quot;", "\""}, {"&lt;", "<"}, {"&#10;", "\n"}, {"&#13;", "\r"}, {"&amp;", "&"}};
    for (const auto& [from, to] : escapes)
        for (std::size_t at = 0; (at = Text.find(from, at)) != std::string::npos; at += std::string(to).size())
            Text.replace(at, std::string(from).size(), to);
    return Text;
}

// For each set of arguments the output listing is first checked against the folder, and then every
// file found is parsed and its links are tested. The loop runs over the names found on disk, so a
// new kind of page is covered without a change here.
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
        // The name runs from position 5, after "page ", to the next blank: in "page docdesc.html
        // builder=..." that blank is at 17, so 17 - 5 = 12 characters are taken. The ASSERT stops
        // a line of another form from being cut up as if it held a name.
        for (std::string line; std::getline(lines, line);) {
            ASSERT_EQ(line.rfind("page ", 0), 0u) << line;
            const std::string name = line.substr(5, line.find(' ', 5) - 5);
            EXPECT_TRUE(listed.insert(name).second) << line;
            EXPECT_NE(line.find(" shown="), std::string::npos) << line;
        }
        std::set<std::string> written;
        for (const auto& entry : std::filesystem::directory_iterator(out))
            written.insert(entry.path().filename().string());
        // Equal sets rule out both a listed file that wasn't written and a written one that wasn't
        // listed.
        EXPECT_EQ(listed, written);
        // Both sets could agree and still lack a page, so some of the expected pages are asked for
        // by name.
        for (const char* page : {"docdesc.html", "studydesc-tab-0.html", "filedesc-1.html", "filedesc-2-tab-0.html",
                                 "dataset-2.html", "vargroup-0.html", "otherstudymaterials.html",
                                 "othermaterials-study.html", "var-101-info.html", "var-101-doc.html",
                                 "var-101-stats.html", "resdesc-0.html", "resdesc-0-tab-0.html"})
            EXPECT_EQ(written.count(page), 1u) << page;

        // Group 1 is the attribute's value. Stopping at the next quote works because a quote
        // within a value is written as &quot;.
        const std::regex href("href=\"([^\"]*)\"");
        // A "<" that opens no tag is text the page forgot to escape (a missing value's "<=").
        const std::regex strayLess("<[^a-zA-Z/!]");
        int links = 0;
        for (const std::string& name : written) {
            const std::string page = Testing::ReadWholeFile(out + "/" + name);
            // Lies outside the out folder, so it isn't taken for a page; each page overwrites it.
            const std::string wrapped = folder / "wrapped.html";
            // The parser needs the charset to read the bytes as UTF-8. The checks on links and
            // stray "<" below use the page as the tool wrote it.
            Testing::WriteWholeFile(wrapped, "<meta charset=\"utf-8\">\n" + page);
            const Testing::TRun lint = Testing::RunReader("xmllint --html --noout " + Quoted(wrapped));
            EXPECT_EQ(lint.ExitCode, 0) << name << "\n" << lint.Output;
            // The HTML parser repairs bad markup and goes on, so a silent run is asked for as well
            // as exit code 0.
            EXPECT_EQ(lint.Output, "") << name;
            EXPECT_FALSE(std::regex_search(page, strayLess)) << name;
            // The link is unescaped first because IsOpenableLink has to see the target itself:
            // "a=1&amp;b" stands for "a=1&b".
            for (std::sregex_iterator it(page.begin(), page.end(), href), end; it != end; ++it, ++links)
                EXPECT_TRUE(platform::IsOpenableLink(UnescapeAttribute((*it)[1].str()))) << name << ": " << (*it)[0];
        }
        // Without this the link test would pass on pages that hold no link at all.
        EXPECT_GT(links, 0) << "the web report's link";
    }
}

// Exit code 1 with a "check " line means the study was refused, 2 that the tool couldn't run as
// asked, and 0 covers --help.
TEST(StudyPagesInteropTest, RefusedStudyAndErrorsHaveTheirExitCodes)
{
    Testing::TScratchFolder folder;
    const std::string notAStudy = folder / "not-a-study.Palvoro";
    Testing::WriteWholeFile(notAStudy, "not a study");
    // Ends in a blank and names no study, so each call can add further options and the study.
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

namespace {

// A study whose every shown text is hostile: markup, "&", a quote, two blanks and a line break
// (attributes carry them escaped, element texts as CDATA sections), with the demo's templates.
const char* const HostileStudy = R"(<StudySource Version="1">
  <Sections>
    <DocDesc>
      <Citation>
        <TitleStmt Title="@A@" SubTitle="@A@"/>
        <ProdStmt><Producers><Producer Name="@A@" Abbreviation="@A@" Role="@A@"/></Producers></ProdStmt>
        <Notes>@C@</Notes>
      </Citation>
      <Notes>@C@</Notes>
    </DocDesc>
    <StudyDesc>
      <Citation>
        <TitleStmt Title="@A@"/>
        <ProdStmt><Producers><Producer Name="@A@" Abbreviation="@A@" Affiliation="@A@" Role="@A@"/></Producers></ProdStmt>
        <Notes>@C@</Notes>
      </Citation>
      <Scope><Abstract>@C@</Abstract></Scope>
      <OtherStudyMaterials>
        <RelatedMaterials><OtherMaterials>
          <OtherMaterial URI="@A@" Title="@A@"><Desc>@C@</Desc><Notes>@C@</Notes></OtherMaterial>
        </OtherMaterials></RelatedMaterials>
      </OtherStudyMaterials>
    </StudyDesc>
    <OtherMaterials>
      <OtherMaterial URI="https://example.org/m?a=1&amp;b=&quot;2&quot;" Title="@A@"><Desc>@C@</Desc><Notes>@C@</Notes></OtherMaterial>
    </OtherMaterials>
    <VarGroups>
      <VarGroupDefs>
        <VarGroupDef DEFID="G">
          <Description Type="section" Label="@A@"><Text>@C@</Text><Notes>@C@</Notes></Description>
          <Vars><Var ID="1"/><Var ID="2"/><Var ID="3"/></Vars>
        </VarGroupDef>
      </VarGroupDefs>
      <VarGroup DEFREF="G"/>
    </VarGroups>
    <ExternalResources>
      <ExtResDefs>
        <ExtResDef DEFID="r" FileID="0" Label="@A@">
          <ResourceDescription Version="1.03" ID="@A@" URI="https://example.org/r?a=1&amp;b=&lt;2&gt;">
            <Titles><Title>@C@</Title></Titles>
            <Description><Abstract>@C@</Abstract></Description>
          </ResourceDescription>
        </ExtResDef>
        <ExtResDef DEFID="f" FileID="0" Label="@A@">
          <ResourceDescription Version="1.03" ID="f" ResourceType="FILE" File="docs/&lt;b&gt;x&lt;/b&gt; &amp; &quot;q&quot;.pdf">
            <Titles><Title>@C@</Title></Titles>
          </ResourceDescription>
        </ExtResDef>
      </ExtResDefs>
      <ExtRes DEFREF="r"/>
      <ExtRes DEFREF="f"/>
    </ExternalResources>
  </Sections>
  <Datasets>
    <Dataset ID="1" Name="d" Cases="2" Data="d.csv">
      <FileDesc><FileContents>@C@</FileContents><Notes>@C@</Notes></FileDesc>
      <Variable ID="1" Name="N" Kind="numeric" DataType="UINT8" Decimals="0" Measure="nominal">
        <Label>@C@</Label>
        <Missing Type="DISCRETE" Value="9"/>
        <Categories>
          <Category Value="1" Label="@A@"><Text>@C@</Text></Category>
          <Category Value="9" Label="@A@"/>
        </Categories>
        <VarDoc><LitQuest>@C@</LitQuest><Notes>@C@</Notes></VarDoc>
      </Variable>
      <Variable ID="2" Name="S" Kind="fixed" Length="4">
        <Label>NOTUTF8X</Label>
        <Categories><Category Value="a" Label="@A@"/></Categories>
      </Variable>
      <Variable ID="3" Name="T" Kind="dynamic"><Label>@C@</Label></Variable>
    </Dataset>
  </Datasets>
  <ProgramSpecificData>
    <Data ID="PALVORO_TAVRANE_EMBEDDED_TEMPLATE" Version="1" ReaderVersion="1" File="template.xml"/>
    <Data ID="PALVORO_TAVRANE_EMBEDDED_RESDESC_TEMPLATE" Version="1" ReaderVersion="1" File="resdesc-template.xml"/>
  </ProgramSpecificData>
</StudySource>
)";

// From must not be empty: find would then match at every position and the loop wouldn't end.
// Skipping To.size() characters lets To contain From.
std::string ReplaceAll(std::string Text, const std::string& From, const std::string& To)
{
    for (std::size_t at = 0; (at = Text.find(From, at)) != std::string::npos; at += To.size())
        Text.replace(at, From.size(), To);
    return Text;
}

// The study goes through the builder, then one label is changed in the finished file, and last the
// pages are made from it. The checks that raw text is absent are backed by one that the escaped
// text did appear.
TEST(StudyPagesInteropTest, AHostileStudysPagesHoldNoRawMarkupAndAllParse)
{
    Testing::TScratchFolder folder;
    const std::string source = folder / "source";
    std::filesystem::create_directories(source);
    // The line break is written as &#10; because an XML parser turns a raw one in an attribute
    // into a blank. Once read, attribute and CDATA texts are the same string.
    std::string study = ReplaceAll(HostileStudy, "@A@", "&lt;b&gt;x&lt;/b&gt; &amp; &quot;q&quot;  a&#10;b");
    study = ReplaceAll(study, "@C@", "<![CDATA[<b>x</b> & \"q\"  a\nb]]>");
    Testing::WriteWholeFile(source + "/study.xml", study);
    // In CSV a doubled quote inside a quoted field is one quote, and the field may hold a line
    // break, so this is a header and two rows, as Cases="2" says. Row two has the missing value 9
    // and an empty T.
    Testing::WriteWholeFile(source + "/d.csv", "N,S,T\n1,a,\"<b>x</b> & \"\"q\"\"  a\nb\"\n9,ab,\n");
    for (const char* name : {"template.xml", "resdesc-template.xml"})
        std::filesystem::copy_file(std::string(PALVORO_DEMO_SOURCE) + "/" + name, source + "/" + name);
    const std::string file = folder / "Hostile.Palvoro";
    const Testing::TRun built =
        Testing::RunTool(std::string(PALVORO_STUDY_BUILDER) + " --folder " + Quoted(source) + " " + Quoted(file));
    ASSERT_EQ(built.ExitCode, 0) << built.Output;

    // The fixed variable's label, stored as it stands, becomes bytes that are not UTF-8.
    std::string bytes = Testing::ReadWholeFile(file);
    const std::size_t label = bytes.find("NOTUTF8X");
    ASSERT_NE(label, std::string::npos);
    // A second match would leave open whether the bytes replaced are the label's.
    ASSERT_EQ(bytes.find("NOTUTF8X", label + 1), std::string::npos);
    // Eight bytes for eight, so nothing after them in the file moves. 0xFF doesn't occur in UTF-8
    // and 0xC3 needs a continuation byte where "(" stands; the "<" must still come out escaped.
    bytes.replace(label, 8, "\xE6\xF8\xE5 <\xFF\xC3(");
    Testing::WriteWholeFile(file, bytes);

    for (const std::string arguments : {"", "--lang EN --ui-lang NO"}) {
        SCOPED_TRACE(arguments);
        // The length of the arguments gives each run its own folder: pages0 and pages22.
        const std::string out = folder / ("pages" + std::to_string(arguments.size()));
        const Testing::TRun run = Testing::RunTool(std::string(PALVORO_STUDY_PAGES) + " " + arguments + " --langdb " +
                                                   Quoted(PALVORO_PROGRAM_DIR) + " --out " + Quoted(out) + " " +
                                                   Quoted(file));
        ASSERT_EQ(run.ExitCode, 0) << run.Output;
        int pages = 0;
        bool escapedSeen = false;
        for (const auto& entry : std::filesystem::directory_iterator(out)) {
            ++pages;
            const std::string name = entry.path().filename().string();
            const std::string page = Testing::ReadWholeFile(entry.path().string());
            EXPECT_EQ(page.find("<b>x"), std::string::npos) << name;
            EXPECT_EQ(page.find("\"q\""), std::string::npos) << name;
            EXPECT_FALSE(std::regex_search(page, std::regex("<[^a-zA-Z/!]"))) << name;
            // ">" is left as it is, while "<", "&" and the quote are escaped. One page with this
            // text is enough to show that the texts weren't simply dropped.
            escapedSeen = escapedSeen || page.find("&lt;b>x&lt;/b> &amp; &quot;q&quot;") != std::string::npos;
            const std::string wrapped = folder / "wrapped.html";
            Testing::WriteWholeFile(wrapped, "<meta charset=\"utf-8\">\n" + page);
            const Testing::TRun lint = Testing::RunReader("xmllint --html --noout " + Quoted(wrapped));
            EXPECT_EQ(lint.ExitCode, 0) << name << "\n" << lint.Output;
            EXPECT_EQ(lint.Output, "") << name << "\n" << page;
        }
        // Guards the loop: with few or no files its checks would pass without having tested much.
        EXPECT_GT(pages, 20) << run.Output;
        EXPECT_TRUE(escapedSeen);
    }
}

} // namespace
