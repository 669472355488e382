/*
 * Pins the text that the page helpers produce for attribute tables, values, type codes, labels and
 * link targets. Table cases run through one wrapper that captures the streamed output, so a whole
 * table is compared as a string. Codes out of range and rows of the wrong length are expected to
 * raise internal errors, whose messages are compared too.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "palvoro/extinfo/MissingValues.h"
#include "tests/core/InternalErrorCatcher.h"
#include "tests/pages/PagesTesting.h"

using namespace PagesTesting;

namespace {

std::string Table(const std::vector<std::string>& Header, const std::vector<Pages::THTMLTableRow>& Rows)
{
    std::ostringstream out;
    Pages::AttributeItemsToHTMLTable(out, Header, Rows);
    return out.str();
}

// Ends inside the title row, so an expected text must go on with the title cells or, when no
// column is left, with the row's closing tag.
const std::string TableOpening = "<table cellspacing=0 cellpadding=2 border=1>\n<tr bgcolor=\"#B0C4DE\">\n";

TEST(PageHelpers, AttributeTablesLeaveOutEmptyColumns)
{
    struct TCase {
        const char* Name;
        std::vector<std::string> Header;
        std::vector<Pages::THTMLTableRow> Rows;
        std::string Expected;
    };
    // In the third case B holds only a blank, a tab and an empty cell, so it goes. C has a
    // no-break space in row one but z in row two, so it stays, and row one still prints its
    // no-break space.
    const std::vector<TCase> cases = {
        {"no titles", {}, {{}}, ""},
        {"no rows", {"A"}, {}, ""},
        {"blank and no-break columns dropped, a cell in one row keeps its column",
         {"A", "B", "C"},
         {{"x", " \t", "\xC2\xA0"}, {"", "", "z"}},
         TableOpening + "<td nowrap>&nbsp;<b>A</b>&nbsp;</td><td nowrap>&nbsp;<b>C</b>&nbsp;</td></tr>\n"
                        "<tr>\n<td nowrap>&nbsp;x&nbsp;</td><td nowrap>&nbsp;\xC2\xA0&nbsp;</td></tr>\n"
                        "<tr>\n<td nowrap>&nbsp;&nbsp;</td><td nowrap>&nbsp;z&nbsp;</td></tr>\n</table>\n"},
        {"all blank: title row and cell-less rows",
         {"A", "B"},
         {{"", " "}},
         TableOpening + "</tr>\n<tr>\n</tr>\n</table>\n"},
        {"two blanks and a line feed escaped, a title too",
         {"<T>"},
         {{"a  b\nc"}},
         TableOpening + "<td nowrap>&nbsp;<b>&lt;T></b>&nbsp;</td></tr>\n"
                        "<tr>\n<td nowrap>&nbsp;a &nbsp;b<br/>c&nbsp;</td></tr>\n</table>\n"},
        // U+00E0 ends in the byte A0: a UTF-8 cell must not lose it to the byte rule.
        {"a letter ending in the byte A0 is content", {"A"}, {{"\xC3\xA0"}},
         TableOpening + "<td nowrap>&nbsp;<b>A</b>&nbsp;</td></tr>\n<tr>\n<td nowrap>&nbsp;\xC3\xA0&nbsp;</td></tr>\n"
                        "</table>\n"},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(Table(c.Header, c.Rows), c.Expected) << c.Name;
    // Without rows no cell can keep a column, so both zero-based indexes come back.
    EXPECT_EQ(Pages::FindEmpryHTMLTableColumns({"A", "B"}, {}), (std::set<int>{0, 1}));
}

TEST(PageHelpers, RowsOfAnotherLengthAreInternalErrors)
{
    EXPECT_EQ(Testing::InternalErrorText([] { Table({"A", "B"}, {{"x"}}); }),
              "Row must contain the same number of columns as the header.");
}

TEST(PageHelpers, ValuesSignsAndLabels)
{
    TLabels labels(std::map<std::string, std::string>{{"withown$Label", "From descriptions"}});
    // Taken once, before the language changes: the NO results further down rely on this same
    // object following the later SetLanguage.
    const Pages::TLabelDBs dbs = labels.DBs();
    EXPECT_EQ(Pages::ValueToString(Palvoro::GetSysMissing()), "*");
    EXPECT_EQ(Pages::ValueToString(3.0), "3");
    EXPECT_EQ(Pages::ValueToString(0.25), "0.25");
    // The position is the type code; 0 and 1 both give no sign, and 5 is the first code refused.
    const std::vector<std::string> signs = {"", "", "..", ">=", "<="};
    for (int type = 0; type < 5; ++type)
        EXPECT_EQ(Pages::MissingTypeToText(type), signs[static_cast<std::size_t>(type)]);
    EXPECT_EQ(Testing::InternalErrorText([] { Pages::MissingTypeToText(5); }), "Unknown missing type.");
    EXPECT_EQ(Testing::InternalErrorText([&] { Pages::VarTypeToString(4, dbs); }), "Unknown variable type.");

    EXPECT_EQ(Pages::VarGroupTypeToString(13, dbs), "VarGroupType$other");
    EXPECT_EQ(Pages::VarTypeToString(3, dbs), "VAR_TYPE_ISO_DATE");
    EXPECT_EQ(Pages::MeasureToString(2, dbs), "MEASURE_TYPE_ORDINAL");
    EXPECT_EQ(Pages::BoolToHTML(true, dbs), "BV_YES");
    labels.SetLanguage("NO");
    EXPECT_EQ(Pages::BoolToHTML(false, dbs), "BV_NO NO");
    EXPECT_EQ(Pages::MeasureToString(2, dbs), "MEASURE_TYPE_ORDINAL NO");

    // The three label sources: the template's, the item description's, none.
    const auto label = [&](const std::string& ID, const std::string& Own) {
        // The description is found under the item's ID plus $Label, and only when the item's own
        // label is empty.
        Templates::TSharedTabItem item(new Templates::TTextItem(ID));
        item->SetLabel(Own);
        return Pages::GetItemLabel(item, labels.ItemsDesc());
    };
    EXPECT_EQ(label("withown", "Own <label>"), "Own <label>");
    EXPECT_EQ(label("withown", ""), "From descriptions NO");
    EXPECT_EQ(label("unknown", ""), "***Error: No Label Found***");
}

TEST(PageHelpers, AttributeTargetsKeepBlanksAndEscapeQuotes)
{
    EXPECT_EQ(Pages::AttributeToHTML("/s/Annual  report.pdf"), "/s/Annual  report.pdf");
    // Line feed and carriage return become the character references 10 and 13, not line breaks as
    // in table cells.
    EXPECT_EQ(Pages::AttributeToHTML("http://x/?a=1&b=\"2\"<\n\r"), "http://x/?a=1&amp;b=&quot;2&quot;&lt;&#10;&#13;");
    // A lone FF byte is not valid UTF-8 and comes out as U+FFFD, the three bytes EF BF BD.
    EXPECT_EQ(Pages::AttributeToHTML("a\xFF"), "a\xEF\xBF\xBD");
}

} // namespace
