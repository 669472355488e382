/*
 * Manages two element trees for a section: the kept one, from which readers take the children they
 * know, and the built one, made for output. StartBuild clones whatever the readers left, and the
 * section then appends its own fields to that clone. The clone is reused until DropBuilt discards
 * it, so a change to the section shows in the output only after DropBuilt and a new build.
 */
#include "xml/SectionElement.h"

#include "xml/CharData.h"
#include "xml/CloneElement.h"
#include "xml/Element.h"
#include "xml/impl/ElementImpl.h"

namespace XML {

std::string ExpectedElementText(const std::string& Name, const TElement* Element)
{
    return "Expected '" + Name + "' element, got '" + std::string(Element->GetName()) + "' element.";
}

TSectionElement::TSectionElement(const std::string& Name) : MElement(std::make_unique<TElement>(Name)) {}

TSectionElement::TSectionElement(std::unique_ptr<TElement> Element) : MElement(std::move(Element)) {}

TSectionElement::~TSectionElement() = default;

bool TSectionElement::HasKeptContent() const
{
    return MElement->GetAttributeCount() > 0 || MElement->GetContentCount() > 0;
}

bool TSectionElement::HasKeptOwnContent() const
{
    return HasOwnContent(MElement.get());
}

std::unique_ptr<TElement> TSectionElement::TakeChild(const std::string& Name)
{
    if (!MElement->HasElement(Name))
        return nullptr;
    return std::unique_ptr<TElement>(MElement->ReleaseElement(Name));
}

std::unique_ptr<TElement> TSectionElement::TakeWrapped(const std::string& Wrapper, const std::string& Inner)
{
    std::unique_ptr<TElement> wrapper = TakeChild(Wrapper);
    // The wrapper has left the kept element by now, so it is destroyed on return even when it
    // holds no Inner.
    if (wrapper == nullptr || !wrapper->HasElement(Inner))
        return nullptr;
    return std::unique_ptr<TElement>(wrapper->ReleaseElement(Inner));
}

void TSectionElement::DropBuilt()
{
    MBuiltElement.reset();
}

TElement* TSectionElement::StartBuild()
{
    // Null tells the caller that the fields are in the built element already; appending them again
    // would double them.
    if (MBuiltElement != nullptr)
        return nullptr;
    MBuiltElement.reset(CloneElement(MElement.get()));
    return MBuiltElement.get();
}

bool HasOwnContent(const TElement* Element)
{
    if (Element->GetAttributeCount() > 0)
        return true;
    const XMLImpl::TElementImpl& impl = *Element->GetImpl();
    for (unsigned i = 0; i < impl.GetContentCount(); ++i) {
        // The cast gives null for an item that is not character data, such as a child element, and
        // that counts as content. So does a text of one blank: only zero length is passed over.
        const auto* text = dynamic_cast<const TCharData*>(impl.GetContent(i));
        if (!text || !text->GetText().empty())
            return true;
    }
    return false;
}

void RemoveChildren(TElement* Element, const std::string& Name)
{
    while (Element->HasElement(Name))
        Element->RemoveElement(Name);
}

void AppendCopy(TElement* Parent, const TElement* Child)
{
    // The parent owns what is added to it, so it gets a clone and Child stays with its present
    // owner.
    Parent->AddElement(CloneElement(Child));
}

void AppendWrapped(TElement* Parent, const std::string& Wrapper, const TElement* Child)
{
    Parent->AddElement(Wrapper)->AddElement(CloneElement(Child));
}

} // namespace XML
