#pragma once
// The recode table of one string or date variable: its distinct values (trimmed, ANSI), each
// given a consecutive numeric code in the order of their bytes when the codes are first asked
// for. Values are found by hash, since every case of an export looks one up.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "jovstat/Categories.h"

class AutoRecode {
public:
    // A value held already is not changed.
    void Add(std::string_view Value);
    // Gives the codes MFirstCode, MFirstCode + 1, ... in value order, once.
    void Number();
    // -1 for a value the table does not hold, or one added after numbering.
    std::int32_t GetCode(std::string_view Value);
    // One category per value: the code as value, the text (converted to UTF-8) as label.
    Jovstat::TCategories GetCategories();
    std::size_t Size() const { return MCodes.size(); }
    std::int32_t GetFirstCode() const { return MFirstCode; }
    bool IsNumbered() const { return MNumbered; }

private:
    struct THash {
        using is_transparent = void;
        std::size_t operator()(std::string_view Text) const { return std::hash<std::string_view>()(Text); }
    };

    bool MNumbered = false;
    std::int32_t MFirstCode = 1;
    // The value's code, -1 until numbered.
    std::unordered_map<std::string, std::int32_t, THash, std::equal_to<>> MCodes;
    // The numbered values by code; std::string orders by unsigned bytes, a prefix first: "B"
    // before "a".
    std::vector<const std::string*> MOrder;
};
