/*
 * Splits an availability element into media, storage locations and linked texts, and joins them
 * again when the element is asked for. The list and the texts use this object as their link
 * manager: they ask it for the language and report changes to it, while the media field is handled
 * here with MLanguageState. Every reported change drops the built element and travels on to the
 * owner. Loading runs without an owner, so it causes no such report outside. The public class at
 * the end only forwards.
 */
#include "palvoro/descriptions/impl/AvailabilityImpl.h"

#include "core/Assert.h"
#include "palvoro/container/impl/XMLIO.h"
#include "palvoro/descriptions/Availability.h"
#include "palvoro/lists/StorageLocations.h"
#include "palvoro/lists/impl/StorageLocationsImpl.h"
#include "palvoro/texts/LinkedText.h"
#include "palvoro/texts/impl/LinksImpl.h"
#include "xml/Element.h"

namespace PalvoroImpl {

namespace {

// Shared by loading, reading and building, so the media goes back to where it came from.
const TMultilingualForm MediaForm = TMultilingualForm::Attribute("Media");

// Called from the initializer list, so both pointers and the element's name are tested before
// MElement takes over the element. The messages name the constructor, on whose behalf the tests
// run.
std::unique_ptr<XML::TElement> Tested(TAvailabilityOwner* Owner, std::unique_ptr<XML::TElement> Element)
{
    PALVORO_INVARIANT(Owner!=NULL, "Invalid parameter.", "TAvailabilityImpl::TAvailabilityImpl");
    PALVORO_INVARIANT(Element!=NULL, "Invalid parameter.", "TAvailabilityImpl::TAvailabilityImpl");
    TestElementName(Element.get(), "Availability", "TAvailabilityImpl::TAvailabilityImpl", __FILE__, __LINE__);
    return Element;
}

} // namespace

TAvailabilityImpl::TAvailabilityImpl(TAvailabilityOwner* Owner) : MOwner(Owner), MElement("Availability")
{
    PALVORO_INVARIANT(Owner!=NULL, "Invalid parameter.", "TAvailabilityImpl::TAvailabilityImpl");
    // Created in the body, when MElement and MLanguageState already exist, because the parts
    // receive this object as their manager.
    MStorageLocations =
        std::make_unique<Palvoro::TStorageLocations>(std::make_unique<TStorageLocationsImpl>(LinkManager()));
    // Empty texts rather than null pointers: the getters and setters dereference them without a
    // test.
    MOriginatingArchive = CreateLinkedText(LinkManager());
    MStatus = CreateLinkedText(LinkManager());
    MExtent = CreateLinkedText(LinkManager());
    MCompleteness = CreateLinkedText(LinkManager());
    MFileCount = CreateLinkedText(LinkManager());
    MNotes = CreateLinkedText(LinkManager());
}

TAvailabilityImpl::TAvailabilityImpl(TAvailabilityOwner* Owner, std::unique_ptr<XML::TElement> Element)
    : MElement(Tested(Owner, std::move(Element)))
{
    // Without an owner yet, so that nothing of the reading reaches it.
    Load();
    // From here on changes go up to the owner and language questions are answered with its help.
    MOwner = Owner;
}

// Needs the complete type of the storage-location list, which the header only forward-declares.
TAvailabilityImpl::~TAvailabilityImpl() = default;

void TAvailabilityImpl::Load()
{
    // Still owned by MElement. The calls below take out what they read, and the remainder is what
    // GetElement() starts from.
    XML::TElement* kept = MElement.GetKept();
    MMedia.LoadDefault(kept, MediaForm);
    MStorageLocations =
        TakePart<Palvoro::TStorageLocations, TStorageLocationsImpl>(MElement, "StorageLocations", LinkManager());
    MOriginatingArchive = ExtractLinkedText(LinkManager(), kept, "OrigArchive");
    MStatus = ExtractLinkedText(LinkManager(), kept, "Status");
    MExtent = ExtractLinkedText(LinkManager(), kept, "Extent");
    MCompleteness = ExtractLinkedText(LinkManager(), kept, "Completeness");
    MFileCount = ExtractLinkedText(LinkManager(), kept, "FileCount");
    MNotes = ExtractLinkedText(LinkManager(), kept, "Notes");
    MMedia.LoadTranslations(kept, MediaForm);
}

// Only the media needs this call; the list and the linked texts ask for the language through the
// link manager interface.
void TAvailabilityImpl::UpdateLanguage() const
{
    MLanguageState.Update(MOwner);
}

void TAvailabilityImpl::SetMedia(const std::string& Media)
{
    UpdateLanguage();
    // When Set() returns false nothing is reported, and an element already built stays valid.
    if (MMedia.Set(MLanguageState, Media))
        Changed();
}

std::string TAvailabilityImpl::GetMedia() const
{
    UpdateLanguage();
    return MMedia.Get(MLanguageState, MediaForm);
}

// Assigns into the existing list instead of replacing it, so a pointer from GetStorageLocations()
// stays valid and the list keeps this availability as its manager.
void TAvailabilityImpl::SetStorageLocations(const Palvoro::TStorageLocations& Locations)
{
    // The list's assignment reports the change through this availability.
    *MStorageLocations = Locations;
}

bool TAvailabilityImpl::HasContent() const
{
    // Has to cover everything GetElement() writes. A new field left out here would be lost
    // whenever it is the only one filled, because GetElement() would return null. It also has to
    // be added to Load() and to both constructors' results.
    return MElement.HasKeptContent() || MMedia.HasContent() || MStorageLocations->HasContent() ||
           MOriginatingArchive->HasContent() || MStatus->HasContent() || MExtent->HasContent() ||
           MCompleteness->HasContent() || MFileCount->HasContent() || MNotes->HasContent();
}

const XML::TElement* TAvailabilityImpl::GetElement()
{
    // Take an empty availability, for which null is returned. After SetMedia() with a text,
    // HasContent() is true and the next call builds the element; the call after that returns the
    // same pointer without building.
    if (MElement.GetBuilt() == nullptr && HasContent()) {
        // What the availability did not read goes back first, in its own order.
        XML::TElement* built = MElement.StartBuild();
        // The default goes into the attribute, the translations into child elements, which
        // therefore stand ahead of the storage locations.
        MMedia.BuildDefault(built, MediaForm);
        MMedia.BuildTranslations(built, MediaForm);
        // The list keeps its own element; the availability receives a copy, which later changes to
        // the list do not reach. That is why such changes must drop the built element.
        if (MStorageLocations->HasContent())
            AppendCopy(built, MStorageLocations->GetImpl()->GetElement());
        InsertLinkedText(LinkManager(), MOriginatingArchive.get(), built, "OrigArchive");
        InsertLinkedText(LinkManager(), MStatus.get(), built, "Status");
        InsertLinkedText(LinkManager(), MExtent.get(), built, "Extent");
        InsertLinkedText(LinkManager(), MCompleteness.get(), built, "Completeness");
        InsertLinkedText(LinkManager(), MFileCount.get(), built, "FileCount");
        InsertLinkedText(LinkManager(), MNotes.get(), built, "Notes");
    }
    return MElement.GetBuilt();
}

// These three answer the parts' language questions. MOwner is still null if a part asks during
// Load(), and is handed to the language state as such.
bool TAvailabilityImpl::IsDefaultLanguage() const { return MLanguageState.IsDefaultLanguage(MOwner); }
std::string TAvailabilityImpl::GetLanguage() const { return MLanguageState.GetLanguage(MOwner); }
bool TAvailabilityImpl::UseDefaultLanguageFallback() const
{
    return MLanguageState.UseDefaultLanguageFallback(MOwner);
}

// A new status, for example, arrives here, drops this element and goes on to the access
// conditions, which drop theirs. Without the second step they would go on returning an element
// with the old copy of the availability.
void TAvailabilityImpl::Changed()
{
    MElement.DropBuilt();
    if (MOwner != nullptr)
        MOwner->Changed();
}

} // namespace PalvoroImpl

namespace Palvoro {

TAvailability::TAvailability(std::unique_ptr<PalvoroImpl::TAvailabilityImpl> Impl) : MImpl(std::move(Impl)) {}
// Defined where TAvailabilityImpl is complete, so that the unique_ptr can delete it.
TAvailability::~TAvailability() = default;

void TAvailability::SetMedia(const std::string& Media) { MImpl->SetMedia(Media); }
void TAvailability::SetStorageLocations(const TStorageLocations& Locations) { MImpl->SetStorageLocations(Locations); }
void TAvailability::SetOriginatingArchive(const TLinkedText& Archive) { MImpl->SetOriginatingArchive(Archive); }
void TAvailability::SetStatus(const TLinkedText& Status) { MImpl->SetStatus(Status); }
void TAvailability::SetExtent(const TLinkedText& Extent) { MImpl->SetExtent(Extent); }
void TAvailability::SetCompleteness(const TLinkedText& Completeness) { MImpl->SetCompleteness(Completeness); }
void TAvailability::SetFileCount(const TLinkedText& FileCount) { MImpl->SetFileCount(FileCount); }
void TAvailability::SetNotes(const TLinkedText& Notes) { MImpl->SetNotes(Notes); }
bool TAvailability::HasContent() const { return MImpl->HasContent(); }
std::string TAvailability::GetMedia() const { return MImpl->GetMedia(); }
// Const, unlike the availability itself in the access conditions: the list is changed by handing a
// whole new one to SetStorageLocations().
const TStorageLocations* TAvailability::GetStorageLocations() const { return MImpl->GetStorageLocations(); }
// Linked texts are returned by value. Altering the result leaves the availability as it is until
// the text is passed to the matching setter.
TLinkedText TAvailability::GetOriginatingArchive() const { return MImpl->GetOriginatingArchive(); }
TLinkedText TAvailability::GetStatus() const { return MImpl->GetStatus(); }
TLinkedText TAvailability::GetExtent() const { return MImpl->GetExtent(); }
TLinkedText TAvailability::GetCompleteness() const { return MImpl->GetCompleteness(); }
TLinkedText TAvailability::GetFileCount() const { return MImpl->GetFileCount(); }
TLinkedText TAvailability::GetNotes() const { return MImpl->GetNotes(); }

} // namespace Palvoro
