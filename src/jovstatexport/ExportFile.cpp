#include "jovstatexport/ExportFile.h"

namespace JovstatExport {

TExportFile::~TExportFile()
{
    Commit();
}

int TExportFile::Open(const std::string& FileName)
{
    Commit();
    MFailed = false;
    MBuffer.clear();
    MFile = std::fopen(FileName.c_str(), "wb");
    if (MFile == nullptr)
        return ExportFileNotCreated;
    // Our own buffer does the buffering; the stream's would only copy it once more.
    std::setvbuf(MFile, nullptr, _IONBF, 0);
    MBuffer.reserve(BufferSize);
    return 0;
}

void TExportFile::Write(std::string_view Bytes)
{
    MBuffer.append(Bytes);
    if (MBuffer.size() >= BufferSize)
        Drain();
}

void TExportFile::Drain()
{
    if (MFile != nullptr && !MFailed && !MBuffer.empty() &&
        std::fwrite(MBuffer.data(), 1, MBuffer.size(), MFile) != MBuffer.size())
        MFailed = true;
    MBuffer.clear();
}

int TExportFile::Commit()
{
    if (MFile == nullptr)
        return Status();
    Drain();
    if (std::fclose(MFile) != 0)
        MFailed = true;
    MFile = nullptr;
    return Status();
}

} // namespace JovstatExport
