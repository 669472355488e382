#pragma once
// Links and linked texts of the statistics model: a text with an optional external link
// ("ExtLink" with Title, Role and URI), lists of them, and the universe a variable or group
// refers to. Held by a model part, a change reaches the part through its owner interface;
// made by a caller, they are values that a part's setter copies.
#include <memory>
#include <string>

namespace JovstatImpl {
class TLinkImpl;
class TLinkedTextImpl;
class TLinkedTextListImpl;
class TUniverseImpl;
} // namespace JovstatImpl

namespace Jovstat {

class TLink {
public:
    explicit TLink(JovstatImpl::TLinkImpl* Impl);
    TLink();
    TLink(const TLink& Other);
    TLink& operator=(const TLink& Other);
    ~TLink();

    void SetTitle(const std::string& Text);
    void SetRole(const std::string& Text);
    void SetURI(const std::string& Text);
    bool HasContent() const;
    JovstatImpl::TLinkImpl& GetImpl() const { return *MImpl; }

private:
    std::unique_ptr<JovstatImpl::TLinkImpl> MImpl;
};

class TLinkedText {
public:
    explicit TLinkedText(JovstatImpl::TLinkedTextImpl* Impl);
    TLinkedText();
    TLinkedText(const TLinkedText& Other);
    TLinkedText& operator=(const TLinkedText& Other);
    ~TLinkedText();

    void SetText(const std::string& Text);
    std::string GetText() const;
    TLink& GetLink();
    const TLink& GetLink() const;
    bool HasContent() const;
    JovstatImpl::TLinkedTextImpl& GetImpl() const { return *MImpl; }

private:
    std::unique_ptr<JovstatImpl::TLinkedTextImpl> MImpl;
};

class TLinkedTextList {
public:
    explicit TLinkedTextList(JovstatImpl::TLinkedTextListImpl* Impl);
    TLinkedTextList();
    TLinkedTextList(const TLinkedTextList& Other);
    TLinkedTextList& operator=(const TLinkedTextList& Other);
    ~TLinkedTextList();

    // Appends a copy.
    void Add(const TLinkedText& LinkedText);
    bool HasContent() const;
    std::int32_t Count() const;
    TLinkedText& Get(std::int32_t Index) const;
    JovstatImpl::TLinkedTextListImpl& GetImpl() const { return *MImpl; }

private:
    std::unique_ptr<JovstatImpl::TLinkedTextListImpl> MImpl;
};

class TUniverse {
public:
    explicit TUniverse(JovstatImpl::TUniverseImpl* Impl);
    TUniverse();
    TUniverse(const TUniverse& Other);
    TUniverse& operator=(const TUniverse& Other);
    ~TUniverse();

    void SetText(const TLinkedText& Text);
    const TLinkedText& GetText() const;
    void SetIncludedInUniverse(bool Included);
    bool GetIncludedInUniverse() const;
    bool HasContent() const;
    JovstatImpl::TUniverseImpl& GetImpl() const { return *MImpl; }

private:
    std::unique_ptr<JovstatImpl::TUniverseImpl> MImpl;
};

} // namespace Jovstat
