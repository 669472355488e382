#include "jovstatexport/impl/SpssStringMissing.h"

#include <algorithm>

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

TSpssStringMissingAsRead::TSpssStringMissingAsRead(const JovstatExts::VarMissInfo& Missing, std::int32_t Width,
                                                   TWritten Written)
    : MMissing(Missing), MWritten(std::move(Written))
{
    for (const std::string& value : SpssStringMissingValues(Missing, Width))
        MCodes.push_back(AsRead(value));
}

std::string TSpssStringMissingAsRead::AsRead(std::string_view Text) const
{
    std::string text = MWritten ? MWritten(Text) : std::string(Text);
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

bool TSpssStringMissingAsRead::TakenForMissing(std::string_view Text) const
{
    if (MCodes.empty() || MMissing.IsMissing(std::string(Text)))
        return false;
    return std::find(MCodes.begin(), MCodes.end(), AsRead(Text)) != MCodes.end();
}

} // namespace JovstatExportImpl
