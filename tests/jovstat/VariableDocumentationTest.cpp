// The documentation record of a statistics dataset variable: lazy reading of its "VarDoc"
// element, what it writes back, and a load that fails.
#include <gtest/gtest.h>

#include <sstream>

#include "jovstat/Exceptions.h"
#include "jovstat/Link.h"
#include "jovstat/VariableDocumentation.h"
#include "jovstat/impl/VariableDocumentationImpl.h"
#include "tests/fileutils/TestSupport.h"
#include "tests/palvoro/XmlText.h"
#include "xml/Document.h"
#include "xml/Element.h"
#include "xml/Parser.h"

using namespace Jovstat;
using JovstatImpl::TVariableDocumentationImpl;
using Testing::MessageOf;

namespace {

// Feeds the documentation record small elements and checks the text it writes back, with an owner
// that counts changes and refuses none. Asking for a field reads the whole record; until then its
// element is returned untouched. After a read the text is rebuilt from the fields, and empty ones
// leave nothing behind. A read that fails leaves the record unread, so the element can still be
// written unchanged.
struct TOwner : JovstatImpl::AVariableDocumentationOwner {
    int Changes = 0;
    void CheckDocumentationModifiable() override {}
    void DocumentationChanged() override { ++Changes; }
};

} // namespace

TEST(JovstatVariableDocumentation, KeepsWhatItDoesNotKnowAheadOfItsFields)
{
    TOwner owner;
    TVariableDocumentationImpl doc(&owner, Testing::ParseElement("<VarDoc><Unknown/><Text>t</Text><Version V=\"1\"/></VarDoc>"));
    doc.SetField(TVariableDocumentationImpl::LIT_QUEST, "q");
    // Text is already "t" in the element, so this is no change and the count stays at the 1 made
    // by LitQuest.
    doc.SetField(TVariableDocumentationImpl::TEXT, "t");
    EXPECT_EQ(owner.Changes, 1);
    Utils::TDate year;
    year.SetYear(2030);
    doc.SetEmbargoDate(year);
    TLinkedText notes;
    notes.SetText("See");
    notes.GetLink().SetURI("n.html");
    doc.SetNotes(notes);
    TUniverse universe;
    universe.SetIncludedInUniverse(false);
    doc.SetUniverse(universe);
    doc.GetKeywords().Add({"word", "v", ""});
    // Fields come out in a fixed order, not the order of the calls: LitQuest, set last, precedes
    // the Text that was already there. The date writes just its year, and the keyword's empty
    // third part gets no attribute.
    EXPECT_EQ(Testing::WriteElement(doc.GetElement()),
              R"(<VarDoc><Unknown/><LitQuest>q</LitQuest><Text>t</Text>)"
              R"(<Universe IncludedInUniverse="false"/><EmbargoDate y="2030"/><Version V="1"/><Concepts><Keywords>)"
              R"(<kw Text="word" Vocab="v"/></Keywords></Concepts>)"
              R"(<Notes><ExtLink URI="n.html"/>See</Notes></VarDoc>)");
}

TEST(JovstatVariableDocumentation, NeverLoadedOrEmptyRecords)
{
    TOwner owner;
    const std::string stored = R"(<VarDoc><Text>t</Text><Concepts><Keywords/><Other/></Concepts><Zz a="1"/></VarDoc>)";
    TVariableDocumentationImpl unread(&owner, Testing::ParseElement(stored));
    EXPECT_EQ(Testing::WriteElement(unread.GetElement()), stored);
    EXPECT_FALSE(unread.IsLoaded());
    EXPECT_EQ(TVariableDocumentationImpl(&owner).GetElement(), nullptr);
    TVariableDocumentationImpl empty(&owner, Testing::ParseElement("<VarDoc><Text/></VarDoc>"));
    // Reading the empty Text uses it up, so nothing is left to write and the next line gets a null
    // element.
    EXPECT_EQ(empty.GetField(TVariableDocumentationImpl::TEXT), "");
    EXPECT_EQ(empty.GetElement(), nullptr);
    // A copy takes every field and what the other does not read.
    TVariableDocumentation copy;
    // Zz is an unread direct child and survives the copy; the empty Keywords and the Other inside
    // Concepts do not.
    copy = TVariableDocumentation(new TVariableDocumentationImpl(&owner, Testing::ParseElement(stored)));
    EXPECT_EQ(copy.GetText(), "t");
    EXPECT_EQ(Testing::WriteElement(copy.GetImpl().GetElement()),
              R"(<VarDoc><Zz a="1"/><Text>t</Text></VarDoc>)");
    EXPECT_EQ(MessageOf<EVariableDocumentationError>([] { TVariableDocumentationImpl(nullptr); }), "Owner==NULL.");
    EXPECT_EQ(MessageOf<EVariableDocumentationError>([&] { TVariableDocumentationImpl(&owner, Testing::ParseElement("<Doc/>")); }),
              "Expected 'VarDoc' element, got 'Doc' element.");
}

TEST(JovstatVariableDocumentation, AFailedLoadKeepsTheElementWhole)
{
    struct {
        const char* Stored;
        const char* Message;
    } const cases[] = {
        {"<VarDoc><LitQuest>a</LitQuest><Text>x</Text><Text>b</Text></VarDoc>",
         "The 'VarDoc' element holds more than one 'Text' element."},
        {"<VarDoc><LitQuest>a</LitQuest><Notes/><Notes>b</Notes></VarDoc>",
         "The 'VarDoc' element holds more than one 'Notes' element."},
    };
    for (const auto& c : cases) {
        TOwner owner;
        TVariableDocumentationImpl doc(&owner, Testing::ParseElement(c.Stored));
        // LitQuest is not the repeated element, yet asking for it fails because one access reads
        // everything. The second attempt must give the same message, so the first may not have
        // used up children it had already passed.
        for (int attempt = 0; attempt < 2; ++attempt)
            EXPECT_EQ(MessageOf<EInvalidFile>([&] { doc.GetField(TVariableDocumentationImpl::LIT_QUEST); }), c.Message);
        EXPECT_FALSE(doc.IsLoaded());
        EXPECT_EQ(Testing::WriteElement(doc.GetElement()), c.Stored);
        EXPECT_EQ(owner.Changes, 0);
    }
}
