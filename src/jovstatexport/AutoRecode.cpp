#include "jovstatexport/AutoRecode.h"

#include "core/Unicode.h"

void AutoRecode::Add(const std::string& Value)
{
    auto found = MValues.find(Value);
    if (found != MValues.end())
        return;
    ARValue element;
    element.MValue = Value;
    MValues.emplace_hint(found, Value, element);
}

void AutoRecode::Number()
{
    if (MNumbered)
        return;
    std::int32_t code = MFirstCode;
    for (auto& [value, element] : MValues) {
        if (!element.MCodeGiven) {
            element.MCode = code;
            element.MCodeGiven = true;
        }
        ++code;
    }
    MNumbered = true;
}

std::int32_t AutoRecode::GetCode(const std::string& Value)
{
    Number();
    auto found = MValues.find(Value);
    return found == MValues.end() ? -1 : found->second.MCode;
}

Jovstat::TCategories AutoRecode::GetCategories()
{
    Number();
    Jovstat::TCategories categories;
    for (const auto& [value, element] : MValues)
        if (element.MCodeGiven)
            categories.Add(Jovstat::TCategory(static_cast<double>(element.MCode), Unicode::AnsiToUTF8(value)));
    return categories;
}
