/*
 * Holds a universe's text, with its link, and an inclusion flag, reads them from an element at
 * construction and writes them to a new element on request. It stands as link manager between the
 * text and its own owner: the text is created with this object as owner, language queries are
 * answered through MLanguageState and MOwner, and change notices go up to MOwner.
 */
#include "palvoro/texts/impl/UniverseImpl.h"

#include "core/Assert.h"
#include "palvoro/texts/Link.h"
#include "palvoro/texts/LinkedText.h"
#include "palvoro/texts/Universe.h"
#include "palvoro/texts/impl/LinksImpl.h"
#include "palvoro/container/impl/XMLIO.h"
#include "xml/Element.h"

namespace PalvoroImpl {

TUniverseImpl::TUniverseImpl() : MText(CreateLinkedText(this)) {}

TUniverseImpl::TUniverseImpl(TUniverseOwner* Owner) : MOwner(Owner)
{
    PALVORO_INVARIANT(Owner != nullptr, "Invalid parameter.", "TUniverseImpl::TUniverseImpl");
    MText = CreateLinkedText(this);
}

TUniverseImpl::TUniverseImpl(XML::TElement* Element)
{
    PALVORO_INVARIANT(Element != nullptr, "Invalid parameter.", "TUniverseImpl::TUniverseImpl");
    Read(Element);
}

TUniverseImpl::TUniverseImpl(TUniverseOwner* Owner, XML::TElement* Element) : MOwner(Owner)
{
    PALVORO_INVARIANT(Owner != nullptr, "Invalid parameter.", "TUniverseImpl::TUniverseImpl");
    PALVORO_INVARIANT(Element != nullptr, "Invalid parameter.", "TUniverseImpl::TUniverseImpl");
    Read(Element);
}

// MOwner keeps its null initializer, so changes to the copy are not reported to Other's owner.
// Other's language state is a cache and is refreshed before it is copied, or the copy could take
// over an outdated language.
TUniverseImpl::TUniverseImpl(const TUniverseImpl& Other)
    : TLinkManager(), MText(std::make_unique<Palvoro::TLinkedText>(*Other.MText)),
      MIncludedInUniverse(Other.MIncludedInUniverse)
{
    Other.UpdateLanguage();
    MLanguageState = Other.MLanguageState;
}

TUniverseImpl& TUniverseImpl::operator=(const TUniverseImpl& Other)
{
    if (this == &Other)
        return *this;
    *MText = *Other.MText;
    MIncludedInUniverse = Other.MIncludedInUniverse;
    Other.UpdateLanguage();
    MLanguageState = Other.MLanguageState;
    return *this;
}

TUniverseImpl::~TUniverseImpl() = default;

void TUniverseImpl::Read(XML::TElement* Element)
{
    // The link's element has to be there when the text is created, so this comes before the texts
    // are filled in. ReleaseElement gives up ownership, and the unique_ptr takes it over.
    if (Element->HasElement("ExtLink"))
        MText = CreateLinkedText(this, std::unique_ptr<XML::TElement>(Element->ReleaseElement("ExtLink")));
    else
        MText = CreateLinkedText(this);
    TLinkedTextImpl* text = MText->GetImpl();
    // The two-argument SetText sends no notice, so reading does not report a change to an owner;
    // the empty code selects the default text.
    text->SetText(Element->GetText(), std::string());
    // Forwards: of two translations with one code the later one wins. They stay in the element.
    for (unsigned index = 0; index < Element->GetElementCount(); ++index) {
        const XML::TElement* child = Element->GetElement(index);
        if (NameOf(child) == "TextML")
            text->SetText(child->GetText(), TextMLLanguage(child));
    }
    // Without the attribute the flag keeps its initial value, true.
    if (HasAttribute(Element, "IncludedInUniverse"))
        MIncludedInUniverse = StringToBoolean(AttributeOf(Element, "IncludedInUniverse"));
}

void TUniverseImpl::SetText(const Palvoro::TLinkedText& Text)
{
    *MText = Text;
}

void TUniverseImpl::SetIncludedInUniverse(bool Included)
{
    if (Included == MIncludedInUniverse)
        return;
    MIncludedInUniverse = Included;
    Changed();
}

bool TUniverseImpl::HasContent() const
{
    // Exclusion alone counts as content, since it differs from the initial state: an empty text
    // with the flag false must not pass for an empty universe.
    return MText->HasContent() || !MIncludedInUniverse;
}

Palvoro::TLinkedText TUniverseImpl::GetText() const
{
    return *MText;
}

std::unique_ptr<XML::TElement> TUniverseImpl::BuildElement() const
{
    const TLinkedTextImpl* text = MText->GetImpl();
    // The empty code asks for the default text whatever language is active, so the element does
    // not depend on the current language.
    std::unique_ptr<XML::TElement> element = NewElement("Universe", text->GetText(std::string()));
    element->AddAttribute("IncludedInUniverse", BooleanToString(MIncludedInUniverse));
    // Under the codes as stored, so that a translation under a code that is not in capitals
    // survives the save.
    for (const auto& [lang, translation] : text->GetTexts())
        InsertLangText(element.get(), "TextML", lang, translation);
    // The link goes on owning its element, so a clone is added, and release() hands that clone to
    // the new element. A link without content leaves no "ExtLink" child.
    if (MText->GetLink()->HasContent())
        element->AddElement(Clone(text->GetLinkElement()).release());
    return element;
}

bool TUniverseImpl::IsDefaultLanguage() const
{
    return MLanguageState.IsDefaultLanguage(MOwner);
}

std::string TUniverseImpl::GetLanguage() const
{
    return MLanguageState.GetLanguage(MOwner);
}

bool TUniverseImpl::UseDefaultLanguageFallback() const
{
    return MLanguageState.UseDefaultLanguageFallback(MOwner);
}

void TUniverseImpl::Changed()
{
    // A free-standing universe has no owner, and the notice ends here.
    if (MOwner)
        MOwner->Changed();
}

void TUniverseImpl::UpdateLanguage() const
{
    MLanguageState.Update(MOwner);
}

} // namespace PalvoroImpl
