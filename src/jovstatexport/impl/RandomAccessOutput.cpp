/*
 * Builds a random-access output file on a temporary from platform::CreateBeside and turns system
 * errors into export codes. Create keeps two handles on one open file: MTemp, which owns the
 * temporary, and MFile, which does the reading and writing. Finish syncs and drops MFile, and
 * Publish hands MTemp over to be put in place. The first failed write, sync or publish passes
 * through Fail, which saves errno for FailureCode and discards the temporary.
 */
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

// The tests run from the most specific reason to the most general. A folder whose own open failed
// with EACCES (13) gives 5096 + 13 = 5109 instead of the plain 35.
int BesideOpenCode(const platform::TBesideTemp& Temp)
{
    // A disk without room or without a free inode is full, whatever the open that met it.
    if (Temp.SystemError() == ENOSPC || Temp.SystemError() == EDQUOT)
        return JovstatExport::WriteFailureCode(Temp.SystemError());
    // The folder's own open: one the user may write but not read says so, not "No write access".
    if (Temp.FolderUnopened())
        return JovstatExport::FolderFailureCode(Temp.SystemError());
    switch (Temp.Error()) {
    case platform::TBesideError::None:
        return 0;
    case platform::TBesideError::NoFolder:
        return 36;
    case platform::TBesideError::NoPermission:
        return 35;
    // An I/O error, EIO (5), becomes 1005, whose text is the system's own; without a system error
    // the result is 34.
    case platform::TBesideError::OpenFailed:
        // The system's reason, where it gave one: a folder that cannot be read, a failing disk.
        if (Temp.SystemError() != 0)
            return JovstatExport::WriteFailureCode(Temp.SystemError());
        break;
    case platform::TBesideError::NotRegular:
    case platform::TBesideError::NameTooLong:
        break;
    }
    return CouldNotOpen;
}

TRandomAccessOutput::TRandomAccessOutput(std::string Target) : MTarget(std::move(Target)) {}

TRandomAccessOutput::~TRandomAccessOutput()
{
    Remove();
}

// A failure here is told by the return value alone. MFailed stays false, and later writes return
// false because MFile is null.
int TRandomAccessOutput::Create()
{
    Remove();
    MFailed = false;
    MFinished = false;
    platform::TBesideTemp Temp = platform::CreateBeside(MTarget);
    if (Temp.Fd() < 0)
        return BesideOpenCode(Temp);
    // The duplicate has its own lifetime: Finish can drop MFile while MTemp keeps its descriptor
    // for Publish. It is not inherited by programs started through exec.
    const int Fd = ::fcntl(Temp.Fd(), F_DUPFD_CLOEXEC, 0);
    if (Fd < 0)
        return CouldNotOpen;
    try {
        MFile = std::make_unique<FileUtils::TFile>(FileUtils::TFileName(Temp.Name()), Fd, FileUtils::TFile::READWRITE,
                                                   FileUtils::TFile::LOCKED_BY_OWNER);
    } catch (const FileUtils::EFileError&) {
        return CouldNotOpen;
    }
    // The temporary becomes a member once both handles exist; on the earlier returns MTemp stays
    // as Remove left it.
    MTemp = std::move(Temp);
    return 0;
}

bool TRandomAccessOutput::Fail()
{
    // errno must be read before Remove, whose closing and deleting may overwrite it. Create clears
    // MFailed, so the first failure of a new file replaces the old number.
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

// A failed read does not go through Fail, so the file stays open and can still be finished.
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

// Also 0 after Finish, which has dropped MFile; ask for the size before that.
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
    // A failed publish removes the temporary.
    if (!platform::PublishBeside(std::move(MTemp)))
        return Fail();
    MFinished = false;
    return true;
}

// MFile goes first, before the temporary it writes to is discarded. MFailed and MError stay, so
// FailureCode still answers after Fail has cleaned up.
void TRandomAccessOutput::Remove()
{
    MFile.reset();
    MFinished = false;
    MTemp.Discard();
}

} // namespace JovstatExportImpl
