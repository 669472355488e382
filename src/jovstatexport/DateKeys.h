#pragma once
// Dates as numeric keys, and a small table from such keys to a value: the native set recodes a
// date through its text, and a column of 10^6 dates holds only as many distinct ones as there are
// days in its span, so each date's text and code are made once.
#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "core/Date.h"

namespace JovstatExport {

// A date's parts as one number: equal dates, equal keys.
inline std::int64_t DateKey(const Utils::TDate& Date)
{
    return (std::int64_t(Date.GetYear()) + 1) * 10000 + (Date.GetMonth() + 1) * 100 + (Date.GetDay() + 1);
}

// Keys to values in one flat array of slots, at most half full: a look-up touches one or two
// neighbouring slots, where a node-based map would chase a pointer per entry.
template <typename TValue> class TDateTable {
public:
    // The value held for Key, and whether it was added now (then value-initialised).
    std::pair<TValue*, bool> Find(std::int64_t Key)
    {
        if ((MCount + 1) * 2 > MSlots.size())
            Grow();
        const std::size_t mask = MSlots.size() - 1;
        for (std::size_t at = Spread(Key) & mask;; at = (at + 1) & mask) {
            TSlot& slot = MSlots[at];
            if (!slot.Used) {
                slot = TSlot{Key, TValue(), true};
                ++MCount;
                return {&slot.Value, true};
            }
            if (slot.Key == Key)
                return {&slot.Value, false};
        }
    }

private:
    struct TSlot {
        std::int64_t Key = 0;
        TValue Value{};
        bool Used = false;
    };

    static std::size_t Spread(std::int64_t Key)
    {
        auto h = static_cast<std::uint64_t>(Key) * 0x9E3779B97F4A7C15ull;
        return static_cast<std::size_t>(h ^ (h >> 29));
    }

    void Grow()
    {
        std::vector<TSlot> old(std::max<std::size_t>(64, MSlots.size() * 2));
        old.swap(MSlots);
        MCount = 0;
        for (const TSlot& slot : old)
            if (slot.Used)
                *Find(slot.Key).first = slot.Value;
    }

    std::vector<TSlot> MSlots;
    std::size_t MCount = 0;
};

} // namespace JovstatExport
