/*
 * Declares the citation as a tree of objects that own their parts downwards and point to their
 * owners upwards. Edits enter through setters or through the part handles the getters return, and
 * travel up by Changed. Saving runs the other way: GetElement on the citation asks each part for
 * its element and copies it in. All five classes follow one pattern of kept element, cached build
 * and plain fields, so a new field needs its place in the reading code, in HasContent and in
 * GetElement alike.
 */
#pragma once
// A citation of the statistics dataset's descriptions with its parts: title, production and
// distributor statements, the author and acknowledgment lists, the version and the holdings.
// Each part keeps the element it was read from less what it read, and builds its element for
// writing from a copy of it plus its fields, once between two changes.
#include <memory>
#include <string>

#include "core/Date.h"
#include "jovstat/Descriptions.h"
#include "jovstat/impl/DescriptionListsImpl.h"
#include "jovstat/impl/LinkImpl.h"
#include "jovstat/impl/PartsManager.h"
#include "jovstat/impl/VersionImpl.h"

namespace JovstatImpl {

class TCitationImpl;

// A leaf of the tree with text fields only. It creates no parts, so it needs no manager base and
// its Changed is private and not virtual.
class TTitleStatementImpl {
public:
    explicit TTitleStatementImpl(TCitationImpl* Owner);
    TTitleStatementImpl(TCitationImpl* Owner, std::unique_ptr<XML::TElement>&& Element);
    // Neither copied nor moved: each object belongs to one owner and holds its elements alone.
    TTitleStatementImpl(const TTitleStatementImpl&) = delete;
    TTitleStatementImpl& operator=(const TTitleStatementImpl&) = delete;
    ~TTitleStatementImpl();

    void SetTitle(const std::string& Text) { Set(MTitle, Text); }
    void SetSubTitle(const std::string& Text) { Set(MSubTitle, Text); }
    void SetAlternativeTitle(const std::string& Text) { Set(MAltTitle, Text); }
    void SetParallelTitle(const std::string& Text) { Set(MParaTitle, Text); }
    void SetIDNumber(const std::string& Text) { Set(MIDNo, Text); }
    bool HasContent() const;
    // Not const, since it fills the cache. The pointer is owned here, may be null, and lasts until
    // the next change.
    XML::TElement* GetElement();

private:
    void Set(std::string& Field, const std::string& Text);
    void Changed();

    // Not owned; the citation owns the handle of this statement and so outlives it.
    TCitationImpl* MOwner = nullptr;
    std::unique_ptr<XML::TElement> MElement;
    // Null before the first build, after each change and as long as there is no content.
    std::unique_ptr<XML::TElement> MCachedElement;
    // An empty string stands for a missing attribute; the two are not told apart.
    std::string MTitle, MSubTitle, MAltTitle, MParaTitle, MIDNo;
};

// Derives from TLinkManager because it holds a linked text, the production place, which reports
// through that base.
class TProductionStatementImpl final : public TLinkManager {
public:
    explicit TProductionStatementImpl(TCitationImpl* Owner);
    // The owner is stored before reading: a production place read passes a change up to the
    // citation, which is itself still reading and tells nobody.
    TProductionStatementImpl(TCitationImpl* Owner, std::unique_ptr<XML::TElement>&& Element);
    // The lists and the place keep the address of this object as their owner, so it must stay
    // where it was created.
    TProductionStatementImpl(const TProductionStatementImpl&) = delete;
    TProductionStatementImpl& operator=(const TProductionStatementImpl&) = delete;
    ~TProductionStatementImpl();

    void SetCopyright(const std::string& Text);
    void SetProductionDate(const Utils::TDate& Date);
    // Assigns into the existing linked text and does not replace the object, which was created
    // with this statement as its manager. The cache is not touched here; that is left to Changed.
    void SetProductionPlace(const Jovstat::TLinkedText& Text) { *MProdPlace = Text; }
    // The handle stays owned here. It is the live list, so edits made through it belong to this
    // statement.
    Jovstat::TProducers* GetProducers() { return MProducers.get(); }
    Jovstat::TFundings* GetFundings() { return MFundings.get(); }
    bool HasContent() const;
    XML::TElement* GetElement();
    void Changed() override;

private:
    TCitationImpl* MOwner = nullptr;
    std::unique_ptr<XML::TElement> MElement;
    std::unique_ptr<XML::TElement> MCachedElement;
    std::unique_ptr<Jovstat::TProducers> MProducers;
    std::string MCopyright;
    Utils::TDate MProdDate;
    std::unique_ptr<Jovstat::TLinkedText> MProdPlace;
    std::unique_ptr<Jovstat::TFundings> MFundings;
};

// The manager base supplies CreatePart and GetPartElement for the contacts; the distributors are
// an ordinary list that takes this object as owner.
class TDistributorStatementImpl final : public TPartsManager<Jovstat::TContacts, TContactsImpl> {
public:
    explicit TDistributorStatementImpl(TCitationImpl* Owner);
    TDistributorStatementImpl(TCitationImpl* Owner, std::unique_ptr<XML::TElement>&& Element);
    TDistributorStatementImpl(const TDistributorStatementImpl&) = delete;
    TDistributorStatementImpl& operator=(const TDistributorStatementImpl&) = delete;
    ~TDistributorStatementImpl();

    void SetDepositorName(const std::string& Text) { Set(MDepositorName, Text); }
    void SetDepositorAbbreviation(const std::string& Text) { Set(MDepositorAbbr, Text); }
    void SetDepositorAffiliation(const std::string& Text) { Set(MDepositorAff, Text); }
    void SetDepositDate(const Utils::TDate& Date) { Set(MDepositDate, Date); }
    void SetDistributionDate(const Utils::TDate& Date) { Set(MDistributionDate, Date); }
    Jovstat::TDistributors* GetDistributors() { return MDistributors.get(); }
    Jovstat::TContacts* GetContacts() { return MContacts.get(); }
    bool HasContent() const;
    XML::TElement* GetElement();
    void Changed() override;

private:
    // Called by the reading constructor alone, after MElement is set and before MOwner is.
    void Load();
    void Set(std::string& Field, const std::string& Text);
    void Set(Utils::TDate& Field, const Utils::TDate& Date);

    TCitationImpl* MOwner = nullptr;
    std::unique_ptr<XML::TElement> MElement;
    std::unique_ptr<XML::TElement> MCachedElement;
    std::unique_ptr<Jovstat::TDistributors> MDistributors;
    std::unique_ptr<Jovstat::TContacts> MContacts;
    std::string MDepositorName, MDepositorAbbr, MDepositorAff;
    Utils::TDate MDepositDate, MDistributionDate;
};

// Like the title statement a leaf, but its main text is the element's own text and not an
// attribute.
class THoldingsImpl {
public:
    explicit THoldingsImpl(TCitationImpl* Owner);
    THoldingsImpl(TCitationImpl* Owner, std::unique_ptr<XML::TElement>&& Element);
    THoldingsImpl(const THoldingsImpl&) = delete;
    THoldingsImpl& operator=(const THoldingsImpl&) = delete;
    ~THoldingsImpl();

    void SetText(const std::string& Text) { Set(MText, Text); }
    void SetLocation(const std::string& Text) { Set(MLocation, Text); }
    void SetCallNumber(const std::string& Text) { Set(MCallNumber, Text); }
    void SetURI(const std::string& Text) { Set(MURI, Text); }
    bool HasContent() const;
    XML::TElement* GetElement();

private:
    void Set(std::string& Field, const std::string& Text);
    void Changed();

    TCitationImpl* MOwner = nullptr;
    std::unique_ptr<XML::TElement> MElement;
    std::unique_ptr<XML::TElement> MCachedElement;
    std::string MText, MLocation, MCallNumber, MURI;
};

// Manages two kinds of parts, linked texts and the version, hence the two bases. Each brings its
// own helpers, while both report to the one Changed below.
class TCitationImpl final : public TLinkManager, public TPartsManager<Jovstat::TVersion, TVersionImpl> {
public:
    using TOwner = TPartsManager<Jovstat::TCitation, TCitationImpl>;

    explicit TCitationImpl(TOwner* Owner);
    // Reading tells nobody: the owner is stored only afterwards.
    TCitationImpl(TOwner* Owner, std::unique_ptr<XML::TElement>&& Element);
    // Every part holds a pointer back to this citation, which a copy or a move would leave aimed
    // at the old object.
    TCitationImpl(const TCitationImpl&) = delete;
    TCitationImpl& operator=(const TCitationImpl&) = delete;
    ~TCitationImpl();

    void SetSeriesURI(const std::string& Text);
    void SetSeriesName(const std::string& Text);
    // As with the production place, the content is assigned and the object stays, so handles and
    // managers remain paired.
    void SetSeriesInformation(const Jovstat::TLinkedText& Text) { *MSeriesInfo = Text; }
    void SetBiblCitation(const Jovstat::TLinkedText& Text) { *MBiblCit = Text; }
    void SetNotes(const Jovstat::TLinkedText& Text) { *MNotes = Text; }
    bool HasContent() const;
    Jovstat::TTitleStatement* GetTitleStatement() { return MTitleStmt.get(); }
    Jovstat::TProductionStatement* GetProductionStatement() { return MProdStmt.get(); }
    Jovstat::TAuthors* GetAuthors() { return MAuthors.get(); }
    Jovstat::TAcknowledgments* GetAcknowledgments() { return MAcknowledgments.get(); }
    Jovstat::TDistributorStatement* GetDistributorStatement() { return MDistributorStmt.get(); }
    Jovstat::TVersion* GetVersion() { return MVersion.get(); }
    Jovstat::THoldings* GetHoldings() { return MHoldings.get(); }
    XML::TElement* GetElement();
    // Overrides the method of both bases at once, so a linked text and the version end in the same
    // code.
    void Changed() override;

private:
    void Load();

    TOwner* MOwner = nullptr;
    std::unique_ptr<XML::TElement> MElement;
    // Declared before the parts, so it is constructed before them and destroyed after them; a part
    // that calls Changed meanwhile still finds it.
    std::unique_ptr<XML::TElement> MCachedElement;
    std::unique_ptr<Jovstat::TTitleStatement> MTitleStmt;
    std::unique_ptr<Jovstat::TProductionStatement> MProdStmt;
    std::unique_ptr<Jovstat::TAuthors> MAuthors;
    std::unique_ptr<Jovstat::TAcknowledgments> MAcknowledgments;
    std::unique_ptr<Jovstat::TDistributorStatement> MDistributorStmt;
    std::string MSeriesURI, MSeriesName;
    std::unique_ptr<Jovstat::TLinkedText> MSeriesInfo;
    std::unique_ptr<Jovstat::TVersion> MVersion;
    std::unique_ptr<Jovstat::TLinkedText> MBiblCit;
    std::unique_ptr<Jovstat::THoldings> MHoldings;
    std::unique_ptr<Jovstat::TLinkedText> MNotes;
};

} // namespace JovstatImpl
