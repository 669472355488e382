#pragma once
// The dynamic-string variable: texts of any length, each in a block of its own that the
// column names case by case, read and written through a window of its own.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "jovstat/Variable.h"
#include "jovstat/impl/VariableImpl.h"

namespace JovstatImpl {

class TDatasetImpl;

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

} // namespace JovstatImpl
