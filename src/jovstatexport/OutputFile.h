#pragma once
// An output file written beside its target and renamed onto it only after a checked close, so
// a failed export leaves neither a partial file nor a damaged older one. Failures are export
// result codes: 34 cannot create, 35 no write access, 36 no such folder; a failed write, close or
// rename has the code of its reason (WriteFailure.h: 12 only for a full disk).
#include "platform/BesideFile.h"
#include <cstdint>
#include <initializer_list>
#include <string>

namespace JovstatExport {

class TOutputFile {
public:
    TOutputFile() = default;
    TOutputFile(const TOutputFile&) = delete;
    TOutputFile& operator=(const TOutputFile&) = delete;
    // Discards what was not committed.
    ~TOutputFile();

    // Creates the file beside Target; 0 or 34, 35 (a read-only target, a folder without write
    // access), 36.
    std::int32_t Open(const std::string& Target);
    void Write(const char* Data, std::size_t Size)
    {
        if (MBuffer.size() + Size <= BufferLimit)
            MBuffer.append(Data, Size);
        else
            WriteBeyondBuffer(Data, Size);
    }
    void Write(const std::string& Text) { Write(Text.data(), Text.size()); }
    void Write(char C)
    {
        if (MBuffer.size() >= BufferLimit)
            Flush();
        MBuffer += C;
    }
    // Flushes, closes and renames onto the target; 0 or the code of the failure (the file is then removed).
    std::int32_t Commit()
    {
        const std::int32_t result = Finish();
        return result != 0 ? result : Publish();
    }
    // Flushes and closes, leaving the target as it was; 0 or the code of the failure (the file is then removed).
    std::int32_t Finish();
    // Renames a finished file onto its target; 0 or the code of the failure (the file is then removed).
    std::int32_t Publish();
    // Removes the unfinished file.
    void Discard();
    bool IsOpen() const { return MTemp.Fd() >= 0 && !MFinished; }
    bool IsFinished() const { return MFinished; }

private:
    static constexpr std::size_t BufferLimit = 1 << 16;
    void Flush();
    // A write that does not fit what the buffer has room for.
    void WriteBeyondBuffer(const char* Data, std::size_t Size);

    // The file's one owner, written through its descriptor until it is put in place or removed.
    platform::TBesideTemp MTemp;
    bool MFinished = false;
    bool MFailed = false;
    int MError = 0; // the system's error number of the failure
    std::string MBuffer;
};

// Finishes every open file of Files, then renames them onto their targets, so that a failure in
// any leaves no new file and every older target as it was; 0 or the code of the first failure.
std::int32_t CommitTogether(std::initializer_list<TOutputFile*> Files);

} // namespace JovstatExport
