// The summary data description, the study scope and the methodology read from XML with a test
// owner: round trips with unknown content and children out of order, the wrappers that tell
// equal lists apart, and one table per section over its fields.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "palvoro/descriptions/Methodology.h"
#include "palvoro/descriptions/StudyScope.h"
#include "palvoro/descriptions/SummaryDataDescription.h"
#include "palvoro/descriptions/impl/MethodologyImpl.h"
#include "palvoro/descriptions/impl/StudyScopeImpl.h"
#include "palvoro/descriptions/impl/SummaryDataDescriptionImpl.h"
#include "palvoro/lists/Countries.h"
#include "palvoro/lists/DataCollectors.h"
#include "palvoro/lists/Keywords.h"
#include "palvoro/lists/TimeSpans.h"
#include "palvoro/lists/impl/TimeSpansImpl.h"
#include "palvoro/texts/LinkedText.h"
#include "palvoro/texts/LinkedTextList.h"
#include "tests/core/InternalErrorCatcher.h"
#include "tests/palvoro/TestOwner.h"
#include "tests/palvoro/descriptions/CitationTesting.h"
#include "tests/palvoro/variables/VarDocTesting.h"

namespace {

using Palvoro::TLinkedText;
using Testing::DateText;
using Testing::Normalized;
using Testing::ParseElement;
using Testing::Written;

using TOwner = Testing::TTestOwner<>;

// Parses Text, builds the implementation on that element and hands it to a handle that owns it.
// The implementation is given the address of Owner, so Owner has to outlive the returned section.
template <typename THandle, typename TImpl>
std::unique_ptr<THandle> Read(TOwner& Owner, const std::string& Text)
{
    return std::make_unique<THandle>(std::make_unique<TImpl>(&Owner, ParseElement(Text)));
}

// Builds the section without an element, so it starts with no content. EachFieldAlone gets an
// instance of this template as its MakeNew.
template <typename THandle, typename TImpl>
std::unique_ptr<THandle> New(TOwner& Owner)
{
    return std::make_unique<THandle>(std::make_unique<TImpl>(&Owner));
}

// These hold pointers to the three instances of Read, so a test names a section once instead of
// giving both template arguments at each call.
auto ReadSumDataDesc = Read<Palvoro::TSummaryDataDescription, PalvoroImpl::TSummaryDataDescriptionImpl>;
auto ReadScope = Read<Palvoro::TStudyScope, PalvoroImpl::TStudyScopeImpl>;
auto ReadMethodology = Read<Palvoro::TMethodology, PalvoroImpl::TMethodologyImpl>;

// A free-standing list of one span with the cycle Cycle.
Palvoro::TTimeSpans OneSpan(const std::string& Cycle)
{
    // The owner and the list read with it both end with this function. What is returned is
    // therefore built on a copy, which has to stand without either of them.
    TOwner owner;
    // Cycle is pasted into the attribute as it is, so it must not contain quotes or markup
    // characters.
    PalvoroImpl::TTimeSpansImpl read(&owner, ParseElement("<TimeSpans><TimeSpan Cycle=\"" + Cycle + "\"/></TimeSpans>"));
    return Palvoro::TTimeSpans(std::make_unique<PalvoroImpl::TTimeSpansImpl>(read));
}

// An empty Text still adds an item, so the result is then a list of one text without content and
// not an empty list. The methodology round trip uses that difference.
Palvoro::TLinkedTextList OneText(const std::string& Text)
{
    Palvoro::TLinkedTextList list;
    list.Add(TLinkedText(Text));
    return list;
}

// One row of a field table: what setting the field alone writes inside the section's element,
// how to set it and whether its getter gives anything.
template <typename TSection>
struct TField {
    // Only the child markup, without the section's own tags, which EachFieldAlone puts around it.
    // It also labels the row in failure messages.
    std::string Written;
    std::function<void(TSection&)> Set;
    // Called for each row of the table, not just its own, so it must give false on a section in
    // which only another field is set.
    std::function<bool(const TSection&)> Has;
};

// Each row gets a new owner and a new section, sets its one field and then asks the getters of the
// whole table. With the 18 rows of the methodology that makes 18 sections and 18 * 18 = 324 getter
// checks, so a setter that also fills a neighbouring field is found.
template <typename TSection, typename TNew>
void EachFieldAlone(const std::string& Name, const std::vector<TField<TSection>>& Fields, TNew MakeNew)
{
    for (const auto& field : Fields) {
        // Declared before the section and so destroyed after it. Being new for each row, it also
        // starts the change count afresh.
        TOwner owner;
        auto section = MakeNew(owner);
        // A section without content has no element, which shows as "(null)". This start value ties
        // what is written further down to the one setter call.
        EXPECT_EQ(Written(*section), "(null)");
        field.Set(*section);
        // A linked-text list reports its clearing and its items, the others one change.
        EXPECT_GE(owner.ChangeCount(), 1) << field.Written;
        // The whole element is compared, so an extra child or attribute fails the row just as a
        // missing one does.
        EXPECT_EQ(Written(*section), Normalized("<" + Name + ">" + field.Written + "</" + Name + ">"));
        // Rows are told apart by address: other and field both refer into Fields, and the
        // addresses are equal for the same row only. Looping over copies would make the comparison
        // false for every row.
        for (const auto& other : Fields)
            EXPECT_EQ(other.Has(*section), &other == &field) << field.Written << " / " << other.Written;
    }
}

TEST(SummaryDataDescription, RoundTripKeepsUnknownContentAndTellsTheSpanListsApart)
{
    TOwner owner;
    // The same text goes directly under the section, into "CollDates" and into "TimePeriods". As
    // the content is equal, only the place of a list can tell which field it belongs to.
    const std::string span = "<TimeSpans><TimeSpan Cycle=\"c\"><StartDate y=\"2023\"/></TimeSpan></TimeSpans>";
    // The children stand in another order than the one written, repeated ones are separated by
    // others, and both the section and a wrapper hold elements the reader doesn't know.
    auto section = ReadSumDataDesc(owner,
        "<SumDataDesc Own=\"1\"><DataKind>k</DataKind><Unknown/><Universe>u1</Universe>" + span +
        "<CollDates>" + span + "<Other/></CollDates><Countries><Country Name=\"V\"/></Countries>"
        "<GeoUnit>g</GeoUnit><TimePeriods>" + span + span + "</TimePeriods><GeoCoverage>c1</GeoCoverage>"
        "<AnalysisUnit>a</AnalysisUnit><GeoCoverage>c2</GeoCoverage><Universe>u2</Universe></SumDataDesc>");
    // Reading fills the fields without reporting a change. If it did report one, a section that
    // was merely read would count as edited.
    EXPECT_EQ(owner.ChangeCount(), 0);
    // The wrapper holds two "TimeSpans" elements with one span each. A count of 2 would mean that
    // both had been merged into the list.
    EXPECT_EQ(section->GetTimePeriods()->Count(), 1);
    EXPECT_EQ(section->GetCollectionDates()->Count(), 1);
    EXPECT_EQ(DateText(section->GetCollectionDates()->GetStart(0)), "2023");
    // Repeated "GeoCoverage" elements are gathered into one list in document order, although
    // "AnalysisUnit" stands between them. "Universe" works the same way across the whole section.
    EXPECT_EQ(section->GetGeographicCoverage()->Count(), 2);
    EXPECT_EQ(section->GetUniverse()->Count(), 2);
    EXPECT_EQ(section->GetAnalysisUnit().GetText(), "a");
    // A "TimeSpans" directly under the section is no list; only the first inside a wrapper is.
    const std::string once = Written(*section);
    // What the section didn't take comes first in document order, here "Unknown" and the bare
    // "TimeSpans", followed by the known children in the writer's fixed order. The attribute Own
    // survives, but the leftovers inside a wrapper, the second span list and "Other", do not.
    EXPECT_EQ(once, Normalized("<SumDataDesc Own=\"1\"><Unknown/>" + span + "<TimePeriods>" + span +
                               "</TimePeriods><CollDates>" + span + "</CollDates><Countries><Country Name=\"V\"/>"
                               "</Countries><GeoCoverage>c1</GeoCoverage><GeoCoverage>c2</GeoCoverage>"
                               "<GeoUnit>g</GeoUnit><AnalysisUnit>a</AnalysisUnit><Universe>u1</Universe>"
                               "<Universe>u2</Universe><DataKind>k</DataKind></SumDataDesc>"));
    // Equal spans come back into their own fields.
    section->SetCollectionDates(OneSpan("dates"));
    // The two lists now differ in their cycle, "c" against "dates", so swapped wrappers in writing
    // or reading would show in the next two checks.
    auto again = ReadSumDataDesc(owner, Written(*section));
    EXPECT_EQ(again->GetTimePeriods()->GetCycle(0), "c");
    EXPECT_EQ(again->GetCollectionDates()->GetCycle(0), "dates");

    // A wrapper without its list gives an empty list and is not written again.
    EXPECT_EQ(Written(*ReadSumDataDesc(owner, "<SumDataDesc><TimePeriods><X/></TimePeriods></SumDataDesc>")), "(null)");
}

TEST(SummaryDataDescription, EachFieldAloneWritesOnlyItsChild)
{
    using T = Palvoro::TSummaryDataDescription;
    // The row for the countries captures this list by reference, so it has to live until
    // EachFieldAlone has run.
    Palvoro::TCountries countries;
    countries.Add(Palvoro::TCountry{"V", "VS"});
    const std::vector<TField<T>> fields = {
        {"<TimePeriods><TimeSpans><TimeSpan Cycle=\"v\"/></TimeSpans></TimePeriods>",
         [](T& S) { S.SetTimePeriods(OneSpan("v")); }, [](const T& S) { return S.GetTimePeriods()->HasContent(); }},
        {"<CollDates><TimeSpans><TimeSpan Cycle=\"v\"/></TimeSpans></CollDates>",
         [](T& S) { S.SetCollectionDates(OneSpan("v")); },
         [](const T& S) { return S.GetCollectionDates()->HasContent(); }},
        {"<Countries><Country Name=\"V\" Abbreviation=\"VS\"/></Countries>",
         [&](T& S) { S.SetCountries(countries); }, [](const T& S) { return S.GetCountries()->HasContent(); }},
        {"<GeoCoverage>v</GeoCoverage>", [](T& S) { S.SetGeographicCoverage(OneText("v")); },
         [](const T& S) { return S.GetGeographicCoverage()->HasContent(); }},
        {"<GeoUnit>v</GeoUnit>", [](T& S) { S.SetGeographicUnit(OneText("v")); },
         [](const T& S) { return S.GetGeographicUnit()->HasContent(); }},
        {"<AnalysisUnit>v</AnalysisUnit>", [](T& S) { S.SetAnalysisUnit(TLinkedText("v")); },
         [](const T& S) { return S.GetAnalysisUnit().HasContent(); }},
        {"<Universe>v</Universe>", [](T& S) { S.SetUniverse(OneText("v")); },
         [](const T& S) { return S.GetUniverse()->HasContent(); }},
        {"<DataKind>v</DataKind>", [](T& S) { S.SetDataKind(TLinkedText("v")); },
         [](const T& S) { return S.GetDataKind().HasContent(); }},
    };
    // The function itself is passed and not a section made by it, because each row needs an empty
    // section of its own.
    EachFieldAlone<T>("SumDataDesc", fields, New<T, PalvoroImpl::TSummaryDataDescriptionImpl>);
}

TEST(StudyScope, KeywordsAndTopicsStayApartAndASecondKeywordsIsKept)
{
    TOwner owner;
    // "Keywords" appears both directly under the scope and inside "Topics". The element name is
    // the same, so the reader has to go by the level it finds it on.
    auto scope = ReadScope(owner,
        "<Scope><Notes>n</Notes><Topics Extra=\"x\"><Keywords><kw Text=\"t\"/></Keywords><Other/></Topics>"
        "<Abstract>a</Abstract><Keywords><kw Text=\"k\"/></Keywords><Keywords><kw Text=\"second\"/></Keywords>"
        "<SumDataDesc><DataKind>d</DataKind></SumDataDesc></Scope>");
    // Of the two "Keywords" under the scope the first is read, hence "k" and not "second".
    EXPECT_EQ(scope->GetKeywords()->Get(0).Text.GetNarrow(), "k");
    EXPECT_EQ(scope->GetTopicClassifications()->Get(0).Text.GetNarrow(), "t");
    EXPECT_EQ(scope->GetSummaryDataDescription()->GetDataKind().GetText(), "d");
    // The "Keywords" that wasn't read goes ahead of the known children, so "second" now stands
    // before "k". "Topics" is built anew around its list and loses the attribute Extra and the
    // child "Other".
    EXPECT_EQ(Written(*scope),
              Normalized("<Scope><Keywords><kw Text=\"second\"/></Keywords><Keywords><kw Text=\"k\"/></Keywords>"
                         "<Topics><Keywords><kw Text=\"t\"/></Keywords></Topics><Abstract>a</Abstract>"
                         "<SumDataDesc><DataKind>d</DataKind></SumDataDesc><Notes>n</Notes></Scope>"));

    // The same items as keywords and as topics come back where they were.
    auto topicsOnly = ReadScope(owner, "<Scope><Topics><Keywords><kw Text=\"k\"/></Keywords></Topics></Scope>");
    // A list inside "Topics" must not be taken for the scope's own keywords when the scope has
    // none.
    EXPECT_FALSE(topicsOnly->GetKeywords()->HasContent());
    // Both fields now hold equal items, which leaves only the wrapper to separate them after the
    // next write and read.
    topicsOnly->SetKeywords(*topicsOnly->GetTopicClassifications());
    auto again = ReadScope(owner, Written(*topicsOnly));
    EXPECT_EQ(again->GetKeywords()->Count(), 1);
    EXPECT_EQ(again->GetTopicClassifications()->Count(), 1);
    // This text is compared without Normalized, so it has to match the output of Written character
    // for character.
    EXPECT_EQ(Written(*again), "<Scope><Keywords><kw Text=\"k\"/></Keywords><Topics><Keywords><kw Text=\"k\"/>"
                               "</Keywords></Topics></Scope>");

    // A wrapper without keywords, and an empty section, store nothing.
    EXPECT_EQ(Written(*ReadScope(owner, "<Scope><Topics><kw Text=\"x\"/></Topics></Scope>")), "(null)");
    // The sub-section has no content of its own and so gives its parent none, which leaves the
    // scope without an element too.
    EXPECT_EQ(Written(*ReadScope(owner, "<Scope><SumDataDesc/></Scope>")), "(null)");
}

TEST(StudyScope, EachFieldAloneWritesOnlyItsChildAndChangesClimbFromBelow)
{
    using T = Palvoro::TStudyScope;
    Palvoro::TKeywords keywords;
    // Only the text is filled. The two empty strings leave no trace in the rows below, which
    // expect a "kw" with the attribute Text alone.
    keywords.Add(Palvoro::TKeyword{"v", "", ""});
    // The "SumDataDesc" row has no setter on the scope; it changes the section below. The change
    // count in EachFieldAlone is that of the scope's owner, so this row passes only if the report
    // travels up through the scope.
    const std::vector<TField<T>> fields = {
        {"<Keywords><kw Text=\"v\"/></Keywords>", [&](T& S) { S.SetKeywords(keywords); },
         [](const T& S) { return S.GetKeywords()->HasContent(); }},
        {"<Topics><Keywords><kw Text=\"v\"/></Keywords></Topics>", [&](T& S) { S.SetTopicClassifications(keywords); },
         [](const T& S) { return S.GetTopicClassifications()->HasContent(); }},
        {"<Abstract>v</Abstract>", [](T& S) { S.SetAbstract(TLinkedText("v")); },
         [](const T& S) { return S.GetAbstract().HasContent(); }},
        {"<SumDataDesc><DataKind>v</DataKind></SumDataDesc>",
         [](T& S) { S.GetSummaryDataDescription()->SetDataKind(TLinkedText("v")); },
         [](const T& S) { return S.GetSummaryDataDescription()->HasContent(); }},
        {"<Notes>v</Notes>", [](T& S) { S.SetNotes(TLinkedText("v")); },
         [](const T& S) { return S.GetNotes().HasContent(); }},
    };
    EachFieldAlone<T>("Scope", fields, New<T, PalvoroImpl::TStudyScopeImpl>);

    // Setting the keywords to themselves is still a change, and drops the built element.
    TOwner owner;
    auto scope = ReadScope(owner, "<Scope><Keywords><kw Text=\"k\"/></Keywords></Scope>");
    // Asks for the element before the change, so that there is a built one for the setter to drop.
    // The pointer is not followed afterwards.
    const XML::TElement* built = scope->GetImpl()->GetElement();
    // The argument is a separate copy, so the setter isn't handed the very list it is about to
    // replace.
    scope->SetKeywords(Palvoro::TKeywords(*scope->GetKeywords()));
    // The new list equals the old one and still counts once: the setter doesn't compare before it
    // reports.
    EXPECT_EQ(owner.ChangeCount(), 1);
    EXPECT_NE(scope->GetImpl()->GetElement(), nullptr);
    (void)built;
    // The lists ask the scope's owner for the language.
    owner.UseLanguage("NO");
    // Each name has a default and a text for "NO". The owner's language must reach the keywords
    // one level down and the countries two levels down, giving "n" instead of "k" and "W" instead
    // of "V".
    auto translated = ReadScope(owner, "<Scope><Keywords><kw Text=\"k\"><Text Lang=\"NO\">n</Text></kw></Keywords>"
                                       "<SumDataDesc><Countries><Country Name=\"V\"><Name Lang=\"NO\">W</Name>"
                                       "</Country></Countries></SumDataDesc></Scope>");
    EXPECT_EQ(translated->GetKeywords()->Get(0).Text.GetNarrow(), "n");
    EXPECT_EQ(translated->GetSummaryDataDescription()->GetCountries()->Get(0).Name.GetNarrow(), "W");
}

TEST(Methodology, RoundTripKeepsUnknownContentBeforeTheKnownChildren)
{
    TOwner owner;
    // "CollectionMethod" resembles the getter's name, but the element read for that field is
    // "CollMethod". The longer name is therefore unknown content.
    auto section = ReadMethodology(owner,
        "<Methodology><StudyClass>s</StudyClass><CollectionMethod>not mine</CollectionMethod>"
        "<Sampling>one</Sampling><DataCollectors><DataCollector Name=\"A\"/></DataCollectors>"
        "<TimeMethod>t</TimeMethod><Sampling>two</Sampling><CollMethod>m</CollMethod>"
        "<DataCollectors><DataCollector Name=\"second\"/></DataCollectors><Sampling>three</Sampling></Methodology>");
    EXPECT_EQ(section->GetCollectionMethod().GetText(), "m");
    EXPECT_EQ(section->GetDataCollectors()->Get(0).Name.GetNarrow(), "A");
    // Stops the test here when items are missing, because the next line reads the item at index 2.
    ASSERT_EQ(section->GetSampling()->Count(), 3);
    EXPECT_EQ(section->GetSampling()->Get(2)->GetText(), "three");
    // The unread "CollectionMethod" and the second "DataCollectors" move to the front in document
    // order. The three "Sampling" elements, scattered in the input, come out side by side in their
    // old sequence.
    EXPECT_EQ(Written(*section),
              Normalized("<Methodology><CollectionMethod>not mine</CollectionMethod><DataCollectors>"
                         "<DataCollector Name=\"second\"/></DataCollectors><TimeMethod>t</TimeMethod>"
                         "<DataCollectors><DataCollector Name=\"A\"/></DataCollectors><Sampling>one</Sampling>"
                         "<Sampling>two</Sampling><Sampling>three</Sampling><CollMethod>m</CollMethod>"
                         "<StudyClass>s</StudyClass></Methodology>"));

    // Texts and sampling items without content write nothing.
    section->SetSampling(OneText(""));
    // A list reports its clearing and its added items separately, so only a lower bound is
    // checked.
    EXPECT_GE(owner.ChangeCount(), 1);
    // Sets the count back so that the exact check below sees the single text setter alone.
    owner.ResetChanges();
    section->SetCollectionMethod(TLinkedText());
    EXPECT_EQ(owner.ChangeCount(), 1);
    // "Sampling" and "CollMethod" are gone, while the unknown "CollectionMethod" is untouched:
    // clearing a field removes its own child and not one with a similar name.
    EXPECT_EQ(Written(*section),
              Normalized("<Methodology><CollectionMethod>not mine</CollectionMethod><DataCollectors>"
                         "<DataCollector Name=\"second\"/></DataCollectors><TimeMethod>t</TimeMethod>"
                         "<DataCollectors><DataCollector Name=\"A\"/></DataCollectors><StudyClass>s</StudyClass>"
                         "</Methodology>"));
    // An element that is present but empty reads as a text without content, so the section has
    // nothing to write.
    auto empty = ReadMethodology(owner, "<Methodology><TimeMethod/></Methodology>");
    EXPECT_EQ(Written(*empty), "(null)");
}

TEST(Methodology, EachFieldAloneWritesOnlyItsChildUnderItsElementName)
{
    using T = Palvoro::TMethodology;
    using TSet = void (T::*)(const TLinkedText&);
    using TGet = TLinkedText (T::*)() const;
    // Ties an element name to its setter and getter through member pointers, so that the rows for
    // all plain text fields can be made in one loop.
    struct TText {
        const char* Child;
        TSet Set;
        TGet Get;
    };
    // The names are spelled out because several differ from the methods, such as "CtrlOps" for
    // SetControlOperations. A pair crossed by mistake in the section fails in the row for that
    // element.
    const TText texts[] = {
        {"TimeMethod", &T::SetTimeMethod, &T::GetTimeMethod},
        {"Frequency", &T::SetFrequency, &T::GetFrequency},
        {"Deviations", &T::SetDeviations, &T::GetDeviations},
        {"CollMethod", &T::SetCollectionMethod, &T::GetCollectionMethod},
        {"ResearchInstrument", &T::SetResearchInstrument, &T::GetResearchInstrument},
        {"Sources", &T::SetSources, &T::GetSources},
        {"CollSituation", &T::SetCollectionSituation, &T::GetCollectionSituation},
        {"MinLossActions", &T::SetMinimizeLossActions, &T::GetMinimizeLossActions},
        {"CtrlOps", &T::SetControlOperations, &T::GetControlOperations},
        {"Weighting", &T::SetWeighting, &T::GetWeighting},
        {"CleaningOps", &T::SetCleaningOperations, &T::GetCleaningOperations},
        {"Notes", &T::SetNotes, &T::GetNotes},
        {"ResponseRate", &T::SetResponseRate, &T::GetResponseRate},
        {"SamplingErrEst", &T::SetSamplingErrorEstimates, &T::GetSamplingErrorEstimates},
        {"DataAppraisal", &T::SetDataAppraisal, &T::GetDataAppraisal},
        {"StudyClass", &T::SetStudyClass, &T::GetStudyClass},
    };
    Palvoro::TDataCollectors collectors;
    collectors.Add(Palvoro::TDataCollector{"v", "", ""});
    std::vector<TField<T>> fields;
    // The lambdas copy the member pointers into their captures, so the rows don't refer back to
    // the loop variable.
    for (const TText& text : texts)
        fields.push_back({"<" + std::string(text.Child) + ">v</" + text.Child + ">",
                          [set = text.Set](T& S) { (S.*set)(TLinkedText("v")); },
                          [get = text.Get](const T& S) { return (S.*get)().HasContent(); }});
    fields.push_back({"<DataCollectors><DataCollector Name=\"v\"/></DataCollectors>",
                      [&](T& S) { S.SetDataCollectors(collectors); },
                      [](const T& S) { return S.GetDataCollectors()->HasContent(); }});
    fields.push_back({"<Sampling>v</Sampling>", [](T& S) { S.SetSampling(OneText("v")); },
                      [](const T& S) { return S.GetSampling()->HasContent(); }});
    // 16 text rows plus the collectors and the sampling make 18. A row lost from the table would
    // otherwise go unnoticed, since EachFieldAlone checks only what it is given.
    ASSERT_EQ(fields.size(), 18u);
    EachFieldAlone<T>("Methodology", fields, New<T, PalvoroImpl::TMethodologyImpl>);
}

TEST(Sections, BrokenCallsAreInternalErrors)
{
    TOwner owner;
    struct TCase {
        const char* Expected;
        std::function<void()> Call;
    };
    // Names are compared with their case, so "scope" is not "Scope". A null owner and a null
    // element are both refused, the latter in the constructor that takes an element.
    const TCase cases[] = {
        {"Expected 'SumDataDesc' element, got 'SumDataDescription' element.",
         [&] { ReadSumDataDesc(owner, "<SumDataDescription/>"); }},
        {"Expected 'Scope' element, got 'scope' element.", [&] { ReadScope(owner, "<scope/>"); }},
        {"Expected 'Methodology' element, got 'DataCollectors' element.",
         [&] { ReadMethodology(owner, "<DataCollectors/>"); }},
        {"Invalid parameter.", [] { PalvoroImpl::TStudyScopeImpl impl(nullptr); }},
        {"Invalid parameter.", [] { PalvoroImpl::TMethodologyImpl impl(nullptr); }},
        {"Invalid parameter.", [] { PalvoroImpl::TSummaryDataDescriptionImpl impl(nullptr); }},
        {"Invalid parameter.", [&] { PalvoroImpl::TStudyScopeImpl impl(&owner, nullptr); }},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(Testing::InternalErrorText(c.Call), c.Expected);
    // A damaged list below leaves the section's constructor.
    EXPECT_EQ(Testing::InvalidFileMessage([&] {
                  // The fault lies in a "Cycle" four levels below the scope. It surfaces as a
                  // damaged file and not as an internal error, and no constructor on the way up
                  // replaces its message.
                  ReadScope(owner, "<Scope><SumDataDesc><CollDates><TimeSpans><TimeSpan><Cycle/></TimeSpan>"
                                   "</TimeSpans></CollDates></SumDataDesc></Scope>");
              }),
              "Cycle element is missing Lang attribute.");
}

} // namespace
