#pragma once
// The title statement: a kept "TitleStmt" element (what it does not read stays in it), four
// multilingual titles, the identification number, and the element last built for writing.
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

class TTitleStatementImpl {
public:
    // Owner: the citation, through the interface it offers its parts.
    explicit TTitleStatementImpl(TLinkManager* Owner);
    // Reads Element, which it takes over; reading sends no change notice.
    TTitleStatementImpl(TLinkManager* Owner, std::unique_ptr<XML::TElement> Element);
    TTitleStatementImpl(const TTitleStatementImpl&) = delete;
    TTitleStatementImpl& operator=(const TTitleStatementImpl&) = delete;
    ~TTitleStatementImpl();

    void SetTitle(const std::string& Value);
    void SetSubTitle(const std::string& Value);
    void SetAlternativeTitle(const std::string& Value);
    void SetParallelTitle(const std::string& Value);
    void SetIDNumber(const std::string& Value);

    bool HasContent() const;

    std::string GetTitle() const;
    std::string GetSubTitle() const;
    std::string GetAlternativeTitle() const;
    std::string GetParallelTitle() const;
    std::string GetIDNumber() const;

    // The "TitleStmt" element, built when needed and owned here until the next change; null
    // when the statement has no content.
    const XML::TElement* GetElement();

private:
    void Load();
    void SetField(TMultilingualField& Field, const std::string& Value);
    std::string GetField(const TMultilingualField& Field, const TMultilingualForm& Form) const;
    void UpdateLanguage() const;
    void Changed();

    TLinkManager* MOwner;
    TSectionElement MElement;
    TMultilingualField MTitle;
    TMultilingualField MSubTitle;
    TMultilingualField MAltTitle;
    TMultilingualField MParaTitle;
    std::string MIDNo;
    mutable TLanguageState MLanguageState;
};

} // namespace PalvoroImpl
