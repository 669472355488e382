/*
 * Serves the dates of one dataset variable, either decoded from a stored column of small
 * fixed-size records or computed by an evaluator when the variable is virtual. The public TDateVar
 * calls forward to TDateVarImpl, which keeps one window of consecutive cases in memory. A read or
 * write outside that window first saves its changes, then loads another around the wanted case.
 * Changes therefore stay in memory until the window is dropped or SaveBlocks runs. Since reading
 * can replace the window, a pointer into its bytes holds only until the next load.
 */
#include "palvoro/variables/impl/DateVarImpl.h"

#include <algorithm>
#include <cstring>

#include "core/Assert.h"
#include "core/DateRecord.h"
#include "core/ToString.h"
#include "fileutils/DataBuffer.h"
#include "palvoro/container/Dataset.h"
#include "palvoro/variables/DateVar.h"
#include "palvoro/extinfo/MissingValues.h"
#include "palvoro/container/ModelErrors.h"
#include "palvoro/container/impl/DatasetImpl.h"
#include "palvoro/container/impl/StudyImpl.h"
#include "palvoro/variables/impl/VariableFormat.h"
#include "palvoro/variables/impl/VariableImpl.h"

namespace Palvoro {

TDateVar::TDateVar(std::unique_ptr<PalvoroImpl::TDateVarImpl> Impl, std::unique_ptr<PalvoroImpl::TVariableImpl> VariableImpl)
    : TVariable(std::move(VariableImpl)), MImpl(std::move(Impl))
{
}

TDateVar::~TDateVar() = default;
void TDateVar::ReleaseCases() const { MImpl->ReleaseCases(); }

Utils::TDate TDateVar::GetMin() const { return MImpl->GetMin(); }
Utils::TDate TDateVar::GetMax() const { return MImpl->GetMax(); }
Utils::TDate TDateVar::GetData(std::int32_t Index) const { return MImpl->GetData(Index); }
void TDateVar::GetData(std::int32_t From, std::int32_t Count, Utils::TDate* Out) const
{
    MImpl->GetData(From, Count, Out);
}
void TDateVar::GetRecords(std::int32_t From, std::int32_t Count, std::uint8_t* Out) const
{
    MImpl->GetRecords(From, Count, Out);
}

} // namespace Palvoro

namespace PalvoroImpl {

using namespace VariableFormat;
using TypeConversion::ToString;

namespace {

// A virtual variable has no stored column, so functions that touch the window or the variable's
// block refuse it with this message. GetData and GetRecords instead branch to the evaluator, and
// ReleaseCases does nothing.
const char* const VirtualMessage = "Function cannot be used on virtual variables.";

// Builds a date from the coarsest part down and stops at the first absent one, so the result is
// empty, a year, a year and month, or a full date. Finer parts after an absent one are ignored
// unchecked: with DateNoYear, even a month of 13 gives an empty date and no error.
Utils::TDate MakeDate(std::int32_t Day, std::int32_t Month, std::int32_t Year)
{
    Utils::TDate date;
    if (Year == DateNoYear)
        return date;
    if (Year < Utils::TDate::GetMinYear() || Year > Utils::TDate::GetMaxYear())
        InvalidFile("Invalid date, year out of bounds(" + ToString(Year) + ").");
    date.SetYear(Year);
    if (Month == DateNoMonth)
        return date;
    if (Month < 1 || Month > 12)
        InvalidFile("Invalid date, month out of bounds(" + ToString(Month) + ").");
    date.SetMonth(Month);
    if (Day == DateNoDay)
        return date;
    // The day is checked together with its month and year, since its upper limit depends on both:
    // 29 February passes for 2020 but not for 2021.
    if (!Utils::TDate::IsLegalDate(Year, Month, Day))
        InvalidFile("Invalid date: " + ToString(Year) + "-" + ToString(Month) + "-" + ToString(Day) + ".");
    date.SetDay(Day);
    return date;
}

} // namespace

// Requires the whole block to lie inside the buffer; it may end exactly at the buffer's end. In a
// buffer of 10 bytes, a block of 4 fits at position 6 (6+4=10) but not at 7.
void CheckBlockDesc(const FileUtils::TDataBuffer& DataBuffer, std::int32_t Position, std::int32_t Size)
{
    const char* function = "CheckBlockDesc";
    PALVORO_INVARIANT(Size>=1, "Size(" + ToString(Size) + ") out of bounds.", function);
    PALVORO_INVARIANT(Position>=0, "Position(" + ToString(Position) + ") out of bounds.", function);
    PALVORO_INVARIANT(Position<DataBuffer.GetSize(), "Position(" + ToString(Position) + ") out of bounds.", function);
    PALVORO_INVARIANT(Position+Size<=DataBuffer.GetSize(), "Tried to go past end of data buffer.", function);
}

Utils::TDate ReadDate(const FileUtils::TDataBuffer& DataBuffer, std::int32_t Position)
{
    CheckBlockDesc(DataBuffer, Position, DateRecordSize);
    return MakeDate(DataBuffer.Read_uint8(Position), DataBuffer.Read_uint8(Position + 1),
                    DataBuffer.Read_uint16(Position + 2));
}

// Byte 0 is the day, byte 1 the month, and bytes 2 and 3 the year, low byte first. The bytes 15,
// 3, 228, 7 give day 15, month 3 and year 228+7*256=2020. The caller must guarantee a full record,
// as no length is checked here.
Utils::TDate DecodeDate(const std::uint8_t* Record)
{
    return MakeDate(Record[0], Record[1], static_cast<std::int32_t>(LoadLE(Record + 2, 2)));
}

TDateVarImpl::TDateVarImpl(TDatasetImpl* Owner, std::int32_t ID) : MOwner(Owner), MID(ID)
{
    PALVORO_INVARIANT(Owner!=NULL, "Invalid parameter.", "TDateVarImpl::TDateVarImpl");
    Initialize();
}

TDateVarImpl::~TDateVarImpl()
{
    // Dropping the window may write to the dataset and fail, and an exception leaving a destructor
    // would end the program. Virtual variables are left out because DropBuffer refuses them.
    try {
        if (!MIsVirtual)
            DropBuffer();
    } catch (...) {
    }
}

std::int32_t TDateVarImpl::GetIndex() const
{
    PALVORO_INVARIANT(!MIsVirtual, VirtualMessage, "TDateVarImpl::GetIndex");
    return MOwner->GetVarIndex(MID);
}

void TDateVarImpl::Initialize()
{
    PALVORO_INVARIANT(!MIsVirtual, VirtualMessage, "TDateVarImpl::Initialize");
    MEntryWidth = DateRecordSize;
    const std::int32_t index = GetIndex();
    const FileUtils::TDataBuffer& record = MOwner->GetVarIndexBuffer(index);
    MMin = ReadDate(record, MinOffset);
    MMax = ReadDate(record, MaxOffset);
    // The two limits are compared only when both are present; a missing minimum or maximum is
    // accepted.
    if (!Palvoro::IsMissingDate(MMin) && !Palvoro::IsMissingDate(MMax) && MMin > MMax)
        InvalidFile("Min<Max.");
    // The size is computed in 64 bits because cases times width can pass the 32-bit limit: 600
    // million cases of 4 bytes make 2.4 billion.
    CheckDataBlock(*MOwner, index, static_cast<std::int64_t>(MOwner->CaseCount()) * MEntryWidth);
}

bool TDateVarImpl::CreateNewBlocks()
{
    PALVORO_INVARIANT(!MIsVirtual, VirtualMessage, "TDateVarImpl::CreateNewBlocks");
    return true;
}

void TDateVarImpl::SaveBlocks()
{
    PALVORO_INVARIANT(!MIsVirtual, VirtualMessage, "TDateVarImpl::SaveBlocks");
    SaveBuffer();
}

void TDateVarImpl::CreateBuffer(std::int32_t First)
{
    PALVORO_INVARIANT(!MIsVirtual, VirtualMessage, "TDateVarImpl::CreateBuffer");
    // The old window goes first, so that its changes are written back before the new cases take
    // its place.
    DropBuffer();
    MWindow.LoadColumn(*MOwner, GetIndex(), First, MEntryWidth);
}

void TDateVarImpl::SaveBuffer()
{
    PALVORO_INVARIANT(!MIsVirtual, VirtualMessage, "TDateVarImpl::SaveBuffer");
    if (!MWindow.Exists() || !MWindow.Modified)
        return;
    PALVORO_INVARIANT(!MOwner->IsReadOnly(), "Cannot modify a read-only dataset.", "TDateVarImpl::SaveBuffer");
    // The window counts in cases while the write position is in bytes, hence the product, again
    // widened to 64 bits before multiplying.
    MWindow.WriteBack(*MOwner, GetIndex(), static_cast<std::int64_t>(MWindow.First()) * MEntryWidth);
}

void TDateVarImpl::DropBuffer()
{
    PALVORO_INVARIANT(!MIsVirtual, VirtualMessage, "TDateVarImpl::DropBuffer");
    SaveBuffer();
    MWindow.Release();
}

void TDateVarImpl::ReleaseCases()
{
    // A modified window is kept, since freeing it here would lose changes not yet written. An
    // unmodified one can be loaded again at the next read.
    if (MIsVirtual || MWindow.Modified)
        return;
    MWindow.Free();
}

Utils::TDate TDateVarImpl::GetData(std::int32_t Index)
{
    PALVORO_INVARIANT(Index>=0&&Index<MOwner->CaseCount(), "Index(" + ToString(Index) + ") out of bounds.",
                      "TDateVarImpl::GetData");
    if (MIsVirtual)
        return MEvaluator->GetValue(MOwner->GetDataset(), Index);
    if (!MWindow.Holds(Index))
        CreateBuffer(MWindow.PlanFirst(Index));
    return DecodeDate(MWindow.Bytes() + static_cast<std::size_t>(Index - MWindow.First()) * DateRecordSize);
}

void TDateVarImpl::GetData(std::int32_t From, std::int32_t Count, Utils::TDate* Out)
{
    const char* function = "TDateVarImpl::GetData";
    PALVORO_INVARIANT(From>=0&&From<=MOwner->CaseCount(), "From(" + ToString(From) + ") out of bounds.", function);
    // Compared by subtraction so that From+Count cannot overflow. With 10 cases, From 8 allows a
    // Count of 2 but not 3, and From 10 allows only 0.
    PALVORO_INVARIANT(Count>=0&&Count<=MOwner->CaseCount()-From,
                      "Count(" + ToString(Count) + ") out of bounds.", function);
    PALVORO_INVARIANT(Out!=NULL||Count==0, "Invalid parameter.", function);
    if (MIsVirtual) {
        for (std::int32_t i = 0; i < Count; ++i)
            Out[i] = GetData(From + i);
        return;
    }
    while (Count > 0) {
        if (!MWindow.Holds(From))
            CreateBuffer(MWindow.PlanFirst(From));
        // Each pass takes what the current window still holds. With a window of cases 100 to 199,
        // From 150 and Count 80, the first run is min(80, 200-150)=50; the remaining 30 start at
        // case 200 and need another window.
        const std::int32_t run = std::min(Count, MWindow.First() + MWindow.Count() - From);
        const std::uint8_t* bytes = MWindow.Bytes() + static_cast<std::size_t>(From - MWindow.First()) * DateRecordSize;
        for (std::int32_t i = 0; i < run; ++i)
            *Out++ = DecodeDate(bytes + static_cast<std::size_t>(i) * DateRecordSize);
        From += run;
        Count -= run;
    }
}

void TDateVarImpl::GetRecords(std::int32_t From, std::int32_t Count, std::uint8_t* Out)
{
    const char* function = "TDateVarImpl::GetRecords";
    PALVORO_INVARIANT(From>=0&&From<=MOwner->CaseCount(), "From(" + ToString(From) + ") out of bounds.", function);
    PALVORO_INVARIANT(Count>=0&&Count<=MOwner->CaseCount()-From,
                      "Count(" + ToString(Count) + ") out of bounds.", function);
    PALVORO_INVARIANT(Out!=NULL||Count==0, "Invalid parameter.", function);
    if (MIsVirtual) {
        for (std::int32_t i = 0; i < Count; ++i, Out += DateRecordSize)
            Utils::EncodeDateRecord(GetData(From + i), Out);
        return;
    }
    // The copy below steps by one constant and the encoder writes by the other; were they to
    // differ, records would overlap or leave gaps.
    static_assert(DateRecordSize == Utils::DateRecordBytes);
    while (Count > 0) {
        if (!MWindow.Holds(From))
            CreateBuffer(MWindow.PlanFirst(From));
        const std::int32_t run = std::min(Count, MWindow.First() + MWindow.Count() - From);
        const auto bytes = static_cast<std::size_t>(run) * DateRecordSize;
        std::memcpy(Out, MWindow.Bytes() + static_cast<std::size_t>(From - MWindow.First()) * DateRecordSize, bytes);
        // Nearly every stored record is already in the written form; the rest go through the
        // decoding GetData does, which rewrites them or fails as it would.
        for (std::uint8_t* record = Out; record != Out + bytes; record += DateRecordSize)
            if (!Utils::IsCanonicalDateRecord(record))
                Utils::EncodeDateRecord(DecodeDate(record), record);
        Out += bytes;
        From += run;
        Count -= run;
    }
}

// ---------------------------------------------------------------------------------------------
// Changes

void TDateVarImpl::SetData(std::int32_t Index, const Utils::TDate& Value)
{
    const char* function = "TDateVarImpl::SetData";
    PALVORO_INVARIANT(!MIsVirtual, VirtualMessage, function);
    PALVORO_INVARIANT(!MOwner->IsReadOnly(), "Cannot modify a read-only dataset.", function);
    PALVORO_INVARIANT(Index>=0&&Index<MOwner->CaseCount(), "Index(" + ToString(Index) + ") out of bounds.", function);
    if (!MWindow.Holds(Index))
        CreateBuffer(MWindow.PlanFirst(Index));
    // Taken only after the load above, which may have replaced the window's bytes.
    std::uint8_t* record = MWindow.Bytes() + static_cast<std::size_t>(Index - MWindow.First()) * DateRecordSize;
    record[0] = Value.HasDay() ? static_cast<std::uint8_t>(Value.GetDay()) : DateNoDay;
    record[1] = Value.HasMonth() ? static_cast<std::uint8_t>(Value.GetMonth()) : DateNoMonth;
    StoreLE(record + 2, Value.HasYear() ? static_cast<std::uint16_t>(Value.GetYear()) : DateNoYear, 2);
    // Without this mark SaveBuffer would skip the window and the change would vanish with it. The
    // dataset is told separately that it has unsaved data.
    MWindow.Modified = true;
    MOwner->SetUnsavedData();
}

} // namespace PalvoroImpl
