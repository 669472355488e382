#pragma once
// The temporary file of one system file being written, and the little-endian bytes that go into it.
#include <cstdint>

#include "platform/BesideFile.h"
#include <string>
#include <vector>

namespace platform::spssioImpl {

// Appends fixed-width little-endian fields to a byte vector.
class TByteSink {
public:
    explicit TByteSink(std::vector<unsigned char>& Out) : MOut(Out) {}
    void Int32(std::int32_t Value);
    void Double(double Value);
    void Byte(unsigned char Value) { MOut.push_back(Value); }
    void Bytes(const std::string& Text) { MOut.insert(MOut.end(), Text.begin(), Text.end()); }
    // Text cut or padded with Fill to exactly Size bytes.
    void Padded(const std::string& Text, std::size_t Size, unsigned char Fill = ' ');

private:
    std::vector<unsigned char>& MOut;
};

void PutDouble(unsigned char* At, double Value);

// A file created exclusively beside its target, renamed over it by Commit, removed by Remove and
// by the destructor when it was not committed. Every failure is kept: once a step failed, the
// later steps do nothing and report failure.
class TSpssFile {
public:
    TSpssFile() = default;
    ~TSpssFile();
    TSpssFile(const TSpssFile&) = delete;
    TSpssFile& operator=(const TSpssFile&) = delete;

    // 0, or the open code of the failure (SpssNoFolder, SpssNoPermission, SpssOpenFailed); where
    // the open of the target's folder itself failed, *FolderError (when given) gets its reason.
    int Create(const std::string& Target, int* FolderError = nullptr);
    // Bytes wait in Buffer() and go out in large writes.
    std::vector<unsigned char>& Buffer() { return MBuffer; }
    bool FlushIfFull() { return MBuffer.size() < FlushSize || Flush(); }
    bool Flush();
    bool PatchInt32(std::int64_t Offset, std::int32_t Value);
    std::int64_t Position() const { return MWritten + static_cast<std::int64_t>(MBuffer.size()); }
    // Flushes, syncs, closes and renames; false (and the temporary removed) on any failure.
    bool Commit();
    void Remove();
    bool Failed() const { return MFailed; }
    // The system's error number of the first failure (0 when none is known).
    int Error() const { return MError; }
    const std::string& TempName() const { return MTemp.Name(); }

private:
    static constexpr std::size_t FlushSize = 1 << 18;
    bool Fail();

    // The file being written, its one owner: written through its descriptor, then put in place.
    platform::TBesideTemp MTemp;
    std::vector<unsigned char> MBuffer;
    std::int64_t MWritten = 0;
    bool MFailed = false;
    int MError = 0;
};

} // namespace platform::spssioImpl
