// The variable panes under the grid, the collapsible panel, and Copy and Select All by focus.
#include <QApplication>
#include <QClipboard>
#include <QSplitter>
#include <QTest>
#include <QTextBrowser>
#include <QTextDocumentFragment>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include "components/ComponentSavers.h"
#include "components/DropDownPanel.h"
#include "components/FormStateSaver.h"
#include "components/RegistryKey.h"
#include "ombrix/Settings.h"
#include "palvoro/container/Study.h"
#include "tests/ombrix/DataGridTesting.h"
#include "varstatistics/BufferedStatistics.h"

namespace {

class VarPanesTest : public Testing::TDataTab {
protected:
    static std::string Plain(QTextBrowser* View) { return View->toPlainText().toStdString(); }
    void Focus(QWidget* Widget)
    {
        Form->show();
        Form->activateWindow();
        QApplication::setActiveWindow(Form.get());
        Widget->setFocus(Qt::OtherFocusReason);
        QApplication::processEvents();
    }
};

TEST_F(VarPanesTest, ASelectedVariableFillsThreePanesFromTheCache)
{
    Open(Testing::SampleStudy());
    SelectVariable("SEX");
    EXPECT_NE(Plain(Form->VarStatsHTMLView()).find("Male"), std::string::npos) << Plain(Form->VarStatsHTMLView());
    EXPECT_NE(Plain(Form->VarInfoHTMLView()).find("SEX"), std::string::npos);
    EXPECT_FALSE(Plain(Form->VarDocHTMLView()).empty());
    ASSERT_NE(Form->Statistics(), nullptr);
    EXPECT_EQ(Form->Statistics()->CountedVariables(), 1);
    const int column = Form->SelectedVarColumn();
    Form->UpdateVarPanes(column);
    EXPECT_EQ(Form->Statistics()->CountedVariables(), 1);
    // Another column by a click on one of its cells; the row plays no part.
    Grid().setCurrentIndex(Model().index(2, column == 0 ? 1 : 0));
    EXPECT_EQ(Form->SelectedVarColumn(), column == 0 ? 1 : 0);
    EXPECT_EQ(Form->Statistics()->CountedVariables(), 2);
    // Outside the variables: three empty panes.
    Form->UpdateVarPanes(Model().columnCount());
    EXPECT_TRUE(Plain(Form->VarStatsHTMLView()).empty());
    EXPECT_TRUE(Plain(Form->VarInfoHTMLView()).empty());
}

TEST_F(VarPanesTest, WithoutATemplateTheDocumentationPaneIsEmptied)
{
    Open(Testing::SampleStudy());
    SelectVariable("SEX");
    ASSERT_FALSE(Plain(Form->VarDocHTMLView()).empty());
    Open(Build("dataset 1 cases 2\nvar 1 numeric X\n values 1 2\nend\n"));
    SelectVariable("X");
    EXPECT_TRUE(Plain(Form->VarDocHTMLView()).empty());
    EXPECT_FALSE(Plain(Form->VarInfoHTMLView()).empty());
}

TEST_F(VarPanesTest, ADamagedVariableIsReportedOnceAndTheProgramGoesOn)
{
    // The categories of BAD are no compressed XML block; they are read only when needed.
    Open(Build("dataset 1 cases 3\nvar 1 numeric GOOD\n values 1 2 3\nvar 2 numeric BAD\n values 1 2 3\n"
               " categories hex 00 01 02 03\nend\n"));
    SelectVariable("GOOD");
    Form->resize(800, 600);
    Form->show();
    for (int i = 0; i < 3; ++i) {
        Grid().viewport()->repaint();
        QApplication::processEvents();
    }
    Grid().setCurrentIndex(Model().index(0, 1));
    QApplication::processEvents();
    ASSERT_EQ(Recorder.Boxes.size(), 1u);
    EXPECT_NE(Recorder.Boxes[0].find("v2 - BAD"), std::string::npos) << Recorder.Boxes[0];
    EXPECT_EQ(Model().Cell(0, 1).Text, QString());
    EXPECT_EQ(Model().Cell(0, 0).Text.toStdString(), "1");
    EXPECT_TRUE(Plain(Form->VarStatsHTMLView()).empty());
    Grid().setCurrentIndex(Model().index(0, 0));
    EXPECT_NE(Plain(Form->VarStatsHTMLView()), "");
}

TEST_F(VarPanesTest, ACollapsedPanelHidesTheHandleAndKeepsTheStoredHeight)
{
    Components::TRegistryKey key;
    {
        QSplitter probe;
        if (Components::TFormStateSaver::FindComponentSaver(&probe) == nullptr)
            Components::RegisterComponentSavers();
    }
    key.SetKey(Ombrix::ProgramKey);
    auto height = [this] {
        const std::string ini = Registry.IniText();
        const std::size_t at = ini.find("DataViewSplitter");
        const std::size_t value = ini.find("ControlHeight=", at);
        return at == std::string::npos || value == std::string::npos ? std::string("<none>")
                                                                      : ini.substr(value, ini.find('\n', value) - value);
    };
    {
        Ombrix::TMainForm form(&key);
        form.resize(800, 600);
        form.show();
        QApplication::processEvents();
        form.DataViewSplitter()->setSizes({300, 180});
    }
    const std::string stored = height();
    ASSERT_NE(stored, "<none>") << Registry.IniText();
    {
        Ombrix::TMainForm form(&key);
        form.resize(800, 600);
        form.show();
        QApplication::processEvents();
        form.VarInfoDDP()->SetHidden(true);
        EXPECT_TRUE(form.DataViewSplitter()->handle(1)->isHidden());
        form.VarInfoDDP()->SetHidden(false);
        EXPECT_FALSE(form.DataViewSplitter()->handle(1)->isHidden());
        form.VarInfoDDP()->SetHidden(true);
    }
    EXPECT_EQ(height(), stored);
}

TEST_F(VarPanesTest, CopyAndSelectAllServeTheFocusedViewerOnly)
{
    Open(Testing::SampleStudy());
    SelectVariable("SEX");
    Focus(Form->StudyView());
    EXPECT_FALSE(Form->CopyAction()->isEnabled());
    EXPECT_FALSE(Form->SelectAllAction()->isEnabled());
    Focus(&Grid());
    EXPECT_FALSE(Form->CopyAction()->isEnabled());
    EXPECT_FALSE(Form->SelectAllAction()->isEnabled());
    Focus(Form->VarStatsHTMLView());
    ASSERT_EQ(QApplication::focusWidget(), Form->VarStatsHTMLView());
    EXPECT_FALSE(Form->CopyAction()->isEnabled());
    EXPECT_TRUE(Form->SelectAllAction()->isEnabled());
    Form->SelectAllAction()->trigger();
    EXPECT_TRUE(Form->CopyAction()->isEnabled());
    QApplication::clipboard()->clear();
    Form->CopyAction()->trigger();
    const std::string copied = QApplication::clipboard()->text().toStdString();
    EXPECT_NE(copied.find("Male"), std::string::npos) << copied;
    EXPECT_EQ(copied, Form->VarStatsHTMLView()->textCursor().selection().toPlainText().toStdString());

    // Outside Windows-1252: the copy is the pane's own UTF-8 text, in the study language NO.
    SelectVariable("COUNTY");
    Form->StudyLangCB()->setCurrentIndex(1);
    Form->StudyLangCBCloseUp();
    ASSERT_EQ(Form->Study()->GetLanguage(), "NO");
    Focus(Form->VarStatsHTMLView());
    Form->SelectAllAction()->trigger();
    QApplication::clipboard()->clear();
    Form->CopyAction()->trigger();
    const std::string county = QApplication::clipboard()->text().toStdString();
    EXPECT_NE(county.find("Skarvøy (Ŋuorggáš)"), std::string::npos) << county;

    // The grid copies nothing of its own.
    QApplication::clipboard()->setText("kept");
    Focus(&Grid());
    QTest::keyClick(&Grid(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "kept");
}

} // namespace
