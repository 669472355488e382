#pragma once
// The dataset exports: one driver converts a study dataset into a temporary statistics dataset
// file, runs a format's exporter over it, reports a failure to the user and removes the
// temporary file on every way out. Each format is an extension and an exporter factory; its
// entry point is one call of the driver with no selections and no compute entries.
#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "computing/Conditions.h"
#include "computing/Recode.h"
#include "fileutils/FileName.h"

namespace Jovstat {
class TDataset;
}

namespace JovstatExport {
class EXPORT;
}

namespace Palvoro {
class TStudy;
}

namespace platform {
class TReplaceSet;
}

namespace DatasetIO {

// One compute request of an export, applied in the order given.
struct TCompute {
    enum TKind { NEW_VARIABLE, RECODE, COND_ASSIGNMENT };
    TKind Kind = NEW_VARIABLE;
    Computing::CreateVar Definition;
    Computing::Recode Recode;
    Computing::CondAssignment Assignment;
};

// What an export asks beyond the dataset. The entry points pass the defaults: every variable,
// every case, nothing computed, the format's own flags and delimiter.
struct TExportOptions {
    // The stored variables exported; it may name the variables Computes adds too. Those are
    // exported with any selection: they were asked for by name.
    std::string VariableSelection;
    std::string CaseSelection;
    std::vector<TCompute> Computes;
    // Added to the format's own flags.
    std::int32_t Flags = 0;
    // Delimited text only, in the ANSI code page (at most two bytes); empty for the format's tab.
    std::string Delimiter;
    // Where given, receives after a written export what its format could not hold and left
    // out, lines that end in "\n"; empty when nothing was.
    std::string* LeftOut = nullptr;
    // Where given, receives the message of a case selection that does not read against the
    // dataset, and the export fails without an error box: for a caller that answers the text
    // itself, as a command line it cannot read.
    std::string* RefusedCaseSelection = nullptr;
};

// The exporter of a format over the open dataset, writing OutputFileName.
using TExporterFactory = std::unique_ptr<JovstatExport::EXPORT> (*)(const std::string& OutputFileName,
                                                                    Jovstat::TDataset* Dataset,
                                                                    const TExportOptions& Options);

struct TExportFormat {
    // The entry point's name, which its trace scope bears.
    const char* EntryName;
    // Forced onto the output file's name.
    const char* Extension;
    TExporterFactory Factory;
    // For a format that needs what the program does not bring: empty when it is there, else why
    // not. Asked before anything is written.
    std::string (*Unavailable)() = nullptr;
    // Writes fixed columns: the callers run the column check (PalvoroConvert::CheckLocations)
    // first, as the browser does.
    bool FixedColumns = false;
    // The extensions of the files the export writes beside the data file, blank-separated.
    const char* Beside = "";
};

// The files an export of Format into FileName writes: the data file (FileName with the format's
// extension), then those beside it. They are all an export may replace, and none other.
std::vector<FileUtils::TFileName> ExportFiles(const TExportFormat& Format, FileUtils::TFileName FileName);

// Exports dataset DatasetID of Study into FileName (its extension replaced by the format's)
// through a temporary file in a folder of this user's only inside TempFolder's folder (or a
// fallback of ExportTempFolders). True when the exporter finished with 0 and its files are in
// place; false after the failure was shown in an error box captioned "Export" (a dataset without
// variables, a target that is a folder and one that is the study itself are refused so before
// anything is written). The new
// files replace older ones only once all are complete (with a current replace set, at its commit,
// which the caller runs). Logic errors (any exception other than damage, a file error, a full
// disk or a selection or compute text) still propagate, after the clean-up.
bool RunExport(Palvoro::TStudy& Study, int DatasetID, FileUtils::TFileName FileName,
               const FileUtils::TFileName& TempFolder, const TExportFormat& Format,
               const TExportOptions& Options = TExportOptions());

// Temp#1.Jovstat in Base's folder, or the first Temp#n.Jovstat of which there is nothing, not
// even a link. Nothing is created here: the conversion creates the file exclusively and the
// driver moves on to the next number when another program took it first.
FileUtils::TFileName GetJovstatTempFileName(const FileUtils::TFileName& Base);

// The folder of the temporary files of the exports of this user: "palvoro-export-<uid>" in
// TempFolder's folder. Each run keeps its files in a folder of its own inside, "<pid>-<six
// random>", a name no other run takes whatever its PID namespace, locked while the run lives.
std::string ExportTempFolder(const FileUtils::TFileName& TempFolder);
// The folders an export may keep them in, the first one usable (a folder, not a link, of this
// user's only): ExportTempFolder, then, where another user took that name in a shared folder,
// "palvoro-export" in $XDG_RUNTIME_DIR, then in the user's cache folder ($XDG_CACHE_HOME, else
// ~/.cache).
std::vector<std::string> ExportTempFolders(const FileUtils::TFileName& TempFolder);

// Removes what exports that ended left in the folders of ExportTempFolders, each when it is a
// folder of this user's only; nothing else. A run's folder whose lock is held stays, whatever
// its number; only where the file system keeps no locks does the number tell.
void ReclaimExportTemporaries(const FileUtils::TFileName& TempFolder);

// What the conversion and the writers raise on a damaged study: the readers' damage
// (Palvoro::IsStudyReadError) and the statistics dataset's refusal of what was copied into it.
bool IsExportDamageError(const std::exception& Error);

// False after "Export failed. NAME is a folder, not a file." for the first of Files that is a
// folder (or a link to one), which no writer could replace, or after "NAME is not a regular file."
// for a device or a FIFO, which none may; true when none is. The driver checks
// its data file; callers that know the files written beside it check those before they start.
bool CheckNoFolderAmong(const std::vector<FileUtils::TFileName>& Files);

// False after "Export failed. " and Palvoro::TStudy::OwnFileRefusal when one of Files is Study's
// own file (by identity: through a link or another hard link too), which the export would
// replace by what it reads from it; true when none is. The driver checks every file the format
// writes; callers that ask about replacing files check before they ask.
bool CheckNotStudyAmong(const Palvoro::TStudy& Study, const std::vector<FileUtils::TFileName>& Files);

// Puts the files of an export in place (platform::TReplaceSet::Commit); false after a message
// naming the file that another program changed meanwhile or that could not be replaced.
bool CommitExport(platform::TReplaceSet& Files);

// "Export failed. The export routine returned the following error:\n" + the code's text + ".".
void ShowExportErrMessage(std::int32_t Code);
// "Export failed. Not enough free disk space. Free some space and try again."
void ShowOutOfDiskMessage();

// The formats and their entry points. A new format is its factory and TExportFormat beside the
// text's in DatasetIO.cpp, an entry point that is one RunExport call, and one row of
// study-export's format table (tools/study-export/DatasetExport.cpp).
const TExportFormat& DelimitedTextFormat();
bool ExportDelimitedText(Palvoro::TStudy& Study, int DatasetID, FileUtils::TFileName FileName,
                         const FileUtils::TFileName& TempFolder);
const TExportFormat& SpssFormat();
bool ExportSPSS(Palvoro::TStudy& Study, int DatasetID, FileUtils::TFileName FileName,
                const FileUtils::TFileName& TempFolder);
const TExportFormat& SPSSPortableFormat();
bool ExportSPSSPortable(Palvoro::TStudy& Study, int DatasetID, FileUtils::TFileName FileName,
                        const FileUtils::TFileName& TempFolder);
const TExportFormat& DBaseFormat();
bool ExportDBase(Palvoro::TStudy& Study, int DatasetID, FileUtils::TFileName FileName,
                 const FileUtils::TFileName& TempFolder);
const TExportFormat& DIFFormat();
bool ExportDIF(Palvoro::TStudy& Study, int DatasetID, FileUtils::TFileName FileName,
               const FileUtils::TFileName& TempFolder);
// Stata 7 (release 110) and Stata 8 (release 113, with its .missRecode report) data files.
const TExportFormat& Stata7Format();
const TExportFormat& Stata8Format();
bool ExportSTATA7(Palvoro::TStudy& Study, int DatasetID, FileUtils::TFileName FileName,
                  const FileUtils::TFileName& TempFolder);
bool ExportSTATA8(Palvoro::TStudy& Study, int DatasetID, FileUtils::TFileName FileName,
                  const FileUtils::TFileName& TempFolder);

// Fixed-column text (.dat) alone, with the SPSS command file (.sps) or with the SAS program
// (.sas) that reads it; all three write the data file with the extension "dat".
const TExportFormat& FixedFormatASCIIFormat();
bool ExportFixedFormatASCII(Palvoro::TStudy& Study, int DatasetID, FileUtils::TFileName FileName,
                            const FileUtils::TFileName& TempFolder);
const TExportFormat& SPSSSyntaxFormat();
bool ExportSPSSSyntax(Palvoro::TStudy& Study, int DatasetID, FileUtils::TFileName FileName,
                      const FileUtils::TFileName& TempFolder);
const TExportFormat& SASSyntaxFormat();
bool ExportSASSyntax(Palvoro::TStudy& Study, int DatasetID, FileUtils::TFileName FileName,
                     const FileUtils::TFileName& TempFolder);

// The native data-file set (.jsf with its .ind and .dkm) in the 9600 layout.
const TExportFormat& Jsf96Format();
bool ExportJsf96(Palvoro::TStudy& Study, int DatasetID, FileUtils::TFileName FileName,
                 const FileUtils::TFileName& TempFolder);
// A Statistica data file (.sta) written by the library the setting StatisticaLibrary names, with
// its .missRecode report. Without a library that loads, the export says so (the setting, the
// registry file and the load error) before anything is written.
const TExportFormat& StatisticaFormat();
bool ExportStatistica(Palvoro::TStudy& Study, int DatasetID, FileUtils::TFileName FileName,
                      const FileUtils::TFileName& TempFolder);

} // namespace DatasetIO
