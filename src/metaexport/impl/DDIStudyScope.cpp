// The study information and methodology sections of the study description, and the keyword
// writer that the variables' concepts share.
#include "metaexport/impl/DDIWriters.h"
#include "palvoro/descriptions/Methodology.h"
#include "palvoro/descriptions/StudyScope.h"
#include "palvoro/descriptions/SummaryDataDescription.h"
#include "palvoro/extinfo/MissingValues.h"
#include "palvoro/lists/Countries.h"
#include "palvoro/lists/DataCollectors.h"
#include "palvoro/lists/Keywords.h"
#include "palvoro/lists/TimeSpans.h"
#include "palvoro/texts/LinkedText.h"
#include "palvoro/texts/LinkedTextList.h"
#include "xml/Element.h"

namespace DDI {

namespace {

// Writes the stdyInfo and method sections of the study description, along with the keyword and
// time span elements they are made of. AddStdyInfo and AddMethod are the entries for the study:
// each stops at once when its source has no content, then passes the parts to the smaller writers
// in the order the DDI format expects. Where it is only known afterwards whether a wrapper got any
// children, the wrapper is made first and removed again if it stayed empty. AddKeywords serves any
// element name, so the same code writes keywords, topic classifications and concepts.
void AddAttributeIfSet(XML::TElement* Element, const std::string& Name, const std::string& Value)
{
    if (!Value.empty())
        Element->AddAttribute(Name, Value);
}

} // namespace

void AddKeywords(const Palvoro::TKeywords& Keywords, XML::TElement* Parent, const std::string& Name)
{
    for (int i = 0; i < Keywords.Count(); ++i) {
        const Palvoro::TKeyword keyword = Keywords.Get(i);
        // A keyword without text is skipped together with its vocabulary, which would describe
        // nothing.
        if (keyword.Text.IsEmpty())
            continue;
        XML::TElement* element = AddPlainTextElement(Parent, Name, keyword.Text);
        AddAttributeIfSet(element, "vocab", keyword.Vocab);
        AddAttributeIfSet(element, "vocabURI", keyword.VocabURI);
    }
}

void AddTimeSpan(XML::TElement* Parent, const std::string& Name, const Utils::TDate& Start, const Utils::TDate& End,
                 const std::string& Cycle)
{
    // The start decides: a span with only an end date is not written at all.
    if (Palvoro::IsMissingDate(Start))
        return;
    XML::TElement* first = Parent->AddElement(Name);
    first->AddAttribute("date", Start.ToString());
    // A span has no element of its own in DDI, so it becomes one or two siblings of the same name.
    // A start without an end gives one element with the event "single"; a start and an end give
    // two, "start" and then "end".
    if (Palvoro::IsMissingDate(End)) {
        first->AddAttribute("event", "single");
    } else {
        first->AddAttribute("event", "start");
        XML::TElement* second = Parent->AddElement(Name);
        second->AddAttribute("date", End.ToString());
        second->AddAttribute("event", "end");
        // The cycle goes on both elements, so that the end can be matched to its start when
        // several spans follow one another.
        AddAttributeIfSet(second, "cycle", Cycle);
    }
    AddAttributeIfSet(first, "cycle", Cycle);
}

void AddTimeSpans(XML::TElement* Parent, const std::string& Name, const Palvoro::TTimeSpans& Spans)
{
    for (int i = 0; i < Spans.Count(); ++i)
        AddTimeSpan(Parent, Name, Spans.GetStart(i), Spans.GetEnd(i), Spans.GetCycle(i));
}

void AddSumDscr(const Palvoro::TSummaryDataDescription& Description, XML::TElement* Parent)
{
    if (!Description.HasContent())
        return;
    XML::TElement* summary = Parent->AddElement("sumDscr");
    // Periods covered and collection dates share one layout; only the element name tells them
    // apart.
    AddTimeSpans(summary, "timePrd", *Description.GetTimePeriods());
    AddTimeSpans(summary, "collDate", *Description.GetCollectionDates());
    const Palvoro::TCountries& countries = *Description.GetCountries();
    for (int i = 0; i < countries.Count(); ++i) {
        const Palvoro::TCountry country = countries.Get(i);
        // The element is made for every country in the list, and the abbreviation is added only
        // when there is one.
        AddAttributeIfSet(AddPlainTextElement(summary, "nation", country.Name), "abbr", country.Abbreviation);
    }
    AddLinkedTextListElements(summary, "geogCover", *Description.GetGeographicCoverage());
    AddLinkedTextListElements(summary, "geogUnit", *Description.GetGeographicUnit());
    AddLinkedTextElement(summary, "anlyUnit", Description.GetAnalysisUnit(), false);
    // Written as a plain linked list, so these universe elements have no "clusion" attribute,
    // unlike the one AddUniverse makes.
    AddLinkedTextListElements(summary, "universe", *Description.GetUniverse());
    AddLinkedTextElement(summary, "dataKind", Description.GetDataKind(), false);
}

void AddStdyInfo(const Palvoro::TStudyScope& Scope, XML::TElement* Parent)
{
    if (!Scope.HasContent())
        return;
    XML::TElement* information = Parent->AddElement("stdyInfo");
    // AddKeywords makes no wrapper, so the test is made here; without it a study with neither list
    // would get an empty subject.
    if (Scope.GetKeywords()->HasContent() || Scope.GetTopicClassifications()->HasContent()) {
        XML::TElement* subject = information->AddElement("subject");
        AddKeywords(*Scope.GetKeywords(), subject, "keyword");
        AddKeywords(*Scope.GetTopicClassifications(), subject, "topcClas");
    }
    AddLinkedTextElement(information, "abstract", Scope.GetAbstract(), false);
    AddSumDscr(*Scope.GetSummaryDataDescription(), information);
    AddLinkedTextElement(information, "notes", Scope.GetNotes(), false);
}

void AddMethod(const Palvoro::TMethodology& Methodology, XML::TElement* Parent)
{
    if (!Methodology.HasContent())
        return;
    XML::TElement* method = Parent->AddElement("method");
    // Made before it is known whether any collection detail is set, as HasContent may be true for
    // the notes or the analysis alone. It is checked and removed below.
    XML::TElement* collection = method->AddElement("dataColl");
    AddLinkedTextElement(collection, "timeMeth", Methodology.GetTimeMethod(), false);
    const Palvoro::TDataCollectors& collectors = *Methodology.GetDataCollectors();
    for (int i = 0; i < collectors.Count(); ++i) {
        const Palvoro::TDataCollector collector = collectors.Get(i);
        // Name, abbreviation and affiliation stay together on one element for each collector, and
        // the name may be empty.
        XML::TElement* element = AddPlainTextElement(collection, "dataCollector", collector.Name);
        AddAttributeIfSet(element, "abbr", collector.Abbreviation);
        AddAttributeIfSet(element, "affiliation", collector.Affiliation);
    }
    AddLinkedTextElement(collection, "frequenc", Methodology.GetFrequency(), false);
    AddLinkedTextListElements(collection, "sampProc", *Methodology.GetSampling());
    AddLinkedTextElement(collection, "deviat", Methodology.GetDeviations(), false);
    AddLinkedTextElement(collection, "collMode", Methodology.GetCollectionMethod(), false);
    AddLinkedTextElement(collection, "resInstru", Methodology.GetResearchInstrument(), false);
    XML::TElement* sources = collection->AddElement("sources");
    // The null result means that nothing was added, so the empty wrapper is taken out. This has to
    // come before the element count below: a leftover sources element would count as content and
    // keep an otherwise empty dataColl. The pointer is not used after the removal.
    if (AddLinkedTextElement(sources, "dataSrc", Methodology.GetSources(), false) == nullptr)
        collection->RemoveElement(sources);
    AddLinkedTextElement(collection, "collSitu", Methodology.GetCollectionSituation(), false);
    AddLinkedTextElement(collection, "actMin", Methodology.GetMinimizeLossActions(), false);
    AddLinkedTextElement(collection, "ConOps", Methodology.GetControlOperations(), false);
    AddLinkedTextElement(collection, "weight", Methodology.GetWeighting(), false);
    AddLinkedTextElement(collection, "cleanOps", Methodology.GetCleaningOperations(), false);
    // Counts child elements, so one entry of any kind keeps the wrapper.
    if (collection->GetElementCount() == 0)
        method->RemoveElement(collection);
    // The notes stand between dataColl and anlyInfo because that is their place in the format;
    // moving them to the end would break the order.
    AddLinkedTextElement(method, "notes", Methodology.GetNotes(), false);
    XML::TElement* analysis = method->AddElement("anlyInfo");
    AddLinkedTextElement(analysis, "respRate", Methodology.GetResponseRate(), false);
    AddLinkedTextElement(analysis, "EstSmpErr", Methodology.GetSamplingErrorEstimates(), false);
    AddLinkedTextElement(analysis, "dataAppr", Methodology.GetDataAppraisal(), false);
    // The same check as for dataColl: with no response rate, sampling error or appraisal there is
    // no anlyInfo.
    if (analysis->GetElementCount() == 0)
        method->RemoveElement(analysis);
    AddLinkedTextElement(method, "stdyClas", Methodology.GetStudyClass(), false);
}

} // namespace DDI
