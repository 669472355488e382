#include "study-dump/DescriptionsDump.h"

#include "study-dump/StudyDump.h"

#include <string>
#include <vector>

#include "core/Date.h"
#include "core/ToString.h"
#include "palvoro/container/Dataset.h"
#include "palvoro/container/Study.h"
#include "palvoro/descriptions/AccessConditions.h"
#include "palvoro/descriptions/AccessPermissions.h"
#include "palvoro/descriptions/Availability.h"
#include "palvoro/descriptions/Citation.h"
#include "palvoro/descriptions/DistributorStatement.h"
#include "palvoro/descriptions/DocumentDescription.h"
#include "palvoro/descriptions/FileDescription.h"
#include "palvoro/descriptions/Holdings.h"
#include "palvoro/descriptions/OtherMaterials.h"
#include "palvoro/descriptions/OtherStudyMaterials.h"
#include "palvoro/descriptions/ProductionStatement.h"
#include "palvoro/descriptions/StudyDescription.h"
#include "palvoro/descriptions/TitleStatement.h"
#include "palvoro/descriptions/UseStatement.h"
#include "palvoro/lists/Acknowledgments.h"
#include "palvoro/lists/Authors.h"
#include "palvoro/lists/Contacts.h"
#include "palvoro/lists/Distributors.h"
#include "palvoro/lists/Fundings.h"
#include "palvoro/lists/Producers.h"
#include "palvoro/lists/StorageLocations.h"
#include "palvoro/texts/Link.h"
#include "palvoro/texts/LinkedText.h"
#include "palvoro/texts/Version.h"

namespace StudyDump {

namespace {

using TypeConversion::ToString;

// One line per field with content, every identifier under one prefix.
class TItems {
public:
    TItems(std::ostream& Out, std::string Where, std::string Prefix)
        : MOut(Out), MWhere(std::move(Where)), MPrefix(std::move(Prefix))
    {
    }

    TItems Below(const std::string& Part) const { return TItems(MOut, MWhere, MPrefix + Part + "_"); }

    void Text(const std::string& ID, const std::string& Value) const
    {
        if (!Value.empty())
            Line(ID) << " " << Quote(Value) << "\n";
    }

    void Date(const std::string& ID, const Utils::TDate& Value) const
    {
        if (Value.HasYear())
            Line(ID) << " " << Value.ToString() << "\n";
    }

    void Linked(const std::string& ID, const Palvoro::TLinkedText& Value) const
    {
        if (!Value.HasContent())
            return;
        std::ostream& out = Line(ID) << " " << Quote(Value.GetText());
        const Palvoro::TLink* link = Value.GetLink();
        if (link->HasContent())
            out << " link title=" << Quote(link->GetTitle()) << " role=" << Quote(link->GetRole())
                << " uri=" << Quote(link->GetURI());
        out << "\n";
    }

    void Flag(const std::string& ID, bool Value) const
    {
        Line(ID) << " " << (Value ? "TRUE" : "FALSE") << "\n";
    }

    // Fields: name and value of each, in record order; empty ones are left out.
    void ListItem(const std::string& ID, int Index, const std::vector<std::pair<const char*, std::string>>& Fields) const
    {
        std::ostream& out = Line(ID) << " index=" << Index;
        for (const auto& [name, value] : Fields)
            if (!value.empty())
                out << " " << name << "=" << Quote(value);
        out << "\n";
    }

    template <typename TList, typename TFields>
    void List(const std::string& ID, const TList& List, TFields Fields) const
    {
        for (int index = 0; index < List.Count(); ++index)
            ListItem(ID, index, Fields(List.Get(index)));
    }

private:
    std::ostream& Line(const std::string& ID) const
    {
        return MOut << "item " << MWhere << MPrefix << ID;
    }

    std::ostream& MOut;
    std::string MWhere;
    std::string MPrefix;
};

std::string Narrow(const Unicode::TUnicode& Text)
{
    return Text.GetNarrow();
}

std::vector<std::pair<const char*, std::string>> ContactFields(const Palvoro::TContact& V)
{
    return {{"Name", Narrow(V.Name)}, {"Affiliation", Narrow(V.Affiliation)}, {"EMail", Narrow(V.EMail)},
            {"URI", Narrow(V.URI)}};
}

void PrintVersion(const TItems& Items, const Palvoro::TVersion& Version)
{
    Items.Linked("Text", Version.GetText());
    Items.Text("Type", Version.GetType());
    Items.Date("Date", Version.GetDate());
    Items.Linked("Responsibility", Version.GetResponsibility());
    Items.Text("Affiliation", Version.GetAffiliation());
    Items.Linked("Notes", Version.GetNotes());
}

void PrintCitation(const TItems& Items, const Palvoro::TCitation& Citation)
{
    const TItems title = Items.Below("TitleStatement");
    const Palvoro::TTitleStatement& t = *Citation.GetTitleStatement();
    title.Text("Title", t.GetTitle());
    title.Text("SubTitle", t.GetSubTitle());
    title.Text("AlternativeTitle", t.GetAlternativeTitle());
    title.Text("ParallelTitle", t.GetParallelTitle());
    title.Text("IDNumber", t.GetIDNumber());

    const TItems production = Items.Below("ProductionStatement");
    const Palvoro::TProductionStatement& p = *Citation.GetProductionStatement();
    production.List("Producers", *p.GetProducers(), [](const Palvoro::TProducer& V) {
        return std::vector<std::pair<const char*, std::string>>{{"Name", Narrow(V.Name)},
                                                                 {"Abbreviation", Narrow(V.Abbreviation)},
                                                                 {"Affiliation", Narrow(V.Affiliation)},
                                                                 {"Role", Narrow(V.Role)}};
    });
    production.Text("Copyright", p.GetCopyright());
    production.Date("ProductionDate", p.GetProductionDate());
    production.Linked("ProductionPlace", p.GetProductionPlace());
    production.List("Fundings", *p.GetFundings(), [](const Palvoro::TFunding& V) {
        return std::vector<std::pair<const char*, std::string>>{{"Agency", Narrow(V.Agency)},
                                                                 {"Abbreviation", Narrow(V.Abbreviation)},
                                                                 {"Role", Narrow(V.Role)},
                                                                 {"GrantNumber", Narrow(V.GrantNumber)}};
    });

    Items.List("Authors", *Citation.GetAuthors(), [](const Palvoro::TAuthor& V) {
        return std::vector<std::pair<const char*, std::string>>{{"Name", Narrow(V.Name)},
                                                                 {"Affiliation", Narrow(V.Affiliation)}};
    });
    Items.List("Acknowledgments", *Citation.GetAcknowledgments(), [](const Palvoro::TAcknowledgment& V) {
        return std::vector<std::pair<const char*, std::string>>{{"Name", Narrow(V.Name)},
                                                                 {"Affiliation", Narrow(V.Affiliation)},
                                                                 {"Role", Narrow(V.Role)}};
    });

    const TItems distribution = Items.Below("DistributorStatement");
    const Palvoro::TDistributorStatement& d = *Citation.GetDistributorStatement();
    distribution.List("Distributors", *d.GetDistributors(), [](const Palvoro::TDistributor& V) {
        return std::vector<std::pair<const char*, std::string>>{{"Name", Narrow(V.Name)},
                                                                 {"Abbreviation", Narrow(V.Abbreviation)},
                                                                 {"Affiliation", Narrow(V.Affiliation)},
                                                                 {"URI", Narrow(V.URI)}};
    });
    distribution.List("Contacts", *d.GetContacts(), ContactFields);
    distribution.Text("DepositorName", d.GetDepositorName());
    distribution.Text("DepositorAbbreviation", d.GetDepositorAbbreviation());
    distribution.Text("DepositorAffiliation", d.GetDepositorAffiliation());
    distribution.Date("DepositDate", d.GetDepositDate());
    distribution.Date("DistributionDate", d.GetDistributionDate());

    Items.Text("SeriesURI", Citation.GetSeriesURI());
    Items.Text("SeriesName", Citation.GetSeriesName());
    Items.Linked("SeriesInformation", Citation.GetSeriesInformation());
    PrintVersion(Items.Below("Version"), *Citation.GetVersion());
    Items.Linked("BiblCitation", Citation.GetBiblCitation());

    const TItems holdings = Items.Below("Holdings");
    const Palvoro::THoldings& h = *Citation.GetHoldings();
    holdings.Text("Text", h.GetText());
    holdings.Text("Location", h.GetLocation());
    holdings.Text("CallNumber", h.GetCallNumber());
    holdings.Text("URI", h.GetURI());
    Items.Linked("Notes", Citation.GetNotes());
}

// Every field of the access conditions under its item identifier; a permission's flag only
// when the permission has content.
void PrintAccessConditions(const TItems& Items, const Palvoro::TAccessConditions& Access)
{
    const TItems availability = Items.Below("Availability");
    const Palvoro::TAvailability& a = *Access.GetAvailability();
    availability.Text("Media", a.GetMedia());
    availability.List("StorageLocations", *a.GetStorageLocations(), [](const Palvoro::TStorageLocation& V) {
        return std::vector<std::pair<const char*, std::string>>{{"Name", Narrow(V.Name)}, {"URI", Narrow(V.URI)}};
    });
    availability.Linked("OriginatingArchive", a.GetOriginatingArchive());
    availability.Linked("Status", a.GetStatus());
    availability.Linked("Extent", a.GetExtent());
    availability.Linked("Completeness", a.GetCompleteness());
    availability.Linked("FileCount", a.GetFileCount());
    availability.Linked("Notes", a.GetNotes());

    const TItems use = Items.Below("UseStatement");
    const Palvoro::TUseStatement& u = *Access.GetUseStatement();
    for (const auto& [name, permissions] : {std::pair{"ConfidentialityDeclaration", u.GetConfidentialityDeclaration()},
                                            std::pair{"SpecialPermissions", u.GetSpecialPermissions()}}) {
        if (!permissions->HasContent())
            continue;
        const TItems p = use.Below(name);
        p.Text("Text", permissions->GetText());
        p.Flag("Required", permissions->IsRequired());
        p.Text("FormNumber", permissions->GetFormNumber());
        p.Text("URI", permissions->GetURI());
    }
    use.Linked("Restrictions", u.GetRestrictions());
    use.List("Contacts", *u.GetContacts(), ContactFields);
    use.Linked("CitationRequirement", u.GetCitationRequirement());
    use.Linked("DepositRequirement", u.GetDepositRequirement());
    use.Linked("Conditions", u.GetConditions());
    use.Linked("Disclaimer", u.GetDisclaimer());
    Items.Linked("Notes", Access.GetNotes());
}

void PrintOtherMaterials(std::ostream& Out, const char* List, const Palvoro::TOtherMaterials& Materials)
{
    for (int index = 0; index < Materials.Count(); ++index) {
        const Palvoro::TOtherMaterial& m = *Materials.Get(index);
        Out << "othermaterial list=" << List << " index=" << index << " uri=" << Quote(m.GetURI())
            << " title=" << Quote(m.GetTitle()) << " desc=" << Quote(m.GetDescription())
            << " notes=" << Quote(m.GetNotes()) << "\n";
    }
}

} // namespace

void PrintDescriptions(Palvoro::TStudy& Study, std::ostream& Out)
{
    const Palvoro::TDocumentDescription& doc = Study.GetDocumentDescription();
    const TItems items(Out, "", "DocumentDescription_");
    PrintCitation(items.Below("Citation"), *doc.GetCitation());
    items.Linked("Guide", doc.GetGuide());
    items.Linked("Status", doc.GetStatus());
    PrintCitation(items.Below("DocSource"), *doc.GetDocSource());
    items.Linked("Notes", doc.GetNotes());

    const Palvoro::TStudyDescription& study = Study.GetStudyDescription();
    const TItems studyItems(Out, "", "StudyDescription_");
    PrintCitation(studyItems.Below("Citation"), *study.GetCitation());
    PrintAccessConditions(studyItems.Below("AccessConditions"), *study.GetAccessConditions());
    const Palvoro::TOtherStudyMaterials& related = *study.GetOtherStudyMaterials();
    PrintOtherMaterials(Out, "related-materials", *related.GetRelatedMaterials());
    PrintOtherMaterials(Out, "related-studies", *related.GetRelatedStudies());
    PrintOtherMaterials(Out, "related-publications", *related.GetRelatedPublications());
    PrintOtherMaterials(Out, "references", *related.GetReferences());
    PrintOtherMaterials(Out, "study", Study.GetOtherMaterials());

    for (int i = 0; i < Study.DatasetCount(); ++i) {
        const Palvoro::TFileDescription& file = Study.GetDatasetAtIndex(i).GetFileDescription();
        const TItems fields(Out, "dataset=" + ToString(i) + " ", "FileDescription_");
        fields.Linked("FileContents", file.GetFileContents());
        fields.Linked("ProductionPlace", file.GetProductionPlace());
        fields.Linked("ProcessingChecks", file.GetProcessingChecks());
        fields.Linked("ProcessingStatus", file.GetProcessingStatus());
        fields.Linked("MissingData", file.GetMissingData());
        PrintVersion(fields.Below("Version"), *file.GetVersion());
        fields.Linked("Notes", file.GetNotes());
    }
}

} // namespace StudyDump
