#pragma once
// The "ExternalResources" section of a study. Its fields have no reader yet: the section keeps the element it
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

class TExternalResourcesImpl : public TCopyProtected {
public:
    // An empty section.
    explicit TExternalResourcesImpl(TStudyImpl* Owner);
    // A section read from its block; a root element of another name is a damaged file.
    TExternalResourcesImpl(TStudyImpl* Owner, std::unique_ptr<XML::TElement> Element);
    ~TExternalResourcesImpl() override;

    // The "ExternalResources" element to store, owned by the section; null when the section is empty.
    XML::TElement* GetElement();

    // Tells the study that the section changed.
    void Changed();

    bool IsDefaultLanguage() const;
    std::string GetLanguage() const;
    bool UseDefaultLanguageFallback() const;

    // The study's save runs these around its update: inside it the section prepares the blocks of
    // its resource descriptions (false when a block cannot be had), after it the section writes
    // them. A section that keeps its element holds no descriptions of its own, so both have
    // nothing to do.
    bool SaveDescriptions();
    void AfterSave();

private:
    TStudyImpl* MOwner;
    TKeptSection MSection;
};

} // namespace PalvoroImpl
