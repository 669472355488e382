#pragma once
// The citation of a study or document: title, production and distributor statements, authors
// and acknowledgments, series, version, bibliographic citation, holdings and notes. A study has
// three: the document description's, its document source, and the study description's.
#include <memory>
#include <string>

namespace PalvoroImpl {
class TCitationImpl;
}

namespace Palvoro {

class TAcknowledgments;
class TAuthors;
class TDistributorStatement;
class THoldings;
class TLinkedText;
class TProductionStatement;
class TTitleStatement;
class TVersion;

class TCitation {
public:
    explicit TCitation(std::unique_ptr<PalvoroImpl::TCitationImpl> Impl);
    TCitation(const TCitation&) = delete;
    TCitation& operator=(const TCitation&) = delete;
    ~TCitation();

    // Lists and linked texts report a change on every call, also for an equal value; the series
    // texts only when the value differs.
    void SetAuthors(const TAuthors& Authors);
    void SetAcknowledgments(const TAcknowledgments& Acknowledgments);
    void SetSeriesURI(const std::string& URI);
    void SetSeriesName(const std::string& Name);
    void SetSeriesInformation(const TLinkedText& Information);
    void SetBiblCitation(const TLinkedText& Citation);
    void SetNotes(const TLinkedText& Notes);

    bool HasContent() const;

    // Every part exists from the citation's construction on: never null.
    TTitleStatement* GetTitleStatement();
    const TTitleStatement* GetTitleStatement() const;
    TProductionStatement* GetProductionStatement();
    const TProductionStatement* GetProductionStatement() const;
    const TAuthors* GetAuthors() const;
    const TAcknowledgments* GetAcknowledgments() const;
    TDistributorStatement* GetDistributorStatement();
    const TDistributorStatement* GetDistributorStatement() const;
    // In the active language, on one line.
    std::string GetSeriesURI() const;
    std::string GetSeriesName() const;
    // Free-standing copies.
    TLinkedText GetSeriesInformation() const;
    TVersion* GetVersion();
    const TVersion* GetVersion() const;
    TLinkedText GetBiblCitation() const;
    THoldings* GetHoldings();
    const THoldings* GetHoldings() const;
    TLinkedText GetNotes() const;

    PalvoroImpl::TCitationImpl* GetImpl() { return MImpl.get(); }
    const PalvoroImpl::TCitationImpl* GetImpl() const { return MImpl.get(); }

private:
    std::unique_ptr<PalvoroImpl::TCitationImpl> MImpl;
};

} // namespace Palvoro
