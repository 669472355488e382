/*
 * Implements the public handles of the description metadata, each a thin wrapper around one
 * implementation object that holds the actual data. Setters pass their arguments straight to that
 * object, and getters for nested parts pass back the pointer it supplies, so callers walk from a
 * study, document or file description down to a citation, a list or a single statement and fill it
 * there. A handle deletes its implementation object when it is destroyed, which is why the headers
 * of the implementation classes are included here, where those types must be complete. Some groups
 * of texts share one implementation method and are told apart only by a selector or an index
 * chosen here.
 */
#include "jovstat/Descriptions.h"

#include "jovstat/impl/CitationImpl.h"
#include "jovstat/impl/DescriptionListsImpl.h"
#include "jovstat/impl/DescriptionsImpl.h"

namespace Jovstat {

// List handles.
template <typename TImpl, typename TRecord>
void TListHandle<TImpl, TRecord>::Add(const TRecord& Record)
{
    // The record is handed on by reference, without a check or a change, so an empty or repeated
    // record reaches the list as it is.
    MImpl->Add(Record);
}
template <typename TImpl, typename TRecord>
bool TListHandle<TImpl, TRecord>::HasContent() const
{
    return MImpl->HasContent();
}
// Defined here because the header only forward-declares the implementation classes: deleting an
// incomplete type would skip its destructor, which is undefined behaviour. The destructor is
// protected and not virtual, so code outside cannot delete a list through a TListHandle pointer;
// it has to go through the concrete class.
template <typename TImpl, typename TRecord>
TListHandle<TImpl, TRecord>::~TListHandle()
{
    delete MImpl;
}
// The template's member bodies are visible only in this source, so each pair of implementation and
// record must be instantiated explicitly or other sources that call Add or HasContent fail to
// link. A new list therefore needs three things: its JOVSTAT_LIST_HANDLE line in the header, an
// instantiation here with the same two types, and a destructor as below.
template class TListHandle<JovstatImpl::TProducersImpl, TProducer>;
// Defaulted here rather than in the class, since the macro declares it without a body. It has no
// work of its own: the base destructor that runs after it deletes the implementation object.
TProducers::~TProducers() = default;
template class TListHandle<JovstatImpl::TFundingsImpl, TFunding>;
TFundings::~TFundings() = default;
template class TListHandle<JovstatImpl::TAuthorsImpl, TAuthor>;
TAuthors::~TAuthors() = default;
template class TListHandle<JovstatImpl::TAcknowledgmentsImpl, TAcknowledgment>;
TAcknowledgments::~TAcknowledgments() = default;
template class TListHandle<JovstatImpl::TDistributorsImpl, TDistributor>;
TDistributors::~TDistributors() = default;
template class TListHandle<JovstatImpl::TContactsImpl, TContact>;
TContacts::~TContacts() = default;
template class TListHandle<JovstatImpl::TCountriesImpl, TCountry>;
TCountries::~TCountries() = default;
template class TListHandle<JovstatImpl::TDataCollectorsImpl, TDataCollector>;
TDataCollectors::~TDataCollectors() = default;
template class TListHandle<JovstatImpl::TStorageLocationsImpl, TStorageLocation>;
TStorageLocations::~TStorageLocations() = default;

// The handle takes over the object it is given, as do the other handles below that are built from
// a pointer. The object must come from new and belong to one handle only, because the destructor
// deletes it and a second owner would delete it again.
TKeywords::TKeywords(JovstatImpl::TKeywordsImpl* Impl) : MImpl(Impl) {}
TKeywords::~TKeywords() { delete MImpl; }
// Copies the contents and not the pointer: the target keeps its own implementation object and
// overwrites what is in it, so both handles still delete separate objects and references to the
// target's object stay valid. What the target held before is replaced, not merged.
TKeywords& TKeywords::operator=(const TKeywords& Other)
{
    // Assigning a list to itself is a no-op, so the implementation's assignment does not have to
    // cope with source and target being the same object.
    if (&Other != this)
        *MImpl = *Other.MImpl;
    return *this;
}
void TKeywords::Add(const TKeyword& Keyword) { MImpl->Add(Keyword); }
bool TKeywords::HasContent() const { return MImpl->HasContent(); }

TTimeSpans::TTimeSpans(JovstatImpl::TTimeSpansImpl* Impl) : MImpl(Impl) {}
TTimeSpans::~TTimeSpans() { delete MImpl; }
// Appends one span that the setters below then address by position: the first Add creates index 0,
// the second index 1. Calling SetStart(0, Date) on a new list before any Add is out of bounds. The
// handle forwards no count, so the caller has to keep track of how many spans it has added.
void TTimeSpans::Add() { MImpl->Add(); }
void TTimeSpans::SetStart(std::int32_t Index, const Utils::TDate& Date) { MImpl->SetStart(Index, Date); }
void TTimeSpans::SetEnd(std::int32_t Index, const Utils::TDate& Date) { MImpl->SetEnd(Index, Date); }
void TTimeSpans::SetCycle(std::int32_t Index, const std::string& Cycle) { MImpl->SetCycle(Index, Cycle); }
bool TTimeSpans::HasContent() const { return MImpl->HasContent(); }

TOtherMaterial::TOtherMaterial(JovstatImpl::TOtherMaterialImpl* Impl) : MImpl(Impl) {}
// Unlike the other handles here, this one can also be created by callers on their own: it
// allocates an empty implementation object, is filled through the setters and is then passed to
// TOtherMaterials::Add.
TOtherMaterial::TOtherMaterial() : MImpl(new JovstatImpl::TOtherMaterialImpl()) {}
// Gives the copy an implementation object of its own, so later changes to either handle do not
// show in the other and each destructor has its own object to delete. The source must still hold
// its object, as it is dereferenced here.
TOtherMaterial::TOtherMaterial(const TOtherMaterial& Other) : MImpl(new JovstatImpl::TOtherMaterialImpl(*Other.MImpl)) {}
// Takes the pointer and clears it in the source, otherwise both destructors would delete the same
// object. A moved-from material may be destroyed, since deleting null does nothing, but its
// setters and the copy constructor dereference the pointer and must not be used on it. Being
// noexcept lets a std::vector move its elements when it grows instead of copying them.
TOtherMaterial::TOtherMaterial(TOtherMaterial&& Other) noexcept : MImpl(Other.MImpl) { Other.MImpl = nullptr; }
TOtherMaterial::~TOtherMaterial() { delete MImpl; }
void TOtherMaterial::SetURI(const std::string& Text) { MImpl->SetURI(Text); }
void TOtherMaterial::SetTitle(const std::string& Text) { MImpl->SetTitle(Text); }
void TOtherMaterial::SetDescription(const std::string& Text) { MImpl->SetDescription(Text); }
void TOtherMaterial::SetNotes(const std::string& Text) { MImpl->SetNotes(Text); }

TTitleStatement::TTitleStatement(JovstatImpl::TTitleStatementImpl* Impl) : MImpl(Impl) {}
TTitleStatement::~TTitleStatement() { delete MImpl; }
void TTitleStatement::SetTitle(const std::string& Value) { MImpl->SetTitle(Value); }
void TTitleStatement::SetSubTitle(const std::string& Value) { MImpl->SetSubTitle(Value); }
void TTitleStatement::SetAlternativeTitle(const std::string& Value) { MImpl->SetAlternativeTitle(Value); }
void TTitleStatement::SetParallelTitle(const std::string& Value) { MImpl->SetParallelTitle(Value); }
void TTitleStatement::SetIDNumber(const std::string& Value) { MImpl->SetIDNumber(Value); }
bool TTitleStatement::HasContent() const { return MImpl->HasContent(); }

TProductionStatement::TProductionStatement(JovstatImpl::TProductionStatementImpl* Impl) : MImpl(Impl) {}
TProductionStatement::~TProductionStatement() { delete MImpl; }
void TProductionStatement::SetCopyright(const std::string& Value) { MImpl->SetCopyright(Value); }
void TProductionStatement::SetProductionDate(const Utils::TDate& Value) { MImpl->SetProductionDate(Value); }
void TProductionStatement::SetProductionPlace(const TLinkedText& Value) { MImpl->SetProductionPlace(Value); }
bool TProductionStatement::HasContent() const { return MImpl->HasContent(); }
// Producers and fundings are lists, so they are not set as a whole: the caller fetches the list
// and calls Add on it once per record.
TProducers* TProductionStatement::GetProducers() { return MImpl->GetProducers(); }
TFundings* TProductionStatement::GetFundings() { return MImpl->GetFundings(); }

TDistributorStatement::TDistributorStatement(JovstatImpl::TDistributorStatementImpl* Impl) : MImpl(Impl) {}
TDistributorStatement::~TDistributorStatement() { delete MImpl; }
// The depositor is a single entry spread over three setters, so setting the name again addresses
// the same entry. Distributors and contacts are lists instead, reached through the getters below
// and extended with Add.
void TDistributorStatement::SetDepositorName(const std::string& Value) { MImpl->SetDepositorName(Value); }
void TDistributorStatement::SetDepositorAbbreviation(const std::string& Value) { MImpl->SetDepositorAbbreviation(Value); }
void TDistributorStatement::SetDepositorAffiliation(const std::string& Value) { MImpl->SetDepositorAffiliation(Value); }
void TDistributorStatement::SetDepositDate(const Utils::TDate& Value) { MImpl->SetDepositDate(Value); }
void TDistributorStatement::SetDistributionDate(const Utils::TDate& Value) { MImpl->SetDistributionDate(Value); }
bool TDistributorStatement::HasContent() const { return MImpl->HasContent(); }
TDistributors* TDistributorStatement::GetDistributors() { return MImpl->GetDistributors(); }
TContacts* TDistributorStatement::GetContacts() { return MImpl->GetContacts(); }

THoldings::THoldings(JovstatImpl::THoldingsImpl* Impl) : MImpl(Impl) {}
THoldings::~THoldings() { delete MImpl; }
void THoldings::SetText(const std::string& Value) { MImpl->SetText(Value); }
void THoldings::SetLocation(const std::string& Value) { MImpl->SetLocation(Value); }
void THoldings::SetCallNumber(const std::string& Value) { MImpl->SetCallNumber(Value); }
void THoldings::SetURI(const std::string& Value) { MImpl->SetURI(Value); }
bool THoldings::HasContent() const { return MImpl->HasContent(); }

TCitation::TCitation(JovstatImpl::TCitationImpl* Impl) : MImpl(Impl) {}
TCitation::~TCitation() { delete MImpl; }
void TCitation::SetSeriesURI(const std::string& Value) { MImpl->SetSeriesURI(Value); }
void TCitation::SetSeriesName(const std::string& Value) { MImpl->SetSeriesName(Value); }
void TCitation::SetSeriesInformation(const TLinkedText& Value) { MImpl->SetSeriesInformation(Value); }
void TCitation::SetBiblCitation(const TLinkedText& Value) { MImpl->SetBiblCitation(Value); }
void TCitation::SetNotes(const TLinkedText& Value) { MImpl->SetNotes(Value); }
bool TCitation::HasContent() const { return MImpl->HasContent(); }
// The nested parts are reached through the citation and filled in place, with nothing to hand back
// afterwards: GetTitleStatement()->SetTitle(Text) goes directly to the title statement that the
// citation's implementation supplies. These getters are not const, so a const citation gives no
// access to its parts.
TTitleStatement* TCitation::GetTitleStatement() { return MImpl->GetTitleStatement(); }
TProductionStatement* TCitation::GetProductionStatement() { return MImpl->GetProductionStatement(); }
TAuthors* TCitation::GetAuthors() { return MImpl->GetAuthors(); }
TAcknowledgments* TCitation::GetAcknowledgments() { return MImpl->GetAcknowledgments(); }
TDistributorStatement* TCitation::GetDistributorStatement() { return MImpl->GetDistributorStatement(); }
TVersion* TCitation::GetVersion() { return MImpl->GetVersion(); }
THoldings* TCitation::GetHoldings() { return MImpl->GetHoldings(); }

TDocumentDescription::TDocumentDescription(JovstatImpl::TDocumentDescriptionImpl* Impl) : MImpl(Impl) {}
TDocumentDescription::~TDocumentDescription() { delete MImpl; }
void TDocumentDescription::SetGuide(const TLinkedText& Value) { MImpl->SetGuide(Value); }
void TDocumentDescription::SetStatus(const TLinkedText& Value) { MImpl->SetStatus(Value); }
void TDocumentDescription::SetNotes(const TLinkedText& Value) { MImpl->SetNotes(Value); }
// A document description offers two parts of the same type, TCitation. Exchanging the two getters
// would still compile and would put the details into the wrong one.
TCitation* TDocumentDescription::GetCitation() { return MImpl->GetCitation(); }
TCitation* TDocumentDescription::GetDocSource() { return MImpl->GetDocSource(); }

TSummaryDataDescription::TSummaryDataDescription(JovstatImpl::TSummaryDataDescriptionImpl* Impl) : MImpl(Impl) {}
TSummaryDataDescription::~TSummaryDataDescription() { delete MImpl; }
void TSummaryDataDescription::SetGeographicCoverage(const TLinkedTextList& Value) { MImpl->SetGeographicCoverage(Value); }
void TSummaryDataDescription::SetGeographicUnit(const TLinkedTextList& Value) { MImpl->SetGeographicUnit(Value); }
void TSummaryDataDescription::SetAnalysisUnit(const TLinkedText& Value) { MImpl->SetAnalysisUnit(Value); }
void TSummaryDataDescription::SetUniverse(const TLinkedTextList& Value) { MImpl->SetUniverse(Value); }
void TSummaryDataDescription::SetDataKind(const TLinkedText& Value) { MImpl->SetDataKind(Value); }
bool TSummaryDataDescription::HasContent() const { return MImpl->HasContent(); }
// Both getters return a TTimeSpans, each with its own indexes. Adding one time period and one
// collection date gives index 0 in each list, not 0 and 1.
TTimeSpans* TSummaryDataDescription::GetTimePeriods() { return MImpl->GetTimePeriods(); }
TTimeSpans* TSummaryDataDescription::GetCollectionDates() { return MImpl->GetCollectionDates(); }
TCountries* TSummaryDataDescription::GetCountries() { return MImpl->GetCountries(); }

TStudyScope::TStudyScope(JovstatImpl::TStudyScopeImpl* Impl) : MImpl(Impl) {}
TStudyScope::~TStudyScope() { delete MImpl; }
void TStudyScope::SetAbstract(const TLinkedText& Value) { MImpl->SetAbstract(Value); }
void TStudyScope::SetNotes(const TLinkedText& Value) { MImpl->SetNotes(Value); }
bool TStudyScope::HasContent() const { return MImpl->HasContent(); }
// Keywords and topic classifications share the type TKeywords, so the contents of one can be
// copied to the other with its assignment operator. The getters return pointers, which must be
// dereferenced for that: assigning the pointers themselves copies no keywords.
TKeywords* TStudyScope::GetKeywords() { return MImpl->GetKeywords(); }
TKeywords* TStudyScope::GetTopicClassifications() { return MImpl->GetTopicClassifications(); }
// Returns the text by value, so the caller gets an object of its own, and changing it leaves the
// stored abstract as it was until it is given to SetAbstract.
TLinkedText TStudyScope::GetAbstract() const { return MImpl->GetAbstract(); }
TSummaryDataDescription* TStudyScope::GetSummaryDataDescription() { return MImpl->GetSummaryDataDescription(); }

TMethodology::TMethodology(JovstatImpl::TMethodologyImpl* Impl) : MImpl(Impl) {}
TMethodology::~TMethodology() { delete MImpl; }
// The setters from here to SetStudyClass share one SetText, and the selector alone decides which
// text is stored: SetWeighting(Text) becomes SetText(Weighting, Text). They have the same
// parameter type, so a wrong selector would compile and overwrite another setter's text. A new
// text needs its own selector in the implementation as well as a setter here.
void TMethodology::SetTimeMethod(const TLinkedText& Text) { MImpl->SetText(JovstatImpl::TMethodologyImpl::TimeMethod, Text); }
void TMethodology::SetFrequency(const TLinkedText& Text) { MImpl->SetText(JovstatImpl::TMethodologyImpl::Frequency, Text); }
void TMethodology::SetDeviations(const TLinkedText& Text) { MImpl->SetText(JovstatImpl::TMethodologyImpl::Deviations, Text); }
void TMethodology::SetCollectionMethod(const TLinkedText& Text) { MImpl->SetText(JovstatImpl::TMethodologyImpl::CollMethod, Text); }
void TMethodology::SetResearchInstrument(const TLinkedText& Text) { MImpl->SetText(JovstatImpl::TMethodologyImpl::ResearchInstrument, Text); }
void TMethodology::SetSources(const TLinkedText& Text) { MImpl->SetText(JovstatImpl::TMethodologyImpl::Sources, Text); }
void TMethodology::SetCollectionSituation(const TLinkedText& Text) { MImpl->SetText(JovstatImpl::TMethodologyImpl::CollSituation, Text); }
void TMethodology::SetMinimizeLossActions(const TLinkedText& Text) { MImpl->SetText(JovstatImpl::TMethodologyImpl::MinLossActions, Text); }
void TMethodology::SetControlOperations(const TLinkedText& Text) { MImpl->SetText(JovstatImpl::TMethodologyImpl::CtrlOps, Text); }
void TMethodology::SetWeighting(const TLinkedText& Text) { MImpl->SetText(JovstatImpl::TMethodologyImpl::Weighting, Text); }
void TMethodology::SetCleaningOperations(const TLinkedText& Text) { MImpl->SetText(JovstatImpl::TMethodologyImpl::CleaningOps, Text); }
void TMethodology::SetNotes(const TLinkedText& Text) { MImpl->SetText(JovstatImpl::TMethodologyImpl::Notes, Text); }
void TMethodology::SetResponseRate(const TLinkedText& Text) { MImpl->SetText(JovstatImpl::TMethodologyImpl::ResponseRate, Text); }
void TMethodology::SetSamplingErrorEstimates(const TLinkedText& Text) { MImpl->SetText(JovstatImpl::TMethodologyImpl::SamplingErrEst, Text); }
void TMethodology::SetDataAppraisal(const TLinkedText& Text) { MImpl->SetText(JovstatImpl::TMethodologyImpl::DataAppraisal, Text); }
void TMethodology::SetStudyClass(const TLinkedText& Text) { MImpl->SetText(JovstatImpl::TMethodologyImpl::StudyClass, Text); }
// Sampling takes a list of linked texts rather than a single one, so it has its own method in the
// implementation and no selector.
void TMethodology::SetSampling(const TLinkedTextList& List) { MImpl->SetSampling(List); }
bool TMethodology::HasContent() const { return MImpl->HasContent(); }
TDataCollectors* TMethodology::GetDataCollectors() { return MImpl->GetDataCollectors(); }

TAvailability::TAvailability(JovstatImpl::TAvailabilityImpl* Impl) : MImpl(Impl) {}
TAvailability::~TAvailability() { delete MImpl; }
void TAvailability::SetMedia(const std::string& Text) { MImpl->SetMedia(Text); }
// Same scheme as in TMethodology, but the selectors belong to TAvailabilityImpl. Notes exists in
// both classes, so the class qualifier must match the handle. The media text above is a plain
// string and goes through a method of its own.
void TAvailability::SetOriginatingArchive(const TLinkedText& Text) { MImpl->SetText(JovstatImpl::TAvailabilityImpl::OrigArchive, Text); }
void TAvailability::SetStatus(const TLinkedText& Text) { MImpl->SetText(JovstatImpl::TAvailabilityImpl::Status, Text); }
void TAvailability::SetExtent(const TLinkedText& Text) { MImpl->SetText(JovstatImpl::TAvailabilityImpl::Extent, Text); }
void TAvailability::SetCompleteness(const TLinkedText& Text) { MImpl->SetText(JovstatImpl::TAvailabilityImpl::Completeness, Text); }
void TAvailability::SetFileCount(const TLinkedText& Text) { MImpl->SetText(JovstatImpl::TAvailabilityImpl::FileCount, Text); }
void TAvailability::SetNotes(const TLinkedText& Text) { MImpl->SetText(JovstatImpl::TAvailabilityImpl::Notes, Text); }
bool TAvailability::HasContent() const { return MImpl->HasContent(); }
TStorageLocations* TAvailability::GetStorageLocations() { return MImpl->GetStorageLocations(); }

TAccessPermissions::TAccessPermissions(JovstatImpl::TAccessPermissionsImpl* Impl) : MImpl(Impl) {}
TAccessPermissions::~TAccessPermissions() { delete MImpl; }
void TAccessPermissions::SetText(const std::string& Value) { MImpl->SetText(Value); }
void TAccessPermissions::SetRequired(bool Value) { MImpl->SetRequired(Value); }
void TAccessPermissions::SetFormNumber(const std::string& Value) { MImpl->SetFormNumber(Value); }
void TAccessPermissions::SetURI(const std::string& Value) { MImpl->SetURI(Value); }
bool TAccessPermissions::HasContent() const { return MImpl->HasContent(); }

TUseStatement::TUseStatement(JovstatImpl::TUseStatementImpl* Impl) : MImpl(Impl) {}
TUseStatement::~TUseStatement() { delete MImpl; }
// These five selectors come from TUseStatementImpl, one for each linked text of the statement.
void TUseStatement::SetRestrictions(const TLinkedText& Text) { MImpl->SetText(JovstatImpl::TUseStatementImpl::Restrictions, Text); }
void TUseStatement::SetCitationRequirement(const TLinkedText& Text) { MImpl->SetText(JovstatImpl::TUseStatementImpl::CitationReq, Text); }
void TUseStatement::SetDepositRequirement(const TLinkedText& Text) { MImpl->SetText(JovstatImpl::TUseStatementImpl::DepositReq, Text); }
void TUseStatement::SetConditions(const TLinkedText& Text) { MImpl->SetText(JovstatImpl::TUseStatementImpl::Conditions, Text); }
void TUseStatement::SetDisclaimer(const TLinkedText& Text) { MImpl->SetText(JovstatImpl::TUseStatementImpl::Disclaimer, Text); }
bool TUseStatement::HasContent() const { return MImpl->HasContent(); }
// The declaration and the special permissions have the same type, so each has its own text,
// required flag, form number and URI to set. Only the getter tells which of the two is being
// filled.
TAccessPermissions* TUseStatement::GetConfidentialityDeclaration() { return MImpl->GetConfidentialityDeclaration(); }
TAccessPermissions* TUseStatement::GetSpecialPermissions() { return MImpl->GetSpecialPermissions(); }
TContacts* TUseStatement::GetContacts() { return MImpl->GetContacts(); }

TAccessConditions::TAccessConditions(JovstatImpl::TAccessConditionsImpl* Impl) : MImpl(Impl) {}
TAccessConditions::~TAccessConditions() { delete MImpl; }
void TAccessConditions::SetNotes(const TLinkedText& Value) { MImpl->SetNotes(Value); }
bool TAccessConditions::HasContent() const { return MImpl->HasContent(); }
TAvailability* TAccessConditions::GetAvailability() { return MImpl->GetAvailability(); }
TUseStatement* TAccessConditions::GetUseStatement() { return MImpl->GetUseStatement(); }

TOtherMaterials::TOtherMaterials(JovstatImpl::TOtherMaterialsImpl* Impl) : MImpl(Impl) {}
TOtherMaterials::~TOtherMaterials() { delete MImpl; }
void TOtherMaterials::Add(const TOtherMaterial& Value) { MImpl->Add(Value); }
bool TOtherMaterials::HasContent() const { return MImpl->HasContent(); }

TOtherStudyMaterials::TOtherStudyMaterials(JovstatImpl::TOtherStudyMaterialsImpl* Impl) : MImpl(Impl) {}
TOtherStudyMaterials::~TOtherStudyMaterials() { delete MImpl; }
bool TOtherStudyMaterials::HasContent() const { return MImpl->HasContent(); }
// The four lists have the same type and differ only by the index passed to GetList, which must
// agree with the order the implementation keeps them in. GetRelatedPublications, for example, asks
// for list 2. Changing a number here would silently send materials to another list.
TOtherMaterials* TOtherStudyMaterials::GetRelatedMaterials() { return MImpl->GetList(0); }
TOtherMaterials* TOtherStudyMaterials::GetRelatedStudies() { return MImpl->GetList(1); }
TOtherMaterials* TOtherStudyMaterials::GetRelatedPublications() { return MImpl->GetList(2); }
TOtherMaterials* TOtherStudyMaterials::GetReferences() { return MImpl->GetList(3); }

TStudyDescription::TStudyDescription(JovstatImpl::TStudyDescriptionImpl* Impl) : MImpl(Impl) {}
TStudyDescription::~TStudyDescription() { delete MImpl; }
// A study description has no texts to set here: the content goes into the five parts that these
// getters reach, for example GetStudyScope()->SetAbstract(Text).
TCitation* TStudyDescription::GetCitation() { return MImpl->GetCitation(); }
TStudyScope* TStudyDescription::GetStudyScope() { return MImpl->GetStudyScope(); }
TMethodology* TStudyDescription::GetMethodology() { return MImpl->GetMethodology(); }
TAccessConditions* TStudyDescription::GetAccessConditions() { return MImpl->GetAccessConditions(); }
TOtherStudyMaterials* TStudyDescription::GetOtherStudyMaterials() { return MImpl->GetOtherStudyMaterials(); }

TFileDescription::TFileDescription(JovstatImpl::TFileDescriptionImpl* Impl) : MImpl(Impl) {}
TFileDescription::~TFileDescription() { delete MImpl; }
// Each text of the file description has its own method in the implementation, so unlike in
// TMethodology there is no selector to keep in step when one is added.
void TFileDescription::SetFileContents(const TLinkedText& Value) { MImpl->SetFileContents(Value); }
void TFileDescription::SetProductionPlace(const TLinkedText& Value) { MImpl->SetProductionPlace(Value); }
void TFileDescription::SetProcessingChecks(const TLinkedText& Value) { MImpl->SetProcessingChecks(Value); }
void TFileDescription::SetProcessingStatus(const TLinkedText& Value) { MImpl->SetProcessingStatus(Value); }
void TFileDescription::SetMissingData(const TLinkedText& Value) { MImpl->SetMissingData(Value); }
void TFileDescription::SetNotes(const TLinkedText& Value) { MImpl->SetNotes(Value); }
TVersion* TFileDescription::GetVersion() { return MImpl->GetVersion(); }

} // namespace Jovstat
