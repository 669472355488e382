// The study builder and the study dump as programs: what a person running them gets.
#include <string>

#include <gtest/gtest.h>

#include "tests/core/RunTool.h"
#include "tests/palvoro/StudyTesting.h"

namespace {

using Testing::RunTool;
using Testing::TRun;

// Wraps a path in single quotes so that it stays one argument on the command line even with spaces
// in it. Nothing is escaped, so the path must not contain a single quote.
std::string Quoted(const std::string& Path)
{
    return "'" + Path + "'";
}

// Runs both programs one after the other on the same file: text source to study, then study to
// dump.
TEST(StudyToolsTest, BuilderWritesWhatTheDumpReadsBack)
{
    Testing::TScratchFolder folder;
    const std::string source = folder / "study.txt";
    const std::string study = folder / "study.Palvoro";
    // The source mixes a comment line, a file name with a space, a capacity above the case count,
    // a variable with a number for its class, and an empty dataset, so that defaults and given
    // values both show up in the dump.
    Testing::WriteWholeFile(source, "# two datasets\n"
                                    "dataset 3 cases 12 capacity 20\n"
                                    "  file-name wave 1.dat\n"
                                    "  var 7 numeric income\n"
                                    "  var 8 4 odd\n"
                                    "end\n"
                                    "dataset 4 cases 0\nend\n");
    const TRun build = RunTool(std::string(PALVORO_STUDY_BUILDER) + " --layout " + Quoted(source) + " " + Quoted(study));
    ASSERT_EQ(build.ExitCode, 0) << build.Output;
    // The layout is asked for by --layout; one of its lines is enough to show that it was printed.
    EXPECT_NE(build.Output.find("dataset-index id="), std::string::npos) << build.Output;

    const std::string before = Testing::ReadWholeFile(study);
    const TRun dump = RunTool(std::string(PALVORO_STUDY_DUMP) + " " + Quoted(study));
    EXPECT_EQ(dump.ExitCode, 0);
    const std::string expected = "check STUDY_NOT_FOUND ok\n"
                                 "check STUDY_ALREADY_OPEN ok\n"
                                 "check NOT_A_PALVORO_STUDY ok\n";
    // These checks must open the output, in this order and with nothing before them.
    EXPECT_EQ(dump.Output.substr(0, expected.size()), expected);
    // Each text is enclosed in line breaks so that it matches whole lines only: "datasets 2"
    // cannot be found inside "datasets 20". The order of the texts among each other is not
    // checked. The second dataset, given no capacity and no name, shows 0 and "".
    for (const char* line : {"\ncheck INCOMPATIBLE_STUDY_VERSION ok\nopen OK\n",
                             "\nheader datasets count=2 entry-size=30 index=1\n",
                             "\nstudy version=200801 default-lang=EN languages=0\ndatasets 2\n",
                             "\ndataset index=0 id=3 cases=12 capacity=20 vars=2 name=\"wave 1.dat\"\n",
                             "\ndataset index=1 id=4 cases=0 capacity=0 vars=0 name=\"\"\n",
                             "\nvar dataset=0 index=0 id=7 class=0 name=\"income\"\n",
                             "\nvar dataset=0 index=1 id=8 class=4 name=\"odd\"\n"})
        EXPECT_NE(dump.Output.find(line), std::string::npos) << line << "\nin:\n" << dump.Output;
    // The dump never writes.
    EXPECT_EQ(Testing::ReadWholeFile(study), before);
}

TEST(StudyToolsTest, RefusalsAndHelp)
{
    Testing::TScratchFolder folder;
    const std::string source = folder / "bad.txt";
    Testing::WriteWholeFile(source, "status 0\n\ndataset 1 cases many\nend\n");
    const TRun build = RunTool(std::string(PALVORO_STUDY_BUILDER) + " " + Quoted(source) + " " +
                           Quoted(folder / "out.Palvoro"));
    EXPECT_EQ(build.ExitCode, 1);
    EXPECT_NE(build.Output.find("Line 3: 'many' is not a number"), std::string::npos) << build.Output;

    const TRun missing = RunTool(std::string(PALVORO_STUDY_DUMP) + " " + Quoted(folder / "none.Palvoro"));
    EXPECT_EQ(missing.ExitCode, 1);
    // The whole output is compared: after the first failed check no other check runs, and the
    // outcome repeats its key.
    EXPECT_EQ(missing.Output, "check STUDY_NOT_FOUND failed\nopen STUDY_NOT_FOUND\n");

    // The builder writes this file without complaint; it is the dump that refuses it.
    Testing::BuildStudyFile(folder / "corrupt.Palvoro", "status 2\n");
    const TRun corrupt = RunTool(std::string(PALVORO_STUDY_DUMP) + " " + Quoted(folder / "corrupt.Palvoro"));
    EXPECT_EQ(corrupt.ExitCode, 1);
    EXPECT_NE(corrupt.Output.find("\nopen STUDY_CORRUPTED\n"), std::string::npos) << corrupt.Output;

    // A damage the checks cannot see: the open itself raises.
    const StudyBuilder::TStudyLayout layout =
        Testing::BuildStudyFile(folder / "damaged.Palvoro", "dataset 1 cases 5 capacity 4\nend\n");
    const TRun damaged = RunTool(std::string(PALVORO_STUDY_DUMP) + " " + Quoted(folder / "damaged.Palvoro"));
    // Exit code 2 stands for a raised error, as against 1 for a check that failed.
    EXPECT_EQ(damaged.ExitCode, 2);
    EXPECT_NE(damaged.Output.find("\nerror Palvoro::EInvalidFile: Case capacity is less than case count.\n"),
              std::string::npos)
        << damaged.Output;

    const TRun help = RunTool(std::string(PALVORO_STUDY_DUMP) + " --help");
    EXPECT_EQ(help.ExitCode, 0);
    // The help has to name each of these kinds of output line, so a change to the dump's format
    // needs a change here and in the help text.
    for (const char* documented : {"check KEY ok|failed", "open OK", "open KEY", "error NAME: MESSAGE",
                                   "header main", "header second", "header datasets", "header sections", "study ",
                                   "datasets N", "dataset index=", "var dataset="})
        EXPECT_NE(help.Output.find(documented), std::string::npos) << documented;
    EXPECT_EQ(RunTool(std::string(PALVORO_STUDY_BUILDER) + " --help").ExitCode, 0);
}

TEST(StudyToolsTest, BuilderRefusesWhatItCannotWrite)
{
    Testing::TScratchFolder folder;
    const std::string study = folder / "s.Palvoro";
    // Calls the builder inside the test process and returns the message of its exception. All
    // cases can share one path, since each of them is expected to fail.
    auto refusal = [&](const std::string& Source) {
        return Testing::MessageOf<StudyBuilder::EStudySourceError>([&] { Testing::BuildStudyFile(study, Source); });
    };
    EXPECT_EQ(refusal("section Nothing\n<a/>\nend\n"), "Line 1: unknown section 'Nothing'");
    // The line given is that of the statement left open, not the end of the text.
    EXPECT_EQ(refusal("section DocDesc\n<a>\n"), "Line 1: no \"end\" after this statement");
    EXPECT_EQ(refusal("dataset 1 cases 2\n  label x\nend\n"), "Line 2: 'label' must follow a var");
    // One byte below the smallest size accepted.
    EXPECT_EQ(refusal("second-header-size 59\n"),
              "Line 1: the second header needs at least 60 bytes; patch the size field to test less");
    // Only the start is compared, so the wording of the parser's own message does not matter.
    EXPECT_NE(refusal("section DocDesc\n<a><b></a>\nend\n").find("section:DocDesc: the XML does not parse"),
              std::string::npos);
    // Three datasets share ID 1, and only the last two have variables. The refusal is about the
    // second var-index, not about the repeated dataset ID.
    EXPECT_EQ(refusal("dataset 1 cases 1\nend\ndataset 1 cases 1\n  var 1 numeric a\nend\ndataset 1 cases 1\n  var 2 numeric b\nend\n"),
              "dataset:1:var-index: the identifier is used twice; patch a good file to test that");
}

} // namespace
