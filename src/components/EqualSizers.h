#pragma once
// Panels that share their height (vertical sizer) or width (horizontal sizer) among their child
// widgets in proportional parts, and the marker panels that tell a sizer which children keep their
// size (TFixedHeightPanel, TFixedWidthPanel) and which take several parts (TRelativeSizePanel).
// Children are laid out in the order of their current position; their own layouts and alignment
// play no part.
#include <QFrame>

#include <functional>

namespace Components {

class TEqualSizerLayout;

class TEqualSizer : public QFrame {
    Q_OBJECT
public:
    using TCanChangeSizeEvent = std::function<void(QObject* Sender, QWidget* Control, bool& CanChangeSize)>;

    explicit TEqualSizer(QWidget* Parent = nullptr);

    // Lays the children out in the given client rectangle, as a resize does.
    void AlignControls(const QRect& Rect);
    // The parts of the children that take part and may change size.
    int GetUnitCount();

    virtual bool CanChangeSize(QWidget* Control) = 0;
    virtual void MakeLayout(const QRect& Rect) = 0;

protected:
    // The child widgets in child order.
    QList<QWidget*> ChildControls() const;
    void LayOut(const QRect& Rect, Qt::Orientation Orientation);
    void childEvent(QChildEvent* Event) override;

private:
    TEqualSizerLayout* MLayout;
};

class TVerticalEqualSizer : public TEqualSizer {
    Q_OBJECT
public:
    using TEqualSizer::TEqualSizer;
    TCanChangeSizeEvent OnCanChangeHeight;
    bool CanChangeSize(QWidget* Control) override;
    void MakeLayout(const QRect& Rect) override;
};

class THorizontalEqualSizer : public TEqualSizer {
    Q_OBJECT
public:
    using TEqualSizer::TEqualSizer;
    TCanChangeSizeEvent OnCanChangeWidth;
    bool CanChangeSize(QWidget* Control) override;
    void MakeLayout(const QRect& Rect) override;
};

// A vertical sizer never changes its height.
class TFixedHeightPanel : public QFrame {
    Q_OBJECT
public:
    using QFrame::QFrame;
};

// A horizontal sizer never changes its width.
class TFixedWidthPanel : public QFrame {
    Q_OBJECT
public:
    using QFrame::QFrame;
};

// Takes RelativeSize parts (1 to 1000) of its sizer's free space. Setting it does not lay the
// sizer out again by itself.
class TRelativeSizePanel : public QFrame {
    Q_OBJECT
    Q_PROPERTY(int RelativeSize READ RelativeSize WRITE SetRelativeSize)
public:
    using QFrame::QFrame;
    int RelativeSize() const { return MRelativeSize; }
    void SetRelativeSize(int Value);

private:
    int MRelativeSize = 1;
};

} // namespace Components
