// The document description and the file descriptions, read and written through a built study:
// unknown content first and known children in their order, the wrappers, the change notices
// that reach the study, and a save and reopen in both languages.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "palvoro/container/Dataset.h"
#include "palvoro/container/Exceptions.h"
#include "palvoro/container/Study.h"
#include "palvoro/container/impl/DatasetImpl.h"
#include "palvoro/container/impl/StudyImpl.h"
#include "palvoro/descriptions/Citation.h"
#include "palvoro/descriptions/DocumentDescription.h"
#include "palvoro/descriptions/FileDescription.h"
#include "palvoro/descriptions/TitleStatement.h"
#include "palvoro/descriptions/impl/DocumentDescriptionImpl.h"
#include "palvoro/descriptions/impl/FileDescriptionImpl.h"
#include "palvoro/texts/Link.h"
#include "palvoro/texts/LinkedText.h"
#include "palvoro/texts/Version.h"
#include "tests/palvoro/StudyTesting.h"
#include "tests/palvoro/container/SaveTesting.h"
#include "tests/palvoro/XmlText.h"
#include "tests/palvoro/variables/VarDocTesting.h"

namespace {

using Palvoro::TLinkedText;
using Palvoro::TStudy;
using Testing::Normalized;
using Testing::ParseElement;
using Testing::WriteElement;

// Edits document and file descriptions through a small study built for each test, and checks the
// XML they would store. Most tests replace a section's element in memory, read it through the
// public class and compare what the implementation writes: unknown content first, then known
// children in a fixed order, and nothing for an empty section. Others check that a wrong root name
// is refused, that a setter reaches the study's Save, and that both languages survive closing and
// reopening. Source is the study they start from, with English as default and Norwegian beside it.
const char* const Source = R"(section DocDesc
<DocDesc><Guide>Read the codebook first.<TextML Lang="NO">Les kodeboken først.</TextML></Guide></DocDesc>
end
section ExtStudyInfo
<ExtStudyInfo><Languages Default="EN"><Lang Code="NO"/></Languages></ExtStudyInfo>
end
dataset 10 cases 4
  file-name households.dat
  var 1 numeric hhid
end
)";

class Descriptions : public ::testing::Test {
protected:
    // Runs before each test, so every test has its own file and can save to it without affecting
    // another.
    void SetUp() override { Testing::BuildStudyFile(File, Source); }

    // Puts Text in place of the document description that came from the file and returns the
    // section. The element is set first, so that the section handed out is the one read from Text.
    Palvoro::TDocumentDescription& DocDesc(TStudy& Study, const std::string& Text)
    {
        Study.GetImpl()->SetSectionElement(ParseElement(Text));
        return Study.GetDocumentDescription();
    }

    // The same for a file description, always that of the first dataset, as Source has only one.
    Palvoro::TFileDescription& FileDesc(TStudy& Study, const std::string& Text)
    {
        Study.GetDatasetAtIndex(0).GetImpl()->SetFileDescriptionElement(ParseElement(Text));
        return Study.GetDatasetAtIndex(0).GetFileDescription();
    }

    // Gives the element the section would store as one line of text, or "(null)" when it has no
    // content; the tests below rely on that to tell an empty section from an empty element.
    static std::string Written(Palvoro::TDocumentDescription& Section)
    {
        return WriteElement(Section.GetImpl()->GetElement());
    }
    static std::string Written(Palvoro::TFileDescription& Section)
    {
        return WriteElement(Section.GetImpl()->GetElement());
    }

    // Must stay above File, whose initializer uses it: members are initialized in the order of
    // their declaration.
    Testing::TScratchFolder Folder;
    std::string File = Folder / "study.Palvoro";
};

TEST_F(Descriptions, DocDescKeepsUnknownContentFirstAndItsChildrenInOrder)
{
    TStudy study(File, false);
    // The input is out of order on purpose: Notes comes first, Citation appears twice, and
    // DocSource carries an attribute, a child and text besides its citation.
    auto& section = DocDesc(study,
        "<DocDesc Own=\"1\"><Notes>n<TextML Lang=\"NO\">m</TextML></Notes><Unknown/>"
        "<DocSource Extra=\"x\"><Other/><Citation><TitleStmt Title=\"Src\"/></Citation>text</DocSource>"
        "<Status>s</Status><Citation><TitleStmt Title=\"T\"/></Citation><Guide>g</Guide>"
        "<Citation><TitleStmt Title=\"second\"/></Citation></DocDesc>");
    // Of two citations the first one counts; "second" is never read as the document's title.
    EXPECT_EQ(section.GetCitation()->GetTitleStatement()->GetTitle(), "T");
    EXPECT_EQ(section.GetDocSource()->GetTitleStatement()->GetTitle(), "Src");
    EXPECT_EQ(section.GetGuide().GetText(), "g");
    EXPECT_EQ(section.GetStatus().GetText(), "s");
    // The active language decides what GetText returns but not what is written: the expected text
    // below still holds both "m" and "n".
    study.SetActiveLang("NO");
    EXPECT_EQ(section.GetNotes().GetText(), "m");
    // The second citation is unknown content; of the source's wrapper only its citation stays.
    EXPECT_EQ(Written(section),
              Normalized("<DocDesc Own=\"1\"><Unknown/><Citation><TitleStmt Title=\"second\"/></Citation>"
                         "<Citation><TitleStmt Title=\"T\"/></Citation><Guide>g</Guide><Status>s</Status>"
                         "<DocSource><Citation><TitleStmt Title=\"Src\"/></Citation></DocSource>"
                         "<Notes><TextML Lang=\"NO\">m</TextML>n</Notes></DocDesc>"));
}

TEST_F(Descriptions, DocSourceIsWrittenOnlyWithACitationOfContent)
{
    TStudy study(File, false);
    // A lone empty wrapper: nothing is left to store.
    EXPECT_EQ(Written(DocDesc(study, "<DocDesc><DocSource/></DocDesc>")), "(null)");
    // Neither the wrapper's attribute nor its unknown child is enough to keep it, so only the
    // guide is left.
    EXPECT_EQ(Written(DocDesc(study, "<DocDesc><DocSource A=\"1\"><Other/></DocSource><Guide>g</Guide></DocDesc>")),
              "<DocDesc><Guide>g</Guide></DocDesc>");
    // Both citations are written as "Citation", apart.
    auto& section = DocDesc(study, "<DocDesc/>");
    EXPECT_EQ(Written(section), "(null)");
    // The source's citation can be filled although the element had no DocSource; the wrapper
    // appears in the writing once there is a title in it.
    section.GetDocSource()->GetTitleStatement()->SetTitle("Source");
    EXPECT_EQ(Written(section),
              "<DocDesc><DocSource><Citation><TitleStmt Title=\"Source\"/></Citation></DocSource></DocDesc>");
    // Set after the source's title yet written before it, because the order of children is fixed
    // and does not follow the order of the calls.
    section.GetCitation()->GetTitleStatement()->SetTitle("Own");
    EXPECT_EQ(Written(section), "<DocDesc><Citation><TitleStmt Title=\"Own\"/></Citation>"
                                "<DocSource><Citation><TitleStmt Title=\"Source\"/></Citation></DocSource></DocDesc>");
}

TEST_F(Descriptions, EachDocDescTextIsWrittenAloneUnderItsName)
{
    // One row per text: the child's name with its setter and getter. std::function can hold a
    // member function pointer and takes the object as first argument.
    struct TField {
        const char* Child;
        std::function<void(Palvoro::TDocumentDescription&, const TLinkedText&)> Set;
        std::function<TLinkedText(const Palvoro::TDocumentDescription&)> Get;
    };
    const TField fields[] = {
        {"Guide", &Palvoro::TDocumentDescription::SetGuide, &Palvoro::TDocumentDescription::GetGuide},
        {"Status", &Palvoro::TDocumentDescription::SetStatus, &Palvoro::TDocumentDescription::GetStatus},
        {"Notes", &Palvoro::TDocumentDescription::SetNotes, &Palvoro::TDocumentDescription::GetNotes},
    };
    // A new study for each field keeps the value set in one round out of the next. For Guide the
    // whole writing must be "<DocDesc><Guide>value</Guide></DocDesc>".
    for (const TField& field : fields) {
        TStudy study(File, false);
        auto& section = DocDesc(study, "<DocDesc/>");
        field.Set(section, TLinkedText("value"));
        EXPECT_EQ(Written(section), "<DocDesc><" + std::string(field.Child) + ">value</" + field.Child + "></DocDesc>");
        // Both loops must go over the array by reference: the field just set is recognized by its
        // address, and a copy would never match. All other getters must still return empty text,
        // which catches a setter tied to the wrong child.
        for (const TField& other : fields)
            EXPECT_EQ(other.Get(section).GetText(), &other == &field ? "value" : "") << field.Child << other.Child;
    }
}

TEST_F(Descriptions, FileDescKeepsUnknownContentAndAFileNameWithAnAttributeInPlace)
{
    TStudy study(File, false);
    // The Format attribute makes this FileName unknown content, to be kept whole, while its text
    // still serves as the file name.
    auto& section = FileDesc(study,
        "<FileDesc><Notes>n</Notes><FileName Format=\"fixed\">homes.dat</FileName><Unknown/>"
        "<Version><Text>v2</Text></Version><FileContents>c</FileContents></FileDesc>");
    EXPECT_EQ(section.GetFileName(), "homes.dat");
    EXPECT_EQ(section.GetVersion()->GetText().GetText(), "v2");
    // The unknown part keeps its own order, FileName before Unknown. The known children follow in
    // theirs: contents, version, notes, although the input had the notes first.
    EXPECT_EQ(Written(section),
              Normalized("<FileDesc><FileName Format=\"fixed\">homes.dat</FileName><Unknown/>"
                         "<FileContents>c</FileContents><Version><Text>v2</Text></Version><Notes>n</Notes></FileDesc>"));
    // A plain "FileName" is known content only; alone it is still content.
    EXPECT_EQ(Written(FileDesc(study, "<FileDesc><Unknown/><FileName>a.dat</FileName></FileDesc>")),
              "<FileDesc><Unknown/><FileName>a.dat</FileName></FileDesc>");
    // A root without attributes or children stores nothing.
    EXPECT_EQ(Written(FileDesc(study, "<FileDesc/>")), "(null)");
}

TEST_F(Descriptions, EachFileDescTextIsWrittenAloneUnderItsName)
{
    using TSection = Palvoro::TFileDescription;
    // Plain member function pointers are enough here, called with the ".*" operator on the
    // section.
    struct TField {
        const char* Child;
        void (TSection::*Set)(const TLinkedText&);
        TLinkedText (TSection::*Get)() const;
    };
    const TField fields[] = {
        {"FileContents", &TSection::SetFileContents, &TSection::GetFileContents},
        {"ProductionPlace", &TSection::SetProductionPlace, &TSection::GetProductionPlace},
        {"ProcessingChecks", &TSection::SetProcessingChecks, &TSection::GetProcessingChecks},
        {"ProcessingStatus", &TSection::SetProcessingStatus, &TSection::GetProcessingStatus},
        {"MissingData", &TSection::SetMissingData, &TSection::GetMissingData},
        {"Notes", &TSection::SetNotes, &TSection::GetNotes},
    };
    // Starts again from an empty description each time, so that exactly one child is expected in
    // the writing.
    for (const TField& field : fields) {
        TStudy study(File, false);
        auto& section = FileDesc(study, "<FileDesc/>");
        (section.*field.Set)(TLinkedText("value"));
        EXPECT_EQ(Written(section), "<FileDesc><" + std::string(field.Child) + ">value</" + field.Child + "></FileDesc>");
        for (const TField& other : fields)
            EXPECT_EQ((section.*other.Get)().GetText(), &other == &field ? "value" : "") << field.Child << other.Child;
        // Source names the dataset's file households.dat, but the name is read from the
        // description's element, which was replaced by an empty one. Setting a text must not bring
        // back a name or create a version.
        EXPECT_EQ(section.GetFileName(), "");
        EXPECT_FALSE(section.GetVersion()->HasContent());
    }
}

TEST_F(Descriptions, ARootOfAnotherNameIsADamagedFile)
{
    TStudy study(File, false);
    // The constructor itself checks the root's name, so building the implementation is enough to
    // raise the error. Case matters: "docdesc" is refused.
    EXPECT_EQ(Testing::InvalidFileMessage([&] {
                  PalvoroImpl::TDocumentDescriptionImpl impl(study.GetImpl(), ParseElement("<docdesc/>"));
              }),
              "Expected 'DocDesc' element, got 'docdesc' element.");
    // The class is called a file description, but its element must be named FileDesc.
    EXPECT_EQ(Testing::InvalidFileMessage([&] {
                  PalvoroImpl::TFileDescriptionImpl impl(study.GetDatasetAtIndex(0).GetImpl(),
                                                         ParseElement("<FileDescription/>"));
              }),
              "Expected 'FileDesc' element, got 'FileDescription' element.");
}

TEST_F(Descriptions, AnEqualTextSetStillRewritesTheBlock)
{
    Testing::TWriteLog log;
    {
        TStudy study(File, false);
        Palvoro::TDocumentDescription& doc = study.GetDocumentDescription();
        // Saving right after reading must write nothing. This makes sure that any write logged
        // later comes from the setter.
        ASSERT_TRUE(study.Save());
        EXPECT_TRUE(log.Writes.empty());
        // Hands back the very text just read: the setter does not compare, and it reports a change
        // all the same.
        doc.SetGuide(doc.GetGuide());
        ASSERT_TRUE(study.Save());
    }
    EXPECT_FALSE(log.Writes.empty());
    // Opened only after the first study has gone out of scope, so the text comes from the saved
    // file.
    TStudy study(File, true);
    EXPECT_EQ(study.GetDocumentDescription().GetGuide().GetText(), "Read the codebook first.");
}

TEST_F(Descriptions, ChangesAreSavedAndReadBackInBothLanguages)
{
    {
        TStudy study(File, false);
        Palvoro::TDocumentDescription& doc = study.GetDocumentDescription();
        // Copied while English is active, so the text set on it further down goes to English.
        TLinkedText guide = doc.GetGuide();
        study.SetActiveLang("NO");
        // A copy reads and writes in the language the section had when it was made.
        TLinkedText notes = study.GetDatasetAtIndex(0).GetFileDescription().GetNotes();
        notes.SetText("Filen har én rad per husholdning.");
        study.GetDatasetAtIndex(0).GetFileDescription().SetNotes(notes);
        study.SetActiveLang("EN");
        // Fetched again after the Norwegian notes were stored and the language was set back, so
        // this copy writes English. Both texts are expected after reopening.
        TLinkedText english = study.GetDatasetAtIndex(0).GetFileDescription().GetNotes();
        english.SetText("One row per household.");
        study.GetDatasetAtIndex(0).GetFileDescription().SetNotes(english);
        guide.SetText("Start with the guide.");
        doc.SetGuide(guide);
        // Nothing is stored before this call; the scope then closes the study, and the checks
        // below read the file anew.
        ASSERT_TRUE(study.Save());
    }
    TStudy study(File, true);
    const Palvoro::TFileDescription& file = study.GetDatasetAtIndex(0).GetFileDescription();
    EXPECT_EQ(study.GetDocumentDescription().GetGuide().GetText(), "Start with the guide.");
    EXPECT_EQ(file.GetNotes().GetText(), "One row per household.");
    // Never set in this test: it comes from the built file and must outlast the rewriting of the
    // description around it.
    EXPECT_EQ(file.GetFileName(), "households.dat");
    study.SetActiveLang("NO");
    // Only the English guide was changed, so the Norwegian one must still be the text from Source.
    EXPECT_EQ(study.GetDocumentDescription().GetGuide().GetText(), "Les kodeboken først.");
    EXPECT_EQ(file.GetNotes().GetText(), "Filen har én rad per husholdning.");
}

} // namespace
