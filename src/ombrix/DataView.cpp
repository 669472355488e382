#include "ombrix/DataView.h"

#include <QKeyEvent>
#include <QLocale>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string_view>
#include <unordered_set>
#include <utility>

#include "core/TypeConversion.h"
#include "core/Unicode.h"
#include "fileutils/BlockManager.h"
#include "fileutils/File.h"
#include "palvoro/container/Dataset.h"
#include "palvoro/container/Exceptions.h"
#include "palvoro/extinfo/Missing.h"
#include "palvoro/extinfo/MissingValues.h"
#include "palvoro/variables/Categories.h"
#include "palvoro/variables/Category.h"
#include "palvoro/variables/DateVar.h"
#include "palvoro/variables/DynamicStringVar.h"
#include "palvoro/variables/FixedStringVar.h"
#include "palvoro/variables/NumericVar.h"

namespace Ombrix {

namespace {

QString FromUtf8(std::string_view Text) { return QString::fromUtf8(Text.data(), static_cast<qsizetype>(Text.size())); }

// As much of a UTF-8 text as a cell can ever show: no UTF-16 unit takes more than three bytes.
constexpr std::size_t MaxCellBytes = 3 * static_cast<std::size_t>(UnitsToFill(MaxShownCellWidth));

// A cell holds one line: every line break shows as a blank.
QString OneLine(QString Text)
{
    for (QChar& c : Text)
        if (c == u'\n' || c == u'\r' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            c = u' ';
    return Text;
}

// The user's decimal separator; only it is taken from the settings (no grouping, no other minus).
const std::string& DecimalPoint()
{
    static const std::string point = QLocale::system().decimalPoint().toStdString();
    return point;
}

// Whole values of an integer storage: truncated toward zero where a 64-bit integer holds them.
std::string IntegerText(double Value)
{
    if (!(Value >= -9223372036854775808.0 && Value < 9223372036854775808.0))
        return TypeConversion::DoubleToString(Value);
    return std::to_string(static_cast<std::int64_t>(Value));
}

// A long text is converted and passed on only as far as a cell can show it: a paint of a cell
// holding megabytes would otherwise shape all of them.
TCellText Left(const std::string& Utf8)
{
    if (Utf8.size() <= MaxCellBytes)
        return {OneLine(FromUtf8(Utf8)), Qt::AlignLeft};
    std::size_t end = MaxCellBytes;
    // Not inside a character: its continuation bytes are 10xxxxxx, three at most.
    for (int i = 0; i < 3 && end > 0 && (static_cast<unsigned char>(Utf8[end]) & 0xC0) == 0x80; ++i)
        --end;
    TCellText cell{OneLine(FromUtf8(std::string_view(Utf8).substr(0, end))), Qt::AlignLeft};
    cell.Cut = true;
    return cell;
}
TCellText Right(const std::string& Text) { return {FromUtf8(Text), Qt::AlignRight, true}; }

// The values a numeric variable's cells can show, as far as its index record tells: from the
// stored minimum to the stored maximum, widened by the missing values (an open range reaching to
// the data type's end) and by a bound the record does not hold.
struct TNumberRange {
    double Low = std::numeric_limits<double>::infinity();
    double High = -std::numeric_limits<double>::infinity();
    bool OpenLow = false;
    bool OpenHigh = false;
    void Add(double Value)
    {
        if (Palvoro::IsSysMissing(Value) || !std::isfinite(Value))
            return;
        Low = std::min(Low, Value);
        High = std::max(High, Value);
    }
};

} // namespace

std::string DigitShape(std::string Text, char Digit)
{
    for (char& c : Text)
        if (c >= '0' && c <= '9')
            c = Digit;
    return Text;
}

std::string DateWidthText() { return "9999-12-31"; }

std::vector<std::string> NumberWidthTexts(const Palvoro::TNumericVar& Variable)
{
    double kindLow = 0, kindHigh = 0;
    if (!Variable.GetStorableRange(kindLow, kindHigh))
        return {};
    TNumberRange range;
    const double min = Variable.GetMin(), max = Variable.GetMax();
    range.OpenLow = Palvoro::IsSysMissing(min);
    range.OpenHigh = Palvoro::IsSysMissing(max);
    range.Add(min);
    range.Add(max);
    for (std::int32_t i = 0; i < 3; ++i) {
        const Palvoro::TMissing missing = Variable.GetMissing(i);
        switch (missing.Type) {
        case Palvoro::TMissing::DISCRETE: range.Add(missing.Value); break;
        case Palvoro::TMissing::GREATER_EQUAL: range.Add(missing.Value); range.OpenHigh = true; break;
        case Palvoro::TMissing::LESS_EQUAL: range.Add(missing.Value); range.OpenLow = true; break;
        case Palvoro::TMissing::INTERVAL:
            // The pair's lower bound first; an unset bound leaves that side open, both unset
            // make no range at all.
            if (i == 0) {
                const double low = missing.Value, high = Variable.GetMissing(1).Value;
                if (Palvoro::IsSysMissing(low) && Palvoro::IsSysMissing(high))
                    break;
                range.OpenLow = range.OpenLow || Palvoro::IsSysMissing(low);
                range.OpenHigh = range.OpenHigh || Palvoro::IsSysMissing(high);
                range.Add(low);
                range.Add(high);
            }
            break;
        default: break;
        }
    }
    double low = range.OpenLow ? kindLow : std::max(range.Low, kindLow);
    double high = range.OpenHigh ? kindHigh : std::min(range.High, kindHigh);
    if (low > high)
        return {};
    std::vector<double> values = {low, high};
    if (Variable.GetDataType() == Palvoro::TNumericVar::DOUBLE) {
        // A value of 15 significant digits in each decade the range reaches into, on either
        // side of zero. Whole decades of one exponent length show alike: their first and last
        // stand for them.
        static const int sample[] = {-307, -100, -99, -6, -5, -4, -3, -2, -1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9,
                                     10, 11, 12, 13, 14, 15, 16, 99, 100, 101, 307, 308};
        for (const double sign : {-1.0, 1.0}) {
            const double from = sign > 0 ? std::max(low, 0.0) : std::max(-high, 0.0);
            const double to = sign > 0 ? high : -low;
            if (to <= 0)
                continue;
            const int first = from > 0 ? static_cast<int>(std::floor(std::log10(from))) : -307;
            const int last = static_cast<int>(std::floor(std::log10(to)));
            std::vector<int> exponents(std::begin(sample), std::end(sample));
            exponents.push_back(first);
            exponents.push_back(last);
            for (const int exponent : exponents) {
                if (exponent < first || exponent > last)
                    continue;
                const double a = std::max(from, std::pow(10.0, exponent));
                const double b = std::min(to, std::pow(10.0, exponent + 1));
                if (a <= b)
                    values.push_back(sign * (a + (b - a) * 0.123456789012345));
            }
        }
    } else {
        // Where a bound is beyond what a double holds exactly, the value below it may show
        // in integer digits while the bound itself does not.
        values.push_back(std::nextafter(low, 0.0));
        values.push_back(std::nextafter(high, 0.0));
    }
    std::vector<std::string> texts;
    std::unordered_set<std::string> shapes;
    for (const double value : values) {
        std::string text = NumberText(Variable, value);
        if (shapes.insert(DigitShape(text, '0')).second)
            texts.push_back(std::move(text));
    }
    return texts;
}

std::string FixedDecimalsText(double Value, int Decimals, const std::string& Point)
{
    if (!std::isfinite(Value) || std::fabs(Value) >= 1e15)
        return TypeConversion::DoubleToString(Value);
    Decimals = std::clamp(Decimals, 0, 20);
    char buffer[96];
    // The decimals that 15 significant digits carry at this magnitude.
    auto scientific = std::to_chars(buffer, buffer + sizeof buffer, Value, std::chars_format::scientific, 14);
    const char* e = std::find(buffer, scientific.ptr, 'e');
    // The buffer is not terminated: read the exponent within the written characters only.
    int exponent = 0;
    if (e != scientific.ptr) {
        const char* digits = e + 1;
        if (digits != scientific.ptr && *digits == '+')
            ++digits;
        std::from_chars(digits, scientific.ptr, exponent);
    }
    const int carried = std::max(0, 14 - exponent);
    const int written = std::min(Decimals, carried);
    auto fixed = std::to_chars(buffer, buffer + sizeof buffer, Value, std::chars_format::fixed, written);
    std::string text(buffer, fixed.ptr);
    if (Decimals > written) {
        if (written == 0)
            text += '.';
        text.append(static_cast<std::size_t>(Decimals - written), '0');
    }
    if (text.front() == '-' && text.find_first_not_of("-0.") == std::string::npos)
        text.erase(0, 1);
    if (const std::size_t dot = text.find('.'); dot != std::string::npos)
        text.replace(dot, 1, Point);
    return text;
}

QString VariableHeaderText(const Palvoro::TDataset& Dataset, int VarIndex)
{
    return "v" + QString::number(VarIndex + 1) + " - " + FromUtf8(Dataset.GetVarAtIndex(VarIndex).GetName());
}

TCellText GetCellText(const Palvoro::TDataset& Dataset, int VarIndex, int Case, bool ViewLabels)
{
    switch (Dataset.GetVarAtIndex(VarIndex).GetType()) {
    case Palvoro::TVariable::DYNAMIC_STRING:
        return Left(Dataset.GetDynamicStringVarAtIndex(VarIndex).GetData(Case));
    case Palvoro::TVariable::FIXED_STRING: {
        const Palvoro::TFixedStringVar& variable = Dataset.GetFixedStringVarAtIndex(VarIndex);
        // Stored in the ANSI page; categories hold the UTF-8 form, as the statistics match them.
        const std::string value = Unicode::AnsiToUTF8(variable.GetData(Case));
        if (ViewLabels) {
            const Palvoro::TCategories& categories = variable.GetCategories();
            if (categories.Contains(value))
                return Left(categories.Get(value).GetLabel());
        }
        return Left(value);
    }
    case Palvoro::TVariable::DATE:
        return {FromUtf8(Dataset.GetDateVarAtIndex(VarIndex).GetData(Case).ToString()), Qt::AlignLeft, true};
    default: break;
    }
    const Palvoro::TNumericVar& variable = Dataset.GetNumericVarAtIndex(VarIndex);
    const double value = variable.GetData(Case);
    if (Palvoro::IsSysMissing(value))
        return {QStringLiteral("*"), Qt::AlignHCenter};
    if (ViewLabels) {
        const Palvoro::TCategories& categories = variable.GetCategories();
        if (categories.Contains(value))
            return Left(categories.Get(value).GetLabel());
    }
    return Right(NumberText(variable, value));
}

std::string NumberText(const Palvoro::TNumericVar& Variable, double Value)
{
    if (Variable.GetDataType() != Palvoro::TNumericVar::DOUBLE)
        return IntegerText(Value);
    const std::int32_t decimals = Variable.GetDecimals();
    if (Palvoro::IsMissingInt(decimals))
        return TypeConversion::DoubleToString(Value);
    return FixedDecimalsText(Value, decimals, DecimalPoint());
}

// ---------------------------------------------------------------------------------------------

void TTextWidths::SetFont(const QFont& Font)
{
    if (MMetrics && Font == MFont)
        return;
    MFont = Font;
    MMetrics.emplace(Font);
    MWidths.clear();
}

int TTextWidths::Width(const std::string& Utf8)
{
    if (!MMetrics)
        SetFont(QFont());
    const auto found = MWidths.find(Utf8);
    if (found != MWidths.end())
        return found->second;
    QString text = Left(Utf8).Text;
    if (qsizetype units = UnitsToFill(MaxShownCellWidth); text.size() > units) {
        if (text[units - 1].isHighSurrogate())
            --units;
        text.truncate(units);
    }
    // No column is fitted wider than a cell is ever drawn.
    const int width = std::min(MMetrics->horizontalAdvance(text), MaxShownCellWidth);
    MWidths.emplace(Utf8, width);
    return width;
}

// ---------------------------------------------------------------------------------------------

TDataViewModel::TDataViewModel(QObject* Parent) : QAbstractTableModel(Parent) {}

void TDataViewModel::SetDataset(const Palvoro::TDataset* Dataset)
{
    beginResetModel();
    MDataset = Dataset;
    MCaseCount = Dataset != nullptr ? Dataset->CaseCount() : 0;
    MVarCount = Dataset != nullptr ? Dataset->VarCount() : 0;
    endResetModel();
}

TCellText TDataViewModel::Cell(int Row, int Column) const
{
    if (MDataset == nullptr || Row < 0 || Row >= MCaseCount || Column < 0 || Column >= MVarCount)
        return {};
    ++MFetchCount;
    std::string error;
    try {
        return GetCellText(*MDataset, Column, Row, MViewLabels);
    } catch (const Palvoro::EInvalidFile& e) {
        error = e.what();
    } catch (const FileUtils::EFileError& e) {
        error = e.what();
    } catch (const FileUtils::EBlockManagerError& e) {
        error = e.what();
    }
    if (OnUnreadable)
        OnUnreadable(Column, error);
    return {};
}

int TDataViewModel::rowCount(const QModelIndex& Parent) const
{
    if (Parent.isValid() || MDataset == nullptr)
        return 0;
    // A dataset without cases still shows one empty row under its header.
    return std::max(MCaseCount, 1);
}

int TDataViewModel::columnCount(const QModelIndex& Parent) const
{
    return Parent.isValid() || MDataset == nullptr ? 0 : MVarCount;
}

QVariant TDataViewModel::data(const QModelIndex& Index, int Role) const
{
    if (Role != CellRole || !Index.isValid())
        return {};
    return QVariant::fromValue(Cell(Index.row(), Index.column()));
}

QVariant TDataViewModel::headerData(int Section, Qt::Orientation Orientation, int Role) const
{
    if (Role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
    if (Role != Qt::DisplayRole || MDataset == nullptr)
        return {};
    if (Orientation == Qt::Vertical)
        return MCaseCount > 0 ? QVariant(QString::number(Section + 1)) : QVariant(QString());
    if (Section < 0 || Section >= MVarCount)
        return {};
    try {
        return VariableHeaderText(*MDataset, Section);
    } catch (const Palvoro::EInvalidFile&) {
        return QString();
    }
}

Qt::ItemFlags TDataViewModel::flags(const QModelIndex& Index) const
{
    return Index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

// ---------------------------------------------------------------------------------------------

QString ShownCellText(const TCellText& Cell, const QFontMetrics& Metrics, int Width, qsizetype* Measured)
{
    Width = std::max(Width, 0);
    const QString& text = Cell.Text;
    if (Cell.Whole) {
        // Numbers and dates are short; a part of one would read as another value.
        if (Measured != nullptr)
            *Measured = text.size();
        if (Metrics.horizontalAdvance(text) <= Width)
            return text;
        const int mark = Metrics.horizontalAdvance(u'#');
        return QString(mark > 0 ? Width / mark : 0, u'#');
    }
    // The mark stands where the text is cut: a right-aligned text loses its start.
    Qt::TextElideMode mode = (Cell.Alignment & Qt::AlignRight)     ? Qt::ElideLeft
                             : (Cell.Alignment & Qt::AlignHCenter) ? Qt::ElideMiddle
                                                                   : Qt::ElideRight;
    const qsizetype limit = UnitsToFill(Width);
    if (!Cell.Cut && text.size() <= limit) {
        if (Measured != nullptr)
            *Measured = text.size();
        if (Metrics.horizontalAdvance(text) <= Width)
            return text;
        return Metrics.elidedText(text, mode, Width);
    }
    // Only the part that fills the cell is measured: the end of a right-aligned text, else its
    // start; never half of a surrogate pair.
    const bool fromEnd = mode == Qt::ElideLeft;
    qsizetype units = std::min(limit, text.size());
    QString part;
    if (fromEnd) {
        qsizetype from = text.size() - units;
        if (from > 0 && text[from].isLowSurrogate())
            ++from;
        part = text.mid(from);
    } else {
        if (units > 0 && units < text.size() && text[units - 1].isHighSurrogate())
            --units;
        part = text.left(units);
        mode = Qt::ElideRight;
    }
    if (Measured != nullptr)
        *Measured = part.size();
    QString shown = Metrics.elidedText(part, mode, Width);
    if (shown == part) {
        // The part fits, characters without width, yet the text goes on: the mark says so.
        const QString mark(QChar(0x2026));
        const int markWidth = Metrics.horizontalAdvance(mark);
        if (markWidth > Width)
            return {};
        shown = Metrics.elidedText(part, mode, Width - markWidth);
        if (shown == part)
            shown = fromEnd ? mark + part : part + mark;
    }
    return shown;
}

void DrawInvertedFrame(QPainter& Painter, const QRect& Rect)
{
    Painter.save();
    Painter.setCompositionMode(QPainter::CompositionMode_Difference);
    Painter.fillRect(Rect, Qt::white);
    Painter.restore();
}

void TDataViewDelegate::paint(QPainter* Painter, const QStyleOptionViewItem& Option, const QModelIndex& Index) const
{
    const TCellText cell = Index.data(TDataViewModel::CellRole).value<TCellText>();
    Painter->save();
    // The current cell looks like any other: no focus, no highlight.
    Painter->fillRect(Option.rect, Option.palette.base());
    Painter->setClipRect(Option.rect);
    Painter->setFont(Option.font);
    Painter->setPen(Option.palette.color(QPalette::Text));
    QRect text = Option.rect;
    if (cell.Alignment & Qt::AlignLeft)
        text.setLeft(text.left() + 4);
    else if (cell.Alignment & Qt::AlignRight)
        text.setRight(text.right() - 4);
    // No more of a text is laid out than the view can show of it.
    int room = text.width();
    if (!cell.Whole)
        room = std::min({room, Option.widget != nullptr ? Option.widget->width() : room, MaxShownCellWidth});
    qsizetype measured = 0;
    const QString shown = ShownCellText(cell, QFontMetrics(Option.font), room, &measured);
    MLongestMeasured = std::max(MLongestMeasured, measured);
    Painter->drawText(text, static_cast<int>(cell.Alignment | Qt::AlignVCenter) | Qt::TextSingleLine, shown);
    Painter->restore();
    const auto* model = qobject_cast<const TDataViewModel*>(Index.model());
    if (model != nullptr && Index.column() == model->SelectedColumn())
        DrawInvertedFrame(*Painter, Option.rect);
}

QSize TDataViewDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const { return {50, 18}; }

void TDataViewHeader::paintSection(QPainter* Painter, const QRect& Rect, int LogicalIndex) const
{
    Painter->save();
    QHeaderView::paintSection(Painter, Rect, LogicalIndex);
    Painter->restore();
    const auto* grid = qobject_cast<const TDataViewModel*>(model());
    if (orientation() == Qt::Horizontal && grid != nullptr && LogicalIndex == grid->SelectedColumn())
        DrawInvertedFrame(*Painter, Rect);
}

TDataGrid::TDataGrid(QWidget* Parent) : QTableView(Parent), MModel(new TDataViewModel(this))
{
    setHorizontalHeader(new TDataViewHeader(Qt::Horizontal, this));
    setModel(MModel);
    setItemDelegate(new TDataViewDelegate(this));
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    setTabKeyNavigation(false);
    // The first shown column and row are always whole.
    setHorizontalScrollMode(QAbstractItemView::ScrollPerItem);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    QHeaderView* rows = verticalHeader();
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setMinimumSectionSize(1);
    rows->setDefaultSectionSize(18);
    rows->setSectionsClickable(false);
    QHeaderView* columns = horizontalHeader();
    columns->setSectionResizeMode(QHeaderView::Interactive);
    columns->setDefaultSectionSize(64);
    columns->setMinimumSectionSize(1);
    columns->setSectionsClickable(false);
    columns->setHighlightSections(false);
    columns->setDefaultAlignment(Qt::AlignCenter);
    // Widths come from the headers and labels only: a divider's double click measures nothing.
    disconnect(columns, &QHeaderView::sectionHandleDoubleClicked, this, nullptr);
    disconnect(rows, &QHeaderView::sectionHandleDoubleClicked, this, nullptr);
    // Another dataset starts at the default widths.
    connect(MModel, &QAbstractItemModel::modelReset, this, [this] { ForgetFitted(); });
}

void TDataGrid::SetFitter(TFitter Fitter)
{
    MFitter = std::move(Fitter);
    ForgetFitted();
}

void TDataGrid::ForgetFitted()
{
    MFitted.assign(static_cast<std::size_t>(std::max(MModel->columnCount(), 0)), false);
}

int TDataGrid::FittedCount() const { return static_cast<int>(std::count(MFitted.begin(), MFitted.end(), true)); }

int TDataGrid::FittedWidth(int Column)
{
    QHeaderView* columns = horizontalHeader();
    if (MFitted.size() != static_cast<std::size_t>(MModel->columnCount()))
        ForgetFitted();
    if (!MFitter || Column < 0 || Column >= static_cast<int>(MFitted.size()) || MFitted[static_cast<std::size_t>(Column)])
        return columns->sectionSize(Column);
    MFitted[static_cast<std::size_t>(Column)] = true;
    const int width = MFitter(Column);
    if (width > 0 && width != columns->sectionSize(Column))
        columns->resizeSection(Column, width);
    return columns->sectionSize(Column);
}

bool TDataGrid::FitRun(int Column, int Step)
{
    QHeaderView* columns = horizontalHeader();
    const int count = MModel->columnCount();
    const int room = viewport()->width();
    bool changed = false;
    for (int span = 0; Column >= 0 && Column < count && span < room; Column += Step) {
        const int before = columns->sectionSize(Column);
        const int width = FittedWidth(Column);
        changed = changed || width != before;
        span += width;
    }
    return changed;
}

void TDataGrid::FitShownColumns()
{
    // A resize lays the view out again, which fits the shown columns again.
    if (MFitting || !MFitter || MModel->columnCount() == 0)
        return;
    MFitting = true;
    bool changed = false;
    try {
        // Per item, the horizontal scroll value is the first shown column.
        const int first = std::clamp(horizontalScrollBar()->value(), 0, MModel->columnCount() - 1);
        changed = FitRun(first, 1);
        changed = FitRun(MModel->columnCount() - 1, -1) || changed;
    } catch (...) {
        MFitting = false;
        throw;
    }
    MFitting = false;
    if (changed) {
        // The new widths reach the scroll range now, not at the next layout.
        QTableView::updateGeometries();
        KeepFirstWhole();
        viewport()->update();
    }
}

void TDataGrid::changeEvent(QEvent* Event)
{
    QTableView::changeEvent(Event);
    // The widths were measured in the old font.
    if (Event->type() == QEvent::FontChange) {
        ForgetFitted();
        FitShownColumns();
    }
}

void TDataGrid::RevealColumn(int Column)
{
    if (Column < 0 || Column >= MModel->columnCount())
        return;
    // Column widths reach the scroll bars only at the next layout; scrolling before it clamps
    // to the old range.
    updateGeometries();
    QHeaderView* columns = horizontalHeader();
    const int first = columnAt(0);
    const int left = columns->sectionViewportPosition(Column);
    const int right = left + columns->sectionSize(Column);
    if (first >= 0 && left >= 0 && right <= viewport()->width())
        return;
    // Per item, the horizontal scroll value is the first shown column: the latest first column
    // that still shows the whole column, or the column itself when it is the wider. The columns
    // that come into view are fitted on the way.
    const int before = columns->length();
    int start = Column;
    int span = FittedWidth(Column);
    if (first < 0 || Column > first)
        while (start > 0 && span + FittedWidth(start - 1) <= viewport()->width())
            span += columns->sectionSize(--start);
    // A layout costs what the header measures of its sections: only when a width changed.
    if (columns->length() != before)
        QTableView::updateGeometries();
    horizontalScrollBar()->setValue(start);
    FitShownColumns();
}

void TDataGrid::scrollContentsBy(int Dx, int Dy)
{
    QTableView::scrollContentsBy(Dx, Dy);
    KeepFirstWhole();
    if (Dx != 0)
        FitShownColumns();
}

void TDataGrid::updateGeometries()
{
    QTableView::updateGeometries();
    KeepFirstWhole();
    FitShownColumns();
}

void TDataGrid::KeepFirstWhole()
{
    // At the end of a scroll bar the view lines the last column (row) up with the far edge and
    // cuts the first shown one; a grid shows the first whole and leaves the rest blank. Columns
    // before the first shown one that change width leave the view where it was in pixels, in
    // the middle of another column: the first shown is the scroll value's, whole.
    bool moved = false;
    for (auto [bar, header] : {std::pair{horizontalScrollBar(), horizontalHeader()}, std::pair{verticalScrollBar(), verticalHeader()}}) {
        const int value = bar->value();
        if (value >= 0 && value < header->count() &&
            header->offset() != header->sectionPosition(header->logicalIndex(value))) {
            header->setOffsetToSectionPosition(value);
            moved = true;
        }
    }
    if (moved)
        viewport()->update();
}

void TDataGrid::keyPressEvent(QKeyEvent* Event)
{
    // Copying belongs to the window's Copy action, which the grid does not serve.
    if (Event->matches(QKeySequence::Copy)) {
        Event->ignore();
        return;
    }
    QTableView::keyPressEvent(Event);
}

} // namespace Ombrix
