#include "palvoroconvert/JovstatExport.h"

#include <cerrno>
#include <functional>
#include <memory>
#include <sys/stat.h>

#include "core/Tracker.h"
#include "core/Unicode.h"
#include "fileutils/File.h"
#include "fileutils/FileUtils.h"
#include "jovstat/Dataset.h"
#include "jovstat/Exceptions.h"
#include "palvoro/container/Dataset.h"
#include "palvoro/container/Study.h"
#include "palvoro/variables/Variable.h"
#include "palvoroconvert/impl/Copy.h"

namespace PalvoroConvert {

namespace {

// The steps of one conversion's progress level: descriptions, one per variable record, the
// variables added, one per variable's extended information, data and metadata, groups, cell
// notes and the save.
std::uint32_t StepCount(const Palvoro::TDataset& Source)
{
    return 5 * std::uint32_t(Source.VarCount()) + 4;
}

// Fills and saves the new dataset. False when the dataset refused to grow or to save.
bool Fill(Palvoro::TStudy& Study, Palvoro::TDataset& Source, Jovstat::TDataset& Target, Progress::TProgress& Progress,
          const TDescribedVariables& Described)
{
    CopyDocumentDescription(Study.GetDocumentDescription(), Target.GetDocumentDescription());
    CopyStudyDescription(Study.GetStudyDescription(), Target.GetStudyDescription());
    CopyFileDescription(Source.GetFileDescription(), Target.GetFileDescription());
    CopyOtherMaterials(&Study.GetOtherMaterials(), Target.GetOtherMaterials());
    // Before the columns are there to be moved.
    if (!Target.DropEmptyParts())
        return false;
    Progress.Step(1);
    if (!CopyVariables(Source, Target, Progress, Described))
        return false;
    Target.SetWeightVariables(GetVariableNames(Source.GetWeightVars(), Source));
    // The statistics dataset keeps only a numeric map variable; a study may map by a coded text
    // (a fixed-string region code), which would otherwise end the export as an internal error.
    const int map = Source.GetDefaultMapVar();
    if (map > 0 && Source.ContainsVar(map) && Source.GetVar(map).GetType() == Palvoro::TVariable::NUMERIC)
        Target.SetDefaultMapVariable(AnsiName(Source.GetVar(map)));
    CopyVarGroups(Study.GetVarGroups(), Target.GetVarGroups(), Source);
    Progress.Step(1);
    CopyItemLevelMetadata(Source.GetItemLevelMetadata(), Target.GetItemLevelMetadata(), Source);
    Progress.Step(1);
    if (!Target.Save())
        return false;
    Progress.Step(1);
    return true;
}

} // namespace

namespace {

// Anything of that name, a link pointing nowhere too, takes it.
bool NameTaken(const FileUtils::TFileName& Name)
{
    struct stat info;
    return ::lstat(Name.GetCStr(), &info) == 0 || errno != ENOENT;
}

// Another program took the name between its check and the creation.
struct TNameTaken {};

using TMakeTarget = std::function<std::unique_ptr<Jovstat::TDataset>()>;

// Makes the new dataset and fills and saves it; Made is set once a file may exist. An exception
// other than a full disk leaves with the dataset closed.
TConversionResult Convert(Palvoro::TStudy& Study, Palvoro::TDataset& Source, const TMakeTarget& Make,
                          Progress::TProgress& Progress, int* SystemError, const TDescribedVariables& Described,
                          bool& Made)
{
    std::unique_ptr<Jovstat::TDataset> target;
    // The dataset reports only that a write failed; the system's reason is kept below it.
    FileUtils::ClearLastWriteError();
    try {
        target = Make();
        Made = true;
        // Nothing reads the new file before it is saved: its block table is written once.
        target->WriteTableOnSave();
        const bool written = Fill(Study, Source, *target, Progress, Described);
        target.reset();
        if (written)
            return TConversionResult::WRITTEN;
    } catch (const Jovstat::EOutOfDiskSpace&) {
        // A creation that failed for lack of space may still have left the empty file.
        Made = true;
    }
    const int error = FileUtils::LastWriteError();
    target.reset();
    if (SystemError != nullptr)
        *SystemError = error;
    return error == 0 || error == ENOSPC || error == EDQUOT ? TConversionResult::OUT_OF_DISK_SPACE
                                                            : TConversionResult::WRITE_FAILED;
}

} // namespace

TConversionResult ConvertDataset(Palvoro::TStudy& Study, int DatasetID, const FileUtils::TFileName& FileName,
                                 Memory::TShared<Progress::TProgress> Progress, int* SystemError,
                                 const TDescribedVariables& Described)
{
    Tracker::TTracker trace("PalvoroConvert::ExportJovstat", PALVORO_FILE, __LINE__, FileName.GetFullName());
    Palvoro::TDataset& source = Study.GetDataset(DatasetID);
    source.CheckVariableIndex();
    const Progress::TLevelGuard level(*Progress, StepCount(source));
    if (NameTaken(FileName))
        return TConversionResult::NAME_TAKEN;
    const TMakeTarget make = [&] {
        try {
            return std::make_unique<Jovstat::TDataset>(FileName, 1);
        } catch (const Jovstat::EDatasetError&) {
            // The name was free a moment ago: another program took it in between.
            if (NameTaken(FileName))
                throw TNameTaken();
            throw;
        }
    };
    // Only a file this call created is ever deleted.
    bool created = false;
    TConversionResult result = TConversionResult::WRITE_FAILED;
    try {
        result = Convert(Study, source, make, *Progress, SystemError, Described, created);
    } catch (const TNameTaken&) {
        return TConversionResult::NAME_TAKEN;
    } catch (...) {
        if (created)
            FileUtils::DeleteFile(FileName);
        throw;
    }
    if (result != TConversionResult::WRITTEN && created)
        FileUtils::DeleteFile(FileName);
    return result;
}

TConversionResult ConvertDataset(Palvoro::TStudy& Study, int DatasetID, std::unique_ptr<FileUtils::TFile> File,
                                 Memory::TShared<Progress::TProgress> Progress, int* SystemError,
                                 const TDescribedVariables& Described)
{
    Tracker::TTracker trace("PalvoroConvert::ExportJovstat", PALVORO_FILE, __LINE__,
                            File ? File->GetFileName().GetFullName() : std::string());
    Palvoro::TDataset& source = Study.GetDataset(DatasetID);
    source.CheckVariableIndex();
    const Progress::TLevelGuard level(*Progress, StepCount(source));
    const TMakeTarget make = [&] { return std::make_unique<Jovstat::TDataset>(std::move(File), 1); };
    bool made = false;
    return Convert(Study, source, make, *Progress, SystemError, Described, made);
}

bool ExportJovstat(Palvoro::TStudy& Study, int DatasetID, const FileUtils::TFileName& FileName,
                   Memory::TShared<Progress::TProgress> Progress)
{
    return ConvertDataset(Study, DatasetID, FileName, Progress) == TConversionResult::WRITTEN;
}

} // namespace PalvoroConvert
