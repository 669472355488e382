#include "components/Splitter.h"

#include <QMouseEvent>

namespace Components {

void TSplitterHandle::SetShown(bool Value)
{
    MShown = Value;
    setVisible(Value);
    setCursor(Value ? (orientation() == Qt::Horizontal ? Qt::SplitHCursor : Qt::SplitVCursor) : Qt::ArrowCursor);
    updateGeometry();
}

QSize TSplitterHandle::sizeHint() const { return MShown ? QSplitterHandle::sizeHint() : QSize(0, 0); }

void TSplitterHandle::mousePressEvent(QMouseEvent* Event)
{
    if (MShown)
        QSplitterHandle::mousePressEvent(Event);
}

void TSplitterHandle::mouseMoveEvent(QMouseEvent* Event)
{
    if (MShown)
        QSplitterHandle::mouseMoveEvent(Event);
}

QSplitterHandle* TSplitter::createHandle() { return new TSplitterHandle(orientation(), this); }

void TSplitter::SetHandleShown(int Index, bool Value)
{
    if (auto* own = qobject_cast<TSplitterHandle*>(handle(Index)))
        own->SetShown(Value);
}

bool TSplitter::HandleShown(int Index) const
{
    const auto* own = qobject_cast<const TSplitterHandle*>(handle(Index));
    return own != nullptr && own->Shown();
}

} // namespace Components
