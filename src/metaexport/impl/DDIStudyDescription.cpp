// The study description of the codebook and the study's other materials.
#include "metaexport/impl/DDIWriters.h"
#include "palvoro/container/Study.h"
#include "palvoro/descriptions/AccessConditions.h"
#include "palvoro/descriptions/AccessPermissions.h"
#include "palvoro/descriptions/Availability.h"
#include "palvoro/descriptions/Citation.h"
#include "palvoro/descriptions/OtherMaterials.h"
#include "palvoro/descriptions/OtherStudyMaterials.h"
#include "palvoro/descriptions/StudyDescription.h"
#include "palvoro/descriptions/TitleStatement.h"
#include "palvoro/descriptions/UseStatement.h"
#include "palvoro/lists/StorageLocations.h"
#include "palvoro/texts/LinkedText.h"
#include "core/StringUtils.h"
#include "xml/Element.h"

namespace DDI {

namespace {

// Writes the study's stdyDscr section and, apart from it, the otherMat elements that sit directly
// under the codebook's root. AddStdyDscr sets the order of the sections: the citation, the study
// information and the methodology come from writers shared with the rest of the export, and the
// data access and related material sections are built by the helpers here. Those helpers ask
// HasContent before they make their wrapper element, so a section nobody filled in leaves no
// trace. The order of the calls is the order of the elements, which the DDI codebook format
// prescribes, so it must survive any change.
void AddAttributeIfSet(XML::TElement* Element, const std::string& Name, const std::string& Value)
{
    // An unset value leaves the attribute out, so the document never gets an empty one from here.
    if (!Value.empty())
        Element->AddAttribute(Name, Value);
}

void AddAccessPermissions(XML::TElement* Parent, const std::string& Name, const Palvoro::TAccessPermissions& Permission)
{
    if (!Permission.HasContent())
        return;
    // The element is made even when the text is empty, since a form number or a URI may be all
    // there is.
    XML::TElement* element = AddPlainTextElement(Parent, Name, TrimRightUTF8(Permission.GetText()));
    // Written in both cases, so "no" is stated outright and not left to be inferred from a lacking
    // attribute.
    element->AddAttribute("required", Permission.IsRequired() ? "yes" : "no");
    AddAttributeIfSet(element, "formNo", Permission.GetFormNumber());
    AddAttributeIfSet(element, "URI", Permission.GetURI());
}

void AddSetAvail(XML::TElement* Parent, const Palvoro::TAvailability& Availability)
{
    if (!Availability.HasContent())
        return;
    XML::TElement* element = Parent->AddElement("setAvail");
    AddAttributeIfSet(element, "media", Availability.GetMedia());
    const Palvoro::TStorageLocations& locations = *Availability.GetStorageLocations();
    for (int i = 0; i < locations.Count(); ++i) {
        const Palvoro::TStorageLocation location = locations.Get(i);
        // One accsPlac for each location, in list order. A location without a name still gets its
        // element, so its URI is kept.
        AddAttributeIfSet(AddPlainTextElement(element, "accsPlac", location.Name), "URI", location.URI);
    }
    // From here on each entry is optional by itself: with Force false, one with neither text nor a
    // URI is skipped.
    AddLinkedTextElement(element, "origArch", Availability.GetOriginatingArchive(), false);
    AddLinkedTextElement(element, "avlStatus", Availability.GetStatus(), false);
    AddLinkedTextElement(element, "collSize", Availability.GetExtent(), false);
    AddLinkedTextElement(element, "complete", Availability.GetCompleteness(), false);
    AddLinkedTextElement(element, "fileQnty", Availability.GetFileCount(), false);
    AddLinkedTextElement(element, "notes", Availability.GetNotes(), false);
}

void AddUseStmt(XML::TElement* Parent, const Palvoro::TUseStatement& Statement)
{
    if (!Statement.HasContent())
        return;
    XML::TElement* element = Parent->AddElement("useStmt");
    AddAccessPermissions(element, "confDec", *Statement.GetConfidentialityDeclaration());
    AddAccessPermissions(element, "specPerm", *Statement.GetSpecialPermissions());
    AddLinkedTextElement(element, "restrctn", Statement.GetRestrictions(), false);
    // Contacts stand between restrctn and citReq because the format puts them there, not at the
    // end of the statement.
    AddContacts(element, *Statement.GetContacts());
    AddLinkedTextElement(element, "citReq", Statement.GetCitationRequirement(), false);
    AddLinkedTextElement(element, "deposReq", Statement.GetDepositRequirement(), false);
    AddLinkedTextElement(element, "conditions", Statement.GetConditions(), false);
    AddLinkedTextElement(element, "disclaimer", Statement.GetDisclaimer(), false);
}

void AddDataAccs(const Palvoro::TAccessConditions& Conditions, XML::TElement* Parent)
{
    if (!Conditions.HasContent())
        return;
    // Both children below make their own check, so dataAccs may hold just one of them, or only the
    // notes.
    XML::TElement* element = Parent->AddElement("dataAccs");
    AddSetAvail(element, *Conditions.GetAvailability());
    AddUseStmt(element, *Conditions.GetUseStatement());
    AddLinkedTextElement(element, "notes", Conditions.GetNotes(), false);
}

void AddOtherMaterials(const Palvoro::TOtherMaterials& Materials, XML::TElement* Parent, const std::string& Name)
{
    for (int i = 0; i < Materials.Count(); ++i) {
        const Palvoro::TOtherMaterial& material = *Materials.Get(i);
        // The description is the element's own text. It may be empty, and the element is then
        // still written for what follows.
        XML::TElement* element = AddPlainTextElement(Parent, Name, material.GetDescription());
        const std::string title = material.GetTitle();
        const std::string uri = material.GetURI();
        const std::string notes = material.GetNotes();
        // With only a description there is nothing to cite, so the element ends here without a
        // citation.
        if (title.empty() && uri.empty() && notes.empty())
            continue;
        XML::TElement* citation = element->AddElement("citation");
        // A DDI citation must have a titlStmt with a titl, so both are written even for an empty
        // title. A material with just a URI gives an empty titl followed by a holdings element
        // that carries the URI.
        AddPlainTextElement(citation->AddElement("titlStmt"), "titl", title);
        if (!uri.empty())
            citation->AddElement("holdings")->AddAttribute("URI", uri);
        if (!notes.empty())
            AddPlainTextElement(citation, "notes", notes);
    }
}

void AddOthrStdyMat(const Palvoro::TStudy& Study, XML::TElement* Parent)
{
    const Palvoro::TOtherStudyMaterials& materials = *Study.GetStudyDescription().GetOtherStudyMaterials();
    if (!materials.HasContent())
        return;
    XML::TElement* element = Parent->AddElement("othrStdyMat");
    // The four lists share one layout and differ only in the element name; an empty list adds
    // nothing.
    AddOtherMaterials(*materials.GetRelatedMaterials(), element, "relMat");
    AddOtherMaterials(*materials.GetRelatedStudies(), element, "relStdy");
    AddOtherMaterials(*materials.GetRelatedPublications(), element, "relPubl");
    AddOtherMaterials(*materials.GetReferences(), element, "othRefs");
}

} // namespace

std::string GetStudyCitationIDNo(const Palvoro::TStudy& Study)
{
    // Returned as entered, with no characters removed. GetPlainCodeBookID tries it before its
    // other candidates and passes it through MakeValidID, so it need not be usable as an ID here.
    return Study.GetStudyDescription().GetCitation()->GetTitleStatement()->GetIDNumber();
}

void AddStdyDscr(const Palvoro::TStudy& Study, const TParams& Params, const std::string& IDText,
                 XML::TElement* Parent)
{
    const Palvoro::TStudyDescription& description = Study.GetStudyDescription();
    XML::TElement* element = Parent->AddElement("stdyDscr");
    // IDText is the plain codebook ID the caller worked out, handed on to the citation. Unlike the
    // data access and related material sections, the citation is not tested for content in this
    // file.
    AddCitation(Study, Params, IDText, element, "citation", *description.GetCitation(), true);
    AddStdyInfo(*description.GetScope(), element);
    AddMethod(*description.GetMethodology(), element);
    AddDataAccs(*description.GetAccessConditions(), element);
    AddOthrStdyMat(Study, element);
}

void GenerateOtherMat(const Palvoro::TStudy& Study, XML::TElement* Root)
{
    // These are the materials of the study as a whole, not those of its description that
    // AddOthrStdyMat writes. CreateDDIDocument calls this last, because otherMat follows the data
    // description in a codebook.
    const Palvoro::TOtherMaterials& materials = Study.GetOtherMaterials();
    for (int i = 0; i < materials.Count(); ++i) {
        const Palvoro::TOtherMaterial& material = *materials.Get(i);
        XML::TElement* element = Root->AddElement("otherMat");
        // Set on every element, as the list belongs to the study and not to a file or a variable.
        element->AddAttribute("level", "study");
        AddAttributeIfSet(element, "URI", material.GetURI());
        // Title, text and notes are direct children here, not parts of a citation as in
        // AddOtherMaterials, and each is left out when empty.
        if (const std::string title = material.GetTitle(); !title.empty())
            AddPlainTextElement(element, "labl", title);
        if (const std::string text = material.GetDescription(); !text.empty())
            AddPlainTextElement(element, "txt", text);
        if (const std::string notes = material.GetNotes(); !notes.empty())
            AddPlainTextElement(element, "notes", notes);
    }
}

} // namespace DDI
