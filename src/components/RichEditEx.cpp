#include "components/RichEditEx.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMimeData>
#include <QTextBlock>
#include <QTextFrame>

#include <map>
#include <mutex>

namespace Components {

QEvent::Type RegisterEditMessage(const std::string& Name)
{
    static std::mutex lock;
    static std::map<std::string, QEvent::Type> numbers;
    const std::lock_guard<std::mutex> guard(lock);
    auto it = numbers.find(Name);
    if (it == numbers.end())
        it = numbers.emplace(Name, static_cast<QEvent::Type>(QEvent::registerEventType())).first;
    return it->second;
}

TRichEditEx::TRichEditEx(QWidget* Parent)
    : QTextEdit(Parent),
      MCanSelectAll(RegisterEditMessage("RM_CAN_SELECTALL")),
      MDoSelectAll(RegisterEditMessage("PM_DO_SELECTALL")),
      MCanCut(RegisterEditMessage("RM_CAN_CUT")),
      MDoCut(RegisterEditMessage("PM_DO_CUT")),
      MCanCopy(RegisterEditMessage("RM_CAN_COPY")),
      MDoCopy(RegisterEditMessage("PM_DO_COPY")),
      MCanPaste(RegisterEditMessage("RM_CAN_PASTE")),
      MDoPaste(RegisterEditMessage("PM_DO_PASTE")),
      MCanDelete(RegisterEditMessage("RM_CAN_DELETE")),
      MDoDelete(RegisterEditMessage("PM_DO_DELETE"))
{
    setLineWrapMode(QTextEdit::NoWrap);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    connect(this, &QTextEdit::textChanged, this, &TRichEditEx::Change);
    SetEditRect();
}

void TRichEditEx::SetEditRect()
{
    // The text starts 5 pixels from the left and top edges and runs to the right and bottom ones.
    QTextDocument* doc = document();
    const bool settingText = MSettingText;
    MSettingText = true;
    doc->setDocumentMargin(0);
    QTextFrameFormat format = doc->rootFrame()->frameFormat();
    if (format.leftMargin() != 5 || format.topMargin() != 5 || format.rightMargin() != 0 || format.bottomMargin() != 0) {
        format.setLeftMargin(5);
        format.setTopMargin(5);
        format.setRightMargin(0);
        format.setBottomMargin(0);
        doc->rootFrame()->setFrameFormat(format);
    }
    MSettingText = settingText;
}

void TRichEditEx::SetText(const QString& Text)
{
    MSettingText = true;
    setPlainText(Text);
    MSettingText = false;
    SetEditRect();
}

QString TRichEditEx::GetText() const
{
    return toPlainText();
}

void TRichEditEx::Change()
{
    if (!MSettingText)
        emit OnChange();
}

int TRichEditEx::GetSelLength() const
{
    const QTextCursor cursor = textCursor();
    const int length = static_cast<int>(toPlainText().size());
    return std::min(cursor.selectionEnd(), length) - cursor.selectionStart();
}

int TRichEditEx::GetSelLine() const
{
    return document()->findBlock(textCursor().selectionStart()).blockNumber();
}

int TRichEditEx::GetSelCol() const
{
    // Counted from the line that holds the selection's start, so that line and column name the
    // same place also when the caret ends a selection further down.
    const int start = textCursor().selectionStart();
    return start - document()->findBlock(start).position();
}

bool TRichEditEx::ClipboardHasText() const
{
    const QMimeData* data = QApplication::clipboard()->mimeData();
    return data != nullptr && data->hasText();
}

void TRichEditEx::PasteFromClipboard()
{
    if (isReadOnly())
        return;
    textCursor().insertText(QApplication::clipboard()->text());
}

bool TRichEditEx::event(QEvent* Event)
{
    const QEvent::Type type = Event->type();
    if (type >= QEvent::User && type <= QEvent::MaxUser) {
        auto* command = static_cast<TEditCommandEvent*>(Event);
        auto answer = [command](bool Possible) {
            if (Possible && command->Possible != nullptr)
                *command->Possible = true;
            return true;
        };
        const bool selection = textCursor().hasSelection();
        if (type == MCanSelectAll)
            return answer(true);
        if (type == MDoSelectAll) {
            selectAll();
            return true;
        }
        if (type == MCanCut)
            return answer(!isReadOnly() && selection);
        if (type == MDoCut) {
            if (!isReadOnly())
                cut();
            return true;
        }
        if (type == MCanCopy)
            return answer(selection);
        if (type == MDoCopy) {
            copy();
            return true;
        }
        if (type == MCanPaste)
            return answer(!isReadOnly() && ClipboardHasText());
        if (type == MDoPaste) {
            // Possible means done: paste the clipboard's text.
            PasteFromClipboard();
            return true;
        }
        if (type == MCanDelete)
            return answer(!isReadOnly() && selection);
        if (type == MDoDelete) {
            if (!isReadOnly())
                textCursor().removeSelectedText();
            return true;
        }
    }
    return QTextEdit::event(Event);
}

void TRichEditEx::keyPressEvent(QKeyEvent* Event)
{
    const bool enter = Event->key() == Qt::Key_Return || Event->key() == Qt::Key_Enter;
    if (!enter) {
        QTextEdit::keyPressEvent(Event);
        return;
    }
    const Qt::KeyboardModifiers mods = Event->modifiers();
    const bool ctrl = (mods & Qt::ControlModifier) != 0;
    if (ctrl && (mods & Qt::ShiftModifier) != 0)
        emit OnShiftCtrlEnter();
    else if (ctrl)
        emit OnCtrlEnter();
    else
        emit OnEnterKey();
    if (ctrl) {
        // Ctrl+Enter inserts nothing.
        Event->accept();
        return;
    }
    if (isReadOnly()) {
        QTextEdit::keyPressEvent(Event);
        return;
    }
    // One paragraph break (Shift+Enter too, for plain text), then the indentation.
    setUpdatesEnabled(false);
    textCursor().insertBlock();
    SmartIndent();
    setUpdatesEnabled(true);
    ensureCursorVisible();
    Event->accept();
}

void TRichEditEx::SmartIndent()
{
    const int line = GetSelLine();
    if (line <= 0)
        return;
    const QString above = document()->findBlockByNumber(line - 1).text();
    int count = 0;
    while (count < above.size() && QStringView(u" \t\n\v\f\r").contains(above[count]))
        ++count;
    if (count > 0)
        textCursor().insertText(QString(count, QLatin1Char(' ')));
}

void TRichEditEx::resizeEvent(QResizeEvent* Event)
{
    QTextEdit::resizeEvent(Event);
    SetEditRect();
}

} // namespace Components
