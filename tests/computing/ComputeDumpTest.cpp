// jovstat-dump's --select and --compute lines over the small dataset saved to its file.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <sstream>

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
    EXPECT_EQ(Dump(file, options, status), "open ok\nselection SEX = 1And AGE < 50\nselected 0\n");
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

    options.ComputeText = "S=Abs(";
    EXPECT_EQ(Dump(file, options, status), "open ok\nerror 2 At position 6: expected ')' or ','\n");
    EXPECT_EQ(status, 2);
    options.Type = 0;
    options.ComputeText = "Z=nosuch";
    EXPECT_EQ(Dump(file, options, status), "open ok\ncompute Z=nosuch\nerror 0 Variable 'nosuch' doesn't exist.\n");
    EXPECT_EQ(Dump(fixture.Folder / "none.jovs", options, status).substr(0, 8), "error 0 ");
    EXPECT_EQ(status, 1);
}

// A condition on a date variable is read, then fails at its first case: the "selected" line it
// cut short is ended before the error line.
TEST(ComputeDumpTest, AnErrorHalfwayThroughALineGetsALineOfItsOwn)
{
    Testing::TComputingFixture fixture;
    const std::string file = SavedCopy(fixture);
    int status = -1;
    ComputeDump::TComputeOptions options;
    options.Select = true;
    options.SelectText = "when = 'x'";
    const std::string out = Dump(file, options, status);
    EXPECT_EQ(status, 2);
    EXPECT_EQ(out.rfind("open ok\nselection when = 'x'\nselected\nerror 0 ", 0), 0u) << out;
    EXPECT_EQ(out.find('\n', out.find("error 0 ")), out.size() - 1) << out;
}

TEST(ComputeDumpTest, TheToolTakesTheOptions)
{
    Testing::TComputingFixture fixture;
    const std::string command =
        std::string(PALVORO_JOVSTAT_DUMP) + " --compute 'D=when' --type 3 --select 'x = 1' " + SavedCopy(fixture);
    FILE* pipe = ::popen(command.c_str(), "r");
    std::string output;
    std::array<char, 4096> chunk{};
    std::size_t n = 0;
    while ((n = std::fread(chunk.data(), 1, chunk.size(), pipe)) > 0)
        output.append(chunk.data(), n);
    EXPECT_EQ(WEXITSTATUS(::pclose(pipe)), 0);
    EXPECT_EQ(output, "open ok\nselection x = 1\nselected 0\ncompute D=when\ncase 0 [2020-03-19]\n");
}

} // namespace
