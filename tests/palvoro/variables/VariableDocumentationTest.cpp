/*
 * These tests parse small VarDoc elements, drive them through the public documentation object and
 * compare the element written back. The fixture's variable plays the owner: a test sets its
 * language state, which getters and setters consult on each call, and its counter records the
 * change notices. Parsing is put off until the first access to a field, so a documentation nobody
 * reads goes back as stored. After an edit the element is built again from the fields, with unread
 * content ahead of them.
 */
#include <gtest/gtest.h>

#include "core/Date.h"
#include "palvoro/lists/Keywords.h"
#include "palvoro/texts/LinkedText.h"
#include "palvoro/texts/Universe.h"
#include "palvoro/variables/VariableDocumentation.h"
#include "palvoro/texts/Version.h"
#include "palvoro/variables/impl/VariableDocumentationImpl.h"
#include "tests/core/InternalErrorCatcher.h"
#include "tests/palvoro/variables/VarDocTesting.h"

using Testing::ElementText;
using Testing::Normalized;
using Testing::ParseElement;

namespace {

using TImpl = PalvoroImpl::TVariableDocumentationImpl;

// The documentation objects get the address of MVariable, so the fixture must outlive them; it
// does, as they are locals of the test bodies. GoogleTest makes a new fixture for each test, so
// the change count starts at 0 and the language at the default.
class VariableDocumentationTest : public ::testing::Test {
protected:
    std::unique_ptr<Palvoro::TVariableDocumentation> Read(const std::string& Text)
    {
        // Ownership of the parsed element passes to the implementation. The root's name is checked
        // here already, while damage further inside shows only at the first access to a field.
        return std::make_unique<Palvoro::TVariableDocumentation>(std::make_unique<TImpl>(&MVariable, ParseElement(Text)));
    }
    std::unique_ptr<Palvoro::TVariableDocumentation> New()
    {
        // No element at all: the start of a documentation that was never stored.
        return std::make_unique<Palvoro::TVariableDocumentation>(std::make_unique<TImpl>(&MVariable));
    }
    // For documentations with content only. When there is nothing to store GetElement returns
    // null, and the tests check that pointer directly.
    static std::string Written(Palvoro::TVariableDocumentation& Doc) { return ElementText(Doc.GetImpl()->GetElement()); }

    Testing::TTestVariable MVariable;
};

// Month and day stay unset, so a date from here is written with the y attribute alone.
Utils::TDate Year(int Value)
{
    Utils::TDate date;
    date.SetYear(Value);
    return date;
}

// The SecurityML child has no Lang attribute, so reading any field would raise an error. Writing
// must neither start that parse nor drop the unknown attribute and the Odd child.
TEST_F(VariableDocumentationTest, AnUnreadDocumentationGoesBackExactlyAsStored)
{
    // Damaged inside, but nobody reads it, so nobody notices.
    const std::string stored = "<VarDoc a=\"1\"><SecurityML>no lang</SecurityML><Odd/><TextML Lang=\"EN\">t</TextML>"
                               "<Imputation>imp</Imputation></VarDoc>";
    auto doc = Read(stored);
    EXPECT_EQ(Written(*doc), Normalized(stored));
    // Checked after the write, so it also shows that GetElement did not parse the fields.
    EXPECT_FALSE(doc->GetImpl()->IsInitialized());
    // A stored but empty VarDoc counts as nothing to store, the same as a new documentation.
    EXPECT_EQ(Read("<VarDoc/>")->GetImpl()->GetElement(), nullptr);
    EXPECT_EQ(New()->GetImpl()->GetElement(), nullptr);
}

TEST_F(VariableDocumentationTest, RoundTripKeepsUnknownContentInPlaceAndWritesFieldsInOrder)
{
    // The children stand in a scrambled order, with translations ahead of default texts and DE
    // ahead of AA, so the expected output cannot come from merely copying the input order.
    auto doc = Read("<VarDoc Extra=\"e\">"
                    "<ImputationML Lang=\"NO\">imp-no</ImputationML>"
                    "<Notes>notes<TextML Lang=\"NO\">notat</TextML></Notes>"
                    "<Keywords><kw Text=\"stray\"/></Keywords>"
                    "<Concepts Dropped=\"1\"><Other/><Keywords><kw Text=\"c\"><Text Lang=\"NO\">k</Text></kw></Keywords></Concepts>"
                    "<Version Type=\"v\"/>"
                    "<StdCatsDate y=\"2002\"/><EmbargoDate y=\"2001\" m=\"1\"/>"
                    "<Universe IncludedInUniverse=\"FALSE\">adults<Lost/></Universe>"
                    "<TextML Lang=\"DE\">text-de</TextML><TextML Lang=\"AA\">text-aa</TextML>"
                    "<Text Keep=\"k\">text</Text>"
                    "<LitQuest>What?</LitQuest><Imputation>imp</Imputation>"
                    "<Embargo>emb</Embargo><StdCats>std<ExtLink URI=\"u\"/></StdCats>"
                    "<Unknown>u</Unknown></VarDoc>");
    EXPECT_EQ(doc->GetImputation(), "imp");
    // The getter above has parsed the whole element, and reading must not look like a change to
    // the variable.
    EXPECT_EQ(MVariable.ChangeCount(), 0);
    EXPECT_EQ(doc->GetText(), "text");
    EXPECT_EQ(doc->GetLiteralQuestion(), "What?");
    EXPECT_EQ(doc->GetEmbargoDate().GetMonth(), 1);
    EXPECT_FALSE(doc->GetUniverse().IsIncludedInUniverse());
    // Only the keyword inside Concepts counts. The stray Keywords element directly under VarDoc
    // belongs to no field and is kept as unread content.
    EXPECT_EQ(doc->GetConcepts().Count(), 1);
    EXPECT_EQ(doc->GetVersion().GetType(), "v");
    EXPECT_EQ(doc->GetNotes().GetText(), "notes");
    // The documentation is not told about the switch. It asks its owner for the language at each
    // call, so the next getter already answers in NO.
    MVariable.UseLanguage("NO");
    EXPECT_EQ(doc->GetImputation(), "imp-no");
    EXPECT_EQ(doc->GetConcepts().Get(0).Text.GetNarrow(), "k");
    MVariable.UseLanguage("DE");
    EXPECT_EQ(doc->GetText(), "text-de");
    // Needed before the setter below: under DE the new text would be set for that language instead
    // of going into the plain PostQuest element.
    MVariable.UseDefaultLanguage();

    // This one edit gives one notice. In the result the unknown parts of VarDoc itself survive,
    // but the Dropped attribute and the Other child of Concepts are gone, and so is Lost inside
    // Universe.
    doc->SetPostQuestion("After.");
    EXPECT_EQ(MVariable.ChangeCount(), 1);
    // Unread content first, in its place (a kept attribute holds a child of a read name in place
    // too); then the default texts, universe, dates, version, concepts, linked texts and the
    // translations by field and code.
    EXPECT_EQ(Written(*doc),
              Normalized("<VarDoc Extra=\"e\">"
                         "<Keywords><kw Text=\"stray\"/></Keywords>"
                         "<Text Keep=\"k\">text</Text>"
                         "<Unknown>u</Unknown>"
                         "<Imputation>imp</Imputation><LitQuest>What?</LitQuest><PostQuest>After.</PostQuest>"
                         "<Universe IncludedInUniverse=\"FALSE\">adults</Universe>"
                         "<EmbargoDate y=\"2001\" m=\"1\"/><StdCatsDate y=\"2002\"/>"
                         "<Version Type=\"v\"/>"
                         "<Concepts><Keywords><kw Text=\"c\"><Text Lang=\"NO\">k</Text></kw></Keywords></Concepts>"
                         "<Embargo>emb</Embargo><StdCats><ExtLink URI=\"u\"/>std</StdCats>"
                         "<Notes><TextML Lang=\"NO\">notat</TextML>notes</Notes>"
                         "<ImputationML Lang=\"NO\">imp-no</ImputationML>"
                         "<TextML Lang=\"AA\">text-aa</TextML><TextML Lang=\"DE\">text-de</TextML>"
                         "</VarDoc>"));
}

TEST_F(VariableDocumentationTest, TranslationsOfTheTextFields)
{
    // Of two entries for the same language the first wins.
    auto doc = Read("<VarDoc><Security>A</Security>"
                    "<SecurityML Lang=\"DE\">first</SecurityML><SecurityML Lang=\"DE\">second</SecurityML></VarDoc>");
    MVariable.UseLanguage("DE");
    EXPECT_EQ(doc->GetSecurity(), "first");
    // The same call has two outcomes in this test. Here a DE entry exists and is removed, so the
    // getter falls back to the default text "A"; further down no entry exists and an empty one is
    // stored.
    doc->SetSecurity("");
    EXPECT_EQ(doc->GetSecurity(), "A");
    EXPECT_EQ(MVariable.ChangeCount(), 1);

    // Setting the default text stores nothing; the getter then follows the fallback flag.
    doc->SetSecurity("A");
    EXPECT_EQ(MVariable.ChangeCount(), 1);
    // With the fallback off the getter shows what is really stored for DE. Had the call above
    // stored "A", it would come back here instead of an empty text.
    MVariable.UseLanguage("DE", false);
    EXPECT_EQ(doc->GetSecurity(), "");

    // An empty entry reads as empty whatever the flag, and is content.
    MVariable.UseLanguage("DE", true);
    doc->SetSecurity("");
    EXPECT_EQ(doc->GetSecurity(), "");
    // The second DE entry from the input does not reappear once the first has been removed.
    EXPECT_EQ(Written(*doc), Normalized("<VarDoc><Security>A</Security><SecurityML Lang=\"DE\"/></VarDoc>"));

    // Texts keep their line breaks.
    MVariable.UseDefaultLanguage();
    doc->SetSecurity("two\nlines");
    EXPECT_EQ(doc->GetSecurity(), "two\nlines");
    doc->SetSecurity("two\nlines");
    // The three changes are the removed translation, the empty entry and the default text. Setting
    // "A" under DE and repeating the same two lines added none.
    EXPECT_EQ(MVariable.ChangeCount(), 3);
}

TEST_F(VariableDocumentationTest, ChangesReachTheVariableThroughEveryPart)
{
    auto doc = New();
    // A default-constructed date equals the empty date of a new documentation, so nothing changes.
    doc->SetEmbargoDate(Utils::TDate());
    EXPECT_EQ(MVariable.ChangeCount(), 0);
    doc->SetEmbargoDate(Year(2010));
    doc->SetEmbargoDate(Year(2010));
    EXPECT_EQ(MVariable.ChangeCount(), 1);

    // Whole assignments report a change also for equal values.
    doc->SetNotes(doc->GetNotes());
    doc->SetUniverse(Palvoro::TUniverse(doc->GetUniverse()));
    doc->SetConcepts(Palvoro::TKeywords(doc->GetConcepts()));
    // One change from the date and one from each of the three assignments, although none of the
    // three altered a value.
    EXPECT_EQ(MVariable.ChangeCount(), 4);

    // These edits go to the parts themselves and not through a setter of the documentation, yet
    // each must reach the variable: 4 + 3 = 7.
    doc->GetVersion().SetType("draft");
    doc->GetConcepts().Add(Palvoro::TKeyword{"c", "", ""});
    doc->GetUniverse().SetIncludedInUniverse(false);
    EXPECT_EQ(MVariable.ChangeCount(), 7);

    // Without a change in between, a second call returns the same element. The edit that follows
    // must make it be built again, or "iso" would be absent from the output; the old pointer is
    // not used after that.
    const XML::TElement* built = doc->GetImpl()->GetElement();
    ASSERT_NE(built, nullptr);
    EXPECT_EQ(doc->GetImpl()->GetElement(), built);
    doc->SetStdCategories(Palvoro::TLinkedText("iso"));
    EXPECT_EQ(Written(*doc), Normalized("<VarDoc><Universe IncludedInUniverse=\"FALSE\"/><EmbargoDate y=\"2010\"/>"
                                        "<Version Type=\"draft\"/><Concepts><Keywords><kw Text=\"c\"/></Keywords></Concepts>"
                                        "<StdCats>iso</StdCats></VarDoc>"));

    // Cleared again, the documentation has nothing to store.
    doc->SetEmbargoDate(Utils::TDate());
    // Every part has to return to its initial value, since one remaining piece of content would
    // bring the element back. For the universe that value is true, which is why only FALSE was
    // written above.
    doc->GetVersion().SetType("");
    doc->SetConcepts(Palvoro::TKeywords());
    doc->GetUniverse().SetIncludedInUniverse(true);
    doc->SetStdCategories(Palvoro::TLinkedText());
    EXPECT_EQ(doc->GetImpl()->GetElement(), nullptr);
}

TEST_F(VariableDocumentationTest, ConceptsWithoutKeywordsAreAnEmptyListAndAreNotWrittenBack)
{
    auto doc = Read("<VarDoc><Concepts><Other/></Concepts><Odd/></VarDoc>");
    EXPECT_FALSE(doc->GetConcepts().HasContent());
    // The edit has the element built from the fields. Odd belongs to none and stays, while
    // Concepts has no keywords to write and vanishes together with its Other child.
    doc->SetText("t");
    EXPECT_EQ(Written(*doc), Normalized("<VarDoc><Odd/><Text>t</Text></VarDoc>"));
}

// A parse that fails must leave the stored element whole: the block is written back as stored
// and the next access fails the same way instead of reading half a documentation.
TEST_F(VariableDocumentationTest, AFailedParseLeavesTheElementAsItWas)
{
    struct TCase {
        std::string Damage;
        std::string Message;
    };
    // Each case damages a different part, from a plain translation down to a keyword's vocabulary,
    // so the parse fails at different depths and after different amounts of work.
    const TCase cases[] = {
        {"<CodingInstrML>x</CodingInstrML>", "CodingInstrML element is missing Lang attribute."},
        {"<Embargo>e<TextML>x</TextML></Embargo>", "TextML element is missing Lang attribute."},
        {"<Universe><TextML>x</TextML></Universe>", "TextML element is missing Lang attribute."},
        {"<Version><Type>x</Type></Version>", "Type element is missing Lang attribute."},
        {"<Concepts><Keywords><kw><Vocab>x</Vocab></kw></Keywords></Concepts>",
         "Vocab element is missing Lang attribute."},
    };
    for (const TCase& test : cases) {
        SCOPED_TRACE(test.Damage);
        // The damaged child comes first: of several children of one name only the first is read.
        const std::string stored = "<VarDoc>" + test.Damage +
                                   "<Imputation>imp</Imputation><ImputationML Lang=\"NO\">i</ImputationML>"
                                   "<EmbargoDate y=\"2000\"/><Concepts><Keywords><kw Text=\"k\"/></Keywords></Concepts>"
                                   "<Notes>n</Notes></VarDoc>";
        auto doc = Read(stored);
        // The imputation itself is intact. The call fails because the first access parses the
        // whole element, whichever field is asked for.
        EXPECT_EQ(Testing::InvalidFileMessage([&] { doc->GetImputation(); }), test.Message);
        EXPECT_FALSE(doc->GetImpl()->IsInitialized());
        EXPECT_EQ(Written(*doc), Normalized(stored));
        // A setter parses first as well, so it fails before storing the new notes, and the
        // variable gets no notice.
        EXPECT_EQ(Testing::InvalidFileMessage([&] { doc->SetNotes(Palvoro::TLinkedText("x")); }), test.Message);
        EXPECT_EQ(Written(*doc), Normalized(stored));
        EXPECT_EQ(MVariable.ChangeCount(), 0);
    }
}

TEST_F(VariableDocumentationTest, WrongRootIsAnInvalidFileAndBrokenCallsAreInternalErrors)
{
    EXPECT_EQ(Testing::InvalidFileMessage([&] { Read("<ExtVarInf/>"); }), "Expected 'VarDoc' element, got 'ExtVarInf' element.");
    EXPECT_EQ(Testing::InternalErrorText([] { TImpl impl(nullptr); }), "Invalid parameter.");
    // A null element is refused. A documentation without an element is made with the constructor
    // that takes the owner alone.
    EXPECT_EQ(Testing::InternalErrorText([&] { TImpl impl(&MVariable, nullptr); }), "Invalid parameter.");
    auto doc = Read("<VarDoc/>");
    // This getter does the one permitted initialization, which makes the explicit call below the
    // second.
    doc->GetText();
    EXPECT_EQ(Testing::InternalErrorText([&] { doc->GetImpl()->Initialize(); }), "Already initialized.");
}

} // namespace
