#pragma once
// The reporter's one window: the error in the user's language, and Report, which writes the
// report page and opens it in the web browser, or Close.
#include <QDialog>

#include "errorreport/Params.h"
#include "fileutils/FileName.h"

class QLabel;
class QPushButton;
class QTextEdit;

namespace Vorlix {

class TMainForm : public QDialog {
public:
    // Reads the parameter file, adds this program's memory status and loads the language texts
    // from the folder (the program's own by default). Reader errors leave the constructor.
    explicit TMainForm(QWidget* Parent = nullptr);
    TMainForm(const FileUtils::TFileName& LanguageFolder, QWidget* Parent = nullptr);
    // Over parameters already read.
    TMainForm(TParams Params, const FileUtils::TFileName& LanguageFolder, QWidget* Parent = nullptr);

    const TParams& GetParams() const { return MParams; }
    void SetCaptions();
    void FormShow();
    void ReportButtonClick();
    void CloseButtonClick();

protected:
    void showEvent(QShowEvent* Event) override;

private:
    void Build();

    TParams MParams;
    bool MShown = false;
    QLabel* MImage = nullptr;
    QTextEdit* MInfoEdit = nullptr;
    QLabel* MErrorMessageLabel = nullptr;
    QTextEdit* MErrorMessageEdit = nullptr;
    QPushButton* MReportButton = nullptr;
    QPushButton* MCloseButton = nullptr;
};

} // namespace Vorlix
