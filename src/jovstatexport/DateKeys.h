#pragma once
// A table from dates to a value: the native set recodes a date through its text, and a column of
// 10^6 dates holds only as many distinct ones as there are days in its span, so each date's text
// and code are made once. The slots of a year lie together and are made when the year is first
// met: a look-up is two loads from a few hundred kilobytes, where a hash map would wander.
#include <array>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "core/Date.h"

namespace JovstatExport {

template <typename TValue> class TDateTable {
public:
    // The value held for Date, and whether it was added now (then value-initialised).
    std::pair<TValue*, bool> Find(const Utils::TDate& Date)
    {
        // An unset part is -1: every part plus one is a small index.
        const auto year = static_cast<std::size_t>(Date.GetYear() + 1);
        const auto day = static_cast<std::size_t>((Date.GetMonth() + 1) * 33 + (Date.GetDay() + 1));
        if (year >= MYears.size())
            MYears.resize(year + 1);
        if (!MYears[year])
            MYears[year] = std::make_unique<TYear>();
        TYear& slots = *MYears[year];
        const bool added = !slots.Used[day];
        slots.Used[day] = true;
        return {&slots.Values[day], added};
    }

private:
    // Month plus one 0 (none) to 13, day plus one 0 (none) to 32.
    static constexpr std::size_t DaysOfYear = 14 * 33;
    struct TYear {
        std::array<TValue, DaysOfYear> Values{};
        std::array<bool, DaysOfYear> Used{};
    };
    std::vector<std::unique_ptr<TYear>> MYears;
};

} // namespace JovstatExport
