/*
 * Writes one document in three forms to the same temporary file and has the external xmllint
 * program read each back, expecting StartProcess to return 0.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "EveryNodeKind.h"
#include "platform/Process.h"
#include "tests/core/RunTool.h"

// xmllint, an independent reader, accepts each of the writer's three forms.
TEST(XmlInterop, XmllintAcceptsEveryWriterForm)
{
    const auto document = Testing::EveryNodeKind();
    const std::string name = testing::TempDir() + "round_trip.xml";
    for (const Testing::TWriter write : {Testing::WriteFormatted, Testing::WriteCompactLines, Testing::WriteOneLine}) {
        {
            // The inner scope closes the stream, so the whole text is flushed before xmllint opens
            // the file.
            std::ofstream file(name, std::ios::binary);
            file << write(*document);
        }
        EXPECT_EQ(platform::StartProcess(Testing::ReaderArguments({"xmllint", "--noout", name}), true), 0) << write(*document);
    }
    std::remove(name.c_str());
}
