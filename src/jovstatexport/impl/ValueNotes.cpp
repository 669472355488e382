#include "jovstatexport/impl/ValueNotes.h"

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

} // namespace JovstatExportImpl
