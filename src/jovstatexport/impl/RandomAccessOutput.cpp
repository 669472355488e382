#include "jovstatexport/impl/RandomAccessOutput.h"

#include <cerrno>

#include "jovstatexport/WriteFailure.h"

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

#include "fileutils/DataBuffer.h"
#include "fileutils/File.h"
#include "platform/BesideFile.h"

namespace JovstatExportImpl {

namespace {

constexpr int CouldNotOpen = 34;

} // namespace

int BesideOpenCode(platform::TBesideError Error)
{
    switch (Error) {
    case platform::TBesideError::None:
        return 0;
    case platform::TBesideError::NoFolder:
        return 36;
    case platform::TBesideError::NoPermission:
        return 35;
    case platform::TBesideError::OpenFailed:
        break;
    }
    return CouldNotOpen;
}

TRandomAccessOutput::TRandomAccessOutput(std::string Target) : MTarget(std::move(Target)) {}

TRandomAccessOutput::~TRandomAccessOutput()
{
    Remove();
}

int TRandomAccessOutput::Create()
{
    Remove();
    MFailed = false;
    MFinished = false;
    platform::TBesideTemp Temp = platform::CreateBeside(MTarget);
    if (Temp.Fd < 0)
        return BesideOpenCode(Temp.Error);
    ::close(Temp.Fd);
    MTempName = std::move(Temp.Name);
    try {
        MFile = std::make_unique<FileUtils::TFile>(FileUtils::TFileName(MTempName), FileUtils::TFile::READWRITE,
                                                   FileUtils::TFile::SHARE_NONE);
    } catch (const FileUtils::EFileError&) {
        ::unlink(MTempName.c_str());
        MTempName.clear();
        return CouldNotOpen;
    }
    return 0;
}

bool TRandomAccessOutput::Fail()
{
    if (!MFailed)
        MError = errno;
    MFailed = true;
    Remove();
    return false;
}

std::int32_t TRandomAccessOutput::FailureCode() const { return JovstatExport::WriteFailureCode(MError); }

bool TRandomAccessOutput::Write(std::int64_t Position, const void* Data, std::int64_t n)
{
    if (MFailed || !MFile || MFinished)
        return false;
    if (n <= 0)
        return true;
    platform::Step();
    try {
        if (!MFile->Write(Position, Data, n))
            return Fail();
    } catch (const FileUtils::EFileError&) {
        return Fail();
    }
    return true;
}

bool TRandomAccessOutput::Write(std::int64_t Position, const FileUtils::TDataBuffer& Buffer)
{
    if (MFailed || !MFile || MFinished)
        return false;
    try {
        if (!Buffer.WriteToFile(*MFile, Position))
            return Fail();
    } catch (const FileUtils::EFileError&) {
        return Fail();
    }
    return true;
}

bool TRandomAccessOutput::Append(const std::string& Text)
{
    return Write(GetSize(), Text.data(), static_cast<std::int64_t>(Text.size()));
}

bool TRandomAccessOutput::Read(std::int64_t Position, void* Data, std::int64_t n)
{
    if (MFailed || !MFile || MFinished)
        return false;
    if (n <= 0)
        return true;
    try {
        MFile->Read(Position, Data, n);
    } catch (const FileUtils::EFileError&) {
        return false;
    }
    return true;
}

std::int64_t TRandomAccessOutput::GetSize() const
{
    return MFile ? MFile->GetSize() : 0;
}

bool TRandomAccessOutput::Finish()
{
    if (MFinished)
        return !MFailed;
    if (MFailed || !MFile)
        return false;
    try {
        MFile->Flush();
    } catch (const FileUtils::EFileError&) {
        return Fail();
    }
    MFile.reset();
    // The file object closes without telling; a sync through a descriptor of our own reports
    // whether the bytes reached the disk.
    const int Fd = ::open(MTempName.c_str(), O_RDONLY | O_CLOEXEC);
    if (Fd < 0)
        return Fail();
    const bool Synced = ::fsync(Fd) == 0;
    if (::close(Fd) != 0 || !Synced)
        return Fail();
    MFinished = true;
    return true;
}

bool TRandomAccessOutput::Publish()
{
    if (!MFinished || MFailed)
        return false;
    if (!platform::PublishBeside(MTempName, MTarget)) {
        // The temporary went with the failure.
        MTempName.clear();
        return Fail();
    }
    MTempName.clear();
    MFinished = false;
    return true;
}

void TRandomAccessOutput::Remove()
{
    MFile.reset();
    MFinished = false;
    if (!MTempName.empty()) {
        ::unlink(MTempName.c_str());
        MTempName.clear();
    }
}

} // namespace JovstatExportImpl
