#include "vorlix/Application.h"

#include <clocale>
#include <cstdlib>

#include "vorlix/ErrorBoxes.h"

namespace Vorlix {

TApplication::TApplication(int& Argc, char** Argv) : QApplication(Argc, Argv)
{
    setApplicationName("vorlix");
    // Numbers are read and written in the classic form only.
    std::setlocale(LC_NUMERIC, "C");
}

bool TApplication::notify(QObject* Receiver, QEvent* Event)
{
    try {
        return QApplication::notify(Receiver, Event);
    } catch (...) {
        ShowCurrentExceptionBox();
    }
    std::_Exit(3);
}

} // namespace Vorlix
