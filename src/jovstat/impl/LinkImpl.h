/*
 * Forms a small tree in which each object owns its parts and points back to its owner with a plain
 * pointer. An owner is not kept alive by that pointer, so it must outlive whatever was made with
 * it; a null pointer means that changes are reported to nobody. Linked texts hold links, a list
 * holds linked texts and forwards their reports, and the universe ends the chain by ignoring them.
 * The free functions make owned objects and carry them from and to XML elements.
 */
#pragma once
// The implementations of links, linked texts, their lists and the universe, with the owner
// interface through which their changes reach the part that holds them, and their XML readers
// and writers.
#include <memory>
#include <string>
#include <vector>

#include "jovstat/Link.h"

namespace XML {
class TElement;
}

namespace JovstatImpl {

// The owner of linked texts: told of every change of what it holds.
class TLinkManager {
public:
    virtual void Changed() = 0;

protected:
    // Protected and not virtual, so an owner cannot be deleted through this interface; the classes
    // derived from it below have virtual destructors of their own.
    ~TLinkManager() = default;
};

class TLinkImpl {
public:
    TLinkImpl();
    explicit TLinkImpl(TLinkManager* Owner);
    // Takes Element over.
    TLinkImpl(TLinkManager* Owner, std::unique_ptr<XML::TElement> Element);
    TLinkImpl(const TLinkImpl& Other);
    TLinkImpl& operator=(const TLinkImpl& Other);
    // Defined in the source file, where XML::TElement is complete, as unique_ptr needs for
    // deleting the element.
    ~TLinkImpl();

    [[noreturn]] static void InvalidOp(const std::string& Message);
    void SetTitle(const std::string& Text) { Set("Title", Text, MTitle); }
    void SetRole(const std::string& Text) { Set("Role", Text, MRole); }
    void SetURI(const std::string& Text) { Set("URI", Text, MURI); }
    bool HasContent() const;
    const XML::TElement& GetElement() const { return *MElement; }

private:
    void Set(const char* Attribute, const std::string& Text, std::string& Remembered);

    TLinkManager* MOwner = nullptr;
    // Set by each constructor, so GetElement dereferences it without a test.
    std::unique_ptr<XML::TElement> MElement;
    // These three hold the texts last set through this object, not the element's values, and are
    // empty after reading or copying an element.
    std::string MTitle;
    std::string MRole;
    std::string MURI;
};

class TLinkedTextImpl {
public:
    TLinkedTextImpl();
    explicit TLinkedTextImpl(TLinkManager* Owner);
    TLinkedTextImpl(TLinkManager* Owner, std::unique_ptr<XML::TElement> LinkElement);
    TLinkedTextImpl(const TLinkedTextImpl& Other);
    TLinkedTextImpl& operator=(const TLinkedTextImpl& Other);
    ~TLinkedTextImpl();

    [[noreturn]] static void InvalidOp(const std::string& Message);
    void SetText(const std::string& Text);
    const std::string& GetText() const { return MText; }
    Jovstat::TLink& GetLink() { return *MLink; }
    const Jovstat::TLink& GetLink() const { return *MLink; }
    // A link without text is content too, so WriteLinkedText does not drop it.
    bool HasContent() const { return !MText.empty() || MLink->HasContent(); }

private:
    TLinkManager* MOwner = nullptr;
    std::string MText;
    // Set by each constructor; GetLink relies on that.
    std::unique_ptr<Jovstat::TLink> MLink;
};

class TLinkedTextListImpl : public TLinkManager {
public:
    TLinkedTextListImpl() = default;
    explicit TLinkedTextListImpl(TLinkManager* Owner) : MOwner(Owner) {}
    // Reads the items from Element's children named Name, and removes those children.
    TLinkedTextListImpl(TLinkManager* Owner, XML::TElement& Element, const std::string& Name);
    TLinkedTextListImpl(const TLinkedTextListImpl& Other);
    TLinkedTextListImpl& operator=(const TLinkedTextListImpl& Other);
    virtual ~TLinkedTextListImpl();

    void Changed() override;
    void Add(const Jovstat::TLinkedText& LinkedText);
    bool HasContent() const;
    // Narrowed to the signed type that Get takes, so an index can be compared with it directly.
    std::int32_t Count() const { return static_cast<std::int32_t>(MItems.size()); }
    Jovstat::TLinkedText& Get(std::int32_t Index) const;

private:
    TLinkManager* MOwner = nullptr;
    // Held by pointer, so a reference from Get stays valid while Add makes the vector grow.
    std::vector<std::unique_ptr<Jovstat::TLinkedText>> MItems;
};

class TUniverseImpl : public TLinkManager {
public:
    TUniverseImpl() = default;
    // Reads the text, its link and the flag; Element's name is not looked at.
    explicit TUniverseImpl(XML::TElement& Element);
    virtual ~TUniverseImpl() = default;

    void Changed() override {}
    Jovstat::TLinkedText& Text() { return MText; }
    const Jovstat::TLinkedText& Text() const { return MText; }
    bool MIncludedInUniverse = true;
    // Only the flag value false counts as content: an empty text with true has none, with false it
    // has some.
    bool HasContent() const { return MText.HasContent() || !MIncludedInUniverse; }
    // A new "Universe" element, owned by the caller.
    std::unique_ptr<XML::TElement> BuildElement() const;

private:
    // Made without an owner, so changes to it do not arrive at Changed.
    Jovstat::TLinkedText MText;
};

// The link and linked-text factories raise ELinkError on a null owner.
std::unique_ptr<Jovstat::TLink> CreateLink(TLinkManager* Owner);
std::unique_ptr<Jovstat::TLink> CreateLink(TLinkManager* Owner, std::unique_ptr<XML::TElement> Element);
std::unique_ptr<Jovstat::TLinkedText> CreateLinkedText(TLinkManager* Owner);
std::unique_ptr<Jovstat::TLinkedText> CreateLinkedText(TLinkManager* Owner, std::unique_ptr<XML::TElement> LinkElement);
// Unlike those above, the list factories accept a null owner; the list then reports to nobody.
std::unique_ptr<Jovstat::TLinkedTextList> CreateLinkedTextList(TLinkManager* Owner);
std::unique_ptr<Jovstat::TLinkedTextList> CreateLinkedTextList(TLinkManager* Owner, XML::TElement& Element,
                                                               const std::string& Name);
const XML::TElement& GetLinkElement(TLinkManager* Owner, const Jovstat::TLinkedText& LinkedText);

std::unique_ptr<Jovstat::TLinkedText> ReadLinkedText(TLinkManager* Owner, XML::TElement& Parent, const std::string& Name);
void WriteLinkedText(TLinkManager* Owner, const Jovstat::TLinkedText* LinkedText, XML::TElement* Parent,
                     const std::string& Name);
void WriteLinkedTextList(TLinkManager* Owner, const Jovstat::TLinkedTextList* LinkedTextList, XML::TElement* Parent,
                         const std::string& Name);

} // namespace JovstatImpl
