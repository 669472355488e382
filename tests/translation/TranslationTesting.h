#pragma once
// Shared by the translation tests: database files built from a source in memory, byte-level
// changes to them, and the messages of the loader's error boxes.
#include <cstdint>
#include <string>
#include <vector>

#include "pldb-build/LanguageDBWriter.h"
#include "translation/LanguageDB.h"
#include "tests/core/InternalErrorCatcher.h"
#include "tests/fileutils/TestSupport.h"

namespace Testing {

// A database of the given languages in which every key has the text key + "-" + language.
inline PLDB::TLanguageSource MakeSource(const std::vector<std::string>& Languages,
                                        const std::vector<std::string>& Keys, const std::string& ID = "TEST_LDB",
                                        std::uint32_t Lowest = 1, std::uint32_t Version = 1)
{
    PLDB::TLanguageSource source;
    source.ID = ID;
    source.LowestVersion = Lowest;
    source.Version = Version;
    source.Languages = Languages;
    for (const std::string& key : Keys)
        for (const std::string& language : Languages)
            source.Texts[key].push_back(key + "-" + language);
    return source;
}

inline void PutUint(std::string& Bytes, std::size_t At, std::uint64_t Value, int Size)
{
    for (int i = 0; i < Size; ++i)
        Bytes[At + static_cast<std::size_t>(i)] = static_cast<char>((Value >> (8 * i)) & 0xFF);
}

inline std::uint64_t GetUint(const std::string& Bytes, std::size_t At, int Size)
{
    std::uint64_t value = 0;
    for (int i = Size - 1; i >= 0; --i)
        value = value << 8 | static_cast<unsigned char>(Bytes[At + static_cast<std::size_t>(i)]);
    return value;
}

// Stores the file length and the checksum that the bytes now need, so that a change shows only
// where it was meant to.
inline std::string Resealed(std::string Bytes)
{
    PutUint(Bytes, 12, Bytes.size(), 4);
    PutUint(Bytes, 16, Translation::CheckSumOfBytes(std::string_view(Bytes).substr(24)), 8);
    return Bytes;
}

// A file whose one language EN has the given raw block, sealed.
inline std::string WithBlock(const std::string& Block, const std::string& Code = "EN")
{
    std::string bytes = PLDB::BuildLanguageDB(MakeSource({Code}, {"K"}));
    bytes.resize(109);
    PutUint(bytes, 99 + 6, Block.size(), 4);
    return Resealed(bytes + Block);
}

} // namespace Testing
