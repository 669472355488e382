#pragma once
// The reporter's internal-error boxes and its own assertion and invariant failures, which show
// the box and end the program with exit code 3: a failing reporter never starts another one.
#include <exception>
#include <string>

#include "core/Exceptions.h"

namespace Vorlix {

inline constexpr const char* ErrorBoxCaption = "Internal program error in vorlix!";

// The texts of the three boxes.
std::string ErrorTextBoxText(const std::string& Message);
std::string VCLExceptionBoxText(const std::exception& Error);
std::string ExceptionInfoBoxText(const Exceptions::TExceptionInfo& Info);

void ShowErrorTextBox(const std::string& Message);
// A standard exception: its message and its demangled class name.
void ShowVCLExceptionBox(const std::exception& Error);
void ShowExceptionInfoBox(const Exceptions::TExceptionInfo& Info);
[[noreturn]] void ShowFatalError(const std::string& Message);
// The box for the exception being handled, by its kind; "Unknown error." for a foreign one.
void ShowCurrentExceptionBox();

// An ordinary message to the user (not an internal error).
void ShowMessage(const std::string& Text);

// Makes _assert and InvariantTest show the error text box and exit with code 3.
void InstallInternalErrorHandler();

// The test seam: with VORLIX_TEST_ACTION set, the shown window presses that button ("report"
// or "close") and the boxes print to standard error instead of waiting for the user.
std::string TestAction();

} // namespace Vorlix
