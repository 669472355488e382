#include "palvoro/descriptions/impl/DocumentDescriptionImpl.h"

#include "core/Assert.h"
#include "palvoro/container/impl/StudyImpl.h"
#include "palvoro/container/impl/XMLIO.h"
#include "palvoro/descriptions/Citation.h"
#include "palvoro/descriptions/DocumentDescription.h"
#include "palvoro/texts/LinkedText.h"
#include "palvoro/texts/impl/LinksImpl.h"
#include "xml/Element.h"

namespace PalvoroImpl {

namespace {

std::unique_ptr<XML::TElement> Tested(TStudyImpl* Owner, std::unique_ptr<XML::TElement> Element)
{
    PALVORO_INVARIANT(Owner!=NULL, "Invalid parameter.", "TDocumentDescriptionImpl::TDocumentDescriptionImpl");
    PALVORO_INVARIANT(Element!=NULL, "Invalid parameter.", "TDocumentDescriptionImpl::TDocumentDescriptionImpl");
    // The root of a block of the study file: another name is a damaged file, not a broken call.
    TestTopSectionElement(Element.get(), "DocDesc");
    return Element;
}

std::unique_ptr<Palvoro::TCitation> NewCitation(TCitationOwner* Owner)
{
    return std::make_unique<Palvoro::TCitation>(std::make_unique<TCitationImpl>(Owner));
}

} // namespace

TDocumentDescriptionImpl::TDocumentDescriptionImpl(TStudyImpl* Owner) : MOwner(Owner), MElement("DocDesc")
{
    PALVORO_INVARIANT(Owner!=NULL, "Invalid parameter.", "TDocumentDescriptionImpl::TDocumentDescriptionImpl");
    MCitation = NewCitation(CitationOwner());
    MGuide = CreateLinkedText(LinkManager());
    MStatus = CreateLinkedText(LinkManager());
    MDocSource = NewCitation(CitationOwner());
    MNotes = CreateLinkedText(LinkManager());
}

TDocumentDescriptionImpl::TDocumentDescriptionImpl(TStudyImpl* Owner, std::unique_ptr<XML::TElement> Element)
    : MElement(Tested(Owner, std::move(Element)))
{
    // Without an owner yet, so that nothing of the reading reaches the study.
    Load();
    MOwner = Owner;
}

TDocumentDescriptionImpl::~TDocumentDescriptionImpl() = default;

void TDocumentDescriptionImpl::Load()
{
    XML::TElement* kept = MElement.GetKept();
    MCitation = TakePart<Palvoro::TCitation, TCitationImpl>(MElement, "Citation", CitationOwner());
    MGuide = ExtractLinkedText(LinkManager(), kept, "Guide");
    MStatus = ExtractLinkedText(LinkManager(), kept, "Status");
    // Of the "DocSource" wrapper only its citation is kept.
    if (std::unique_ptr<XML::TElement> source = MElement.TakeWrapped("DocSource", "Citation"))
        MDocSource = std::make_unique<Palvoro::TCitation>(std::make_unique<TCitationImpl>(CitationOwner(), std::move(source)));
    else
        MDocSource = NewCitation(CitationOwner());
    MNotes = ExtractLinkedText(LinkManager(), kept, "Notes");
}

void TDocumentDescriptionImpl::SetGuide(const Palvoro::TLinkedText& Guide) { *MGuide = Guide; }
void TDocumentDescriptionImpl::SetStatus(const Palvoro::TLinkedText& Status) { *MStatus = Status; }
void TDocumentDescriptionImpl::SetNotes(const Palvoro::TLinkedText& Notes) { *MNotes = Notes; }

Palvoro::TLinkedText TDocumentDescriptionImpl::GetGuide() const { return Palvoro::TLinkedText(*MGuide); }
Palvoro::TLinkedText TDocumentDescriptionImpl::GetStatus() const { return Palvoro::TLinkedText(*MStatus); }
Palvoro::TLinkedText TDocumentDescriptionImpl::GetNotes() const { return Palvoro::TLinkedText(*MNotes); }

bool TDocumentDescriptionImpl::HasContent() const
{
    return MElement.HasKeptContent() || MCitation->HasContent() || MGuide->HasContent() || MStatus->HasContent() ||
           MDocSource->HasContent() || MNotes->HasContent();
}

XML::TElement* TDocumentDescriptionImpl::GetElement()
{
    if (MElement.GetBuilt() == nullptr && HasContent()) {
        // What the section did not read goes back first, in its own order.
        XML::TElement* built = MElement.StartBuild();
        if (MCitation->HasContent())
            AppendCopy(built, MCitation->GetImpl()->GetElement());
        InsertLinkedText(LinkManager(), MGuide.get(), built, "Guide");
        InsertLinkedText(LinkManager(), MStatus.get(), built, "Status");
        if (MDocSource->HasContent())
            AppendWrapped(built, "DocSource", MDocSource->GetImpl()->GetElement());
        InsertLinkedText(LinkManager(), MNotes.get(), built, "Notes");
    }
    return MElement.GetBuilt();
}

bool TDocumentDescriptionImpl::IsDefaultLanguage() const
{
    return MOwner ? MOwner->IsDefaultLanguage() : MLanguageState.MIsDefaultLanguage;
}

std::string TDocumentDescriptionImpl::GetLanguage() const
{
    return MOwner ? MOwner->GetLanguage() : MLanguageState.MLanguage;
}

bool TDocumentDescriptionImpl::UseDefaultLanguageFallback() const
{
    return MOwner ? MOwner->UseDefaultLanguageFallback() : MLanguageState.MUseDefaultLanguageFallback;
}

void TDocumentDescriptionImpl::Changed()
{
    MElement.DropBuilt();
    if (MOwner != nullptr)
        MOwner->DocumentDescriptionChanged();
}

} // namespace PalvoroImpl

namespace Palvoro {

TDocumentDescription::TDocumentDescription(std::unique_ptr<PalvoroImpl::TDocumentDescriptionImpl> Impl)
    : MImpl(std::move(Impl))
{
}

TDocumentDescription::~TDocumentDescription() = default;

void TDocumentDescription::SetGuide(const TLinkedText& Guide) { MImpl->SetGuide(Guide); }
void TDocumentDescription::SetStatus(const TLinkedText& Status) { MImpl->SetStatus(Status); }
void TDocumentDescription::SetNotes(const TLinkedText& Notes) { MImpl->SetNotes(Notes); }
TCitation* TDocumentDescription::GetCitation() { return MImpl->GetCitation(); }
const TCitation* TDocumentDescription::GetCitation() const { return MImpl->GetCitation(); }
TLinkedText TDocumentDescription::GetGuide() const { return MImpl->GetGuide(); }
TLinkedText TDocumentDescription::GetStatus() const { return MImpl->GetStatus(); }
TCitation* TDocumentDescription::GetDocSource() { return MImpl->GetDocSource(); }
const TCitation* TDocumentDescription::GetDocSource() const { return MImpl->GetDocSource(); }
TLinkedText TDocumentDescription::GetNotes() const { return MImpl->GetNotes(); }

} // namespace Palvoro
