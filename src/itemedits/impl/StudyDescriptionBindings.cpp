// The study description's citation, scope, methodology and access conditions: their bindings
// and their installation.
#include "itemedits/impl/StudyBinding.h"
#include "itemedits/impl/StudyInstall.h"

#include "palvoro/descriptions/Citation.h"
#include "palvoro/descriptions/DistributorStatement.h"
#include "palvoro/descriptions/DocumentDescription.h"
#include "palvoro/descriptions/Holdings.h"
#include "palvoro/descriptions/ProductionStatement.h"
#include "palvoro/descriptions/TitleStatement.h"
#include "palvoro/lists/Acknowledgments.h"
#include "palvoro/lists/Authors.h"
#include "palvoro/lists/Contacts.h"
#include "palvoro/lists/Distributors.h"
#include "palvoro/lists/Fundings.h"
#include "palvoro/lists/Producers.h"
#include "palvoro/texts/Version.h"
#include "palvoro/descriptions/AccessConditions.h"
#include "palvoro/descriptions/AccessPermissions.h"
#include "palvoro/descriptions/Availability.h"
#include "palvoro/descriptions/Methodology.h"
#include "palvoro/descriptions/StudyDescription.h"
#include "palvoro/descriptions/StudyScope.h"
#include "palvoro/descriptions/SummaryDataDescription.h"
#include "palvoro/descriptions/UseStatement.h"
#include "palvoro/lists/Countries.h"
#include "palvoro/lists/DataCollectors.h"
#include "palvoro/lists/Keywords.h"
#include "palvoro/lists/StorageLocations.h"
#include "palvoro/lists/TimeSpans.h"
#include "palvoro/texts/LinkedTextList.h"

namespace {

using TemplatesImpl::Deref;

// Path to the fields held by the citation itself, such as authors, series and notes; its title,
// production, distributor, version and holdings parts have paths of their own. Set calls it with a
// changeable study and Get with a const one, so the compiler makes two versions of this one body.
// The parameter is a plain reference, so the study is used in place.
template <typename TStart>
auto& StudyDescriptionCitation(TStart& Start)
{
    // Read from the inside out: study, study description, citation. Deref has one overload for
    // references and one for pointers, and both answer a reference, so the path need not know
    // which kind an accessor hands out. The pointer overload makes no null test and relies on the
    // model never answering null. Constness is carried along by the deduced types.
    return Deref(Deref(Start.GetStudyDescription()).GetCitation());
}

// The title fields sit one object below the citation.
// "StudyDescription_Citation_TitleStatement_Title" is set by calling SetTitle on the object
// answered here, and read by calling GetTitle on it.
template <typename TStart>
auto& StudyDescriptionCitationTitleStatement(TStart& Start)
{
    // The return type has to stay auto& and not auto. With auto the function would answer a copy
    // of the title statement, SetTitle would change that copy, and the study would keep its old
    // title without any error.
    return Deref(Deref(Deref(Start.GetStudyDescription()).GetCitation()).GetTitleStatement());
}

// The rows on this path differ in kind: lists of producers and fundings, an attribute, a date and
// a linked text. The path takes no part in that; it only finds the object, and the base named in
// the row settles the value and result types.
template <typename TStart>
auto& StudyDescriptionCitationProductionStatement(TStart& Start)
{
    // Where a base has a pointer as its result type and the getter answers a reference, ToResult
    // hands out the address of what the getter refers to. The caller then points into this
    // production statement and not at a copy, which is one more reason why the path must answer
    // the object itself.
    return Deref(Deref(Deref(Start.GetStudyDescription()).GetCitation()).GetProductionStatement());
}

// Distributors, contacts, the depositor's details and the two dates all hang here. Contacts also
// occur under the use statement with the same base, TStudyContactsEdit; the path is what keeps the
// two lists apart.
template <typename TStart>
auto& StudyDescriptionCitationDistributorStatement(TStart& Start)
{
    return Deref(Deref(Deref(Start.GetStudyDescription()).GetCitation()).GetDistributorStatement());
}

// The version of the study's citation. Unlike the version of a file description, it is read
// through the const study: the study shape has no access column, so every accessor on this way,
// and each getter of its rows, has to be callable read-only.
template <typename TStart>
auto& StudyDescriptionCitationVersion(TStart& Start)
{
    return Deref(Deref(Deref(Start.GetStudyDescription()).GetCitation()).GetVersion());
}

// Holdings mix three bases: plain text for the text, attributes for location and call number, and
// a URI edit for the address. A row with the wrong base may be rejected by the compiler or convert
// silently, depending on the types.
template <typename TStart>
auto& StudyDescriptionCitationHoldings(TStart& Start)
{
    return Deref(Deref(Deref(Start.GetStudyDescription()).GetCitation()).GetHoldings());
}

// Keywords and topic classifications share the base TStudyKeywordsEdit, so their value types are
// the same and only the getter and setter columns tell them apart. A row that mixed the two pairs
// would still compile, and would read one list and write the other.
template <typename TStart>
auto& StudyDescriptionScope(TStart& Start)
{
    return Deref(Deref(Start.GetStudyDescription()).GetScope());
}

// Time periods and collection dates share TStudyTimeSpansEdit in the same way. Note the difference
// between single and list texts here: geographic coverage, geographic unit and universe are linked
// text lists, while analysis unit and data kind are single linked texts.
template <typename TStart>
auto& StudyDescriptionScopeSummaryDataDescription(TStart& Start)
{
    // The scope is passed through and not copied, so setting the countries leaves the keywords and
    // the abstract untouched.
    return Deref(Deref(Deref(Start.GetStudyDescription()).GetScope()).GetSummaryDataDescription());
}

// Serves more rows than any other path in this file. Apart from the data collectors and the
// sampling, which are lists, each of them is a single linked text, so a new text field of the
// methodology needs only a row with TStudyLinkedTextEdit and no new path.
template <typename TStart>
auto& StudyDescriptionMethodology(TStart& Start)
{
    return Deref(Deref(Start.GetStudyDescription()).GetMethodology());
}

// Used by the notes of the access conditions alone. The availability and the use statement have
// notes or fields of their own behind longer paths, so "StudyDescription_AccessConditions_Notes"
// and "StudyDescription_AccessConditions_Availability_Notes" reach different objects.
template <typename TStart>
auto& StudyDescriptionAccessConditions(TStart& Start)
{
    return Deref(Deref(Start.GetStudyDescription()).GetAccessConditions());
}

// The file count is bound as a linked text like the status and the extent, not as a number, so
// nothing on this way checks that it is numeric.
template <typename TStart>
auto& StudyDescriptionAccessConditionsAvailability(TStart& Start)
{
    return Deref(Deref(Deref(Start.GetStudyDescription()).GetAccessConditions()).GetAvailability());
}

// Holds the texts on restrictions, conditions and the like, together with the contacts. The
// confidentiality declaration and the special permissions are objects below it, and are reached by
// the two paths that follow.
template <typename TStart>
auto& StudyDescriptionAccessConditionsUseStatement(TStart& Start)
{
    // The chain is written out in full and does not call StudyDescriptionAccessConditions. If the
    // model renames GetAccessConditions, each path that names it has to follow.
    return Deref(Deref(Deref(Start.GetStudyDescription()).GetAccessConditions()).GetUseStatement());
}

// Four accessors deep. The getter of its Required row is IsRequired and not a Get name, which is
// why the rows of this list spell out whole accessor names instead of a field to be pasted after
// Get and Set.
template <typename TStart>
auto& StudyDescriptionAccessConditionsUseStatementConfidentialityDeclaration(TStart& Start)
{
    // The four nested Derefs match the four accessors, one each. Dropping one would break the
    // chain wherever the accessor inside it answers a pointer.
    return Deref(Deref(Deref(Deref(Start.GetStudyDescription()).GetAccessConditions()).GetUseStatement()).GetConfidentialityDeclaration());
}

// Twin of the confidentiality declaration: the same four fields, the same bases and the same
// accessor names, differing only in this path and in the identifier. Because of that, a row copied
// from the twin compiles even if its path was not changed, and would then edit the declaration.
template <typename TStart>
auto& StudyDescriptionAccessConditionsUseStatementSpecialPermissions(TStart& Start)
{
    // Only the last accessor differs from the path above.
    return Deref(Deref(Deref(Deref(Start.GetStudyDescription()).GetAccessConditions()).GetUseStatement()).GetSpecialPermissions());
}

} // namespace

// Columns: class stem, identifier, base, path, getter, setter. The stem is the identifier without
// its underscores, so "StudyDescription_Scope_Abstract" gives StudyDescriptionScopeAbstract and
// the class TStudyDescriptionScopeAbstractEdit. Its Set becomes
// StudyDescriptionScope(ForChanging(Study)).SetAbstract(Value), and its Get the same walk with
// ReadOnly and GetAbstract. The compiler does not compare stem and identifier, so the two have to
// be kept in step by hand. Every row but the last ends in a backslash, and the path has to be
// declared above the expansion below.
#define PALVORO_BINDINGS(ROW) \
    ROW(StudyDescriptionCitationAuthors, "StudyDescription_Citation_Authors", TStudyAuthorsEdit, StudyDescriptionCitation, GetAuthors, SetAuthors) \
    ROW(StudyDescriptionCitationAcknowledgments, "StudyDescription_Citation_Acknowledgments", TStudyAcknowledgmentsEdit, StudyDescriptionCitation, GetAcknowledgments, SetAcknowledgments) \
    ROW(StudyDescriptionCitationSeriesURI, "StudyDescription_Citation_SeriesURI", TStudyAttributeEdit, StudyDescriptionCitation, GetSeriesURI, SetSeriesURI) \
    ROW(StudyDescriptionCitationSeriesName, "StudyDescription_Citation_SeriesName", TStudyAttributeEdit, StudyDescriptionCitation, GetSeriesName, SetSeriesName) \
    ROW(StudyDescriptionCitationSeriesInformation, "StudyDescription_Citation_SeriesInformation", TStudyLinkedTextEdit, StudyDescriptionCitation, GetSeriesInformation, SetSeriesInformation) \
    ROW(StudyDescriptionCitationBiblCitation, "StudyDescription_Citation_BiblCitation", TStudyLinkedTextEdit, StudyDescriptionCitation, GetBiblCitation, SetBiblCitation) \
    ROW(StudyDescriptionCitationNotes, "StudyDescription_Citation_Notes", TStudyLinkedTextEdit, StudyDescriptionCitation, GetNotes, SetNotes) \
    ROW(StudyDescriptionCitationTitleStatementTitle, "StudyDescription_Citation_TitleStatement_Title", TStudyAttributeEdit, StudyDescriptionCitationTitleStatement, GetTitle, SetTitle) \
    ROW(StudyDescriptionCitationTitleStatementSubTitle, "StudyDescription_Citation_TitleStatement_SubTitle", TStudyAttributeEdit, StudyDescriptionCitationTitleStatement, GetSubTitle, SetSubTitle) \
    ROW(StudyDescriptionCitationTitleStatementAlternativeTitle, "StudyDescription_Citation_TitleStatement_AlternativeTitle", TStudyAttributeEdit, StudyDescriptionCitationTitleStatement, GetAlternativeTitle, SetAlternativeTitle) \
    ROW(StudyDescriptionCitationTitleStatementParallelTitle, "StudyDescription_Citation_TitleStatement_ParallelTitle", TStudyAttributeEdit, StudyDescriptionCitationTitleStatement, GetParallelTitle, SetParallelTitle) \
    ROW(StudyDescriptionCitationTitleStatementIDNumber, "StudyDescription_Citation_TitleStatement_IDNumber", TStudyAttributeEdit, StudyDescriptionCitationTitleStatement, GetIDNumber, SetIDNumber) \
    ROW(StudyDescriptionCitationProductionStatementProducers, "StudyDescription_Citation_ProductionStatement_Producers", TStudyProducersEdit, StudyDescriptionCitationProductionStatement, GetProducers, SetProducers) \
    ROW(StudyDescriptionCitationProductionStatementCopyright, "StudyDescription_Citation_ProductionStatement_Copyright", TStudyAttributeEdit, StudyDescriptionCitationProductionStatement, GetCopyright, SetCopyright) \
    ROW(StudyDescriptionCitationProductionStatementProductionDate, "StudyDescription_Citation_ProductionStatement_ProductionDate", TStudyDateEdit, StudyDescriptionCitationProductionStatement, GetProductionDate, SetProductionDate) \
    ROW(StudyDescriptionCitationProductionStatementProductionPlace, "StudyDescription_Citation_ProductionStatement_ProductionPlace", TStudyLinkedTextEdit, StudyDescriptionCitationProductionStatement, GetProductionPlace, SetProductionPlace) \
    ROW(StudyDescriptionCitationProductionStatementFundings, "StudyDescription_Citation_ProductionStatement_Fundings", TStudyFundingsEdit, StudyDescriptionCitationProductionStatement, GetFundings, SetFundings) \
    ROW(StudyDescriptionCitationDistributorStatementDistributors, "StudyDescription_Citation_DistributorStatement_Distributors", TStudyDistributorsEdit, StudyDescriptionCitationDistributorStatement, GetDistributors, SetDistributors) \
    ROW(StudyDescriptionCitationDistributorStatementContacts, "StudyDescription_Citation_DistributorStatement_Contacts", TStudyContactsEdit, StudyDescriptionCitationDistributorStatement, GetContacts, SetContacts) \
    ROW(StudyDescriptionCitationDistributorStatementDepositorName, "StudyDescription_Citation_DistributorStatement_DepositorName", TStudyAttributeEdit, StudyDescriptionCitationDistributorStatement, GetDepositorName, SetDepositorName) \
    ROW(StudyDescriptionCitationDistributorStatementDepositorAbbreviation, "StudyDescription_Citation_DistributorStatement_DepositorAbbreviation", TStudyAttributeEdit, StudyDescriptionCitationDistributorStatement, GetDepositorAbbreviation, SetDepositorAbbreviation) \
    ROW(StudyDescriptionCitationDistributorStatementDepositorAffiliation, "StudyDescription_Citation_DistributorStatement_DepositorAffiliation", TStudyAttributeEdit, StudyDescriptionCitationDistributorStatement, GetDepositorAffiliation, SetDepositorAffiliation) \
    ROW(StudyDescriptionCitationDistributorStatementDepositDate, "StudyDescription_Citation_DistributorStatement_DepositDate", TStudyDateEdit, StudyDescriptionCitationDistributorStatement, GetDepositDate, SetDepositDate) \
    ROW(StudyDescriptionCitationDistributorStatementDistributionDate, "StudyDescription_Citation_DistributorStatement_DistributionDate", TStudyDateEdit, StudyDescriptionCitationDistributorStatement, GetDistributionDate, SetDistributionDate) \
    ROW(StudyDescriptionCitationVersionText, "StudyDescription_Citation_Version_Text", TStudyLinkedTextEdit, StudyDescriptionCitationVersion, GetText, SetText) \
    ROW(StudyDescriptionCitationVersionType, "StudyDescription_Citation_Version_Type", TStudyAttributeEdit, StudyDescriptionCitationVersion, GetType, SetType) \
    ROW(StudyDescriptionCitationVersionDate, "StudyDescription_Citation_Version_Date", TStudyDateEdit, StudyDescriptionCitationVersion, GetDate, SetDate) \
    ROW(StudyDescriptionCitationVersionResponsibility, "StudyDescription_Citation_Version_Responsibility", TStudyLinkedTextEdit, StudyDescriptionCitationVersion, GetResponsibility, SetResponsibility) \
    ROW(StudyDescriptionCitationVersionAffiliation, "StudyDescription_Citation_Version_Affiliation", TStudyAttributeEdit, StudyDescriptionCitationVersion, GetAffiliation, SetAffiliation) \
    ROW(StudyDescriptionCitationVersionNotes, "StudyDescription_Citation_Version_Notes", TStudyLinkedTextEdit, StudyDescriptionCitationVersion, GetNotes, SetNotes) \
    ROW(StudyDescriptionCitationHoldingsText, "StudyDescription_Citation_Holdings_Text", TStudyTextEdit, StudyDescriptionCitationHoldings, GetText, SetText) \
    ROW(StudyDescriptionCitationHoldingsLocation, "StudyDescription_Citation_Holdings_Location", TStudyAttributeEdit, StudyDescriptionCitationHoldings, GetLocation, SetLocation) \
    ROW(StudyDescriptionCitationHoldingsCallNumber, "StudyDescription_Citation_Holdings_CallNumber", TStudyAttributeEdit, StudyDescriptionCitationHoldings, GetCallNumber, SetCallNumber) \
    ROW(StudyDescriptionCitationHoldingsURI, "StudyDescription_Citation_Holdings_URI", TStudyURIEdit, StudyDescriptionCitationHoldings, GetURI, SetURI) \
    ROW(StudyDescriptionScopeKeywords, "StudyDescription_Scope_Keywords", TStudyKeywordsEdit, StudyDescriptionScope, GetKeywords, SetKeywords) \
    ROW(StudyDescriptionScopeTopicClassifications, "StudyDescription_Scope_TopicClassifications", TStudyKeywordsEdit, StudyDescriptionScope, GetTopicClassifications, SetTopicClassifications) \
    ROW(StudyDescriptionScopeAbstract, "StudyDescription_Scope_Abstract", TStudyLinkedTextEdit, StudyDescriptionScope, GetAbstract, SetAbstract) \
    ROW(StudyDescriptionScopeNotes, "StudyDescription_Scope_Notes", TStudyLinkedTextEdit, StudyDescriptionScope, GetNotes, SetNotes) \
    ROW(StudyDescriptionScopeSummaryDataDescriptionTimePeriods, "StudyDescription_Scope_SummaryDataDescription_TimePeriods", TStudyTimeSpansEdit, StudyDescriptionScopeSummaryDataDescription, GetTimePeriods, SetTimePeriods) \
    ROW(StudyDescriptionScopeSummaryDataDescriptionCollectionDates, "StudyDescription_Scope_SummaryDataDescription_CollectionDates", TStudyTimeSpansEdit, StudyDescriptionScopeSummaryDataDescription, GetCollectionDates, SetCollectionDates) \
    ROW(StudyDescriptionScopeSummaryDataDescriptionCountries, "StudyDescription_Scope_SummaryDataDescription_Countries", TStudyCountriesEdit, StudyDescriptionScopeSummaryDataDescription, GetCountries, SetCountries) \
    ROW(StudyDescriptionScopeSummaryDataDescriptionGeographicCoverage, "StudyDescription_Scope_SummaryDataDescription_GeographicCoverage", TStudyLinkedTextListEdit, StudyDescriptionScopeSummaryDataDescription, GetGeographicCoverage, SetGeographicCoverage) \
    ROW(StudyDescriptionScopeSummaryDataDescriptionGeographicUnit, "StudyDescription_Scope_SummaryDataDescription_GeographicUnit", TStudyLinkedTextListEdit, StudyDescriptionScopeSummaryDataDescription, GetGeographicUnit, SetGeographicUnit) \
    ROW(StudyDescriptionScopeSummaryDataDescriptionAnalysisUnit, "StudyDescription_Scope_SummaryDataDescription_AnalysisUnit", TStudyLinkedTextEdit, StudyDescriptionScopeSummaryDataDescription, GetAnalysisUnit, SetAnalysisUnit) \
    ROW(StudyDescriptionScopeSummaryDataDescriptionUniverse, "StudyDescription_Scope_SummaryDataDescription_Universe", TStudyLinkedTextListEdit, StudyDescriptionScopeSummaryDataDescription, GetUniverse, SetUniverse) \
    ROW(StudyDescriptionScopeSummaryDataDescriptionDataKind, "StudyDescription_Scope_SummaryDataDescription_DataKind", TStudyLinkedTextEdit, StudyDescriptionScopeSummaryDataDescription, GetDataKind, SetDataKind) \
    ROW(StudyDescriptionMethodologyTimeMethod, "StudyDescription_Methodology_TimeMethod", TStudyLinkedTextEdit, StudyDescriptionMethodology, GetTimeMethod, SetTimeMethod) \
    ROW(StudyDescriptionMethodologyDataCollectors, "StudyDescription_Methodology_DataCollectors", TStudyDataCollectorsEdit, StudyDescriptionMethodology, GetDataCollectors, SetDataCollectors) \
    ROW(StudyDescriptionMethodologyFrequency, "StudyDescription_Methodology_Frequency", TStudyLinkedTextEdit, StudyDescriptionMethodology, GetFrequency, SetFrequency) \
    ROW(StudyDescriptionMethodologySampling, "StudyDescription_Methodology_Sampling", TStudyLinkedTextListEdit, StudyDescriptionMethodology, GetSampling, SetSampling) \
    ROW(StudyDescriptionMethodologyDeviations, "StudyDescription_Methodology_Deviations", TStudyLinkedTextEdit, StudyDescriptionMethodology, GetDeviations, SetDeviations) \
    ROW(StudyDescriptionMethodologyCollectionMethod, "StudyDescription_Methodology_CollectionMethod", TStudyLinkedTextEdit, StudyDescriptionMethodology, GetCollectionMethod, SetCollectionMethod) \
    ROW(StudyDescriptionMethodologyResearchInstrument, "StudyDescription_Methodology_ResearchInstrument", TStudyLinkedTextEdit, StudyDescriptionMethodology, GetResearchInstrument, SetResearchInstrument) \
    ROW(StudyDescriptionMethodologySources, "StudyDescription_Methodology_Sources", TStudyLinkedTextEdit, StudyDescriptionMethodology, GetSources, SetSources) \
    ROW(StudyDescriptionMethodologyCollectionSituation, "StudyDescription_Methodology_CollectionSituation", TStudyLinkedTextEdit, StudyDescriptionMethodology, GetCollectionSituation, SetCollectionSituation) \
    ROW(StudyDescriptionMethodologyMinimizeLossActions, "StudyDescription_Methodology_MinimizeLossActions", TStudyLinkedTextEdit, StudyDescriptionMethodology, GetMinimizeLossActions, SetMinimizeLossActions) \
    ROW(StudyDescriptionMethodologyControlOperations, "StudyDescription_Methodology_ControlOperations", TStudyLinkedTextEdit, StudyDescriptionMethodology, GetControlOperations, SetControlOperations) \
    ROW(StudyDescriptionMethodologyWeighting, "StudyDescription_Methodology_Weighting", TStudyLinkedTextEdit, StudyDescriptionMethodology, GetWeighting, SetWeighting) \
    ROW(StudyDescriptionMethodologyCleaningOperations, "StudyDescription_Methodology_CleaningOperations", TStudyLinkedTextEdit, StudyDescriptionMethodology, GetCleaningOperations, SetCleaningOperations) \
    ROW(StudyDescriptionMethodologyNotes, "StudyDescription_Methodology_Notes", TStudyLinkedTextEdit, StudyDescriptionMethodology, GetNotes, SetNotes) \
    ROW(StudyDescriptionMethodologyResponseRate, "StudyDescription_Methodology_ResponseRate", TStudyLinkedTextEdit, StudyDescriptionMethodology, GetResponseRate, SetResponseRate) \
    ROW(StudyDescriptionMethodologySamplingErrorEstimates, "StudyDescription_Methodology_SamplingErrorEstimates", TStudyLinkedTextEdit, StudyDescriptionMethodology, GetSamplingErrorEstimates, SetSamplingErrorEstimates) \
    ROW(StudyDescriptionMethodologyDataAppraisal, "StudyDescription_Methodology_DataAppraisal", TStudyLinkedTextEdit, StudyDescriptionMethodology, GetDataAppraisal, SetDataAppraisal) \
    ROW(StudyDescriptionMethodologyStudyClass, "StudyDescription_Methodology_StudyClass", TStudyLinkedTextEdit, StudyDescriptionMethodology, GetStudyClass, SetStudyClass) \
    ROW(StudyDescriptionAccessConditionsNotes, "StudyDescription_AccessConditions_Notes", TStudyLinkedTextEdit, StudyDescriptionAccessConditions, GetNotes, SetNotes) \
    ROW(StudyDescriptionAccessConditionsAvailabilityMedia, "StudyDescription_AccessConditions_Availability_Media", TStudyAttributeEdit, StudyDescriptionAccessConditionsAvailability, GetMedia, SetMedia) \
    ROW(StudyDescriptionAccessConditionsAvailabilityStorageLocations, "StudyDescription_AccessConditions_Availability_StorageLocations", TStudyStorageLocationsEdit, StudyDescriptionAccessConditionsAvailability, GetStorageLocations, SetStorageLocations) \
    ROW(StudyDescriptionAccessConditionsAvailabilityOriginatingArchive, "StudyDescription_AccessConditions_Availability_OriginatingArchive", TStudyLinkedTextEdit, StudyDescriptionAccessConditionsAvailability, GetOriginatingArchive, SetOriginatingArchive) \
    ROW(StudyDescriptionAccessConditionsAvailabilityStatus, "StudyDescription_AccessConditions_Availability_Status", TStudyLinkedTextEdit, StudyDescriptionAccessConditionsAvailability, GetStatus, SetStatus) \
    ROW(StudyDescriptionAccessConditionsAvailabilityExtent, "StudyDescription_AccessConditions_Availability_Extent", TStudyLinkedTextEdit, StudyDescriptionAccessConditionsAvailability, GetExtent, SetExtent) \
    ROW(StudyDescriptionAccessConditionsAvailabilityCompleteness, "StudyDescription_AccessConditions_Availability_Completeness", TStudyLinkedTextEdit, StudyDescriptionAccessConditionsAvailability, GetCompleteness, SetCompleteness) \
    ROW(StudyDescriptionAccessConditionsAvailabilityFileCount, "StudyDescription_AccessConditions_Availability_FileCount", TStudyLinkedTextEdit, StudyDescriptionAccessConditionsAvailability, GetFileCount, SetFileCount) \
    ROW(StudyDescriptionAccessConditionsAvailabilityNotes, "StudyDescription_AccessConditions_Availability_Notes", TStudyLinkedTextEdit, StudyDescriptionAccessConditionsAvailability, GetNotes, SetNotes) \
    ROW(StudyDescriptionAccessConditionsUseStatementRestrictions, "StudyDescription_AccessConditions_UseStatement_Restrictions", TStudyLinkedTextEdit, StudyDescriptionAccessConditionsUseStatement, GetRestrictions, SetRestrictions) \
    ROW(StudyDescriptionAccessConditionsUseStatementContacts, "StudyDescription_AccessConditions_UseStatement_Contacts", TStudyContactsEdit, StudyDescriptionAccessConditionsUseStatement, GetContacts, SetContacts) \
    ROW(StudyDescriptionAccessConditionsUseStatementCitationRequirement, "StudyDescription_AccessConditions_UseStatement_CitationRequirement", TStudyLinkedTextEdit, StudyDescriptionAccessConditionsUseStatement, GetCitationRequirement, SetCitationRequirement) \
    ROW(StudyDescriptionAccessConditionsUseStatementDepositRequirement, "StudyDescription_AccessConditions_UseStatement_DepositRequirement", TStudyLinkedTextEdit, StudyDescriptionAccessConditionsUseStatement, GetDepositRequirement, SetDepositRequirement) \
    ROW(StudyDescriptionAccessConditionsUseStatementConditions, "StudyDescription_AccessConditions_UseStatement_Conditions", TStudyLinkedTextEdit, StudyDescriptionAccessConditionsUseStatement, GetConditions, SetConditions) \
    ROW(StudyDescriptionAccessConditionsUseStatementDisclaimer, "StudyDescription_AccessConditions_UseStatement_Disclaimer", TStudyLinkedTextEdit, StudyDescriptionAccessConditionsUseStatement, GetDisclaimer, SetDisclaimer) \
    ROW(StudyDescriptionAccessConditionsUseStatementConfidentialityDeclarationText, "StudyDescription_AccessConditions_UseStatement_ConfidentialityDeclaration_Text", TStudyTextEdit, StudyDescriptionAccessConditionsUseStatementConfidentialityDeclaration, GetText, SetText) \
    ROW(StudyDescriptionAccessConditionsUseStatementConfidentialityDeclarationRequired, "StudyDescription_AccessConditions_UseStatement_ConfidentialityDeclaration_Required", TStudyBooleanEdit, StudyDescriptionAccessConditionsUseStatementConfidentialityDeclaration, IsRequired, SetRequired) \
    ROW(StudyDescriptionAccessConditionsUseStatementConfidentialityDeclarationFormNumber, "StudyDescription_AccessConditions_UseStatement_ConfidentialityDeclaration_FormNumber", TStudyAttributeEdit, StudyDescriptionAccessConditionsUseStatementConfidentialityDeclaration, GetFormNumber, SetFormNumber) \
    ROW(StudyDescriptionAccessConditionsUseStatementConfidentialityDeclarationURI, "StudyDescription_AccessConditions_UseStatement_ConfidentialityDeclaration_URI", TStudyURIEdit, StudyDescriptionAccessConditionsUseStatementConfidentialityDeclaration, GetURI, SetURI) \
    ROW(StudyDescriptionAccessConditionsUseStatementSpecialPermissionsText, "StudyDescription_AccessConditions_UseStatement_SpecialPermissions_Text", TStudyTextEdit, StudyDescriptionAccessConditionsUseStatementSpecialPermissions, GetText, SetText) \
    ROW(StudyDescriptionAccessConditionsUseStatementSpecialPermissionsRequired, "StudyDescription_AccessConditions_UseStatement_SpecialPermissions_Required", TStudyBooleanEdit, StudyDescriptionAccessConditionsUseStatementSpecialPermissions, IsRequired, SetRequired) \
    ROW(StudyDescriptionAccessConditionsUseStatementSpecialPermissionsFormNumber, "StudyDescription_AccessConditions_UseStatement_SpecialPermissions_FormNumber", TStudyAttributeEdit, StudyDescriptionAccessConditionsUseStatementSpecialPermissions, GetFormNumber, SetFormNumber) \
    ROW(StudyDescriptionAccessConditionsUseStatementSpecialPermissionsURI, "StudyDescription_AccessConditions_UseStatement_SpecialPermissions_URI", TStudyURIEdit, StudyDescriptionAccessConditionsUseStatementSpecialPermissions, GetURI, SetURI)

namespace {
// Here the rows become classes and the path templates are instantiated with real types. Accessor
// calls inside the paths depend on TStart, so a wrong accessor name is reported only now and not
// where the path is written; this is also why the headers of the parts have to be included above.
// The unnamed namespace keeps the classes private to this file. A repeated stem is an error here,
// a repeated identifier is not.
PALVORO_BINDINGS(PALVORO_STUDY_BINDING)
} // namespace

namespace TemplatesImpl {

// The link between this file and the rest of the program: the classes are out of reach elsewhere,
// so an edit can be used from outside only after this has run on the manager. No study is needed
// at that time; each edit gets one with every call.
void InstallStudyDescriptionEdits(Templates::TItemEditManager& Manager)
{
    // The install macro takes the stem and ignores the remaining columns through its variadic
    // parameter, so it also fits the longer dataset rows with their access column. Each row
    // creates one new object, wrapped at once as a shared TItemEdit, and the rows are installed
    // from top to bottom. Defining and installing from one list means that a row cannot be given a
    // class and then be forgotten here.
    PALVORO_BINDINGS(PALVORO_INSTALL_BINDING)
}

} // namespace TemplatesImpl
