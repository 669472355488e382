#pragma once
// Test helper: the text outside readers print, as lines and as CSV cells.
#include <sstream>
#include <string>
#include <vector>

namespace Testing {

// The lines of a text, without their line ends.
inline std::vector<std::string> Lines(const std::string& Text)
{
    std::vector<std::string> Result;
    std::istringstream In(Text);
    for (std::string Line; std::getline(In, Line);) {
        if (!Line.empty() && Line.back() == '\r')
            Line.pop_back();
        Result.push_back(Line);
    }
    return Result;
}

// The cells of a CSV text, row by row; an empty line is a row of one empty cell.
inline std::vector<std::vector<std::string>> ReadCsvRows(const std::string& Text)
{
    std::vector<std::vector<std::string>> rows(1, std::vector<std::string>(1));
    bool quoted = false;
    for (std::size_t i = 0; i < Text.size(); ++i) {
        const char c = Text[i];
        if (quoted) {
            if (c == '"' && i + 1 < Text.size() && Text[i + 1] == '"')
                rows.back().back().push_back(Text[++i]);
            else if (c == '"')
                quoted = false;
            else
                rows.back().back().push_back(c);
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            rows.back().emplace_back();
        } else if (c == '\n') {
            rows.emplace_back(1);
        } else if (c != '\r') {
            rows.back().back().push_back(c);
        }
    }
    if (rows.back().size() == 1 && rows.back()[0].empty())
        rows.pop_back();
    return rows;
}

} // namespace Testing
