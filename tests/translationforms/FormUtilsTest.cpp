// Form translation over a database built with the language-database compiler: which property
// each kind of component takes, what is left alone, and the order of the language events.
#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QWidget>

#include <clocale>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "pldb-build/LanguageDBWriter.h"
#include "pldb-build/LanguageSource.h"
#include "tests/platform/TempFolder.h"
#include "translation/LanguageDB.h"
#include "translation/forms/FormUtils.h"

namespace {

// Widgets need a QApplication before the first of them is made. Googletest sets up a global
// environment ahead of the tests and tears it down after them, and it owns the registered object.
class TQtEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        // QApplication keeps referring to argc and argv for its whole life, so they are static and
        // not locals of SetUp.
        static int argc = 1;
        static char name[] = "test_translationforms";
        static char* argv[] = {name, nullptr};
        MApp = new QApplication(argc, argv);
        // On Unix, QApplication takes over the locale of the user's environment, which may use a
        // decimal comma. Resetting the numeric part has to come after the constructor to have an
        // effect.
        std::setlocale(LC_NUMERIC, "C");
    }
    void TearDown() override { delete MApp; }

private:
    QApplication* MApp = nullptr;
};

::testing::Environment* const Environment = ::testing::AddGlobalTestEnvironment(new TQtEnvironment);

// A widget that notes the language events it receives.
class TListener : public QWidget {
public:
    // The object name does two jobs: LoadForm builds the form's keys from it, and the log records
    // it. The log is held by reference, so a test declares it before the form.
    TListener(const char* Name, std::vector<std::string>& Log, QWidget* Parent = nullptr)
        : QWidget(Parent), MLog(Log)
    {
        setObjectName(Name);
    }

protected:
    bool event(QEvent* Event) override
    {
        // The name is noted before the base class handles the event, and the event is still passed
        // on, so listening does not change how the widget behaves.
        if (Event->type() == Translation::LanguageChangedEvent())
            MLog.push_back(objectName().toStdString());
        return QWidget::event(Event);
    }

private:
    std::vector<std::string>& MLog;
};

// The same listener for a frame. It has to derive from TFrame, since LoadForm looks up the
// components inside a frame under the frame's own name.
class TFrameListener : public Translation::TFrame {
public:
    TFrameListener(const char* Name, std::vector<std::string>& Log, QWidget* Parent) : TFrame(Parent), MLog(Log)
    {
        setObjectName(Name);
    }

protected:
    bool event(QEvent* Event) override
    {
        if (Event->type() == Translation::LanguageChangedEvent())
            MLog.push_back(objectName().toStdString());
        return TFrame::event(Event);
    }

private:
    std::vector<std::string>& MLog;
};

class FormUtilsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // "#Form" is the caption of the form, "#Form:Name$C" the caption of a component and "$H"
        // its hint. Several entries exist to be ignored, such as Linked$C, Speed$C, Dialog$H and
        // Inner$C, so that a test can tell an unused key from an absent one.
        const std::string source = R"(id TEST_FORMS
version 1
lowest 1
languages EN

[#Form]
EN Form caption
[#Form:OpenAction$C]
EN Action caption
[#Form:OpenAction$H]
EN Action hint
[#Form:Linked$C]
EN Own caption of the linked button
[#Form:Speed$C]
EN Speed caption
[#Form:Speed$H]
EN Speed hint
[#Form:Label$C]
EN Label caption
[#Form:Label$H]
EN Label hint
[#Form:OpenItem$C]
EN Menu item's own caption
[#Form:Dialog$C]
EN Dialog title
[#Form:Dialog$H]
EN Dialog hint
[#Form:Timer$C]
EN Timer caption
[#Form:Page$C]
EN Page caption
[#Form:SaveDialog$C]
EN Save title
[#Form:SaveDialog$H]
EN Save hint
[#Form:Inner$C]
EN looked up under the form
[#Outer:OuterLabel$C]
EN Outer label
[#Inner:InnerLabel$C]
EN Inner label
[#COMMON_BUTTONS]
EN Common caption
[#COMMON_BUTTONS:OkButton$C]
EN OK
)";
        // The source is compiled to a real file and opened again, so the tests read texts through
        // the same database class as the program.
        PLDB::WriteLanguageDB(PLDB::ParseLanguageSource(source, "forms.txt"), Folder.Path() + "/forms.pldb");
        DB = std::make_unique<Translation::LangDB::TLanguageDB>(FileUtils::TFileName(Folder.Path() + "/forms.pldb"));
        DB->SetActiveLanguage("EN");
    }

    // The folder is declared before the database so that the database is destroyed first and its
    // file is no longer in use when the folder goes.
    Testing::TTempFolder Folder;
    std::unique_ptr<Translation::LangDB::TLanguageDB> DB;
};

TEST_F(FormUtilsTest, EachKindTakesItsPropertyAndWhatIsTiedToAnActionKeepsItsTexts)
{
    std::vector<std::string> log;
    TListener form("Form", log);
    form.setWindowTitle("design");
    form.setToolTip("form hint");
    auto* action = new QAction("design action", &form);
    action->setObjectName("OpenAction");
    auto* bar = new QToolBar(&form);
    bar->setObjectName("Bar");
    bar->addAction(action);
    auto* linked = new QToolButton(bar);
    linked->setObjectName("Linked");
    // A default action passes its text and hint to the button and keeps them in step. The button
    // therefore shows "Action caption" after the action is translated, although the source holds a
    // Linked$C text too.
    linked->setDefaultAction(action);
    bar->addWidget(linked);
    auto* speed = new QToolButton(&form);
    speed->setObjectName("Speed");
    speed->setText("design speed");
    // This button has no key at all, which shows that the caption of a speed button is cleared
    // without regard to the database.
    auto* unkeyedSpeed = new QToolButton(&form);
    unkeyedSpeed->setObjectName("UnkeyedSpeed");
    unkeyedSpeed->setText("also cleared");
    auto* label = new QLabel("design label", &form);
    label->setObjectName("Label");
    auto* plain = new QPushButton("no keys", &form);
    plain->setObjectName("Plain");
    auto* menu = new QMenu(&form);
    menu->setObjectName("Menu");
    auto* item = menu->addAction("design item");
    item->setObjectName("OpenItem");
    auto* dialog = new QFileDialog(&form);
    dialog->setObjectName("Dialog");
    // A timer has neither caption nor hint, yet the source holds Timer$C. The call must get past
    // such a component without failing.
    auto* timer = new QTimer(&form);
    timer->setObjectName("Timer");
    auto* tabs = new QTabWidget(&form);
    // The page is made without a parent because addTab gives it one, so it is destroyed together
    // with the form.
    auto* page = new QWidget;
    page->setObjectName("Page");
    tabs->addTab(page, "design tab");
    auto* saveDialog = new Translation::TOpenDialog(&form, "SaveDialog", "design title");

    Translation::LoadForm(&form, *DB);

    EXPECT_EQ(form.windowTitle().toStdString(), "Form caption");
    // The source has no hint key for the form, and the hint set at design time is emptied instead
    // of kept.
    EXPECT_TRUE(form.toolTip().isEmpty());
    EXPECT_EQ(action->text().toStdString(), "Action caption");
    EXPECT_EQ(action->toolTip().toStdString(), "Action hint");
    EXPECT_EQ(linked->text().toStdString(), "Action caption") << "a button with an action keeps the action's texts";
    EXPECT_TRUE(speed->text().isEmpty()) << "a speed button never takes a caption";
    EXPECT_EQ(speed->toolTip().toStdString(), "Speed hint");
    EXPECT_TRUE(unkeyedSpeed->text().isEmpty());
    EXPECT_EQ(label->text().toStdString(), "Label caption");
    EXPECT_EQ(label->toolTip().toStdString(), "Label hint");
    // An ordinary button without keys keeps its design text, unlike the speed button above.
    EXPECT_EQ(plain->text().toStdString(), "no keys");
    EXPECT_EQ(item->text().toStdString(), "Menu item's own caption");
    EXPECT_EQ(dialog->windowTitle().toStdString(), "Dialog title");
    EXPECT_TRUE(dialog->toolTip().isEmpty()) << "a dialog's hint key is ignored";
    EXPECT_EQ(tabs->tabText(0).toStdString(), "Page caption") << "a tab page's caption is its tab's text";
    EXPECT_EQ(saveDialog->Title, "Save title");
    // The title can also be fetched through the form by the dialog's name. An unknown name gives
    // an empty string.
    EXPECT_EQ(Translation::DialogTitle(&form, "SaveDialog"), "Save title");
    EXPECT_EQ(Translation::DialogTitle(&form, "NoDialog"), "");
    EXPECT_EQ(log, std::vector<std::string>{"Form"});
}

TEST_F(FormUtilsTest, AFormWithoutKeysLosesOnlyItsHintAndSpeedButtonCaptionsAndStillHearsTheEvent)
{
    std::vector<std::string> log;
    // The components below are called Speed and Label, which have keys under Form. Since this form
    // is called Unknown, none of those keys apply.
    TListener form("Unknown", log);
    form.setWindowTitle("design");
    form.setToolTip("hint");
    auto* speed = new QToolButton(&form);
    speed->setObjectName("Speed");
    speed->setText("caption");
    auto* label = new QLabel("label", &form);
    label->setObjectName("Label");
    Translation::LoadForm(&form, *DB);
    EXPECT_EQ(form.windowTitle().toStdString(), "design");
    EXPECT_TRUE(form.toolTip().isEmpty());
    EXPECT_TRUE(speed->text().isEmpty());
    EXPECT_EQ(label->text().toStdString(), "label");
    EXPECT_EQ(log, std::vector<std::string>{"Unknown"});
}

TEST_F(FormUtilsTest, FramesUseTheirOwnNamesAndHearTheEventInnermostFirst)
{
    std::vector<std::string> log;
    TListener form("Form", log);
    // OuterLabel and InnerLabel have keys only under their own frame, so they would keep "design"
    // if the form's name were used for everything inside it.
    auto* outer = new TFrameListener("Outer", log, &form);
    auto* outerLabel = new QLabel("design", outer);
    outerLabel->setObjectName("OuterLabel");
    auto* inner = new TFrameListener("Inner", log, outer);
    auto* innerLabel = new QLabel("design", inner);
    innerLabel->setObjectName("InnerLabel");
    Translation::LoadForm(&form, *DB);
    EXPECT_EQ(outerLabel->text().toStdString(), "Outer label");
    EXPECT_EQ(innerLabel->text().toStdString(), "Inner label");
    // A frame hears the event after the frames within it, and the form comes last. A handler can
    // thus rely on the inner frames having been notified already.
    EXPECT_EQ(log, (std::vector<std::string>{"Inner", "Outer", "Form"}));
}

TEST_F(FormUtilsTest, AFormKeyServesSeveralFormsAndThreeCallsGiveThreeEvents)
{
    std::vector<std::string> log;
    TListener form("Form", log);
    auto* ok = new QPushButton("design", &form);
    ok->setObjectName("OkButton");
    auto* label = new QLabel("design", &form);
    label->setObjectName("Label");
    // The given key takes the place of the object name, so OkButton is looked up as
    // "#COMMON_BUTTONS:OkButton$C". Label has no entry under that key and keeps its text.
    Translation::LoadForm(&form, "COMMON_BUTTONS", *DB);
    EXPECT_EQ(form.windowTitle().toStdString(), "Common caption");
    EXPECT_EQ(ok->text().toStdString(), "OK");
    EXPECT_EQ(label->text().toStdString(), "design");
    // These calls go back to the name Form, which has a caption but no OkButton entry. The window
    // title changes while the button keeps the "OK" from the first call.
    Translation::LoadForm(&form, *DB);
    Translation::LoadForm(&form, *DB);
    // The later calls change only what their keys name.
    EXPECT_EQ(ok->text().toStdString(), "OK");
    EXPECT_EQ(form.windowTitle().toStdString(), "Form caption");
    // One event for the call with a key and two for the calls without: repeated loads are not
    // merged, even when no text changes.
    EXPECT_EQ(log.size(), 3u);
}

} // namespace
