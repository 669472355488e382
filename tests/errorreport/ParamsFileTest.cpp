/*
 * Checks the writing side of the parameter file: its exact text, the file on disk, the folder it
 * goes to and the system data put into it. Most tests start from the parameters made by Sample,
 * whose text is compared literally or written to a scratch folder and parsed again. The tests that
 * touch the disk or the environment work under a temporary folder, so they do not depend on files
 * left by other runs.
 */
#include "errorreport/ParamsIO.h"

#include <filesystem>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "fileutils/FileUtils.h"
#include "ReportTesting.h"
#include "tests/fileutils/FileSizeLimit.h"
#include "tests/fileutils/ByteFiles.h"

namespace {

using Testing::Attribute;

// Language and MemStatusAfter are left unset, so the expected text also shows how empty attributes
// are written. The quotes and ampersand in the address and the "x<y && z" in the message need
// different treatment in an attribute and in CDATA.
Vorlix::TParams Sample()
{
    Vorlix::TParams params;
    params.SetTrace("WinMain(Main.cpp@10)\n  TMainForm::Open(MainForm.cpp@20)\n");
    params.SetMessage("Assertion failed: file a.cpp, line 4, x<y && z\n");
    params.SetCompanyName("Palvoro");
    params.SetProgramName("Palvoro Ombrix v1.2.3");
    params.SetBuildDate("2024-01-05");
    params.SetEmail("support@palvoro.example");
    params.SetReportURL("https://palvoro.example/report?a=1&b=\"2\"");
    params.SetOS("Linux (x86_64)");
    params.SetOSVer("6.1.0");
    params.SetOSLanguage("de_DE.UTF-8");
    params.SetMemStatusBefore("Total Physical=1, Total=2, Available=3");
    return params;
}

TEST(ParamsFile, DocumentTextLineByLine)
{
    // Attributes are escaped, so & becomes &amp; and a quote becomes &quot;, while the CDATA text
    // keeps its < and && as they are. Each line feed inside the trace and the message is written
    // as CR LF, like the line ends of the document itself.
    EXPECT_EQ(ParamsIO::ParamsFileText(Sample()),
              "<?xml version='1.0' encoding='UTF-8'?>\r\n"
              "<Vorlix Version=\"1.03\">\r\n"
              "  <ErrInfo CompanyName=\"Palvoro\" ProgramName=\"Palvoro Ombrix v1.2.3\" BuildDate=\"2024-01-05\" "
              "Email=\"support@palvoro.example\" Language=\"\" "
              "ReportURL=\"https://palvoro.example/report?a=1&amp;b=&quot;2&quot;\">\r\n"
              "    <Trace>\r\n"
              "      <![CDATA[WinMain(Main.cpp@10)\r\n  TMainForm::Open(MainForm.cpp@20)\r\n]]>\r\n"
              "    </Trace>\r\n"
              "    <Message>\r\n"
              "      <![CDATA[Assertion failed: file a.cpp, line 4, x<y && z\r\n]]>\r\n"
              "    </Message>\r\n"
              "  </ErrInfo>\r\n"
              "  <SysInfo OS=\"Linux (x86_64)\" OSVer=\"6.1.0\" OSLanguage=\"de_DE.UTF-8\" "
              "MemStatusBefore=\"Total Physical=1, Total=2, Available=3\" MemStatusAfter=\"\"/>\r\n"
              "</Vorlix>\r\n");
}

// An empty trace or message becomes a self-closing element without a CDATA section, whereas empty
// attributes are still written.
TEST(ParamsFile, EmptyParametersKeepEveryAttributeAndGiveEmptyElements)
{
    EXPECT_EQ(ParamsIO::ParamsFileText(Vorlix::TParams()),
              "<?xml version='1.0' encoding='UTF-8'?>\r\n"
              "<Vorlix Version=\"1.03\">\r\n"
              "  <ErrInfo CompanyName=\"\" ProgramName=\"\" BuildDate=\"\" Email=\"\" Language=\"\" ReportURL=\"\">\r\n"
              "    <Trace/>\r\n"
              "    <Message/>\r\n"
              "  </ErrInfo>\r\n"
              "  <SysInfo OS=\"\" OSVer=\"\" OSLanguage=\"\" MemStatusBefore=\"\" MemStatusAfter=\"\"/>\r\n"
              "</Vorlix>\r\n");
}

TEST(ParamsFile, WrittenFileReadsBackWithOurParser)
{
    Testing::TScratchFolder folder;
    const std::string name = folder / "Vorlix.msg";
    ParamsIO::WriteParamsFile(FileUtils::TFileName(name), Sample());

    const auto document = Testing::ParseParamsFile(name);
    ASSERT_TRUE(document);
    const XML::TElement& root = *document->GetRootElement();
    EXPECT_EQ(root.GetName().GetNarrow(), "Vorlix");
    EXPECT_EQ(Attribute(root, "Version"), "1.03");
    ASSERT_EQ(root.GetElementCount(), 2u);

    const XML::TElement& errInfo = *root.GetElement(0u);
    EXPECT_EQ(errInfo.GetName().GetNarrow(), "ErrInfo");
    // The list is compared as a whole, so the order of the attributes counts as well as their
    // names.
    EXPECT_EQ(Testing::AttributeNames(errInfo),
              (std::vector<std::string>{"CompanyName", "ProgramName", "BuildDate", "Email", "Language", "ReportURL"}));
    EXPECT_EQ(Attribute(errInfo, "ReportURL"), "https://palvoro.example/report?a=1&b=\"2\"");
    // CDATA lines come back with CR LF.
    EXPECT_EQ(errInfo.GetElement(XML::TName("Trace"))->GetText(),
              "WinMain(Main.cpp@10)\r\n  TMainForm::Open(MainForm.cpp@20)\r\n");
    EXPECT_EQ(errInfo.GetElement(XML::TName("Message"))->GetText(),
              "Assertion failed: file a.cpp, line 4, x<y && z\r\n");

    const XML::TElement& sysInfo = *root.GetElement(1u);
    EXPECT_EQ(sysInfo.GetName().GetNarrow(), "SysInfo");
    EXPECT_EQ(Testing::AttributeNames(sysInfo),
              (std::vector<std::string>{"OS", "OSVer", "OSLanguage", "MemStatusBefore", "MemStatusAfter"}));
    EXPECT_EQ(sysInfo.GetContentCount(), 0u);
}

TEST(ParamsFile, ReadOnlyFileIsReplaced)
{
    Testing::TScratchFolder folder;
    const std::string name = folder / "Vorlix.msg";
    // The old content is shorter than the new and the file is made read-only. Comparing the
    // complete bytes afterwards shows that nothing old remains and that the file holds the same
    // text as ParamsFileText returns.
    Testing::WriteBytes(name, {'o', 'l', 'd'});
    ::chmod(name.c_str(), 0444);
    ParamsIO::WriteParamsFile(FileUtils::TFileName(name), Sample());
    const std::vector<unsigned char> bytes = Testing::ReadBytes(name);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), ParamsIO::ParamsFileText(Sample()));
}

TEST(ParamsFile, IncompleteFileIsRaisedAndRemoved)
{
    Testing::TScratchFolder folder;
    const std::string name = folder / "Vorlix.msg";
    // The text of Sample is much longer than 200 bytes, so the write breaks off partway. The
    // lambda returns an empty string when everything went as expected and otherwise says what went
    // wrong; it uses no test macros itself.
    Testing::RunWithFileSizeLimit(200, [&]() -> std::string {
        try {
            ParamsIO::WriteParamsFile(FileUtils::TFileName(name), Sample());
        } catch (const FileUtils::EFileUtilsError& error) {
            if (error.what() != "Was not able to write the file '" + name + "'.")
                return std::string("wrong message: ") + error.what();
            // The partial file must be gone by the time the exception reaches the caller, or a
            // later reader could take it for a complete report.
            return std::filesystem::exists(name) ? "the partial file is left" : "";
        }
        return "no error for a file that could not be written";
    });
}

TEST(ParamsFile, NameUnderLocalApplicationDataFolderIsMadeWhenMissing)
{
    Testing::TScratchFolder folder;
    const std::string dataHome = folder / "data/home";
    {
        // Neither "data" nor "home" exists under the scratch folder yet, so asking for the name
        // has to create the whole chain of folders. The block ends the life of this variable
        // before the next one is set.
        Testing::TEnvironmentVariable xdg("XDG_DATA_HOME", dataHome);
        EXPECT_EQ(ParamsIO::GetParamsFileName().GetFullName(), Testing::ParamsFileUnder(dataHome));
        EXPECT_TRUE(std::filesystem::is_directory(dataHome + "/Palvoro/Vorlix"));
    }
    {
        // An empty XDG_DATA_HOME counts as unset, and the folder is then found from HOME, as
        // .local/share below it.
        Testing::TEnvironmentVariable xdg("XDG_DATA_HOME", "");
        Testing::TEnvironmentVariable home("HOME", folder / "home");
        std::filesystem::create_directory(folder / "home");
        EXPECT_EQ(ParamsIO::GetParamsFileName().GetFullName(),
                  Testing::ParamsFileUnder((folder / "home") + "/.local/share"));
    }
}

TEST(ParamsFile, SystemDataIsFilledAndWellFormed)
{
    Vorlix::TParams params;
    ParamsIO::GetSysInfo(params);
    // A search backwards from position 0 can only match at the start, so a result of 0 means that
    // the text begins with the prefix. The rest depends on the machine and is not compared.
    EXPECT_EQ(params.GetOS().GetNarrow().rfind("Linux", 0), 0u);
    EXPECT_FALSE(params.GetOSVer().IsEmpty());
    EXPECT_FALSE(params.GetOSLanguage().IsEmpty());
    EXPECT_EQ(params.GetMemStatusBefore().GetNarrow().rfind("Total Physical=", 0), 0u);
    // Only the memory status from before is filled in by this call; the one for afterwards stays
    // empty.
    EXPECT_TRUE(params.GetMemStatusAfter().IsEmpty());
}

} // namespace
