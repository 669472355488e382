#pragma once
// The use statement of a study's access conditions: on which terms the data may be used. Its two
// access permissions are changed in place through their own setters.
#include <memory>

namespace PalvoroImpl {
class TUseStatementImpl;
}

namespace Palvoro {

class TAccessPermissions;
class TContacts;
class TLinkedText;

class TUseStatement {
public:
    explicit TUseStatement(std::unique_ptr<PalvoroImpl::TUseStatementImpl> Impl);
    TUseStatement(const TUseStatement&) = delete;
    TUseStatement& operator=(const TUseStatement&) = delete;
    ~TUseStatement();

    // Each replaces the whole value and reports a change, also for an equal one.
    void SetRestrictions(const TLinkedText& Restrictions);
    void SetContacts(const TContacts& Contacts);
    void SetCitationRequirement(const TLinkedText& Requirement);
    void SetDepositRequirement(const TLinkedText& Requirement);
    void SetConditions(const TLinkedText& Conditions);
    void SetDisclaimer(const TLinkedText& Disclaimer);

    bool HasContent() const;

    // Never null.
    TAccessPermissions* GetConfidentialityDeclaration();
    const TAccessPermissions* GetConfidentialityDeclaration() const;
    TAccessPermissions* GetSpecialPermissions();
    const TAccessPermissions* GetSpecialPermissions() const;
    // Free-standing copies in the active language.
    TLinkedText GetRestrictions() const;
    const TContacts* GetContacts() const;
    TLinkedText GetCitationRequirement() const;
    TLinkedText GetDepositRequirement() const;
    TLinkedText GetConditions() const;
    TLinkedText GetDisclaimer() const;

    PalvoroImpl::TUseStatementImpl* GetImpl() { return MImpl.get(); }
    const PalvoroImpl::TUseStatementImpl* GetImpl() const { return MImpl.get(); }

private:
    std::unique_ptr<PalvoroImpl::TUseStatementImpl> MImpl;
};

} // namespace Palvoro
