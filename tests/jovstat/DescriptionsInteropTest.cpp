// xmllint, an independent reader, accepts every description block that jovstat-dump --elements
// prints for a dataset filled through every handle.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "tests/core/RunTool.h"
#include "tests/jovstat/DatasetTesting.h"
#include "tests/jovstat/DescriptionFiles.h"

// The inner block ends the dataset before the dump tool opens its file.
TEST(JovstatDescriptionsInterop, XmllintAcceptsEveryDescriptionBlockTheDumpPrints)
{
    Testing::TScratchFolder folder;
    const std::string name = folder / "filled.jovs";
    {
        Jovstat::TDataset dataset(FileUtils::TFileName(name), 1);
        Testing::FillEverything(dataset);
        ASSERT_TRUE(dataset.Save());
    }
    const std::string command = std::string(PALVORO_JOVSTAT_DUMP) + " --elements " + name;
    FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    std::array<char, 4096> chunk{};
    std::size_t n = 0;
    // Reads to the end of the output before closing, since a block may be longer than one chunk
    // and the exit status should be that of a finished run.
    while ((n = std::fread(chunk.data(), 1, chunk.size(), pipe)) > 0)
        output.append(chunk.data(), n);
    ASSERT_EQ(WEXITSTATUS(::pclose(pipe)), 0) << output;
    int checked = 0;
    for (const std::string part : {"docdesc", "studydesc", "filedesc", "othermaterials"}) {
        const std::string start = "element " + part + " ";
        // The added newline lets a match on the first line succeed too. It also shifts the text by
        // one, so the position of the newline found is the position of "element" in the output
        // itself.
        const std::size_t at = ("\n" + output).find("\n" + start);
        ASSERT_NE(at, std::string::npos) << part;
        // Takes the rest of that line, so a block has to be printed on one line.
        const std::string xml = output.substr(at + start.size(), output.find('\n', at) - at - start.size());
        const std::string file = folder / (part + ".xml");
        // The temporary stream closes at the end of the statement, so the file is complete before
        // xmllint reads it.
        std::ofstream(file, std::ios::binary) << xml;
        EXPECT_EQ(std::system(Testing::ReaderCommandLine("xmllint --noout " + file).c_str()), 0) << xml;
        ++checked;
    }
    EXPECT_EQ(checked, 4);
}
