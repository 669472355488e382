#include "components/Gradient.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace Components {

TGradient::TGradient(QWidget* Parent)
    : QWidget(Parent), MFromColor(palette().color(QPalette::Dark)), MToColor(palette().color(QPalette::Button))
{
    resize(256, 20);
}

void TGradient::SetFromColor(const QColor& Value)
{
    if (Value == MFromColor)
        return;
    MFromColor = Value;
    CreateGradientBitmap();
    update();
}

void TGradient::SetToColor(const QColor& Value)
{
    if (Value == MToColor)
        return;
    MToColor = Value;
    CreateGradientBitmap();
    update();
}

void TGradient::SetDirection(TGradientDirection Value)
{
    if (Value == MDirection)
        return;
    MDirection = Value;
    CreateGradientBitmap();
    update();
}

const QImage& TGradient::GradientBitmap()
{
    if (MBitmap.isNull())
        CreateGradientBitmap();
    return MBitmap;
}

void TGradient::CreateGradientBitmap()
{
    const bool horizontal = MDirection == gdHorizontal;
    MBitmap = QImage(horizontal ? 256 : 1, horizontal ? 1 : 256, QImage::Format_RGB32);
    const QColor from = MFromColor.toRgb();
    const QColor to = MToColor.toRgb();
    const int fromRgb[3] = {from.red(), from.green(), from.blue()};
    const int toRgb[3] = {to.red(), to.green(), to.blue()};
    double step[3];
    for (int c = 0; c < 3; ++c)
        step[c] = (toRgb[c] - fromRgb[c]) / 255.0;
    for (int i = 0; i < 256; ++i) {
        int channel[3];
        for (int c = 0; c < 3; ++c) {
            // Halves to even, as the default rounding mode does.
            const double value = std::nearbyint(fromRgb[c] + i * step[c]);
            channel[c] = static_cast<int>(std::clamp(value, 0.0, 255.0));
        }
        MBitmap.setPixel(horizontal ? i : 0, horizontal ? 0 : i, qRgb(channel[0], channel[1], channel[2]));
    }
}

void TGradient::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawImage(rect(), GradientBitmap());
}

} // namespace Components
