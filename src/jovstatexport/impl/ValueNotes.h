#pragma once
// Values a file writes so that its readers misread them, by variable number: the first such
// value and the count, kept for the report of the export.
#include <cstdint>
#include <functional>
#include <map>
#include <string>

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

} // namespace JovstatExportImpl
