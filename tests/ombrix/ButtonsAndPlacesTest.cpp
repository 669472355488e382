// Where the browser's windows open and the speed buttons that show a picture instead of a
// caption: each carries its glyph, fully visible.
#include <QApplication>
#include <QGuiApplication>
#include <QIcon>
#include <QListWidget>
#include <QScreen>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "components/RegistryKey.h"
#include "fileutils/FileName.h"
#include "ombrix/Forms.h"
#include "ombrix/MainForm.h"
#include "ombrix/Settings.h"
#include "ombrix/export/ExportDatasetsGUI.h"
#include "palvoro/container/Study.h"
#include "tests/ombrix/OmbrixTesting.h"

namespace {

// Real windows are built over the demo study, and their geometry and pixels are measured.
// ExpectGlyph checks that a button has a drawn picture that fits, and ExpectUnobscured that
// nothing lies over it; the first test applies both to buttons of the main window and the export
// dialog. The second test compares the position of each new window with the one Centred works out.
// Where windows are shown, pending events must be processed before measuring, as layout and
// visibility depend on them.
const std::string Sample = PALVORO_DEMO_STUDY;

// Every pixel of the button's edge and its middle shows the button itself.
void ExpectUnobscured(QToolButton& Button, const std::string& Name)
{
    // Positions are mapped to the top-level window, since childAt below searches from there and
    // expects its coordinates.
    QWidget* window = Button.window();
    // A failed ASSERT leaves only this function; the calling test goes on.
    ASSERT_TRUE(Button.isVisible()) << Name;
    const QRect own = QRect(Button.mapTo(window, QPoint(0, 0)), Button.size());
    EXPECT_TRUE(window->rect().contains(own)) << Name;
    const QRect inner = Button.rect();
    // The corners of a QRect are its outermost pixels, inside the button, so a neighbour
    // overlapping by one pixel at a corner is found.
    for (const QPoint& point : {inner.topLeft(), inner.topRight(), inner.bottomLeft(), inner.bottomRight(), inner.center()}) {
        // childAt gives the deepest visible child at the point, or null. A child of the button
        // itself is accepted, anything else counts as covering it.
        QWidget* shown = window->childAt(Button.mapTo(window, point));
        EXPECT_TRUE(shown == &Button || Button.isAncestorOf(shown))
            << Name << " at " << point.x() << "," << point.y() << " is under "
            << (shown != nullptr ? shown->objectName().toStdString() : std::string("nothing"));
    }
}

void ExpectGlyph(QToolButton& Button, const std::string& Name)
{
    // A speed button has no caption; a tool button shows only its action's picture.
    EXPECT_TRUE(Button.text().isEmpty() || Button.toolButtonStyle() == Qt::ToolButtonIconOnly) << Name;
    EXPECT_FALSE(Button.toolTip().isEmpty()) << Name;
    const QImage picture = Button.icon().pixmap(Button.iconSize()).toImage();
    ASSERT_FALSE(picture.isNull()) << Name;
    // Something is drawn: not every pixel is the same.
    bool drawn = false;
    // Each pixel is compared with the one at the top left, and both loops end at the first
    // difference. A picture of a single colour, or wholly transparent, fails.
    for (int y = 0; y < picture.height() && !drawn; ++y)
        for (int x = 0; x < picture.width() && !drawn; ++x)
            drawn = picture.pixel(x, y) != picture.pixel(0, 0);
    EXPECT_TRUE(drawn) << Name;
    EXPECT_GE(Button.width(), Button.iconSize().width()) << Name;
    EXPECT_GE(Button.height(), Button.iconSize().height()) << Name;
}

TEST(SpeedButtons, EachShowsItsGlyphUncoveredInThePlaceOfItsForm)
{
    // Declared before the form, so it is destroyed after it.
    Testing::TFreshRegistry registry;
    Ombrix::SetArguments({});
    Ombrix::TMainForm form;
    ASSERT_TRUE(form.OpenStudy(FileUtils::TFileName(Sample)));
    form.resize(1280, 1000);
    form.show();
    QApplication::processEvents();
    // A variable makes the grid and its button visible.
    const QList<QTreeWidgetItem*> variables =
        form.StudyView()->findItems("V1 - PID", Qt::MatchStartsWith | Qt::MatchRecursive);
    ASSERT_FALSE(variables.isEmpty());
    form.StudyView()->setCurrentItem(variables.front());
    QApplication::processEvents();
    // A dataset ID other than 0 shows that the selection reached the data view; without it the
    // checks on the button would mean little.
    ASSERT_NE(form.DataViewDatasetID(), 0);
    QToolButton& labels = *form.ViewLabelsBtn();
    ExpectGlyph(labels, "ViewLabelsBtn");
    ExpectUnobscured(labels, "ViewLabelsBtn");
    // At the top right of the grid.
    const QRect grid(form.DataView()->mapTo(&form, QPoint(0, 0)), form.DataView()->size());
    const QRect button(labels.mapTo(&form, QPoint(0, 0)), labels.size());
    // QRect::right() is the last column inside the grid, and two pixels of overlap are allowed.
    EXPECT_GE(button.left(), grid.right() - 2);
    EXPECT_LE(std::abs(button.top() - grid.top()), 2);

    // The tool bar's buttons show their actions' pictures.
    auto* toolBar = form.findChild<QToolBar*>("MainToolBar");
    ASSERT_NE(toolBar, nullptr);
    // Counted so that a tool bar without buttons cannot pass by skipping the loop's checks.
    int pictured = 0;
    for (QAction* action : toolBar->actions()) {
        auto* button = qobject_cast<QToolButton*>(toolBar->widgetForAction(action));
        if (button == nullptr || action->isSeparator())
            continue;
        ++pictured;
        ExpectGlyph(*button, action->objectName().toStdString());
        ExpectUnobscured(*button, action->objectName().toStdString());
    }
    EXPECT_EQ(pictured, 4);

    auto study = std::make_unique<Palvoro::TStudy>(FileUtils::TFileName(Sample), true);
    Ombrix::TExportDatasetsForm dialog(*study, true);
    dialog.show();
    QApplication::processEvents();
    QToolButton* select = dialog.findChild<QToolButton*>("SelectAllBtn");
    QToolButton* deselect = dialog.findChild<QToolButton*>("DeselectAllBtn");
    ASSERT_NE(select, nullptr);
    ASSERT_NE(deselect, nullptr);
    for (QToolButton* b : {select, deselect}) {
        ExpectGlyph(*b, b->objectName().toStdString());
        ExpectUnobscured(*b, b->objectName().toStdString());
        EXPECT_EQ(b->size(), QSize(21, 21));
    }
    // Right of the dataset list, one above the other.
    const QWidget* list = dialog.DatasetLB();
    // The right side is the list's last pixel column. Here x() and y() are relative to the parent
    // widget, so the comparisons hold for widgets with the same parent.
    EXPECT_GT(select->x(), list->x() + list->width() - 1);
    EXPECT_EQ(select->x(), deselect->x());
    EXPECT_GE(deselect->y(), select->y() + select->height());
    EXPECT_LE(select->y(), list->y() + 2);
}

// Where a window of the given size opens.
QPoint Centred(const QSize& Size)
{
    // A window larger than the screen is held at the top left of the free area: 1000 wide on 800
    // gives an offset of -100, which max raises to the left edge. A width of 400 on 1280 gives
    // 440.
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    return {std::max(area.left(), area.left() + (area.width() - Size.width()) / 2),
            std::max(area.top(), area.top() + (area.height() - Size.height()) / 2)};
}

TEST(WindowPlaces, SplashDialogsAndTheMainWindowOpenCentredOnTheScreen)
{
    Testing::TFreshRegistry registry;
    Ombrix::SetArguments({});
    auto study = std::make_unique<Palvoro::TStudy>(FileUtils::TFileName(Sample), true);
    Components::TRegistryKey key;
    key.SetKey(Ombrix::ProgramKey);
    struct TWindow {
        const char* Name;
        // A factory rather than a finished window, so that each is built in its turn and destroyed
        // before the next.
        std::function<std::unique_ptr<QWidget>()> Make;
    };
    const TWindow windows[] = {
        {"splash", [] { return std::make_unique<Ombrix::TSplashForm>(); }},
        {"about", [] { return std::make_unique<Ombrix::TAboutForm>(); }},
        {"progress", [] { return std::make_unique<Ombrix::TProgressForm>(nullptr); }},
        {"export", [&] { return std::make_unique<Ombrix::TExportDatasetsForm>(*study, true); }},
        {"main window", [&] { return std::make_unique<Ombrix::TMainForm>(&key); }},
    };
    for (const TWindow& w : windows) {
        const std::unique_ptr<QWidget> window = w.Make();
        // The windows are never shown; the position tested is the one they have after
        // construction.
        const QPoint expected = Centred(window->size());
        // One pixel of tolerance covers the rounding when an odd difference is halved.
        EXPECT_NEAR(window->x(), expected.x(), 1) << w.Name;
        EXPECT_NEAR(window->y(), expected.y(), 1) << w.Name;
        // A widget that was never placed sits at 0,0, which must not pass for centred.
        EXPECT_NE(window->pos(), QPoint(0, 0)) << w.Name;
    }
}

} // namespace
