// The data tab on a real X screen: where texts sit in their cells and how the selected column
// shows. The picture is kept in the build folder.
#include <QApplication>
#include <QGuiApplication>
#include <QHeaderView>
#include <QFontMetrics>
#include <QImage>
#include <QSplitter>
#include <QTextBrowser>
#include <QTest>

#include <gtest/gtest.h>

#include "components/DropDownPanel.h"
#include "tests/ombrix/DataGridTesting.h"

namespace {

class DataGridPicture : public Testing::TDataTab {};

TEST_F(DataGridPicture, LabelsLeftNumbersRightSelectedColumnInverted)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs a real X screen";
    Open(Testing::SampleStudy());
    Form->resize(1100, 750);
    Form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Form.get()));
    SelectVariable("SEX");
    ASSERT_TRUE(Form->ViewLabels());
    ASSERT_FALSE(Form->VarInfoDDP()->Hidden());
    QApplication::processEvents();
    const QImage window = Form->grab().toImage();
    window.save(QString(PALVORO_BINARY_DIR) + "/ombrix-data-grid.png");
    const QImage cells = Grid().viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRgb base = Grid().palette().color(QPalette::Base).rgb();
    const QRgb inverse = qRgb(255 - qRed(base), 255 - qGreen(base), 255 - qBlue(base));

    const int sex = Form->SelectedVarColumn();
    const QRect first = Grid().visualRect(Model().index(0, sex));
    // The selected column: its empty corner shows the inverse of the base colour, and so does its header.
    EXPECT_EQ(cells.pixel(first.right() - 1, first.top() + 1), inverse);
    const QImage header = Grid().horizontalHeader()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const int x = Grid().horizontalHeader()->sectionViewportPosition(sex) + 2;
    const QRgb face = Grid().horizontalHeader()->palette().color(QPalette::Button).rgb();
    const QRgb headerPixel = header.pixel(x, header.height() / 2);
    EXPECT_NE(headerPixel, face);

    // The label starts close to the left edge (first pixel that is not the inverted ground).
    int left = -1;
    for (int px = first.left(); px < first.right() && left < 0; ++px)
        for (int py = first.top() + 2; py < first.bottom() - 1; ++py)
            if (cells.pixel(px, py) != inverse) {
                left = px;
                break;
            }
    ASSERT_GE(left, 0) << "no label drawn";
    EXPECT_LE(left - first.left(), 6);

    // An AGE number ends close to the right edge.
    int age = -1;
    for (int c = 0; c < Model().columnCount(); ++c)
        if (Model().headerData(c, Qt::Horizontal).toString().endsWith(" - AGE"))
            age = c;
    ASSERT_GE(age, 0);
    Grid().scrollTo(Model().index(0, age));
    QApplication::processEvents();
    const QImage shown = Grid().viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRect cell = Grid().visualRect(Model().index(0, age));
    int right = -1;
    for (int px = cell.right(); px > cell.left() && right < 0; --px)
        for (int py = cell.top() + 2; py < cell.bottom() - 1; ++py)
            if (shown.pixel(px, py) != base) {
                right = px;
                break;
            }
    ASSERT_GE(right, 0) << "no number drawn";
    EXPECT_LE(cell.right() - right, 6);
}

// The pictures a reader of the screen checks: the persons grid with V1 selected (whole PIDs) and
// HEALTH's statistics pane.
TEST_F(DataGridPicture, PersonsGridWithItsFirstVariableAndHealthStatistics)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs a real X screen";
    Open(Testing::SampleStudy());
    Form->resize(1280, 1000);
    Form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Form.get()));
    SelectVariable("PID");
    QApplication::processEvents();
    ASSERT_EQ(Form->SelectedVarColumn(), 0);
    const QFontMetrics metrics(Grid().font());
    const int width = Grid().horizontalHeader()->sectionSize(0) - 4;
    for (int row = 0; row < 5; ++row) {
        const Ombrix::TCellText cell = Model().Cell(row, 0);
        EXPECT_EQ(Ombrix::ShownCellText(cell, metrics, width), cell.Text) << "case " << row;
    }
    Form->grab().toImage().save(QString(PALVORO_BINARY_DIR) + "/ombrix-persons-v1.png");
    SelectVariable("HEALTH");
    // Room for the whole fragment.
    Form->DataViewSplitter()->setSizes({300, 600});
    QApplication::processEvents();
    Form->VarStatsHTMLView()->grab().toImage().save(QString(PALVORO_BINARY_DIR) + "/ombrix-health-statistics.png");
}

} // namespace
