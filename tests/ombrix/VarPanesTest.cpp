// The variable panes under the grid, the collapsible panel, and Copy and Select All by focus.
#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QSplitter>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextLayout>
#include <QTextTable>
#include <QTreeWidget>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "components/ComponentSavers.h"
#include "components/DropDownPanel.h"
#include "components/FormStateSaver.h"
#include "components/PageControlEx.h"
#include "components/RegistryKey.h"
#include "ombrix/Settings.h"
#include "platform/Registry.h"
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
    // What the Edit menu runs before it shows.
    static void UpdateEditActionsAsTheMenuDoes(QMenu* Menu) { QMetaObject::invokeMethod(Menu, "aboutToShow"); }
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
        // Only a laid-out splitter gives the panel a size worth keeping.
        form.InfoPages()->setCurrentWidget(form.DataViewTab());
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

// A run that never shows a variable never lays the data tab out, and its splitter squeezes the
// panel to a few pixels; a user may squeeze it to its strip. Neither size is kept, and a size
// that small stored by an earlier run is not restored.
TEST_F(VarPanesTest, ASizeWithoutRoomForThePanelsContentIsNeitherKeptNorRestored)
{
    Components::TRegistryKey key;
    {
        QSplitter probe;
        if (Components::TFormStateSaver::FindComponentSaver(&probe) == nullptr)
            Components::RegisterComponentSavers();
    }
    key.SetKey(Ombrix::ProgramKey);
    auto start = [&] {
        Form.reset();
        Form = std::make_unique<Ombrix::TMainForm>(&key);
        Form->resize(800, 600);
        Form->show();
        QApplication::processEvents();
    };
    auto stored = [this] {
        const std::string ini = Registry.IniText();
        const std::size_t at = ini.find("DataViewSplitter");
        const std::size_t value = ini.find("ControlHeight=", at);
        return at == std::string::npos || value == std::string::npos ? std::string("<none>")
                                                                      : ini.substr(value, ini.find('\n', value) - value);
    };
    auto showVariable = [this] {
        Open(Testing::SampleStudy());
        SelectVariable("SEX");
        QApplication::processEvents();
    };
    auto squeeze = [this] {
        Components::TDropDownPanel* panel = Form->VarInfoDDP();
        const QList<int> sizes = Form->DataViewSplitter()->sizes();
        Form->DataViewSplitter()->setSizes({sizes[0] + sizes[1] - panel->GetHiddenSize() - 1, panel->GetHiddenSize() + 1});
        QApplication::processEvents();
        ASSERT_EQ(panel->height(), panel->GetHiddenSize() + 1);
    };

    start();
    Form.reset();
    EXPECT_EQ(stored(), "<none>") << Registry.IniText();

    // The height an earlier run left behind.
    start();
    {
        platform::Registry registry;
        registry.OpenKey(key.Key() + Form->objectName().toStdString() + "\\", true);
        registry.OpenKey(Components::GetScreenKeyName(Form->DataViewSplitter()), true);
        registry.WriteInteger("ControlHeight", 13);
    }
    start();
    showVariable();
    Components::TDropDownPanel* panel = Form->VarInfoDDP();
    ASSERT_FALSE(panel->Hidden());
    const int roomy = panel->height();
    EXPECT_GE(roomy, panel->GetRoomySize());
    EXPECT_GE(panel->ContentPanel()->height(), QFontMetrics(panel->font()).height());

    // Squeezed by the user: a click on the strip closes it, the next opens it with room.
    squeeze();
    panel->SetHidden(true);
    panel->SetHidden(false);
    QApplication::processEvents();
    EXPECT_EQ(panel->height(), roomy);

    // Squeezed when the program ends: the next run opens it as it was with room.
    squeeze();
    Form.reset();
    EXPECT_EQ(stored(), "ControlHeight=dword:" + std::to_string(roomy));
    start();
    showVariable();
    EXPECT_EQ(Form->VarInfoDDP()->height(), roomy);
}

TEST_F(VarPanesTest, CollapsingThePanelGivesItsHeightToTheGridAndOpeningTakesItBack)
{
    Open(Testing::SampleStudy());
    Form->resize(1280, 1000);
    Form->show();
    SelectVariable("SEX");
    QApplication::processEvents();
    QWidget* gridPanel = Form->DataViewSplitter()->widget(0);
    Components::TDropDownPanel* panel = Form->VarInfoDDP();
    const int gridHeight = gridPanel->height();
    const int panelHeight = panel->height();
    ASSERT_GT(panelHeight, panel->GetHiddenSize());
    const int splitter = Form->DataViewSplitter()->height();
    for (int round = 0; round < 2; ++round) {
        panel->SetHidden(true);
        QApplication::processEvents();
        // No band between the grid and the strip: the grid reaches down to the strip.
        EXPECT_EQ(panel->height(), panel->GetHiddenSize());
        EXPECT_EQ(gridPanel->geometry().bottom() + 1, panel->geometry().top());
        EXPECT_EQ(panel->geometry().bottom(), splitter - 1);
        EXPECT_GT(gridPanel->height(), gridHeight + panelHeight - panel->GetHiddenSize());
        panel->SetHidden(false);
        QApplication::processEvents();
        EXPECT_EQ(panel->height(), panelHeight);
        EXPECT_EQ(gridPanel->height(), gridHeight);
    }
}

// 1000 cases: P is 1 once (0.1 %), 2 330 times (33 %), 3 510 times (51 %), else 4; ALL is 1
// throughout (100 %); W weighs every case, so the summaries' valid and mean rows carry a
// weighted cell where their minimum and maximum rows have none.
std::string PercentSource()
{
    std::string p = " values", all = " values", w = " values";
    for (int i = 0; i < 1000; ++i) {
        p += i < 1 ? " 1" : i < 331 ? " 2" : i < 841 ? " 3" : " 4";
        all += " 1";
        w += " 1";
    }
    const std::string weighted = " extvarinfo\n<ExtVarInf><Weighting><Vars><Var ID=\"3\"/></Vars></Weighting>"
                                 "</ExtVarInf>\nend\n";
    return "dataset 1 cases 1000\nvar 1 numeric P\n" + p + "\n" + weighted + "var 2 numeric ALL\n" + all + "\n" +
           weighted + "var 3 numeric W\n" + w + "\nend\n";
}

TEST_F(VarPanesTest, StatisticsShowEachPercentageOnOneLineAndSummaryRowsEvenlyHigh)
{
    Open(Build(PercentSource()));
    Form->resize(1280, 1000);
    Form->show();
    struct TPane {
        const char* Var;
        std::set<std::string> Percentages;
    };
    const TPane cases[] = {{"P", {"0.1%", "33%", "51%", "15.9%"}}, {"ALL", {"100%"}}};
    for (const TPane& c : cases) {
        SelectVariable(c.Var);
        QApplication::processEvents();
        QTextDocument* document = Form->VarStatsHTMLView()->document();
        std::set<std::string> seen;
        for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
            // The percentage is the text after the row's last tab, beside its bar.
            const std::string text =
                block.text().section(u'\t', -1).remove(QChar::ObjectReplacementCharacter).trimmed().toStdString();
            if (text.empty() || text.back() != '%')
                continue;
            seen.insert(text);
            document->documentLayout()->blockBoundingRect(block); // lays the block out
            EXPECT_EQ(block.layout()->lineCount(), 1) << c.Var << ": " << text;
        }
        EXPECT_EQ(seen, c.Percentages) << c.Var;

        // The summary is the last table, shown as lines: its rows follow each other at one pitch.
        std::vector<QTextBlock> summary;
        for (QTextBlock block = document->lastBlock(); block.isValid(); block = block.previous()) {
            if (block.blockFormat().tabPositions().isEmpty()) {
                if (summary.empty())
                    continue;
                break;
            }
            summary.insert(summary.begin(), block);
        }
        ASSERT_GE(summary.size(), 5u) << c.Var;
        std::vector<double> tops;
        for (const QTextBlock& row : summary)
            tops.push_back(document->documentLayout()->blockBoundingRect(row).top());
        for (std::size_t row = 2; row < tops.size(); ++row)
            EXPECT_DOUBLE_EQ(tops[row] - tops[row - 1], tops[1] - tops[0])
                << c.Var << ": row " << row << " of " << summary[row].text().toStdString();
    }
    EXPECT_TRUE(Recorder.Boxes.empty());
}

// A question text of pages and values of a megabyte are shown whole and copied whole; only a text
// beyond a million characters is cut, never inside a character.
TEST_F(VarPanesTest, LongTextsAreShownAndCopiedWhole)
{
    constexpr int Bound = 1000000;
    std::string paragraph;
    for (int word = 0; paragraph.size() < 100000; ++word)
        paragraph += "w" + std::to_string(word) + " ";
    paragraph.resize(100000);
    paragraph.back() = 'x';
    const std::string astral = "\xf0\x9d\x94\xb8"; // U+1D538, two UTF-16 units
    std::string astrals;
    for (int i = 0; i < (1 << 18); ++i)
        astrals += astral;
    Open(Build("dataset 1 cases 3\nvar 1 dynamic LONG\n label " + paragraph + "\n values \"" +
               std::string(Bound, 'a') + "\" \"" + std::string(10 << 20, 'b') + "\" \"" + astrals + "\"\nend\n"));
    SelectVariable("LONG");
    for (QTextBrowser* pane : {Form->VarStatsHTMLView(), Form->VarInfoHTMLView(), Form->VarDocHTMLView()}) {
        const QString text = pane->toPlainText();
        for (qsizetype i = 0; i < text.size(); ++i)
            if (text[i].isSurrogate()) {
                ASSERT_TRUE(text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
                    << pane->objectName().toStdString() << " at " << i;
                ++i;
            }
    }
    EXPECT_NE(Form->VarInfoHTMLView()->toPlainText().indexOf(QString::fromStdString(paragraph)), -1);
    // The longest run of C in Text, and what follows it.
    const auto run = [](const QString& Text, QChar C) {
        std::pair<qsizetype, QChar> longest{0, QChar()};
        for (qsizetype i = 0; i < Text.size();) {
            qsizetype end = i;
            while (end < Text.size() && Text[end] == C)
                ++end;
            if (end - i > longest.first)
                longest = {end - i, end < Text.size() ? Text[end] : QChar()};
            i = end == i ? i + 1 : end;
        }
        return longest;
    };
    const QString stats = Form->VarStatsHTMLView()->toPlainText();
    const QString pair = QString::fromUtf8(astral);
    EXPECT_EQ(run(stats, u'a').first, Bound);
    EXPECT_EQ(run(stats, u'b'), std::make_pair(qsizetype(Bound), QChar(0x2026)));
    EXPECT_EQ(stats.count(pair), 1 << 18);
    EXPECT_EQ(stats.count(QChar(0x2026)), 1);

    Focus(Form->VarStatsHTMLView());
    Form->SelectAllAction()->trigger();
    QApplication::clipboard()->clear();
    Form->CopyAction()->trigger();
    const QString copied = QApplication::clipboard()->text();
    EXPECT_EQ(run(copied, u'a').first, Bound);
    EXPECT_EQ(copied.count(pair), 1 << 18);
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

    // A percentage with a bar is copied as a number, without the bar or a blank before it.
    SelectVariable("EDUC");
    Focus(Form->VarStatsHTMLView());
    Form->SelectAllAction()->trigger();
    QApplication::clipboard()->clear();
    Form->CopyAction()->trigger();
    const QString educ = QApplication::clipboard()->text();
    EXPECT_EQ(educ.indexOf(QChar::ObjectReplacementCharacter), -1);
    const QRegularExpression percentage("^[0-9]+(\\.[0-9]+)?%$");
    int percentages = 0;
    for (const QString& row : educ.split(u'\n')) {
        if (!row.endsWith(u'%'))
            continue;
        ++percentages;
        EXPECT_TRUE(percentage.match(row.section(u'\t', -1)).hasMatch()) << row.toStdString();
    }
    EXPECT_GE(percentages, 8) << educ.toStdString();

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


// Alt (or Alt+E) hands the focus to the menu bar before the Edit menu opens, and Return in that
// menu triggers Copy while the bar, or the menu, still holds it: both ask the pane focused before.
TEST_F(VarPanesTest, TheEditMenuOpenedByTheKeyboardServesThePaneFocusedBefore)
{
    Open(Testing::SampleStudy());
    SelectVariable("SEX");
    QMenu* edit = Form->findChild<QMenu*>("EditMItem");
    ASSERT_NE(edit, nullptr);
    for (const bool byShortcut : {false, true}) {
        SCOPED_TRACE(byShortcut ? "Alt+E" : "Alt");
        Focus(Form->VarStatsHTMLView());
        QTest::keyClick(Form->VarStatsHTMLView(), Qt::Key_A, Qt::ControlModifier);
        ASSERT_TRUE(Form->VarStatsHTMLView()->textCursor().hasSelection());
        Form->menuBar()->setFocus(Qt::MenuBarFocusReason);
        QApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget(), Form->menuBar());
        if (byShortcut) {
            QTest::keyClick(Form.get(), Qt::Key_E, Qt::AltModifier);
            QApplication::processEvents();
            ASSERT_TRUE(edit->isVisible());
        } else {
            UpdateEditActionsAsTheMenuDoes(edit);
        }
        EXPECT_TRUE(Form->CopyAction()->isEnabled());
        EXPECT_TRUE(Form->SelectAllAction()->isEnabled());
        QApplication::clipboard()->clear();
        if (byShortcut) {
            edit->setActiveAction(Form->CopyAction());
            QTest::keyClick(edit, Qt::Key_Return);
            QApplication::processEvents();
        } else {
            Form->CopyAction()->trigger();
        }
        const std::string copied = QApplication::clipboard()->text().toStdString();
        EXPECT_NE(copied.find("Male"), std::string::npos) << copied;
        edit->hide();
    }
    // The tree focused before the bar: nothing to copy.
    Focus(Form->StudyView());
    Form->menuBar()->setFocus(Qt::MenuBarFocusReason);
    QApplication::processEvents();
    UpdateEditActionsAsTheMenuDoes(edit);
    EXPECT_FALSE(Form->CopyAction()->isEnabled());
    EXPECT_FALSE(Form->SelectAllAction()->isEnabled());
}

} // namespace
