#pragma once
// The "FileDesc" section of a dataset: a kept element (what the section does not read stays in
// it), the file name, six linked texts and the version, and the element last built for writing.
#include <memory>
#include <string>

#include "core/CopyProtected.h"
#include "palvoro/container/impl/LanguageState.h"
#include "palvoro/container/impl/LinkManager.h"
#include "palvoro/container/impl/PartsManager.h"
#include "palvoro/texts/impl/SectionElement.h"

namespace XML {
class TElement;
}
namespace Palvoro {
class TLinkedText;
class TVersion;
}

namespace PalvoroImpl {

class TDatasetImpl;
class TVersionImpl;
using TFileDescriptionVersionOwner = TPartsManager<Palvoro::TVersion, TVersionImpl>;

class TFileDescriptionImpl final : public TCopyProtected, public TLinkManager, public TFileDescriptionVersionOwner {
public:
    explicit TFileDescriptionImpl(TDatasetImpl* Owner);
    // Reads a block's root element, which it takes over; one of another name is a damaged file.
    // The dataset is told nothing of the reading.
    TFileDescriptionImpl(TDatasetImpl* Owner, std::unique_ptr<XML::TElement> Element);
    ~TFileDescriptionImpl() override;

    void SetFileContents(const Palvoro::TLinkedText& Text);
    void SetProductionPlace(const Palvoro::TLinkedText& Text);
    void SetProcessingChecks(const Palvoro::TLinkedText& Text);
    void SetProcessingStatus(const Palvoro::TLinkedText& Text);
    void SetMissingData(const Palvoro::TLinkedText& Text);
    void SetNotes(const Palvoro::TLinkedText& Text);

    std::string GetFileName() const { return MFileName; }
    Palvoro::TLinkedText GetFileContents() const;
    Palvoro::TLinkedText GetProductionPlace() const;
    Palvoro::TLinkedText GetProcessingChecks() const;
    Palvoro::TLinkedText GetProcessingStatus() const;
    Palvoro::TLinkedText GetMissingData() const;
    Palvoro::TVersion* GetVersion() const { return MVersion.get(); }
    Palvoro::TLinkedText GetNotes() const;

    bool HasContent() const;
    // The "FileDesc" element to store, built when needed and owned here until the next change;
    // null when the section has no content.
    XML::TElement* GetElement();

    bool IsDefaultLanguage() const override;
    std::string GetLanguage() const override;
    bool UseDefaultLanguageFallback() const override;
    // Drops the built element and tells the dataset that its block must be rewritten.
    void Changed() override;

private:
    void Load();
    TLinkManager* LinkManager() { return this; }
    TFileDescriptionVersionOwner* VersionOwner() { return this; }

    TDatasetImpl* MOwner = nullptr;
    TSectionElement MElement;
    std::string MFileName;
    std::unique_ptr<Palvoro::TLinkedText> MFileContents;
    std::unique_ptr<Palvoro::TLinkedText> MProductionPlace;
    std::unique_ptr<Palvoro::TLinkedText> MProcessingChecks;
    std::unique_ptr<Palvoro::TLinkedText> MProcessingStatus;
    std::unique_ptr<Palvoro::TLinkedText> MMissingData;
    std::unique_ptr<Palvoro::TVersion> MVersion;
    std::unique_ptr<Palvoro::TLinkedText> MNotes;
    TLanguageState MLanguageState;
};

} // namespace PalvoroImpl
