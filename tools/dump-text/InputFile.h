#pragma once
// How the build tools read their input file: only a regular file (or a link to one), so that a
// device or a FIFO given by mistake is refused at once instead of read without end or waited
// on, and only up to a bound the tool sets, so that a huge file costs no more memory than that.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

namespace DumpText {

class EReadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// An input file open for reading. Every failure throws EReadError "FILENAME: WHY": "is a
// folder", "is not a regular file", "cannot be read (REASON)", "is larger than N bytes".
class TInputFile {
public:
    explicit TInputFile(const std::string& FileName);
    ~TInputFile();
    TInputFile(const TInputFile&) = delete;
    TInputFile& operator=(const TInputFile&) = delete;

    // The size the file had when it was opened.
    std::uint64_t Size() const { return MSize; }
    // The first Count bytes, fewer when the file is shorter.
    std::string Head(std::size_t Count) const;
    // The whole file; refused when it holds more than MaxBytes, also when it grew past them
    // since it was opened.
    std::string ReadAll(std::uint64_t MaxBytes) const;

private:
    [[noreturn]] void Fail(const std::string& Why) const;
    std::string Read(std::uint64_t Count) const;

    std::string MFileName;
    int MFd = -1;
    std::uint64_t MSize = 0;
};

// TInputFile(FileName).ReadAll(MaxBytes).
std::string ReadInputFile(const std::string& FileName, std::uint64_t MaxBytes);

// True when both names, their links followed, are one existing file (the same device and inode,
// so also a second hard link): a builder writing its output over its own source would lose it.
bool IsSameFile(const std::string& First, const std::string& Second);

} // namespace DumpText
