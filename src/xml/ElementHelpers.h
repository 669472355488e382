#pragma once
// Small element helpers the model readers and writers share: readers take out of an element what
// they consume (so content they do not know survives a save), writers add to it or update it.
// None of them raises on content; the checks that do are the readers' own.
#include <memory>
#include <ostream>
#include <string>

namespace Utils {
class TDate;
}

namespace XML {

class TElement;

std::string NameOf(const TElement* Element);
// The value of the attribute, the empty text when there is none.
std::string AttributeOf(const TElement* Element, const std::string& Name);
bool HasAttribute(const TElement* Element, const std::string& Name);
// True when the element holds at least one attribute or content item other than character data
// of nothing but white space.
bool HasAnyContent(const TElement* Element);
// A deep copy, owned by the caller.
std::unique_ptr<TElement> Clone(const TElement* Element);
std::unique_ptr<TElement> NewElement(const std::string& Name, const std::string& Text = std::string());
// Writes ' Name="Value"' as an element's start tag holds the attribute, the value escaped: lets a
// writer of many small elements write them from its fields without building each one.
void WriteAttribute(std::ostream& Stream, const std::string& Name, const std::string& Value);

// Removes the character data of nothing but white space, such as the line breaks a stored block
// holds between its children: once a reader has taken the children out, the element is empty.
void RemoveBlankText(TElement* Element);

// The attribute's value, removed from the element; the empty text when there is none.
std::string ExtractAttribute(TElement* Parent, const std::string& Name);
// Sets the attribute; an empty value removes it.
void UpdateAttribute(TElement* Parent, const std::string& Name, const std::string& Value);

// The text of the first child of the name, taken out of it; the child goes when nothing else is
// left in it. The empty text when there is no such child.
std::string ExtractChildText(TElement* Parent, const std::string& Name);
// Sets the text of the first child of the name, adding one when there is none; an empty text
// does nothing.
void InsertChildText(const std::string& Text, TElement* Parent, const std::string& Name);

// The date of a date element's attributes "y", "m" and "d": as far as they go, each in range; a
// part that is not a whole number in its range gives the empty date.
Utils::TDate DateOfElement(const TElement* Element);
// Adds a child of the name with the date's parts; an empty date adds nothing.
void InsertDate(TElement* Parent, const std::string& Name, const Utils::TDate& Date);

} // namespace XML
