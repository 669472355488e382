#pragma once
// A splitter whose handles can be taken out of the layout. Hiding a handle of a plain splitter
// lasts only until its next layout, which shows every handle between visible panes again.
#include <QSplitter>
#include <QSplitterHandle>

namespace Components {

class TSplitterHandle : public QSplitterHandle {
    Q_OBJECT
public:
    TSplitterHandle(Qt::Orientation Orientation, QSplitter* Parent) : QSplitterHandle(Orientation, Parent) {}
    void SetShown(bool Value);
    bool Shown() const { return MShown; }
    QSize sizeHint() const override;

protected:
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseMoveEvent(QMouseEvent* Event) override;

private:
    bool MShown = true;
};

class TSplitter : public QSplitter {
    Q_OBJECT
public:
    explicit TSplitter(Qt::Orientation Orientation, QWidget* Parent = nullptr) : QSplitter(Orientation, Parent) {}
    // A handle not shown takes no room and cannot be dragged.
    void SetHandleShown(int Index, bool Value);
    bool HandleShown(int Index) const;

protected:
    QSplitterHandle* createHandle() override;
};

} // namespace Components
