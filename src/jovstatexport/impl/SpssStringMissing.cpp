#include "jovstatexport/impl/SpssStringMissing.h"

#include <algorithm>

#include "computing/VarMissInfo.h"

namespace JovstatExportImpl {

std::vector<std::string> SpssStringMissingValues(const JovstatExts::VarMissInfo& Missing, std::int32_t Width)
{
    const std::size_t longest = std::min<std::size_t>(8, static_cast<std::size_t>(std::max(Width, std::int32_t{1})));
    std::vector<std::string> values;
    for (std::size_t i = 0; i < Missing.StringCount() && values.size() < 3; ++i) {
        std::string value = Missing.GetStringMissing(static_cast<unsigned>(i)).Value;
        value.erase(value.find_last_not_of(' ') + 1);
        if (value.size() <= longest)
            values.push_back(std::move(value));
    }
    return values;
}

} // namespace JovstatExportImpl
