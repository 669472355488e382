/*
 * Keeps links, texts with a link, lists of them and the universe, each link living as an ExtLink
 * element and each text as a plain string. A change climbs through the owner pointers: a link or
 * text calls its owner, and a list passes the call on to its own. Copies start without an owner,
 * while assignment fills the target in place and leaves its owner alone. Readers move ExtLink
 * elements out of the parsed tree and writers put clones back, so an object and a tree never share
 * an element. The public classes at the end forward to these implementations.
 */
#include "jovstat/impl/LinkImpl.h"

#include "core/Assert.h"
#include "core/ToString.h"
#include "jovstat/Exceptions.h"
#include "jovstat/impl/Conventions.h"
#include "jovstat/impl/XMLHelpers.h"
#include "xml/Attribute.h"
#include "xml/CloneElement.h"
#include "xml/Element.h"
#include "xml/ElementHelpers.h"

namespace JovstatImpl {

// ---------------------------------------------------------------------------------------------
// Link

TLinkImpl::TLinkImpl() : MElement(std::make_unique<XML::TElement>("ExtLink")) {}

TLinkImpl::TLinkImpl(TLinkManager* Owner) : MOwner(Owner), MElement(std::make_unique<XML::TElement>("ExtLink"))
{
    if (!Owner)
        InvalidOp("Owner==NULL.");
}

TLinkImpl::TLinkImpl(TLinkManager* Owner, std::unique_ptr<XML::TElement> Element) : MOwner(Owner)
{
    if (!Owner)
        InvalidOp("Owner==NULL.");
    if (!Element)
        InvalidOp("Element==NULL");
    // The name is copied out first because the message below needs it; Element is taken over only
    // after the name has passed.
    const std::string name = Element->GetName();
    if (name != "ExtLink")
        InvalidOp("Expected 'ExtLink' element, got '" + name + "' element.");
    MElement = std::move(Element);
}

// The copy has no owner, and its remembered texts start empty although the cloned element may
// carry attributes.
TLinkImpl::TLinkImpl(const TLinkImpl& Other) : MElement(XML::CloneElement(Other.MElement.get())) {}

TLinkImpl& TLinkImpl::operator=(const TLinkImpl& Other)
{
    if (&Other == this)
        return *this;
    // Only the element is replaced. The owner stays the target's own, so the change is reported
    // there and not to Other's owner.
    MElement.reset(XML::CloneElement(Other.MElement.get()));
    if (MOwner)
        MOwner->Changed();
    return *this;
}

TLinkImpl::~TLinkImpl() = default;

void TLinkImpl::InvalidOp(const std::string& Message)
{
    throw Jovstat::ELinkError(PALVORO_EXCEPTION_INFO(Message, "TLinkImpl::InvalidOp"));
}

// The shared path of the three setters, each passing its own remembered field. With nothing
// remembered, setting the title to A writes the attribute and reports; setting A again does
// neither; setting an empty text then differs from A and is written.
void TLinkImpl::Set(const char* Attribute, const std::string& Text, std::string& Remembered)
{
    // Compared with what was set through this object, not with the element: an empty value
    // leaves an attribute read from a file in place.
    if (Text == Remembered)
        return;
    WriteAttribute(*MElement, Attribute, Text);
    Remembered = Text;
    if (MOwner)
        MOwner->Changed();
}

bool TLinkImpl::HasContent() const
{
    // Asks the element and not the remembered texts, which are empty for a link just read from a
    // file.
    return XML::HasAnyContent(MElement.get());
}

// ---------------------------------------------------------------------------------------------
// Linked text

TLinkedTextImpl::TLinkedTextImpl() : MLink(std::make_unique<Jovstat::TLink>()) {}

TLinkedTextImpl::TLinkedTextImpl(TLinkManager* Owner) : MOwner(Owner)
{
    // Tested before CreateLink, which would also refuse a null owner but under the name of the
    // link class. Text and link get the same owner, so a change to either arrives at one place.
    if (!Owner)
        InvalidOp("Owner==NULL.");
    MLink = CreateLink(Owner);
}

TLinkedTextImpl::TLinkedTextImpl(TLinkManager* Owner, std::unique_ptr<XML::TElement> LinkElement) : MOwner(Owner)
{
    if (!Owner)
        InvalidOp("Owner==NULL.");
    MLink = CreateLink(Owner, std::move(LinkElement));
}

// The link is copied through the public class, which gives a new link without an owner; MOwner
// stays null as well.
TLinkedTextImpl::TLinkedTextImpl(const TLinkedTextImpl& Other)
    : MText(Other.MText), MLink(std::make_unique<Jovstat::TLink>(*Other.MLink))
{
}

TLinkedTextImpl& TLinkedTextImpl::operator=(const TLinkedTextImpl& Other)
{
    if (&Other == this)
        return *this;
    // The text is stored without a report of its own: the link assignment that follows calls the
    // shared owner, which by then sees both new values.
    MText = Other.MText;
    *MLink = *Other.MLink;
    return *this;
}

TLinkedTextImpl::~TLinkedTextImpl() = default;

void TLinkedTextImpl::InvalidOp(const std::string& Message)
{
    throw Jovstat::ELinkError(PALVORO_EXCEPTION_INFO(Message, "TLinkedTextImpl::InvalidOp"));
}

void TLinkedTextImpl::SetText(const std::string& Text)
{
    if (Text == MText)
        return;
    MText = Text;
    if (MOwner)
        MOwner->Changed();
}

// ---------------------------------------------------------------------------------------------
// Linked-text list

TLinkedTextListImpl::TLinkedTextListImpl(TLinkManager* Owner, XML::TElement& Element, const std::string& Name)
    : MOwner(Owner)
{
    // Matching children stay in Element until the loop has ended, so the running index keeps
    // pointing at the right child; they are removed together afterwards.
    for (unsigned i = 0; i < Element.GetElementCount(); ++i) {
        XML::TElement* child = Element.GetElement(i);
        if (std::string(child->GetName()) != Name)
            continue;
        std::unique_ptr<Jovstat::TLinkedText> item;
        if (child->HasElement("ExtLink"))
            item = CreateLinkedText(this, std::unique_ptr<XML::TElement>(child->ReleaseElement("ExtLink")));
        else
            item = CreateLinkedText(this);
        // The item's owner is this list, so a text that is not empty already calls Changed, and
        // through it MOwner, while the list is being built. The owner must be ready for that call.
        item->SetText(child->GetText());
        MItems.push_back(std::move(item));
    }
    Element.RemoveElements(Name);
}

// The copy begins empty and without an owner, so the reports made while it is filled go nowhere.
TLinkedTextListImpl::TLinkedTextListImpl(const TLinkedTextListImpl& Other) : TLinkManager()
{
    *this = Other;
}

TLinkedTextListImpl& TLinkedTextListImpl::operator=(const TLinkedTextListImpl& Other)
{
    if (&Other == this)
        return *this;
    // The old items are destroyed here, which ends every reference handed out by Get. The new ones
    // come in through Add, so that this list becomes their owner.
    MItems.clear();
    for (const auto& item : Other.MItems)
        Add(*item);
    return *this;
}

TLinkedTextListImpl::~TLinkedTextListImpl() = default;

void TLinkedTextListImpl::Changed()
{
    if (MOwner)
        MOwner->Changed();
}

void TLinkedTextListImpl::Add(const Jovstat::TLinkedText& LinkedText)
{
    // Built with this list as owner and then assigned, not copy-constructed: a copy would have no
    // owner and its later changes would go unreported.
    std::unique_ptr<Jovstat::TLinkedText> item = CreateLinkedText(this);
    *item = LinkedText;
    MItems.push_back(std::move(item));
    // The assignment above has already reported through the item's link, but the item was not in
    // the list then. This call tells the owner once it is.
    Changed();
}

bool TLinkedTextListImpl::HasContent() const
{
    for (const auto& item : MItems)
        if (item->HasContent())
            return true;
    return false;
}

// Const, yet it gives out a reference that can be changed; such changes reach the owner through
// the item itself. With two items, indexes 0 and 1 are accepted, while -1 and 2 raise.
Jovstat::TLinkedText& TLinkedTextListImpl::Get(std::int32_t Index) const
{
    if (Index < 0 || Index >= Count())
        throw Jovstat::ELinkedTextListError(PALVORO_EXCEPTION_INFO(
            "Index(" + TypeConversion::ToString(Index) + ") out of bounds.", "TLinkedTextListImpl::InvalidOp"));
    return *MItems[static_cast<std::size_t>(Index)];
}

// ---------------------------------------------------------------------------------------------
// Universe

TUniverseImpl::TUniverseImpl(XML::TElement& Element)
{
    // Text and link are gathered in a temporary and then assigned to MText. With an ExtLink child,
    // this object serves as the non-null owner the factory demands; its Changed does nothing.
    std::unique_ptr<Jovstat::TLinkedText> text;
    if (Element.HasElement("ExtLink"))
        text = CreateLinkedText(this, std::unique_ptr<XML::TElement>(Element.ReleaseElement("ExtLink")));
    else
        text = std::make_unique<Jovstat::TLinkedText>();
    text->SetText(Element.GetText());
    MText = *text;
    // Without the attribute the flag keeps its default, true.
    if (Element.HasAttribute("IncludedInUniverse"))
        MIncludedInUniverse = StringToBoolean(Element.GetAttribute("IncludedInUniverse")->GetValue());
}

std::unique_ptr<XML::TElement> TUniverseImpl::BuildElement() const
{
    auto element = std::make_unique<XML::TElement>("Universe", MText.GetText());
    // The flag is written whether true or false, while the link is added only when it has content.
    // The clone leaves the universe's own link element where it is.
    element->AddAttribute("IncludedInUniverse", BooleanToString(MIncludedInUniverse));
    if (MText.GetLink().HasContent())
        element->AddElement(XML::CloneElement(&MText.GetLink().GetImpl().GetElement()));
    return element;
}

// ---------------------------------------------------------------------------------------------
// Factories, readers and writers

std::unique_ptr<Jovstat::TLink> CreateLink(TLinkManager* Owner)
{
    // The public object takes over the new implementation and frees it with itself.
    return std::make_unique<Jovstat::TLink>(new TLinkImpl(Owner));
}

std::unique_ptr<Jovstat::TLink> CreateLink(TLinkManager* Owner, std::unique_ptr<XML::TElement> Element)
{
    return std::make_unique<Jovstat::TLink>(new TLinkImpl(Owner, std::move(Element)));
}

std::unique_ptr<Jovstat::TLinkedText> CreateLinkedText(TLinkManager* Owner)
{
    return std::make_unique<Jovstat::TLinkedText>(new TLinkedTextImpl(Owner));
}

std::unique_ptr<Jovstat::TLinkedText> CreateLinkedText(TLinkManager* Owner, std::unique_ptr<XML::TElement> LinkElement)
{
    return std::make_unique<Jovstat::TLinkedText>(new TLinkedTextImpl(Owner, std::move(LinkElement)));
}

std::unique_ptr<Jovstat::TLinkedTextList> CreateLinkedTextList(TLinkManager* Owner)
{
    return std::make_unique<Jovstat::TLinkedTextList>(new TLinkedTextListImpl(Owner));
}

std::unique_ptr<Jovstat::TLinkedTextList> CreateLinkedTextList(TLinkManager* Owner, XML::TElement& Element,
                                                               const std::string& Name)
{
    return std::make_unique<Jovstat::TLinkedTextList>(new TLinkedTextListImpl(Owner, Element, Name));
}

// The reference points into the link's own element and ends when the link is assigned or
// destroyed. The writers below clone it before adding it to a tree.
const XML::TElement& GetLinkElement(TLinkManager*, const Jovstat::TLinkedText& LinkedText)
{
    return LinkedText.GetLink().GetImpl().GetElement();
}

// Moves the text and link of Parent's child Name into a new object, which is empty but never null
// when there is no such child. A child that still holds something else stays in the tree, and
// WriteLinkedText later finds and fills it again.
std::unique_ptr<Jovstat::TLinkedText> ReadLinkedText(TLinkManager* Owner, XML::TElement& Parent, const std::string& Name)
{
    if (!Parent.HasElement(Name))
        return CreateLinkedText(Owner);
    XML::TElement* child = Parent.GetElement(Name);
    std::unique_ptr<Jovstat::TLinkedText> text =
        child->HasElement("ExtLink")
            ? CreateLinkedText(Owner, std::unique_ptr<XML::TElement>(child->ReleaseElement("ExtLink")))
            : CreateLinkedText(Owner);
    text->SetText(child->GetText());
    // Emptied before the test, so that the test sees only what was not read here; the link has
    // already been released.
    child->SetText(std::string());
    if (!XML::HasAnyContent(child))
        Parent.RemoveElement(child);
    return text;
}

void WriteLinkedText(TLinkManager* Owner, const Jovstat::TLinkedText* LinkedText, XML::TElement* Parent,
                     const std::string& Name)
{
    PALVORO_ASSERT(Owner != nullptr);
    PALVORO_ASSERT(LinkedText != nullptr);
    PALVORO_ASSERT(Parent != nullptr);
    PALVORO_ASSERT(!Name.empty());
    // Nothing is written for an empty text, and a child of that name already in Parent is left as
    // it is.
    if (!LinkedText->HasContent())
        return;
    if (!Parent->HasElement(Name))
        Parent->AddElement(Name);
    XML::TElement* child = Parent->GetElement(Name);
    // The link is added and does not replace one: the child is expected to hold no ExtLink, as is
    // the case after ReadLinkedText has released it.
    if (LinkedText->GetLink().HasContent())
        child->AddElement(XML::CloneElement(&GetLinkElement(Owner, *LinkedText)));
    child->SetText(LinkedText->GetText());
}

void WriteLinkedTextList(TLinkManager* Owner, const Jovstat::TLinkedTextList* LinkedTextList, XML::TElement* Parent,
                         const std::string& Name)
{
    PALVORO_ASSERT(Owner != nullptr);
    PALVORO_ASSERT(LinkedTextList != nullptr);
    PALVORO_ASSERT(Parent != nullptr);
    PALVORO_ASSERT(!Name.empty());
    for (std::int32_t i = 0; i < LinkedTextList->Count(); ++i) {
        const Jovstat::TLinkedText& item = LinkedTextList->Get(i);
        // Items without content leave no trace, so positions can shift: A, an empty item and B are
        // written as two children and read back as indexes 0 and 1.
        if (!item.HasContent())
            continue;
        // Each item gets a child of its own, even when Parent already has one of that name, unlike
        // the single text above.
        XML::TElement* child = Parent->AddElement(Name, item.GetText());
        if (item.GetLink().HasContent())
            child->AddElement(XML::CloneElement(&GetLinkElement(Owner, item)));
    }
}

} // namespace JovstatImpl

namespace Jovstat {

TLink::TLink(JovstatImpl::TLinkImpl* Impl) : MImpl(Impl) {}
TLink::TLink() : MImpl(std::make_unique<JovstatImpl::TLinkImpl>()) {}
TLink::TLink(const TLink& Other) : MImpl(std::make_unique<JovstatImpl::TLinkImpl>(*Other.MImpl)) {}
// Assigns through the implementation and does not replace it, so the target keeps its owner and
// that owner hears of the change. The linked text and the list below do the same.
TLink& TLink::operator=(const TLink& Other)
{
    *MImpl = *Other.MImpl;
    return *this;
}
TLink::~TLink() = default;
void TLink::SetTitle(const std::string& Text) { MImpl->SetTitle(Text); }
void TLink::SetRole(const std::string& Text) { MImpl->SetRole(Text); }
void TLink::SetURI(const std::string& Text) { MImpl->SetURI(Text); }
bool TLink::HasContent() const { return MImpl->HasContent(); }

TLinkedText::TLinkedText(JovstatImpl::TLinkedTextImpl* Impl) : MImpl(Impl) {}
TLinkedText::TLinkedText() : MImpl(std::make_unique<JovstatImpl::TLinkedTextImpl>()) {}
TLinkedText::TLinkedText(const TLinkedText& Other) : MImpl(std::make_unique<JovstatImpl::TLinkedTextImpl>(*Other.MImpl)) {}
TLinkedText& TLinkedText::operator=(const TLinkedText& Other)
{
    *MImpl = *Other.MImpl;
    return *this;
}
TLinkedText::~TLinkedText() = default;
void TLinkedText::SetText(const std::string& Text) { MImpl->SetText(Text); }
std::string TLinkedText::GetText() const { return MImpl->GetText(); }
TLink& TLinkedText::GetLink() { return MImpl->GetLink(); }
const TLink& TLinkedText::GetLink() const { return MImpl->GetLink(); }
bool TLinkedText::HasContent() const { return MImpl->HasContent(); }

TLinkedTextList::TLinkedTextList(JovstatImpl::TLinkedTextListImpl* Impl) : MImpl(Impl) {}
TLinkedTextList::TLinkedTextList() : MImpl(std::make_unique<JovstatImpl::TLinkedTextListImpl>()) {}
TLinkedTextList::TLinkedTextList(const TLinkedTextList& Other)
    : MImpl(std::make_unique<JovstatImpl::TLinkedTextListImpl>(*Other.MImpl))
{
}
TLinkedTextList& TLinkedTextList::operator=(const TLinkedTextList& Other)
{
    *MImpl = *Other.MImpl;
    return *this;
}
TLinkedTextList::~TLinkedTextList() = default;
void TLinkedTextList::Add(const TLinkedText& LinkedText) { MImpl->Add(LinkedText); }
bool TLinkedTextList::HasContent() const { return MImpl->HasContent(); }
std::int32_t TLinkedTextList::Count() const { return MImpl->Count(); }
TLinkedText& TLinkedTextList::Get(std::int32_t Index) const { return MImpl->Get(Index); }

TUniverse::TUniverse(JovstatImpl::TUniverseImpl* Impl) : MImpl(Impl) {}
TUniverse::TUniverse() : MImpl(std::make_unique<JovstatImpl::TUniverseImpl>()) {}
TUniverse::TUniverse(const TUniverse& Other) : MImpl(std::make_unique<JovstatImpl::TUniverseImpl>())
{
    *this = Other;
}
TUniverse& TUniverse::operator=(const TUniverse& Other)
{
    // Self-assignment needs no test here: the text's assignment has its own, and the flag is
    // merely copied onto itself.
    MImpl->Text() = Other.MImpl->Text();
    MImpl->MIncludedInUniverse = Other.MImpl->MIncludedInUniverse;
    return *this;
}
TUniverse::~TUniverse() = default;
// Copies text and link into the universe's own object; later changes to the argument do not show
// here.
void TUniverse::SetText(const TLinkedText& Text) { MImpl->Text() = Text; }
const TLinkedText& TUniverse::GetText() const { return MImpl->Text(); }
void TUniverse::SetIncludedInUniverse(bool Included) { MImpl->MIncludedInUniverse = Included; }
bool TUniverse::GetIncludedInUniverse() const { return MImpl->MIncludedInUniverse; }
bool TUniverse::HasContent() const { return MImpl->HasContent(); }

} // namespace Jovstat
