#pragma once
// The shared XML value forms of the study model: every model reader takes out of an element what
// it understands, and every writer adds to one, through these functions.
#include <cstdint>
#include <memory>
#include <string>

#include "xml/ElementHelpers.h"

namespace XML {
class TElement;
}
namespace Utils {
class TDate;
}
namespace Palvoro {
class TLinkedText;
class TLinkedTextList;
}

namespace PalvoroImpl {

class TLinkManager;

// Linked texts: the element's own character data is the default text, each "TextML" child with
// "Lang" one translation, an optional "ExtLink" child the link.
std::unique_ptr<Palvoro::TLinkedText> ExtractLinkedText(TLinkManager* LinkManager, XML::TElement* ParentElement,
                                                        const std::string& ElementName);
void InsertLinkedText(TLinkManager* LinkManager, const Palvoro::TLinkedText* LinkedText,
                      XML::TElement* ParentElement, const std::string& ElementName);
void InsertLinkedTextList(TLinkManager* LinkManager, const Palvoro::TLinkedTextList* LinkedTextList,
                          XML::TElement* ParentElement, const std::string& ElementName);

// Attributes.
bool ExtractBooleanAttribute(XML::TElement* ParentElement, const std::string& ElementName, bool Default);
double ExtractDoubleAttribute(XML::TElement* ParentElement, const std::string& ElementName, double Default);
std::int32_t ExtractIntegerAttribute(XML::TElement* ParentElement, const std::string& ElementName,
                                     std::int32_t Default);
using XML::ExtractAttribute;
using XML::UpdateAttribute;

// Child texts.
using XML::ExtractChildText;
using XML::InsertChildText;
void UpdateChildText(XML::TElement* ParentElement, const std::string& ElementName, const std::string& Text);

// Texts of one language: a child ElementName with "Lang".
void InsertLangText(XML::TElement* ParentElement, const std::string& ElementName, const std::string& Lang,
                    const std::string& Text);
void UpdateLangText(XML::TElement* ParentElement, const std::string& ElementName, const std::string& Lang,
                    const std::string& Text);

// Dates: a child with "y", "m" and "d"; a damaged date reads as the empty date.
// KeepUnreadable: a child that gives the empty date stays in ParentElement even with Remove, so
// that a save writes back what could not be read instead of dropping it.
Utils::TDate ExtractDate(XML::TElement* ParentElement, const std::string& ElementName, bool Remove,
                         bool KeepUnreadable = false);
Utils::TDate ExtractDate(XML::TElement* ParentElement);
using XML::InsertDate;
void InsertDate(XML::TElement* ParentElement, const Utils::TDate& Date);

std::string BooleanToString(bool Value);
// "TRUE" or "FALSE", exactly; anything else is a damaged file.
bool StringToBoolean(const std::string& Text);

// The code of a "TextML" child; a missing or empty "Lang" is a damaged file.
std::string TextMLLanguage(const XML::TElement* TextML);

// Small element helpers shared by the model's readers and writers.
using XML::AttributeOf;
using XML::Clone;
using XML::HasAnyContent;
using XML::HasAttribute;
using XML::NameOf;
using XML::NewElement;

} // namespace PalvoroImpl
