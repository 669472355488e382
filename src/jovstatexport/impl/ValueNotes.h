#pragma once
// Values a file writes so that its readers misread them, by variable number: the first such
// value and the count, kept for the report of the export.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace JovstatExportImpl {

class TValueNotes {
public:
    void Note(std::int32_t Variable, const std::string& Value);
    bool Empty() const { return MNotes.empty(); }
    // The heading, then a line a variable in number order: "  NAME: VALUE and N more".
    std::string Report(const std::string& Heading, const std::function<std::string(std::int32_t)>& NameOf) const;

private:
    struct TNote {
        std::string FirstValue;
        std::int64_t Count = 0;
    };
    std::map<std::int32_t, TNote> MNotes;
};

// The cases of each variable whose value a file writes changed, by variable number.
class TCaseCounts {
public:
    void Note(std::int32_t Variable) { ++MCounts[Variable]; }
    bool Empty() const { return MCounts.empty(); }
    // The heading, then a line a variable in number order: "  NAME: N cases".
    std::string Report(const std::string& Heading, const std::function<std::string(std::int32_t)>& NameOf) const;

private:
    std::map<std::int32_t, std::int64_t> MCounts;
};

// Whether the text holds a control character (below 0x20, or 0x7F).
bool HoldsControlCharacter(std::string_view Text);

} // namespace JovstatExportImpl
