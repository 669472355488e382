// The citation writer: a study's or document's citation, and the contact list it shares with
// the use statement.
#include <set>

#include "errorreport/ProgramIdentity.h"
#include "metaexport/impl/DDIWriters.h"
#include "palvoro/container/Study.h"
#include "palvoro/descriptions/Citation.h"
#include "palvoro/descriptions/DistributorStatement.h"
#include "palvoro/descriptions/Holdings.h"
#include "palvoro/descriptions/ProductionStatement.h"
#include "palvoro/descriptions/TitleStatement.h"
#include "palvoro/extinfo/MissingValues.h"
#include "palvoro/lists/Acknowledgments.h"
#include "palvoro/lists/Authors.h"
#include "palvoro/lists/Contacts.h"
#include "palvoro/lists/Distributors.h"
#include "palvoro/lists/Fundings.h"
#include "palvoro/lists/Producers.h"
#include "palvoro/texts/LinkedText.h"
#include "palvoro/texts/Version.h"
#include "core/StringUtils.h"
#include "xml/Element.h"

namespace DDI {

namespace {

// An empty value leaves the attribute out altogether, so callers can pass optional fields without
// testing them first.
void AddAttributeIfSet(XML::TElement* Element, const std::string& Name, const std::string& Value)
{
    if (!Value.empty())
        Element->AddAttribute(Name, Value);
}

// The titl element is written in every case: a study without a title gets the name of its file.
// IDText is only a fallback for the IDNo.
void AddTitlStmt(const Palvoro::TStudy& Study, const std::string& IDText, XML::TElement* Parent,
                 const Palvoro::TTitleStatement& Title)
{
    XML::TElement* statement = Parent->AddElement("titlStmt");
    std::string title = Title.GetTitle();
    // File names are UTF-8 here: the name part stands as it is.
    if (title.empty())
        title = Study.GetStudyFileName().GetName();
    AddPlainTextElement(statement, "titl", title);
    if (const std::string text = Title.GetSubTitle(); !text.empty())
        AddPlainTextElement(statement, "subTitl", text);
    if (const std::string text = Title.GetAlternativeTitle(); !text.empty())
        AddPlainTextElement(statement, "altTitl", text);
    if (const std::string text = Title.GetParallelTitle(); !text.empty())
        AddPlainTextElement(statement, "parTitl", text);
    // The citation's own number wins over IDText, and with both empty there is no IDNo element at
    // all.
    const std::string id = Title.GetIDNumber();
    if (!id.empty())
        AddPlainTextElement(statement, "IDNo", id);
    else if (!IDText.empty())
        AddPlainTextElement(statement, "IDNo", IDText);
}

// Authors and acknowledgments share one rspStmt, which is made only when at least one of the lists
// has an entry, so that no empty element is left in the citation.
void AddRspStmt(XML::TElement* Parent, const Palvoro::TCitation& Citation)
{
    const Palvoro::TAuthors& authors = *Citation.GetAuthors();
    const Palvoro::TAcknowledgments& acknowledgments = *Citation.GetAcknowledgments();
    if (authors.Count() < 1 && acknowledgments.Count() < 1)
        return;
    XML::TElement* statement = Parent->AddElement("rspStmt");
    for (int i = 0; i < authors.Count(); ++i) {
        const Palvoro::TAuthor author = authors.Get(i);
        XML::TElement* entry = AddPlainTextElement(statement, "AuthEnty", author.Name);
        AddAttributeIfSet(entry, "affiliation", author.Affiliation);
    }
    for (int i = 0; i < acknowledgments.Count(); ++i) {
        const Palvoro::TAcknowledgment acknowledgment = acknowledgments.Get(i);
        // Unlike an author, whose name is the text of the element itself, an acknowledgment holds
        // its name in a p child. The othId is made even without a name, so a role or affiliation
        // given alone is kept.
        XML::TElement* entry = statement->AddElement("othId");
        if (!acknowledgment.Name.IsEmpty())
            AddPlainTextElement(entry, "p", acknowledgment.Name);
        AddAttributeIfSet(entry, "role", acknowledgment.Role);
        AddAttributeIfSet(entry, "affiliation", acknowledgment.Affiliation);
    }
}

// Works in two passes: the first writes the agencies and collects their distinct grant numbers,
// the second writes the numbers. How many distinct ones there are decides the form. Two agencies
// that share "A1" give one grantNo without an agency; "A1" and "B2" give two, each naming its
// agency.
void AddFundings(XML::TElement* Parent, const Palvoro::TFundings& Fundings)
{
    std::set<std::string> grants;
    for (int i = 0; i < Fundings.Count(); ++i) {
        const Palvoro::TFunding funding = Fundings.Get(i);
        // An entry without an agency gets no fundAg, and its grant number is not counted in the
        // set either.
        if (funding.Agency.IsEmpty())
            continue;
        XML::TElement* agency = AddPlainTextElement(Parent, "fundAg", funding.Agency);
        AddAttributeIfSet(agency, "abbr", funding.Abbreviation);
        AddAttributeIfSet(agency, "role", funding.Role);
        grants.insert(funding.GrantNumber);
    }
    // The set also takes the empty number of an agency that has no grant. When that is its only
    // member there is nothing to write; next to a real number it stays and makes the size 2, so
    // that "A1" is then written with the agency it belongs to.
    if (grants.size() == 1 && grants.begin()->empty())
        grants.clear();
    // One number common to all the counted agencies needs no agency attribute to tell whose it is.
    if (grants.size() == 1) {
        AddPlainTextElement(Parent, "grantNo", *grants.begin());
        return;
    }
    if (grants.size() < 2)
        return;
    for (int i = 0; i < Fundings.Count(); ++i) {
        const Palvoro::TFunding funding = Fundings.Get(i);
        // The list is read afresh instead of the set, because the set no longer knows which agency
        // a number came from. A number is written only if an agency or abbreviation can name its
        // owner.
        if (funding.GrantNumber.IsEmpty() || (funding.Agency.IsEmpty() && funding.Abbreviation.IsEmpty()))
            continue;
        XML::TElement* grant = AddPlainTextElement(Parent, "grantNo", funding.GrantNumber);
        // The short form is preferred, and the agency's full name stands in when there is none.
        grant->AddAttribute("agency", (funding.Abbreviation.IsEmpty() ? funding.Agency : funding.Abbreviation).GetNarrow());
        AddAttributeIfSet(grant, "role", funding.Role);
    }
}

// The main citation gets its prodStmt even when the statement is empty, because the software
// element has to go somewhere; any other citation gets one only when there is content.
void AddProdStmt(const TParams& Params, XML::TElement* Parent, const Palvoro::TProductionStatement& Statement,
                 bool MainCitation)
{
    if (!MainCitation && !Statement.HasContent())
        return;
    XML::TElement* production = Parent->AddElement("prodStmt");
    const Palvoro::TProducers& producers = *Statement.GetProducers();
    for (int i = 0; i < producers.Count(); ++i) {
        const Palvoro::TProducer producer = producers.Get(i);
        XML::TElement* element = AddPlainTextElement(production, "producer", producer.Name);
        AddAttributeIfSet(element, "abbr", producer.Abbreviation);
        AddAttributeIfSet(element, "affiliation", producer.Affiliation);
        AddAttributeIfSet(element, "role", producer.Role);
    }
    if (const std::string copyright = Statement.GetCopyright(); !copyright.empty())
        AddPlainTextElement(production, "copyright", copyright);
    // A year is enough for the date to be written. The same text goes into the element and its
    // date attribute, so the two cannot differ.
    const Utils::TDate date = Statement.GetProductionDate();
    if (date.HasYear())
        AddPlainTextElement(production, "prodDate", date.ToString())->AddAttribute("date", date.ToString());
    AddLinkedTextElement(production, "prodPlac", Statement.GetProductionPlace(), false);
    if (MainCitation) {
        XML::TElement* software = AddPlainTextElement(production, "software", Params.ProgramName);
        software->AddAttribute("version", Params.ProgramVersion);
        // The preprocessor replaces __DATE__ with the day this source file is compiled, month name
        // first, hence the conversion.
        software->AddAttribute("date", ConvertCompileDate(__DATE__));
    }
    AddFundings(production, *Statement.GetFundings());
}

// Here the main citation has no special case: a statement without content adds nothing. The child
// elements follow the order of the steps below.
void AddDistStmt(XML::TElement* Parent, const Palvoro::TDistributorStatement& Statement)
{
    if (!Statement.HasContent())
        return;
    XML::TElement* distribution = Parent->AddElement("distStmt");
    const Palvoro::TDistributors& distributors = *Statement.GetDistributors();
    for (int i = 0; i < distributors.Count(); ++i) {
        const Palvoro::TDistributor distributor = distributors.Get(i);
        XML::TElement* element = AddPlainTextElement(distribution, "distrbtr", distributor.Name);
        AddAttributeIfSet(element, "abbr", distributor.Abbreviation);
        AddAttributeIfSet(element, "affiliation", distributor.Affiliation);
        AddAttributeIfSet(element, "URI", distributor.URI);
    }
    AddContacts(distribution, *Statement.GetContacts());
    // The abbreviation and affiliation are attributes of the depositr element, so they are written
    // only when the depositor has a name.
    if (const std::string name = Statement.GetDepositorName(); !name.empty()) {
        XML::TElement* depositor = AddPlainTextElement(distribution, "depositr", name);
        AddAttributeIfSet(depositor, "abbr", Statement.GetDepositorAbbreviation());
        AddAttributeIfSet(depositor, "affiliation", Statement.GetDepositorAffiliation());
    }
    // Both dates stand in the date attribute alone and the element has no text, unlike prodDate
    // above.
    if (const Utils::TDate date = Statement.GetDepositDate(); !Palvoro::IsMissingDate(date))
        distribution->AddElement("depDate")->AddAttribute("date", date.ToString());
    if (const Utils::TDate date = Statement.GetDistributionDate(); !Palvoro::IsMissingDate(date))
        distribution->AddElement("distDate")->AddAttribute("date", date.ToString());
}

} // namespace

// Adds one contact element per entry straight under Parent, without an element around the list, so
// the caller chooses where the contacts belong. An empty list adds nothing.
void AddContacts(XML::TElement* Parent, const Palvoro::TContacts& Contacts)
{
    for (int i = 0; i < Contacts.Count(); ++i) {
        const Palvoro::TContact contact = Contacts.Get(i);
        XML::TElement* element = AddPlainTextElement(Parent, "contact", contact.Name);
        AddAttributeIfSet(element, "affiliation", contact.Affiliation);
        AddAttributeIfSet(element, "URI", contact.URI);
        AddAttributeIfSet(element, "email", contact.EMail);
    }
}

void AddHoldings(XML::TElement* Parent, const Palvoro::THoldings& Holdings)
{
    if (!Holdings.HasContent())
        return;
    // Only the text goes through TrimRightUTF8; the attributes are passed on as they are stored.
    XML::TElement* element = AddPlainTextElement(Parent, "holdings", TrimRightUTF8(Holdings.GetText()));
    AddAttributeIfSet(element, "location", Holdings.GetLocation());
    AddAttributeIfSet(element, "callno", Holdings.GetCallNumber());
    AddAttributeIfSet(element, "URI", Holdings.GetURI());
}

std::string ConvertCompileDate(const std::string& DateText) { return Shell::BuildDateFromCompileDate(DateText); }

// Name is the element to create, so one writer serves both "citation" and "docSrc". MainCitation
// forces the element out even without content and adds the software element through AddProdStmt.
// The steps run in the order in which the DDI format expects the children of a citation, so a new
// part has to go in at its own place, not at the end.
void AddCitation(const Palvoro::TStudy& Study, const TParams& Params, const std::string& IDText,
                 XML::TElement* Parent, const std::string& Name, const Palvoro::TCitation& Citation,
                 bool MainCitation)
{
    if (!MainCitation && !Citation.HasContent())
        return;
    XML::TElement* citation = Parent->AddElement(Name);
    AddTitlStmt(Study, IDText, citation, *Citation.GetTitleStatement());
    AddRspStmt(citation, Citation);
    AddProdStmt(Params, citation, *Citation.GetProductionStatement(), MainCitation);
    AddDistStmt(citation, *Citation.GetDistributorStatement());
    const std::string seriesURI = Citation.GetSeriesURI();
    const std::string seriesName = Citation.GetSeriesName();
    const Palvoro::TLinkedText seriesInformation = Citation.GetSeriesInformation();
    // The serStmt is the parent of the series texts, so it has to exist before them, and the test
    // covers all three parts to avoid an empty one. A URI alone gives an element with just that
    // attribute.
    if (!seriesURI.empty() || !seriesName.empty() || seriesInformation.HasContent()) {
        XML::TElement* series = citation->AddElement("serStmt");
        AddAttributeIfSet(series, "URI", seriesURI);
        if (!seriesName.empty())
            AddPlainTextElement(series, "serName", seriesName);
        AddLinkedTextElement(series, "serInfo", seriesInformation, false);
    }
    AddVerStmt(citation, *Citation.GetVersion());
    AddLinkedTextElement(citation, "biblCit", Citation.GetBiblCitation(), false);
    AddHoldings(citation, *Citation.GetHoldings());
    AddLinkedTextElement(citation, "notes", Citation.GetNotes(), false);
}

} // namespace DDI
