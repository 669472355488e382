/*
 * Keeps four multilingual values of a "Holdings" element and rebuilds that element when it is
 * asked for. Each value is paired with a form that says where it stands in the XML, and the same
 * form is used for reading, building and looking up. Setters and getters first refresh the
 * language state from the owner, since the owner's language decides which value is meant. A real
 * change drops the built element and is passed on to the owner; what was not recognized stays in
 * the kept element and is written back first.
 */
#include "palvoro/descriptions/impl/HoldingsImpl.h"

#include "core/Assert.h"
#include "palvoro/container/impl/LinkManager.h"
#include "palvoro/descriptions/Holdings.h"
#include "xml/Element.h"

namespace PalvoroImpl {

namespace {

// The text is the element's own character data, the other three are attributes. Loading and
// building must use the same form for a field, or a value would be read from one place and written
// to another.
const TMultilingualForm TextForm = TMultilingualForm::OwnTextForm();
const TMultilingualForm LocationForm = TMultilingualForm::Attribute("Location");
const TMultilingualForm CallNumberForm = TMultilingualForm::Attribute("CallNumber");
const TMultilingualForm URIForm = TMultilingualForm::Attribute("URI");

// Tests both arguments before MElement takes the element over, and passes the element through.
std::unique_ptr<XML::TElement> Tested(TLinkManager* Owner, std::unique_ptr<XML::TElement> Element)
{
    PALVORO_INVARIANT(Owner!=NULL, "Invalid parameter.", "THoldingsImpl::THoldingsImpl");
    PALVORO_INVARIANT(Element!=NULL, "Invalid parameter.", "THoldingsImpl::THoldingsImpl");
    TestElementName(Element.get(), "Holdings", "THoldingsImpl::THoldingsImpl", __FILE__, __LINE__);
    return Element;
}

} // namespace

THoldingsImpl::THoldingsImpl(TLinkManager* Owner) : MOwner(Owner), MElement("Holdings")
{
    PALVORO_INVARIANT(Owner!=NULL, "Invalid parameter.", "THoldingsImpl::THoldingsImpl");
}

// The owner is set before the reading here. That causes no notice, because Load() fills the fields
// directly and goes through neither SetField() nor Changed().
THoldingsImpl::THoldingsImpl(TLinkManager* Owner, std::unique_ptr<XML::TElement> Element)
    : MOwner(Owner), MElement(Tested(Owner, std::move(Element)))
{
    Load();
}

THoldingsImpl::~THoldingsImpl() = default;

// Reads the default values of all four fields first and the translations after them; GetElement()
// writes in the same sequence.
void THoldingsImpl::Load()
{
    XML::TElement* kept = MElement.GetKept();
    MText.LoadDefault(kept, TextForm);
    MLocation.LoadDefault(kept, LocationForm);
    MCallNumber.LoadDefault(kept, CallNumberForm);
    MURI.LoadDefault(kept, URIForm);
    MText.LoadTranslations(kept, TextForm);
    MLocation.LoadTranslations(kept, LocationForm);
    MCallNumber.LoadTranslations(kept, CallNumberForm);
    MURI.LoadTranslations(kept, URIForm);
}

// The way of all four setters. The language is refreshed first, because the owner may have
// switched it since the last call and the value would otherwise be stored under the old one.
void THoldingsImpl::SetField(TMultilingualField& Field, const std::string& Value)
{
    MLanguageState.Update(MOwner);
    // When Set() returns false, the built element stays valid and the owner hears nothing.
    if (Field.Set(MLanguageState, Value))
        Changed();
}

// Const although it refreshes the language state, which is mutable for this purpose.
std::string THoldingsImpl::GetField(const TMultilingualField& Field, const TMultilingualForm& Form) const
{
    MLanguageState.Update(MOwner);
    return Field.Get(MLanguageState, Form);
}

void THoldingsImpl::SetText(const std::string& Value) { SetField(MText, Value); }
void THoldingsImpl::SetLocation(const std::string& Value) { SetField(MLocation, Value); }
void THoldingsImpl::SetCallNumber(const std::string& Value) { SetField(MCallNumber, Value); }
void THoldingsImpl::SetURI(const std::string& Value) { SetField(MURI, Value); }

// Looks at the fields as a whole and not at the current language, so the answer does not depend on
// the owner's setting.
bool THoldingsImpl::HasContent() const
{
    return MElement.HasKeptContent() || MText.HasContent() || MLocation.HasContent() || MCallNumber.HasContent() ||
           MURI.HasContent();
}

std::string THoldingsImpl::GetText() const { return GetField(MText, TextForm); }
std::string THoldingsImpl::GetLocation() const { return GetField(MLocation, LocationForm); }
std::string THoldingsImpl::GetCallNumber() const { return GetField(MCallNumber, CallNumberForm); }
std::string THoldingsImpl::GetURI() const { return GetField(MURI, URIForm); }

// Builds at most once between two changes; later calls return the same element.
const XML::TElement* THoldingsImpl::GetElement()
{
    if (MElement.GetBuilt() == nullptr && HasContent()) {
        // What the holdings did not read goes back first; the text follows it.
        XML::TElement* built = MElement.StartBuild();
        MText.BuildDefault(built, TextForm);
        MLocation.BuildDefault(built, LocationForm);
        MCallNumber.BuildDefault(built, CallNumberForm);
        MURI.BuildDefault(built, URIForm);
        MText.BuildTranslations(built, TextForm);
        MLocation.BuildTranslations(built, LocationForm);
        MCallNumber.BuildTranslations(built, CallNumberForm);
        MURI.BuildTranslations(built, URIForm);
    }
    return MElement.GetBuilt();
}

// The owner needs no null test, as both constructors test it and nothing resets it.
void THoldingsImpl::Changed()
{
    MElement.DropBuilt();
    MOwner->Changed();
}

} // namespace PalvoroImpl

namespace Palvoro {

// Holds the implementation alone; the methods below add no checks or conversions of their own.
THoldings::THoldings(std::unique_ptr<PalvoroImpl::THoldingsImpl> Impl) : MImpl(std::move(Impl)) {}
THoldings::~THoldings() = default;

void THoldings::SetText(const std::string& Text) { MImpl->SetText(Text); }
void THoldings::SetLocation(const std::string& Location) { MImpl->SetLocation(Location); }
void THoldings::SetCallNumber(const std::string& CallNumber) { MImpl->SetCallNumber(CallNumber); }
void THoldings::SetURI(const std::string& URI) { MImpl->SetURI(URI); }
bool THoldings::HasContent() const { return MImpl->HasContent(); }
std::string THoldings::GetText() const { return MImpl->GetText(); }
std::string THoldings::GetLocation() const { return MImpl->GetLocation(); }
std::string THoldings::GetCallNumber() const { return MImpl->GetCallNumber(); }
std::string THoldings::GetURI() const { return MImpl->GetURI(); }

} // namespace Palvoro
