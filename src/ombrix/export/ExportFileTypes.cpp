/*
 * Looks up what each export file type needs in one constant table and starts the export. Positions
 * count from 1, so position p is row p - 1. A remembered type key leads back to a position, and
 * the position then selects the extension, the driver's format and the entry point. The rows must
 * keep the order of the entry point table, since the same position indexes both.
 */
#include "ombrix/export/ExportFileTypes.h"

#include <algorithm>

#include "core/Assert.h"
#include "core/MessageBoxes.h"
#include "core/StringUtils.h"
#include "core/Tracker.h"
#include "ombrix/Settings.h"
#include "palvoroconvert/DatasetIO.h"
#include "palvoroconvert/VariableLocations.h"
#include "platform/Registry.h"
#include "translation/CommonKeys.h"
#include "translation/LanguageLoader.h"

namespace Ombrix {

namespace CK = Translation::Keys::Common;

namespace {

// The syntax types name their command file, and the data go beside it.
const TExportFileType Types[ExportFileTypeCount] = {
    {"SPSS (*.sav)", "sav", "sav", false},
    {"SPSS Portable (*.por)", "por", "por", false},
    {"SPSS Syntax (*.sps)", "sps", "sps", true},
    {"SAS Syntax (*.sas)", "sas", "sas", true},
    {"STATA 8 (*.dta)", "dta", "dta8", false},
    {"STATA 7 (*.dta)", "dta", "dta7", false},
    {"Statistica (*.sta)", "sta", "sta", false},
    {"Jovstat (*.jsf)", "jsf", "jsf96", false},
    {"dBase (*.dbf)", "dbf", "dbf", false},
    {"DIF (*.dif)", "dif", "dif", false},
    {"Fixed Format ASCII (*.dat)", "dat", "dat", true},
    {"Delimited Text (*.txt)", "txt", "txt", false},
};

} // namespace

const TExportFileType& GetExportFileType(int Position)
{
    PALVORO_ASSERT(Position>=1 && Position<=ExportFileTypeCount);
    return Types[Position - 1];
}

std::vector<std::string> GetExportFilters()
{
    std::vector<std::string> filters;
    for (const TExportFileType& type : Types)
        filters.emplace_back(type.Description);
    return filters;
}

// A missing value reads as an empty string, which GetLastUsedExportFileTypeIndex turns into
// position 1.
std::string GetLastUsedFileType(const std::string& Name)
{
    PALVORO_TRACE("GetLastUsedFileType");
    platform::Registry registry;
    registry.OpenKey(std::string("\\") + ProgramKey + LastDirKey, true);
    return registry.ReadString("Last FileType " + Name).value_or(std::string());
}

int GetLastUsedExportFileTypeIndex()
{
    PALVORO_TRACE("GetLastUsedExportFileTypeIndex");
    const std::string type = GetLastUsedFileType("Export");
    // Type keys are compared, not extensions, because both STATA types share the extension "dta":
    // "dta7" matches row 5 and gives position 6. The loop can start at 2 because "sav", like empty
    // or unknown text, ends at the fallback 1.
    for (int position = 2; position <= ExportFileTypeCount; ++position)
        if (type == Types[position - 1].TypeKey)
            return position;
    return 1;
}

std::string GetExportExtension(int FilterIndex)
{
    PALVORO_TRACE("GetExportExtension");
    // A position out of range gives an empty string here, where GetExportFileType asserts. The
    // function of the same name in ExportDatasets counts from 0, so its index 4 is position 5
    // here.
    if (FilterIndex < 1 || FilterIndex > ExportFileTypeCount)
        return {};
    return Types[FilterIndex - 1].Extension;
}

bool CheckVarColumns(const Palvoro::TDataset& Dataset)
{
    const PalvoroConvert::TLocationCheck check = PalvoroConvert::CheckLocations(Dataset);
    if (check.Ok())
        return true;
    const PalvoroConvert::TLocationMessage message =
        PalvoroConvert::LocationMessage(check, Translation::GetCommonLangDB());
    ShowWarningMessage(message.Text, message.Caption);
    return false;
}

std::vector<FileUtils::TFileName> GetExportTargetFiles(int Position, const FileUtils::TFileName& Target)
{
    // The driver's list is the one the tool replaces by too.
    std::vector<FileUtils::TFileName> files = DatasetIO::ExportFiles(GetExportFormat(Position), Target);
    const std::string chosen = GetExportFileType(Position).Extension;
    // The partition is stable, so the driver's order holds within both parts: for position 3 the
    // files ending in "sps" come first and the others follow as listed.
    std::stable_partition(files.begin(), files.end(),
                          [&](const FileUtils::TFileName& File) { return File.GetExtension() == chosen; });
    return files;
}

bool RunExportEntry(int Position, Palvoro::TStudy& Study, int DatasetID, const FileUtils::TFileName& FileName,
                    FileUtils::TFileName& TempFolder)
{
    // The entry point's answer is passed on unchanged; only a null entry reaches the warning
    // below, where "%s" becomes the filter text, such as "DIF (*.dif)".
    if (const TExportEntry entry = GetExportEntry(Position); entry != nullptr)
        return entry(Study, DatasetID, FileName, TempFolder);
    Translation::LangDB::TLanguageDB& db = Translation::GetCommonLangDB();
    ShowWarningMessage(::ReplaceFirst(db.GetMessageText(CK::EXPORT_NOT_AVAILABLE), "%s",
                                      GetExportFileType(Position).Description),
                       db.GetMessageTitle(CK::EXPORT_NOT_AVAILABLE));
    return false;
}

} // namespace Ombrix
