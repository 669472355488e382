#pragma once
// The description of one dataset's data file: its name, contents, production place, processing
// checks and status, treatment of missing data, version and notes.
#include <memory>
#include <string>

#include "core/CopyProtected.h"

namespace PalvoroImpl {
class TFileDescriptionImpl;
}

namespace Palvoro {

class TLinkedText;
class TVersion;

class TFileDescription : public TCopyProtected {
public:
    explicit TFileDescription(std::unique_ptr<PalvoroImpl::TFileDescriptionImpl> Impl);
    ~TFileDescription() override;

    // Every text and its link is copied in; a change is reported also for an equal text.
    void SetFileContents(const TLinkedText& Text);
    void SetProductionPlace(const TLinkedText& Text);
    void SetProcessingChecks(const TLinkedText& Text);
    void SetProcessingStatus(const TLinkedText& Text);
    void SetMissingData(const TLinkedText& Text);
    void SetNotes(const TLinkedText& Text);

    // The name of the data file as stored; empty when not given. It cannot be set.
    std::string GetFileName() const;
    // Free-standing copies in the active language.
    TLinkedText GetFileContents() const;
    TLinkedText GetProductionPlace() const;
    TLinkedText GetProcessingChecks() const;
    TLinkedText GetProcessingStatus() const;
    TLinkedText GetMissingData() const;
    // Changed through the pointer; never null.
    TVersion* GetVersion();
    const TVersion* GetVersion() const;
    TLinkedText GetNotes() const;

    PalvoroImpl::TFileDescriptionImpl* GetImpl() { return MImpl.get(); }
    const PalvoroImpl::TFileDescriptionImpl* GetImpl() const { return MImpl.get(); }

private:
    std::unique_ptr<PalvoroImpl::TFileDescriptionImpl> MImpl;
};

} // namespace Palvoro
