// jovstat-dump's --select and --compute lines over the small dataset saved to its file.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <sys/wait.h>

#include "jovstat-dump/ComputeDump.h"
#include "tests/computing/ComputingTesting.h"

namespace {

// A copy of the saved fixture, which the fixture itself keeps open.
std::string SavedCopy(Testing::TComputingFixture& Fixture)
{
    EXPECT_TRUE(Fixture.Dataset.Save());
    const std::string copy = Fixture.Folder / "copy.jovs";
    std::filesystem::copy_file(Fixture.Folder / "fixture.jovs", copy);
    return copy;
}

std::string Dump(const std::string& File, const ComputeDump::TComputeOptions& Options, int& Status)
{
    std::ostringstream out;
    Status = ComputeDump::Dump(File, Options, out);
    return out.str();
}

TEST(ComputeDumpTest, SelectedCasesAndComputedValues)
{
    Testing::TComputingFixture fixture;
    const std::string file = SavedCopy(fixture);
    int status = -1;

    ComputeDump::TComputeOptions options;
    options.Select = true;
    options.SelectText = "SEX = 1 And AGE < 50";
    EXPECT_EQ(Dump(file, options, status), "open ok\nselection SEX = 1 And AGE < 50\nselected 0\n");
    EXPECT_EQ(status, 0);

    options.Compute = true;
    options.SelectText = "SEX = 1";
    options.ComputeText = "Z = x/y + 1";
    EXPECT_EQ(Dump(file, options, status),
              "open ok\nselection SEX = 1\nselected 0 3 4\ncompute Z=x/y+1\ncase 0 1.5\ncase 3 SYSMISS\ncase 4 SYSMISS\n");

    options.Select = false;
    options.ComputeText = "S=fixed+'!'";
    options.Type = 1;
    EXPECT_EQ(Dump(file, options, status),
              "open ok\ncompute S=fixed+!\ncase 0 [ab!]\ncase 1 [AB!]\ncase 2 [cd!]\ncase 3 [!]\ncase 4 [ab!]\ncase 5 [zz!]\n");

    // A text with a line break keeps each item on its line.
    options.Select = true;
    options.SelectText = "fixed = 'a\nb' Or x = 1";
    options.ComputeText = "S='a\nb'";
    EXPECT_EQ(Dump(file, options, status), "open ok\nselection \"fixed = 'a\\nb' Or x = 1\"\nselected 0\n"
                                           "compute \"S=a\\nb\"\ncase 0 [\"a\\nb\"]\n");
    options.Select = false;

    options.ComputeText = "S=Abs(";
    EXPECT_EQ(Dump(file, options, status), "open ok\nerror 2 At position 6: expected an operand\n");
    EXPECT_EQ(status, 2);
    options.Type = 0;
    options.ComputeText = "Z=nosuch";
    EXPECT_EQ(Dump(file, options, status),
              "open ok\nerror 2 the definition names the variable 'nosuch', which the dataset does not hold\n");
    EXPECT_EQ(Dump(fixture.Folder / "none.jovs", options, status).substr(0, 8), "error 0 ");
    EXPECT_EQ(status, 1);
}

// A condition on a date whose third value is damaged selects the first case, then fails: the
// "selected" line it cut short is ended before the error line.
TEST(ComputeDumpTest, AnErrorHalfwayThroughALineGetsALineOfItsOwn)
{
    Testing::TComputingFixture fixture;
    const std::string file = SavedCopy(fixture);
    // The date column: 2020-03-19 (day, month, year in two bytes), then empty dates; the third
    // gets month 13.
    std::string bytes = Testing::ReadWholeFile(file);
    const std::size_t column = bytes.find(std::string("\x13\x03\xE4\x07\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF", 12));
    ASSERT_NE(column, std::string::npos);
    bytes.replace(column + 8, 4, std::string("\x01\x0D\xE4\x07", 4));
    Testing::WriteWholeFile(file, bytes);
    int status = -1;
    ComputeDump::TComputeOptions options;
    options.Select = true;
    options.SelectText = "when = '2020-03-19'";
    const std::string out = Dump(file, options, status);
    EXPECT_EQ(status, 2);
    EXPECT_EQ(out.rfind("open ok\nselection when = '2020-03-19'\nselected 0\nerror 0 ", 0), 0u) << out;
    EXPECT_EQ(out.find('\n', out.find("error 0 ")), out.size() - 1) << out;
}

struct TToolRun {
    std::string Output;
    int Status = -1;
};

// jovstat-dump run as a program with Arguments, so that a crash shows as a signal; its error
// line, on standard error, joined to the output.
TToolRun RunTool(const std::string& Arguments)
{
    FILE* pipe = ::popen((std::string(PALVORO_JOVSTAT_DUMP) + " " + Arguments + " 2>&1").c_str(), "r");
    TToolRun run;
    std::array<char, 4096> chunk{};
    std::size_t n = 0;
    while ((n = std::fread(chunk.data(), 1, chunk.size(), pipe)) > 0)
        run.Output.append(chunk.data(), n);
    run.Status = ::pclose(pipe);
    return run;
}

TEST(ComputeDumpTest, TheToolTakesTheOptions)
{
    Testing::TComputingFixture fixture;
    const TToolRun run = RunTool("--compute 'D=when' --type 3 --select 'x = 1' " + SavedCopy(fixture));
    ASSERT_TRUE(WIFEXITED(run.Status));
    EXPECT_EQ(WEXITSTATUS(run.Status), 0);
    EXPECT_EQ(run.Output, "open ok\nselection x = 1\nselected 0\ncompute D=when\ncase 0 [2020-03-19]\n");
}

// A definition whose value needs its own value is refused with a message naming it, before
// anything is printed; it once recursed until the stack overflowed.
TEST(ComputeDumpTest, ADefinitionNamingItselfIsAnErrorNotACrash)
{
    Testing::TComputingFixture fixture;
    const std::string file = SavedCopy(fixture);
    const struct {
        const char* Options;
        const char* Output;
    } cases[] = {
        {"--compute 'Q=Q+1'", "error 2 The computed variable 'Q' refers to itself.\n"},
        {"--compute 'Q=Abs(Q)'", "error 2 The computed variable 'Q' refers to itself.\n"},
        {"--compute 'q=2*(1+Q)'", "error 2 The computed variable 'q' refers to itself.\n"},
        {"--compute 'N=N' --type 1", "error 2 The computed variable 'N' refers to itself.\n"},
        {"--compute 'D=D' --type 3", "error 2 The computed variable 'D' refers to itself.\n"},
    };
    for (const auto& c : cases) {
        const TToolRun run = RunTool(std::string(c.Options) + " " + file);
        ASSERT_TRUE(WIFEXITED(run.Status)) << c.Options << ": ended by a signal";
        EXPECT_EQ(WEXITSTATUS(run.Status), 2) << c.Options;
        EXPECT_EQ(run.Output, std::string("open ok\n") + c.Output) << c.Options;
    }
}

} // namespace
