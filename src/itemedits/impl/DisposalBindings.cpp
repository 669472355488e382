// Accessibility, addressees, aggregation, audience, status, types, locations, preservation,
// mandates and disposal: their bindings and their installation.
#include "itemedits/impl/ResDescBinding.h"
#include "itemedits/impl/ResDescInstall.h"

#define PALVORO_BINDINGS(PART, TOP) \
    PART(DisposalDisposal, "Disposal_Disposal", TMultiLineEdit, Disposal, Text) \
    PART(DisposalAutoRemoveDate, "Disposal_AutoRemoveDate", TDateEdit, Disposal, AutoRemoveDate) \
    PART(DisposalAction, "Disposal_Action", TMultiLineEdit, Disposal, Action) \
    PART(DisposalAuthorisedBy, "Disposal_AuthorisedBy", TMultiLineListEdit, Disposal, AuthorisedBy) \
    PART(DisposalComment, "Disposal_Comment", TMultiLineEdit, Disposal, Comment) \
    PART(DisposalConditions, "Disposal_Conditions", TMultiLineEdit, Disposal, Conditions) \
    PART(DisposalDate, "Disposal_Date", TDateEdit, Disposal, Date) \
    PART(DisposalDateOfLastReview, "Disposal_DateOfLastReview", TDateEdit, Disposal, DateOfLastReview) \
    PART(DisposalExportDestination, "Disposal_ExportDestination", TMultiLineEdit, Disposal, ExportDestination) \
    PART(DisposalExportStatus, "Disposal_ExportStatus", TSingleLineEdit, Disposal, ExportStatus) \
    PART(DisposalReviewDate, "Disposal_ReviewDate", TDateEdit, Disposal, ReviewDate) \
    PART(DisposalReviewDetails, "Disposal_ReviewDetails", TMultiLineEdit, Disposal, ReviewDetails) \
    PART(DisposalReviewerDetails, "Disposal_ReviewerDetails", TMultiLineListEdit, Disposal, ReviewerDetails) \
    PART(DisposalScheduleID, "Disposal_ScheduleID", TSingleLineEdit, Disposal, ScheduleID) \
    PART(DisposalTimePeriod, "Disposal_TimePeriod", TSingleLineEdit, Disposal, TimePeriod) \
    PART(MandatesMandates, "Mandates_Mandates", TMultiLineListEdit, Mandates, Mandate) \
    PART(MandatesAuthorisingStatute, "Mandates_AuthorisingStatute", TMultiLineListEdit, Mandates, AuthorisingStatute) \
    PART(MandatesDataProtectionExemptCategory, "Mandates_DataProtectionExemptCategory", TMultiLineListEdit, Mandates, DataProtectionExemptCategory) \
    PART(MandatesPersonalDataAcquisitionPurpose, "Mandates_PersonalDataAcquisitionPurpose", TMultiLineListEdit, Mandates, PersonalDataAcquisitionPurpose) \
    PART(PreservationPreservation, "Preservation_Preservation", TMultiLineEdit, Preservation, Text) \
    PART(PreservationOriginalFormat, "Preservation_OriginalFormat", TSingleLineEdit, Preservation, OriginalFormat) \
    PART(LocationsLocation, "Locations_Location", TMultiLineEdit, Locations, Location) \
    PART(LocationsCurrentLocation, "Locations_CurrentLocation", TMultiLineEdit, Locations, CurrentLocation) \
    PART(LocationsHomeLocation, "Locations_HomeLocation", TMultiLineEdit, Locations, HomeLocation) \
    TOP(Types, "Types", TSingleLineListEdit, Types) \
    TOP(Status, "Status", TMultiLineEdit, Status) \
    PART(AudienceAudience, "Audience_Audience", TMultiLineEdit, Audience, Text) \
    PART(AudienceEducationLevel, "Audience_EducationLevel", TMultiLineEdit, Audience, EducationLevel) \
    PART(AudienceMediator, "Audience_Mediator", TMultiLineEdit, Audience, Mediator) \
    TOP(Aggregation, "Aggregation", TSingleLineEdit, Aggregation) \
    PART(AddresseesAddressees, "Addressees_Addressees", TMultiLineListEdit, Addressees, Addressee) \
    PART(AddresseesAddresseeCopies, "Addressees_AddresseeCopies", TMultiLineListEdit, Addressees, AddresseeCopy) \
    TOP(Accessibility, "Accessibility", TMultiLineEdit, Accessibility)

namespace {
PALVORO_BINDINGS(PALVORO_PART_BINDING, PALVORO_TOP_BINDING)
} // namespace

namespace ResDescTemplatesImpl {

void InstallDisposalBindings(ResDescTemplates::TItemEditManager& Manager)
{
    PALVORO_BINDINGS(PALVORO_INSTALL_PART_BINDING, PALVORO_INSTALL_TOP_BINDING)
}

} // namespace ResDescTemplatesImpl
