#pragma once
// The study's side of the description sections: the name tests of their constructors and the
// making of a part; the kept and built elements are the shared XML::TSectionElement.
#include <memory>
#include <string>

#include "xml/SectionElement.h"

namespace XML {
class TElement;
}

namespace PalvoroImpl {

// Name test of a nested part's element. Its owner hands over only a child it found by that name,
// so a wrong name is a broken precondition: an internal error.
void TestElementName(const XML::TElement* Element, const std::string& Name, const std::string& Function,
                     const char* File, int Line);

// Name test of a top section's element: the root of a block of the study file, so a wrong name
// is a damaged file ("Expected 'DocDesc' element, got '…' element.").
void TestTopSectionElement(const XML::TElement* Element, const std::string& Name);

using XML::TSectionElement;

// A part of a section: read from the first child named Name, taken out of the kept element, or
// new when there is none.
template <typename THandle, typename TImpl, typename TOwner>
std::unique_ptr<THandle> TakePart(TSectionElement& Section, const std::string& Name, TOwner* Owner)
{
    if (std::unique_ptr<XML::TElement> child = Section.TakeChild(Name))
        return std::make_unique<THandle>(std::make_unique<TImpl>(Owner, std::move(child)));
    return std::make_unique<THandle>(std::make_unique<TImpl>(Owner));
}

using XML::AppendCopy;
using XML::AppendWrapped;
using XML::RemoveChildren;

} // namespace PalvoroImpl
