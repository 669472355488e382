#pragma once
// The read-and-remove and write-back helpers of the model's XML: readers take out of the element
// what they consume, so content they do not know survives a save.
#include <string>

#include "core/Date.h"
#include "xml/ElementHelpers.h"

namespace XML {
class TElement;
}

namespace JovstatImpl {

// The shared element helpers of xml/ElementHelpers.h, on references.
inline std::string ReadAttribute(XML::TElement& Element, const std::string& Name)
{
    return XML::ExtractAttribute(&Element, Name);
}
inline void WriteAttribute(XML::TElement& Element, const std::string& Name, const std::string& Value)
{
    XML::UpdateAttribute(&Element, Name, Value);
}
inline std::string ReadChildText(XML::TElement& Element, const std::string& Name)
{
    return XML::ExtractChildText(&Element, Name);
}
inline void WriteChildText(const std::string& Text, XML::TElement& Element, const std::string& Name)
{
    XML::InsertChildText(Text, &Element, Name);
}
// The date that a date element's attributes y, m and d give; the empty date when they are unreadable.
inline Utils::TDate DateOfElement(const XML::TElement& Child)
{
    return XML::DateOfElement(&Child);
}
inline void WriteDateElement(XML::TElement& Element, const std::string& Name, const Utils::TDate& Date)
{
    XML::InsertDate(&Element, Name, Date);
}

// False only for the exact text "FALSE".
bool ReadBooleanAttribute(XML::TElement& Element, const std::string& Name, bool Default);
double ReadDoubleAttribute(XML::TElement& Element, const std::string& Name, double Default);
// An unreadable date reads as the empty date; never fails.
Utils::TDate ReadDateElement(XML::TElement& Element, const std::string& Name, bool RemoveElement);
Utils::TDate ReadDate(XML::TElement& Element);
void WriteDate(XML::TElement& Element, const Utils::TDate& Date);
std::string BooleanToString(bool Value);
bool StringToBoolean(const std::string& Text);

} // namespace JovstatImpl
