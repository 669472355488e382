// The fixed-format entry points of DatasetIO.
#include "jovstat/Dataset.h"
#include "jovstatexport/ExportFixedFormat.h"
#include "palvoroconvert/DatasetIO.h"

namespace DatasetIO {

namespace {

// Builds the exporter for both the plain text and the SPSS factories, which differ only in
// WriteSpss. TExporterFactory is a bare function pointer without room for that flag, so each
// format needs a wrapper of its own that fixes it.
std::unique_ptr<JovstatExport::EXPORT> NewFixedFormatExporter(const std::string& OutputFileName,
                                                              Jovstat::TDataset* Dataset,
                                                              const TExportOptions& Options, bool WriteSpss)
{
    // Of Options, only the flags and the two selections are read here; Delimiter plays no part in
    // fixed columns.
    return std::make_unique<JovstatExport::EXPORT_FIXEDFORMAT>(OutputFileName, Dataset, WriteSpss, "", false, "", "",
                                                               Options.Flags, Options.VariableSelection,
                                                               Options.CaseSelection);
}

std::unique_ptr<JovstatExport::EXPORT> NewFixedFormatASCIIExporter(const std::string& OutputFileName,
                                                                   Jovstat::TDataset* Dataset,
                                                                   const TExportOptions& Options)
{
    return NewFixedFormatExporter(OutputFileName, Dataset, Options, false);
}

std::unique_ptr<JovstatExport::EXPORT> NewSPSSSyntaxExporter(const std::string& OutputFileName,
                                                             Jovstat::TDataset* Dataset, const TExportOptions& Options)
{
    return NewFixedFormatExporter(OutputFileName, Dataset, Options, true);
}

// The SAS program names the output's folder as its libraries.
std::unique_ptr<JovstatExport::EXPORT> NewSASSyntaxExporter(const std::string& OutputFileName,
                                                            Jovstat::TDataset* Dataset, const TExportOptions& Options)
{
    // The folder is taken from the name handed to the factory, so the program's libraries follow
    // that name's location.
    return std::make_unique<JovstatExport::EXPORT_SASSYNTAX>(OutputFileName, Dataset, "",
                                                             FileUtils::TFileName(OutputFileName).GetPath(),
                                                             Options.Flags, Options.VariableSelection,
                                                             Options.CaseSelection);
}

} // namespace

const TExportFormat& FixedFormatASCIIFormat()
{
    // Built on the first call and kept until the program ends, so callers may hold the reference.
    // The nullptr means there is no availability test, and true marks fixed columns. Beside keeps
    // its empty default: for "survey.txt" the export writes survey.dat alone.
    static const TExportFormat format{"ExportFixedFormatASCII", "dat", &NewFixedFormatASCIIExporter, nullptr, true};
    return format;
}

bool ExportFixedFormatASCII(Palvoro::TStudy& Study, int DatasetID, FileUtils::TFileName FileName,
                            const FileUtils::TFileName& TempFolder)
{
    // No column check happens here: the caller must have run PalvoroConvert::CheckLocations first.
    // Options are left at their defaults.
    return RunExport(Study, DatasetID, FileName, TempFolder, FixedFormatASCIIFormat());
}

const TExportFormat& SPSSSyntaxFormat()
{
    // "sps" must name what the exporter writes when WriteSpss is true, because ExportFiles reports
    // the files that may be replaced from it: survey.dat, then survey.sps.
    static const TExportFormat format{"ExportSPSSSyntax", "dat", &NewSPSSSyntaxExporter, nullptr, true, "sps"};
    return format;
}

bool ExportSPSSSyntax(Palvoro::TStudy& Study, int DatasetID, FileUtils::TFileName FileName,
                      const FileUtils::TFileName& TempFolder)
{
    return RunExport(Study, DatasetID, FileName, TempFolder, SPSSSyntaxFormat());
}

const TExportFormat& SASSyntaxFormat()
{
    // The data file is again "dat", so exporting under the same name in another of these formats
    // replaces the same survey.dat; only the program beside it differs.
    static const TExportFormat format{"ExportSASSyntax", "dat", &NewSASSyntaxExporter, nullptr, true, "sas"};
    return format;
}

bool ExportSASSyntax(Palvoro::TStudy& Study, int DatasetID, FileUtils::TFileName FileName,
                     const FileUtils::TFileName& TempFolder)
{
    return RunExport(Study, DatasetID, FileName, TempFolder, SASSyntaxFormat());
}

} // namespace DatasetIO
