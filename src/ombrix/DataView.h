#pragma once
// The data grid of the main window: a table model over one dataset of the open study that reads
// a value only when its cell is painted, the delegate that paints it, and the grid and header
// views around them. Model column k is the variable at index k, model row r case r; the headers
// show "v1 - NAME" and the case numbers.
#include <QFont>
#include <QFontMetrics>
#include <QHeaderView>
#include <QStyledItemDelegate>
#include <QTableView>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace Palvoro {
class TDataset;
class TNumericVar;
}

namespace Ombrix {

// The text of one cell and where it sits.
struct TCellText {
    QString Text;
    Qt::Alignment Alignment = Qt::AlignLeft;
    // A number or a date: shown whole or as a fill, since a part of one reads as another value.
    bool Whole = false;
    // The value goes on beyond Text, which holds only as much as a cell can ever show.
    bool Cut = false;
};

// The widest a cell is ever drawn, in pixels: no screen shows more of one line.
constexpr int MaxShownCellWidth = 16384;
// The UTF-16 units of a text that surely fill Width pixels, when there are more: every character
// shown takes a pixel at least, and one outside the basic plane takes two units.
constexpr qsizetype UnitsToFill(int Width) { return 2 * (static_cast<qsizetype>(Width < 0 ? 0 : Width) + 1); }

// The cell of case Case of the variable at VarIndex: category labels (with ViewLabels), value
// texts by kind, one line. Model errors pass to the caller.
TCellText GetCellText(const Palvoro::TDataset& Dataset, int VarIndex, int Case, bool ViewLabels);
// The fixed-point text of a double with Decimals decimals: at most 15 significant digits, then
// zeros to exactly Decimals; the point is DecimalPoint. Magnitudes from 10^15 on, and values that
// are no numbers, in the shortest general form.
std::string FixedDecimalsText(double Value, int Decimals, const std::string& DecimalPoint = ".");
// A value of the variable as its cell shows it when no label stands in for it.
std::string NumberText(const Palvoro::TNumericVar& Variable, double Value);
// The texts a numeric column is sized for, from the index record alone, one of each shape (the
// same characters but for the digits): the widest texts its cells can show. The values range
// over the stored minimum and maximum and the missing values; an open missing range, or a
// bound the record does not hold, reaches to the end of what the data type stores. Between the
// bounds a double can carry 15 significant digits.
std::vector<std::string> NumberWidthTexts(const Palvoro::TNumericVar& Variable);
// The widest text a date cell shows.
std::string DateWidthText();
// Text with every digit replaced by Digit: the widest of its shape in a font whose widest digit
// that is.
std::string DigitShape(std::string Text, char Digit);
// The cell's text as it fits Width pixels: whole; a number or date that does not fit as "###"
// (as many marks as fit); any other text cut with "…" at the end it loses. Only as much of a
// long text as fills Width is measured: its length goes to Measured when given.
QString ShownCellText(const TCellText& Cell, const QFontMetrics& Metrics, int Width, qsizetype* Measured = nullptr);
// "v" + (VarIndex + 1) + " - " + the name.
QString VariableHeaderText(const Palvoro::TDataset& Dataset, int VarIndex);

// The widths of one-line texts in one font, each distinct text measured once: studies repeat the
// same labels over many variables, and shaping a text is the dear part of fitting the columns.
class TTextWidths {
public:
    // Forgets every width when Font differs from the one measured in so far.
    void SetFont(const QFont& Font);
    // The advance of the UTF-8 text, line breaks shown as blanks, at most MaxShownCellWidth;
    // of a text too long for any cell, only the part a cell can show is measured.
    int Width(const std::string& Utf8);
    void Clear() { MWidths.clear(); }
    std::size_t Size() const { return MWidths.size(); }

private:
    QFont MFont;
    std::optional<QFontMetrics> MMetrics;
    std::unordered_map<std::string, int> MWidths;
};

class TDataViewModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // The role whose value (a TCellText) is the only read of a cell.
    static constexpr int CellRole = Qt::UserRole + 1;
    // Called for an unreadable cell: the variable's index and the error text.
    using TUnreadable = std::function<void(int VarIndex, const std::string& Error)>;

    explicit TDataViewModel(QObject* Parent = nullptr);

    // Null empties the model; the dataset must outlive its use here.
    void SetDataset(const Palvoro::TDataset* Dataset);
    const Palvoro::TDataset* Dataset() const { return MDataset; }
    void SetViewLabels(bool Value) { MViewLabels = Value; }
    bool ViewLabels() const { return MViewLabels; }
    void SetSelectedColumn(int Column) { MSelectedColumn = Column; }
    int SelectedColumn() const { return MSelectedColumn; }
    TUnreadable OnUnreadable;

    // Cells read since construction.
    std::int64_t FetchCount() const { return MFetchCount; }
    // The cell, read now (one fetch).
    TCellText Cell(int Row, int Column) const;

    int rowCount(const QModelIndex& Parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& Parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& Index, int Role = Qt::DisplayRole) const override;
    QVariant headerData(int Section, Qt::Orientation Orientation, int Role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& Index) const override;

private:
    const Palvoro::TDataset* MDataset = nullptr;
    int MCaseCount = 0;
    int MVarCount = 0;
    bool MViewLabels = true;
    int MSelectedColumn = -1;
    mutable std::int64_t MFetchCount = 0;
};

// Paints a cell from one fetch: one clipped line 4 pixels in from its side, the selected column
// inverted. Sizes are never measured from cells.
class TDataViewDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit TDataViewDelegate(QObject* Parent = nullptr) : QStyledItemDelegate(Parent) {}
    void paint(QPainter* Painter, const QStyleOptionViewItem& Option, const QModelIndex& Index) const override;
    QSize sizeHint(const QStyleOptionViewItem& Option, const QModelIndex& Index) const override;
    // The longest text, in UTF-16 units, measured for a paint since construction.
    qsizetype LongestMeasured() const { return MLongestMeasured; }

private:
    mutable qsizetype MLongestMeasured = 0;
};

// The column header: the selected column's cell inverted like its cells.
class TDataViewHeader : public QHeaderView {
    Q_OBJECT
public:
    explicit TDataViewHeader(Qt::Orientation Orientation, QWidget* Parent = nullptr) : QHeaderView(Orientation, Parent) {}

protected:
    void paintSection(QPainter* Painter, const QRect& Rect, int LogicalIndex) const override;
};

// The grid: rows of 18 pixels, widths set from outside only, scrolled by whole rows and columns,
// no selection, no copy of its own.
class TDataGrid : public QTableView {
    Q_OBJECT
public:
    // The width of a column, asked for when the column is about to show.
    using TFitter = std::function<int(int Column)>;

    explicit TDataGrid(QWidget* Parent = nullptr);
    TDataViewModel* Model() const { return MModel; }
    // Scrolls the column fully into view (its start, when it is wider than the view), after
    // the widths set since the last layout have reached the scroll bars.
    void RevealColumn(int Column);
    // Columns take their widths from Fitter as they come into view, and the columns of the last
    // page (which the scroll range is counted from) at once: no more of a dataset is measured
    // than is shown. A column is fitted once until ForgetFitted, so a width the user drags
    // stays while it is in view.
    void SetFitter(TFitter Fitter);
    // Every column is fitted again when it next shows (a new dataset, font or study language).
    void ForgetFitted();
    // Fits the columns in view and those of the last page that are not fitted yet.
    void FitShownColumns();
    // The columns fitted since the last ForgetFitted.
    int FittedCount() const;

protected:
    void changeEvent(QEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;
    void scrollContentsBy(int Dx, int Dy) override;
    void updateGeometries() override;

private:
    void KeepFirstWhole();
    // The column's width, fitted first when it is not yet.
    int FittedWidth(int Column);
    // Fits the columns from the viewport position X of column Column rightwards (Step 1) or
    // leftwards (Step -1) until they fill the viewport; true when a width changed.
    bool FitRun(int Column, int Step);

    TDataViewModel* MModel;
    TFitter MFitter;
    std::vector<bool> MFitted;
    bool MFitting = false;
};

// Fills the rectangle white in difference mode: what lies under it shows inverted.
void DrawInvertedFrame(QPainter& Painter, const QRect& Rect);

} // namespace Ombrix

Q_DECLARE_METATYPE(Ombrix::TCellText)
