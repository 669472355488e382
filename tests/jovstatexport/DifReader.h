/*
 * Takes the bytes of a DIF file apart and notes departures from the expected layout, so a test can
 * compare values instead of raw text. ReadDif first cuts the bytes into lines, then moves one
 * index through them: header items up to DATA, then data values up to EOD. A layout problem goes
 * into Error, which ends both loops. What was read before it stays in the result, so look at Error
 * before using the rest.
 */
#pragma once
// A reader of DIF files written from the public description of the format, for the tests.
#include <string>
#include <variant>
#include <vector>

#include "core/TypeConversion.h"

namespace Testing {

// A DIF file as its description has it: header items of three lines (topic; vector and value
// numbers; a string in quotes) up to DATA, then data values of two lines each (type and number;
// a string or an indicator). Type -1 is BOT or EOD, 0 a number with V (or NA), 1 a string.
struct TDifFile {
    struct TItem {
        std::string Topic;
        long long Vector = 0;
        long long Value = 0;
        std::string Text;
    };
    using TCell = std::variant<std::monostate, double, std::string>;

    std::vector<TItem> Items;
    std::vector<std::vector<TCell>> Tuples;
    std::string Error;

    // Gives the second number of the first item with this topic, as in 6 for VECTORS followed by
    // "0,6". A topic that is absent gives -1, which keeps it apart from a count of 0.
    long long Count(const std::string& Topic) const
    {
        for (const TItem& item : Items)
            if (item.Topic == Topic)
                return item.Value;
        return -1;
    }
};

// Walks the characters between the outer quotes and steps over the second of a doubled pair, so
// "a""b" gives a"b. Error is set on a problem but not cleared otherwise, so ReadDif can pass the
// same string to many calls and test it once a round.
inline std::string Unquote(const std::string& Line, std::string& Error)
{
    if (Line.size() < 2 || Line.front() != '"' || Line.back() != '"') {
        Error = "not a quoted string: " + Line;
        return "";
    }
    std::string text;
    for (std::size_t i = 1; i + 1 < Line.size(); ++i) {
        text.push_back(Line[i]);
        if (Line[i] == '"') {
            if (Line[i + 1] != '"')
                Error = "lone quote in " + Line;
            ++i;
        }
    }
    return text;
}

inline TDifFile ReadDif(const std::string& Bytes)
{
    TDifFile file;
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < Bytes.size()) {
        const std::size_t end = Bytes.find("\r\n", at);
        if (end == std::string::npos) {
            file.Error = "a line without CR LF at the end";
            return file;
        }
        lines.push_back(Bytes.substr(at, end - at));
        at = end + 2;
    }
    std::size_t i = 0;
    auto numbers = [&](const std::string& Line, long long& a, long long& b) {
        const std::size_t comma = Line.find(',');
        if (comma == std::string::npos) {
            file.Error = "no comma in " + Line;
            return;
        }
        a = std::stoll(Line.substr(0, comma));
        b = 0;
        double value = 0;
        TypeConversion::TryStringToDouble(Line.substr(comma + 1), value);
        b = static_cast<long long>(value);
    };
    while (file.Error.empty()) {
        if (i + 3 > lines.size()) {
            file.Error = "header ends early";
            return file;
        }
        TDifFile::TItem item;
        item.Topic = lines[i];
        numbers(lines[i + 1], item.Vector, item.Value);
        item.Text = Unquote(lines[i + 2], file.Error);
        i += 3;
        file.Items.push_back(item);
        if (item.Topic == "DATA")
            break;
    }
    bool ended = false;
    while (file.Error.empty() && !ended) {
        if (i + 2 > lines.size()) {
            file.Error = "data end without EOD";
            return file;
        }
        const std::string& head = lines[i];
        const std::string& body = lines[i + 1];
        i += 2;
        const std::size_t comma = head.find(',');
        const std::string type = head.substr(0, comma);
        if (type == "-1") {
            if (body == "BOT")
                file.Tuples.emplace_back();
            else if (body == "EOD")
                ended = true;
            else
                file.Error = "special value " + body;
        } else if (file.Tuples.empty()) {
            // Only BOT opens a tuple; without one, back() on the empty vector would be undefined.
            file.Error = "a value before BOT";
        } else if (type == "0") {
            double value = 0;
            TypeConversion::TryStringToDouble(head.substr(comma + 1), value);
            if (body == "V")
                file.Tuples.back().emplace_back(value);
            else if (body == "NA")
                file.Tuples.back().emplace_back(std::monostate());
            else
                file.Error = "indicator " + body;
        } else if (type == "1") {
            file.Tuples.back().emplace_back(Unquote(body, file.Error));
        } else {
            file.Error = "type " + type;
        }
    }
    // EOD has to be the last line, so anything written after it is an error and not silently
    // ignored.
    if (file.Error.empty() && i != lines.size())
        file.Error = "lines after EOD";
    return file;
}

} // namespace Testing
