#pragma once
// A file that a writer of the export run creates and fills. Writes go through one buffer; the
// first failure is kept, so that the run reports a full disk instead of a file cut short.
#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

#include "core/CopyProtected.h"

namespace JovstatExport {

// Result codes of the export run for its output files.
constexpr int ExportFileNotCreated = 34; // "Could not open file"
constexpr int ExportFileWriteFailed = 12; // "Not enough diskspace"

class TExportFile : public TCopyProtected {
public:
    TExportFile() = default;
    // Closes a file that is still open; a run that stopped early leaves no handle behind.
    ~TExportFile() override;

    // Creates the file, replacing one of the same name: 0, or 34 when it cannot be created.
    int Open(const std::string& FileName);
    bool IsOpen() const { return MFile != nullptr; }

    void Write(std::string_view Bytes);
    void Write(char Byte)
    {
        MBuffer.push_back(Byte);
        if (MBuffer.size() >= BufferSize)
            Drain();
    }

    // 0 while every write went through, 12 after one failed.
    int Status() const { return MFailed ? ExportFileWriteFailed : 0; }
    // Writes what is buffered and closes: 0, or 12 when a write, the flush or the close failed.
    // Closing a file that is not open gives its status.
    int Commit();

private:
    static constexpr std::size_t BufferSize = 1 << 16;
    void Drain();

    std::FILE* MFile = nullptr;
    std::string MBuffer;
    bool MFailed = false;
};

} // namespace JovstatExport
