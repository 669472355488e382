#pragma once
// The holdings: a kept "Holdings" element (what they do not read stays in it), the text (the
// element's own character data, translations in "TextML" children), three single-line fields,
// and the element last built for writing.
#include <memory>
#include <string>

#include "palvoro/container/impl/LanguageState.h"
#include "palvoro/texts/impl/MultilingualField.h"
#include "palvoro/texts/impl/SectionElement.h"

namespace XML {
class TElement;
}

namespace PalvoroImpl {

class TLinkManager;

class THoldingsImpl {
public:
    // Owner: the citation, through the interface it offers its parts.
    explicit THoldingsImpl(TLinkManager* Owner);
    // Reads Element, which it takes over; reading sends no change notice.
    THoldingsImpl(TLinkManager* Owner, std::unique_ptr<XML::TElement> Element);
    THoldingsImpl(const THoldingsImpl&) = delete;
    THoldingsImpl& operator=(const THoldingsImpl&) = delete;
    ~THoldingsImpl();

    void SetText(const std::string& Value);
    void SetLocation(const std::string& Value);
    void SetCallNumber(const std::string& Value);
    void SetURI(const std::string& Value);

    bool HasContent() const;

    std::string GetText() const;
    std::string GetLocation() const;
    std::string GetCallNumber() const;
    std::string GetURI() const;

    // The "Holdings" element, built when needed and owned here until the next change; null when
    // the holdings have no content.
    const XML::TElement* GetElement();

private:
    void Load();
    void SetField(TMultilingualField& Field, const std::string& Value);
    std::string GetField(const TMultilingualField& Field, const TMultilingualForm& Form) const;
    void Changed();

    TLinkManager* MOwner;
    TSectionElement MElement;
    TMultilingualField MText;
    TMultilingualField MLocation;
    TMultilingualField MCallNumber;
    TMultilingualField MURI;
    mutable TLanguageState MLanguageState;
};

} // namespace PalvoroImpl
