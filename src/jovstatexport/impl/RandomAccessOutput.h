#pragma once
// A random-access export file (fields placed at their offsets, records read back) written beside
// its target under a temporary name and put in place only when it is complete: a failed run
// leaves the older file of that name as it was and nothing half written. Every failure is kept:
// once a write failed, later steps do nothing and report it. Bytes go through TFile, so
// TDataBuffer fields can be written straight into it.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/BesideFile.h"

namespace FileUtils {
class TFile;
class TDataBuffer;
} // namespace FileUtils

namespace JovstatExportImpl {

// The export code of a failure to create an output file: 0 none, 12 a disk without room or
// without a free inode, 34 could not open, 35 no write access, 36 no folder.
int BesideOpenCode(const platform::TBesideTemp& Temp);

class TRandomAccessOutput {
public:
    explicit TRandomAccessOutput(std::string Target);
    // Removes the temporary file unless it was put in place.
    ~TRandomAccessOutput();
    TRandomAccessOutput(const TRandomAccessOutput&) = delete;
    TRandomAccessOutput& operator=(const TRandomAccessOutput&) = delete;

    // 0, or the export code of the failure (BesideOpenCode).
    int Create();
    bool IsOpen() const { return MFile != nullptr; }
    bool Failed() const { return MFailed; }
    // The export code of the failure's reason (WriteFailure.h); 12 when nothing more is known.
    std::int32_t FailureCode() const;

    // Each returns false, and the file counts as failed, when the bytes did not reach the file.
    bool Write(std::int64_t Position, const void* Data, std::int64_t n);
    bool Write(std::int64_t Position, const FileUtils::TDataBuffer& Buffer);
    bool Append(const std::string& Text);
    // Reads bytes written before; false when they are not there.
    bool Read(std::int64_t Position, void* Data, std::int64_t n);
    std::int64_t GetSize() const;

    // Writes what waits, syncs and closes; false (and the temporary removed) on any failure.
    bool Finish();
    // Renames a finished file over its target; false (and the temporary removed) on failure.
    bool Publish();
    // Finish, then Publish.
    bool Commit() { return Finish() && Publish(); }
    // Closes and removes the temporary file, if any.
    void Remove();

    const std::string& GetTarget() const { return MTarget; }
    const std::string& GetTempName() const { return MTemp.Name(); }

private:
    bool Fail();

    std::string MTarget;
    // The file's one owner; MFile writes through a duplicate of its descriptor, the same open
    // file, so that the file object's lock is the temporary's own holder's on every file system.
    platform::TBesideTemp MTemp;
    std::unique_ptr<FileUtils::TFile> MFile;
    bool MFinished = false;
    bool MFailed = false;
    int MError = 0; // the system's error number of the first failure
};

} // namespace JovstatExportImpl
