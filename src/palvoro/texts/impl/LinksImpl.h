#pragma once
// Links, linked texts and linked-text lists.
#include <memory>
#include <set>
#include <map>
#include <string>
#include <vector>

#include "palvoro/container/impl/LanguageState.h"
#include "palvoro/container/impl/LinkManager.h"
#include "palvoro/texts/impl/MultilingualField.h"

namespace XML {
class TElement;
}
namespace Palvoro {
class TLink;
class TLinkedText;
class TLinkedTextList;
}

namespace PalvoroImpl {

// The "ExtLink" element is the link's store at all times: setters change it in place, so content
// the link does not read stays as it was. The three fields are a cache filled on first use.
class TLinkImpl {
public:
    TLinkImpl();
    explicit TLinkImpl(TLinkManager* Owner);
    // Takes Element over. Its translations are checked here, so that a damaged link fails while
    // its owner loads; its values are still read only on first use.
    TLinkImpl(TLinkManager* Owner, std::unique_ptr<XML::TElement> Element);
    // A free-standing copy over a clone of Other's element, in the language Other has now.
    TLinkImpl(const TLinkImpl& Other);
    TLinkImpl& operator=(const TLinkImpl& Other);
    ~TLinkImpl();

    void SetTitle(const std::string& Value);
    void SetRole(const std::string& Value);
    void SetURI(const std::string& Value);
    std::string GetTitle() const;
    std::string GetRole() const;
    std::string GetURI() const;

    bool HasContent() const;
    // The store itself, still owned by the link.
    XML::TElement* GetElement() { return MElement.get(); }
    const XML::TElement* GetElement() const { return MElement.get(); }

    void Initialize() const;
    void UpdateLanguage() const;
    void Changed();

private:
    void Set(TMultilingualField& Field, const TMultilingualForm& Form, const std::string& Value);
    std::string Get(const TMultilingualField& Field, const TMultilingualForm& Form) const;

    TLinkManager* MOwner = nullptr;
    std::unique_ptr<XML::TElement> MElement;
    mutable bool MInitialized = true;
    mutable TMultilingualField MTitle;
    mutable TMultilingualField MRole;
    mutable TMultilingualField MURI;
    mutable TLanguageState MLanguageState;
};

std::unique_ptr<Palvoro::TLink> CreateLink(TLinkManager* Owner);
std::unique_ptr<Palvoro::TLink> CreateLink(TLinkManager* Owner, std::unique_ptr<XML::TElement> Element);

class TLinkedTextImpl {
public:
    // Translations by code, as read or set.
    using TTexts = std::map<std::string, std::string>;

    TLinkedTextImpl();
    explicit TLinkedTextImpl(TLinkManager* Owner);
    // Element is the "ExtLink" element of the text; the link takes it over.
    TLinkedTextImpl(TLinkManager* Owner, std::unique_ptr<XML::TElement> Element);
    // A free-standing copy in the language Other has now; it keeps that language afterwards.
    TLinkedTextImpl(const TLinkedTextImpl& Other);
    // Texts and link are copied in; the owner stays.
    TLinkedTextImpl& operator=(const TLinkedTextImpl& Other);
    ~TLinkedTextImpl();

    // The text of the active language, with change notice.
    void SetText(const std::string& Text);
    // The text of one language (the default text for an empty code), raw: no language refresh,
    // no comparison, no notice. The readers fill texts with it.
    void SetText(const std::string& Text, const std::string& Lang);
    std::string GetText() const;
    std::string GetText(const std::string& Lang) const;

    Palvoro::TLink* GetLink() { return MLink.get(); }
    const Palvoro::TLink* GetLink() const { return MLink.get(); }
    XML::TElement* GetLinkElement();
    const XML::TElement* GetLinkElement() const;

    bool HasContent() const;
    // The codes of the translations, in capitals.
    std::set<std::string> GetLanguages() const;
    // The translations under their codes as stored, which the writers use.
    const TTexts& GetTexts() const { return MTexts; }

    void UpdateLanguage() const;
    void Changed();

private:
    TLinkManager* MOwner = nullptr;
    std::string MDefaultText;
    TTexts MTexts;
    std::unique_ptr<Palvoro::TLink> MLink;
    mutable TLanguageState MLanguageState;
};

std::unique_ptr<Palvoro::TLinkedText> CreateLinkedText(TLinkManager* Owner);
std::unique_ptr<Palvoro::TLinkedText> CreateLinkedText(TLinkManager* Owner, std::unique_ptr<XML::TElement> Element);
// The element kept by the text's link, still owned by it; Owner is not used.
const XML::TElement* GetLinkElement(TLinkManager* Owner, const Palvoro::TLinkedText* Text);

class TLinkedTextListImpl final : public TLinkManager {
public:
    TLinkedTextListImpl();
    explicit TLinkedTextListImpl(TLinkManager* Owner);
    // Reads the items from the children of Element named ChildName and removes those children.
    TLinkedTextListImpl(TLinkManager* Owner, XML::TElement* Element, const std::string& ChildName);
    TLinkedTextListImpl(const TLinkedTextListImpl& Other);
    TLinkedTextListImpl& operator=(const TLinkedTextListImpl& Other);
    ~TLinkedTextListImpl();

    void Add(const Palvoro::TLinkedText& Text);
    bool HasContent() const;
    int Count() const;
    Palvoro::TLinkedText* Get(int Index);
    const Palvoro::TLinkedText* Get(int Index) const;
    // Deletes every item; sends no notice.
    void Clear();
    void UpdateLanguage() const;

    bool IsDefaultLanguage() const override;
    std::string GetLanguage() const override;
    bool UseDefaultLanguageFallback() const override;
    void Changed() override;

private:
    void TestIndex(int Index) const;

    TLinkManager* MOwner = nullptr;
    std::vector<std::unique_ptr<Palvoro::TLinkedText>> MItems;
    mutable TLanguageState MLanguageState;
};

std::unique_ptr<Palvoro::TLinkedTextList> CreateLinkedTextList(TLinkManager* Owner);
std::unique_ptr<Palvoro::TLinkedTextList> CreateLinkedTextList(TLinkManager* Owner, XML::TElement* Element,
                                                               const std::string& ChildName);

} // namespace PalvoroImpl
