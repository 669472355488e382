#include <gtest/gtest.h>

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QChildEvent>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextObjectInterface>
#include <QTextTable>
#include <QTest>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "components/HtmlView.h"
#include "components/impl/HtmlLines.h"
#include "components/impl/LazyLayout.h"

using namespace Components;

namespace {

// A frequency table as the statistics pane builds it: each row ends in a cell holding a bar
// table, so the cell has an empty block before and after it, and a trailing empty cell.
QString FrequencyTable(int Rows, const std::string& AfterValue = {})
{
    std::string html = "<font size=-2><table cellspacing=2 cellpadding=0 border=0>\n";
    for (int i = 0; i < Rows; ++i)
        html += "<tr><td nowrap align=\"right\">" + std::to_string(i) + AfterValue + "</td><td nowrap>Label " + std::to_string(i) +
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
// page, the shown document now hears of a load in the same few changes, and each row of the
// frequency table is one line.
TEST(HtmlView, LoadTellsTheShownDocumentOfAFixedNumberOfChangesAndShowsEachRowAsOneLine)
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

        QTextDocument& page = *view.document();
        int lines = 0;
        for (QTextBlock block = page.begin(); block.isValid(); block = block.next()) {
            if (!block.text().contains("Label"))
                continue;
            ++lines;
            page.documentLayout()->blockBoundingRect(block);
            EXPECT_EQ(block.layout()->lineCount(), 1) << block.text().toStdString();
        }
        EXPECT_EQ(lines, rows);
    }
}

// A table whose rows a browser could break (here a line break in a cell) stays a table; its
// empty cells are flattened off the shown document, in the same few changes.
TEST(HtmlView, ATableOfBrokenRowsKeepsItsCellsAndFlattensEveryEmptyOne)
{
    THtmlView view;
    view.resize(500, 200);
    view.show();
    QApplication::processEvents();
    for (const int rows : {1, 10, 200}) {
        const TShownChanges counter(view);
        view.LoadFromString(FrequencyTable(rows, "<br>"));
        EXPECT_LE(counter.Count, 3) << rows << " rows";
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

namespace {

int Tables(QTextDocument& Page)
{
    int count = 0;
    for (QTextFrame* frame : Page.rootFrame()->childFrames())
        count += qobject_cast<QTextTable*>(frame) != nullptr;
    return count;
}

// Counts how often the layout asks a bar's size: once or a few times each time the bar's line
// is laid out, the same number each time.
class TBarCounter : public QObject, public QTextObjectInterface {
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)
public:
    int Sizes = 0;
    QSizeF intrinsicSize(QTextDocument*, int, const QTextFormat& Format) override
    {
        ++Sizes;
        return QSizeF(Format.doubleProperty(ComponentsImpl::BarWidth), 8);
    }
    void drawObject(QPainter*, const QRectF&, QTextDocument*, int, const QTextFormat&) override {}
};

class TCopyingView : public THtmlView {
public:
    using THtmlView::createMimeDataFromSelection;
};

} // namespace

// Only a table whose every row a browser shows on one line becomes lines; any other stays a table.
TEST(HtmlView, OnlyTablesOfOneLineRowsBecomeLines)
{
    struct TCase {
        const char* What;
        const char* Html;
        int Tables;
    };
    const TCase cases[] = {
        {"nowrap cells", "<table cellspacing=2 cellpadding=0 border=0><tr><td nowrap>a b</td><td>c</td></tr></table>", 0},
        {"implied ends and a bold header", "<table><tr><td><b>x</b><td align=right>&amp;&#65;&nbsp;2<tr><td>y</table>", 0},
        {"a bar", "<table><tr><td><table cellspacing=0 cellpadding=0 border=0><tr><td width=9 bgcolor=#6688aa>"
                  "&nbsp;</td><td>&nbsp;5%</td></tr></table></td></tr></table>", 0},
        {"a space that may break", "<table><tr><td>a b</td></tr></table>", 1},
        {"a line break", "<table><tr><td nowrap>a<br>b</td></tr></table>", 1},
        {"a border", "<table border=1><tr><td>a</td></tr></table>", 1},
        {"a span", "<table><tr><td colspan=2>a</td></tr></table>", 1},
        {"a width in per cent", "<table><tr><td width=50%>a</td></tr></table>", 1},
        {"a coloured cell", "<table><tr><td bgcolor=red>a</td></tr></table>", 1},
        {"a nested table of two rows", "<table><tr><td><table cellspacing=0 cellpadding=0 border=0><tr><td>a</td></tr>"
                                       "<tr><td>b</td></tr></table></td></tr></table>", 1},
        {"a bar with text", "<table><tr><td><table cellspacing=0 cellpadding=0 border=0><tr><td bgcolor=red>a</td>"
                            "</tr></table></td></tr></table>", 1},
        {"an unknown entity", "<table><tr><td>&eacute;x</td></tr></table>", 1},
        {"a comment", "<table><tr><td>a<!-- b --></td></tr></table>", 1},
        {"text beside the rows", "<table>x<tr><td>a</td></tr></table>", 1},
        {"a table inside a kept one", "<table border=1><tr><td><table><tr><td>a</td></tr></table></td></tr></table>", 1},
        {"a private-use mark in the page", "\xee\x80\x80<table><tr><td>a</td></tr></table>", 1},
    };
    THtmlView view;
    view.resize(300, 120);
    for (const TCase& c : cases) {
        view.LoadFromString(QString::fromUtf8(c.Html));
        EXPECT_EQ(Tables(*view.document()), c.Tables) << c.What;
        EXPECT_NE(view.toPlainText().indexOf(QRegularExpression("[a-zA-Z0-9]")), -1) << c.What << ": " << view.toPlainText().toStdString();
    }
    // Damaged markup is the import's to mend: shown, whatever it makes of it.
    for (const char* damaged : {"<table><tr><td>a", "a<table><tr><td x=\"b>c", "<table><tr><td>a</b></td></tr></table>",
                                "<table><tr><td><b>a</td></tr></table>", "<table><tr><td>&#xFFFFFFFF;a</td></tr></table>",
                                "<table><tr><td>a</td></tr>", "</table>a<table>", "<table><tr><td>a<table><tr><td>b"}) {
        view.LoadFromString(damaged);
        EXPECT_NE(view.toPlainText().indexOf(u'a'), -1) << damaged;
    }
}

// Lines show the table as a browser would: each column starts (or, right-aligned, ends) at one
// place on every line, a line never breaks however narrow the view, a bar is as wide as its cell
// says, and copied text holds the rows' texts without the bars.
TEST(HtmlView, LinesKeepTheColumnsOfTheirTable)
{
    TCopyingView view;
    view.resize(60, 200);
    view.show();
    view.LoadFromString("<font size=-2><table cellspacing=2 cellpadding=0 border=0>"
                        "<tr><td nowrap align=right><b>Value</b></td><td nowrap><b>Label</b></td><td></td></tr>" +
                        FrequencyTable(40).mid(QString("<font size=-2><table cellspacing=2 cellpadding=0 border=0>\n").size()));
    QTextDocument& page = *view.document();
    page.documentLayout()->documentSize();
    std::set<int> labelStarts;
    std::set<int> valueEnds;
    int bars = 0;
    for (QTextBlock block = page.begin(); block.isValid(); block = block.next()) {
        const QString text = block.text();
        if (!text.contains("Label"))
            continue;
        page.documentLayout()->blockBoundingRect(block);
        ASSERT_EQ(block.layout()->lineCount(), 1) << text.toStdString();
        const QTextLine line = block.layout()->lineAt(0);
        const qsizetype label = text.indexOf("Label");
        labelStarts.insert(qRound(line.cursorToX(static_cast<int>(label))));
        valueEnds.insert(qRound(line.cursorToX(static_cast<int>(text.indexOf(u'\t', 1)))));
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().objectType() == ComponentsImpl::BarObject) {
                ++bars;
                EXPECT_GE(it.fragment().charFormat().doubleProperty(ComponentsImpl::BarWidth), 3);
            }
    }
    EXPECT_EQ(labelStarts.size(), 1u);
    EXPECT_EQ(valueEnds.size(), 1u);
    EXPECT_EQ(bars, 40);
    EXPECT_GT(page.documentLayout()->documentSize().width(), view.viewport()->width());

    view.selectAll();
    const std::unique_ptr<QMimeData> copied(view.createMimeDataFromSelection());
    const QString text = copied->text().replace(QChar(0xA0), u' ');
    EXPECT_EQ(text.indexOf(QChar::ObjectReplacementCharacter), -1);
    EXPECT_EQ(copied->html().indexOf(QChar::ObjectReplacementCharacter), -1);
    EXPECT_NE(text.indexOf("39\tLabel 39\t1%"), -1) << text.toStdString();
}

// The fault this pins: copied rows held U+FFFC and a blank before each percentage with a bar, so
// that a spreadsheet took the column for text. A bar and its blank are left out; a blank the
// text holds itself, an object that is no bar and rows without a bar stay as they were.
TEST(HtmlView, CopiedTextLeavesOutTheBarsAndTheBlanksBesideThem)
{
    TCopyingView view;
    view.resize(400, 300);
    view.show();
    const auto row = [](const char* Value, const char* Percent, bool Bar) {
        return std::string("<tr><td nowrap align=right>") + Value + "</td><td>&nbsp;&nbsp;</td><td nowrap>Label of " + Value +
               "</td><td>&nbsp;&nbsp;</td><td><table cellspacing=0 cellpadding=0 border=0><tr>" +
               (Bar ? std::string("<td width=9 bgcolor=#6688aa><font size=-3>&nbsp;</font></td><td>&nbsp;") + Percent + "</td>"
                    : std::string("<td>") + Percent + "</td>") +
               "</tr></table></td></tr>";
    };
    const std::string html = "<font size=-2><table cellspacing=2 cellpadding=0 border=0>" + row("1", "39.2%", true) +
                             row("2", "0%", false) + row("3", "60.8%", true) + "</table></font>";
    view.LoadFromString(QString::fromStdString(html));
    ASSERT_EQ(Tables(*view.document()), 0);
    view.selectAll();
    const QString expected = "\t1\tLabel of 1\t39.2%\n\t2\tLabel of 2\t0%\n\t3\tLabel of 3\t60.8%";
    EXPECT_EQ(view.SelectedText().toStdString(), expected.toStdString());
    const std::unique_ptr<QMimeData> copied(view.createMimeDataFromSelection());
    EXPECT_EQ(copied->text().toStdString(), expected.toStdString());

    // Part of a row, from inside a label to just after a bar: the bar's blank goes with it.
    QTextCursor part(view.document());
    const QTextBlock first = view.document()->begin();
    part.setPosition(first.position() + static_cast<int>(first.text().indexOf("of 1")));
    part.setPosition(first.position() + static_cast<int>(first.text().indexOf(QChar::ObjectReplacementCharacter)) + 2,
                     QTextCursor::KeepAnchor);
    view.setTextCursor(part);
    EXPECT_EQ(view.SelectedText().toStdString(), "of 1\t");

    // An object that is no bar keeps the blank after it.
    THtmlView plain;
    plain.LoadFromString("<p>a b</p>");
    QTextCursor object(plain.document());
    object.setPosition(1);
    object.insertText(QString(QChar::ObjectReplacementCharacter));
    plain.selectAll();
    EXPECT_EQ(plain.SelectedText().toStdString(), "a b");
}

// The fault this pins: a resize laid the page out again from its top down to the lines in view,
// so that with a long frequency table scrolled to its end one resize took seconds, and a drag
// many times that. Wherever the view stands, a resize now lays out the lines in view only, and
// the line at the view's top stays there; the rest waits until it is scrolled into view.
TEST(HtmlView, AResizeLaysOutOnlyTheLinesInViewWhereverTheViewStands)
{
    constexpr int Rows = 3000;
    THtmlView view;
    view.resize(400, 150);
    view.show();
    view.LoadFromString(FrequencyTable(Rows));
    QApplication::processEvents();
    QTextDocument& page = *view.document();
    QAbstractTextDocumentLayout& layout = *page.documentLayout();
    TBarCounter counter;
    layout.registerHandler(ComponentsImpl::BarObject, &counter);
    QScrollBar& bar = *view.verticalScrollBar();
    const QSizeF size = layout.documentSize();
    const auto layOutWhole = [&] {
        counter.Sizes = 0;
        for (QTextBlock block = page.begin(); block.isValid(); block = block.next())
            layout.blockBoundingRect(block);
        return counter.Sizes;
    };
    const int whole = layOutWhole();
    ASSERT_GE(whole, Rows);
    // A view of 150 pixels shows a dozen lines, a small part of the page.
    const int inView = whole / 20;

    struct TCase {
        const char* What;
        int Where; // in halves of the page
    };
    for (const TCase c : {TCase{"at the top", 0}, TCase{"in the middle", 1}, TCase{"at the end", 2}}) {
        bar.setValue(bar.maximum() * c.Where / 2);
        QApplication::processEvents();
        view.viewport()->repaint();
        const int value = bar.value();
        const int shown = layout.hitTest(QPointF(20, value + 10), Qt::FuzzyHit);
        for (int step = 1; step <= 10; ++step) {
            counter.Sizes = 0;
            view.resize(400 - 5 * step, 150);
            QApplication::processEvents();
            view.viewport()->repaint();
            EXPECT_GT(counter.Sizes, 0) << c.What << ", resize " << step;
            EXPECT_LE(counter.Sizes, inView) << c.What << ", resize " << step;
            EXPECT_EQ(page.textWidth(), view.viewport()->width()) << c.What;
            EXPECT_EQ(bar.value(), value) << c.What << ", resize " << step;
            EXPECT_EQ(layout.hitTest(QPointF(20, value + 10), Qt::FuzzyHit), shown) << c.What << ", resize " << step;
        }
        view.resize(400, 150);
        QApplication::processEvents();
    }

    // A line's height needs no layout: the page is as high laid out whole as before. What
    // is laid out already at this width (the view and the page's end) is not laid out again.
    EXPECT_NEAR(layOutWhole(), whole, inView);
    EXPECT_EQ(layout.documentSize().height(), size.height());
    EXPECT_GE(layout.documentSize().width(), view.viewport()->width());
}

// Scrolled up after a resize, over paragraphs laid out at the old width, the view keeps the
// lines it shows in place while those above it come in at the new width.
TEST(HtmlView, ScrolledUpAfterAResizeTheLinesShownStayInPlace)
{
    QString html;
    for (int paragraph = 0; paragraph < 60; ++paragraph)
        html += "<p>Paragraph " + QString::number(paragraph) + " " + QString("with words that wrap ").repeated(12) + "</p>";
    THtmlView view;
    view.resize(400, 200);
    view.show();
    view.LoadFromString(html);
    QApplication::processEvents();
    QAbstractTextDocumentLayout& layout = *view.document()->documentLayout();
    QScrollBar& bar = *view.verticalScrollBar();
    // Laid out whole at this width, then made narrower at the end: what is above stays as it was.
    for (QTextBlock block = view.document()->begin(); block.isValid(); block = block.next())
        layout.blockBoundingRect(block);
    QApplication::processEvents();
    bar.setValue(bar.maximum());
    QApplication::processEvents();
    view.resize(250, 200);
    QApplication::processEvents();
    view.viewport()->repaint();
    int moved = 0;
    for (int step = 0; step < 40 && bar.value() > 0; ++step) {
        const int value = bar.value();
        const int shown = layout.hitTest(QPointF(30, value + 150), Qt::FuzzyHit);
        bar.setValue(value - 20);
        QApplication::processEvents();
        view.viewport()->repaint();
        moved += bar.value() != value - 20;
        // What stood 150 pixels below the view's top now stands 170 below it.
        EXPECT_EQ(layout.hitTest(QPointF(30, bar.value() + 170), Qt::FuzzyHit), shown) << "step " << step;
    }
    EXPECT_GT(moved, 0);
}

// What the view draws is what Qt's own layout draws for the same page: headings, wrapped text
// and lines with bars, at the top and scrolled, before and after a resize.
TEST(HtmlView, PagesLookAsQtsOwnLayoutDrawsThem)
{
    const QString words = QString("a question text of some length ").repeated(40);
    const QString page = "<font size=-1><h3>Heading</h3><b>Label</b><br>" + words + "<br><br>" + words +
                         "</font><h5>Frequencies</h5>" + FrequencyTable(60) + "<p>After the table.</p>";
    const auto picture = [&](bool Own, int Width, int Where, const QString& Page) {
        THtmlView view;
        view.resize(Width, 200);
        view.show();
        view.LoadFromString(Page);
        if (Own) {
            // The same document under Qt's layout: the bars drawn by the handler the view gives.
            view.document()->setDocumentLayout(nullptr);
            ComponentsImpl::RegisterBars(*view.document());
            view.document()->setTextWidth(view.viewport()->width());
        }
        QApplication::processEvents();
        // Laid out whole, the page is as high as under Qt's layout, and scrolls as far.
        for (QTextBlock block = view.document()->begin(); block.isValid(); block = block.next())
            view.document()->documentLayout()->blockBoundingRect(block);
        QApplication::processEvents();
        view.verticalScrollBar()->setValue(Where);
        QApplication::processEvents();
        return std::make_pair(view.viewport()->grab().toImage(), view.document()->documentLayout()->documentSize());
    };
    for (const int width : {220, 400}) {
        for (const int where : {0, 250, 900}) {
            const auto [ours, ourSize] = picture(false, width, where, page);
            const auto [qts, qtSize] = picture(true, width, where, page);
            EXPECT_EQ(ourSize, qtSize) << width << " wide, at " << where;
            EXPECT_TRUE(ours == qts) << width << " wide, at " << where;
        }
    }
    // A text of many thousand characters is laid out in pieces, each ending where a line may
    // break: its start looks as Qt's layout draws it.
    const QString text = "<font size=-1><b>Question</b><br>" + QString("a question text of <b>some</b> length ").repeated(2000) + "</font>";
    const QImage ours = picture(false, 300, 0, text).first;
    const QImage qts = picture(true, 300, 0, text).first;
    EXPECT_TRUE(ours == qts);
}


namespace {

using TLine = ComponentsImpl::TLazyLayout::TLine;

// One block of numbered tokens, "000000 000001 ...", long enough to be laid out in pieces.
QString NumberedTokens(int Characters)
{
    QString text;
    text.reserve(Characters + 8);
    for (int i = 0; text.size() < Characters; ++i)
        text += QString::number(i).rightJustified(6, u'0') + u' ';
    return "<p>" + text + "</p>";
}

// Paragraphs of a few lines each, every one a block of its own.
QString Paragraphs(int Count)
{
    QString html;
    for (int i = 0; i < Count; ++i)
        html += "<p>P" + QString::number(i).rightJustified(4, u'0') + " " +
                QString("words of a paragraph that wraps at the width of the view ").repeated(3) + "</p>";
    return html;
}

// A reader of a long page in a view of its own: it scrolls as the reader does and says which
// lines the view shows, as laid out, after they are drawn.
class TReader {
public:
    static constexpr int Height = 300;
    TReader(const QString& Html, int Width)
    {
        View.resize(Width, Height);
        View.show();
        View.activateWindow();
        View.setFocus();
        (void)QTest::qWaitForWindowActive(&View);
        View.LoadFromString(Html);
        Settle();
    }
    THtmlView View;

    ComponentsImpl::TLazyLayout& Layout() const
    {
        return *qobject_cast<ComponentsImpl::TLazyLayout*>(View.document()->documentLayout());
    }
    QScrollBar& Bar() const { return *View.verticalScrollBar(); }
    void Settle()
    {
        QApplication::processEvents();
        QApplication::processEvents();
    }
    // Whether what the window shows of the view is what the view draws afresh: no line left
    // where it was drawn before the text under it moved. Offscreen the window's picture is
    // what was drawn into it; on a desktop other windows may cover it.
    bool ScreenIsDrawing()
    {
        Settle();
        if (QGuiApplication::platformName() != QLatin1String("offscreen"))
            return true;
        const QPoint at = View.viewport()->mapTo(View.window(), QPoint(0, 0));
        const QImage screen = View.screen()
                                  ->grabWindow(View.window()->winId(), at.x(), at.y(), View.viewport()->width(),
                                               View.viewport()->height())
                                  .toImage()
                                  .convertToFormat(QImage::Format_RGB32);
        const QImage drawn = View.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        return screen == drawn;
    }
    // The lines in view, drawn.
    std::vector<TLine> Shown()
    {
        Settle();
        const int value = Bar().value();
        return Layout().LinesBetween(value, value + View.viewport()->height());
    }
    // The line at the view's top: the first whose bottom is in view.
    int FirstLine()
    {
        const std::vector<TLine> lines = Shown();
        return lines.empty() ? -1 : lines.front().Position;
    }
    // Every line of the page, each laid out at the present width.
    std::vector<TLine> Whole()
    {
        Layout().LayOutBetween(0, 1e9);
        return Layout().LinesBetween(0, 1e9);
    }
    // Whether the view shows the page's last line, and the scroll bar stands at its end.
    bool AtEnd()
    {
        const std::vector<TLine> shown = Shown();
        const TLine last = Layout().LineAt(1e9);
        return !shown.empty() && shown.back().Position == last.Position && Bar().value() == Bar().maximum() &&
               last.Top + last.Height <= Bar().value() + View.viewport()->height() + 1;
    }
    void Resize(int Width, int ToHeight = Height)
    {
        View.resize(Width, ToHeight);
        Settle();
    }
    void Key(Qt::Key Key)
    {
        QTest::keyClick(&View, Key);
        Settle();
    }
    void Wheel(int Notches)
    {
        const QPointF at(50, 50);
        QWheelEvent event(at, View.viewport()->mapToGlobal(at), QPoint(), QPoint(0, 120 * Notches), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(View.viewport(), &event);
        Settle();
    }
    // A menu opened over the view and closed again.
    void Popup()
    {
        QMenu menu;
        menu.addAction("Item");
        menu.popup(View.mapToGlobal(QPoint(20, 20)));
        QApplication::processEvents();
        menu.hide();
        Settle();
    }
    void Middle()
    {
        Bar().setValue(Bar().maximum() / 2);
        Settle();
    }
};

// Scrolls by Step until the view stops, and checks what came into view: every line of the page
// between the first view and the last, each once and in order, the lines of each view one below
// the other, and those still in view after a step moved as one, by the step's way.
testing::AssertionResult ScanShowsEveryLineOnce(TReader& Reader, const std::function<void()>& Step, bool Up)
{
    std::vector<TLine> previous = Reader.Shown();
    int previousValue = Reader.Bar().value();
    std::set<int> seen;
    for (int step = 0;; ++step) {
        for (std::size_t i = 0; i < previous.size(); ++i) {
            seen.insert(previous[i].Position);
            if (i > 0 && (previous[i].Position <= previous[i - 1].Position ||
                          previous[i].Top < previous[i - 1].Top + previous[i - 1].Height - 1))
                return testing::AssertionFailure() << "step " << step << ": line at " << previous[i].Position << " (top "
                                                   << previous[i].Top << ") over the line at " << previous[i - 1].Position
                                                   << " (top " << previous[i - 1].Top << ")";
        }
        if (step > 100000)
            return testing::AssertionFailure() << "the view never stops";
        Step();
        if (!Reader.ScreenIsDrawing())
            return testing::AssertionFailure() << "step " << step << ": the screen shows other than the view draws";
        const std::vector<TLine> shown = Reader.Shown();
        const int value = Reader.Bar().value();
        if (value == previousValue && !shown.empty() && !previous.empty() &&
            shown.front().Position == previous.front().Position)
            break;
        if (shown.empty() || (Up ? shown.front().Position > previous.front().Position
                                 : shown.back().Position < previous.back().Position))
            return testing::AssertionFailure() << "step " << step << ": the view went the wrong way, from line "
                                               << previous.front().Position << " to "
                                               << (shown.empty() ? -1 : shown.front().Position);
        // The lines still in view moved as one, the way of the step.
        std::optional<qreal> moved;
        for (const TLine& line : shown) {
            const auto before = std::find_if(previous.begin(), previous.end(),
                                             [&](const TLine& Old) { return Old.Position == line.Position; });
            if (before == previous.end())
                continue;
            const qreal by = (line.Top - value) - (before->Top - previousValue);
            if (moved && std::abs(*moved - by) > 0.5)
                return testing::AssertionFailure() << "step " << step << ": the line at " << line.Position << " moved by "
                                                   << by << ", another by " << *moved;
            moved = by;
        }
        if (moved && (Up ? *moved < 0 : *moved > 0))
            return testing::AssertionFailure() << "step " << step << ": the lines shown moved by " << *moved;
        previous = shown;
        previousValue = value;
    }
    // The page laid out whole gives the lines that had to come into view.
    const std::vector<TLine> whole = Reader.Whole();
    const int from = *seen.begin();
    const int to = *seen.rbegin();
    if (Up ? from != whole.front().Position : to != whole.back().Position)
        return testing::AssertionFailure() << "the scan stopped short of the page's " << (Up ? "top" : "end");
    int missing = 0;
    std::string first;
    for (const TLine& line : whole) {
        if (line.Position < from || line.Position > to)
            continue;
        if (seen.erase(line.Position) == 0 && missing++ == 0)
            first = std::to_string(line.Position);
    }
    if (missing > 0)
        return testing::AssertionFailure() << missing << " lines never shown, the first at " << first;
    if (!seen.empty())
        return testing::AssertionFailure() << seen.size() << " lines shown that the page does not hold, the first at "
                                           << *seen.begin();
    return testing::AssertionSuccess();
}

} // namespace

// The fault this pins: after a change of width a long text lost the reader's place. Scrolled up
// by the wheel from the end, a view showed a line of a third of the text right above one of
// half of it, skipping all between, and drew two lines over each other at the seam; PageUp
// skipped lines where laid-out text met text laid out at the old width. Whatever the place and
// the way, every line now comes into view once, in order.
TEST(HtmlView, AfterAResizeScrollingShowsEveryLineOnceInOrder)
{
    enum class TPlace { Top, Middle, End };
    enum class TStep { WheelUp, WheelDown, PageUp, PageDown, ThumbUp };
    struct TCase {
        const char* What;
        bool Tokens;
        TPlace Place;
        int From, To;
        TStep Step;
        bool Menu = false; // a menu over the view after the resize
    };
    const TCase cases[] = {
        {"tokens, end, narrower, wheel up", true, TPlace::End, 900, 560, TStep::WheelUp},
        {"tokens, end, narrower, menu, wheel up", true, TPlace::End, 900, 560, TStep::WheelUp, true},
        {"tokens, middle, wider, menu, page up", true, TPlace::Middle, 560, 900, TStep::PageUp, true},
        {"tokens, end, wider, wheel up", true, TPlace::End, 560, 900, TStep::WheelUp},
        {"tokens, middle, narrower, wheel up", true, TPlace::Middle, 900, 560, TStep::WheelUp},
        {"tokens, middle, wider, wheel down", true, TPlace::Middle, 560, 900, TStep::WheelDown},
        {"tokens, end, narrower, page up", true, TPlace::End, 900, 560, TStep::PageUp},
        {"tokens, top, narrower, page down", true, TPlace::Top, 900, 560, TStep::PageDown},
        {"paragraphs, end, narrower, page up", false, TPlace::End, 900, 560, TStep::PageUp},
        {"paragraphs, middle, wider, page up", false, TPlace::Middle, 560, 900, TStep::PageUp},
        {"paragraphs, middle, narrower, page down", false, TPlace::Middle, 900, 560, TStep::PageDown},
        {"paragraphs, end, wider, wheel up", false, TPlace::End, 560, 900, TStep::WheelUp},
        {"tokens, middle, narrower, thumb up", true, TPlace::Middle, 900, 560, TStep::ThumbUp},
        {"paragraphs, end, narrower, thumb up", false, TPlace::End, 900, 560, TStep::ThumbUp},
    };
    const QString tokens = NumberedTokens(200000);
    const QString paragraphs = Paragraphs(3000);
    for (const TCase& c : cases) {
        TReader reader(c.Tokens ? tokens : paragraphs, c.From);
        if (c.Place == TPlace::End)
            reader.Key(Qt::Key_End);
        else if (c.Place == TPlace::Middle)
            reader.Middle();
        reader.Resize(c.To);
        if (c.Menu)
            reader.Popup();
        const std::function<void()> step = [&] {
            switch (c.Step) {
            case TStep::WheelUp: return reader.Wheel(1);
            case TStep::WheelDown: return reader.Wheel(-1);
            case TStep::PageUp: return reader.Key(Qt::Key_PageUp);
            case TStep::PageDown: return reader.Key(Qt::Key_PageDown);
            case TStep::ThumbUp:
                // The thumb dragged up a little at a time.
                reader.Bar().setSliderDown(true);
                reader.Bar().setSliderPosition(reader.Bar().sliderPosition() - 240);
                reader.Bar().setSliderDown(false);
                return reader.Settle();
            }
        };
        const bool up = c.Step != TStep::WheelDown && c.Step != TStep::PageDown;
        EXPECT_TRUE(ScanShowsEveryLineOnce(reader, step, up)) << c.What;
    }
}


// The fault this pins: with a menu opened over the pane between two resizes, the view stood in
// the middle of the text and End, PageDown, Down and the wheel no longer moved it. A view at
// the end stays at the end through resizes and menus, and End reaches the last line after any
// of them, where nothing moves the view further down.
TEST(HtmlView, EndReachesTheLastLineAfterAnySequenceOfResizesAndMenus)
{
    struct TCase {
        const char* What;
        bool Tokens;
        const char* Steps; // E: End, m: the middle, n: narrower, w: wider, l: lower, p: a menu over the view
    };
    const TCase cases[] = {
        {"tokens: end, narrower", true, "En"},
        {"tokens: end, wider", true, "Ew"},
        {"tokens: end, narrower, menu, wider", true, "Enpw"},
        {"tokens: end, menu, narrower, menu, wider, narrower", true, "Epnpwn"},
        {"tokens: middle, narrower, menu, wider, end", true, "mnpwE"},
        {"tokens: narrower, menu, end", true, "npE"},
        {"paragraphs: end, narrower, menu, wider", false, "Enpw"},
        {"paragraphs: end, wider, menu, narrower, wider", false, "Ewpnw"},
        {"paragraphs: middle, narrower, end, menu, wider", false, "mnEpw"},
        {"tokens: end, lower, narrower, menu, wider", true, "Elnpw"},
        {"paragraphs: middle, lower, end, menu, narrower", false, "mlEpn"},
    };
    const QString tokens = NumberedTokens(200000);
    const QString paragraphs = Paragraphs(3000);
    for (const TCase& c : cases) {
        TReader reader(c.Tokens ? tokens : paragraphs, 700);
        bool atEnd = false;
        for (const char* step = c.Steps; *step != '\0'; ++step) {
            switch (*step) {
            case 'E':
                reader.Key(Qt::Key_End);
                atEnd = true;
                break;
            case 'm':
                reader.Middle();
                atEnd = false;
                break;
            case 'n': reader.Resize(560); break;
            case 'w': reader.Resize(900); break;
            case 'l': reader.Resize(reader.View.width(), 170); break;
            case 'p': reader.Popup(); break;
            }
            if (atEnd) {
                EXPECT_TRUE(reader.AtEnd()) << c.What << ", after step " << (step - c.Steps) << ", at "
                                            << reader.Bar().value() << " of " << reader.Bar().maximum();
            }
        }
        reader.Key(Qt::Key_End);
        EXPECT_TRUE(reader.AtEnd()) << c.What << ": End";
        const int value = reader.Bar().value();
        reader.Key(Qt::Key_PageDown);
        reader.Key(Qt::Key_Down);
        reader.Wheel(-1);
        EXPECT_EQ(reader.Bar().value(), value) << c.What;
        EXPECT_TRUE(reader.AtEnd()) << c.What << ": further down";
        EXPECT_TRUE(reader.ScreenIsDrawing()) << c.What;
    }
}

// A change of width keeps the reader on the line at the view's top, or at the end.
TEST(HtmlView, AResizeKeepsTheLineAtTheViewsTop)
{
    const QString tokens = NumberedTokens(200000);
    const QString paragraphs = Paragraphs(3000);
    for (const bool useTokens : {true, false}) {
        for (const int where : {0, 1}) {
            TReader reader(useTokens ? tokens : paragraphs, 900);
            reader.Bar().setValue(reader.Bar().maximum() * where / 2);
            const int first = reader.FirstLine();
            for (const int width : {560, 700, 900, 400}) {
                reader.Resize(width);
                const std::vector<TLine> shown = reader.Shown();
                ASSERT_GE(shown.size(), 2u);
                // The line at the top holds the first character of the line shown there before.
                EXPECT_LE(shown[0].Position, first) << useTokens << " " << where << " at " << width;
                EXPECT_GT(shown[1].Position, first) << useTokens << " " << where << " at " << width;
                EXPECT_TRUE(reader.ScreenIsDrawing());
            }
        }
    }
}

// The fault this pins: inside a block laid out in pieces the text control placed the cursor at
// the block's top, since the block's own layout has no lines, so whatever made the cursor
// visible (a found word, a link reached by Tab) threw the view to the start of a long text.
TEST(HtmlView, TheCursorInsideALongTextStaysWhereItIs)
{
    // Tokens with a link far into the one long block.
    QString html = NumberedTokens(200000);
    const int linkAt = html.indexOf(u"020000 ");
    html.insert(linkAt, "<a href=\"#here\">link</a> ");
    enum class TPath { Find, Tab, ShiftTabFromTheEnd, SelectAll, Drag, DragPastTheEdge };
    struct TCase {
        const char* What;
        TPath Path;
    };
    const TCase cases[] = {
        {"find a word in view", TPath::Find},
        {"tab to a link further down", TPath::Tab},
        {"shift+tab from the end to the link above", TPath::ShiftTabFromTheEnd},
        {"select all", TPath::SelectAll},
        {"drag within the view", TPath::Drag},
        {"drag past the view's bottom", TPath::DragPastTheEdge},
    };
    for (const TCase& c : cases) {
        TReader reader(html, 700);
        reader.Resize(560);
        // Somewhere in the long block, above the link, after a change of width.
        reader.Bar().setValue(reader.Bar().maximum() / 20);
        reader.Settle();
        const std::vector<TLine> before = reader.Shown();
        ASSERT_GE(before.size(), 4u) << c.What;
        const int first = before.front().Position;
        const QWidget* port = reader.View.viewport();
        switch (c.Path) {
        case TPath::Find: {
            // A word on the third line in view.
            const QString word = reader.View.document()->toPlainText().mid(before[2].Position, 6);
            QTextCursor start(reader.View.document());
            start.setPosition(first);
            reader.View.setTextCursor(start);
            reader.Settle();
            EXPECT_EQ(reader.FirstLine(), first) << c.What;
            reader.View.find(word);
            reader.Settle();
            EXPECT_EQ(reader.View.textCursor().selectionStart(), before[2].Position) << c.What;
            EXPECT_EQ(reader.FirstLine(), first) << c.What;
            break;
        }
        case TPath::Tab:
        case TPath::ShiftTabFromTheEnd: {
            if (c.Path == TPath::ShiftTabFromTheEnd) {
                reader.Key(Qt::Key_End);
                QTest::keyClick(&reader.View, Qt::Key_Backtab, Qt::ShiftModifier);
                reader.Settle();
            } else {
                reader.Key(Qt::Key_Tab);
            }
            const int link = reader.View.textCursor().selectionStart();
            EXPECT_EQ(reader.View.document()->toPlainText().mid(link, 4), "link") << c.What;
            // The link is now in view, below where the view stood.
            const std::vector<TLine> shown = reader.Shown();
            ASSERT_FALSE(shown.empty()) << c.What;
            EXPECT_GT(shown.front().Position, first + 1000) << c.What;
            EXPECT_LE(shown.front().Position, link) << c.What;
            EXPECT_GE(shown.back().Position + 100, link) << c.What;
            break;
        }
        case TPath::SelectAll:
            reader.Key(Qt::Key_A); // no selection by the keyboard: nothing moves
            QTest::keyClick(&reader.View, Qt::Key_A, Qt::ControlModifier);
            reader.Settle();
            EXPECT_TRUE(reader.View.textCursor().hasSelection()) << c.What;
            EXPECT_EQ(reader.FirstLine(), first) << c.What;
            break;
        case TPath::Drag:
        case TPath::DragPastTheEdge: {
            const QPoint from(40, int(before[1].Top - reader.Bar().value() + before[1].Height / 2));
            const QPoint to = c.Path == TPath::Drag
                                  ? QPoint(200, int(before[3].Top - reader.Bar().value() + before[3].Height / 2))
                                  : QPoint(200, port->height() + 40);
            const int anchor = reader.Layout().hitTest(QPointF(from.x(), from.y() + reader.Bar().value()), Qt::FuzzyHit);
            QTest::mousePress(reader.View.viewport(), Qt::LeftButton, Qt::NoModifier, from);
            QTest::mouseMove(reader.View.viewport(), (from + to) / 2);
            QTest::mouseMove(reader.View.viewport(), to);
            if (c.Path == TPath::DragPastTheEdge) {
                // The autoscroll follows the pointer where it stands.
                QCursor::setPos(port->mapToGlobal(to));
                QTest::qWait(300);
            }
            const int at = reader.Layout().hitTest(QPointF(to.x(), to.y() + reader.Bar().value()), Qt::FuzzyHit);
            QTest::mouseRelease(reader.View.viewport(), Qt::LeftButton, Qt::NoModifier, to);
            reader.Settle();
            const QTextCursor cursor = reader.View.textCursor();
            EXPECT_EQ(cursor.anchor(), anchor) << c.What;
            if (c.Path == TPath::Drag) {
                EXPECT_EQ(cursor.position(), at) << c.What;
                EXPECT_EQ(reader.FirstLine(), first) << c.What;
            } else {
                // Scrolled down as the drag asked, and no further than the autoscroll went.
                EXPECT_GT(reader.FirstLine(), first) << c.What;
                EXPECT_GT(cursor.position(), before.back().Position) << c.What;
                EXPECT_LT(cursor.position(), first + 20000) << c.What;
            }
            break;
        }
        }
        EXPECT_TRUE(reader.ScreenIsDrawing()) << c.What;
    }
}

#include "HtmlViewTest.moc"
