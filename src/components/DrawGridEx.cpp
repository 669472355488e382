#include "components/DrawGridEx.h"

#include <QApplication>
#include <QCursor>
#include <QHeaderView>
#include <QKeyEvent>
#include <QTimer>

#include "core/SourceInfo.h"
#include "core/Tracker.h"

namespace Components {
namespace {

bool IsEnter(const QKeyEvent* Event)
{
    return Event->key() == Qt::Key_Return || Event->key() == Qt::Key_Enter;
}

void RaiseCtrlEnter(TDrawGridEx* Grid, Qt::KeyboardModifiers Modifiers, void (TDrawGridEx::*CtrlEnter)(),
                    void (TDrawGridEx::*ShiftCtrlEnter)())
{
    if ((Modifiers & Qt::ShiftModifier) != 0)
        emit(Grid->*ShiftCtrlEnter)();
    else
        emit(Grid->*CtrlEnter)();
}

} // namespace

TDrawGridExEdit::TDrawGridExEdit(TDrawGridEx* Grid, QWidget* Parent) : QLineEdit(Parent), MGrid(Grid)
{
    PALVORO_TRACE("TDrawGridExEdit::TDrawGridExEdit");
    setFrame(false);
}

void TDrawGridExEdit::keyPressEvent(QKeyEvent* Event)
{
    PALVORO_TRACE("TDrawGridExEdit::KeyDown");
    const Qt::KeyboardModifiers mods = Event->modifiers();
    if (IsEnter(Event) && (mods & Qt::ControlModifier) != 0) {
        RaiseCtrlEnter(MGrid, mods, &TDrawGridEx::OnCtrlEnter, &TDrawGridEx::OnShiftCtrlEnter);
        Event->accept();
        return;
    }
    if (Event->key() == Qt::Key_Escape) {
        Event->accept();
        return;
    }
    if ((mods & Qt::ShiftModifier) == 0) {
        QLineEdit::keyPressEvent(Event);
        return;
    }
    // With Shift the rows above and below extend the grid's selection from inside the editor.
    MShiftHeld = true;
    switch (Event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown: QCoreApplication::sendEvent(MGrid, Event); break;
    default: QLineEdit::keyPressEvent(Event); break;
    }
    MShiftHeld = false;
}

void TDrawGridExEdit::keyReleaseEvent(QKeyEvent* Event)
{
    if (Event->key() == Qt::Key_Escape) {
        Event->accept();
        return;
    }
    QLineEdit::keyReleaseEvent(Event);
}

void TDrawGridExEdit::mouseReleaseEvent(QMouseEvent* Event)
{
    if (Event->button() == Qt::LeftButton) {
        MGrid->MMouseSelecting = false;
        MGrid->MLeftButtonDown = false;
    }
    QLineEdit::mouseReleaseEvent(Event);
}

TDrawGridExDelegate::TDrawGridExDelegate(TDrawGridEx* Grid) : QStyledItemDelegate(Grid), MGrid(Grid)
{
}

QWidget* TDrawGridExDelegate::createEditor(QWidget* Parent, const QStyleOptionViewItem&, const QModelIndex&) const
{
    TDrawGridExEdit* editor = MGrid->CreateEditor(Parent);
    if (const int limit = MGrid->GetEditLimit(); limit > 0)
        editor->setMaxLength(limit);
    return editor;
}

void TDrawGridExDelegate::paint(QPainter* Painter, const QStyleOptionViewItem& Option, const QModelIndex& Index) const
{
    QStyleOptionViewItem option(Option);
    if (!MGrid->ShowFocusRect())
        option.state &= ~QStyle::State_HasFocus;
    QStyledItemDelegate::paint(Painter, option, Index);
}

bool TDrawGridExDelegate::eventFilter(QObject* Editor, QEvent* Event)
{
    // Ctrl+Enter and Escape are the editor's own: they neither commit nor close it.
    if (Event->type() == QEvent::KeyPress || Event->type() == QEvent::KeyRelease) {
        const auto* key = static_cast<QKeyEvent*>(Event);
        if ((IsEnter(key) && (key->modifiers() & Qt::ControlModifier) != 0) || key->key() == Qt::Key_Escape)
            return false;
    }
    return QStyledItemDelegate::eventFilter(Editor, Event);
}

TDrawGridEx::TDrawGridEx(QWidget* Parent) : QTableView(Parent)
{
    PALVORO_TRACE("TDrawGridEx::TDrawGridEx");
    setItemDelegate(new TDrawGridExDelegate(this));
    setEditTriggers(EditKeyPressed | AnyKeyPressed | DoubleClicked);
    setSelectionBehavior(SelectItems);
    horizontalHeader()->viewport()->installEventFilter(this);
    verticalHeader()->viewport()->installEventFilter(this);
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this] {
        PALVORO_TRACE("TDrawGridEx::ColWidthsChanged");
        emit OnColWidthsChanged();
    });
    ApplyOptions();
}

void TDrawGridEx::setSelectionModel(QItemSelectionModel* Model)
{
    QTableView::setSelectionModel(Model);
    connect(Model, &QItemSelectionModel::selectionChanged, this, &TDrawGridEx::SelectionChanged);
}

void TDrawGridEx::SetOptions(int Value)
{
    MOptions = Value;
    ApplyOptions();
    if ((MOptions & goEditing) == 0)
        SetEditorModeOff();
}

void TDrawGridEx::ApplyOptions()
{
    setSelectionMode((MOptions & goRangeSelect) != 0 ? ContiguousSelection : SingleSelection);
    verticalHeader()->setSectionsMovable((MOptions & goRowMoving) != 0);
    horizontalHeader()->setSectionsMovable((MOptions & goColMoving) != 0);
}

void TDrawGridEx::SetShowFocusRect(bool Value)
{
    if (Value == MShowFocusRect)
        return;
    MShowFocusRect = Value;
    viewport()->update();
}

TGridRect TDrawGridEx::Selection() const
{
    TGridRect r;
    const QModelIndex current = currentIndex();
    if (current.isValid())
        r = {current.column(), current.row(), current.column(), current.row()};
    if (selectionModel() == nullptr)
        return r;
    const QModelIndexList selected = selectionModel()->selectedIndexes();
    if (selected.isEmpty())
        return r;
    r = {selected.first().column(), selected.first().row(), selected.first().column(), selected.first().row()};
    for (const QModelIndex& i : selected) {
        r.Left = std::min(r.Left, i.column());
        r.Right = std::max(r.Right, i.column());
        r.Top = std::min(r.Top, i.row());
        r.Bottom = std::max(r.Bottom, i.row());
    }
    return r;
}

bool TDrawGridEx::CanEditCell(int Col, int Row)
{
    PALVORO_TRACE("TDrawGridEx::CanEditCell");
    if (!isEnabled())
        return false;
    bool can = true;
    if (OnCanEditCell)
        OnCanEditCell(this, Col, Row, can);
    return can;
}

bool TDrawGridEx::CanShowPopupMenu(int Col, int Row)
{
    bool can = true;
    if (OnCanShowPopupMenu)
        OnCanShowPopupMenu(this, Col, Row, can);
    return can;
}

bool TDrawGridEx::HasMultiSelection() const
{
    PALVORO_TRACE("TDrawGridEx::HasMultiSelection");
    const TGridRect r = Selection();
    return r.Left != r.Right || r.Top != r.Bottom;
}

TDrawGridExEdit* TDrawGridEx::GetInplaceEditor() const
{
    PALVORO_TRACE("TDrawGridEx::GetInplaceEditor");
    const QModelIndex current = currentIndex();
    return current.isValid() ? qobject_cast<TDrawGridExEdit*>(indexWidget(current)) : nullptr;
}

TDrawGridExEdit* TDrawGridEx::CreateEditor(QWidget* Parent)
{
    PALVORO_TRACE("TDrawGridEx::CreateEditor");
    return new TDrawGridExEdit(this, Parent);
}

int TDrawGridEx::GetEditLimit()
{
    PALVORO_TRACE("TDrawGridEx::GetEditLimit");
    int limit = 0;
    if (OnGetEditLimit)
        OnGetEditLimit(this, Row(), Col(), limit);
    return limit;
}

void TDrawGridEx::SelectionChanged()
{
    PALVORO_TRACE("TDrawGridEx::SelectionChanged");
    emit OnSelectionChanged();
}

void TDrawGridEx::SetEditorModeOff()
{
    if (TDrawGridExEdit* editor = GetInplaceEditor()) {
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

void TDrawGridEx::SwitchEditingOn()
{
    MOptions |= goEditing;
    SetEditorModeOff();
}

void TDrawGridEx::HideEditField()
{
    PALVORO_TRACE("TDrawGridEx::HideEditField");
    MOptions &= ~goEditing;
    SetEditorModeOff();
}

void TDrawGridEx::ShowEditorLater()
{
    // Once the current operation has finished, as the grid shows an always-shown editor.
    QTimer::singleShot(0, this, [this] {
        const QModelIndex current = currentIndex();
        if ((MOptions & goEditing) != 0 && (MOptions & goAlwaysShowEditor) != 0 && current.isValid() &&
            !EditorShown() && state() != EditingState)
            edit(current);
    });
}

bool TDrawGridEx::edit(const QModelIndex& Index, EditTrigger Trigger, QEvent* Event)
{
    // The one rule: an editor only for a single selected cell that may be edited.
    if (!Index.isValid() || (MOptions & goEditing) == 0 || HasMultiSelection() || !CanEditCell(Index.column(), Index.row()))
        return false;
    return QTableView::edit(Index, Trigger, Event);
}

void TDrawGridEx::currentChanged(const QModelIndex& Current, const QModelIndex& Previous)
{
    PALVORO_TRACE("TDrawGridEx::SelectCell");
    const auto* previousEditor = Previous.isValid() ? qobject_cast<TDrawGridExEdit*>(indexWidget(Previous)) : nullptr;
    const bool extendingFromEditor = previousEditor != nullptr && previousEditor->ShiftHeld();
    QTableView::currentChanged(Current, Previous);
    if (!Current.isValid())
        return;
    const int col = Current.column(), row = Current.row();
    if (extendingFromEditor)
        HideEditField();
    else if (MShiftHeld || !CanEditCell(col, row) || (MOptions & goAlwaysShowEditor) == 0)
        HideEditField();
    else if (!MMouseSelecting && !HasMultiSelection() && CanEditCell(col, row))
        SwitchEditingOn();
    if ((MOptions & goEditing) != 0)
        ShowEditorLater();
    SelectionChanged();
}

void TDrawGridEx::focusInEvent(QFocusEvent* Event)
{
    PALVORO_TRACE("TDrawGridEx::DoEnter");
    QTableView::focusInEvent(Event);
    if (MMouseSelecting)
        return;
    if (CanEditCell(Col(), Row())) {
        SwitchEditingOn();
        SelectionChanged();
        ShowEditorLater();
    } else {
        MOptions &= ~goEditing;
    }
}

void TDrawGridEx::focusOutEvent(QFocusEvent* Event)
{
    PALVORO_TRACE("TDrawGridEx::DoExit");
    // Focus going into the grid's own editor is no exit.
    const QWidget* focus = QApplication::focusWidget();
    if (focus == nullptr || !isAncestorOf(focus))
        SetEditorModeOff();
    QTableView::focusOutEvent(Event);
}

void TDrawGridEx::keyPressEvent(QKeyEvent* Event)
{
    PALVORO_TRACE("TDrawGridEx::KeyDown");
    const Qt::KeyboardModifiers mods = Event->modifiers();
    if (IsEnter(Event) && (mods & Qt::ControlModifier) != 0)
        RaiseCtrlEnter(this, mods, &TDrawGridEx::OnCtrlEnter, &TDrawGridEx::OnShiftCtrlEnter);
    if ((mods & Qt::ShiftModifier) != 0)
        MShiftHeld = true;
    if (Event->key() == Qt::Key_Escape)
        EndMoving();
    if (MState == gsRowMoving || MState == gsColMoving) {
        Event->accept();
        return;
    }
    QTableView::keyPressEvent(Event);
    MShiftHeld = false;
}

void TDrawGridEx::keyReleaseEvent(QKeyEvent* Event)
{
    PALVORO_TRACE("TDrawGridEx::KeyUp");
    if (MState == gsRowMoving || MState == gsColMoving)
        return;
    QTableView::keyReleaseEvent(Event);
    if (!HasMultiSelection() && (MOptions & goEditing) == 0 && CanEditCell(Col(), Row())) {
        SwitchEditingOn();
        if ((MOptions & goAlwaysShowEditor) != 0)
            ShowEditorLater();
    }
}

void TDrawGridEx::mousePressEvent(QMouseEvent* Event)
{
    PALVORO_TRACE("TDrawGridEx::MouseDown");
    const QPoint pos = Event->position().toPoint();
    const QModelIndex cell = indexAt(pos);
    if (Event->button() != Qt::LeftButton) {
        if (CanShowPopupMenu(cell.column(), cell.row())) {
            QTableView::mousePressEvent(Event);
            return;
        }
        // No menu for this cell: the press selects as a left press does.
        QMouseEvent left(Event->type(), Event->position(), Event->globalPosition(), Qt::LeftButton, Qt::LeftButton,
                         Event->modifiers());
        mousePressEvent(&left);
        MLeftButtonDown = false;
        MMouseSelecting = false;
        return;
    }
    MLeftButtonDown = true;
    MMouseSelecting = true;
    if (!cell.isValid()) {
        QTableView::mousePressEvent(Event);
        return;
    }
    const QRect r = visualRect(cell);
    const bool atRight = r.right() >= viewport()->width() && r.left() > 0;
    const bool atBottom = r.bottom() >= viewport()->height() && r.top() > 0;
    if (atRight || atBottom) {
        // The partly visible last column or row comes into view under the pointer; no selection starts.
        scrollTo(cell);
        setCurrentIndex(cell);
        const QPoint centre = viewport()->mapToGlobal(visualRect(cell).center());
        QPoint pointer = QCursor::pos();
        if (atRight)
            pointer.setX(centre.x());
        if (atBottom)
            pointer.setY(centre.y());
        QCursor::setPos(pointer);
        return;
    }
    if (currentIndex().isValid())
        selectionModel()->select(currentIndex(), QItemSelectionModel::ClearAndSelect);
    MLastSelection = Selection();
    const bool editable = cell == currentIndex() && !HasMultiSelection() && CanEditCell(cell.column(), cell.row());
    if (editable && (MOptions & goEditing) != 0 && !EditorShown()) {
        if (edit(cell, AllEditTriggers, nullptr)) {
            // The caret lands where the user clicked.
            if (TDrawGridExEdit* editor = GetInplaceEditor()) {
                const QPointF at = editor->mapFrom(viewport(), pos);
                const QPointF global = editor->mapToGlobal(at);
                QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
                QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
                QCoreApplication::sendEvent(editor, &press);
                QCoreApplication::sendEvent(editor, &release);
            }
            return;
        }
    } else if (!editable || (MOptions & goEditing) == 0) {
        SetEditorModeOff();
    }
    if (!editable)
        HideEditField();
    QTableView::mousePressEvent(Event);
}

void TDrawGridEx::mouseMoveEvent(QMouseEvent* Event)
{
    PALVORO_TRACE("TDrawGridEx::MouseMove");
    QTableView::mouseMoveEvent(Event);
}

void TDrawGridEx::mouseReleaseEvent(QMouseEvent* Event)
{
    PALVORO_TRACE("TDrawGridEx::MouseUp");
    const QModelIndex cell = indexAt(Event->position().toPoint());
    if (!HasMultiSelection() && cell.isValid() && CanEditCell(cell.column(), cell.row()) && (MOptions & goEditing) == 0)
        SwitchEditingOn();
    QTableView::mouseReleaseEvent(Event);
    if (Event->button() == Qt::LeftButton) {
        MMouseSelecting = false;
        MLeftButtonDown = false;
    }
}

bool TDrawGridEx::viewportEvent(QEvent* Event)
{
    if (Event->type() == QEvent::ContextMenu) {
        const auto* menu = static_cast<QContextMenuEvent*>(Event);
        const QModelIndex cell = menu->reason() == QContextMenuEvent::Mouse ? indexAt(menu->pos()) : currentIndex();
        if (!CanShowPopupMenu(cell.column(), cell.row())) {
            Event->accept();
            return true;
        }
    }
    return QTableView::viewportEvent(Event);
}

bool TDrawGridEx::HeaderPress(QHeaderView* Header, QMouseEvent* Event)
{
    const int index = Header->logicalIndexAt(Event->position().toPoint());
    if (index < 0)
        return false;
    bool canMove = true;
    if (Header == verticalHeader()) {
        if (OnCanMoveRow)
            OnCanMoveRow(this, index, canMove);
        if ((MOptions & goRowMoving) != 0 && !canMove) {
            MRowMovingSuspended = true;
            Header->setSectionsMovable(false);
        }
    } else {
        if (OnCanMoveCol)
            OnCanMoveCol(this, index, canMove);
        if ((MOptions & goColMoving) != 0 && !canMove) {
            MColMovingSuspended = true;
            Header->setSectionsMovable(false);
        }
    }
    if (Header->sectionsMovable()) {
        MMovingHeader = Header;
        MHeaderPressPos = Event->position().toPoint();
    }
    return false;
}

void TDrawGridEx::HeaderRelease(QHeaderView* Header)
{
    if (MRowMovingSuspended) {
        MRowMovingSuspended = false;
        verticalHeader()->setSectionsMovable((MOptions & goRowMoving) != 0);
    }
    if (MColMovingSuspended) {
        MColMovingSuspended = false;
        horizontalHeader()->setSectionsMovable((MOptions & goColMoving) != 0);
    }
    if (Header == MMovingHeader)
        MMovingHeader = nullptr;
    MState = gsNormal;
}

void TDrawGridEx::EndMoving()
{
    if (MMovingHeader != nullptr && MState != gsNormal) {
        // Back to where the drag began, then let go: the section stays where it was.
        QHeaderView* header = MMovingHeader;
        QWidget* target = header->viewport();
        const QPointF at(MHeaderPressPos);
        const QPointF global = target->mapToGlobal(at);
        QMouseEvent move(QEvent::MouseMove, at, global, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &move);
        QCoreApplication::sendEvent(target, &release);
    }
    MState = gsNormal;
    MMovingHeader = nullptr;
    viewport()->update();
    horizontalHeader()->viewport()->update();
    verticalHeader()->viewport()->update();
}

bool TDrawGridEx::eventFilter(QObject* Watched, QEvent* Event)
{
    QHeaderView* header = Watched == horizontalHeader()->viewport() ? horizontalHeader()
                          : Watched == verticalHeader()->viewport() ? verticalHeader()
                                                                    : nullptr;
    const QEvent::Type type = Event->type();
    const bool mouseEvent =
        type == QEvent::MouseButtonPress || type == QEvent::MouseMove || type == QEvent::MouseButtonRelease;
    if (header != nullptr && mouseEvent) {
        auto* mouse = static_cast<QMouseEvent*>(Event);
        switch (type) {
        case QEvent::MouseButtonPress:
            if (mouse->button() == Qt::LeftButton)
                HeaderPress(header, mouse);
            break;
        case QEvent::MouseMove:
            if (header == MMovingHeader && (mouse->buttons() & Qt::LeftButton) != 0 &&
                (mouse->position().toPoint() - MHeaderPressPos).manhattanLength() >= QApplication::startDragDistance())
                MState = header == verticalHeader() ? gsRowMoving : gsColMoving;
            break;
        case QEvent::MouseButtonRelease:
            if (mouse->button() == Qt::LeftButton)
                HeaderRelease(header);
            break;
        default: break;
        }
    }
    return QTableView::eventFilter(Watched, Event);
}

} // namespace Components
