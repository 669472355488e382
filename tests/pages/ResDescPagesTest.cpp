/*
 * Checks the HTML made from a resource description: one tab with items of seven kinds, the whole
 * page with its linked file or address, and the text form of dates. The fixture keeps labels,
 * bindings and one description; a test fills what it needs, calls Pages and compares the result
 * with the full expected string. Label texts equal their keys, so the heading RIH_RESOURCE in the
 * expected pages is a key.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "itemedits/ResDescItemEdits.h"
#include "pages/ResDescPages.h"
#include "pages/TabContentTests.h"
#include "templates/ResDescTemplateItemsDesc.h"
#include "tests/pages/PagesTesting.h"

using namespace PagesTesting;
using namespace ResDescTemplates;

namespace {

// Get takes a resource description instead of a study and returns the value itself, so the fakes
// of PagesTesting don't fit here.
template <typename TBase>
class TFakeResDescEdit : public TBase {
public:
    TFakeResDescEdit(std::string ID, typename TBase::TValue Value) : MID(std::move(ID)), MValue(std::move(Value)) {}
    std::string GetID() const override { return MID; }
    void Set(Palvoro::TResourceDescriptionPointer, const typename TBase::TValue&) const override {}
    typename TBase::TValue Get(Palvoro::TResourceDescriptionPointer) const override { return MValue; }

private:
    std::string MID;
    typename TBase::TValue MValue;
};

// Hours below zero leave the time unset, and Minutes then has no effect.
Palvoro::TDate Day(int Year, int Month = -1, int DayOfMonth = -1, int Hours = -1, int Minutes = 0)
{
    Palvoro::TDate date;
    date.SetDate(PagesTesting::Date(Year, Month, DayOfMonth));
    if (Hours >= 0)
        date.SetTime(Hours, Minutes);
    return date;
}

Palvoro::TDateRange Range(const Palvoro::TDate& Start, const Palvoro::TDate& End)
{
    Palvoro::TDateRange range;
    range.SetStartDate(Start);
    range.SetEndDate(End);
    return range;
}

// ML("", "x") makes a text whose default is empty and which has content under DE alone.
Palvoro::TMLString ML(const std::string& Default, const std::string& Other = "")
{
    Palvoro::TMLString text;
    text.SetText(Default);
    if (!Other.empty())
        text.SetText(Other, "DE");
    return text;
}

class ResDescPages : public testing::Test {
protected:
    ResDescPages() : MItemsDesc(MLabels.DBs().ItemDesc) { MDescription.SetPointer(new Palvoro::TResourceDescription); }

    template <typename TBase>
    void Install(const std::string& ID, typename TBase::TValue Value)
    {
        MManager.Install(Memory::TShared<TItemEdit>(new TFakeResDescEdit<TBase>(ID, std::move(Value))));
    }
    template <typename TItem>
    void Add(TTab& Tab, const std::string& ID, const std::string& Label)
    {
        auto* item = new TItem(ID);
        item->SetLabel(Label);
        Tab.Add(Memory::TShared<TTabItem>(item));
    }
    std::string Page(const std::string& StudyFile, const TTabGroup& Group = TTabGroup())
    {
        return Pages::GetResDescAsHTML(StudyFile, MDescription, Group, MItemsDesc, MManager, MLabels.DBs());
    }

    // Stands before MItemsDesc because members are initialised in this order and MItemsDesc is
    // built from MLabels.DBs().
    TLabels MLabels;
    TTemplateItemsDesc MItemsDesc;
    TItemEditManager MManager;
    Palvoro::TResourceDescriptionPointer MDescription;
    Testing::TScratchFolder MFolder;
};

TEST_F(ResDescPages, ItemsByKindWithDatesAndRanges)
{
    Palvoro::TDatePeriods periods;
    periods.Add(Range(Day(2009), Day(2010)));
    // An empty range between two others: the expected page has no line for it, while the one
    // below, with an end but no start, becomes " - 2011-05-01".
    periods.Add(Range(Palvoro::TDate(), Palvoro::TDate()));
    periods.Add(Range(Palvoro::TDate(), Day(2011, 5)));
    Palvoro::TStringList elsewhere;
    // The list isn't empty but its one entry has no default text, so the heading List appears with
    // no line under it.
    elsewhere.Add(ML("", "nur deutsch"));
    Palvoro::TDateList dates;
    dates.Add(Day(2009, 3, 19, 14, 5));
    dates.Add(Day(2009, 3));
    Install<TSingleLineEdit>("title", ML("A & B  c"));
    Install<TMultiLineEdit>("other", ML("", "nur deutsch"));
    Install<TSingleLineListEdit>("list", elsewhere);
    Install<TDateEdit>("date", Day(2009));
    Install<TDateListEdit>("dates", dates);
    Install<TDateRangeEdit>("end", Range(Palvoro::TDate(), Day(2009, 1, 2)));
    Install<TDatePeriodsEdit>("periods", periods);
    TTab tab;
    Add<TSingleLineItem>(tab, "title", "Title");
    Add<TMultiLineItem>(tab, "other", "Other");
    Add<TSingleLineListItem>(tab, "list", "List");
    Add<TDateItem>(tab, "date", "Date");
    Add<TDateListItem>(tab, "dates", "Dates");
    // Neither the item nor the test database has a label for this ID, which brings up the error
    // heading.
    Add<TDateRangeItem>(tab, "end", "");
    Add<TDatePeriodsItem>(tab, "periods", "Periods");
    TTabGroup group;
    group.Add(tab);
    EXPECT_EQ(Pages::GetResDescTabAsHTML(MDescription, group, 0, MItemsDesc, MManager),
              FrameOpening +
                  "<h5>Title</h5>\nA &amp; B &nbsp;c<br/>\n"
                  "<h5>List</h5>\n"
                  "<h5>Date</h5>\n2009-01-01<br/>\n"
                  "<h5>Dates</h5>\n2009-03-19T14:05<br/>\n2009-03-01<br/>\n"
                  "<h5>***Error: No Label Found***</h5>\n - 2009-01-02<br/>\n"
                  "<h5>Periods</h5>\n2009-01-01 - 2010-01-01<br/>\n - 2011-05-01<br/>\n" +
                  FrameClosing);
    EXPECT_TRUE(Pages::HasResDescTabContent(MDescription, tab, MManager));
    // The same German text that left no heading on the page above doesn't count as content either.
    TTab otherOnly;
    Add<TMultiLineItem>(otherOnly, "other", "Other");
    EXPECT_FALSE(Pages::HasResDescTabContent(MDescription, otherOnly, MManager));
}

TEST_F(ResDescPages, FilesLinkOnlyWhereTheyCanBeOpened)
{
    // This path isn't created: it gives the folder that relative names start from. The expected
    // strings hold that folder unescaped, so its path must be free of characters the page escapes.
    const std::string study = MFolder / "study.pvs";
    std::filesystem::create_directory(MFolder / "docs");
    std::ofstream(MFolder / "report.pdf") << "x";
    std::ofstream(MFolder / "docs/Annual  report.pdf") << "x";
    // Exists like report.pdf but is made executable, and the page then shows the name without a
    // link.
    std::ofstream(MFolder / "run.sh") << "x";
    ::chmod((MFolder / "run.sh").c_str(), 0755);
    struct TCase {
        std::string Stored;
        std::string Resource;
    };
    const std::string heading = "<h5>RIH_RESOURCE</h5>\n";
    // Backslashes become slashes in the link but stay in the shown text, where the second blank of
    // a pair turns into a non-breaking one. A drive or server path isn't matched to the report.pdf
    // beside the study.
    const std::vector<TCase> cases = {
        {"report.pdf", "<a href=\"" + (MFolder / "report.pdf") + "\">report.pdf</a><br/>\n"},
        {"docs\\Annual  report.pdf",
         "<a href=\"" + (MFolder / "docs/Annual  report.pdf") + "\">docs\\Annual &nbsp;report.pdf</a><br/>\n"},
        {"missing.pdf", "missing.pdf<br/>\n"},
        {"run.sh", "run.sh<br/>\n"},
        {"docs", "docs<br/>\n"},
        {"C:\\report.pdf", "C:\\report.pdf<br/>\n"},
        {"\\\\server\\report.pdf", "\\\\server\\report.pdf<br/>\n"},
        {MFolder / "report.pdf", "<a href=\"" + (MFolder / "report.pdf") + "\">" + (MFolder / "report.pdf") +
                                     "</a><br/>\n"},
    };
    MDescription->SetIsFile(true);
    // Marked as a file with none set yet: no heading and no block, just the frame.
    EXPECT_EQ(Page(study), FrameOpening + FrameClosing);
    for (const TCase& c : cases) {
        MDescription->SetFile(FileUtils::TFileName(c.Stored), "");
        EXPECT_EQ(Page(study), FrameOpening + heading + c.Resource + FrameClosing) << c.Stored;
    }
}

TEST_F(ResDescPages, AddressesLinkOnlyForWebAndMail)
{
    const std::string heading = "<h5>RIH_RESOURCE</h5>\n";
    MDescription->SetIsFile(false);
    MDescription->SetURI(ML("https://example.org/r?a=1&b=\"2\""));
    EXPECT_EQ(Page("/s/study.pvs"), FrameOpening + heading +
                                        "<a href=\"https://example.org/r?a=1&amp;b=&quot;2&quot;\">"
                                        "https://example.org/r?a=1&amp;b=&quot;2&quot;</a><br/>\n" +
                                        FrameClosing);
    MDescription->SetURI(ML("javascript:alert(1)"));
    EXPECT_EQ(Page("/s/study.pvs"), FrameOpening + heading + "javascript:alert(1)<br/>\n" + FrameClosing);
}

// Unset months and days print as 01 and single digits get a leading zero; the time follows after T
// when it was set.
TEST(ResDescDates, DateToStringFillsMonthAndDay)
{
    EXPECT_EQ(Pages::DateToString(Day(2009)), "2009-01-01");
    EXPECT_EQ(Pages::DateToString(Day(2009, 3)), "2009-03-01");
    EXPECT_EQ(Pages::DateToString(Day(2009, 3, 19, 14, 5)), "2009-03-19T14:05");
    EXPECT_EQ(Pages::DateToString(Day(2009, 11, 9, 4, 30)), "2009-11-09T04:30");
}

} // namespace
