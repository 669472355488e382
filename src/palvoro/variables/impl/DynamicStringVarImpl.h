#pragma once
// The dynamic-string kind of a variable: a column of block identifiers, one per case, each
// non-empty text whole in the block its entry names. A window holds the entries and texts of
// at most WindowCases cases.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/CopyProtected.h"
#include "core/Vector.h"
#include "palvoro/variables/DynamicStringEvaluator.h"
#include "palvoro/variables/impl/CaseWindow.h"

namespace FileUtils {
class TDataBuffer;
}

namespace PalvoroImpl {

class TDatasetImpl;

class TDynamicStringVarImpl : public TCopyProtected {
public:
    TDynamicStringVarImpl(TDatasetImpl* Owner, std::int32_t ID);
    ~TDynamicStringVarImpl() override;
    // Frees the window unless it holds a change.
    void ReleaseCases();

    std::string GetData(std::int32_t Index);
    // See TDynamicStringVar::GetData.
    void GetData(std::int32_t From, std::int32_t Count, std::string& Texts, std::vector<std::size_t>& Ends);

    // Writes a changed window back and releases it; false when the file cannot take it (the
    // window is kept then).
    bool DropBuffer();
    // The save steps of a changed window: plan the blocks of its changed texts inside the
    // study's update (false when the file cannot give them), then write the texts after it.
    bool CreateNewBlocks();
    void SaveBlocks();
    std::int32_t GetIndex() const;

    // A change of a writable study's variable: the case's text, which gets a block of its own
    // (or loses its block when empty) when the window goes back or the study saves.
    void SetData(std::int32_t Index, const std::string& Value);
    // The cases held in memory now.
    const TCaseWindow& GetWindow() const { return MWindow; }

private:
    void Initialize();
    void CreateBuffer(std::int32_t First);
    void LoadStrings();
    // The texts of cases From to From + Count - 1 appended to Texts from the file, the end of each
    // in Ends[0 ..]; what an unchanged window would give.
    void ReadTexts(std::int32_t From, std::int32_t Count, std::string& Texts, std::size_t* Ends);
    bool SaveBuffer();
    std::int32_t Entry(std::int32_t Offset) const;

    TDatasetImpl* MOwner;
    bool MIsVirtual = false;
    std::int32_t MID;
    std::unique_ptr<Palvoro::TDynamicStringEvaluator> MEvaluator;
    std::int32_t MEntryWidth = 0;
    // The entries of the window's cases; Modified marks a changed text.
    TCaseWindow MWindow;
    Containers::TVector<std::string> MTexts;
    std::vector<bool> MChanged;
    std::unique_ptr<FileUtils::TDataBuffer> MNewDataBuffer;
    // Kept from one bulk read to the next: the entries read, and a run of texts with gaps.
    std::vector<std::uint8_t> MEntryScratch;
    std::string MRunScratch;
};

} // namespace PalvoroImpl
