#include "jovstatexport/impl/RandomAccessOutput.h"

#include <cerrno>

#include "jovstatexport/WriteFailure.h"

#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "fileutils/DataBuffer.h"
#include "fileutils/File.h"
#include "platform/BesideFile.h"

namespace JovstatExportImpl {

namespace {

constexpr int CouldNotOpen = 34;

} // namespace

int BesideOpenCode(const platform::TBesideTemp& Temp)
{
    // A disk without room or without a free inode is full, whatever the open that met it.
    if (Temp.SystemError == ENOSPC || Temp.SystemError == EDQUOT)
        return JovstatExport::WriteFailureCode(Temp.SystemError);
    switch (Temp.Error) {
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

namespace {

// A descriptor for reading and writing the file Created, which is open for writing only: the name
// is opened again without following a link, and only the very file created is taken, so that
// nothing another user put at the hidden name meanwhile receives the export.
int OpenForReadWrite(const std::string& Name, int Created)
{
    const int Fd = ::open(Name.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (Fd < 0)
        return -1;
    struct stat Opened;
    struct stat Made;
    if (::fstat(Fd, &Opened) != 0 || ::fstat(Created, &Made) != 0 || !S_ISREG(Opened.st_mode) ||
        Opened.st_dev != Made.st_dev || Opened.st_ino != Made.st_ino) {
        ::close(Fd);
        errno = EEXIST;
        return -1;
    }
    return Fd;
}

} // namespace

int TRandomAccessOutput::Create()
{
    Remove();
    MFailed = false;
    MFinished = false;
    platform::TBesideTemp Temp = platform::CreateBeside(MTarget);
    if (Temp.Fd < 0)
        return BesideOpenCode(Temp);
    const int Fd = OpenForReadWrite(Temp.Name, Temp.Fd);
    if (Fd < 0) {
        // Whatever another user put at the hidden name stays; only the file created goes.
        struct stat Now;
        struct stat Made;
        if (::lstat(Temp.Name.c_str(), &Now) == 0 && ::fstat(Temp.Fd, &Made) == 0 && Now.st_dev == Made.st_dev &&
            Now.st_ino == Made.st_ino)
            ::unlink(Temp.Name.c_str());
        ::close(Temp.Fd);
        return CouldNotOpen;
    }
    ::close(Temp.Fd);
    MTempName = std::move(Temp.Name);
    try {
        MFile = std::make_unique<FileUtils::TFile>(FileUtils::TFileName(MTempName), Fd, FileUtils::TFile::READWRITE,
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
    // The file object closes without telling; the sync through its own descriptor reports
    // whether the bytes reached the disk.
    try {
        if (!MFile->Sync())
            return Fail();
    } catch (const FileUtils::EFileError&) {
        return Fail();
    }
    MFile.reset();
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
