#include "core/Selection.h"

#include <limits>

#include "core/Assert.h"

TSelectionRange::TSelectionRange(std::int32_t First, std::int32_t Last) : MFirst(First), MLast(Last)
{
    // Indices are not negative, so every length fits in 32 bits; a reversed range would have
    // a length of zero or less.
    PALVORO_ASSERT(First>=0);
    PALVORO_ASSERT(First<=Last);
}

TSelection::TSelection(std::initializer_list<TSelectionRange> Ranges)
{
    for (const TSelectionRange& range : Ranges)
        Add(range);
}

void TSelection::Add(const TSelectionRange& Range)
{
    const std::int64_t length = Range.GetLength();
    PALVORO_ASSERT(MSelected+length<=std::numeric_limits<std::int32_t>::max());
    MRanges.push_back(Range);
    MSelected += length;
}

TSelectionRange TSelection::GetSelection(std::int32_t Index) const
{
    PALVORO_ASSERT(Index>=0);
    PALVORO_ASSERT(Index<SelectionsCount());
    return MRanges[static_cast<std::size_t>(Index)];
}

std::int32_t TSelection::SelectedCount() const
{
    return static_cast<std::int32_t>(MSelected);
}
