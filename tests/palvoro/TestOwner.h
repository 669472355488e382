#pragma once
// A stand-in for the owner chain of model parts in tests: it answers the three language
// questions from settable values and counts the change notices it receives.
//
//   Testing::TTestOwner<> owner;                       // a TLinkManager
//   Testing::TTestOwner<PalvoroImpl::TPartsManager<Palvoro::TUniverse, PalvoroImpl::TUniverseImpl>> parts;
//   owner.UseLanguage("NO");                           // a study language, fallback on
//   owner.UseLanguage("NO", false);                    // ... fallback off
//   owner.UseDefaultLanguage();
//   EXPECT_EQ(owner.ChangeCount(), 1);
#include <string>

#include "palvoro/container/impl/LinkManager.h"

namespace Testing {

template <typename TInterface = PalvoroImpl::TLinkManager>
class TTestOwner : public TInterface {
public:
    TTestOwner() = default;
    TTestOwner(const TTestOwner&) = delete;
    TTestOwner& operator=(const TTestOwner&) = delete;
    ~TTestOwner() = default;

    void UseDefaultLanguage(bool Fallback = true) { SetLanguageState(true, std::string(), Fallback); }
    void UseLanguage(const std::string& Code, bool Fallback = true) { SetLanguageState(false, Code, Fallback); }
    // Any combination, also a default-language flag together with a code.
    void SetLanguageState(bool IsDefault, const std::string& Code, bool Fallback)
    {
        MIsDefault = IsDefault;
        MCode = Code;
        MFallback = Fallback;
    }

    int ChangeCount() const { return MChanges; }
    void ResetChanges() { MChanges = 0; }

    bool IsDefaultLanguage() const override { return MIsDefault; }
    std::string GetLanguage() const override { return MCode; }
    bool UseDefaultLanguageFallback() const override { return MFallback; }
    void Changed() override { ++MChanges; }

private:
    bool MIsDefault = true;
    std::string MCode;
    bool MFallback = true;
    int MChanges = 0;
};

} // namespace Testing
