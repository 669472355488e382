#pragma once
// The "StudyDesc" section: a kept element (what the section does not read stays in it), the
// citation, scope, methodology, access conditions and other study materials, and the element
// last built for writing.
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
class TAccessConditions;
class TCitation;
class TMethodology;
class TOtherStudyMaterials;
class TStudyScope;
}

namespace PalvoroImpl {

class TStudyImpl;

// The citation sees the section as its citation owner, the other sections as the interface they
// all ask; both reach the same four operations.
class TStudyDescriptionImpl final : public TCopyProtected, public TLinkManager, public TCitationOwner {
public:
    explicit TStudyDescriptionImpl(TStudyImpl* Owner);
    // Reads a block's root element, which it takes over; one of another name is a damaged file.
    // The study is told nothing of the reading.
    TStudyDescriptionImpl(TStudyImpl* Owner, std::unique_ptr<XML::TElement> Element);
    ~TStudyDescriptionImpl() override;

    Palvoro::TCitation* GetCitation() const { return MCitation.get(); }
    Palvoro::TStudyScope* GetScope() const { return MScope.get(); }
    Palvoro::TMethodology* GetMethodology() const { return MMethodology.get(); }
    Palvoro::TAccessConditions* GetAccessConditions() const { return MAccessConditions.get(); }
    Palvoro::TOtherStudyMaterials* GetOtherStudyMaterials() const { return MOtherStudyMaterials.get(); }

    bool HasContent() const;
    // The "StudyDesc" element to store, built when needed and owned here until the next change;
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
    std::unique_ptr<Palvoro::TStudyScope> MScope;
    std::unique_ptr<Palvoro::TMethodology> MMethodology;
    std::unique_ptr<Palvoro::TAccessConditions> MAccessConditions;
    std::unique_ptr<Palvoro::TOtherStudyMaterials> MOtherStudyMaterials;
    TLanguageState MLanguageState;
};

} // namespace PalvoroImpl
