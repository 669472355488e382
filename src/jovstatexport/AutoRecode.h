#pragma once
// The recode table of one string or date variable: its distinct values (trimmed, ANSI), ordered
// by their bytes, each given a consecutive numeric code when the codes are first asked for.
#include <cstdint>
#include <map>
#include <string>

#include "jovstat/Categories.h"

// One value of the table; a code is given once and never changes.
struct ARValue {
    std::int32_t MCode = -1;
    bool MCodeGiven = false;
    std::string MValue;
};

class AutoRecode {
public:
    // A value held already is not changed.
    void Add(const std::string& Value);
    // Gives the codes MFirstCode, MFirstCode + 1, ... in value order, once.
    void Number();
    // -1 for a value the table does not hold, or one added after numbering.
    std::int32_t GetCode(const std::string& Value);
    // One category per value: the code as value, the text (converted to UTF-8) as label.
    Jovstat::TCategories GetCategories();
    std::size_t Size() const { return MValues.size(); }
    std::int32_t GetFirstCode() const { return MFirstCode; }
    bool IsNumbered() const { return MNumbered; }

private:
    bool MNumbered = false;
    std::int32_t MFirstCode = 1;
    // std::string orders by unsigned bytes, a prefix first: "B" before "a".
    std::map<std::string, ARValue> MValues;
};
