/*
 * Edits an access permission directly in its XML element, so there is no separate build step. Each
 * getter and setter first parses the fields if that has not happened yet; those for the
 * multilingual values then bring the language state up to date. A setter that alters something
 * writes to both element and field and then tells the owner, which has to discard whatever it
 * built from the old element. The public class at the end only forwards.
 */
#include "palvoro/descriptions/impl/AccessPermissionsImpl.h"

#include "core/Assert.h"
#include "palvoro/container/impl/XMLIO.h"
#include "palvoro/descriptions/AccessPermissions.h"
#include "palvoro/texts/impl/SectionElement.h"
#include "xml/Element.h"

namespace PalvoroImpl {

namespace {

// The default text is the first "Text" child, its translations "TextML" children.
const TMultilingualForm TextForm = TMultilingualForm::ChildTextForm("Text", "TextML");
// The same form constants serve testing, reading and writing, so a value is written back to the
// place it was read from.
const TMultilingualForm FormNumberForm = TMultilingualForm::Attribute("FormNumber");
const TMultilingualForm URIForm = TMultilingualForm::Attribute("URI");

// Absent means required; "TRUE" and "FALSE" are the only values, anything else a damaged file.
bool RequiredOf(const XML::TElement* Element)
{
    return HasAttribute(Element, "Required") ? StringToBoolean(AttributeOf(Element, "Required")) : true;
}

} // namespace

// MInitialized keeps its default of true: a new element has nothing to parse, and the default
// MRequired of true is what a missing attribute means anyway.
TAccessPermissionsImpl::TAccessPermissionsImpl(TLinkManager* Owner) : MOwner(Owner)
{
    PALVORO_INVARIANT(Owner!=NULL, "Invalid parameter.", "TAccessPermissionsImpl::TAccessPermissionsImpl");
    MElement = NewElement("AccessPerm");
}

TAccessPermissionsImpl::TAccessPermissionsImpl(TLinkManager* Owner, std::unique_ptr<XML::TElement> Element)
    : MOwner(Owner)
{
    PALVORO_INVARIANT(Owner!=NULL, "Invalid parameter.", "TAccessPermissionsImpl::TAccessPermissionsImpl");
    PALVORO_INVARIANT(Element!=NULL, "Invalid parameter.", "TAccessPermissionsImpl::TAccessPermissionsImpl");
    // The checks use Element.get() and so must come before the move below, which leaves Element
    // null.
    TestElementName(Element.get(), "AccessPerm", "TAccessPermissionsImpl::TAccessPermissionsImpl", __FILE__,
                    __LINE__);
    // Refused here rather than from a getter inside page building or an export, where nothing
    // would catch it.
    RequiredOf(Element.get());
    TestTranslations(Element.get(), {&TextForm, &FormNumberForm, &URIForm});
    MElement = std::move(Element);
    // Without this the default of true would stand, and getters would return the empty fields
    // instead of the element's values.
    MInitialized = false;
}

TAccessPermissionsImpl::~TAccessPermissionsImpl() = default;

// Const because getters trigger it; the fields it fills are mutable. Reading is no change, so the
// owner is not told.
void TAccessPermissionsImpl::Initialize() const
{
    MText.Initialize(MElement.get(), TextForm);
    MRequired = RequiredOf(MElement.get());
    MFormNumber.Initialize(MElement.get(), FormNumberForm);
    MURI.Initialize(MElement.get(), URIForm);
    // Set last, so that a read which throws is tried again by the next call instead of leaving
    // half-filled fields that count as read.
    MInitialized = true;
}

void TAccessPermissionsImpl::UpdateLanguage() const
{
    MLanguageState.Update(MOwner);
}

void TAccessPermissionsImpl::Changed()
{
    // No null test as in the sections: the owner is set from the start in both constructors. There
    // is no built copy to drop either, since the element itself is edited.
    MOwner->Changed();
}

void TAccessPermissionsImpl::Set(TMultilingualField& Field, const TMultilingualForm& Form, const std::string& Value)
{
    // Parsing has to come first. Otherwise the new value would be compared with an empty field,
    // and a later Initialize() would read the fields a second time.
    if (!MInitialized)
        Initialize();
    // The owner's language may have changed since the last call, and the value belongs to the
    // language held in MLanguageState.
    UpdateLanguage();
    if (Field.SetBacked(MElement.get(), MLanguageState, Form, Value))
        Changed();
}

std::string TAccessPermissionsImpl::Get(const TMultilingualField& Field, const TMultilingualForm& Form) const
{
    if (!MInitialized)
        Initialize();
    UpdateLanguage();
    return Field.GetBacked(MLanguageState, Form);
}

void TAccessPermissionsImpl::SetText(const std::string& Value) { Set(MText, TextForm, Value); }
void TAccessPermissionsImpl::SetFormNumber(const std::string& Value) { Set(MFormNumber, FormNumberForm, Value); }
void TAccessPermissionsImpl::SetURI(const std::string& Value) { Set(MURI, URIForm, Value); }

void TAccessPermissionsImpl::SetRequired(bool Required)
{
    if (!MInitialized)
        Initialize();
    // On a new permission SetRequired(true) returns here and leaves the element alone.
    // SetRequired(false) gets past, writes the attribute and reports the change; a following
    // SetRequired(true) passes an empty string, which removes the attribute again. The flag is one
    // value for all languages, so the language state is not consulted.
    if (Required == MRequired)
        return;
    // "TRUE" is never written: required is the attribute's absence.
    UpdateAttribute(MElement.get(), "Required", Required ? std::string() : BooleanToString(false));
    MRequired = Required;
    Changed();
}

std::string TAccessPermissionsImpl::GetText() const { return Get(MText, TextForm); }
std::string TAccessPermissionsImpl::GetFormNumber() const { return Get(MFormNumber, FormNumberForm); }
std::string TAccessPermissionsImpl::GetURI() const { return Get(MURI, URIForm); }

bool TAccessPermissionsImpl::IsRequired() const
{
    if (!MInitialized)
        Initialize();
    return MRequired;
}

bool TAccessPermissionsImpl::HasContent() const
{
    // Asking the element is enough even before the first parse, because setters write into it at
    // once. A permission whose only entry is a Required attribute therefore has content.
    return HasAnyContent(MElement.get());
}

} // namespace PalvoroImpl

namespace Palvoro {

TAccessPermissions::TAccessPermissions(std::unique_ptr<PalvoroImpl::TAccessPermissionsImpl> Impl)
    : MImpl(std::move(Impl))
{
}
// Placed where the implementation class is complete, which the unique_ptr needs for deletion.
TAccessPermissions::~TAccessPermissions() = default;

void TAccessPermissions::SetText(const std::string& Text) { MImpl->SetText(Text); }
void TAccessPermissions::SetRequired(bool Required) { MImpl->SetRequired(Required); }
void TAccessPermissions::SetFormNumber(const std::string& FormNumber) { MImpl->SetFormNumber(FormNumber); }
void TAccessPermissions::SetURI(const std::string& URI) { MImpl->SetURI(URI); }
bool TAccessPermissions::HasContent() const { return MImpl->HasContent(); }
std::string TAccessPermissions::GetText() const { return MImpl->GetText(); }
bool TAccessPermissions::IsRequired() const { return MImpl->IsRequired(); }
std::string TAccessPermissions::GetFormNumber() const { return MImpl->GetFormNumber(); }
std::string TAccessPermissions::GetURI() const { return MImpl->GetURI(); }

} // namespace Palvoro
