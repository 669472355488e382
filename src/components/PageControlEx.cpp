/*
 * Extends QTabWidget with a tab row that can be hidden, a removable page border and tabs drawn by
 * the control. The tab bar hands presses and, when owner-drawn, painting to the control, which
 * calls OnDrawTab or draws the tab itself. Changes of tabs, border or size go through
 * AdjustPageArea: Qt lays out first, then, without a border, the page stack is stretched over the
 * free area. An event filter restores that area when the stack is moved otherwise, and MAdjusting
 * keeps the two from re-entering each other.
 */
#include "components/PageControlEx.h"

#include <QCursor>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QStackedWidget>

#include "components/MouseUtils.h"

namespace Components {

TPageControlExTabBar::TPageControlExTabBar(TPageControlEx* Control) : QTabBar(Control), MControl(Control)
{
}

void TPageControlExTabBar::paintEvent(QPaintEvent* Event)
{
    if (!MControl->OwnerDraw()) {
        QTabBar::paintEvent(Event);
        return;
    }
    QPainter painter(this);
    for (int i = 0; i < count(); ++i) {
        const QRect r = tabRect(i);
        if (!r.intersects(Event->rect()))
            continue;
        painter.save();
        // Keeps a drawing handler from painting over the neighbouring tabs; the save and restore
        // undo whatever painter state it leaves.
        painter.setClipRect(r);
        MControl->DrawTab(painter, i, r, i == currentIndex());
        painter.restore();
    }
}

void TPageControlExTabBar::mousePressEvent(QMouseEvent* Event)
{
    // Recorded before Qt handles the press, so a repaint this causes already knows the pressed
    // tab.
    MControl->MouseDown(Event->position().toPoint());
    QTabBar::mousePressEvent(Event);
}

void TPageControlExTabBar::mouseReleaseEvent(QMouseEvent* Event)
{
    MControl->MouseUp();
    QTabBar::mouseReleaseEvent(Event);
    // The pressed look depends on state just cleared, so the row is repainted even if the current
    // tab did not change.
    update();
}

TPageControlEx::TPageControlEx(QWidget* Parent) : QTabWidget(Parent), MTabBar(new TPageControlExTabBar(this))
{
    setTabBar(MTabBar);
    // The stack is QTabWidget's internal child, found by its type; it may be null, hence the
    // checks wherever it is used.
    MStack = findChild<QStackedWidget*>(QString(), Qt::FindDirectChildrenOnly);
    if (MStack != nullptr)
        MStack->installEventFilter(this);
}

void TPageControlEx::SetTabsVisible(bool Value)
{
    if (Value == MTabsVisible)
        return;
    MTabsVisible = Value;
    // Hiding the tabs also drops the border, and showing them again does not bring it back.
    if (!Value)
        MBorderVisible = false;
    MTabBar->setVisible(Value);
    AdjustPageArea();
}

void TPageControlEx::SetBorderVisible(bool Value)
{
    if (Value == MBorderVisible)
        return;
    MBorderVisible = Value;
    AdjustPageArea();
}

void TPageControlEx::SetOwnerDraw(bool Value)
{
    if (Value == MOwnerDraw)
        return;
    MOwnerDraw = Value;
    MTabBar->update();
}

bool TPageControlEx::HasIndicator(int TabIndex)
{
    bool has = false;
    if (OnHasIndicator)
        OnHasIndicator(this, TabIndex, has);
    return has;
}

void TPageControlEx::MouseDown(const QPoint& Pos)
{
    // A position outside every tab gives -1, the same value MouseUp sets for no pressed tab.
    MPressedTab = MTabBar->tabAt(Pos);
}

void TPageControlEx::MouseUp()
{
    MPressedTab = -1;
}

QRect TPageControlEx::PageArea() const
{
    if (MBorderVisible)
        return MStack != nullptr ? MStack->geometry() : rect();
    QRect area = rect();
    // QRect edges are inclusive, hence the steps by one: a bar on top covering y 0 to 23 has
    // bottom 23, so the pages start at 24.
    if (MTabsVisible && !MTabBar->isHidden()) {
        const QRect bar = MTabBar->geometry();
        switch (tabPosition()) {
        case North: area.setTop(bar.bottom() + 1); break;
        case South: area.setBottom(bar.top() - 1); break;
        case West: area.setLeft(bar.right() + 1); break;
        case East: area.setRight(bar.left() - 1); break;
        }
    }
    return area;
}

void TPageControlEx::AdjustPageArea()
{
    if (MAdjusting)
        return;
    MAdjusting = true;
    // Qt's own layout first: with the border it stands, without it the pages take the rest.
    QResizeEvent event(size(), size());
    // Called directly with equal old and new sizes, this makes Qt redo its layout without a real
    // resize and without running the override below.
    QTabWidget::resizeEvent(&event);
    if (!MBorderVisible && MStack != nullptr)
        MStack->setGeometry(PageArea());
    MAdjusting = false;
    update();
}

bool TPageControlEx::eventFilter(QObject* Watched, QEvent* Event)
{
    // setGeometry itself sends move and resize events; the flag and the comparison with the wanted
    // area stop them from looping.
    if (Watched == MStack && !MBorderVisible && !MAdjusting &&
        (Event->type() == QEvent::Move || Event->type() == QEvent::Resize) && MStack->geometry() != PageArea()) {
        MAdjusting = true;
        MStack->setGeometry(PageArea());
        MAdjusting = false;
    }
    return QTabWidget::eventFilter(Watched, Event);
}

void TPageControlEx::paintEvent(QPaintEvent* Event)
{
    // Without a border nothing but the pages and the tab row shows.
    if (MBorderVisible)
        QTabWidget::paintEvent(Event);
}

void TPageControlEx::resizeEvent(QResizeEvent* Event)
{
    QTabWidget::resizeEvent(Event);
    AdjustPageArea();
}

void TPageControlEx::showEvent(QShowEvent* Event)
{
    QTabWidget::showEvent(Event);
    // The chosen tab visibility is applied again after Qt's own handling, before the page area is
    // worked out from it.
    MTabBar->setVisible(MTabsVisible);
    AdjustPageArea();
}

void TPageControlEx::tabInserted(int Index)
{
    QTabWidget::tabInserted(Index);
    MTabBar->setVisible(MTabsVisible);
    AdjustPageArea();
}

void TPageControlEx::DrawTab(QPainter& Canvas, int TabIndex, const QRect& Rect, bool Active)
{
    if (OnDrawTab) {
        OnDrawTab(this, Canvas, TabIndex, Rect, Active);
        return;
    }
    const QPalette& pal = palette();
    const QColor face = pal.color(QPalette::Button);
    if (Active) {
        // The checkered look of a pushed flat button, aligned to the tab bar's own pixels.
        QImage pattern(2, 2, QImage::Format_RGB32);
        const QColor light = pal.color(QPalette::Light);
        pattern.setPixelColor(0, 0, face);
        pattern.setPixelColor(1, 1, face);
        pattern.setPixelColor(0, 1, light);
        pattern.setPixelColor(1, 0, light);
        Canvas.save();
        Canvas.setBrushOrigin(0, 0);
        Canvas.fillRect(Rect, QBrush(pattern));
        Canvas.restore();
    }
    QRect r = Rect;
    // The tab looks pressed only while the cursor is on it: dragging off with the button held
    // raises it again.
    const bool pressed = IsLeftMouseButtonDown() && MPressedTab == TabIndex &&
                         MTabBar->tabAt(MTabBar->mapFromGlobal(QCursor::pos())) == TabIndex;
    // Moving only the left and top edges by 2 shifts the centred text by 1 pixel right and down;
    // the background still fills the whole Rect.
    if (Active || pressed)
        r.adjust(2, 2, 0, 0);
    if (!Active)
        Canvas.fillRect(Rect, face);
    if (HasIndicator(TabIndex)) {
        const int m = r.top() + r.height() / 2;
        // A round dot filling the 7 by 7 box from (left + 2, m - 6), row by row, the same on
        // every paint device.
        static const int halfWidths[7] = {1, 2, 3, 3, 3, 2, 1};
        // With r at left 0, top 0 and height 24, m is 12 and cx is 5: the rows run from y 6 to 12
        // and the widest cover x 2 to 8.
        const int cx = r.left() + 5;
        for (int row = 0; row < 7; ++row)
            Canvas.fillRect(QRect(cx - halfWidths[row], m - 6 + row, 2 * halfWidths[row] + 1, 1), QColor(0, 128, 0));
        // The text is centred in what remains, starting two clear pixels after the dot's widest
        // row.
        r.setLeft(r.left() + 11);
    }
    // Raising just the top edge makes the box one pixel taller, which lifts the centred text by
    // half a pixel before rounding.
    r.setTop(r.top() - 1);
    Canvas.save();
    Canvas.setFont(font());
    Canvas.setPen(pal.color(QPalette::ButtonText));
    Canvas.drawText(r, Qt::AlignCenter | Qt::TextSingleLine, MTabBar->tabText(TabIndex));
    Canvas.restore();
}

} // namespace Components
