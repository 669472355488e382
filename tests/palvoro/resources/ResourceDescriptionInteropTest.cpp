// The sample's resource descriptions as stored documents, read by xmllint, an XML reader that is
// not ours.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "platform/Process.h"
#include "study-dump/StudyDump.h"
#include "tests/core/RunTool.h"
#include "tests/fileutils/TestSupport.h"

namespace {

// Dumps the demo study with its descriptions as XML, saves each matching line as a file and has
// xmllint parse it, so well-formedness is judged by an independent parser.
TEST(ResourceDescriptionInterop, XmllintReadsEveryStoredDescription)
{
    StudyDump::TDumpOptions options;
    options.ExternalResources = true;
    options.Elements = true;
    std::ostringstream out;
    ASSERT_EQ(StudyDump::DumpStudy(PALVORO_DEMO_STUDY, options, out), 0);
    std::istringstream lines(out.str());
    Testing::TScratchFolder folder;
    int checked = 0;
    for (std::string line; std::getline(lines, line);) {
        const std::size_t at = line.find(" element <ResourceDescription");
        if (line.rfind("resdesc def=", 0) != 0 || at == std::string::npos)
            continue;
        const std::string name = folder / ("description" + std::to_string(checked++) + ".xml");
        // The offset 9 is the length of " element ", so the saved text starts at the "<" of the
        // root.
        Testing::WriteWholeFile(name, "<?xml version='1.0' encoding='UTF-8'?>\n" + line.substr(at + 9) + "\n");
        const std::int32_t code = platform::StartProcess(Testing::ReaderArguments({"xmllint", "--noout", name}), true);
        ASSERT_NE(code, -1) << "xmllint could not be started (Debian package libxml2-utils)";
        EXPECT_EQ(code, 0) << line;
    }
    // Without this count the test would also pass if the dump's line format changed and no line
    // matched.
    EXPECT_EQ(checked, 3);
}

} // namespace
