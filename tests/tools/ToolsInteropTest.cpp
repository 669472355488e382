// The tools' exports read back by the outside readers of each format.
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/core/RunTool.h"
#include "tests/fileutils/TestSupport.h"
#include "tests/tools/ToolPaths.h"

namespace {

using Testing::Quoted;

using namespace Testing::Tools;
const std::string Demo = Quoted(PALVORO_DEMO_STUDY);

// The names and the first case a reader printed as two comma-separated lines (the last two of
// its output), names unquoted and values as numbers.
struct TReadBack {
    std::vector<std::string> Names;
    std::vector<double> Values;
};

std::vector<std::string> Fields(const std::string& Line)
{
    std::vector<std::string> fields;
    std::istringstream in(Line);
    for (std::string field; std::getline(in, field, ',');) {
        if (field.size() >= 2 && field.front() == '"' && field.back() == '"')
            field = field.substr(1, field.size() - 2);
        fields.push_back(field);
    }
    return fields;
}

TReadBack ReadBack(const std::string& Output)
{
    std::vector<std::string> lines;
    std::istringstream in(Output);
    for (std::string line; std::getline(in, line);)
        if (!line.empty())
            lines.push_back(line);
    TReadBack read;
    if (lines.size() < 2)
        return read;
    read.Names = Fields(lines[lines.size() - 2]);
    for (const std::string& value : Fields(lines.back()))
        read.Values.push_back(std::strtod(value.c_str(), nullptr));
    return read;
}

// A computed variable is part of what the user asked for: with --vars it is exported after the
// stored variables chosen, whether --vars names it (in any letter case) or not, and a --vars of
// computed variables alone exports only them. Once every format dropped it without a word, and
// naming it was "Unknown variable name".
TEST(ToolsInterop, AVariableSelectionKeepsTheComputedVariablesInEveryFormat)
{
    Testing::TScratchFolder folder;
    const struct {
        const char* Format;
        const char* File; // the file the reader reads
        std::string Reader; // FILE stands for it
    } formats[] = {
        {"text", "out.txt",
         "/usr/bin/python3 -c \"import pandas; d = pandas.read_csv('FILE', sep='\\t', header=0, encoding='cp1252'); "
         "print(','.join(d.columns)); print(','.join(str(v) for v in d.iloc[0]))\""},
        {"sav", "out.sav", "readstat FILE - 2>/dev/null | head -2"},
        {"por", "out.por", "readstat FILE - 2>/dev/null | head -2"},
        {"stata7", "out.dta", "readstat FILE - 2>/dev/null | head -2"},
        {"stata8", "out.dta", "readstat FILE - 2>/dev/null | head -2"},
        {"dbf", "out.dbf",
         "/usr/bin/python3 -c \"import dbfread; t = dbfread.DBF('FILE'); r = next(iter(t)); "
         "print(','.join(t.field_names)); print(','.join(str(r[n]) for n in t.field_names))\""},
        // The command file reads the data file; pspp lists the first case after it.
        {"sps", "out.sps", "echo 'LIST /CASES=FROM 1 TO 1.' > FILE.list && pspp -O format=csv FILE FILE.list | tail -2"},
    };
    // The followup dataset: FID 1 and PID 117478848907417 in its first case.
    const struct {
        const char* Vars;
        std::vector<std::string> Names;
        std::vector<double> Values;
    } selections[] = {
        {"FID", {"FID", "ZTWICE"}, {1, 2}},
        {"ztwice PID", {"PID", "ZTWICE"}, {117478848907417.0, 2}},
        {"ZTWICE", {"ZTWICE"}, {2}},
    };
    for (const auto& format : formats)
        for (const auto& selection : selections) {
            const std::string command = StudyExport + " " + Demo + " --dataset 2 --format " + format.Format +
                                        (std::string(format.Format) == "text" ? " --names" : "") + " --vars '" +
                                        selection.Vars + "' --compute 'ZTWICE=FID*2' --replace " +
                                        Quoted(folder / "out");
            const Testing::TRun run = Testing::RunTool(command);
            ASSERT_EQ(run.ExitCode, 0) << command << "\n" << run.Output;
            std::string reader = format.Reader;
            for (std::size_t at; (at = reader.find("FILE")) != std::string::npos;)
                reader.replace(at, 4, folder / format.File);
            const Testing::TRun read = Testing::RunReader(reader);
            const TReadBack back = ReadBack(read.Output);
            EXPECT_EQ(back.Names, selection.Names) << command << "\n" << read.Output;
            EXPECT_EQ(back.Values, selection.Values) << command << "\n" << read.Output;
        }
}

} // namespace
