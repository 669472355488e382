#pragma once
// An open study: the handle through which the rest of the system reaches the study model.
//
// Before constructing one, a caller runs the probes in this order and opens nothing when one
// fails: the file exists, IsStudyOpen(…, true) is false, IsStudy, ValidateStudyFileSize,
// GetStudyStatus is not 2, CompatibleStudyVersion. The constructor relies on them; damaged content
// they cannot see raises Palvoro::EInvalidFile, a file the system no longer lets it open as it
// needs (taken by another program since the checks, a failing lock call)
// Palvoro::EStudyNotOpened.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/CopyProtected.h"
#include "core/Memory.h"
#include "core/Progress.h"
#include "fileutils/DataBuffer.h"
#include "fileutils/FileName.h"

namespace PalvoroImpl {
class TStudyImpl;
}

namespace Palvoro {

class TDataset;
class TDateVar;
class TDocumentDescription;
class TDynamicStringVar;
class TExternalResources;
class TFixedStringVar;
class TNumericVar;
class TOtherMaterials;
class TStudyDescription;
class TVarGroups;
class TVariable;

class TStudy : public TCopyProtected {
public:
    TStudy(const FileUtils::TFileName& FileName, bool ReadOnly);
    // Opens the study in File, an open file of a study, writable, which the study takes: the file
    // is never opened again by its name, so that a lock held on it by another descriptor of the
    // same open file holds throughout.
    explicit TStudy(std::unique_ptr<FileUtils::TFile> File);
    // Saves a writable study, then releases it and closes its file. It never throws, so a failed
    // save goes unheard here: callers that must know call Save first.
    ~TStudy() override;

    // Saves every change of a writable study. False when the file cannot grow (a full disk): the
    // file then holds its old content. A file that fails while the save writes raises the file
    // layer's error or Palvoro::EOutOfDiskSpace, and stays marked INVALID, so the next open
    // refuses it as corrupt. The study must be writable.
    bool Save();

    TDocumentDescription& GetDocumentDescription();
    const TDocumentDescription& GetDocumentDescription() const;
    TStudyDescription& GetStudyDescription();
    const TStudyDescription& GetStudyDescription() const;
    TOtherMaterials& GetOtherMaterials();
    const TOtherMaterials& GetOtherMaterials() const;
    TVarGroups& GetVarGroups();
    const TVarGroups& GetVarGroups() const;
    TExternalResources& GetExternalResources();
    const TExternalResources& GetExternalResources() const;

    int DatasetCount() const;
    TDataset& GetDataset(int ID);
    const TDataset& GetDataset(int ID) const;
    TDataset& GetDatasetAtIndex(int Index);
    const TDataset& GetDatasetAtIndex(int Index) const;
    bool ContainsDataset(int ID) const;
    bool ContainsVar(int ID) const;
    // A variable of any dataset, searched in dataset order. An ID that no dataset holds is an
    // internal error; the typed forms require a variable of that kind.
    TVariable& GetVar(int ID);
    const TVariable& GetVar(int ID) const;
    TNumericVar& GetNumericVar(int ID);
    const TNumericVar& GetNumericVar(int ID) const;
    TFixedStringVar& GetFixedStringVar(int ID) const;
    TDynamicStringVar& GetDynamicStringVar(int ID) const;
    TDateVar& GetDateVar(int ID) const;

    FileUtils::TFileName GetFileName() const;
    FileUtils::TFileName GetStudyFileName() const;
    // Empty when none of Outputs is this study's own file; else the refusal naming the first that
    // is (by identity: through a link or a second hard link too). Every export asks before it
    // writes anything: it would replace the study it reads by its own export.
    std::string OwnFileRefusal(const std::vector<FileUtils::TFileName>& Outputs) const;
    int GetVersion() const;

    bool HasProgramSpecificData(const std::string& ID, int ReaderVersion, int MinimumVersion);
    Memory::TShared<FileUtils::TDataBuffer> GetProgramSpecificData(const std::string& ID);

    void SetActiveLang(const std::string& LangCode);
    bool IsDefaultLanguage() const;
    std::string GetLanguage() const;
    std::string GetDefaultLang() const;
    bool ContainsLang(const std::string& LangCode) const;
    int LangCount() const;
    std::string GetLang(int Index) const;

    Memory::TShared<Progress::TProgress> GetProgress() const;

    PalvoroImpl::TStudyImpl* GetImpl() { return MImpl.get(); }
    const PalvoroImpl::TStudyImpl* GetImpl() const { return MImpl.get(); }

    // Probes. The first four open the file for reading, letting others read, and close it again.
    static bool IsStudy(const FileUtils::TFileName& FileName);
    // These three require a file that IsStudy accepts (an internal error otherwise).
    static bool ValidateStudyFileSize(const FileUtils::TFileName& FileName);
    static int GetStudyStatus(const FileUtils::TFileName& FileName);
    static bool CompatibleStudyVersion(const FileUtils::TFileName& FileName);
    // True when the file cannot be opened as a study opened with ReadOnly needs.
    static bool IsStudyOpen(const FileUtils::TFileName& FileName, bool ReadOnly);
    // Why IsStudyOpen answers true: EWOULDBLOCK while another program holds the file, else the
    // system's error of the open (EACCES for a file the user may not read); 0 when it answers
    // false. Only EWOULDBLOCK means the file is open in another program.
    static int StudyOpenError(const FileUtils::TFileName& FileName, bool ReadOnly);

    // Whether the study's file is no longer the file that was opened (a study opened read-only:
    // another program rewrote it in place or put another file at its name, or it can no longer be
    // read); from then on every read of it raises FileUtils::EFileChanged. One fstat and one stat;
    // what was read before stays as it was read.
    bool FileChanged() const;

private:
    std::unique_ptr<PalvoroImpl::TStudyImpl> MImpl;
};

} // namespace Palvoro
