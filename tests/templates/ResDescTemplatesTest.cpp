// The resource-description templates: the item-edit manager, the eight item kinds and their
// clones, the model's containers, the reader with its faults, and the item descriptions.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/Factory.h"
#include "pldb-build/LanguageDBWriter.h"
#include "pldb-build/LanguageSource.h"
#include "templates/ResDescTemplateEditItems.h"
#include "templates/ResDescTemplateIO.h"
#include "templates/ResDescTemplateItemsDesc.h"
#include "templates/ResDescTemplates.h"
#include "tests/core/InternalErrorCatcher.h"
#include "tests/fileutils/TestSupport.h"
#include "tests/templates/TemplateText.h"
#include "translation/LanguageDB.h"

namespace {

using namespace ResDescTemplates;

// An edit that binds nothing, of the given kind; the bindings themselves are above this library.
Memory::TShared<TItemEdit> Stub(const std::string& ID, int Kind)
{
    return Memory::TShared<TItemEdit>(new Testing::TStubResDescEdit(ID, Kind));
}

// One identifier per kind: "K0" … "K7", and "Odd" of no kind.
const TItemEditManager& Manager()
{
    static TItemEditManager manager;
    // The initialiser of a static local runs once, so the installs are not repeated on later
    // calls. A second Install of "K0" would throw, because an identifier already held is refused.
    static const bool filled = [] {
        for (int kind = 0; kind < 8; ++kind)
            manager.Install(Stub("K" + std::to_string(kind), kind));
        // Kind 8 lies one past the last item kind, 7. ItemsTakeTheirEditsKind names "Odd" to see
        // that a bound identifier with such a kind yields no item, just as an unbound one does.
        manager.Install(Stub("Odd", 8));
        return true;
    }();
    (void)filled;
    return manager;
}

// Runs Action and hands back the text of an E it throws. "(no error)" makes a missing throw show
// up as a text mismatch, and an exception of another type passes through and fails the test.
template <typename E>
std::string MessageOf(const std::function<void()>& Action)
{
    try {
        Action();
    } catch (const E& error) {
        return error.what();
    }
    return "(no error)";
}

TEST(ResDescItemEditManagerTest, IdentifiersMatchExactly)
{
    TItemEditManager manager;
    EXPECT_FALSE(manager.Contains(""));
    const auto edit = Stub("Titles_Title", 0);
    manager.Install(edit);
    // The second edit has the same identifier but kind 1 instead of 0. Install throws and leaves
    // the first edit in place, which the pointer comparison below confirms.
    EXPECT_EQ(MessageOf<ETemplatesError>([&] { manager.Install(Stub("Titles_Title", 1)); }),
              "An edit item with ID='Titles_Title' already exists.");
    EXPECT_EQ(manager.Get("Titles_Title").Get(), edit.Get()) << "the first registration stays";
    EXPECT_FALSE(manager.Contains("titles_title"));
    EXPECT_EQ(MessageOf<ETemplatesError>([&] { manager.Get("titles_title"); }),
              "There is no edit item with ID='titles_title'.");
}

TEST(ResDescTemplateItemsTest, EveryKindClonesAsItselfAndSharesNothing)
{
    TSingleLineItem single("s");
    single.SetDefault("default");
    single.GetVocabulary().Add("a");
    single.SetLabel("Label");
    single.SetMandatory(true);
    const std::unique_ptr<TTabItem> copy(CloneItem(single));
    auto& clone = dynamic_cast<TSingleLineItem&>(*copy);
    EXPECT_EQ(clone.GetDefault(), "default");
    EXPECT_EQ(clone.GetLabel(), "Label");
    EXPECT_TRUE(clone.IsMandatory());
    // The clone is changed and the source examined: were the vocabulary shared, the source would
    // now count 2 values rather than 1.
    clone.GetVocabulary().Add("b");
    clone.SetLabel("Other");
    EXPECT_EQ(single.GetVocabulary().GetValues().size(), 1u);
    EXPECT_EQ(single.GetLabel(), "Label");

    // The position in this array is the kind expected from GetKind, 0 for TSingleLineItem up to 7
    // for TDatePeriodsItem, so the entries must stay in this order.
    const std::unique_ptr<TTabItem> items[] = {
        std::make_unique<TSingleLineItem>("i"),     std::make_unique<TMultiLineItem>("i"),
        std::make_unique<TSingleLineListItem>("i"), std::make_unique<TMultiLineListItem>("i"),
        std::make_unique<TDateItem>("i"),           std::make_unique<TDateListItem>("i"),
        std::make_unique<TDateRangeItem>("i"),      std::make_unique<TDatePeriodsItem>("i")};
    for (int kind = 0; kind < 8; ++kind) {
        const std::unique_ptr<TTabItem> cloned(CloneItem(*items[kind]));
        EXPECT_EQ(items[kind]->GetKind(), kind);
        EXPECT_EQ(cloned->GetKind(), kind);
        // Applied to a dereferenced polymorphic object, typeid gives the dynamic class. The kind
        // alone would not reveal a clone made as a base class that returns the same number.
        EXPECT_EQ(typeid(*cloned), typeid(*items[kind]));
        EXPECT_FALSE(items[kind]->IsFixed());
    }
    EXPECT_NE(Testing::InternalErrorText([] { TDateItem(""); }).find("!ID.empty()"), std::string::npos);
}

TEST(ResDescTemplateItemsTest, FactoryMessagesNameTheClass)
{
    // Inherits its behaviour from TDateItem, constructors included, yet is a type of its own. The
    // factory holds TDateItem, so this shows that Clone goes by the object's exact class and does
    // not fall back to an installed base.
    class TUninstalled : public TDateItem {
        using TDateItem::TDateItem;
    };
    Factory::TCloneFactory<TTabItem> factory;
    factory.Install<TDateItem>();
    EXPECT_EQ(MessageOf<std::invalid_argument>([&] { factory.Install<TDateItem>(); }),
              "ResDescTemplates::TDateItem is already installed in factory.");
    TUninstalled odd("x");
    // Clone is expected to throw; the delete would free its result if it did not. Just the
    // message's tail is compared because the spelling of a local class's name differs between
    // compilers.
    const std::string message = MessageOf<std::invalid_argument>([&] { delete factory.Clone(&odd); });
    EXPECT_NE(message.find(" is not installed in factory."), std::string::npos) << message;
}

TEST(ResDescTemplateModelTest, IndexesNamesAndCopies)
{
    TTemplates set;
    TTab tab;
    TTabGroup group;
    // All three containers are empty here, so 0 is already one past the end and -1 is below the
    // start. Both ends of the bounds check are covered.
    for (const int index : {0, -1}) {
        const std::string expected = "Index(" + std::to_string(index) + ") out of bounds.";
        EXPECT_EQ(MessageOf<ETemplatesError>([&] { set.Get(index); }), expected);
        EXPECT_EQ(MessageOf<ETemplatesError>([&] { group.Get(index); }), expected);
        EXPECT_EQ(MessageOf<ETemplatesError>([&] { tab.Get(index); }), expected);
    }
    EXPECT_EQ(MessageOf<ETemplatesError>([&] { set.Add(TTemplate("")); }), "Template name cannot be empty.");
    TTemplate a("A");
    EXPECT_EQ(a.GetVersion(), "1.0");
    EXPECT_EQ(a.GetCreated(), Utils::TDate::Today());
    tab.SetName("Main");
    tab.Add(TSharedTabItem(new TSingleLineItem("K0")));
    a.GetTabGroup().Add(tab);
    set.Add(a);
    EXPECT_EQ(MessageOf<ETemplatesError>([&] { set.Add(a); }), "There is already a template named 'A'.");
    set.Add(TTemplate("a"));
    EXPECT_EQ(MessageOf<ETemplatesError>([&] { set.SetDefault("B"); }), "There is no template named 'B'.");
    set.SetDefault("a");
    // The empty name clears the default. Setting "a" first matters: otherwise the check that
    // follows would also pass on a set whose default had not been touched.
    set.SetDefault("");
    EXPECT_EQ(set.GetDefaultName(), "");

    // The set holds its own copies; a tab's Get shares, a copy of a tab clones.
    a.GetTabGroup().Get(0).Get(0)->SetLabel("changed");
    const TTab& stored = set.Get(0).GetTabGroup().Get(0);
    EXPECT_EQ(stored.Get(0)->GetLabel(), "");
    EXPECT_EQ(stored.Get(0).Get(), stored.Get(0).Get());
    TTab copy(stored);
    EXPECT_NE(copy.Get(0).Get(), stored.Get(0).Get());
    EXPECT_EQ(copy.GetName(), "Main");
}

// Reads Text with the shared manager and returns the error's words. Errors of the model get the
// prefix "model: ", so a table row also states which layer refused the text: an empty template
// name comes from the model, a missing Name attribute from the reader.
std::string ReadError(const std::string& Text)
{
    try {
        ResDescTemplateIO::ReadTemplates(Text, Manager());
    } catch (const ResDescTemplateIO::EParseError& error) {
        return error.what();
    } catch (const ETemplatesError& error) {
        return std::string("model: ") + error.what();
    }
    return "(no error)";
}

// Root is pasted in as the whole attribute list. Leaving it out gives a document with the expected
// version; passing "" gives a root with no attributes, which is still well-formed.
std::string Doc(const std::string& Body, const std::string& Root = R"(BackVersion="1.01")")
{
    return "<ResDescTemplates " + Root + ">" + Body + "</ResDescTemplates>";
}

TEST(ResDescTemplateReaderTest, Faults)
{
    const std::string t = R"(<Template Name="T"/>)";
    // The version is compared as text: "1.01 " with a trailing blank is refused. "1.00" gets past
    // that check, since its row fails later, on the default. Default="" counts as a given name and
    // is looked up, whereas a missing Default raises no error.
    const struct {
        std::string Text;
        std::string Message;
    } faults[] = {
        {"<ResDescTemplates", "Parsing failed at line 1 column 0 : unclosed token"},
        {R"(<Templates BackVersion="1.01"><Template Name="T"/></Templates>)", "Root element!=\"ResDescTemplates\"."},
        {Doc(t, ""), "Root element is missing attribute \"BackVersion\"."},
        {Doc(t, R"(BackVersion="1.02")"), "Wrong version (1.02), \"1.01\" expected."},
        {Doc(t, R"(BackVersion="1.01 ")"), "Wrong version (1.01 ), \"1.01\" expected."},
        {Doc(""), "'Templates' element must at least contain one 'Template' element."},
        {Doc("<Template/>"), "'Template' element is missing the Name attribute."},
        {Doc(t + t), "Template 'T' occurred more than once."},
        {Doc(R"(<Template Name=""/>)"), "model: Template name cannot be empty."},
        {Doc(t, R"(BackVersion="1.00" Default="")"), "Could not find the default template named ''."},
        {Doc(R"(<Template Name="T"><Tabs/></Template>)"), "'TabGroup' element is missing."},
        {Doc(R"(<Template Name="T"><Tabs><TabGroup><Tab><Item/></Tab></TabGroup></Tabs></Template>)"),
         "'Item' element is missing the ID attribute."},
        {Doc(R"(<Template Name="T"><Tabs><TabGroup><Tab><Item ID="K4" Fixed="true"/></Tab></TabGroup></Tabs></Template>)"),
         "\"true\" is not a legal value for a boolean attribute."},
        {Doc(R"(<Template Name="T"><Tabs><TabGroup><Tab><Item ID="K4" Mandatory=""/></Tab></TabGroup></Tabs></Template>)"),
         "\"\" is not a legal value for a boolean attribute."},
    };
    for (const auto& fault : faults)
        EXPECT_EQ(ReadError(fault.Text), fault.Message) << fault.Text;
    EXPECT_EQ(ReadError(Doc(R"(<Template Name="T"/><Template Name="t"/>)")), "(no error)");
}

std::unique_ptr<TTemplates> Read(const std::string& Items)
{
    return ResDescTemplateIO::ReadTemplates(
        Doc(R"(<Template Name="T"><Tabs><TabGroup><Tab Name="One">)" + Items + "</Tab></TabGroup></Tabs></Template>"),
        Manager());
}

TEST(ResDescTemplateReaderTest, ItemsTakeTheirEditsKind)
{
    // "Unknown" carries Fixed="yes", which would be illegal if read, so an item's identifier is
    // looked up before its attributes. K0 shows that a text default may come from an element named
    // for another kind: it becomes a TSingleLineItem although its value sits in a
    // MultiLineListItem.
    const auto set = Read(R"(<Item ID="Unknown" Fixed="yes"/>)"
                          R"(<Item ID="K0" Label="Title" Fixed="TRUE"><MultiLineListItem><Text>a&#10;b</Text><Text>c</Text>)"
                          R"(<CtrlVocab><VocabItem Value="x"/><VocabItem/><VocabItem Value="&#13;"/><VocabItem Value="x"/></CtrlVocab>)"
                          R"(</MultiLineListItem><Notes>Some notes</Notes><Purpose>Why</Purpose>)"
                          R"(<NotToBeConfusedWith>Subtitle &amp; series</NotToBeConfusedWith><Examples>A &lt;b&gt;</Examples>)"
                          R"(<Definition>What</Definition></Item>)"
                          R"(<Item ID="K1"><MultiLineItem><Text>first</Text></MultiLineItem><SingleLineItem><Text>taken</Text></SingleLineItem></Item>)"
                          R"(<Item ID="K2"><SingleLineListItem><Text>one</Text><Text/><Text><![CDATA[ b ]]></Text></SingleLineListItem></Item>)"
                          R"(<Item ID="K3"/><Item ID="K4"><SingleLineItem><Text>ignored</Text></SingleLineItem></Item>)"
                          R"(<Item ID="K5"/><Item ID="K6"/><Item ID="K7"/><Item ID="Odd"/>)");
    const TTab& tab = set->Get(0).GetTabGroup().Get(0);
    ASSERT_EQ(tab.Count(), 8) << "the unknown identifier and the unbound kind are dropped";
    for (int kind = 0; kind < 8; ++kind)
        EXPECT_EQ(tab.Get(kind)->GetKind(), kind);
    const auto& single = dynamic_cast<const TSingleLineItem&>(*tab.Get(0));
    EXPECT_EQ(single.GetDefault(), "a b");
    // Of the four VocabItem elements, the one without Value and the one holding just a carriage
    // return are skipped. The repeated "x" is kept, so duplicates are not folded.
    EXPECT_EQ(single.GetVocabulary().GetValues(), (std::vector<std::string>{"x", "x"}));
    EXPECT_TRUE(single.IsFixed());
    EXPECT_EQ(single.GetLabel(), "Title");
    EXPECT_EQ(single.GetNotes(), "Some notes");
    EXPECT_EQ(single.GetDefinition(), "What");
    EXPECT_EQ(single.GetPurpose(), "Why");
    EXPECT_EQ(single.GetNotToBeConfusedWith(), "Subtitle & series");
    EXPECT_EQ(single.GetExamples(), "A <b>");
    EXPECT_EQ(tab.Get(1)->GetPurpose(), "") << "an absent text stays empty";
    // SingleLineItem wins although MultiLineItem comes first in the document, so the order in
    // which the reader tries the element names decides.
    EXPECT_EQ(dynamic_cast<const TMultiLineItem&>(*tab.Get(1)).GetDefault(), "taken");
    const Palvoro::TStringList& list = dynamic_cast<const TSingleLineListItem&>(*tab.Get(2)).GetDefault();
    // The empty Text counts as an entry between "one" and " b ", and the blanks inside the CDATA
    // section survive.
    ASSERT_EQ(list.Count(), 3);
    EXPECT_EQ(list.Get(2).GetText(), " b ");
}

TEST(ResDescTemplateReaderTest, TemplateDates)
{
    // In the expected parts -1 means absent. An impossible part voids the whole date: 30 February
    // 2008 loses even its year. A missing month drops just what depends on it, so y=2008 with d=5
    // leaves 2008 alone.
    const struct {
        const char* Attributes;
        int Year, Month, Day;
    } dates[] = {{R"(y="2008" m="2" d="29")", 2008, 2, 29}, {R"(y="2008" m="2" d="30")", -1, -1, -1},
                 {"", -1, -1, -1},                          {R"(y="2008" d="5")", 2008, -1, -1},
                 {R"(m="3")", -1, -1, -1},                  {R"(y="abc")", -1, -1, -1},
                 {R"(y="2008" m="13")", -1, -1, -1},        {R"(y="1600")", -1, -1, -1}};
    for (const auto& d : dates) {
        const auto set = ResDescTemplateIO::ReadTemplates(
            Doc(std::string(R"(<Template Name="T" Version="2"><Created )") + d.Attributes + "/></Template>"), Manager());
        const Utils::TDate created = set->Get(0).GetCreated();
        EXPECT_EQ(created.HasYear() ? created.GetYear() : -1, d.Year) << d.Attributes;
        EXPECT_EQ(created.HasMonth() ? created.GetMonth() : -1, d.Month) << d.Attributes;
        EXPECT_EQ(created.HasDay() ? created.GetDay() : -1, d.Day) << d.Attributes;
        // A Created element without attributes gives an empty date in place of today's, while a
        // template that lacks the element keeps today. Modified is left out of these documents to
        // show the second case.
        EXPECT_EQ(set->Get(0).GetModified(), Utils::TDate::Today()) << "no Modified keeps today";
    }
}

TEST(ResDescTemplateItemsDescTest, LabelsAndFlagsFromTheDatabase)
{
    // Declared before the database, so destroyed after it: the database object is gone before the
    // folder that holds its file.
    Testing::TScratchFolder folder;
    const std::string file = folder / "ItemDesc.pldb";
    // The source text is parsed, built into the binary form and written out, so the database is
    // read back from a real file. Keys are the identifier, "$" and the field; "Status" has just a
    // label, to show what absent fields give.
    Testing::WriteWholeFile(file, PLDB::BuildLanguageDB(PLDB::ParseLanguageSource(
                                      "id PALVORO_ITEM_DESCRIPTIONS_LDB\nversion 37\nlowest 37\nlanguages EN NO\n"
                                      "[Titles_Title$Label]\nEN Title\nNO Tittel\n"
                                      "[Titles_Title$Mandatory]\nEN true\nNO yes\n"
                                      "[Titles_Title$DublinCore]\nEN TRUE\nNO TRUE\n"
                                      "[Titles_Title$Notes]\nEN Main title\nNO Hovedtittel\n"
                                      "[Titles_Title$Definition]\nEN The name\nNO Navnet\n"
                                      "[Titles_Title$Purpose]\nEN To find it\nNO For å finne den\n"
                                      "[Titles_Title$NotToBeConfusedWith]\nEN Subtitle\nNO Undertittel\n"
                                      "[Titles_Title$Examples]\nEN Annual report\nNO Årsrapport\n"
                                      "[Status$Label]\nEN Status\nNO Status\n",
                                      "test")));
    Translation::LangDB::TLanguageDB database{FileUtils::TFileName(file)};
    TTemplateItemsDesc descriptions(database);
    EXPECT_TRUE(descriptions.Contains("Titles_Title"));
    EXPECT_FALSE(descriptions.Contains("Titles"));
    TItemDesc title = descriptions.Get("Titles_Title");
    EXPECT_EQ(title.GetLabel(), "Title");
    // The flag accepts "true" as well as "TRUE", unlike the XML reader's boolean attributes, which
    // refuse "true". A flag without a key, such as IsRecommended here, is false.
    EXPECT_TRUE(title.IsMandatory());
    EXPECT_TRUE(title.IsDublinCore());
    EXPECT_FALSE(title.IsRecommended());
    EXPECT_EQ(title.GetNotes(), "Main title");
    EXPECT_EQ(title.GetDefinition(), "The name");
    EXPECT_EQ(title.GetPurpose(), "To find it");
    EXPECT_EQ(title.GetNotToBeConfusedWith(), "Subtitle");
    EXPECT_EQ(title.GetExamples(), "Annual report");
    const TItemDesc status = descriptions.Get("Status");
    EXPECT_FALSE(status.IsMandatory());
    EXPECT_EQ(status.GetNotes(), "");
    EXPECT_EQ(status.GetExamples(), "");
    // A Get after this call answers in Norwegian through the same descriptions object, so title is
    // fetched again. The flags follow the language too: Mandatory was true in English and turns
    // false with the NO text.
    database.SetActiveLanguage("NO");
    title = descriptions.Get("Titles_Title");
    EXPECT_EQ(title.GetLabel(), "Tittel");
    EXPECT_EQ(title.GetPurpose(), "For å finne den");
    EXPECT_EQ(title.GetExamples(), "Årsrapport");
    EXPECT_FALSE(title.IsMandatory()) << "yes is not TRUE";
    // Asking for an unknown identifier is an internal error, not an empty description, so callers
    // need Contains first.
    EXPECT_EQ(Testing::InternalErrorText([&] { descriptions.Get("Titles"); }),
              "There is not item description with ID 'Titles'.");
}

} // namespace
