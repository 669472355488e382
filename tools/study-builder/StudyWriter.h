#pragma once
// Writes a study file from its description through the study model's storage layers: the file,
// the address table with its block manager, data buffers and compressed XML blocks.
//
// Block labels of the layout: "dataset-index", "psd-index", "psd:ID", "section:NAME",
// "dataset:ID:var-index", "dataset:ID:filedesc", "dataset:ID:extinfo", "var:ID:data",
// "var:ID:label", "var:ID:string:K" (the texts of a dynamic-string column), "var:ID:doc",
// "var:ID:extvarinfo", "var:ID:categories", and "table" for block 0.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "fileutils/File.h"
#include "study-builder/StudySource.h"

namespace StudyBuilder {

struct TBlockPlace {
    std::int32_t ID = 0;
    std::int64_t Position = 0;
    std::int64_t Size = 0;
};

using TStudyLayout = std::map<std::string, TBlockPlace>;

// What the format's fixed-width fields hold: 16-bit counts of datasets and of program-specific
// data entries, blocks (a column of values, a dataset's variable records) of 31-bit sizes.
constexpr std::size_t MaxDatasets = 65535;
constexpr std::size_t MaxProgramSpecificData = 65535;
constexpr std::int64_t MaxBlockSize = 2147483647;

// Written beside the file of that name and renamed over it once complete, so that a refusal or
// a failed write leaves an older file as it was. The patches of the source are applied last.
TStudyLayout BuildStudy(const TStudySource& Source, const std::string& FileName);
TStudyLayout BuildStudy(const std::string& SourceText, const std::string& FileName);
// The same into exactly that file (replaced at once), for a caller that writes beside itself.
TStudyLayout BuildStudyInPlace(const TStudySource& Source, const std::string& FileName);

// The same into File, open for reading and writing, named FileName.
TStudyLayout BuildStudyInto(const TStudySource& Source, FileUtils::TFile& File, const std::string& FileName);

// Runs Write on a new hidden file beside FileName, open as File (the hidden file's own
// descriptor; a Write that hands it on to an object that closes it when done leaves File empty),
// then syncs it and puts it in place over the file found at FileName at the start alone. When Write throws, or
// the file cannot be put in place, the new file is removed and FileName is untouched.
void ReplaceWhenComplete(const std::string& FileName,
                         const std::function<void(std::unique_ptr<FileUtils::TFile>& File, const std::string& Temporary)>&
                             Write);

// Overwrites bytes of an existing file in place.
void PatchFile(const std::string& FileName, std::int64_t Offset, const std::string& Bytes);

// The layout as "LABEL id=N position=N size=N" lines.
std::string LayoutText(const TStudyLayout& Layout);

} // namespace StudyBuilder
