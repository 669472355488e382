/*
 * Drives the edit with simulated keys and with command events, then checks its text, cursor,
 * signals and the clipboard. A command is named by a string that RegisterEditMessage turns into an
 * event type: RM_CAN_ messages ask whether it is possible and answer through a bool pointer,
 * PM_DO_ messages carry it out. Both go through sendEvent, which returns only after the edit has
 * handled them, so the result can be read at once. The clipboard is shared by the whole
 * application, so each test that reads it sets its content first.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>

#include "components/RichEditEx.h"

using namespace Components;

namespace {

bool Can(TRichEditEx& Edit, const char* Message)
{
    // Starts as false, so a message that the edit leaves unanswered counts as not possible.
    bool possible = false;
    TEditCommandEvent event(RegisterEditMessage(Message), &possible);
    QCoreApplication::sendEvent(&Edit, &event);
    return possible;
}

void Do(TRichEditEx& Edit, const char* Message)
{
    TEditCommandEvent event(RegisterEditMessage(Message));
    QCoreApplication::sendEvent(&Edit, &event);
}

void PutOnClipboard(const QString& Text, const QString& Html = {})
{
    auto* data = new QMimeData;
    data->setText(Text);
    if (!Html.isEmpty())
        data->setHtml(Html);
    // The clipboard takes ownership of data, so it is not deleted here.
    QApplication::clipboard()->setMimeData(data);
}

void MoveToEnd(TRichEditEx& Edit)
{
    // textCursor returns a copy; moving it has no effect on the edit until it is set back.
    QTextCursor cursor = Edit.textCursor();
    cursor.movePosition(QTextCursor::End);
    Edit.setTextCursor(cursor);
}

} // namespace

TEST(RichEditEx, NewLineTakesOverTheIndentationAbove)
{
    struct TCase {
        QString Text, After;
        int Col;
    };
    // Each blank character of the indentation becomes one space, a tab included: space, tab, space
    // before "b" gives three spaces and column 3.
    for (const TCase& c : {TCase{"first\n    four", "first\n    four\n    ", 4}, TCase{"x\n\tone tab", "x\n\tone tab\n ", 1},
                           TCase{"a\n \t b", "a\n \t b\n   ", 3}}) {
        TRichEditEx edit;
        edit.SetText(c.Text);
        MoveToEnd(edit);
        QTest::keyClick(&edit, Qt::Key_Return);
        EXPECT_EQ(edit.GetText(), c.After) << c.Text.toStdString();
        EXPECT_EQ(edit.GetSelCol(), c.Col) << c.Text.toStdString();
        EXPECT_EQ(edit.GetSelLine(), c.Text.count('\n') + 1);
    }
    // Enter at the start of the first line: nothing above to take over.
    TRichEditEx edit;
    edit.SetText("  first line");
    // SetText has left the cursor in front of the two spaces, so they move down with the text and
    // are not doubled.
    QTest::keyClick(&edit, Qt::Key_Return);
    EXPECT_EQ(edit.GetText(), "\n  first line");
    EXPECT_EQ(edit.GetSelLine(), 1);
    EXPECT_EQ(edit.GetSelCol(), 0);
}

TEST(RichEditEx, EnterKeysRaiseTheirOwnSignals)
{
    TRichEditEx edit;
    edit.SetText("  text");
    MoveToEnd(edit);
    QSignalSpy enter(&edit, &TRichEditEx::OnEnterKey);
    QSignalSpy ctrl(&edit, &TRichEditEx::OnCtrlEnter);
    QSignalSpy shiftCtrl(&edit, &TRichEditEx::OnShiftCtrlEnter);
    QTest::keyClick(&edit, Qt::Key_Return, Qt::ControlModifier);
    // Key_Enter is the key on the number pad; it must act like Key_Return.
    QTest::keyClick(&edit, Qt::Key_Enter, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(edit.GetText(), "  text");
    EXPECT_EQ(ctrl.count(), 1);
    EXPECT_EQ(shiftCtrl.count(), 1);
    EXPECT_EQ(enter.count(), 0);
    QTest::keyClick(&edit, Qt::Key_Return);
    EXPECT_EQ(enter.count(), 1);

    // Read-only: the signal, and no new line.
    edit.setReadOnly(true);
    QTest::keyClick(&edit, Qt::Key_Return);
    EXPECT_EQ(enter.count(), 2);
    // The second line comes from the Enter pressed before the edit became read-only.
    EXPECT_EQ(edit.GetText(), "  text\n  ");
}

TEST(RichEditEx, TextSetByTheProgramRaisesNoChange)
{
    TRichEditEx edit;
    QSignalSpy changed(&edit, &TRichEditEx::OnChange);
    edit.SetText("set by the program");
    EXPECT_EQ(changed.count(), 0);
    MoveToEnd(edit);
    QTest::keyClicks(&edit, "!");
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(edit.GetText(), "set by the program!");
}

TEST(RichEditEx, SelectionLengthLineAndColumn)
{
    TRichEditEx edit;
    edit.SetText("one\ntwo lines\nthree");
    edit.selectAll();
    // A line break counts as one character: 3 + 1 + 9 + 1 + 5 = 19.
    EXPECT_EQ(edit.GetSelLength(), edit.GetText().size());
    EXPECT_EQ(edit.GetSelLine(), 0);
    QTextCursor cursor = edit.textCursor();
    cursor.setPosition(8);
    cursor.setPosition(16, QTextCursor::KeepAnchor);
    edit.setTextCursor(cursor);
    EXPECT_EQ(edit.GetSelLength(), 8);
    EXPECT_EQ(edit.GetSelLine(), 1);
    EXPECT_EQ(edit.GetSelCol(), 4);
}

TEST(RichEditEx, CommandsArePossibleAsTheEditAllows)
{
    struct TCase {
        bool ReadOnly, Selection, ClipboardText;
        bool SelectAll, Cut, Copy, Paste, Delete;
    };
    // Cut and Delete need a selection and a writable edit, Copy only a selection, Paste text on
    // the clipboard and a writable edit. SelectAll is possible in all four cases, even when
    // everything is selected already.
    for (const TCase& c : {TCase{false, false, false, true, false, false, false, false},
                           TCase{false, true, true, true, true, true, true, true},
                           TCase{true, true, true, true, false, true, false, false},
                           TCase{false, false, true, true, false, false, true, false}}) {
        TRichEditEx edit;
        edit.SetText("some text");
        if (c.Selection)
            edit.selectAll();
        edit.setReadOnly(c.ReadOnly);
        if (c.ClipboardText)
            PutOnClipboard("clip");
        else
            QApplication::clipboard()->clear();
        EXPECT_EQ(Can(edit, "RM_CAN_SELECTALL"), c.SelectAll);
        EXPECT_EQ(Can(edit, "RM_CAN_CUT"), c.Cut) << c.ReadOnly << c.Selection;
        EXPECT_EQ(Can(edit, "RM_CAN_COPY"), c.Copy) << c.ReadOnly << c.Selection;
        EXPECT_EQ(Can(edit, "RM_CAN_PASTE"), c.Paste) << c.ReadOnly << c.ClipboardText;
        EXPECT_EQ(Can(edit, "RM_CAN_DELETE"), c.Delete) << c.ReadOnly << c.Selection;
    }
    // The answer only ever turns the sender's flag on.
    TRichEditEx edit;
    // Nothing is selected, so Copy is not possible, yet a flag that is already true must stay so.
    bool flag = true;
    TEditCommandEvent event(RegisterEditMessage("RM_CAN_COPY"), &flag);
    QCoreApplication::sendEvent(&edit, &event);
    EXPECT_TRUE(flag);
}

TEST(RichEditEx, CommandsAreDone)
{
    TRichEditEx edit;
    edit.SetText("alpha beta");
    Do(edit, "PM_DO_SELECTALL");
    EXPECT_EQ(edit.GetSelLength(), 10);
    Do(edit, "PM_DO_COPY");
    EXPECT_EQ(QApplication::clipboard()->text(), "alpha beta");

    QTextCursor cursor = edit.textCursor();
    cursor.setPosition(0);
    cursor.setPosition(6, QTextCursor::KeepAnchor);
    edit.setTextCursor(cursor);
    edit.setReadOnly(true);
    // "alpha " is selected, so it is only the read-only state that makes the edit refuse both
    // commands.
    Do(edit, "PM_DO_DELETE");
    Do(edit, "PM_DO_CUT");
    EXPECT_EQ(edit.GetText(), "alpha beta");
    edit.setReadOnly(false);
    Do(edit, "PM_DO_CUT");
    EXPECT_EQ(edit.GetText(), "beta");
    EXPECT_EQ(QApplication::clipboard()->text(), "alpha ");

    // Paste inserts the clipboard's plain text, formatting dropped, and nothing when read-only.
    PutOnClipboard("gamma ", "<b>gamma</b> ");
    edit.setReadOnly(true);
    Do(edit, "PM_DO_PASTE");
    EXPECT_EQ(edit.GetText(), "beta");
    edit.setReadOnly(false);
    // The cut left the cursor at the start of the text, so the paste lands in front of "beta".
    Do(edit, "PM_DO_PASTE");
    EXPECT_EQ(edit.GetText(), "gamma beta");
    // Qt writes bold text as font-weight:700 in its HTML, so this would show if the HTML on the
    // clipboard had been used.
    EXPECT_FALSE(edit.document()->toHtml().contains("font-weight:700"));
    edit.selectAll();
    Do(edit, "PM_DO_DELETE");
    EXPECT_EQ(edit.GetText(), "");
}

TEST(RichEditEx, TextKeepsFivePixelsFromTheLeftAndTopEdges)
{
    TRichEditEx edit;
    edit.resize(300, 200);
    edit.show();
    edit.SetText("text");
    // A cursor made from the document stands at its start, so its rectangle, in viewport
    // coordinates, gives the corner where the text begins.
    EXPECT_EQ(edit.cursorRect(QTextCursor(edit.document())).topLeft(), QPoint(5, 5));
    // A resize lays the text out anew, and the margin has to survive that.
    edit.resize(200, 100);
    EXPECT_EQ(edit.cursorRect(QTextCursor(edit.document())).topLeft(), QPoint(5, 5));
    EXPECT_EQ(edit.lineWrapMode(), QTextEdit::NoWrap);
}
