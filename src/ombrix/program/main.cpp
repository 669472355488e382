// palvoro-ombrix: the browser.
#include "ombrix/Application.h"

int main(int argc, char** argv) { return Ombrix::RunProgram(argc, argv); }
