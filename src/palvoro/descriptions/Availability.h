#pragma once
// The availability of a study's data: media, storage locations, originating archive, status,
// extent, completeness, number of files (a text) and notes.
#include <memory>
#include <string>

namespace PalvoroImpl {
class TAvailabilityImpl;
}

namespace Palvoro {

class TLinkedText;
class TStorageLocations;

class TAvailability {
public:
    explicit TAvailability(std::unique_ptr<PalvoroImpl::TAvailabilityImpl> Impl);
    TAvailability(const TAvailability&) = delete;
    TAvailability& operator=(const TAvailability&) = delete;
    ~TAvailability();

    // In the active language; an equal text changes nothing and reports nothing.
    void SetMedia(const std::string& Media);
    // Each replaces the whole value and reports a change, also for an equal one.
    void SetStorageLocations(const TStorageLocations& Locations);
    void SetOriginatingArchive(const TLinkedText& Archive);
    void SetStatus(const TLinkedText& Status);
    void SetExtent(const TLinkedText& Extent);
    void SetCompleteness(const TLinkedText& Completeness);
    void SetFileCount(const TLinkedText& FileCount);
    void SetNotes(const TLinkedText& Notes);

    bool HasContent() const;

    // In the active language, on one line.
    std::string GetMedia() const;
    const TStorageLocations* GetStorageLocations() const;
    // Free-standing copies in the active language.
    TLinkedText GetOriginatingArchive() const;
    TLinkedText GetStatus() const;
    TLinkedText GetExtent() const;
    TLinkedText GetCompleteness() const;
    TLinkedText GetFileCount() const;
    TLinkedText GetNotes() const;

    PalvoroImpl::TAvailabilityImpl* GetImpl() { return MImpl.get(); }
    const PalvoroImpl::TAvailabilityImpl* GetImpl() const { return MImpl.get(); }

private:
    std::unique_ptr<PalvoroImpl::TAvailabilityImpl> MImpl;
};

} // namespace Palvoro
