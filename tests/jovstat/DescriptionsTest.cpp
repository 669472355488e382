// The description parts of a statistics dataset: each top section read from an element and
// written back (left-over content first, its own children after in their fixed order), the
// setters field by field, the refusals of every class, and the change path up to the dataset.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "jovstat/Descriptions.h"
#include "jovstat/Exceptions.h"
#include "jovstat/impl/DescriptionsImpl.h"
#include "tests/jovstat/DescriptionTesting.h"

using namespace JovstatImpl;
using Testing::Compact;
using Testing::Date;
using Testing::Linked;
using Testing::ParseElement;

namespace {

// Chooses which of the four section classes RoundTrip builds.
enum TTop { Document, Study, File, Other };

// Reads Input as the top section Top and returns what it writes.
std::string RoundTrip(TTop Top, const std::string& Input, int* Changes = nullptr)
{
    // The section keeps a pointer to its owner, so the owner is declared first and outlives it.
    // Each section is a temporary that lives until the end of its statement, long enough for
    // Compact to copy its element into text.
    Testing::TCountingDescriptionOwner owner;
    std::string written;
    switch (Top) {
    case Document: written = Compact(TDocumentDescriptionImpl(&owner, ParseElement(Input)).GetElement()); break;
    case Study: written = Compact(TStudyDescriptionImpl(&owner, ParseElement(Input)).GetElement()); break;
    case File: written = Compact(TFileDescriptionImpl(&owner, ParseElement(Input)).GetElement()); break;
    case Other: written = Compact(TOtherMaterialsImpl(&owner, ParseElement(Input)).GetElement()); break;
    }
    // Summed over the four counters, so a notice sent to the wrong section is counted as well.
    if (Changes)
        *Changes = owner.All();
    return written;
}

} // namespace

// Reading takes the children and attributes a section knows and leaves the rest where it was;
// writing appends the known ones behind in a fixed order. In the title case IDNo, X, Title,
// SubTitle comes back as X, Title, SubTitle, IDNo: the foreign X stays in front and the others
// follow in the order of the class, not of the input.
TEST(JovstatDescriptions, SectionsWriteBackWhatTheyDoNotReadFirstAndTheirFieldsInFixedOrder)
{
    // Input and Output are whole sections compared as exact text, so order, attributes and dropped
    // parts all count.
    struct TCase {
        const char* What;
        TTop Top;
        const char* Input;
        const char* Output;
    };
    // Of several children with one name the first is read and later ones count as left over, so a
    // second Citation ends up before the first. Fields that hold a list differ: both Universe
    // texts are gathered side by side. Some wrappers are rebuilt from their known parts and lose
    // the rest, such as DocSource, Topics and Producers, whereas TimeSpans keeps its attribute and
    // foreign children. A notes or disclaimer child that has an attribute keeps it.
    const TCase cases[] = {
        {"second citation kept in place, DocSource keeps only its citation", Document,
         R"(<DocDesc a="1"><Citation><TitleStmt Title="T"/></Citation><Citation/><Guide>g</Guide>)"
         R"(<DocSource x="1"><Citation><TitleStmt Title="S"/></Citation><Other/></DocSource><Foo/></DocDesc>)",
         R"(<DocDesc a="1"><Citation/><Foo/><Citation><TitleStmt Title="T"/></Citation><Guide>g</Guide>)"
         R"(<DocSource><Citation><TitleStmt Title="S"/></Citation></DocSource></DocDesc>)"},
        {"a DocSource without citation is dropped", Document,
         R"(<DocDesc><DocSource><Guide>x</Guide></DocSource><Notes>n</Notes></DocDesc>)",
         R"(<DocDesc><Notes>n</Notes></DocDesc>)"},
        {"title attributes in fixed order after a foreign one; series URI before name", Document,
         R"(<DocDesc><Citation SeriesName="n" SeriesURI="u"><TitleStmt IDNo="9" X="x" Title="T" SubTitle="s"/>)"
         R"(<TitleStmt Title="second"/></Citation></DocDesc>)",
         R"(<DocDesc><Citation SeriesURI="u" SeriesName="n"><TitleStmt Title="second"/>)"
         R"(<TitleStmt X="x" Title="T" SubTitle="s" IDNo="9"/>)"
         R"(</Citation></DocDesc>)"},
        {"holdings, version and production statement", Document,
         R"(<DocDesc><Citation><Holdings URI="u" Extra="e" Location="l">held</Holdings>)"
         R"(<Version Z="z" Type="t"><Keep/><Text>v<ExtLink URI="x"/></Text><Date y="2000"/></Version>)"
         R"(<ProdStmt Copyright="c"><ProdDate y="2001" m="2"/><Producers a="1">text<Producer Name="p"/>)"
         R"(<Funding Agency="f"/></Producers><Fundings/></ProdStmt></Citation></DocDesc>)",
         R"(<DocDesc><Citation><ProdStmt Copyright="c"><Producers><Producer Name="p"/><Funding Agency="f"/>)"
         R"(</Producers><ProdDate y="2001" m="2"/></ProdStmt>)"
         R"(<Version Z="z" Type="t"><Keep/><Text><ExtLink URI="x"/>v</Text><Date y="2000"/></Version>)"
         R"(<Holdings Extra="e" Location="l" URI="u">held</Holdings></Citation></DocDesc>)"},
        {"distributor statement: wrapped dates, a DepositDate without Date, contacts whole", Document,
         R"(<DocDesc><Citation><DistributorStmt DepositorName="n"><DepositDate><Date y="2001" m="2"/><Junk/>)"
         R"(</DepositDate><DistributionDate/><Contacts a="1"><Contact Name="c" Extra="x"><Sub/></Contact>)"
         R"(<Foo Name="f"/></Contacts></DistributorStmt></Citation></DocDesc>)",
         R"(<DocDesc><Citation><DistributorStmt DepositorName="n"><Contacts><Contact Name="c" Extra="x"><Sub/>)"
         R"(</Contact><Foo Name="f"/></Contacts><DepositDate><Date y="2001" m="2"/></DepositDate>)"
         R"(</DistributorStmt></Citation></DocDesc>)"},
        {"study description in fixed order, a second methodology kept, spans verbatim", Study,
         R"(<StudyDesc><OtherStudyMaterials><RelatedStudies><!--c--><OtherMaterials><OtherMaterial Title="r"/>)"
         R"(</OtherMaterials></RelatedStudies></OtherStudyMaterials><Methodology><StudyClass>c</StudyClass>)"
         R"(</Methodology><Methodology><TimeMethod>t2</TimeMethod></Methodology><Scope><Abstract>a</Abstract>)"
         R"(<Topics q="1"><Keywords z="1"><kw Text="k"/><other/></Keywords></Topics><SumDataDesc><TimePeriods>)"
         R"(<TimeSpans w="1"><TimeSpan Cycle="c"><StartDate y="2000"/><X/></TimeSpan></TimeSpans><Junk/>)"
         R"(</TimePeriods><CollDates/><Universe>u1</Universe><DataKind>d</DataKind><Universe>u2</Universe>)"
         R"(</SumDataDesc></Scope><Citation/></StudyDesc>)",
         R"(<StudyDesc><Methodology><TimeMethod>t2</TimeMethod></Methodology><Scope><Topics><Keywords>)"
         R"(<kw Text="k"/><other/></Keywords></Topics><Abstract>a</Abstract><SumDataDesc><TimePeriods>)"
         R"(<TimeSpans w="1"><TimeSpan Cycle="c"><StartDate y="2000"/><X/></TimeSpan></TimeSpans></TimePeriods>)"
         R"(<Universe>u1</Universe><Universe>u2</Universe><DataKind>d</DataKind></SumDataDesc></Scope>)"
         R"(<Methodology><StudyClass>c</StudyClass></Methodology><OtherStudyMaterials><RelatedStudies>)"
         R"(<OtherMaterials><OtherMaterial Title="r"/></OtherMaterials></RelatedStudies></OtherStudyMaterials>)"
         R"(</StudyDesc>)"},
        {"sampling texts gathered before the weighting", Study,
         R"(<StudyDesc><Methodology><Sampling>s1</Sampling><Weighting>w</Weighting><Sampling>s2</Sampling>)"
         R"(<Odd/></Methodology></StudyDesc>)",
         R"(<StudyDesc><Methodology><Odd/><Sampling>s1</Sampling><Sampling>s2</Sampling><Weighting>w</Weighting>)"
         R"(</Methodology></StudyDesc>)"},
        {"access conditions: permission kept whole, a notes child with an attribute in place", Study,
         R"(<StudyDesc><AccessConditions><UseStmt><ConfDecl><!--c--><AccessPerm Required="FALSE"><Text>t</Text>)"
         R"(</AccessPerm></ConfDecl><Disclaimer lang="x">n</Disclaimer></UseStmt><Availability Media="m"><Odd/>)"
         R"(<Notes>an</Notes><StorageLocations><StorageLoc Name="s"/></StorageLocations></Availability>)"
         R"(</AccessConditions></StudyDesc>)",
         R"(<StudyDesc><AccessConditions><Availability Media="m"><Odd/><StorageLocations><StorageLoc Name="s"/>)"
         R"(</StorageLocations><Notes>an</Notes></Availability><UseStmt><Disclaimer lang="x">n</Disclaimer>)"
         R"(<ConfDecl><AccessPerm Required="FALSE"><Text>t</Text></AccessPerm></ConfDecl></UseStmt>)"
         R"(</AccessConditions></StudyDesc>)"},
        {"file description keeps a file name", File,
         R"(<FileDesc><FileName>f</FileName><Notes>n</Notes><Version Type="t"/></FileDesc>)",
         R"(<FileDesc><FileName>f</FileName><Version Type="t"/><Notes>n</Notes></FileDesc>)"},
        {"other materials: a foreign child between records, one nested in a record", Other,
         R"(<OtherMaterials k="1"><OtherMaterial URI="u"><Desc>d</Desc><OtherMaterials><OtherMaterial )"
         R"(Title="nested"/></OtherMaterials></OtherMaterial><Foreign/><OtherMaterial Title="b"><Notes x="1">n)"
         R"(</Notes></OtherMaterial></OtherMaterials>)",
         R"(<OtherMaterials k="1"><Foreign/><OtherMaterial URI="u"><OtherMaterials><OtherMaterial Title="nested"/>)"
         R"(</OtherMaterials><Desc>d</Desc></OtherMaterial><OtherMaterial Title="b"><Notes x="1">n</Notes>)"
         R"(</OtherMaterial></OtherMaterials>)"},
    };
    // What names the failing row in the message, since one loop runs the whole table.
    for (const TCase& c : cases) {
        // Starts at -1 so that a count which was not filled in cannot pass for 0.
        int changes = -1;
        // Wrappers that end up without content disappear in these results, as the empty CollDates,
        // Fundings and DistributionDate do, so the expected text is often shorter than the input.
        EXPECT_EQ(RoundTrip(c.Top, c.Input, &changes), c.Output) << c.What;
        EXPECT_EQ(changes, 0) << c.What << ": reading told the dataset of a change";
    }
}

// Starts from an empty study description and sets one field, so the output shows the wrappers that
// field needs and nothing else. An extra element would mean that a getter or a neighbouring field
// counts as content by itself.
TEST(JovstatDescriptions, EachSetterAloneWritesExactlyItsField)
{
    using Jovstat::TStudyDescription;
    struct TCase {
        const char* What;
        // Works through the public handle, as a user of the library would, while the result is
        // read from the implementation behind it.
        std::function<void(TStudyDescription&)> Set;
        const char* Output;
    };
    // These shorten the way down to a nested handle. Going down creates no content by itself, so
    // the unrelated parts stay out of the output.
    const auto citation = [](TStudyDescription& S) { return S.GetCitation(); };
    const auto scope = [](TStudyDescription& S) { return S.GetStudyScope(); };
    const auto data = [](TStudyDescription& S) { return S.GetStudyScope()->GetSummaryDataDescription(); };
    const auto use = [](TStudyDescription& S) { return S.GetAccessConditions()->GetUseStatement(); };
    // Unset strings give no attribute, so a producer with a name and a role has just those two. An
    // added record counts even if empty: the author row gives an Author element without
    // attributes. A linked text writes its ExtLink before the text.
    const TCase cases[] = {
        {"ProdDate y m", [&](auto& S) { citation(S)->GetProductionStatement()->SetProductionDate(Date(2001, 2)); },
         R"(<StudyDesc><Citation><ProdStmt><ProdDate y="2001" m="2"/></ProdStmt></Citation></StudyDesc>)"},
        {"DepositDate/Date",
         [&](auto& S) { citation(S)->GetDistributorStatement()->SetDepositDate(Date(2001, 2, 3)); },
         R"(<StudyDesc><Citation><DistributorStmt><DepositDate><Date y="2001" m="2" d="3"/></DepositDate>)"
         R"(</DistributorStmt></Citation></StudyDesc>)"},
        {"Producer Name Role",
         [&](auto& S) { citation(S)->GetProductionStatement()->GetProducers()->Add({"n", "", "", "r"}); },
         R"(<StudyDesc><Citation><ProdStmt><Producers><Producer Name="n" Role="r"/></Producers></ProdStmt>)"
         R"(</Citation></StudyDesc>)"},
        {"empty author", [&](auto& S) { citation(S)->GetAuthors()->Add({}); },
         R"(<StudyDesc><Citation><Authors><Author/></Authors></Citation></StudyDesc>)"},
        {"holdings location", [&](auto& S) { citation(S)->GetHoldings()->SetLocation("l"); },
         R"(<StudyDesc><Citation><Holdings Location="l"/></Citation></StudyDesc>)"},
        {"version date y", [&](auto& S) { citation(S)->GetVersion()->SetDate(Date(1999)); },
         R"(<StudyDesc><Citation><Version><Date y="1999"/></Version></Citation></StudyDesc>)"},
        {"kw Text", [&](auto& S) { scope(S)->GetKeywords()->Add({"a", "", ""}); },
         R"(<StudyDesc><Scope><Keywords><kw Text="a"/></Keywords></Scope></StudyDesc>)"},
        {"topic", [&](auto& S) { scope(S)->GetTopicClassifications()->Add({"t", "v", ""}); },
         R"(<StudyDesc><Scope><Topics><Keywords><kw Text="t" Vocab="v"/></Keywords></Topics></Scope></StudyDesc>)"},
        {"abstract with link", [&](auto& S) { scope(S)->SetAbstract(Linked("Ærlig", "http://x")); },
         R"(<StudyDesc><Scope><Abstract><ExtLink URI="http://x"/>Ærlig</Abstract></Scope></StudyDesc>)"},
        {"StartDate y",
         [&](auto& S) {
             // The setter needs a span to address, so Add comes first. The handle is fetched again
             // for the second call, which works because the getters return the same object each
             // time.
             data(S)->GetCollectionDates()->Add();
             data(S)->GetCollectionDates()->SetStart(0, Date(1999));
         },
         R"(<StudyDesc><Scope><SumDataDesc><CollDates><TimeSpans><TimeSpan><StartDate y="1999"/></TimeSpan>)"
         R"(</TimeSpans></CollDates></SumDataDesc></Scope></StudyDesc>)"},
        {"DataKind alone", [&](auto& S) { data(S)->SetDataKind(Linked("k")); },
         R"(<StudyDesc><Scope><SumDataDesc><DataKind>k</DataKind></SumDataDesc></Scope></StudyDesc>)"},
        {"country", [&](auto& S) { data(S)->GetCountries()->Add({"Norge", "NO"}); },
         R"(<StudyDesc><Scope><SumDataDesc><Countries><Country Name="Norge" Abbreviation="NO"/></Countries>)"
         R"(</SumDataDesc></Scope></StudyDesc>)"},
        {"a list text without content is not written",
         [&](auto& S) {
             // The empty text takes a place in the list but gives no element, so two entries lead
             // to a single GeoCoverage.
             Jovstat::TLinkedTextList list;
             list.Add(Linked(""));
             list.Add(Linked("g"));
             data(S)->SetGeographicCoverage(list);
         },
         R"(<StudyDesc><Scope><SumDataDesc><GeoCoverage>g</GeoCoverage></SumDataDesc></Scope></StudyDesc>)"},
        {"collector", [&](auto& S) { S.GetMethodology()->GetDataCollectors()->Add({"c", "", "a"}); },
         R"(<StudyDesc><Methodology><DataCollectors><DataCollector Name="c" Affiliation="a"/></DataCollectors>)"
         R"(</Methodology></StudyDesc>)"},
        {"Required false alone", [&](auto& S) { use(S)->GetConfidentialityDeclaration()->SetRequired(false); },
         R"(<StudyDesc><AccessConditions><UseStmt><ConfDecl><AccessPerm Required="false"/></ConfDecl></UseStmt>)"
         R"(</AccessConditions></StudyDesc>)"},
        {"contact of the use statement", [&](auto& S) { use(S)->GetContacts()->Add({"c", "", "e@x", ""}); },
         R"(<StudyDesc><AccessConditions><UseStmt><Contacts><Contact Name="c" EMail="e@x"/></Contacts>)"
         R"(</UseStmt></AccessConditions></StudyDesc>)"},
        {"media", [&](auto& S) { S.GetAccessConditions()->GetAvailability()->SetMedia("CD"); },
         R"(<StudyDesc><AccessConditions><Availability Media="CD"/></AccessConditions></StudyDesc>)"},
        {"empty other material",
         [&](auto& S) { S.GetOtherStudyMaterials()->GetReferences()->Add(Jovstat::TOtherMaterial()); },
         R"(<StudyDesc><OtherStudyMaterials><References><OtherMaterials><OtherMaterial/></OtherMaterials>)"
         R"(</References></OtherStudyMaterials></StudyDesc>)"},
    };
    for (const TCase& c : cases) {
        // A fresh owner and description for each row keep counts and content from carrying over to
        // the next one.
        Testing::TCountingDescriptionOwner owner;
        // The handle is given a newly allocated implementation, and that one gets the address of
        // the owner, which must stay alive as long as the description.
        TStudyDescription study(new TStudyDescriptionImpl(&owner));
        // Without content there is no element at all, not an empty StudyDesc. Asking before the
        // change matters too: the setter must then make the description build its element anew
        // instead of repeating this answer.
        EXPECT_EQ(Compact(study.GetImpl().GetElement()), "(none)");
        c.Set(study);
        EXPECT_EQ(Compact(study.GetImpl().GetElement()), c.Output) << c.What;
        // At least one and not exactly one, because the row with the collection dates makes two
        // changes, an Add and a SetStart.
        EXPECT_GE(owner.Study, 1) << c.What;
    }
}

// Strings and dates are compared with the stored value before anything is reported. Linked texts
// are not compared, so setting one counts as a change even when it is equal.
TEST(JovstatDescriptions, PlainValuesEqualToTheStoredOnesNotifyNobodyLinkedTextsAlways)
{
    Testing::TCountingDescriptionOwner owner;
    Jovstat::TDocumentDescription doc(new TDocumentDescriptionImpl(&owner));
    Jovstat::TCitation& citation = *doc.GetCitation();
    citation.SetSeriesName("s");
    citation.GetProductionStatement()->SetProductionDate(Date(2000, 1, 2));
    citation.GetTitleStatement()->SetTitle("t");
    citation.GetVersion()->SetType("v");
    // Keeps the address of the built element. A change would make the description build it again,
    // so the pointer shows whether the repeated values below were really ignored.
    XML::TElement* built = doc.GetImpl().GetElement();
    const int before = owner.Document;
    citation.SetSeriesName("s");
    citation.GetProductionStatement()->SetProductionDate(Date(2000, 1, 2));
    citation.GetTitleStatement()->SetTitle("t");
    citation.GetVersion()->SetType("v");
    // The holdings have no URI yet, and an empty string equals that unset value, so this is no
    // change either.
    citation.GetHoldings()->SetURI("");
    EXPECT_EQ(owner.Document, before);
    EXPECT_EQ(doc.GetImpl().GetElement(), built) << "the built element stays";
    // The guide was empty and stays empty; the count still goes up by one.
    doc.SetGuide(Jovstat::TLinkedText());
    EXPECT_EQ(owner.Document, before + 1) << "an equal linked text still notifies";
    // The change is reported from the holdings through the citation to the document description,
    // and the owner hears of it once rather than once for each level.
    citation.GetHoldings()->SetLocation("shelf");
    EXPECT_EQ(owner.Document, before + 2) << "a change deep in the citation marks the document description once";
}

// Keyword lists keep duplicates and empty records, and assigning one list to another copies the
// records as a single change.
TEST(JovstatDescriptions, ListsCountEveryAddAndKeywordListsCopyWhole)
{
    Testing::TCountingDescriptionOwner owner;
    Jovstat::TStudyDescription study(new TStudyDescriptionImpl(&owner));
    Jovstat::TKeywords& keywords = *study.GetStudyScope()->GetKeywords();
    Jovstat::TKeywords& topics = *study.GetStudyScope()->GetTopicClassifications();
    // Two equal records and an empty one are three additions and three notices; the list neither
    // merges nor skips.
    keywords.Add({"k", "", ""});
    keywords.Add({"k", "", ""});
    keywords.Add({});
    EXPECT_EQ(owner.Study, 3);
    // The target is also the source here. A copy that cleared the target first would lose the
    // three records.
    keywords = keywords;
    EXPECT_EQ(owner.Study, 3) << "self-assignment changes nothing";
    // Three records are copied but the owner is told once, so the count goes from 3 to 4.
    topics = keywords;
    EXPECT_EQ(owner.Study, 4);
    // Both lists write the same records, but topics put a Topics element around their Keywords,
    // which keeps the two kinds apart in one scope.
    EXPECT_EQ(Compact(study.GetImpl().GetElement()),
              R"(<StudyDesc><Scope><Keywords><kw Text="k"/><kw Text="k"/><kw/></Keywords><Topics><Keywords>)"
              R"(<kw Text="k"/><kw Text="k"/><kw/></Keywords></Topics></Scope></StudyDesc>)");
    // An empty list into a full one empties it and tells the owner.
    Testing::TCountingDescriptionOwner other;
    // The source belongs to a different owner. The notice must still reach the owner of the
    // target, so assignment copies the records and not the link to the owner.
    Jovstat::TStudyDescription empty(new TStudyDescriptionImpl(&other));
    keywords = *empty.GetStudyScope()->GetKeywords();
    EXPECT_EQ(owner.Study, 5);
    EXPECT_FALSE(keywords.HasContent());
    // Topics received its own records at the earlier assignment, so emptying the source list later
    // does not reach it.
    EXPECT_TRUE(topics.HasContent());
}

// Valid indexes run from 0 to the number of spans less one. The three setters go through such a
// check, and the message names the index that was passed.
TEST(JovstatDescriptions, TimeSpanIndexesAreChecked)
{
    Testing::TCountingDescriptionOwner owner;
    Jovstat::TStudyDescription study(new TStudyDescriptionImpl(&owner));
    Jovstat::TTimeSpans& spans = *study.GetStudyScope()->GetSummaryDataDescription()->GetTimePeriods();
    // Returns the message of the expected exception type, or a fixed text if nothing was thrown.
    // An exception of another type is not caught here and fails the test.
    const auto message = [](const std::function<void()>& Call) {
        try {
            Call();
        } catch (const Jovstat::EStudyDescriptionError& error) {
            return std::string(error.what());
        }
        return std::string("no error");
    };
    // The list is still empty, so even index 0 is refused: setters do not create spans.
    EXPECT_EQ(message([&] { spans.SetStart(0, Date(2000)); }), "Index(0) out of bounds.");
    spans.Add();
    // The index is signed, so a negative one is reported as given and not as a huge number.
    EXPECT_EQ(message([&] { spans.SetCycle(-1, "c"); }), "Index(-1) out of bounds.");
    // One span exists, so 1 is the first index past the end.
    EXPECT_EQ(message([&] { spans.SetEnd(1, Date(2000)); }), "Index(1) out of bounds.");
    const int before = owner.Study;
    // The index is valid and the value equals the stored one, so the call succeeds without a
    // notice.
    spans.SetStart(0, Utils::TDate());
    EXPECT_EQ(owner.Study, before) << "an unset date equal to the unset start";
    spans.SetEnd(0, Date(2001));
    EXPECT_EQ(owner.Study, before + 1);
}

// Handles are references into the description and stay the same, while texts and records are
// copies, so changing a copy afterwards must not reach the description.
TEST(JovstatDescriptions, StableGettersAbstractCopyAndOtherMaterialCopies)
{
    Testing::TCountingDescriptionOwner owner;
    Jovstat::TStudyDescription study(new TStudyDescriptionImpl(&owner));
    // Callers hold on to these handles, as the tests here do with references, so a getter must not
    // build a new one at each call.
    EXPECT_EQ(study.GetStudyScope(), study.GetStudyScope());
    EXPECT_EQ(study.GetCitation()->GetDistributorStatement()->GetContacts(),
              study.GetCitation()->GetDistributorStatement()->GetContacts());
    study.GetStudyScope()->SetAbstract(Linked("about"));
    // Stored by value on purpose: the checks below change it and then look at the description
    // again.
    Jovstat::TLinkedText copy = study.GetStudyScope()->GetAbstract();
    EXPECT_EQ(copy.GetText(), "about");
    // Taken after the abstract was set, so the later counts cover just the copy and the list.
    const int before = owner.Study;
    copy.SetText("changed");
    EXPECT_EQ(study.GetStudyScope()->GetAbstract().GetText(), "about");
    EXPECT_EQ(owner.Study, before);

    Jovstat::TOtherMaterials& list = *study.GetOtherStudyMaterials()->GetRelatedMaterials();
    Jovstat::TOtherMaterial material;
    material.SetTitle("first");
    // Enough additions to make the list grow past its first storage, so records that are already
    // in it get moved.
    for (int i = 0; i < 20; ++i)
        list.Add(material);
    EXPECT_EQ(owner.Study, before + 20);
    // Changes the caller's record after it was added 20 times; neither the list nor its owner may
    // notice.
    material.SetTitle("later");
    EXPECT_EQ(owner.Study, before + 20) << "the caller's record is not the list's";
    // Records moved as the list grew still report to it.
    XML::TElement* built = study.GetImpl().GetElement();
    // Looks for the new title in the full output of the description, which would contain it if one
    // of the 20 entries still shared data with the caller's record.
    EXPECT_EQ(Compact(built).find("later"), std::string::npos);
    EXPECT_NE(built, nullptr);
}

// Sets three list fields, empties them again and checks that clearing is reported like any other
// change. If it were not, the element built before would stay in use and the old texts would be
// written again.
TEST(JovstatDescriptions, EmptyingAListFieldTellsTheOwner)
{
    Testing::TCountingDescriptionOwner owner;
    Jovstat::TStudyDescription study(new TStudyDescriptionImpl(&owner));
    Jovstat::TSummaryDataDescription& data = *study.GetStudyScope()->GetSummaryDataDescription();
    // One list serves three fields, and each takes its own copy of it.
    Jovstat::TLinkedTextList list;
    list.Add(Linked("Oslo"));
    data.SetUniverse(list);
    data.SetGeographicUnit(list);
    study.GetMethodology()->SetSampling(list);
    // Builds the element while the texts are present, so the final check also shows that emptying
    // replaces a built element.
    ASSERT_NE(Compact(study.GetImpl().GetElement()).find("Oslo"), std::string::npos);
    const int before = owner.Study;
    // An empty list is how a list field is cleared; there is no separate call for it here.
    data.SetUniverse(Jovstat::TLinkedTextList());
    data.SetGeographicUnit(Jovstat::TLinkedTextList());
    study.GetMethodology()->SetSampling(Jovstat::TLinkedTextList());
    // One notice for each of the three fields.
    EXPECT_EQ(owner.Study, before + 3);
    // With the last list gone no content is left, so the summary, the scope and the methodology
    // vanish and so does the section itself.
    EXPECT_EQ(Compact(study.GetImpl().GetElement()), "(none)");
    // Lists are compared as far as this: empty onto empty is ignored, unlike a single linked text,
    // which notifies even then.
    data.SetUniverse(Jovstat::TLinkedTextList());
    EXPECT_EQ(owner.Study, before + 3) << "an empty field emptied again is no change";
}

// Checks that values read from an element count as stored ones. If they did not, setting the same
// values again would mark a freshly opened description as changed.
TEST(JovstatDescriptions, APermissionReadFromAFileComparesWithItsOwnValues)
{
    Testing::TCountingDescriptionOwner owner;
    // Reading the element in the constructor sends no notice, so the counter still stands at 0
    // when the setters start.
    Jovstat::TStudyDescription study(new TStudyDescriptionImpl(
        &owner, ParseElement(R"(<StudyDesc><AccessConditions><UseStmt><ConfDecl><AccessPerm Required="false" )"
                             R"(URI="u"><Text>t</Text></AccessPerm></ConfDecl></UseStmt></AccessConditions>)"
                             R"(</StudyDesc>)")));
    Jovstat::TAccessPermissions& permission =
        *study.GetAccessConditions()->GetUseStatement()->GetConfidentialityDeclaration();
    // The attribute was read as false, so this must compare equal, although false differs from the
    // default.
    permission.SetRequired(false);
    permission.SetURI("u");
    permission.SetText("t");
    // Three setters, each given the value that was read, and no notice.
    EXPECT_EQ(owner.Study, 0);
    // True is the default and is written by leaving the attribute out, so Required disappears from
    // the result below.
    permission.SetRequired(true);
    // An empty text removes the Text child altogether.
    permission.SetText("");
    EXPECT_EQ(owner.Study, 2);
    // The URI was not changed and is now the sole content. It is enough to keep the permission and
    // the elements around it.
    EXPECT_EQ(Compact(study.GetImpl().GetElement()),
              R"(<StudyDesc><AccessConditions><UseStmt><ConfDecl><AccessPerm URI="u"/></ConfDecl></UseStmt>)"
              R"(</AccessConditions></StudyDesc>)");
}

// Each constructor is run with three kinds of wrong input, and both the exception type and the
// exact message are compared. New classes are covered by adding a row, with an owner of the right
// type set up first.
TEST(JovstatDescriptions, EveryClassRefusesAMissingOwnerOrElementAndAWrongName)
{
    Testing::TCountingDescriptionOwner owner;
    // Real parents are needed because most classes accept only their own parent as owner. The
    // pointers below are taken from handles inside these two objects, which therefore have to
    // outlive the table.
    TStudyDescriptionImpl study(&owner);
    TDocumentDescriptionImpl doc(&owner);
    auto* citation = &study.GetCitation()->GetImpl();
    auto* scope = &study.GetStudyScope()->GetImpl();
    auto* data = &scope->GetSummaryDataDescription()->GetImpl();
    auto* methodology = &study.GetMethodology()->GetImpl();
    auto* conditions = &study.GetAccessConditions()->GetImpl();
    auto* availability = &conditions->GetAvailability()->GetImpl();
    auto* use = &conditions->GetUseStatement()->GetImpl();
    auto* production = &citation->GetProductionStatement()->GetImpl();
    auto* distributor = &citation->GetDistributorStatement()->GetImpl();
    auto* others = &study.GetOtherStudyMaterials()->GetImpl();
    // Takes the first of the lists of other materials, to serve as the owner of a single record.
    auto* list = &others->GetList(0)->GetImpl();
    // These four constructors take an owner interface rather than one fixed class. Naming the
    // interface here gives the pointer the type they expect, also when it is null.
    TCitationImpl::TOwner* citationOwner = &study;
    TVersionImpl::TOwner* versionOwner = citation;
    TContactsOwner* contactsOwner = distributor;
    TKeywordsOwner* keywordsOwner = scope;

    struct TCase {
        const char* Class;
        const char* Name;
        // Builds a temporary object of one class. With Owner false it passes a null owner, and the
        // element is moved in, so every call needs a new one.
        std::function<void(bool Owner, std::unique_ptr<XML::TElement>&&)> Make;
        // The wording is not uniform: some classes end this message with a full stop and others do
        // not. It is kept for each row because the comparison is exact.
        const char* NullText;
    };
    using E = std::unique_ptr<XML::TElement>;
    // Both branches have the type of the owner pointer, so the null case calls the same
    // constructor as the valid one.
    const auto make = [](auto* Owner, bool WithOwner) { return WithOwner ? Owner : nullptr; };
    // A row names the exception class without its namespace, the element name the class accepts,
    // the call and its text for a null element. The element name is used twice, to build a valid
    // input and to form the expected message.
    const std::vector<TCase> cases = {
        {"ECitationError", "TitleStmt", [&](bool O, E&& X) { TTitleStatementImpl(make(citation, O), std::move(X)); }, "Element==NULL"},
        {"ECitationError", "ProdStmt", [&](bool O, E&& X) { TProductionStatementImpl(make(citation, O), std::move(X)); }, "Element==NULL"},
        {"ECitationError", "DistributorStmt", [&](bool O, E&& X) { TDistributorStatementImpl(make(citation, O), std::move(X)); }, "Element==NULL."},
        {"ECitationError", "Holdings", [&](bool O, E&& X) { THoldingsImpl(make(citation, O), std::move(X)); }, "Element==NULL"},
        {"ECitationError", "Citation", [&](bool O, E&& X) { TCitationImpl(make(citationOwner, O), std::move(X)); }, "Element==NULL"},
        {"ECitationError", "Producers", [&](bool O, E&& X) { TProducersImpl(make(production, O), std::move(X)); }, "Element==NULL."},
        {"ECitationError", "Fundings", [&](bool O, E&& X) { TFundingsImpl(make(production, O), std::move(X)); }, "Element==NULL."},
        {"ECitationError", "Authors", [&](bool O, E&& X) { TAuthorsImpl(make(citation, O), std::move(X)); }, "Element==NULL."},
        {"ECitationError", "Acknowledgments", [&](bool O, E&& X) { TAcknowledgmentsImpl(make(citation, O), std::move(X)); }, "Element==NULL."},
        {"ECitationError", "Distributors", [&](bool O, E&& X) { TDistributorsImpl(make(distributor, O), std::move(X)); }, "Element==NULL."},
        {"ECitationError", "Contacts", [&](bool O, E&& X) { TContactsImpl(make(contactsOwner, O), std::move(X)); }, "Element==NULL."},
        {"EVersionError", "Version", [&](bool O, E&& X) { TVersionImpl(make(versionOwner, O), std::move(X)); }, "Element==NULL"},
        {"EDocumentDescriptionError", "DocDesc", [&](bool O, E&& X) { TDocumentDescriptionImpl(make(&owner, O), std::move(X)); }, "Element==NULL"},
        {"EFileDescriptionError", "FileDesc", [&](bool O, E&& X) { TFileDescriptionImpl(make(&owner, O), std::move(X)); }, "Element==NULL"},
        {"EStudyDescriptionError", "Keywords", [&](bool O, E&& X) { TKeywordsImpl(make(keywordsOwner, O), std::move(X)); }, "Element==NULL."},
        {"EStudyDescriptionError", "TimeSpans", [&](bool O, E&& X) { TTimeSpansImpl(make(data, O), std::move(X)); }, "Element==NULL."},
        {"EStudyDescriptionError", "Countries", [&](bool O, E&& X) { TCountriesImpl(make(data, O), std::move(X)); }, "Element==NULL."},
        {"EStudyDescriptionError", "DataCollectors", [&](bool O, E&& X) { TDataCollectorsImpl(make(methodology, O), std::move(X)); }, "Element==NULL."},
        {"EStudyDescriptionError", "StorageLocations", [&](bool O, E&& X) { TStorageLocationsImpl(make(availability, O), std::move(X)); }, "Element==NULL."},
        {"EStudyDescriptionError", "SumDataDesc", [&](bool O, E&& X) { TSummaryDataDescriptionImpl(make(scope, O), std::move(X)); }, "Element==NULL."},
        {"EStudyDescriptionError", "Scope", [&](bool O, E&& X) { TStudyScopeImpl(make(&study, O), std::move(X)); }, "Element==NULL."},
        {"EStudyDescriptionError", "Methodology", [&](bool O, E&& X) { TMethodologyImpl(make(&study, O), std::move(X)); }, "Element==NULL"},
        {"EStudyDescriptionError", "Availability", [&](bool O, E&& X) { TAvailabilityImpl(make(conditions, O), std::move(X)); }, "Element==NULL."},
        {"EStudyDescriptionError", "AccessPerm", [&](bool O, E&& X) { TAccessPermissionsImpl(make(use, O), std::move(X)); }, "Element==NULL."},
        {"EStudyDescriptionError", "UseStmt", [&](bool O, E&& X) { TUseStatementImpl(make(conditions, O), std::move(X)); }, "Element==NULL."},
        {"EStudyDescriptionError", "AccessConditions", [&](bool O, E&& X) { TAccessConditionsImpl(make(&study, O), std::move(X)); }, "Element==NULL."},
        {"EStudyDescriptionError", "OtherStudyMaterials", [&](bool O, E&& X) { TOtherStudyMaterialsImpl(make(&study, O), std::move(X)); }, "Element==NULL"},
        {"EStudyDescriptionError", "StudyDesc", [&](bool O, E&& X) { TStudyDescriptionImpl(make(&owner, O), std::move(X)); }, "Element==NULL."},
        {"EOtherMaterialError", "OtherMaterials", [&](bool O, E&& X) { TOtherMaterialsImpl(make(others, O), std::move(X)); }, "Element==NULL"},
        {"EOtherMaterialError", "OtherMaterial", [&](bool O, E&& X) { TOtherMaterialImpl(make(list, O), std::move(X)); }, "Element==NULL"},
    };
    // Joins the recorded name of the exception and its message, as in "Jovstat::EVersionError:
    // Owner==NULL.". The base class is caught, so an exception of the wrong class shows up as a
    // readable difference.
    const auto raised = [](const std::function<void()>& Call) {
        try {
            Call();
        } catch (const Exceptions::EException& error) {
            return Exceptions::GetLastExceptionInfo().GetExceptionName() + ": " + error.what();
        }
        return std::string("nothing raised");
    };
    for (const TCase& c : cases) {
        // The namespace and the separator are added here, so they match the form that the helper
        // above returns.
        const std::string prefix = std::string("Jovstat::") + c.Class + ": ";
        // The element is a valid one, so the missing owner is the one thing left to refuse.
        EXPECT_EQ(raised([&] { c.Make(false, ParseElement("<" + std::string(c.Name) + "/>")); }),
                  prefix + "Owner==NULL.")
            << c.Name;
        // Now the owner is present and the element is null, which must raise an error instead of
        // giving an empty object.
        EXPECT_EQ(raised([&] { c.Make(true, nullptr); }), prefix + c.NullText) << c.Name;
        // The message has to name both the expected and the actual element, for example "Expected
        // 'Version' element, got 'Wrong' element."
        EXPECT_EQ(raised([&] { c.Make(true, ParseElement("<Wrong/>")); }),
                  prefix + "Expected '" + c.Name + "' element, got 'Wrong' element.")
            << c.Name;
    }
}
