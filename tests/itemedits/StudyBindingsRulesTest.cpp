// The study bindings on small built studies: an empty study gives every kind's empty value and
// stays as it is; texts follow the language and line-break rules of their fields; what a Set of
// an equal value marks; a damaged section fails the first Get.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sstream>
#include <string>

#include "itemedits/StudyItemEdits.h"
#include "palvoro/container/Exceptions.h"
#include "palvoro/container/Study.h"
#include "palvoro/container/impl/StudyFormat.h"
#include "palvoro/container/impl/StudyImpl.h"
#include "palvoro/lists/Producers.h"
#include "palvoro/texts/Link.h"
#include "palvoro/texts/LinkedTextList.h"
#include "palvoro/texts/Universe.h"
#include "palvoro/texts/impl/LinksImpl.h"
#include "study-builder/StudyWriter.h"
#include "study-dump/BindingsDump.h"
#include "study-dump/StudyDump.h"
#include "tests/fileutils/TestSupport.h"
#include "tests/itemedits/StudyBindingsSupport.h"

namespace {

using namespace Templates;

// Both constants must agree with the built text, which declares dataset 1 and var 7. Printed also
// spells the same numbers in its "dataset=1 " and "var=7 " prefixes, so a change of either ID
// touches all three places.
constexpr std::int32_t DatasetID = 1;
constexpr std::int32_t VarID = 7;

// No sections; one dataset with one variable without documentation.
const std::string EmptyStudy = "dataset 1 cases 3\n  var 7 numeric x\nend\n";
// The same with Norwegian as a further language.
const std::string TwoLanguages = "section ExtStudyInfo\n<ExtStudyInfo><Languages Default=\"EN\"><Lang Code=\"NO\"/>"
                                 "</Languages></ExtStudyInfo>\nend\n" +
                                 EmptyStudy;

// Each test gets its own scratch folder and study file. A test builds a study text into File,
// opens it through Study and reaches the bindings through Manager, mostly by way of Edit, Printed
// and Marks.
class StudyBindingsRulesTest : public ::testing::Test {
protected:
    // Writes the study text to File and opens it with false as the second argument, so that Marks
    // can save it. The damaged-section test passes true instead and opens its study itself.
    void Build(const std::string& Source)
    {
        StudyBuilder::BuildStudy(Source, File);
        Study.SetPointer(new Palvoro::TStudy(FileUtils::TFileName(File), false));
    }

    // The cast to a reference throws std::bad_cast when the item is of another kind, which fails
    // the test. The shared pointer from Get ends with this statement, but the manager holds the
    // item too, so the reference stays good as long as Manager does.
    template <typename K>
    const K& Edit(const std::string& ID) const
    {
        return dynamic_cast<const K&>(*Manager->Get(ID));
    }

    // The item's lines in the dump, at the fixture's dataset or variable.
    std::string Printed(const std::string& ID) const
    {
        const Memory::TShared<TItemEdit> edit = Manager->Get(ID);
        std::ostringstream out;
        // The level base of the item decides the place. A dataset item is printed at "dataset=1 "
        // with ID 1 and a variable item at "var=7 " with ID 7. A study item has an empty place,
        // and the 7 it is given merely fills the parameter.
        const bool dataset = dynamic_cast<const TDatasetItemEdit*>(edit.Get()) != nullptr;
        const bool var = dynamic_cast<const TVarItemEdit*>(edit.Get()) != nullptr;
        StudyDump::PrintItem(*edit, Study, dataset ? "dataset=1 " : var ? "var=7 " : "", dataset ? DatasetID : VarID,
                             out);
        return out.str();
    }

    // Compares with the one status for unsaved metadata, so a different non-zero status also gives
    // false here. The empty-study test asks for status 0 instead, which is the stricter check.
    bool Unsaved() const { return Study->GetImpl()->GetStatus() == PalvoroImpl::StudyFormat::StatusUnsavedMetadata; }

    // Whether Action marks the study's metadata changed; a save clears the mark again.
    bool Marks(const std::function<void()>& Action)
    {
        // A mark left by an earlier unsaved change would make the result true whatever Action
        // does. Code that calls a setter outside Marks therefore has to save before the next
        // Marks.
        EXPECT_FALSE(Unsaved()) << "a mark was left over";
        Action();
        // The status has to be read before the save, which clears it. The checks here are EXPECT
        // because the fatal ASSERT macros can be used only in functions returning void.
        const bool marked = Unsaved();
        EXPECT_TRUE(Study->Save());
        return marked;
    }

    // The active language is state of the study and stays set until the next call, so it decides
    // what later gets return and which text later sets change.
    void Language(const char* Code) { Study->SetActiveLang(Code); }

    // The order of these members matters. File is built from Folder and so must follow it, and
    // Study comes last so that it is destroyed first, while the folder with its file still exists.
    Testing::TScratchFolder Folder;
    const std::string File = Folder / "study.psd";
    const std::unique_ptr<TItemEditManager> Manager = CreateItemEditManager();
    TStudyPointer Study;
};

TEST_F(StudyBindingsRulesTest, AnEmptyStudyGivesEveryKindsEmptyValueAndStaysAsItIs)
{
    StudyBuilder::BuildStudy(EmptyStudy, File);
    // The bytes are taken before the study is opened, so the comparison at the end covers opening,
    // reading every item and saving.
    const std::string before = Testing::ReadWholeFile(File);
    Study.SetPointer(new Palvoro::TStudy(FileUtils::TFileName(File), false));
    for (const std::string& id : Manager->GetIDs()) {
        const std::string lines = Printed(id);
        const int kind = Manager->Get(id)->GetKind();
        // Two kinds need an exact line. A boolean prints TRUE, which HasContent would count as
        // content, and a universe prints its included flag, where HasContent would accept FALSE as
        // empty as well. The other kinds only have to print one of the empty forms that HasContent
        // knows.
        if (kind == 0)
            EXPECT_EQ(lines, "item " + id + " TRUE\n") << "a permission is required until told otherwise";
        else if (kind == 26)
            EXPECT_EQ(lines, "item var=7 " + id + " \"\" link-uri=\"\" link-title=\"\" link-role=\"\" included=TRUE\n");
        else
            EXPECT_FALSE(Testing::HasContent(lines)) << lines;
    }
    // This has to come before the save, which would clear a mark that the reads had left.
    EXPECT_EQ(Study->GetImpl()->GetStatus(), 0) << "reading marked the study changed";
    ASSERT_TRUE(Study->Save());
    // Closes the study, so that the file is compared in its final state.
    Study.DeletePointer();
    EXPECT_EQ(Testing::ReadWholeFile(File), before);
}

// One text field of the table: how it treats line breaks and an empty value without own text.
struct TTextRow {
    // The identifier is looked up in the manager, and the class of the item found there selects
    // the calls the test makes.
    const char* ID;
    // If true, "A\r\nB" and "A\nB" come back unchanged. If false, either break is read back as one
    // space, giving "A B".
    bool KeepsBreaks;
    // A permission drops an empty own value, so the default shows; other texts store it.
    bool EmptyHidesDefault;
};

// The two rules are independent of each other, and the rows cover all four combinations: for
// example, SpecialPermissions_Text keeps breaks but lets the default show, while FormNumber does
// neither.
const TTextRow TextRows[] = {
    {"StudyDescription_Citation_TitleStatement_Title", false, true},
    {"DocumentDescription_Citation_ProductionStatement_Copyright", false, true},
    {"StudyDescription_Citation_Holdings_Text", true, true},
    {"StudyDescription_AccessConditions_UseStatement_SpecialPermissions_Text", true, false},
    {"StudyDescription_AccessConditions_UseStatement_ConfidentialityDeclaration_FormNumber", false, false},
    {"VarDoc_Version_Type", false, true},
    {"VarDoc_LiteralQuestion", true, true},
};

// Runs the same steps on each row: a default text in English, an own text in Norwegian, its
// removal, a second empty value and texts with line breaks. Each step builds on what the one
// before it stored, so their order is part of the test.
TEST_F(StudyBindingsRulesTest, TextsFollowTheLanguageAndLineBreakRulesOfTheirFields)
{
    Build(TwoLanguages);
    for (const TTextRow& row : TextRows) {
        SCOPED_TRACE(row.ID);
        // The four edit classes have separate Get and Set signatures, and the variable ones also
        // take a variable ID. These two functions hide that, so the steps below are written once.
        std::function<void(const std::string&)> set;
        std::function<std::string()> get;
        const TItemEdit& edit = *Manager->Get(row.ID);
        if (const auto* var = dynamic_cast<const TVarAttributeEdit*>(&edit)) {
            set = [=, this](const std::string& V) { var->Set(Study, VarID, V); };
            get = [=, this] { return var->Get(Study, VarID); };
        } else if (const auto* text = dynamic_cast<const TVarTextEdit*>(&edit)) {
            set = [=, this](const std::string& V) { text->Set(Study, VarID, V); };
            get = [=, this] { return text->Get(Study, VarID); };
        } else if (const auto* attribute = dynamic_cast<const TStudyAttributeEdit*>(&edit)) {
            set = [=, this](const std::string& V) { attribute->Set(Study, V); };
            get = [=, this] { return attribute->Get(Study); };
        } else {
            // The last class is cast as a reference, so a row whose item is none of the four kinds
            // ends in std::bad_cast instead of being passed over.
            const auto& multiLine = dynamic_cast<const TStudyTextEdit&>(edit);
            set = [&, this](const std::string& V) { multiLine.Set(Study, V); };
            get = [&, this] { return multiLine.Get(Study); };
        }
        Language("EN");
        EXPECT_TRUE(Marks([&] { set("English"); }));
        Language("NO");
        EXPECT_EQ(get(), "English") << "no own text: the default shows";
        EXPECT_FALSE(Marks([&] { set("English"); })) << "the default text with no own text stores nothing";
        EXPECT_TRUE(Marks([&] { set("Norsk"); }));
        EXPECT_EQ(get(), "Norsk");
        Language("EN");
        EXPECT_EQ(get(), "English") << "a new own text leaves the default alone";
        Language("NO");
        EXPECT_FALSE(Marks([&] { set("Norsk"); }));
        // There is an own text, "Norsk", at this point, so the empty value changes something in
        // every row and the English default shows again.
        EXPECT_TRUE(Marks([&] { set(""); })) << "an empty value removes the own text";
        EXPECT_EQ(get(), "English");
        // Now there is no own text left. Where EmptyHidesDefault is true, the empty value is
        // stored, marks the study and reads as "". Where it is false, nothing is stored or marked,
        // and "English" still shows.
        EXPECT_EQ(Marks([&] { set(""); }), row.EmptyHidesDefault);
        EXPECT_EQ(get(), row.EmptyHidesDefault ? "" : "English");
        // These sets run outside Marks and leave the study marked as changed; the save at the end
        // of the row clears that.
        for (const std::string broken : {"A\r\nB", "A\nB"}) {
            set(broken);
            EXPECT_EQ(get(), row.KeepsBreaks ? broken : "A B");
        }
        // After all the Norwegian changes, the default must still hold its first value.
        Language("EN");
        EXPECT_EQ(get(), "English");
        // Clears the mark left by the line-break sets. Without it, the first Marks of the next row
        // would report a leftover mark.
        ASSERT_TRUE(Study->Save());
    }
}

// These fields have one text, whatever the active language. A value set in English is read in
// Norwegian, an equal one set there marks nothing, and a new one set there replaces what English
// reads.
TEST_F(StudyBindingsRulesTest, SingleTextsReadAlikeInEveryLanguageWithTheirLineBreaks)
{
    Build(TwoLanguages);
    for (const char* id : {"StudyDescription_Citation_TitleStatement_IDNumber",
                           "DocumentDescription_DocSource_DistributorStatement_DepositorName"}) {
        const auto& edit = Edit<TStudyAttributeEdit>(id);
        Language("EN");
        // Unlike the single-line rows of TextRows, these fields return the "\r\n" as it was set.
        EXPECT_TRUE(Marks([&] { edit.Set(Study, "VSDA\r\n0412"); })) << id;
        Language("NO");
        EXPECT_EQ(edit.Get(Study), "VSDA\r\n0412") << id;
        EXPECT_FALSE(Marks([&] { edit.Set(Study, "VSDA\r\n0412"); })) << id;
        EXPECT_TRUE(Marks([&] { edit.Set(Study, "VSD-0412"); })) << id;
        Language("EN");
        EXPECT_EQ(edit.Get(Study), "VSD-0412") << id << ": one text for all languages";
    }
}

// Covers two ways of setting. Dates and booleans compare with the stored value and mark only a
// difference, whereas linked texts, universes and lists are replaced even by an equal value.
TEST_F(StudyBindingsRulesTest, EqualValuesMarkNothingButWholeValuesAlwaysReplace)
{
    Build(TwoLanguages);
    Utils::TDate day;
    day.Set(2024, 9, 30);
    const auto& date = Edit<TStudyDateEdit>("StudyDescription_Citation_Version_Date");
    EXPECT_TRUE(Marks([&] { date.Set(Study, day); }));
    EXPECT_FALSE(Marks([&] { date.Set(Study, day); }));
    const auto& varDate = Edit<TVarDateEdit>("VarDoc_EmbargoDate");
    EXPECT_TRUE(Marks([&] { varDate.Set(Study, VarID, day); }));
    EXPECT_FALSE(Marks([&] { varDate.Set(Study, VarID, day); }));
    const auto& required =
        Edit<TStudyBooleanEdit>("StudyDescription_AccessConditions_UseStatement_SpecialPermissions_Required");
    // Nothing is stored yet, but the field already reads as true, so setting true is no change.
    // Only false differs from that.
    EXPECT_FALSE(Marks([&] { required.Set(Study, true); }));
    EXPECT_TRUE(Marks([&] { required.Set(Study, false); }));
    EXPECT_FALSE(Marks([&] { required.Set(Study, false); }));

    // Holds a default text and a Norwegian one, so that the later set of "Only" has a language
    // text to clear.
    Palvoro::TLinkedText both("Notes");
    both.GetImpl()->SetText("Merknader", "NO");
    const auto& notes = Edit<TStudyLinkedTextEdit>("DocumentDescription_Notes");
    EXPECT_TRUE(Marks([&] { notes.Set(Study, both); }));
    EXPECT_TRUE(Marks([&] { notes.Set(Study, both); })) << "a linked text always replaces";
    // A text with only its default clears the language texts.
    EXPECT_TRUE(Marks([&] { notes.Set(Study, Palvoro::TLinkedText("Only")); }));
    // Had the Norwegian text survived, this would read "Merknader". It reads "Only" because the
    // default shows where a language has no text.
    Language("NO");
    EXPECT_EQ(notes.Get(Study).GetText(), "Only");
    Language("EN");

    Palvoro::TUniverse universe;
    universe.SetText(both);
    const auto& varUniverse = Edit<TVarUniverseEdit>("VarDoc_Universe");
    EXPECT_TRUE(Marks([&] { varUniverse.Set(Study, VarID, universe); }));
    EXPECT_TRUE(Marks([&] { varUniverse.Set(Study, VarID, universe); })) << "a universe always replaces";

    const auto& producers = Edit<TStudyProducersEdit>("StudyDescription_Citation_ProductionStatement_Producers");
    // The pointer is kept across the sets below. It must go on pointing to the study's list, whose
    // contents are exchanged while the object stays the same.
    const Palvoro::TProducers* held = producers.Get(Study);
    Palvoro::TProducers list;
    Palvoro::TProducer producer{};
    producer.Name = "Bureau";
    list.Add(producer);
    EXPECT_TRUE(Marks([&] { producers.Set(Study, list); }));
    EXPECT_EQ(producers.Get(Study), held) << "the study keeps its own list";
    ASSERT_EQ(held->Count(), 1);
    EXPECT_EQ(held->Get(0).Name.GetNarrow(), "Bureau");
    EXPECT_TRUE(Marks([&] { producers.Set(Study, list); })) << "an equal list replaces all the same";
    // Source and target are the same object here. A Set that emptied its list before copying would
    // lose the entry, which is why the count is checked again afterwards.
    EXPECT_FALSE(Marks([&] { producers.Set(Study, *producers.Get(Study)); })) << "its own list given back";
    EXPECT_EQ(held->Count(), 1);
}

// A section block written by another program, with line breaks between its elements: a change
// rewrites the section without the parts that held nothing but those line breaks.
TEST_F(StudyBindingsRulesTest, ALineBrokenSectionIsRewrittenWithoutItsEmptyParts)
{
    // Scope holds nothing but a line break and spaces, while AccessConditions has a real note
    // among its breaks. Both are read, but only the second may be left after the rewrite.
    Build("section StudyDesc text\n<StudyDesc>\n  <Scope>\n  </Scope>\n  <AccessConditions>\n"
          "    <Notes>n</Notes>\n  </AccessConditions>\n</StudyDesc>\nend\n" +
          EmptyStudy);
    const auto& notes = Edit<TStudyLinkedTextEdit>("StudyDescription_AccessConditions_Notes");
    EXPECT_EQ(notes.Get(Study).GetText(), "n");
    // The new text has to differ from "n" for the section to be shown changed, and the save inside
    // Marks writes it to the file.
    EXPECT_TRUE(Marks([&] { notes.Set(Study, Palvoro::TLinkedText("m")); }));
    // The dump opens the file by its name, so the study is closed first.
    Study.DeletePointer();
    StudyDump::TDumpOptions options;
    options.Elements = true;
    std::ostringstream dump;
    ASSERT_EQ(StudyDump::DumpStudy(File, options, dump), 0);
    // The expected text runs from StudyDesc straight to AccessConditions, so a remaining Scope or
    // a line break between the elements would make the search fail.
    EXPECT_NE(dump.str().find("element section StudyDesc <StudyDesc><AccessConditions><Notes>m</Notes>"
                              "</AccessConditions></StudyDesc>\n"),
              std::string::npos)
        << dump.str();
}

TEST_F(StudyBindingsRulesTest, ADamagedSectionFailsTheFirstGet)
{
    // The damage is in Abstract, where the plain text "A" stands beside a TextML element.
    StudyBuilder::BuildStudy("section StudyDesc\n<StudyDesc><Scope><Abstract>A<TextML>B</TextML></Abstract></Scope>"
                             "</StudyDesc>\nend\n" +
                                 EmptyStudy,
                             File);
    // Opening the study succeeds in spite of the damage. The section's error comes only when one
    // of its fields is read.
    Study.SetPointer(new Palvoro::TStudy(FileUtils::TFileName(File), true));
    const auto& abstract = Edit<TStudyLinkedTextEdit>("StudyDescription_Scope_Abstract");
    EXPECT_THROW(abstract.Get(Study), Palvoro::EInvalidFile);
    // This item lies in the same section but not in the damaged element, and it fails as well. The
    // printing turns the exception into a line starting with "error ", so nothing is thrown here.
    const std::string lines = Printed("StudyDescription_Citation_TitleStatement_Title");
    EXPECT_EQ(lines.rfind("error Palvoro::EInvalidFile: ", 0), 0u) << lines;
    // The other sections read on.
    EXPECT_FALSE(Testing::HasContent(Printed("DocumentDescription_Notes")));
}

} // namespace
