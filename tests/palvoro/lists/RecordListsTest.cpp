// Every list on the record-list engine, run through one suite: the expectations are built from
// each list's own table, so a list whose table or value record is out of step fails here.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "palvoro/container/Exceptions.h"
#include "palvoro/lists/impl/AcknowledgmentsImpl.h"
#include "palvoro/lists/impl/AuthorsImpl.h"
#include "palvoro/lists/impl/ContactsImpl.h"
#include "palvoro/lists/impl/CountriesImpl.h"
#include "palvoro/lists/impl/DataCollectorsImpl.h"
#include "palvoro/lists/impl/DistributorsImpl.h"
#include "palvoro/lists/impl/FundingsImpl.h"
#include "palvoro/lists/impl/KeywordsImpl.h"
#include "palvoro/lists/impl/ProducersImpl.h"
#include "palvoro/lists/impl/StorageLocationsImpl.h"
#include "tests/core/InternalErrorCatcher.h"
#include "tests/palvoro/TestOwner.h"
#include "tests/palvoro/variables/VarDocTesting.h"
#include "xml/Element.h"

namespace {

using PalvoroImpl::TRecordFieldKind;
using Testing::ElementText;
using Testing::Normalized;
using Testing::ParseElement;

// Gathers the types that belong to one list and gives the suite one way to build, read and write
// it. The texts handled here are in the order of TTraits::Members, while the tests derive names
// and kinds from Table().Fields, so both have to run in the same order. A list where they differ
// fails the comparisons below.
template <typename THandleType, typename TImplType, typename TTraitsType>
struct TListCase {
    using THandle = THandleType;
    using TImpl = TImplType;
    using TTraits = TTraitsType;
    using TValue = typename TTraits::TValue;
    using TOwner = Testing::TTestOwner<typename TTraits::TOwner>;

    static const PalvoroImpl::TRecordListTable& Table() { return TTraits::Table; }

    // Fills a value record from texts in member order. Members beyond the given texts become empty
    // and surplus texts are ignored: Value({"x"}) sets the first member to "x" and clears the
    // others.
    static TValue Value(const std::vector<std::string>& Texts)
    {
        TValue value;
        std::size_t index = 0;
        for (auto member : TTraits::Members)
            value.*member = index < Texts.size() ? Texts[index++] : std::string();
        return value;
    }

    // The reverse of Value: one text for each member, in the same order, so a record can be
    // compared as a whole vector.
    static std::vector<std::string> Texts(const TValue& Value)
    {
        std::vector<std::string> texts;
        for (auto member : TTraits::Members)
            texts.push_back((Value.*member).GetNarrow());
        return texts;
    }

    static std::unique_ptr<THandle> New(TOwner& Owner)
    {
        return std::make_unique<THandle>(std::make_unique<TImpl>(&Owner));
    }

    // Throws from here when the text is damaged or its root isn't the list element, because the
    // implementation reads it while being constructed.
    static std::unique_ptr<THandle> Read(TOwner& Owner, const std::string& Text)
    {
        return std::make_unique<THandle>(std::make_unique<TImpl>(&Owner, ParseElement(Text)));
    }

    // Call it only for a list with items. An empty list has a null element, and the tests check
    // that case directly.
    static std::string Written(const THandle& List) { return ElementText(List.GetImpl()->GetElement()); }
};

using TCases = ::testing::Types<
    TListCase<Palvoro::TProducers, PalvoroImpl::TProducersImpl, PalvoroImpl::TProducersTraits>,
    TListCase<Palvoro::TFundings, PalvoroImpl::TFundingsImpl, PalvoroImpl::TFundingsTraits>,
    TListCase<Palvoro::TAuthors, PalvoroImpl::TAuthorsImpl, PalvoroImpl::TAuthorsTraits>,
    TListCase<Palvoro::TAcknowledgments, PalvoroImpl::TAcknowledgmentsImpl, PalvoroImpl::TAcknowledgmentsTraits>,
    TListCase<Palvoro::TDistributors, PalvoroImpl::TDistributorsImpl, PalvoroImpl::TDistributorsTraits>,
    TListCase<Palvoro::TContacts, PalvoroImpl::TContactsImpl, PalvoroImpl::TContactsTraits>,
    TListCase<Palvoro::TKeywords, PalvoroImpl::TKeywordsImpl, PalvoroImpl::TKeywordsTraits>,
    TListCase<Palvoro::TCountries, PalvoroImpl::TCountriesImpl, PalvoroImpl::TCountriesTraits>,
    TListCase<Palvoro::TDataCollectors, PalvoroImpl::TDataCollectorsImpl, PalvoroImpl::TDataCollectorsTraits>,
    TListCase<Palvoro::TStorageLocations, PalvoroImpl::TStorageLocationsImpl, PalvoroImpl::TStorageLocationsTraits>>;

// Empty because the owner and list types depend on the type parameter, so each test creates its
// own. The type parameter is one TListCase from TCases.
template <typename TCase>
class RecordLists : public ::testing::Test {};
// Runs each TYPED_TEST below once for each entry of TCases. Adding an entry there is enough to put
// a new list through the whole suite.
TYPED_TEST_SUITE(RecordLists, TCases);

// "<Name>" ... "</Name>" around Body, from the table.
std::string ListText(const PalvoroImpl::TRecordListTable& Table, const std::string& Body)
{
    return "<" + std::string(Table.ListName) + ">" + Body + "</" + Table.ListName + ">";
}

TYPED_TEST(RecordLists, AddWritesAttributesInTheDefaultLanguageAndLanguageChildrenInAnother)
{
    using C = TypeParam;
    const auto& table = C::Table();
    typename C::TOwner owner;
    auto list = C::New(owner);
    EXPECT_FALSE(list->HasContent());
    EXPECT_EQ(list->GetImpl()->GetElement(), nullptr);

    std::vector<std::string> texts;
    // Each field gets a text made from its own name, such as "Name-text", so two members in the
    // wrong order show up as swapped texts and can't cancel out.
    for (const auto& field : table.Fields)
        texts.push_back(std::string(field.Name) + "-text");
    list->Add(C::Value(texts));
    owner.UseLanguage("NO");
    list->Add(C::Value(texts));
    // A record with all members empty is still stored as an item and reported as a change.
    list->Add(C::Value({}));
    EXPECT_EQ(owner.ChangeCount(), 3);
    EXPECT_EQ(list->Count(), 3);

    std::string inDefault = "<" + std::string(table.ItemName);
    std::string children;
    std::string plain;
    // Builds both expected forms from the table in one pass. In the default language every field
    // is an attribute. In Norwegian only plain texts stay attributes and the others become
    // children with a "Lang". For fundings that gives GrantNumber as an attribute and Agency,
    // Abbreviation and Role as children.
    for (const auto& field : table.Fields) {
        const std::string name = field.Name;
        inDefault += " " + name + "=\"" + name + "-text\"";
        if (field.Kind == TRecordFieldKind::PlainText)
            plain += " " + name + "=\"" + name + "-text\"";
        else
            children += "<" + name + " Lang=\"NO\">" + name + "-text</" + name + ">";
    }
    const std::string item = table.ItemName;
    const std::string expected = ListText(table, inDefault + "/><" + item + plain + ">" + children + "</" + item +
                                                     "><" + item + "/>");
    EXPECT_EQ(C::Written(*list), Normalized(expected));
    // Kept until the next change, then built anew.
    const XML::TElement* built = list->GetImpl()->GetElement();
    // Equal addresses show that the element wasn't built again between the two calls.
    EXPECT_EQ(list->GetImpl()->GetElement(), built);
    list->Add(C::Value({"x"}));
    // The count of three earlier items and one new one proves the rebuild. The old pointer isn't
    // compared here, since the element it named may be gone and a new one could take the same
    // address.
    EXPECT_EQ(list->GetImpl()->GetElement()->GetElementCount(), 4u);

    // The item added in NO reads empty in the default language, except for plain texts.
    owner.UseDefaultLanguage();
    // Index 1 is the item added while Norwegian was active; items keep the order in which they
    // were added.
    const std::vector<std::string> read = C::Texts(list->Get(1));
    for (std::size_t index = 0; index < table.Fields.size(); ++index)
        EXPECT_EQ(read[index], table.Fields[index].Kind == TRecordFieldKind::PlainText ? texts[index] : "")
            << table.Fields[index].Name;
    owner.UseLanguage("NO");
    EXPECT_EQ(C::Texts(list->Get(1)), texts);
    // The blank item gives one empty text for each field. Comparing whole vectors also checks
    // their length, so a record with more or fewer members than the table has fields fails.
    EXPECT_EQ(C::Texts(list->Get(2)), std::vector<std::string>(table.Fields.size()));
}

// Tests the rules on the first field only, with stored texts in every combination that matters.
// This needs a first field that takes language texts: were it a plain text, its "Lang" children
// would be ignored and the Norwegian rows wouldn't hold.
TYPED_TEST(RecordLists, GetResolvesEachFieldForTheLanguageState)
{
    using C = TypeParam;
    const auto& table = C::Table();
    const std::string first = table.Fields[0].Name;
    const std::string item = table.ItemName;
    // Items, in order: default and NO text; default only; NO only; an empty NO text; a NO text of
    // a carriage return only; texts with line breaks.
    const std::string stored = ListText(
        table, "<" + item + " " + first + "=\"def\"><" + first + " Lang=\"NO\">nor</" + first + "></" + item + ">" +
                   "<" + item + " " + first + "=\"def\"/>" +
                   "<" + item + "><" + first + " Lang=\"NO\">nor</" + first + "></" + item + ">" +
                   "<" + item + " " + first + "=\"def\"><" + first + " Lang=\"NO\"/></" + item + ">" +
                   "<" + item + " " + first + "=\"def\"><" + first + " Lang=\"NO\">&#13;</" + first + "></" + item +
                   ">" + "<" + item + " " + first + "=\"a&#13;&#10;b\"><" + first + " Lang=\"NO\">c&#10;d</" + first +
                   "></" + item + ">");
    typename C::TOwner owner;
    auto list = C::Read(owner, stored);
    // Each row below has six expected texts indexed by item, so another count has to stop the test
    // here.
    ASSERT_EQ(list->Count(), 6);

    // One language state and the text of the first field that each of the six items must give in
    // it, in stored order.
    struct TRow {
        bool Default;
        bool Fallback;
        std::vector<std::string> Expected;
    };
    // The first two rows are equal because fallback means nothing in the default language. In the
    // third, an empty Norwegian text and one of a carriage return only both give way to "def". In
    // the fourth, the same items read empty. The last item turns a carriage return with line feed
    // into one space, "a b", and not two.
    const TRow rows[] = {
        {true, true, {"def", "def", "", "def", "def", "a b"}},
        {true, false, {"def", "def", "", "def", "def", "a b"}},
        {false, true, {"nor", "def", "nor", "def", "def", "c d"}},
        {false, false, {"nor", "", "nor", "", "", "c d"}},
    };
    for (const TRow& row : rows) {
        owner.SetLanguageState(row.Default, row.Default ? "" : "NO", row.Fallback);
        for (int index = 0; index < list->Count(); ++index)
            EXPECT_EQ(C::Texts(list->Get(index))[0], row.Expected[static_cast<std::size_t>(index)])
                << "default " << row.Default << ", fallback " << row.Fallback << ", item " << index;
    }
    // A third language has no text: the default text, or nothing without fallback.
    owner.UseLanguage("DE");
    EXPECT_EQ(C::Texts(list->Get(0))[0], "def");
    // The third item has only a Norwegian text, which isn't offered for German: fallback goes to
    // the default text and not to another language.
    EXPECT_EQ(C::Texts(list->Get(2))[0], "");
    // Neither Get nor a switch of language reports a change, even after all the reads above.
    EXPECT_EQ(owner.ChangeCount(), 0);
    // Only what Get returns is flattened.
    EXPECT_EQ(C::Written(*list), Normalized(stored));
}

TYPED_TEST(RecordLists, ReadItemsAreWrittenBackWholeUnderTheirOwnNames)
{
    using C = TypeParam;
    const auto& table = C::Table();
    const std::string first = table.Fields[0].Name;
    const std::string last = table.Fields.back().Name;
    const std::string item = table.ItemName;
    // The first item has a name the table doesn't know, an unknown attribute and child, two texts
    // for one language, a comment and loose text. The second sets only the last field, so a list
    // that stops short of its table's end is noticed.
    const std::string items =
        "<Foreign " + first + "=\"a\" Unknown=\"1\"><Note Lang=\"NO\">kept</Note>" + "<" + first +
        " Lang=\"NO\">one</" + first + "><" + first + " Lang=\"NO\">two</" + first + "><!--c-->text</Foreign>" +
        "<" + item + " " + last + "=\"z\"/>";
    typename C::TOwner owner;
    // The "Own" attribute and the text "stray" belong to the list element, outside its items, and
    // are lost in writing. What lies inside an item is kept.
    auto list = C::Read(owner, "<" + std::string(table.ListName) + " Own=\"dropped\">" + items + "stray</" +
                                   table.ListName + ">");
    EXPECT_EQ(owner.ChangeCount(), 0);
    ASSERT_EQ(list->Count(), 2);
    owner.UseLanguage("NO");
    // Of two texts for the same language the later is read, yet both are written back below.
    EXPECT_EQ(C::Texts(list->Get(0))[0], "two");
    // Where the last field takes language texts, "z" is found through the fallback to the default
    // text; where it is a plain text, the attribute answers directly.
    EXPECT_EQ(C::Texts(list->Get(1)).back(), "z");
    EXPECT_EQ(C::Written(*list), Normalized(ListText(table, items)));

    // Added items follow under the list's own item name.
    list->Add(C::Value({"new"}));
    // The new item uses the table's item name and not "Foreign", the name of the item read first,
    // and the old items are unchanged by the addition.
    EXPECT_EQ(C::Written(*list), Normalized(ListText(table, items + "<" + item + "><" + first + " Lang=\"NO\">new</" +
                                                                first + "></" + item + ">")));

    // An empty list element reads as an empty list.
    auto empty = C::Read(owner, "<" + std::string(table.ListName) + " Own=\"x\"/>");
    // The attribute doesn't count as content. With no items the element is null, so an empty list
    // element that was read wouldn't be written back.
    EXPECT_FALSE(empty->HasContent());
    EXPECT_EQ(empty->GetImpl()->GetElement(), nullptr);
}

TYPED_TEST(RecordLists, LanguageChildrenWithoutLangAreDamagedFiles)
{
    using C = TypeParam;
    const auto& table = C::Table();
    typename C::TOwner owner;
    // Each field is tried in a list of its own, because the first damaged child ends the reading
    // and would hide the fields after it.
    for (const auto& field : table.Fields) {
        const std::string name = field.Name;
        const std::string stored =
            ListText(table, "<" + std::string(table.ItemName) + "><" + name + ">x</" + name + "></" + table.ItemName + ">");
        if (field.Kind == TRecordFieldKind::PlainText) {
            // No language child: the child is unknown content, the attribute alone is the text.
            auto list = C::Read(owner, stored);
            EXPECT_EQ(C::Written(*list), Normalized(stored));
            continue;
        }
        // The error comes while reading, before a text is asked for. It names the child, so the
        // expected message is built from the field name.
        EXPECT_EQ(Testing::InvalidFileMessage([&] { C::Read(owner, stored); }),
                  name + " element is missing Lang attribute.");
    }
    // A name that differs in case only is no language child.
    const std::string lower = [&] {
        std::string text = table.Fields[0].Name;
        // Lowers the first letter by its distance from 'A', so "Name" becomes "name". This relies
        // on field names that begin with a capital from A to Z.
        text[0] = static_cast<char>(text[0] - 'A' + 'a');
        return text;
    }();
    // The child has no "Lang" either, but it doesn't match a field name exactly. It is kept as
    // unknown content and the read succeeds, with an empty text for the field.
    auto list = C::Read(owner, ListText(table, "<i><" + lower + ">x</" + lower + "></i>"));
    EXPECT_EQ(C::Texts(list->Get(0))[0], "");
}

TYPED_TEST(RecordLists, CopiesKeepTheLanguageOfTheirSourceAndAssignmentReportsOnce)
{
    using C = TypeParam;
    const auto& table = C::Table();
    const std::string first = table.Fields[0].Name;
    typename C::TOwner owner;
    auto list = C::Read(owner, ListText(table, "<i " + first + "=\"en\"><" + first + " Lang=\"NO\">no</" + first +
                                                   "></i>"));
    owner.UseLanguage("NO");
    // The copy takes over the language active at this moment, Norwegian, so the switch that
    // follows reaches the list alone.
    typename C::THandle copy(*list);
    owner.UseDefaultLanguage();
    EXPECT_EQ(C::Texts(copy.Get(0))[0], "no");
    EXPECT_EQ(C::Texts(list->Get(0))[0], "en");
    // The copy holds the source's item elements exactly.
    EXPECT_EQ(C::Written(copy), C::Written(*list));

    // An equal list still counts as a change; the target follows its own owner again.
    *list = copy;
    EXPECT_EQ(owner.ChangeCount(), 1);
    // Assignment brings over the items but not the fixed language of the copy. The list answers
    // for its owner's default language, "en", where the copy said "no".
    EXPECT_EQ(C::Texts(list->Get(0))[0], "en");
    *list = *list;
    // Assigning a list to itself leaves the count at 1, unlike assigning an equal but separate
    // list.
    EXPECT_EQ(owner.ChangeCount(), 1);

    *list = typename C::THandle();
    // Assigning an empty list removes the items and is reported once, like other assignments from
    // a separate list.
    EXPECT_EQ(owner.ChangeCount(), 2);
    EXPECT_FALSE(list->HasContent());
    EXPECT_EQ(list->GetImpl()->GetElement(), nullptr);

    // A free-standing list stores default texts and reports to nobody.
    typename C::THandle free;
    // No owner is there to give a language, so the text is stored as an attribute, the form of the
    // default language.
    free.Add(C::Value({"x"}));
    EXPECT_EQ(C::Written(free), Normalized(ListText(table, "<" + std::string(table.ItemName) + " " + first +
                                                               "=\"x\"/>")));
}

TYPED_TEST(RecordLists, BrokenCallsAreInternalErrors)
{
    using C = TypeParam;
    const auto& table = C::Table();
    typename C::TOwner owner;
    auto list = C::New(owner);
    // In an empty list even index 0 is out of bounds, so check Count() or HasContent() before
    // asking for the first item.
    EXPECT_EQ(Testing::InternalErrorText([&] { list->Get(0); }), "Index(0) out of bounds.");
    list->Add(C::Value({"a"}));
    EXPECT_EQ(Testing::InternalErrorText([&] { list->Get(-1); }), "Index(-1) out of bounds.");
    // Count() is the first index past the end, here 1 after a single Add.
    EXPECT_EQ(Testing::InternalErrorText([&] { list->Get(list->Count()); }), "Index(1) out of bounds.");
    // The report names the method with the ImplName from the table, so a table copied from another
    // list with the wrong name fails here.
    EXPECT_NE(Testing::InternalErrorReport([&] { list->Get(-1); }).find(std::string(table.ImplName) + "::Get"),
              std::string::npos);

    using TOwnerInterface = typename C::TTraits::TOwner;
    // The typed null selects the constructor that takes an owner. A missing owner is refused
    // there, so a list built this way has one to ask and report to.
    EXPECT_EQ(Testing::InternalErrorText([] { typename C::TImpl impl(static_cast<TOwnerInterface*>(nullptr)); }),
              "Invalid parameter.");
    // A null element is an error and not an empty list; the constructor without an element is the
    // one for a new list.
    EXPECT_EQ(Testing::InternalErrorText([&] { typename C::TImpl impl(&owner, nullptr); }), "Invalid parameter.");
    // The item element where the list element belongs.
    const std::string item = table.ItemName;
    // A wrong root element is a mistake of the calling code and raises an internal error, while
    // damage inside a proper list element is reported as an invalid file.
    EXPECT_EQ(Testing::InternalErrorText([&] { C::Read(owner, "<" + item + "/>"); }),
              "Expected '" + std::string(table.ListName) + "' element, got '" + item + "' element.");
}

// The examples the lists' own descriptions give.
TEST(RecordListExamples, ProducerWithNameAndRoleOnly)
{
    Testing::TTestOwner<> owner;
    Palvoro::TProducers list(std::make_unique<PalvoroImpl::TProducersImpl>(&owner));
    // The two empty texts in the middle leave no attributes, so an unset field and a field set to
    // an empty text look the same once stored.
    list.Add(Palvoro::TProducer{"N", "", "", "R"});
    EXPECT_EQ(ElementText(list.GetImpl()->GetElement()), "<Producers><Producer Name=\"N\" Role=\"R\"/></Producers>");
}

TEST(RecordListExamples, FundingInAnotherLanguageKeepsItsGrantNumberAsAttribute)
{
    Testing::TTestOwner<> owner;
    owner.UseLanguage("NO");
    Palvoro::TFundings list(std::make_unique<PalvoroImpl::TFundingsImpl>(&owner));
    // Added in Norwegian, so agency, abbreviation and role become children with a "Lang". The
    // grant number is a plain text and stays an attribute in whatever language the item is added.
    list.Add(Palvoro::TFunding{"A", "B", "R", "G 1"});
    // Empty texts produce neither children nor a GrantNumber attribute, which leaves Agency alone.
    list.Add(Palvoro::TFunding{"A", "", "", ""});
    EXPECT_EQ(ElementText(list.GetImpl()->GetElement()),
              "<Fundings><Funding GrantNumber=\"G 1\"><Agency Lang=\"NO\">A</Agency>"
              "<Abbreviation Lang=\"NO\">B</Abbreviation><Role Lang=\"NO\">R</Role></Funding>"
              "<Funding><Agency Lang=\"NO\">A</Agency></Funding></Fundings>");
    owner.UseDefaultLanguage(false);
    EXPECT_EQ(list.Get(0).GrantNumber.GetNarrow(), "G 1");
    // The agency was stored only in Norwegian and reads empty in the default language, while the
    // grant number above has one text for all languages.
    EXPECT_EQ(list.Get(0).Agency.GetNarrow(), "");
    owner.UseLanguage("DE", false);
    // Even in a language without any text here, and with fallback off, the plain text answers,
    // because the language state isn't used for it.
    EXPECT_EQ(list.Get(0).GrantNumber.GetNarrow(), "G 1");
}

TEST(RecordListExamples, ContactWithEMailAndURIInAnotherLanguage)
{
    Testing::TTestOwner<PalvoroImpl::TContactsOwner> owner;
    owner.UseLanguage("NO");
    Palvoro::TContacts list(std::make_unique<PalvoroImpl::TContactsImpl>(&owner));
    // The list doesn't check the form of an address or a URI: both texts are stored and returned
    // as given.
    list.Add(Palvoro::TContact{"", "", "not an address", "no uri"});
    EXPECT_EQ(ElementText(list.GetImpl()->GetElement()),
              "<Contacts><Contact><EMail Lang=\"NO\">not an address</EMail>"
              "<URI Lang=\"NO\">no uri</URI></Contact></Contacts>");
    EXPECT_EQ(list.Get(0).EMail.GetNarrow(), "not an address");
}

TEST(RecordListExamples, GrantNumberChildIsNoLanguageText)
{
    Testing::TTestOwner<> owner;
    // GrantNumber appears as a child once with and once without a "Lang". For a field that takes
    // language texts the second would make the file invalid; for this one both are unknown
    // content.
    const std::string stored = "<Fundings><Funding GrantNumber=\"a&#10;b\"><GrantNumber Lang=\"NO\">x</GrantNumber>"
                               "</Funding><Funding><GrantNumber>y</GrantNumber></Funding></Fundings>";
    Palvoro::TFundings list(std::make_unique<PalvoroImpl::TFundingsImpl>(&owner, ParseElement(stored)));
    owner.UseLanguage("NO");
    // Norwegian is active and a Norwegian child exists, but the attribute still answers, with its
    // line feed turned into a space.
    EXPECT_EQ(list.Get(0).GrantNumber.GetNarrow(), "a b");
    // This item has only the child and no attribute, so its grant number is empty.
    EXPECT_EQ(list.Get(1).GrantNumber.GetNarrow(), "");
    EXPECT_EQ(ElementText(list.GetImpl()->GetElement()), Normalized(stored));
}

TEST(RecordListExamples, CountryAbbreviationIsOneTextForEveryLanguage)
{
    Testing::TTestOwner<> owner;
    Palvoro::TCountries list(std::make_unique<PalvoroImpl::TCountriesImpl>(&owner));
    list.Add(Palvoro::TCountry{"Vestria", "VS"});
    owner.UseLanguage("NO");
    // The same record is added again in Norwegian. It isn't merged with the first, and only the
    // name changes its form, from an attribute to a child.
    list.Add(Palvoro::TCountry{"Vestria", "VS"});
    EXPECT_EQ(ElementText(list.GetImpl()->GetElement()),
              "<Countries><Country Name=\"Vestria\" Abbreviation=\"VS\"/>"
              "<Country Abbreviation=\"VS\"><Name Lang=\"NO\">Vestria</Name></Country></Countries>");
    // The empty code means the default language: its first character is the terminating zero,
    // which makes the first argument below true. Fallback is off, so a text found here belongs to
    // that very state.
    for (const char* code : {"", "NO", "DE"}) {
        owner.SetLanguageState(*code == 0, code, false);
        EXPECT_EQ(list.Get(1).Abbreviation.GetNarrow(), "VS") << code;
        // Item 1 has its name in Norwegian only, so two of the three states find nothing, while
        // the abbreviation above answers in all of them.
        EXPECT_EQ(list.Get(1).Name.GetNarrow(), std::string(code) == "NO" ? "Vestria" : "") << code;
    }
}

TEST(RecordListExamples, CountryAbbreviationChildAddsNoTextAndSurvives)
{
    Testing::TTestOwner<> owner;
    // With and without "Lang": never a language child, so never a damaged file. Line breaks in
    // the abbreviation are flattened like every text a list hands out.
    const std::string stored = "<Countries><Country Abbreviation=\"V&#10;S\"><Abbreviation Lang=\"NO\">x</Abbreviation>"
                               "</Country><Country Name=\"N\"><Abbreviation>y</Abbreviation></Country></Countries>";
    Palvoro::TCountries list(std::make_unique<PalvoroImpl::TCountriesImpl>(&owner, ParseElement(stored)));
    owner.UseLanguage("NO");
    EXPECT_EQ(list.Get(0).Abbreviation.GetNarrow(), "V S");
    // The child "y" isn't taken as a substitute for the missing attribute.
    EXPECT_EQ(list.Get(1).Abbreviation.GetNarrow(), "");
    // No Norwegian name is stored, so the default one answers through the fallback that
    // UseLanguage leaves on.
    EXPECT_EQ(list.Get(1).Name.GetNarrow(), "N");
    EXPECT_EQ(ElementText(list.GetImpl()->GetElement()), Normalized(stored));
}

TEST(RecordListExamples, StorageLocationWithOnlyAURIAndTemplateItemNames)
{
    Testing::TTestOwner<> owner;
    Palvoro::TStorageLocations list(std::make_unique<PalvoroImpl::TStorageLocationsImpl>(&owner));
    // The empty name leaves no attribute, so a location can consist of its URI alone.
    list.Add(Palvoro::TStorageLocation{"", "https://archive.example.org/0412"});
    EXPECT_EQ(ElementText(list.GetImpl()->GetElement()),
              "<StorageLocations><StorageLoc URI=\"https://archive.example.org/0412\"/></StorageLocations>");

    // Templates name their items "StorageLocation": read all the same, written back as they were.
    const std::string stored = "<StorageLocations><StorageLocation Name=\"Archive\" Shelf=\"3\">"
                               "<URI Lang=\"NO\">https://arkiv.example.org</URI></StorageLocation></StorageLocations>";
    Palvoro::TStorageLocations read(std::make_unique<PalvoroImpl::TStorageLocationsImpl>(&owner, ParseElement(stored)));
    ASSERT_EQ(read.Count(), 1);
    EXPECT_EQ(read.Get(0).Name.GetNarrow(), "Archive");
    // The default language is still active and the URI exists only in Norwegian, so it reads empty
    // although the item holds one.
    EXPECT_EQ(read.Get(0).URI.GetNarrow(), "");
    owner.UseLanguage("NO", false);
    // Fallback is off now, so the name, stored only as a default text, disappears in Norwegian
    // while the URI becomes readable.
    EXPECT_EQ(read.Get(0).Name.GetNarrow(), "");
    EXPECT_EQ(read.Get(0).URI.GetNarrow(), "https://arkiv.example.org");
    // The item keeps its own name "StorageLocation" and its unknown "Shelf" attribute; the table's
    // "StorageLoc" is used only for items that are added.
    EXPECT_EQ(ElementText(read.GetImpl()->GetElement()), Normalized(stored));
}

TEST(RecordListExamples, DataCollectorRoleChildIsNoField)
{
    Testing::TTestOwner<> owner;
    // "Role" isn't a field of this list, so the child without a "Lang" is unknown content and
    // doesn't make the file invalid. In a list that has Role as a language text, the same child
    // would be refused.
    const std::string stored =
        "<DataCollectors><DataCollector Name=\"F\"><Role>no Lang</Role></DataCollector></DataCollectors>";
    Palvoro::TDataCollectors list(std::make_unique<PalvoroImpl::TDataCollectorsImpl>(&owner, ParseElement(stored)));
    EXPECT_EQ(list.Get(0).Name.GetNarrow(), "F");
    // The unknown child isn't reachable through the value record, but it is still written back.
    EXPECT_EQ(ElementText(list.GetImpl()->GetElement()), Normalized(stored));
}

} // namespace
