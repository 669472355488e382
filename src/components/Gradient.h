#pragma once
// A two-colour gradient painted over the whole widget, from left to right or top to bottom, in
// 256 steps.
#include <QColor>
#include <QImage>
#include <QWidget>

namespace Components {

enum TGradientDirection { gdHorizontal, gdVertical };

class TGradient : public QWidget {
    Q_OBJECT
public:
    // From the button-shadow to the button-face colour, horizontal, 256 by 20.
    explicit TGradient(QWidget* Parent = nullptr);

    const QColor& FromColor() const { return MFromColor; }
    void SetFromColor(const QColor& Value);
    const QColor& ToColor() const { return MToColor; }
    void SetToColor(const QColor& Value);
    TGradientDirection Direction() const { return MDirection; }
    void SetDirection(TGradientDirection Value);

    // The 256 steps: 256 by 1 pixels horizontally, 1 by 256 vertically.
    const QImage& GradientBitmap();

protected:
    void paintEvent(QPaintEvent* Event) override;

private:
    void CreateGradientBitmap();

    QColor MFromColor;
    QColor MToColor;
    TGradientDirection MDirection = gdHorizontal;
    QImage MBitmap;
};

} // namespace Components
