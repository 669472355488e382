/*
 * Gathers written bytes in memory and sends them to a temporary file beside the target, which
 * takes the target's place only when published. A write error is remembered and later bytes are
 * dropped, so callers learn of it from Finish. The order is Open, writes, Finish, Publish;
 * CommitTogether runs the last two for a group of files.
 */
#include "jovstatexport/OutputFile.h"

#include "jovstatexport/WriteFailure.h"
#include "jovstatexport/impl/RandomAccessOutput.h"
#include "platform/BesideFile.h"

#include <unistd.h>

#include <cerrno>

#include <cstdio>
#include <utility>

namespace JovstatExport {

TOutputFile::~TOutputFile() { Discard(); }

std::int32_t TOutputFile::Open(const std::string& Target)
{
    Discard();
    if (Target.empty())
        return 34;
    // Created exclusively beside the target, which is refused when it is read-only, so that no
    // writer replaces a file the user may not write.
    platform::TBesideTemp temp = platform::CreateBeside(Target);
    if (temp.Fd() < 0)
        return JovstatExportImpl::BesideOpenCode(temp);
    MTemp = std::move(temp);
    MFinished = false;
    MFailed = false;
    MError = 0;
    MBuffer.clear();
    MBuffer.reserve(BufferLimit);
    return 0;
}

void TOutputFile::WriteBeyondBuffer(const char* Data, std::size_t Size)
{
    // Earlier bytes go out first to keep their order: with 65530 buffered and 10 more coming,
    // 65540 exceeds 65536, so the 65530 are flushed and the 10 start a new buffer.
    if (MBuffer.size() + Size > BufferLimit)
        Flush();
    if (Size > BufferLimit) {
        MBuffer.assign(Data, Size);
        Flush();
        return;
    }
    MBuffer.append(Data, Size);
}

void TOutputFile::Flush()
{
    if (!IsOpen() || MFailed) {
        MBuffer.clear();
        return;
    }
    platform::Step();
    const char* data = MBuffer.data();
    std::size_t left = MBuffer.size();
    while (left > 0) {
        // The system may take only a part: 4096 written of 65536 leaves 61440 for the next round.
        const ssize_t written = ::write(MTemp.Fd(), data, left);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            MFailed = true;
            // A write of 0 bytes sets no errno, so ENOSPC supplies the reason.
            MError = written < 0 ? errno : ENOSPC;
            break;
        }
        data += written;
        left -= static_cast<std::size_t>(written);
    }
    MBuffer.clear();
}

std::int32_t TOutputFile::Finish()
{
    if (!IsOpen())
        return WriteFailureCode(MError);
    Flush();
    if (MFailed) {
        Discard();
        return WriteFailureCode(MError);
    }
    // The descriptor stays open, holding the file's lock, until the file is in place; the
    // publish syncs through it, which reports what a close would.
    MFinished = true;
    return 0;
}

std::int32_t TOutputFile::Publish()
{
    if (!MFinished) {
        Discard();
        return WriteFailureCode(MError);
    }
    MFinished = false;
    if (!platform::PublishBeside(std::move(MTemp))) {
        // Kept before Discard, since later calls may overwrite errno.
        const int error = errno;
        Discard();
        return WriteFailureCode(error);
    }
    return 0;
}

void TOutputFile::Discard()
{
    // MError is left alone, because Finish and Publish turn it into a code after discarding.
    MTemp.Discard();
    MFinished = false;
    MBuffer.clear();
}

std::int32_t CommitTogether(std::initializer_list<TOutputFile*> Files)
{
    std::int32_t result = 0;
    for (TOutputFile* file : Files)
        if (file->IsOpen() && result == 0)
            result = file->Finish();
    // No target has been replaced yet, so one failed Finish can still call off the whole set.
    if (result != 0) {
        for (TOutputFile* file : Files)
            file->Discard();
        return result;
    }
    for (TOutputFile* file : Files)
        if (file->IsFinished() && result == 0)
            result = file->Publish();
    for (TOutputFile* file : Files)
        file->Discard();
    return result;
}

} // namespace JovstatExport
