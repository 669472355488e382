/*
 * Checks that the gradient renders its two colours into a strip of 256 steps, one pixel thick,
 * that it keeps this image while no value really changes, and that painting stretches the strip
 * over the widget.
 */
#include <gtest/gtest.h>

#include <QImage>

#include "components/Gradient.h"

using namespace Components;

TEST(Gradient, BitmapStepsFromColorToColor)
{
    TGradient gradient;
    EXPECT_EQ(gradient.size(), QSize(256, 20));
    EXPECT_EQ(gradient.Direction(), gdHorizontal);
    gradient.SetFromColor(Qt::black);
    gradient.SetToColor(Qt::white);
    const QImage& h = gradient.GradientBitmap();
    ASSERT_EQ(h.size(), QSize(256, 1));
    // From black to white each channel at step i is 255 * i / 255, so the grey equals the index
    // without rounding.
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ(h.pixel(i, 0), qRgb(i, i, i)) << i;

    // Falling and rising channels at once, vertically.
    gradient.SetFromColor(QColor(200, 0, 10));
    gradient.SetToColor(QColor(0, 100, 10));
    gradient.SetDirection(gdVertical);
    const QImage& v = gradient.GradientBitmap();
    ASSERT_EQ(v.size(), QSize(1, 256));
    EXPECT_EQ(v.pixel(0, 0), qRgb(200, 0, 10));
    EXPECT_EQ(v.pixel(0, 255), qRgb(0, 100, 10));
    // 200 - 128 * 200 / 255 = 99.61, 128 * 100 / 255 = 50.20
    EXPECT_EQ(v.pixel(0, 128), qRgb(100, 50, 10));
}

TEST(Gradient, UnchangedValueKeepsTheBitmap)
{
    TGradient gradient;
    gradient.SetFromColor(Qt::red);
    // Qt gives an image a new cache key when it is replaced or modified, so an equal key means the
    // strip was not rendered again.
    const qint64 key = gradient.GradientBitmap().cacheKey();
    gradient.SetFromColor(Qt::red);
    // Horizontal is the direction a new gradient starts with, so this call changes nothing either.
    gradient.SetDirection(gdHorizontal);
    EXPECT_EQ(gradient.GradientBitmap().cacheKey(), key);
    gradient.SetToColor(Qt::blue);
    EXPECT_NE(gradient.GradientBitmap().cacheKey(), key);
}

TEST(Gradient, PaintStretchesOverTheWidget)
{
    TGradient gradient;
    gradient.SetFromColor(Qt::black);
    gradient.SetToColor(Qt::white);
    gradient.resize(512, 10);
    const QImage picture = gradient.grab().toImage();
    ASSERT_EQ(picture.width(), 512);
    // The 256 steps cover 512 pixels, two for each: 0 and 1 show step 0, 510 and 511 show step
    // 255.
    for (int x : {0, 1, 2, 255, 510, 511})
        EXPECT_EQ(qGray(picture.pixel(x, 5)), x / 2) << x;
}
