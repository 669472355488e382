#pragma once
// The document description of a study: the documentation's own citation, a guide to it, its
// status, the citation of the source document it was derived from, and notes.
#include <memory>

#include "core/CopyProtected.h"

namespace PalvoroImpl {
class TDocumentDescriptionImpl;
}

namespace Palvoro {

class TCitation;
class TLinkedText;

class TDocumentDescription : public TCopyProtected {
public:
    explicit TDocumentDescription(std::unique_ptr<PalvoroImpl::TDocumentDescriptionImpl> Impl);
    ~TDocumentDescription() override;

    // Every text and its link is copied in; a change is reported also for an equal text.
    void SetGuide(const TLinkedText& Guide);
    void SetStatus(const TLinkedText& Status);
    void SetNotes(const TLinkedText& Notes);

    // The citations are changed through these; never null.
    TCitation* GetCitation();
    const TCitation* GetCitation() const;
    // Free-standing copies in the active language.
    TLinkedText GetGuide() const;
    TLinkedText GetStatus() const;
    TCitation* GetDocSource();
    const TCitation* GetDocSource() const;
    TLinkedText GetNotes() const;

    PalvoroImpl::TDocumentDescriptionImpl* GetImpl() { return MImpl.get(); }
    const PalvoroImpl::TDocumentDescriptionImpl* GetImpl() const { return MImpl.get(); }

private:
    std::unique_ptr<PalvoroImpl::TDocumentDescriptionImpl> MImpl;
};

} // namespace Palvoro
