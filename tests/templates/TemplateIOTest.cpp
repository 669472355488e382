// The study template reader: faults with their exact messages, the dispatch from the kind of an
// item's edit to its item class and kind element, and what every value reader takes.
#include <gtest/gtest.h>

#include <string>

#include "templates/TemplateIO.h"
#include "tests/templates/TemplateText.h"

namespace {

using namespace Templates;

// "K0" … "K28", each of the kind of its number; 28 is a kind no item class stands for.
const TItemEditManager& Manager()
{
    static TItemEditManager manager;
    static const bool filled = [] {
        // Kinds 0 to 27 lead to an item, while K28 is bound yet dropped, so both reasons for
        // leaving an item out can be tested: an identifier without an edit and an edit without an
        // item class.
        for (int kind = 0; kind <= 28; ++kind)
            Testing::InstallStub(manager, "K" + std::to_string(kind), kind);
        return true;
    }();
    (void)filled;
    return manager;
}

std::string ReadError(const std::string& Text)
{
    try {
        TemplateIO::ReadTemplates(Text, Manager());
    } catch (const TemplateIO::EParseError& error) {
        return error.what();
    } catch (const ETemplatesError& error) {
        return std::string("model: ") + error.what();
    }
    return "(no error)";
}

// RootAttributes follows the element name directly, so a caller has to begin it with a blank, as
// the rows with a Default do.
std::string Doc(const std::string& Body, const std::string& RootAttributes = "")
{
    return "<Templates" + RootAttributes + ">" + Body + "</Templates>";
}

// The items land in the first tab of the study group, which is where OnlyTab looks for them.
std::string WithItems(const std::string& Items)
{
    return Doc(R"(<Template Name="T"><StudyDesc><TabGroup><Tab Name="One">)" + Items +
               "</Tab></TabGroup></StudyDesc></Template>");
}

TEST(TemplateReaderTest, Faults)
{
    const std::string t = R"(<Template Name="T"/>)";
    const struct {
        std::string Text;
        std::string Message;
    } faults[] = {
        {"", "Parsing failed at line 1 column 0 : no element found"},
        {"<Templates>\n  <Template Name=\"T\">\n</Templates>",
         "Parsing failed at line 3 column 2 : mismatched tag"},
        {"<templates>" + t + "</templates>", "Root element!=\"Templates\"."},
        {Doc("<Other/>"), "'Templates' element must at least contain one 'Template' element."},
        {Doc("<Template/>"), "'Template' element is missing the Name attribute."},
        {Doc(R"(<Template Name=""/>)"), "model: Template name cannot be empty."},
        {Doc(t + R"(<Template Name="U"/>)" + t), "Template 'T' occurred more than once."},
        {Doc(t, R"( Default="")"), "Could not find the default template named ''."},
        {Doc(t, R"( Default="t")"), "Could not find the default template named 't'."},
        {Doc(R"(<Template Name="T"><StudyDesc><Tab/></StudyDesc></Template>)"), "'TabGroup' element is missing."},
        {WithItems("<Item/>"), "'Item' element is missing the ID attribute."},
        {WithItems(R"(<Item ID="K0" Fixed="yes"/>)"), "\"yes\" is not a legal value for a boolean attribute."},
        {WithItems(R"(<Item ID="K0"><BooleanItem Value="1"/></Item>)"),
         "\"1\" is not a legal value for a boolean attribute."},
        {WithItems(R"(<Item ID="K18"><UniverseItem Included=" TRUE"/></Item>)"),
         "\" TRUE\" is not a legal value for a boolean attribute."},
        // The order of a template's reads decides which of two faults shows.
        {Doc(R"(<Template Name="T" CellNotesVisible="x"><DocDesc/></Template>)"),
         "\"x\" is not a legal value for a boolean attribute."},
    };
    // The last row has two faults, an illegal CellNotesVisible and a DocDesc without TabGroup. The
    // attribute's message appears, so that attribute is read before the group.
    for (const auto& fault : faults)
        EXPECT_EQ(ReadError(fault.Text), fault.Message) << fault.Text;
    // The unknown Skip element between the templates is passed over, and "t" resolves though it
    // comes last: the default is checked once the templates are in the set.
    const auto set = TemplateIO::ReadTemplates(Doc(R"(<Template Name="T"/><Skip/><Template Name="t"/>)", R"( Default="t")"),
                                               Manager());
    ASSERT_EQ(set->Count(), 2);
    EXPECT_EQ(set->Get(0).GetName(), "T");
    EXPECT_EQ(set->GetDefaultName(), "t") << "a default may name a later template";
}

TEST(TemplateReaderTest, BooleanAttributesAreExactlyTrueOrFalse)
{
    EXPECT_TRUE(TemplateIO::ReadBooleanAttribute("TRUE"));
    EXPECT_FALSE(TemplateIO::ReadBooleanAttribute("FALSE"));
    // Blanks are not trimmed and case is not folded, and neither a number nor an empty value
    // passes for one of the two words.
    for (const char* refused : {"true", "True", " TRUE", "TRUE ", "1", ""}) {
        try {
            TemplateIO::ReadBooleanAttribute(refused);
            ADD_FAILURE() << refused;
        } catch (const TemplateIO::EParseError& error) {
            EXPECT_EQ(error.what(), "\"" + std::string(refused) + "\" is not a legal value for a boolean attribute.");
            // The record describes the exception most recently raised, so it is read inside the
            // handler, before another one can replace it. The function it names is "ParseError",
            // not the ReadBooleanAttribute that the test called.
            const Exceptions::TExceptionInfo& info = Exceptions::GetLastExceptionInfo();
            EXPECT_EQ(info.GetFunction(), "ParseError");
            EXPECT_EQ(info.GetExceptionName(), "TemplateIO::EParseError");
        }
    }
}

TEST(TemplateReaderTest, TemplateAttributesDatesAndGroups)
{
    // Text inside child elements is left out, so "Two", a bold part and "parts" become "Twoparts".
    // The unknown Extra attribute is ignored. Modified holds 30 February and becomes an empty
    // date; it does not fall back to today.
    const auto set = TemplateIO::ReadTemplates(
        Doc(R"(<Template Name="T" Version="2.1" Author="A. Author" Organization="Org" Extra="ignored")"
            R"( OtherStudyMaterialsVisible="FALSE" CubeSetupsVisible="TRUE">)"
            R"(<Description>Two<b>bold</b>parts</Description><Created y="2009" m="3"/><Modified y="2009" m="2" d="30"/>)"
            R"(<DocDesc><TabGroup CustomLabel="Documentation"><Tab Name="A"/><Tab/></TabGroup><TabGroup><Tab Name="ignored"/></TabGroup></DocDesc>)"
            R"(<VarDesc><Other/><TabGroup><Tab Name="V"><Item ID="Unknown"/></Tab></TabGroup></VarDesc>)"
            "</Template>"),
        Manager());
    // The groups print in the order document, study, file, variable. In DocDesc just the first
    // TabGroup counts, and its nameless tab is kept. StudyDesc and FileDesc are absent, which
    // gives empty groups and no error. A flag whose attribute is missing is true.
    EXPECT_EQ(Testing::TemplateText(set->Get(0)),
              "template 'T' version='2.1' organization='Org' author='A. Author' description='Twoparts' "
              "created=date(2009-03) modified=date() flags=falsetruetruetrue\n"
              "group label='Documentation'\n tab 'A'\n tab ''\n"
              "group label=''\ngroup label=''\n"
              "group label=''\n tab 'V'\n");
}

TEST(TemplateReaderTest, DatesTakeTheirPartsOrNothing)
{
    // An invalid part voids the whole date: m=13, d=0 and m="x" lose the good year as well. A
    // missing part just cuts the date short, so y=2009 with d=5 and no month gives "2009", and
    // without a year nothing is left. The years 1600 and 10000 are refused like text.
    const struct {
        const char* Attributes;
        const char* Date;
    } dates[] = {{R"(y="2009" m="3")", "2009-03"},       {R"(y="2008" m="2" d="29")", "2008-02-29"},
                 {R"(y="2009")", "2009"},                {R"(y="2009" d="5")", "2009"},
                 {"", ""},                               {R"(y="2009" m="13")", ""},
                 {R"(y="2009" m="2" d="29")", ""},       {R"(m="3" d="1")", ""},
                 {R"(y="abc")", ""},                     {R"(y="1600")", ""},
                 {R"(y="10000")", ""},                   {R"(y="2009" m="3" d="0")", ""},
                 {R"(y="2009" m="x")", ""}};
    for (const auto& d : dates) {
        const auto set = TemplateIO::ReadTemplates(
            Doc(std::string(R"(<Template Name="T"><Created )") + d.Attributes + "/></Template>"), Manager());
        EXPECT_EQ(set->Get(0).GetCreated().ToString(), d.Date) << d.Attributes;
        EXPECT_EQ(set->Get(0).GetModified(), Utils::TDate::Today()) << "no Modified keeps today";
    }
}

// The reference points into Set, so the caller must keep the set alive while using the tab.
const TTab& OnlyTab(const TTemplates& Set)
{
    return Set.Get(0).GetStudyDesc().Get(0);
}

TEST(TemplateReaderTest, EveryEditKindSelectsItsItemClass)
{
    // Both the attribute and the element hold illegal values here. They cause no error because an
    // unknown identifier makes the reader skip the item before reading the rest.
    std::string items = R"(<Item ID="Unknown" Fixed="illegal but unread"><BooleanItem Value="bad"/></Item>)";
    for (int kind = 0; kind <= 28; ++kind)
        items += R"(<Item ID="K)" + std::to_string(kind) + R"("/>)";
    const auto set = TemplateIO::ReadTemplates(WithItems(items), Manager());
    const TTab& tab = OnlyTab(*set);
    // Thirty items go in: Unknown, K0 to K27 and K28. Unknown stands in front and K28 last, so
    // once they are dropped, position and edit kind coincide, and the loop below relies on that.
    ASSERT_EQ(tab.Count(), 28) << "the unknown identifier and kind 28 are dropped";
    // Indexed by edit kind. Up to 18 the item kind is the same number; 19 to 27 reuse earlier
    // classes, for example edit kind 20 gives item kind 4 and 27 gives 13.
    const int itemKinds[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18,
                             1, 4, 6, 1, 3, 4, 6, 18, 13};
    for (int kind = 0; kind < 28; ++kind) {
        EXPECT_EQ(tab.Get(kind)->GetKind(), itemKinds[kind]) << "edit kind " << kind;
        EXPECT_EQ(tab.Get(kind)->GetID(), "K" + std::to_string(kind));
    }
    // A tab whose items are all unknown stays, empty.
    const auto empty = TemplateIO::ReadTemplates(WithItems(R"(<Item ID="Nothing"/>)"), Manager());
    EXPECT_EQ(OnlyTab(*empty).Count(), 0);
}

// The one item of a tab read from Items, as text.
std::string ReadOne(const std::string& Item)
{
    const auto set = TemplateIO::ReadTemplates(WithItems(Item), Manager());
    const TTab& tab = OnlyTab(*set);
    // A dropped item gives "(0 items)", which then fails the text comparison and shows the count.
    return tab.Count() == 1 ? Testing::ItemText(*tab.Get(0)) : "(" + std::to_string(tab.Count()) + " items)";
}

TEST(TemplateReaderTest, ItemAttributesAndTextElementPrecedence)
{
    // The element names are tried in a fixed order, whatever the document's: LinkedTextListItem
    // wins over an earlier TextItem, and LinkedTextItem over an earlier AttributeItem. The name
    // need not suit the item's kind either; K22 makes an item of kind 1 and still takes the text
    // of a TextItem.
    const struct {
        std::string Item;
        std::string Text;
    } cases[] = {
        {R"(<Item ID="K3" Label="Caption" Fixed="TRUE" Mandatory="FALSE"><Description>Split<x>not this</x>text</Description></Item>)",
         "kind=3 id=K3 label='Caption' description='Splittext' fixed default='' vocab()"},
        {R"(<Item ID="K3" Label=""/>)", "kind=3 id=K3 label='' description='' default='' vocab()"},
        // The order of the four names decides, not the document's, nor the kind.
        {R"(<Item ID="K3"><TextItem><Text>text</Text></TextItem><LinkedTextListItem><Text>list</Text></LinkedTextListItem></Item>)",
         "kind=3 id=K3 label='' description='' default='list' vocab()"},
        {R"(<Item ID="K1"><AttributeItem><Text>attr</Text></AttributeItem><LinkedTextItem><Text>linked</Text></LinkedTextItem></Item>)",
         "kind=1 id=K1 label='' description='' default='linked' vocab()"},
        {R"(<Item ID="K22"><TextItem><Text>from a text element</Text></TextItem></Item>)",
         "kind=1 id=K22 label='' description='' default='from a text element' vocab()"},
        // The kinds with their own element do not read the text element.
        {R"(<Item ID="K2"><TextItem><Text>no</Text></TextItem><URIItem><Text>https://example.org/</Text></URIItem></Item>)",
         "kind=2 id=K2 label='' description='' default='https://example.org/'"},
        {R"(<Item ID="K0"><DateItem Value="FALSE"/></Item>)", "kind=0 id=K0 label='' description='' default=true"},
    };
    // Kinds with an element of their own ignore foreign ones: K2 reads URIItem and not the
    // TextItem before it, and K0 stays true although a DateItem says FALSE.
    for (const auto& c : cases)
        EXPECT_EQ(ReadOne(c.Item), c.Text) << c.Item;
}

TEST(TemplateReaderTest, ValueReadersOfTextsBooleansDatesAndUniverses)
{
    // In vocabularies, values that are missing or empty are skipped and repeats kept, so K1 gives
    // a|b|a. Just the first Text and the first CtrlVocab count. K4 prints text, URI, title and
    // role; the link's attributes come from the LinkedTextItem, and a URI on the Text is ignored.
    const struct {
        std::string Item;
        std::string Text;
    } cases[] = {
        {R"(<Item ID="K0"><BooleanItem/></Item>)", "kind=0 id=K0 label='' description='' default=true"},
        {R"(<Item ID="K0"><BooleanItem Value="FALSE"/></Item>)", "kind=0 id=K0 label='' description='' default=false"},
        {R"(<Item ID="K1"><AttributeItem><Text>first<i>x</i>only</Text><Text>second</Text>)"
         R"(<CtrlVocab><VocabItem Value="a"/><VocabItem Value=""/><VocabItem/><Other Value="o"/><VocabItem Value="b"/><VocabItem Value="a"/></CtrlVocab>)"
         R"(<CtrlVocab><VocabItem Value="ignored"/></CtrlVocab></AttributeItem></Item>)",
         "kind=1 id=K1 label='' description='' default='firstonly' vocab(a|b|a)"},
        {R"(<Item ID="K3"><TextItem><Text/></TextItem></Item>)", "kind=3 id=K3 label='' description='' default='' vocab()"},
        {R"(<Item ID="K2"><URIItem><CtrlVocab><VocabItem Value="a"/></CtrlVocab></URIItem></Item>)",
         "kind=2 id=K2 label='' description='' default=''"},
        {R"(<Item ID="K4"><LinkedTextItem URI="https://example.org/" Title="Site" Role="home"><Text URI="ignored">Text</Text></LinkedTextItem></Item>)",
         "kind=4 id=K4 label='' description='' default='Text|https://example.org/|Site|home' vocab()"},
        {R"(<Item ID="K20"><LinkedTextItem Role="r"/></Item>)", "kind=4 id=K20 label='' description='' default='|||r' vocab()"},
        {R"(<Item ID="K5"><LinkedTextListItem><LinkedText URI="u1">one<x>not</x></LinkedText><Other/><LinkedText/>)"
         R"(<CtrlVocab><VocabItem Value="v"/></CtrlVocab></LinkedTextListItem></Item>)",
         "kind=5 id=K5 label='' description='' default=list(['one|u1||']['|||']) vocab(v)"},
        {R"(<Item ID="K6"><DateItem y="2009" m="1" d="1"><Text>2009</Text></DateItem></Item>)",
         "kind=6 id=K6 label='' description='' default=date()"},
        {R"(<Item ID="K18"/>)", "kind=18 id=K18 label='' description='' default=universe('|||' included) vocab()"},
        {R"(<Item ID="K18"><UniverseItem/></Item>)",
         "kind=18 id=K18 label='' description='' default=universe('|||' excluded) vocab()"},
        {R"(<Item ID="K26"><UniverseItem Included="TRUE" URI="u"><Text>Adults</Text><CtrlVocab><VocabItem Value="All"/></CtrlVocab></UniverseItem></Item>)",
         "kind=18 id=K26 label='' description='' default=universe('Adults|u||' included) vocab(All)"},
    };
    // A universe without its element is included by default, yet a UniverseItem without the
    // Included attribute makes it excluded. For a boolean item, an element without Value leaves
    // true. K6 shows that a DateItem's contents are not taken as a default: the date stays empty.
    for (const auto& c : cases)
        EXPECT_EQ(ReadOne(c.Item), c.Text) << c.Item;
}

TEST(TemplateReaderTest, KeywordsAndTheirVocabularyTree)
{
    // Keywords are read from "kw" in lower case; "KW" is passed over, and an empty kw still counts
    // as an entry. A KWVocabItem without Value is skipped with its children, but one with an empty
    // Value is kept with them, which prints as the nameless node around {A3a}.
    const struct {
        std::string Item;
        std::string Text;
    } cases[] = {
        {R"(<Item ID="K13"><KeywordsItem><kw Text="health" Vocab="V" VocabURI="u"/><kw/><KW Text="case"/>)"
         R"(<CtrlVocab><VocabItem Value="ignored"/></CtrlVocab>)"
         R"(<KWCtrlVocab Name="Topics" URI="https://example.org/t"><KWVocabItem Value="A"><KWVocabItem Value="A1"/>)"
         R"(<KWVocabItem><KWVocabItem Value="skipped with its parent"/></KWVocabItem><KWVocabItem Value=""><KWVocabItem Value="A3a"/></KWVocabItem></KWVocabItem>)"
         R"(<Other Value="x"/><KWVocabItem Value="B"/></KWCtrlVocab><KWCtrlVocab Name="second"/></KeywordsItem></Item>)",
         "kind=13 id=K13 label='' description='' default=list([health|V|u][||]) "
         "kwvocab(Topics|https://example.org/t{A{A1}{{A3a}}}{B})"},
        {R"(<Item ID="K27"><KeywordsItem><KWCtrlVocab Name="" URI=""/></KeywordsItem></Item>)",
         "kind=13 id=K27 label='' description='' default=list() kwvocab(|)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReadOne(c.Item), c.Text) << c.Item;
}

TEST(TemplateReaderTest, AKeywordTreeAsDeepAsTheParserAllowsIsReadCopiedAndFreed)
{
    // Templates, Template, StudyDesc, TabGroup, Tab, Item, KeywordsItem and KWCtrlVocab take
    // eight of the parser's thousand levels.
    const int depth = 992;
    // The tree is one chain of nested nodes: 1000 levels less the eight around it leave 992.
    // Changing the wrapping in WithItems changes that number too.
    std::string nodes;
    for (int i = 0; i < depth; ++i)
        nodes += R"(<KWVocabItem Value="n">)";
    for (int i = 0; i < depth; ++i)
        nodes += "</KWVocabItem>";
    const std::string text = WithItems(R"(<Item ID="K13"><KeywordsItem><KWCtrlVocab>)" + nodes +
                                       "</KWCtrlVocab></KeywordsItem></Item>");
    auto set = TemplateIO::ReadTemplates(text, Manager());
    const TTemplate copy(set->Get(0));
    // Freeing the original before the walk shows that the copy owns its whole tree and does not
    // lean on nodes of the source.
    set.reset();
    const auto& item = dynamic_cast<const TKeywordsItem&>(*copy.GetStudyDesc().Get(0).Get(0));
    int levels = 0;
    // The vocabulary itself is the starting node and has one child, as have all nodes but the
    // innermost. That makes 1 + 991 nodes with a child, so 992 steps.
    for (const TCtrlKeywordsVocabItem* node = &item.GetKWCtrlVocab(); node->Count() == 1; node = &node->Get(0))
        ++levels;
    EXPECT_EQ(levels, depth);
    // One more level makes 993 + 8 = 1001, and the parser refuses the text. The position given in
    // the message is not compared.
    EXPECT_NE(ReadError(WithItems(R"(<Item ID="K13"><KeywordsItem><KWCtrlVocab><KWVocabItem Value="n">)" + nodes +
                                  "</KWVocabItem></KWCtrlVocab></KeywordsItem></Item>"))
                  .find("Parsing failed"),
              std::string::npos)
        << "one level more is the parser's to refuse";
}

TEST(TemplateReaderTest, ListKindsReadTheirEntryElements)
{
    // Just direct children with the exact name become entries, so "producer", Author and the
    // nested Producer yield nothing. An entry without attributes is kept with empty fields, the
    // blanks in " padded " survive, and repeats stay, as with the two countries.
    const struct {
        std::string Item;
        std::string Text;
    } cases[] = {
        {R"(<Item ID="K7"/>)", "kind=7 id=K7 label='' description='' default=list()"},
        {R"(<Item ID="K7"><ProducersItem><producer Name="case"/><Author Name="other kind"/></ProducersItem></Item>)",
         "kind=7 id=K7 label='' description='' default=list()"},
        {R"(<Item ID="K7"><ProducersItem><Producer Name="N" Abbreviation="A" Affiliation="F" Role="R" URI="x" Lang="NO">text<Producer Name="deeper"/></Producer>)"
         R"(<Producer/><Producer Name=" padded "/></ProducersItem></Item>)",
         "kind=7 id=K7 label='' description='' default=list([N|A|F|R][|||][ padded |||])"},
        {R"(<Item ID="K8"><FundingsItem><Funding Agency="Ag" Abbreviation="Ab" GrantNumber="G-1" Role="Ro"/></FundingsItem></Item>)",
         "kind=8 id=K8 label='' description='' default=list([Ag|Ab|Ro|G-1])"},
        {R"(<Item ID="K9"><AuthorsItem><Author Name="N" Affiliation="F"/></AuthorsItem></Item>)",
         "kind=9 id=K9 label='' description='' default=list([N|F])"},
        {R"(<Item ID="K10"><AcknowledgmentsItem><Acknowledgment Name="N" Affiliation="F" Role="R"/></AcknowledgmentsItem></Item>)",
         "kind=10 id=K10 label='' description='' default=list([N|F|R])"},
        {R"(<Item ID="K11"><DistributorsItem><Distributor Name="N" Abbreviation="A" Affiliation="F" URI="U"/></DistributorsItem></Item>)",
         "kind=11 id=K11 label='' description='' default=list([N|A|F|U])"},
        {R"(<Item ID="K12"><ContactsItem><Contact Name="N" Affiliation="F" EMail="e@example.org" URI="U"/></ContactsItem></Item>)",
         "kind=12 id=K12 label='' description='' default=list([N|F|e@example.org|U])"},
        {R"(<Item ID="K14"><TimeSpansItem><TimeSpan Start="2009"/></TimeSpansItem></Item>)",
         "kind=14 id=K14 label='' description='' default=spans(0)"},
        {R"(<Item ID="K15"><CountriesItem><Country Name="Vestria" Abbreviation="VE"/><Country Name="Vestria" Abbreviation="VE"/></CountriesItem></Item>)",
         "kind=15 id=K15 label='' description='' default=list([Vestria|VE][Vestria|VE])"},
        {R"(<Item ID="K16"><DataCollectorsItem><DataCollector Name="N" Abbreviation="A" Affiliation="F"/></DataCollectorsItem></Item>)",
         "kind=16 id=K16 label='' description='' default=list([N|A|F])"},
        {R"(<Item ID="K17"><StorageLocationsItem><StorageLoc Name="short form"/><StorageLocation Name="Archive" URI="U"/></StorageLocationsItem></Item>)",
         "kind=17 id=K17 label='' description='' default=list([Archive|U])"},
    };
    // The brackets hold the fields in an order of their own, not the document's: a Funding prints
    // its role before the grant number. A TimeSpan is not read as a default, so K14 gives
    // spans(0), and the short name StorageLoc is not accepted for StorageLocation.
    for (const auto& c : cases)
        EXPECT_EQ(ReadOne(c.Item), c.Text) << c.Item;
}

} // namespace
