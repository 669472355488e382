// Links of the page viewer through the safe filter, the fixed info pages, and the two language
// switches of the real main window.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGuiApplication>
#include <QMenu>
#include <QTest>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTreeWidget>
#include <QWheelEvent>

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "components/PageControlEx.h"
#include "core/StringUtils.h"
#include "errorreport/ProgramIdentity.h"
#include "palvoro/container/Study.h"
#include "platform/OpenDocument.h"
#include "platform/Registry.h"
#include "tests/ombrix/DataGridTesting.h"
#include "translation/LanguageLoader.h"

namespace {

// Drives a real main window and checks what link handling, page switching and the two language
// selectors leave in the widgets, the registry and the open study. An opener installed for each
// test catches link targets in Opened instead of passing them to the desktop, and refusals are
// read from Recorder.Boxes. A language is stored with SaveActiveLang before a new Form is built,
// because a window takes up the stored language as it is made. The language belongs to the whole
// process, so each test hands it back as English. The menu test at the end runs its window in a
// child process.
class LinksLanguagesTest : public Testing::TDataTab {
protected:
    void SetUp() override
    {
        TDataTab::SetUp();
        // The opener in place before the test is kept so that TearDown can put it back. The lambda
        // answers true for every target, so the opener itself never reports a failure and a box in
        // these tests comes from the refusal of a target.
        MPrevious = platform::SetDocumentOpener([this](const std::string& Target) {
            Opened.push_back(Target);
            return true;
        });
    }
    void TearDown() override
    {
        // The installed lambda holds this fixture's address, so it must be taken out before the
        // fixture is destroyed.
        platform::SetDocumentOpener(MPrevious);
        // Without this a test that ended in Norwegian would hand that language to the next one.
        // TearDown also runs after a failed ASSERT.
        Translation::SetLanguage("EN");
    }
    static std::string StoredLanguage()
    {
        platform::Registry registry;
        registry.OpenKey("\\Software\\Palvoro\\Ombrix", true);
        return registry.ReadString("Language").value_or("<none>");
    }
    std::vector<std::string> ComboItems() const
    {
        // The texts keep the order of the box, so an index into the result is also an index of the
        // box.
        std::vector<std::string> items;
        for (int i = 0; i < Form->StudyLangCB()->count(); ++i)
            items.push_back(Form->StudyLangCB()->itemText(i).toStdString());
        return items;
    }
    // The text of the current language item of the Language menu.
    std::string Ticked() const
    {
        std::string ticked;
        // Every checked item is added with a closing semicolon: two ticks at once would give
        // "English;Norwegian;" and no tick an empty string. Comparing with "Norwegian;" therefore
        // also proves that nothing else is ticked.
        for (QAction* item : Form->LanguageMItem()->actions())
            if (item->isChecked())
                ticked += item->text().toStdString() + ";";
        return ticked;
    }

    std::vector<std::string> Opened;

private:
    platform::TDocumentOpener MPrevious;
};

TEST_F(LinksLanguagesTest, OnlySafeTargetsAreOpenedAsWritten)
{
    const std::string document = Folder / "r.pdf";
    // The name ends in .pdf just as the document's does; only the script text and the execute bit
    // added below set it apart, so a check of the extension alone would let it through.
    const std::string program = Folder / "run.pdf";
    std::ofstream(document) << "pdf";
    std::ofstream(program) << "#!/bin/sh\n";
    std::filesystem::permissions(program, std::filesystem::perms::owner_exec, std::filesystem::perm_options::add);
    // A launcher beside the study, without an execute bit, which the desktop's opener would run.
    const std::string launcher = Folder / "notes.desktop";
    std::ofstream(launcher) << "[Desktop Entry]\nType=Application\nExec=sh -c true\n";
    // The pairs show where the line runs: an upper-case scheme passes and keeps its spelling, a
    // mail address passes but not with an attach query, and a full path passes while the bare
    // "r.pdf" does not, although a file of that name exists in the scratch folder. Folder / "" is
    // the folder itself.
    const struct {
        std::string Target;
        bool Opens;
    } cases[] = {
        {"https://example.org/a?b=1", true},
        {"HTTP://EXAMPLE.ORG", true},
        {"mailto:someone@example.org", true},
        {document, true},
        {"file://" + document, true},
        {program, false},
        {launcher, false},
        {"file://" + launcher, false},
        {"mailto:someone@example.org?attach=/etc/passwd", false},
        {Folder / "", false},
        {Folder / "missing.pdf", false},
        {"file:///bin/sh", false},
        {"ftp://example.org/f", false},
        {"javascript:alert(1)", false},
        {"r.pdf", false},
        {"C:\\S\\r.pdf", false},
    };
    // Both records are cleared for each case, so a target or box left from the case before cannot
    // satisfy or spoil the next. An opened target must leave no box, and a refused one exactly one
    // box and no opening.
    for (const auto& c : cases) {
        Opened.clear();
        Recorder.Boxes.clear();
        Form->OpenLink(c.Target);
        if (c.Opens) {
            EXPECT_EQ(Opened, std::vector<std::string>{c.Target});
            EXPECT_TRUE(Recorder.Boxes.empty()) << c.Target;
        } else {
            EXPECT_TRUE(Opened.empty()) << c.Target;
            EXPECT_EQ(Recorder.Boxes, std::vector<std::string>{Testing::CommonMessage("LINK_NOT_OPENED", c.Target)});
        }
    }
}

TEST_F(LinksLanguagesTest, AClickOnAPageLinkHandsOverItsRawTarget)
{
    Form->resize(800, 600);
    Form->show();
    QTextBrowser* view = Form->HTMLView();
    view->setHtml("<p><a href=\"HTTPS://Example.org/A b\">a link</a></p>");
    // The window has to be shown and its events handled before the link is located, since the
    // click goes by the text's laid-out position.
    QApplication::processEvents();
    QTextCursor cursor(view->document());
    // Position 2 lies between "a " and "link", inside the anchor, so the middle of the cursor's
    // rectangle is on the link.
    cursor.setPosition(2);
    const QPoint at = view->cursorRect(cursor).center();
    // cursorRect answers in viewport coordinates, so the click goes to the viewport and not to the
    // view around it.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
    // The upper-case scheme, the capital in the host and the space must all survive. A round trip
    // through QUrl would lower-case the scheme and the host.
    EXPECT_EQ(Opened, std::vector<std::string>{"HTTPS://Example.org/A b"});
    EXPECT_TRUE(Recorder.Boxes.empty());
    // The page stays as it was.
    EXPECT_EQ(view->toPlainText().toStdString(), "a link");
}

TEST_F(LinksLanguagesTest, InfoPagesChangeOnlyByTheDispatcher)
{
    Open(Testing::SampleStudy());
    Form->show();
    QWidget* shown = Form->InfoPages()->currentWidget();
    QTest::keyClick(Form->InfoPages(), Qt::Key_Tab, Qt::ControlModifier);
    // 1 - index turns 0 into 1 and 1 into 0, so this asks for the other page directly, after
    // Ctrl+Tab has asked for it by keyboard. Neither may move the shown page.
    Form->InfoPages()->setCurrentIndex(1 - Form->InfoPages()->currentIndex());
    EXPECT_EQ(Form->InfoPages()->currentWidget(), shown);
    // Selecting a variable is the permitted way: here the page does end on the data view.
    SelectVariable("SEX");
    EXPECT_EQ(Form->InfoPages()->currentWidget(), Form->DataViewTab());
}

TEST_F(LinksLanguagesTest, TheLanguageMenuTicksTheStoredLanguageAndSwitches)
{
    ASSERT_TRUE(Translation::CanSelectLanguage());
    const std::vector<std::string> codes = Translation::GetLanguages();
    // The order counts as well as the content, since actions()[1] below is taken to be Norwegian.
    ASSERT_EQ(codes, (std::vector<std::string>{"EN", "NO"}));
    EXPECT_TRUE(Form->LanguageMItem()->menuAction()->isVisible());
    EXPECT_EQ(Ticked(), "English;");
    // The lower-case code shows that the stored language is matched without regard to case.
    Ombrix::SaveActiveLang("no");
    // The new window is finished before the assignment destroys the old one, so for a moment both
    // exist.
    Form = std::make_unique<Ombrix::TMainForm>();
    EXPECT_EQ(Ticked(), "Norwegian;");

    Ombrix::SaveActiveLang("EN");
    Form = std::make_unique<Ombrix::TMainForm>();
    Open(Testing::SampleStudy());
    const std::string openText = Form->OpenAction()->text().toStdString();
    auto captions = [this] {
        std::vector<std::string> texts;
        for (int i = 0; i < Form->StudyView()->topLevelItemCount(); ++i)
            texts.push_back(Form->StudyView()->topLevelItem(i)->text(0).toStdString());
        return texts;
    };
    const std::vector<std::string> before = captions();
    // trigger() takes the path of a user's click. That one step must store the code, move the tick
    // and renew the texts of both the actions and the open study's tree.
    Form->LanguageMItem()->actions()[1]->trigger();
    EXPECT_EQ(StoredLanguage(), "NO");
    EXPECT_EQ(Ticked(), "Norwegian;");
    EXPECT_NE(Form->OpenAction()->text().toStdString(), openText);
    EXPECT_NE(captions(), before);
    // The language names themselves stay English after the switch.
    EXPECT_EQ(Form->LanguageMItem()->actions()[1]->text().toStdString(), "Norwegian");
}

TEST_F(LinksLanguagesTest, TheCaptionStandsAloneAfterEachLanguageSwitch)
{
    Open(Testing::SampleStudy());
    const QString caption = QString::fromStdString(Shell::GetProgramTitle() + " - [Demo]");
    // Norwegian, English, then Norwegian again: a caption that gained a suffix at each switch, or
    // only on the way back, would differ from the one computed beforehand.
    for (const int item : {1, 0, 1}) {
        Form->LanguageMItem()->actions()[item]->trigger();
        EXPECT_EQ(Form->windowTitle(), caption) << Ticked();
        // Qt appends a display name of the application to every window's title.
        EXPECT_EQ(QGuiApplication::applicationDisplayName(), QCoreApplication::applicationName()) << Ticked();
    }
}

TEST_F(LinksLanguagesTest, TheStudyLanguageFollowsTheInterfaceLanguage)
{
    EXPECT_FALSE(Form->StudyLangCB()->isEnabled());
    EXPECT_EQ(Form->StudyLangCB()->count(), 0);
    Open(Testing::SampleStudy());
    EXPECT_EQ(ComboItems(), (std::vector<std::string>{"English", "Norwegian"}));
    EXPECT_EQ(Form->StudyLangCB()->currentIndex(), 0);
    EXPECT_TRUE(Form->StudyLangCB()->isEnabled());

    Ombrix::SaveActiveLang("NO");
    Form = std::make_unique<Ombrix::TMainForm>();
    Open(Testing::SampleStudy());
    EXPECT_EQ(Form->StudyLangCB()->currentIndex(), 1);
    SelectVariable("SEX");
    Model().SetViewLabels(true);
    bool mann = false;
    // Any of the first five rows may hold the Norwegian label, so the check does not depend on
    // which case comes first.
    for (int r = 0; r < 5; ++r)
        mann = mann || Model().Cell(r, Form->SelectedVarColumn()).Text == "Mann";
    EXPECT_TRUE(mann);

    Open(Build("section ExtStudyInfo\n<ExtStudyInfo><Languages Default=\"de\"><Lang Code=\"en\"/><Lang "
               "Code=\"no\"/></Languages></ExtStudyInfo>\nend\ndataset 1 cases 1\nvar 1 numeric X\n values 1\nend\n",
               "two.Palvoro"));
    // The items follow the study's own order of its languages.
    ASSERT_EQ(Form->Study()->LangCount(), 2);
    // Item 0 is the default language, German, and is not counted by LangCount, so the study's
    // language i stands at item i + 1: Norwegian is item 1 if GetLang(0) is "NO", otherwise item
    // 2.
    const int norwegian = ToUpper(Form->Study()->GetLang(0)) == "NO" ? 1 : 2;
    EXPECT_EQ(ComboItems()[0], "German");
    EXPECT_EQ(ComboItems()[static_cast<std::size_t>(norwegian)], "Norwegian");
    EXPECT_EQ(Form->StudyLangCB()->currentIndex(), norwegian);
    EXPECT_EQ(Form->Study()->GetLanguage(), "NO");

    Open(Build("dataset 1 cases 1\nvar 1 numeric X\n values 1\nend\n", "none.Palvoro"));
    // A study that names no languages still gives one item, and that one is selected even under a
    // Norwegian interface.
    EXPECT_EQ(Form->StudyLangCB()->count(), 1);
    EXPECT_EQ(Form->StudyLangCB()->currentIndex(), 0);
}

// The first page was built before the study language was set, so it came in the default language
// under a box that named Norwegian.
TEST_F(LinksLanguagesTest, TheFirstPageAfterOpeningIsInTheLanguageTheBoxNames)
{
    Ombrix::SaveActiveLang("NO");
    Translation::SetLanguage("NO");
    Form = std::make_unique<Ombrix::TMainForm>();
    Open(Testing::SampleStudy());
    ASSERT_EQ(Form->StudyLangCB()->currentText().toStdString(), "Norwegian");
    const QString first = Form->HTMLView()->toPlainText();
    ASSERT_FALSE(first.isEmpty());
    // Opening and closing the list without a new choice applies the shown language again and
    // rebuilds the page. If the first page was built in that language, the text stays the same.
    Form->StudyLangCB()->showPopup();
    Form->StudyLangCB()->hidePopup();
    EXPECT_TRUE(Form->HTMLView()->toPlainText() == first) << "the box's language builds another first page";
    Form->StudyLangCB()->setCurrentIndex(0);
    Form->StudyLangCB()->showPopup();
    Form->StudyLangCB()->hidePopup();
    // This guards the check above: were the page alike in both languages, equality there would
    // prove nothing.
    EXPECT_FALSE(Form->HTMLView()->toPlainText() == first) << "the sample's first page differs by language";
}

TEST_F(LinksLanguagesTest, EveryCloseUpAndEveryWheelStepAppliesTheShownLanguage)
{
    Open(Testing::SampleStudy());
    Form->resize(800, 600);
    Form->show();
    QApplication::processEvents();
    // The marker can vanish only if the page is rebuilt, which shows that closing the list acts
    // even when its index has not changed.
    Form->HTMLView()->setHtml("stale");
    Form->StudyLangCB()->showPopup();
    Form->StudyLangCB()->hidePopup();
    EXPECT_NE(Form->HTMLView()->toPlainText().toStdString(), "stale");

    SelectVariable("SEX");
    QComboBox* list = Form->StudyLangCB();
    const QPointF at(list->width() / 2.0, list->height() / 2.0);
    // An angle delta of -120 is one wheel notch downwards, which moves the box from item 0 to item
    // 1.
    QWheelEvent wheel(at, list->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(list, &wheel);
    EXPECT_EQ(list->currentIndex(), 1);
    EXPECT_EQ(ToUpper(Form->Study()->GetLanguage()), "NO");
    bool mann = false;
    for (int r = 0; r < 5; ++r)
        mann = mann || Model().Cell(r, Form->SelectedVarColumn()).Text == "Mann";
    EXPECT_TRUE(mann);
}

} // namespace

namespace {

// A test copy of the program's database (under the local application data) is loaded at start-up,
// so the window is made in a fresh run of this program.
TEST(LanguageMenuDeathTest, ATestCopyHidesTheItemAndItsSeparator)
{
    // The "threadsafe" style starts the test program anew for the child instead of only forking
    // it, so start-up runs with the copy in place. The child repeats this body up to EXPECT_EXIT
    // and copies the file again, hence overwrite_existing.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const Translation::TLanguageDBFolders folders = Translation::DefaultLanguageDBFolders();
    const std::string copy = folders.LocalAppData.GetFullName() + Translation::ProgramLanguageDBs()[0].TestFileName;
    std::filesystem::create_directories(std::filesystem::path(copy).parent_path());
    std::filesystem::copy_file(folders.Shipped.front().GetFullName() + Translation::ProgramLanguageDBs()[0].FileName,
                               copy, std::filesystem::copy_options::overwrite_existing);
    // The exit code carries the answer out of the child: 0 only if the item and the separator are
    // hidden and no language can be selected. _Exit ends the child at once, without running
    // destructors or exit handlers.
    EXPECT_EXIT(
        {
            Ombrix::TMainForm form;
            const bool shown = form.LanguageMItem()->menuAction()->isVisible() ||
                               form.LanguageSeparatorMItem()->isVisible() || Translation::CanSelectLanguage();
            std::_Exit(shown ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "");
    // Only the parent gets here. A copy left behind would be loaded by later starts and hide their
    // language menu too.
    std::filesystem::remove(copy);
}

} // namespace
