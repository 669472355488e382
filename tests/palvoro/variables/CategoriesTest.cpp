/*
 * Checks single categories, the list with its hierarchy and lookups, and the descriptions of
 * levels, from XML text through the public getters and back to XML. Read and Category build the
 * objects from text, so a failing constructor surfaces in the test that called them. The active
 * language comes from an owner if there is one; tests of a lone category set its language members
 * directly. Data that cannot be read must end as an invalid file, whereas wrong indexes and
 * unknown values passed by callers are internal errors. The written element is compared as text,
 * which fixes the order of children and the survival of unknown content.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <limits>
#include <memory>
#include <string>

#include "palvoro/variables/Categories.h"
#include "palvoro/variables/impl/CategoriesImpl.h"
#include "tests/core/InternalErrorCatcher.h"
#include "tests/palvoro/variables/VarPartsTesting.h"
#include "xml/Element.h"

using namespace VarPartsTesting;
using Testing::InternalErrorText;
using Palvoro::TCategories;
using PalvoroImpl::TCategoriesImpl;
using PalvoroImpl::TCategoryImpl;

namespace {

// Without an owner the categories fall back on their own language settings. An owner that is
// passed has to outlive the result.
std::unique_ptr<TCategories> Read(const std::string& Text, TTestCategoryOwner* Owner = nullptr)
{
    return std::make_unique<TCategories>(new TCategoriesImpl(Owner, ElementOf(Text)));
}

std::string Categories(const std::string& Inner) { return "<Categories>" + Inner + "</Categories>"; }

std::unique_ptr<TCategoryImpl> Category(const std::string& Text)
{
    return std::make_unique<TCategoryImpl>(ElementOf(Text));
}

// The tests use ASCII letters only, which take one byte and one UTF-16 unit each, so Count is the
// length in both measures.
std::string Letters(std::size_t Count, char Letter = 'a') { return std::string(Count, Letter); }

const std::string Emoji = "\xf0\x9f\x98\x80"; // U+1F600: a surrogate pair in UTF-16

} // namespace

TEST(CategoryTest, ValuesAreTrimmedAndNumericOnlyWhenTheWholeTextIsAFiniteNumber)
{
    // An empty value counts as the number 0. A decimal comma, trailing letters, nan and a number
    // too large for a double make the value plain text. The last two rows need trimming by whole
    // characters: cutting the byte A0 alone would leave half of U+00E0 behind.
    struct {
        std::string Value;
        std::string Trimmed;
        bool Numeric;
        double Number;
    } const cases[] = {
        {" 12 ", "12", true, 12},
        {"-0.5", "-0.5", true, -0.5},
        {"1e3", "1e3", true, 1000},
        {"", "", true, 0},
        {"\t7\n", "7", true, 7},
        {"1,5", "1,5", false, 0},
        {"7a", "7a", false, 0},
        {"A", "A", false, 0},
        {"1e999", "1e999", false, 0},
        {"nan", "nan", false, 0},
        {"x\xc3\xa0", "x\xc3\xa0", false, 0},        // ends in U+00E0, whose last byte is A0
        {"x\xc2\xa0", "x", false, 0},                // ends in a no-break space
    };
    for (const auto& c : cases) {
        auto category = Category("<Category Value=\"" + c.Value + "\"/>");
        EXPECT_EQ(category->GetValue(), c.Trimmed) << c.Value;
        EXPECT_EQ(category->HasNumericValue(), c.Numeric) << c.Value;
        // Asking a category that is not numeric for its number is an internal error, so the number
        // is read only where one is expected.
        if (c.Numeric) {
            EXPECT_EQ(category->GetNumericValue(), c.Number) << c.Value;
        }
    }
    EXPECT_EQ(InternalErrorText([] { Category("<Category Value=\"A\"/>")->GetNumericValue(); }),
              "This is not a numeric category.");
}

TEST(CategoryTest, LabelsAreCutTo255UnitsBetweenCharactersAndOtherwiseUntouched)
{
    // The limit holds for the label attribute and for translated labels alike, but not for the
    // longer description, which comes back with all 300 letters.
    const std::string longLatin = Letters(300);
    auto category = Category("<Category Value=\"1\" Label=\"" + longLatin + "\"><Label Lang=\"fr\">" + longLatin +
                             "</Label><TextML Lang=\"fr\">" + longLatin + "</TextML></Category>");
    EXPECT_EQ(category->GetLabel(), Letters(255));
    category->MIsDefaultLanguage = false;
    category->MLanguage = "fr";
    EXPECT_EQ(category->GetLabel(), Letters(255));
    EXPECT_EQ(category->GetText(), longLatin);

    // A character beyond U+FFFF takes two units: it is kept whole or left out, never split.
    EXPECT_EQ(Category("<Category Value=\"1\" Label=\"" + Letters(254) + Emoji + "\"/>")->GetLabel(), Letters(254));
    // Here 253 letters and the emoji fill exactly 255 units, so the emoji stays and only the b is
    // cut.
    EXPECT_EQ(Category("<Category Value=\"1\" Label=\"" + Letters(253) + Emoji + "b\"/>")->GetLabel(),
              Letters(253) + Emoji);
    // Within the limit the bytes stay as they are, such characters included.
    const std::string short_ = "\xc3\xa6" + Emoji + "\xe2\x82\xac";
    EXPECT_EQ(Category("<Category Value=\"1\" Label=\"" + short_ + "\"/>")->GetLabel(), short_);
    // A text of exactly the limit is returned whole.
    EXPECT_EQ(PalvoroImpl::CutToUTF16Units(Letters(255), 255), Letters(255));
}

TEST(CategoryTest, AnswersInTheActiveLanguageWithOrWithoutFallback)
{
    auto category = Category("<Category Value=\"1\" Label=\"Default\"><Text>Description</Text>"
                             "<Label Lang=\"EN\">English</Label><Label Lang=\"de\">Erste</Label>"
                             "<Label Lang=\"de\">Zweite</Label><Label Lang=\"nb\"/>"
                             "<TextML Lang=\"de\">Beschreibung</TextML></Category>");
    // Label and description are decided separately: for nb the empty label entry answers, while
    // the description, which has no nb entry, falls back. Only a language with no entry at all
    // depends on the fallback flag, as the two fr rows show.
    struct {
        bool IsDefault;
        std::string Language;
        bool Fallback;
        std::string Label;
        std::string Text;
    } const cases[] = {
        {true, "EN", false, "Default", "Description"}, // the attribute, not the EN child
        {false, "de", false, "Zweite", "Beschreibung"}, // a later child of one language counts
        {false, "fr", true, "Default", "Description"},
        {false, "fr", false, "", ""},
        {false, "nb", true, "", "Description"},       // an empty entry is an answer
    };
    // One category serves all rows, so its answers must follow the settings of the moment and not
    // those of the first call.
    for (const auto& c : cases) {
        category->MIsDefaultLanguage = c.IsDefault;
        category->MLanguage = c.Language;
        category->MUseDefaultLanguageFallback = c.Fallback;
        EXPECT_EQ(category->GetLabel(), c.Label) << c.Language << c.Fallback;
        EXPECT_EQ(category->GetText(), c.Text) << c.Language << c.Fallback;
    }
}

TEST(CategoryTest, LabelsLoseTheirLineBreaksAndTextsKeepThem)
{
    // Built by hand because an XML parser turns a carriage return and line feed in text into a
    // single line feed, and the pair would never reach the category.
    auto element = std::make_unique<XML::TElement>("Category");
    element->AddAttribute("Value", "1");
    element->AddElement("Label", "one\r\ntwo")->AddAttribute("Lang", "");
    element->AddElement("Text", "one\r\ntwo");
    // The test gives up its pointer here, so the category receives the only one left.
    TCategoryImpl category(element.release());
    category.MIsDefaultLanguage = false;
    EXPECT_EQ(category.GetLabel(), "one two");
    category.MIsDefaultLanguage = true;
    EXPECT_EQ(category.GetText(), "one\r\ntwo");
}

TEST(CategoryTest, DamagedElementsAreInvalidFilesAtConstructionOrFirstUse)
{
    EXPECT_EQ(InvalidFileMessage([] { Category("<Category Label=\"x\"/>"); }),
              "'Category' element is missing attribute 'Value'.");
    // Construction succeeds, as only the missing Value is noticed there. The translations are read
    // at first use, and a failed attempt must not pass for a finished one: the second call fails
    // in the same way.
    auto label = Category("<Category Value=\"1\"><Label>x</Label></Category>");
    for (int attempt = 0; attempt < 2; ++attempt)
        EXPECT_EQ(InvalidFileMessage([&] { label->GetValue(); }), "Label element is missing Lang attribute.");
    auto text = Category("<Category Value=\"1\"><TextML>x</TextML></Category>");
    // Asking for the label also brings up the damaged description, because the first use reads
    // both kinds of translation.
    EXPECT_EQ(InvalidFileMessage([&] { text->GetLabel(); }), "TextML element is missing Lang attribute.");
}

TEST(CategoryTest, TheElementAsReadKeepsUnknownContentAndACopyBuildsItsOwn)
{
    const std::string read = "<Category Value=\"3\" Extra=\"e\"><Note>n</Note><Label Lang=\"en\">Three</Label></Category>";
    auto original = Category(read);
    // The copy takes over the known fields, not the element. The original still returns Extra and
    // Note, the copy builds an element without them.
    TCategoryImpl copy(*original);
    EXPECT_EQ(TextOf(original->GetElement()), read);
    EXPECT_EQ(TextOf(copy.GetElement()), "<Category Value=\"3\"><Label Lang=\"en\">Three</Label></Category>");

    auto full = Category("<Category Value=\"3\" Label=\"Drei\" Parent=\"1\"><Label Lang=\"en\">Three</Label>"
                         "<Label Lang=\"de\">Drei</Label><TextML Lang=\"de\">Text</TextML></Category>");
    TCategoryImpl fullCopy(*full);
    // A built element has the descriptions ahead of the labels and sorts the labels by language,
    // so de comes before en although it was read after it.
    EXPECT_EQ(TextOf(fullCopy.GetElement()),
              "<Category Value=\"3\" Label=\"Drei\" Parent=\"1\"><TextML Lang=\"de\">Text</TextML>"
              "<Label Lang=\"de\">Drei</Label><Label Lang=\"en\">Three</Label></Category>");
    EXPECT_FALSE(fullCopy.GetTransientFlag());
}

TEST(CategoriesTest, EmptyCategoriesHaveNothingToStore)
{
    TCategories fresh(new TCategoriesImpl(nullptr));
    EXPECT_EQ(fresh.Count(), 0);
    EXPECT_FALSE(fresh.IsHierarchical());
    EXPECT_EQ(fresh.GetImpl()->GetElement(), nullptr);
    // Asking about a level nobody described is allowed and answers false.
    EXPECT_FALSE(fresh.GetLevelDescriptions().HasGeoMap(-1));

    auto read = Read("<Categories/>");
    EXPECT_EQ(read->Count(), 0);
    // Having been read from an element is no reason to store one: without categories and level
    // descriptions the result is null, as for a fresh object.
    EXPECT_EQ(read->GetImpl()->GetElement(), nullptr);
    EXPECT_EQ(Read(Categories("<LevelsDesc/>"))->GetImpl()->GetElement(), nullptr);
}

TEST(CategoriesTest, LookupsCompareTrimmedTextsAndNumbersByTheirText)
{
    // The first value and the last are padded with blanks, and both the stored value and the text
    // looked up are trimmed before they are compared. The last therefore becomes the empty text,
    // which "\t" also finds.
    auto categories = Read(Categories("<Category Value=\" 1 \" Label=\"one\"/><Category Value=\"1.0\"/>"
                                      "<Category Value=\"01\"/><Category Value=\"a\"/><Category Value=\"2.5\"/>"
                                      "<Category Value=\"1.79769313486232e+308\"/><Category Value=\" \"/>"));
    EXPECT_TRUE(categories->Contains("1"));
    EXPECT_TRUE(categories->Contains("1 "));
    // The number is turned into the text 1 and looked up as text. That finds the first category
    // and not "1.0" or "01", though all three have the same numeric value.
    EXPECT_TRUE(categories->Contains(1.0));
    EXPECT_EQ(categories->Get(1.0).GetLabel(), "one");
    EXPECT_EQ(categories->Get(1.0).GetValue(), "1");
    EXPECT_TRUE(categories->Contains("1.0"));
    EXPECT_TRUE(categories->Contains(2.5));
    EXPECT_FALSE(categories->Contains("A"));
    EXPECT_TRUE(categories->Contains(""));
    EXPECT_TRUE(categories->Contains("\t"));
    // With 15 digits the largest double is rounded up to the text stored above, which is beyond
    // the range of a double. Looking up the number must not find that category.
    EXPECT_FALSE(categories->Contains(std::numeric_limits<double>::max()));
    EXPECT_FALSE(categories->Contains(std::numeric_limits<double>::quiet_NaN()));

    // With no category spelled 1 the lookup fails, even though two categories are numerically
    // equal to it.
    auto noOne = Read(Categories("<Category Value=\"1.0\"/><Category Value=\"01\"/>"));
    EXPECT_FALSE(noOne->Contains(1.0));
}

TEST(CategoriesTest, DuplicateValuesShareTheLastCategoryButEachPositionStoresItsOwnElement)
{
    const std::string text = Categories("<Category Value=\"a\" Label=\"first\"/><Category Value=\"b\" Label=\"second\"/>"
                                        "<Category Value=\"a\" Label=\"third\"/>");
    auto categories = Read(text);
    EXPECT_EQ(categories->Count(), 3);
    // Positions 0 and 2 lead to the same object, the category read last. The count still includes
    // both positions, and the written XML still has the first label at the first one.
    EXPECT_EQ(&categories->Get(0), &categories->Get(2));
    EXPECT_EQ(categories->Get(0).GetLabel(), "third");
    EXPECT_EQ(categories->Get("a").GetLabel(), "third");
    EXPECT_FALSE(categories->IsHierarchical());
    EXPECT_EQ(TextOf(categories->GetImpl()->GetElement()), text);

    // The hierarchy follows the category the value keeps, not the parent an earlier one names.
    auto repeated = Read(Categories("<Category Value=\"a\" Parent=\"b\"/><Category Value=\"b\"/>"
                                    "<Category Value=\"a\"/><Category Value=\"c\" Parent=\"a\"/>"));
    EXPECT_EQ(repeated->ChildCount("b"), 0);
    EXPECT_EQ(repeated->ChildCount("a"), 1);
    EXPECT_EQ(repeated->GetLevel("a"), 1);
    EXPECT_EQ(repeated->GetLevel("c"), 2);
}

TEST(CategoriesTest, TheHierarchyKeepsDocumentOrderAndCountsLevels)
{
    // A child may come before its parent, as x does, and blanks around a parent's name are
    // ignored. Parents therefore cannot be resolved until all categories are read.
    auto categories = Read(Categories("<Category Value=\"x\" Parent=\" p \"/><Category Value=\"p\"/>"
                                      "<Category Value=\"y\" Parent=\"p\"/><Category Value=\"z\" Parent=\"y\"/>"));
    EXPECT_TRUE(categories->IsHierarchical());
    ASSERT_EQ(categories->ChildCount("p"), 2);
    EXPECT_EQ(categories->GetChild("p", 0).GetValue(), "x");
    EXPECT_EQ(categories->GetChild(" p", 1).GetValue(), "y");
    EXPECT_EQ(categories->ChildCount("x"), 0);
    // Levels start at 1 for a category without a parent: p is 1, y is 2, z is 3.
    EXPECT_EQ(categories->GetLevel("p"), 1);
    EXPECT_EQ(categories->GetLevel("y"), 2);
    EXPECT_EQ(categories->GetLevel("z"), 3);
    EXPECT_EQ(categories->Get("x").GetParent(), "p");
}

TEST(CategoriesTest, CyclesAndMissingParentsAreInvalidFiles)
{
    const std::string cycle = "' appeared more than once in the same branch. Cycle in the hierarchy.";
    // The message names the value at which the walk up the parents closes, starting from the first
    // category in the document; swapping a and b swaps the name. Missing parents take precedence
    // over cycles: x and q form a cycle ahead of y, yet the unknown parent n is reported. In the
    // last row the blank parent of x raises no error.
    struct {
        std::string Inner;
        std::string Message;
    } const cases[] = {
        {"<Category Value=\"v\" Parent=\"v\"/>", "Value='v" + cycle},
        {"<Category Value=\"a\" Parent=\"b\"/><Category Value=\"b\" Parent=\"a\"/>", "Value='a" + cycle},
        {"<Category Value=\"b\" Parent=\"a\"/><Category Value=\"a\" Parent=\"b\"/>", "Value='b" + cycle},
        // The walk from r reaches the cycle c-d: the value met twice is c, not r.
        {"<Category Value=\"r\" Parent=\"c\"/><Category Value=\"c\" Parent=\"d\"/><Category Value=\"d\" Parent=\"c\"/>",
         "Value='c" + cycle},
        {"<Category Value=\"x\" Parent=\"q\"/><Category Value=\"q\" Parent=\"x\"/><Category Value=\"y\" Parent=\"n\"/>",
         "There is no value=n."},
        {"<Category Value=\"\"/><Category Value=\"x\" Parent=\" \"/><Category Value=\"y\" Parent=\"z\"/>",
         "There is no value=z."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(InvalidFileMessage([&] { Read(Categories(c.Inner)); }), c.Message) << c.Inner;
}

TEST(CategoriesTest, ADeepHierarchyIsCheckedInLinearTime)
{
    // A chain in which each category is the child of the one before: walking every branch anew
    // would take quadratic time. The chain must read about as fast as as many categories
    // without parents, which share every other cost.
    const int depth = 2000;
    std::string flat;
    std::string chain = "<Category Value=\"0\"/>";
    // The same chain closed to a ring: category 0 gets the last one, 1999, as its parent.
    std::string cyclic = "<Category Value=\"0\" Parent=\"" + std::to_string(depth - 1) + "\"/>";
    // Starts at 1 because category 0 is already in both strings. Walking up from every category
    // would take about 2 million steps for 2000 of them.
    for (int i = 1; i < depth; ++i) {
        const std::string category = "<Category Value=\"" + std::to_string(i) + "\" Parent=\"" + std::to_string(i - 1) + "\"/>";
        chain += category;
        cyclic += category;
    }
    // The same number of categories, each with a Parent attribute that is present but empty, so
    // the cost of reading is similar and only the hierarchy differs.
    for (int i = 0; i < depth; ++i)
        flat += "<Category Value=\"" + std::to_string(i) + "\" Parent=\"\"/>";
    // The result of Read is destroyed at the end of its statement, so the time covers parsing,
    // checking and destruction in both runs.
    const auto timed = [](const std::string& Inner) {
        const auto start = std::chrono::steady_clock::now();
        Read(Categories(Inner));
        return std::chrono::steady_clock::now() - start;
    };
    const auto flatTime = timed(flat);
    const auto chainTime = timed(chain);
    // The limit is relative to the machine's own speed, with a fixed allowance for short, uneven
    // timings: 20 ms for the flat list allow the chain anything below 180 ms.
    EXPECT_LT(chainTime, 4 * flatTime + std::chrono::milliseconds(100));
    EXPECT_EQ(Read(Categories(chain))->GetLevel(std::to_string(depth - 1)), depth);
    EXPECT_EQ(InvalidFileMessage([&] { Read(Categories(cyclic)); }),
              "Value='0' appeared more than once in the same branch. Cycle in the hierarchy.");
}

TEST(CategoriesTest, CallersBreakingPreconditionsAreInternalErrors)
{
    // Two categories make 0 and 1 the valid positions, and a has the single child b at index 0.
    // The indexes tried below are the first ones outside those ranges.
    auto categories = Read(Categories("<Category Value=\"a\"/><Category Value=\"b\" Parent=\"a\"/>"));
    EXPECT_EQ(InternalErrorText([&] { categories->Get(2); }), "Index(2) out of bounds.");
    EXPECT_EQ(InternalErrorText([&] { categories->Get(-1); }), "Index(-1) out of bounds.");
    EXPECT_EQ(InternalErrorText([&] { categories->Get("c"); }), "There is no value=c.");
    EXPECT_EQ(InternalErrorText([&] { categories->ChildCount("c"); }), "There is no value=c.");
    EXPECT_EQ(InternalErrorText([&] { categories->GetChild("a", 1); }), "Index(1) out of bounds.");
    // The message shows the value as it was looked up, already trimmed.
    EXPECT_EQ(InternalErrorText([&] { categories->GetLevel(" c "); }), "There is no value=c.");
}

TEST(CategoriesTest, ARootOfAnotherNameIsAnInvalidFile)
{
    // A wrong root is an invalid file here, not an internal error.
    EXPECT_EQ(InvalidFileMessage([] { Read("<VarDoc/>"); }), "Expected 'Categories' element, got 'VarDoc' element.");
    EXPECT_EQ(InvalidFileMessage([] { Read(Categories("<Category/>")); }),
              "'Category' element is missing attribute 'Value'.");
}

TEST(CategoriesTest, RoundTripKeepsUnknownContentAheadOfTheCategoriesAndLevelsLast)
{
    const std::string text =
        "<Categories Kind=\"k\"><!-- note --><Category Value=\"1\" Label=\"One\" Odd=\"o\"><Inner/></Category>"
        "<Other a=\"b\">text</Other><LevelsDesc><LevelDesc ID=\"1\" Label=\"Top\"/><Unknown/></LevelsDesc>"
        "<Category Value=\"2\" Parent=\"1\"/>stray</Categories>";
    auto categories = Read(text);
    // The comment, Other and the stray text keep their order among themselves but move ahead of
    // the categories. Each category keeps its own element with Odd and Inner, and LevelsDesc moves
    // from the middle to the end.
    const std::string expected =
        "<Categories Kind=\"k\"><!-- note --><Other a=\"b\">text</Other>stray"
        "<Category Value=\"1\" Label=\"One\" Odd=\"o\"><Inner/></Category><Category Value=\"2\" Parent=\"1\"/>"
        "<LevelsDesc><LevelDesc ID=\"1\" Label=\"Top\"/><Unknown/></LevelsDesc></Categories>";
    EXPECT_EQ(TextOf(categories->GetImpl()->GetElement()), expected);
    // The element is built once and kept.
    EXPECT_EQ(categories->GetImpl()->GetElement(), categories->GetImpl()->GetElement());
    // What is written reads back as the same categories and writes the same element again.
    auto again = Read(expected);
    EXPECT_EQ(again->GetLevelDescriptions().GetLabel(1), "Top");
    EXPECT_EQ(again->Get("1").GetLabel(), "One");
    EXPECT_EQ(TextOf(again->GetImpl()->GetElement()), expected);
}

TEST(CategoriesTest, AFurtherLevelsDescIsKeptBehindTheOneInUse)
{
    // The lambda returns a value, so the label outlives the categories, which are destroyed when
    // the call ends.
    const auto firstLevelLabel = [](const std::string& Text) { return Read(Text)->GetLevelDescriptions().GetLabel(1); };
    const std::string text = Categories("<LevelsDesc><LevelDesc ID=\"1\" Label=\"Used\"/></LevelsDesc>"
                                        "<Category Value=\"1\"/><LevelsDesc><LevelDesc ID=\"1\" Label=\"Kept\"/></LevelsDesc>");
    // The first LevelsDesc is the one in use. Both move behind the category, but their order must
    // hold, or the next reading would use the label Kept instead of Used.
    const std::string written = TextOf(Read(text)->GetImpl()->GetElement());
    EXPECT_EQ(written, Categories("<Category Value=\"1\"/><LevelsDesc><LevelDesc ID=\"1\" Label=\"Used\"/></LevelsDesc>"
                                  "<LevelsDesc><LevelDesc ID=\"1\" Label=\"Kept\"/></LevelsDesc>"));
    EXPECT_EQ(firstLevelLabel(written), "Used");

    // An empty one in use stays in front of a further one that describes levels.
    const std::string emptyFirst = Categories("<LevelsDesc/><LevelsDesc><LevelDesc ID=\"1\" Label=\"Kept\"/></LevelsDesc>");
    const std::string writtenEmptyFirst = TextOf(Read(emptyFirst)->GetImpl()->GetElement());
    EXPECT_EQ(writtenEmptyFirst, emptyFirst);
    EXPECT_EQ(firstLevelLabel(writtenEmptyFirst), "");
}

TEST(CategoriesTest, LevelDescriptionsAloneAreStoredSoTheVariableStaysGeographical)
{
    const std::string text = Categories("<LevelsDesc><LevelDesc ID=\"-1\"><GeoMap URI=\"map.shp\"/></LevelDesc></LevelsDesc>");
    // There is not a single category, yet the element is written, because dropping it would lose
    // the map.
    auto categories = Read(text);
    EXPECT_TRUE(categories->GetLevelDescriptions().HasGeoMap(-1));
    EXPECT_EQ(TextOf(categories->GetImpl()->GetElement()), text);
}

TEST(CategoriesTest, LabelsFollowTheOwnersLanguageAtEveryLookup)
{
    TTestCategoryOwner owner;
    auto categories = Read(Categories("<Category Value=\"1\" Label=\"One\"><Label Lang=\"nb\">En</Label></Category>"
                                      "<LevelsDesc><LevelDesc ID=\"1\" Label=\"Top\"><Label Lang=\"nb\">Topp</Label>"
                                      "</LevelDesc></LevelsDesc>"),
                           &owner);
    // The reference is taken once and used across all language changes below. Labels of levels are
    // chosen at the time of the call, as those of categories are.
    const auto& levels = categories->GetLevelDescriptions();
    EXPECT_EQ(categories->Get(0).GetLabel(), "One");
    owner.SetLanguage("nb", true);
    EXPECT_EQ(categories->Get(0).GetLabel(), "En");
    EXPECT_EQ(levels.GetLabel(1), "Topp");
    // There is no fr entry anywhere, so with fallback the attributes One and Top answer, and
    // without it the labels are empty.
    owner.SetLanguage("fr", true);
    EXPECT_EQ(categories->Get("1").GetLabel(), "One");
    EXPECT_EQ(levels.GetLabel(1), "Top");
    owner.SetLanguage("fr", false);
    EXPECT_EQ(categories->Get(1.0).GetLabel(), "");
    EXPECT_EQ(levels.GetLabel(1), "");
    // Level 2 is not described at all. Its label is empty and not an error.
    EXPECT_EQ(levels.GetLabel(2), "");

    // Without an owner the categories' own settings hold: the default language, EN.
    auto ownerless = Read(Categories("<Category Value=\"1\" Label=\"One\"><Label Lang=\"nb\">En</Label></Category>"));
    EXPECT_TRUE(ownerless->GetImpl()->IsDefaultLanguage());
    EXPECT_EQ(ownerless->Get(0).GetLabel(), "One");
}

TEST(LevelDescriptionsTest, ReadsLabelsAndTheFirstMapOfEachLevel)
{
    // Level 2 is described twice, and two rules apply: the later label replaces the earlier one,
    // while the first map stays. The result combines Second with a.shp.
    auto categories = Read(Categories(
        "<LevelsDesc><LevelDesc ID=\"2\" Label=\"First\"><GeoMap URI=\"a.shp\" Format=\"shape\"><Desc>Regions</Desc>"
        "</GeoMap></LevelDesc><LevelDesc ID=\"2\" Label=\"Second\"><GeoMap URI=\"b.shp\"/></LevelDesc>"
        "<LevelDesc ID=\"3\"><GeoMap URI=\"c.shp\"/></LevelDesc><Other/></LevelsDesc>"));
    const auto& levels = categories->GetLevelDescriptions();
    EXPECT_EQ(levels.GetLabel(2), "Second");
    ASSERT_TRUE(levels.HasGeoMap(2));
    const Palvoro::TGeoMap map = levels.GetGeoMap(2);
    EXPECT_EQ(map.GetURI(), "a.shp");
    EXPECT_EQ(map.GetFormat(), "shape");
    EXPECT_EQ(map.GetDescription(), "Regions");
    // A map needs only its URI; a missing format or description reads as empty.
    const Palvoro::TGeoMap plain = levels.GetGeoMap(3);
    EXPECT_EQ(plain.GetFormat(), "");
    EXPECT_EQ(plain.GetDescription(), "");
    EXPECT_FALSE(levels.HasGeoMap(1));
    // Unlike a missing label, a missing map is an internal error, so callers ask HasGeoMap first.
    EXPECT_EQ(InternalErrorText([&] { levels.GetGeoMap(5); }), "There doesn't exist a GeoMap at level 5.");
}

TEST(LevelDescriptionsTest, DamagedLevelsAreInvalidFiles)
{
    // Levels are checked while the categories are read, so a Label without Lang fails at once here
    // and not at first use as in a category. The ID must be a whole integer: 1.5 is refused rather
    // than cut to 1, and 99999999999 does not fit a 32-bit int.
    struct {
        std::string Levels;
        std::string Message;
    } const cases[] = {
        {"<LevelDesc Label=\"x\"/>", "'LevelDesc' element is missing attribute 'ID'."},
        {"<LevelDesc ID=\"A\"/>", "The string 'A' could not be converted to a integer."},
        {"<LevelDesc ID=\"1.5\"/>", "The string '1.5' could not be converted to a integer."},
        {"<LevelDesc ID=\"99999999999\"/>", "The string '99999999999' could not be converted to a integer."},
        {"<LevelDesc ID=\"1\"><GeoMap Format=\"f\"/></LevelDesc>", "'GeoMap' element is missing attribute 'URI'."},
        {"<LevelDesc ID=\"1\"><Label>x</Label></LevelDesc>", "Label element is missing Lang attribute."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(InvalidFileMessage([&] { Read(Categories("<LevelsDesc>" + c.Levels + "</LevelsDesc>")); }),
                  c.Message)
            << c.Levels;
}

TEST(CategoriesTest, CountingNumericCategoriesNeverMatchesATextValue)
{
    auto categories = Read(Categories("<Category Value=\"1\"/><Category Value=\"9\"/><Category Value=\"x\"/>"
                                      "<Category Value=\"9.0\"/>"));
    // Values are compared as numbers here, unlike in the lookups, so 9 and 9.0 both match. The
    // text x never reaches the condition, which is why accepting everything still gives 3 of 4.
    EXPECT_EQ(PalvoroImpl::CountNumericCategories(*categories, [](double Value) { return Value == 9; }), 2);
    EXPECT_EQ(PalvoroImpl::CountNumericCategories(*categories, [](double) { return true; }), 3);
}

TEST(CategoriesTest, ListenersCanRegisterOnTheChangeNotice)
{
    // The listener is declared outside the inner block, so it outlives the categories it is
    // attached to.
    struct TListener : TCategories::AOnChangedEvent {
        int Calls = 0;
        void OnChanged(TCategories&) override { ++Calls; }
    } listener;
    {
        TCategories categories(new TCategoriesImpl(nullptr));
        categories.OnChanged.Attach(&listener);
        EXPECT_TRUE(categories.OnChanged.HasEvents());
        // The notice is raised by hand; the test covers attaching and delivery, not what makes
        // categories change.
        categories.OnChanged.OnChanged(categories);
        EXPECT_EQ(listener.Calls, 1);
    }
    // Destroying the categories has to undo the registration on the listener's side too, or the
    // listener would still count a handler that no longer exists.
    EXPECT_EQ(listener.HandlerCount(), 0u);
}
