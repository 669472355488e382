#pragma once
// The implementations behind the variable handles: the common part (name, label, documentation,
// extended information and the record fields every kind has) and one part per kind holding the
// case values, read and written through a window of at most CaseWindowSize cases.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/Date.h"
#include "fileutils/DataBuffer.h"
#include "fileutils/StoredPart.h"
#include "jovstat/Variable.h"
#include "jovstat/impl/CaseWindow.h"
#include "jovstat/impl/CategoriesHolder.h"
#include "jovstat/impl/CategoriesImpl.h"
#include "jovstat/impl/ExtendedVarInfo.h"
#include "jovstat/impl/StatisticsOptionsImpl.h"
#include "jovstat/impl/VariableDocumentationImpl.h"

namespace FileUtils {
class TDataBuffer;
}

namespace JovstatImpl {

class TDatasetImpl;
class TKeptPartImpl;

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

class TFixedStringVariableImpl : public AVariableImpl {
public:
    TFixedStringVariableImpl(TDatasetImpl* Owner, std::int32_t Index);
    TFixedStringVariableImpl(TDatasetImpl* Owner, Jovstat::TFixedStringEvaluator* Evaluator);
    ~TFixedStringVariableImpl() override;

    std::int32_t GetLength() const { return MLength; }
    void SetValue(std::int32_t Index, const std::string& Value);
    std::string GetValue(std::int32_t Index) const;
    void SetValues(std::int32_t First, std::int32_t Count, const char* Slots);
    void GetValues(std::int32_t From, std::int32_t Count, char* Out) const;
    void SetMissing(std::int32_t Index, const Jovstat::TStringMissing& Missing);
    void SetMissingExact(std::int32_t Index, const Jovstat::TStringMissing& Missing);
    Jovstat::TStringMissing GetMissing(std::int32_t Index) const;
    bool IsMissing(const std::string& Value) const;
    bool IsPlainText() const { return MPlainText; }
    Jovstat::TCategories& GetCategories() { return MCategories.Get(); }
    void SetCategories(const Jovstat::TCategories& Categories) { MCategories.Set(Categories); }
    Jovstat::TFixedStringEvaluator* GetEvaluator() const { return MEvaluator.get(); }

    bool CreateNewBlocks() { return MCategories.CreateNewBlocks(); }
    void SaveBlocks() { MCategories.SaveBlocks(); }
    void DropBuffer() { MWindow.Drop(); }

private:
    void StoreMissing(std::int32_t Index, const Jovstat::TStringMissing& Missing, bool Trim);
    void WriteMissing();
    void NotePlainText(const char* Value, std::size_t Size);
    // The record holds the first min(width, 8) bytes of each missing text.
    std::int32_t MissingTextBytes() const { return std::min<std::int32_t>(MLength, 8); }

    std::int32_t MLength = 8;
    bool MPlainText = false;
    Jovstat::TStringMissing MMissing[3];
    mutable TCaseWindow MWindow;
    TCategoriesHolder MCategories;
    std::unique_ptr<Jovstat::TFixedStringEvaluator> MEvaluator;
};

// Values are read and written through a window of cases: at most ReadWindowSize cases opened by
// a read, WriteWindowSize by a write. A window written into holds the texts of all its cases;
// moving a modified window saves the whole dataset first, so memory stays bounded by the window
// however many cases a conversion writes. Four text columns of 100 bytes hold some 30 MB in
// windows of 65536 cases; each save rewrites the whole address table, so far smaller windows
// would cost more writing than they save memory.
class TDynamicStringVariableImpl : public AVariableImpl {
public:
    static constexpr std::int32_t ReadWindowSize = 6144;
    static constexpr std::int32_t WriteWindowSize = 65536;

    TDynamicStringVariableImpl(TDatasetImpl* Owner, std::int32_t Index);
    TDynamicStringVariableImpl(TDatasetImpl* Owner, Jovstat::TDynamicStringEvaluator* Evaluator);
    ~TDynamicStringVariableImpl() override;

    void SetValue(std::int32_t Index, const std::string& Value);
    // Cases First to First + Count - 1 take Values[0 ..]: as SetValue case by case, but an
    // empty value over an empty case costs a test.
    void SetValues(std::int32_t First, std::int32_t Count, const std::string_view* Values);
    std::string GetValue(std::int32_t Index) const;
    // Cases From to From + Count - 1 into Out (resized to Count), each as GetValue gives it; the
    // strings Out holds already are reused.
    void GetValues(std::int32_t From, std::int32_t Count, std::vector<std::string>& Out) const;
    Jovstat::TDynamicStringEvaluator* GetEvaluator() const { return MEvaluator.get(); }

    // Inside an update: reserves the text blocks of the window's changed values; false when the
    // file cannot give them, and the window keeps its changes.
    bool CreateNewBlocks();
    // After the update: writes the texts and the window's column entries.
    void SaveBuffer();
    // Writes a changed window, in an update of its own, outside a dataset save.
    bool FlushBuffer();
    // Flushes, then frees the window; false (the window kept) when the flush failed.
    bool DropBuffer();
    bool HasChanges() const { return MBufferModified; }
    // The cases the window holds; a count of 0 when there is none.
    std::int32_t GetWindowFirstCase() const { return MFirstCase; }
    std::int32_t GetWindowCaseCount() const { return MCaseCount; }
    // The texts the window holds in memory: those set since it was loaded or last written.
    std::int32_t GetHeldTextCount() const { return static_cast<std::int32_t>(MTexts.size()); }

private:
    // Where a changed case's text lies in MTextBytes.
    struct THeldText {
        std::size_t At;
        std::size_t Size;
    };

    bool HoldsCase(std::int32_t Case) const
    {
        return Case >= MFirstCase && Case - MFirstCase < MCaseCount;
    }
    // Opens the window at Case; a modified window is saved with the whole dataset first, and a
    // failed save raises Jovstat::EOutOfDiskSpace with the window and its changes kept.
    void CreateBuffer(std::int32_t Case, bool ForReading) const;
    // Before the first change of a window: entries naming no block the file holds become 0,
    // the empty value, so that no later block given that identifier is taken for theirs.
    void LoadStrings();
    // The change of the case at Offset of the window, which holds it.
    void SetHeld(std::int32_t Offset, std::string_view Value);
    void DiscardWindow() const;
    void DiscardChanges() const;
    // The entry of the case at Offset of the window as it stands, and as a block identifier (0
    // for one that cannot be).
    std::uint32_t RawEntry(std::int32_t Offset) const;
    std::int32_t Entry(std::int32_t Offset) const;
    // The text of the case at Offset as the file holds it.
    std::string StoredValue(std::int32_t Offset) const;
    // The Size bytes at Position; in a read-only dataset served from a run of the file's bytes
    // read ahead, since the texts of consecutive cases lie one after the other.
    std::string ReadText(std::int64_t Position, std::int64_t Size) const;

    std::unique_ptr<Jovstat::TDynamicStringEvaluator> MEvaluator;
    mutable std::int32_t MFirstCase = 0;
    mutable std::int32_t MCaseCount = 0;
    mutable bool MBufferModified = false;
    // Only the changed cases hold a text in memory; the others read theirs from the file. Per
    // case of the window (empty until its first change): 0 when unchanged, else 1 + the index of
    // its text in MTexts. A case emptied that had no block counts as unchanged.
    mutable std::vector<std::uint32_t> MSlots;
    mutable std::vector<THeldText> MTexts;
    mutable std::string MTextBytes;
    // The bytes of MTextBytes that no case refers to any more.
    mutable std::size_t MDeadBytes = 0;
    // The window's column entries, 4 bytes a case as in the file but for those LoadStrings found
    // dangling.
    mutable std::vector<std::uint8_t> MEntries;
    // The entries CreateNewBlocks gives the changed cases, for SaveBuffer.
    std::vector<std::uint32_t> MNewEntries;
    // The address-table index of the last text's block, and the bytes read ahead from
    // MReadAheadAt (negative when none are held).
    mutable std::size_t MBlockHint = 0;
    mutable std::string MReadAhead;
    mutable std::int64_t MReadAheadAt = -1;
};

class TDateVariableImpl : public AVariableImpl {
public:
    TDateVariableImpl(TDatasetImpl* Owner, std::int32_t Index);
    TDateVariableImpl(TDatasetImpl* Owner, Jovstat::TDateEvaluator* Evaluator);
    ~TDateVariableImpl() override;

    void SetMin(const Utils::TDate& Min);
    Utils::TDate GetMin() const { return MMin; }
    void SetMax(const Utils::TDate& Max);
    Utils::TDate GetMax() const { return MMax; }
    void SetValue(std::int32_t Index, const Utils::TDate& Value);
    Utils::TDate GetValue(std::int32_t Index) const;
    void SetValues(std::int32_t First, std::int32_t Count, const Utils::TDate* Values);
    void SetRecords(std::int32_t First, std::int32_t Count, const std::uint8_t* Records);
    void GetValues(std::int32_t From, std::int32_t Count, Utils::TDate* Out) const;
    Jovstat::TDateEvaluator* GetEvaluator() const { return MEvaluator.get(); }
    void DropBuffer() { MWindow.Drop(); }

private:
    Utils::TDate MMin;
    Utils::TDate MMax;
    mutable TCaseWindow MWindow;
    std::unique_ptr<Jovstat::TDateEvaluator> MEvaluator;
};

class TMeasureVariableImpl {
public:
    TMeasureVariableImpl(TDatasetImpl* Owner, std::int32_t DocumentationVarIndex, std::int32_t DataVarIndex,
                         const std::string& Name);
    TDatasetImpl& GetDataset() const { return *MOwner; }
    std::int32_t GetDocumentationVarIndex() const { return MDocumentationVarIndex; }
    std::int32_t GetDataVarIndex() const { return MDataVarIndex; }
    std::string GetName() const { return MName; }
    std::int32_t GetMeasureSetting() const { return MMeasureSetting; }
    std::int32_t GetSecondMeasureSetting() const { return MSecondMeasureSetting; }

private:
    TDatasetImpl* MOwner;
    std::int32_t MDocumentationVarIndex;
    std::int32_t MDataVarIndex;
    std::string MName;
    std::int32_t MMeasureSetting = 0;
    std::int32_t MSecondMeasureSetting = 0;
};

} // namespace JovstatImpl
