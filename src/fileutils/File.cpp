#include "fileutils/File.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <limits>
#include <random>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "core/ToString.h"
#include "fileutils/FileUtils.h"
#include "fileutils/impl/SystemFile.h"
#include "platform/FileIdentity.h"
#include "platform/FolderAnswers.h"

using TypeConversion::ToString;

namespace FileUtils {

namespace {

constexpr std::int64_t ReadCacheSize = 1024;
constexpr std::int64_t WriteBufferSize = 16384;
constexpr std::int64_t CopyBufferSize = 2097152;
// Moves this long look for holes in their source (space reserved but never written reads as
// zeros): a hole's bytes need not be read and written again.
constexpr std::int64_t MinHoleSearch = 8 * CopyBufferSize;
constexpr std::int64_t MinHole = CopyBufferSize / 2;
// No buffer of this size exists; larger counts are refused before any sum can overflow.
constexpr std::int64_t MaxCount = std::int64_t(1) << 62;

// Two ranges, both ends included, meet when they overlap or touch.
bool Meet(std::int64_t A, std::int64_t B, std::int64_t C, std::int64_t D)
{
    return !(B < C || A > D);
}

int RandomKey()
{
    static std::minstd_rand engine(
        static_cast<std::minstd_rand::result_type>(std::chrono::system_clock::now().time_since_epoch().count()));
    std::uniform_int_distribution<int> draw(1, 32767);
    return draw(engine);
}

} // namespace

class TFileImpl : public TCopyProtected {
public:
    TFileImpl(const TFileName& Name, int Mode, int ShareMode);
    TFileImpl(const TFileName& Name, int Handle, int Mode, int ShareMode);
    ~TFileImpl() override;

    TFileName MFileName;
    bool MReadOnly = false;
    int MMode = TFile::READ;
    int MHandle = -1;
    std::int64_t MSize = 0;
    std::int64_t MPosition = 0;
    int MLockKey = 0;
    std::unique_ptr<unsigned char[]> MReadCache;
    std::unique_ptr<unsigned char[]> MWriteBuffer;
    std::int64_t MReadCachePosition = -1;
    std::int64_t MWriteBufferPosition = -1;
    int MUsedWriteBuffer = 0;
    // The system's error of the last write that fell short.
    int MWriteError = 0;
    // WatchForChanges: the file as it was then, and whether it was found otherwise since.
    bool MWatched = false;
    bool MChanged = false;
    dev_t MWatchedDevice = 0;
    ino_t MWatchedInode = 0;
    timespec MWatchedModified{};

    [[noreturn]] void InvalidOp(const std::string& Message) const;
    [[noreturn]] static void ReadOnlyError();
    [[noreturn]] void WriteFailed(std::int64_t Position, std::int64_t n, int Error) const;

    void CountTest(std::int64_t n) const;
    void PositionTest(std::int64_t Position) const;
    void ReadTest() const;
    void WriteTest() const;

    void DoRead(void* Buffer, std::int64_t n);
    // One read from the system of n bytes at Position, checked as WatchForChanges says.
    void ReadAt(std::int64_t Position, void* Buffer, std::int64_t n);
    // False, and from then on always, once the watched file is found otherwise.
    bool StillWatched();
    [[noreturn]] void ChangedError() const;
    bool DoWrite(const void* Buffer, std::int64_t n);
    bool DoSetSize(std::int64_t Size);
    // A stretch of a move's source: bytes to copy, or a hole (zeros) long enough to skip.
    struct TRun {
        std::int64_t Start;
        std::int64_t End;
        bool Hole;
    };
    std::vector<TRun> CopyRuns(std::int64_t From, std::int64_t n, std::int64_t Distance);
    void DoCopy(std::int64_t From, std::int64_t To, std::int64_t n);
    void DropCachesFrom(std::int64_t Position);
    void Flush();
    // The checks and settings of an open handle: a regular file, locked for its share mode.
    void Adopt(int ShareMode);
};

void TFileImpl::InvalidOp(const std::string& Message) const
{
    throw EFileError(PALVORO_EXCEPTION_INFO(
        "Error occured using the file \"" + MFileName.GetFullName() + "\". " + Message, "TFileImpl::InvalidOp"));
}

void TFileImpl::ReadOnlyError()
{
    throw EReadOnlyError(PALVORO_EXCEPTION_INFO("Cannot write to a read-only file.", "TFileImpl::ReadOnlyError"));
}

void TFileImpl::WriteFailed(std::int64_t Position, std::int64_t n, int Error) const
{
    InvalidOp("Failed to write " + ToString(n) + " bytes at position " + ToString(Position) + " (" +
              FileUtilsImpl::SystemErrorText(Error) + ").");
}

TFileImpl::TFileImpl(const TFileName& Name, int Mode, int ShareMode)
    : MFileName(Name), MMode(Mode), MReadCache(new unsigned char[ReadCacheSize]),
      MWriteBuffer(new unsigned char[WriteBufferSize])
{
    MReadOnly = FileExists(Name) && IsFileReadOnly(Name);
    if (MReadOnly && Mode != TFile::READ)
        ReadOnlyError();

    const bool read = Mode != TFile::WRITE;
    const bool write = Mode != TFile::READ;
    int flags = read && write ? O_RDWR : write ? O_WRONLY : O_RDONLY;
    // A file opened only for reading must exist; one opened for writing is made when missing.
    // O_NONBLOCK keeps a named pipe from stalling the open; it is refused below anyway.
    flags |= O_CLOEXEC | O_NOCTTY | O_NONBLOCK | (write ? O_CREAT : 0);
    MHandle = ::open(Name.GetCStr(), flags, 0666);
    if (MHandle < 0)
        InvalidOp(FileUtilsImpl::SystemErrorText(errno));
    // An open of its own has no owner that locked it.
    Adopt(ShareMode == TFile::LOCKED_BY_OWNER ? TFile::SHARE_READWRITE : ShareMode);
}

TFileImpl::TFileImpl(const TFileName& Name, int Handle, int Mode, int ShareMode)
    : MFileName(Name), MMode(Mode), MHandle(Handle), MReadCache(new unsigned char[ReadCacheSize]),
      MWriteBuffer(new unsigned char[WriteBufferSize])
{
    if (MHandle < 0)
        InvalidOp(FileUtilsImpl::SystemErrorText(EBADF));
    Adopt(ShareMode);
}

void TFileImpl::Adopt(int ShareMode)
{
    auto refuse = [this](const std::string& Message) {
        ::close(MHandle);
        MHandle = -1;
        InvalidOp(Message);
    };
    struct stat info;
    if (::fstat(MHandle, &info) != 0)
        refuse(FileUtilsImpl::SystemErrorText(errno));
    if (S_ISDIR(info.st_mode))
        refuse(FileUtilsImpl::SystemErrorText(EISDIR));
    if (!S_ISREG(info.st_mode))
        refuse("Not a regular file.");
    ::fcntl(MHandle, F_SETFL, ::fcntl(MHandle, F_GETFL) & ~O_NONBLOCK);
    // Sharing nothing takes the file for itself; every other open shares it with its kind; an
    // open file its owner locked is that owner's to lock. A network folder whose lock service is
    // down (ENOLCK) or that has none keeps no locks: the file is used without one, as there.
    if (ShareMode != TFile::LOCKED_BY_OWNER &&
        ::flock(MHandle, (ShareMode == TFile::SHARE_NONE ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0 &&
        !platform::LockUnsupported(errno))
        refuse(errno == EWOULDBLOCK ? std::string("The file is being used by another process.")
                                    : FileUtilsImpl::SystemErrorText(errno));
    ::posix_fadvise(MHandle, 0, 0, POSIX_FADV_RANDOM);

    MSize = info.st_size;
    MPosition = MMode == TFile::WRITE ? MSize : 0;
}

TFileImpl::~TFileImpl()
{
    try {
        Flush();
    } catch (...) {
        // A destructor cannot report; callers that need to know flush first.
    }
    // An adopted descriptor may share its open file with another that lives on, which then keeps
    // the lock: no unlock here, as where flock is a byte-range lock (network folders) it would
    // also drop every other lock of that open file, that of the file's owner among them.
    if (MHandle >= 0)
        ::close(MHandle);
}

void TFileImpl::CountTest(std::int64_t n) const
{
    if (n < 1 || n > MaxCount)
        InvalidOp("n(" + ToString(n) + ") out of bounds.");
}

void TFileImpl::PositionTest(std::int64_t Position) const
{
    if (Position < 0 || Position > MSize)
        InvalidOp("Position(" + ToString(Position) + ") out of bounds.");
}

void TFileImpl::ReadTest() const
{
    if (MLockKey != 0)
        InvalidOp("The file object cannot be read from because it is locked.");
    if (MMode == TFile::WRITE)
        InvalidOp("Not allowed to read from a file opened in WRITE mode.");
}

void TFileImpl::WriteTest() const
{
    if (MLockKey != 0)
        InvalidOp("The file object cannot be written to because it is locked.");
    if (MReadOnly)
        ReadOnlyError();
    if (MMode == TFile::READ)
        InvalidOp("Not allowed to write to a file opened in READ mode.");
}

void TFileImpl::ChangedError() const
{
    throw EFileChanged(PALVORO_EXCEPTION_INFO("The file \"" + MFileName.GetFullName() +
                                                  "\" is no longer the file that was opened: another program "
                                                  "changed it, or it can no longer be read.",
                                              "TFileImpl::ChangedError"));
}

bool TFileImpl::StillWatched()
{
    if (!MWatched || MChanged)
        return !MChanged;
    struct stat info;
    MChanged = !FileUtilsImpl::StatOf(MHandle, info) || info.st_dev != MWatchedDevice ||
               info.st_ino != MWatchedInode || info.st_size != MSize ||
               info.st_mtim.tv_sec != MWatchedModified.tv_sec || info.st_mtim.tv_nsec != MWatchedModified.tv_nsec;
    return !MChanged;
}

void TFileImpl::ReadAt(std::int64_t Position, void* Buffer, std::int64_t n)
{
    if (MChanged)
        ChangedError();
    const bool whole = FileUtilsImpl::ReadAt(MHandle, Position, Buffer, n) == n;
    // A watched file ends where it ended: a read that falls short before that end found it cut
    // or unreadable.
    if (MWatched && (!StillWatched() || (!whole && Position + n <= MSize))) {
        MChanged = true;
        ChangedError();
    }
    if (!whole)
        InvalidOp("Tried to read past end of file.");
}

void TFileImpl::DoRead(void* Buffer, std::int64_t n)
{
    if (MChanged)
        ChangedError();
    if (MWriteBufferPosition >= 0 &&
        Meet(MPosition, MPosition + n, MWriteBufferPosition, MWriteBufferPosition + WriteBufferSize))
        Flush();

    if (MReadCachePosition >= 0 && MPosition >= MReadCachePosition &&
        MPosition + n <= MReadCachePosition + ReadCacheSize) {
        std::memcpy(Buffer, MReadCache.get() + (MPosition - MReadCachePosition), static_cast<std::size_t>(n));
    } else if (2 * n < ReadCacheSize && MPosition + ReadCacheSize <= MSize) {
        // The cache must not hold bytes whose new values still wait in the write buffer.
        if (MWriteBufferPosition >= 0 && Meet(MPosition, MPosition + ReadCacheSize, MWriteBufferPosition,
                                              MWriteBufferPosition + WriteBufferSize))
            Flush();
        MReadCachePosition = -1;
        ReadAt(MPosition, MReadCache.get(), ReadCacheSize);
        MReadCachePosition = MPosition;
        std::memcpy(Buffer, MReadCache.get(), static_cast<std::size_t>(n));
    } else {
        ReadAt(MPosition, Buffer, n);
    }
    MPosition += n;
}

bool TFileImpl::DoWrite(const void* Buffer, std::int64_t n)
{
    if (MReadCachePosition >= 0 &&
        Meet(MPosition, MPosition + n, MReadCachePosition, MReadCachePosition + ReadCacheSize))
        MReadCachePosition = -1;

    if (MWriteBufferPosition >= 0 && MWriteBufferPosition + MUsedWriteBuffer == MPosition &&
        MUsedWriteBuffer + n < WriteBufferSize) {
        std::memcpy(MWriteBuffer.get() + MUsedWriteBuffer, Buffer, static_cast<std::size_t>(n));
        MUsedWriteBuffer += static_cast<int>(n);
    } else if (2 * n < WriteBufferSize && MPosition + WriteBufferSize <= MSize) {
        Flush();
        MWriteBufferPosition = MPosition;
        std::memcpy(MWriteBuffer.get(), Buffer, static_cast<std::size_t>(n));
        MUsedWriteBuffer = static_cast<int>(n);
    } else {
        Flush();
        const std::int64_t oldSize = MSize;
        if (FileUtilsImpl::WriteAt(MHandle, MPosition, Buffer, n) != n) {
            MWriteError = errno;
            // Whatever part of the write extended the file goes again.
            FileUtilsImpl::Truncate(MHandle, oldSize);
            return false;
        }
        MSize = std::max(MSize, MPosition + n);
    }
    MPosition += n;
    return true;
}

void TFileImpl::Flush()
{
    if (MWriteBufferPosition < 0)
        return;
    if (FileUtilsImpl::WriteAt(MHandle, MWriteBufferPosition, MWriteBuffer.get(), MUsedWriteBuffer) !=
        MUsedWriteBuffer)
        // The bytes stay buffered: nothing claims they reached the file.
        WriteFailed(MWriteBufferPosition, MUsedWriteBuffer, errno);
    MWriteBufferPosition = -1;
    MUsedWriteBuffer = 0;
}

bool TFileImpl::DoSetSize(std::int64_t Size)
{
    if (Size < MSize) {
        if (MReadCachePosition + ReadCacheSize >= Size)
            MReadCachePosition = -1;
        if (MWriteBufferPosition + WriteBufferSize >= Size)
            Flush();
    }
    if (!FileUtilsImpl::Truncate(MHandle, Size))
        return false;
    MSize = Size;
    if (MPosition > MSize)
        MPosition = MSize;
    return true;
}

void TFileImpl::DropCachesFrom(std::int64_t Position)
{
    if (MReadCachePosition + ReadCacheSize > Position)
        MReadCachePosition = -1;
    if (MWriteBufferPosition + WriteBufferSize > Position)
        Flush();
}

std::vector<TFileImpl::TRun> TFileImpl::CopyRuns(std::int64_t From, std::int64_t n, std::int64_t Distance)
{
    std::vector<TRun> runs;
    // Holes are looked for only where skipping them can pay: a long move by a short distance.
    if (n >= MinHoleSearch && Distance <= CopyBufferSize) {
        // The system sees only bytes that have reached the file.
        Flush();
        const std::int64_t end = From + n;
        std::int64_t at = From;
        while (at < end) {
            const std::int64_t data = FileUtilsImpl::SeekData(MHandle, at, false);
            // Past the last data the rest is one hole (ENXIO); any other refusal copies it all.
            const std::int64_t dataStart = data < 0 ? (errno == ENXIO ? end : at) : std::min(data, end);
            const std::int64_t hole = dataStart < end ? FileUtilsImpl::SeekData(MHandle, dataStart, true) : end;
            const std::int64_t holeStart = hole < 0 ? end : std::min(std::max(hole, dataStart), end);
            if (dataStart > at) {
                // A hole shorter than the distance plus a margin is copied like data.
                if (dataStart - at >= Distance + MinHole)
                    runs.push_back({at, dataStart, true});
                else if (!runs.empty() && !runs.back().Hole)
                    runs.back().End = dataStart;
                else
                    runs.push_back({at, dataStart, false});
            }
            if (holeStart > dataStart) {
                if (!runs.empty() && !runs.back().Hole)
                    runs.back().End = holeStart;
                else
                    runs.push_back({dataStart, holeStart, false});
            }
            if (holeStart <= at)
                break;
            at = holeStart;
        }
        if (at < end)
            runs.push_back({at, end, false});
    }
    if (runs.empty())
        runs.push_back({From, From + n, false});
    return runs;
}

void TFileImpl::DoCopy(std::int64_t From, std::int64_t To, std::int64_t n)
{
    const bool down = To < From;
    const std::int64_t distance = down ? From - To : To - From;
    const std::vector<TRun> runs = CopyRuns(From, n, distance);
    std::vector<unsigned char> buffer(static_cast<std::size_t>(std::min(n, CopyBufferSize)));
    auto copy = [&](std::int64_t Offset, std::int64_t Length) {
        MPosition = From + Offset;
        DoRead(buffer.data(), Length);
        MPosition = To + Offset;
        if (!DoWrite(buffer.data(), Length))
            WriteFailed(To + Offset, Length, MWriteError);
    };
    // A hole reads as zeros and its destination lies in the hole itself but for the distance
    // moved: only those bytes, already taken from where the move goes first, are written.
    auto zeros = [&](std::int64_t Position) {
        std::memset(buffer.data(), 0, static_cast<std::size_t>(distance));
        MPosition = Position;
        if (!DoWrite(buffer.data(), distance))
            WriteFailed(Position, distance, MWriteError);
    };
    // Downward moves go from the start up, upward ones from the end down, so an overlapping
    // move never overwrites a byte it has still to read.
    for (std::size_t r = 0; r < runs.size(); ++r) {
        const TRun& run = runs[down ? r : runs.size() - 1 - r];
        if (run.Hole) {
            zeros(down ? run.Start - distance : run.End);
            continue;
        }
        const std::int64_t first = run.Start - From;
        const std::int64_t length = run.End - run.Start;
        if (down) {
            for (std::int64_t offset = 0; offset < length; offset += CopyBufferSize)
                copy(first + offset, std::min(CopyBufferSize, length - offset));
        } else {
            for (std::int64_t left = length; left > 0; left -= CopyBufferSize) {
                const std::int64_t chunk = std::min(CopyBufferSize, left);
                copy(first + left - chunk, chunk);
            }
        }
    }
}

TFile::TFile(const TFileName& Name, int Mode, int ShareMode)
    : MImpl(std::make_unique<TFileImpl>(Name, Mode, ShareMode))
{
}

TFile::TFile(const TFileName& Name, int Handle, int Mode, int ShareMode)
    : MImpl(std::make_unique<TFileImpl>(Name, Handle, Mode, ShareMode))
{
}

TFile::~TFile() = default;

bool TFile::SetSize(std::int64_t Size)
{
    MImpl->WriteTest();
    if (Size < 0)
        MImpl->InvalidOp("Size(" + ToString(Size) + ") out of bounds.");
    return MImpl->DoSetSize(Size);
}

void TFile::SetPosition(std::int64_t Position)
{
    MImpl->PositionTest(Position);
    MImpl->MPosition = Position;
}

bool TFile::Write(const void* Buffer, std::int64_t n)
{
    MImpl->WriteTest();
    MImpl->CountTest(n);
    return MImpl->DoWrite(Buffer, n);
}

bool TFile::Write(std::int64_t Position, const void* Buffer, std::int64_t n)
{
    MImpl->WriteTest();
    MImpl->CountTest(n);
    // A write may end the file, never leave a gap before it.
    MImpl->PositionTest(Position);
    MImpl->MPosition = Position;
    return MImpl->DoWrite(Buffer, n);
}

bool TFile::Write(const std::string& Text)
{
    return Write(Text.data(), static_cast<std::int64_t>(Text.size()));
}

bool TFile::Write(std::int64_t Position, const std::string& Text)
{
    return Write(Position, Text.data(), static_cast<std::int64_t>(Text.size()));
}

bool TFile::Insert(std::int64_t Position, std::int64_t n)
{
    TFileImpl& file = *MImpl;
    file.WriteTest();
    file.CountTest(n);
    file.PositionTest(Position);
    const std::int64_t oldSize = file.MSize;
    // Moving the tail reads it: refuse before the file grows rather than half way.
    if (Position != oldSize)
        file.ReadTest();
    file.DropCachesFrom(Position);
    if (n > std::numeric_limits<std::int64_t>::max() - oldSize || !file.DoSetSize(oldSize + n))
        return false;
    if (Position != oldSize)
        file.DoCopy(Position, Position + n, oldSize - Position);
    file.MPosition = Position;
    return true;
}

void TFile::Erase(std::int64_t Position, std::int64_t n)
{
    TFileImpl& file = *MImpl;
    file.WriteTest();
    file.CountTest(n);
    file.PositionTest(Position);
    if (n > file.MSize - Position)
        file.InvalidOp("Trying to erase beyond end of file. Position=" + ToString(Position) + ", n=" + ToString(n) +
                       ", GetSize()=" + ToString(file.MSize) + ".");
    const bool tail = Position + n < file.MSize;
    if (tail)
        file.ReadTest();
    file.DropCachesFrom(Position);
    if (tail)
        file.DoCopy(Position + n, Position, file.MSize - Position - n);
    const std::int64_t newSize = file.MSize - n;
    if (!file.DoSetSize(newSize))
        file.InvalidOp("Failed to set the size to " + ToString(newSize) + " (" +
                       FileUtilsImpl::SystemErrorText(errno) + ").");
    file.MPosition = file.MSize;
}

void TFile::Copy(std::int64_t From, std::int64_t To, std::int64_t n)
{
    TFileImpl& file = *MImpl;
    file.WriteTest();
    file.CountTest(n);
    file.PositionTest(From);
    file.PositionTest(To);
    if (From != To) {
        file.ReadTest();
        // A source that runs past the end would fail part way, after some bytes had moved.
        if (n > file.MSize - From)
            file.InvalidOp("Tried to read past end of file.");
        file.DoCopy(From, To, n);
    }
    file.MPosition = file.MSize;
}

void TFile::Flush()
{
    MImpl->Flush();
}

bool TFile::Sync()
{
    MImpl->Flush();
    // A file system that cannot sync (EINVAL) has nothing more to put on the disk.
    return ::fsync(MImpl->MHandle) == 0 || errno == EINVAL;
}

TFileName TFile::GetFileName() const
{
    return MImpl->MFileName;
}

bool TFile::IsFile(const TFileName& Name) const
{
    return platform::IsFileAt(MImpl->MHandle, Name.GetFullName(), true);
}

std::int64_t TFile::GetSize() const
{
    return MImpl->MSize;
}

std::int64_t TFile::GetPosition() const
{
    return MImpl->MPosition;
}

void TFile::Read(void* Buffer, std::int64_t n)
{
    MImpl->ReadTest();
    MImpl->CountTest(n);
    MImpl->DoRead(Buffer, n);
}

void TFile::Read(std::int64_t Position, void* Buffer, std::int64_t n)
{
    TFileImpl& file = *MImpl;
    file.ReadTest();
    file.CountTest(n);
    if (Position < 0)
        file.InvalidOp("Position(" + ToString(Position) + ") out of bounds.");
    if (Position > file.MSize)
        file.InvalidOp("Tried to read past end of file.");
    file.MPosition = Position;
    file.DoRead(Buffer, n);
}

std::string TFile::ReadString(std::int64_t Position, std::int64_t n)
{
    TFileImpl& file = *MImpl;
    file.ReadTest();
    file.CountTest(n);
    file.PositionTest(Position);
    // Counts come from file contents: test them before allocating, against the file as it is now.
    if (n > file.MSize - Position && n > FileUtilsImpl::SizeOf(file.MHandle) - Position)
        file.InvalidOp("Tried to read past end of file.");
    file.MPosition = Position;
    std::string result(static_cast<std::size_t>(n), '\0');
    file.DoRead(result.data(), n);
    return result;
}

TSystemTime TFile::GetLastWriteTime() const
{
    struct stat info;
    if (::fstat(MImpl->MHandle, &info) != 0)
        MImpl->InvalidOp(FileUtilsImpl::SystemErrorText(errno));
    std::tm parts{};
    ::gmtime_r(&info.st_mtim.tv_sec, &parts);
    TSystemTime result;
    result.Year = parts.tm_year + 1900;
    result.Month = parts.tm_mon + 1;
    result.DayOfWeek = parts.tm_wday;
    result.Day = parts.tm_mday;
    result.Hour = parts.tm_hour;
    result.Minute = parts.tm_min;
    result.Second = std::min(parts.tm_sec, 59);
    result.Milliseconds = static_cast<std::int32_t>(info.st_mtim.tv_nsec / 1000000);
    return result;
}

int TFile::Lock()
{
    if (MImpl->MLockKey != 0)
        MImpl->InvalidOp("The file is already locked.");
    MImpl->MLockKey = RandomKey();
    return MImpl->MLockKey;
}

void TFile::Unlock(int Key)
{
    if (Key != MImpl->MLockKey)
        MImpl->InvalidOp("Keys doesn't match.");
    MImpl->MLockKey = 0;
}

void TFile::WatchForChanges()
{
    TFileImpl& file = *MImpl;
    struct stat info {};
    file.MWatched = true;
    // A file that is no longer of the size it was opened with changed already.
    file.MChanged = !FileUtilsImpl::StatOf(file.MHandle, info) || info.st_size != file.MSize;
    file.MWatchedDevice = info.st_dev;
    file.MWatchedInode = info.st_ino;
    file.MWatchedModified = info.st_mtim;
}

bool TFile::HasChanged() const
{
    TFileImpl& file = *MImpl;
    if (!file.StillWatched())
        return true;
    // Another file put at the name (a new version renamed over it) makes the open one a stale
    // copy; a name that is gone, or cannot be looked at, leaves the open file what it was.
    struct stat named;
    if (file.MWatched && ::stat(file.MFileName.GetCStr(), &named) == 0 &&
        (named.st_dev != file.MWatchedDevice || named.st_ino != file.MWatchedInode))
        file.MChanged = true;
    return file.MChanged;
}

int LastWriteError()
{
    return FileUtilsImpl::LastWriteError();
}

void ClearLastWriteError()
{
    FileUtilsImpl::ClearLastWriteError();
}

} // namespace FileUtils
