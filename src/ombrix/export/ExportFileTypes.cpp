#include "ombrix/export/ExportFileTypes.h"

#include "core/Assert.h"
#include "core/MessageBoxes.h"
#include "core/StringUtils.h"
#include "core/Tracker.h"
#include "ombrix/Settings.h"
#include "palvoroconvert/VariableLocations.h"
#include "platform/Registry.h"
#include "translation/CommonKeys.h"
#include "translation/LanguageLoader.h"

namespace Ombrix {

namespace CK = Translation::Keys::Common;

namespace {

const TExportFileType Types[ExportFileTypeCount] = {
    {"SPSS (*.sav)", "sav", "sav", false, {"sav"}},
    {"SPSS Portable (*.por)", "por", "por", false, {"por"}},
    // The syntax types write the data beside their command file.
    {"SPSS Syntax (*.sps)", "sps", "sps", true, {"sps", "dat"}},
    {"SAS Syntax (*.sas)", "sas", "sas", true, {"sas", "dat"}},
    // Stata 8 and Statistica put their missing-value report beside the data.
    {"STATA 8 (*.dta)", "dta", "dta8", false, {"dta", "missRecode"}},
    {"STATA 7 (*.dta)", "dta", "dta7", false, {"dta"}},
    {"Statistica (*.sta)", "sta", "sta", false, {"sta", "missRecode"}},
    // The native set is three files.
    {"Jovstat (*.jsf)", "jsf", "jsf96", false, {"jsf", "ind", "dkm"}},
    {"dBase (*.dbf)", "dbf", "dbf", false, {"dbf"}},
    {"DIF (*.dif)", "dif", "dif", false, {"dif"}},
    {"Fixed Format ASCII (*.dat)", "dat", "dat", true, {"dat"}},
    {"Delimited Text (*.txt)", "txt", "txt", false, {"txt"}},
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
    for (int position = 2; position <= ExportFileTypeCount; ++position)
        if (type == Types[position - 1].TypeKey)
            return position;
    return 1;
}

std::string GetExportExtension(int FilterIndex)
{
    PALVORO_TRACE("GetExportExtension");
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
    std::vector<FileUtils::TFileName> files;
    for (const char* extension : GetExportFileType(Position).Written) {
        FileUtils::TFileName file(Target);
        file.SetExtension(extension);
        files.push_back(file);
    }
    return files;
}

bool RunExportEntry(int Position, Palvoro::TStudy& Study, int DatasetID, const FileUtils::TFileName& FileName,
                    FileUtils::TFileName& TempFolder)
{
    if (const TExportEntry entry = GetExportEntry(Position); entry != nullptr)
        return entry(Study, DatasetID, FileName, TempFolder);
    Translation::LangDB::TLanguageDB& db = Translation::GetCommonLangDB();
    ShowWarningMessage(::ReplaceFirst(db.GetMessageText(CK::EXPORT_NOT_AVAILABLE), "%s",
                                      GetExportFileType(Position).Description),
                       db.GetMessageTitle(CK::EXPORT_NOT_AVAILABLE));
    return false;
}

} // namespace Ombrix
