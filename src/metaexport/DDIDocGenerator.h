#pragma once
// The DDI 1.2.2 codebook of a study: its document, study and file descriptions, its variable
// groups, one var element per variable with documentation, ranges, missing values, statistics
// over all cases and categories, and the study's other materials.
#include <memory>
#include <string>

#include "core/Exceptions.h"
#include "core/Memory.h"
#include "core/Progress.h"
#include "fileutils/FileName.h"

namespace Palvoro {
class TStudy;
}

namespace XML {
class TDocument;
}

namespace DDI {

// A codebook or Dublin Core file that could not be written (the folder refuses it, the disk is
// full, a folder or read-only file holds the name): its message names the file and the reason.
// No new file is left behind, and an older file of that name is kept.
PALVORO_DECLARE_EXCEPTION(EMetaExportError);

// The options of one export. Copies share the progress object.
struct TParams {
    TParams();

    // The software element of the two main citations: its text and its version attribute.
    std::string ProgramName;
    std::string ProgramVersion;
    // Each var element holds its attributes and its labl alone.
    bool BriefVariables = false;
    // The file is written without indentation; line breaks stay.
    bool NoIndentation = false;
    // A data file's ID goes on its fileName element instead of its fileDscr.
    bool FileIDOnFileName = false;
    // Stepped through the descriptions, each variable of each dataset and the write, in a level
    // of the export's own.
    Memory::TShared<Progress::TProgress> SharedProgress;
};

// Writes the codebook into FileName. An older file of that name is replaced only once the new
// one is complete on the disk, so a failed write keeps it; a write that fails raises
// EMetaExportError, as does a FileName that is the study's own file (through a link or another
// hard link too), before anything is made.
// Extension is the extension that the data files are given in fileName ("Jovstat"). A dataset
// that lost its variable index raises Palvoro::EInvalidFile before any file is made.
void GenerateDDIDoc(const Palvoro::TStudy& Study, const std::string& Extension, const TParams& Params,
                    const FileUtils::TFileName& FileName);

// The codebook in memory; the caller owns it.
std::unique_ptr<XML::TDocument> CreateDDIDocument(const Palvoro::TStudy& Study, const std::string& Extension,
                                                  const TParams& Params);

// The codebook's ID: the first of the study citation's IDNo, the document citation's IDNo and
// the study file's name that keeps a character through MakeValidID, else "MissingID". A result
// that no XML name could start with gets a leading "_"; one that a variable, a dataset or a
// variable group holds already gets a number added, as no two elements share an ID.
std::string GetCodeBookID(const Palvoro::TStudy& Study);

} // namespace DDI
