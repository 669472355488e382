// A fixed-string variable with letters outside ASCII, exported through ExportSPSS and read back
// by pspp: the study keeps such values and missing texts as ANSI bytes and its categories in
// UTF-8, and the file must hold all three in its one code page.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "core/MessageBoxes.h"
#include "palvoroconvert/DatasetIO.h"
#include "tests/core/RunTool.h"
#include "tests/palvoroconvert/ConversionTesting.h"

using Testing::Quoted;

namespace {

TEST(SavExportInterop, FixedStringsOutsideASCIIKeepTheirLetters)
{
    // "blåbær" and "øl" in Windows-1252 bytes.
    ConversionTesting::TStudyFixture Study("dataset 1 cases 3\n"
                                           "var 1 fixed BERRY\n length 10\n values bl\xE5"
                                           "b\xE6r \xF8l plain\n missing 1 discrete \xF8l\n"
                                           " categories\n<Categories><Category Value=\"blåbær\" Label=\"Bær æøå\"/>"
                                           "</Categories>\nend\nend\n");
    Testing::TScratchFolder Out;
    const auto Previous = MessageBoxes::SetMessageBoxHandler([](const std::string& Text, const std::string&,
                                                                std::uint32_t) {
        ADD_FAILURE() << Text;
        return MessageBoxes::IdOk;
    });
    const bool Written = DatasetIO::ExportSPSS(Study.Study(), 1, FileUtils::TFileName(Out / "berries.sav"),
                                               FileUtils::TFileName(Out / "x"));
    MessageBoxes::SetMessageBoxHandler(Previous);
    ASSERT_TRUE(Written);

    const Testing::TRun Convert =
        Testing::RunReader("pspp-convert " + Quoted(Out / "berries.sav") + " " + Quoted(Out / "berries.csv"));
    ASSERT_EQ(Convert.ExitCode, 0) << Convert.Output;
    EXPECT_EQ(Testing::ReadWholeFile(Out / "berries.csv"), "BERRY\nblåbær\nøl\nplain\n");

    std::ofstream(Out / "show.sps") << "GET FILE=" << Quoted(Out / "berries.sav") << ".\nDISPLAY DICTIONARY.\n";
    const Testing::TRun Show = Testing::RunReader("pspp -o " + Quoted(Out / "show.csv") + " " + Quoted(Out / "show.sps"));
    ASSERT_EQ(Show.ExitCode, 0) << Show.Output;
    const std::string Dictionary = Testing::ReadWholeFile(Out / "show.csv");
    EXPECT_EQ(Dictionary.find("arning"), std::string::npos) << Dictionary;
    EXPECT_NE(Dictionary.find("\"øl      \""), std::string::npos) << Dictionary;
    EXPECT_NE(Dictionary.find("BERRY,blåbær,Bær æøå"), std::string::npos) << Dictionary;
}

} // namespace
