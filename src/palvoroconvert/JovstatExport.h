#pragma once
// The conversion of one dataset of an open study into a new statistics dataset file: its data,
// its variables' metadata and the study's descriptions, texts in the study's active language,
// every variable reference turned into the variable's ANSI name. Every dataset export runs over
// such a file.
#include "core/Memory.h"
#include "core/Progress.h"
#include "fileutils/FileName.h"

namespace Palvoro {
class TStudy;
}

namespace PalvoroConvert {

enum class TConversionResult {
    // The file is complete and saved.
    WRITTEN,
    // The disk refused the file (it could not be created, grown or saved); nothing is left.
    OUT_OF_DISK_SPACE,
    // Another file of that name appeared before this one could be created; it was not touched.
    NAME_TAKEN
};

// Writes dataset DatasetID of Study into the new file FileName. On every way out the dataset is
// closed and the progress level ended; on failure, and when an exception leaves, the file this
// call created is deleted.
TConversionResult ConvertDataset(Palvoro::TStudy& Study, int DatasetID, const FileUtils::TFileName& FileName,
                                 Memory::TShared<Progress::TProgress> Progress);

// True when the file was written and saved completely, false when the disk refused it or the
// name was taken (ConvertDataset tells the two apart).
bool ExportJovstat(Palvoro::TStudy& Study, int DatasetID, const FileUtils::TFileName& FileName,
                   Memory::TShared<Progress::TProgress> Progress);

} // namespace PalvoroConvert
