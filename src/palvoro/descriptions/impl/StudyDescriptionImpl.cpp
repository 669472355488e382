/*
 * Ties the five sections of a "StudyDesc" element together: it splits a read element into parts,
 * hands the parts out for changing, and joins them again when the study wants the element. Parts
 * ask this class for the language and report changes to it, and it relays both to the study. Until
 * the study is set as owner, during reading, the language comes from a local state and notices
 * stop here. The element built last is reused until a part reports a change. The Palvoro class at
 * the end only forwards.
 */
#include "palvoro/descriptions/impl/StudyDescriptionImpl.h"

#include "core/Assert.h"
#include "palvoro/container/impl/StudyImpl.h"
#include "palvoro/descriptions/AccessConditions.h"
#include "palvoro/descriptions/Citation.h"
#include "palvoro/descriptions/Methodology.h"
#include "palvoro/descriptions/OtherStudyMaterials.h"
#include "palvoro/descriptions/StudyDescription.h"
#include "palvoro/descriptions/StudyScope.h"
#include "palvoro/descriptions/impl/AccessConditionsImpl.h"
#include "palvoro/descriptions/impl/MethodologyImpl.h"
#include "palvoro/descriptions/impl/OtherMaterialsImpl.h"
#include "palvoro/descriptions/impl/StudyScopeImpl.h"
#include "xml/Element.h"

namespace PalvoroImpl {

namespace {

// Runs while MElement is being initialized, so a null owner or a wrong element is caught before
// anything is read. The owner is tested here although MOwner is set only after reading.
std::unique_ptr<XML::TElement> Tested(TStudyImpl* Owner, std::unique_ptr<XML::TElement> Element)
{
    PALVORO_INVARIANT(Owner!=NULL, "Invalid parameter.", "TStudyDescriptionImpl::TStudyDescriptionImpl");
    PALVORO_INVARIANT(Element!=NULL, "Invalid parameter.", "TStudyDescriptionImpl::TStudyDescriptionImpl");
    // The root of a block of the study file: another name is a damaged file, not a broken call.
    TestTopSectionElement(Element.get(), "StudyDesc");
    return Element;
}

// Makes an empty part: the implementation gets the owner, and the handle takes over the
// implementation. TOwner is deduced from the argument, so the citation receives a TCitationOwner
// pointer and the other sections a TLinkManager pointer, both to the same object.
template <typename THandle, typename TImpl, typename TOwner>
std::unique_ptr<THandle> NewPart(TOwner* Owner)
{
    return std::make_unique<THandle>(std::make_unique<TImpl>(Owner));
}

} // namespace

TStudyDescriptionImpl::TStudyDescriptionImpl(TStudyImpl* Owner) : MOwner(Owner), MElement("StudyDesc")
{
    PALVORO_INVARIANT(Owner!=NULL, "Invalid parameter.", "TStudyDescriptionImpl::TStudyDescriptionImpl");
    MCitation = NewPart<Palvoro::TCitation, TCitationImpl>(CitationOwner());
    MScope = NewPart<Palvoro::TStudyScope, TStudyScopeImpl>(LinkManager());
    MMethodology = NewPart<Palvoro::TMethodology, TMethodologyImpl>(LinkManager());
    MAccessConditions = NewPart<Palvoro::TAccessConditions, TAccessConditionsImpl>(LinkManager());
    MOtherStudyMaterials = NewPart<Palvoro::TOtherStudyMaterials, TOtherStudyMaterialsImpl>(LinkManager());
}

TStudyDescriptionImpl::TStudyDescriptionImpl(TStudyImpl* Owner, std::unique_ptr<XML::TElement> Element)
    : MElement(Tested(Owner, std::move(Element)))
{
    // Without an owner yet, so that nothing of the reading reaches the study.
    Load();
    // From here on language questions and change notices reach the study. Setting it before Load()
    // would let a notice sent during reading mark the study as changed.
    MOwner = Owner;
}

// The part types are only forward-declared in the header, so the unique_ptr members can be
// destroyed only where the full types are included, as here.
TStudyDescriptionImpl::~TStudyDescriptionImpl() = default;

// Each part is made even if its element is absent, since HasContent() and GetElement() use all
// five handles without a null test. What no part takes stays in the kept element.
void TStudyDescriptionImpl::Load()
{
    MCitation = TakePart<Palvoro::TCitation, TCitationImpl>(MElement, "Citation", CitationOwner());
    MScope = TakePart<Palvoro::TStudyScope, TStudyScopeImpl>(MElement, "Scope", LinkManager());
    MMethodology = TakePart<Palvoro::TMethodology, TMethodologyImpl>(MElement, "Methodology", LinkManager());
    MAccessConditions =
        TakePart<Palvoro::TAccessConditions, TAccessConditionsImpl>(MElement, "AccessConditions", LinkManager());
    MOtherStudyMaterials = TakePart<Palvoro::TOtherStudyMaterials, TOtherStudyMaterialsImpl>(
        MElement, "OtherStudyMaterials", LinkManager());
}

bool TStudyDescriptionImpl::HasContent() const
{
    // Kept content counts too: a section whose five parts are all empty but which holds an unread
    // child is still written.
    return MElement.HasKeptContent() || MCitation->HasContent() || MScope->HasContent() ||
           MMethodology->HasContent() || MAccessConditions->HasContent() || MOtherStudyMaterials->HasContent();
}

XML::TElement* TStudyDescriptionImpl::GetElement()
{
    // Two cases skip the build: an element is still there from the last call, or there is no
    // content, and then GetBuilt() returns null.
    if (MElement.GetBuilt() == nullptr && HasContent()) {
        // What the section did not read goes back first, in its own order.
        XML::TElement* built = MElement.StartBuild();
        // Empty parts are left out, so no empty child elements appear. With only citation and
        // scope filled, the result is the kept content followed by those two. The order of these
        // blocks is the order in the file.
        if (MCitation->HasContent())
            AppendCopy(built, MCitation->GetImpl()->GetElement());
        if (MScope->HasContent())
            AppendCopy(built, MScope->GetImpl()->GetElement());
        if (MMethodology->HasContent())
            AppendCopy(built, MMethodology->GetImpl()->GetElement());
        if (MAccessConditions->HasContent())
            AppendCopy(built, MAccessConditions->GetImpl()->GetElement());
        if (MOtherStudyMaterials->HasContent())
            AppendCopy(built, MOtherStudyMaterials->GetImpl()->GetElement());
    }
    return MElement.GetBuilt();
}

bool TStudyDescriptionImpl::IsDefaultLanguage() const
{
    // MOwner is null only while the reading constructor runs; a part that asks then gets the
    // default-constructed state instead of the study's answer.
    return MOwner ? MOwner->IsDefaultLanguage() : MLanguageState.MIsDefaultLanguage;
}

std::string TStudyDescriptionImpl::GetLanguage() const
{
    return MOwner ? MOwner->GetLanguage() : MLanguageState.MLanguage;
}

bool TStudyDescriptionImpl::UseDefaultLanguageFallback() const
{
    return MOwner ? MOwner->UseDefaultLanguageFallback() : MLanguageState.MUseDefaultLanguageFallback;
}

void TStudyDescriptionImpl::Changed()
{
    // A change in one part invalidates the whole section, because the built element holds copies
    // of the parts. Setting a scope value, for example, leads from the scope to here, and the next
    // GetElement() copies all filled parts anew.
    MElement.DropBuilt();
    // A notice sent while the parts are being read finds no owner and ends here.
    if (MOwner != nullptr)
        MOwner->StudyDescriptionChanged();
}

} // namespace PalvoroImpl

namespace Palvoro {

// Impl must not be null, as the getters below use it unchecked.
TStudyDescription::TStudyDescription(std::unique_ptr<PalvoroImpl::TStudyDescriptionImpl> Impl) : MImpl(std::move(Impl))
{
}
TStudyDescription::~TStudyDescription() = default;

// Returns the live part, still owned by the section, so changes made through it are reported to
// the section. The const overloads give read access to the same objects.
TCitation* TStudyDescription::GetCitation() { return MImpl->GetCitation(); }
const TCitation* TStudyDescription::GetCitation() const { return MImpl->GetCitation(); }
TStudyScope* TStudyDescription::GetScope() { return MImpl->GetScope(); }
const TStudyScope* TStudyDescription::GetScope() const { return MImpl->GetScope(); }
TMethodology* TStudyDescription::GetMethodology() { return MImpl->GetMethodology(); }
const TMethodology* TStudyDescription::GetMethodology() const { return MImpl->GetMethodology(); }
TAccessConditions* TStudyDescription::GetAccessConditions() { return MImpl->GetAccessConditions(); }
const TAccessConditions* TStudyDescription::GetAccessConditions() const { return MImpl->GetAccessConditions(); }
TOtherStudyMaterials* TStudyDescription::GetOtherStudyMaterials() { return MImpl->GetOtherStudyMaterials(); }
const TOtherStudyMaterials* TStudyDescription::GetOtherStudyMaterials() const
{
    return MImpl->GetOtherStudyMaterials();
}

} // namespace Palvoro
