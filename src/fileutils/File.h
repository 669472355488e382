#pragma once
// A file as a random-access sequence of bytes, with a small read cache, a write buffer,
// in-place moves of its contents and a key lock against other users of the same object.
#include <cstdint>
#include <memory>
#include <string>

#include "core/CopyProtected.h"
#include "core/Exceptions.h"
#include "fileutils/FileName.h"

namespace FileUtils {

PALVORO_DECLARE_EXCEPTION(EFileError);
PALVORO_DECLARE_EXCEPTION(EReadOnlyError);

// A read of a watched file that is no longer the file it was (TFile::WatchForChanges).
class EFileChanged : public EFileError {
public:
    explicit EFileChanged(const ::Exceptions::TExceptionInfo& Info) : EFileError(Info) { SetExceptionName(); }
};

// The file's last-write time in UTC, field by field.
struct TSystemTime {
    std::int32_t Year = 0;
    std::int32_t Month = 0;
    std::int32_t DayOfWeek = 0; // 0 = Sunday
    std::int32_t Day = 0;
    std::int32_t Hour = 0;
    std::int32_t Minute = 0;
    std::int32_t Second = 0;
    std::int32_t Milliseconds = 0;
};

class TFileImpl;

class TFile : public TCopyProtected {
public:
    // Opening modes.
    static constexpr int READ = 0;
    static constexpr int WRITE = 1;
    static constexpr int READWRITE = 2;
    // Share modes; any other value but LOCKED_BY_OWNER acts as SHARE_READWRITE.
    static constexpr int SHARE_NONE = 0;
    static constexpr int SHARE_READ = 1;
    static constexpr int SHARE_WRITE = 2;
    static constexpr int SHARE_READWRITE = 3;

    // The share mode of a descriptor whose open file its owner has locked already (a file written
    // beside its target): the file object takes no lock of its own. One lock per open file: where
    // flock is a lock of the whole file that meets every other lock of it, the process's own
    // included (an SMB share), a second lock of that open file would meet its owner's.
    static constexpr int LOCKED_BY_OWNER = -1;

    TFile(const TFileName& Name, int Mode, int ShareMode);
    // Takes Handle, a descriptor of the file Name already open in Mode, for its own: the file is
    // never looked up by its name again, so nothing put at that name meanwhile is written. Handle
    // is closed, also when the constructor throws. ShareMode may be LOCKED_BY_OWNER.
    TFile(const TFileName& Name, int Handle, int Mode, int ShareMode);
    ~TFile() override;

    bool SetSize(std::int64_t Size);
    void SetPosition(std::int64_t Position);
    bool Write(const void* Buffer, std::int64_t n);
    bool Write(std::int64_t Position, const void* Buffer, std::int64_t n);
    bool Write(const std::string& Text);
    bool Write(std::int64_t Position, const std::string& Text);
    bool Insert(std::int64_t Position, std::int64_t n);
    void Erase(std::int64_t Position, std::int64_t n);
    void Copy(std::int64_t From, std::int64_t To, std::int64_t n);
    void Flush();
    // Flushes and makes what was written durable; false, errno set, when the system says the
    // bytes may not have reached the disk.
    bool Sync();
    TFileName GetFileName() const;
    // True when Name, its links followed, is this open file: the same device and inode, so also
    // through a link or another hard link, and still after a rename of either.
    bool IsFile(const TFileName& Name) const;
    std::int64_t GetSize() const;
    std::int64_t GetPosition() const;
    void Read(void* Buffer, std::int64_t n);
    void Read(std::int64_t Position, void* Buffer, std::int64_t n);
    std::string ReadString(std::int64_t Position, std::int64_t n);
    TSystemTime GetLastWriteTime() const;
    int Lock();
    void Unlock(int Key);

    // From now on the file is held to be the file it is now: the same file, of the same size and
    // modification time. Each read from the system is checked after it (one fstat a read, never
    // one a byte served from the read cache): a read that falls short inside that size, or after
    // which the file is found otherwise, raises EFileChanged, and so does every read after it.
    // Another program that rewrote the file in place would otherwise hand its bytes over at the
    // places read. For a file this object does not write; a new name, mode or link count of the
    // file leaves its bytes as they were and is no change.
    void WatchForChanges();
    // Whether the watched file is found changed now (one fstat), or was found so before; also
    // when another file now stands at its name (one stat; a name that is gone is no change, as
    // the open file reads on). Found so, every read raises from then on. False for a file not
    // watched.
    bool HasChanged() const;

private:
    std::unique_ptr<TFileImpl> MImpl;
};

// The system's error number of the latest write or growth of a file that failed on this thread,
// 0 when none since ClearLastWriteError: a caller told only that a save failed can name why.
int LastWriteError();
void ClearLastWriteError();

} // namespace FileUtils
