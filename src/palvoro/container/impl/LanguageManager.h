#pragma once
// The questions every text of the model asks its owner before it reads or writes: the chain of
// owners ends at the study, which answers from its extended study information.
#include <string>

namespace PalvoroImpl {

class TLanguageManager {
public:
    // Texts are to be taken from their default (plain) value.
    virtual bool IsDefaultLanguage() const = 0;
    // The active study language code, as stored.
    virtual std::string GetLanguage() const = 0;
    // A text missing in the active language reads as its default text.
    virtual bool UseDefaultLanguageFallback() const = 0;

protected:
    TLanguageManager() = default;
    TLanguageManager(const TLanguageManager&) = default;
    TLanguageManager& operator=(const TLanguageManager&) = default;
    // Owners are never deleted through this interface.
    ~TLanguageManager() = default;
};

} // namespace PalvoroImpl
