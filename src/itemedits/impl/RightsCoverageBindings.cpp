// Coverage and rights: their bindings and their installation.
#include "itemedits/impl/ResDescBinding.h"
#include "itemedits/impl/ResDescInstall.h"

// The field column names the accessor and can differ from the end of the identifier:
// "Rights_Rights" and "Coverage_Coverage" both use GetText and SetText of their part, and
// "Rights_IndividualUserAccessList" uses GetIndividualUserAccess. The base column decides the
// value type, so single dates take TDateEdit while the capture periods take TDatePeriodsEdit. Each
// Set gives back a whole Rights or Coverage: setting the beginning date and then the end date
// makes two copies, and the second already holds the first change.
#define PALVORO_BINDINGS(PART, TOP) \
    PART(RightsRights, "Rights_Rights", TMultiLineListEdit, Rights, Text) \
    PART(RightsCopyright, "Rights_Copyright", TMultiLineListEdit, Rights, Copyright) \
    PART(RightsCustodian, "Rights_Custodian", TMultiLineListEdit, Rights, Custodian) \
    PART(RightsDescriptor, "Rights_Descriptor", TSingleLineEdit, Rights, Descriptor) \
    PART(RightsEIRDisclosabilityIndicator, "Rights_EIRDisclosabilityIndicator", TSingleLineEdit, Rights, EIRDisclosabilityIndicator) \
    PART(RightsEIRExemption, "Rights_EIRExemption", TSingleLineEdit, Rights, EIRExemption) \
    PART(RightsFOIADisclosabilityIndicator, "Rights_FOIADisclosabilityIndicator", TSingleLineEdit, Rights, FOIADisclosabilityIndicator) \
    PART(RightsFOIAExemption, "Rights_FOIAExemption", TSingleLineEdit, Rights, FOIAExemption) \
    PART(RightsFOIAReleaseDetails, "Rights_FOIAReleaseDetails", TMultiLineListEdit, Rights, FOIAReleaseDetails) \
    PART(RightsFOIAReleaseDate, "Rights_FOIAReleaseDate", TDateEdit, Rights, FOIAReleaseDate) \
    PART(RightsGroupAccess, "Rights_GroupAccess", TSingleLineListEdit, Rights, GroupAccess) \
    PART(RightsIndividualUserAccessList, "Rights_IndividualUserAccessList", TMultiLineListEdit, Rights, IndividualUserAccess) \
    PART(RightsLastFOIADisclosabilityReview, "Rights_LastFOIADisclosabilityReview", TDateEdit, Rights, LastFOIADisclosabilityReview) \
    PART(RightsPreviousProtectiveMarking, "Rights_PreviousProtectiveMarking", TMultiLineListEdit, Rights, PreviousProtectiveMarking) \
    PART(RightsProtectiveMarking, "Rights_ProtectiveMarking", TMultiLineEdit, Rights, ProtectiveMarking) \
    PART(RightsProtectiveMarkingChangeDate, "Rights_ProtectiveMarkingChangeDate", TDateEdit, Rights, ProtectiveMarkingChangeDate) \
    PART(RightsProtectiveMarkingExpiryDate, "Rights_ProtectiveMarkingExpiryDate", TDateEdit, Rights, ProtectiveMarkingExpiryDate) \
    PART(CoverageCoverage, "Coverage_Coverage", TMultiLineListEdit, Coverage, Text) \
    PART(CoverageSpatialCoverage, "Coverage_SpatialCoverage", TMultiLineListEdit, Coverage, SpatialCoverage) \
    PART(CoverageSpatialPostcode, "Coverage_SpatialPostcode", TSingleLineListEdit, Coverage, SpatialPostcode) \
    PART(CoverageSpatialLocation, "Coverage_SpatialLocation", TMultiLineListEdit, Coverage, SpatialLocation) \
    PART(CoverageTemporalCoverage, "Coverage_TemporalCoverage", TMultiLineListEdit, Coverage, TemporalCoverage) \
    PART(CoverageTemporalBeginningDate, "Coverage_TemporalBeginningDate", TDateEdit, Coverage, TemporalBeginningDate) \
    PART(CoverageTemporalEndDate, "Coverage_TemporalEndDate", TDateEdit, Coverage, TemporalEndDate) \
    PART(CoverageTemporalDateCapturePeriods, "Coverage_TemporalDateCapturePeriods", TDatePeriodsEdit, Coverage, TemporalDateCapturePeriods) \
    PART(CoverageTemporalStatusOfStartDateOfCapture, "Coverage_TemporalStatusOfStartDateOfCapture", TSingleLineEdit, Coverage, TemporalStatusOfStartDateOfCapture) \
    PART(CoverageTemporalStartDateOfCapture, "Coverage_TemporalStartDateOfCapture", TDateEdit, Coverage, TemporalStartDateOfCapture) \
    PART(CoverageTemporalEndDateOfCapture, "Coverage_TemporalEndDateOfCapture", TDateEdit, Coverage, TemporalEndDateOfCapture)

namespace {
// The accessor names are checked here, when the rows become code, so a misspelt part or field is
// reported at this line. The base has to suit the accessors too: its TValue must be accepted by
// the setter and be constructible from the getter's answer.
PALVORO_BINDINGS(PALVORO_PART_BINDING, PALVORO_TOP_BINDING)
} // namespace

namespace ResDescTemplatesImpl {

// Creates the edits and hands them to the manager; it reads and changes no description. The
// parameter name Manager is fixed by the install macros.
void InstallRightsCoverageBindings(ResDescTemplates::TItemEditManager& Manager)
{
    // The same list as above, so a new row is defined and installed by one entry.
    // "Coverage_TemporalEndDate", for example, is installed as a new TCoverageTemporalEndDateEdit.
    PALVORO_BINDINGS(PALVORO_INSTALL_PART_BINDING, PALVORO_INSTALL_TOP_BINDING)
}

} // namespace ResDescTemplatesImpl
