/*
 * Carries what a tool prints through std::cout to descriptor 1 over one 64 KiB buffer, and turns a
 * failed write into the tool's exit status. Characters and blocks gather in the buffer, Flush
 * hands them to Write, and Write keeps the first error for ToolMain to read after the last flush.
 */
#include "dump-text/StandardOutput.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <iostream>
#include <unistd.h>

namespace DumpText {

TStandardOutput::TStandardOutput() : MLines(::isatty(STDOUT_FILENO) == 1)
{
    setp(MBuffer, MBuffer + sizeof MBuffer);
}

bool TStandardOutput::Write(const char* Text, std::size_t Count)
{
    while (Count > 0 && MError == 0) {
        const ssize_t n = ::write(STDOUT_FILENO, Text, Count);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // A write that takes nothing and reports no error leaves errno without meaning, so EIO
            // stands in: MError must become non-zero or the loss would go unseen.
            MError = n < 0 ? errno : EIO;
            break;
        }
        // After a short write only the rest is offered: of 10 bytes with 4 taken, the next round
        // sends 6.
        Text += n;
        Count -= static_cast<std::size_t>(n);
    }
    return MError == 0;
}

bool TStandardOutput::Flush()
{
    // The count is taken before setp, which moves pptr back to the start. The buffer counts as
    // empty even when the write then fails.
    const auto count = static_cast<std::size_t>(pptr() - pbase());
    setp(MBuffer, MBuffer + sizeof MBuffer);
    return Write(MBuffer, count);
}

TStandardOutput::int_type TStandardOutput::overflow(int_type C)
{
    if (!Flush())
        return traits_type::eof();
    // A call with eof only asks for room; the answer must differ from eof, which would mean
    // failure.
    if (traits_type::eq_int_type(C, traits_type::eof()))
        return traits_type::not_eof(C);
    *pptr() = traits_type::to_char_type(C);
    pbump(1);
    if (MLines && traits_type::to_char_type(C) == '\n' && !Flush())
        return traits_type::eof();
    return C;
}

std::streamsize TStandardOutput::xsputn(const char* Text, std::streamsize Count)
{
    if (MError != 0)
        return 0;
    const auto count = static_cast<std::size_t>(Count);
    if (count > static_cast<std::size_t>(epptr() - pptr())) {
        // What does not fit goes out after what is held; a piece as large as the buffer at once.
        if (!Flush())
            return 0;
        // The buffer is empty here, so writing past it keeps the bytes in order.
        if (count >= sizeof MBuffer)
            return Write(Text, count) ? Count : 0;
    }
    std::memcpy(pptr(), Text, count);
    pbump(static_cast<int>(count));
    if (MLines && std::memchr(Text, '\n', count) != nullptr && !Flush())
        return 0;
    return Count;
}

int TStandardOutput::sync()
{
    return Flush() ? 0 : -1;
}

namespace {

// A standard descriptor that came closed, held open the other way round.
void HoldIfClosed(int Fd, int Flags)
{
    if (::fcntl(Fd, F_GETFD) != -1 || errno != EBADF)
        return;
    const int held = ::open("/dev/null", Flags);
    // open gives the lowest free number, usually Fd itself; only another number has to be moved.
    if (held >= 0 && held != Fd) {
        ::dup2(held, Fd);
        ::close(held);
    }
}

} // namespace

int ToolMain(const char* Tool, int Argc, char** Argv, int (*Run)(int Argc, char** Argv))
{
    HoldIfClosed(STDIN_FILENO, O_WRONLY);
    HoldIfClosed(STDOUT_FILENO, O_RDONLY);
    HoldIfClosed(STDERR_FILENO, O_RDONLY);
    // A write past the file size limit is then an error with its reason, not the end of the tool.
    std::signal(SIGXFSZ, SIG_IGN);
    TStandardOutput out;
    std::streambuf* const given = std::cout.rdbuf(&out);
    const int status = Run(Argc, Argv);
    std::cout.flush();
    // out ends with this function, so std::cout must stop pointing at it first.
    std::cout.rdbuf(given);
    if (out.Error() == 0)
        return status;
    std::cerr << Tool << ": standard output cannot be written: " << std::strerror(out.Error()) << "\n";
    // A failure status of Run's own is kept; only a 0 becomes 1.
    return status != 0 ? status : 1;
}

} // namespace DumpText
