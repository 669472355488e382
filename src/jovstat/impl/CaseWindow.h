#pragma once
// The window through which numeric, fixed-string and date variables read and write their case
// values: at most CaseWindowSize consecutive cases of the column, held as the file packs them,
// and the writes and reads of runs of cases that go past it.
#include <cstdint>
#include <memory>

#include "fileutils/DataBuffer.h"

namespace JovstatImpl {

class AVariableImpl;

// The cases of a data column that a variable holds in memory, packed as they stand in the file.
class TCaseWindow {
public:
    // BytesPerCase 0 is the half-byte class: two cases a byte, windows start at an even case.
    TCaseWindow(AVariableImpl& Owner, std::int32_t BytesPerCase) : MOwner(Owner), MBytesPerCase(BytesPerCase) {}
    ~TCaseWindow();

    // The window holding Case, loaded when needed; Offset is the case's byte in it.
    FileUtils::TDataBuffer& Hold(std::int32_t Case, std::int32_t& Offset);
    // Marks the window modified; its first change since it was written marks the dataset's data
    // changed.
    void NoteChange();
    // Read(Buffer, Offset) of case Case through the window, and what it returns.
    template <class TRead>
    auto ReadCase(std::int32_t Case, TRead Read)
    {
        std::int32_t offset = 0;
        const FileUtils::TDataBuffer& buffer = Hold(Case, offset);
        return Read(buffer, offset);
    }
    // Write(Buffer, Offset) of case Case into the window, then the change noted.
    template <class TWrite>
    void WriteCase(std::int32_t Case, TWrite Write)
    {
        std::int32_t offset = 0;
        FileUtils::TDataBuffer& buffer = Hold(Case, offset);
        Write(buffer, offset);
        NoteChange();
    }
    bool IsModified() const { return MModified; }
    // Writes a modified window into the column.
    void Save();
    // Saves, then frees the window.
    void Drop();
    // Drop for a destructor: a stored variable's window is saved, a failure swallowed.
    void DropQuietly() noexcept;
    // Drops the window, then writes Size bytes of the column from case First's byte on; a failed
    // write is a full disk.
    void WriteCases(std::int32_t First, const void* Bytes, std::int64_t Size);
    void WriteCases(std::int32_t First, const FileUtils::TDataBuffer& Bytes);
    // Drops the window, then reads Size bytes of the column from case First's byte on into the
    // dataset's scratch bytes.
    std::uint8_t* ReadCases(std::int32_t First, std::int64_t Size);
    // Read(K, Buffer, Offset) for each case From + K of the Count, through the window: the way
    // to read cases while the window holds changes not yet written.
    template <class TRead>
    void ReadHeld(std::int32_t From, std::int32_t Count, TRead Read)
    {
        for (std::int32_t k = 0; k < Count; ++k)
            ReadCase(From + k,
                     [&](const FileUtils::TDataBuffer& Buffer, std::int32_t Offset) { Read(k, Buffer, Offset); });
    }
    // The file position of case Case's byte in the column.
    std::int64_t CasePosition(std::int32_t Case) const;
    std::int32_t GetBytesPerCase() const { return MBytesPerCase; }

private:
    AVariableImpl& MOwner;
    std::int32_t MBytesPerCase;
    std::int32_t MFirstCase = 0;
    std::int32_t MCaseCount = 0;
    bool MModified = false;
    std::unique_ptr<FileUtils::TDataBuffer> MBuffer;
};

} // namespace JovstatImpl
