/*
 * Puts a tab control with three pages into a form and checks the page area, the remembered tab
 * press and the look of single tabs. For the look, DrawTab paints one tab into an image of its
 * own, and InkBox reduces that image to the box around all pixels that differ from a given colour.
 * Comparing such boxes shows where a caption sits without depending on the font's exact pixels.
 */
#include <gtest/gtest.h>

#include <QCursor>
#include <QPainter>
#include <QTest>

#include "components/PageControlEx.h"

using namespace Components;

namespace {

// Form is the parent of Pages, and addTab hands the pages to the control, so all of them go when
// Form is destroyed. Pages is valid only as long as this object lives.
struct TPagesForm {
    TPagesForm()
    {
        Form.resize(400, 300);
        Pages = new TPageControlEx(&Form);
        Pages->setGeometry(10, 10, 300, 200);
        for (const char* name : {"Statistics", "Documentation", "Information"}) {
            auto* page = new QWidget;
            page->setObjectName(name);
            Pages->addTab(page, name);
        }
    }
    QWidget Form;
    TPageControlEx* Pages;
};

// The bounding box of the pixels that differ from Background.
QRect InkBox(const QImage& Image, QRgb Background)
{
    // A default QRect is null, and uniting it with a pixel gives just that pixel. An image of
    // nothing but Background therefore returns an invalid rectangle.
    QRect box;
    for (int y = 0; y < Image.height(); ++y)
        for (int x = 0; x < Image.width(); ++x)
            if (Image.pixel(x, y) != Background)
                box |= QRect(x, y, 1, 1);
    return box;
}

QImage DrawTab(TPageControlEx& Pages, int Index, const QSize& Size, bool Active)
{
    QImage image(Size, QImage::Format_RGB32);
    // Magenta marks what the drawing leaves uncovered: such pixels count as ink and widen the box
    // that InkBox finds.
    image.fill(Qt::magenta);
    QPainter painter(&image);
    Pages.DrawTab(painter, Index, QRect(QPoint(0, 0), Size), Active);
    return image;
}

} // namespace

TEST(PageControlEx, HiddenTabsLetThePageCoverTheControl)
{
    TPagesForm f;
    f.Pages->SetBorderVisible(true);
    f.Pages->SetTabsVisible(false);
    // Hiding the tabs also switches off the border that was asked for just before.
    EXPECT_FALSE(f.Pages->BorderVisible());
    // Child widgets count as visible only when their window is shown, so the isVisible checks need
    // this.
    f.Form.show();
    EXPECT_FALSE(f.Pages->tabBar()->isVisible());
    f.Pages->setCurrentIndex(2);
    QWidget* page = f.Pages->currentWidget();
    EXPECT_TRUE(page->isVisible());
    EXPECT_FALSE(f.Pages->widget(0)->isVisible());
    EXPECT_EQ(page->mapTo(f.Pages, QPoint(0, 0)), QPoint(0, 0));
    EXPECT_EQ(page->size(), f.Pages->size());
    f.Pages->resize(250, 120);
    EXPECT_EQ(page->size(), QSize(250, 120));

    // A border asked for while the tabs are hidden is kept until they are hidden again.
    f.Pages->SetBorderVisible(true);
    EXPECT_TRUE(f.Pages->BorderVisible());
    f.Pages->SetTabsVisible(true);
    f.Pages->SetTabsVisible(false);
    EXPECT_FALSE(f.Pages->BorderVisible());
}

TEST(PageControlEx, BorderDecidesThePageArea)
{
    TPagesForm f;
    // A standard tab widget of the same size and captions is the reference: with the border on,
    // the page area must match the one that the style gives it.
    QTabWidget plain(&f.Form);
    plain.setGeometry(10, 10, 300, 200);
    for (int i = 0; i < 3; ++i)
        plain.addTab(new QWidget, f.Pages->tabText(i));
    f.Form.show();

    // No border: the page takes everything below the tab row.
    const QRect bar = f.Pages->tabBar()->geometry();
    // The page's parent is the stack inside the control, and its geometry is the page area. If the
    // tab row ended at y 24, the area would start at 25 and be 199 - 24 = 175 high, reaching the
    // last row, 199.
    EXPECT_EQ(f.Pages->currentWidget()->parentWidget()->geometry(), QRect(0, bar.bottom() + 1, 300, 199 - bar.bottom()));
    f.Pages->SetBorderVisible(true);
    EXPECT_EQ(f.Pages->currentWidget()->parentWidget()->geometry(), plain.currentWidget()->parentWidget()->geometry());
    f.Pages->SetBorderVisible(false);
    EXPECT_EQ(f.Pages->currentWidget()->parentWidget()->geometry().top(), bar.bottom() + 1);
}

TEST(PageControlEx, PressOnATabIsRememberedUntilRelease)
{
    TPagesForm f;
    f.Form.show();
    QTabBar* bar = f.Pages->tabBar();
    EXPECT_EQ(f.Pages->PressedTab(), -1);
    QTest::mousePress(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
    // The press alone already selects the tab; the release only clears PressedTab.
    EXPECT_EQ(f.Pages->PressedTab(), 1);
    EXPECT_EQ(f.Pages->currentIndex(), 1);
    QTest::mouseRelease(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
    EXPECT_EQ(f.Pages->PressedTab(), -1);
}

TEST(PageControlEx, PressedInactiveTabIsDrawnPushedOnlyWithTheCursorOverIt)
{
    TPagesForm f;
    f.Pages->SetOwnerDraw(true);
    f.Form.show();
    QTabBar* bar = f.Pages->tabBar();
    const QRgb face = f.Pages->palette().color(QPalette::Button).rgb();
    const QSize size = bar->tabRect(1).size();
    const QRect flat = InkBox(DrawTab(*f.Pages, 1, size, false), face);
    // Makes sure that a caption was drawn at all; two empty boxes would compare as equal below.
    ASSERT_TRUE(flat.isValid());

    QTest::mousePress(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
    // The simulated press does not bring the cursor along, and the pushed look depends on where
    // the cursor is. The press has made tab 1 current, but DrawTab is told Active = false, so it
    // is still drawn as an inactive one.
    QCursor::setPos(bar->mapToGlobal(bar->tabRect(1).center()));
    const QRect pushed = InkBox(DrawTab(*f.Pages, 1, size, false), face);
    // R loses 2 pixels on the left and top: the centred caption moves by one.
    EXPECT_EQ(pushed, flat.translated(1, 1));
    // The button is still held here; only the cursor has left for tab 2, and that is enough to
    // draw tab 1 flat again.
    QCursor::setPos(bar->mapToGlobal(bar->tabRect(2).center()));
    EXPECT_EQ(InkBox(DrawTab(*f.Pages, 1, size, false), face), flat);
    QTest::mouseRelease(bar, Qt::LeftButton, {}, bar->tabRect(2).center());
}

TEST(PageControlEx, IndicatorIsASevenPixelGreenDotBeforeTheCaption)
{
    TPagesForm f;
    int asked = -1;
    f.Pages->OnHasIndicator = [&](TPageControlEx* Sender, int Index, bool& Has) {
        EXPECT_EQ(Sender, f.Pages);
        // Has arrives as false, so a handler that leaves it alone gives the tab no dot.
        EXPECT_FALSE(Has);
        asked = Index;
        Has = Index == 0;
    };
    EXPECT_TRUE(f.Pages->HasIndicator(0));
    EXPECT_FALSE(f.Pages->HasIndicator(2));
    EXPECT_EQ(asked, 2);

    const QSize size(120, 24);
    const QImage image = DrawTab(*f.Pages, 0, size, false);
    QRect dot;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) == qRgb(0, 128, 0))
                dot |= QRect(x, y, 1, 1);
    // For a height of 24, m is 12, and the dot covers x 2 to 8 and y 6 to 12.
    const int m = size.height() / 2;
    EXPECT_EQ(dot, QRect(2, m - 6, 7, 7));
    // The caption is centred in what the dot leaves, one pixel up.
    const QRgb face = f.Pages->palette().color(QPalette::Button).rgb();
    QImage caption = image;
    // Paints over the dot so that only the caption is left as ink. The temporary painter ends with
    // this statement, before the image is read.
    QPainter(&caption).fillRect(dot, face);
    const QRect ink = InkBox(caption, face);
    EXPECT_GT(ink.left(), dot.right());
    // The caption's space runs from x 11 to 119, with its middle at 65. Without a dot the middle
    // is 59.5, so a tolerance of 1.5 still tells the two apart.
    EXPECT_NEAR(ink.center().x(), (11 + size.width() - 1) / 2.0, 1.5);

    // Without a handler there is no dot, and the caption sits in the middle.
    f.Pages->OnHasIndicator = nullptr;
    const QRect plain = InkBox(DrawTab(*f.Pages, 0, size, false), face);
    EXPECT_NEAR(plain.center().x(), (size.width() - 1) / 2.0, 1.5);
}

TEST(PageControlEx, OwnDrawingHandlerReplacesTheFlatButtons)
{
    TPagesForm f;
    int calls = 0;
    f.Pages->OnDrawTab = [&](TPageControlEx*, QPainter& Canvas, int Index, const QRect& Rect, bool Active) {
        ++calls;
        EXPECT_EQ(Index, 1);
        EXPECT_TRUE(Active);
        Canvas.fillRect(Rect, Qt::blue);
    };
    const QImage image = DrawTab(*f.Pages, 1, QSize(30, 20), true);
    EXPECT_EQ(calls, 1);
    // With blue as the background, an empty box proves that the handler's fill is all there is:
    // the control drew nothing over it.
    EXPECT_EQ(InkBox(image, qRgb(0, 0, 255)), QRect());
}
