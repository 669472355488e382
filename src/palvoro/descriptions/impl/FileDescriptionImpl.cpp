/*
 * Turns the "FileDesc" element of a dataset into separately editable parts and back into an
 * element for storing. Reading leaves whatever it does not know in a kept element, and building
 * starts from that kept content before adding the parts. Every linked text and the version are
 * created with this object as their manager, so their changes arrive at Changed(), which discards
 * the built element and informs the dataset. The element is built on request and then reused until
 * the next change. The public TFileDescription at the end only forwards to the implementation it
 * owns.
 */
#include "palvoro/descriptions/impl/FileDescriptionImpl.h"

#include "core/Assert.h"
#include "palvoro/container/impl/DatasetImpl.h"
#include "palvoro/container/impl/XMLIO.h"
#include "palvoro/descriptions/FileDescription.h"
#include "palvoro/texts/LinkedText.h"
#include "palvoro/texts/Version.h"
#include "palvoro/texts/impl/LinksImpl.h"
#include "palvoro/texts/impl/VersionImpl.h"
#include "xml/Element.h"

namespace PalvoroImpl {

namespace {

// Takes the element over and hands it back, so that the tests can run inside the initializer list,
// before MElement is constructed from it.
std::unique_ptr<XML::TElement> Tested(TDatasetImpl* Owner, std::unique_ptr<XML::TElement> Element)
{
    PALVORO_INVARIANT(Owner!=NULL, "Invalid parameter.", "TFileDescriptionImpl::TFileDescriptionImpl");
    PALVORO_INVARIANT(Element!=NULL, "Invalid parameter.", "TFileDescriptionImpl::TFileDescriptionImpl");
    // The root of a block of the study file: another name is a damaged file, not a broken call.
    TestTopSectionElement(Element.get(), "FileDesc");
    return Element;
}

} // namespace

// Starts an empty section; with no kept content and empty parts there is nothing to store until
// something is set.
TFileDescriptionImpl::TFileDescriptionImpl(TDatasetImpl* Owner) : MOwner(Owner), MElement("FileDesc")
{
    PALVORO_INVARIANT(Owner!=NULL, "Invalid parameter.", "TFileDescriptionImpl::TFileDescriptionImpl");
    // Every part gets an object even while it is empty: the setters, the getters and HasContent()
    // dereference these pointers without testing them.
    MFileContents = CreateLinkedText(LinkManager());
    MProductionPlace = CreateLinkedText(LinkManager());
    MProcessingChecks = CreateLinkedText(LinkManager());
    MProcessingStatus = CreateLinkedText(LinkManager());
    MMissingData = CreateLinkedText(LinkManager());
    MVersion = std::make_unique<Palvoro::TVersion>(std::make_unique<TVersionImpl>(VersionOwner()));
    MNotes = CreateLinkedText(LinkManager());
}

// Owner is only tested at first; MOwner keeps its null default until the reading is over.
TFileDescriptionImpl::TFileDescriptionImpl(TDatasetImpl* Owner, std::unique_ptr<XML::TElement> Element)
    : MElement(Tested(Owner, std::move(Element)))
{
    // Without an owner yet, so that nothing of the reading reaches the dataset.
    Load();
    // From here on, changes reach the dataset and language questions are answered by it.
    MOwner = Owner;
}

// Defined here because the header only forward-declares TLinkedText and TVersion, and unique_ptr
// needs the complete types to delete them.
TFileDescriptionImpl::~TFileDescriptionImpl() = default;

// Fills each part from the child of the same name that GetElement() writes, so a name changed here
// has to change there too. The parts are created here rather than in the constructor, which is why
// none may be used before this has run.
void TFileDescriptionImpl::Load()
{
    XML::TElement* kept = MElement.GetKept();
    MFileName = ExtractChildText(kept, "FileName");
    MFileContents = ExtractLinkedText(LinkManager(), kept, "FileContents");
    MProductionPlace = ExtractLinkedText(LinkManager(), kept, "ProductionPlace");
    MProcessingChecks = ExtractLinkedText(LinkManager(), kept, "ProcessingChecks");
    MProcessingStatus = ExtractLinkedText(LinkManager(), kept, "ProcessingStatus");
    MMissingData = ExtractLinkedText(LinkManager(), kept, "MissingData");
    // The version is a part with an element of its own, so it is taken through MElement and not
    // through the plain pointer. HasContent() later calls it without a null test, so a pointer is
    // needed here even when the section has no "Version" child.
    MVersion = TakePart<Palvoro::TVersion, TVersionImpl>(MElement, "Version", VersionOwner());
    MNotes = ExtractLinkedText(LinkManager(), kept, "Notes");
}

// The setters assign into the existing text instead of replacing the pointer, which keeps the text
// tied to this section. They do not call Changed() themselves; the notice comes from the text
// through its link manager.
void TFileDescriptionImpl::SetFileContents(const Palvoro::TLinkedText& Text) { *MFileContents = Text; }
void TFileDescriptionImpl::SetProductionPlace(const Palvoro::TLinkedText& Text) { *MProductionPlace = Text; }
void TFileDescriptionImpl::SetProcessingChecks(const Palvoro::TLinkedText& Text) { *MProcessingChecks = Text; }
void TFileDescriptionImpl::SetProcessingStatus(const Palvoro::TLinkedText& Text) { *MProcessingStatus = Text; }
void TFileDescriptionImpl::SetMissingData(const Palvoro::TLinkedText& Text) { *MMissingData = Text; }
void TFileDescriptionImpl::SetNotes(const Palvoro::TLinkedText& Text) { *MNotes = Text; }

// The getters return a new text by value, so the member itself is replaced only through the
// setters. GetVersion() differs: it gives out the live part.
Palvoro::TLinkedText TFileDescriptionImpl::GetFileContents() const { return Palvoro::TLinkedText(*MFileContents); }
Palvoro::TLinkedText TFileDescriptionImpl::GetProductionPlace() const { return Palvoro::TLinkedText(*MProductionPlace); }
Palvoro::TLinkedText TFileDescriptionImpl::GetProcessingChecks() const { return Palvoro::TLinkedText(*MProcessingChecks); }
Palvoro::TLinkedText TFileDescriptionImpl::GetProcessingStatus() const { return Palvoro::TLinkedText(*MProcessingStatus); }
Palvoro::TLinkedText TFileDescriptionImpl::GetMissingData() const { return Palvoro::TLinkedText(*MMissingData); }
Palvoro::TLinkedText TFileDescriptionImpl::GetNotes() const { return Palvoro::TLinkedText(*MNotes); }

// Kept content counts as well, so a section in which nothing was recognized is still written back
// and not lost. A file name alone is also enough.
bool TFileDescriptionImpl::HasContent() const
{
    return MElement.HasKeptContent() || !MFileName.empty() || MFileContents->HasContent() ||
           MProductionPlace->HasContent() || MProcessingChecks->HasContent() || MProcessingStatus->HasContent() ||
           MMissingData->HasContent() || MVersion->HasContent() || MNotes->HasContent();
}

XML::TElement* TFileDescriptionImpl::GetElement()
{
    // HasContent() is asked only when no built element is at hand; if it says no, nothing is built
    // and the result is null.
    if (MElement.GetBuilt() == nullptr && HasContent()) {
        // What the section did not read goes back first, in its own order; a "FileName" child
        // that kept content of its own stays where it stood and takes the name again.
        XML::TElement* built = MElement.StartBuild();
        // The parts follow in the same order in which Load() reads them.
        InsertChildText(MFileName, built, "FileName");
        InsertLinkedText(LinkManager(), MFileContents.get(), built, "FileContents");
        InsertLinkedText(LinkManager(), MProductionPlace.get(), built, "ProductionPlace");
        InsertLinkedText(LinkManager(), MProcessingChecks.get(), built, "ProcessingChecks");
        InsertLinkedText(LinkManager(), MProcessingStatus.get(), built, "ProcessingStatus");
        InsertLinkedText(LinkManager(), MMissingData.get(), built, "MissingData");
        // An empty version adds no child. A copy is appended, so the version goes on owning the
        // element it built for itself.
        if (MVersion->HasContent())
            AppendCopy(built, MVersion->GetImpl()->GetElement());
        InsertLinkedText(LinkManager(), MNotes.get(), built, "Notes");
    }
    return MElement.GetBuilt();
}

bool TFileDescriptionImpl::IsDefaultLanguage() const
{
    // MOwner is null only while Load() runs; a part asking for the language then gets the answer
    // from the local state.
    return MOwner ? MOwner->IsDefaultLanguage() : MLanguageState.MIsDefaultLanguage;
}

std::string TFileDescriptionImpl::GetLanguage() const
{
    return MOwner ? MOwner->GetLanguage() : MLanguageState.MLanguage;
}

bool TFileDescriptionImpl::UseDefaultLanguageFallback() const
{
    return MOwner ? MOwner->UseDefaultLanguageFallback() : MLanguageState.MUseDefaultLanguageFallback;
}

// Called by the parts when they change. The built element goes first, so that a dataset which asks
// for the section during the notice gets a fresh one.
void TFileDescriptionImpl::Changed()
{
    MElement.DropBuilt();
    // Without an owner the section is still being read, and reading is no change.
    if (MOwner != nullptr)
        MOwner->FileDescriptionChanged();
}

} // namespace PalvoroImpl

namespace Palvoro {

// The wrapper is the sole owner of the implementation; every call below relies on MImpl being set.
TFileDescription::TFileDescription(std::unique_ptr<PalvoroImpl::TFileDescriptionImpl> Impl) : MImpl(std::move(Impl)) {}
TFileDescription::~TFileDescription() = default;

void TFileDescription::SetFileContents(const TLinkedText& Text) { MImpl->SetFileContents(Text); }
void TFileDescription::SetProductionPlace(const TLinkedText& Text) { MImpl->SetProductionPlace(Text); }
void TFileDescription::SetProcessingChecks(const TLinkedText& Text) { MImpl->SetProcessingChecks(Text); }
void TFileDescription::SetProcessingStatus(const TLinkedText& Text) { MImpl->SetProcessingStatus(Text); }
void TFileDescription::SetMissingData(const TLinkedText& Text) { MImpl->SetMissingData(Text); }
void TFileDescription::SetNotes(const TLinkedText& Text) { MImpl->SetNotes(Text); }
std::string TFileDescription::GetFileName() const { return MImpl->GetFileName(); }
TLinkedText TFileDescription::GetFileContents() const { return MImpl->GetFileContents(); }
TLinkedText TFileDescription::GetProductionPlace() const { return MImpl->GetProductionPlace(); }
TLinkedText TFileDescription::GetProcessingChecks() const { return MImpl->GetProcessingChecks(); }
TLinkedText TFileDescription::GetProcessingStatus() const { return MImpl->GetProcessingStatus(); }
TLinkedText TFileDescription::GetMissingData() const { return MImpl->GetMissingData(); }
// The version is edited in place through this pointer, which is why there is no SetVersion().
TVersion* TFileDescription::GetVersion() { return MImpl->GetVersion(); }
const TVersion* TFileDescription::GetVersion() const { return MImpl->GetVersion(); }
TLinkedText TFileDescription::GetNotes() const { return MImpl->GetNotes(); }

} // namespace Palvoro
