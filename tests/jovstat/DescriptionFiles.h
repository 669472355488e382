/*
 * Fills a dataset in memory through references obtained from its handles; saving is left to the
 * caller. FillEverything is the entry point and goes through the document, study, file and
 * other-material sections, using FillCitation for three citations and Material for the records.
 * The texts are fixed because the file tests compare the saved blocks with golden ones, so a
 * changed value here needs the same change there.
 */
#pragma once
// A statistics dataset whose four description blocks hold every field the handles can set, in
// texts with non-ASCII letters and links: for the file tests and the interop test.
#include <string>

#include "jovstat/Dataset.h"
#include "jovstat/Descriptions.h"
#include "tests/jovstat/DescriptionTesting.h"

namespace Testing {

// The tag ends up in the title and the notes, for example "Tittel dok" and "Notat dok". This tells
// the three citations of a dataset apart if one is stored in another's place.
inline void FillCitation(Jovstat::TCitation& Citation, const std::string& Tag)
{
    using Jovstat::TLinkedTextList;
    Jovstat::TTitleStatement& title = *Citation.GetTitleStatement();
    title.SetTitle("Tittel " + Tag);
    title.SetSubTitle("Undertittel");
    title.SetAlternativeTitle("Alt");
    title.SetParallelTitle("Parallell");
    title.SetIDNumber("ID-1");
    Jovstat::TProductionStatement& production = *Citation.GetProductionStatement();
    production.SetCopyright("© Ørsta");
    // The dates in this function cover three precisions: year, month and day here, year and month
    // for the deposit, and a year alone for the distribution. Unset parts are left out of the
    // written element.
    production.SetProductionDate(Date(2008, 11, 5));
    // Some linked texts carry a URI and others do not, so both forms reach the file.
    production.SetProductionPlace(Linked("Bergen", "http://b.example"));
    // Records are filled by position. All members are strings, so two swapped values would still
    // compile and would show up only as a wrong attribute; here the first becomes Name and the
    // fourth Role.
    production.GetProducers()->Add({"Produsent", "P", "Inst", "Role"});
    production.GetFundings()->Add({"Fond", "F", "Grant", "123"});
    Citation.GetAuthors()->Add({"Åse", "Uni"});
    Citation.GetAcknowledgments()->Add({"Per", "Lab", "Help"});
    Jovstat::TDistributorStatement& distributor = *Citation.GetDistributorStatement();
    distributor.SetDepositorName("Dep");
    distributor.SetDepositorAbbreviation("D");
    distributor.SetDepositorAffiliation("Aff");
    distributor.SetDepositDate(Date(2007, 3));
    distributor.SetDistributionDate(Date(2009));
    distributor.GetDistributors()->Add({"Dist", "DI", "Org", "http://d.example"});
    distributor.GetContacts()->Add({"Kari", "Org", "kari@example.org", "http://k.example"});
    Citation.SetSeriesURI("http://s.example");
    Citation.SetSeriesName("Serie");
    Citation.SetSeriesInformation(Linked("Serieinfo"));
    Jovstat::TVersion& version = *Citation.GetVersion();
    version.SetText(Linked("v2", "http://v.example"));
    version.SetType("major");
    version.SetDate(Date(2006, 1, 31));
    version.SetResponsibility(Linked("Ansvar"));
    version.SetAffiliation("Inst");
    version.SetNotes(Linked("Versjonsnotat"));
    Citation.SetBiblCitation(Linked("Bibl"));
    Jovstat::THoldings& holdings = *Citation.GetHoldings();
    holdings.SetText("Hylle");
    holdings.SetLocation("Oslo");
    holdings.SetCallNumber("C-1");
    holdings.SetURI("http://h.example");
    Citation.SetNotes(Linked("Notat " + Tag));
}

// The title also ends the URI, so a record can be recognised by either field. It is returned by
// value and the lists take their own copy.
inline Jovstat::TOtherMaterial Material(const std::string& Title)
{
    Jovstat::TOtherMaterial material;
    material.SetURI("http://m.example/" + Title);
    material.SetTitle(Title);
    material.SetDescription("Beskrivelse æøå");
    // These characters must be escaped in XML, so the text checks the writer and the reader
    // together.
    material.SetNotes("Notat <&>");
    return material;
}

inline void FillEverything(Jovstat::TDataset& Dataset)
{
    Jovstat::TDocumentDescription& doc = Dataset.GetDocumentDescription();
    FillCitation(*doc.GetCitation(), "dok");
    doc.SetGuide(Linked("Veiledning"));
    doc.SetStatus(Linked("Status"));
    // The source has a full citation of its own, nested in the document description beside the
    // main one.
    FillCitation(*doc.GetDocSource(), "kilde");
    doc.SetNotes(Linked("Dok-notat"));

    Jovstat::TStudyDescription& study = Dataset.GetStudyDescription();
    FillCitation(*study.GetCitation(), "studie");
    Jovstat::TStudyScope& scope = *study.GetStudyScope();
    scope.GetKeywords()->Add({"helse", "MeSH", "http://mesh.example"});
    // The empty strings stand for unset fields, which are written without an attribute.
    scope.GetTopicClassifications()->Add({"Økonomi", "", ""});
    // Quotes, a non-ASCII letter and a link in one text; the file test reads this abstract back by
    // its exact wording.
    scope.SetAbstract(Linked("Sammendrag \"med\" anførsel", "http://a.example"));
    Jovstat::TSummaryDataDescription& data = *scope.GetSummaryDataDescription();
    // Add appends an empty span and the setters then address it by index. Without the Add, index 0
    // is out of bounds and the setter throws.
    data.GetTimePeriods()->Add();
    data.GetTimePeriods()->SetStart(0, Date(2000, 1));
    data.GetTimePeriods()->SetEnd(0, Date(2001, 12, 31));
    data.GetTimePeriods()->SetCycle(0, "første");
    // This span gets a start and neither an end nor a cycle, to cover a partly filled one.
    data.GetCollectionDates()->Add();
    data.GetCollectionDates()->SetStart(0, Date(2002));
    data.GetCountries()->Add({"Norge", "NO"});
    // A list field is written as one child element for each text. The same two places serve
    // several fields, so each of those gets a repeated element.
    Jovstat::TLinkedTextList places;
    places.Add(Linked("Vestland"));
    places.Add(Linked("Troms"));
    data.SetGeographicCoverage(places);
    data.SetGeographicUnit(places);
    data.SetAnalysisUnit(Linked("Person"));
    data.SetUniverse(places);
    data.SetDataKind(Linked("Survey"));
    scope.SetNotes(Linked("Omfang"));
    Jovstat::TMethodology& method = *study.GetMethodology();
    method.SetTimeMethod(Linked("Panel"));
    method.GetDataCollectors()->Add({"SSB", "S", "Stat"});
    method.SetFrequency(Linked("Årlig"));
    method.SetSampling(places);
    method.SetDeviations(Linked("Avvik"));
    method.SetCollectionMethod(Linked("Intervju"));
    method.SetResearchInstrument(Linked("Skjema"));
    method.SetSources(Linked("Kilder"));
    method.SetCollectionSituation(Linked("Hjemme"));
    method.SetMinimizeLossActions(Linked("Purring"));
    method.SetControlOperations(Linked("Kontroll"));
    method.SetWeighting(Linked("Vekt"));
    method.SetCleaningOperations(Linked("Vask"));
    method.SetNotes(Linked("Metode"));
    method.SetResponseRate(Linked("60 %"));
    method.SetSamplingErrorEstimates(Linked("Feil"));
    method.SetDataAppraisal(Linked("Vurdering"));
    method.SetStudyClass(Linked("Klasse"));
    Jovstat::TAccessConditions& access = *study.GetAccessConditions();
    Jovstat::TAvailability& availability = *access.GetAvailability();
    availability.SetMedia("CD-ROM");
    availability.GetStorageLocations()->Add({"Arkiv", "http://arkiv.example"});
    availability.SetOriginatingArchive(Linked("NSD"));
    availability.SetStatus(Linked("Tilgjengelig"));
    availability.SetExtent(Linked("1 fil"));
    availability.SetCompleteness(Linked("Hel"));
    availability.SetFileCount(Linked("1"));
    availability.SetNotes(Linked("Tilgang"));
    Jovstat::TUseStatement& use = *access.GetUseStatement();
    Jovstat::TAccessPermissions& confidentiality = *use.GetConfidentialityDeclaration();
    confidentiality.SetText("Taushet");
    // False has to be set to be seen: it is written as Required="false", while true is the default
    // and leaves the attribute out.
    confidentiality.SetRequired(false);
    confidentiality.SetFormNumber("F1");
    confidentiality.SetURI("http://c.example");
    // The same type as the declaration above, here with a text alone, so the two permissions
    // differ in the file.
    use.GetSpecialPermissions()->SetText("Særskilt");
    use.SetRestrictions(Linked("Begrenset"));
    use.GetContacts()->Add({"Ola", "NSD", "ola@example.org", ""});
    use.SetCitationRequirement(Linked("Siter"));
    use.SetDepositRequirement(Linked("Deponer"));
    use.SetConditions(Linked("Vilkår"));
    use.SetDisclaimer(Linked("Ansvarsfraskrivelse"));
    access.SetNotes(Linked("Adgang"));
    Jovstat::TOtherStudyMaterials& materials = *study.GetOtherStudyMaterials();
    // The four lists hold the same kind of record, so each gets a title of its own and a mix-up
    // between them becomes visible.
    materials.GetRelatedMaterials()->Add(Material("materiale"));
    materials.GetRelatedStudies()->Add(Material("studie"));
    materials.GetRelatedPublications()->Add(Material("publikasjon"));
    materials.GetReferences()->Add(Material("referanse"));

    Jovstat::TFileDescription& file = Dataset.GetFileDescription();
    file.SetFileContents(Linked("Innhold"));
    file.SetProductionPlace(Linked("Tromsø"));
    file.SetProcessingChecks(Linked("Sjekk"));
    file.SetProcessingStatus(Linked("Ferdig"));
    file.SetMissingData(Linked("Mangler"));
    // The file description has a version without a citation around it; one attribute is enough to
    // have it written.
    file.GetVersion()->SetType("fil");
    file.SetNotes(Linked("Filnotat"));

    Dataset.GetOtherMaterials().Add(Material("eget"));
    // A record without a single field set. Adding it still counts as content, so it has to come
    // back as an empty element after the filled one.
    Dataset.GetOtherMaterials().Add(Jovstat::TOtherMaterial());
}

} // namespace Testing
