#pragma once
// The "DocDesc" section of a study. Its fields have no reader yet: the section keeps the element it
// was read from and hands it back unchanged, so storing it loses nothing.
#include <memory>
#include <string>

#include "core/CopyProtected.h"
#include "palvoro/container/impl/KeptSection.h"

namespace XML {
class TElement;
}

namespace PalvoroImpl {

class TStudyImpl;

class TDocumentDescriptionImpl : public TCopyProtected {
public:
    // An empty section.
    explicit TDocumentDescriptionImpl(TStudyImpl* Owner);
    // A section read from its block; a root element of another name is a damaged file.
    TDocumentDescriptionImpl(TStudyImpl* Owner, std::unique_ptr<XML::TElement> Element);
    ~TDocumentDescriptionImpl() override;

    // The "DocDesc" element to store, owned by the section; null when the section is empty.
    XML::TElement* GetElement();

    // Tells the study that the section changed.
    void Changed();

    bool IsDefaultLanguage() const;
    std::string GetLanguage() const;
    bool UseDefaultLanguageFallback() const;

private:
    TStudyImpl* MOwner;
    TKeptSection MSection;
};

} // namespace PalvoroImpl
