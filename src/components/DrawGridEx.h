#pragma once
// A table view for grids whose cells are edited in place while several cells can be selected:
// the in-place editor opens only while exactly one cell is selected and that cell may be edited;
// extending the selection with Shift never opens it; a press on a header asks whether its row or
// column may be moved; a press on the partly visible last column or row scrolls it into view and
// puts the pointer on it; the context menu can be refused per cell; Ctrl+Enter and
// Shift+Ctrl+Enter raise signals in the grid and its editor alike; every change of the selection
// raises OnSelectionChanged; the focus rectangle can be switched off. Headers are the fixed cells.
#include <QLineEdit>
#include <QStyledItemDelegate>
#include <QTableView>

#include <functional>

namespace Components {

class TDrawGridEx;

// The in-place editor. Line breaks and Escape are not taken; Ctrl+Enter raises the grid's signals.
class TDrawGridExEdit : public QLineEdit {
    Q_OBJECT
public:
    TDrawGridExEdit(TDrawGridEx* Grid, QWidget* Parent);
    bool ShiftHeld() const { return MShiftHeld; }

protected:
    void keyPressEvent(QKeyEvent* Event) override;
    void keyReleaseEvent(QKeyEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;

private:
    TDrawGridEx* MGrid;
    bool MShiftHeld = false;
};

class TDrawGridExDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit TDrawGridExDelegate(TDrawGridEx* Grid);
    QWidget* createEditor(QWidget* Parent, const QStyleOptionViewItem& Option, const QModelIndex& Index) const override;
    void paint(QPainter* Painter, const QStyleOptionViewItem& Option, const QModelIndex& Index) const override;

protected:
    bool eventFilter(QObject* Editor, QEvent* Event) override;

private:
    TDrawGridEx* MGrid;
};

// A rectangle of cells, columns Left..Right and rows Top..Bottom.
struct TGridRect {
    int Left = -1, Top = -1, Right = -1, Bottom = -1;
    bool operator==(const TGridRect&) const = default;
};

class TDrawGridEx : public QTableView {
    Q_OBJECT
public:
    enum TGridOption {
        goEditing = 1,
        goAlwaysShowEditor = 2,
        goRowMoving = 4,
        goColMoving = 8,
        goRangeSelect = 16,
    };
    enum TGridState { gsNormal, gsRowMoving, gsColMoving };

    using TGetEditLimitEvent = std::function<void(TDrawGridEx* Sender, int Row, int Col, int& EditLimit)>;
    using TCanMoveEvent = std::function<void(TDrawGridEx* Sender, int Index, bool& CanMove)>;
    using TCanCellEvent = std::function<void(TDrawGridEx* Sender, int Col, int Row, bool& Can)>;

    explicit TDrawGridEx(QWidget* Parent = nullptr);

    TGetEditLimitEvent OnGetEditLimit;
    TCanMoveEvent OnCanMoveRow;
    TCanMoveEvent OnCanMoveCol;
    TCanCellEvent OnCanEditCell;
    TCanCellEvent OnCanShowPopupMenu;

    int Options() const { return MOptions; }
    void SetOptions(int Value);
    bool ShowFocusRect() const { return MShowFocusRect; }
    void SetShowFocusRect(bool Value);
    TGridState GridState() const { return MState; }

    int Col() const { return currentIndex().isValid() ? currentIndex().column() : -1; }
    int Row() const { return currentIndex().isValid() ? currentIndex().row() : -1; }
    TGridRect Selection() const;

    bool CanEditCell(int Col, int Row);
    bool CanShowPopupMenu(int Col, int Row);
    bool HasMultiSelection() const;
    void HideEditField();
    TDrawGridExEdit* GetInplaceEditor() const;
    virtual TDrawGridExEdit* CreateEditor(QWidget* Parent);
    int GetEditLimit();
    bool EditorShown() const { return GetInplaceEditor() != nullptr; }
    // Closes the editor, keeping what was typed.
    void SetEditorModeOff();
    using QTableView::edit;

    void setSelectionModel(QItemSelectionModel* Model) override;

signals:
    void OnCtrlEnter();
    void OnShiftCtrlEnter();
    void OnSelectionChanged();
    void OnColWidthsChanged();

protected:
    virtual void SelectionChanged();
    bool edit(const QModelIndex& Index, EditTrigger Trigger, QEvent* Event) override;
    void currentChanged(const QModelIndex& Current, const QModelIndex& Previous) override;
    void focusInEvent(QFocusEvent* Event) override;
    void focusOutEvent(QFocusEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;
    void keyReleaseEvent(QKeyEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseMoveEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;
    bool viewportEvent(QEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    friend class TDrawGridExEdit;
    void SwitchEditingOn();
    void ShowEditorLater();
    void ApplyOptions();
    bool HeaderPress(QHeaderView* Header, QMouseEvent* Event);
    void HeaderRelease(QHeaderView* Header);
    void EndMoving();

    int MOptions = goRangeSelect;
    TGridRect MLastSelection;
    bool MRowMovingSuspended = false;
    bool MColMovingSuspended = false;
    bool MShowFocusRect = true;
    bool MLeftButtonDown = false;
    bool MMouseSelecting = false;
    bool MShiftHeld = false;
    TGridState MState = gsNormal;
    QHeaderView* MMovingHeader = nullptr;
    QPoint MHeaderPressPos;
    bool MInCurrentChanged = false;
};

} // namespace Components
