#pragma once
// A copy of an owner's language answers, refreshed before each read or write of a text, and the
// own answers of a part while it has no owner.
#include <string>

#include "palvoro/container/impl/LanguageManager.h"

namespace PalvoroImpl {

struct TLanguageState {
    bool MIsDefaultLanguage = true;
    std::string MLanguage;
    bool MUseDefaultLanguageFallback = true;

    // Copies the owner's three answers, asked in this order; without owner nothing changes.
    void Update(const TLanguageManager* Owner)
    {
        if (Owner == nullptr)
            return;
        MIsDefaultLanguage = Owner->IsDefaultLanguage();
        MLanguage = Owner->GetLanguage();
        MUseDefaultLanguageFallback = Owner->UseDefaultLanguageFallback();
    }

    // The owner's answer when there is one, else the own one.
    bool IsDefaultLanguage(const TLanguageManager* Owner) const
    {
        return Owner ? Owner->IsDefaultLanguage() : MIsDefaultLanguage;
    }
    std::string GetLanguage(const TLanguageManager* Owner) const
    {
        return Owner ? Owner->GetLanguage() : MLanguage;
    }
    bool UseDefaultLanguageFallback(const TLanguageManager* Owner) const
    {
        return Owner ? Owner->UseDefaultLanguageFallback() : MUseDefaultLanguageFallback;
    }
};

} // namespace PalvoroImpl
