// The demo study's two templates: stored unchanged as program-specific data, read whole with
// managers that bind the identifiers the sample names, and labelled in every shipped language.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>
#include <string>

#include "palvoro/container/Study.h"
#include "study-dump/StudyDump.h"
#include "templates/ResDescTemplateEditItems.h"
#include "templates/ResDescTemplateIO.h"
#include "templates/ResDescTemplates.h"
#include "templates/ResDescTemplateItemsDesc.h"
#include "templates/TemplateIO.h"
#include "templates/TemplateItemsDesc.h"
#include "tests/fileutils/TestSupport.h"
#include "tests/templates/SampleTemplates.h"
#include "tests/templates/TemplateText.h"
#include "translation/ItemDescKeys.h"
#include "translation/LanguageDB.h"
#include "xml/Attribute.h"
#include "xml/Document.h"
#include "xml/Element.h"
#include "xml/Parser.h"

namespace {

// The sample's identifiers with the kinds of their bindings.
const struct {
    const char* ID;
    // These are edit kinds, 0 to 27, not item kinds; several edit kinds share one item class.
    // "StudyDescription_Citation_DOI" is not in the table, and the tests count on the reader
    // dropping it.
    int Kind;
} StudyBindings[] = {
    {"DocumentDescription_Citation_TitleStatement_Title", 1},
    {"DocumentDescription_Citation_ProductionStatement_Producers", 7},
    {"DocumentDescription_Citation_ProductionStatement_ProductionDate", 6},
    {"DocumentDescription_Citation_Version_Type", 1},
    {"DocumentDescription_Citation_Version_Text", 4},
    {"DocumentDescription_Status", 4},
    {"DocumentDescription_Guide", 4},
    {"StudyDescription_Citation_TitleStatement_Title", 1},
    {"StudyDescription_Citation_Authors", 9},
    {"StudyDescription_Citation_Acknowledgments", 10},
    {"StudyDescription_Citation_ProductionStatement_Producers", 7},
    {"StudyDescription_Citation_ProductionStatement_Fundings", 8},
    {"StudyDescription_Citation_ProductionStatement_ProductionDate", 6},
    {"StudyDescription_Citation_DistributorStatement_Distributors", 11},
    {"StudyDescription_Citation_DistributorStatement_Contacts", 12},
    {"StudyDescription_Citation_Holdings_Text", 3},
    {"StudyDescription_Citation_Holdings_URI", 2},
    {"StudyDescription_Scope_Abstract", 4},
    {"StudyDescription_Scope_Keywords", 13},
    {"StudyDescription_Scope_TopicClassifications", 13},
    {"StudyDescription_Scope_SummaryDataDescription_TimePeriods", 14},
    {"StudyDescription_Scope_SummaryDataDescription_CollectionDates", 14},
    {"StudyDescription_Scope_SummaryDataDescription_Countries", 15},
    {"StudyDescription_Scope_SummaryDataDescription_GeographicCoverage", 5},
    {"StudyDescription_Scope_SummaryDataDescription_Universe", 5},
    {"StudyDescription_Methodology_DataCollectors", 16},
    {"StudyDescription_Methodology_Sampling", 5},
    {"StudyDescription_Methodology_CollectionMethod", 4},
    {"StudyDescription_Methodology_TimeMethod", 4},
    {"StudyDescription_AccessConditions_Availability_StorageLocations", 17},
    {"StudyDescription_AccessConditions_UseStatement_ConfidentialityDeclaration_Required", 0},
    {"StudyDescription_AccessConditions_UseStatement_Conditions", 4},
    {"FileDescription_FileContents", 20},
    {"FileDescription_ProcessingStatus", 20},
    {"FileDescription_Notes", 20},
    {"FileDescription_Version_Type", 19},
    {"FileDescription_Version_Date", 21},
    {"VarDoc_PreQuestion", 23},
    {"VarDoc_LiteralQuestion", 23},
    {"VarDoc_InterviewerInstructions", 23},
    {"VarDoc_Universe", 26},
    {"VarDoc_Concepts", 27},
    {"VarDoc_StdCategoriesDate", 25},
    {"VarDoc_Notes", 24},
    {"VarDoc_Version_Type", 22},
};

// Here the kinds run from 0 to 7 and all eight occur. "Titles_Subtitle" is absent, and the test of
// the resource-description template expects it among the identifiers that get no item.
const struct {
    const char* ID;
    int Kind;
} ResDescBindings[] = {
    {"Titles_Title", 0},          {"Titles_AlternativeTitles", 2}, {"Creators", 3},
    {"Publishers", 3},            {"Identifiers_CaseID", 0},       {"Description_Description", 1},
    {"Status", 1},                {"Subjects_Keywords", 2},        {"Languages", 2},
    {"Format_Format", 0},         {"Rights_Rights", 3},            {"ResDescDates_Created", 4},
    {"ResDescDates_Issued", 4},   {"ResDescDates_Modified", 5},    {"ResDescDates_Valid", 6},
    {"Coverage_TemporalDateCapturePeriods", 7},
};

// The "Item" elements of a template text, with their identifiers.
std::vector<std::string> ItemIDs(const std::string& Text)
{
    // Collects the identifiers straight from the XML, without the template readers, so the tests
    // have an independent list to compare the readers' results with.
    XML::TParser parser;
    const std::unique_ptr<XML::TDocument> document(parser.ParseString(Text));
    std::vector<std::string> ids;
    // The stack holds borrowed pointers into the document, which must outlive the loop. The walk
    // uses it in place of recursion and begins at the root.
    std::vector<const XML::TElement*> open{document->GetRootElement()};
    while (!open.empty()) {
        const XML::TElement* element = open.back();
        // The last child pushed is the first one popped, so identifiers do not come in document
        // order: for sibling items A, B the result is B, A. Callers sort the list, search it or
        // compare it as a set.
        open.pop_back();
        if (std::string(element->GetName()) == "Item")
            ids.push_back(element->GetAttribute("ID")->GetValue());
        for (unsigned i = 0; i < element->GetElementCount(); ++i)
            open.push_back(element->GetElement(i));
    }
    return ids;
}

// Groups maps a template to a list of pointers to its tab groups, so the sum does not need to know
// which groups a template has. An empty set, group or tab adds 0.
template <typename TTemplates>
int ItemCount(const TTemplates& Set, auto Groups)
{
    int count = 0;
    for (int t = 0; t < Set.Count(); ++t)
        for (const auto* group : Groups(Set.Get(t)))
            for (int k = 0; k < group->Count(); ++k)
                count += group->Get(k).Count();
    return count;
}

TEST(SampleTemplatesTest, TheStudyTemplateIsStoredUnchangedAndReadWhole)
{
    const std::string text = Testing::SampleProgramSpecificText("PALVORO_TAVRANE_EMBEDDED_TEMPLATE");
    // A missing entry makes the first text "(no entry …)", so this comparison then fails with the
    // reason in view.
    EXPECT_EQ(text, Testing::ReadWholeFile(PALVORO_DEMO_SOURCE "/template.xml"));

    Templates::TItemEditManager manager;
    std::set<int> editKinds;
    for (const auto& binding : StudyBindings) {
        // The bindings must be complete before ReadTemplates below, because the reader drops items
        // whose identifier the manager lacks.
        Testing::InstallStub(manager, binding.ID, binding.Kind);
        editKinds.insert(binding.Kind);
    }
    // Count on a set gives 0 or 1. The table covers edit kinds 0 to 27 apart from 18, so removing
    // a binding that was the sole one of its kind is noticed here.
    for (int kind = 0; kind <= 27; ++kind)
        EXPECT_EQ(editKinds.count(kind), kind == 18 ? 0u : 1u) << "edit kind " << kind;

    const auto set = TemplateIO::ReadTemplates(text, manager);
    ASSERT_EQ(set->Count(), 2);
    EXPECT_EQ(set->Get(0).GetName(), "Survey documentation") << "the first template is the one shown";
    // The default need not be the first template: Get(0) is "Survey documentation", while the
    // default names the other one.
    EXPECT_EQ(set->GetDefaultName(), "Quick view");
    EXPECT_EQ(set->Get(0).GetDocDesc().GetCustomLabel(), "Documentation");
    EXPECT_EQ(set->Get(0).GetStudyDesc().GetCustomLabel(), "The survey");

    const auto groups = [](const Templates::TTemplate& T) {
        return std::vector<const Templates::TTabGroup*>{&T.GetDocDesc(), &T.GetStudyDesc(), &T.GetFileDesc(),
                                                        &T.GetVarDesc()};
    };
    // Every item the manager binds is read, the others are left out (the real manager binds all
    // but the one unknown identifier: the item-edit tests read the sample with it).
    std::vector<std::string> bound, read;
    // Repeats are kept: an identifier named in both templates must appear twice in bound and twice
    // in read, so a lost occurrence makes the vectors differ.
    for (const std::string& id : ItemIDs(text))
        if (manager.Contains(id))
            bound.push_back(id);
    for (int t = 0; t < set->Count(); ++t)
        for (const Templates::TTabGroup* group : groups(set->Get(t)))
            for (int k = 0; k < group->Count(); ++k)
                for (int i = 0; i < group->Get(k).Count(); ++i)
                    read.push_back(group->Get(k).Get(i)->GetID());
    // The two lists come in different orders, one from the stack walk and one tab by tab, so both
    // are sorted before being compared.
    std::sort(bound.begin(), bound.end());
    std::sort(read.begin(), read.end());
    EXPECT_EQ(read, bound);
    EXPECT_EQ(ItemCount(*set, groups), static_cast<int>(bound.size()));
    // The unknown identifier must really occur in the text; otherwise the comparison above would
    // hold without the reader having dropped an item.
    const std::vector<std::string> all = ItemIDs(text);
    EXPECT_NE(std::find(all.begin(), all.end(), "StudyDescription_Citation_DOI"), all.end())
        << "the sample names an unknown item";

    std::set<int> itemKinds;
    for (int t = 0; t < set->Count(); ++t)
        for (const Templates::TTabGroup* group : groups(set->Get(t)))
            for (int k = 0; k < group->Count(); ++k)
                for (int i = 0; i < group->Get(k).Count(); ++i)
                    itemKinds.insert(group->Get(k).Get(i)->GetKind());
    // Nineteen item kinds, 0 to 18, come from 27 edit kinds. Item kind 18 is reached although edit
    // kind 18 is unused: VarDoc_Universe has edit kind 26, which the reader turns into item kind
    // 18.
    EXPECT_EQ(itemKinds.size(), 19u) << "every item class occurs";
}

TEST(SampleTemplatesTest, TheResourceDescriptionTemplateIsStoredUnchangedAndReadWhole)
{
    const std::string text = Testing::SampleProgramSpecificText("PALVORO_TAVRANE_EMBEDDED_RESDESC_TEMPLATE");
    EXPECT_EQ(text, Testing::ReadWholeFile(PALVORO_DEMO_SOURCE "/resdesc-template.xml"));
    ResDescTemplates::TItemEditManager manager;
    for (const auto& binding : ResDescBindings)
        manager.Install(Memory::TShared<ResDescTemplates::TItemEdit>(new Testing::TStubResDescEdit(binding.ID, binding.Kind)));
    const auto set = ResDescTemplateIO::ReadTemplates(text, manager);
    ASSERT_EQ(set->Count(), 2);
    EXPECT_EQ(set->GetDefaultName(), "Other materials");
    EXPECT_EQ(set->Get(1).GetName(), "Data files");
    std::set<int> kinds;
    std::vector<std::string> read;
    for (int t = 0; t < set->Count(); ++t) {
        // A resource-description template has one tab group, so the loops go straight over its
        // tabs and no list of groups is needed.
        const ResDescTemplates::TTabGroup& group = set->Get(t).GetTabGroup();
        for (int k = 0; k < group.Count(); ++k)
            for (int i = 0; i < group.Get(k).Count(); ++i) {
                kinds.insert(group.Get(k).Get(i)->GetKind());
                read.push_back(group.Get(k).Get(i)->GetID());
            }
    }
    // Every item the manager binds is read, the others are left out (the real manager binds all
    // but one: the item-edit tests read the sample with it).
    std::vector<std::string> bound;
    for (const std::string& id : ItemIDs(text))
        if (manager.Contains(id))
            bound.push_back(id);
    std::sort(read.begin(), read.end());
    std::sort(bound.begin(), bound.end());
    // Equality of the sorted lists covers both directions: no bound item was lost, and no item
    // appeared that the text does not name or the manager does not bind.
    EXPECT_EQ(read, bound);
    const std::vector<std::string> all = ItemIDs(text);
    EXPECT_NE(std::find(all.begin(), all.end(), "Titles_Subtitle"), all.end()) << "the sample names an unknown item";
    EXPECT_EQ(kinds.size(), 8u) << "every kind occurs";
}

TEST(SampleTemplatesTest, EveryIdentifierHasALabelInEveryShippedLanguage)
{
    // One database serves both description objects, so the single SetActiveLanguage call in the
    // loop switches the language for the two together.
    Translation::LangDB::TLanguageDB database{FileUtils::TFileName(PALVORO_PROGRAM_DIR "/PalvoroItemDesc.pldb")};
    const Templates::TTemplateItemsDesc study(database);
    const ResDescTemplates::TTemplateItemsDesc resdesc(database);
    const std::set<std::string> known(std::begin(Translation::Keys::ItemDesc::StudyItems),
                                      std::end(Translation::Keys::ItemDesc::StudyItems));
    // Every identifier the sample's study template names (all the bindings know), but the one
    // unknown item, which brings its own label.
    std::vector<std::string> named;
    for (const std::string& id :
         ItemIDs(Testing::SampleProgramSpecificText("PALVORO_TAVRANE_EMBEDDED_TEMPLATE")))
        if (id != "StudyDescription_Citation_DOI")
            named.push_back(id);
    // Set equality works both ways: it fails for an identifier the sample uses but the key list
    // lacks, and for a key the sample does not use. Repeats across the two templates collapse in
    // the set.
    EXPECT_EQ(std::set<std::string>(named.begin(), named.end()), known);
    for (const char* language : {"EN", "NO"}) {
        database.SetActiveLanguage(language);
        for (const std::string& id : named)
            EXPECT_TRUE(study.Contains(id)) << id << " " << language;
        // The table is used here in place of the sample's text, so the unbound "Titles_Subtitle"
        // is not looked up.
        for (const auto& binding : ResDescBindings)
            EXPECT_TRUE(resdesc.Contains(binding.ID)) << binding.ID << " " << language;
    }
}

TEST(SampleTemplatesTest, TheDumpListsTheEntriesAndPrintsOneText)
{
    StudyDump::TDumpOptions options;
    std::ostringstream lines;
    EXPECT_EQ(StudyDump::DumpStudy(PALVORO_DEMO_STUDY, options, lines), 0);
    const std::string study = Testing::ReadWholeFile(PALVORO_DEMO_SOURCE "/template.xml");
    const std::string resdesc = Testing::ReadWholeFile(PALVORO_DEMO_SOURCE "/resdesc-template.xml");
    // The line breaks at both ends and in the middle pin whole lines: the two entries must be
    // adjacent and in this order, and a size of 120 would not match one of 1200. The sizes equal
    // the source files' lengths, so no terminating zero is counted.
    EXPECT_NE(lines.str().find("\npsd id=\"PALVORO_TAVRANE_EMBEDDED_TEMPLATE\" version=1 reader=1 size=" +
                               std::to_string(study.size()) +
                               "\npsd id=\"PALVORO_TAVRANE_EMBEDDED_RESDESC_TEMPLATE\" version=1 reader=1 size=" +
                               std::to_string(resdesc.size()) + "\n"),
              std::string::npos)
        << lines.str();

    // Naming an entry replaces the listing: the output is the entry's text and nothing else, equal
    // to the source file.
    options.PSDText = "PALVORO_TAVRANE_EMBEDDED_RESDESC_TEMPLATE";
    std::ostringstream text;
    EXPECT_EQ(StudyDump::DumpStudy(PALVORO_DEMO_STUDY, options, text), 0);
    EXPECT_EQ(text.str(), resdesc);
    // This is the beginning of both identifiers but equal to neither. The dump matches whole
    // identifiers, so it returns 1 and writes its listing in place of a text.
    options.PSDText = "PALVORO_TAVRANE_EMBEDDED";
    std::ostringstream none;
    EXPECT_EQ(StudyDump::DumpStudy(PALVORO_DEMO_STUDY, options, none), 1);
    EXPECT_NE(none.str().find("open OK\n"), std::string::npos) << "the lines show why there is no text";
}

} // namespace
