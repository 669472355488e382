// pspp reads a negated labelled variable exported by study-export as the new value it is: no
// label, value labels or missing values of its source, so the negated valid answers stay valid;
// a plain copy keeps them.
#include <string>

#include <gtest/gtest.h>

#include "tests/core/RunTool.h"
#include "tests/fileutils/TestSupport.h"
#include "tests/tools/ComputeAndSelectStudy.h"

namespace {

using Testing::Quoted;
using Testing::RunTool;

TEST(ComputeAndSelectInteropTest, PsppReadsANegationAsANewValueAndACopyAsItsSource)
{
    Testing::TScratchFolder folder;
    Testing::WriteWholeFile(folder / "s.txt", Testing::ComputeAndSelectStudy);
    const std::string study = Quoted(folder / "s.Palvoro");
    ASSERT_EQ(RunTool(std::string(PALVORO_TOOL_STUDY_BUILDER) + " " + Quoted(folder / "s.txt") + " " + study).ExitCode, 0);
    const Testing::TRun run = RunTool(std::string(PALVORO_TOOL_STUDY_EXPORT) + " " + study +
                                      " --dataset 1 --format sav --compute Z=-Q --compute C=Q " + Quoted(folder / "z"));
    ASSERT_EQ(run.ExitCode, 0) << run.Output;
    Testing::WriteWholeFile(folder / "show.sps", "GET FILE='" + (folder / "z.sav") + "'.\n"
                                                 "COMPUTE zmiss = MISSING(Z).\nCOMPUTE cmiss = MISSING(C).\n"
                                                 "FORMATS zmiss cmiss (F1.0).\nLIST ID Z zmiss C cmiss.\n"
                                                 "DISPLAY LABELS /VARIABLES=Z C.\n");
    const Testing::TRun show = Testing::RunReader("pspp -o " + Quoted(folder / "show.csv") + " " +
                                                  Quoted(folder / "show.sps"));
    ASSERT_EQ(show.ExitCode, 0) << show.Output;
    // Q: 8 9 -9 -8 3 with -9 and -8 missing; Z = -Q is missing only where Q has no value.
    EXPECT_EQ(Testing::ReadWholeFile(folder / "show.csv"), "Table: Data List\n"
                                                           "ID,Z,zmiss,C,cmiss\n"
                                                           "1.00,-8.00,0,8.00,0\n"
                                                           "2.00,-9.00,0,9.00,0\n"
                                                           "3.00,.  ,1,.  ,1\n"
                                                           "4.00,.  ,1,.  ,1\n"
                                                           "5.00,-3.00,0,3.00,0\n"
                                                           "\n"
                                                           "Table: Variables\n"
                                                           "Name,Position,Label\n"
                                                           "Z,9,\n"
                                                           "C,10,Question\n");
}

} // namespace
