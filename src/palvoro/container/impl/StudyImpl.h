#pragma once
// The root of the study model: the open study file with its two headers and address table, the
// datasets, the top-level metadata sections (read from their compressed XML blocks on first
// use), the program-specific data, and the answers to every model object's language questions.
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/CopyProtected.h"
#include "core/Memory.h"
#include "fileutils/BlockManager.h"
#include "core/Progress.h"
#include "fileutils/DataBuffer.h"
#include "fileutils/FileName.h"

namespace FileUtils {
class TFile;
}

namespace XML {
class TElement;
struct TTakenChildren;
}

namespace Palvoro {
class TDataset;
class TDocumentDescription;
class TExternalResources;
class TOtherMaterials;
class TStudy;
class TStudyDescription;
class TVarGroups;
}

namespace PalvoroImpl {

class TAddressTable;
class TExtendedStudyInfo;
class TStudyVarGroupsOwner;

// The probes a caller runs before it opens a study; each works on an open file and never throws
// for damaged content.
namespace StudyProbes {
// At least the main header, starting with the magic and carrying the signature.
bool IsStudy(FileUtils::TFile& File);
// The recorded size is 0 or the real size. The file must be a study.
bool ValidateStudyFileSize(FileUtils::TFile& File);
// The status byte; 2 for any value this system does not know, and for a second header that is
// shorter than its fields or does not lie inside the file. The file must be a study.
int GetStudyStatus(FileUtils::TFile& File);
// Format version above 200400, compatibility byte 0, required reader version at most 200801;
// false for a second header that cannot be read. The file must be a study.
bool CompatibleStudyVersion(FileUtils::TFile& File);
// True when the file cannot be opened with the access and sharing a study opened so needs.
bool IsStudyOpen(const FileUtils::TFileName& FileName, bool ReadOnly);
// Palvoro::TStudy::StudyOpenError: why IsStudyOpen answers true, 0 when it answers false.
int StudyOpenError(const FileUtils::TFileName& FileName, bool ReadOnly);
} // namespace StudyProbes

class TStudyImpl : public TCopyProtected {
public:
    // Opens the study; the checks run in the order the probes do. Broken preconditions (a file
    // the probes would refuse) are internal errors; damaged content is Palvoro::EInvalidFile.
    TStudyImpl(Palvoro::TStudy* Owner, const FileUtils::TFileName& FileName, bool ReadOnly);
    // Opens the study in File, writable, which it takes: the file is never opened by its name.
    TStudyImpl(Palvoro::TStudy* Owner, std::unique_ptr<FileUtils::TFile> File);
    // A writable study saves its changes first. A destructor cannot report a failure, so callers
    // that must know whether the changes reached the file call Save before.
    ~TStudyImpl() override;

    // File and headers.
    FileUtils::TFile& GetFile() { return *MFile; }
    const FileUtils::TFile& GetFile() const { return *MFile; }
    FileUtils::TFileName GetFileName() const { return MFileName; }
    FileUtils::TFileName GetStudyFileName() const;
    // Palvoro::TStudy::FileChanged.
    bool FileChanged() const;
    // Palvoro::TStudy::OwnFileRefusal; for the exports that reach the study through a part of it.
    std::string OwnFileRefusal(const std::vector<FileUtils::TFileName>& Outputs) const;
    std::int32_t GetVersion() const { return MVersion; }
    bool IsReadOnly() const { return MReadOnly; }
    // The status byte these flags give; 2 while an invalidating operation is open.
    std::uint8_t GetStatus() const;
    void SetModified();
    void SetMetadataModified();
    // A changed case value waits in a variable's window: the file has unsaved data.
    void SetUnsavedData();
    void IncInvalid();
    void DecInvalid();

    // Blocks. Identifiers read from the file must name a block of the address table; one that
    // does not is a damaged file.
    FileUtils::TBlockInfo GetBlock(std::int32_t ID) const;
    std::int32_t InsertDataBlock(std::int32_t Size);
    bool InsertDataBlocks(const std::vector<std::int64_t>& Sizes, std::vector<std::int32_t>& IDs);
    void EraseDataBlock(std::int32_t ID);
    void EraseDataBlocks(const std::vector<std::int32_t>& IDs);
    bool ChangeBlockSize(std::int32_t ID, std::int32_t Size);
    bool ChangeBlockSizes(const std::vector<std::int32_t>& IDs, const std::vector<std::int64_t>& Sizes);
    // The element of a compressed XML block, owned by the caller.
    std::unique_ptr<XML::TElement> ReadXMLBlock(std::int32_t ID) const;
    // With the children Taken names handed to its taker as they are read.
    std::unique_ptr<XML::TElement> ReadXMLBlock(std::int32_t ID, const XML::TTakenChildren& Taken) const;

    // The update bracket around block changes of a writable study.
    void BeginUpdate();
    void EndUpdate();
    void CancelUpdate();
    bool IsUpdating() const;

    // Saves every change of a writable study in two phases: inside one update each changed part
    // gets a block of its size, after it each part writes into its block. False when a block
    // cannot be had; the file then has its old layout, content and size again. A failure of the
    // file while blocks move or parts write raises; the file then stays marked INVALID, and the
    // study makes no further save.
    bool Save();
    // Whether a save or another write failed part-way. The study then writes nothing more, so
    // the file keeps what the failure left: the INVALID mark, or its old content and status.
    bool WriteFailed() const { return MWriteFailed; }
    // Writes bytes into a block (a case window going back into its column, a text into its
    // block), with the file marked INVALID while they go. False when the file refuses them; the
    // file then stays marked. After any failed write it writes nothing and answers false.
    bool WriteData(std::int64_t Position, const void* Bytes, std::int64_t n);

    // Datasets.
    int DatasetCount() const { return static_cast<int>(MDatasets.size()); }
    Palvoro::TDataset& GetDatasetAtIndex(int Index);
    const Palvoro::TDataset& GetDatasetAtIndex(int Index) const;
    int GetDatasetIndex(int ID) const;
    Palvoro::TDataset& GetDataset(int ID);
    const Palvoro::TDataset& GetDataset(int ID) const;
    bool ContainsDataset(int ID) const;
    FileUtils::TDataBuffer& GetDatasetIndexBuffer(int Index);
    void SaveDatasetIndexBuffer(int Index);

    // Variables across datasets.
    bool ContainsVar(int ID) const;
    // The dataset that holds the variable, searched in dataset order; an ID that no dataset holds
    // is an internal error raised in the name of Function.
    Palvoro::TDataset& GetVarDataset(int ID, const char* Function) const;

    // Sections, loaded on first use.
    // Loading changes only the root's own caches, so the const forms of the handle load too.
    Palvoro::TVarGroups& GetVarGroups() const;
    Palvoro::TExternalResources& GetExternalResources() const;
    Palvoro::TDocumentDescription& GetDocumentDescription() const;
    Palvoro::TStudyDescription& GetStudyDescription() const;
    Palvoro::TOtherMaterials& GetOtherMaterials() const;
    TExtendedStudyInfo& GetExtendedStudyInfo() const;
    // Whether a section has been loaded, and whether it changed since.
    bool IsVarGroupsLoaded() const { return MVarGroups.Object != nullptr; }
    bool IsExternalResourcesLoaded() const { return MExternalResources.Object != nullptr; }
    bool IsDocumentDescriptionLoaded() const { return MDocumentDescription.Object != nullptr; }
    bool IsStudyDescriptionLoaded() const { return MStudyDescription.Object != nullptr; }
    bool IsOtherMaterialsLoaded() const { return MOtherMaterials.Object != nullptr; }
    bool IsExtendedStudyInfoLoaded() const { return MExtendedStudyInfo.Object != nullptr; }
    // Replaces a whole section by one read from Element, named as the section's root element
    // ("VarGroups", "ExternalResources", "DocDesc", "StudyDesc", "OtherMaterials",
    // "ExtStudyInfo"), and marks it changed; references to the old section object become
    // invalid. This is how a study is given content that its section readers cannot set field
    // by field. The study must be writable.
    void SetSectionElement(std::unique_ptr<XML::TElement> Element);

    // Change notices of the sections.
    void VarGroupsChanged();
    void ExternalResourcesChanged();
    void DocumentDescriptionChanged();
    void StudyDescriptionChanged();
    void OtherMaterialsChanged();

    // Program-specific data.
    bool HasProgramSpecificData(const std::string& ID, std::int32_t ReaderVersion, std::int32_t MinimumVersion);
    Memory::TShared<FileUtils::TDataBuffer> GetProgramSpecificData(const std::string& ID);

    // Languages, answered from the extended study information.
    bool IsDefaultLanguage() const;
    std::string GetLanguage() const;
    bool UseDefaultLanguageFallback() const;
    std::string GetDefaultLang() const;
    bool ContainsLang(const std::string& LangCode) const;
    int LangCount() const;
    std::string GetLang(int Index) const;
    void SetActiveLang(const std::string& LangCode);

    Memory::TShared<Progress::TProgress> GetProgress() const { return MProgress; }
    Palvoro::TStudy* GetHandle() const { return MHandle; }

private:
    // One top-level section: the object (null until loaded), the block it was read from, the
    // block the running save stores, whether it changed, and the compressed text a save prepared.
    template <typename T>
    struct TSection {
        std::unique_ptr<T> Object;
        std::int32_t ID = 0;
        std::int32_t NewID = 0;
        bool Changed = false;
        std::string Pending;
    };

    template <typename T, typename TGet>
    bool PrepareSection(TSection<T>& Section, TGet GetElement);
    template <typename T>
    void CommitSection(TSection<T>& Section, std::int32_t Offset);
    bool PrepareSections();
    void CommitSections();
    bool SaveSteps(bool& Cancelled);

    void OpenFile(bool ReadOnly);
    // Raises Palvoro::EStudyNotOpened: Error as StudyOpenError gives it, Failure the file's own
    // words where it is 0.
    [[noreturn]] void NotOpened(int Error, const std::string& Failure) const;
    // Reads and checks the open file's headers, address table and datasets.
    void Load();
    void ReadHeaders();
    void ReadAddressTable();
    void ReadDatasets();
    void WriteHeaders();
    void BuildDatasetIDTable() const;
    void ReadPSD();
    std::int32_t SectionID(std::int32_t Offset) const;
    void LoadVarGroups() const;
    void LoadExternalResources() const;
    void LoadDocumentDescription() const;
    void LoadStudyDescription() const;
    void LoadOtherMaterials() const;
    void LoadExtendedStudyInfo() const;
    std::string QuotedName() const;

    Palvoro::TStudy* MHandle;
    FileUtils::TFileName MFileName;
    Memory::TShared<Progress::TProgress> MProgress;
    std::unique_ptr<FileUtils::TFile> MFile;
    std::unique_ptr<FileUtils::TDataBuffer> MMainHeader;
    std::unique_ptr<FileUtils::TDataBuffer> MSecondHeader;
    std::unique_ptr<TAddressTable> MAddressTable;
    // The table index of the block GetBlock found last: texts of consecutive cases have
    // consecutive blocks, so the next lookup usually needs no search.
    mutable std::size_t MBlockHint = 0;

    bool MReadOnly = false;
    bool MModified = false;
    bool MUnsavedData = false;
    bool MUnsavedMetaData = false;
    std::int32_t MInvalidCounter = 0;
    bool MWriteFailed = false;
    // A change was noticed since the open or the last save.
    bool MSaveNeeded = false;
    std::int32_t MVersion = 0;
    // The stored entry size of the dataset index, and the size every entry is held with.
    std::int32_t MDatasetEntrySize = 0;
    std::int32_t MIndexRecordSize = 0;

    std::int32_t MDatasetIndicesID = 0;
    std::vector<std::unique_ptr<FileUtils::TDataBuffer>> MDatasetIndices;
    std::vector<std::unique_ptr<Palvoro::TDataset>> MDatasets;
    mutable std::map<int, int> MDatasetIDTable;
    mutable bool MDatasetIDTableBuilt = false;

    std::unique_ptr<TStudyVarGroupsOwner> MVarGroupsOwner;
    // Loaded on first use, which may come through a const path.
    mutable TSection<Palvoro::TVarGroups> MVarGroups;
    mutable TSection<Palvoro::TExternalResources> MExternalResources;
    mutable TSection<Palvoro::TDocumentDescription> MDocumentDescription;
    mutable TSection<Palvoro::TStudyDescription> MStudyDescription;
    mutable TSection<Palvoro::TOtherMaterials> MOtherMaterials;
    mutable TSection<TExtendedStudyInfo> MExtendedStudyInfo;

    std::int32_t MPSDIndicesID = 0;
    bool MPSDLoaded = false;
    std::vector<std::unique_ptr<FileUtils::TDataBuffer>> MPSDIndices;
    std::map<std::string, int> MPSDIDTable;

    // Set by no operation of this system; GetStudyFileName falls back to the open file's name.
    FileUtils::TFileName MStudyFileName;
};

} // namespace PalvoroImpl
