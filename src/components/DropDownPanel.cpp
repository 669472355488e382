#include "components/DropDownPanel.h"

#include <QApplication>
#include <QBitmap>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>


namespace Components {
namespace {

// A solid black arrow on a 32 by 32 cursor: a shaft 5 wide and 12 long, a head 13 wide and 7
// deep, the hot spot on the tip. Drawn pointing up, then rotated.
QCursor DirectionCursor(int QuarterTurns)
{
    QBitmap shape(32, 32);
    shape.fill(Qt::color0);
    {
        QPainter painter(&shape);
        painter.setPen(Qt::color1);
        painter.setBrush(Qt::color1);
        painter.translate(16, 16);
        painter.rotate(90.0 * QuarterTurns);
        painter.translate(-16, -16);
        const QPoint head[3] = {QPoint(16, 6), QPoint(9, 13), QPoint(23, 13)};
        painter.drawPolygon(head, 3);
        painter.drawRect(14, 13, 4, 11);
    }
    static const QPoint tips[4] = {QPoint(16, 6), QPoint(25, 16), QPoint(16, 25), QPoint(6, 16)};
    const QPoint tip = tips[QuarterTurns % 4];
    return QCursor(shape, shape, tip.x(), tip.y());
}

} // namespace

TDropDownPanel::TDropDownPanel(QWidget* Parent) : QWidget(Parent), MContent(new QWidget(this))
{
    // Up 0, right 1, down 2, left 3 quarter turns, stored by direction.
    MCursors[drLeft] = DirectionCursor(3);
    MCursors[drRight] = DirectionCursor(1);
    MCursors[drUp] = DirectionCursor(0);
    MCursors[drDown] = DirectionCursor(2);
    auto* layout = new QVBoxLayout(MContent);
    layout->setContentsMargins(0, 0, 0, 0);
    setMouseTracking(true);
    MHintState = Hint().DefaultState();
    MHintState.ShowDelay = 200;
    MHintState.HideDelay = 2000;
    MHintState.OnShow = [this](THint*) { MHintArmed = false; };
    MHintState.OnLeaveArea = [this](THint*) { MHintArmed = true; };
    // The controller's own view of the buttons, the one that refused the request.
    MHintState.OnCancel = [this](THint* Sender) {
        if (Sender->AnyButtonDown())
            MHintArmed = false;
    };
    MHintState.UserData = this;
    setCursor(GetDirectionCursor());
    Resize_();
}

TDropDownPanel::~TDropDownPanel()
{
    // The hint's events point at this panel.
    if (Hint().IsPending() && Hint().GetUserData() == this)
        Hint().HideHint();
}

int TDropDownPanel::TextHeight() const
{
    return fontMetrics().height();
}

int TDropDownPanel::GetHiddenSize() const
{
    return TextHeight() + 2 * MMargin + (MBevel ? 2 : 0);
}

QRect TDropDownPanel::GetDrawRect() const
{
    const int T = TextHeight();
    const int M = MMargin;
    const int B = MBevel ? 2 : 0;
    const int U = MUnHiddenSize;
    const bool moving = MHeaderPosition == hpMoving;
    int start = M;
    switch (MDirection) {
    case drLeft:
    case drUp: start = MHidden ? M + B : (moving ? M + B : M + B + U); break;
    case drRight:
    case drDown: start = MHidden ? M : (moving ? M + U : M); break;
    }
    if (Vertical())
        return QRect(QPoint(M, start), QPoint(width() - M - 1, start + T - 1));
    return QRect(QPoint(start, M), QPoint(start + T - 1, height() - M - 1));
}

QRect TDropDownPanel::GetArrowRect() const
{
    if (!MShowArrow)
        return {};
    const QRect r = GetDrawRect();
    const int T = TextHeight();
    const int s = T / 4;
    const int g = (T - s) / 2;
    if (Vertical()) {
        const int left = MArrowPosition == apLeft ? r.left() + g : r.left() + r.width() - g - 2 * s;
        return QRect(left, r.top() + g, 2 * s, s);
    }
    const bool atTop = (MDirection == drLeft && MArrowPosition == apLeft) ||
                       (MDirection == drRight && MArrowPosition == apRight);
    const int top = atTop ? r.top() + g : r.top() + r.height() - g - 2 * s;
    return QRect(r.left() + g, top, s, 2 * s);
}

QRect TDropDownPanel::GetCaptionRect() const
{
    QRect r = GetDrawRect();
    if (!MShowArrow)
        return r;
    const QRect a = GetArrowRect();
    const int T = TextHeight();
    const int g = (T - T / 4) / 2;
    if (Vertical()) {
        if (MArrowPosition == apLeft)
            r.setLeft(a.left() + a.width() + g);
        else
            r.setRight(a.left() - g - 1);
    } else {
        const bool atTop = (MDirection == drLeft && MArrowPosition == apLeft) ||
                           (MDirection == drRight && MArrowPosition == apRight);
        if (atTop)
            r.setTop(a.top() + a.height() + g);
        else
            r.setBottom(a.top() - g - 1);
    }
    return r;
}

TDropDownPanel::TDirection TDropDownPanel::ArrowDirection() const
{
    if (MHidden)
        return MDirection;
    static const TDirection opposite[4] = {drRight, drLeft, drDown, drUp};
    return opposite[MDirection];
}

const QCursor& TDropDownPanel::GetDirectionCursor() const
{
    return MCursors[ArrowDirection()];
}

QSize TDropDownPanel::sizeHint() const
{
    const int along = MHidden ? GetHiddenSize() : GetHiddenSize() + std::max(MUnHiddenSize, 1);
    const QSize content = MContent->sizeHint();
    return Vertical() ? QSize(std::max(content.width(), 50), along) : QSize(along, std::max(content.height(), 50));
}

QSize TDropDownPanel::minimumSizeHint() const
{
    const int along = MHidden ? GetHiddenSize() : GetHiddenSize() + 1;
    return Vertical() ? QSize(0, along) : QSize(along, 0);
}

void TDropDownPanel::ApplySizeLimits()
{
    const int hs = GetHiddenSize();
    if (Vertical()) {
        setMinimumWidth(0);
        setMaximumWidth(QWIDGETSIZE_MAX);
        setMinimumHeight(MHidden ? hs : hs + 1);
        setMaximumHeight(MHidden ? hs : QWIDGETSIZE_MAX);
    } else {
        setMinimumHeight(0);
        setMaximumHeight(QWIDGETSIZE_MAX);
        setMinimumWidth(MHidden ? hs : hs + 1);
        setMaximumWidth(MHidden ? hs : QWIDGETSIZE_MAX);
    }
}

void TDropDownPanel::Resize_()
{
    // Changing the limits and the size must not take the open size from a size had before.
    const int unHidden = MUnHiddenSize;
    ApplySizeLimits();
    MUnHiddenSize = unHidden;
    const int along = GetHiddenSize() + (MHidden ? 0 : std::max(MUnHiddenSize, 1));
    if (Vertical())
        resize(width(), along);
    else
        resize(along, height());
    MUnHiddenSize = std::max(unHidden, MHidden ? unHidden : along - GetHiddenSize());
    KeepRoomySize();
    updateGeometry();
    Realign();
}

void TDropDownPanel::Realign()
{
    const int hs = GetHiddenSize();
    const int U = MUnHiddenSize;
    const bool moving = MHeaderPosition == hpMoving;
    QRect content;
    switch (MDirection) {
    case drLeft: content = moving ? QRect(hs, 0, U, height()) : QRect(0, 0, U, height()); break;
    case drRight: content = moving ? QRect(0, 0, U, height()) : QRect(hs, 0, U, height()); break;
    case drUp: content = moving ? QRect(0, hs, width(), U) : QRect(0, 0, width(), U); break;
    case drDown: content = moving ? QRect(0, 0, width(), U) : QRect(0, hs, width(), U); break;
    }
    MContent->setGeometry(content);
    MContent->setVisible(!MHidden);
    update();
}

void TDropDownPanel::resizeEvent(QResizeEvent* Event)
{
    QWidget::resizeEvent(Event);
    const int hs = GetHiddenSize();
    const int along = Vertical() ? height() : width();
    if (!MHidden) {
        // A size given from outside becomes the open size.
        MUnHiddenSize = std::max(along, hs + 1) - hs;
        KeepRoomySize();
    }
    Realign();
}

void TDropDownPanel::KeepRoomySize()
{
    // Only an open size that lays the content out is worth coming back to: a splitter that was
    // never shown squeezes its panes to a few pixels.
    if (!MHidden && MUnHiddenSize >= TextHeight() && (Vertical() ? height() : width()) >= GetRoomySize())
        MKeptUnHiddenSize = MUnHiddenSize;
}

void TDropDownPanel::changeEvent(QEvent* Event)
{
    QWidget::changeEvent(Event);
    if (Event->type() == QEvent::FontChange)
        Resize_();
}

void TDropDownPanel::Hide_()
{
    if (MHidden)
        return;
    MHidden = true;
    MContent->hide();
    Resize_();
    setCursor(GetDirectionCursor());
    emit OnHide();
}

void TDropDownPanel::UnHide()
{
    if (!MHidden)
        return;
    MHidden = false;
    // A panel last left without room for its content opens at the size it had with room.
    if (MUnHiddenSize < TextHeight() && MKeptUnHiddenSize > 0)
        MUnHiddenSize = MKeptUnHiddenSize;
    Resize_();
    MContent->show();
    setCursor(GetDirectionCursor());
    emit OnDropDown();
}

void TDropDownPanel::SetHidden(bool Value)
{
    if (Value)
        Hide_();
    else
        UnHide();
}

void TDropDownPanel::SetDirection(TDirection Value)
{
    if (Value == MDirection)
        return;
    MDirection = Value;
    setCursor(GetDirectionCursor());
    Resize_();
}

void TDropDownPanel::SetMargin(int Value)
{
    Value = std::clamp(Value, 0, 255);
    if (Value == MMargin)
        return;
    MMargin = Value;
    Resize_();
}

void TDropDownPanel::SetBevel(bool Value)
{
    if (Value == MBevel)
        return;
    MBevel = Value;
    Resize_();
}

void TDropDownPanel::SetHeaderPosition(THeaderPosition Value)
{
    if (Value == MHeaderPosition)
        return;
    MHeaderPosition = Value;
    Realign();
}

void TDropDownPanel::SetShowArrow(bool Value)
{
    if (Value == MShowArrow)
        return;
    MShowArrow = Value;
    update();
}

void TDropDownPanel::SetArrowPosition(TArrowPosition Value)
{
    if (Value == MArrowPosition)
        return;
    MArrowPosition = Value;
    update();
}

void TDropDownPanel::SetCaption(const QString& Value)
{
    if (Value == MCaption)
        return;
    MCaption = Value;
    Resize_();
}

void TDropDownPanel::SetUnHiddenSize(int Value)
{
    MUnHiddenSize = std::max(Value, 1);
    if (MHidden && MUnHiddenSize >= TextHeight())
        MKeptUnHiddenSize = MUnHiddenSize;
    Resize_();
}

void TDropDownPanel::AddControl(QWidget* Control)
{
    MContent->layout()->addWidget(Control);
}

void TDropDownPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const int hs = GetHiddenSize();
    if (MHidden && MBevel) {
        const QColor gray(128, 128, 128);
        const QColor white(255, 255, 255);
        auto line = [&](const QColor& Color, QPoint From, QPoint To) {
            painter.setPen(Color);
            painter.drawLine(From, To);
        };
        switch (MDirection) {
        case drLeft: line(gray, {0, 0}, {0, height() - 1}); line(white, {1, 0}, {1, height() - 1}); break;
        case drRight: line(gray, {hs - 2, 0}, {hs - 2, height() - 1}); line(white, {hs - 1, 0}, {hs - 1, height() - 1}); break;
        case drUp: line(gray, {0, 0}, {width() - 1, 0}); line(white, {0, 1}, {width() - 1, 1}); break;
        case drDown: line(gray, {0, hs - 2}, {width() - 1, hs - 2}); line(white, {0, hs - 1}, {width() - 1, hs - 1}); break;
        }
    }
    const QColor ink = palette().color(QPalette::WindowText);
    if (MShowArrow) {
        const QRect a = GetArrowRect();
        const int l = a.left(), t = a.top(), r = a.left() + a.width(), b = a.top() + a.height();
        QPoint corners[3];
        switch (ArrowDirection()) {
        case drLeft: corners[0] = {r, b}; corners[1] = {r, t}; corners[2] = {l, t + (b - t) / 2}; break;
        case drRight: corners[0] = {l, t}; corners[1] = {l, b}; corners[2] = {r, t + (b - t) / 2}; break;
        case drUp: corners[0] = {r, b}; corners[1] = {l, b}; corners[2] = {l + (r - l) / 2, t}; break;
        case drDown: corners[0] = {l, t}; corners[1] = {r, t}; corners[2] = {l + (r - l) / 2, b}; break;
        }
        painter.setPen(ink);
        painter.setBrush(ink);
        painter.drawPolygon(corners, 3);
    }
    const QRect c = GetCaptionRect();
    painter.setPen(ink);
    painter.setFont(font());
    painter.setClipRect(c);
    if (Vertical()) {
        painter.drawText(c, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, MCaption);
    } else if (MDirection == drLeft) {
        // Reads downward from the top-right corner.
        painter.translate(c.left() + c.width(), c.top());
        painter.rotate(90);
        painter.drawText(QRect(0, 0, c.height(), c.width()), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, MCaption);
    } else {
        // Reads upward from the bottom-left corner.
        painter.translate(c.left(), c.top() + c.height());
        painter.rotate(-90);
        painter.drawText(QRect(0, 0, c.height(), c.width()), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, MCaption);
    }
}

bool TDropDownPanel::FollowsLastPress(const QMouseEvent* Event) const
{
    return MHasLastPress &&
           Event->timestamp() - MLastPressTime < static_cast<ulong>(QApplication::doubleClickInterval()) &&
           (Event->position().toPoint() - MLastPressPos).manhattanLength() <= QApplication::startDragDistance();
}

void TDropDownPanel::mousePressEvent(QMouseEvent* Event)
{
    Hint().HideHint();
    // Presses that the content panel did not take also arrive here: only the strip toggles.
    if (!MHidden && MContent->geometry().contains(Event->position().toPoint())) {
        Event->ignore();
        return;
    }
    // A double click toggles once: its second press does not toggle again.
    const bool secondOfDouble = FollowsLastPress(Event);
    MHasLastPress = !secondOfDouble;
    MLastPressTime = Event->timestamp();
    MLastPressPos = Event->position().toPoint();
    if (Event->button() == Qt::LeftButton && !secondOfDouble)
        SetHidden(!MHidden);
    Event->accept();
}

void TDropDownPanel::mouseDoubleClickEvent(QMouseEvent* Event)
{
    // Qt's own handling would take it for a further press. Only a double click that came
    // without its presses (synthesised input) counts as the one toggle.
    const bool pressed = FollowsLastPress(Event) || (MLastPressTime == Event->timestamp() && MHasLastPress);
    const bool onContent = !MHidden && MContent->geometry().contains(Event->position().toPoint());
    if (!pressed && !onContent && Event->button() == Qt::LeftButton) {
        MHasLastPress = false;
        SetHidden(!MHidden);
    }
    Event->accept();
}

void TDropDownPanel::mouseMoveEvent(QMouseEvent* Event)
{
    QWidget::mouseMoveEvent(Event);
    if (!MHintArmed)
        return;
    const QRect draw = GetDrawRect();
    MHintState.Area = QRect(mapToGlobal(draw.topLeft()), draw.size());
    MHintState.UserData = this;
    Hint().HideHint();
    Hint().ShowHint(MHidden ? ShowHintText : HideHintText, MHintState);
}

void TDropDownPanel::leaveEvent(QEvent* Event)
{
    QWidget::leaveEvent(Event);
    if (!GetDrawRect().contains(mapFromGlobal(QCursor::pos())))
        MHintArmed = true;
}

} // namespace Components
