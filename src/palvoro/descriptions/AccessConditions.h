#pragma once
// The access conditions of a study description: the availability of the data, the use
// statement and notes. The two sections are changed in place through their own setters.
#include <memory>

namespace PalvoroImpl {
class TAccessConditionsImpl;
}

namespace Palvoro {

class TAvailability;
class TLinkedText;
class TUseStatement;

class TAccessConditions {
public:
    explicit TAccessConditions(std::unique_ptr<PalvoroImpl::TAccessConditionsImpl> Impl);
    TAccessConditions(const TAccessConditions&) = delete;
    TAccessConditions& operator=(const TAccessConditions&) = delete;
    ~TAccessConditions();

    // Replaces the whole text and reports a change, also for an equal one.
    void SetNotes(const TLinkedText& Notes);

    bool HasContent() const;

    // Never null.
    TAvailability* GetAvailability();
    const TAvailability* GetAvailability() const;
    TUseStatement* GetUseStatement();
    const TUseStatement* GetUseStatement() const;
    // A free-standing copy in the active language.
    TLinkedText GetNotes() const;

    PalvoroImpl::TAccessConditionsImpl* GetImpl() { return MImpl.get(); }
    const PalvoroImpl::TAccessConditionsImpl* GetImpl() const { return MImpl.get(); }

private:
    std::unique_ptr<PalvoroImpl::TAccessConditionsImpl> MImpl;
};

} // namespace Palvoro
