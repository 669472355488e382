// The external resources of a study as Dublin Core in RDF/XML.
#include "metaexport/DublinCoreExport.h"

#include <algorithm>
#include <cstring>

#include "core/TypeConversion.h"
#include "metaexport/impl/DDIWriters.h"
#include "palvoro/container/Study.h"
#include "palvoro/container/impl/StudyImpl.h"
#include "palvoro/resources/ExternalResources.h"
#include "palvoro/resources/ResDescParts.h"
#include "palvoro/resources/ResourceDescription.h"
#include "palvoro/resources/impl/ExternalResourcesImpl.h"
#include "platform/AsciiCase.h"
#include "xml/Document.h"
#include "xml/Element.h"

namespace DublinCore {

namespace {

// Pads one digit: 7 gives "07", 12 gives "12". A negative value would come out as "0-1", so
// FormatDCDate tests the hours first and lifts negative minutes to 0.
std::string TwoDigits(int Value) { return (Value < 10 ? "0" : "") + TypeConversion::ToString(Value); }

void AddPlainText(XML::TElement* Parent, const std::string& Name, const std::string& Text)
{
    // AddPlainTextElement writes an element for an empty text too, so this test is what keeps
    // unset fields out of the description.
    if (!Text.empty())
        DDI::AddPlainTextElement(Parent, Name, Text);
}

void AddMLText(XML::TElement* Parent, const std::string& Name, const Palvoro::TMLString& Text)
{
    AddPlainText(Parent, Name, Text.GetText());
}

// Each entry becomes an element of its own under the same name: three creators give three
// dc:creator elements. Empty entries drop out in AddPlainText.
void AddMLTextList(XML::TElement* Parent, const std::string& Name, const Palvoro::TStringList& List)
{
    for (int i = 0; i < List.Count(); ++i)
        AddMLText(Parent, Name, List.Get(i));
}

const char* const HexDigits = "0123456789ABCDEF";

// The path as a URI path: every byte but the unreserved characters, "/" and (when Colon) ":"
// as %XX, so that a blank, "#", "%" or "?" in a file name stays part of the path; UTF-8 stays
// UTF-8.
std::string PercentEncodedPath(const std::string& Path, bool Colon)
{
    std::string encoded;
    for (const char c : Path) {
        // Through unsigned char the shift yields 0 to 15 also for bytes above 0x7F, where a signed
        // char would give a negative index. An "é" is the bytes C3 A9 and becomes "%C3%A9".
        const auto byte = static_cast<unsigned char>(c);
        // strchr also finds the terminating zero of its string, so without the test for '\0' a
        // zero byte would pass as an unreserved character.
        if (platform::IsAsciiAlnum(c))
            encoded += c;
        else if ((std::strchr("-._~/", c) != nullptr || (Colon && c == ':')) && c != '\0')
            encoded += c;
        else
            encoded += {'%', HexDigits[byte >> 4], HexDigits[byte & 0x0F]};
    }
    return encoded;
}

// A file resource's address. A name from a Windows study keeps its drive letter or server, and
// any other absolute name is a file: URI. A relative name stays relative, resolved against the
// place of the RDF file itself, so that the description moves with the files it describes;
// its ":" is encoded too, lest the first segment read as a URI scheme.
std::string FileURI(const Palvoro::TResourceDescription& Description)
{
    std::string stored = Description.GetFile().GetFullName();
    if (stored.empty())
        return {};
    // Tested before the replacement below, since afterwards there are no backslashes left to find.
    const bool unc = stored.rfind("\\\\", 0) == 0;
    const bool drive = stored.size() >= 2 && platform::IsAsciiLetter(stored[0]) && stored[1] == ':';
    std::replace(stored.begin(), stored.end(), '\\', '/');
    if (unc)
        return "file:" + PercentEncodedPath(stored, true);
    if (drive)
        return "file:///" + PercentEncodedPath(stored, true);
    if (stored.front() == '/')
        return "file://" + PercentEncodedPath(stored, true);
    // For example, docs\q:1.pdf becomes docs/q%3A1.pdf.
    return PercentEncodedPath(stored, false);
}

} // namespace

// A missing month or day is written as 01, so the text does not show how exact the stored date
// was: the year 2004 alone gives 2004-01-01. The time follows only when the hour is not negative,
// without a time zone: March 2004 at hour 9, with neither day nor minutes, gives 2004-03-01T09:00.
// The callers here test IsSet first.
std::string FormatDCDate(const Palvoro::TDate& Date)
{
    const Utils::TDate date = Date.GetDate();
    std::string text = TypeConversion::ToString(date.GetYear());
    text += "-" + (date.HasMonth() ? TwoDigits(date.GetMonth()) : std::string("01"));
    text += "-" + (date.HasDay() ? TwoDigits(date.GetDay()) : std::string("01"));
    if (Date.GetHours() >= 0)
        text += "T" + TwoDigits(Date.GetHours()) + ":" + TwoDigits(std::max(Date.GetMinutes(), 0));
    return text;
}

namespace {

void AddDate(XML::TElement* Parent, const std::string& Name, const Palvoro::TDate& Date)
{
    if (Date.IsSet())
        Parent->AddElement(Name, FormatDCDate(Date));
}

void AddDateList(XML::TElement* Parent, const std::string& Name, const Palvoro::TDateList& List)
{
    for (int i = 0; i < List.Count(); ++i)
        AddDate(Parent, Name, List.Get(i));
}

// Joins the two ends with "/", as in 2004-01-01/2005-12-31. A start alone is written without the
// slash, an end alone keeps it, as in /2005-12-31.
void AddDateRange(XML::TElement* Parent, const std::string& Name, const Palvoro::TDateRange& Range)
{
    const Palvoro::TDate start = Range.GetStartDate();
    const Palvoro::TDate end = Range.GetEndDate();
    if (!start.IsSet() && !end.IsSet())
        return;
    std::string text = start.IsSet() ? FormatDCDate(start) : std::string();
    if (end.IsSet())
        text += "/" + FormatDCDate(end);
    Parent->AddElement(Name, text);
}

// Properties go out in the order of the calls below, and the helpers skip what is empty or unset.
// The caller owns the element until it hands it to a document.
std::unique_ptr<XML::TElement> CreateDescription(Palvoro::TExtResDef& Definition)
{
    auto element = std::make_unique<XML::TElement>("rdf:Description");
    const Palvoro::TResourceDescriptionPointer pointer = Definition.GetResourceDescription();
    const Palvoro::TResourceDescription& d = *pointer;
    // File names are UTF-8 on this platform; a web address is written as it is stored.
    const std::string about = d.IsFile() ? FileURI(d) : d.GetURI().GetText();
    // Without rdf:about the description is a blank node in RDF: its properties are still written,
    // but they name no file or address.
    if (!about.empty())
        element->AddAttribute("rdf:about", about);
    XML::TElement* e = element.get();
    AddPlainText(e, "rdf:label", Definition.GetLabel());
    AddMLText(e, "dc:title", d.GetTitles().GetTitle());
    AddMLTextList(e, "dcterms:alternative", d.GetTitles().GetAlternativeTitle());
    AddMLText(e, "dc:description", d.GetDescription().GetText());
    AddMLText(e, "dcterms:tableOfContents", d.GetDescription().GetTableOfContents());
    AddMLText(e, "dcterms:abstract", d.GetDescription().GetAbstract());
    AddMLTextList(e, "dc:creator", d.GetCreators());
    AddMLTextList(e, "dc:subject", d.GetSubjects().GetSubject());
    AddMLTextList(e, "dc:publisher", d.GetPublishers());
    AddMLTextList(e, "dc:contributor", d.GetContributors());
    const Palvoro::TResDescDates& dates = d.GetDates();
    AddDateList(e, "dc:date", dates.GetDate());
    AddDate(e, "dcterms:created", dates.GetDateCreated());
    AddDateRange(e, "dcterms:valid", dates.GetDateValid());
    AddDateRange(e, "dcterms:available", dates.GetDateAvailable());
    AddDate(e, "dcterms:issued", dates.GetDateIssued());
    AddDateList(e, "dcterms:modified", dates.GetDateModified());
    AddDate(e, "dcterms:dateAccepted", dates.GetDateAccepted());
    AddDate(e, "dcterms:dateCopyrighted", dates.GetDateCopyrighted());
    AddDate(e, "dcterms:dateSubmitted", dates.GetDateSubmitted());
    AddMLText(e, "dc:format", d.GetFormat().GetText());
    AddMLText(e, "dcterms:extent", d.GetFormat().GetFormatExtent());
    AddMLText(e, "dcterms:medium", d.GetFormat().GetFormatMedium());
    AddMLTextList(e, "dc:type", d.GetTypes());
    AddMLTextList(e, "dc:identifier", d.GetIdentifiers().GetIdentifier());
    AddMLText(e, "dcterms:bibliographicCitation", d.GetIdentifiers().GetBibliographicCitation());
    AddMLTextList(e, "dc:source", d.GetSources());
    AddMLTextList(e, "dc:language", d.GetLanguages());
    AddMLTextList(e, "dc:coverage", d.GetCoverage().GetText());
    AddMLTextList(e, "dcterms:spatial", d.GetCoverage().GetSpatialCoverage());
    AddMLTextList(e, "dcterms:temporal", d.GetCoverage().GetTemporalCoverage());
    AddMLText(e, "dcterms:audience", d.GetAudience().GetText());
    AddMLText(e, "dcterms:educationLevel", d.GetAudience().GetEducationLevel());
    AddMLText(e, "dcterms:mediator", d.GetAudience().GetMediator());
    AddMLTextList(e, "dc:rights", d.GetRights().GetText());
    const Palvoro::TRelations& r = d.GetRelations();
    AddMLTextList(e, "dc:relation", r.GetRelation());
    AddMLTextList(e, "dcterms:isVersionOf", r.GetIsVersionOf());
    AddMLTextList(e, "dcterms:hasVersion", r.GetHasVersion());
    AddMLTextList(e, "dcterms:isReplacedBy", r.GetIsReplacedBy());
    AddMLTextList(e, "dcterms:replaces", r.GetReplaces());
    AddMLTextList(e, "dcterms:isRequiredBy", r.GetIsRequiredBy());
    AddMLTextList(e, "dcterms:requires", r.GetRequires());
    AddMLTextList(e, "dcterms:isPartOf", r.GetIsPartOf());
    AddMLTextList(e, "dcterms:hasPart", r.GetHasPart());
    AddMLTextList(e, "dcterms:isReferencedBy", r.GetIsReferencedBy());
    AddMLTextList(e, "dcterms:references", r.GetReferences());
    AddMLTextList(e, "dcterms:isFormatOf", r.GetIsFormatOf());
    AddMLTextList(e, "dcterms:hasFormat", r.GetHasFormat());
    AddMLTextList(e, "dcterms:conformsTo", r.GetConformsTo());
    return element;
}

// Goes through the group tree depth first, a group's own resources before those of its subgroups.
// The descriptions all land directly under Root, so neither the groups nor their nesting appear in
// the RDF.
void AddGroupDescriptions(XML::TElement* Root, const Palvoro::TExtResGroupDef& Group)
{
    // AddElement takes a raw pointer, and release passes the ownership on with it; the temporary
    // unique_ptr would otherwise delete an element that is part of the tree.
    for (int i = 0; i < Group.ExtResCount(); ++i)
        Root->AddElement(CreateDescription(*Group.GetExtRes(i).GetDef()).release());
    for (int i = 0; i < Group.ExtResGroupCount(); ++i)
        AddGroupDescriptions(Root, *Group.GetExtResGroup(i).GetDef());
}

// Root receives a plain pointer to the element that the returned document holds, so it is valid
// only while that document lives. It has to be read before release empties the local unique_ptr.
std::unique_ptr<XML::TDocument> NewDocument(XML::TElement*& Root)
{
    auto root = std::make_unique<XML::TElement>("rdf:RDF");
    // CreateDescription writes its names with these prefixes and declares none itself, so a new
    // prefix there needs its namespace here.
    root->AddAttribute("xmlns:rdf", "http://www.w3.org/1999/02/22-rdf-syntax-ns#");
    root->AddAttribute("xmlns:dc", "http://purl.org/dc/elements/1.1/");
    root->AddAttribute("xmlns:dcterms", "http://purl.org/dc/terms/");
    Root = root.get();
    return std::make_unique<XML::TDocument>(root.release());
}

} // namespace

std::unique_ptr<XML::TDocument> CreateDublinCoreDocument(const Palvoro::TStudy& Study)
{
    XML::TElement* root = nullptr;
    auto document = NewDocument(root);
    const Palvoro::TExternalResources& resources = Study.GetExternalResources();
    // Resources outside the groups come first. A study with no resources gives a document with
    // just the rdf:RDF element.
    for (int i = 0; i < resources.ExtResCount(); ++i)
        root->AddElement(CreateDescription(*resources.GetExtRes(i).GetDef()).release());
    for (int i = 0; i < resources.ExtResGroupCount(); ++i)
        AddGroupDescriptions(root, *resources.GetExtResGroup(i).GetDef());
    return document;
}

std::unique_ptr<XML::TDocument> CreateDublinCoreDocument(Palvoro::TExtResDef& Definition)
{
    XML::TElement* root = nullptr;
    auto document = NewDocument(root);
    root->AddElement(CreateDescription(Definition).release());
    return document;
}

void ExportDublinCore(const Palvoro::TStudy& Study, const FileUtils::TFileName& FileName)
{
    // The check comes before the document is built, so a refused export raises EMetaExportError
    // without touching the target. The false below leaves indentation on.
    DDI::RefuseOwnFile(Study.OwnFileRefusal({FileName}));
    DDI::WriteDocumentFile(*CreateDublinCoreDocument(Study), FileName, false);
}

// A definition with no container, or whose container has no study, skips the check and goes
// straight to the write.
void ExportDublinCore(Palvoro::TExtResDef& Definition, const FileUtils::TFileName& FileName)
{
    // A definition of a study's own reaches it through its container.
    if (const PalvoroImpl::TExternalResourcesImpl* container = Definition.GetImpl()->GetContainer())
        if (const PalvoroImpl::TStudyImpl* study = container->GetStudy())
            DDI::RefuseOwnFile(study->OwnFileRefusal({FileName}));
    DDI::WriteDocumentFile(*CreateDublinCoreDocument(Definition), FileName, false);
}

} // namespace DublinCore
