#pragma once
// What every description section of both models has in common: the element it was read from,
// less what its readers took out (so that unknown content survives a save), and the element last
// built from it, with the taking of children and wrapped children, the appending of parts'
// copies and the text of a wrong element name.
#include <memory>
#include <string>

namespace XML {

class TElement;

// "Expected '<Name>' element, got '<name>' element."
std::string ExpectedElementText(const std::string& Name, const TElement* Element);

class TSectionElement {
public:
    // A new section: an empty element of the section's name.
    explicit TSectionElement(const std::string& Name);
    // A section read from Element, which it takes over.
    explicit TSectionElement(std::unique_ptr<TElement> Element);
    ~TSectionElement();
    TSectionElement(const TSectionElement&) = delete;
    TSectionElement& operator=(const TSectionElement&) = delete;

    TElement* GetKept() { return MElement.get(); }
    const TElement* GetKept() const { return MElement.get(); }
    // Attributes or content that no reader took out remain: such a section always has content.
    bool HasKeptContent() const;
    // The same, except that character data left empty does not count: the line breaks a block
    // stored formatted leaves between the children its readers took out.
    bool HasKeptOwnContent() const;

    // Loading. The first child named Name, taken out of the kept element; null when there is none.
    std::unique_ptr<TElement> TakeChild(const std::string& Name);
    // The first Inner inside the first child named Wrapper; the wrapper is destroyed with
    // everything else it held. Null when either is missing.
    std::unique_ptr<TElement> TakeWrapped(const std::string& Wrapper, const std::string& Inner);

    // Building. The element last built; null until built and after every change.
    TElement* GetBuilt() { return MBuiltElement.get(); }
    void DropBuilt();
    // When nothing is built yet: the built element becomes a deep copy of the kept one (which
    // writing never changes) and is returned, for the section to append its fields to. Null when
    // an element is built already.
    TElement* StartBuild();

private:
    std::unique_ptr<TElement> MElement;
    std::unique_ptr<TElement> MBuiltElement;
};

// True when the element holds an attribute or a content item other than empty character data.
bool HasOwnContent(const TElement* Element);

// Removes every child named Name.
void RemoveChildren(TElement* Element, const std::string& Name);

// Appends a deep copy of Child (a part's built element) to Parent.
void AppendCopy(TElement* Parent, const TElement* Child);
// Appends a new Wrapper holding a deep copy of Child.
void AppendWrapped(TElement* Parent, const std::string& Wrapper, const TElement* Child);

} // namespace XML
