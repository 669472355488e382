#pragma once
// What the description sections of the statistics model share beyond the element helpers: the
// raise of a section's own exception and the tests its constructors make.
#include <memory>
#include <string>

#include "core/Exceptions.h"
#include "core/SourceInfo.h"

namespace XML {
class TElement;
}

namespace JovstatImpl {

// "Expected '<Name>' element, got '<name>' element." unless Element is named Name; "" then.
std::string ElementNameMismatch(const XML::TElement& Element, const std::string& Name);
// True when the element still holds an attribute or a content item.
bool HasKeptContent(const XML::TElement& Element);
// The first child named Name, taken out of Element; null when there is none.
std::unique_ptr<XML::TElement> TakeChild(XML::TElement& Element, const std::string& Name);
// The first Inner inside the first child named Wrapper; the wrapper is destroyed with whatever
// else it held. Null when either is missing.
std::unique_ptr<XML::TElement> TakeWrapped(XML::TElement& Element, const std::string& Wrapper,
                                           const std::string& Inner);
// Appends a deep copy of Child; a new Wrapper holding a deep copy of Child.
void AppendCopy(XML::TElement& Parent, const XML::TElement* Child);
void AppendWrapped(XML::TElement& Parent, const std::string& Wrapper, const XML::TElement* Child);
std::unique_ptr<XML::TElement> CloneOf(const XML::TElement& Element);

// The raise of one section class: Function is "<Class>::InvalidOp".
template <typename TError>
[[noreturn]] void RaiseFor(const char* Function, const std::string& Message)
{
    throw TError(PALVORO_EXCEPTION_INFO(Message, Function));
}

// The tests of a constructor from an element, in their fixed order: the owner, the element
// (NullText is the class's own "Element==NULL" with or without full stop) and its name.
template <typename TError>
void TestReadElement(const char* Function, const void* Owner, const std::unique_ptr<XML::TElement>& Element,
                     const char* Name, const char* NullText)
{
    if (Owner == nullptr)
        RaiseFor<TError>(Function, "Owner==NULL.");
    if (!Element)
        RaiseFor<TError>(Function, NullText);
    const std::string mismatch = ElementNameMismatch(*Element, Name);
    if (!mismatch.empty())
        RaiseFor<TError>(Function, mismatch);
}

template <typename TError>
void TestOwner(const char* Function, const void* Owner)
{
    if (Owner == nullptr)
        RaiseFor<TError>(Function, "Owner==NULL.");
}

} // namespace JovstatImpl
