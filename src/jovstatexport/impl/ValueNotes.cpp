#include "jovstatexport/impl/ValueNotes.h"

#include <algorithm>

namespace JovstatExportImpl {

void TValueNotes::Note(std::int32_t Variable, const std::string& Value)
{
    TNote& note = MNotes[Variable];
    if (note.Count++ == 0)
        note.FirstValue = Value;
}

std::string TValueNotes::Report(const std::string& Heading,
                                const std::function<std::string(std::int32_t)>& NameOf) const
{
    if (MNotes.empty())
        return std::string();
    std::string report = Heading;
    for (const auto& [number, note] : MNotes)
        report += "  " + NameOf(number) + ": " + note.FirstValue +
                  (note.Count > 1 ? " and " + std::to_string(note.Count - 1) + " more" : std::string()) + "\n";
    return report;
}

std::string TCaseCounts::Report(const std::string& Heading, const std::function<std::string(std::int32_t)>& NameOf) const
{
    if (MCounts.empty())
        return std::string();
    std::string report = Heading;
    for (const auto& [number, count] : MCounts)
        report += "  " + NameOf(number) + ": " + std::to_string(count) + (count == 1 ? " case" : " cases") + "\n";
    return report;
}

bool HoldsLineBreak(std::string_view Text) { return Text.find_first_of("\r\n") != std::string_view::npos; }

bool HoldsControlCharacter(std::string_view Text)
{
    return std::any_of(Text.begin(), Text.end(), [](char C) {
        const auto byte = static_cast<unsigned char>(C);
        return byte < 0x20 || byte == 0x7F;
    });
}

} // namespace JovstatExportImpl
