/*
 * Opens yes/no, warning and error boxes through the installed message box handler and checks what
 * each one shows and returns. Each call blocks until its box is closed, so a zero timer is queued
 * beforehand. It fires inside the box's own event loop, records what is shown and presses Enter.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "components/MessageBoxHandler.h"
#include "core/MessageBoxes.h"

namespace {

// Presses Enter in the message box once it is open; returns what the box showed.
struct TBoxSeen {
    QString Title;
    QString Text;
    QMessageBox::Icon Icon = QMessageBox::NoIcon;
    QString DefaultButton;
};

void PressEnterInNextBox(TBoxSeen& Seen)
{
    // Seen is written only when the timer fires, so it must stay alive until the box has closed.
    QTimer::singleShot(0, [&Seen] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // With no message box modal yet, the timer queues itself again until one is open.
        if (box == nullptr) {
            PressEnterInNextBox(Seen);
            return;
        }
        // Read before the key press, because Enter closes the box.
        Seen = {box->windowTitle(), box->text(), box->icon(),
                box->defaultButton() != nullptr ? box->defaultButton()->text() : QString()};
        QTest::keyClick(box, Qt::Key_Return);
    });
}

} // namespace

TEST(MessageBoxHandler, EnterTakesTheDefaultButton)
{
    Components::InstallMessageBoxHandler();
    struct TCase {
        bool DefaultYes;
        bool Answer;
    };
    for (const TCase c : {TCase{true, true}, TCase{false, false}}) {
        TBoxSeen seen;
        PressEnterInNextBox(seen);
        EXPECT_EQ(AskYesNo("Überschreiben?", "Export", c.DefaultYes), c.Answer);
        EXPECT_EQ(seen.Title, QString::fromUtf8("Export"));
        EXPECT_EQ(seen.Text, QString::fromUtf8("Überschreiben?"));
        EXPECT_EQ(seen.Icon, QMessageBox::Question);
    }
    TBoxSeen seen;
    PressEnterInNextBox(seen);
    EXPECT_EQ(ShowWarningMessage("<b>not bold</b>", "Warning"), MessageBoxes::IdOk);
    EXPECT_EQ(seen.Icon, QMessageBox::Warning);
    PressEnterInNextBox(seen);
    ShowErrorMessage("Failed", "Export");
    EXPECT_EQ(seen.Icon, QMessageBox::Critical);
    MessageBoxes::SetMessageBoxHandler({});
}
