// palvoro-ombrix: the browser.
#include <csignal>

#include "ombrix/Application.h"

int main(int argc, char** argv)
{
    // A write past a file-size limit then fails as a full disk does, which the program reports,
    // instead of ending the program with the settings half written.
    std::signal(SIGXFSZ, SIG_IGN);
    return Ombrix::RunProgram(argc, argv);
}
