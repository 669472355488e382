#pragma once
// The date kind of a variable: the column's smallest and largest date from the record, and
// the case window over its 4-byte date records.
#include <cstdint>
#include <memory>

#include "core/CopyProtected.h"
#include "core/Date.h"
#include "palvoro/variables/DateEvaluator.h"
#include "palvoro/variables/impl/CaseWindow.h"

namespace FileUtils {
class TDataBuffer;
}

namespace PalvoroImpl {

class TDatasetImpl;

// Internal errors unless 1 <= Size and the Size bytes at Position lie inside the buffer.
void CheckBlockDesc(const FileUtils::TDataBuffer& DataBuffer, std::int32_t Position, std::int32_t Size);

// The date record at Position (day, month, year u16): the empty date for year 65535, a partial
// date for month or day 255; any other impossible date raises Palvoro::EInvalidFile.
Utils::TDate ReadDate(const FileUtils::TDataBuffer& DataBuffer, std::int32_t Position);
// The same for the four bytes of a record.
Utils::TDate DecodeDate(const std::uint8_t* Record);

class TDateVarImpl : public TCopyProtected {
public:
    TDateVarImpl(TDatasetImpl* Owner, std::int32_t ID);
    ~TDateVarImpl() override;
    // Frees the window unless it holds a change.
    void ReleaseCases();

    Utils::TDate GetMin() const { return MMin; }
    Utils::TDate GetMax() const { return MMax; }
    Utils::TDate GetData(std::int32_t Index);
    void GetData(std::int32_t From, std::int32_t Count, Utils::TDate* Out);
    void GetRecords(std::int32_t From, std::int32_t Count, std::uint8_t* Out);

    // A date variable has no blocks of its own.
    bool CreateNewBlocks();
    void SaveBlocks();
    void DropBuffer();

    // A change of a writable study's variable; the window goes back into the column when
    // another is needed or the study saves. The empty date clears the case.
    void SetData(std::int32_t Index, const Utils::TDate& Value);
    std::int32_t GetIndex() const;
    // The cases held in memory now.
    const TCaseWindow& GetWindow() const { return MWindow; }

private:
    void Initialize();
    void CreateBuffer(std::int32_t First);
    void SaveBuffer();

    TDatasetImpl* MOwner;
    bool MIsVirtual = false;
    std::int32_t MID;
    std::unique_ptr<Palvoro::TDateEvaluator> MEvaluator;
    std::int32_t MEntryWidth = 0;
    Utils::TDate MMin;
    Utils::TDate MMax;
    TCaseWindow MWindow;
};

} // namespace PalvoroImpl
