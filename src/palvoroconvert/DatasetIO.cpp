#include "palvoroconvert/DatasetIO.h"

#include "computing/ExcInfo.h"
#include "core/Exceptions.h"
#include "core/MessageBoxes.h"
#include "core/Progress.h"
#include "core/Tracker.h"
#include "fileutils/File.h"
#include "fileutils/FileUtils.h"
#include "jovstat/Dataset.h"
#include "jovstatexport/WriteFailure.h"
#include "jovstat/Exceptions.h"
#include "jovstatexport/Export.h"
#include "jovstatexport/ExportDBase.h"
#include "jovstatexport/ExportDif.h"
#include "jovstatexport/ExportSPSS.h"
#include "jovstatexport/ExportSpssPort.h"
#include "jovstatexport/ExportStata.h"
#include "jovstatexport/ExportTextData.h"
#include "jovstatexport/JovstatExportJov.h"
#include "jovstatexport/JovstatExportStatistica.h"
#include "palvoro/container/Exceptions.h"
#include "palvoroconvert/JovstatExport.h"

namespace DatasetIO {

namespace {

const char* const JovstatExtension = "Jovstat";
const char* const TempName = "Temp#";
const char* const Caption = "Export";
// Names tried when other programs keep taking the free one first.
constexpr int TempAttempts = 1000;

// What one export holds, released in this order on every way out: the exporter, the opened
// statistics dataset, then the temporary file.
struct TExportRun {
    std::unique_ptr<JovstatExport::EXPORT> Exporter;
    std::unique_ptr<Jovstat::TDataset> Dataset;
    FileUtils::TFileName TempFile;
    bool TempWritten = false;

    ~TExportRun()
    {
        Exporter.reset();
        Dataset.reset();
        if (TempWritten)
            FileUtils::DeleteFile(TempFile);
    }
};

void ShowFailure(const std::string& Text)
{
    ShowErrorMessage("Export failed. " + Text, Caption);
}

// The conversion into a temporary file of its own; false when it was reported.
bool Convert(Palvoro::TStudy& Study, int DatasetID, const FileUtils::TFileName& TempFolder, TExportRun& Run)
{
    for (int attempt = 0; attempt < TempAttempts; ++attempt) {
        Run.TempFile = GetJovstatTempFileName(TempFolder);
        // The conversion releases its reference when it ends; no listener is attached.
        const Memory::TShared<Progress::TProgress> progress(new Progress::TProgress);
        switch (PalvoroConvert::ConvertDataset(Study, DatasetID, Run.TempFile, progress)) {
        case PalvoroConvert::TConversionResult::WRITTEN: Run.TempWritten = true; return true;
        case PalvoroConvert::TConversionResult::OUT_OF_DISK_SPACE: ShowOutOfDiskMessage(); return false;
        case PalvoroConvert::TConversionResult::NAME_TAKEN: break;
        }
    }
    ShowFailure("No temporary file could be created in " + TempFolder.GetPath() + ".");
    return false;
}

bool Run(Palvoro::TStudy& Study, int DatasetID, FileUtils::TFileName& FileName, const FileUtils::TFileName& TempFolder,
         const TExportFormat& Format, const TExportOptions& Options)
{
    TExportRun run;
    if (!Convert(Study, DatasetID, TempFolder, run))
        return false;
    run.Dataset = std::make_unique<Jovstat::TDataset>(run.TempFile, true);
    FileName.SetExtension(Format.Extension);
    run.Exporter = Format.Factory(FileName.GetFullName(), run.Dataset.get(), Options);
    for (const TCompute& compute : Options.Computes) {
        switch (compute.Kind) {
        case TCompute::NEW_VARIABLE: run.Exporter->AddNewVariable(compute.Definition); break;
        case TCompute::RECODE: run.Exporter->AddRecode(compute.Recode); break;
        case TCompute::COND_ASSIGNMENT: run.Exporter->AddCondAssignment(compute.Assignment); break;
        }
    }
    const std::int32_t code = run.Exporter->Export();
    if (code != 0)
        ShowExportErrMessage(code);
    return code == 0;
}

std::unique_ptr<JovstatExport::EXPORT> NewTextExporter(const std::string& OutputFileName, Jovstat::TDataset* Dataset,
                                                       const TExportOptions& Options)
{
    return std::make_unique<JovstatExport::EXPORT_TEXTDATA>(OutputFileName, Dataset,
                                                            Options.Delimiter.empty() ? "\t" : Options.Delimiter,
                                                            Options.Flags, Options.VariableSelection,
                                                            Options.CaseSelection);
}

std::unique_ptr<JovstatExport::EXPORT> NewSpssExporter(const std::string& OutputFileName, Jovstat::TDataset* Dataset,
                                                       const TExportOptions& Options)
{
    return std::make_unique<JovstatExport::EXPORT_SPSS>(OutputFileName, Dataset, Options.Flags,
                                                        Options.VariableSelection, Options.CaseSelection);
}

std::unique_ptr<JovstatExport::EXPORT> NewPortableExporter(const std::string& OutputFileName,
                                                           Jovstat::TDataset* Dataset, const TExportOptions& Options)
{
    return std::make_unique<JovstatExport::EXPORT_SPSSPORT>(OutputFileName, Dataset, Options.Flags,
                                                            Options.VariableSelection, Options.CaseSelection);
}

std::unique_ptr<JovstatExport::EXPORT> NewDBaseExporter(const std::string& OutputFileName, Jovstat::TDataset* Dataset,
                                                        const TExportOptions& Options)
{
    return std::make_unique<JovstatExport::EXPORT_DBASE>(OutputFileName, Dataset, 0x8000 | Options.Flags,
                                                         Options.VariableSelection, Options.CaseSelection);
}

std::unique_ptr<JovstatExport::EXPORT> NewDifExporter(const std::string& OutputFileName, Jovstat::TDataset* Dataset,
                                                      const TExportOptions& Options)
{
    return std::make_unique<JovstatExport::EXPORT_DIF>(OutputFileName, Dataset, Options.Flags,
                                                       Options.VariableSelection, Options.CaseSelection);
}

// Both Stata exporters take version and flags 8 from the entry points.
template <class Exporter, int Version>
std::unique_ptr<JovstatExport::EXPORT> NewStataExporter(const std::string& OutputFileName, Jovstat::TDataset* Dataset,
                                                        const TExportOptions& Options)
{
    return std::make_unique<Exporter>(OutputFileName, Dataset, Version, 8 | Options.Flags, Options.VariableSelection,
                                      Options.CaseSelection);
}

// The native set in its 9600 layout.
std::unique_ptr<JovstatExport::EXPORT> NewNativeExporter(const std::string& OutputFileName, Jovstat::TDataset* Dataset,
                                                         const TExportOptions& Options)
{
    return std::make_unique<JovstatExport::EXPORT_JOV>(OutputFileName, Dataset, Options.Flags,
                                                       Options.VariableSelection, Options.CaseSelection, 9600);
}

// Statistica takes flags 8 from its entry point, as Stata does.
std::unique_ptr<JovstatExport::EXPORT> NewStatisticaExporter(const std::string& OutputFileName,
                                                             Jovstat::TDataset* Dataset, const TExportOptions& Options)
{
    return std::make_unique<JovstatExport::EXPORT_STATISTICA>(OutputFileName, Dataset, 8 | Options.Flags,
                                                              Options.VariableSelection, Options.CaseSelection);
}

} // namespace

bool RunExport(Palvoro::TStudy& Study, int DatasetID, FileUtils::TFileName FileName,
               const FileUtils::TFileName& TempFolder, const TExportFormat& Format, const TExportOptions& Options)
{
    Tracker::TTracker trace(Format.EntryName, PALVORO_FILE, __LINE__, FileName.GetFullName());
    // What the user or the disk caused is a message; anything else is a fault of the program and
    // goes on to the error report, the temporary file removed either way.
    try {
        return Run(Study, DatasetID, FileName, TempFolder, Format, Options);
    } catch (const ExcInfo& error) {
        // Some refusals of the selection and compute languages carry no text of their own.
        ShowFailure(!error.GetMessage().empty() ? error.GetMessage()
                                                : "A selection or compute text could not be used (error " +
                                                      std::to_string(error.GetCode()) + ").");
    } catch (const Palvoro::EInvalidFile& error) {
        ShowFailure(error.what());
    } catch (const FileUtils::EFileError& error) {
        ShowFailure(error.what());
    } catch (const FileUtils::EInvalidFileName& error) {
        ShowFailure(error.what());
    } catch (const Jovstat::EOutOfDiskSpace& error) {
        ShowFailure(error.what());
    }
    return false;
}

FileUtils::TFileName GetJovstatTempFileName(const FileUtils::TFileName& Base)
{
    FileUtils::TFileName name(Base);
    name.SetExtension(JovstatExtension);
    for (int n = 1;; ++n) {
        name.SetName(TempName + std::to_string(n));
        if (!FileUtils::FileExists(name))
            return name;
    }
}

void ShowExportErrMessage(std::int32_t Code)
{
    Tracker::TTracker trace("ShowExportErrMessage", PALVORO_FILE, __LINE__);
    ShowErrorMessage("Export failed. The export routine returned the following error:\n" +
                         JovstatExport::ExportCodeText(Code) + ".",
                     Caption);
}

void ShowOutOfDiskMessage()
{
    Tracker::TTracker trace("ShowOutOfDiskMessage", PALVORO_FILE, __LINE__);
    ShowErrorMessage("Export failed. Not enough free disk space. Free some space and try again.", Caption);
}

const TExportFormat& DelimitedTextFormat()
{
    static const TExportFormat format{"ExportDelimitedText", "txt", &NewTextExporter};
    return format;
}

bool ExportDelimitedText(Palvoro::TStudy& Study, int DatasetID, FileUtils::TFileName FileName,
                         const FileUtils::TFileName& TempFolder)
{
    return RunExport(Study, DatasetID, FileName, TempFolder, DelimitedTextFormat());
}

const TExportFormat& SpssFormat()
{
    static const TExportFormat format{"ExportSPSS", "sav", &NewSpssExporter};
    return format;
}

bool ExportSPSS(Palvoro::TStudy& Study, int DatasetID, FileUtils::TFileName FileName,
                const FileUtils::TFileName& TempFolder)
{
    return RunExport(Study, DatasetID, FileName, TempFolder, SpssFormat());
}

const TExportFormat& SPSSPortableFormat()
{
    static const TExportFormat format{"ExportSPSSPortable", "por", &NewPortableExporter};
    return format;
}

bool ExportSPSSPortable(Palvoro::TStudy& Study, int DatasetID, FileUtils::TFileName FileName,
                        const FileUtils::TFileName& TempFolder)
{
    return RunExport(Study, DatasetID, FileName, TempFolder, SPSSPortableFormat());
}

const TExportFormat& DBaseFormat()
{
    static const TExportFormat format{"ExportDBase", "dbf", &NewDBaseExporter};
    return format;
}

bool ExportDBase(Palvoro::TStudy& Study, int DatasetID, FileUtils::TFileName FileName,
                 const FileUtils::TFileName& TempFolder)
{
    return RunExport(Study, DatasetID, FileName, TempFolder, DBaseFormat());
}

const TExportFormat& DIFFormat()
{
    static const TExportFormat format{"ExportDIF", "dif", &NewDifExporter};
    return format;
}

bool ExportDIF(Palvoro::TStudy& Study, int DatasetID, FileUtils::TFileName FileName, const FileUtils::TFileName& TempFolder)
{
    return RunExport(Study, DatasetID, FileName, TempFolder, DIFFormat());
}

const TExportFormat& Stata7Format()
{
    static const TExportFormat format{"ExportSTATA7", "dta", &NewStataExporter<JovstatExport::EXPORT_STATA7, 7>};
    return format;
}

const TExportFormat& Stata8Format()
{
    static const TExportFormat format{"ExportSTATA8", "dta", &NewStataExporter<JovstatExport::EXPORT_STATA8, 8>};
    return format;
}

bool ExportSTATA7(Palvoro::TStudy& Study, int DatasetID, FileUtils::TFileName FileName,
                  const FileUtils::TFileName& TempFolder)
{
    return RunExport(Study, DatasetID, FileName, TempFolder, Stata7Format());
}

bool ExportSTATA8(Palvoro::TStudy& Study, int DatasetID, FileUtils::TFileName FileName,
                  const FileUtils::TFileName& TempFolder)
{
    return RunExport(Study, DatasetID, FileName, TempFolder, Stata8Format());
}

const TExportFormat& Jsf96Format()
{
    static const TExportFormat format{"ExportJsf96", "jsf", &NewNativeExporter};
    return format;
}

bool ExportJsf96(Palvoro::TStudy& Study, int DatasetID, FileUtils::TFileName FileName,
                 const FileUtils::TFileName& TempFolder)
{
    return RunExport(Study, DatasetID, FileName, TempFolder, Jsf96Format());
}

const TExportFormat& StatisticaFormat()
{
    static const TExportFormat format{"ExportStatistica", "sta", &NewStatisticaExporter};
    return format;
}

bool ExportStatistica(Palvoro::TStudy& Study, int DatasetID, FileUtils::TFileName FileName,
                      const FileUtils::TFileName& TempFolder)
{
    return RunExport(Study, DatasetID, FileName, TempFolder, StatisticaFormat());
}

} // namespace DatasetIO
