/*
 * Drives TDrawGridEx with synthetic mouse, key and context menu events and checks what a user
 * would notice: selection, the in-place editor, scrolling, header drags and painting. The tests
 * build a TGridForm, which shows a filled grid with cell (1, 1) current, and then install hooks or
 * change options as needed. Much of the checking turns on goEditing, a flag in Options() that the
 * grid itself switches while it runs, so some tests set it again before they open the editor.
 */
#include <gtest/gtest.h>

#include <QContextMenuEvent>
#include <QCursor>
#include <QHeaderView>
#include <QPainter>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTest>

#include "components/DrawGridEx.h"

using namespace Components;

namespace {

// A shown grid of 20 rows and 8 columns over its own model. Eight columns of 100 pixels do not fit
// a width of 420, so there is always something to scroll to.
struct TGridForm {
    explicit TGridForm(int Options = TDrawGridEx::goRangeSelect | TDrawGridEx::goEditing)
    {
        Model.setRowCount(20);
        Model.setColumnCount(8);
        for (int r = 0; r < 20; ++r)
            for (int c = 0; c < 8; ++c)
                Model.setItem(r, c, new QStandardItem(QString("cell %1 %2").arg(r).arg(c)));
        Grid.setModel(&Model);
        Grid.SetOptions(Options);
        Grid.resize(420, 300);
        for (int c = 0; c < 8; ++c)
            Grid.setColumnWidth(c, 100);
        Grid.show();
        // Tests that extend a selection or type without clicking first rely on this starting cell.
        Grid.setCurrentIndex(Model.index(1, 1));
    }
    QPoint CellCentre(int Row, int Col) const { return Grid.visualRect(Model.index(Row, Col)).center(); }
    bool Editing() const { return (Grid.Options() & TDrawGridEx::goEditing) != 0; }

    // Declared before Grid so that it is destroyed after it; the view never outlives the model it
    // points to.
    QStandardItemModel Model;
    TDrawGridEx Grid;
};

} // namespace

TEST(DrawGridEx, ExtendingTheSelectionWithShiftNeverShowsTheEditor)
{
    TGridForm f;
    QTest::keyClick(&f.Grid, Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(&f.Grid, Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_TRUE(f.Grid.HasMultiSelection());
    // From (1, 1), one step down and one to the right span rows 1 to 2 and columns 1 to 2.
    EXPECT_EQ(f.Grid.Selection(), (TGridRect{1, 1, 2, 2}));
    // The grid takes goEditing out of its own options while several cells are selected, which is
    // why the key typed next opens nothing.
    EXPECT_FALSE(f.Editing());
    QTest::keyClick(&f.Grid, Qt::Key_X);
    EXPECT_FALSE(f.Grid.EditorShown());

    // Back to one cell: with the key released, editing is on again and typing opens the editor.
    QTest::keyClick(&f.Grid, Qt::Key_Left);
    EXPECT_FALSE(f.Grid.HasMultiSelection());
    EXPECT_TRUE(f.Editing());
    QTest::keyClick(&f.Grid, Qt::Key_X);
    ASSERT_TRUE(f.Grid.EditorShown());
    // The key that opened the editor replaces the cell's text, "cell 1 1", instead of being added
    // to it.
    EXPECT_EQ(f.Grid.GetInplaceEditor()->text(), "x");
}

TEST(DrawGridEx, OnlyCellsThatMayBeEditedGetTheEditor)
{
    TGridForm f;
    // This hook receives the column before the row, while OnGetEditLimit below receives the row
    // first. The check of limitRow against 4 would fail if the two were swapped, as the column
    // there is 3.
    f.Grid.OnCanEditCell = [](TDrawGridEx*, int Col, int, bool& Can) { Can = Col != 2; };
    int limitRow = -1;
    f.Grid.OnGetEditLimit = [&](TDrawGridEx*, int Row, int, int& Limit) {
        limitRow = Row;
        Limit = 3;
    };
    f.Grid.setCurrentIndex(f.Model.index(4, 2));
    f.Grid.edit(f.Model.index(4, 2));
    EXPECT_FALSE(f.Grid.EditorShown());
    f.Grid.setCurrentIndex(f.Model.index(4, 3));
    // Set explicitly, so that the second attempt differs from the refused one only in what the
    // hook answers for the column.
    f.Grid.SetOptions(f.Grid.Options() | TDrawGridEx::goEditing);
    f.Grid.edit(f.Model.index(4, 3));
    ASSERT_TRUE(f.Grid.EditorShown());
    EXPECT_EQ(limitRow, 4);
    EXPECT_EQ(f.Grid.GetInplaceEditor()->maxLength(), 3);
    f.Grid.HideEditField();
    EXPECT_FALSE(f.Grid.EditorShown());
    f.Grid.setEnabled(false);
    // Neither 3 nor 4 is the column the hook refuses, so the answer comes from the disabled grid.
    EXPECT_FALSE(f.Grid.CanEditCell(3, 4));
}

TEST(DrawGridEx, ClickOnTheCurrentCellOpensTheEditorWithTheCaretThere)
{
    TGridForm f;
    f.Grid.SetOptions(f.Grid.Options() | TDrawGridEx::goEditing);
    const QRect cell = f.Grid.visualRect(f.Model.index(1, 1));
    // A few characters into the text, well before its end.
    const QPoint at(cell.left() + 3 * f.Grid.fontMetrics().horizontalAdvance("cell") / 4, cell.center().y());
    QTest::mouseClick(f.Grid.viewport(), Qt::LeftButton, {}, at);
    TDrawGridExEdit* editor = f.Grid.GetInplaceEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), "cell 1 1");
    EXPECT_GT(editor->cursorPosition(), 0);
    EXPECT_LT(editor->cursorPosition(), editor->text().size());
    // A selection here would mean the editor had opened with its text marked, and the next key
    // would wipe it.
    EXPECT_FALSE(editor->hasSelectedText());

    // A click on another cell moves there and closes the editor.
    QTest::mouseClick(f.Grid.viewport(), Qt::LeftButton, {}, f.CellCentre(2, 0));
    EXPECT_FALSE(f.Grid.EditorShown());
    EXPECT_EQ(f.Grid.currentIndex(), f.Model.index(2, 0));
}

TEST(DrawGridEx, PressOnThePartlyVisibleLastColumnScrollsItIntoViewUnderThePointer)
{
    TGridForm f;
    // Columns of 100 pixels in a narrower view: the fourth is cut at the right edge.
    const int col = f.Grid.columnAt(f.Grid.viewport()->width() - 2);
    const QRect before = f.Grid.visualRect(f.Model.index(3, col));
    // Guards the set-up: if the column were fully visible, the press would have no reason to
    // scroll and the later checks would mean nothing.
    ASSERT_GT(before.right(), f.Grid.viewport()->width() - 1);
    const int scroll = f.Grid.horizontalScrollBar()->value();
    QSignalSpy selection(&f.Grid, &TDrawGridEx::OnSelectionChanged);
    const QPoint at(f.Grid.viewport()->width() - 5, before.center().y());
    // The real cursor is placed as well as the event position, because the test later reads
    // QCursor::pos() to see where the grid moved it.
    QCursor::setPos(f.Grid.viewport()->mapToGlobal(at));
    QTest::mousePress(f.Grid.viewport(), Qt::LeftButton, {}, at);
    EXPECT_GT(f.Grid.horizontalScrollBar()->value(), scroll);
    EXPECT_EQ(f.Grid.currentIndex(), f.Model.index(3, col));
    const QRect after = f.Grid.visualRect(f.Model.index(3, col));
    EXPECT_LE(after.right(), f.Grid.viewport()->width() - 1);
    // The pointer follows the cell sideways to its new centre and keeps its height, so it still
    // rests on the pressed cell.
    EXPECT_EQ(QCursor::pos(), f.Grid.viewport()->mapToGlobal(QPoint(after.center().x(), at.y())));
    // Scrolling under a held button could look like a drag across columns; the selection must stay
    // at one cell.
    EXPECT_FALSE(f.Grid.HasMultiSelection());
    EXPECT_GE(selection.count(), 1);
    QTest::mouseRelease(f.Grid.viewport(), Qt::LeftButton, {}, at);
}

// A row the hook refuses switches the header's movable flag off for the length of the press only.
// Were it not restored on release, no other row could be moved afterwards.
TEST(DrawGridEx, RefusedRowMoveHoldsUntilTheRelease)
{
    TGridForm f(TDrawGridEx::goRangeSelect | TDrawGridEx::goRowMoving | TDrawGridEx::goColMoving);
    std::vector<int> asked;
    f.Grid.OnCanMoveRow = [&](TDrawGridEx*, int Row, bool& Can) {
        asked.push_back(Row);
        Can = Row != 2;
    };
    QHeaderView* rows = f.Grid.verticalHeader();
    const QPoint header(rows->width() / 2, rows->sectionViewportPosition(2) + rows->sectionSize(2) / 2);
    QTest::mousePress(rows->viewport(), Qt::LeftButton, {}, header);
    // Exact equality also proves the hook was asked once, for the pressed row.
    EXPECT_EQ(asked, std::vector<int>{2});
    EXPECT_FALSE(rows->sectionsMovable());
    // The release lies 60 pixels lower, so a move that had wrongly begun would show in
    // visualIndex.
    QTest::mouseRelease(rows->viewport(), Qt::LeftButton, {}, header + QPoint(0, 60));
    EXPECT_TRUE(rows->sectionsMovable());
    EXPECT_EQ(rows->visualIndex(2), 2);
    EXPECT_TRUE(f.Grid.horizontalHeader()->sectionsMovable());
}

TEST(DrawGridEx, EscapeEndsARowDrag)
{
    TGridForm f(TDrawGridEx::goRangeSelect | TDrawGridEx::goRowMoving);
    QHeaderView* rows = f.Grid.verticalHeader();
    const QPoint from(rows->width() / 2, rows->sectionViewportPosition(1) + rows->sectionSize(1) / 2);
    const QPoint to = from + QPoint(0, 3 * rows->sectionSize(1));
    QTest::mousePress(rows->viewport(), Qt::LeftButton, {}, from);
    // Built by hand to carry the held left button in its button state, which is how a drag differs
    // from a plain move.
    QMouseEvent move(QEvent::MouseMove, QPointF(to), rows->viewport()->mapToGlobal(QPointF(to)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(rows->viewport(), &move);
    EXPECT_EQ(f.Grid.GridState(), TDrawGridEx::gsRowMoving);
    // Keys other than Escape wait while the row is dragged.
    const QModelIndex current = f.Grid.currentIndex();
    QTest::keyClick(&f.Grid, Qt::Key_Down);
    EXPECT_EQ(f.Grid.currentIndex(), current);
    QTest::keyClick(&f.Grid, Qt::Key_Escape);
    EXPECT_EQ(f.Grid.GridState(), TDrawGridEx::gsNormal);
    QTest::mouseRelease(rows->viewport(), Qt::LeftButton, {}, to);
    // The release happens at the drop position, yet row 1 stays in place because Escape has
    // already ended the drag.
    EXPECT_EQ(rows->visualIndex(1), 1);
}

TEST(DrawGridEx, RefusedContextMenuSelectsTheCellInstead)
{
    TGridForm f;
    f.Grid.setContextMenuPolicy(Qt::CustomContextMenu);
    QSignalSpy menus(&f.Grid, &QWidget::customContextMenuRequested);
    f.Grid.OnCanShowPopupMenu = [](TDrawGridEx*, int Col, int, bool& Can) { Can = Col != 0; };
    // The context menu event is sent by hand between press and release, so the test does not
    // depend on the platform to produce one from a right click.
    auto rightClick = [&](const QPoint& At) {
        QTest::mousePress(f.Grid.viewport(), Qt::RightButton, {}, At);
        QContextMenuEvent menu(QContextMenuEvent::Mouse, At, f.Grid.viewport()->mapToGlobal(At));
        QCoreApplication::sendEvent(f.Grid.viewport(), &menu);
        QTest::mouseRelease(f.Grid.viewport(), Qt::RightButton, {}, At);
    };
    rightClick(f.CellCentre(5, 0));
    EXPECT_EQ(menus.count(), 0);
    // Being refused the menu does not cancel the click: the cell under it still becomes current.
    EXPECT_EQ(f.Grid.currentIndex(), f.Model.index(5, 0));
    EXPECT_FALSE(f.Grid.HasMultiSelection());
    rightClick(f.CellCentre(6, 3));
    EXPECT_GE(menus.count(), 1);
}

TEST(DrawGridEx, WithoutFocusRectTheCurrentCellIsPaintedAsAnyOther)
{
    TGridForm f;
    auto paint = [&](bool Focus) {
        QImage image(100, 30, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        QStyleOptionViewItem option;
        option.initFrom(&f.Grid);
        option.rect = image.rect();
        option.state |= QStyle::State_Enabled;
        if (Focus)
            option.state |= QStyle::State_HasFocus;
        f.Grid.itemDelegate()->paint(&painter, option, f.Model.index(1, 1));
        return image;
    };
    // Shows first that focus does change the picture. Without this, the equality below would also
    // hold for a delegate that never draws a focus mark.
    EXPECT_NE(paint(true), paint(false));
    f.Grid.SetShowFocusRect(false);
    EXPECT_EQ(paint(true), paint(false));
}

// The spies watch the grid alone, so keys pressed inside the editor count only if they are passed
// on to the grid's signals.
TEST(DrawGridEx, CtrlEnterInTheGridAndInTheEditorRaisesTheGridsSignals)
{
    TGridForm f;
    QSignalSpy ctrl(&f.Grid, &TDrawGridEx::OnCtrlEnter);
    QSignalSpy shiftCtrl(&f.Grid, &TDrawGridEx::OnShiftCtrlEnter);
    QTest::keyClick(&f.Grid, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(ctrl.count(), 1);
    f.Grid.SetOptions(f.Grid.Options() | TDrawGridEx::goEditing);
    f.Grid.edit(f.Grid.currentIndex());
    TDrawGridExEdit* editor = f.Grid.GetInplaceEditor();
    ASSERT_NE(editor, nullptr);
    QTest::keyClick(editor, Qt::Key_Return, Qt::ControlModifier);
    QTest::keyClick(editor, Qt::Key_Return, Qt::ControlModifier | Qt::ShiftModifier);
    QTest::keyClick(editor, Qt::Key_Escape);
    // One from the grid and one from the editor. The press with Shift added raises only the other
    // signal, so this count stays at 2.
    EXPECT_EQ(ctrl.count(), 2);
    EXPECT_EQ(shiftCtrl.count(), 1);
    // The same editor object is still returned after Escape, so the pointer taken earlier remains
    // usable for reading its text.
    ASSERT_EQ(f.Grid.GetInplaceEditor(), editor);
    EXPECT_EQ(editor->text(), "cell 1 1");
}
