// vorlix-test-failer: a program beside vorlix that fails an assertion, so that the whole road
// of an internal error runs: the report writes the parameter file and starts the reporter.
// (The extension keeps it out of the test program, which takes every .cpp of this folder.)
#include "core/Assert.h"
#include "errorreport/ErrorReport.h"

int main(int argc, char**)
{
    ErrorReport::InstallInternalErrorHandler();
    PALVORO_ASSERT(argc < 0);
    return 0;
}
