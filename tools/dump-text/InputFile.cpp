#include "dump-text/InputFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/FileIdentity.h"

namespace DumpText {

namespace {

// The file a TOutputNotRead keeps from being read, when one lives and its file exists.
bool OutputKnown = false;
struct stat GuardedOutput {};

} // namespace

TInputFile::TInputFile(const std::string& FileName) : MFileName(FileName)
{
    // Without O_NONBLOCK opening a FIFO waits for a writer that may never come; the type is
    // known only once it is open.
    MFd = ::open(FileName.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (MFd < 0)
        Fail("cannot be read (" + std::string(std::strerror(errno)) + ")");
    // A refusal here leaves no object to close the file.
    const auto release = [this] {
        ::close(MFd);
        MFd = -1;
    };
    const auto refuse = [&](const std::string& Why) {
        release();
        Fail(Why);
    };
    struct stat info {};
    if (::fstat(MFd, &info) != 0)
        refuse("cannot be read (" + std::string(std::strerror(errno)) + ")");
    if (S_ISDIR(info.st_mode))
        refuse("is a folder");
    if (!S_ISREG(info.st_mode))
        refuse("is not a regular file");
    if (OutputKnown && platform::IsSameFile(info, GuardedOutput)) {
        release();
        throw ESameFileError(FileName);
    }
    const int flags = ::fcntl(MFd, F_GETFL);
    if (flags >= 0)
        ::fcntl(MFd, F_SETFL, flags & ~O_NONBLOCK);
    MSize = static_cast<std::uint64_t>(info.st_size);
}

TInputFile::~TInputFile()
{
    if (MFd >= 0)
        ::close(MFd);
}

void TInputFile::Fail(const std::string& Why) const
{
    throw EReadError(MFileName + ": " + Why);
}

// Up to Count bytes from the start, fewer at the end of the file.
std::string TInputFile::Read(std::uint64_t Count) const
{
    std::string bytes;
    // A size of the open file, not of what it may still grow to: the buffer grows as read.
    bytes.resize(static_cast<std::size_t>(std::min<std::uint64_t>(Count, MSize > 0 ? MSize : 4096)));
    std::uint64_t done = 0;
    while (done < Count) {
        if (done == bytes.size())
            bytes.resize(static_cast<std::size_t>(std::min<std::uint64_t>(Count, done * 2 + 4096)));
        const ssize_t n = ::pread(MFd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            Fail("cannot be read (" + std::string(std::strerror(errno)) + ")");
        if (n == 0)
            break;
        done += static_cast<std::uint64_t>(n);
    }
    bytes.resize(static_cast<std::size_t>(done));
    return bytes;
}

std::string TInputFile::Head(std::size_t Count) const
{
    return Read(Count);
}

std::string TInputFile::ReadAll(std::uint64_t MaxBytes) const
{
    const std::string tooLarge = "is larger than " + std::to_string(MaxBytes) + " bytes";
    if (MSize > MaxBytes)
        Fail(tooLarge);
    // One byte beyond the bound tells a file that grew past it.
    std::string bytes = Read(MaxBytes + 1);
    if (bytes.size() > MaxBytes)
        Fail(tooLarge);
    return bytes;
}

std::size_t TInputFile::ReadNext(char* Into, std::size_t Count)
{
    for (;;) {
        const ssize_t n = ::pread(MFd, Into, Count, static_cast<off_t>(MNext));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            Fail("cannot be read (" + std::string(std::strerror(errno)) + ")");
        MNext += static_cast<std::uint64_t>(n);
        return static_cast<std::size_t>(n);
    }
}

TInputStream::TInputStream(TFill Fill) : MFill(std::move(Fill)), MBuffer(std::size_t(1) << 16, '\0') {}

TInputStream::TInputStream(TInputFile& File)
    : TInputStream([&File](char* Into, std::size_t Count) { return File.ReadNext(Into, Count); })
{
}

bool TInputStream::Refill()
{
    MAt = 0;
    MEnd = MFill(MBuffer.data(), MBuffer.size());
    return MEnd > 0;
}

bool TInputStream::ReadLine(std::string& Line, std::size_t MaxBytes)
{
    Line.clear();
    bool any = false;
    for (;;) {
        if (MAt == MEnd && !Refill())
            return any;
        any = true;
        const char* from = MBuffer.data() + MAt;
        const auto* feed = static_cast<const char*>(std::memchr(from, '\n', MEnd - MAt));
        const std::size_t count = std::min((feed ? static_cast<std::size_t>(feed - from) : MEnd - MAt),
                                           MaxBytes + 1 - Line.size());
        // A long line under a bound gets the bound's room at once: growing by doubling would
        // hold an old and a new copy, twice the bound, when the line reaches it.
        if (Line.size() + count > Line.capacity() && Line.size() + count > (std::size_t(1) << 20) &&
            MaxBytes < (std::size_t(1) << 40))
            Line.reserve(MaxBytes + 1);
        Line.append(from, count);
        MAt += count;
        if (Line.size() > MaxBytes)
            return true;
        if (feed) {
            ++MAt;
            return true;
        }
    }
}

std::string ReadInputFile(const std::string& FileName, std::uint64_t MaxBytes)
{
    return TInputFile(FileName).ReadAll(MaxBytes);
}

bool IsSameFile(const std::string& First, const std::string& Second)
{
    return platform::IsSameFile(First, Second);
}

bool IsSameFile(int Fd, const std::string& Name)
{
    return platform::IsFileAt(Fd, Name, true);
}

TOutputNotRead::TOutputNotRead(const std::string& Output)
{
    OutputKnown = ::stat(Output.c_str(), &GuardedOutput) == 0;
}

TOutputNotRead::~TOutputNotRead()
{
    OutputKnown = false;
}

} // namespace DumpText
