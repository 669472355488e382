/*
 * Lets a caller fill in the descriptive metadata of a dataset as a tree of small objects. The
 * caller starts at a document, study or file description, follows the pointers that the getters
 * return and calls the setters of the part it reaches. One part type can serve in several places,
 * as TCitation does for a document and for a study. Linked texts and lists are built by the caller
 * and copied by the setters, so temporaries will do. An other material is the exception: it is
 * built on its own and then added to a list.
 */
#pragma once
// The description parts of a statistics dataset: the document, study and file descriptions and
// the dataset's other materials, down to single lists. Each is a handle that owns its
// implementation; every part exists from the moment its owner exists, so a part getter never
// gives null. The parts are filled through setters, Add and part getters; of all their texts
// only the study scope's abstract is read back.
#include <string>

#include "core/Date.h"
#include "jovstat/DescriptionLists.h"
#include "jovstat/Keywords.h"
#include "jovstat/Link.h"
#include "jovstat/Version.h"

namespace JovstatImpl {
// Declaring these is enough here, since the handles only hold pointers and references to them.
// JOVSTAT_HANDLE forms the names by appending Impl, so a new handle class needs a matching
// declaration in this list.
class TTitleStatementImpl;
class TProductionStatementImpl;
class TDistributorStatementImpl;
class THoldingsImpl;
class TCitationImpl;
class TDocumentDescriptionImpl;
class TSummaryDataDescriptionImpl;
class TStudyScopeImpl;
class TMethodologyImpl;
class TAvailabilityImpl;
class TAccessPermissionsImpl;
class TUseStatementImpl;
class TAccessConditionsImpl;
class TOtherMaterialImpl;
class TOtherMaterialsImpl;
class TOtherStudyMaterialsImpl;
class TStudyDescriptionImpl;
class TFileDescriptionImpl;
} // namespace JovstatImpl

namespace Jovstat {

// Writes the members that the handle classes share. JOVSTAT_HANDLE(THoldings), for example,
// declares a constructor from a JovstatImpl::THoldingsImpl pointer and a member of that type.
// Copying is deleted because MImpl is a plain owning pointer, which two handles must not share;
// this leaves no move either. GetImpl dereferences without a test, so a handle needs a non-null
// implementation before it is called. The text ends in a public label, so the members written
// after the macro are public.
#define JOVSTAT_HANDLE(Name)                                                                  \
public:                                                                                       \
    explicit Name(JovstatImpl::Name##Impl* Impl);                                             \
    Name(const Name&) = delete;                                                               \
    Name& operator=(const Name&) = delete;                                                    \
    ~Name();                                                                                  \
    JovstatImpl::Name##Impl& GetImpl() const { return *MImpl; }                               \
                                                                                              \
private:                                                                                      \
    JovstatImpl::Name##Impl* MImpl;                                                           \
                                                                                              \
public:

class TTitleStatement {
    JOVSTAT_HANDLE(TTitleStatement)
    void SetTitle(const std::string& Text);
    void SetSubTitle(const std::string& Text);
    void SetAlternativeTitle(const std::string& Text);
    void SetParallelTitle(const std::string& Text);
    void SetIDNumber(const std::string& Text);
    bool HasContent() const;
};

// Producers and fundings have no setter: entries go into the lists that the getters return.
class TProductionStatement {
    JOVSTAT_HANDLE(TProductionStatement)
    void SetCopyright(const std::string& Text);
    void SetProductionDate(const Utils::TDate& Date);
    void SetProductionPlace(const TLinkedText& Text);
    bool HasContent() const;
    TProducers* GetProducers();
    TFundings* GetFundings();
};

// There is one depositor, described by three plain texts, while distributors and contacts are
// lists behind getters.
class TDistributorStatement {
    JOVSTAT_HANDLE(TDistributorStatement)
    void SetDepositorName(const std::string& Text);
    void SetDepositorAbbreviation(const std::string& Text);
    void SetDepositorAffiliation(const std::string& Text);
    void SetDepositDate(const Utils::TDate& Date);
    void SetDistributionDate(const Utils::TDate& Date);
    bool HasContent() const;
    TDistributors* GetDistributors();
    TContacts* GetContacts();
};

class THoldings {
    JOVSTAT_HANDLE(THoldings)
    void SetText(const std::string& Text);
    void SetLocation(const std::string& Text);
    void SetCallNumber(const std::string& Text);
    void SetURI(const std::string& Text);
    bool HasContent() const;
};

// Serves in three places: as the citation and the document source of TDocumentDescription and as
// the citation of TStudyDescription. A member added here appears in all three.
class TCitation {
    JOVSTAT_HANDLE(TCitation)
    void SetSeriesURI(const std::string& Text);
    void SetSeriesName(const std::string& Text);
    void SetSeriesInformation(const TLinkedText& Text);
    void SetBiblCitation(const TLinkedText& Text);
    void SetNotes(const TLinkedText& Text);
    bool HasContent() const;
    TTitleStatement* GetTitleStatement();
    TProductionStatement* GetProductionStatement();
    TAuthors* GetAuthors();
    TAcknowledgments* GetAcknowledgments();
    TDistributorStatement* GetDistributorStatement();
    TVersion* GetVersion();
    THoldings* GetHoldings();
};

class TDocumentDescription {
    JOVSTAT_HANDLE(TDocumentDescription)
    void SetGuide(const TLinkedText& Text);
    void SetStatus(const TLinkedText& Text);
    void SetNotes(const TLinkedText& Text);
    TCitation* GetCitation();
    // Has the same type as GetCitation, so the compiler cannot notice when a caller fills the
    // wrong one.
    TCitation* GetDocSource();
};

// The list setters take all entries in one call. For two areas, add both to one TLinkedTextList
// and call SetGeographicCoverage once.
class TSummaryDataDescription {
    JOVSTAT_HANDLE(TSummaryDataDescription)
    void SetGeographicCoverage(const TLinkedTextList& List);
    void SetGeographicUnit(const TLinkedTextList& List);
    void SetAnalysisUnit(const TLinkedText& Text);
    void SetUniverse(const TLinkedTextList& List);
    void SetDataKind(const TLinkedText& Text);
    bool HasContent() const;
    TTimeSpans* GetTimePeriods();
    TTimeSpans* GetCollectionDates();
    TCountries* GetCountries();
};

class TStudyScope {
    JOVSTAT_HANDLE(TStudyScope)
    void SetAbstract(const TLinkedText& Text);
    void SetNotes(const TLinkedText& Text);
    bool HasContent() const;
    // TKeywords assignment replaces the items, so a whole list is copied by assigning through the
    // dereferenced pointer. Assigning the pointers themselves copies nothing.
    TKeywords* GetKeywords();
    TKeywords* GetTopicClassifications();
    // A copy without owner: changing it changes nothing here.
    TLinkedText GetAbstract() const;
    TSummaryDataDescription* GetSummaryDataDescription();
};

// Sampling takes a list, the other setters one linked text each. Frequency and response rate are
// texts too, so a rate of 62.5 percent is passed as written words or digits.
class TMethodology {
    JOVSTAT_HANDLE(TMethodology)
    void SetTimeMethod(const TLinkedText& Text);
    void SetFrequency(const TLinkedText& Text);
    void SetSampling(const TLinkedTextList& List);
    void SetDeviations(const TLinkedText& Text);
    void SetCollectionMethod(const TLinkedText& Text);
    void SetResearchInstrument(const TLinkedText& Text);
    void SetSources(const TLinkedText& Text);
    void SetCollectionSituation(const TLinkedText& Text);
    void SetMinimizeLossActions(const TLinkedText& Text);
    void SetControlOperations(const TLinkedText& Text);
    void SetWeighting(const TLinkedText& Text);
    void SetCleaningOperations(const TLinkedText& Text);
    void SetNotes(const TLinkedText& Text);
    void SetResponseRate(const TLinkedText& Text);
    void SetSamplingErrorEstimates(const TLinkedText& Text);
    void SetDataAppraisal(const TLinkedText& Text);
    void SetStudyClass(const TLinkedText& Text);
    bool HasContent() const;
    TDataCollectors* GetDataCollectors();
};

class TAvailability {
    JOVSTAT_HANDLE(TAvailability)
    void SetMedia(const std::string& Text);
    void SetOriginatingArchive(const TLinkedText& Text);
    void SetStatus(const TLinkedText& Text);
    void SetExtent(const TLinkedText& Text);
    void SetCompleteness(const TLinkedText& Text);
    // A text, not a number: the caller writes a count of 12 files out as characters.
    void SetFileCount(const TLinkedText& Text);
    void SetNotes(const TLinkedText& Text);
    bool HasContent() const;
    TStorageLocations* GetStorageLocations();
};

// Used twice by TUseStatement, for the confidentiality declaration and for special permissions.
class TAccessPermissions {
    JOVSTAT_HANDLE(TAccessPermissions)
    void SetText(const std::string& Text);
    void SetRequired(bool Required);
    void SetFormNumber(const std::string& Text);
    void SetURI(const std::string& Text);
    bool HasContent() const;
};

class TUseStatement {
    JOVSTAT_HANDLE(TUseStatement)
    void SetRestrictions(const TLinkedText& Text);
    void SetCitationRequirement(const TLinkedText& Text);
    void SetDepositRequirement(const TLinkedText& Text);
    void SetConditions(const TLinkedText& Text);
    void SetDisclaimer(const TLinkedText& Text);
    bool HasContent() const;
    TAccessPermissions* GetConfidentialityDeclaration();
    TAccessPermissions* GetSpecialPermissions();
    TContacts* GetContacts();
};

class TAccessConditions {
    JOVSTAT_HANDLE(TAccessConditions)
    void SetNotes(const TLinkedText& Text);
    bool HasContent() const;
    TAvailability* GetAvailability();
    TUseStatement* GetUseStatement();
};

// One other material. Built free-standing by the caller and handed to TOtherMaterials::Add,
// which stores a copy.
class TOtherMaterial {
public:
    // Written out instead of using JOVSTAT_HANDLE, because that macro deletes the copy constructor
    // that storing a copy needs.
    explicit TOtherMaterial(JovstatImpl::TOtherMaterialImpl* Impl);
    TOtherMaterial();
    TOtherMaterial(const TOtherMaterial& Other);
    // Being noexcept matters to std::vector, which on growing moves elements whose move cannot
    // throw and otherwise copies those that can be copied.
    TOtherMaterial(TOtherMaterial&& Other) noexcept;
    // Without assignment, operations that overwrite elements, such as erasing from the middle of a
    // std::vector or sorting it, do not compile for this type.
    TOtherMaterial& operator=(const TOtherMaterial&) = delete;
    ~TOtherMaterial();

    void SetURI(const std::string& Text);
    void SetTitle(const std::string& Text);
    void SetDescription(const std::string& Text);
    void SetNotes(const std::string& Text);
    JovstatImpl::TOtherMaterialImpl& GetImpl() const { return *MImpl; }

private:
    JovstatImpl::TOtherMaterialImpl* MImpl;
};

// Finish a material before adding it: later setter calls on the caller's object do not reach the
// stored copy, and this class has no getter for a stored item.
class TOtherMaterials {
    JOVSTAT_HANDLE(TOtherMaterials)
    void Add(const TOtherMaterial& Material);
    bool HasContent() const;
};

// Has no texts of its own. The four lists share one type, so only the getter chosen decides where
// a material is filed.
class TOtherStudyMaterials {
    JOVSTAT_HANDLE(TOtherStudyMaterials)
    bool HasContent() const;
    TOtherMaterials* GetRelatedMaterials();
    TOtherMaterials* GetRelatedStudies();
    TOtherMaterials* GetRelatedPublications();
    TOtherMaterials* GetReferences();
};

// Only groups its parts and has no setter: a study title, for instance, is set through GetCitation
// and then GetTitleStatement.
class TStudyDescription {
    JOVSTAT_HANDLE(TStudyDescription)
    TCitation* GetCitation();
    TStudyScope* GetStudyScope();
    TMethodology* GetMethodology();
    TAccessConditions* GetAccessConditions();
    TOtherStudyMaterials* GetOtherStudyMaterials();
};

class TFileDescription {
    JOVSTAT_HANDLE(TFileDescription)
    void SetFileContents(const TLinkedText& Text);
    void SetProductionPlace(const TLinkedText& Text);
    void SetProcessingChecks(const TLinkedText& Text);
    void SetProcessingStatus(const TLinkedText& Text);
    void SetMissingData(const TLinkedText& Text);
    void SetNotes(const TLinkedText& Text);
    // The version hangs directly on the file description here, whereas a document or study reaches
    // it through its citation.
    TVersion* GetVersion();
};

#undef JOVSTAT_HANDLE

} // namespace Jovstat
