#include "jovstatexport/AutoRecode.h"

#include <algorithm>

#include "core/Unicode.h"

void AutoRecode::Add(std::string_view Value)
{
    if (MCodes.find(Value) == MCodes.end())
        MCodes.emplace(std::string(Value), -1);
}

void AutoRecode::Number()
{
    if (MNumbered)
        return;
    MOrder.clear();
    MOrder.reserve(MCodes.size());
    for (const auto& entry : MCodes)
        MOrder.push_back(&entry.first);
    std::sort(MOrder.begin(), MOrder.end(), [](const std::string* A, const std::string* B) { return *A < *B; });
    std::int32_t code = MFirstCode;
    for (const std::string* value : MOrder)
        MCodes.find(*value)->second = code++;
    MNumbered = true;
}

std::int32_t AutoRecode::GetCode(std::string_view Value)
{
    Number();
    const auto found = MCodes.find(Value);
    return found == MCodes.end() ? -1 : found->second;
}

Jovstat::TCategories AutoRecode::GetCategories()
{
    Number();
    Jovstat::TCategories categories;
    std::int32_t code = MFirstCode;
    for (const std::string* value : MOrder)
        categories.Add(Jovstat::TCategory(static_cast<double>(code++), Unicode::AnsiToUTF8(*value)));
    return categories;
}
