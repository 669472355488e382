#pragma once
// Test helper: the fields of a line of delimited text as a reader of quoted fields takes them,
// for a delimiter of any length (pandas takes no quotes with a separator of two characters).
#include <string>
#include <vector>

namespace Testing {

// A field that opens with '"' runs to the lone '"' that closes it ("" inside stands for one);
// any other field runs to the first delimiter after its start.
inline std::vector<std::string> DelimitedFields(const std::string& Line, const std::string& Delimiter)
{
    std::vector<std::string> fields;
    std::size_t at = 0;
    while (true) {
        std::string field;
        if (at < Line.size() && Line[at] == '"') {
            for (++at; at < Line.size(); ++at) {
                if (Line[at] != '"') {
                    field += Line[at];
                } else if (at + 1 < Line.size() && Line[at + 1] == '"') {
                    field += '"';
                    ++at;
                } else {
                    ++at;
                    break;
                }
            }
            if (at < Line.size() && Line.compare(at, Delimiter.size(), Delimiter) != 0)
                field += "<after the quote: " + Line.substr(at) + ">";
        } else {
            const std::size_t end = Line.find(Delimiter, at);
            field = Line.substr(at, end == std::string::npos ? std::string::npos : end - at);
            at = end == std::string::npos ? Line.size() : end;
        }
        fields.push_back(field);
        const std::size_t next = Line.find(Delimiter, at);
        if (at >= Line.size() || next != at)
            return fields;
        at += Delimiter.size();
    }
}

} // namespace Testing
