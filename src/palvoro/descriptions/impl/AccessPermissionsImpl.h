#pragma once
// An access permission keeps its "AccessPerm" element as the store of all its values, edited in
// place at every change like a link's "ExtLink": what it does not read stays where it stands,
// and the element is always ready to be copied into the use statement's element. The fields are
// a cache parsed from the element on first use.
#include <memory>
#include <string>

#include "palvoro/container/impl/LanguageState.h"
#include "palvoro/container/impl/LinkManager.h"
#include "palvoro/texts/impl/MultilingualField.h"

namespace XML {
class TElement;
}

namespace PalvoroImpl {

class TAccessPermissionsImpl {
public:
    // Owner: the use statement, through the interface it offers its texts.
    explicit TAccessPermissionsImpl(TLinkManager* Owner);
    // Takes Element over. Its translations and its Required flag are checked here, so that a
    // damaged permission fails while the use statement loads; its values are read on first use.
    TAccessPermissionsImpl(TLinkManager* Owner, std::unique_ptr<XML::TElement> Element);
    TAccessPermissionsImpl(const TAccessPermissionsImpl&) = delete;
    TAccessPermissionsImpl& operator=(const TAccessPermissionsImpl&) = delete;
    ~TAccessPermissionsImpl();

    void SetText(const std::string& Value);
    void SetRequired(bool Required);
    void SetFormNumber(const std::string& Value);
    void SetURI(const std::string& Value);

    // Any attribute or content of the element counts; nothing is parsed.
    bool HasContent() const;

    std::string GetText() const;
    bool IsRequired() const;
    std::string GetFormNumber() const;
    std::string GetURI() const;

    // The store itself, still owned here; nothing is parsed.
    const XML::TElement* GetElement() const { return MElement.get(); }

    void Initialize() const;
    void UpdateLanguage() const;
    void Changed();

private:
    void Set(TMultilingualField& Field, const TMultilingualForm& Form, const std::string& Value);
    std::string Get(const TMultilingualField& Field, const TMultilingualForm& Form) const;

    TLinkManager* MOwner;
    std::unique_ptr<XML::TElement> MElement;
    mutable bool MInitialized = true;
    mutable TMultilingualField MText;
    mutable bool MRequired = true;
    mutable TMultilingualField MFormNumber;
    mutable TMultilingualField MURI;
    mutable TLanguageState MLanguageState;
};

} // namespace PalvoroImpl
