#pragma once
// A text edit for plain, indented text: a new line takes over the blanks that start the line above
// it; Enter, Ctrl+Enter and Shift+Ctrl+Enter raise signals of their own (Ctrl+Enter inserts
// nothing); text set by the program raises no OnChange; the text keeps 5 pixels from the left and
// top edges; no wrapping. A container asks through command events whether Select All, Cut, Copy,
// Paste and Delete are possible and has them done.
#include <QEvent>
#include <QTextEdit>

#include <string>

namespace Components {

// The event type of a command message: the same number for the same name in the whole process.
QEvent::Type RegisterEditMessage(const std::string& Name);

// A command message: "RM_CAN_…" sets *Possible to true when the command is possible and leaves it
// unchanged otherwise; "PM_DO_…" carries nothing.
class TEditCommandEvent : public QEvent {
public:
    explicit TEditCommandEvent(QEvent::Type Type, bool* Possible = nullptr) : QEvent(Type), Possible(Possible) {}
    bool* Possible;
};

class TRichEditEx : public QTextEdit {
    Q_OBJECT
public:
    explicit TRichEditEx(QWidget* Parent = nullptr);

    void SetText(const QString& Text);
    QString GetText() const;
    int GetSelLength() const;
    // The line (from 0) and column (from 0) of the selection's start.
    int GetSelLine() const;
    int GetSelCol() const;
    // Replaces the selection with the clipboard's text, as plain text; nothing when read-only.
    void PasteFromClipboard();
    void SetEditRect();

signals:
    void OnChange();
    void OnEnterKey();
    void OnCtrlEnter();
    void OnShiftCtrlEnter();

protected:
    bool event(QEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;

private:
    void Change();
    void SmartIndent();
    bool ClipboardHasText() const;

    QEvent::Type MCanSelectAll, MDoSelectAll, MCanCut, MDoCut, MCanCopy, MDoCopy, MCanPaste, MDoPaste, MCanDelete,
        MDoDelete;
    bool MSettingText = false;
};

} // namespace Components
