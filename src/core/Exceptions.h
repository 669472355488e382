#pragma once
// The program's exceptions: EException and the error information of the latest raise.
#include <cstdint>
#include <exception>
#include <memory>
#include <string>

#include "core/SourceInfo.h"

namespace Exceptions {

class TExceptionInfoImpl;

class TExceptionInfo {
public:
    TExceptionInfo();
    TExceptionInfo(const std::string& Message, const std::string& Function, const std::string& File,
                   std::int32_t Line, const std::string& Date, const std::string& Time);
    TExceptionInfo(const TExceptionInfo& Other);
    TExceptionInfo& operator=(const TExceptionInfo& Other);
    ~TExceptionInfo();

    std::string GetMessage() const;
    std::string GetExceptionName() const;
    std::string GetFunction() const;
    std::string GetFile() const;
    std::int32_t GetLine() const;
    std::string GetCompileDate() const;
    std::string GetCompileTime() const;

    TExceptionInfoImpl* GetImpl() { return MImpl.get(); }

private:
    std::unique_ptr<TExceptionInfoImpl> MImpl;
};

class TExceptionInfoImpl {
public:
    std::string Message;
    std::string ExceptionName;
    std::string Function;
    std::string File;
    std::int32_t Line = 0;
    std::string Date;
    std::string Time;

    void SetExceptionName(const std::string& Name) { ExceptionName = Name; }
};

class EException : public std::exception {
public:
    explicit EException(const TExceptionInfo& Info);
    ~EException() override = default;
    const char* what() const noexcept override;

protected:
    // Records the qualified name of the class whose constructor is running.
    void SetExceptionName();
};

TExceptionInfo& GetLastExceptionInfo();
std::string GetLastErrorText();
std::string GetErrorCodeText(std::int32_t Code);

// "Namespace::Class" of a type name from the run-time type information.
std::string DemangledName(const char* MangledName);

} // namespace Exceptions

// A module exception: derived directly from EException, built from one TExceptionInfo.
#define PALVORO_DECLARE_EXCEPTION(Name)                                          \
    class Name : public ::Exceptions::EException {                               \
    public:                                                                      \
        explicit Name(const ::Exceptions::TExceptionInfo& Info) : EException(Info) \
        {                                                                        \
            SetExceptionName();                                                  \
        }                                                                        \
    }

// The error information of a raise at this line of this file.
#define PALVORO_EXCEPTION_INFO(message, function) \
    ::Exceptions::TExceptionInfo((message), (function), PALVORO_FILE, __LINE__, __DATE__, __TIME__)
