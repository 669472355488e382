#pragma once
// How a file format's shared readers and writers report trouble in the raising module's own
// exception classes: a damaged file, and a file that refuses a write (a full disk).
#include <string>

namespace FileUtils {

class AFileErrors {
public:
    virtual ~AFileErrors() = default;
    [[noreturn]] virtual void InvalidFile(const std::string& Message) const = 0;
    // Function is the name of the operation whose write failed.
    [[noreturn]] virtual void WriteFailed(const std::string& Message, const std::string& Function) const = 0;
};

} // namespace FileUtils
