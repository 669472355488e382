#pragma once
// A set of case or element indices held as index ranges, read range by range in order.
#include <cstdint>
#include <initializer_list>
#include <vector>

// Inclusive at both ends; 0 <= First <= Last.
class TSelectionRange {
public:
    TSelectionRange(std::int32_t First, std::int32_t Last);

    std::int32_t GetFirst() const { return MFirst; }
    std::int32_t GetLast() const { return MLast; }
    std::int32_t GetLength() const { return MLast - MFirst + 1; }

private:
    std::int32_t MFirst;
    std::int32_t MLast;
};

class TSelection {
public:
    TSelection() = default;
    TSelection(std::initializer_list<TSelectionRange> Ranges);

    // Appends a range as given: ranges are neither sorted nor merged, and readers walk them in
    // the order added. The total of the lengths must stay within 32 bits.
    void Add(const TSelectionRange& Range);
    void Add(std::int32_t First, std::int32_t Last) { Add(TSelectionRange(First, Last)); }

    std::int32_t SelectionsCount() const { return static_cast<std::int32_t>(MRanges.size()); }
    TSelectionRange GetSelection(std::int32_t Index) const;
    std::int32_t SelectedCount() const;

private:
    std::vector<TSelectionRange> MRanges;
    std::int64_t MSelected = 0;
};
