// The main window's data tab: the grid over one dataset, its column widths, the three variable
// panes and the collapsible panel that holds them.
#include <QApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QSplitter>
#include <QTextBrowser>
#include <QToolButton>

#include "components/DropDownPanel.h"
#include "components/HtmlView.h"
#include "core/MessageBoxes.h"
#include "core/StringUtils.h"
#include "core/Tracker.h"
#include "fileutils/BlockManager.h"
#include "fileutils/File.h"
#include "ombrix/DataView.h"
#include "ombrix/MainForm.h"
#include "pages/PageHelpers.h"
#include "pages/VarPages.h"
#include "palvoro/container/Dataset.h"
#include "palvoro/container/Exceptions.h"
#include "palvoro/container/Study.h"
#include "palvoro/container/StudyReadErrors.h"
#include "palvoro/variables/Categories.h"
#include "palvoro/variables/Category.h"
#include "palvoro/variables/FixedStringVar.h"
#include "palvoro/variables/NumericVar.h"
#include "translation/CommonKeys.h"
#include "translation/LanguageLoader.h"
#include "translation/ScreenTexts.h"
#include "varstatistics/BufferedStatistics.h"
#include "varstatistics/StatisticsPreview.h"

namespace Ombrix {

namespace CK = Translation::Keys::Common;

namespace {

// What a step measures at most beyond the columns shown: the columns within this distance of
// the current one, and no more new texts (headers, number shapes, labels) than these. A step
// that finds them measured measures nothing.
constexpr int NearbyDistance = 128;
constexpr int NearbyTexts = 2048;

QString Q(const std::string& Text) { return QString::fromUtf8(Text.data(), static_cast<qsizetype>(Text.size())); }

// Runs Work; a damaged study or a failed read becomes its error text.
template <typename F>
bool Readable(F&& Work, std::string& Error)
{
    try {
        Work();
        return true;
    } catch (const std::exception& e) {
        if (!Palvoro::IsStudyReadError(e))
            throw;
        Error = e.what();
    }
    return false;
}

class TWaitCursor {
public:
    TWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TWaitCursor() { QApplication::restoreOverrideCursor(); }
};

} // namespace

void TMainForm::ClearDataView()
{
    if (MDataView != nullptr)
        MDataView->Model()->SetDataset(nullptr);
}

void TMainForm::ClearVarPanes()
{
    MVarInfoHTMLView->clear();
    MVarDocHTMLView->clear();
    MVarStatsHTMLView->clear();
}

void TMainForm::UpdateDataView(int VarID)
{
    PALVORO_TRACE("TMainForm::UpdateDataView");
    struct TUpdating {
        bool& Flag;
        explicit TUpdating(bool& Value) : Flag(Value) { Flag = true; }
        ~TUpdating() { Flag = false; }
    };
    int column = -1;
    std::string error;
    const bool read = Readable(
        [&] {
            const TUpdating updating(MUpdatingDataView);
            const Palvoro::TDataset& dataset = MStudy->GetDataset(MDataViewDatasetID);
            // A grid that shows the dataset already keeps its rows and columns: setting them
            // anew would drop every column's width.
            if (MDataView->Model()->Dataset() != &dataset)
                MDataView->Model()->SetDataset(&dataset);
            MDataView->scrollToTop();
            column = dataset.GetVar(VarID).GetIndex();
            MDataView->setCurrentIndex(MDataView->Model()->index(0, column));
            // Scrolled once the widths are fitted: the default widths put the column elsewhere.
            FitDataColWidths();
            MDataView->RevealColumn(column);
        },
        error);
    if (!read) {
        ClearDataView();
        ClearVarPanes();
        ReportUnreadable(column, error);
        return;
    }
    UpdateVarPanes(MDataView->currentIndex().column());
}

void TMainForm::FitDataColWidths()
{
    PALVORO_TRACE("TMainForm::FitDataColWidths");
    const Palvoro::TDataset* dataset = MDataView->Model()->Dataset();
    if (dataset == nullptr)
        return;
    const TFittedWidths& fitted = CurrentFittedWidths(*dataset);
    // The columns measured before take their widths again, a column the user widened too; a
    // column of its width already is passed over at once, and without updates the header does
    // not look for the place of each column it resizes.
    QHeaderView* header = MDataView->horizontalHeader();
    const bool updates = header->updatesEnabled();
    header->setUpdatesEnabled(false);
    for (int i = 0; i < dataset->VarCount(); ++i)
        if (const int width = fitted.Widths[static_cast<std::size_t>(i)]; width > 0)
            header->resizeSection(i, width);
    // Besides the columns shown, those nearest the current one are measured within a bound: a
    // small dataset is measured whole at its first step, a wide one costs no more than a small
    // one, and the rest is measured as it comes into view.
    const int count = dataset->VarCount();
    const int current = std::clamp(MDataView->currentIndex().column(), 0, std::max(count - 1, 0));
    int texts = 0;
    for (int distance = 0; distance < std::min(count, NearbyDistance) && texts < NearbyTexts; ++distance)
        for (const int column : {current + distance, current - distance - 1}) {
            if (column < 0 || column >= count || fitted.Widths[static_cast<std::size_t>(column)] > 0)
                continue;
            header->resizeSection(column, FittedDataColWidth(column, &texts));
        }
    header->setUpdatesEnabled(updates);
    MDataView->ForgetFitted();
    MDataView->FitShownColumns();
}

TMainForm::TFittedWidths& TMainForm::CurrentFittedWidths(const Palvoro::TDataset& Dataset)
{
    TFittedWidths& fitted = MFittedWidths[Dataset.GetID()];
    const std::string language = MStudy->GetLanguage();
    if (static_cast<int>(fitted.Widths.size()) == Dataset.VarCount() && fitted.Language == language &&
        fitted.Font == MDataView->font())
        return fitted;
    // Measured in another language or font: the columns that hold those widths go back to the
    // default width until they show, as the columns never measured have it.
    if (MDataView->Model()->Dataset() == &Dataset && static_cast<int>(fitted.Widths.size()) == Dataset.VarCount()) {
        QHeaderView* header = MDataView->horizontalHeader();
        for (int i = 0; i < Dataset.VarCount(); ++i)
            if (fitted.Widths[static_cast<std::size_t>(i)] > 0)
                header->resizeSection(i, header->defaultSectionSize());
    }
    fitted.Widths.assign(static_cast<std::size_t>(Dataset.VarCount()), 0);
    fitted.Language = language;
    fitted.Font = MDataView->font();
    MLabelWidths.SetFont(MDataView->font());
    // Numbers are measured in the font's widest digit, so that any value of their shape fits.
    fitted.Digit = '0';
    for (char c = '1'; c <= '9'; ++c)
        if (MLabelWidths.Width(std::string(1, c)) > MLabelWidths.Width(std::string(1, fitted.Digit)))
            fitted.Digit = c;
    return fitted;
}

int TMainForm::FittedDataColWidth(int Column, int* Texts)
{
    const Palvoro::TDataset* dataset = MDataView->Model()->Dataset();
    if (!MStudy || dataset == nullptr || Column < 0 || Column >= dataset->VarCount())
        return 0;
    TFittedWidths& fitted = CurrentFittedWidths(*dataset);
    int& width = fitted.Widths[static_cast<std::size_t>(Column)];
    if (width == 0)
        width = MeasureDataColWidth(*dataset, fitted, Column, Texts);
    return width;
}

int TMainForm::MeasureDataColWidth(const Palvoro::TDataset& Dataset, TFittedWidths& Fitted, int Column, int* Texts)
{
    int texts = 1;
    MLabelWidths.SetFont(MDataView->font());
    const char digit = Fitted.Digit;
    const bool hasCases = Dataset.CaseCount() > 0;
    const int i = Column;
    // Measured as a column comes into view, in the middle of a layout: damage is reported, and
    // the column keeps the least width.
    int width = 50;
    std::string error;
    const bool read = Readable(
        [&] {
            width = std::max(QFontMetrics(MDataView->font()).horizontalAdvance(VariableHeaderText(Dataset, i)) + 8, 50);
            const Palvoro::TVariable& variable = Dataset.GetVarAtIndex(i);
            const Palvoro::TCategories* categories = nullptr;
            if (hasCases && variable.GetType() == Palvoro::TVariable::NUMERIC) {
                const Palvoro::TNumericVar& numeric = Dataset.GetNumericVarAtIndex(i);
                // A number is shown whole or not at all: the column holds the widest.
                for (const std::string& text : NumberWidthTexts(numeric)) {
                    width = std::max(width, MLabelWidths.Width(DigitShape(text, digit)) + 8);
                    ++texts;
                }
                categories = &numeric.GetCategories();
            } else if (hasCases && variable.GetType() == Palvoro::TVariable::DATE) {
                width = std::max(width, MLabelWidths.Width(DigitShape(DateWidthText(), digit)) + 8);
            } else if (hasCases && variable.GetType() == Palvoro::TVariable::FIXED_STRING)
                categories = &Dataset.GetFixedStringVarAtIndex(i).GetCategories();
            if (categories == nullptr)
                return;
            const std::int32_t count = categories->Count();
            for (std::int32_t k = 0; k < count; ++k)
                width = std::max(width, MLabelWidths.Width(categories->Get(k).GetLabel()) + 8);
            texts += count;
        },
        error);
    if (!read)
        ReportUnreadable(i, error);
    if (Texts != nullptr)
        *Texts += texts;
    return width;
}

void TMainForm::UpdateVarPanes(int Column)
{
    PALVORO_TRACE("TMainForm::UpdateVarPanes");
    MSelectedVarColumn = Column;
    MDataView->Model()->SetSelectedColumn(Column);
    {
        const TWaitCursor cursor;
        ShowVarPanes(Column);
    }
    // The inverted column moves.
    MDataView->viewport()->update();
    MDataView->horizontalHeader()->viewport()->update();
}

void TMainForm::ShowVarPanes(int Column)
{
    std::string error;
    const bool read = Readable(
        [&] {
            const Palvoro::TDataset& dataset = MStudy->GetDataset(MDataViewDatasetID);
            if (dataset.VarCount() == 0 || Column < 0 || Column >= dataset.VarCount()) {
                ClearVarPanes();
                return;
            }
            const int id = dataset.GetVarAtIndex(Column).GetID();
            Pages::TBorrowed<Palvoro::TStudy> study(*MStudy);
            MVarInfoHTMLView->LoadFromString(Q(Pages::GetVarInfoAsHTML(study.Get(), id)));
            // Without a template the pane would keep the last study's documentation.
            if (MTemplates)
                MVarDocHTMLView->LoadFromString(
                    Q(Pages::GetVarDocAsHTML(study.Get(), id, *MTemplates, *MItemsDesc, *MItemEditManager)));
            else
                MVarDocHTMLView->clear();
            PalvoroTavrane::TPalvoroStatPreview preview;
            MVarStatsHTMLView->LoadFromString(Q(preview.GetFormattedStatistics(study.Get(), id, *MStatistics)));
        },
        error);
    if (!read) {
        ClearVarPanes();
        ReportUnreadable(Column, error);
    }
}

void TMainForm::ReportUnreadable(int VarIndex, const std::string& Error)
{
    // A study changed on disk is said once, never once a variable.
    if (StudyLost() || !MReportedVars.insert({MDataViewDatasetID, VarIndex}).second)
        return;
    std::string header = "v" + std::to_string(VarIndex + 1);
    try {
        if (MStudy && VarIndex >= 0)
            header = VariableHeaderText(MStudy->GetDataset(MDataViewDatasetID), VarIndex).toStdString();
    } catch (const std::exception& e) {
        if (!Palvoro::IsStudyReadError(e))
            throw;
    }
    Translation::LangDB::TLanguageDB& db = Translation::GetCommonLangDB();
    const std::string text =
        Translation::FillPlaceholders(db.GetMessageText(CK::VARIABLE_NOT_READABLE), {{"%s1", header}, {"%s2", Error}});
    const std::string caption = db.GetMessageTitle(CK::VARIABLE_NOT_READABLE);
    // Never from inside a paint, nor inside a long task: the box waits for the event loop.
    AfterTheWork([text, caption] { ShowWarningMessage(text, caption); });
}

void TMainForm::ViewLabelsBtnClick()
{
    PALVORO_TRACE("TMainForm::ViewLabelsBtnClick");
    MViewLabels = !MViewLabels;
    MViewLabelsBtn->setChecked(MViewLabels);
    MDataView->Model()->SetViewLabels(MViewLabels);
    MDataView->viewport()->update();
}

void TMainForm::VarInfoDDPDropDown()
{
    if (MDataViewSplitter->count() < 2)
        return;
    MDataViewSplitter->SetHandleShown(1, true);
    // The grid gives back the height the panel had when it was last open.
    const QList<int> sizes = MDataViewSplitter->sizes();
    const int total = sizes[0] + sizes[1];
    const int open = std::min(MVarInfoDDP->GetHiddenSize() + std::max(MVarInfoDDP->UnHiddenSize(), 1), total);
    MDataViewSplitter->setSizes({total - open, open});
}

void TMainForm::VarInfoDDPHide()
{
    if (MDataViewSplitter->count() < 2)
        return;
    MDataViewSplitter->SetHandleShown(1, false);
    // The grid takes the height the panel no longer needs.
    const QList<int> sizes = MDataViewSplitter->sizes();
    const int strip = MVarInfoDDP->GetHiddenSize();
    MDataViewSplitter->setSizes({sizes[0] + sizes[1] - strip, strip});
}

} // namespace Ombrix
