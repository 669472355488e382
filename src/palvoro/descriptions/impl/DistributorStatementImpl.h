#pragma once
// The distributor statement: a kept "DistributorStmt" element (what it does not read stays in
// it), the distributor and contact lists, the depositor texts, the deposit and distribution
// dates (each a wrapper child holding a "Date"), and the element last built for writing.
#include <memory>
#include <string>

#include "core/Date.h"
#include "palvoro/container/impl/LanguageState.h"
#include "palvoro/container/impl/LinkManager.h"
#include "palvoro/lists/impl/ContactsImpl.h"
#include "palvoro/texts/impl/SectionElement.h"

namespace XML {
class TElement;
}
namespace Palvoro {
class TDistributors;
}

namespace PalvoroImpl {

// The distributor list sees the statement as its link manager, the contact list (whose owners
// are of two classes) as its contacts owner; both reach the same four operations.
class TDistributorStatementImpl final : public TLinkManager, public TContactsOwner {
public:
    // Owner: the citation, through the interface it offers its parts.
    explicit TDistributorStatementImpl(TLinkManager* Owner);
    // Reads Element, which it takes over; the owner is set only once reading is done.
    TDistributorStatementImpl(TLinkManager* Owner, std::unique_ptr<XML::TElement> Element);
    TDistributorStatementImpl(const TDistributorStatementImpl&) = delete;
    TDistributorStatementImpl& operator=(const TDistributorStatementImpl&) = delete;
    ~TDistributorStatementImpl();

    void SetDistributors(const Palvoro::TDistributors& Distributors);
    void SetContacts(const Palvoro::TContacts& Contacts);
    void SetDepositorName(const std::string& Name);
    void SetDepositorAbbreviation(const std::string& Abbreviation);
    void SetDepositorAffiliation(const std::string& Affiliation);
    void SetDepositDate(const Utils::TDate& Date);
    void SetDistributionDate(const Utils::TDate& Date);

    bool HasContent() const;

    const Palvoro::TDistributors* GetDistributors() const { return MDistributors.get(); }
    const Palvoro::TContacts* GetContacts() const { return MContacts.get(); }
    std::string GetDepositorName() const { return MDepositorName; }
    std::string GetDepositorAbbreviation() const { return MDepositorAbbr; }
    std::string GetDepositorAffiliation() const { return MDepositorAff; }
    Utils::TDate GetDepositDate() const { return MDepositDate; }
    Utils::TDate GetDistributionDate() const { return MDistributionDate; }

    // The "DistributorStmt" element, built when needed and owned here until the next change;
    // null when the statement has no content.
    const XML::TElement* GetElement();

    bool IsDefaultLanguage() const override;
    std::string GetLanguage() const override;
    bool UseDefaultLanguageFallback() const override;
    void Changed() override;

private:
    void Load();
    Utils::TDate LoadWrappedDate(const std::string& Wrapper);
    void SetText(std::string& Field, const std::string& Value);
    void SetWrappedDate(Utils::TDate& Field, const std::string& Wrapper, const Utils::TDate& Date);
    TLinkManager* LinkManager() { return this; }
    TContactsOwner* ContactsOwner() { return this; }

    TLinkManager* MOwner = nullptr;
    TSectionElement MElement;
    std::unique_ptr<Palvoro::TDistributors> MDistributors;
    std::unique_ptr<Palvoro::TContacts> MContacts;
    std::string MDepositorName;
    std::string MDepositorAbbr;
    std::string MDepositorAff;
    Utils::TDate MDepositDate;
    Utils::TDate MDistributionDate;
    TLanguageState MLanguageState;
};

} // namespace PalvoroImpl
