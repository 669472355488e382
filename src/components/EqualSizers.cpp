#include "components/EqualSizers.h"

#include <QChildEvent>
#include <QLayout>

#include <algorithm>

namespace Components {

// Qt runs a layout whenever the sizer is resized or a child is shown, hidden, added or removed;
// this one only hands the client rectangle to the sizer.
class TEqualSizerLayout : public QLayout {
public:
    explicit TEqualSizerLayout(TEqualSizer* Sizer) : QLayout(Sizer), MSizer(Sizer)
    {
        setContentsMargins(0, 0, 0, 0);
        setSpacing(0);
        setSizeConstraint(QLayout::SetNoConstraint);
    }
    ~TEqualSizerLayout() override
    {
        while (QLayoutItem* item = takeAt(0))
            delete item;
    }

    void addItem(QLayoutItem* Item) override { MItems.append(Item); }
    int count() const override { return static_cast<int>(MItems.size()); }
    QLayoutItem* itemAt(int Index) const override { return MItems.value(Index); }
    QLayoutItem* takeAt(int Index) override
    {
        return Index >= 0 && Index < MItems.size() ? MItems.takeAt(Index) : nullptr;
    }
    QSize sizeHint() const override { return {0, 0}; }
    QSize minimumSize() const override { return {0, 0}; }
    bool HasWidget(QWidget* Widget) const
    {
        return std::any_of(MItems.begin(), MItems.end(), [Widget](QLayoutItem* i) { return i->widget() == Widget; });
    }
    void setGeometry(const QRect& Rect) override
    {
        QLayout::setGeometry(Rect);
        MSizer->AlignControls(Rect);
    }

private:
    TEqualSizer* MSizer;
    QList<QLayoutItem*> MItems;
};

namespace {

int UnitsOf(const QWidget* Control)
{
    if (const auto* panel = qobject_cast<const TRelativeSizePanel*>(Control))
        return panel->RelativeSize();
    return 1;
}

} // namespace

void TRelativeSizePanel::SetRelativeSize(int Value)
{
    MRelativeSize = std::clamp(Value, 1, 1000);
}

TEqualSizer::TEqualSizer(QWidget* Parent) : QFrame(Parent), MLayout(new TEqualSizerLayout(this))
{
}

QList<QWidget*> TEqualSizer::ChildControls() const
{
    QList<QWidget*> controls;
    for (QObject* child : children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        if (widget != nullptr && !widget->isWindow())
            controls.append(widget);
    }
    return controls;
}

void TEqualSizer::childEvent(QChildEvent* Event)
{
    QFrame::childEvent(Event);
    // A widget made with the sizer as parent joins the layout, so that showing, hiding and
    // removing it lays the sizer out again.
    if (Event->added() && Event->child()->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(Event->child());
        if (!widget->isWindow() && !MLayout->HasWidget(widget))
            MLayout->addWidget(widget);
    }
}

void TEqualSizer::AlignControls(const QRect& Rect)
{
    const qsizetype count = ChildControls().size();
    if (count < Rect.width() && count < Rect.height())
        MakeLayout(Rect);
}

int TEqualSizer::GetUnitCount()
{
    int units = 0;
    for (QWidget* control : ChildControls())
        if (!control->isHidden() && CanChangeSize(control))
            units += UnitsOf(control);
    return units;
}

void TEqualSizer::LayOut(const QRect& Rect, Qt::Orientation Orientation)
{
    const bool vertical = Orientation == Qt::Vertical;
    auto along = [vertical](const QRect& R) { return vertical ? R.height() : R.width(); };
    auto start = [vertical](const QRect& R) { return vertical ? R.top() : R.left(); };

    const QList<QWidget*> all = ChildControls();
    if (all.isEmpty())
        return;
    int free = along(Rect);
    QList<QWidget*> controls;
    for (QWidget* control : all) {
        if (control->isHidden())
            continue;
        controls.append(control);
        if (!CanChangeSize(control))
            free -= along(control->geometry());
    }
    if (controls.isEmpty())
        return;
    // Fixed children larger than the sizer leave nothing to share, not less than nothing.
    free = std::max(free, 0);
    std::stable_sort(controls.begin(), controls.end(),
                     [&](QWidget* A, QWidget* B) { return start(A->geometry()) < start(B->geometry()); });
    QWidget* last = nullptr;
    for (QWidget* control : controls)
        if (CanChangeSize(control))
            last = control;
    const int units = GetUnitCount();
    const int part = units < 1 ? 0 : free / units;
    int pos = start(Rect);
    for (QWidget* control : controls) {
        int size = along(control->geometry());
        if (CanChangeSize(control))
            size = control == last ? free - part * (units - UnitsOf(control)) : UnitsOf(control) * part;
        if (vertical)
            control->setGeometry(Rect.left(), pos, Rect.width(), size);
        else
            control->setGeometry(pos, Rect.top(), size, Rect.height());
        pos += size;
    }
}

bool TVerticalEqualSizer::CanChangeSize(QWidget* Control)
{
    if (qobject_cast<TFixedHeightPanel*>(Control) != nullptr)
        return false;
    bool can = true;
    if (OnCanChangeHeight)
        OnCanChangeHeight(this, Control, can);
    return can;
}

void TVerticalEqualSizer::MakeLayout(const QRect& Rect)
{
    LayOut(Rect, Qt::Vertical);
}

bool THorizontalEqualSizer::CanChangeSize(QWidget* Control)
{
    if (qobject_cast<TFixedWidthPanel*>(Control) != nullptr)
        return false;
    bool can = true;
    if (OnCanChangeWidth)
        OnCanChangeWidth(this, Control, can);
    return can;
}

void THorizontalEqualSizer::MakeLayout(const QRect& Rect)
{
    LayOut(Rect, Qt::Horizontal);
}

} // namespace Components
