/*
 * Holds a version as separate fields plus the rest of the XML element they came from, and rebuilds
 * an element for writing when asked. Load moves the known parts of MElement into the fields;
 * BuildElement goes the other way and writes the fields into a clone of MElement. GetElement hands
 * that result out, and it stays in MCachedElement until Changed drops it and tells the owner, if
 * one is set.
 */
#include "jovstat/impl/VersionImpl.h"

#include "jovstat/Exceptions.h"
#include "jovstat/Link.h"
#include "jovstat/impl/SectionSupport.h"
#include "jovstat/impl/XMLHelpers.h"
#include "xml/Element.h"

namespace JovstatImpl {

TVersionImpl::TVersionImpl(TOwner* Owner) : MOwner(Owner)
{
    TestOwner<Jovstat::EVersionError>("TVersionImpl::InvalidOp", Owner);
    MElement = std::make_unique<XML::TElement>("Version");
    MText = CreateLinkedText(this);
    MResponsibility = CreateLinkedText(this);
    MNotes = CreateLinkedText(this);
}

TVersionImpl::TVersionImpl(TOwner* Owner, std::unique_ptr<XML::TElement>&& Element)
{
    TestReadElement<Jovstat::EVersionError>("TVersionImpl::InvalidOp", Owner, Element, "Version", "Element==NULL");
    MElement = std::move(Element);
    Load();
    // Set after Load: Changed passes a change on only when MOwner is set, so one raised while
    // reading stops here.
    MOwner = Owner;
}

TVersionImpl::~TVersionImpl() = default;

void TVersionImpl::InvalidOp(const std::string& Message)
{
    RaiseFor<Jovstat::EVersionError>("TVersionImpl::InvalidOp", Message);
}

// MOwner is not copied, so the target stays with its own owner. The linked texts are assigned by
// content, into the objects the target already has.
TVersionImpl& TVersionImpl::operator=(const TVersionImpl& Other)
{
    if (&Other == this)
        return *this;
    MElement = CloneOf(*Other.MElement);
    *MText = *Other.MText;
    SetType(Other.MType);
    SetDate(Other.MDate);
    *MResponsibility = *Other.MResponsibility;
    SetAffiliation(Other.MAffiliation);
    *MNotes = *Other.MNotes;
    return *this;
}

void TVersionImpl::Load()
{
    MText = ReadLinkedText(this, *MElement, "Text");
    MType = ReadAttribute(*MElement, "Type");
    MDate = ReadDate(*MElement);
    MResponsibility = ReadLinkedText(this, *MElement, "VersionResp");
    MAffiliation = ReadAttribute(*MElement, "Affiliation");
    MNotes = ReadLinkedText(this, *MElement, "Notes");
}

void TVersionImpl::SetType(const std::string& Text)
{
    // An equal value leaves the built element in place and the owner undisturbed.
    if (Text == MType)
        return;
    MType = Text;
    Changed();
}

void TVersionImpl::SetDate(const Utils::TDate& Date)
{
    if (Date == MDate)
        return;
    MDate = Date;
    Changed();
}

void TVersionImpl::SetAffiliation(const std::string& Text)
{
    if (Text == MAffiliation)
        return;
    MAffiliation = Text;
    Changed();
}

bool TVersionImpl::HasContent() const
{
    // Kept content counts, so a version made up solely of parts it does not read is still written.
    // A date counts through its year.
    return HasKeptContent(*MElement) || MText->HasContent() || !MType.empty() || MDate.HasYear() ||
           MResponsibility->HasContent() || !MAffiliation.empty() || MNotes->HasContent();
}

XML::TElement* TVersionImpl::GetElement()
{
    // The pointer is good until the next Changed, which destroys the element.
    BuildElement();
    return MCachedElement.get();
}

void TVersionImpl::BuildElement()
{
    if (MCachedElement || !HasContent())
        return;
    // Written into MElement itself, the fields would still be there at the next build.
    std::unique_ptr<XML::TElement> built = CloneOf(*MElement);
    WriteLinkedText(this, MText.get(), built.get(), "Text");
    WriteAttribute(*built, "Type", MType);
    WriteDate(*built, MDate);
    WriteLinkedText(this, MResponsibility.get(), built.get(), "VersionResp");
    WriteAttribute(*built, "Affiliation", MAffiliation);
    WriteLinkedText(this, MNotes.get(), built.get(), "Notes");
    // Stored last, so a write that throws leaves no half-built element for GetElement.
    MCachedElement = std::move(built);
}

void TVersionImpl::Changed()
{
    MCachedElement.reset();
    if (MOwner)
        MOwner->Changed();
}

} // namespace JovstatImpl

namespace Jovstat {

TVersion::TVersion(JovstatImpl::TVersionImpl* Impl) : MImpl(Impl) {}
TVersion::~TVersion()
{
    delete MImpl;
}
TVersion& TVersion::operator=(const TVersion& Other)
{
    // Copies into the implementation already owned; with a copied pointer two versions would
    // delete the same object.
    if (&Other != this)
        *MImpl = *Other.MImpl;
    return *this;
}
void TVersion::SetText(const TLinkedText& Text) { MImpl->SetText(Text); }
void TVersion::SetType(const std::string& Text) { MImpl->SetType(Text); }
void TVersion::SetDate(const Utils::TDate& Date) { MImpl->SetDate(Date); }
void TVersion::SetResponsibility(const TLinkedText& Text) { MImpl->SetResponsibility(Text); }
void TVersion::SetAffiliation(const std::string& Text) { MImpl->SetAffiliation(Text); }
void TVersion::SetNotes(const TLinkedText& Text) { MImpl->SetNotes(Text); }
bool TVersion::HasContent() const { return MImpl->HasContent(); }

} // namespace Jovstat
