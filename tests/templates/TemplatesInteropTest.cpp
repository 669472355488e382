// The templates the demo study carries are well-formed XML to an independent reader.
#include <gtest/gtest.h>

#include "platform/Process.h"
#include "tests/core/RunTool.h"
#include "tests/fileutils/TestSupport.h"
#include "tests/templates/SampleTemplates.h"

TEST(TemplatesInterop, XmllintAcceptsBothStoredTemplates)
{
    Testing::TScratchFolder folder;
    for (const char* id : {"PALVORO_TAVRANE_EMBEDDED_TEMPLATE", "PALVORO_TAVRANE_EMBEDDED_RESDESC_TEMPLATE"}) {
        const std::string text = Testing::SampleProgramSpecificText(id);
        // Searching backwards from position 0 can match only at the very start, so even a blank
        // before the declaration fails. The assertion ends the test before a file is written.
        ASSERT_EQ(text.rfind("<?xml", 0), 0u) << id << ": " << text.substr(0, 80);
        const std::string file = folder / (std::string(id) + ".xml");
        Testing::WriteWholeFile(file, text);
        // xmllint exits with 0 when the file parses; --noout suppresses the echoed document.
        EXPECT_EQ(platform::StartProcess(Testing::ReaderArguments({"xmllint", "--noout", file}), true), 0) << id;
    }
}
