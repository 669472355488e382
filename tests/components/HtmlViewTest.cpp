#include <gtest/gtest.h>

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QChildEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

#include <functional>
#include <string>

#include "components/HtmlView.h"

using namespace Components;

namespace {

// A frequency table as the statistics pane builds it: each row ends in a cell holding a bar
// table, so the cell has an empty block before and after it, and a trailing empty cell.
QString FrequencyTable(int Rows)
{
    std::string html = "<font size=-2><table cellspacing=2 cellpadding=0 border=0>\n";
    for (int i = 0; i < Rows; ++i)
        html += "<tr><td nowrap align=\"right\">" + std::to_string(i) + "</td><td nowrap>Label " + std::to_string(i) +
                "</td><td><table cellspacing=0 cellpadding=0 border=0><tr><td width=3 bgcolor=#6688aa>"
                "<font size=-3>&nbsp;</font></td><td>&nbsp;1%</td></tr></table></td><td></td></tr>\n";
    return QString::fromStdString(html + "</table></font>\n");
}

int CellBlocks(QTextFrame& Frame, bool InCell, bool Empty)
{
    int count = 0;
    for (QTextFrame::iterator it = Frame.begin(); !it.atEnd(); ++it) {
        if (QTextFrame* child = it.currentFrame()) {
            count += CellBlocks(*child, InCell || qobject_cast<QTextTable*>(child) != nullptr, Empty);
        } else if (InCell && (it.currentBlock().length() == 1) == Empty) {
            ++count;
        }
    }
    return count;
}

int FlatEmptyCells(QTextFrame& Frame, bool InCell = false)
{
    int count = 0;
    for (QTextFrame::iterator it = Frame.begin(); !it.atEnd(); ++it) {
        if (QTextFrame* child = it.currentFrame())
            count += FlatEmptyCells(*child, InCell || qobject_cast<QTextTable*>(child) != nullptr);
        else if (InCell && it.currentBlock().length() == 1 &&
                 it.currentBlock().charFormat().intProperty(QTextFormat::FontPixelSize) == 1)
            ++count;
    }
    return count;
}

// Counts the changes made to whichever document the view shows at the time of the change, the
// documents it is given later included.
class TShownChanges : public QObject {
public:
    explicit TShownChanges(THtmlView& View) : MView(View)
    {
        Follow(View.document());
        View.installEventFilter(this);
    }
    int Count = 0;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override
    {
        if (Watched == &MView && Event->type() == QEvent::ChildAdded)
            if (auto* document = qobject_cast<QTextDocument*>(static_cast<QChildEvent*>(Event)->child()))
                Follow(document);
        return false;
    }

private:
    void Follow(QTextDocument* Document)
    {
        connect(Document, &QTextDocument::contentsChange, this, [this, Document] {
            if (MView.document() == Document)
                ++Count;
        });
    }
    THtmlView& MView;
};

} // namespace

// The fault this pins: each flattened cell used to be a change of its own, and a shown view laid
// the whole table out again for each, so a long frequency table took minutes. However long the
// page, the shown document now hears of a load in the same few changes.
TEST(HtmlView, LoadTellsTheShownDocumentOfAFixedNumberOfChangesAndFlattensEveryEmptyCell)
{
    THtmlView view;
    view.resize(500, 200);
    view.show();
    QApplication::processEvents();
    int changesOfSmallest = -1;
    for (const int rows : {1, 10, 200}) {
        int changes = 0;
        {
            const TShownChanges counter(view);
            view.LoadFromString(FrequencyTable(rows));
            changes = counter.Count;
        }
        if (changesOfSmallest < 0)
            changesOfSmallest = changes;
        EXPECT_EQ(changes, changesOfSmallest) << rows << " rows";
        EXPECT_LE(changes, 3) << rows << " rows";

        QTextFrame& root = *view.document()->rootFrame();
        EXPECT_EQ(CellBlocks(root, false, true), 3 * rows) << rows << " rows";
        EXPECT_EQ(FlatEmptyCells(root), 3 * rows) << rows << " rows";
        // Cells with text keep their size.
        EXPECT_EQ(CellBlocks(root, false, false), 4 * rows) << rows << " rows";
    }
}

TEST(HtmlView, ANewPageStartsAtItsTopWithoutSelection)
{
    THtmlView view;
    view.resize(300, 120);
    view.show();
    view.LoadFromString(FrequencyTable(100));
    QApplication::processEvents();
    view.selectAll();
    view.verticalScrollBar()->setValue(view.verticalScrollBar()->maximum());
    ASSERT_GT(view.verticalScrollBar()->value(), 0);

    view.LoadFromString(FrequencyTable(50));
    EXPECT_EQ(view.verticalScrollBar()->value(), 0);
    EXPECT_FALSE(view.textCursor().hasSelection());
    EXPECT_EQ(view.textCursor().position(), 0);
    EXPECT_NE(view.toPlainText().indexOf("Label 49"), -1);
    EXPECT_EQ(view.toPlainText().indexOf("Label 50"), -1);
}

// The scroll bar is shown early while a page loads: a short page must still end without it and
// be laid out at the whole width.
TEST(HtmlView, AShortPageAfterALongOneEndsWithoutScrollBarAtTheWholeWidth)
{
    THtmlView view;
    view.resize(300, 150);
    view.show();
    QApplication::processEvents();
    struct TCase {
        int Rows;
        bool ScrollBar;
    };
    for (const TCase c : {TCase{100, true}, TCase{1, false}, TCase{100, true}, TCase{1, false}}) {
        view.LoadFromString(FrequencyTable(c.Rows));
        QApplication::processEvents();
        EXPECT_EQ(view.verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
        EXPECT_EQ(view.verticalScrollBar()->isVisible(), c.ScrollBar) << c.Rows << " rows";
        EXPECT_EQ(view.document()->textWidth(), view.viewport()->width()) << c.Rows << " rows";
    }
}

// The grid's cursor moving within one column loads the same page again: it stays as laid out,
// yet reads from its top; a page whose text changed meanwhile is built anew.
TEST(HtmlView, TheSamePageAgainKeepsItsDocumentUnlessItsTextChanged)
{
    THtmlView view;
    view.resize(300, 120);
    view.show();
    const QString page = FrequencyTable(100);
    view.LoadFromString(page);
    QApplication::processEvents();
    QTextDocument* first = view.document();
    view.selectAll();
    view.verticalScrollBar()->setValue(view.verticalScrollBar()->maximum());
    {
        const TShownChanges counter(view);
        view.LoadFromString(page);
        EXPECT_EQ(counter.Count, 0);
    }
    EXPECT_EQ(view.document(), first);
    EXPECT_EQ(view.verticalScrollBar()->value(), 0);
    EXPECT_FALSE(view.textCursor().hasSelection());

    for (const auto& change : {std::function<void()>([&] { view.setHtml("stale"); }),
                               std::function<void()>([&] { view.clear(); })}) {
        change();
        view.LoadFromString(page);
        EXPECT_NE(view.toPlainText().indexOf("Label 99"), -1);
        EXPECT_EQ(view.toPlainText().indexOf("stale"), -1);
    }
    view.LoadFromString(FrequencyTable(2));
    EXPECT_EQ(view.toPlainText().indexOf("Label 99"), -1);
}

// A bounded view cuts each text between two tags, counting an entity and a surrogate pair as
// one character each and never splitting them; markup, comments and style sheets stay whole.
TEST(HtmlView, BoundTextsCutsEachTextAndNoCharacter)
{
    const QString astral = QString::fromUtf8("\xf0\x9d\x94\xb8"); // two UTF-16 units
    const QString mark(QChar(0x2026));
    struct TCase {
        const char* What;
        QString Html;
        QString Bounded;
    };
    const TCase cases[] = {
        {"short texts", "<td>abc</td><td>de</td>", "<td>abc</td><td>de</td>"},
        {"each text cut", "<td>abcdef</td>xyzuvw<b>gh</b>", "<td>abcd" + mark + "</td>xyzu" + mark + "<b>gh</b>"},
        {"entities one character", "<td>&amp;&nbsp;&#38;&#x26;zz</td>", "<td>&amp;&nbsp;&#38;&#x26;" + mark + "</td>"},
        {"a bare ampersand", "<td>&&&&&&</td>", "<td>&&&&" + mark + "</td>"},
        {"surrogate pairs", "<td>a" + astral + astral + astral + astral + "</td>",
         "<td>a" + astral + astral + astral + mark + "</td>"},
        {"long tag and comment", "<td title=\"abcdefgh\"><!-- a > b > c --></td>",
         "<td title=\"abcdefgh\"><!-- a > b > c --></td>"},
        {"style sheet", "<style>p { color: red }</style><p>abcdefg</p>",
         "<style>p { color: red }</style><p>abcd" + mark + "</p>"},
        {"cut at the end", "abcdefgh", "abcd" + mark},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(THtmlView::BoundTexts(c.Html, 4), c.Bounded) << c.What;
    EXPECT_EQ(THtmlView::BoundTexts("<td>abcdefgh</td>", 0), "<td>abcdefgh</td>");
}

TEST(HtmlView, ABoundedViewLaysOutOnlyTheBoundOfAMegabyteText)
{
    THtmlView view;
    view.resize(300, 120);
    view.SetTextBound(4000);
    view.show();
    for (const int megabytes : {1, 10}) {
        const QString text(megabytes << 20, QChar('a'));
        view.LoadFromString("<table><tr><td nowrap>" + text + "</td><td>" + text + "</td></tr></table>");
        EXPECT_LE(view.document()->characterCount(), 2 * 4000 + 20) << megabytes << " MB";
        EXPECT_NE(view.toPlainText().indexOf(QChar(0x2026)), -1) << megabytes << " MB";
    }
}

// Switching between variables shows the pages of the last few again as they were built; an
// older page is built anew, and a page whose text changed is never shown again.
TEST(HtmlView, TheLastFewPagesComeBackWithoutBeingBuiltAgain)
{
    THtmlView view;
    view.resize(300, 120);
    view.show();
    const QString first = FrequencyTable(30);
    const QString second = FrequencyTable(20);
    view.LoadFromString(first);
    const QPointer<QTextDocument> firstPage = view.document();
    view.LoadFromString(second);
    const QPointer<QTextDocument> secondPage = view.document();
    ASSERT_NE(firstPage, secondPage);
    view.verticalScrollBar()->setValue(view.verticalScrollBar()->maximum());
    view.LoadFromString(first);
    EXPECT_EQ(view.document(), firstPage);
    EXPECT_EQ(view.verticalScrollBar()->value(), 0);
    EXPECT_NE(view.toPlainText().indexOf("Label 29"), -1);
    EXPECT_EQ(view.document()->textWidth(), view.viewport()->width());
    view.LoadFromString(second);
    EXPECT_EQ(view.document(), secondPage);
    EXPECT_EQ(view.toPlainText().indexOf("Label 29"), -1);

    // The shown second page changes: it is dropped, and built anew when asked for.
    view.clear();
    view.LoadFromString(first);
    EXPECT_EQ(view.document(), firstPage);
    view.LoadFromString(second);
    EXPECT_NE(view.toPlainText().indexOf("Label 19"), -1);

    // Enough other pages push the first one out: it is freed and built again.
    for (int rows = 1; rows <= 4; ++rows)
        view.LoadFromString(FrequencyTable(rows));
    EXPECT_TRUE(firstPage.isNull());
    view.LoadFromString(first);
    EXPECT_NE(view.toPlainText().indexOf("Label 29"), -1);
}
