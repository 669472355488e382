#pragma once
// The version statement: a kept "Version" element (what the version does not read stays in it),
// the fields read out of it, and the element last built for writing.
#include <memory>
#include <string>

#include "core/Date.h"
#include "palvoro/container/impl/LanguageState.h"
#include "palvoro/container/impl/LinkManager.h"
#include "palvoro/texts/impl/MultilingualField.h"
#include "palvoro/container/impl/PartsManager.h"

namespace XML {
class TElement;
}
namespace Palvoro {
class TLinkedText;
class TVersion;
}

namespace PalvoroImpl {

class TVersionImpl;
using TVersionOwner = TPartsManager<Palvoro::TVersion, TVersionImpl>;

class TVersionImpl final : public TLinkManager {
public:
    explicit TVersionImpl(TVersionOwner* Owner);
    // Reads Element, which it takes over; the owner learns nothing of the reading.
    TVersionImpl(TVersionOwner* Owner, std::unique_ptr<XML::TElement> Element);
    TVersionImpl(const TVersionImpl&) = delete;
    TVersionImpl& operator=(const TVersionImpl&) = delete;
    ~TVersionImpl();

    void SetText(const Palvoro::TLinkedText& Text);
    void SetType(const std::string& Type);
    void SetDate(const Utils::TDate& Date);
    void SetResponsibility(const Palvoro::TLinkedText& Responsibility);
    void SetAffiliation(const std::string& Affiliation);
    void SetNotes(const Palvoro::TLinkedText& Notes);

    bool HasContent() const;

    Palvoro::TLinkedText GetText() const;
    std::string GetType() const;
    Utils::TDate GetDate() const;
    Palvoro::TLinkedText GetResponsibility() const;
    std::string GetAffiliation() const;
    Palvoro::TLinkedText GetNotes() const;

    // The "Version" element, built when needed and owned by the version until the next change;
    // null when the version has no content.
    const XML::TElement* GetElement();

    bool IsDefaultLanguage() const override;
    std::string GetLanguage() const override;
    bool UseDefaultLanguageFallback() const override;
    void Changed() override;

    void UpdateLanguage() const;

private:
    void Load();
    void BuildElement();

    TVersionOwner* MOwner = nullptr;
    std::unique_ptr<XML::TElement> MElement;
    std::unique_ptr<XML::TElement> MBuiltElement;
    std::unique_ptr<Palvoro::TLinkedText> MText;
    TMultilingualField MType;
    Utils::TDate MDate;
    std::unique_ptr<Palvoro::TLinkedText> MVersionResp;
    TMultilingualField MAffiliation;
    std::unique_ptr<Palvoro::TLinkedText> MNotes;
    mutable TLanguageState MLanguageState;
};

} // namespace PalvoroImpl
