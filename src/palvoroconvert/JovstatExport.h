#pragma once
// The conversion of one dataset of an open study into a new statistics dataset file: its data,
// its variables' metadata and the study's descriptions, texts in the study's active language,
// every variable reference turned into the variable's ANSI name. Every dataset export runs over
// such a file.
#include <functional>
#include <memory>
#include <vector>

#include "core/Memory.h"
#include "core/Progress.h"
#include "fileutils/FileName.h"

namespace FileUtils {
class TFile;
}

namespace Jovstat {
class TDataset;
}

namespace Palvoro {
class TStudy;
}

namespace PalvoroConvert {

enum class TConversionResult {
    // The file is complete and saved.
    WRITTEN,
    // The disk is full or the quota reached: the file could not be created, grown or saved;
    // nothing is left.
    OUT_OF_DISK_SPACE,
    // The system refused the file for another reason (a file-size limit, a folder gone, an
    // input/output error), which SystemError names; nothing is left.
    WRITE_FAILED,
    // Another file of that name appeared before this one could be created; it was not touched.
    NAME_TAKEN
};

// Which variables get their categories (with their level descriptions and maps), documentation
// and statistics options: asked once the new dataset holds every variable and its cases, true at
// the index of each one to describe in full. The others keep their names, cases, labels, layout,
// ranges, decimals and missing values, which selections and computations read. None: every
// variable in full.
using TDescribedVariables = std::function<std::vector<bool>(const Jovstat::TDataset& Target)>;

// Writes dataset DatasetID of Study into the new file FileName. On every way out the dataset is
// closed and the progress level ended; on failure, and when an exception leaves, the file this
// call created is deleted. A refused file gives the system's error number in *SystemError (0
// when none is known, which counts as a full disk). A dataset that lost its variable index
// raises Palvoro::EInvalidFile before anything is made (Palvoro::TDataset::CheckVariableIndex).
TConversionResult ConvertDataset(Palvoro::TStudy& Study, int DatasetID, const FileUtils::TFileName& FileName,
                                 Memory::TShared<Progress::TProgress> Progress, int* SystemError = nullptr,
                                 const TDescribedVariables& Described = TDescribedVariables());

// Writes dataset DatasetID of Study into File, a new empty file open for reading and writing that
// the call takes and closes: the file is never opened again by its name, so that a lock held on it
// by another descriptor of the same open file holds throughout. On failure, and when an exception
// leaves, the file holds what was written; removing it is the caller's. NAME_TAKEN is never given.
TConversionResult ConvertDataset(Palvoro::TStudy& Study, int DatasetID, std::unique_ptr<FileUtils::TFile> File,
                                 Memory::TShared<Progress::TProgress> Progress, int* SystemError = nullptr,
                                 const TDescribedVariables& Described = TDescribedVariables());

// True when the file was written and saved completely, false when the disk refused it or the
// name was taken (ConvertDataset tells them apart).
bool ExportJovstat(Palvoro::TStudy& Study, int DatasetID, const FileUtils::TFileName& FileName,
                   Memory::TShared<Progress::TProgress> Progress);

} // namespace PalvoroConvert
