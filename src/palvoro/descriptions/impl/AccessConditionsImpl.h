#pragma once
// The "AccessConditions" section: a kept element, the availability, the use statement and the
// notes, written in this order after what the section did not read.
#include <memory>
#include <string>

#include "palvoro/container/impl/LanguageState.h"
#include "palvoro/container/impl/LinkManager.h"
#include "palvoro/texts/impl/SectionElement.h"

namespace XML {
class TElement;
}
namespace Palvoro {
class TAvailability;
class TLinkedText;
class TUseStatement;
}

namespace PalvoroImpl {

// What the access conditions ask and tell their owner: the study description implements it.
using TAccessConditionsOwner = TLinkManager;

class TAccessConditionsImpl final : public TLinkManager {
public:
    explicit TAccessConditionsImpl(TAccessConditionsOwner* Owner);
    // Reads Element, which it takes over; the owner is set only once reading is done.
    TAccessConditionsImpl(TAccessConditionsOwner* Owner, std::unique_ptr<XML::TElement> Element);
    TAccessConditionsImpl(const TAccessConditionsImpl&) = delete;
    TAccessConditionsImpl& operator=(const TAccessConditionsImpl&) = delete;
    ~TAccessConditionsImpl();

    void SetNotes(const Palvoro::TLinkedText& Notes);

    bool HasContent() const;

    Palvoro::TAvailability* GetAvailability() const { return MAvailability.get(); }
    Palvoro::TUseStatement* GetUseStatement() const { return MUseStatement.get(); }
    Palvoro::TLinkedText GetNotes() const;

    // The "AccessConditions" element, built when needed and owned here until the next change;
    // null when the section has no content.
    const XML::TElement* GetElement();

    bool IsDefaultLanguage() const override;
    std::string GetLanguage() const override;
    bool UseDefaultLanguageFallback() const override;
    void Changed() override;

private:
    void Load();
    TLinkManager* LinkManager() { return this; }

    TAccessConditionsOwner* MOwner = nullptr;
    TSectionElement MElement;
    std::unique_ptr<Palvoro::TAvailability> MAvailability;
    std::unique_ptr<Palvoro::TUseStatement> MUseStatement;
    std::unique_ptr<Palvoro::TLinkedText> MNotes;
    TLanguageState MLanguageState;
};

} // namespace PalvoroImpl
