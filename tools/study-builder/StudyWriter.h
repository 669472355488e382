#pragma once
// Writes a study file from its description through the study model's storage layers: the file,
// the address table with its block manager, data buffers and compressed XML blocks.
//
// Block labels of the layout: "dataset-index", "psd-index", "psd:ID", "section:NAME",
// "dataset:ID:var-index", "dataset:ID:filedesc", "dataset:ID:extinfo", "var:ID:data",
// "var:ID:label", "var:ID:string:K" (the texts of a dynamic-string column), "var:ID:doc",
// "var:ID:extvarinfo", "var:ID:categories", and "table" for block 0.
#include <cstdint>
#include <map>
#include <string>

#include "study-builder/StudySource.h"

namespace StudyBuilder {

struct TBlockPlace {
    std::int32_t ID = 0;
    std::int64_t Position = 0;
    std::int64_t Size = 0;
};

using TStudyLayout = std::map<std::string, TBlockPlace>;

// Replaces any file of that name. The patches of the source are applied last.
TStudyLayout BuildStudy(const TStudySource& Source, const std::string& FileName);
TStudyLayout BuildStudy(const std::string& SourceText, const std::string& FileName);

// Overwrites bytes of an existing file in place.
void PatchFile(const std::string& FileName, std::int64_t Offset, const std::string& Bytes);

// The layout as "LABEL id=N position=N size=N" lines.
std::string LayoutText(const TStudyLayout& Layout);

} // namespace StudyBuilder
