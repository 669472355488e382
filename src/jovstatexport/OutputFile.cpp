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
    if (temp.Fd < 0)
        return JovstatExportImpl::BesideOpenCode(temp);
    MTarget = Target;
    MFd = temp.Fd;
    MTempName = std::move(temp.Name);
    MFailed = false;
    MError = 0;
    MBuffer.clear();
    MBuffer.reserve(BufferLimit);
    return 0;
}

void TOutputFile::WriteBeyondBuffer(const char* Data, std::size_t Size)
{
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
    if (MFd < 0 || MFailed) {
        MBuffer.clear();
        return;
    }
    platform::Step();
    const char* data = MBuffer.data();
    std::size_t left = MBuffer.size();
    while (left > 0) {
        const ssize_t written = ::write(MFd, data, left);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            MFailed = true;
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
    if (MFd < 0)
        return WriteFailureCode(MError);
    Flush();
    const int fd = MFd;
    MFd = -1;
    const bool closed = ::close(fd) == 0;
    if (!closed && !MFailed)
        MError = errno;
    if (MFailed || !closed) {
        Discard();
        return WriteFailureCode(MError);
    }
    MFinished = true;
    return 0;
}

std::int32_t TOutputFile::Publish()
{
    if (!MFinished) {
        Discard();
        return WriteFailureCode(MError);
    }
    if (!platform::PublishBeside(MTempName, MTarget)) {
        const int error = errno;
        // The temporary went with the failure.
        MTempName.clear();
        Discard();
        return WriteFailureCode(error);
    }
    MFinished = false;
    MTempName.clear();
    return 0;
}

void TOutputFile::Discard()
{
    if (MFd >= 0) {
        ::close(MFd);
        MFd = -1;
    }
    if (!MTempName.empty()) {
        ::unlink(MTempName.c_str());
        MTempName.clear();
    }
    MFinished = false;
    MBuffer.clear();
}

std::int32_t CommitTogether(std::initializer_list<TOutputFile*> Files)
{
    std::int32_t result = 0;
    for (TOutputFile* file : Files)
        if (file->IsOpen() && result == 0)
            result = file->Finish();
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
