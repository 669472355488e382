// The data tab of the real main window, offscreen: cell texts, column widths, what a paint reads,
// the variable panes and the collapsible panel.
#include <QAbstractItemModel>
#include <QApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QImage>
#include <QLocale>
#include <QScrollBar>
#include <QSplitter>
#include <QTextBrowser>
#include <QToolButton>
#include <QTreeWidget>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <regex>
#include <set>

#include <gtest/gtest.h>

#include "components/DropDownPanel.h"
#include "components/PageControlEx.h"
#include "components/RegistryKey.h"
#include "ombrix/DataView.h"
#include "ombrix/MainForm.h"
#include "ombrix/Settings.h"
#include "palvoro/container/Dataset.h"
#include "palvoro/container/Study.h"
#include "palvoro/extinfo/MissingValues.h"
#include "palvoro/variables/Categories.h"
#include "palvoro/variables/Category.h"
#include "palvoro/variables/FixedStringVar.h"
#include "palvoro/variables/NumericVar.h"
#include "study-builder/StudyWriter.h"
#include "tests/ombrix/DataGridTesting.h"
#include "tests/ombrix/OmbrixTesting.h"
#include "varstatistics/BufferedStatistics.h"

namespace {

using Testing::TDataTab;

// One dataset, two cases, every kind of cell.
const std::string CellSource = R"(dataset 1 cases 2
var 1 numeric SYS
 values . 3
 categories
<Categories><Category Value="3" Label="Yes"/></Categories>
end
var 2 numeric D2
 values 3.14159 -1234.5
 field 139 u8 2
var 3 numeric DU
 values 3.14159 2
var 4 numeric D4
 values 1234567890123.4567 0
 field 139 u8 4
var 5 numeric I64
 type int64
 data fe ff ff ff ff ff ff 7f 01 00 00 00 00 00 00 00
var 6 fixed F
 values "\xd81" "\xd82"
 categories
<Categories><Category Value="Ø2" Label="Ø two"/></Categories>
end
var 7 dynamic DYN
 values "one\x0atwo" ""
var 8 numeric MIS
 values 9 8
 missing 1 discrete 9
 categories
<Categories><Category Value="9" Label="Refused"/></Categories>
end
var 9 numeric U8
 type uint8
 values 7 200
end
)";

struct TCellCase {
    int Var;
    int Case;
    bool Labels;
    const char* Text;
    Qt::Alignment Alignment;
};

class DataGridTest : public TDataTab {};

// The decimal mark of the user's regional format, which the grid shows numbers with decimals
// in: the locale named by the first of LC_ALL, LC_NUMERIC and LANG that is set and not empty.
std::string DesktopDecimalMark()
{
    for (const char* variable : {"LC_ALL", "LC_NUMERIC", "LANG"})
        if (const char* name = std::getenv(variable); name != nullptr && *name != '\0')
            return QLocale(QString::fromUtf8(name)).decimalPoint().toStdString();
    return ".";
}

TEST_F(DataGridTest, CellTextsByKindWithAndWithoutLabels)
{
    const std::string mark = DesktopDecimalMark();
    const std::string pi = "3" + mark + "14";
    const std::string negative = "-1234" + mark + "50";
    const std::string big = "1234567890123" + mark + "4600";
    Open(Build(CellSource));
    SelectVariable("SYS");
    const Qt::Alignment L = Qt::AlignLeft, R = Qt::AlignRight, C = Qt::AlignHCenter;
    const TCellCase cases[] = {
        {0, 0, true, "*", C},
        {0, 0, false, "*", C},
        {0, 1, true, "Yes", L},
        {0, 1, false, "3", R},
        {1, 0, true, pi.c_str(), R},
        {1, 1, true, negative.c_str(), R},
        {2, 0, true, "3.14159", R},
        {2, 1, true, "2", R},
        {3, 0, true, big.c_str(), R},
        {4, 0, true, "9.22337203685478e+18", R},
        {4, 1, true, "1", R},
        {5, 0, true, "Ø1", L},
        {5, 1, true, "Ø two", L},
        {5, 1, false, "Ø2", L},
        {6, 0, true, "one two", L},
        {6, 1, true, "", L},
        {7, 0, true, "Refused", L},
        {7, 0, false, "9", R},
        {8, 1, true, "200", R},
    };
    for (const TCellCase& c : cases) {
        Model().SetViewLabels(c.Labels);
        const Ombrix::TCellText cell = Model().Cell(c.Case, c.Var);
        EXPECT_EQ(cell.Text.toStdString(), c.Text) << "var " << c.Var + 1 << " case " << c.Case;
        EXPECT_EQ(cell.Alignment, c.Alignment) << "var " << c.Var + 1 << " case " << c.Case;
    }
    EXPECT_TRUE(Recorder.Boxes.empty());
}

// The follow-up dataset's TRAVELKM: a DOUBLE without decimals shows the classic text (at most 15
// significant digits, a point whatever the locale), its missing values their labels.
TEST_F(DataGridTest, CellTextsOfTheSampleDoubleWithoutDecimals)
{
    Open(Testing::SampleStudy());
    SelectVariable("TRAVELKM");
    const int column = Form->SelectedVarColumn();
    const Palvoro::TDataset& dataset = *Model().Dataset();
    ASSERT_EQ(dataset.GetVarAtIndex(column).GetName(), "TRAVELKM");
    ASSERT_EQ(dataset.GetNumericVarAtIndex(column).GetDataType(), Palvoro::TNumericVar::DOUBLE);
    ASSERT_TRUE(Palvoro::IsMissingInt(dataset.GetNumericVarAtIndex(column).GetDecimals()));
    const Qt::Alignment L = Qt::AlignLeft, R = Qt::AlignRight;
    const TCellCase cases[] = {
        {column, 0, true, "55.5", R},
        {column, 20, true, "55", R},
        {column, 2, true, "9.2", R},
        {column, 6, true, "0", R},
        {column, 74, true, "Refused", L},
        {column, 74, false, "-1", R},
        {column, 14, true, "Not asked", L},
        {column, 14, false, "9998", R},
    };
    for (const TCellCase& c : cases) {
        Model().SetViewLabels(c.Labels);
        const Ombrix::TCellText cell = Model().Cell(c.Case, c.Var);
        EXPECT_EQ(cell.Text.toStdString(), c.Text) << "case " << c.Case;
        EXPECT_EQ(cell.Alignment, c.Alignment) << "case " << c.Case;
    }
    EXPECT_TRUE(Recorder.Boxes.empty());
}

TEST_F(DataGridTest, RememberedLabelWidthsAreTheFontsOwnAndFollowAFontChange)
{
    QFont font = Grid().font();
    Ombrix::TTextWidths widths;
    const std::string texts[] = {"Yes", "Skarvøy (Ŋuorggáš)", "two\nlines", "Yes"};
    for (const QFont& f : {font, [&] { QFont big = font; big.setPointSize(font.pointSize() * 3); return big; }()}) {
        widths.SetFont(f);
        const QFontMetrics metrics(f);
        for (const std::string& text : texts)
            EXPECT_EQ(widths.Width(text),
                      metrics.horizontalAdvance(QString::fromStdString(text).replace(u'\n', u' '))) << text;
        EXPECT_EQ(widths.Size(), 3u);
    }
}

TEST_F(DataGridTest, FixedDecimalsKeepFifteenDigitsThenPad)
{
    EXPECT_EQ(Ombrix::FixedDecimalsText(3.14159, 2), "3.14");
    EXPECT_EQ(Ombrix::FixedDecimalsText(2.75, 0), "3");
    EXPECT_EQ(Ombrix::FixedDecimalsText(-0.001, 2), "0.00");
    EXPECT_EQ(Ombrix::FixedDecimalsText(0.000123456789012345678, 20), "0.00012345678901234600");
    EXPECT_EQ(Ombrix::FixedDecimalsText(123456789012345.0, 2), "123456789012345.00");
    EXPECT_EQ(Ombrix::FixedDecimalsText(1e15, 2), "1e+15");
    EXPECT_EQ(Ombrix::FixedDecimalsText(1.5, 1, ","), "1,5");
}

TEST_F(DataGridTest, SampleVariableShowsItsDatasetWithFittedWidths)
{
    Open(Testing::SampleStudy());
    SelectVariable("SEX");
    const Palvoro::TDataset& dataset = *Model().Dataset();
    EXPECT_EQ(Model().rowCount(), dataset.CaseCount());
    EXPECT_EQ(Model().columnCount(), dataset.VarCount());
    const int column = Grid().currentIndex().column();
    EXPECT_EQ(Model().headerData(column, Qt::Horizontal).toString().toStdString(), "v6 - SEX");
    EXPECT_EQ(Form->SelectedVarColumn(), column);
    EXPECT_EQ(Form->InfoPages()->currentWidget(), Form->DataViewTab());

    const QFontMetrics metrics(Grid().font());
    bool sawNarrow = false, sawWide = false, sawLabel = false;
    for (int i = 0; i < dataset.VarCount(); ++i) {
        const int header = metrics.horizontalAdvance(Model().headerData(i, Qt::Horizontal).toString());
        const int width = Grid().horizontalHeader()->sectionSize(i);
        if (header <= 42) {
            sawNarrow = sawNarrow || width == 50;
            EXPECT_GE(width, 50);
        } else {
            EXPECT_GE(width, header + 8);
            sawWide = sawWide || width == header + 8;
        }
        sawLabel = sawLabel || width > std::max(header + 8, 50);
    }
    EXPECT_TRUE(sawWide);
    EXPECT_TRUE(sawLabel) << "no label widened a column";
    (void)sawNarrow;

    // Labels off and on again: the same texts, the same widths.
    auto snapshot = [this] {
        std::vector<std::string> texts;
        for (int c = 0; c < Model().columnCount(); ++c) {
            texts.push_back(Model().Cell(0, c).Text.toStdString());
            texts.push_back(std::to_string(Grid().horizontalHeader()->sectionSize(c)));
        }
        return texts;
    };
    const std::vector<std::string> before = snapshot();
    Form->ViewLabelsBtn()->click();
    EXPECT_FALSE(Form->ViewLabels());
    EXPECT_NE(snapshot(), before);
    Form->ViewLabelsBtn()->click();
    EXPECT_TRUE(Form->ViewLabels());
    EXPECT_EQ(snapshot(), before);
}

// A step onto another variable of the dataset shown keeps the grid as it is set up: no reset of
// its rows and columns, the widths measured once; another study language measures them anew,
// and another dataset sets the grid up for itself.
TEST_F(DataGridTest, AStepWithinTheDatasetShownKeepsItsGridAndWidths)
{
    Open(Testing::SampleStudy());
    SelectVariable("SEX");
    int resets = 0;
    const QObject counting;
    QObject::connect(&Model(), &QAbstractItemModel::modelReset, &counting, [&] { ++resets; });
    const auto widths = [this] {
        std::vector<int> list;
        for (int c = 0; c < Model().columnCount(); ++c)
            list.push_back(Grid().horizontalHeader()->sectionSize(c));
        return list;
    };
    const std::vector<int> english = widths();
    const Palvoro::TDataset* persons = Model().Dataset();

    SelectVariable("COUNTY");
    EXPECT_EQ(resets, 0);
    EXPECT_EQ(Model().Dataset(), persons);
    EXPECT_EQ(Model().headerData(Grid().currentIndex().column(), Qt::Horizontal).toString().toStdString(),
              Model().headerData(Form->SelectedVarColumn(), Qt::Horizontal).toString().toStdString());
    const int county = Form->SelectedVarColumn();
    EXPECT_TRUE(Model().headerData(county, Qt::Horizontal).toString().endsWith(" - COUNTY"));
    EXPECT_EQ(widths(), english);
    // A column the user widened is fitted again at the next step, as at every step.
    Grid().horizontalHeader()->resizeSection(0, english[0] + 40);
    SelectVariable("SEX");
    EXPECT_EQ(widths(), english);

    // The labels of another language: each column holds its widest label in that language.
    Form->StudyLangCB()->setCurrentIndex(1);
    Form->StudyLangCBCloseUp();
    ASSERT_EQ(Form->Study()->GetLanguage(), "NO");
    EXPECT_EQ(resets, 0);
    const std::vector<int> norwegian = widths();
    EXPECT_NE(norwegian, english);
    const QFontMetrics metrics(Grid().font());
    const Palvoro::TCategories& categories = persons->GetFixedStringVarAtIndex(county).GetCategories();
    for (std::int32_t k = 0; k < categories.Count(); ++k)
        EXPECT_GE(norwegian[static_cast<std::size_t>(county)],
                  std::min(metrics.horizontalAdvance(QString::fromStdString(categories.Get(k).GetLabel())) + 8,
                           Ombrix::MaxShownCellWidth + 8))
            << categories.Get(k).GetLabel();

    // Another dataset, then back: set up anew, with the widths of the language shown.
    SelectVariable("DIARYDAY");
    EXPECT_EQ(resets, 1);
    EXPECT_NE(Model().Dataset(), persons);
    SelectVariable("SEX");
    EXPECT_EQ(resets, 2);
    EXPECT_EQ(widths(), norwegian);
}

// Numbers whose text is wider than their header: the record's extremes and a discrete missing
// value decide the width, whatever the cases hold.
const std::string WideSource = R"(dataset 1 cases 2
var 1 numeric PID
 type uint48
 values 5 123121585798896
 min 5
 max 123121585798896
var 2 numeric NEG
 values -98765.4321 -1.5
 field 139 u8 2
 min -98765.4321
 max -1.5
var 3 numeric I64
 type int64
 data 00 00 00 00 00 00 00 80 fe ff ff ff ff ff ff 7f
 min -9223372036854775808
 max 9223372036854775806
var 4 numeric MIS
 values 1 999999999
 missing 1 discrete 999999999
 min 1
 max 1
 categories
<Categories><Category Value="1" Label="A long label for one"/></Categories>
end
var 5 dynamic DYN
 values "a dynamic text that is far wider than its column" "x"
var 6 fixed FIX
 values "A FIXED TEXT WITHOUT A CATEGORY, WIDER THAN ITS COLUMN" "y"
end
)";

TEST_F(DataGridTest, NumericColumnsHoldTheTextsOfTheirStoredExtremes)
{
    Open(Build(WideSource));
    SelectVariable("PID");
    const QFontMetrics metrics(Grid().font());
    struct TWide {
        int Var;
        std::vector<std::string> Texts; // the widest values, as their cells show them
    };
    const TWide cases[] = {
        {0, {"123121585798896", "5"}},
        {1, {"-98765.43", "-1.50"}},
        {2, {"-9223372036854775808", "9.22337203685478e+18"}},
        {3, {"999999999", "1"}},
    };
    const QString point = QLocale::system().decimalPoint();
    Model().SetViewLabels(false);
    for (const TWide& c : cases) {
        const int width = Grid().horizontalHeader()->sectionSize(c.Var);
        for (const std::string& text : c.Texts) {
            const QString shown = QString::fromStdString(text).replace(".", c.Var == 1 ? point : ".");
            EXPECT_GE(width, metrics.horizontalAdvance(shown) + 8) << "var " << c.Var + 1 << " " << text;
        }
        for (int row = 0; row < 2; ++row) {
            const Ombrix::TCellText cell = Model().Cell(row, c.Var);
            EXPECT_EQ(Ombrix::ShownCellText(cell, metrics, width - 4), cell.Text) << "var " << c.Var + 1;
        }
    }
    EXPECT_EQ(Model().Cell(1, 0).Text.toStdString(), "123121585798896");
    EXPECT_TRUE(Recorder.Boxes.empty());
}

TEST_F(DataGridTest, TextThatDoesNotFitIsCutWithTheMarkAndANumberIsFilled)
{
    Open(Build(WideSource));
    SelectVariable("DYN");
    const QFontMetrics metrics(Grid().font());
    const QString mark(QChar(0x2026));
    struct TCut {
        int Var;
        int Case;
        int Width; // 0: the fitted width
        bool Number;
    };
    const TCut cases[] = {
        {4, 0, 0, false},  // a dynamic string: sized for its header only
        {5, 0, 0, false},  // a fixed string without a category
        {3, 0, 25, false}, // a label after a narrowing
        {0, 1, 40, true},  // numbers after the user narrowed their columns
        {2, 0, 40, true},
        {2, 0, 6, true},   // narrower than one mark: nothing at all
    };
    Model().SetViewLabels(true);
    for (const TCut& c : cases) {
        if (c.Width > 0)
            Grid().horizontalHeader()->resizeSection(c.Var, c.Width);
        const int width = Grid().horizontalHeader()->sectionSize(c.Var) - 4;
        const Ombrix::TCellText cell = Model().Cell(c.Case, c.Var);
        const QString shown = Ombrix::ShownCellText(cell, metrics, width);
        const std::string where = "var " + std::to_string(c.Var + 1) + " " + cell.Text.toStdString();
        ASSERT_GT(metrics.horizontalAdvance(cell.Text), width) << where;
        EXPECT_LE(metrics.horizontalAdvance(shown), width) << where;
        if (c.Number) {
            // Never a part of the number, which would read as another value.
            EXPECT_EQ(shown, QString(width / metrics.horizontalAdvance(u'#'), u'#')) << where;
        } else {
            ASSERT_GT(shown.size(), 1) << where;
            EXPECT_TRUE(shown.endsWith(mark)) << where;
            EXPECT_TRUE(cell.Text.startsWith(shown.chopped(1))) << where;
        }
    }
    // What fits stays whole.
    EXPECT_EQ(Ombrix::ShownCellText(Model().Cell(1, 4), metrics, 50), QString("x"));
}

// Values the stored minimum and maximum leave out: user-missing ones in an open range, and every
// value where the record holds no bound; dates under a name shorter than they are.
const std::string WholeSource = R"(dataset 1 cases 3
var 1 numeric N
 type int64
 values -9007199254740991 5 1234567890123456
 missing 1 less-equal -9000000000000000
 min 5
 max 1234567890123456
var 2 numeric U
 type uint16
 base -40000
 values -40000 7 .
var 3 date D
 values 2009-05-17 2010-12 1999
var 4 numeric G
 values 2.5 0.333333333333333 -7
 missing 1 greater-equal 99990
 min -7
 max 2.5
var 5 numeric R
 values -1.5 123456.25 0
 field 139 u8 2
 missing 1 interval -2000000
 missing 2 interval -1000000
 min 0
 max 0
var 6 numeric W
 type uint8
 values 3 9 200
var 7 numeric H
 values 250 212.345678901234 300
 min 200
 max 300
end
)";

TEST_F(DataGridTest, NumbersAndDatesShowWholeInTheirFittedColumns)
{
    Open(Build(WholeSource));
    SelectVariable("N");
    const QFontMetrics metrics(Grid().font());
    struct TWhole {
        const char* Var;
        std::vector<std::string> Widest; // texts the column must hold besides its cells
    };
    const TWhole cases[] = {
        // Only the missing range's bound says that values reach below the stored minimum; the
        // range is open, so to the lowest a 64-bit integer holds.
        {"N", {"-9007199254740991", "-9223372036854775808", "1234567890123456"}},
        // No stored bounds: the codes above the base value.
        {"U", {"-40000", "25534"}},
        {"D", {"2009-05-17"}},
        // A double without decimals: 15 significant digits anywhere in its range, which the
        // open missing range carries up to the largest double.
        {"G", {"0.333333333333333", "-7", "1.79769313486232e+308"}},
        {"R", {"-2000000.00", "-1.50", "123456.25"}},
        {"W", {"200"}},
        {"H", {"212.345678901234"}},
    };
    Model().SetViewLabels(false);
    for (int v = 0; v < Model().columnCount(); ++v) {
        const TWhole& c = cases[v];
        ASSERT_TRUE(Model().headerData(v, Qt::Horizontal).toString().endsWith(QString(" - ") + c.Var));
        const int width = Grid().horizontalHeader()->sectionSize(v);
        for (const std::string& text : c.Widest)
            EXPECT_GE(width, metrics.horizontalAdvance(QString::fromStdString(text)) + 8) << c.Var << " " << text;
        for (int row = 0; row < Model().rowCount(); ++row) {
            const Ombrix::TCellText cell = Model().Cell(row, v);
            EXPECT_EQ(Ombrix::ShownCellText(cell, metrics, width - 8), cell.Text) << c.Var << " case " << row;
        }
    }
    // A plain small integer column stays narrow.
    EXPECT_EQ(Grid().horizontalHeader()->sectionSize(5), 50);
    // A narrowed date column shows no part of a date.
    Grid().horizontalHeader()->resizeSection(2, 30);
    const QString shown = Ombrix::ShownCellText(Model().Cell(0, 2), metrics, 26);
    EXPECT_EQ(shown.count(u'#'), shown.size());
    EXPECT_TRUE(Recorder.Boxes.empty());
}

TEST_F(DataGridTest, NumberWidthTextsOfOneShapeEachFromTheIndexRecord)
{
    Open(Build(WholeSource));
    SelectVariable("N");
    const Palvoro::TDataset& dataset = *Model().Dataset();
    auto texts = [&](int Var) { return Ombrix::NumberWidthTexts(dataset.GetNumericVarAtIndex(Var)); };
    EXPECT_EQ(texts(0), (std::vector<std::string>{"-9223372036854775808", "1234567890123456"}));
    EXPECT_EQ(texts(1), (std::vector<std::string>{"-40000", "25534"}));
    EXPECT_EQ(texts(5).size(), 2u); // the stored minimum and maximum, no magnitudes between
    // A double without decimals between bounds of three digits: 15 significant digits between.
    const std::vector<std::string> between = texts(6);
    EXPECT_NE(std::find_if(between.begin(), between.end(),
                           [](const std::string& Text) { return Ombrix::DigitShape(Text, '0') == "000.000000000000"; }),
              between.end());
    std::set<std::string> shapes;
    for (const std::string& text : texts(3))
        EXPECT_TRUE(shapes.insert(Ombrix::DigitShape(text, '0')).second) << text;
    EXPECT_EQ(Ombrix::DigitShape("-1.5e+07", '8'), "-8.8e+88");
}

// Cells of megabytes: a paint shapes only what a cell can show of them.
TEST_F(DataGridTest, ALongTextIsMeasuredOnlyAsFarAsItsCellShows)
{
    const std::string astral = "\xf0\x9d\x94\xb8"; // U+1D538, two UTF-16 units
    std::string astrals;
    for (int i = 0; i < (1 << 18); ++i)
        astrals += astral;
    Open(Build("dataset 1 cases 3\nvar 1 dynamic LONG\n values \"" + std::string(1 << 20, 'a') + "\" \"" +
               std::string(10 << 20, 'b') + "\" \"" + astrals + "\"\nend\n"));
    SelectVariable("LONG");
    // The panes lay the values out as documents of their own; only the grid is looked at here.
    Form->VarStatsHTMLView()->clear();
    Form->VarInfoHTMLView()->clear();
    Form->VarDocHTMLView()->clear();
    Form->resize(900, 700);
    Form->show();
    QApplication::processEvents();
    QImage image(Grid().viewport()->size(), QImage::Format_ARGB32);
    Grid().viewport()->render(&image);
    const auto* delegate = qobject_cast<const Ombrix::TDataViewDelegate*>(Grid().itemDelegate());
    ASSERT_NE(delegate, nullptr);
    EXPECT_GT(delegate->LongestMeasured(), 0);
    EXPECT_LE(delegate->LongestMeasured(), Ombrix::UnitsToFill(Grid().width()));

    const QFontMetrics metrics(Grid().font());
    const QString mark(QChar(0x2026));
    struct TLong {
        const char* What;
        Ombrix::TCellText Cell;
    };
    const TLong cases[] = {
        {"1 MB", Model().Cell(0, 0)},
        {"10 MB", Model().Cell(1, 0)},
        {"astral", Model().Cell(2, 0)},
        {"zero width", {QString(1 << 20, QChar(0x200B)), Qt::AlignLeft}},
    };
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(cases[i].Cell.Cut) << cases[i].What;
    for (const TLong& c : cases) {
        if (c.Cell.Cut) {
            EXPECT_LE(c.Cell.Text.size(), 3 * Ombrix::UnitsToFill(Ombrix::MaxShownCellWidth)) << c.What;
        }
        for (const int width : {0, 200, 1000}) {
            qsizetype measured = -1;
            const QString shown = Ombrix::ShownCellText(c.Cell, metrics, width, &measured);
            EXPECT_LE(measured, Ombrix::UnitsToFill(width)) << c.What << " " << width;
            EXPECT_LE(metrics.horizontalAdvance(shown), width) << c.What << " " << width;
            if (width == 0)
                continue;
            ASSERT_TRUE(shown.endsWith(mark)) << c.What << " " << width;
            EXPECT_TRUE(c.Cell.Text.startsWith(shown.chopped(1))) << c.What;
            // No half of a surrogate pair before the mark.
            EXPECT_EQ(QString::fromUtf8(shown.toUtf8()), shown) << c.What;
        }
    }
    EXPECT_TRUE(Recorder.Boxes.empty());
}

TEST_F(DataGridTest, TheChosenColumnIsWholeInViewAndInvertedAfterEverySelection)
{
    Open(Testing::SampleStudy());
    Form->resize(1280, 1000);
    Form->show();
    QApplication::processEvents();
    enum TBefore { Start, Middle, End, Page };
    struct TSelect {
        const char* Var;
        TBefore Before; // where the grid was scrolled, or a page shown instead of the grid
    };
    const TSelect cases[] = {
        {"OCCTEXT", Page}, {"HEALTH", End},      {"WAGEINC", Start},  {"WORKSTAT", Start}, {"PID", End},
        {"COMMENT", Middle}, {"DIARYTEXT", Page}, {"FORMVER", Start}, {"FID", End},        {"sleep.quality", Middle},
    };
    for (const TSelect& c : cases) {
        QScrollBar* bar = Grid().horizontalScrollBar();
        if (c.Before == Page)
            Form->StudyView()->setCurrentItem(Form->StudyView()->topLevelItem(0));
        else
            bar->setValue(c.Before == Start ? bar->minimum() : c.Before == End ? bar->maximum()
                                                                                : (bar->minimum() + bar->maximum()) / 2);
        QApplication::processEvents();
        SelectVariable(c.Var);
        QApplication::processEvents();
        const int column = Form->SelectedVarColumn();
        ASSERT_TRUE(Model().headerData(column, Qt::Horizontal).toString().endsWith(QString(" - ") + c.Var)) << c.Var;
        EXPECT_EQ(Model().SelectedColumn(), column) << c.Var;
        const QRect cell = Grid().visualRect(Model().index(Grid().rowAt(0), column));
        EXPECT_TRUE(Grid().viewport()->rect().contains(cell)) << c.Var << ": column at " << cell.left() << ".."
                                                              << cell.right() << " in " << Grid().viewport()->width();
        // Scrolled by whole columns: the first shown column starts at the left edge.
        EXPECT_EQ(Grid().horizontalHeader()->sectionViewportPosition(Grid().columnAt(0)), 0) << c.Var;
    }
    EXPECT_TRUE(Recorder.Boxes.empty());
}

// Wider than one step measures: labels of each variable's own, of lengths that differ by column.
std::string WideLabelledSource(int Variables)
{
    std::string source = "dataset 1 cases 2\n";
    for (int v = 0; v < Variables; ++v) {
        source += "var " + std::to_string(v + 1) + " numeric L" + std::to_string(v + 1) + "\n type uint8\n values 1 " +
                  std::to_string(1 + v % 8) + "\n categories\n<Categories>";
        for (int k = 0; k < 8; ++k)
            source += "<Category Value=\"" + std::to_string(k + 1) + "\" Label=\"L" + std::to_string(v + 1) + " \xc3\xa5" +
                      std::string(static_cast<std::size_t>((v * 7 + k * 3) % 41), 'w') + "\"/>";
        source += "</Categories>\nend\n";
    }
    return source + "end\n";
}

// The width a column is fitted to in Font: its header, the shapes of its numbers in the widest
// digit, its labels, each with its margin, and 50 at least.
int ExpectedWidth(const Palvoro::TDataset& Dataset, int Column, const QFont& Font)
{
    const QFontMetrics metrics(Font);
    char digit = '0';
    for (char c = '1'; c <= '9'; ++c)
        if (metrics.horizontalAdvance(QChar(c)) > metrics.horizontalAdvance(QChar(digit)))
            digit = c;
    int width = std::max(50, metrics.horizontalAdvance(Ombrix::VariableHeaderText(Dataset, Column)) + 8);
    const Palvoro::TNumericVar& variable = Dataset.GetNumericVarAtIndex(Column);
    for (const std::string& text : Ombrix::NumberWidthTexts(variable))
        width = std::max(width, metrics.horizontalAdvance(QString::fromStdString(Ombrix::DigitShape(text, digit))) + 8);
    const Palvoro::TCategories& categories = variable.GetCategories();
    for (std::int32_t k = 0; k < categories.Count(); ++k)
        width = std::max(width, metrics.horizontalAdvance(QString::fromStdString(categories.Get(k).GetLabel())) + 8);
    return width;
}

// A dataset wider than a step measures: its columns are measured as they come into view, however
// they come there, and every column in view shows its fitted width, whole from the left edge.
TEST_F(DataGridTest, TheColumnsOfAWideLabelledDatasetAreFittedAsTheyComeIntoView)
{
    constexpr int Variables = 600;
    Open(Build(WideLabelledSource(Variables)));
    Form->resize(1000, 700);
    Form->show();
    QApplication::processEvents();
    SelectVariable("L1");
    QApplication::processEvents();
    const Palvoro::TDataset& dataset = *Model().Dataset();
    QHeaderView* header = Grid().horizontalHeader();
    QScrollBar* bar = Grid().horizontalScrollBar();
    // A step measures the columns near the current one, not the whole dataset.
    EXPECT_EQ(header->sectionSize(Variables / 2), header->defaultSectionSize());

    const auto checkView = [&](const std::string& Where) {
        QApplication::processEvents();
        const int first = Grid().columnAt(0);
        ASSERT_GE(first, 0) << Where;
        EXPECT_EQ(header->sectionViewportPosition(first), 0) << Where;
        const int width = Grid().viewport()->width();
        for (int c = first; c < Variables && header->sectionViewportPosition(c) < width; ++c)
            ASSERT_EQ(header->sectionSize(c), ExpectedWidth(dataset, c, Grid().font())) << Where << ": column " << c;
    };
    struct TWay {
        const char* What;
        std::function<void()> Move;
    };
    const TWay ways[] = {
        {"the first step", [] {}},
        {"the bar to its middle", [&] { bar->setValue(bar->maximum() / 2); }},
        {"a page to the right", [&] { bar->triggerAction(QAbstractSlider::SliderPageStepAdd); }},
        {"the bar to its end", [&] { bar->setValue(bar->maximum()); }},
        {"a step onto a far variable", [&] { SelectVariable("L" + std::to_string(Variables * 3 / 4)); }},
        {"the window made wider", [&] { Form->resize(1600, 700); }},
        {"a larger font", [&] {
             QFont font = Grid().font();
             font.setPointSizeF(font.pointSizeF() * 1.5);
             Grid().setFont(font);
         }},
        {"the next step in that font", [&] { SelectVariable("L2"); }},
    };
    for (const TWay& way : ways) {
        way.Move();
        checkView(way.What);
    }
    // At the end of the bar the last column is whole in view.
    bar->setValue(bar->maximum());
    QApplication::processEvents();
    const QRect last = Grid().visualRect(Model().index(0, Variables - 1));
    EXPECT_LE(last.right(), Grid().viewport()->width()) << "the last column reaches past the view";
    // Every column, page by page.
    for (int value = 0; value <= bar->maximum(); value += std::max(bar->pageStep(), 1)) {
        bar->setValue(value);
        checkView("the bar at " + std::to_string(value));
    }
    EXPECT_TRUE(Recorder.Boxes.empty());
}

TEST_F(DataGridTest, ADatasetWithoutCasesShowsOneEmptyRowAndHeaderWidths)
{
    Open(Build("dataset 1 cases 0\nvar 1 numeric Q\n categories\n<Categories><Category Value=\"1\" "
               "Label=\"A label far wider than the header of its column\"/></Categories>\nend\nvar 2 dynamic "
               "A_RATHER_LONG_NAME\nend\n"));
    SelectVariable("Q");
    EXPECT_EQ(Model().rowCount(), 1);
    EXPECT_EQ(Model().headerData(0, Qt::Vertical).toString(), QString());
    EXPECT_EQ(Model().Cell(0, 0).Text, QString());
    EXPECT_EQ(Form->SelectedVarColumn(), 0);
    const QFontMetrics metrics(Grid().font());
    EXPECT_EQ(Grid().horizontalHeader()->sectionSize(0), 50);
    EXPECT_EQ(Grid().horizontalHeader()->sectionSize(1),
              std::max(50, metrics.horizontalAdvance("v2 - A_RATHER_LONG_NAME") + 8));
}

TEST_F(DataGridTest, APaintReadsExactlyTheVisibleCells)
{
    std::string source = "dataset 1 cases 1000000\nvar 1 numeric N\n type uint8\n values";
    for (int i = 0; i < 1000000; ++i)
        source += i % 7 == 0 ? " 1" : " 2";
    source += "\n categories\n<Categories><Category Value=\"1\" Label=\"one\"/></Categories>\nend\n";
    for (int v = 2; v <= 12; ++v)
        source += "var " + std::to_string(v) + " numeric N" + std::to_string(v) + "\n";
    source += "end\n";
    Open(Build(source));
    SelectVariable("N");
    Form->resize(900, 700);
    Form->show();
    QApplication::processEvents();
    Grid().scrollTo(Model().index(500000, 0), QAbstractItemView::PositionAtTop);
    QApplication::processEvents();

    QWidget* viewport = Grid().viewport();
    const int firstRow = Grid().rowAt(0);
    int lastRow = Grid().rowAt(viewport->height() - 1);
    lastRow = lastRow < 0 ? Model().rowCount() - 1 : lastRow;
    int lastColumn = Grid().columnAt(viewport->width() - 1);
    lastColumn = lastColumn < 0 ? Model().columnCount() - 1 : lastColumn;
    const std::int64_t visible =
        static_cast<std::int64_t>(lastRow - firstRow + 1) * (lastColumn - Grid().columnAt(0) + 1);
    EXPECT_EQ(firstRow, 500000);

    const std::int64_t before = Model().FetchCount();
    QImage image(viewport->size(), QImage::Format_ARGB32);
    viewport->render(&image);
    EXPECT_EQ(Model().FetchCount() - before, visible);
    EXPECT_EQ(Model().Cell(500000, 0).Text.toStdString(), "2");

    const std::int64_t painted = Model().FetchCount();
    Form->FitDataColWidths();
    QImage header(Grid().horizontalHeader()->size(), QImage::Format_ARGB32);
    Grid().horizontalHeader()->render(&header);
    QImage rows(Grid().verticalHeader()->size(), QImage::Format_ARGB32);
    Grid().verticalHeader()->render(&rows);
    EXPECT_EQ(Model().FetchCount(), painted);
    EXPECT_TRUE(Recorder.Boxes.empty());
}

} // namespace
