#pragma once
// What every description section has in common: the element it was read from, less what its
// readers took out (so that unknown content survives a save), the element last built from it, and
// the name tests of its constructor.
#include <memory>
#include <string>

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

class TSectionElement {
public:
    // A new section: an empty element of the section's name.
    explicit TSectionElement(const std::string& Name);
    // A section read from Element, which it takes over.
    explicit TSectionElement(std::unique_ptr<XML::TElement> Element);
    ~TSectionElement();
    TSectionElement(const TSectionElement&) = delete;
    TSectionElement& operator=(const TSectionElement&) = delete;

    XML::TElement* GetKept() { return MElement.get(); }
    const XML::TElement* GetKept() const { return MElement.get(); }
    // Attributes or content that no reader took out remain: such a section always has content.
    bool HasKeptContent() const;

    // Loading. The first child named Name, taken out of the kept element; null when there is none.
    std::unique_ptr<XML::TElement> TakeChild(const std::string& Name);
    // The first Inner inside the first child named Wrapper; the wrapper is destroyed with
    // everything else it held. Null when either is missing.
    std::unique_ptr<XML::TElement> TakeWrapped(const std::string& Wrapper, const std::string& Inner);

    // Building. The element last built; null until built and after every change.
    XML::TElement* GetBuilt() { return MBuiltElement.get(); }
    void DropBuilt();
    // When nothing is built yet: the built element becomes a deep copy of the kept one (which
    // writing never changes) and is returned, for the section to append its fields to. Null when
    // an element is built already.
    XML::TElement* StartBuild();

private:
    std::unique_ptr<XML::TElement> MElement;
    std::unique_ptr<XML::TElement> MBuiltElement;
};

// A part of a section: read from the first child named Name, taken out of the kept element, or
// new when there is none.
template <typename THandle, typename TImpl, typename TOwner>
std::unique_ptr<THandle> TakePart(TSectionElement& Section, const std::string& Name, TOwner* Owner)
{
    if (std::unique_ptr<XML::TElement> child = Section.TakeChild(Name))
        return std::make_unique<THandle>(std::make_unique<TImpl>(Owner, std::move(child)));
    return std::make_unique<THandle>(std::make_unique<TImpl>(Owner));
}

// Removes every child named Name. A date setter runs it on the kept element, where an unreadable
// date child would otherwise be written back and read in place of the new date.
void RemoveChildren(XML::TElement* Element, const std::string& Name);

// Appends a deep copy of Child (a part's built element) to Parent.
void AppendCopy(XML::TElement* Parent, const XML::TElement* Child);
// Appends a new Wrapper holding a deep copy of Child.
void AppendWrapped(XML::TElement* Parent, const std::string& Wrapper, const XML::TElement* Child);

} // namespace PalvoroImpl
