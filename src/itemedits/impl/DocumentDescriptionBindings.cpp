// The document description's own texts and its two citations (its own and its source's):
// their bindings and their installation.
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

namespace {

using TemplatesImpl::Deref;

template <typename TStart>
auto& DocumentDescription(TStart& Start)
{
    return Deref(Start.GetDocumentDescription());
}

template <typename TStart>
auto& DocumentDescriptionCitation(TStart& Start)
{
    return Deref(Deref(Start.GetDocumentDescription()).GetCitation());
}

template <typename TStart>
auto& DocumentDescriptionCitationTitleStatement(TStart& Start)
{
    return Deref(Deref(Deref(Start.GetDocumentDescription()).GetCitation()).GetTitleStatement());
}

template <typename TStart>
auto& DocumentDescriptionCitationProductionStatement(TStart& Start)
{
    return Deref(Deref(Deref(Start.GetDocumentDescription()).GetCitation()).GetProductionStatement());
}

template <typename TStart>
auto& DocumentDescriptionCitationDistributorStatement(TStart& Start)
{
    return Deref(Deref(Deref(Start.GetDocumentDescription()).GetCitation()).GetDistributorStatement());
}

template <typename TStart>
auto& DocumentDescriptionCitationVersion(TStart& Start)
{
    return Deref(Deref(Deref(Start.GetDocumentDescription()).GetCitation()).GetVersion());
}

template <typename TStart>
auto& DocumentDescriptionCitationHoldings(TStart& Start)
{
    return Deref(Deref(Deref(Start.GetDocumentDescription()).GetCitation()).GetHoldings());
}

template <typename TStart>
auto& DocumentDescriptionDocSource(TStart& Start)
{
    return Deref(Deref(Start.GetDocumentDescription()).GetDocSource());
}

template <typename TStart>
auto& DocumentDescriptionDocSourceTitleStatement(TStart& Start)
{
    return Deref(Deref(Deref(Start.GetDocumentDescription()).GetDocSource()).GetTitleStatement());
}

template <typename TStart>
auto& DocumentDescriptionDocSourceProductionStatement(TStart& Start)
{
    return Deref(Deref(Deref(Start.GetDocumentDescription()).GetDocSource()).GetProductionStatement());
}

template <typename TStart>
auto& DocumentDescriptionDocSourceDistributorStatement(TStart& Start)
{
    return Deref(Deref(Deref(Start.GetDocumentDescription()).GetDocSource()).GetDistributorStatement());
}

template <typename TStart>
auto& DocumentDescriptionDocSourceVersion(TStart& Start)
{
    return Deref(Deref(Deref(Start.GetDocumentDescription()).GetDocSource()).GetVersion());
}

template <typename TStart>
auto& DocumentDescriptionDocSourceHoldings(TStart& Start)
{
    return Deref(Deref(Deref(Start.GetDocumentDescription()).GetDocSource()).GetHoldings());
}

} // namespace

#define PALVORO_BINDINGS(ROW) \
    ROW(DocumentDescriptionGuide, "DocumentDescription_Guide", TStudyLinkedTextEdit, DocumentDescription, GetGuide, SetGuide) \
    ROW(DocumentDescriptionStatus, "DocumentDescription_Status", TStudyLinkedTextEdit, DocumentDescription, GetStatus, SetStatus) \
    ROW(DocumentDescriptionNotes, "DocumentDescription_Notes", TStudyLinkedTextEdit, DocumentDescription, GetNotes, SetNotes) \
    ROW(DocumentDescriptionCitationAuthors, "DocumentDescription_Citation_Authors", TStudyAuthorsEdit, DocumentDescriptionCitation, GetAuthors, SetAuthors) \
    ROW(DocumentDescriptionCitationAcknowledgments, "DocumentDescription_Citation_Acknowledgments", TStudyAcknowledgmentsEdit, DocumentDescriptionCitation, GetAcknowledgments, SetAcknowledgments) \
    ROW(DocumentDescriptionCitationSeriesURI, "DocumentDescription_Citation_SeriesURI", TStudyAttributeEdit, DocumentDescriptionCitation, GetSeriesURI, SetSeriesURI) \
    ROW(DocumentDescriptionCitationSeriesName, "DocumentDescription_Citation_SeriesName", TStudyAttributeEdit, DocumentDescriptionCitation, GetSeriesName, SetSeriesName) \
    ROW(DocumentDescriptionCitationSeriesInformation, "DocumentDescription_Citation_SeriesInformation", TStudyLinkedTextEdit, DocumentDescriptionCitation, GetSeriesInformation, SetSeriesInformation) \
    ROW(DocumentDescriptionCitationBiblCitation, "DocumentDescription_Citation_BiblCitation", TStudyLinkedTextEdit, DocumentDescriptionCitation, GetBiblCitation, SetBiblCitation) \
    ROW(DocumentDescriptionCitationNotes, "DocumentDescription_Citation_Notes", TStudyLinkedTextEdit, DocumentDescriptionCitation, GetNotes, SetNotes) \
    ROW(DocumentDescriptionCitationTitleStatementTitle, "DocumentDescription_Citation_TitleStatement_Title", TStudyAttributeEdit, DocumentDescriptionCitationTitleStatement, GetTitle, SetTitle) \
    ROW(DocumentDescriptionCitationTitleStatementSubTitle, "DocumentDescription_Citation_TitleStatement_SubTitle", TStudyAttributeEdit, DocumentDescriptionCitationTitleStatement, GetSubTitle, SetSubTitle) \
    ROW(DocumentDescriptionCitationTitleStatementAlternativeTitle, "DocumentDescription_Citation_TitleStatement_AlternativeTitle", TStudyAttributeEdit, DocumentDescriptionCitationTitleStatement, GetAlternativeTitle, SetAlternativeTitle) \
    ROW(DocumentDescriptionCitationTitleStatementParallelTitle, "DocumentDescription_Citation_TitleStatement_ParallelTitle", TStudyAttributeEdit, DocumentDescriptionCitationTitleStatement, GetParallelTitle, SetParallelTitle) \
    ROW(DocumentDescriptionCitationTitleStatementIDNumber, "DocumentDescription_Citation_TitleStatement_IDNumber", TStudyAttributeEdit, DocumentDescriptionCitationTitleStatement, GetIDNumber, SetIDNumber) \
    ROW(DocumentDescriptionCitationProductionStatementProducers, "DocumentDescription_Citation_ProductionStatement_Producers", TStudyProducersEdit, DocumentDescriptionCitationProductionStatement, GetProducers, SetProducers) \
    ROW(DocumentDescriptionCitationProductionStatementCopyright, "DocumentDescription_Citation_ProductionStatement_Copyright", TStudyAttributeEdit, DocumentDescriptionCitationProductionStatement, GetCopyright, SetCopyright) \
    ROW(DocumentDescriptionCitationProductionStatementProductionDate, "DocumentDescription_Citation_ProductionStatement_ProductionDate", TStudyDateEdit, DocumentDescriptionCitationProductionStatement, GetProductionDate, SetProductionDate) \
    ROW(DocumentDescriptionCitationProductionStatementProductionPlace, "DocumentDescription_Citation_ProductionStatement_ProductionPlace", TStudyLinkedTextEdit, DocumentDescriptionCitationProductionStatement, GetProductionPlace, SetProductionPlace) \
    ROW(DocumentDescriptionCitationProductionStatementFundings, "DocumentDescription_Citation_ProductionStatement_Fundings", TStudyFundingsEdit, DocumentDescriptionCitationProductionStatement, GetFundings, SetFundings) \
    ROW(DocumentDescriptionCitationDistributorStatementDistributors, "DocumentDescription_Citation_DistributorStatement_Distributors", TStudyDistributorsEdit, DocumentDescriptionCitationDistributorStatement, GetDistributors, SetDistributors) \
    ROW(DocumentDescriptionCitationDistributorStatementContacts, "DocumentDescription_Citation_DistributorStatement_Contacts", TStudyContactsEdit, DocumentDescriptionCitationDistributorStatement, GetContacts, SetContacts) \
    ROW(DocumentDescriptionCitationDistributorStatementDepositorName, "DocumentDescription_Citation_DistributorStatement_DepositorName", TStudyAttributeEdit, DocumentDescriptionCitationDistributorStatement, GetDepositorName, SetDepositorName) \
    ROW(DocumentDescriptionCitationDistributorStatementDepositorAbbreviation, "DocumentDescription_Citation_DistributorStatement_DepositorAbbreviation", TStudyAttributeEdit, DocumentDescriptionCitationDistributorStatement, GetDepositorAbbreviation, SetDepositorAbbreviation) \
    ROW(DocumentDescriptionCitationDistributorStatementDepositorAffiliation, "DocumentDescription_Citation_DistributorStatement_DepositorAffiliation", TStudyAttributeEdit, DocumentDescriptionCitationDistributorStatement, GetDepositorAffiliation, SetDepositorAffiliation) \
    ROW(DocumentDescriptionCitationDistributorStatementDepositDate, "DocumentDescription_Citation_DistributorStatement_DepositDate", TStudyDateEdit, DocumentDescriptionCitationDistributorStatement, GetDepositDate, SetDepositDate) \
    ROW(DocumentDescriptionCitationDistributorStatementDistributionDate, "DocumentDescription_Citation_DistributorStatement_DistributionDate", TStudyDateEdit, DocumentDescriptionCitationDistributorStatement, GetDistributionDate, SetDistributionDate) \
    ROW(DocumentDescriptionCitationVersionText, "DocumentDescription_Citation_Version_Text", TStudyLinkedTextEdit, DocumentDescriptionCitationVersion, GetText, SetText) \
    ROW(DocumentDescriptionCitationVersionType, "DocumentDescription_Citation_Version_Type", TStudyAttributeEdit, DocumentDescriptionCitationVersion, GetType, SetType) \
    ROW(DocumentDescriptionCitationVersionDate, "DocumentDescription_Citation_Version_Date", TStudyDateEdit, DocumentDescriptionCitationVersion, GetDate, SetDate) \
    ROW(DocumentDescriptionCitationVersionResponsibility, "DocumentDescription_Citation_Version_Responsibility", TStudyLinkedTextEdit, DocumentDescriptionCitationVersion, GetResponsibility, SetResponsibility) \
    ROW(DocumentDescriptionCitationVersionAffiliation, "DocumentDescription_Citation_Version_Affiliation", TStudyAttributeEdit, DocumentDescriptionCitationVersion, GetAffiliation, SetAffiliation) \
    ROW(DocumentDescriptionCitationVersionNotes, "DocumentDescription_Citation_Version_Notes", TStudyLinkedTextEdit, DocumentDescriptionCitationVersion, GetNotes, SetNotes) \
    ROW(DocumentDescriptionCitationHoldingsText, "DocumentDescription_Citation_Holdings_Text", TStudyTextEdit, DocumentDescriptionCitationHoldings, GetText, SetText) \
    ROW(DocumentDescriptionCitationHoldingsLocation, "DocumentDescription_Citation_Holdings_Location", TStudyAttributeEdit, DocumentDescriptionCitationHoldings, GetLocation, SetLocation) \
    ROW(DocumentDescriptionCitationHoldingsCallNumber, "DocumentDescription_Citation_Holdings_CallNumber", TStudyAttributeEdit, DocumentDescriptionCitationHoldings, GetCallNumber, SetCallNumber) \
    ROW(DocumentDescriptionCitationHoldingsURI, "DocumentDescription_Citation_Holdings_URI", TStudyURIEdit, DocumentDescriptionCitationHoldings, GetURI, SetURI) \
    ROW(DocumentDescriptionDocSourceAuthors, "DocumentDescription_DocSource_Authors", TStudyAuthorsEdit, DocumentDescriptionDocSource, GetAuthors, SetAuthors) \
    ROW(DocumentDescriptionDocSourceAcknowledgments, "DocumentDescription_DocSource_Acknowledgments", TStudyAcknowledgmentsEdit, DocumentDescriptionDocSource, GetAcknowledgments, SetAcknowledgments) \
    ROW(DocumentDescriptionDocSourceSeriesURI, "DocumentDescription_DocSource_SeriesURI", TStudyAttributeEdit, DocumentDescriptionDocSource, GetSeriesURI, SetSeriesURI) \
    ROW(DocumentDescriptionDocSourceSeriesName, "DocumentDescription_DocSource_SeriesName", TStudyAttributeEdit, DocumentDescriptionDocSource, GetSeriesName, SetSeriesName) \
    ROW(DocumentDescriptionDocSourceSeriesInformation, "DocumentDescription_DocSource_SeriesInformation", TStudyLinkedTextEdit, DocumentDescriptionDocSource, GetSeriesInformation, SetSeriesInformation) \
    ROW(DocumentDescriptionDocSourceBiblCitation, "DocumentDescription_DocSource_BiblCitation", TStudyLinkedTextEdit, DocumentDescriptionDocSource, GetBiblCitation, SetBiblCitation) \
    ROW(DocumentDescriptionDocSourceNotes, "DocumentDescription_DocSource_Notes", TStudyLinkedTextEdit, DocumentDescriptionDocSource, GetNotes, SetNotes) \
    ROW(DocumentDescriptionDocSourceTitleStatementTitle, "DocumentDescription_DocSource_TitleStatement_Title", TStudyAttributeEdit, DocumentDescriptionDocSourceTitleStatement, GetTitle, SetTitle) \
    ROW(DocumentDescriptionDocSourceTitleStatementSubTitle, "DocumentDescription_DocSource_TitleStatement_SubTitle", TStudyAttributeEdit, DocumentDescriptionDocSourceTitleStatement, GetSubTitle, SetSubTitle) \
    ROW(DocumentDescriptionDocSourceTitleStatementAlternativeTitle, "DocumentDescription_DocSource_TitleStatement_AlternativeTitle", TStudyAttributeEdit, DocumentDescriptionDocSourceTitleStatement, GetAlternativeTitle, SetAlternativeTitle) \
    ROW(DocumentDescriptionDocSourceTitleStatementParallelTitle, "DocumentDescription_DocSource_TitleStatement_ParallelTitle", TStudyAttributeEdit, DocumentDescriptionDocSourceTitleStatement, GetParallelTitle, SetParallelTitle) \
    ROW(DocumentDescriptionDocSourceTitleStatementIDNumber, "DocumentDescription_DocSource_TitleStatement_IDNumber", TStudyAttributeEdit, DocumentDescriptionDocSourceTitleStatement, GetIDNumber, SetIDNumber) \
    ROW(DocumentDescriptionDocSourceProductionStatementProducers, "DocumentDescription_DocSource_ProductionStatement_Producers", TStudyProducersEdit, DocumentDescriptionDocSourceProductionStatement, GetProducers, SetProducers) \
    ROW(DocumentDescriptionDocSourceProductionStatementCopyright, "DocumentDescription_DocSource_ProductionStatement_Copyright", TStudyAttributeEdit, DocumentDescriptionDocSourceProductionStatement, GetCopyright, SetCopyright) \
    ROW(DocumentDescriptionDocSourceProductionStatementProductionDate, "DocumentDescription_DocSource_ProductionStatement_ProductionDate", TStudyDateEdit, DocumentDescriptionDocSourceProductionStatement, GetProductionDate, SetProductionDate) \
    ROW(DocumentDescriptionDocSourceProductionStatementProductionPlace, "DocumentDescription_DocSource_ProductionStatement_ProductionPlace", TStudyLinkedTextEdit, DocumentDescriptionDocSourceProductionStatement, GetProductionPlace, SetProductionPlace) \
    ROW(DocumentDescriptionDocSourceProductionStatementFundings, "DocumentDescription_DocSource_ProductionStatement_Fundings", TStudyFundingsEdit, DocumentDescriptionDocSourceProductionStatement, GetFundings, SetFundings) \
    ROW(DocumentDescriptionDocSourceDistributorStatementDistributors, "DocumentDescription_DocSource_DistributorStatement_Distributors", TStudyDistributorsEdit, DocumentDescriptionDocSourceDistributorStatement, GetDistributors, SetDistributors) \
    ROW(DocumentDescriptionDocSourceDistributorStatementContacts, "DocumentDescription_DocSource_DistributorStatement_Contacts", TStudyContactsEdit, DocumentDescriptionDocSourceDistributorStatement, GetContacts, SetContacts) \
    ROW(DocumentDescriptionDocSourceDistributorStatementDepositorName, "DocumentDescription_DocSource_DistributorStatement_DepositorName", TStudyAttributeEdit, DocumentDescriptionDocSourceDistributorStatement, GetDepositorName, SetDepositorName) \
    ROW(DocumentDescriptionDocSourceDistributorStatementDepositorAbbreviation, "DocumentDescription_DocSource_DistributorStatement_DepositorAbbreviation", TStudyAttributeEdit, DocumentDescriptionDocSourceDistributorStatement, GetDepositorAbbreviation, SetDepositorAbbreviation) \
    ROW(DocumentDescriptionDocSourceDistributorStatementDepositorAffiliation, "DocumentDescription_DocSource_DistributorStatement_DepositorAffiliation", TStudyAttributeEdit, DocumentDescriptionDocSourceDistributorStatement, GetDepositorAffiliation, SetDepositorAffiliation) \
    ROW(DocumentDescriptionDocSourceDistributorStatementDepositDate, "DocumentDescription_DocSource_DistributorStatement_DepositDate", TStudyDateEdit, DocumentDescriptionDocSourceDistributorStatement, GetDepositDate, SetDepositDate) \
    ROW(DocumentDescriptionDocSourceDistributorStatementDistributionDate, "DocumentDescription_DocSource_DistributorStatement_DistributionDate", TStudyDateEdit, DocumentDescriptionDocSourceDistributorStatement, GetDistributionDate, SetDistributionDate) \
    ROW(DocumentDescriptionDocSourceVersionText, "DocumentDescription_DocSource_Version_Text", TStudyLinkedTextEdit, DocumentDescriptionDocSourceVersion, GetText, SetText) \
    ROW(DocumentDescriptionDocSourceVersionType, "DocumentDescription_DocSource_Version_Type", TStudyAttributeEdit, DocumentDescriptionDocSourceVersion, GetType, SetType) \
    ROW(DocumentDescriptionDocSourceVersionDate, "DocumentDescription_DocSource_Version_Date", TStudyDateEdit, DocumentDescriptionDocSourceVersion, GetDate, SetDate) \
    ROW(DocumentDescriptionDocSourceVersionResponsibility, "DocumentDescription_DocSource_Version_Responsibility", TStudyLinkedTextEdit, DocumentDescriptionDocSourceVersion, GetResponsibility, SetResponsibility) \
    ROW(DocumentDescriptionDocSourceVersionAffiliation, "DocumentDescription_DocSource_Version_Affiliation", TStudyAttributeEdit, DocumentDescriptionDocSourceVersion, GetAffiliation, SetAffiliation) \
    ROW(DocumentDescriptionDocSourceVersionNotes, "DocumentDescription_DocSource_Version_Notes", TStudyLinkedTextEdit, DocumentDescriptionDocSourceVersion, GetNotes, SetNotes) \
    ROW(DocumentDescriptionDocSourceHoldingsText, "DocumentDescription_DocSource_Holdings_Text", TStudyTextEdit, DocumentDescriptionDocSourceHoldings, GetText, SetText) \
    ROW(DocumentDescriptionDocSourceHoldingsLocation, "DocumentDescription_DocSource_Holdings_Location", TStudyAttributeEdit, DocumentDescriptionDocSourceHoldings, GetLocation, SetLocation) \
    ROW(DocumentDescriptionDocSourceHoldingsCallNumber, "DocumentDescription_DocSource_Holdings_CallNumber", TStudyAttributeEdit, DocumentDescriptionDocSourceHoldings, GetCallNumber, SetCallNumber) \
    ROW(DocumentDescriptionDocSourceHoldingsURI, "DocumentDescription_DocSource_Holdings_URI", TStudyURIEdit, DocumentDescriptionDocSourceHoldings, GetURI, SetURI)

namespace {
PALVORO_BINDINGS(PALVORO_STUDY_BINDING)
} // namespace

namespace TemplatesImpl {

void InstallDocumentDescriptionEdits(Templates::TItemEditManager& Manager)
{
    PALVORO_BINDINGS(PALVORO_INSTALL_BINDING)
}

} // namespace TemplatesImpl
