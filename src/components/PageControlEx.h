#pragma once
// A tab widget whose tab row can be hidden (the pages then cover the whole control and the program
// switches them), whose border can be left out, and whose tabs, when it draws them itself, look
// like flat buttons, pushed in while active or pressed, with an optional green dot before the
// caption.
#include <QTabBar>
#include <QTabWidget>

#include <functional>

class QStackedWidget;

namespace Components {

class TPageControlEx;

// The tab row of a TPageControlEx: records the pressed tab and, in owner-draw mode, paints each
// tab through the control's DrawTab. Selecting a tab stays Qt's own.
class TPageControlExTabBar : public QTabBar {
    Q_OBJECT
public:
    explicit TPageControlExTabBar(TPageControlEx* Control);

protected:
    void paintEvent(QPaintEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;

private:
    TPageControlEx* MControl;
};

class TPageControlEx : public QTabWidget {
    Q_OBJECT
public:
    using THasIndicatorEvent = std::function<void(TPageControlEx* Sender, int TabIndex, bool& HasIndicator)>;
    // Replaces the built-in flat-button drawing of a tab in owner-draw mode.
    using TDrawTabEvent =
        std::function<void(TPageControlEx* Sender, QPainter& Canvas, int TabIndex, const QRect& Rect, bool Active)>;

    explicit TPageControlEx(QWidget* Parent = nullptr);

    bool TabsVisible() const { return MTabsVisible; }
    void SetTabsVisible(bool Value);
    bool BorderVisible() const { return MBorderVisible; }
    void SetBorderVisible(bool Value);
    bool OwnerDraw() const { return MOwnerDraw; }
    void SetOwnerDraw(bool Value);
    int PressedTab() const { return MPressedTab; }

    THasIndicatorEvent OnHasIndicator;
    TDrawTabEvent OnDrawTab;

    virtual bool HasIndicator(int TabIndex);
    // Draws one tab in the tab bar's coordinates.
    virtual void DrawTab(QPainter& Canvas, int TabIndex, const QRect& Rect, bool Active);

    TPageControlExTabBar* TabBar() const { return MTabBar; }
    // The area the pages take, in the control's coordinates.
    QRect PageArea() const;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;
    void paintEvent(QPaintEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;
    void showEvent(QShowEvent* Event) override;
    void tabInserted(int Index) override;

private:
    friend class TPageControlExTabBar;
    void MouseDown(const QPoint& Pos);
    void MouseUp();
    void AdjustPageArea();

    TPageControlExTabBar* MTabBar;
    QStackedWidget* MStack = nullptr;
    int MPressedTab = -1;
    bool MTabsVisible = true;
    bool MBorderVisible = false;
    bool MOwnerDraw = false;
    bool MAdjusting = false;
};

} // namespace Components
