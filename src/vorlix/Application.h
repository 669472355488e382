#pragma once
// The reporter's application object: an exception that leaves an event handler is an internal
// error, shown in its box, and ends the program with exit code 3.
#include <QApplication>

namespace Vorlix {

class TApplication : public QApplication {
public:
    TApplication(int& Argc, char** Argv);
    bool notify(QObject* Receiver, QEvent* Event) override;
};

} // namespace Vorlix
