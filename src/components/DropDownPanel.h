#pragma once
// A container that collapses to a header strip with an arrow and its caption, and opens again
// when the strip is clicked. The form puts it in a splitter pane or a layout slot; collapsed it is
// fixed at the strip's size HS, open at least HS + 1, and a size given from outside (a splitter)
// becomes its open size. Controls go into its content panel (AddControl).
#include <QCursor>
#include <QWidget>

#include <string>

#include "components/Hints.h"

namespace Components {

class TDropDownPanel : public QWidget {
    Q_OBJECT
public:
    enum TDirection { drLeft, drRight, drUp, drDown };
    enum TArrowPosition { apLeft, apRight };
    enum THeaderPosition { hpStationary, hpMoving };

    explicit TDropDownPanel(QWidget* Parent = nullptr);
    ~TDropDownPanel() override;

    TDirection Direction() const { return MDirection; }
    void SetDirection(TDirection Value);
    bool Hidden() const { return MHidden; }
    void SetHidden(bool Value);
    int Margin() const { return MMargin; }
    void SetMargin(int Value);
    bool Bevel() const { return MBevel; }
    void SetBevel(bool Value);
    THeaderPosition HeaderPosition() const { return MHeaderPosition; }
    void SetHeaderPosition(THeaderPosition Value);
    bool ShowArrow() const { return MShowArrow; }
    void SetShowArrow(bool Value);
    TArrowPosition ArrowPosition() const { return MArrowPosition; }
    void SetArrowPosition(TArrowPosition Value);
    const QString& Caption() const { return MCaption; }
    void SetCaption(const QString& Value);
    int UnHiddenSize() const { return MUnHiddenSize; }
    void SetUnHiddenSize(int Value);
    // The least open size along the axis that shows the strip and one line of content.
    int GetRoomySize() const { return GetHiddenSize() + TextHeight(); }
    // The open size along the axis when the panel was last open with room for its content
    // (at least GetRoomySize); 0 when it never was. Opening again, and the next run, start
    // from it: a panel squeezed to its strip, or never laid out, has nothing worth keeping.
    int KeptSize() const { return MKeptUnHiddenSize > 0 ? GetHiddenSize() + MKeptUnHiddenSize : 0; }
    std::string HideHintText;
    std::string ShowHintText;

    void AddControl(QWidget* Control);
    QWidget* ContentPanel() const { return MContent; }

    // Geometry in client coordinates.
    int GetHiddenSize() const;
    QRect GetDrawRect() const;
    QRect GetArrowRect() const;
    QRect GetCaptionRect() const;
    // The way the panel moves at the next toggle.
    TDirection ArrowDirection() const;
    const QCursor& GetDirectionCursor() const;
    bool HintArmed() const { return MHintArmed; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void OnDropDown();
    void OnHide();

protected:
    void paintEvent(QPaintEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;
    void changeEvent(QEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseDoubleClickEvent(QMouseEvent* Event) override;
    void mouseMoveEvent(QMouseEvent* Event) override;
    void leaveEvent(QEvent* Event) override;

private:
    bool Vertical() const { return MDirection == drUp || MDirection == drDown; }
    int TextHeight() const;
    void Hide_();
    void UnHide();
    void Resize_();
    void Realign();
    void ApplySizeLimits();
    void KeepRoomySize();
    bool FollowsLastPress(const QMouseEvent* Event) const;

    QWidget* MContent;
    TDirection MDirection = drDown;
    int MUnHiddenSize = 0;
    int MKeptUnHiddenSize = 0;
    bool MBevel = false;
    bool MHidden = false;
    bool MShowArrow = true;
    TArrowPosition MArrowPosition = apRight;
    int MMargin = 3;
    THeaderPosition MHeaderPosition = hpStationary;
    QString MCaption;
    bool MHintArmed = true;
    THintState MHintState;
    QCursor MCursors[4];
    ulong MLastPressTime = 0;
    QPoint MLastPressPos;
    bool MHasLastPress = false;
};

} // namespace Components
