#pragma once
// The lists of an element. The content list owns every item; the children list repeats the
// element entries of the content list, in the same order, so child lookups skip text and comments.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "xml/Attribute.h"
#include "xml/ElementContent.h"
#include "xml/Validators.h"

namespace XML {
class TElement;
}

namespace XMLImpl {

class TElementImpl {
public:
    explicit TElementImpl(XML::TElement* Element);
    ~TElementImpl();
    TElementImpl(const TElementImpl&) = delete;
    TElementImpl& operator=(const TElementImpl&) = delete;

    void AddAttribute(XML::TAttribute* Attribute);
    // Without the duplicate test, for a reader that has refused duplicates already (expat does).
    void AppendAttribute(XML::TAttribute* Attribute);
    void RemoveAttribute(const XML::TName& Name);
    unsigned GetAttributeCount() const;
    XML::TAttribute* GetAttribute(const XML::TName& Name) const;
    XML::TAttribute* GetAttribute(unsigned Index) const;
    bool HasAttribute(const XML::TName& Name) const;

    void AddContent(XML::TElementContent* Content);
    unsigned GetContentCount() const;
    XML::TElementContent* GetContent(unsigned Index) const;
    bool HasContent(const XML::TElementContent* Content) const;
    // Takes Content out of both lists and destroys it.
    void RemoveContent(XML::TElementContent* Content);
    // Takes Content out of both lists; the caller owns it, an element without its parent.
    XML::TElementContent* ReleaseContent(XML::TElementContent* Content);

    void AddElement(XML::TElement* Element);
    void RemoveElement(XML::TElement* Element);
    XML::TElement* ReleaseElement(XML::TElement* Element);
    std::vector<std::unique_ptr<XML::TElement>> ReleaseElements(const XML::TName& Name);
    unsigned GetElementCount() const;
    XML::TElement* GetElement(unsigned Index) const;
    XML::TElement* GetElement(const XML::TName& Name) const;
    bool HasElement(const XML::TName& Name) const;
    bool HasElement(const XML::TElement* Element) const;
    XML::TElement* GetParent() const { return MParent; }

    void SetText(const std::string& Text);
    std::string GetText() const;

    // Depth: 1 for the element written first, one more for each level below it.
    // TextOnOneLine: an element holding character data is written on one line, its content
    // without indentation or line breaks, so that a reader sees the text exactly.
    void Write(std::ostream& Stream, const std::string& Indent, bool Compact, bool LineBreaks,
               std::int32_t Depth, bool TextOnOneLine = false) const;

private:
    [[noreturn]] void InvalidOp(const std::string& Message) const;
    [[noreturn]] void DoesNotExist(const XML::TName& Name) const;
    // An element can hang in one place only, and never below itself.
    void TestAdoptable(const XML::TElement* Element) const;
    // The first attribute of that name, or null.
    XML::TAttribute* FindAttribute(const XML::TName& Name) const;
    void IndexAttribute(XML::TAttribute* Attribute);
    std::size_t FindContent(const XML::TElementContent* Content) const;
    std::size_t FindChild(const XML::TElement* Element) const;
    // The item leaves the content list (and the children list when it is an element).
    std::unique_ptr<XML::TElementContent> TakeContent(XML::TElementContent* Content);

    XML::TElement* MElement;
    XML::TElement* MParent = nullptr;
    std::vector<std::unique_ptr<XML::TAttribute>> MAttributes;
    // Past a few attributes, names lead to their attribute through this index, so that building
    // an element of many attributes stays linear. Keys view the names held by the attributes.
    std::unordered_map<std::string_view, XML::TAttribute*> MAttributeIndex;
    std::vector<std::unique_ptr<XML::TElementContent>> MContent;
    std::vector<XML::TElement*> MChildren;
};

} // namespace XMLImpl
