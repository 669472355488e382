/*
 * Stores multilingual texts and their links, singly or in lists, for an owner that answers
 * language questions and is told of changes. A link keeps its data in an XML element and reads its
 * fields from there at the first access; a text keeps its translations in memory and has XML just
 * for its link. A list is itself the owner of its items and passes their questions and notices on
 * to its own owner. Getters and setters that depend on the active language refresh their state
 * from the owner first. Copies take over the language of their source, but not its owner.
 */
#include "palvoro/texts/impl/LinksImpl.h"

#include "core/Assert.h"
#include "core/StringUtils.h"
#include "core/ToString.h"
#include "palvoro/texts/Link.h"
#include "palvoro/texts/LinkedText.h"
#include "palvoro/texts/LinkedTextList.h"
#include "palvoro/texts/impl/SectionElement.h"
#include "palvoro/container/impl/XMLIO.h"
#include "xml/Element.h"

namespace PalvoroImpl {

namespace {

// The same forms serve for checking a loaded element, for reading and for writing, so the three
// agree on the attribute names.
const TMultilingualForm TitleForm = TMultilingualForm::Attribute("Title");
const TMultilingualForm RoleForm = TMultilingualForm::Attribute("Role");
const TMultilingualForm URIForm = TMultilingualForm::Attribute("URI");

} // namespace

// ---- TLinkImpl

TLinkImpl::TLinkImpl() : MElement(NewElement("ExtLink"))
{
}

TLinkImpl::TLinkImpl(TLinkManager* Owner) : MOwner(Owner)
{
    PALVORO_INVARIANT(Owner != nullptr, "Invalid parameter.", "TLinkImpl::TLinkImpl");
    MElement = NewElement("ExtLink");
}

TLinkImpl::TLinkImpl(TLinkManager* Owner, std::unique_ptr<XML::TElement> Element) : MOwner(Owner)
{
    PALVORO_INVARIANT(Owner != nullptr, "Invalid parameter.", "TLinkImpl::TLinkImpl");
    PALVORO_INVARIANT(Element != nullptr, "Invalid parameter.", "TLinkImpl::TLinkImpl");
    TestElementName(Element.get(), "ExtLink", "TLinkImpl::TLinkImpl", __FILE__, __LINE__);
    TestTranslations(Element.get(), {&TitleForm, &RoleForm, &URIForm});
    MElement = std::move(Element);
    // Makes the first access read the fields from the element just taken over.
    MInitialized = false;
}

TLinkImpl::TLinkImpl(const TLinkImpl& Other) : MElement(Clone(Other.MElement.get())), MInitialized(false)
{
    // Other's state may be out of date until it has asked its owner, so it is refreshed before
    // being copied. The copy does not take over that owner.
    Other.UpdateLanguage();
    MLanguageState = Other.MLanguageState;
}

TLinkImpl& TLinkImpl::operator=(const TLinkImpl& Other)
{
    if (this == &Other)
        return *this;
    // Frees the previous element, so pointers into it do not survive an assignment.
    MElement = Clone(Other.MElement.get());
    Other.UpdateLanguage();
    MLanguageState = Other.MLanguageState;
    // The fields still hold the old element's values; clearing the flag has them read again at the
    // next access.
    MInitialized = false;
    // Comes last, so that the owner hears of the change when the new content is in place. MOwner
    // itself is not assigned.
    Changed();
    return *this;
}

TLinkImpl::~TLinkImpl() = default;

void TLinkImpl::Initialize() const
{
    MTitle.Initialize(MElement.get(), TitleForm);
    MRole.Initialize(MElement.get(), RoleForm);
    MURI.Initialize(MElement.get(), URIForm);
    MInitialized = true;
}

void TLinkImpl::UpdateLanguage() const
{
    MLanguageState.Update(MOwner);
}

void TLinkImpl::Changed()
{
    if (MOwner)
        MOwner->Changed();
}

// Common path of the three setters. The fields must be read before the first write, and the
// language must be fresh, as it decides which text is replaced. The owner is told only if
// SetBacked reports a change.
void TLinkImpl::Set(TMultilingualField& Field, const TMultilingualForm& Form, const std::string& Value)
{
    if (!MInitialized)
        Initialize();
    UpdateLanguage();
    if (Field.SetBacked(MElement.get(), MLanguageState, Form, Value))
        Changed();
}

std::string TLinkImpl::Get(const TMultilingualField& Field, const TMultilingualForm& Form) const
{
    if (!MInitialized)
        Initialize();
    UpdateLanguage();
    return Field.GetBacked(MLanguageState, Form);
}

void TLinkImpl::SetTitle(const std::string& Value) { Set(MTitle, TitleForm, Value); }
void TLinkImpl::SetRole(const std::string& Value) { Set(MRole, RoleForm, Value); }
void TLinkImpl::SetURI(const std::string& Value) { Set(MURI, URIForm, Value); }
std::string TLinkImpl::GetTitle() const { return Get(MTitle, TitleForm); }
std::string TLinkImpl::GetRole() const { return Get(MRole, RoleForm); }
std::string TLinkImpl::GetURI() const { return Get(MURI, URIForm); }

bool TLinkImpl::HasContent() const
{
    // Asks the element and not the fields, so it works without Initialize.
    return HasAnyContent(MElement.get());
}

std::unique_ptr<Palvoro::TLink> CreateLink(TLinkManager* Owner)
{
    return std::make_unique<Palvoro::TLink>(std::make_unique<TLinkImpl>(Owner));
}

std::unique_ptr<Palvoro::TLink> CreateLink(TLinkManager* Owner, std::unique_ptr<XML::TElement> Element)
{
    return std::make_unique<Palvoro::TLink>(std::make_unique<TLinkImpl>(Owner, std::move(Element)));
}

// ---- TLinkedTextImpl

TLinkedTextImpl::TLinkedTextImpl() : MLink(std::make_unique<Palvoro::TLink>())
{
}

// The link gets the same owner as the text, so its questions and notices go there directly and not
// through the text.
TLinkedTextImpl::TLinkedTextImpl(TLinkManager* Owner) : MOwner(Owner)
{
    PALVORO_INVARIANT(Owner != nullptr, "Invalid parameter.", "TLinkedTextImpl::TLinkedTextImpl");
    MLink = CreateLink(Owner);
}

// Element is the link's ExtLink, not the element of the text. The texts start empty, and the
// caller fills them in.
TLinkedTextImpl::TLinkedTextImpl(TLinkManager* Owner, std::unique_ptr<XML::TElement> Element) : MOwner(Owner)
{
    PALVORO_INVARIANT(Owner != nullptr, "Invalid parameter.", "TLinkedTextImpl::TLinkedTextImpl");
    MLink = CreateLink(Owner, std::move(Element));
}

TLinkedTextImpl::TLinkedTextImpl(const TLinkedTextImpl& Other)
    : MDefaultText(Other.MDefaultText), MTexts(Other.MTexts), MLink(std::make_unique<Palvoro::TLink>(*Other.MLink))
{
    Other.UpdateLanguage();
    MLanguageState = Other.MLanguageState;
}

TLinkedTextImpl& TLinkedTextImpl::operator=(const TLinkedTextImpl& Other)
{
    if (this == &Other)
        return *this;
    Other.UpdateLanguage();
    MLanguageState = Other.MLanguageState;
    // The texts are replaced before the link, because the link's assignment notifies the owner,
    // who should then find the new texts.
    MDefaultText = Other.MDefaultText;
    MTexts = Other.MTexts;
    // The link's own notice reaches the owner; the text sends none of its own.
    *MLink = *Other.MLink;
    return *this;
}

TLinkedTextImpl::~TLinkedTextImpl() = default;

void TLinkedTextImpl::UpdateLanguage() const
{
    MLanguageState.Update(MOwner);
}

void TLinkedTextImpl::Changed()
{
    if (MOwner)
        MOwner->Changed();
}

// Writes the text of the active language and reports real changes only. With "Age" as default text
// and "Alter" stored for the active language, setting "Alter" again does nothing, while setting an
// empty text removes the entry, so that GetText gives "Age" if fallback is on.
void TLinkedTextImpl::SetText(const std::string& Text)
{
    UpdateLanguage();
    if (MLanguageState.MIsDefaultLanguage) {
        if (Text == MDefaultText)
            return;
        MDefaultText = Text;
    } else {
        const auto found = MTexts.find(MLanguageState.MLanguage);
        if (found == MTexts.end()) {
            // A translation equal to the default text is not stored; an empty one is.
            if (Text == MDefaultText)
                return;
            MTexts.emplace(MLanguageState.MLanguage, Text);
        } else if (Text.empty()) {
            MTexts.erase(found);
        } else if (found->second == Text) {
            return;
        } else {
            found->second = Text;
        }
    }
    Changed();
}

// Stores directly, without asking for the active language, comparing or notifying; the list's
// reading constructor uses it, so loading is not reported as a change. An empty Lang means the
// default text.
void TLinkedTextImpl::SetText(const std::string& Text, const std::string& Lang)
{
    if (Lang.empty())
        MDefaultText = Text;
    else
        MTexts[Lang] = Text;
}

// A stored translation wins even if it is empty. With default "Age" and a language that has no
// entry, the result is "Age" with fallback on and an empty string with it off.
std::string TLinkedTextImpl::GetText() const
{
    UpdateLanguage();
    if (MLanguageState.MIsDefaultLanguage)
        return MDefaultText;
    const auto found = MTexts.find(MLanguageState.MLanguage);
    if (found != MTexts.end())
        return found->second;
    return MLanguageState.MUseDefaultLanguageFallback ? MDefaultText : std::string();
}

// Does not fall back to the default text: a language without an entry gives an empty string, just
// as a stored empty text does.
std::string TLinkedTextImpl::GetText(const std::string& Lang) const
{
    if (Lang.empty())
        return MDefaultText;
    const auto found = MTexts.find(Lang);
    return found == MTexts.end() ? std::string() : found->second;
}

XML::TElement* TLinkedTextImpl::GetLinkElement()
{
    return MLink->GetImpl()->GetElement();
}

const XML::TElement* TLinkedTextImpl::GetLinkElement() const
{
    return MLink->GetImpl()->GetElement();
}

bool TLinkedTextImpl::HasContent() const
{
    // An entry in MTexts counts as content even when its text is empty.
    return !MDefaultText.empty() || !MTexts.empty() || MLink->HasContent();
}

// The default text has no code and is not represented. Codes are put into upper case, so "de" is
// returned as "DE".
std::set<std::string> TLinkedTextImpl::GetLanguages() const
{
    std::set<std::string> languages;
    for (const auto& entry : MTexts)
        languages.insert(ToUpper(entry.first));
    return languages;
}

std::unique_ptr<Palvoro::TLinkedText> CreateLinkedText(TLinkManager* Owner)
{
    return std::make_unique<Palvoro::TLinkedText>(std::make_unique<TLinkedTextImpl>(Owner));
}

std::unique_ptr<Palvoro::TLinkedText> CreateLinkedText(TLinkManager* Owner, std::unique_ptr<XML::TElement> Element)
{
    return std::make_unique<Palvoro::TLinkedText>(std::make_unique<TLinkedTextImpl>(Owner, std::move(Element)));
}

const XML::TElement* GetLinkElement(TLinkManager*, const Palvoro::TLinkedText* Text)
{
    return Text->GetImpl()->GetLinkElement();
}

// ---- TLinkedTextListImpl

TLinkedTextListImpl::TLinkedTextListImpl() = default;

TLinkedTextListImpl::TLinkedTextListImpl(TLinkManager* Owner) : MOwner(Owner)
{
}

// Moves the matching children of Element into the list. With ChildName "Notes", children Notes,
// Title, Notes give two items, and Element keeps just Title. Items are added to MItems directly
// and not through Add, so the owner gets no notice.
TLinkedTextListImpl::TLinkedTextListImpl(TLinkManager* Owner, XML::TElement* Element, const std::string& ChildName)
    : MOwner(Owner)
{
    for (unsigned index = 0; index < Element->GetElementCount(); ++index) {
        XML::TElement* child = Element->GetElement(index);
        if (NameOf(child) != ChildName)
            continue;
        std::unique_ptr<Palvoro::TLinkedText> item;
        if (child->HasElement("ExtLink"))
            item = CreateLinkedText(this, std::unique_ptr<XML::TElement>(child->ReleaseElement("ExtLink")));
        else
            item = CreateLinkedText(this);
        TLinkedTextImpl* impl = item->GetImpl();
        impl->SetText(child->GetText(), std::string());
        // Forwards: of two translations with one code the later one wins.
        for (unsigned inner = 0; inner < child->GetElementCount(); ++inner) {
            const XML::TElement* translation = child->GetElement(inner);
            if (NameOf(translation) == "TextML")
                impl->SetText(translation->GetText(), TextMLLanguage(translation));
        }
        MItems.push_back(std::move(item));
    }
    // Done after the loop, since removing children inside it would shift the indexes still to be
    // visited.
    Element->RemoveElements(ChildName);
}

TLinkedTextListImpl::TLinkedTextListImpl(const TLinkedTextListImpl& Other) : TLinkManager()
{
    *this = Other;
}

TLinkedTextListImpl& TLinkedTextListImpl::operator=(const TLinkedTextListImpl& Other)
{
    // Without this test, Clear would destroy the very items about to be copied.
    if (this == &Other)
        return *this;
    Other.UpdateLanguage();
    MLanguageState = Other.MLanguageState;
    // Has to be noted before Clear. If a list of two items is assigned an empty one, Add does not
    // run and the notice below is the only one; if both are empty, none is sent.
    const bool hadItems = !MItems.empty();
    Clear();
    for (const auto& item : Other.MItems)
        Add(*item);
    // Emptying a list is reported like any other change.
    if (hadItems && Other.MItems.empty())
        Changed();
    return *this;
}

TLinkedTextListImpl::~TLinkedTextListImpl()
{
    Clear();
}

// The new item belongs to this list from the start, so assigning its link already sends one notice
// through the list, before the item is in MItems. The second notice, at the end, comes when the
// item can be found.
void TLinkedTextListImpl::Add(const Palvoro::TLinkedText& Text)
{
    std::unique_ptr<Palvoro::TLinkedText> item = CreateLinkedText(this);
    *item = Text;
    MItems.push_back(std::move(item));
    Changed();
}

// A list whose items are all empty has no content, although Count is above zero.
bool TLinkedTextListImpl::HasContent() const
{
    for (const auto& item : MItems) {
        if (item->HasContent())
            return true;
    }
    return false;
}

int TLinkedTextListImpl::Count() const
{
    return static_cast<int>(MItems.size());
}

// With three items, 0 to 2 pass while -1 and 3 are reported; in an empty list no index passes. The
// test is made on the signed value, before Get casts it to an unsigned type.
void TLinkedTextListImpl::TestIndex(int Index) const
{
    if (!(Index >= 0 && Index < Count()))
        Shell::InvariantTest("Index>=0&&Index<Count()", "Index(" + TypeConversion::ToString(Index) + ") out of bounds.",
                             "TLinkedTextListImpl::Get", __FILE__, __LINE__);
}

Palvoro::TLinkedText* TLinkedTextListImpl::Get(int Index)
{
    TestIndex(Index);
    return MItems[static_cast<std::size_t>(Index)].get();
}

const Palvoro::TLinkedText* TLinkedTextListImpl::Get(int Index) const
{
    TestIndex(Index);
    return MItems[static_cast<std::size_t>(Index)].get();
}

// Sends no notice; the assignment reports an emptied list itself.
void TLinkedTextListImpl::Clear()
{
    MItems.clear();
}

void TLinkedTextListImpl::UpdateLanguage() const
{
    MLanguageState.Update(MOwner);
}

// Items and their links ask this when they refresh their state, and the question goes on to the
// list's owner. The two answers below work the same way.
bool TLinkedTextListImpl::IsDefaultLanguage() const
{
    return MLanguageState.IsDefaultLanguage(MOwner);
}

std::string TLinkedTextListImpl::GetLanguage() const
{
    return MLanguageState.GetLanguage(MOwner);
}

bool TLinkedTextListImpl::UseDefaultLanguageFallback() const
{
    return MLanguageState.UseDefaultLanguageFallback(MOwner);
}

// Called by the list itself and, as it is their owner, by its items and their links.
void TLinkedTextListImpl::Changed()
{
    if (MOwner)
        MOwner->Changed();
}

std::unique_ptr<Palvoro::TLinkedTextList> CreateLinkedTextList(TLinkManager* Owner)
{
    return std::make_unique<Palvoro::TLinkedTextList>(std::make_unique<TLinkedTextListImpl>(Owner));
}

std::unique_ptr<Palvoro::TLinkedTextList> CreateLinkedTextList(TLinkManager* Owner, XML::TElement* Element,
                                                               const std::string& ChildName)
{
    return std::make_unique<Palvoro::TLinkedTextList>(
        std::make_unique<TLinkedTextListImpl>(Owner, Element, ChildName));
}

} // namespace PalvoroImpl
