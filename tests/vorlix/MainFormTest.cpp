// The reporter's window under the offscreen platform: what it shows, and what Report does.
#include "vorlix/MainForm.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>

#include <gtest/gtest.h>

#include "errorreport/ParamsIO.h"
#include "tests/errorreport/ReportTesting.h"
#include "tests/fileutils/TestSupport.h"
#include "tests/vorlix/TextFiles.h"

namespace {

// Made by the first window test only: the death tests of the event loop make their own. Deleted
// at the end of the program, which also lets Qt free what its fonts took.
class TQtEnvironment : public ::testing::Environment {
public:
    static QApplication& Application()
    {
        // QApplication keeps references to argc and argv for as long as it lives, so they are
        // static and not locals of the first call.
        static int argc = 1;
        static char name[] = "test_vorlix";
        static char* argv[] = {name, nullptr};
        if (!MApplication)
            MApplication = new QApplication(argc, argv);
        return *MApplication;
    }
    // Runs once after all tests. When no window test ran, the pointer is still null and the delete
    // does nothing.
    void TearDown() override
    {
        delete MApplication;
        MApplication = nullptr;
    }

private:
    static inline QApplication* MApplication = nullptr;
};

// Registered while the program's statics are set up, before the tests start. GoogleTest takes
// ownership of the environment, so nothing here deletes it. The variable exists only for the sake
// of its initialiser.
[[maybe_unused]] ::testing::Environment* const QtEnvironment =
    ::testing::AddGlobalTestEnvironment(new TQtEnvironment);

QApplication& Application() { return TQtEnvironment::Application(); }

class MainForm : public ::testing::Test {
protected:
    // Qt needs the application object before any widget, so each test asks for it here. With
    // XDG_DATA_HOME inside the scratch folder, the parameter file and the report page are kept
    // apart from the user's own data.
    MainForm() : MDataHome("XDG_DATA_HOME", MFolder / "data") { Application(); }

    // The values are picked to be awkward: a program name with two characters beyond ASCII, and a
    // message with markup and a line feed. The memory status is a marker that the window has to
    // replace.
    void WriteParams(const std::string& Language = "")
    {
        Vorlix::TParams params;
        params.SetProgramName("Ombrix caf\xC3\xA9 \xE2\x82\xAC");
        params.SetCompanyName("Palvoro");
        params.SetMessage("Assertion failed <b>&\nsecond line");
        params.SetLanguage(Language);
        params.SetReportURL("https://palvoro.example/report");
        params.SetMemStatusAfter("from the file");
        ParamsIO::SaveParams(params);
    }
    void WriteTexts(const std::string& Name, const std::vector<std::string>& Texts)
    {
        Testing::WriteWholeFile(MFolder / Name, Testing::TTextFile{3, {Texts}}.Bytes());
    }
    FileUtils::TFileName TextFolder() const { return FileUtils::TFileName(MFolder / ""); }
    template <typename T>
    static QString Text(const QWidget& Form, const char* Name)
    {
        // EXPECT_TRUE notes a missing widget but goes on, so the returns below test the pointer
        // again and give an empty string. QTextEdit has no text(), hence the separate branch.
        const T* widget = Form.findChild<T*>(Name);
        EXPECT_TRUE(widget) << Name;
        if constexpr (std::is_same_v<T, QTextEdit>)
            return widget ? widget->toPlainText() : QString();
        else
            return widget ? widget->text() : QString();
    }

    // Must stay ahead of MDataHome: members are made in the order of declaration, and the value of
    // that variable is a path in this folder.
    Testing::TScratchFolder MFolder;
    Testing::TEnvironmentVariable MDataHome;
};

// A text is known by its position: 3 is the info text, which a later test replaces, and 7 becomes
// the title of the page. Moving or removing an entry shifts the ones after it.
const std::vector<std::string> Texts{"Caption %s!",   "&Rep",  "&Clo", "Info %s of %s.%nNext line",
                                     "Heading \xE6:", "", "Subject %s", "Title %s", "", "", "Send", "Thanks"};

TEST_F(MainForm, ShowsTheTextsWithTheParametersFilledIn)
{
    WriteParams();
    WriteTexts("Vorlix.btx", Texts);
    Vorlix::TMainForm form(TextFolder());
    form.show();
    EXPECT_EQ(form.windowTitle(), QString::fromUtf8("Caption Ombrix caf\xC3\xA9 \xE2\x82\xAC!"));
    EXPECT_EQ(Text<QPushButton>(form, "ReportButton"), "&Rep");
    EXPECT_EQ(Text<QPushButton>(form, "CloseButton"), "&Clo");
    // The first %s takes the program name, the second the company. The %n turns into a line break,
    // which the text field gives back as a single line feed.
    EXPECT_EQ(Text<QTextEdit>(form, "InfoEdit"), QString::fromUtf8("Info Ombrix caf\xC3\xA9 \xE2\x82\xAC of Palvoro.\nNext line"));
    // Language texts are ANSI: the byte E6 is "æ".
    EXPECT_EQ(Text<QLabel>(form, "ErrorMessageLabel"), QString::fromUtf8("Heading \xC3\xA6:"));
    // The <b> comes back as typed, which shows that the message was set as plain text; read as
    // rich text, the tag would be gone.
    EXPECT_EQ(Text<QTextEdit>(form, "ErrorMessageEdit"), "Assertion failed <b>&\nsecond line");
    EXPECT_TRUE(form.findChild<QPushButton*>("ReportButton")->isDefault());
    EXPECT_TRUE(form.findChild<QLabel*>("Image1"));
    // The reporter's own memory status replaces what the file said.
    EXPECT_EQ(form.GetParams().GetMemStatusAfter().GetNarrow().rfind("Total Physical=", 0), 0u);
}

TEST_F(MainForm, ASinglePlaceholderTakesTheProgramNameOnly)
{
    // The language in the parameters picks Vorlixnor.btx. Vorlixeng.btx is there with the
    // two-placeholder text, so a wrong choice of file would show in the result.
    WriteParams("nor");
    std::vector<std::string> texts = Texts;
    texts[3] = "Only %s here";
    WriteTexts("Vorlixnor.btx", texts);
    WriteTexts("Vorlixeng.btx", Texts);
    Vorlix::TMainForm form(TextFolder());
    form.show();
    EXPECT_EQ(Text<QTextEdit>(form, "InfoEdit"), QString::fromUtf8("Only Ombrix caf\xC3\xA9 \xE2\x82\xAC here"));
}

// Names and message lines of megabytes in one word: the window shows their beginnings with an
// ellipsis, so that what it lays out stays small; the page still gets the whole texts.
TEST_F(MainForm, LongNamesAndLinesAreShownCutWithAnEllipsis)
{
    const std::string program(400 * 1024, 'P');
    // The euro sign takes three bytes but counts as one character: the cut at 200 leaves it and
    // 199 letters, as checked below.
    const std::string company = "\xE2\x82\xAC" + std::string(2 * 1024 * 1024, 'C');
    Vorlix::TParams params;
    params.SetProgramName(program);
    params.SetCompanyName(company);
    // Message lines are cut one by one, each at 4000 characters, so the short lines before and
    // after the long one stay whole.
    params.SetMessage("short line\n" + std::string(1024 * 1024, 'M') + "\nlast");
    ParamsIO::SaveParams(params);
    WriteTexts("Vorlix.btx", Texts);
    Vorlix::TMainForm form(TextFolder());
    form.show();
    EXPECT_EQ(form.windowTitle(), "Caption " + QString(200, 'P') + QChar(0x2026) + "!");
    EXPECT_EQ(Text<QTextEdit>(form, "InfoEdit").toStdString(), ("Info " + QString(200, 'P') + QChar(0x2026) + " of " + QChar(0x20AC) +
                                                     QString(199, 'C') + QChar(0x2026) + ".\nNext line").toStdString());
    const QString message = Text<QTextEdit>(form, "ErrorMessageEdit");
    EXPECT_EQ(message, "short line\n" + QString(4000, 'M') + QChar(0x2026) + "\nlast");
    // The cut applies to what is shown; the parameters keep all 400 KiB for the page.
    EXPECT_EQ(form.GetParams().GetProgramName().GetNarrow(), program);
}

TEST_F(MainForm, ReportWritesThePageOpensItsURLAndCloses)
{
    WriteParams();
    WriteTexts("Vorlixeng.btx", Texts);
    const std::string log = MFolder / "opened.log";
    // With this variable set, the URL handed on for opening ends up as a line in the log, where
    // the test can read it.
    Testing::TEnvironmentVariable openLog("PALVORO_OPEN_URL_LOG", log);
    Vorlix::TMainForm form(TextFolder());
    form.show();
    QTest::mouseClick(form.findChild<QPushButton*>("ReportButton"), Qt::LeftButton);
    const std::string page = MFolder / "data/Palvoro/Vorlix/Vorlix.html";
    EXPECT_EQ(Testing::ReadWholeFile(log), "file://" + page + "\n");
    const std::string html = Testing::ReadWholeFile(page);
    // The page is written in a single-byte code: "é" is the byte E9 and the euro sign is 80,
    // unlike the UTF-8 in the parameters.
    EXPECT_NE(html.find("<title>Title Ombrix caf\xE9 \x80</title>"), std::string::npos);
    // Markup characters are escaped so that the value cannot end its attribute or open a tag, and
    // the message's line feed becomes a carriage return and line feed.
    EXPECT_NE(html.find("value=\"Assertion failed &lt;b&gt;&amp;\r\nsecond line\""), std::string::npos);
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_FALSE(form.isVisible());
}

TEST_F(MainForm, APageTheBrowserCannotOpenIsNamedInAMessage)
{
    WriteParams();
    WriteTexts("Vorlixeng.btx", Texts);
    // A folder as the log: the URL cannot be handed on.
    Testing::TEnvironmentVariable openLog("PALVORO_OPEN_URL_LOG", MFolder / "");
    Testing::TEnvironmentVariable action("VORLIX_TEST_ACTION", "none");
    Vorlix::TMainForm form(TextFolder());
    form.show();
    ::testing::internal::CaptureStderr();
    // Called directly and not by a click, with stderr captured around it, since the message is
    // looked for there.
    form.ReportButtonClick();
    const std::string message = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(message.find("\"" + MFolder / "data/Palvoro/Vorlix/Vorlix.html\""), std::string::npos) << message;
    // The window closes as accepted even though the page could not be opened; the user has its
    // path from the message.
    EXPECT_EQ(form.result(), QDialog::Accepted);
}

TEST_F(MainForm, EscapeCloses)
{
    WriteParams();
    WriteTexts("Vorlixeng.btx", Texts);
    Vorlix::TMainForm form(TextFolder());
    form.show();
    QTest::keyClick(&form, Qt::Key_Escape);
    // Rejected is also the result of a dialog that was never closed, so the visibility check below
    // is what shows that Escape worked.
    EXPECT_EQ(form.result(), QDialog::Rejected);
    EXPECT_FALSE(form.isVisible());
    // Leaving by Escape writes no page.
    EXPECT_FALSE(std::filesystem::exists(MFolder / "data/Palvoro/Vorlix/Vorlix.html"));
}

TEST_F(MainForm, AReaderErrorLeavesTheConstructor)
{
    // The language file is in place, so only the parameters can make the constructor fail: first
    // their file is missing, then it holds a version that is not accepted. Each case has its own
    // exception type.
    WriteTexts("Vorlixeng.btx", Texts);
    EXPECT_THROW(Vorlix::TMainForm form(TextFolder()), Vorlix::EParamsIOError);
    Testing::WriteWholeFile(MFolder / "data/Palvoro/Vorlix/Vorlix.msg", "<Vorlix Version=\"9\"/>");
    EXPECT_THROW(Vorlix::TMainForm form(TextFolder()), Vorlix::EParseError);
}

} // namespace
