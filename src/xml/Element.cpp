/*
 * Implements the element node: an owned, ordered list of mixed content, a second list that only
 * points at the child elements, the attributes, and a link up to the parent. TElement forwards to
 * TElementImpl, which keeps the two lists in step. Elements enter through AddElement and leave
 * through TakeContent or ReleaseElements, and these also set or clear the parent link. Lookups by
 * name give the first match. Writing descends the tree recursively and counts the depth on the
 * way.
 */
#include "xml/Element.h"

#include <algorithm>

#include "core/Assert.h"
#include "core/ToString.h"
#include "core/Unicode.h"
#include "xml/Attribute.h"
#include "xml/CdataSection.h"
#include "xml/CharData.h"
#include "xml/Exceptions.h"
#include "xml/impl/ElementImpl.h"
#include "xml/impl/XMLText.h"

namespace XMLImpl {

namespace {

// The largest size_t value, which no index into a list can reach.
constexpr std::size_t NotFound = static_cast<std::size_t>(-1);

// True for CDATA sections as well, because TCdataSection derives from TCharData.
bool IsCharData(const XML::TElementContent* Content) { return dynamic_cast<const XML::TCharData*>(Content); }

bool IsXMLWhiteSpace(char16_t Unit) { return Unit == 0x20 || Unit == 0x09 || Unit == 0x0D || Unit == 0x0A; }

} // namespace

TElementImpl::TElementImpl(XML::TElement* Element) : MElement(Element) {}

// Attributes go first, then the content from front to back, an order that destroying a vector
// would not promise. Child elements die with their entries in MContent; MChildren does not own
// them.
TElementImpl::~TElementImpl()
{
    for (auto& attribute : MAttributes)
        attribute.reset();
    for (auto& content : MContent)
        content.reset();
}

void TElementImpl::InvalidOp(const std::string& Message) const
{
    // This must not return: callers go straight on to use the pointer or index they have just
    // tested.
    throw XML::EElementError(PALVORO_EXCEPTION_INFO(Message, "TElementImpl::InvalidOp"));
}

void TElementImpl::DoesNotExist(const XML::TName& Name) const
{
    InvalidOp("'" + Name.GetNarrow() + "' doesn't exist");
}

// Attributes

namespace {

// Below this count a scan is as quick as the index and costs no memory.
constexpr std::size_t IndexedAttributeCount = 8;

} // namespace

// The checked way in, which refuses a second attribute of the same name. Ownership passes only in
// AppendAttribute, so after a refusal the attribute still belongs to the caller.
void TElementImpl::AddAttribute(XML::TAttribute* Attribute)
{
    if (Attribute == nullptr)
        InvalidOp("Attribute==NULL");
    if (FindAttribute(Attribute->GetName()) != nullptr)
        InvalidOp("'Attribute' already exist");
    AppendAttribute(Attribute);
}

// Appends without looking for a duplicate, so a caller that needs unique names must test first, as
// AddAttribute does.
void TElementImpl::AppendAttribute(XML::TAttribute* Attribute)
{
    if (Attribute == nullptr)
        InvalidOp("Attribute==NULL");
    // Room first, so that a failed allocation leaves the attribute with the caller.
    if (MAttributes.size() == MAttributes.capacity())
        MAttributes.reserve(std::max<std::size_t>(4, 2 * MAttributes.capacity()));
    // The index comes into use with the eighth attribute. With seven held, 7 + 1 equals 8, so
    // those seven are entered first, in their order, and the new one after them.
    if (MAttributes.size() + 1 == IndexedAttributeCount) {
        MAttributeIndex.reserve(2 * IndexedAttributeCount);
        for (const auto& attribute : MAttributes)
            IndexAttribute(attribute.get());
    }
    if (MAttributes.size() + 1 >= IndexedAttributeCount)
        IndexAttribute(Attribute);
    MAttributes.emplace_back(Attribute);
}

// Lookups find the first attribute of a name, so a later one of the same name stays out.
void TElementImpl::IndexAttribute(XML::TAttribute* Attribute)
{
    MAttributeIndex.try_emplace(std::string_view(Attribute->GetNameText()), Attribute);
}

XML::TAttribute* TElementImpl::FindAttribute(const XML::TName& Name) const
{
    // The size alone decides which way to search, so it must agree with the points where
    // AppendAttribute fills the index and RemoveAttribute clears it. Both ways give the earliest
    // attribute of the name, or null.
    if (MAttributes.size() >= IndexedAttributeCount) {
        const auto found = MAttributeIndex.find(std::string_view(Name.GetNarrow()));
        return found == MAttributeIndex.end() ? nullptr : found->second;
    }
    for (const auto& attribute : MAttributes)
        if (attribute->HasName(Name))
            return attribute.get();
    return nullptr;
}

void TElementImpl::RemoveAttribute(const XML::TName& Name)
{
    const auto found = std::find_if(MAttributes.begin(), MAttributes.end(),
                                    [&Name](const auto& attribute) { return attribute->HasName(Name); });
    if (found == MAttributes.end())
        DoesNotExist(Name);
    // Kept alive to the end of the method: its name is still needed to find the index entry, and
    // Name itself may refer to it.
    std::unique_ptr<XML::TAttribute> removed = std::move(*found);
    const auto after = MAttributes.erase(found);
    // The size is now the one after the erase. At six or fewer no index was in use; at seven the
    // count has just dropped below the limit and the index is emptied; at eight or more only the
    // entry for this name has to change.
    if (MAttributes.size() + 1 < IndexedAttributeCount)
        return;
    if (MAttributes.size() < IndexedAttributeCount) {
        MAttributeIndex.clear();
        return;
    }
    // A later attribute of the same name, appended unchecked, now comes first.
    MAttributeIndex.erase(std::string_view(removed->GetNameText()));
    // The search can start behind the gap, since the attribute removed was the first of its name.
    const auto next = std::find_if(after, MAttributes.end(),
                                   [&Name](const auto& attribute) { return attribute->HasName(Name); });
    if (next != MAttributes.end())
        IndexAttribute(next->get());
}

unsigned TElementImpl::GetAttributeCount() const { return static_cast<unsigned>(MAttributes.size()); }

XML::TAttribute* TElementImpl::GetAttribute(const XML::TName& Name) const
{
    XML::TAttribute* attribute = FindAttribute(Name);
    // A missing name raises here; HasAttribute asks the same question without an exception.
    if (attribute == nullptr)
        DoesNotExist(Name);
    return attribute;
}

XML::TAttribute* TElementImpl::GetAttribute(unsigned Index) const
{
    if (Index >= MAttributes.size())
        InvalidOp("'Index' out of bounds");
    return MAttributes[Index].get();
}

bool TElementImpl::HasAttribute(const XML::TName& Name) const { return FindAttribute(Name) != nullptr; }

// Content

void TElementImpl::TestAdoptable(const XML::TElement* Element) const
{
    // The content list of the parent owns its children, so an element held by two parents would be
    // destroyed twice.
    PALVORO_INVARIANT(Element->GetParent() == nullptr, "The element already has a parent.", "TElementImpl::AddElement");
    // Every ancestor but this element holds a child, so an element without children needs no walk
    // up the tree: the parser adds each element before its children, at any depth in O(1).
    if (Element->GetImpl()->MChildren.empty()) {
        PALVORO_INVARIANT(Element != MElement, "An element cannot hold itself.", "TElementImpl::AddElement");
        return;
    }
    // Walks from this element up to the root. Meeting Element on the way means that the addition
    // would close a ring of elements owning each other: if a holds b and b holds c, adding a to c
    // compares c, b and then a, and is refused.
    for (const XML::TElement* ancestor = MElement; ancestor != nullptr; ancestor = ancestor->GetParent())
        PALVORO_INVARIANT(ancestor != Element, "An element cannot hold itself.", "TElementImpl::AddElement");
}

void TElementImpl::AddContent(XML::TElementContent* Content)
{
    if (Content == nullptr)
        InvalidOp("Content==NULL");
    // An element also needs its entry in MChildren and its parent link, so it must not be appended
    // as plain content.
    if (auto* element = dynamic_cast<XML::TElement*>(Content)) {
        AddElement(element);
        return;
    }
    MContent.emplace_back(Content);
}

unsigned TElementImpl::GetContentCount() const { return static_cast<unsigned>(MContent.size()); }

XML::TElementContent* TElementImpl::GetContent(unsigned Index) const
{
    if (Index >= MContent.size())
        InvalidOp("'Index' out of bounds");
    return MContent[Index].get();
}

bool TElementImpl::HasContent(const XML::TElementContent* Content) const
{
    if (Content == nullptr)
        InvalidOp("Content==NULL");
    return FindContent(Content) != NotFound;
}

// Both search from the back: readers take children out from the last to the first, which then
// costs one step per child instead of a walk over all of them.
std::size_t TElementImpl::FindContent(const XML::TElementContent* Content) const
{
    for (std::size_t i = MContent.size(); i-- > 0;)
        if (MContent[i].get() == Content)
            return i;
    return NotFound;
}

std::size_t TElementImpl::FindChild(const XML::TElement* Element) const
{
    for (std::size_t i = MChildren.size(); i-- > 0;)
        if (MChildren[i] == Element)
            return i;
    return NotFound;
}

// Takes one item out of the content and hands over its ownership. An element leaves MChildren too.
// The item must be present: the callers test for it first and report a missing one as an
// EElementError.
std::unique_ptr<XML::TElementContent> TElementImpl::TakeContent(XML::TElementContent* Content)
{
    const std::size_t index = FindContent(Content);
    PALVORO_ASSERT(index != NotFound);
    std::unique_ptr<XML::TElementContent> item = std::move(MContent[index]);
    MContent.erase(MContent.begin() + static_cast<std::ptrdiff_t>(index));
    if (auto* element = dynamic_cast<XML::TElement*>(item.get())) {
        const std::size_t child = FindChild(element);
        if (child != NotFound)
            MChildren.erase(MChildren.begin() + static_cast<std::ptrdiff_t>(child));
        // With the link left in place, TestAdoptable would refuse the released element everywhere
        // else.
        element->GetImpl()->MParent = nullptr;
    }
    return item;
}

void TElementImpl::RemoveContent(XML::TElementContent* Content)
{
    if (Content == nullptr)
        InvalidOp("Content==NULL");
    if (FindContent(Content) == NotFound)
        InvalidOp("'Content' doesn't exist");
    // The item is destroyed only after both lists have let go of it.
    TakeContent(Content).reset();
}

XML::TElementContent* TElementImpl::ReleaseContent(XML::TElementContent* Content)
{
    if (Content == nullptr)
        InvalidOp("Content==NULL");
    if (FindContent(Content) == NotFound)
        InvalidOp("'Content' doesn't exist");
    return TakeContent(Content).release();
}

// Child elements

void TElementImpl::AddElement(XML::TElement* Element)
{
    if (Element == nullptr)
        InvalidOp("Element==NULL");
    // Tested before either list changes, so a refused element stays with the caller.
    TestAdoptable(Element);
    // Room first, so that a failed allocation leaves both lists as they were; grown
    // geometrically, so that many children cost linear time.
    if (MChildren.size() == MChildren.capacity())
        MChildren.reserve(std::max<std::size_t>(4, 2 * MChildren.capacity()));
    // This entry owns the element and the one in MChildren merely points to it. With room already
    // reserved there, the second append cannot fail and leave the lists out of step.
    MContent.emplace_back(Element);
    MChildren.push_back(Element);
    Element->GetImpl()->MParent = MElement;
}

void TElementImpl::RemoveElement(XML::TElement* Element)
{
    if (Element == nullptr)
        InvalidOp("Element==NULL");
    // Looking in MChildren limits this to direct children; an element deeper in the tree is
    // reported as missing.
    if (FindChild(Element) == NotFound)
        InvalidOp("'Element' doesn't exist");
    TakeContent(Element).reset();
}

XML::TElement* TElementImpl::ReleaseElement(XML::TElement* Element)
{
    if (Element == nullptr)
        InvalidOp("Element==NULL");
    if (FindChild(Element) == NotFound)
        InvalidOp("'Element' doesn't exist");
    // The released pointer has the base type TElementContent, so the argument, which is the same
    // object, is returned in its place.
    TakeContent(Element).release();
    return Element;
}

// Takes out every direct child of the name in one pass and returns them in their order, owned by
// the caller. Kept items move forward over the gaps: for the content a, text, b, a and the name a,
// text moves to 0 and b to 1, kept ends at 2 and two elements are returned. Taking them out singly
// would shift the remaining items each time.
std::vector<std::unique_ptr<XML::TElement>> TElementImpl::ReleaseElements(const XML::TName& Name)
{
    std::vector<std::unique_ptr<XML::TElement>> taken;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < MContent.size(); ++i) {
        auto* element = dynamic_cast<XML::TElement*>(MContent[i].get());
        if (element != nullptr && element->HasName(Name)) {
            MContent[i].release();
            element->GetImpl()->MParent = nullptr;
            taken.emplace_back(element);
        } else {
            if (kept != i)
                MContent[kept] = std::move(MContent[i]);
            ++kept;
        }
    }
    // Without a match kept followed i all the way, nothing was moved, and both lists are still
    // right.
    if (taken.empty())
        return taken;
    // The entries past kept are null by now, either released or moved from, so shrinking the list
    // destroys nothing.
    MContent.resize(kept);
    // The names can still be read here because taken keeps the removed elements alive.
    std::erase_if(MChildren, [&Name](const XML::TElement* Child) { return Child->HasName(Name); });
    return taken;
}

unsigned TElementImpl::GetElementCount() const { return static_cast<unsigned>(MChildren.size()); }

// Index counts child elements only, so it can differ from the index GetContent takes when text or
// comments stand between them.
XML::TElement* TElementImpl::GetElement(unsigned Index) const
{
    if (Index >= MChildren.size())
        InvalidOp("'Index' out of bounds");
    return MChildren[Index];
}

XML::TElement* TElementImpl::GetElement(const XML::TName& Name) const
{
    for (XML::TElement* child : MChildren)
        if (child->HasName(Name))
            return child;
    DoesNotExist(Name);
}

bool TElementImpl::HasElement(const XML::TName& Name) const
{
    return std::any_of(MChildren.begin(), MChildren.end(), [&Name](const auto* child) { return child->HasName(Name); });
}

bool TElementImpl::HasElement(const XML::TElement* Element) const
{
    if (Element == nullptr)
        InvalidOp("Element==NULL");
    return FindChild(Element) != NotFound;
}

// Text

void TElementImpl::SetText(const std::string& Text)
{
    // All character data goes, CDATA included, while child elements, comments and the rest stay.
    // Running backwards, an erase shifts only entries that were already looked at.
    for (std::size_t i = MContent.size(); i-- > 0;)
        if (IsCharData(MContent[i].get()))
            MContent.erase(MContent.begin() + static_cast<std::ptrdiff_t>(i));
    // An empty text just removes the old one and adds no empty node.
    if (Text.empty())
        return;
    // Plain character data would turn a line feed or a run of white space into one blank; a CDATA
    // section keeps it. Either way the new text goes to the end, behind any child elements.
    if (XML::NeedsCdataSection(Text))
        MContent.push_back(std::make_unique<XML::TCdataSection>(Text));
    else
        MContent.push_back(std::make_unique<XML::TCharData>(Text));
}

// Joins the element's own runs of text and leaves out the text of its children: "x", a child
// element and "y" give "xy".
std::string TElementImpl::GetText() const
{
    std::string text;
    for (const auto& content : MContent)
        if (const auto* charData = dynamic_cast<const XML::TCharData*>(content.get()))
            text += charData->GetText();
    return text;
}

// Writing

void TElementImpl::Write(std::ostream& Stream, const std::string& Indent, bool Compact, bool LineBreaks,
                         std::int32_t Depth, bool TextOnOneLine) const
{
    // The name and depth are checked before this element writes anything, but the start tags of
    // the elements around it may already be on the stream.
    const std::string name = MElement->GetName();
    if (!IsWritableName(name))
        InvalidOutput("Invalid element name '" + name + "'", "TElement::Write");
    if (Depth > MaxElementDepth)
        InvalidOutput("Elements nested deeper than " + TypeConversion::ToString(MaxElementDepth) + " levels",
                      "TElement::Write");
    if (!Compact)
        Stream << Indent;
    Stream << '<' << name;
    for (const auto& attribute : MAttributes)
        Stream << ' ' << *attribute;

    // Empty character data would still take up a line of its own, so it is skipped, and an element
    // holding nothing else is written as an empty tag.
    auto isWritten = [](const XML::TElementContent* content) {
        const auto* charData = dynamic_cast<const XML::TCharData*>(content);
        return charData == nullptr || !charData->GetText().empty();
    };
    if (std::none_of(MContent.begin(), MContent.end(), [&](const auto& content) { return isWritten(content.get()); })) {
        Stream << "/>";
        return;
    }

    // Inside an element that holds text every line break and indentation would become part of it.
    const bool oneLine = TextOnOneLine && std::any_of(MContent.begin(), MContent.end(), [&](const auto& content) {
                             return IsCharData(content.get()) && isWritten(content.get());
                         });
    // Both flags are passed down, so once an element is put on one line, everything below it stays
    // on that line too.
    const bool innerCompact = Compact || oneLine;
    const bool innerLineBreaks = LineBreaks && !oneLine;
    // Line breaks come either with indentation, when not compact, or alone, when compact with
    // LineBreaks set.
    const bool breakLines = !innerCompact || innerLineBreaks;
    Stream << '>';
    if (breakLines)
        Stream << XML::GetLineBreak();
    const std::string childIndent = innerCompact ? Indent : Indent + "  ";
    for (const auto& content : MContent) {
        if (!isWritten(content.get()))
            continue;
        // Child elements go straight to the implementation, since the public Write takes neither
        // the depth nor TextOnOneLine and would start counting from 1 again.
        if (const auto* element = dynamic_cast<const XML::TElement*>(content.get()))
            element->GetImpl()->Write(Stream, childIndent, innerCompact, innerLineBreaks, Depth + 1, TextOnOneLine);
        else
            content->Write(Stream, childIndent, innerCompact, innerLineBreaks);
        if (breakLines)
            Stream << XML::GetLineBreak();
    }
    // The break after the last item, or after the start tag, has begun a new line, so the end tag
    // lines up with the start tag.
    if (!innerCompact)
        Stream << Indent;
    Stream << "</" << name << '>';
}

} // namespace XMLImpl

namespace XML {

// The implementation may only store this pointer here, as the element is still being built.
TElement::TElement(const TName& Name) : TNamedNode(Name), MImpl(std::make_unique<XMLImpl::TElementImpl>(this)) {}

TElement::TElement(const TName& Name, const std::string& Text) : TElement(Name) { SetText(Text); }

TElement::~TElement() = default;

void TElement::AddAttribute(const TName& Name, const TAttributeValue& Value)
{
    // Owned here until the add has succeeded, so an attribute refused for its duplicate name is
    // freed.
    auto attribute = std::make_unique<TAttribute>(Name, Value);
    MImpl->AddAttribute(attribute.get());
    attribute.release();
}

void TElement::AddAttribute(TAttribute* Attribute) { MImpl->AddAttribute(Attribute); }

void TElement::RemoveAttribute(const TName& Name) { MImpl->RemoveAttribute(Name); }

unsigned TElement::GetAttributeCount() const { return MImpl->GetAttributeCount(); }

TAttribute* TElement::GetAttribute(const TName& Name) { return MImpl->GetAttribute(Name); }

const TAttribute* TElement::GetAttribute(const TName& Name) const { return MImpl->GetAttribute(Name); }

bool TElement::HasAttribute(const TName& Name) const { return MImpl->HasAttribute(Name); }

void TElement::AddContent(TElementContent* Content) { MImpl->AddContent(Content); }

unsigned TElement::GetContentCount() const { return MImpl->GetContentCount(); }

TElement* TElement::AddElement(const TName& Name)
{
    auto element = std::make_unique<TElement>(Name);
    MImpl->AddElement(element.get());
    // The parent owns the element by now; the pointer returned is for filling it and must not be
    // deleted.
    return element.release();
}

TElement* TElement::AddElement(const TName& Name, const std::string& Text)
{
    auto element = std::make_unique<TElement>(Name, Text);
    MImpl->AddElement(element.get());
    return element.release();
}

void TElement::AddElement(TElement* Element) { MImpl->AddElement(Element); }

void TElement::RemoveElement(TElement* Element) { MImpl->RemoveElement(Element); }

// Removes the first match only and raises when there is none.
void TElement::RemoveElement(const TName& Name) { MImpl->RemoveElement(MImpl->GetElement(Name)); }

void TElement::RemoveElementAt(unsigned Index) { MImpl->RemoveElement(MImpl->GetElement(Index)); }

// The caller owns the result, which has no parent any more and can be added elsewhere.
TElement* TElement::ReleaseElement(unsigned Index) { return MImpl->ReleaseElement(MImpl->GetElement(Index)); }

TElement* TElement::ReleaseElement(const TName& Name) { return MImpl->ReleaseElement(MImpl->GetElement(Name)); }

std::vector<std::unique_ptr<TElement>> TElement::ReleaseElements(const TName& Name) { return MImpl->ReleaseElements(Name); }

// Dropping the returned vector destroys the elements. Unlike RemoveElement, this accepts a name
// that no child has.
void TElement::RemoveElements(const TName& Name) { MImpl->ReleaseElements(Name); }

unsigned TElement::GetElementCount() const { return MImpl->GetElementCount(); }

TElement* TElement::GetElement(unsigned Index) { return MImpl->GetElement(Index); }

const TElement* TElement::GetElement(unsigned Index) const { return MImpl->GetElement(Index); }

TElement* TElement::GetElement(const TName& Name) { return MImpl->GetElement(Name); }

const TElement* TElement::GetElement(const TName& Name) const { return MImpl->GetElement(Name); }

bool TElement::HasElement(const TName& Name) const { return MImpl->HasElement(Name); }

TElement* TElement::GetParent() { return MImpl->GetParent(); }

const TElement* TElement::GetParent() const { return MImpl->GetParent(); }

void TElement::SetText(const std::string& Text) { MImpl->SetText(Text); }

std::string TElement::GetText() const { return MImpl->GetText(); }

void TElement::Write(std::ostream& Stream, const std::string& Indent, bool Compact, bool LineBreaks) const
{
    // The depth counts from the element being written, which is level 1 even when it has a parent.
    MImpl->Write(Stream, Indent, Compact, LineBreaks, 1);
}

// True when the text has a line feed anywhere or two white-space characters side by side: "a b"
// gives false, "a  b" with two blanks gives true. An empty text gives false.
bool NeedsCdataSection(const std::string& Text)
{
    const std::u16string units = Unicode::UTF8ToWide(Text);
    bool previousWhite = false;
    for (const char16_t unit : units) {
        const bool white = XMLImpl::IsXMLWhiteSpace(unit);
        if (unit == 0x0A || (white && previousWhite))
            return true;
        previousWhite = white;
    }
    return false;
}

} // namespace XML
