#include "components/RegistryKey.h"

#include <vector>

namespace Components {

std::string ValidateKey(const std::string& Key)
{
    std::vector<std::string> segments;
    std::string segment;
    auto finish = [&] {
        while (!segment.empty() && static_cast<unsigned char>(segment.back()) <= ' ')
            segment.pop_back();
        if (!segment.empty())
            segments.push_back(segment);
        segment.clear();
    };
    for (char c : Key) {
        if (c == '\\')
            finish();
        else if (!(segment.empty() && c == ' '))
            segment += c;
    }
    finish();
    std::string result;
    for (const std::string& s : segments)
        result += s + "\\";
    return result;
}

TRegistryKey::TRegistryKey(QObject* Owner) : QObject(Owner) {}

void TRegistryKey::SetKey(const std::string& Value)
{
    if (Value == MKey)
        return;
    MKey = ValidateKey(Value);
    if (MKey.empty())
        MKey = DefaultKey;
}

} // namespace Components
