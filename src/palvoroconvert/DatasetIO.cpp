#include "palvoroconvert/DatasetIO.h"

#include "computing/CaseSelect.h"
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
#include "palvoro/container/Dataset.h"
#include "palvoro/container/Exceptions.h"
#include "palvoro/container/Study.h"
#include "palvoro/container/StudyReadErrors.h"
#include "palvoroconvert/JovstatExport.h"
#include "platform/BesideFile.h"
#include "platform/FileIdentity.h"
#include "platform/PrivateFolder.h"
#include "platform/StaDev.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <optional>
#include <set>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace DatasetIO {

namespace {

const char* const JovstatExtension = "Jovstat";
const char* const TempName = "Temp#";
const char* const Caption = "Export";
const char* const NoVariablesText = "The dataset has no variables to export.";
// Names tried when other programs keep taking the free one first.
constexpr int TempAttempts = 1000;

bool NameTaken(const FileUtils::TFileName& Name)
{
    struct stat info;
    return ::lstat(Name.GetCStr(), &info) == 0 || errno != ENOENT;
}

bool IsTempFileName(const char* Name)
{
    const std::string name = Name;
    const std::string prefix = std::string(TempName);
    const std::string suffix = std::string(".") + JovstatExtension;
    if (name.size() <= prefix.size() + suffix.size() || name.rfind(prefix, 0) != 0 ||
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
        return false;
    for (std::size_t i = prefix.size(); i < name.size() - suffix.size(); ++i)
        if (name[i] < '0' || name[i] > '9')
            return false;
    return true;
}

bool IsPrivateFolder(int Fd)
{
    struct stat info;
    return ::fstat(Fd, &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() &&
           (info.st_mode & 077) == 0;
}

// The file of a run's folder whose lock the run holds while it lives: it tells a run of another
// PID namespace, to which the folder's number means nothing.
const char* const RunLockName = "running";
// A run's folder is "<pid>-<six random>" (mkdtemp's), a name no other run can take, whatever its
// PID namespace: the number is a cheap first hint only. It is made as "new-<pid>-<six>", its
// lock file created and locked, and only then renamed to its own name, so that a folder under a
// run's name holds its lock for as long as its run lives.
const char* const StagingPrefix = "new-";

// The process number a name of a run's folder carries: "<pid>" (an older version's),
// "<pid>-<six>" or "new-<pid>-<six>"; 0 for any other name.
pid_t RunFolderPid(const std::string& Name)
{
    std::string rest = Name.rfind(StagingPrefix, 0) == 0 ? Name.substr(std::strlen(StagingPrefix)) : Name;
    const std::size_t dash = rest.find('-');
    if (dash != std::string::npos) {
        const std::string random = rest.substr(dash + 1);
        if (random.size() != 6 || !std::all_of(random.begin(), random.end(), [](char C) {
                return (C >= '0' && C <= '9') || (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z');
            }))
            return 0;
        rest.resize(dash);
    } else if (rest.size() != Name.size()) {
        return 0;
    }
    if (rest.empty() || rest.size() > 9 || rest.find_first_not_of("0123456789") != std::string::npos)
        return 0;
    return static_cast<pid_t>(std::stol(rest));
}

// Removes the temporary files of a run's folder, then the folder if nothing else is in it, when
// its run has ended: the lock of its lock file tells, and where the file system keeps no locks
// or the folder has no lock file, its process number does. A folder whose run still holds its
// lock stays as it is.
void RemoveRunFolder(int UserFd, const char* Name, pid_t Pid)
{
    const int fd = ::openat(UserFd, Name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return;
    if (!IsPrivateFolder(fd)) {
        ::close(fd);
        return;
    }
    // This process's own number tells nothing of a run of another PID namespace.
    const bool numberRuns = Pid == ::getpid() || platform::IsProcessRunning(Pid);
    bool ended = !numberRuns;
    // Only a regular file is opened: a device planted under the name is never opened.
    struct stat found;
    const bool present = ::fstatat(fd, RunLockName, &found, AT_SYMLINK_NOFOLLOW) == 0;
    const int lock = present && S_ISREG(found.st_mode)
                         ? ::openat(fd, RunLockName, O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC)
                         : -1;
    if (present && lock < 0) {
        ended = false;
    } else if (lock >= 0) {
        struct stat info;
        if (::fstat(lock, &info) != 0 || !S_ISREG(info.st_mode))
            ended = false;
        else if (platform::TryLockFile(lock, true))
            ended = true;
        else if (errno == EAGAIN || errno == EACCES)
            ended = false;
        if (ended)
            ::unlinkat(fd, RunLockName, 0);
        ::close(lock);
    } else if (errno != ENOENT) {
        ended = false;
    }
    if (!ended) {
        ::close(fd);
        return;
    }
    if (DIR* listing = ::fdopendir(::dup(fd))) {
        while (const dirent* entry = ::readdir(listing))
            if (IsTempFileName(entry->d_name))
                ::unlinkat(fd, entry->d_name, 0);
        ::closedir(listing);
    }
    ::close(fd);
    ::unlinkat(UserFd, Name, AT_REMOVEDIR);
}

// Removes what ended runs left in a user's folder of temporaries, when it is private.
void ReclaimUserFolder(const std::string& Folder)
{
    const int fd = ::open(Folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return;
    DIR* listing = IsPrivateFolder(fd) ? ::fdopendir(::dup(fd)) : nullptr;
    if (listing == nullptr) {
        ::close(fd);
        return;
    }
    std::vector<std::pair<std::string, pid_t>> runs;
    while (const dirent* entry = ::readdir(listing))
        if (const pid_t pid = RunFolderPid(entry->d_name); pid > 0)
            runs.emplace_back(entry->d_name, pid);
    ::closedir(listing);
    for (const auto& [name, pid] : runs)
        RemoveRunFolder(fd, name.c_str(), pid);
    ::close(fd);
}

// This run's folder inside User, its name this run's alone, with its lock file; empty when User
// cannot be made private. Lock receives the lock file's descriptor, holding its lock, or -1
// where the file system keeps no locks; Error the system's error of the last call that failed
// in the private folder, 0 where none did (the folder is none that may be used).
std::string PrepareRunFolder(const std::string& User, int& Lock, int& Error)
{
    Lock = -1;
    Error = 0;
    const std::string pid = std::to_string(::getpid());
    // Another run may remove the user's folder, empty, or this run's new folder, still without
    // its lock, between two steps: each such step starts again.
    for (int attempt = 0; attempt < 5; ++attempt) {
        if (!platform::PreparePrivateFolder(User))
            return std::string();
        std::string staging = User + "/" + StagingPrefix + pid + "-XXXXXX";
        if (::mkdtemp(staging.data()) == nullptr) {
            Error = errno;
            if (errno == ENOENT)
                continue;
            return std::string();
        }
        const int fd = ::open(staging.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) {
            Error = errno;
            continue;
        }
        const bool isPrivate = IsPrivateFolder(fd);
        const int lock =
            isPrivate ? ::openat(fd, RunLockName, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600) : -1;
        if (lock < 0) {
            Error = isPrivate ? errno : 0;
            ::close(fd);
            continue;
        }
        const bool locked = platform::TryLockFile(lock, true);
        // Held: another run found the folder as it was made and is removing it.
        const bool taken = !locked && (errno == EAGAIN || errno == EACCES);
        if (taken)
            Error = errno;
        const std::string run = User + "/" + staging.substr(User.size() + 1 + std::strlen(StagingPrefix));
        bool placed = false;
        if (!taken) {
            placed = ::renameat2(AT_FDCWD, staging.c_str(), AT_FDCWD, run.c_str(), RENAME_NOREPLACE) == 0;
            // A file system that cannot refuse to replace: the name is free unless another run
            // took it, and a folder of another run's holds its lock file, which no rename replaces.
            if (!placed && errno == EINVAL)
                placed = ::rename(staging.c_str(), run.c_str()) == 0;
            if (!placed)
                Error = errno;
        }
        // What went to the run's name must be the folder made here, not one another run made
        // under the same new name after a removal of this one.
        if (placed && platform::IsFileAt(fd, run, false)) {
            ::close(fd);
            if (!locked)
                ::close(lock);
            else
                Lock = lock;
            return run + "/";
        }
        if (!placed && !taken && platform::IsFileAt(fd, staging, false)) {
            ::unlinkat(fd, RunLockName, 0);
            ::rmdir(staging.c_str());
        }
        ::close(lock);
        ::close(fd);
    }
    return std::string();
}

// What one export holds, released in this order on every way out: the exporter, the opened
// statistics dataset, then the temporary file and the run's folder.
struct TExportRun {
    std::unique_ptr<JovstatExport::EXPORT> Exporter;
    std::unique_ptr<Jovstat::TDataset> Dataset;
    FileUtils::TFileName TempFile;
    bool TempWritten = false;
    std::string RunFolder;
    std::string UserFolder;
    int RunLock = -1;

    ~TExportRun()
    {
        Exporter.reset();
        Dataset.reset();
        if (TempWritten)
            FileUtils::DeleteFile(TempFile);
        // The lock file goes while its lock is held, so that no other run takes the folder
        // for an ended one's before it is empty.
        if (!RunFolder.empty())
            ::unlink((RunFolder + RunLockName).c_str());
        if (RunLock >= 0)
            ::close(RunLock);
        if (!RunFolder.empty() && ::rmdir(RunFolder.c_str()) == 0)
            ::rmdir(UserFolder.c_str());
    }
};

void ShowFailure(const std::string& Text)
{
    ShowErrorMessage("Export failed. " + Text, Caption);
}

// The variables the export writes, which alone need their categories and texts copied: those
// of the variable selection. A compute may take on the categories of any variable, and a
// selection the exporter will refuse describes nothing yet: then every variable.
PalvoroConvert::TDescribedVariables DescribedVariables(const TExportOptions& Options)
{
    if (Options.VariableSelection.empty() || !Options.Computes.empty())
        return PalvoroConvert::TDescribedVariables();
    return [Selection = Options.VariableSelection](const Jovstat::TDataset& Target) {
        const std::size_t count = std::size_t(std::max(Target.GetVariableCount(), 0));
        std::set<std::string> names;
        try {
            names = JovstatExport::SelectedVariableNames(Target, Selection);
        } catch (const ExcInfo&) {
            return std::vector<bool>(count, true);
        }
        std::vector<bool> described(count);
        for (std::size_t i = 0; i < count; ++i)
            described[i] = JovstatExport::IsVariableNameSelected(
                names, Target.GetVariable(static_cast<std::int32_t>(i)).GetName());
        return described;
    };
}

// The conversion into a temporary file of its own; false when it was reported.
bool Convert(Palvoro::TStudy& Study, int DatasetID, const FileUtils::TFileName& TempFolder,
             const TExportOptions& Options, TExportRun& Run)
{
    ReclaimExportTemporaries(TempFolder);
    // Another user may have taken the name in a shared folder; the fallbacks are the user's own.
    const std::vector<std::string> folders = ExportTempFolders(TempFolder);
    // Why each folder tried could not be used: the system's error, or 0 for one that is not private.
    std::vector<int> errors;
    for (const std::string& user : folders) {
        // A fallback's parent (the cache folder) may not exist yet; it is the user's, as the home.
        if (user != folders.front())
            ::mkdir(user.substr(0, user.rfind('/')).c_str(), 0700);
        errors.push_back(0);
        Run.RunFolder = PrepareRunFolder(user, Run.RunLock, errors.back());
        if (!Run.RunFolder.empty()) {
            Run.UserFolder = user;
            break;
        }
    }
    if (Run.RunFolder.empty()) {
        const std::string rule = "must be a folder, not a link, that only you own and may enter.";
        const bool anyError = std::any_of(errors.begin(), errors.end(), [](int Error) { return Error != 0; });
        if (folders.size() == 1) {
            ShowFailure("The folder " + folders.front() + " for the temporary file cannot be used: " +
                        (errors.front() != 0 ? std::string(std::strerror(errors.front())) + "." : "it " + rule));
            return false;
        }
        // Every one that was tried, so that the user can mend any of them; a failed call with the
        // system's reason for it.
        std::string named;
        for (std::size_t i = 0; i < folders.size(); ++i)
            named += (i == 0 ? "" : i + 1 == folders.size() ? " and " : ", ") + folders[i];
        std::string why = "one of them " + rule;
        if (anyError) {
            why.clear();
            for (std::size_t i = 0; i < folders.size(); ++i)
                why += (i == 0 ? "" : " ") + folders[i] + ": " +
                       (errors[i] != 0 ? std::string(std::strerror(errors[i])) + "." : "it " + rule);
        }
        ShowFailure("The folders " + named + " for the temporary file cannot be used: " + why);
        return false;
    }
    FileUtils::TFileName base(Run.RunFolder);
    base.SetName("x");
    for (int attempt = 0; attempt < TempAttempts; ++attempt) {
        Run.TempFile = GetJovstatTempFileName(base);
        // The study's progress: whoever follows it (the progress form) sees the conversion step.
        int error = 0;
        switch (PalvoroConvert::ConvertDataset(Study, DatasetID, Run.TempFile, Study.GetProgress(), &error,
                                               DescribedVariables(Options))) {
        case PalvoroConvert::TConversionResult::WRITTEN:
            Run.TempWritten = true;
            platform::Step();
            return true;
        // The temporary file fills the temporary folder's disk, which may not be the target's.
        case PalvoroConvert::TConversionResult::OUT_OF_DISK_SPACE:
            ShowFailure("Not enough free disk space in " + Run.UserFolder +
                        " for the temporary file. Free some space there or choose another temporary folder, and "
                        "try again.");
            return false;
        // A file-size limit, a removed folder or a failing device is named as the writers name it.
        case PalvoroConvert::TConversionResult::WRITE_FAILED:
            ShowExportErrMessage(JovstatExport::WriteFailureCode(error));
            return false;
        case PalvoroConvert::TConversionResult::NAME_TAKEN: break;
        }
    }
    ShowFailure("No temporary file could be created in " + Run.RunFolder + ".");
    return false;
}

bool Run(Palvoro::TStudy& Study, int DatasetID, FileUtils::TFileName& FileName, const FileUtils::TFileName& TempFolder,
         const TExportFormat& Format, const TExportOptions& Options)
{
    // A dataset that lost its variable index is damaged, not empty: the raised message says so.
    Study.GetDataset(DatasetID).CheckVariableIndex();
    // The writers would fail on it, each in its own words, or write files without a column.
    if (Study.GetDataset(DatasetID).VarCount() == 0) {
        ShowFailure(NoVariablesText);
        return false;
    }
    if (Format.Unavailable != nullptr) {
        if (const std::string reason = Format.Unavailable(); !reason.empty()) {
            ShowFailure(reason);
            return false;
        }
    }
    FileName.SetExtension(Format.Extension);
    if (!CheckNoFolderAmong({FileName}) || !CheckNotStudyAmong(Study, ExportFiles(Format, FileName)))
        return false;
    TExportRun run;
    if (!Convert(Study, DatasetID, TempFolder, Options, run))
        return false;
    run.Dataset = std::make_unique<Jovstat::TDataset>(run.TempFile, true);
    if (Options.RefusedCaseSelection != nullptr && !Options.CaseSelection.empty()) {
        try {
            const CaseSelect::Expression selection(run.Dataset.get(), Options.CaseSelection);
        } catch (const ExcInfo& error) {
            *Options.RefusedCaseSelection = !error.GetMessage().empty()
                                                ? error.GetMessage()
                                                : "The case selection could not be used (error " +
                                                      std::to_string(error.GetCode()) + ").";
            return false;
        }
    }
    // The exporter's selection knows the stored variables only; the computed ones it is told.
    std::vector<std::string> computed;
    for (const TCompute& compute : Options.Computes)
        if (compute.Kind != TCompute::RECODE)
            computed.push_back(compute.Kind == TCompute::NEW_VARIABLE ? compute.Definition.MName
                                                                      : compute.Assignment.MDefinition.MName);
    TExportOptions stored = Options;
    if (!Options.VariableSelection.empty())
        stored.VariableSelection = JovstatExport::SelectionWithoutNames(Options.VariableSelection, computed);
    run.Exporter = Format.Factory(FileName.GetFullName(), run.Dataset.get(), stored);
    if (!Options.VariableSelection.empty())
        for (const std::string& name : computed)
            run.Exporter->SelectVariableName(name);
    // The writing steps the study's progress as the conversion did.
    run.Exporter->SetProgress(Study.GetProgress().Get());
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
    else if (Options.LeftOut != nullptr)
        *Options.LeftOut = run.Exporter->GetLeftOut();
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

// The format's vendor's library writes every byte of the file, and none comes with the program.
std::string StatisticaUnavailable()
{
    std::string reason;
    if (platform::stadev::IsAvailable(&reason))
        return std::string();
    return "Statistica files are written by the format vendor's Statistica library, which does not come "
           "with this program; name its file by the setting " +
           std::string(platform::stadev::LibrarySetting) + ".\n" + reason + ".";
}

} // namespace

bool RunExport(Palvoro::TStudy& Study, int DatasetID, FileUtils::TFileName FileName,
               const FileUtils::TFileName& TempFolder, const TExportFormat& Format, const TExportOptions& Options)
{
    Tracker::TTracker trace(Format.EntryName, PALVORO_FILE, __LINE__, FileName.GetFullName());
    // The files go in place together, at the end; a caller with a set of its own commits it.
    std::optional<platform::TReplaceSet> files;
    if (platform::TReplaceSet::Current() == nullptr)
        files.emplace();
    // What the user, the disk or a damaged study caused is a message; anything else is a fault of
    // the program and goes on to the error report, the temporary file removed either way.
    try {
        return Run(Study, DatasetID, FileName, TempFolder, Format, Options) && (!files || CommitExport(*files));
    } catch (const ExcInfo& error) {
        // Some refusals of the selection and compute languages carry no text of their own.
        ShowFailure(!error.GetMessage().empty() ? error.GetMessage()
                                                : "A selection or compute text could not be used (error " +
                                                      std::to_string(error.GetCode()) + ").");
    } catch (const std::exception& error) {
        if (!IsExportDamageError(error) && !dynamic_cast<const FileUtils::EInvalidFileName*>(&error))
            throw;
        ShowFailure(error.what());
    }
    return false;
}

bool CheckNoFolderAmong(const std::vector<FileUtils::TFileName>& Files)
{
    for (const FileUtils::TFileName& file : Files) {
        const std::string& name = file.GetFullName();
        if (name.size() - (name.rfind('/') == std::string::npos ? 0 : name.rfind('/') + 1) > NAME_MAX) {
            ShowFailure(platform::NameTooLongText(name));
            return false;
        }
        struct stat info;
        if (::stat(file.GetCStr(), &info) == 0 && S_ISDIR(info.st_mode)) {
            ShowFailure(file.GetFullName() + " is a folder, not a file.");
            return false;
        }
        // A device or a FIFO is never replaced, agreed or not; a link is replaced as a link.
        if (::lstat(file.GetCStr(), &info) == 0 && !S_ISREG(info.st_mode) && !S_ISLNK(info.st_mode)) {
            ShowFailure(file.GetFullName() + " is not a regular file.");
            return false;
        }
    }
    return true;
}

bool CheckNotStudyAmong(const Palvoro::TStudy& Study, const std::vector<FileUtils::TFileName>& Files)
{
    const std::string refusal = Study.OwnFileRefusal(Files);
    if (!refusal.empty())
        ShowFailure(refusal);
    return refusal.empty();
}

bool IsExportDamageError(const std::exception& Error)
{
    const std::exception* e = &Error;
    return Palvoro::IsStudyReadError(Error) || dynamic_cast<const Jovstat::EDatasetError*>(e) ||
           dynamic_cast<const Jovstat::ELinkError*>(e) || dynamic_cast<const Jovstat::ELinkedTextListError*>(e) ||
           dynamic_cast<const Jovstat::ECategoryError*>(e) || dynamic_cast<const Jovstat::ECategoriesError*>(e) ||
           dynamic_cast<const Jovstat::EGeoMapError*>(e) || dynamic_cast<const Jovstat::EVariableError*>(e) ||
           dynamic_cast<const Jovstat::EVariableDocumentationError*>(e) ||
           dynamic_cast<const Jovstat::EVarGroupsError*>(e) || dynamic_cast<const Jovstat::EVersionError*>(e) ||
           dynamic_cast<const Jovstat::ECitationError*>(e) ||
           dynamic_cast<const Jovstat::EDocumentDescriptionError*>(e) ||
           dynamic_cast<const Jovstat::EStudyDescriptionError*>(e) ||
           dynamic_cast<const Jovstat::EOtherMaterialError*>(e) ||
           dynamic_cast<const Jovstat::EFileDescriptionError*>(e) || dynamic_cast<const Jovstat::EInvalidFile*>(e) ||
           dynamic_cast<const Jovstat::EOutOfDiskSpace*>(e);
}

std::vector<FileUtils::TFileName> ExportFiles(const TExportFormat& Format, FileUtils::TFileName FileName)
{
    FileName.SetExtension(Format.Extension);
    std::vector<FileUtils::TFileName> files{FileName};
    std::istringstream beside(Format.Beside);
    for (std::string extension; beside >> extension;) {
        files.push_back(FileName);
        files.back().SetExtension(extension);
    }
    return files;
}

bool CommitExport(platform::TReplaceSet& Files)
{
    std::string target;
    const platform::TReplaceSet::TCommit result = Files.Commit(target);
    if (result == platform::TReplaceSet::TCommit::Done)
        return true;
    const int error = errno;
    std::string message =
        result == platform::TReplaceSet::TCommit::Changed
            ? "The file " + target +
                  " was changed by another program while the export ran; it was left as that program left it."
            : "The file " + target + " could not be replaced: " + std::strerror(error) + ".";
    // What could not be put back is said, with where it is: the next export of those names
    // removes it.
    for (const std::string& kept : Files.Kept())
        message += "\nAn older file was kept as " + kept + "; the next export of these names removes it.";
    ShowFailure(message);
    return false;
}

FileUtils::TFileName GetJovstatTempFileName(const FileUtils::TFileName& Base)
{
    FileUtils::TFileName name(Base);
    name.SetExtension(JovstatExtension);
    for (int n = 1;; ++n) {
        name.SetName(TempName + std::to_string(n));
        if (!NameTaken(name))
            return name;
    }
}

std::string ExportTempFolder(const FileUtils::TFileName& TempFolder)
{
    const std::string folder = TempFolder.GetPath();
    return (folder.empty() ? std::string("./") : folder) + "palvoro-export-" + std::to_string(::geteuid());
}

std::vector<std::string> ExportTempFolders(const FileUtils::TFileName& TempFolder)
{
    std::vector<std::string> folders{ExportTempFolder(TempFolder)};
    const auto add = [&](std::string Folder) {
        while (Folder.size() > 1 && Folder.back() == '/')
            Folder.pop_back();
        folders.push_back(Folder + (Folder == "/" ? "" : "/") + "palvoro-export");
    };
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime != nullptr && runtime[0] == '/')
        add(runtime);
    if (const char* cache = std::getenv("XDG_CACHE_HOME"); cache != nullptr && cache[0] == '/')
        add(cache);
    else if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/')
        add(std::string(home) + "/.cache");
    return folders;
}

void ReclaimExportTemporaries(const FileUtils::TFileName& TempFolder)
{
    for (const std::string& user : ExportTempFolders(TempFolder))
        ReclaimUserFolder(user);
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
    static const TExportFormat format{"ExportSTATA8", "dta", &NewStataExporter<JovstatExport::EXPORT_STATA8, 8>,
                                      nullptr, false, "missRecode"};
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
    static const TExportFormat format{"ExportJsf96", "jsf", &NewNativeExporter, nullptr, false, "ind dkm"};
    return format;
}

bool ExportJsf96(Palvoro::TStudy& Study, int DatasetID, FileUtils::TFileName FileName,
                 const FileUtils::TFileName& TempFolder)
{
    return RunExport(Study, DatasetID, FileName, TempFolder, Jsf96Format());
}

const TExportFormat& StatisticaFormat()
{
    static const TExportFormat format{"ExportStatistica", "sta", &NewStatisticaExporter, &StatisticaUnavailable, false,
                                      "missRecode"};
    return format;
}

bool ExportStatistica(Palvoro::TStudy& Study, int DatasetID, FileUtils::TFileName FileName,
                      const FileUtils::TFileName& TempFolder)
{
    return RunExport(Study, DatasetID, FileName, TempFolder, StatisticaFormat());
}

} // namespace DatasetIO
