#pragma once
// The browser's start-up and shutdown, and its application object, under which an exception that
// leaves an event handler is an internal error: reported, then exit code 3.
#include <QApplication>

#include <functional>
#include <string>

namespace Ombrix {

class TApplication : public QApplication {
public:
    TApplication(int& Argc, char** Argv);
    bool notify(QObject* Receiver, QEvent* Event) override;
};

// Reports the exception being handled (EException, std::exception or anything else) through the
// error report and ends the process at once with exit code 3.
[[noreturn]] void ReportCurrentExceptionAndExit();

// The whole program: returns 0 after a normal close, 1 for a too-small screen work area; ends
// the process with exit code 3 after an internal error or when the language databases fail.
int RunProgram(int Argc, char** Argv);

// Outside the test mode the language loader's messages show in the program's error box.
void InstallLanguageErrorBoxes();
// Once the language databases are open: message boxes take their buttons' texts from the common
// database under the form key "COMMON_BUTTONS", in the interface language of the moment.
void InstallTranslatedMessageBoxes();

// The checks of the work area, for tests: the message text and title of the too-small box, or
// nothing to say when Width x Height suffices.
bool ScreenIsLargeEnough(int Width, int Height);

} // namespace Ombrix
