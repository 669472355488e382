/*
 * Writes an output file under a hidden temporary name in the target's folder and renames it over
 * the target at the end, so readers of the target see the old content until then. The calls go in
 * the order Create, Write or Append, Finish, Publish. MFile is the open file, MTempName the name
 * still to be deleted, and MFailed and MFinished decide which steps may run. A failed write,
 * finish or publish goes through Fail, which deletes the temporary and blocks further steps until
 * Create starts afresh.
 */
#include "jovstatexport/impl/BesideFile.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

#include "fileutils/DataBuffer.h"
#include "fileutils/File.h"

namespace JovstatExportImpl {

namespace {

constexpr int CouldNotOpen = 34;
constexpr int NoWriteAccess = 35;
constexpr int NoFolder = 36;

int OpenCode(int Error)
{
    if (Error == ENOENT || Error == ENOTDIR)
        return NoFolder;
    if (Error == EACCES || Error == EPERM || Error == EROFS)
        return NoWriteAccess;
    return CouldNotOpen;
}

std::string RandomSuffix()
{
    static const char Digits[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device Seed;
    std::mt19937 Random(Seed());
    std::string Suffix;
    // The modulus is 36, 26 letters and 10 digits; the subtracted 1 keeps the terminating zero of
    // the array out of the name.
    for (int i = 0; i < 8; ++i)
        Suffix += Digits[Random() % (sizeof Digits - 1)];
    return Suffix;
}

} // namespace

TBesideFile::TBesideFile(std::string Target) : MTarget(std::move(Target)) {}

TBesideFile::~TBesideFile()
{
    Remove();
}

int TBesideFile::Create()
{
    Remove();
    MFailed = false;
    MFinished = false;
    const std::size_t Slash = MTarget.rfind('/');
    const std::string Base = Slash == std::string::npos ? MTarget : MTarget.substr(Slash + 1);
    if (Base.empty() || Base == "." || Base == "..")
        return CouldNotOpen;
    struct stat Info;
    if (::stat(MTarget.c_str(), &Info) == 0) {
        if (S_ISDIR(Info.st_mode))
            return CouldNotOpen;
        // Replacing a file its owner made read-only would defeat the protection.
        if (::access(MTarget.c_str(), W_OK) != 0)
            return OpenCode(errno);
    }
    // The same folder as the target keeps the later rename within one file system. "out/data.sav"
    // gives the prefix "out/.data.sav."; without a slash the prefix is ".data.sav.".
    const std::string Prefix = MTarget.substr(0, Slash == std::string::npos ? 0 : Slash + 1) + "." + Base + ".";
    for (int Attempt = 0; Attempt < 100; ++Attempt) {
        const std::string Name = Prefix + RandomSuffix() + ".tmp";
        const int Fd = ::open(Name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (Fd < 0) {
            // O_EXCL refuses a name that exists, so another draw is tried. Other errors would not
            // go away with a new name and end the loop at once.
            if (errno == EEXIST)
                continue;
            return OpenCode(errno);
        }
        ::close(Fd);
        // Set before the file object is built, so that Remove still finds the file if an exception
        // other than EFileError leaves this method.
        MTempName = Name;
        try {
            MFile = std::make_unique<FileUtils::TFile>(FileUtils::TFileName(Name), FileUtils::TFile::READWRITE,
                                                       FileUtils::TFile::SHARE_NONE);
        } catch (const FileUtils::EFileError&) {
            ::unlink(Name.c_str());
            MTempName.clear();
            return CouldNotOpen;
        }
        return 0;
    }
    return CouldNotOpen;
}

bool TBesideFile::Fail()
{
    MFailed = true;
    Remove();
    return false;
}

bool TBesideFile::Write(std::int64_t Position, const void* Data, std::int64_t n)
{
    if (MFailed || !MFile || MFinished)
        return false;
    if (n <= 0)
        return true;
    try {
        if (!MFile->Write(Position, Data, n))
            return Fail();
    } catch (const FileUtils::EFileError&) {
        return Fail();
    }
    return true;
}

bool TBesideFile::Write(std::int64_t Position, const FileUtils::TDataBuffer& Buffer)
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

bool TBesideFile::Append(const std::string& Text)
{
    return Write(GetSize(), Text.data(), static_cast<std::int64_t>(Text.size()));
}

// A failed read returns false but keeps the temporary and leaves MFailed alone, unlike a failed
// write.
bool TBesideFile::Read(std::int64_t Position, void* Data, std::int64_t n)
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

std::int64_t TBesideFile::GetSize() const
{
    return MFile ? MFile->GetSize() : 0;
}

bool TBesideFile::Finish()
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
    // The close stands first in the condition, so the descriptor is released even when the sync
    // failed.
    if (::close(Fd) != 0 || !Synced)
        return Fail();
    MFinished = true;
    return true;
}

bool TBesideFile::Publish()
{
    if (!MFinished || MFailed)
        return false;
    if (::rename(MTempName.c_str(), MTarget.c_str()) != 0)
        return Fail();
    // With the name forgotten, the destructor's Remove has nothing to delete. Clearing MFinished
    // makes a second Publish return false.
    MTempName.clear();
    MFinished = false;
    return true;
}

// MFailed is left as it is, so a failure outlasts the removal.
void TBesideFile::Remove()
{
    MFile.reset();
    MFinished = false;
    if (!MTempName.empty()) {
        ::unlink(MTempName.c_str());
        MTempName.clear();
    }
}

} // namespace JovstatExportImpl
