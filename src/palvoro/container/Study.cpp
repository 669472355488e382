/*
 * Forwards the calls on an open study to the TStudyImpl it owns, so users of the handle do not
 * depend on the implementation. Variable lookups take two steps: the implementation finds the
 * dataset that holds the ID, and that dataset hands out the variable. The static probes need no
 * study object; they either open the file for a single check or pass its name on.
 */
#include "palvoro/container/Study.h"

#include "fileutils/File.h"
#include "fileutils/FileUtils.h"
#include "palvoro/container/Dataset.h"
#include "palvoro/container/impl/StudyImpl.h"

namespace Palvoro {

// The implementation receives this handle while MImpl is still unset, so it may keep the pointer
// but must not call back through it during its own construction. If it throws, no study exists and
// the destructor does not run.
TStudy::TStudy(const FileUtils::TFileName& FileName, bool ReadOnly)
    : MImpl(std::make_unique<PalvoroImpl::TStudyImpl>(this, FileName, ReadOnly))
{
}

TStudy::TStudy(std::unique_ptr<FileUtils::TFile> File)
    : MImpl(std::make_unique<PalvoroImpl::TStudyImpl>(this, std::move(File)))
{
}

// Defaulted here and not in the header, because destroying MImpl needs the complete TStudyImpl,
// which the header only declares.
TStudy::~TStudy() = default;

bool TStudy::Save()
{
    return MImpl->Save();
}

TDocumentDescription& TStudy::GetDocumentDescription()
{
    return MImpl->GetDocumentDescription();
}

// Constness does not pass through the unique_ptr: both overloads call the same methods of a
// non-const TStudyImpl, and only the return type keeps a const caller from making changes.
const TDocumentDescription& TStudy::GetDocumentDescription() const
{
    return MImpl->GetDocumentDescription();
}

TStudyDescription& TStudy::GetStudyDescription()
{
    return MImpl->GetStudyDescription();
}

const TStudyDescription& TStudy::GetStudyDescription() const
{
    return MImpl->GetStudyDescription();
}

TOtherMaterials& TStudy::GetOtherMaterials()
{
    return MImpl->GetOtherMaterials();
}

const TOtherMaterials& TStudy::GetOtherMaterials() const
{
    return MImpl->GetOtherMaterials();
}

TVarGroups& TStudy::GetVarGroups()
{
    return MImpl->GetVarGroups();
}

const TVarGroups& TStudy::GetVarGroups() const
{
    return MImpl->GetVarGroups();
}

TExternalResources& TStudy::GetExternalResources()
{
    return MImpl->GetExternalResources();
}

const TExternalResources& TStudy::GetExternalResources() const
{
    return MImpl->GetExternalResources();
}

int TStudy::DatasetCount() const
{
    return MImpl->DatasetCount();
}

TDataset& TStudy::GetDataset(int ID)
{
    return MImpl->GetDataset(ID);
}

const TDataset& TStudy::GetDataset(int ID) const
{
    return MImpl->GetDataset(ID);
}

TDataset& TStudy::GetDatasetAtIndex(int Index)
{
    return MImpl->GetDatasetAtIndex(Index);
}

const TDataset& TStudy::GetDatasetAtIndex(int Index) const
{
    return MImpl->GetDatasetAtIndex(Index);
}

bool TStudy::ContainsDataset(int ID) const
{
    return MImpl->ContainsDataset(ID);
}

bool TStudy::ContainsVar(int ID) const
{
    return MImpl->ContainsVar(ID);
}

// The text passed along names the lookup, and each typed getter passes its own; a new getter
// should do the same.
TVariable& TStudy::GetVar(int ID)
{
    return MImpl->GetVarDataset(ID, "TStudyImpl::GetVar").GetVar(ID);
}

const TVariable& TStudy::GetVar(int ID) const
{
    return MImpl->GetVarDataset(ID, "TStudyImpl::GetVar").GetVar(ID);
}

// The kind is not checked here: the dataset is found by ID alone, and the demand for a numeric
// variable passes on to its typed getter.
TNumericVar& TStudy::GetNumericVar(int ID)
{
    return MImpl->GetVarDataset(ID, "TStudyImpl::GetNumericVar").GetNumericVar(ID);
}

const TNumericVar& TStudy::GetNumericVar(int ID) const
{
    return MImpl->GetVarDataset(ID, "TStudyImpl::GetNumericVar").GetNumericVar(ID);
}

// Gives a changeable variable even from a const study, so a const reference to the study does not
// protect its string and date variables.
TFixedStringVar& TStudy::GetFixedStringVar(int ID) const
{
    return MImpl->GetVarDataset(ID, "TStudyImpl::GetFixedStringVar").GetFixedStringVar(ID);
}

TDynamicStringVar& TStudy::GetDynamicStringVar(int ID) const
{
    return MImpl->GetVarDataset(ID, "TStudyImpl::GetDynamicStringVar").GetDynamicStringVar(ID);
}

TDateVar& TStudy::GetDateVar(int ID) const
{
    return MImpl->GetVarDataset(ID, "TStudyImpl::GetDateVar").GetDateVar(ID);
}

FileUtils::TFileName TStudy::GetFileName() const
{
    return MImpl->GetFileName();
}

FileUtils::TFileName TStudy::GetStudyFileName() const
{
    return MImpl->GetStudyFileName();
}

std::string TStudy::OwnFileRefusal(const std::vector<FileUtils::TFileName>& Outputs) const
{
    return MImpl->OwnFileRefusal(Outputs);
}

int TStudy::GetVersion() const
{
    return MImpl->GetVersion();
}

bool TStudy::HasProgramSpecificData(const std::string& ID, int ReaderVersion, int MinimumVersion)
{
    return MImpl->HasProgramSpecificData(ID, ReaderVersion, MinimumVersion);
}

Memory::TShared<FileUtils::TDataBuffer> TStudy::GetProgramSpecificData(const std::string& ID)
{
    return MImpl->GetProgramSpecificData(ID);
}

void TStudy::SetActiveLang(const std::string& LangCode)
{
    MImpl->SetActiveLang(LangCode);
}

bool TStudy::IsDefaultLanguage() const
{
    return MImpl->IsDefaultLanguage();
}

std::string TStudy::GetLanguage() const
{
    return MImpl->GetLanguage();
}

std::string TStudy::GetDefaultLang() const
{
    return MImpl->GetDefaultLang();
}

bool TStudy::ContainsLang(const std::string& LangCode) const
{
    return MImpl->ContainsLang(LangCode);
}

int TStudy::LangCount() const
{
    return MImpl->LangCount();
}

std::string TStudy::GetLang(int Index) const
{
    return MImpl->GetLang(Index);
}

Memory::TShared<Progress::TProgress> TStudy::GetProgress() const
{
    return MImpl->GetProgress();
}

bool TStudy::IsStudy(const FileUtils::TFileName& FileName)
{
    // A folder, a pipe or a device is no study; opening one would only raise.
    if (!FileUtils::IsRegularFile(FileName))
        return false;
    FileUtils::TFile file(FileName, FileUtils::TFile::READ, FileUtils::TFile::SHARE_READ);
    return PalvoroImpl::StudyProbes::IsStudy(file);
}

// Opens the name without the regular-file test that IsStudy makes, one more reason to call IsStudy
// first.
bool TStudy::ValidateStudyFileSize(const FileUtils::TFileName& FileName)
{
    FileUtils::TFile file(FileName, FileUtils::TFile::READ, FileUtils::TFile::SHARE_READ);
    return PalvoroImpl::StudyProbes::ValidateStudyFileSize(file);
}

int TStudy::GetStudyStatus(const FileUtils::TFileName& FileName)
{
    FileUtils::TFile file(FileName, FileUtils::TFile::READ, FileUtils::TFile::SHARE_READ);
    return PalvoroImpl::StudyProbes::GetStudyStatus(file);
}

bool TStudy::CompatibleStudyVersion(const FileUtils::TFileName& FileName)
{
    FileUtils::TFile file(FileName, FileUtils::TFile::READ, FileUtils::TFile::SHARE_READ);
    return PalvoroImpl::StudyProbes::CompatibleStudyVersion(file);
}

// Takes the name and not an open file, since the question is whether the open itself would work.
// ReadOnly must be the value later given to the constructor, or the answer is about a different
// kind of open.
bool TStudy::IsStudyOpen(const FileUtils::TFileName& FileName, bool ReadOnly)
{
    return PalvoroImpl::StudyProbes::IsStudyOpen(FileName, ReadOnly);
}

// Explains an answer of IsStudyOpen only when given the same ReadOnly.
int TStudy::StudyOpenError(const FileUtils::TFileName& FileName, bool ReadOnly)
{
    return PalvoroImpl::StudyProbes::StudyOpenError(FileName, ReadOnly);
}

// Needs an open study, unlike the probes above, as it compares against the file this study opened.
bool TStudy::FileChanged() const
{
    return MImpl->FileChanged();
}

} // namespace Palvoro
