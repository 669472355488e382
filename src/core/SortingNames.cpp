#include "core/SortingNames.h"

#include <array>
#include <map>

#include "core/Assert.h"

namespace Utils {
namespace {

const std::array<std::string, SortingCount>& Names()
{
    static const std::array<std::string, SortingCount> names = {
        "VALUE_ASCENDING", "VALUE_DESCENDING", "LABEL_ASCENDING", "LABEL_DESCENDING",
        "N_ASCENDING",     "N_DESCENDING",     "WN_ASCENDING",    "WN_DESCENDING",
    };
    return names;
}

} // namespace

const std::string& SortingName(std::int32_t Sorting)
{
    PALVORO_ASSERT(Sorting >= 0 && Sorting < SortingCount);
    return Names()[static_cast<std::size_t>(Sorting)];
}

std::int32_t SortingOfName(const std::string& Name)
{
    static const std::map<std::string, std::int32_t> byName = [] {
        std::map<std::string, std::int32_t> table;
        for (std::int32_t k = 0; k < SortingCount; ++k)
            table.emplace(Names()[static_cast<std::size_t>(k)], k);
        return table;
    }();
    const auto found = byName.find(Name);
    return found == byName.end() ? -1 : found->second;
}

} // namespace Utils
