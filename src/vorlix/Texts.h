#pragma once
// The error reporter's language text file: a header, a table of group offsets, and groups of
// NUL-terminated texts loaded when first asked for. The file is open only while a header or a
// group is read. Every offset, count and text is checked against the file's size, so a damaged
// file leaves groups unloaded instead of reading past its end.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/CopyProtected.h"
#include "fileutils/FileName.h"

namespace Vorlix {

class TEXTS : public TCopyProtected {
public:
    // What Get gives for a text it cannot give.
    static constexpr const char* ErrorText = "**ERROR**";

    TEXTS() = default;
    ~TEXTS() override;

    // Reads the header and the offset table and loads group 0. A file that cannot be opened or
    // whose header or table is damaged sets the error flag: every Get then gives ErrorText, and
    // the version keeps its earlier value (0 before any file was read).
    void Open(const FileUtils::TFileName& Name);
    std::uint16_t GetVersion() const { return MHeader[1]; }
    bool HasError() const { return MError; }

    // Text n of a group; -1 is the current group. Asking another group above 0 than the current
    // one frees the current one's texts first; group 0 is never freed this way.
    std::string Get(std::int32_t n, std::int32_t Group = -1);
    // Whether the last Get found its group unreadable (or the file in error), as distinct from
    // asking a number beyond the group's texts.
    bool LastGetFailed() const { return MLastGetFailed; }
    void FreeGroup(std::int32_t Group = -1);
    void Close();

    std::int32_t GetGroupCount() const { return static_cast<std::int32_t>(MGroups.size()); }
    std::int32_t GetCurrentGroup() const { return MCurrentGroup; }
    bool IsLoaded(std::int32_t Group) const;

private:
    struct TGroup {
        std::uint32_t Offset = 0;
        std::optional<std::vector<std::string>> Texts;
    };

    bool LoadGroup(TGroup& Group);
    bool ReadHeader();

    FileUtils::TFileName MName;
    bool MError = false;
    bool MOpened = false;
    std::uint16_t MHeader[2] = {0, 0};
    std::int32_t MCurrentGroup = 0;
    std::vector<TGroup> MGroups;
    bool MLastGetFailed = false;
};

} // namespace Vorlix
