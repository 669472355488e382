#pragma once
// The dataset object behind Jovstat::TDataset: the open file, its header, its address table, the
// variable index records, the variables (made on first use) and the metadata parts (loaded on
// first use), with the status byte that tells whether the file on disk is consistent.
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/CopyProtected.h"
#include "fileutils/FileName.h"
#include "fileutils/StoredPart.h"
#include "jovstat/Dataset.h"
#include "jovstat/ItemLevelMetadata.h"
#include "jovstat/VarGroups.h"
#include "jovstat/impl/Conventions.h"
#include "jovstat/impl/DescriptionsImpl.h"

namespace FileUtils {
class TDataBuffer;
class TFile;
} // namespace FileUtils

namespace XML {
class TElement;
struct TTakenChildren;
}

namespace JovstatImpl {

class TAddressTable;
class TExtendedDatasetInfo;

namespace Status {
constexpr std::int32_t Saved = 0;
constexpr std::int32_t Modified = 1;
constexpr std::int32_t Updating = 2;
constexpr std::int32_t DataChanged = 3;
constexpr std::int32_t MetadataChanged = 4;
constexpr std::int32_t BothChanged = 5;
} // namespace Status

// The status a stored byte stands for: every unknown value reads as updating (corrupt).
std::int32_t StatusOfByte(std::int32_t Byte);

class TDatasetImpl : public TCopyProtected, public FileUtils::ABlockStore, public TDescriptionOwner {
public:
    TDatasetImpl(Jovstat::TDataset* Owner, const FileUtils::TFileName& FileName, bool ReadOnly);
    TDatasetImpl(Jovstat::TDataset* Owner, const FileUtils::TFileName& FileName, std::int32_t Type);
    TDatasetImpl(Jovstat::TDataset* Owner, std::unique_ptr<FileUtils::TFile> File, std::int32_t Type);
    ~TDatasetImpl() override;

    [[noreturn]] void InvalidOp(const std::string& Message) const;

    // WriteTable false: a save on the way (a write window that moves on), which leaves a deferred
    // block table for the next full save.
    bool Save(bool WriteTable = true);
    void WriteTableOnSave();
    bool DropEmptyParts();
    void ClearModified();

    Jovstat::TDataset& GetOwner() const { return *MOwner; }
    FileUtils::TFile& GetFile() override { return *MFile; }
    const FileUtils::TFile& GetFile() const { return *MFile; }
    FileUtils::TFileName GetFileName() const { return MFileName; }
    std::int32_t GetType() const { return MType; }
    std::int32_t GetStatus() const { return MStatus; }
    bool IsModified() const { return MModified; }
    bool IsReadOnly() const { return MReadOnly; }
    void CheckNotReadOnly() const;
    const FileUtils::TDataBuffer& GetHeader() const { return *MHeader; }
    const TAddressTable& GetAddressTable() const { return *MAddressTable; }

    // Status rules.
    void MarkModified();
    void MarkDataChanged();
    void MarkMetadataChanged();
    void WriteStatus();
    void SetStatus(std::int32_t Status);

    void BeginUpdate();
    void EndUpdate();
    // Ends the address table's update but keeps the status "updating" while the caller writes
    // the blocks it reserved; returns the status to restore afterwards.
    std::int32_t CommitUpdate();
    void CancelUpdate();
    bool IsUpdating() const;

    // Block services. GetBlock refuses an ID the file does not hold, or a block over the header,
    // as a damaged file.
    FileUtils::TBlockInfo GetBlock(std::int32_t ID) const override;
    // The block of a text named by a column entry: null for an ID the file does not hold; a block
    // over the header raises as in GetBlock. Hint as in FileUtils::TBlockManager::FindBlock.
    const FileUtils::TBlockInfo* FindTextBlock(std::int32_t ID, std::size_t& Hint) const;
    // GetBlock, trying Hint first.
    FileUtils::TBlockInfo GetBlock(std::int32_t ID, std::size_t& Hint) const;
    std::int32_t InsertDataBlock(std::int32_t Size) override;
    std::int32_t InsertDataBlock(std::int32_t BeforeID, std::int32_t Size);
    bool InsertDataBlocks(std::int32_t BeforeID, const std::vector<std::int64_t>& Sizes, std::vector<std::int32_t>& IDs);
    void EraseDataBlock(std::int32_t ID) override;
    void EmptyPartWithoutBlock() override;
    void EraseDataBlocks(const std::vector<std::int32_t>& IDs);
    bool ChangeBlockSize(std::int32_t ID, std::int32_t Size) override;
    bool ChangeBlockSizes(const std::vector<std::int32_t>& IDs, const std::vector<std::int64_t>& Sizes);
    void EraseDeletedBlocks();
    std::unique_ptr<XML::TElement> ReadXMLBlock(std::int32_t ID) const;
    // With the children Taken names handed to its taker as they are read.
    std::unique_ptr<XML::TElement> ReadXMLBlock(std::int32_t ID, const XML::TTakenChildren& Taken) const;
    // How many variables have read their categories from the file: the costly part of a
    // variable, which an export reads only for the variables it writes.
    std::int32_t CategoryBlocksRead() const { return MCategoryBlocksRead; }
    void CountCategoryBlockRead() { ++MCategoryBlocksRead; }
    // The bytes of a text block (labels, dynamic-string values).
    std::string ReadTextBlock(std::int32_t ID) const;

    // A buffer of at least Size bytes, reused by the bulk reads of the columns so that reading
    // column after column does not allocate and fault in fresh memory each time.
    std::uint8_t* Scratch(std::int64_t Size);

    // Records.
    FileUtils::TDataBuffer& GetVarIndexBuffer(std::int32_t Index) const;
    bool SaveVarIndexBuffer(std::int32_t Index);
    void SaveVarIndexBuffers();

    // Variables.
    bool AddVariables(const std::vector<Jovstat::TNewVarInfo>& List, bool Fill);
    // Asserts a name, and refuses one a variable has already.
    void CheckVirtualName(const std::string& Name);
    void AddVirtualVariable(const std::string& Name, std::unique_ptr<Jovstat::TVariable> Variable);
    bool ContainsVirtualVariable(const std::string& Name) const;
    bool ContainsVariable(const std::string& Name);
    std::int32_t GetVariableCount() const { return static_cast<std::int32_t>(MVariableIndices.size()); }
    std::int32_t GetVariableIndex(const std::string& Name);
    void CheckVariableIndex(std::int32_t Index) const;
    Jovstat::TVariable& GetVariable(std::int32_t Index);
    Jovstat::TVariable& GetVariable(const std::string& Name);
    Jovstat::TNumericVariable& GetNumericVariable(std::int32_t Index);
    Jovstat::TNumericVariable& GetNumericVariable(const std::string& Name);
    Jovstat::TFixedStringVariable& GetFixedStringVariable(std::int32_t Index);
    Jovstat::TFixedStringVariable& GetFixedStringVariable(const std::string& Name);
    Jovstat::TDynamicStringVariable& GetDynamicStringVariable(std::int32_t Index);
    Jovstat::TDynamicStringVariable& GetDynamicStringVariable(const std::string& Name);
    Jovstat::TDateVariable& GetDateVariable(std::int32_t Index);
    Jovstat::TDateVariable& GetDateVariable(const std::string& Name);
    std::string NewVariableName(std::int32_t N, const std::set<std::string>& Taken);
    // Carries a stored variable's new name into the name index and the references to it.
    void RenameVariable(const std::string& OldName, const std::string& NewName);
    // Weights of the dataset, and the helpers both levels share.
    void SetWeightVariables(const std::set<std::string>& Names);
    std::set<std::string> GetWeightVariables();
    void RenameWeightReferences(const std::string& OldName, const std::string& NewName);
    // Raises unless every named variable counts at least one use as a weight.
    void CheckWeightCounts(const std::set<std::string>& Names);
    void ReleaseWeightVariables(const std::set<std::string>& Names);
    void UseWeightVariables(const std::set<std::string>& Names);

    // Cases.
    bool InsertCases(std::int32_t At, std::int32_t Count, bool Init);
    std::int32_t GetCaseCount() const { return MCaseCount; }
    std::int32_t GetCaseCapacity() const { return MCaseCapacity; }
    bool SetCaseCapacity(std::int32_t Capacity);
    void CheckCaseIndex(std::int32_t Index) const;
    bool DropVarBuffers(bool SkipDynamicStrings);

    // Metadata parts.
    Jovstat::TDocumentDescription& GetDocumentDescription();
    Jovstat::TStudyDescription& GetStudyDescription();
    Jovstat::TFileDescription& GetFileDescription();
    Jovstat::TOtherMaterials& GetOtherMaterials();
    // The description blocks' change notices: the block is written at the next save.
    void DocumentDescriptionChanged() override;
    void StudyDescriptionChanged() override;
    void FileDescriptionChanged() override;
    void OtherMaterialsChanged() override;
    Jovstat::TVarGroups& GetVarGroups();
    TExtendedDatasetInfo& GetExtendedDatasetInfo();
    Jovstat::TItemLevelMetadata& GetItemLevelMetadata();
    void VarGroupsChanged();
    void ExtendedDatasetInfoChanged();

    // Dataset-level references to variables, kept in the extended dataset information.
    void SetDefaultMapVariable(const std::string& Name);
    std::string GetDefaultMapVariable();
    void SetJackKnifeZone(const std::string& Name);
    void SetJackKnifeRep(const std::string& Name);
    void SetJackKnifeWeight(const std::string& Name);
    std::string GetJackKnifeZone();
    std::string GetJackKnifeRep();
    std::string GetJackKnifeWeight();

    // Case documentation, read-only.
    std::string GetCaseDocumentation(std::int32_t CaseIndex);

    // Cube groups.
    std::int32_t GetMeasureVariableCount();
    Jovstat::TMeasureVariable& GetMeasureVariable(std::int32_t Index);

private:
    struct TPart {
        const char* Element;
        std::int32_t HeaderOffset;
        FileUtils::TStoredPart Block;
    };
    enum { VarGroups, DocumentDescription, StudyDescription, FileDescription, OtherMaterials, ExtendedDatasetInfo,
           PartCount };

    void Open(const FileUtils::TFileName& FileName, bool ReadOnly);
    void Create(const FileUtils::TFileName& FileName, std::int32_t Type);
    void Create(std::unique_ptr<FileUtils::TFile> File, std::int32_t Type);
    // A new dataset's first content in MFile; on failure the file is closed, what was written stays.
    void Fill(std::int32_t Type);
    std::string QuotedName() const;
    void WriteHeader();
    void ReadHeaderFields();
    void ReadVars();
    bool ConvertToCurrentVersion();
    void WritePreamble();
    void CreateHeader();

    // The prepare phase of a save: false when a block cannot be had. OnTheWay: a save on the way.
    bool PrepareAll(bool OnTheWay);
    bool SaveSteps(bool WriteTable);
    // The deferred block table, written before the file is marked saved.
    void WriteStaleTable();
    // The element read from a part's block, null when the file has none.
    std::unique_ptr<XML::TElement> ReadPartElement(std::int32_t Which);
    void DescriptionChanged(std::int32_t Which);
    bool PreparePart(TPart& Part);
    // The element a changed part saves, or null; false when the part is not loaded.
    bool SaveElementOf(TPart& Part, const XML::TElement*& Element);
    void DropParts();
    void CommitPart(TPart& Part);

    void LoadCaseDocumentation();
    void BuildMeasureVariables();
    void DropMeasureVariables();
    void LoadVar(std::int32_t Index);
    void BuildVarNameIndex();
    void DropVariables();
    std::int32_t VarClassOf(std::int32_t Index) const;
    void InitVariableCases(std::int32_t Index, std::int32_t At, std::int32_t Count);
    void MoveCases(std::int32_t From, std::int32_t To, std::int32_t Count);

    Jovstat::TDataset* MOwner;
    std::int32_t MType = 0;
    std::int32_t MFormatVersion = 0;
    std::int32_t MStatus = Status::Saved;
    std::int32_t MSavedStatus = Status::Saved;
    bool MReadOnly = false;
    bool MModified = false;
    // Set by WriteTableOnSave: a file being filled.
    bool MFilling = false;
    // While a save on the way of a file being filled prepares a variable's label, documentation
    // and extended information: an empty one takes an identifier all the same.
    bool MEmptyPartsTakeIdentifiers = false;
    FileUtils::TFileName MFileName;
    std::unique_ptr<FileUtils::TFile> MFile;
    std::int32_t MCategoryBlocksRead = 0;
    std::unique_ptr<FileUtils::TDataBuffer> MHeader;
    std::unique_ptr<TAddressTable> MAddressTable;

    std::int32_t MStoredHeaderSize = 66;
    std::int32_t MRecordSize = 130;
    std::int32_t MStoredRecordSize = 130;
    std::vector<std::unique_ptr<FileUtils::TDataBuffer>> MVariableIndices;
    std::int32_t MVariableIndicesID = 0;
    std::vector<std::unique_ptr<Jovstat::TVariable>> MVariables;
    std::map<std::string, std::int32_t> MNameIndex;
    bool MNameIndexBuilt = false;
    std::map<std::string, std::unique_ptr<Jovstat::TVariable>> MVirtualVariables;

    TPart MParts[PartCount] = {{"VarGroups", Header::VarGroups, {}},
                               {"DocDesc", Header::DocumentDescription, {}},
                               {"StudyDesc", Header::StudyDescription, {}},
                               {"FileDesc", Header::FileDescription, {}},
                               {"OtherMaterials", Header::OtherMaterials, {}},
                               {"ExtDatasetInfo", Header::ExtendedDatasetInfo, {}}};
    // The parts, each with fields of its own; their blocks are those of their MParts entries.
    std::unique_ptr<Jovstat::TVarGroups> MVarGroups;
    std::unique_ptr<TExtendedDatasetInfo> MExtendedDatasetInfo;
    std::unique_ptr<Jovstat::TDocumentDescription> MDocumentDescription;
    std::unique_ptr<Jovstat::TStudyDescription> MStudyDescription;
    std::unique_ptr<Jovstat::TFileDescription> MFileDescription;
    std::unique_ptr<Jovstat::TOtherMaterials> MOtherMaterials;

    std::int32_t MCaseDocumentationID = 0;
    std::unique_ptr<std::map<std::int32_t, std::string>> MCaseDocumentation;

    std::vector<std::unique_ptr<Jovstat::TMeasureVariable>> MMeasureVariables;
    bool MMeasureVariablesBuilt = false;

    std::vector<std::uint8_t> MScratch;

    std::int32_t MCaseCapacity = 0;
    std::int32_t MCaseCount = 0;
};

} // namespace JovstatImpl
