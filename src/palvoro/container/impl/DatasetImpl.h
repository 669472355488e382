#pragma once
// One dataset of a study: its entry of the study's dataset index, the records of its variable
// index (read whole when the study opens), its file description and its extended dataset
// information (read on first use), and the language questions it passes up to the study.
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/CopyProtected.h"

namespace FileUtils {
class TDataBuffer;
}

namespace XML {
class TElement;
}

namespace Palvoro {
class TDataset;
class TDateVar;
class TDynamicStringVar;
class TFileDescription;
class TFixedStringVar;
class TItemLevelMetadata;
class TNumericVar;
class TVariable;
}

namespace PalvoroImpl {

class TExtendedDatasetInfo;
class TStudyImpl;

class TDatasetImpl : public TCopyProtected {
public:
    // Reads entry Index of the study's dataset index and the whole variable index. DatasetIDs and
    // VarIDs collect the identifiers of the datasets read so far, so duplicates across the study
    // are refused.
    TDatasetImpl(TStudyImpl* Owner, int Index, std::set<int>& DatasetIDs, std::set<int>& VarIDs);
    ~TDatasetImpl() override;

    virtual bool IsDefaultLanguage() const;
    virtual std::string GetLanguage() const;
    virtual bool UseDefaultLanguageFallback() const;

    int GetID() const { return MID; }
    int GetIndex() const { return MIndex; }
    int VarCount() const { return static_cast<int>(MVarIndices.size()); }
    int CaseCount() const { return MCaseCount; }
    int GetCaseCapacity() const { return MCaseCapacity; }
    // What the entry counts of variables whose index block is lost (block ID not positive), 0
    // when none is lost; such a dataset has no variables. CheckVariableIndex raises
    // Palvoro::EInvalidFile naming them.
    std::int64_t GetLostVarCount() const { return MLostVarCount; }
    int GetVarIndicesID() const { return MVarIndicesID; }
    void CheckVariableIndex() const;
    bool IsReadOnly() const;
    Palvoro::TDataset& GetDataset() { return *MHandle; }
    TStudyImpl& GetStudy() { return *MOwner; }

    // Lookups by identifier build the identifier and name tables on first use; two names equal
    // without regard to case are a damaged file.
    bool ContainsVar(int ID) const;
    bool IsVirtualVar(int ID) const;
    int GetVarIndex(int ID) const;

    // Variables, created by kind from their record on first use.
    Palvoro::TVariable& GetVar(int ID);
    Palvoro::TVariable& GetVarAtIndex(int Index);
    Palvoro::TNumericVar& GetNumericVar(int ID);
    Palvoro::TNumericVar& GetNumericVarAtIndex(int Index);
    Palvoro::TFixedStringVar& GetFixedStringVar(int ID);
    Palvoro::TFixedStringVar& GetFixedStringVarAtIndex(int Index);
    Palvoro::TDynamicStringVar& GetDynamicStringVar(int ID);
    Palvoro::TDynamicStringVar& GetDynamicStringVarAtIndex(int Index);
    Palvoro::TDateVar& GetDateVar(int ID);
    Palvoro::TDateVar& GetDateVarAtIndex(int Index);
    // Whether the variable at Index has been created.
    bool IsVarLoaded(int Index) const;

    // The variable index record at Index, and writing it back in place.
    FileUtils::TDataBuffer& GetVarIndexBuffer(int Index);
    const FileUtils::TDataBuffer& GetVarIndexBuffer(int Index) const;
    void SaveVarIndexBuffer(int Index);
    // The variable index record's own fields the dataset reads: identifier, class byte, name.
    int GetVarID(int Index) const;
    int GetVarClass(int Index) const;
    std::string GetVarName(int Index) const;

    // Owned parts, loaded on first use.
    Palvoro::TFileDescription& GetFileDescription();
    TExtendedDatasetInfo& GetExtendedDatasetInfo();
    // The extended information's items, read on the first question.
    std::set<int> GetWeightVars();
    int GetDefaultMapVar();
    std::vector<int> GetRelations();
    std::set<int> GetBaseKeys();
    std::set<int> GetExternalKeys();
    Palvoro::TItemLevelMetadata& GetItemLevelMetadata();

    // Replace the file description or the extended dataset information by one read from an
    // element ("FileDesc", "ExtDatasetInfo") and mark it changed; references to the old one
    // become invalid. The study must be writable.
    void SetFileDescriptionElement(std::unique_ptr<XML::TElement> Element);
    void SetExtendedDatasetInfoElement(std::unique_ptr<XML::TElement> Element);

    // The dataset's steps of the study's save: write back the case windows of its variables
    // (those of dynamic-string variables stay when SkipDynamicStrings is set), reserve inside
    // the study's update the blocks of its changed parts (false when one cannot be had), and
    // write those parts after the update.
    bool DropVarBuffers(bool SkipDynamicStrings);
    bool CreateNewBlocks();
    void SaveBlocks();

    // Change notices.
    void FileDescriptionChanged();
    void ExtendedDatasetInfoChanged();
    // Whether the extended information waits to be saved.
    bool IsExtendedDatasetInfoChanged() const { return MExtendedDatasetInfoChanged; }
    void SetMetadataModified();
    void SetModified();
    // A case value changed and waits in its variable's window.
    void SetUnsavedData();

private:
    friend class Palvoro::TDataset;

    void ReadVars(std::set<int>& VarIDs);
    void LoadVar(int Index);
    void BuildVarTables() const;
    void LoadFileDescription();
    void LoadExtendedDatasetInfo();
    bool ReserveOwnedPart(XML::TElement* Element, int& ID, int& NewID, std::string& Data);
    void WriteOwnedPart(int& ID, int NewID, std::string& Data, std::int32_t EntryOffset);

    int MID = 0;
    int MIndex;
    TStudyImpl* MOwner;
    Palvoro::TDataset* MHandle = nullptr;
    int MVarIndexSize = 0;
    std::vector<std::unique_ptr<FileUtils::TDataBuffer>> MVarIndices;
    int MVarIndicesID = 0;
    std::int64_t MLostVarCount = 0;
    // One entry per record; null until that variable is created.
    std::vector<std::unique_ptr<Palvoro::TVariable>> MVars;
    mutable std::map<std::string, int> MVarNameTable;
    mutable std::map<int, int> MVarIDTable;
    mutable bool MVarTablesBuilt = false;
    int MCaseCapacity = 0;
    int MCaseCount = 0;
    std::unique_ptr<Palvoro::TFileDescription> MFileDescription;
    int MFileDescriptionID = 0;
    int MNewFileDescriptionID = 0;
    bool MFileDescriptionChanged = false;
    std::string MFileDescriptionData;
    std::unique_ptr<TExtendedDatasetInfo> MExtendedDatasetInfo;
    int MExtendedDatasetInfoID = 0;
    int MNewExtendedDatasetInfoID = 0;
    bool MExtendedDatasetInfoChanged = false;
    std::string MExtendedDatasetInfoData;
};

} // namespace PalvoroImpl
