#pragma once
// The "Availability" section: a kept element, the media (default in the attribute "Media",
// translations in "Media" children), the storage-location list and six linked texts.
#include <memory>
#include <string>

#include "palvoro/container/impl/LanguageState.h"
#include "palvoro/container/impl/LinkManager.h"
#include "palvoro/texts/LinkedText.h"
#include "palvoro/texts/impl/MultilingualField.h"
#include "palvoro/texts/impl/SectionElement.h"

namespace XML {
class TElement;
}
namespace Palvoro {
class TStorageLocations;
}

namespace PalvoroImpl {

// What the availability asks and tells its owner: the access conditions implement it.
using TAvailabilityOwner = TLinkManager;

class TAvailabilityImpl final : public TLinkManager {
public:
    explicit TAvailabilityImpl(TAvailabilityOwner* Owner);
    // Reads Element, which it takes over; the owner is set only once reading is done.
    TAvailabilityImpl(TAvailabilityOwner* Owner, std::unique_ptr<XML::TElement> Element);
    TAvailabilityImpl(const TAvailabilityImpl&) = delete;
    TAvailabilityImpl& operator=(const TAvailabilityImpl&) = delete;
    ~TAvailabilityImpl();

    void SetMedia(const std::string& Media);
    void SetStorageLocations(const Palvoro::TStorageLocations& Locations);
    void SetOriginatingArchive(const Palvoro::TLinkedText& Archive) { *MOriginatingArchive = Archive; }
    void SetStatus(const Palvoro::TLinkedText& Status) { *MStatus = Status; }
    void SetExtent(const Palvoro::TLinkedText& Extent) { *MExtent = Extent; }
    void SetCompleteness(const Palvoro::TLinkedText& Completeness) { *MCompleteness = Completeness; }
    void SetFileCount(const Palvoro::TLinkedText& FileCount) { *MFileCount = FileCount; }
    void SetNotes(const Palvoro::TLinkedText& Notes) { *MNotes = Notes; }

    bool HasContent() const;

    std::string GetMedia() const;
    const Palvoro::TStorageLocations* GetStorageLocations() const { return MStorageLocations.get(); }
    Palvoro::TLinkedText GetOriginatingArchive() const { return *MOriginatingArchive; }
    Palvoro::TLinkedText GetStatus() const { return *MStatus; }
    Palvoro::TLinkedText GetExtent() const { return *MExtent; }
    Palvoro::TLinkedText GetCompleteness() const { return *MCompleteness; }
    Palvoro::TLinkedText GetFileCount() const { return *MFileCount; }
    Palvoro::TLinkedText GetNotes() const { return *MNotes; }

    // The "Availability" element, built when needed and owned here until the next change; null
    // when the availability has no content.
    const XML::TElement* GetElement();

    bool IsDefaultLanguage() const override;
    std::string GetLanguage() const override;
    bool UseDefaultLanguageFallback() const override;
    void Changed() override;

private:
    void Load();
    void UpdateLanguage() const;
    TLinkManager* LinkManager() { return this; }

    TAvailabilityOwner* MOwner = nullptr;
    TSectionElement MElement;
    TMultilingualField MMedia;
    std::unique_ptr<Palvoro::TStorageLocations> MStorageLocations;
    std::unique_ptr<Palvoro::TLinkedText> MOriginatingArchive;
    std::unique_ptr<Palvoro::TLinkedText> MStatus;
    std::unique_ptr<Palvoro::TLinkedText> MExtent;
    std::unique_ptr<Palvoro::TLinkedText> MCompleteness;
    std::unique_ptr<Palvoro::TLinkedText> MFileCount;
    std::unique_ptr<Palvoro::TLinkedText> MNotes;
    mutable TLanguageState MLanguageState;
};

} // namespace PalvoroImpl
