#include "components/SplitterAligner.h"

#include <QSplitter>

#include <algorithm>
#include <vector>

#include "components/ComponentSavers.h"

namespace Components {
namespace {

// The widgets being walked: a resize that a walk causes does not walk them again.
std::vector<const QWidget*>& Walking()
{
    static std::vector<const QWidget*> list;
    return list;
}

int Along(const QSplitter* Splitter, const QSize& Size)
{
    return Splitter->orientation() == Qt::Horizontal ? Size.width() : Size.height();
}

int MinimumOf(const QSplitter* Splitter, const QWidget* Pane)
{
    return Along(Splitter, Pane->minimumSize().expandedTo(Pane->minimumSizeHint()));
}

void Walk(QWidget* Control)
{
    auto& walking = Walking();
    if (std::find(walking.begin(), walking.end(), Control) != walking.end())
        return;
    walking.push_back(Control);
    for (QObject* child : Control->children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        if (widget == nullptr || widget->isWindow())
            continue;
        if (auto* splitter = qobject_cast<QSplitter*>(widget))
            TSplitterAligner::AlignSplitter(splitter);
        Walk(widget);
    }
    walking.erase(std::find(walking.begin(), walking.end(), Control));
}

} // namespace

TSplitterAligner::TSplitterAligner(QWidget* Parent) : QFrame(Parent)
{
    setFrameShape(QFrame::NoFrame);
}

void TSplitterAligner::AlignSplitter(QSplitter* Splitter)
{
    const int index = TSplitterSaver::FindControl(Splitter);
    if (index < 0)
        return;
    QList<int> sizes = Splitter->sizes();
    int available = Along(Splitter, Splitter->contentsRect().size());
    int othersNeed = 0;
    for (int i = 0; i < Splitter->count(); ++i) {
        const QWidget* pane = Splitter->widget(i);
        if (pane->isHidden())
            continue;
        if (i > 0)
            available -= Splitter->handleWidth();
        if (i != index)
            othersNeed += MinimumOf(Splitter, pane);
    }
    bool ok = false;
    const int minSize = Splitter->property(MinSizeProperty).toInt(&ok);
    const int low = std::max(ok ? minSize : 0, MinimumOf(Splitter, Splitter->widget(index)));
    const int high = available - othersNeed;
    const int current = sizes[index];
    // The least size wins over the room the others need, as a dragged splitter's does.
    int wanted = current;
    if (current < low)
        wanted = low;
    else if (current > high)
        wanted = std::max(high, low);
    if (wanted == current)
        return;
    // The neighbour takes what the others leave, as after a dragged handle.
    const int neighbour = index == 0 ? 1 : index - 1;
    sizes[index] = wanted;
    int rest = available;
    for (int i = 0; i < Splitter->count(); ++i)
        if (i != neighbour && !Splitter->widget(i)->isHidden())
            rest -= sizes[i];
    // Never 0: a splitter takes a pane of size 0 for collapsed and keeps it so.
    sizes[neighbour] = std::max({rest, MinimumOf(Splitter, Splitter->widget(neighbour)), 1});
    Splitter->setSizes(sizes);
}

void TSplitterAligner::Resize()
{
    Walk(this);
    emit OnResize();
}

void TSplitterAligner::resizeEvent(QResizeEvent* Event)
{
    QFrame::resizeEvent(Event);
    Resize();
}

} // namespace Components
