/*
 * Appends the lines of the file to a caller's string, so the caller sets the order of items,
 * tuples and cells. AppendItem, AppendSpecial, AppendNumber and AppendText end their lines through
 * AppendLine, and item strings and cell texts pass through Quoted first.
 */
#include "jovstatexport/DifFormat.h"

#include <cmath>

#include "core/TypeConversion.h"

namespace JovstatExport::Dif {

namespace {

void AppendLine(std::string& Out, std::string_view Line)
{
    Out.append(Line);
    Out.append("\r\n");
}

} // namespace

std::string Quoted(std::string_view Text, bool* LineBreaks)
{
    std::string quoted;
    // Room for the text and its two outer quotes; a doubled inner quote goes beyond it, and the
    // string grows.
    quoted.reserve(Text.size() + 2);
    quoted.push_back('"');
    bool blanked = false;
    for (const char c : Text) {
        if (c == '"')
            quoted.push_back('"');
        const bool lineBreak = c == '\r' || c == '\n';
        blanked |= lineBreak;
        quoted.push_back(lineBreak ? ' ' : c);
    }
    quoted.push_back('"');
    if (LineBreaks != nullptr)
        *LineBreaks = blanked;
    return quoted;
}

void AppendItem(std::string& Out, std::string_view Topic, long long Vector, long long Value, std::string_view Text)
{
    AppendLine(Out, Topic);
    AppendLine(Out, std::to_string(Vector) + "," + std::to_string(Value));
    AppendLine(Out, Quoted(Text));
}

void AppendSpecial(std::string& Out, std::string_view Word)
{
    AppendLine(Out, "-1,0");
    AppendLine(Out, Word);
}

void AppendNumber(std::string& Out, double Value, bool SystemMissing)
{
    if (SystemMissing || !std::isfinite(Value)) {
        // A missing value still takes two lines, so the cells after it keep their places in the
        // tuple.
        AppendLine(Out, "0,0");
        AppendLine(Out, "NA");
        return;
    }
    AppendLine(Out, "0," + TypeConversion::DoubleToExportString(Value));
    AppendLine(Out, "V");
}

void AppendText(std::string& Out, std::string_view Text, bool* LineBreaks)
{
    AppendLine(Out, "1,0");
    AppendLine(Out, Quoted(Text, LineBreaks));
}

} // namespace JovstatExport::Dif
