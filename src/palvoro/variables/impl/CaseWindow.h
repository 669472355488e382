#pragma once
// The cases of one data column that a variable holds in memory: at most WindowCases
// consecutive cases, read with one file read and decoded in place.
//
// The bytes are kept as a plain array rather than a data buffer: decoding a case is then a
// load at a computed offset, with no per-field checks, which is safe because the variable
// checked at creation that its data block holds every case and a window never reaches past
// the cases it was loaded for.
#include <bit>
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/LittleEndian.h"
#include "palvoro/variables/impl/VariableFormat.h"

namespace FileUtils {
class TFile;
}

namespace PalvoroImpl {

class TDatasetImpl;
class TStudyImpl;

// Refuses a variable whose data block cannot hold the Bytes bytes of its cases (no block, or a
// shorter one) with Palvoro::EInvalidFile naming the variable, so that no window ever reaches
// into a neighbouring block or past the end of the file. Nothing is needed for Bytes 0.
void CheckDataBlock(TDatasetImpl& Dataset, std::int32_t VarIndex, std::int64_t Bytes);

// Where the column of the variable at VarIndex starts in the study file.
std::int64_t DataBlockPosition(TDatasetImpl& Dataset, std::int32_t VarIndex);

class TCaseWindow {
public:
    // Whether a window is held (loaded, or remembered for a column that has no bytes).
    bool Exists() const { return MExists; }
    bool Holds(std::int32_t Index) const { return MExists && Index >= MFirst && Index - MFirst < MCount; }
    std::int32_t First() const { return MFirst; }
    std::int32_t Count() const { return MCount; }
    const std::uint8_t* Bytes() const { return MBytes.data(); }
    std::uint8_t* Bytes() { return MBytes.data(); }
    std::int64_t Size() const { return MSize; }

    // Where the window for Index starts: at Index, except when Index lies before the current
    // window; then the new window ends at Index, so that reading backwards loads one window per
    // WindowCases cases instead of one per case.
    std::int32_t PlanFirst(std::int32_t Index) const
    {
        if (MExists && Index < MFirst && Index >= 0)
            return Index >= VariableFormat::WindowCases - 1 ? Index - (VariableFormat::WindowCases - 1) : 0;
        return Index;
    }

    // Reads Size bytes at Position of File as the bytes of cases First to First + Count - 1.
    void Load(FileUtils::TFile& File, std::int64_t Position, std::int32_t First, std::int32_t Count,
              std::int64_t Size);
    // A window without bytes, for a column that stores none.
    void Remember(std::int32_t First, std::int32_t Count);
    void Release();
    // Releases the window and the memory its bytes took.
    void Free();
    // Writes the window's bytes at Position; what the file's write returns.
    bool WriteTo(FileUtils::TFile& File, std::int64_t Position) const;
    // The same through the study, which marks the file INVALID while the bytes go and writes
    // nothing after a failed save.
    bool WriteTo(TStudyImpl& Study, std::int64_t Position) const;

    // Loads the window of a column of EntryWidth bytes per case, from case First on: as many
    // cases as a window holds, or as remain.
    void LoadColumn(TDatasetImpl& Dataset, std::int32_t VarIndex, std::int32_t First, std::int32_t EntryWidth);
    // Writes a changed window back at Offset bytes into its column; a failed write is a full disk.
    void WriteBack(TDatasetImpl& Dataset, std::int32_t VarIndex, std::int64_t Offset);

    // Set by a change of a case value; no operation of this system changes one.
    bool Modified = false;

private:
    std::int32_t MFirst = 0;
    std::int32_t MCount = 0;
    bool MExists = false;
    std::int64_t MSize = 0;
    // Kept from window to window, so that loading the next one does not clear memory first.
    std::vector<std::uint8_t> MBytes;
};

// Window bytes are decoded with the shared little-endian loads.
using Utils::LoadDoubleLE;
using Utils::LoadLE;
using Utils::StoreLE;

} // namespace PalvoroImpl
