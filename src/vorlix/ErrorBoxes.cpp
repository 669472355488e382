/*
 * Composes the error texts and sends them all through Show, which picks a message box or standard
 * error. The texts draw on the exception being handled and on the last recorded exception
 * information, so they have to be built while the handler is still active. ShowCurrentExceptionBox
 * rethrows to find the kind of exception and then chooses the matching text.
 */
#include "vorlix/ErrorBoxes.h"

#include <cstdio>
#include <cstdlib>
#include <cxxabi.h>
#include <typeinfo>

#include <QApplication>
#include <QMessageBox>

#include "core/Assert.h"
#include "core/ToString.h"

namespace Vorlix {
namespace {

const char* const Preamble = "There was an internal error in the program and the program has to be shut down.\n"
                             "Please report this error to the software vendor.\n"
                             "\n";

// The class of the exception being handled, when there is one.
std::string CurrentExceptionName()
{
    // Null when no exception is being handled, for instance after a failed assertion; the box then
    // says "unknown".
    const std::type_info* type = abi::__cxa_current_exception_type();
    return type ? Exceptions::DemangledName(type->name()) : std::string();
}

// The run time records no place for a throw: the last error information knows it when it
// describes the exception being handled.
std::string ThrownFromLines(const std::string& ExceptionName)
{
    // The record may belong to an earlier exception, so its place is used only if the class names
    // agree. A std::runtime_error handled after a recorded exception of another class gets
    // "unknown" for file and line.
    const Exceptions::TExceptionInfo& info = Exceptions::GetLastExceptionInfo();
    const bool known = !ExceptionName.empty() && ExceptionName == info.GetExceptionName() && !info.GetFile().empty();
    return "Thrown from file: " + (known ? info.GetFile() : std::string("unknown")) +
           "\nThrown from line: " + (known ? TypeConversion::ToString(info.GetLine()) : std::string("unknown"));
}

void Show(const std::string& Text, bool Error)
{
    // A message box needs a QApplication, so errors before it exists are printed as well.
    if (!TestAction().empty() || !QApplication::instance()) {
        std::fputs(Error ? (std::string(ErrorBoxCaption) + "\n").c_str() : "", stderr);
        std::fputs(Text.c_str(), stderr);
        std::fputs("\n", stderr);
        // ShowFatalError goes on to std::_Exit, which need not flush streams.
        std::fflush(stderr);
        return;
    }
    if (Error)
        QMessageBox::critical(nullptr, ErrorBoxCaption, QString::fromUtf8(Text));
    else
        QMessageBox::information(nullptr, QApplication::applicationName(), QString::fromUtf8(Text));
}

} // namespace

std::string ErrorTextBoxText(const std::string& Message)
{
    const std::string name = CurrentExceptionName();
    return Preamble + ("Error: " + Message + "\nException name: " + (name.empty() ? "unknown" : name) + "\n" +
                       ThrownFromLines(name));
}

std::string VCLExceptionBoxText(const std::exception& Error)
{
    const char* message = Error.what();
    // Through the reference, typeid yields the dynamic type: a std::out_of_range is named as such,
    // not as std::exception.
    const std::string name = Exceptions::DemangledName(typeid(Error).name());
    return Preamble + ("Error: " + std::string(message ? message : "") + "\nException name: " + name + "\n" +
                       ThrownFromLines(name));
}

std::string ExceptionInfoBoxText(const Exceptions::TExceptionInfo& Info)
{
    // Everything comes from Info, so this text does not depend on an exception being handled.
    return Preamble + ("Error: " + Info.GetMessage() + "\nException name: " + Info.GetExceptionName() +
                       "\nThrown from function: " + Info.GetFunction() + "\nThrown from file: " + Info.GetFile() +
                       "\nThrown from line: " + TypeConversion::ToString(Info.GetLine()) +
                       "\nFile complied at: " + Info.GetCompileDate() + " " + Info.GetCompileTime());
}

void ShowErrorTextBox(const std::string& Message) { Show(ErrorTextBoxText(Message), true); }
void ShowVCLExceptionBox(const std::exception& Error) { Show(VCLExceptionBoxText(Error), true); }
void ShowExceptionInfoBox(const Exceptions::TExceptionInfo& Info) { Show(ExceptionInfoBoxText(Info), true); }
void ShowMessage(const std::string& Text) { Show(Text, false); }

void ShowFatalError(const std::string& Message)
{
    ShowErrorTextBox(Message);
    // Nothing of the program may run on: its state is not to be trusted.
    std::_Exit(3);
}

void ShowCurrentExceptionBox()
{
    try {
        // Valid only inside a handler; with no current exception, a bare throw ends the program
        // through std::terminate. The handlers are tried in order, so EException gets its fuller
        // box first.
        throw;
    } catch (const Exceptions::EException&) {
        ShowExceptionInfoBox(Exceptions::GetLastExceptionInfo());
    } catch (const std::exception& error) {
        ShowVCLExceptionBox(error);
    } catch (...) {
        ShowErrorTextBox("Unknown error.");
    }
}

void InstallInternalErrorHandler()
{
    // The handler does not return to the failed check, as ShowFatalError ends the process.
    Shell::SetInternalErrorHandler([](const std::string& Text) { ShowFatalError(Text); });
}

std::string TestAction()
{
    const char* action = std::getenv("VORLIX_TEST_ACTION");
    // An unset variable and an empty one both mean no test action.
    return action ? action : "";
}

} // namespace Vorlix
