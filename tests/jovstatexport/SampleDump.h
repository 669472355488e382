#pragma once
// Test helper for the sample interop tests of the dataset exports: what study-dump says of a
// dataset (variables, missing values, categories and every value), what a file must hold of a
// text, and CSV as the outside readers print it.
#include <cstdlib>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "core/Unicode.h"
#include "tests/core/RunTool.h"

namespace SampleDump {

// The text after " Key=", unquoted and unescaped when quoted.
inline std::string Field(const std::string& Line, const std::string& Key)
{
    const std::size_t At = Line.find(" " + Key + "=");
    if (At == std::string::npos)
        return "";
    std::size_t i = At + Key.size() + 2;
    if (i >= Line.size() || Line[i] != '"')
        return Line.substr(i, Line.find(' ', i) - i);
    std::string Text;
    for (++i; i < Line.size() && Line[i] != '"'; ++i) {
        if (Line[i] != '\\' || i + 1 >= Line.size()) {
            Text += Line[i];
            continue;
        }
        const char Next = Line[++i];
        if (Next == 'n')
            Text += '\n';
        else if (Next == 'x' && i + 2 < Line.size()) {
            Text += static_cast<char>(std::stoi(Line.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else
            Text += Next;
    }
    return Text;
}

struct TDumpVariable {
    std::string Name, Label, Kind;
    int Measure = 0, Decimals = -1, Width = 0;
    std::vector<std::pair<std::string, std::string>> Missing; // type, value or text
    std::vector<std::pair<std::string, std::string>> Categories;
    std::vector<std::string> Values;
};

inline std::vector<TDumpVariable> ReadDump(const std::string& Text, int Dataset)
{
    std::vector<TDumpVariable> Variables;
    const std::string Tag = " dataset=" + std::to_string(Dataset) + " ";
    std::istringstream In(Text);
    for (std::string Line; std::getline(In, Line);) {
        if (Line.find(Tag) == std::string::npos)
            continue;
        const std::string Word = Line.substr(0, Line.find(' '));
        if (Word == "variable") {
            TDumpVariable Variable;
            Variable.Name = Field(Line, "name");
            Variable.Label = Field(Line, "label");
            Variable.Kind = Field(Line, "kind");
            Variable.Width = std::stoi(Field(Line, "width"));
            Variables.push_back(Variable);
        } else if (Variables.empty()) {
            continue;
        } else if (Word == "numeric") {
            Variables.back().Measure = std::stoi(Field(Line, "measure-level"));
            Variables.back().Decimals = std::stoi(Field(Line, "decimals"));
        } else if (Word == "fixed") {
            Variables.back().Width = std::stoi(Field(Line, "length"));
        } else if (Word == "missing" && Field(Line, "type") != "none") {
            const std::string Text = Line.find(" text=") != std::string::npos ? Field(Line, "text") : Field(Line, "value");
            Variables.back().Missing.emplace_back(Field(Line, "type"), Text);
        } else if (Word == "category") {
            Variables.back().Categories.emplace_back(Field(Line, "value"), Field(Line, "label"));
        } else if (Word == "value") {
            const std::size_t At = Line.find(' ', Line.find(" case=") + 1);
            const std::string Rest = Line.substr(At + 1);
            Variables.back().Values.push_back(Rest.starts_with("\"") ? Field(" v=" + Rest, "v") : Rest);
        }
    }
    return Variables;
}

#if defined(PALVORO_STUDY_DUMP) && defined(PALVORO_DEMO_STUDY)
// The variables of one dataset of the demo study as study-dump lists them in Lang, every value
// included; empty when the dump failed.
inline std::vector<TDumpVariable> DumpDemoDataset(int Dataset, const std::string& Lang)
{
    const Testing::TRun Dump = Testing::RunTool(std::string(PALVORO_STUDY_DUMP) + " --lang " + Lang +
                                                " --vars --values all " + Testing::Quoted(PALVORO_DEMO_STUDY));
    if (Dump.ExitCode != 0)
        return {};
    return ReadDump(Dump.Output, Dataset);
}
#endif

// ---- what the file must hold ----

inline std::string InPage(const std::string& Utf8) { return Unicode::AnsiToUTF8(Unicode::UTF8ToAnsi(Utf8)); }

inline std::string RightTrimmed(std::string Text)
{
    while (!Text.empty() && Text.back() == ' ')
        Text.pop_back();
    return Text;
}

// A string as the file holds it: in the code page, at most Width bytes there.
inline std::string FileText(const std::string& Utf8, int Width)
{
    std::string Ansi = Unicode::UTF8ToAnsi(Utf8);
    if (Ansi.size() > static_cast<std::size_t>(Width))
        Ansi.resize(static_cast<std::size_t>(Width));
    return RightTrimmed(Unicode::AnsiToUTF8(Ansi));
}

// A number of a reader's output, or of the dump, in one form.
inline std::string Number(const std::string& Text)
{
    if (Text == "LOWEST" || Text == "HIGHEST")
        return Text;
    std::ostringstream Out;
    Out.precision(15);
    Out << std::strtod(Text.c_str(), nullptr);
    return Out.str();
}

// The cells of a CSV text, row by row.
inline std::vector<std::vector<std::string>> ReadCsv(const std::string& Text)
{
    std::vector<std::vector<std::string>> Rows(1);
    std::string Cell;
    bool InQuotes = false, Quoted = false;
    for (std::size_t i = 0; i < Text.size(); ++i) {
        const char C = Text[i];
        if (InQuotes) {
            if (C == '"' && i + 1 < Text.size() && Text[i + 1] == '"')
                Cell += Text[++i];
            else if (C == '"')
                InQuotes = false;
            else
                Cell += C;
        } else if (C == '"') {
            InQuotes = Quoted = true;
        } else if (C == ',') {
            Rows.back().push_back(Cell);
            Cell.clear();
        } else if (C == '\n' || C == '\r') {
            if (C == '\r' && i + 1 < Text.size() && Text[i + 1] == '\n')
                ++i;
            if (!Cell.empty() || Quoted || !Rows.back().empty())
                Rows.back().push_back(Cell);
            Cell.clear();
            Quoted = false;
            Rows.emplace_back();
        } else {
            Cell += C;
        }
    }
    if (!Cell.empty() || !Rows.back().empty())
        Rows.back().push_back(Cell);
    if (Rows.back().empty())
        Rows.pop_back();
    return Rows;
}

} // namespace SampleDump
