#pragma once
// A registry path that several components share, such as "Software\Palvoro\Ombrix\". Users append
// to it without a separator: the key always ends with "\".
#include <QObject>
#include <string>

namespace Components {

// Normalises a key: names between "\" lose leading blanks and trailing blanks and control
// characters; empty names go; each remaining name is followed by "\". Empty when none remains.
std::string ValidateKey(const std::string& Key);

class TRegistryKey : public QObject {
public:
    static constexpr const char* DefaultKey = "Software\\Your Company\\Your Application\\";

    explicit TRegistryKey(QObject* Owner = nullptr);

    const std::string& Key() const { return MKey; }
    // Stores ValidateKey(Value), or DefaultKey when that is empty; the same text changes nothing.
    void SetKey(const std::string& Value);

private:
    std::string MKey = DefaultKey;
};

} // namespace Components
