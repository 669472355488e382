#pragma once
// The recode table of one string or date variable: its distinct values (trimmed, ANSI), each
// given a consecutive numeric code in the order of their bytes when the codes are first asked
// for. Every case of an export looks a value up, so values are found through an open-addressing
// hash index over the entries rather than a tree of string comparisons.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "jovstat/Categories.h"

// The label a code's value takes as a category's label: through UTF-8 and back, which drops
// the control characters XML text cannot hold (all but tab, line feed and carriage return).
std::string CodeLabel(std::string_view Value);
// CodeLabel(Value).size(), without making the label.
std::size_t CodeLabelLength(std::string_view Value);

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
    // The same list put in place of Into's content, without a copy of the whole list.
    void GetCategories(Jovstat::TCategories& Into);
    // The value given code GetFirstCode() + K, K < Size(), numbering the table first.
    const std::string& GetValueOfCode(std::size_t K);
    std::size_t Size() const { return MEntries.size(); }
    // The value added K-th, K < Size(), whether numbered or not.
    const std::string& GetValueAdded(std::size_t K) const { return MEntries[K].Value; }
    std::int32_t GetFirstCode() const { return MFirstCode; }
    bool IsNumbered() const { return MNumbered; }

private:
    struct TEntry {
        std::string Value;
        std::size_t Hash = 0;
        // -1 until numbered.
        std::int32_t Code = -1;
    };
    // The slot of Value in MSlots: the one naming its entry, or the empty one where it would go.
    std::size_t FindSlot(std::string_view Value, std::size_t Hash) const;
    void Grow();

    bool MNumbered = false;
    std::int32_t MFirstCode = 1;
    // In the order added.
    std::vector<TEntry> MEntries;
    // Entry numbers + 1, 0 for an empty slot; a power of two long, at most half full.
    std::vector<std::uint32_t> MSlots;
    // The numbered entries in code order; std::string orders by unsigned bytes, a prefix first:
    // "B" before "a".
    std::vector<std::uint32_t> MOrder;
};
