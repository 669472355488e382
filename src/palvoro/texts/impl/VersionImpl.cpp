/*
 * Keeps a version statement in two parts: fields pulled out of the kept element on reading and
 * edited in memory, and the rest of that element, which is cloned and merged with the fields on
 * writing. An edit that takes effect ends in Changed, which drops the built element and tells the
 * owner; linked texts get there through this object, which they are created with, while the other
 * setters call it themselves. GetElement then builds afresh on demand. Type and affiliation share
 * one language state, which their getters and setters refresh first.
 */
#include "palvoro/texts/impl/VersionImpl.h"

#include "core/Assert.h"
#include "palvoro/texts/LinkedText.h"
#include "palvoro/texts/impl/LinksImpl.h"
#include "palvoro/texts/impl/SectionElement.h"
#include "palvoro/container/impl/XMLIO.h"
#include "xml/Element.h"

namespace PalvoroImpl {

namespace {

// One form per field serves loading, lookup and building, so a value is written back in the form
// it was read from.
const TMultilingualForm TypeForm = TMultilingualForm::Attribute("Type");
const TMultilingualForm AffiliationForm = TMultilingualForm::Attribute("Affiliation");

} // namespace

TVersionImpl::TVersionImpl(TVersionOwner* Owner) : MOwner(Owner)
{
    PALVORO_INVARIANT(Owner!=NULL, "Invalid parameter.", "TVersionImpl::TVersionImpl");
    MElement = NewElement("Version");
    MText = CreateLinkedText(this);
    MVersionResp = CreateLinkedText(this);
    MNotes = CreateLinkedText(this);
}

TVersionImpl::TVersionImpl(TVersionOwner* Owner, std::unique_ptr<XML::TElement> Element)
{
    PALVORO_INVARIANT(Owner!=NULL, "Invalid parameter.", "TVersionImpl::TVersionImpl");
    PALVORO_INVARIANT(Element!=NULL, "Invalid parameter.", "TVersionImpl::TVersionImpl");
    TestElementName(Element.get(), "Version", "TVersionImpl::TVersionImpl", __FILE__, __LINE__);
    MElement = std::move(Element);
    // Without an owner yet, so that reading never reports a change.
    Load();
    MOwner = Owner;
}

TVersionImpl::~TVersionImpl() = default;

// Both default values are loaded before either set of translations; BuildElement keeps the same
// field order.
void TVersionImpl::Load()
{
    XML::TElement* kept = MElement.get();
    MText = ExtractLinkedText(this, kept, "Text");
    MType.LoadDefault(kept, TypeForm);
    MDate = ExtractDate(kept, "Date", true, true);
    MVersionResp = ExtractLinkedText(this, kept, "VersionResp");
    MAffiliation.LoadDefault(kept, AffiliationForm);
    MNotes = ExtractLinkedText(this, kept, "Notes");
    MType.LoadTranslations(kept, TypeForm);
    MAffiliation.LoadTranslations(kept, AffiliationForm);
}

void TVersionImpl::SetText(const Palvoro::TLinkedText& Text)
{
    // The assignment reports the change through the text's owner, this version.
    *MText = Text;
}

void TVersionImpl::SetType(const std::string& Type)
{
    UpdateLanguage();
    if (MType.Set(MLanguageState, Type))
        Changed();
}

void TVersionImpl::SetDate(const Utils::TDate& Date)
{
    if (Date == MDate)
        return;
    // The kept element is the base of every build, so a Date child still in it would come out
    // beside the new date.
    RemoveChildren(MElement.get(), "Date");
    MDate = Date;
    Changed();
}

void TVersionImpl::SetResponsibility(const Palvoro::TLinkedText& Responsibility)
{
    *MVersionResp = Responsibility;
}

void TVersionImpl::SetAffiliation(const std::string& Affiliation)
{
    UpdateLanguage();
    if (MAffiliation.Set(MLanguageState, Affiliation))
        Changed();
}

void TVersionImpl::SetNotes(const Palvoro::TLinkedText& Notes)
{
    *MNotes = Notes;
}

bool TVersionImpl::HasContent() const
{
    // Unread content in the kept element is enough by itself, so a version whose known fields are
    // all empty is still written. A date counts only once it has a year.
    return HasAnyContent(MElement.get()) || MText->HasContent() || MType.HasContent() || MDate.HasYear() ||
           MVersionResp->HasContent() || MAffiliation.HasContent() || MNotes->HasContent();
}

Palvoro::TLinkedText TVersionImpl::GetText() const
{
    return Palvoro::TLinkedText(*MText);
}

std::string TVersionImpl::GetType() const
{
    // MLanguageState is mutable so that this const getter can refresh it before the lookup.
    UpdateLanguage();
    return MType.Get(MLanguageState, TypeForm);
}

Utils::TDate TVersionImpl::GetDate() const
{
    return MDate;
}

Palvoro::TLinkedText TVersionImpl::GetResponsibility() const
{
    return Palvoro::TLinkedText(*MVersionResp);
}

std::string TVersionImpl::GetAffiliation() const
{
    UpdateLanguage();
    return MAffiliation.Get(MLanguageState, AffiliationForm);
}

Palvoro::TLinkedText TVersionImpl::GetNotes() const
{
    return Palvoro::TLinkedText(*MNotes);
}

const XML::TElement* TVersionImpl::GetElement()
{
    BuildElement();
    return MBuiltElement.get();
}

void TVersionImpl::BuildElement()
{
    if (MBuiltElement != nullptr || !HasContent())
        return;
    // What the version did not read goes back first, in its own order.
    std::unique_ptr<XML::TElement> built = Clone(MElement.get());
    InsertLinkedText(this, MText.get(), built.get(), "Text");
    MType.BuildDefault(built.get(), TypeForm);
    InsertDate(built.get(), "Date", MDate);
    InsertLinkedText(this, MVersionResp.get(), built.get(), "VersionResp");
    MAffiliation.BuildDefault(built.get(), AffiliationForm);
    InsertLinkedText(this, MNotes.get(), built.get(), "Notes");
    MType.BuildTranslations(built.get(), TypeForm);
    MAffiliation.BuildTranslations(built.get(), AffiliationForm);
    // Stored only when complete: if a step above throws, the pointer stays null and the next call
    // starts over.
    MBuiltElement = std::move(built);
}

bool TVersionImpl::IsDefaultLanguage() const
{
    return MLanguageState.IsDefaultLanguage(MOwner);
}

std::string TVersionImpl::GetLanguage() const
{
    return MLanguageState.GetLanguage(MOwner);
}

bool TVersionImpl::UseDefaultLanguageFallback() const
{
    return MLanguageState.UseDefaultLanguageFallback(MOwner);
}

void TVersionImpl::Changed()
{
    // The reset comes before the notice, so an owner that asks for the element in response gets a
    // new one. It also ends the life of the element GetElement last returned.
    MBuiltElement.reset();
    if (MOwner != nullptr)
        MOwner->Changed();
}

void TVersionImpl::UpdateLanguage() const
{
    MLanguageState.Update(MOwner);
}

} // namespace PalvoroImpl
