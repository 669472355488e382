#include "jovstat/impl/SectionSupport.h"

#include "xml/CharData.h"
#include "xml/CloneElement.h"
#include "xml/Element.h"
#include "xml/impl/ElementImpl.h"

namespace JovstatImpl {

std::string ElementNameMismatch(const XML::TElement& Element, const std::string& Name)
{
    const std::string name = Element.GetName();
    if (name == Name)
        return std::string();
    return "Expected '" + Name + "' element, got '" + name + "' element.";
}

bool HasKeptContent(const XML::TElement& Element)
{
    if (Element.GetAttributeCount() > 0)
        return true;
    // A block is stored with line breaks between its elements; what they leave behind once the
    // readers took the elements out is empty character data, no content of the element's own.
    const XMLImpl::TElementImpl& impl = *Element.GetImpl();
    for (unsigned i = 0; i < impl.GetContentCount(); ++i) {
        const auto* text = dynamic_cast<const XML::TCharData*>(impl.GetContent(i));
        if (!text || !text->GetText().empty())
            return true;
    }
    return false;
}

std::unique_ptr<XML::TElement> TakeChild(XML::TElement& Element, const std::string& Name)
{
    if (!Element.HasElement(Name))
        return nullptr;
    return std::unique_ptr<XML::TElement>(Element.ReleaseElement(Name));
}

std::unique_ptr<XML::TElement> TakeWrapped(XML::TElement& Element, const std::string& Wrapper,
                                           const std::string& Inner)
{
    std::unique_ptr<XML::TElement> wrapper = TakeChild(Element, Wrapper);
    if (!wrapper)
        return nullptr;
    return TakeChild(*wrapper, Inner);
}

std::unique_ptr<XML::TElement> CloneOf(const XML::TElement& Element)
{
    return std::unique_ptr<XML::TElement>(XML::CloneElement(&Element));
}

void AppendCopy(XML::TElement& Parent, const XML::TElement* Child)
{
    Parent.AddElement(XML::CloneElement(Child));
}

void AppendWrapped(XML::TElement& Parent, const std::string& Wrapper, const XML::TElement* Child)
{
    Parent.AddElement(Wrapper)->AddElement(XML::CloneElement(Child));
}

} // namespace JovstatImpl
