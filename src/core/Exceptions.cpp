/*
 * Keeps one program-wide record of the latest error and turns error numbers and type names into
 * text. Constructing an EException copies the given TExceptionInfo and its message into that
 * record, then adds the class name from run-time type information. The exception object holds no
 * data of its own: what() and GetLastExceptionInfo() both read the shared record, so they describe
 * the exception constructed last, whichever object is asked.
 */
#include "core/Exceptions.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <cxxabi.h>
#include <typeinfo>

#include "core/ToString.h"
#include "core/Tracker.h"

namespace Exceptions {

namespace {

struct TLastException {
    TExceptionInfo Info;
    std::string Text;
};

// The record is built on first call, so it exists even when an exception is raised while other
// static objects are still being initialised.
TLastException& Last()
{
    static TLastException last;
    return last;
}

} // namespace

TExceptionInfo::TExceptionInfo() : MImpl(std::make_unique<TExceptionInfoImpl>()) {}

TExceptionInfo::TExceptionInfo(const std::string& Message, const std::string& Function, const std::string& File,
                               std::int32_t Line, const std::string& Date, const std::string& Time)
    : MImpl(std::make_unique<TExceptionInfoImpl>())
{
    Tracker::TTracker tracker("TExceptionInfoImpl::TExceptionInfoImpl", PALVORO_FILE, __LINE__, Message);
    MImpl->Message = Message;
    MImpl->Function = Function;
    MImpl->File = File;
    MImpl->Line = Line;
    MImpl->Date = Date;
    MImpl->Time = Time;
}

// Copies the implementation object itself, so the two infos share nothing and a later change to
// one leaves the other alone.
TExceptionInfo::TExceptionInfo(const TExceptionInfo& Other)
    : MImpl(std::make_unique<TExceptionInfoImpl>(*Other.MImpl))
{
}

// Assigns into the existing implementation object instead of replacing it, so a pointer obtained
// earlier from GetImpl() stays valid.
TExceptionInfo& TExceptionInfo::operator=(const TExceptionInfo& Other)
{
    if (this != &Other)
        *MImpl = *Other.MImpl;
    return *this;
}

TExceptionInfo::~TExceptionInfo() = default;

std::string TExceptionInfo::GetMessage() const { return MImpl->Message; }
std::string TExceptionInfo::GetExceptionName() const { return MImpl->ExceptionName; }
std::string TExceptionInfo::GetFunction() const { return MImpl->Function; }
std::string TExceptionInfo::GetFile() const { return MImpl->File; }
std::int32_t TExceptionInfo::GetLine() const { return MImpl->Line; }
std::string TExceptionInfo::GetCompileDate() const { return MImpl->Date; }
std::string TExceptionInfo::GetCompileTime() const { return MImpl->Time; }

EException::EException(const TExceptionInfo& Info)
{
    Tracker::TTracker tracker("EException::EException", PALVORO_FILE, __LINE__, Info.GetMessage());
    TLastException& last = Last();
    // This must come before SetExceptionName(): the assignment overwrites every field, the
    // exception name included, and would wipe a name set earlier.
    last.Info = Info;
    last.Text = Info.GetMessage();
    SetExceptionName();
}

// The pointer leads into the shared record, so it holds only until the next EException is
// constructed and Text is reassigned.
const char* EException::what() const noexcept
{
    return Last().Text.c_str();
}

void EException::SetExceptionName()
{
    // During construction typeid names the class whose constructor runs, so the
    // most derived constructor's call is the last and wins.
    Last().Info.GetImpl()->SetExceptionName(DemangledName(typeid(*this).name()));
}

// For example "N6Events18EUnrecognizedEventE" becomes "Events::EUnrecognizedEvent"; a name that
// cannot be demangled comes back unchanged.
std::string DemangledName(const char* MangledName)
{
    int status = 0;
    char* demangled = abi::__cxa_demangle(MangledName, nullptr, nullptr, &status);
    std::string name = (status == 0 && demangled) ? demangled : MangledName;
    // The demangler allocates its result with malloc, so it is released with free, after the copy
    // into name; on failure the pointer is null, which free accepts.
    std::free(demangled);
    return name;
}

TExceptionInfo& GetLastExceptionInfo()
{
    return Last().Info;
}

std::string GetLastErrorText()
{
    // errno is read once, before any other call can change it; 0 means no error and gives an empty
    // text.
    const int code = errno;
    if (code == 0)
        return std::string();
    char buffer[256];
    // GNU strerror_r may return a static text instead of filling the buffer.
    const char* text = strerror_r(code, buffer, sizeof buffer);
    return text ? std::string(text) : std::string();
}

// The numbers have gaps: 4, for instance, has no case and yields the default text with the number
// appended.
std::string GetErrorCodeText(std::int32_t Code)
{
    switch (Code) {
    case 1: return "General error";
    case 2: return "Internal error in program";
    case 3: return "User break";
    case 5: return "Wrong dll version";
    case 11: return "Out of memory";
    case 12: return "Not enough diskspace";
    case 30: return "Unknown format";
    case 31: return "Error in file format";
    case 32: return "Unexpected end of file";
    case 33: return "File in use";
    case 34: return "Could not open file";
    case 35: return "No write access";
    case 36: return "Directory not found";
    case 37: return "Filename is missing";
    case 38: return "Error reading file";
    case 39: return "Unexpected character found in file";
    case 40: return "SPSSPORT phrase not found";
    case 51: return "Unable to parse XML";
    case 52: return "XML document is of wrong type";
    case 53: return "Incomplete XML document";
    case 81: return "Error reading syntax, no dataset is specified yet";
    case 82: return "Error reading syntax, incomplete variable specification";
    case 91: return "String value assigned to numerical variable";
    case 92: return "Numerical value assigned to string variable";
    case 93: return "Too many missing values specified for a variable";
    case 101: return "Invalid variable number";
    case 102: return "Table limit eceeded";
    case 103: return "Wrong variable type";
    case 104: return "Invalid variable name";
    case 105: return "Wrong variable order";
    case 106: return "Variable is constant";
    case 107: return "Overdetermined model";
    case 108: return "Too few cases";
    case 109: return "No variables defined";
    default: return "Undefined Error number: " + TypeConversion::ToString(Code);
    }
}

} // namespace Exceptions
