// The study's descriptions into the statistics dataset's: one routine per part, fields in a
// fixed order, each read for the active language and handed to the setter of the same name.
#include "palvoroconvert/impl/Copy.h"

#include "jovstat/Descriptions.h"
#include "palvoro/descriptions/AccessConditions.h"
#include "palvoro/descriptions/AccessPermissions.h"
#include "palvoro/descriptions/Availability.h"
#include "palvoro/descriptions/Citation.h"
#include "palvoro/descriptions/DistributorStatement.h"
#include "palvoro/descriptions/DocumentDescription.h"
#include "palvoro/descriptions/FileDescription.h"
#include "palvoro/descriptions/Holdings.h"
#include "palvoro/descriptions/Methodology.h"
#include "palvoro/descriptions/OtherMaterials.h"
#include "palvoro/descriptions/OtherStudyMaterials.h"
#include "palvoro/descriptions/ProductionStatement.h"
#include "palvoro/descriptions/StudyDescription.h"
#include "palvoro/descriptions/StudyScope.h"
#include "palvoro/descriptions/SummaryDataDescription.h"
#include "palvoro/descriptions/TitleStatement.h"
#include "palvoro/descriptions/UseStatement.h"
#include "palvoro/lists/Acknowledgments.h"
#include "palvoro/lists/Authors.h"
#include "palvoro/lists/Contacts.h"
#include "palvoro/lists/Countries.h"
#include "palvoro/lists/DataCollectors.h"
#include "palvoro/lists/Distributors.h"
#include "palvoro/lists/Fundings.h"
#include "palvoro/lists/Keywords.h"
#include "palvoro/lists/Producers.h"
#include "palvoro/lists/StorageLocations.h"
#include "palvoro/lists/TimeSpans.h"
#include "palvoro/texts/Link.h"
#include "palvoro/texts/LinkedText.h"
#include "palvoro/texts/LinkedTextList.h"
#include "palvoro/texts/Universe.h"
#include "palvoro/texts/Version.h"

namespace PalvoroConvert {

// Text and link travel together. The result is a new object that the caller hands to a setter, so
// nothing of an earlier text can remain in it.
Jovstat::TLinkedText ConvertLinkedText(const Palvoro::TLinkedText& Source)
{
    Jovstat::TLinkedText target;
    target.SetText(Source.GetText());
    // A source text may have no link. The target's link is then not touched and stays as the new
    // object made it.
    if (const Palvoro::TLink* link = Source.GetLink()) {
        target.GetLink().SetTitle(link->GetTitle());
        target.GetLink().SetRole(link->GetRole());
        target.GetLink().SetURI(link->GetURI());
    }
    return target;
}

// Accepts null, so callers can pass a getter's pointer straight in; the result is then an empty
// list, which the setter still receives. Element order is kept.
Jovstat::TLinkedTextList ConvertLinkedTextList(const Palvoro::TLinkedTextList* Source)
{
    Jovstat::TLinkedTextList target;
    if (Source)
        for (int i = 0; i < Source->Count(); ++i)
            target.Add(ConvertLinkedText(*Source->Get(i)));
    return target;
}

// Carries the inclusion flag beside the text, which a plain linked text cannot hold. The
// study-level universe does not pass through here: CopySummaryDataDescription copies it as a
// linked text list.
Jovstat::TUniverse ConvertUniverse(const Palvoro::TUniverse& Source)
{
    Jovstat::TUniverse target;
    target.SetText(ConvertLinkedText(Source.GetText()));
    target.SetIncludedInUniverse(Source.IsIncludedInUniverse());
    return target;
}

namespace {

// Every element of a record list, in order, each field copied one to one.
template <typename TSource, typename TTarget, typename TConvert>
void CopyList(const TSource* Source, TTarget* Target, TConvert Convert)
{
    // With either list null there is nothing to copy or nowhere to put it, and the target keeps
    // what it has.
    if (!Source || !Target)
        return;
    // Elements are appended, never replaced, so the target has to start empty. Copying a list of
    // two authors twice into one target would leave four.
    for (int i = 0; i < Source->Count(); ++i)
        Target->Add(Convert(Source->Get(i)));
}

// Record fields are Unicode strings in the study and narrow strings in the target. The record
// copies below convert through this one function, while the description setters take what the
// getters return.
std::string Text(const Unicode::TUnicode& Value)
{
    return Value.GetNarrow();
}

// The braces fill the target record by position, not by name. All four values are strings, so
// reordering the fields of Jovstat::TProducer would still build and put, say, the affiliation
// under the abbreviation. The other brace-built records in these routines depend on field order in
// the same way.
void CopyProducers(const Palvoro::TProducers* Source, Jovstat::TProducers* Target)
{
    CopyList(Source, Target, [](const Palvoro::TProducer& P) {
        return Jovstat::TProducer{Text(P.Name), Text(P.Abbreviation), Text(P.Affiliation), Text(P.Role)};
    });
}

// Fields are assigned by name here, so their order in the target record does not matter. A field
// added to Jovstat::TFunding needs its own line, or it keeps its initial value.
void CopyFundings(const Palvoro::TFundings* Source, Jovstat::TFundings* Target)
{
    CopyList(Source, Target, [](const Palvoro::TFunding& F) {
        Jovstat::TFunding funding;
        funding.Agency = Text(F.Agency);
        funding.Abbreviation = Text(F.Abbreviation);
        funding.GrantNumber = Text(F.GrantNumber);
        funding.Role = Text(F.Role);
        return funding;
    });
}

void CopyAuthors(const Palvoro::TAuthors* Source, Jovstat::TAuthors* Target)
{
    CopyList(Source, Target,
             [](const Palvoro::TAuthor& A) { return Jovstat::TAuthor{Text(A.Name), Text(A.Affiliation)}; });
}

// Unlike a producer, this record has no abbreviation among its values: the affiliation comes
// second and the role third.
void CopyAcknowledgments(const Palvoro::TAcknowledgments* Source, Jovstat::TAcknowledgments* Target)
{
    CopyList(Source, Target, [](const Palvoro::TAcknowledgment& A) {
        return Jovstat::TAcknowledgment{Text(A.Name), Text(A.Affiliation), Text(A.Role)};
    });
}

// The fourth value is the URI, where a producer has its role, so the two lists cannot share one
// conversion.
void CopyDistributors(const Palvoro::TDistributors* Source, Jovstat::TDistributors* Target)
{
    CopyList(Source, Target, [](const Palvoro::TDistributor& D) {
        return Jovstat::TDistributor{Text(D.Name), Text(D.Abbreviation), Text(D.Affiliation), Text(D.URI)};
    });
}

// Serves two separate lists, the distributor statement's contacts and the use statement's. Each
// goes into its own target list, so the appending does not mix them.
void CopyContacts(const Palvoro::TContacts* Source, Jovstat::TContacts* Target)
{
    CopyList(Source, Target, [](const Palvoro::TContact& C) {
        Jovstat::TContact contact;
        contact.Name = Text(C.Name);
        contact.Affiliation = Text(C.Affiliation);
        contact.URI = Text(C.URI);
        contact.EMail = Text(C.EMail);
        return contact;
    });
}

void CopyCountries(const Palvoro::TCountries* Source, Jovstat::TCountries* Target)
{
    CopyList(Source, Target,
             [](const Palvoro::TCountry& C) { return Jovstat::TCountry{Text(C.Name), Text(C.Abbreviation)}; });
}

// Three values, with the abbreviation ahead of the affiliation as for producers and distributors,
// but no role or URI after them.
void CopyDataCollectors(const Palvoro::TDataCollectors* Source, Jovstat::TDataCollectors* Target)
{
    CopyList(Source, Target, [](const Palvoro::TDataCollector& C) {
        return Jovstat::TDataCollector{Text(C.Name), Text(C.Abbreviation), Text(C.Affiliation)};
    });
}

void CopyStorageLocations(const Palvoro::TStorageLocations* Source, Jovstat::TStorageLocations* Target)
{
    CopyList(Source, Target,
             [](const Palvoro::TStorageLocation& L) { return Jovstat::TStorageLocation{Text(L.Name), Text(L.URI)}; });
}

// The target is new and so empty: span i of the source becomes span i of the target.
void CopyTimeSpans(const Palvoro::TTimeSpans* Source, Jovstat::TTimeSpans* Target)
{
    // This list has no record type to hand to CopyList, so it repeats the null test and copies by
    // index.
    if (!Source || !Target)
        return;
    for (int i = 0; i < Source->Count(); ++i) {
        // The span has to exist before its fields can be set by index. In a target that already
        // held spans, index 0 would name an old span: its values would be overwritten and the
        // added one left unfilled.
        Target->Add();
        Target->SetStart(i, Source->GetStart(i));
        Target->SetEnd(i, Source->GetEnd(i));
        Target->SetCycle(i, Source->GetCycle(i));
    }
}

// Plain values with no links, so the setters take them directly. An empty title is passed on like
// any other.
void CopyTitleStatement(const Palvoro::TTitleStatement& Source, Jovstat::TTitleStatement& Target)
{
    Target.SetTitle(Source.GetTitle());
    Target.SetSubTitle(Source.GetSubTitle());
    Target.SetAlternativeTitle(Source.GetAlternativeTitle());
    Target.SetParallelTitle(Source.GetParallelTitle());
    Target.SetIDNumber(Source.GetIDNumber());
}

// Mixes the three ways a field is copied in these routines: record lists through their own
// routine, which tolerates null, plain values straight into the setter, and linked texts through
// ConvertLinkedText. A new field has to follow the way that fits its type.
void CopyProductionStatement(const Palvoro::TProductionStatement& Source, Jovstat::TProductionStatement& Target)
{
    CopyProducers(Source.GetProducers(), Target.GetProducers());
    Target.SetCopyright(Source.GetCopyright());
    Target.SetProductionDate(Source.GetProductionDate());
    Target.SetProductionPlace(ConvertLinkedText(Source.GetProductionPlace()));
    CopyFundings(Source.GetFundings(), Target.GetFundings());
}

// Distributors and contacts are lists, but the depositor is a single party kept in three plain
// fields, so no record conversion is involved.
void CopyDistributorStatement(const Palvoro::TDistributorStatement& Source, Jovstat::TDistributorStatement& Target)
{
    CopyDistributors(Source.GetDistributors(), Target.GetDistributors());
    CopyContacts(Source.GetContacts(), Target.GetContacts());
    Target.SetDepositorName(Source.GetDepositorName());
    Target.SetDepositorAbbreviation(Source.GetDepositorAbbreviation());
    Target.SetDepositorAffiliation(Source.GetDepositorAffiliation());
    Target.SetDepositDate(Source.GetDepositDate());
    Target.SetDistributionDate(Source.GetDistributionDate());
}

void CopyHoldings(const Palvoro::THoldings& Source, Jovstat::THoldings& Target)
{
    Target.SetText(Source.GetText());
    Target.SetLocation(Source.GetLocation());
    Target.SetCallNumber(Source.GetCallNumber());
    Target.SetURI(Source.GetURI());
}

void CopySummaryDataDescription(const Palvoro::TSummaryDataDescription& Source,
                                Jovstat::TSummaryDataDescription& Target)
{
    // Time periods and collection dates have the same structure and share one routine. Each must
    // be paired with its own target list, since swapping the two would still build.
    CopyTimeSpans(Source.GetTimePeriods(), Target.GetTimePeriods());
    CopyTimeSpans(Source.GetCollectionDates(), Target.GetCollectionDates());
    CopyCountries(Source.GetCountries(), Target.GetCountries());
    // Coverage, unit and universe are lists of linked texts; the analysis unit and data kind are
    // single ones and need the other conversion.
    Target.SetGeographicCoverage(ConvertLinkedTextList(Source.GetGeographicCoverage()));
    Target.SetGeographicUnit(ConvertLinkedTextList(Source.GetGeographicUnit()));
    Target.SetAnalysisUnit(ConvertLinkedText(Source.GetAnalysisUnit()));
    Target.SetUniverse(ConvertLinkedTextList(Source.GetUniverse()));
    Target.SetDataKind(ConvertLinkedText(Source.GetDataKind()));
}

// CopyKeywords is defined further down but declared in Copy.h, so it can be called here.
void CopyStudyScope(const Palvoro::TStudyScope& Source, Jovstat::TStudyScope& Target)
{
    // The source list may be null, but the target list is dereferenced and must exist. Topic
    // classifications use the same record type as keywords, hence the same routine.
    CopyKeywords(Source.GetKeywords(), *Target.GetKeywords());
    CopyKeywords(Source.GetTopicClassifications(), *Target.GetTopicClassifications());
    Target.SetAbstract(ConvertLinkedText(Source.GetAbstract()));
    // Both sides are dereferenced without a test, so this part has to exist in the source and the
    // target.
    CopySummaryDataDescription(*Source.GetSummaryDataDescription(), *Target.GetSummaryDataDescription());
    Target.SetNotes(ConvertLinkedText(Source.GetNotes()));
}

void CopyMethodology(const Palvoro::TMethodology& Source, Jovstat::TMethodology& Target)
{
    Target.SetTimeMethod(ConvertLinkedText(Source.GetTimeMethod()));
    // The only record list among the methodology fields; sampling is the only list of linked
    // texts, and the rest are single linked texts.
    CopyDataCollectors(Source.GetDataCollectors(), Target.GetDataCollectors());
    Target.SetFrequency(ConvertLinkedText(Source.GetFrequency()));
    Target.SetSampling(ConvertLinkedTextList(Source.GetSampling()));
    Target.SetDeviations(ConvertLinkedText(Source.GetDeviations()));
    Target.SetCollectionMethod(ConvertLinkedText(Source.GetCollectionMethod()));
    Target.SetResearchInstrument(ConvertLinkedText(Source.GetResearchInstrument()));
    Target.SetSources(ConvertLinkedText(Source.GetSources()));
    Target.SetCollectionSituation(ConvertLinkedText(Source.GetCollectionSituation()));
    Target.SetMinimizeLossActions(ConvertLinkedText(Source.GetMinimizeLossActions()));
    Target.SetControlOperations(ConvertLinkedText(Source.GetControlOperations()));
    Target.SetWeighting(ConvertLinkedText(Source.GetWeighting()));
    Target.SetCleaningOperations(ConvertLinkedText(Source.GetCleaningOperations()));
    Target.SetNotes(ConvertLinkedText(Source.GetNotes()));
    Target.SetResponseRate(ConvertLinkedText(Source.GetResponseRate()));
    Target.SetSamplingErrorEstimates(ConvertLinkedText(Source.GetSamplingErrorEstimates()));
    Target.SetDataAppraisal(ConvertLinkedText(Source.GetDataAppraisal()));
    Target.SetStudyClass(ConvertLinkedText(Source.GetStudyClass()));
}

void CopyAvailability(const Palvoro::TAvailability& Source, Jovstat::TAvailability& Target)
{
    // The media value goes to its setter as it is, while the other texts of this part may carry a
    // link and are converted.
    Target.SetMedia(Source.GetMedia());
    CopyStorageLocations(Source.GetStorageLocations(), Target.GetStorageLocations());
    Target.SetOriginatingArchive(ConvertLinkedText(Source.GetOriginatingArchive()));
    Target.SetStatus(ConvertLinkedText(Source.GetStatus()));
    Target.SetExtent(ConvertLinkedText(Source.GetExtent()));
    Target.SetCompleteness(ConvertLinkedText(Source.GetCompleteness()));
    Target.SetFileCount(ConvertLinkedText(Source.GetFileCount()));
    Target.SetNotes(ConvertLinkedText(Source.GetNotes()));
}

// One routine for the confidentiality declaration and the special permissions, which have the same
// four fields. The required flag is copied whether or not there is a text.
void CopyAccessPermissions(const Palvoro::TAccessPermissions& Source, Jovstat::TAccessPermissions& Target)
{
    Target.SetText(Source.GetText());
    Target.SetRequired(Source.IsRequired());
    Target.SetFormNumber(Source.GetFormNumber());
    Target.SetURI(Source.GetURI());
}

void CopyUseStatement(const Palvoro::TUseStatement& Source, Jovstat::TUseStatement& Target)
{
    // The two declarations are dereferenced on both sides and must exist, whereas the contacts
    // below are passed as pointers and may be null.
    CopyAccessPermissions(*Source.GetConfidentialityDeclaration(), *Target.GetConfidentialityDeclaration());
    CopyAccessPermissions(*Source.GetSpecialPermissions(), *Target.GetSpecialPermissions());
    Target.SetRestrictions(ConvertLinkedText(Source.GetRestrictions()));
    CopyContacts(Source.GetContacts(), Target.GetContacts());
    Target.SetCitationRequirement(ConvertLinkedText(Source.GetCitationRequirement()));
    Target.SetDepositRequirement(ConvertLinkedText(Source.GetDepositRequirement()));
    Target.SetConditions(ConvertLinkedText(Source.GetConditions()));
    Target.SetDisclaimer(ConvertLinkedText(Source.GetDisclaimer()));
}

void CopyAccessConditions(const Palvoro::TAccessConditions& Source, Jovstat::TAccessConditions& Target)
{
    CopyAvailability(*Source.GetAvailability(), *Target.GetAvailability());
    CopyUseStatement(*Source.GetUseStatement(), *Target.GetUseStatement());
    Target.SetNotes(ConvertLinkedText(Source.GetNotes()));
}

// The four lists share one element type and differ only in where they belong, so the pairing of
// getters is what has to be right here. A null source list leaves its target list unchanged; the
// target lists themselves must exist.
void CopyOtherStudyMaterials(const Palvoro::TOtherStudyMaterials& Source, Jovstat::TOtherStudyMaterials& Target)
{
    CopyOtherMaterials(Source.GetRelatedMaterials(), *Target.GetRelatedMaterials());
    CopyOtherMaterials(Source.GetRelatedStudies(), *Target.GetRelatedStudies());
    CopyOtherMaterials(Source.GetRelatedPublications(), *Target.GetRelatedPublications());
    CopyOtherMaterials(Source.GetReferences(), *Target.GetReferences());
}

} // namespace

// Takes the target by reference, so only the source can be null. A null source adds nothing.
void CopyKeywords(const Palvoro::TKeywords* Source, Jovstat::TKeywords& Target)
{
    CopyList(Source, &Target, [](const Palvoro::TKeyword& K) {
        return Jovstat::TKeyword{Text(K.Text), Text(K.Vocab), Text(K.VocabURI)};
    });
}

// Shared by the citation and the file description. Text, responsibility and notes may carry links;
// type, date and affiliation are plain values.
void CopyVersion(const Palvoro::TVersion& Source, Jovstat::TVersion& Target)
{
    Target.SetText(ConvertLinkedText(Source.GetText()));
    Target.SetType(Source.GetType());
    Target.SetDate(Source.GetDate());
    Target.SetResponsibility(ConvertLinkedText(Source.GetResponsibility()));
    Target.SetAffiliation(Source.GetAffiliation());
    Target.SetNotes(ConvertLinkedText(Source.GetNotes()));
}

// Runs three times in a conversion: for the document's citation, the document's source and the
// study's citation. Each call needs its own target that has not been filled before, because the
// authors, producers, funders and other lists inside are appended to.
void CopyCitation(const Palvoro::TCitation& Source, Jovstat::TCitation& Target)
{
    // The statements, version and holdings are parts that both sides must have, as they are
    // dereferenced. The author and acknowledgment lists are passed as pointers and may be null.
    CopyTitleStatement(*Source.GetTitleStatement(), *Target.GetTitleStatement());
    CopyProductionStatement(*Source.GetProductionStatement(), *Target.GetProductionStatement());
    CopyAuthors(Source.GetAuthors(), Target.GetAuthors());
    CopyAcknowledgments(Source.GetAcknowledgments(), Target.GetAcknowledgments());
    CopyDistributorStatement(*Source.GetDistributorStatement(), *Target.GetDistributorStatement());
    Target.SetSeriesURI(Source.GetSeriesURI());
    Target.SetSeriesName(Source.GetSeriesName());
    Target.SetSeriesInformation(ConvertLinkedText(Source.GetSeriesInformation()));
    CopyVersion(*Source.GetVersion(), *Target.GetVersion());
    Target.SetBiblCitation(ConvertLinkedText(Source.GetBiblCitation()));
    CopyHoldings(*Source.GetHoldings(), *Target.GetHoldings());
    Target.SetNotes(ConvertLinkedText(Source.GetNotes()));
}

void CopyDocumentDescription(const Palvoro::TDocumentDescription& Source, Jovstat::TDocumentDescription& Target)
{
    CopyCitation(*Source.GetCitation(), *Target.GetCitation());
    Target.SetGuide(ConvertLinkedText(Source.GetGuide()));
    Target.SetStatus(ConvertLinkedText(Source.GetStatus()));
    // The source of the document is a complete second citation with its own title, authors and
    // version, so it takes the full routine.
    CopyCitation(*Source.GetDocSource(), *Target.GetDocSource());
    Target.SetNotes(ConvertLinkedText(Source.GetNotes()));
}

void CopyStudyDescription(const Palvoro::TStudyDescription& Source, Jovstat::TStudyDescription& Target)
{
    CopyCitation(*Source.GetCitation(), *Target.GetCitation());
    // The getter is GetScope in the study and GetStudyScope in the target; the two names are the
    // same part.
    CopyStudyScope(*Source.GetScope(), *Target.GetStudyScope());
    CopyMethodology(*Source.GetMethodology(), *Target.GetMethodology());
    CopyAccessConditions(*Source.GetAccessConditions(), *Target.GetAccessConditions());
    CopyOtherStudyMaterials(*Source.GetOtherStudyMaterials(), *Target.GetOtherStudyMaterials());
}

// The source is the description of the one dataset being converted, not of the study, so another
// dataset of the same study brings other texts.
void CopyFileDescription(const Palvoro::TFileDescription& Source, Jovstat::TFileDescription& Target)
{
    Target.SetFileContents(ConvertLinkedText(Source.GetFileContents()));
    Target.SetProductionPlace(ConvertLinkedText(Source.GetProductionPlace()));
    Target.SetProcessingChecks(ConvertLinkedText(Source.GetProcessingChecks()));
    Target.SetProcessingStatus(ConvertLinkedText(Source.GetProcessingStatus()));
    Target.SetMissingData(ConvertLinkedText(Source.GetMissingData()));
    CopyVersion(*Source.GetVersion(), *Target.GetVersion());
    Target.SetNotes(ConvertLinkedText(Source.GetNotes()));
}

// Serves the study's own list of materials and the four lists of CopyOtherStudyMaterials.
// Materials are appended in order, so a target list must be filled only once.
void CopyOtherMaterials(const Palvoro::TOtherMaterials* Source, Jovstat::TOtherMaterials& Target)
{
    if (!Source)
        return;
    for (int i = 0; i < Source->Count(); ++i) {
        const Palvoro::TOtherMaterial& material = *Source->Get(i);
        // Made anew for each material, so that no value of the one before can carry over. All four
        // fields are plain values and need no link conversion.
        Jovstat::TOtherMaterial target;
        target.SetURI(material.GetURI());
        target.SetTitle(material.GetTitle());
        target.SetDescription(material.GetDescription());
        target.SetNotes(material.GetNotes());
        Target.Add(target);
    }
}

} // namespace PalvoroConvert
