// The Export Datasets dialog's output read by pspp: the sample, every dataset to SPSS in a new
// sub-folder named after the study, each file converted to CSV without a warning and holding
// the dataset's variables and cases.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include <cstdlib>
#include <filesystem>
#include <sstream>

#include <gtest/gtest.h>

#include "ombrix/export/ExportDatasetsGUI.h"
#include "palvoro/container/Dataset.h"
#include "palvoro/container/Study.h"
#include "palvoro/descriptions/FileDescription.h"
#include "tests/core/RunTool.h"
#include "tests/ombrix/ExportTesting.h"
#include "tests/ombrix/OmbrixTesting.h"

namespace {

using Testing::Quoted;

TEST(ExportDatasetsInterop, TheSampleToSpssInANewSubFolderIsReadByPspp)
{
    Testing::TFreshRegistry registry;
    Testing::TScratchFolder out;
    Testing::TScratchFolder temp;
    Testing::TExportRecorder recorder;
    setenv("TMPDIR", (temp / "").c_str(), 1);
    Palvoro::TStudy study(FileUtils::TFileName(PALVORO_DEMO_STUDY), true);
    {
        Ombrix::TExportDatasetsForm form(study, true);
        form.ExportFolderEdit()->setText(QString::fromStdString(out / ""));
        form.ExportFormatCB()->setCurrentIndex(0);
        form.NewSubFolderCB()->setChecked(true);
        form.NewSubFolderCBClick();
        form.OKBtnClick();
        EXPECT_TRUE(recorder.Log.empty()) << recorder.Log.front();
        EXPECT_EQ(form.result(), QDialog::Accepted);
    }
    Testing::ExpectIdle();
    EXPECT_TRUE(std::filesystem::is_empty(temp / ""));
    unsetenv("TMPDIR");
    ASSERT_EQ(study.DatasetCount(), 2);
    for (int i = 0; i < study.DatasetCount(); ++i) {
        const Palvoro::TDataset& dataset = study.GetDatasetAtIndex(i);
        const std::string file = out / ("Demo/" + dataset.GetFileDescription().GetFileName());
        SCOPED_TRACE(file);
        const Testing::TRun convert = Testing::RunReader("pspp-convert " + Quoted(file + ".sav") + " " + Quoted(file + ".csv"));
        EXPECT_EQ(convert.ExitCode, 0);
        EXPECT_EQ(convert.Output, "");
        // Records, not lines: a text value may hold a line break.
        const Testing::TRun counts = Testing::RunReader(
            "/usr/bin/python3 -c \"import csv,sys; r=list(csv.reader(open(sys.argv[1], encoding='utf-8', "
            "errors='replace', newline=''))); print(len(r) - 1, len(r[0]))\" " + Quoted(file + ".csv"));
        EXPECT_EQ(counts.Output, std::to_string(dataset.CaseCount()) + " " + std::to_string(dataset.VarCount()) + "\n");
    }
}

} // namespace
