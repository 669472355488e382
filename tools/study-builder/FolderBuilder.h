#pragma once
// Writes the study of a source folder (see StudyFolder.h). The library cannot create a study
// or add datasets and variables, so the file's frame comes first, through the storage layers
// as the low-level builder writes it: headers, dataset index, the variable index records with
// the fields of each kind, and the data blocks: the columns of numbers, fixed strings and dates
// with their values, as the folder holds them (the bytes the model's own changes store), a
// dynamic-string column's entries as zeros. Everything else goes in through the study model's
// own write path: the study is opened writable, given its sections, its datasets' parts, its
// variables' labels, categories, documentation and extended information and the dynamic-string
// texts, and saved.
#include <string>

#include "study-builder/StudyFolder.h"

namespace StudyBuilder {

// Checks what the format's fixed-width counts hold, then writes beside the file of that name and
// replaces it only once the study is complete: a failure leaves an older file as it was. The
// folder's elements pass to the study.
void BuildStudyFromFolder(TStudyFolder& Folder, const std::string& FileName);

// Reads the folder first: nothing is written for a folder the format refuses.
void BuildStudyFromFolder(const std::string& SourceFolder, const std::string& DataFolder,
                          const std::string& FileName);

} // namespace StudyBuilder
