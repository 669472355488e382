/*
 * Runs the browser from start to end: RunProgram sets up error reporting, the Qt application
 * object, message boxes, languages and settings, checks the screen, clears leftovers, and then
 * shows the main form and enters the event loop. The order matters, since the box handlers must be
 * in place before the language databases load, and translated texts need those databases. An
 * exception in an event handler is caught in notify, one outside the event loop in RunProgram, and
 * both end in the same report and exit. When the test variable names a folder, a test object takes
 * the place of the normal box handlers and closes the window by itself.
 */
#include "ombrix/Application.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QScreen>
#include <QTextStream>
#include <QThread>
#include <QTimer>
#include <QTreeWidget>
#include <QWindow>

#include <clocale>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <iostream>
#include <memory>

#include "components/ComponentSavers.h"
#include "components/FormStateSaver.h"
#include "components/MessageBoxHandler.h"
#include "components/RegistryKey.h"
#include "core/MessageBoxes.h"
#include "core/StringUtils.h"
#include "core/Tracker.h"
#include "errorreport/ErrorReport.h"
#include "errorreport/ProgramIdentity.h"
#include "fileutils/FileUtils.h"
#include "ombrix/Dialogs.h"
#include "ombrix/Forms.h"
#include "ombrix/MainForm.h"
#include "ombrix/Settings.h"
#include "ombrix/export/ReplacingExport.h"
#include "palvoroconvert/DatasetIO.h"
#include "platform/NamedMutex.h"
#include "platform/Registry.h"
#include "translation/CommonKeys.h"
#include "translation/LanguageLoader.h"
#include "translation/ScreenTexts.h"
#include "translation/forms/FormUtils.h"
#include "translation/forms/QtTexts.h"

namespace Ombrix {

namespace {

QString Q(const std::string& Text) { return QString::fromUtf8(Text.data(), static_cast<qsizetype>(Text.size())); }

void RegisterComponentSavers()
{
    PALVORO_TRACE("RegisterComponentSavers");
    Components::RegisterComponentSavers();
}

// The program's test mode (PALVORO_OMBRIX_TEST_DIR): every box and dialog is written to log.txt
// and answered as its default button or cancel; after start-up the window's state goes to
// state.txt and its picture to window.png, and the window closes.
class TTestMode {
public:
    // The handlers capture this, so the object must outlive every box and dialog that can still
    // come up. RunProgram declares it before the form, which is therefore destroyed first.
    explicit TTestMode(std::string Folder) : MFolder(std::move(Folder))
    {
        MessageBoxes::SetMessageBoxHandler([this](const std::string& Text, const std::string& Caption,
                                                  std::uint32_t Style) {
            Log("box caption=\"" + Caption + "\" text=\"" + Text + "\"");
            // A yes/no box answers yes, or no when its second button is the default; a box of
            // another style answers OK.
            return (Style & MessageBoxes::YesNo) != 0
                       ? ((Style & MessageBoxes::DefaultButton2) != 0 ? MessageBoxes::IdNo : MessageBoxes::IdYes)
                       : MessageBoxes::IdOk;
        });
        Translation::SetErrorMessageHandler([this](const std::string& Text, const std::string& Caption) {
            Log("box caption=\"" + Caption + "\" text=\"" + Text + "\"");
        });
        SetOpenDialogHandler([this](QWidget*, const TOpenDialogRequest& Request) -> std::optional<std::string> {
            Log("dialog open title=\"" + Request.Title + "\" folder=\"" + Request.InitialDir + "\" answer=cancel");
            return std::nullopt;
        });
    }

    // Opens and closes the file for each line, so that what was logged is on disk even when the
    // process ends through std::_Exit, which need not flush open streams. Lines are appended, also
    // to the log of an earlier run, while state.txt starts anew.
    void Log(const std::string& Line)
    {
        std::ofstream out(MFolder + "/log.txt", std::ios::app);
        out << Line << "\n";
    }

    void WriteState(TMainForm& Form)
    {
        std::ofstream out(MFolder + "/state.txt");
        out << "title " << Form.windowTitle().toStdString() << "\n";
        QTreeWidget* view = Form.StudyView();
        for (int i = 0; i < view->topLevelItemCount(); ++i) {
            QTreeWidgetItem* item = view->topLevelItem(i);
            // visualItemRect is relative to the viewport, so the corner is mapped to the form
            // before it is written. Only top-level items are listed.
            const QRect r = view->visualItemRect(item);
            const QPoint origin = view->viewport()->mapTo(&Form, r.topLeft());
            out << "item " << i << " x=" << origin.x() << " y=" << origin.y() << " w=" << r.width()
                << " h=" << r.height() << " caption=" << item->text(0).toStdString() << "\n";
        }
        if (QScreen* screen = Form.screen()) {
            // The pixels are taken from the screen, which is why RunProgram waits until the window
            // is exposed before it calls this.
            const QPixmap picture = screen->grabWindow(Form.winId());
            picture.save(Q(MFolder + "/window.png"));
        }
    }

private:
    std::string MFolder;
};

} // namespace

TApplication::TApplication(int& Argc, char** Argv) : QApplication(Argc, Argv)
{
    setApplicationName("palvoro-ombrix");
    // Must follow the QApplication constructor, which on Unix systems adopts the user's locale; a
    // decimal comma would then reach the C library's number conversions.
    std::setlocale(LC_NUMERIC, "C");
}

// Qt does not support exceptions that pass through its event loop, so they are stopped here, at
// the point each event goes through. No value is returned after the catch, since the report never
// comes back.
bool TApplication::notify(QObject* Receiver, QEvent* Event)
{
    try {
        return QApplication::notify(Receiver, Event);
    } catch (...) {
        ReportCurrentExceptionAndExit();
    }
}

// Reads the exception being handled, so it may be called only from within a catch block.
void ReportCurrentExceptionAndExit()
{
    try {
        ErrorReport::ReportCurrentException(Shell::GetProgramInfo());
    } catch (...) {
        // A report that cannot be written ends the program the same way.
    }
    // Ends the process without running destructors of static objects or atexit functions, which
    // could fail again after an internal error.
    std::_Exit(3);
}

void InstallLanguageErrorBoxes()
{
    Translation::SetErrorMessageHandler(
        [](const std::string& Text, const std::string& Caption) { ShowErrorMessage(Text, Caption); });
}

void InstallTranslatedMessageBoxes()
{
    Components::SetMessageBoxTranslator(
        [](QMessageBox& Box) { Translation::TranslateFormCommonAs(&Box, "COMMON_BUTTONS"); });
}

// The program works on without its data folder; what goes missing with it is said once, at
// the start, for whoever looks at the program's output.
void SayIfWithoutLocalDataFolder()
{
    // The call is made only for its exception. Any other type passes on to the catch in
    // RunProgram.
    try {
        (void)FileUtils::GetLocalAppDataFolder();
    } catch (const FileUtils::EFileUtilsError& error) {
        std::cerr << Shell::GetProgramName() << ": no local data folder: " << error.what()
                  << " Test copies of the language databases are not looked for, and an internal error cannot "
                     "leave an error report.\n";
    }
}

bool ScreenIsLargeEnough(int Width, int Height) { return Width >= MinimumScreenWidth && Height >= MinimumScreenHeight; }

int RunProgram(int Argc, char** Argv)
{
    // Both only mark that the program runs; nothing tests them, and failures are ignored.
    static platform::NamedMutex localMutex("PalvoroOmbrixRunningFlagMutex");
    // Being static, both mutexes last until the process ends, beyond the return of this function.
    // In Windows naming, the Global prefix makes the name visible to all sessions.
    static platform::NamedMutex globalMutex("Global\\PalvoroOmbrixRunningFlagMutex");
    ErrorReport::InstallTerminateHandler();
    ErrorReport::InstallInternalErrorHandler();
    try {
        PALVORO_TRACE("WinMain");
        TApplication application(Argc, Argv);
        // The application object has taken Qt's own options out of the argument vector.
        SetArguments(std::vector<std::string>(Argv + (Argc > 0 ? 1 : 0), Argv + Argc));
        std::unique_ptr<TTestMode> testMode;
        // An empty variable counts as unset. In test mode the two calls below are left out, since
        // they would put real boxes in place of the logging handlers.
        if (const char* folder = std::getenv("PALVORO_OMBRIX_TEST_DIR"); folder != nullptr && folder[0] != '\0')
            testMode = std::make_unique<TTestMode>(folder);
        else {
            Components::InstallMessageBoxHandler();
            InstallLanguageErrorBoxes();
        }
        SayIfWithoutLocalDataFolder();
        // The loader's messages go through the handler set above. This exit leaves no error
        // report.
        if (!Translation::LoadLanguageDBs())
            std::_Exit(3);
        InstallTranslatedMessageBoxes();
        RegisterComponentSavers();
        // The form keeps this object's address, so it is declared first and destroyed after the
        // form.
        Components::TRegistryKey registryKey;
        registryKey.setObjectName("RegistryKey");
        registryKey.SetKey(ProgramKey);
        Translation::InstallDatabaseQtTranslator();
        if (Translation::CanSelectLanguage()) {
            const std::string language = LoadActiveLang(Translation::GetLanguages());
            Translation::SetLanguage(language);
            Translation::InstallQtTranslation(language);
        }
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        // Checked after the language is set, so the message appears in the user's language. A work
        // area of exactly the minimum size passes.
        if (!ScreenIsLargeEnough(area.width(), area.height())) {
            Translation::LangDB::TLanguageDB& db = Translation::GetCommonLangDB();
            const std::string caption = Translation::FillPlaceholders(
                db.GetMessageTitle(Translation::Keys::Common::INVALID_SCREEN_SIZE), {{"%s", Shell::GetProgramName()}});
            const std::string text = Translation::FillPlaceholders(
                db.GetMessageText(Translation::Keys::Common::INVALID_SCREEN_SIZE),
                {{"%s", Shell::GetProgramName()},
                 {"%width", std::to_string(MinimumScreenWidth)},
                 {"%height", std::to_string(MinimumScreenHeight)}});
            ShowErrorMessage(text, caption);
            return 1;
        }
        // What exports of copies that were killed left in the temporary folders goes.
        DatasetIO::ReclaimExportTemporaries(GetTempFolder());
        DatasetIO::ReclaimExportTemporaries(FileUtils::GetOSTempDir());
        // So do a commit cut between its renames and the hidden files beside the last exports,
        // and the temporaries of registry writers that died.
        ReclaimExportFolders();
        platform::Registry().RemoveLeftovers();
        std::unique_ptr<TSplashForm> splash;
        if (ShowSplashScreen()) {
            splash = std::make_unique<TSplashForm>();
            splash->show();
            // The event loop is not running yet, so the splash has to be painted at once; a queued
            // paint would wait behind the building of the form.
            splash->repaint();
        }
        auto form = std::make_unique<TMainForm>(&registryKey);
        if (ShowSplashScreen() && splash) {
            splash->SetMainWindow(form.get());
            form->setEnabled(false);
            QThread::msleep(1000);
        }
        form->Initialize();
        if (testMode) {
            // The picture is taken once the window is on the screen and has painted itself.
            auto* poll = new QTimer(form.get());
            poll->setInterval(100);
            // The counters live in the lambda, hence mutable. A window exposed from the start
            // returns on ticks one and two and goes on at the third, after about 0.3 seconds; one
            // never exposed goes on at tick 100. The references to testMode and form hold because
            // both outlive exec.
            QObject::connect(poll, &QTimer::timeout, form.get(), [&testMode, &form, poll, ticks = 0, shown = 0]() mutable {
                const bool exposed = form->windowHandle() != nullptr && form->windowHandle()->isExposed();
                if (exposed)
                    ++shown;
                // Three ticks on the screen, or ten seconds in all.
                if (shown < 3 && ++ticks < 100)
                    return;
                // Stopped first, because processEvents below could deliver another timeout and run
                // this lambda again inside itself.
                poll->stop();
                form->repaint();
                QCoreApplication::processEvents();
                testMode->WriteState(*form);
                form->close();
            });
            poll->start();
        }
        QApplication::exec();
        {
            PALVORO_TRACE("WinMain");
            // The form goes while the application object and the registry key still exist; Qt
            // widgets must not outlive their QApplication.
            form.reset();
        }
        splash.reset();
        return 0;
    } catch (...) {
        // Catches what is thrown outside event delivery, such as in the form's constructor. The
        // locals of the try block, application included, are already destroyed here.
        ReportCurrentExceptionAndExit();
    }
}

} // namespace Ombrix
