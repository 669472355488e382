#pragma once
// The common part behind the variable handles: the name, label, documentation, extended
// information and record fields every kind has (TVariableImpl), and the base each kind builds
// on (AVariableImpl). The kinds, holding the case values, are NumericVarImpl, FixedStringVarImpl,
// DynamicStringVarImpl and DateVarImpl; the window they read and write through is CaseWindow.
#include <cstdint>
#include <memory>
#include <set>
#include <string>

#include "fileutils/DataBuffer.h"
#include "fileutils/StoredPart.h"
#include "jovstat/Variable.h"
#include "jovstat/impl/ExtendedVarInfo.h"
#include "jovstat/impl/StatisticsOptionsImpl.h"
#include "jovstat/impl/VariableDocumentationImpl.h"

namespace JovstatImpl {

class TDatasetImpl;

class AVariableImpl {
public:
    // A stored variable at Index.
    AVariableImpl(TDatasetImpl* Owner, std::int32_t Index, bool ReadOnly);
    // A virtual one.
    explicit AVariableImpl(TDatasetImpl* Owner);
    virtual ~AVariableImpl();

    [[noreturn]] void InvalidOp(const std::string& Message) const;
    // Raises "Cannot modify a read-only dataset." for a read-only variable or dataset.
    void CheckModifiable() const;
    void CheckCaseIndex(std::int32_t Index) const;
    // Both ends of cases First to First + Count - 1, Count above 0, checked as CheckCaseIndex does.
    void CheckCaseRange(std::int32_t First, std::int32_t Count) const;
    // The checks of a write of cases First to First + Count - 1; false when there is none to write.
    bool StartsBulkWrite(std::int32_t First, std::int32_t Count) const;

    void SetIndex(std::int32_t Index);
    std::int32_t GetIndex() const { return MIndex; }
    bool IsVirtual() const { return MIsVirtual; }
    TDatasetImpl& GetDataset() const { return *MOwner; }
    FileUtils::TDataBuffer& GetIndexRecord() const;
    // Writes the record back at once.
    void SaveRecord() const;
    // "V" and the index counted from 1, as messages name a variable.
    std::string VarTag() const;
    // The block of the variable's case values, and where it starts in the file.
    std::int32_t DataBlockID() const;
    std::int64_t ColumnPosition() const;
    // Commits a block the record names at Offset, writing a new identifier to the record.
    void CommitBlock(FileUtils::TStoredPart& Part, const std::string& Content, std::int32_t Offset);

protected:
    TDatasetImpl* MOwner;
    std::int32_t MIndex;
    bool MIsVirtual;
    bool MReadOnly;
};

class TVariableImpl : public AVariableImpl, private AExtendedVarInfoOwner, private AVariableDocumentationOwner {
public:
    TVariableImpl(TDatasetImpl* Owner, std::int32_t Index, bool ReadOnly);
    TVariableImpl(TDatasetImpl* Owner, const std::string& Name, std::int32_t Kind);
    ~TVariableImpl() override;

    std::int32_t GetVarClass() const;
    Jovstat::TVariable::TType GetType() const;

    void SetName(const std::string& Name);
    std::string GetName() const { return MName; }
    void SetLabel(const std::string& Label);
    std::string GetLabel();
    void SetDocumentation(const Jovstat::TVariableDocumentation& Documentation);
    Jovstat::TVariableDocumentation& GetDocumentation();
    // The extended information, read from its block on first use.
    TExtendedVarInfo& GetExtendedInfo();
    Jovstat::TStatisticsOptions& GetStatisticsOptions();
    void SetValueColWidth(std::int32_t Width);
    void SetLabelColWidth(std::int32_t Width);
    void SetTimeDimension(bool TimeDimension);
    void SetRounding(double Rounding);
    void SetGeographical(bool Geographical);
    void SetCellMarkingDocVar(const std::string& Name);
    void SetCellMarkingDataVar(const std::string& Name);
    // Weights: the names in the extended information, checked and counted at both ends.
    bool IsWeightVariable();
    std::set<std::string> GetWeightVariables();
    void SetWeightVariables(const std::set<std::string>& Names);
    void RenameWeightVariable(const std::string& OldName, const std::string& NewName);
    std::int32_t GetMeasureLevel() const;

    void SetRecordField(std::int32_t Offset, std::int32_t Value, std::int32_t& Held);
    void SetRecord(std::int32_t Record);
    std::int32_t GetRecord() const { return MRecord; }
    void SetPosition(std::int32_t Position);
    std::int32_t GetPosition() const { return MPosition; }
    void SetWidth(std::int32_t Width);
    std::int32_t GetWidth() const { return MWidth; }
    void SetFormatCode(std::uint8_t Code);
    std::uint8_t GetFormatCode() const { return MFormatCode; }

    // The save steps of the label, documentation and extended information blocks.
    bool CreateNewBlocks();
    void SaveBlocks();

private:
    void LoadLabel();
    void CheckCellMarkingModifiable() const;
    void CheckExtendedInfoModifiable() override;
    void ExtendedInfoChanged() override;
    void CheckDocumentationModifiable() override;
    void DocumentationChanged() override;

    std::string MName;
    std::int32_t MVirtualKind = 0;
    std::int32_t MRecord = 0x7FFFFFFF;
    std::int32_t MPosition = 0x7FFFFFFF;
    std::int32_t MWidth = 0x7FFFFFFF;
    std::uint8_t MFormatCode = 0;
    bool MLabelLoaded = false;
    std::string MLabel;
    FileUtils::TStoredPart MLabelPart;
    std::unique_ptr<Jovstat::TVariableDocumentation> MDocumentation;
    FileUtils::TStoredPart MDocumentationPart;
    std::unique_ptr<TExtendedVarInfo> MExtendedInfo;
    FileUtils::TStoredPart MExtendedInfoPart;
};

} // namespace JovstatImpl
