#pragma once
// The "UseStmt" section: a kept element, the confidentiality declaration and the special
// permissions (each an "AccessPerm" told apart only by its wrapper, "ConfDecl" or
// "SpecialPerm"), five linked texts and the contact list.
#include <memory>
#include <string>

#include "palvoro/container/impl/LanguageState.h"
#include "palvoro/container/impl/LinkManager.h"
#include "palvoro/lists/impl/ContactsImpl.h"
#include "palvoro/texts/impl/SectionElement.h"

namespace XML {
class TElement;
}
namespace Palvoro {
class TAccessPermissions;
class TLinkedText;
}

namespace PalvoroImpl {

// What the use statement asks and tells its owner: the access conditions implement it.
using TUseStatementOwner = TLinkManager;

// The texts and permissions see the statement as their link manager, the contact list as its
// contacts owner; both reach the same four operations.
class TUseStatementImpl final : public TLinkManager, public TContactsOwner {
public:
    explicit TUseStatementImpl(TUseStatementOwner* Owner);
    // Reads Element, which it takes over; the owner is set only once reading is done.
    TUseStatementImpl(TUseStatementOwner* Owner, std::unique_ptr<XML::TElement> Element);
    TUseStatementImpl(const TUseStatementImpl&) = delete;
    TUseStatementImpl& operator=(const TUseStatementImpl&) = delete;
    ~TUseStatementImpl();

    void SetRestrictions(const Palvoro::TLinkedText& Restrictions);
    void SetContacts(const Palvoro::TContacts& Contacts);
    void SetCitationRequirement(const Palvoro::TLinkedText& Requirement);
    void SetDepositRequirement(const Palvoro::TLinkedText& Requirement);
    void SetConditions(const Palvoro::TLinkedText& Conditions);
    void SetDisclaimer(const Palvoro::TLinkedText& Disclaimer);

    bool HasContent() const;

    Palvoro::TAccessPermissions* GetConfidentialityDeclaration() const { return MConfidentialityDeclaration.get(); }
    Palvoro::TAccessPermissions* GetSpecialPermissions() const { return MSpecialPermissions.get(); }
    Palvoro::TLinkedText GetRestrictions() const;
    const Palvoro::TContacts* GetContacts() const { return MContacts.get(); }
    Palvoro::TLinkedText GetCitationRequirement() const;
    Palvoro::TLinkedText GetDepositRequirement() const;
    Palvoro::TLinkedText GetConditions() const;
    Palvoro::TLinkedText GetDisclaimer() const;

    // The "UseStmt" element, built when needed and owned here until the next change; null when
    // the statement has no content.
    const XML::TElement* GetElement();

    bool IsDefaultLanguage() const override;
    std::string GetLanguage() const override;
    bool UseDefaultLanguageFallback() const override;
    void Changed() override;

private:
    void Load();
    std::unique_ptr<Palvoro::TAccessPermissions> LoadPermissions(const std::string& Wrapper);
    TLinkManager* LinkManager() { return this; }
    TContactsOwner* ContactsOwner() { return this; }

    TUseStatementOwner* MOwner = nullptr;
    TSectionElement MElement;
    std::unique_ptr<Palvoro::TAccessPermissions> MConfidentialityDeclaration;
    std::unique_ptr<Palvoro::TAccessPermissions> MSpecialPermissions;
    std::unique_ptr<Palvoro::TLinkedText> MRestrictions;
    std::unique_ptr<Palvoro::TContacts> MContacts;
    std::unique_ptr<Palvoro::TLinkedText> MCitationRequirement;
    std::unique_ptr<Palvoro::TLinkedText> MDepositRequirement;
    std::unique_ptr<Palvoro::TLinkedText> MConditions;
    std::unique_ptr<Palvoro::TLinkedText> MDisclaimer;
    TLanguageState MLanguageState;
};

} // namespace PalvoroImpl
