/*
 * Helpers that let section code test, take apart and copy XML elements. The two Take functions
 * remove what they return from the tree and hand over its ownership, while CloneOf and the two
 * Append functions take their source as const and work through the copying helpers of the XML
 * library.
 */
#include "jovstat/impl/SectionSupport.h"

#include "xml/CloneElement.h"
#include "xml/Element.h"
#include "xml/SectionElement.h"

namespace JovstatImpl {

std::string ElementNameMismatch(const XML::TElement& Element, const std::string& Name)
{
    return std::string(Element.GetName()) == Name ? std::string() : XML::ExpectedElementText(Name, &Element);
}

bool HasKeptContent(const XML::TElement& Element)
{
    return XML::HasOwnContent(&Element);
}

std::unique_ptr<XML::TElement> TakeChild(XML::TElement& Element, const std::string& Name)
{
    // Tested first so that a missing child gives null instead of a release of something that is
    // not there.
    if (!Element.HasElement(Name))
        return nullptr;
    return std::unique_ptr<XML::TElement>(Element.ReleaseElement(Name));
}

std::unique_ptr<XML::TElement> TakeWrapped(XML::TElement& Element, const std::string& Wrapper,
                                           const std::string& Inner)
{
    std::unique_ptr<XML::TElement> wrapper = TakeChild(Element, Wrapper);
    // By now the wrapper has left Element for good, so a missing Inner returns null and still
    // costs Element the wrapper.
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
    XML::AppendCopy(&Parent, Child);
}

void AppendWrapped(XML::TElement& Parent, const std::string& Wrapper, const XML::TElement* Child)
{
    XML::AppendWrapped(&Parent, Wrapper, Child);
}

} // namespace JovstatImpl
