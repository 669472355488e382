/*
 * Turns values into little-endian bytes by shifting, whatever the byte order of the machine, and
 * carries them to disk through a buffer and a temporary file. Create must succeed before anything
 * is flushed; callers then append to the buffer, may patch earlier bytes, and end with Commit. A
 * failed write, patch or publish goes through Fail, which discards the temporary and blocks later
 * steps.
 */
#include "platform/impl/SpssFile.h"

#include <bit>
#include <cerrno>
#include <cstdio>
#include <unistd.h>

#include "platform/BesideFile.h"
#include "platform/SpssIO.h"

namespace platform::spssioImpl {

void TByteSink::Int32(std::int32_t Value)
{
    const auto Bits = static_cast<std::uint32_t>(Value);
    for (int Shift = 0; Shift < 32; Shift += 8)
        MOut.push_back(static_cast<unsigned char>(Bits >> Shift));
}

void PutDouble(unsigned char* At, double Value)
{
    const auto Bits = std::bit_cast<std::uint64_t>(Value);
    for (int Byte = 0; Byte < 8; ++Byte)
        At[Byte] = static_cast<unsigned char>(Bits >> (8 * Byte));
}

void TByteSink::Double(double Value)
{
    unsigned char Bytes[8];
    PutDouble(Bytes, Value);
    MOut.insert(MOut.end(), Bytes, Bytes + 8);
}

void TByteSink::Padded(const std::string& Text, std::size_t Size, unsigned char Fill)
{
    // Longer text is cut without notice; shorter text gets Size - Used fill bytes, so fixed fields
    // keep their offsets.
    const std::size_t Used = Text.size() < Size ? Text.size() : Size;
    MOut.insert(MOut.end(), Text.begin(), Text.begin() + static_cast<std::ptrdiff_t>(Used));
    MOut.insert(MOut.end(), Size - Used, Fill);
}

namespace {

int OpenCode(platform::TBesideError Error)
{
    using namespace platform::spssio;
    switch (Error) {
    case platform::TBesideError::None:
        return SpssOk;
    case platform::TBesideError::NoFolder:
        return SpssNoFolder;
    case platform::TBesideError::NoPermission:
        return SpssNoPermission;
    case platform::TBesideError::OpenFailed:
    case platform::TBesideError::NotRegular:
    case platform::TBesideError::NameTooLong:
        break;
    }
    return SpssOpenFailed;
}

} // namespace

int TSpssFile::Create(const std::string& Target, int* FolderError)
{
    platform::TBesideTemp Temp = platform::CreateBeside(Target);
    if (Temp.Fd() < 0) {
        if (FolderError != nullptr && Temp.FolderUnopened())
            *FolderError = Temp.SystemError();
        return OpenCode(Temp.Error());
    }
    // Taken over only after success, so a failed Create leaves this object without a descriptor
    // and Flush refuses.
    MTemp = std::move(Temp);
    MBuffer.reserve(FlushSize + (1 << 16));
    return platform::spssio::SpssOk;
}

TSpssFile::~TSpssFile()
{
    Remove();
}

bool TSpssFile::Fail()
{
    // errno is read before Remove, whose system calls could change it, and a later failure does
    // not replace the first.
    if (!MFailed)
        MError = errno;
    MFailed = true;
    Remove();
    return false;
}

bool TSpssFile::Flush()
{
    if (MFailed || MTemp.Fd() < 0)
        return false;
    std::size_t Done = 0;
    while (Done < MBuffer.size()) {
        // write may take fewer bytes than offered, so the rest is offered again; an interrupted
        // call is simply repeated.
        const ssize_t Count = write(MTemp.Fd(), MBuffer.data() + Done, MBuffer.size() - Done);
        if (Count < 0 && errno == EINTR)
            continue;
        if (Count <= 0)
            return Fail();
        Done += static_cast<std::size_t>(Count);
    }
    MWritten += static_cast<std::int64_t>(Done);
    MBuffer.clear();
    return true;
}

bool TSpssFile::PatchInt32(std::int64_t Offset, std::int32_t Value)
{
    // The bytes at Offset may still be waiting in the buffer, so they must reach the file first.
    // pwrite leaves the file position alone, and later writes still go to the end.
    if (!Flush())
        return false;
    std::vector<unsigned char> Bytes;
    TByteSink(Bytes).Int32(Value);
    if (pwrite(MTemp.Fd(), Bytes.data(), Bytes.size(), static_cast<off_t>(Offset)) != static_cast<ssize_t>(Bytes.size()))
        return Fail();
    return true;
}

bool TSpssFile::Commit()
{
    if (!Flush())
        return false;
    // The publish syncs the file, through the descriptor it was written with, before it goes
    // in place; a failure removes it.
    if (!platform::PublishBeside(std::move(MTemp)))
        return Fail();
    return true;
}

void TSpssFile::Remove()
{
    MTemp.Discard();
}

} // namespace platform::spssioImpl
