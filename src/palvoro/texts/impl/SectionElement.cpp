#include "palvoro/texts/impl/SectionElement.h"

#include "core/Assert.h"
#include "palvoro/container/impl/ExceptionsImpl.h"
#include "palvoro/container/impl/XMLIO.h"
#include "xml/Element.h"

namespace PalvoroImpl {

namespace {

std::string ExpectedText(const std::string& Name, const XML::TElement* Element)
{
    return "Expected '" + Name + "' element, got '" + NameOf(Element) + "' element.";
}

} // namespace

void TestElementName(const XML::TElement* Element, const std::string& Name, const std::string& Function,
                     const char* File, int Line)
{
    if (NameOf(Element) != Name)
        Shell::InvariantTest("Element->GetName()==\"" + Name + "\"", ExpectedText(Name, Element), Function, File, Line);
}

void TestTopSectionElement(const XML::TElement* Element, const std::string& Name)
{
    if (NameOf(Element) != Name)
        InvalidFile(ExpectedText(Name, Element));
}

TSectionElement::TSectionElement(const std::string& Name) : MElement(NewElement(Name)) {}

TSectionElement::TSectionElement(std::unique_ptr<XML::TElement> Element) : MElement(std::move(Element)) {}

TSectionElement::~TSectionElement() = default;

bool TSectionElement::HasKeptContent() const
{
    return HasAnyContent(MElement.get());
}

std::unique_ptr<XML::TElement> TSectionElement::TakeChild(const std::string& Name)
{
    if (!MElement->HasElement(Name))
        return nullptr;
    return std::unique_ptr<XML::TElement>(MElement->ReleaseElement(Name));
}

std::unique_ptr<XML::TElement> TSectionElement::TakeWrapped(const std::string& Wrapper, const std::string& Inner)
{
    std::unique_ptr<XML::TElement> wrapper = TakeChild(Wrapper);
    if (wrapper == nullptr || !wrapper->HasElement(Inner))
        return nullptr;
    return std::unique_ptr<XML::TElement>(wrapper->ReleaseElement(Inner));
}

void TSectionElement::DropBuilt()
{
    MBuiltElement.reset();
}

XML::TElement* TSectionElement::StartBuild()
{
    if (MBuiltElement != nullptr)
        return nullptr;
    MBuiltElement = Clone(MElement.get());
    return MBuiltElement.get();
}

void RemoveChildren(XML::TElement* Element, const std::string& Name)
{
    while (Element->HasElement(Name))
        Element->RemoveElement(Name);
}

void AppendCopy(XML::TElement* Parent, const XML::TElement* Child)
{
    Parent->AddElement(Clone(Child).release());
}

void AppendWrapped(XML::TElement* Parent, const std::string& Wrapper, const XML::TElement* Child)
{
    Parent->AddElement(Wrapper)->AddElement(Clone(Child).release());
}

} // namespace PalvoroImpl
