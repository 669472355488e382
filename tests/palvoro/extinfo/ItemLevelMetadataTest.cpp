// Cell notes: read from the "ILM" element against the variables of a dataset, answered in the
// active language, and written back in document order.
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "palvoro/container/Exceptions.h"
#include "palvoro/extinfo/ItemLevelMetadata.h"
#include "palvoro/extinfo/impl/ItemLevelMetadataImpl.h"
#include "tests/core/InternalErrorCatcher.h"
#include "tests/fileutils/TestSupport.h"
#include "tests/palvoro/XmlText.h"

using Palvoro::TCellNote;
using Palvoro::TItemLevelMetadata;
using PalvoroImpl::TItemLevelMetadataImpl;
using Testing::ParseElement;
using Testing::WriteElement;

namespace {

// A dataset of variables 1 to 5 whose language answers a test sets.
class TFakeDataset : public PalvoroImpl::TNoteDataset {
public:
    // Looks in Vars at the time of the call, so a test that erases an ID changes what notes
    // already read are told about it.
    bool ContainsVar(int ID) const override { return Vars.count(ID) != 0; }
    // The empty name is the default language, so setting Language alone switches this answer and
    // GetLanguage together and the two can't disagree.
    bool IsDefaultLanguage() const override { return Language.empty(); }
    std::string GetLanguage() const override { return Language; }
    bool UseDefaultLanguageFallback() const override { return Fallback; }

    std::set<int> Vars = {1, 2, 3, 4, 5};
    std::string Language;
    bool Fallback = true;
};

// Holds the dataset and the notes read against it. The notes keep the address of Data, so Data is
// declared first: members are destroyed in reverse order, and the notes go before the dataset they
// ask.
class ItemLevelMetadataTest : public ::testing::Test {
protected:
    // Wraps Inner in the "ILM" element and replaces the notes of an earlier call. A reference to a
    // note or to the list from that earlier call dangles afterwards, so tests fetch their note
    // anew after each Read.
    TItemLevelMetadata& Read(const std::string& Inner)
    {
        // The new list is complete before the assignment drops the old one, so a read that throws
        // leaves the previous Notes in place.
        Notes = std::make_unique<TItemLevelMetadata>(
            new TItemLevelMetadataImpl(&Data, ParseElement("<ILM>" + Inner + "</ILM>")));
        return *Notes;
    }
    std::string ReadError(const std::string& Inner)
    {
        return Testing::MessageOf<Palvoro::EInvalidFile>([&] { Read(Inner); });
    }
    // Serialises what would be stored now. When there is nothing to store the result is the text
    // "(null)" and not an empty string.
    std::string Written() { return WriteElement(Notes->GetImpl()->GetElement()); }

    TFakeDataset Data;
    std::unique_ptr<TItemLevelMetadata> Notes;
};

// A note that is valid for TFakeDataset, since 2 is among its variables. Text stands before
// Measure because notes are written in that order, which lets tests compare the output with their
// input directly.
std::string Note(const std::string& Text) { return "<CellNote><Text>" + Text + "</Text><Measure ID=\"2\"/></CellNote>"; }

} // namespace

TEST_F(ItemLevelMetadataTest, NotesAreHeldLastFirstAndWrittenInDocumentOrder)
{
    TItemLevelMetadata& notes = Read("<Source/>" + Note("A") + Note("B") + Note("C"));
    ASSERT_EQ(notes.Count(), 3);
    // Index 0 is the last note of the document and Count() - 1 the first. With A, B and C stored,
    // Get(0) is C and Get(2) is A, while writing runs the other way to restore A, B, C.
    EXPECT_EQ(notes.Get(0)->GetText(), "C");
    EXPECT_EQ(notes.Get(2)->GetText(), "A");
    EXPECT_EQ(Written(), "<ILM><Source/>" + Note("A") + Note("B") + Note("C") + "</ILM>");
    // Three notes make 0 to 2 the valid indexes, so 3 and -1 lie just outside at either end. Only
    // the fact of an error is checked here, not its wording.
    EXPECT_NE(Testing::InternalErrorText([&] { notes.Get(3); }), "");
    EXPECT_NE(Testing::InternalErrorText([&] { notes.Get(-1); }), "");

    // What the element holds besides notes is stored only with a note.
    Read("<Source/>");
    EXPECT_EQ(Notes->Count(), 0);
    EXPECT_EQ(Written(), "(null)");
}

TEST_F(ItemLevelMetadataTest, TextFollowsTheActiveLanguageAndTheFallback)
{
    // The note is fetched once, before the loop changes the dataset. The differing answers below
    // therefore show that GetText asks for the language at each call and keeps no resolved text.
    TCellNote& note = *Read("<CellNote><Text>x</Text><Text Lang=\"fr\">le x</Text></CellNote>").Get(0);
    struct TCase {
        std::string Language;
        bool Fallback;
        std::string Text;
    };
    // "de" has no text of its own, so it gives "x" with fallback and nothing without. For the
    // default language and for "fr" the fallback flag makes no difference, as both have a text.
    for (const TCase& c : {TCase{"", true, "x"}, TCase{"", false, "x"}, TCase{"fr", true, "le x"},
                           TCase{"fr", false, "le x"}, TCase{"de", true, "x"}, TCase{"de", false, ""}}) {
        Data.Language = c.Language;
        Data.Fallback = c.Fallback;
        EXPECT_EQ(note.GetText(), c.Text) << c.Language << " " << c.Fallback;
    }
}

TEST_F(ItemLevelMetadataTest, ValidityNeedsATextAndAMeasureOfTheDataset)
{
    struct TCase {
        std::string Inner;
        bool Valid;
    };
    // One valid note, then one departure at a time: a text of blanks only, a text in French but
    // none in the default language, a measure that isn't in Vars, and no measure at all.
    for (const TCase& c : {TCase{"<Text>n</Text><Measure ID=\"2\"/>", true},
                           TCase{"<Text> \t </Text><Measure ID=\"2\"/>", false},
                           TCase{"<Text Lang=\"fr\">n</Text><Measure ID=\"2\"/>", false},
                           TCase{"<Text>n</Text><Measure ID=\"9\"/>", false}, TCase{"<Text>n</Text>", false}}) {
        // Read replaces the list in each round, so this reference is good for one round only.
        TCellNote& note = *Read("<CellNote>" + c.Inner + "</CellNote>").Get(0);
        EXPECT_EQ(note.IsValid(), c.Valid) << c.Inner;
    }
    // A measure that left the dataset after reading no longer counts.
    TCellNote& note = *Read(Note("n")).Get(0);
    // ContainsMeasure still finds 2 in the note's own set, while IsValid checks that set against
    // the dataset again and finds no measure left. The two answers may differ once variables are
    // removed.
    Data.Vars.erase(2);
    EXPECT_FALSE(note.IsValid());
    EXPECT_TRUE(note.ContainsMeasure(2));
}

TEST_F(ItemLevelMetadataTest, DimensionsAndMeasuresOfTheDataset)
{
    // The input mixes what reading has to sort out: values out of order and repeated, an unknown
    // child inside a dimension, repeated dimensions, measures and texts, IDs 8 and 9 that the
    // dataset lacks, and texts placed after the measures.
    TCellNote& note = *Read("<CellNote><Dimension ID=\"1\"><Val Val=\"b\"/><Val Val=\"a\"/><Other/><Val Val=\"b\"/>"
                            "</Dimension><Dimension ID=\"3\"><Val Val=\"early\"/></Dimension>"
                            "<Dimension ID=\"3\"><Val Val=\"late\"/></Dimension>"
                            "<Dimension ID=\"9\"><Val/></Dimension><Measure ID=\"4\"/><Measure ID=\"2\"/>"
                            "<Measure ID=\"4\"/><Measure ID=\"8\"/><Text>first</Text><Text>second</Text>"
                            "<Text Lang=\"fr\">un</Text><Text Lang=\"fr\">deux</Text></CellNote>")
                            .Get(0);
    // The values b, a, b come back as a, b: sorted, without duplicates, and without a trace of the
    // unknown child between them.
    EXPECT_EQ(note.GetDimension(1)->GetValues(), (std::vector<std::string>{"a", "b"}));
    // Of repeated dimensions the later wins, of repeated texts the earlier.
    EXPECT_EQ(note.GetDimension(3)->GetValues(), (std::vector<std::string>{"late"}));
    EXPECT_FALSE(note.ContainsDimension(9));
    EXPECT_TRUE(note.ContainsMeasure(2) && note.ContainsMeasure(4));
    EXPECT_FALSE(note.ContainsMeasure(8));
    EXPECT_EQ(note.GetText(), "first");
    // An absent dimension is an internal error and not a null result, so callers need
    // ContainsDimension first when they aren't sure of the ID.
    EXPECT_EQ(Testing::InternalErrorText([&] { note.GetDimension(9); }), "There is no dimension with ID '9'.");
    // Writing follows a fixed order whatever the input had: texts, then dimensions, then measures,
    // the last two by ascending ID. The measures 4, 2, 4, 8 become 2, 4, and the losing duplicates
    // and the foreign IDs are gone from the output.
    EXPECT_EQ(Written(), "<ILM><CellNote><Text>first</Text><Text Lang=\"fr\">un</Text>"
                         "<Dimension ID=\"1\"><Val Val=\"a\"/><Val Val=\"b\"/></Dimension>"
                         "<Dimension ID=\"3\"><Val Val=\"late\"/></Dimension>"
                         "<Measure ID=\"2\"/><Measure ID=\"4\"/></CellNote></ILM>");
}

TEST_F(ItemLevelMetadataTest, NotesWithNothingToStoreAreLeftOut)
{
    // The first note has only blank texts and is skipped in writing, though it still counts as a
    // note in memory. The second has no text either, but its attribute and unknown child are
    // content of its own and keep it in the output.
    Read("<CellNote><Text> </Text><Text Lang=\"fr\"></Text></CellNote><CellNote Kind=\"k\"><Keep/></CellNote>");
    EXPECT_EQ(Notes->Count(), 2);
    EXPECT_EQ(Written(), "<ILM><CellNote Kind=\"k\"><Keep/></CellNote></ILM>");
    Read("<CellNote><Text/></CellNote>");
    // When the only note is skipped, the surrounding element goes too, so no empty "ILM" is
    // stored.
    EXPECT_EQ(Written(), "(null)");
}

TEST_F(ItemLevelMetadataTest, DamagedNotesAreRefused)
{
    struct TCase {
        std::string Inner;
        std::string Message;
    };
    // The cases follow the steps of the check: the attribute must be there, must be a whole number
    // and must be above zero. "1.5" fails as a number, while "0" and "-3" are numbers and fail on
    // range. The Val case uses dimension 1 because its values are read only for a variable the
    // dataset has.
    for (const TCase& c : {
             TCase{"<Dimension/>", "Dimension element is missing ID attribute."},
             TCase{"<Dimension ID=\"abc\"/>", "The Dimension element's ID attribute was not a number."},
             TCase{"<Dimension ID=\"0\"/>", "ID attribute (0) was out of range."},
             TCase{"<Dimension ID=\"1\"><Val/></Dimension>", "Val element is missing Val attribute."},
             TCase{"<Measure/>", "Measure element is missing ID attribute."},
             TCase{"<Measure ID=\"1.5\"/>", "The Measure element's ID attribute was not a number."},
             TCase{"<Measure ID=\"-3\"/>", "ID attribute (-3) was out of range."},
         })
        EXPECT_EQ(ReadError("<CellNote>" + c.Inner + "</CellNote>"), c.Message) << c.Inner;
    // A dimension of a variable the dataset lacks is dropped unread.
    EXPECT_EQ(ReadError("<CellNote><Dimension ID=\"9\"><Val/></Dimension></CellNote>"), "<none>");
}
