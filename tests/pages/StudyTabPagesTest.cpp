/*
 * Checks the HTML written for study tabs, tab groups, dataset pages and variable pages, along with
 * the functions that tell whether a tab has content. A test installs edits in the fixture's
 * manager under identifiers, adds tab items with those identifiers and compares the complete
 * output. An item shows its value when the edit found under its identifier fits both the item's
 * kind and the level of the page. The study pointer passed is empty throughout, so the values come
 * from the installed edits alone.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "pages/StudyTabPages.h"
#include "pages/TabContentTests.h"
#include "pages/VarPages.h"
#include "palvoro/lists/Producers.h"
#include "palvoro/texts/LinkedText.h"
#include "palvoro/texts/LinkedTextList.h"
#include "tests/pages/PagesTesting.h"

using namespace PagesTesting;
using namespace Templates;

namespace {

// Google Test builds a new fixture for each test, so edits installed by one test are gone in the
// next.
class StudyTabs : public testing::Test {
protected:
    // Returns the bare content of the tab; the frame comes from the group, dataset and variable
    // page functions.
    std::string Content(const TTab& Tab)
    {
        std::ostringstream out;
        Pages::GetTabContent(out, TStudyPointer(), Tab, MLabels.ItemsDesc(), MManager, MLabels.DBs());
        return out.str();
    }

    TLabels MLabels{std::map<std::string, std::string>{{"described$Label", "Described"}}};
    TItemEditManager MManager;
};

Palvoro::TProducers Producers(const std::vector<Palvoro::TProducer>& Elements)
{
    Palvoro::TProducers list;
    for (const auto& element : Elements)
        list.Add(element);
    return list;
}

Palvoro::TProducer Producer(const std::string& Name, const std::string& Role)
{
    Palvoro::TProducer p;
    p.Name = Name;
    p.Role = Role;
    return p;
}

TEST_F(StudyTabs, TextBooleanAndTwoProducersInTemplateOrder)
{
    InstallStudy<TStudyTextEdit>(MManager, "text", "<b>x</b> & \"q\"  a\nb");
    // False counts as a value: the item is written with BV_NO instead of being left out.
    InstallStudy<TStudyBooleanEdit>(MManager, "flag", false);
    // Ann has no role, but "lead" in the other row keeps the role column, so Ann's row gets an
    // empty cell there.
    InstallStudy<TStudyProducersEdit>(MManager, "producers",
                                      Producers({Producer("Ann", ""), Producer("Bo & Co", "lead")}));
    TTab tab;
    AddItem<TTextItem>(tab, "text", "Text <1>");
    AddItem<TBooleanItem>(tab, "flag", "Flag");
    AddItem<TProducersItem>(tab, "producers", "Producers");
    // In the text, "<", "&" and the quotes are escaped while ">" stays as it is. Of two spaces the
    // second becomes &nbsp;, and the line break becomes <br/>, so "a\nb" ends as "a<br/>b" before
    // the closing <br/> of the item.
    EXPECT_EQ(Content(tab),
              "<h5>Text &lt;1></h5>\n"
              "&lt;b>x&lt;/b> &amp; &quot;q&quot; &nbsp;a<br/>b<br/>\n"
              "<h5>Flag</h5>\nBV_NO<br/>\n"
              "<h5>Producers</h5>\n"
              "<table cellspacing=0 cellpadding=2 border=1>\n<tr bgcolor=\"#B0C4DE\">\n"
              "<td nowrap>&nbsp;<b>PRODUCERS_NAME</b>&nbsp;</td><td nowrap>&nbsp;<b>PRODUCERS_ROLE</b>&nbsp;</td></tr>\n"
              "<tr>\n<td nowrap>&nbsp;Ann&nbsp;</td><td nowrap>&nbsp;&nbsp;</td></tr>\n"
              "<tr>\n<td nowrap>&nbsp;Bo &amp; Co&nbsp;</td><td nowrap>&nbsp;lead&nbsp;</td></tr>\n</table>\n");
}

TEST_F(StudyTabs, EmptyValuesWriteNothingButBooleansAndListHeadings)
{
    Palvoro::TLinkedTextList texts;
    // The empty texts around "one" must leave no blank lines: the list is expected as the single
    // line "one<br/>".
    texts.Add(Palvoro::TLinkedText(""));
    texts.Add(Palvoro::TLinkedText("one"));
    texts.Add(Palvoro::TLinkedText(""));
    InstallStudy<TStudyAttributeEdit>(MManager, "empty", "");
    // A single space is not an empty value. It is written as it stands, and the empty label of its
    // item brings up the error heading.
    InstallStudy<TStudyURIEdit>(MManager, "blank", " ");
    // A default-constructed date has no year and so writes neither heading nor value.
    InstallStudy<TStudyDateEdit>(MManager, "noyear", Utils::TDate());
    InstallStudy<TStudyDateEdit>(MManager, "year", Date(2004));
    InstallStudy<TStudyLinkedTextListEdit>(MManager, "texts", texts);
    InstallStudy<TStudyProducersEdit>(MManager, "none", Palvoro::TProducers());
    // A list holding one blank producer is not an empty list: it gets its heading and a table.
    // Both columns are empty in every row, so the header row and the producer's row are written
    // without cells.
    InstallStudy<TStudyProducersEdit>(MManager, "blankproducer", Producers({Producer("", "")}));
    TTab tab;
    AddItem<TAttributeItem>(tab, "empty", "E");
    AddItem<TURIItem>(tab, "blank", "");
    AddItem<TDateItem>(tab, "noyear", "N");
    AddItem<TDateItem>(tab, "year", "Y");
    AddItem<TLinkedTextListItem>(tab, "texts", "L");
    AddItem<TProducersItem>(tab, "none", "P0");
    AddItem<TProducersItem>(tab, "blankproducer", "P1");
    // The same identifier may stand in a tab twice; each item writes the value under its own
    // heading.
    AddItem<TDateItem>(tab, "year", "Twice");
    EXPECT_EQ(Content(tab), "<h5>***Error: No Label Found***</h5>\n <br/>\n"
                            "<h5>Y</h5>\n2004<br/>\n"
                            "<h5>L</h5>\none<br/>\n"
                            "<h5>P1</h5>\n<table cellspacing=0 cellpadding=2 border=1>\n<tr bgcolor=\"#B0C4DE\">\n"
                            "</tr>\n<tr>\n</tr>\n</table>\n"
                            "<h5>Twice</h5>\n2004<br/>\n");
}

// A kind outside 0 to 18 fetches no binding; an identifier of another level in a study tab (the
// template reader ties kinds, not levels, to bindings) is skipped instead of ending the program.
TEST_F(StudyTabs, OtherKindsAndWrongLevelItemsAreSkipped)
{
    // Its kind lies one past the last bound kind, 18, which tests the upper edge of the range.
    class TKind19 : public TTabItem {
    public:
        using TTabItem::TTabItem;
        int GetKind() const override { return 19; }
    };
    // Counts the value reads of all three edits together, so that a skipped item which still
    // fetched its value would show.
    int reads = 0;
    InstallLevel<TDatasetAttributeEdit>(MManager, "dataset", "dataset text", &reads);
    InstallLevel<TVarDateEdit>(MManager, "vardate", Date(2001), &reads);
    InstallStudy<TStudyTextEdit>(MManager, "studytext", "study text", &reads);
    TTab tab;
    tab.Add(TSharedTabItem(new TKind19("unbound")));
    AddItem<TAttributeItem>(tab, "dataset", "D");
    AddItem<TDateItem>(tab, "vardate", "V");
    // Three kinds of item ask for the same text edit. Only the text item fits it; the boolean and
    // universe items are passed over.
    AddItem<TBooleanItem>(tab, "studytext", "B");
    AddItem<TUniverseItem>(tab, "studytext", "U");
    AddItem<TTextItem>(tab, "studytext", "described");
    EXPECT_EQ(Content(tab), "<h5>described</h5>\nstudy text<br/>\n");
    // The single read belongs to the text item, so the misfits are turned away before their values
    // are fetched.
    EXPECT_EQ(reads, 1);
    // The content test must agree with the writer: a tab of misfits alone has no content, or an
    // empty page would be offered.
    EXPECT_FALSE(Pages::HasTabContent(TStudyPointer(), [&] {
        TTab wrong;
        AddItem<TAttributeItem>(wrong, "dataset");
        AddItem<TBooleanItem>(wrong, "studytext");
        return wrong;
    }(), MManager));

    // The same on a dataset tab: study- and variable-level identifiers there show nothing.
    TTab datasetTab;
    AddItem<TAttributeItem>(datasetTab, "studytext", "S");
    AddItem<TDateItem>(datasetTab, "vardate", "V");
    TTemplates set;
    TTemplate one("one");
    // One tab serves both descriptions, so the two pages below differ only in the level they
    // accept.
    one.GetFileDesc().Add(datasetTab);
    one.GetVarDesc().Add(datasetTab);
    set.Add(one);
    EXPECT_EQ(Pages::GetFileDescAsHTML(TStudyPointer(), 1, set, MLabels.ItemsDesc(), MManager),
              FrameOpening + FrameClosing);
    EXPECT_FALSE(Pages::HasFileDescTabContent(TStudyPointer(), 1, datasetTab, MManager));
    // On the variable page the date is at its own level and appears, while the study text is still
    // skipped.
    EXPECT_EQ(Pages::GetVarDocAsHTML(TStudyPointer(), 1, set, MLabels.ItemsDesc(), MManager),
              FrameOpening + "<h5>V</h5>\n2001<br/>\n" + FrameClosing);
}

TEST_F(StudyTabs, GroupPagesFrameTheTabsWithNothingBetween)
{
    InstallStudy<TStudyTextEdit>(MManager, "a", "A");
    InstallStudy<TStudyTextEdit>(MManager, "b", "B");
    TTabGroup group;
    // A group without tabs still gives a complete page, the frame with nothing in it.
    EXPECT_EQ(Pages::GetTabGroupAsHTML(TStudyPointer(), group, MLabels.ItemsDesc(), MManager, MLabels.DBs()),
              FrameOpening + FrameClosing);
    TTab first, empty, third;
    AddItem<TTextItem>(first, "a", "A");
    AddItem<TTextItem>(third, "b", "B");
    group.Add(first);
    // The empty tab in the middle must leave no separator or blank line between A and B.
    group.Add(empty);
    group.Add(third);
    EXPECT_EQ(Pages::GetTabGroupAsHTML(TStudyPointer(), group, MLabels.ItemsDesc(), MManager, MLabels.DBs()),
              FrameOpening + "<h5>A</h5>\nA<br/>\n<h5>B</h5>\nB<br/>\n" + FrameClosing);
    // Tab indexes start at 0: of three tabs, 2 is the last and 3 is already out of range.
    EXPECT_EQ(Pages::GetTabAsHTML(TStudyPointer(), group, 2, MLabels.ItemsDesc(), MManager, MLabels.DBs()),
              FrameOpening + "<h5>B</h5>\nB<br/>\n" + FrameClosing);
    EXPECT_THROW(Pages::GetTabAsHTML(TStudyPointer(), group, 3, MLabels.ItemsDesc(), MManager, MLabels.DBs()),
                 ETemplatesError);
}

TEST_F(StudyTabs, TabContentTestsStopAtTheFirstContent)
{
    int reads = 0;
    InstallStudy<TStudyTextEdit>(MManager, "empty", "", &reads);
    InstallStudy<TStudyDateEdit>(MManager, "year", Date(1999), &reads);
    InstallStudy<TStudyTextEdit>(MManager, "after", "x", &reads);
    InstallStudy<TStudyBooleanEdit>(MManager, "flag", false, &reads);
    InstallStudy<TStudyProducersEdit>(MManager, "blankproducer", Producers({Producer("", "")}), &reads);
    TTab none, dated, flagged, listed;
    AddItem<TTextItem>(none, "empty");
    AddItem<TTextItem>(dated, "empty");
    AddItem<TDateItem>(dated, "year");
    AddItem<TTextItem>(dated, "after");
    AddItem<TBooleanItem>(flagged, "flag");
    AddItem<TProducersItem>(listed, "blankproducer");
    EXPECT_FALSE(Pages::HasTabContent(TStudyPointer(), TTab(), MManager));
    EXPECT_FALSE(Pages::HasTabContent(TStudyPointer(), none, MManager));
    // The checks above have read the empty text, so the count starts again here.
    reads = 0;
    EXPECT_TRUE(Pages::HasTabContent(TStudyPointer(), dated, MManager));
    // The empty text and the year are read, then the search stops; the text after them is not
    // fetched.
    EXPECT_EQ(reads, 2);
    reads = 0;
    EXPECT_TRUE(Pages::HasTabContent(TStudyPointer(), flagged, MManager));
    // A boolean item has content whatever its value, so the answer needs no read.
    EXPECT_EQ(reads, 0);
    // A list with one blank producer has content, in step with the heading and table written for
    // such a list.
    EXPECT_TRUE(Pages::HasTabContent(TStudyPointer(), listed, MManager));
    // The flag belongs to the study, so the same tab has no content on a dataset page.
    EXPECT_FALSE(Pages::HasFileDescTabContent(TStudyPointer(), 1, flagged, MManager));
}

} // namespace
