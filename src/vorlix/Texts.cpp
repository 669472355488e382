#include "vorlix/Texts.h"

#include <algorithm>
#include <array>
#include <memory>

#include "fileutils/File.h"
#include "fileutils/FileUtils.h"

namespace Vorlix {
namespace {

constexpr std::int64_t GroupCountOffset = 44;
constexpr std::int64_t TableOffset = 46;
// Texts are searched for their NUL in pieces of this size.
constexpr std::int64_t ChunkSize = 4096;

std::uint16_t Word(const unsigned char* Bytes)
{
    return static_cast<std::uint16_t>(Bytes[0] | (Bytes[1] << 8));
}

std::uint32_t DoubleWord(const unsigned char* Bytes)
{
    return static_cast<std::uint32_t>(Bytes[0]) | (static_cast<std::uint32_t>(Bytes[1]) << 8) |
           (static_cast<std::uint32_t>(Bytes[2]) << 16) | (static_cast<std::uint32_t>(Bytes[3]) << 24);
}

std::unique_ptr<FileUtils::TFile> OpenForReading(const FileUtils::TFileName& Name)
{
    if (!FileUtils::FileExists(Name))
        return nullptr;
    try {
        return std::make_unique<FileUtils::TFile>(Name, FileUtils::TFile::READ, FileUtils::TFile::SHARE_READ);
    } catch (const Exceptions::EException&) {
        return nullptr;
    }
}

} // namespace

TEXTS::~TEXTS() { Close(); }

void TEXTS::Open(const FileUtils::TFileName& Name)
{
    Close();
    MName = Name;
    MError = false;
    MOpened = false;
    MCurrentGroup = 0;
    if (!ReadHeader()) {
        MError = true;
        MGroups.clear();
        return;
    }
    MOpened = true;
    LoadGroup(MGroups.front());
}

bool TEXTS::ReadHeader()
{
    try {
        const auto file = OpenForReading(MName);
        if (!file)
            return false;
        const std::int64_t size = file->GetSize();
        if (size < TableOffset)
            return false;
        unsigned char head[TableOffset];
        file->Read(0, head, TableOffset);
        MHeader[0] = Word(head);
        MHeader[1] = Word(head + 2);
        const auto count = static_cast<std::int16_t>(Word(head + GroupCountOffset));
        // The table must lie wholly inside the file before anything is made for it.
        if (count < 0 || TableOffset + 4 * static_cast<std::int64_t>(count) > size)
            return false;
        std::vector<unsigned char> table(4 * static_cast<std::size_t>(count));
        if (!table.empty())
            file->Read(TableOffset, table.data(), static_cast<std::int64_t>(table.size()));
        MGroups.assign(static_cast<std::size_t>(count), TGroup{});
        for (std::size_t i = 0; i < MGroups.size(); ++i)
            MGroups[i].Offset = DoubleWord(table.data() + 4 * i);
        // Group 0 is loaded at once, so a file needs it.
        return !MGroups.empty();
    } catch (const Exceptions::EException&) {
        return false;
    }
}

bool TEXTS::LoadGroup(TGroup& Group)
{
    try {
        const auto file = OpenForReading(MName);
        if (!file)
            return false;
        const std::int64_t size = file->GetSize();
        std::int64_t position = Group.Offset;
        if (position + 2 > size)
            return false;
        unsigned char countBytes[2];
        file->Read(position, countBytes, 2);
        position += 2;
        const auto count = static_cast<std::int16_t>(Word(countBytes));
        // Every text takes at least its NUL.
        if (count < 0 || count > size - position)
            return false;
        std::vector<std::string> texts;
        texts.reserve(static_cast<std::size_t>(count));
        std::string current;
        std::array<char, ChunkSize> chunk{};
        while (static_cast<std::int32_t>(texts.size()) < count) {
            const std::int64_t n = std::min<std::int64_t>(ChunkSize, size - position);
            if (n <= 0)
                return false;
            file->Read(position, chunk.data(), n);
            std::int64_t i = 0;
            while (i < n && static_cast<std::int32_t>(texts.size()) < count) {
                const char* start = chunk.data() + i;
                const char* end = std::find(start, static_cast<const char*>(chunk.data() + n), '\0');
                current.append(start, end);
                i = end - chunk.data();
                if (i < n) {
                    texts.push_back(std::move(current));
                    current.clear();
                    ++i;
                }
            }
            position += i;
        }
        Group.Texts = std::move(texts);
        return true;
    } catch (const Exceptions::EException&) {
        return false;
    }
}

std::string TEXTS::Get(std::int32_t n, std::int32_t Group)
{
    MLastGetFailed = false;
    if (Group > 0 && MCurrentGroup > 0 && Group != MCurrentGroup)
        FreeGroup(MCurrentGroup);
    if (Group < 0)
        Group = MCurrentGroup;
    if (Group > 0)
        MCurrentGroup = Group;
    if (MError || !MOpened || Group >= GetGroupCount()) {
        MLastGetFailed = true;
        return ErrorText;
    }
    TGroup& group = MGroups[static_cast<std::size_t>(Group)];
    if (!group.Texts && !LoadGroup(group)) {
        MLastGetFailed = true;
        return ErrorText;
    }
    if (n < 0 || static_cast<std::size_t>(n) >= group.Texts->size())
        return ErrorText;
    return (*group.Texts)[static_cast<std::size_t>(n)];
}

void TEXTS::FreeGroup(std::int32_t Group)
{
    if (Group < 0)
        Group = MCurrentGroup;
    if (Group >= 0 && Group < GetGroupCount())
        MGroups[static_cast<std::size_t>(Group)].Texts.reset();
}

void TEXTS::Close()
{
    MGroups.clear();
    MOpened = false;
}

bool TEXTS::IsLoaded(std::int32_t Group) const
{
    return Group >= 0 && Group < GetGroupCount() && MGroups[static_cast<std::size_t>(Group)].Texts.has_value();
}

} // namespace Vorlix
