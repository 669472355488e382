// The parameter file read by xmllint, an XML reader that is not ours.
#include "errorreport/ParamsIO.h"

#include <gtest/gtest.h>

#include "platform/Process.h"
#include "ReportTesting.h"
#include "tests/core/RunTool.h"
#include "tests/fileutils/ByteFiles.h"

namespace {

using Testing::Attribute;

TEST(ParamsFile, XmllintAcceptsTheFileWhateverTheTexts)
{
    Testing::TScratchFolder folder;
    const std::string name = folder / "Vorlix.msg";
    Vorlix::TParams params;
    params.SetReportURL("https://palvoro.example/report?a=1&b=\"2\"");
    // A terminator inside the trace, control characters, tabs and line ends in attributes.
    params.SetTrace("a]]>b\n\x01\x02 bell\x07\n");
    params.SetMessage("tab\there & <there>");
    params.SetOS("Linux\t(x86_64)\r\n");
    params.SetOSVer("caf\xC3\xA9 \xE2\x82\xAC");
    ParamsIO::WriteParamsFile(FileUtils::TFileName(name), params);

    const std::int32_t code = platform::StartProcess(Testing::ReaderArguments({"xmllint", "--noout", name}), true);
    ASSERT_NE(code, -1) << "xmllint could not be started (Debian package libxml2-utils)";
    EXPECT_EQ(code, 0);
    const auto document = Testing::ParseParamsFile(name);
    ASSERT_TRUE(document);
    const XML::TElement& errInfo = *document->GetRootElement()->GetElement(0u);
    EXPECT_EQ(errInfo.GetElement(XML::TName("Trace"))->GetText(), "a]]>b\r\n bell\r\n");
    EXPECT_EQ(Attribute(*document->GetRootElement()->GetElement(1u), "OSVer"), "caf\xC3\xA9 \xE2\x82\xAC");
}

} // namespace
