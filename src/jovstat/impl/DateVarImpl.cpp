/*
 * Serves a variable that holds one four-byte date per case, either stored in the dataset file or
 * computed by an evaluator. Single stored values go through a case window that can hold changes
 * not yet written. Bulk writes pass a whole block through the same window, and bulk reads go
 * straight to the file only while the window holds no changes. The two range limits are mirrored
 * in MMin and MMax, and for a stored variable also in its index record.
 */
#include "jovstat/impl/DateVarImpl.h"

#include "core/DateRecord.h"
#include "core/ToString.h"
#include "fileutils/DataBuffer.h"
#include "jovstat/Dataset.h"
#include "jovstat/impl/Conventions.h"
#include "jovstat/impl/DatasetImpl.h"

using FileUtils::TDataBuffer;
using TypeConversion::ToString;

namespace JovstatImpl {

TDateVariableImpl::TDateVariableImpl(TDatasetImpl* Owner, std::int32_t Index)
    : AVariableImpl(Owner, Index, false), MWindow(*this, 4)
{
    MMin = ReadDateValue(GetIndexRecord(), Record::Min);
    MMax = ReadDateValue(GetIndexRecord(), Record::Max);
    // A limit without a year takes no part in the order check, so a range open at one end loads.
    if (MMin.HasYear() && MMax.HasYear() && MMin > MMax)
        InvalidOp("Min<Max.");
}

// Takes ownership of Evaluator, which answers the reads while MIsVirtual is set.
TDateVariableImpl::TDateVariableImpl(TDatasetImpl* Owner, Jovstat::TDateEvaluator* Evaluator)
    : AVariableImpl(Owner), MWindow(*this, 4), MEvaluator(Evaluator)
{
}

TDateVariableImpl::~TDateVariableImpl()
{
    MWindow.DropQuietly();
}

void TDateVariableImpl::SetMin(const Utils::TDate& Min)
{
    if (Min == MMin)
        return;
    // A virtual variable keeps its limits in memory only: no modifiable check, no record write, no
    // mark on the dataset.
    if (!MIsVirtual)
        CheckModifiable();
    if (Min.HasYear() && MMax.HasYear() && Min > MMax)
        InvalidOp("Min<Max.");
    MMin = Min;
    if (MIsVirtual)
        return;
    WriteDateValue(GetIndexRecord(), Record::Min, Min);
    SaveRecord();
    MOwner->MarkModified();
}

void TDateVariableImpl::SetMax(const Utils::TDate& Max)
{
    if (Max == MMax)
        return;
    if (!MIsVirtual)
        CheckModifiable();
    // Each limit is checked against the other one as it stands, so order matters when both move.
    // To go from 2000-2010 to 2015-2020, SetMax(2020) must come first; SetMin(2015) would be
    // refused against 2010.
    if (Max.HasYear() && MMin.HasYear() && MMin > Max)
        InvalidOp("Min<Max.");
    MMax = Max;
    if (MIsVirtual)
        return;
    WriteDateValue(GetIndexRecord(), Record::Max, Max);
    SaveRecord();
    MOwner->MarkModified();
}

void TDateVariableImpl::SetValue(std::int32_t Index, const Utils::TDate& Value)
{
    CheckModifiable();
    CheckCaseIndex(Index);
    MWindow.WriteCase(Index,
                      [&Value](TDataBuffer& Buffer, std::int32_t Offset) { WriteDateValue(Buffer, Offset, Value); });
}

Utils::TDate TDateVariableImpl::GetValue(std::int32_t Index) const
{
    CheckCaseIndex(Index);
    if (MIsVirtual)
        return MEvaluator->GetValue(MOwner->GetOwner(), Index);
    return MWindow.ReadCase(Index, [](const TDataBuffer& Buffer, std::int32_t Offset) {
        return ReadDateValue(Buffer, Offset);
    });
}

void TDateVariableImpl::SetValues(std::int32_t First, std::int32_t Count, const Utils::TDate* Values)
{
    if (!StartsBulkWrite(First, Count))
        return;
    // Three values take 12 bytes, encoded at offsets 0, 4 and 8.
    TDataBuffer buffer(Count * 4);
    for (std::int32_t k = 0; k < Count; ++k)
        WriteDateValue(buffer, k * 4, Values[k]);
    MWindow.WriteCases(First, buffer);
    MOwner->MarkDataChanged();
}

void TDateVariableImpl::SetRecords(std::int32_t First, std::int32_t Count, const std::uint8_t* Records)
{
    if (!StartsBulkWrite(First, Count))
        return;
    // The dataset stores the very records: checked, they go to the file as they are.
    for (std::int32_t k = 0; k < Count; ++k)
        if (!Utils::IsCanonicalDateRecord(Records + std::size_t(k) * Utils::DateRecordBytes))
            InvalidOp("Invalid date record for case " + ToString(First + k) + ".");
    // The product is formed in 64 bits so that a large Count does not overflow.
    MWindow.WriteCases(First, Records, std::int64_t(Count) * Utils::DateRecordBytes);
    MOwner->MarkDataChanged();
}

void TDateVariableImpl::GetValues(std::int32_t From, std::int32_t Count, Utils::TDate* Out) const
{
    // Tested before the range check, so an empty request passes with whatever From it carries.
    if (Count <= 0)
        return;
    CheckCaseRange(From, Count);
    if (MIsVirtual) {
        for (std::int32_t k = 0; k < Count; ++k)
            Out[k] = MEvaluator->GetValue(MOwner->GetOwner(), From + k);
        return;
    }
    // Changes held in the window are not in the file yet, so a modified window has to serve the
    // read. K counts from the start of the request.
    if (MWindow.IsModified()) {
        MWindow.ReadHeld(From, Count, [Out](std::int32_t K, const TDataBuffer& Buffer, std::int32_t Offset) {
            Out[K] = ReadDateValue(Buffer, Offset);
        });
        return;
    }
    // The window holds no changes at this point, so letting it go loses nothing.
    MWindow.Drop();
    const TDataBuffer buffer(MOwner->GetFile(), MWindow.CasePosition(From), Count * 4);
    for (std::int32_t k = 0; k < Count; ++k)
        Out[k] = ReadDateValue(buffer, k * 4);
}

} // namespace JovstatImpl
