#pragma once
// The check every section reader makes of the element it was handed.
#include <string>

namespace XML {
class TElement;
}

namespace PalvoroImpl {

// Raises EInvalidFile "Expected 'Name' element, got 'Other' element." unless Element is named Name.
// The element comes from the file, so one of another name is a damaged file, not a broken call.
void TestSectionElementName(const XML::TElement& Element, const std::string& Name);

} // namespace PalvoroImpl
