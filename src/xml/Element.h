#pragma once
// An element: a name, attributes in order, and content (child elements, character data, CDATA
// sections, comments, processing instructions) in document order. It owns all of them.
#include <climits>
#include <concepts>
#include <memory>
#include <string>
#include <vector>

#include "xml/ElementContent.h"
#include "xml/NamedNode.h"
#include "xml/Validators.h"

namespace XMLImpl {
class TElementImpl;
}

namespace XML {

class TAttribute;

class TElement : public TElementContent, public TNamedNode {
public:
    explicit TElement(const TName& Name);
    TElement(const TName& Name, const std::string& Text);
    // Destroys the attributes, then the content, each in list order.
    ~TElement() override;

    // Attributes. Lookups by name find the first match; every failure is EElementError.
    void AddAttribute(const TName& Name, const TAttributeValue& Value);
    void AddAttribute(TAttribute* Attribute);
    void RemoveAttribute(const TName& Name);
    unsigned GetAttributeCount() const;
    TAttribute* GetAttribute(const TName& Name);
    const TAttribute* GetAttribute(const TName& Name) const;
    bool HasAttribute(const TName& Name) const;

    // Content of every kind; an element added here becomes a child too.
    void AddContent(TElementContent* Content);
    unsigned GetContentCount() const;

    // Child elements.
    TElement* AddElement(const TName& Name);
    TElement* AddElement(const TName& Name, const std::string& Text);
    void AddElement(TElement* Element);
    void RemoveElement(TElement* Element);
    void RemoveElement(const TName& Name);
    // Any integer type, so that a literal 0 means the first child and not a null element.
    template <std::integral TIndex>
    void RemoveElement(TIndex Index)
    {
        RemoveElementAt(ToIndex(Index));
    }
    TElement* ReleaseElement(unsigned Index);
    TElement* ReleaseElement(const TName& Name);
    // Takes every child element of that name out in one pass, in document order; the caller owns
    // them. Readers that take a list child by child use it, so that n children cost linear time.
    std::vector<std::unique_ptr<TElement>> ReleaseElements(const TName& Name);
    // Destroys every child element of that name, in one pass.
    void RemoveElements(const TName& Name);
    unsigned GetElementCount() const;
    TElement* GetElement(unsigned Index);
    const TElement* GetElement(unsigned Index) const;
    TElement* GetElement(const TName& Name);
    const TElement* GetElement(const TName& Name) const;
    bool HasElement(const TName& Name) const;
    TElement* GetParent();
    const TElement* GetParent() const;

    // Replaces all character data by one item after the other content: a CDATA section when the
    // text holds a line feed or two white-space characters in a row, else collapsed character data.
    void SetText(const std::string& Text);
    // The element's own character data joined in content order.
    std::string GetText() const;

    // Raises EDocumentError when a name cannot stand in XML.
    void Write(std::ostream& Stream, const std::string& Indent, bool Compact, bool LineBreaks) const override;

    XMLImpl::TElementImpl* GetImpl() { return MImpl.get(); }
    const XMLImpl::TElementImpl* GetImpl() const { return MImpl.get(); }

private:
    void RemoveElementAt(unsigned Index);

    // Negative and oversized values stay out of bounds instead of wrapping onto a child.
    template <std::integral TIndex>
    static unsigned ToIndex(TIndex Index)
    {
        if constexpr (std::is_signed_v<TIndex>) {
            if (Index < 0)
                return UINT_MAX;
        }
        if (static_cast<unsigned long long>(Index) > UINT_MAX)
            return UINT_MAX;
        return static_cast<unsigned>(Index);
    }

    std::unique_ptr<XMLImpl::TElementImpl> MImpl;
};

// Whether Text is stored as a CDATA section by TElement::SetText.
bool NeedsCdataSection(const std::string& Text);

} // namespace XML
