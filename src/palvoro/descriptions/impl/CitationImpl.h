#pragma once
// The citation: a kept "Citation" element (what it does not read stays in it), its statements,
// lists, series, version and holdings, and the element last built for writing.
#include <memory>
#include <string>

#include "palvoro/container/impl/LanguageState.h"
#include "palvoro/container/impl/LinkManager.h"
#include "palvoro/container/impl/PartsManager.h"
#include "palvoro/texts/impl/MultilingualField.h"
#include "palvoro/texts/impl/SectionElement.h"

namespace XML {
class TElement;
}
namespace Palvoro {
class TAcknowledgments;
class TAuthors;
class TCitation;
class TDistributorStatement;
class THoldings;
class TLinkedText;
class TProductionStatement;
class TTitleStatement;
class TVersion;
}

namespace PalvoroImpl {

class TCitationImpl;
class TVersionImpl;
// The document and study descriptions own citations through this interface.
using TCitationOwner = TPartsManager<Palvoro::TCitation, TCitationImpl>;
using TCitationVersionOwner = TPartsManager<Palvoro::TVersion, TVersionImpl>;

// Its parts see the citation as their link manager, the version (whose owners are of several
// classes) as its version owner; both reach the same four operations.
class TCitationImpl final : public TLinkManager, public TCitationVersionOwner {
public:
    explicit TCitationImpl(TCitationOwner* Owner);
    // Reads Element, which it takes over; the owner is set only once reading is done.
    TCitationImpl(TCitationOwner* Owner, std::unique_ptr<XML::TElement> Element);
    TCitationImpl(const TCitationImpl&) = delete;
    TCitationImpl& operator=(const TCitationImpl&) = delete;
    ~TCitationImpl();

    void SetAuthors(const Palvoro::TAuthors& Authors);
    void SetAcknowledgments(const Palvoro::TAcknowledgments& Acknowledgments);
    void SetSeriesURI(const std::string& URI);
    void SetSeriesName(const std::string& Name);
    void SetSeriesInformation(const Palvoro::TLinkedText& Information);
    void SetBiblCitation(const Palvoro::TLinkedText& Citation);
    void SetNotes(const Palvoro::TLinkedText& Notes);

    bool HasContent() const;

    Palvoro::TTitleStatement* GetTitleStatement() const { return MTitleStatement.get(); }
    Palvoro::TProductionStatement* GetProductionStatement() const { return MProductionStatement.get(); }
    const Palvoro::TAuthors* GetAuthors() const { return MAuthors.get(); }
    const Palvoro::TAcknowledgments* GetAcknowledgments() const { return MAcknowledgments.get(); }
    Palvoro::TDistributorStatement* GetDistributorStatement() const { return MDistributorStatement.get(); }
    std::string GetSeriesURI() const;
    std::string GetSeriesName() const;
    Palvoro::TLinkedText GetSeriesInformation() const;
    Palvoro::TVersion* GetVersion() const { return MVersion.get(); }
    Palvoro::TLinkedText GetBiblCitation() const;
    Palvoro::THoldings* GetHoldings() const { return MHoldings.get(); }
    Palvoro::TLinkedText GetNotes() const;

    // The "Citation" element, built when needed and owned here until the next change; null when
    // the citation has no content.
    const XML::TElement* GetElement();

    bool IsDefaultLanguage() const override;
    std::string GetLanguage() const override;
    bool UseDefaultLanguageFallback() const override;
    void Changed() override;

private:
    void Load();
    void SetSeries(TMultilingualField& Field, const std::string& Value);
    std::string GetSeries(const TMultilingualField& Field, const TMultilingualForm& Form) const;
    TLinkManager* LinkManager() { return this; }
    TCitationVersionOwner* VersionOwner() { return this; }

    TCitationOwner* MOwner = nullptr;
    TSectionElement MElement;
    std::unique_ptr<Palvoro::TTitleStatement> MTitleStatement;
    std::unique_ptr<Palvoro::TProductionStatement> MProductionStatement;
    std::unique_ptr<Palvoro::TAuthors> MAuthors;
    std::unique_ptr<Palvoro::TAcknowledgments> MAcknowledgments;
    std::unique_ptr<Palvoro::TDistributorStatement> MDistributorStatement;
    TMultilingualField MSeriesURI;
    TMultilingualField MSeriesName;
    std::unique_ptr<Palvoro::TLinkedText> MSeriesInfo;
    std::unique_ptr<Palvoro::TVersion> MVersion;
    std::unique_ptr<Palvoro::TLinkedText> MBiblCit;
    std::unique_ptr<Palvoro::THoldings> MHoldings;
    std::unique_ptr<Palvoro::TLinkedText> MNotes;
    mutable TLanguageState MLanguageState;
};

} // namespace PalvoroImpl
