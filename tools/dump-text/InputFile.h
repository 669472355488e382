#pragma once
// How the build tools read their input file: only a regular file (or a link to one), so that a
// device or a FIFO given by mistake is refused at once instead of read without end or waited
// on; read whole only up to a bound the tool sets, or in turn through a TInputStream, so that a
// huge file costs no more memory than what is made of it.
#include <cstddef>
#include <cstdint>
#include <functional>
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
    // The next bytes from where the last call stopped (the start at first), at most Count of
    // them; 0 at the end of the file.
    std::size_t ReadNext(char* Into, std::size_t Count);

private:
    [[noreturn]] void Fail(const std::string& Why) const;
    std::string Read(std::uint64_t Count) const;

    std::string MFileName;
    int MFd = -1;
    std::uint64_t MSize = 0;
    std::uint64_t MNext = 0;
};

// Bytes read in turn through a buffer of a fixed size, from a file or any other source.
class TInputStream {
public:
    // Fill puts up to Count bytes into Into and says how many; 0 at the end. It throws for an
    // error.
    using TFill = std::function<std::size_t(char* Into, std::size_t Count)>;

    explicit TInputStream(TFill Fill);
    explicit TInputStream(TInputFile& File);

    // The next byte, or -1 at the end; Peek leaves it to be read.
    int Get()
    {
        if (MAt == MEnd && !Refill())
            return -1;
        return static_cast<unsigned char>(MBuffer[MAt++]);
    }
    int Peek()
    {
        if (MAt == MEnd && !Refill())
            return -1;
        return static_cast<unsigned char>(MBuffer[MAt]);
    }
    // The next line without its line feed; false at the end, when nothing is left. A last
    // line without a line feed is a line too. Of a line longer than MaxBytes only MaxBytes + 1
    // bytes are read, so that a caller refuses it without holding it.
    bool ReadLine(std::string& Line, std::size_t MaxBytes = std::string::npos - 1);

private:
    bool Refill();

    TFill MFill;
    std::string MBuffer;
    std::size_t MAt = 0;
    std::size_t MEnd = 0;
};

// TInputFile(FileName).ReadAll(MaxBytes).
std::string ReadInputFile(const std::string& FileName, std::uint64_t MaxBytes);

// True when both names, their links followed, are one existing file (the same device and inode,
// so also a second hard link): a builder writing its output over its own source would lose it.
bool IsSameFile(const std::string& First, const std::string& Second);
// The same for a file open as Fd (standard input) and the file Name leads to.
bool IsSameFile(int Fd, const std::string& Name);

// What a TInputFile throws when the file it opens is the one a TOutputNotRead names. Not an
// EReadError: a reader that words its read errors passes it on, so that the tool answers it as
// the command line it is.
class ESameFileError : public std::runtime_error {
public:
    explicit ESameFileError(const std::string& Input) : std::runtime_error(Input + ": is the output"), MInput(Input) {}
    const std::string& Input() const { return MInput; }

private:
    std::string MInput;
};

// While it lives, every TInputFile refuses the file that Output names when it exists (by
// identity: through a second hard link or a link too), before anything of it is read: a build
// that reads the file it then writes would replace its own source. The files a build reads may
// be known only once it reads them (a study folder's data files); the check is on each open
// file, so no name can slip past. One at a time, on the thread that opens the inputs.
class TOutputNotRead {
public:
    explicit TOutputNotRead(const std::string& Output);
    ~TOutputNotRead();
    TOutputNotRead(const TOutputNotRead&) = delete;
    TOutputNotRead& operator=(const TOutputNotRead&) = delete;
};

} // namespace DumpText
