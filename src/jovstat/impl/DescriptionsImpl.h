/*
 * Declares a tree of section objects that turn edits of a dataset's descriptive data into XML
 * elements. Edits go in at the leaves, through setters or through the part pointers the getters
 * return, and notices climb from child to parent over raw owner pointers until one of the
 * TDescriptionOwner callbacks is reached. Writing runs the other way, with GetElement() asked of a
 * section giving the element for it and what lies below. Most classes take the kept and built
 * elements from TSection, which is usable only after SetKept(). Texts and parts reach their
 * section through TLinkManager and TPartsManager, while nested sections hold a pointer to the
 * concrete parent class.
 */
#pragma once
// The sections of a statistics dataset's descriptions from the document description down, apart
// from the citation and its parts. Each keeps the element it was read from less what it read,
// builds its element for writing from a copy of it plus its fields (new children after the
// left-over content), once between two changes, and passes every change up to its owner.
#include <memory>
#include <string>
#include <vector>

#include "jovstat/Descriptions.h"
#include "jovstat/impl/CitationImpl.h"
#include "jovstat/impl/DescriptionListsImpl.h"
#include "jovstat/impl/LinkImpl.h"
#include "jovstat/impl/PartsManager.h"
#include "xml/SectionElement.h"

namespace JovstatImpl {

// The dataset's side of its four top sections: told of every change of one, so that its block
// is written at the next save.
class TDescriptionOwner {
public:
    // The calls carry no argument, so the receiver learns which block is out of date but not what
    // changed in it; it has to ask the section again for its element.
    virtual void DocumentDescriptionChanged() = 0;
    virtual void StudyDescriptionChanged() = 0;
    virtual void FileDescriptionChanged() = 0;
    virtual void OtherMaterialsChanged() = 0;

protected:
    // Protected and not virtual: sections keep a TDescriptionOwner pointer but cannot delete the
    // dataset through it, as they do not own it.
    ~TDescriptionOwner() = default;
};

// What the sections below share: the kept and the built element, set once the constructor's
// tests passed.
class TSection {
public:
    // With copying deleted here, a derived class that offers a copy constructor, as
    // TOtherMaterialImpl does, must default-construct this base and set up its own kept element.
    TSection(const TSection&) = delete;
    TSection& operator=(const TSection&) = delete;

protected:
    // Leaves MSection null. The accessors below dereference it without a test, so a derived
    // constructor has to call SetKept() before it uses one of them.
    TSection() = default;
    ~TSection();

    // Takes ownership of the element. Until this call a constructor can still give up without the
    // section holding anything.
    void SetKept(std::unique_ptr<XML::TElement> Element);
    XML::TElement& Kept() const { return *MSection->GetKept(); }
    // Tells whether the kept element has content of its own left, which would be lost on writing
    // if a section judged itself empty by its fields alone.
    bool HasKept() const { return MSection->HasKeptOwnContent(); }
    // Null when the built element is current; otherwise the built element, newly a copy of the
    // kept one, for the section to write its fields into.
    XML::TElement* StartBuild() { return MSection->StartBuild(); }
    // The counterpart of StartBuild(): when that returns null, the element to hand out is this
    // one. The section stays its owner.
    XML::TElement* Built() const { return MSection->GetBuilt(); }
    // Must follow each change to a field; otherwise StartBuild() goes on returning null and the
    // old values are written. After it, the next StartBuild() begins again from the kept element.
    void DropBuilt() { MSection->DropBuilt(); }

    std::unique_ptr<XML::TSectionElement> MSection;
};

// The managers are public bases so that texts and parts can be tied to the section, while TSection
// is private because the kept and built elements are its own affair.
class TDocumentDescriptionImpl final : public TLinkManager,
                                 public TPartsManager<Jovstat::TCitation, TCitationImpl>,
                                 private TSection {
public:
    explicit TDocumentDescriptionImpl(TDescriptionOwner* Owner);
    // The rvalue reference by itself moves nothing: the caller's pointer is emptied only if the
    // constructor actually moves from it, so a caller can look at it afterwards to see whether the
    // element was taken.
    TDocumentDescriptionImpl(TDescriptionOwner* Owner, std::unique_ptr<XML::TElement>&& Element);
    ~TDocumentDescriptionImpl();

    // Assigns into the existing text object instead of replacing the pointer, so the object tied
    // to this section stays the same one. MGuide must therefore be set from construction on. The
    // setter makes no Changed() call of its own.
    void SetGuide(const Jovstat::TLinkedText& Text) { *MGuide = Text; }
    void SetStatus(const Jovstat::TLinkedText& Text) { *MStatus = Text; }
    void SetNotes(const Jovstat::TLinkedText& Text) { *MNotes = Text; }
    // A live part still owned by the section, not a copy. Edits made through it come back by way
    // of TPartsManager, as do those of GetDocSource(), which has the same type.
    Jovstat::TCitation* GetCitation() { return MCitation.get(); }
    Jovstat::TCitation* GetDocSource() { return MDocSource.get(); }
    bool HasContent() const;
    // The pointer belongs to the section and describes its state at the time of the call, so ask
    // again after a change. Expect null where a class does not rule it out, as TOtherMaterialImpl
    // does.
    XML::TElement* GetElement();
    // TLinkManager and TPartsManager each declare this function, and the one override answers
    // both, so a changed text and a changed citation take the same path.
    void Changed() override;

private:
    // Not owned; it must stay valid for as long as the section can report changes.
    TDescriptionOwner* MOwner = nullptr;
    // Members are destroyed before base classes, so the texts and citations go while the manager
    // bases they are tied to still exist.
    std::unique_ptr<Jovstat::TCitation> MCitation;
    std::unique_ptr<Jovstat::TLinkedText> MGuide;
    std::unique_ptr<Jovstat::TLinkedText> MStatus;
    std::unique_ptr<Jovstat::TCitation> MDocSource;
    std::unique_ptr<Jovstat::TLinkedText> MNotes;
};

class TFileDescriptionImpl final : public TLinkManager,
                             public TPartsManager<Jovstat::TVersion, TVersionImpl>,
                             private TSection {
public:
    explicit TFileDescriptionImpl(TDescriptionOwner* Owner);
    TFileDescriptionImpl(TDescriptionOwner* Owner, std::unique_ptr<XML::TElement>&& Element);
    ~TFileDescriptionImpl();

    // The index is the position in the list beside MTexts, and no enum guards it:
    // SetProcessingChecks, for example, writes MTexts[2], the third name there. Reordering that
    // list means changing these five setters too.
    void SetFileContents(const Jovstat::TLinkedText& Text) { *MTexts[0] = Text; }
    void SetProductionPlace(const Jovstat::TLinkedText& Text) { *MTexts[1] = Text; }
    void SetProcessingChecks(const Jovstat::TLinkedText& Text) { *MTexts[2] = Text; }
    void SetProcessingStatus(const Jovstat::TLinkedText& Text) { *MTexts[3] = Text; }
    void SetMissingData(const Jovstat::TLinkedText& Text) { *MTexts[4] = Text; }
    void SetNotes(const Jovstat::TLinkedText& Text) { *MNotes = Text; }
    Jovstat::TVersion* GetVersion() { return MVersion.get(); }
    bool HasContent() const;
    XML::TElement* GetElement();
    void Changed() override;

private:
    TDescriptionOwner* MOwner = nullptr;
    // FileContents, ProductionPlace, ProcessingChecks, ProcessingStatus, MissingData.
    std::unique_ptr<Jovstat::TLinkedText> MTexts[5];
    // Version and notes stand outside the array: the version is a part with its own manager, and
    // the notes have a setter of their own.
    std::unique_ptr<Jovstat::TVersion> MVersion;
    std::unique_ptr<Jovstat::TLinkedText> MNotes;
};

// Children point to parents defined further down, so both names are needed first. With only the
// names known, inline code in a child cannot call its owner.
class TStudyScopeImpl;
class TStudyDescriptionImpl;

class TSummaryDataDescriptionImpl final : public TLinkManager, private TSection {
public:
    explicit TSummaryDataDescriptionImpl(TStudyScopeImpl* Owner);
    TSummaryDataDescriptionImpl(TStudyScopeImpl* Owner, std::unique_ptr<XML::TElement>&& Element);
    ~TSummaryDataDescriptionImpl();

    // Lists go through SetList(), while single texts such as the analysis unit are assigned
    // directly.
    void SetGeographicCoverage(const Jovstat::TLinkedTextList& List) { SetList(*MGeoCoverage, List); }
    void SetGeographicUnit(const Jovstat::TLinkedTextList& List) { SetList(*MGeoUnit, List); }
    void SetAnalysisUnit(const Jovstat::TLinkedText& Text) { *MAnalysisUnit = Text; }
    void SetUniverse(const Jovstat::TLinkedTextList& List) { SetList(*MUniverse, List); }
    void SetDataKind(const Jovstat::TLinkedText& Text) { *MDataKind = Text; }
    Jovstat::TTimeSpans* GetTimePeriods() { return MTimePeriods.get(); }
    Jovstat::TTimeSpans* GetCollectionDates() { return MCollDates.get(); }
    Jovstat::TCountries* GetCountries() { return MCountries.get(); }
    bool HasContent() const;
    XML::TElement* GetElement();
    void Changed() override;

private:
    // Field is one of this section's own lists: geographic coverage, geographic unit or universe.
    // It is passed as a reference, so the list object stays in place and only its contents change.
    void SetList(Jovstat::TLinkedTextList& Field, const Jovstat::TLinkedTextList& List);

    // First step of the longest way up in this part of the tree: summary data, study scope, study
    // description, then StudyDescriptionChanged() at the dataset. Each section passed on the way
    // has a built element that contains the old one and must be dropped too.
    TStudyScopeImpl* MOwner = nullptr;
    std::unique_ptr<Jovstat::TTimeSpans> MTimePeriods;
    std::unique_ptr<Jovstat::TTimeSpans> MCollDates;
    std::unique_ptr<Jovstat::TCountries> MCountries;
    std::unique_ptr<Jovstat::TLinkedTextList> MGeoCoverage;
    std::unique_ptr<Jovstat::TLinkedTextList> MGeoUnit;
    std::unique_ptr<Jovstat::TLinkedText> MAnalysisUnit;
    std::unique_ptr<Jovstat::TLinkedTextList> MUniverse;
    std::unique_ptr<Jovstat::TLinkedText> MDataKind;
};

// Keywords and topic classifications share one type and so one parts manager; the summary data
// description is a nested section and reports through its owner pointer instead.
class TStudyScopeImpl final : public TLinkManager,
                        public TPartsManager<Jovstat::TKeywords, TKeywordsImpl>,
                        private TSection {
public:
    explicit TStudyScopeImpl(TStudyDescriptionImpl* Owner);
    TStudyScopeImpl(TStudyDescriptionImpl* Owner, std::unique_ptr<XML::TElement>&& Element);
    ~TStudyScopeImpl();

    void SetAbstract(const Jovstat::TLinkedText& Text) { *MAbstract = Text; }
    void SetNotes(const Jovstat::TLinkedText& Text) { *MNotes = Text; }
    Jovstat::TKeywords* GetKeywords() { return MKeywords.get(); }
    Jovstat::TKeywords* GetTopicClassifications() { return MTopics.get(); }
    // Returns a copy, unlike the pointer getters around it. Altering the result leaves the section
    // as it was; SetAbstract() is needed to store it.
    Jovstat::TLinkedText GetAbstract() const { return *MAbstract; }
    Jovstat::TSummaryDataDescription* GetSummaryDataDescription() { return MSumDataDesc.get(); }
    bool HasContent() const;
    XML::TElement* GetElement();
    // Public because the summary data section calls it through its TStudyScopeImpl pointer,
    // besides the calls that come from the texts and keywords.
    void Changed() override;

private:
    TStudyDescriptionImpl* MOwner = nullptr;
    std::unique_ptr<Jovstat::TKeywords> MKeywords;
    std::unique_ptr<Jovstat::TKeywords> MTopics;
    std::unique_ptr<Jovstat::TLinkedText> MAbstract;
    std::unique_ptr<Jovstat::TSummaryDataDescription> MSumDataDesc;
    std::unique_ptr<Jovstat::TLinkedText> MNotes;
};

class TMethodologyImpl final : public TLinkManager, private TSection {
public:
    // The linked texts in written order; Sampling and the collectors stand between them.
    enum TText {
        // The values double as indexes into MTexts, from TimeMethod at 0 to StudyClass at 15,
        // which makes TextCount 16, the array's size. A new text belongs before TextCount, at its
        // place in the written order.
        TimeMethod, Frequency, Deviations, CollMethod, ResearchInstrument, Sources, CollSituation,
        MinLossActions, CtrlOps, Weighting, CleaningOps, Notes, ResponseRate, SamplingErrEst,
        DataAppraisal, StudyClass, TextCount
    };

    explicit TMethodologyImpl(TStudyDescriptionImpl* Owner);
    TMethodologyImpl(TStudyDescriptionImpl* Owner, std::unique_ptr<XML::TElement>&& Element);
    ~TMethodologyImpl();

    // Which is not checked. TextCount is a valid enum value but one past the end of the array, so
    // it must not be passed.
    void SetText(TText Which, const Jovstat::TLinkedText& Text) { *MTexts[Which] = Text; }
    // Sampling is a list, not a single text, and therefore has its own field and setter instead of
    // a place in TText.
    void SetSampling(const Jovstat::TLinkedTextList& List);
    Jovstat::TDataCollectors* GetDataCollectors() { return MDataCollectors.get(); }
    bool HasContent() const;
    XML::TElement* GetElement();
    void Changed() override;

private:
    TStudyDescriptionImpl* MOwner = nullptr;
    std::unique_ptr<Jovstat::TLinkedText> MTexts[TextCount];
    std::unique_ptr<Jovstat::TDataCollectors> MDataCollectors;
    std::unique_ptr<Jovstat::TLinkedTextList> MSampling;
};

class TAccessConditionsImpl;

class TAvailabilityImpl final : public TLinkManager, private TSection {
public:
    // OrigArchive, Status, Extent, Completeness, FileCount, Notes.
    enum TText { OrigArchive, Status, Extent, Completeness, FileCount, Notes, TextCount };

    explicit TAvailabilityImpl(TAccessConditionsImpl* Owner);
    TAvailabilityImpl(TAccessConditionsImpl* Owner, std::unique_ptr<XML::TElement>&& Element);
    ~TAvailabilityImpl();

    // Media is a plain string, which cannot report its own change as a linked text can, so the
    // notice has to start in this setter.
    void SetMedia(const std::string& Text);
    // The enum is this class's own and its numbers differ from those of TMethodologyImpl: Notes is
    // 5 here and 11 there.
    void SetText(TText Which, const Jovstat::TLinkedText& Text) { *MTexts[Which] = Text; }
    Jovstat::TStorageLocations* GetStorageLocations() { return MStorageLocations.get(); }
    bool HasContent() const;
    XML::TElement* GetElement();
    void Changed() override;

private:
    TAccessConditionsImpl* MOwner = nullptr;
    std::string MMedia;
    std::unique_ptr<Jovstat::TStorageLocations> MStorageLocations;
    std::unique_ptr<Jovstat::TLinkedText> MTexts[TextCount];
};

class TUseStatementImpl;

// An access permission writes every change straight into its element, which is also what it
// hands out for writing.
class TAccessPermissionsImpl {
public:
    explicit TAccessPermissionsImpl(TUseStatementImpl* Owner);
    // The values are taken from the element, which stays as it is.
    TAccessPermissionsImpl(TUseStatementImpl* Owner, std::unique_ptr<XML::TElement>&& Element);
    // Stated here because this class does not derive from TSection, which forbids copying for the
    // others.
    TAccessPermissionsImpl(const TAccessPermissionsImpl&) = delete;
    TAccessPermissionsImpl& operator=(const TAccessPermissionsImpl&) = delete;
    ~TAccessPermissionsImpl();

    void SetText(const std::string& Text);
    void SetRequired(bool Required);
    void SetFormNumber(const std::string& Text);
    void SetURI(const std::string& Text);
    bool HasContent() const;
    // The live element itself, still owned here, not a copy built for writing. Whoever receives it
    // must not delete it, and altering it alters the permission's stored state.
    XML::TElement* GetElement() { return MElement.get(); }

private:
    // There is no manager base to override, so this is a plain private function that tells the
    // owning use statement directly.
    void Changed();

    TUseStatementImpl* MOwner = nullptr;
    std::unique_ptr<XML::TElement> MElement;
    bool MInitialized = true;
    std::string MText;
    // A bool has no unset state; it starts as true, so a permission counts as required until a
    // constructor or SetRequired() says otherwise.
    bool MRequired = true;
    std::string MFormNumber;
    std::string MURI;
};

class TUseStatementImpl final : public TLinkManager,
                          public TPartsManager<Jovstat::TContacts, TContactsImpl>,
                          private TSection {
public:
    // Restrictions, CitationReq, DepositReq, Conditions, Disclaimer.
    enum TText { Restrictions, CitationReq, DepositReq, Conditions, Disclaimer, TextCount };

    explicit TUseStatementImpl(TAccessConditionsImpl* Owner);
    TUseStatementImpl(TAccessConditionsImpl* Owner, std::unique_ptr<XML::TElement>&& Element);
    ~TUseStatementImpl();

    void SetText(TText Which, const Jovstat::TLinkedText& Text) { *MTexts[Which] = Text; }
    // Both permissions have the same type and differ only in the member that holds them, so the
    // section has to keep the two elements apart when it reads and writes.
    Jovstat::TAccessPermissions* GetConfidentialityDeclaration() { return MConfDecl.get(); }
    Jovstat::TAccessPermissions* GetSpecialPermissions() { return MSpecialPerm.get(); }
    Jovstat::TContacts* GetContacts() { return MContacts.get(); }
    bool HasContent() const;
    XML::TElement* GetElement();
    // Reached in three ways: from the linked texts, from the contacts through TPartsManager, and
    // from the two permissions through their owner pointer.
    void Changed() override;

private:
    TAccessConditionsImpl* MOwner = nullptr;
    std::unique_ptr<Jovstat::TAccessPermissions> MConfDecl;
    std::unique_ptr<Jovstat::TAccessPermissions> MSpecialPerm;
    std::unique_ptr<Jovstat::TContacts> MContacts;
    std::unique_ptr<Jovstat::TLinkedText> MTexts[TextCount];
};

// Needs no parts manager: availability and use statement are sections that hold a pointer to this
// class, and only the notes come through TLinkManager.
class TAccessConditionsImpl final : public TLinkManager, private TSection {
public:
    explicit TAccessConditionsImpl(TStudyDescriptionImpl* Owner);
    TAccessConditionsImpl(TStudyDescriptionImpl* Owner, std::unique_ptr<XML::TElement>&& Element);
    ~TAccessConditionsImpl();

    void SetNotes(const Jovstat::TLinkedText& Text) { *MNotes = Text; }
    Jovstat::TAvailability* GetAvailability() { return MAvailability.get(); }
    Jovstat::TUseStatement* GetUseStatement() { return MUseStmt.get(); }
    bool HasContent() const;
    XML::TElement* GetElement();
    void Changed() override;

private:
    TStudyDescriptionImpl* MOwner = nullptr;
    std::unique_ptr<Jovstat::TAvailability> MAvailability;
    std::unique_ptr<Jovstat::TUseStatement> MUseStmt;
    std::unique_ptr<Jovstat::TLinkedText> MNotes;
};

class TOtherMaterialsImpl;
class TOtherStudyMaterialsImpl;

// Holds four plain strings and no linked text, hence no manager base. It can live alone or in a
// list, which is why its owner may be set later.
class TOtherMaterialImpl : private TSection {
public:
    // A free-standing record.
    TOtherMaterialImpl();
    TOtherMaterialImpl(TOtherMaterialsImpl* Owner, std::unique_ptr<XML::TElement>&& Element);
    // A free-standing copy.
    TOtherMaterialImpl(const TOtherMaterialImpl& Other);
    ~TOtherMaterialImpl();

    void SetURI(const std::string& Text) { Set(MURI, Text); }
    void SetTitle(const std::string& Text) { Set(MTitle, Text); }
    void SetDescription(const std::string& Text) { Set(MDesc, Text); }
    void SetNotes(const std::string& Text) { Set(MNotes, Text); }
    // Never null: a record is written also when nothing is set.
    XML::TElement* GetElement();
    // Only stores the pointer and reports nothing, so a list that takes in a record has to
    // announce that change itself.
    void SetOwner(TOtherMaterialsImpl* Owner) { MOwner = Owner; }

private:
    // The four setters meet here, so storing a value and reporting it are kept in one place.
    void Set(std::string& Field, const std::string& Text);
    void Changed();

    // Null while the record is free-standing, so passing a change up must allow for having no
    // owner.
    TOtherMaterialsImpl* MOwner = nullptr;
    std::string MURI, MTitle, MDesc, MNotes;
};

// One class serves both the dataset's own list and the four lists in TOtherStudyMaterialsImpl. The
// constructors differ by owner type, so a bare nullptr as owner would be ambiguous and not
// compile.
class TOtherMaterialsImpl : private TSection {
public:
    explicit TOtherMaterialsImpl(TDescriptionOwner* Owner);
    explicit TOtherMaterialsImpl(TOtherStudyMaterialsImpl* Owner);
    TOtherMaterialsImpl(TDescriptionOwner* Owner, std::unique_ptr<XML::TElement>&& Element);
    TOtherMaterialsImpl(TOtherStudyMaterialsImpl* Owner, std::unique_ptr<XML::TElement>&& Element);
    ~TOtherMaterialsImpl();

    // The argument stays the caller's. Since a copied record is free-standing, the one kept in the
    // list needs SetOwner() with this list before its later changes can travel up.
    void Add(const Jovstat::TOtherMaterial& Material);
    bool HasContent() const;
    XML::TElement* GetElement();
    std::size_t Count() const { return MRecords.size(); }
    void Changed();

private:
    // Takes no argument, so the element to read from must already be in place through SetKept().
    void Load();

    // A constructor receives one kind of owner, so one of these two pointers stays null, and
    // Changed() has to choose the one that is set.
    TDescriptionOwner* MDatasetOwner = nullptr;
    TOtherStudyMaterialsImpl* MSectionOwner = nullptr;
    // Each record owns its implementation; moving a handle leaves the implementation in place,
    // so growing the list keeps every record's owner.
    std::vector<Jovstat::TOtherMaterial> MRecords;
};

class TOtherStudyMaterialsImpl : private TSection {
public:
    explicit TOtherStudyMaterialsImpl(TStudyDescriptionImpl* Owner);
    TOtherStudyMaterialsImpl(TStudyDescriptionImpl* Owner, std::unique_ptr<XML::TElement>&& Element);
    ~TOtherStudyMaterialsImpl();

    // Which runs from 0 to 3 in the order given beside MLists and is not checked; 2, for example,
    // gives the related publications.
    Jovstat::TOtherMaterials* GetList(int Which) { return MLists[Which].get(); }
    bool HasContent() const;
    XML::TElement* GetElement();
    // Called by each of the four lists through its section owner pointer, without saying which
    // list changed.
    void Changed();

private:
    TStudyDescriptionImpl* MOwner = nullptr;
    // RelatedMaterials, RelatedStudies, RelatedPublications, References.
    std::unique_ptr<Jovstat::TOtherMaterials> MLists[4];
};

// Has no linked text of its own and so no TLinkManager. The citation is its one managed part; the
// other four are nested sections.
class TStudyDescriptionImpl final : public TPartsManager<Jovstat::TCitation, TCitationImpl>, private TSection {
public:
    explicit TStudyDescriptionImpl(TDescriptionOwner* Owner);
    TStudyDescriptionImpl(TDescriptionOwner* Owner, std::unique_ptr<XML::TElement>&& Element);
    ~TStudyDescriptionImpl();

    Jovstat::TCitation* GetCitation() { return MCitation.get(); }
    Jovstat::TStudyScope* GetStudyScope() { return MScope.get(); }
    Jovstat::TMethodology* GetMethodology() { return MMethodology.get(); }
    Jovstat::TAccessConditions* GetAccessConditions() { return MAccessConditions.get(); }
    Jovstat::TOtherStudyMaterials* GetOtherStudyMaterials() { return MOtherStudyMaterials.get(); }
    bool HasContent() const;
    XML::TElement* GetElement();
    // Collects the changes of the whole study branch: the citation's through TPartsManager, those
    // of the four nested sections through their owner pointers. The dataset hears of them all as
    // StudyDescriptionChanged().
    void Changed() override;

private:
    TDescriptionOwner* MOwner = nullptr;
    std::unique_ptr<Jovstat::TCitation> MCitation;
    std::unique_ptr<Jovstat::TStudyScope> MScope;
    std::unique_ptr<Jovstat::TMethodology> MMethodology;
    std::unique_ptr<Jovstat::TAccessConditions> MAccessConditions;
    std::unique_ptr<Jovstat::TOtherStudyMaterials> MOtherStudyMaterials;
};

} // namespace JovstatImpl
