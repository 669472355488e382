#pragma once
// The distributor statement of a citation: who distributes the work, whom to contact, who
// deposited it and when it was deposited and distributed. The depositor texts and the dates are
// the same in every study language.
#include <memory>
#include <string>

namespace PalvoroImpl {
class TDistributorStatementImpl;
}
namespace Utils {
class TDate;
}

namespace Palvoro {

class TContacts;
class TDistributors;

class TDistributorStatement {
public:
    explicit TDistributorStatement(std::unique_ptr<PalvoroImpl::TDistributorStatementImpl> Impl);
    TDistributorStatement(const TDistributorStatement&) = delete;
    TDistributorStatement& operator=(const TDistributorStatement&) = delete;
    ~TDistributorStatement();

    // The lists report a change on every call, also for an equal list; texts and dates only
    // when the value differs.
    void SetDistributors(const TDistributors& Distributors);
    void SetContacts(const TContacts& Contacts);
    void SetDepositorName(const std::string& Name);
    void SetDepositorAbbreviation(const std::string& Abbreviation);
    void SetDepositorAffiliation(const std::string& Affiliation);
    void SetDepositDate(const Utils::TDate& Date);
    void SetDistributionDate(const Utils::TDate& Date);

    bool HasContent() const;

    const TDistributors* GetDistributors() const;
    const TContacts* GetContacts() const;
    // As stored.
    std::string GetDepositorName() const;
    std::string GetDepositorAbbreviation() const;
    std::string GetDepositorAffiliation() const;
    Utils::TDate GetDepositDate() const;
    Utils::TDate GetDistributionDate() const;

    PalvoroImpl::TDistributorStatementImpl* GetImpl() { return MImpl.get(); }
    const PalvoroImpl::TDistributorStatementImpl* GetImpl() const { return MImpl.get(); }

private:
    std::unique_ptr<PalvoroImpl::TDistributorStatementImpl> MImpl;
};

} // namespace Palvoro
