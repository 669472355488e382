#pragma once
// The "DocDesc" section: a kept element (what the section does not read stays in it), the two
// citations and three linked texts, and the element last built for writing.
#include <memory>
#include <string>

#include "core/CopyProtected.h"
#include "palvoro/container/impl/LanguageState.h"
#include "palvoro/container/impl/LinkManager.h"
#include "palvoro/descriptions/impl/CitationImpl.h"
#include "palvoro/texts/impl/SectionElement.h"

namespace XML {
class TElement;
}
namespace Palvoro {
class TCitation;
class TLinkedText;
}

namespace PalvoroImpl {

class TStudyImpl;

// The texts see the section as their link manager, the citations as their citation owner; both
// reach the same four operations.
class TDocumentDescriptionImpl final : public TCopyProtected, public TLinkManager, public TCitationOwner {
public:
    explicit TDocumentDescriptionImpl(TStudyImpl* Owner);
    // Reads a block's root element, which it takes over; one of another name is a damaged file.
    // The study is told nothing of the reading.
    TDocumentDescriptionImpl(TStudyImpl* Owner, std::unique_ptr<XML::TElement> Element);
    ~TDocumentDescriptionImpl() override;

    void SetGuide(const Palvoro::TLinkedText& Guide);
    void SetStatus(const Palvoro::TLinkedText& Status);
    void SetNotes(const Palvoro::TLinkedText& Notes);

    Palvoro::TCitation* GetCitation() const { return MCitation.get(); }
    Palvoro::TLinkedText GetGuide() const;
    Palvoro::TLinkedText GetStatus() const;
    Palvoro::TCitation* GetDocSource() const { return MDocSource.get(); }
    Palvoro::TLinkedText GetNotes() const;

    bool HasContent() const;
    // The "DocDesc" element to store, built when needed and owned here until the next change;
    // null when the section has no content.
    XML::TElement* GetElement();

    bool IsDefaultLanguage() const override;
    std::string GetLanguage() const override;
    bool UseDefaultLanguageFallback() const override;
    // Drops the built element and tells the study that its block must be rewritten.
    void Changed() override;

private:
    void Load();
    TLinkManager* LinkManager() { return this; }
    TCitationOwner* CitationOwner() { return this; }

    TStudyImpl* MOwner = nullptr;
    TSectionElement MElement;
    std::unique_ptr<Palvoro::TCitation> MCitation;
    std::unique_ptr<Palvoro::TLinkedText> MGuide;
    std::unique_ptr<Palvoro::TLinkedText> MStatus;
    std::unique_ptr<Palvoro::TCitation> MDocSource;
    std::unique_ptr<Palvoro::TLinkedText> MNotes;
    TLanguageState MLanguageState;
};

} // namespace PalvoroImpl
