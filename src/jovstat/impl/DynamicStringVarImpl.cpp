#include "jovstat/impl/DynamicStringVarImpl.h"

#include <algorithm>

#include "core/Assert.h"
#include "core/LittleEndian.h"
#include "fileutils/File.h"
#include "jovstat/Dataset.h"
#include "jovstat/impl/DatasetImpl.h"
#include "jovstat/impl/ExceptionUtils.h"

namespace JovstatImpl {

namespace {

// A column entry: a block identifier of 4 bytes, least significant first.
inline std::uint32_t LoadEntry(const std::uint8_t* Bytes)
{
    return static_cast<std::uint32_t>(Utils::LoadLE<4>(Bytes));
}

} // namespace

TDynamicStringVariableImpl::TDynamicStringVariableImpl(TDatasetImpl* Owner, std::int32_t Index)
    : AVariableImpl(Owner, Index, false)
{
}

TDynamicStringVariableImpl::TDynamicStringVariableImpl(TDatasetImpl* Owner, Jovstat::TDynamicStringEvaluator* Evaluator)
    : AVariableImpl(Owner), MEvaluator(Evaluator)
{
}

TDynamicStringVariableImpl::~TDynamicStringVariableImpl()
{
    if (!MIsVirtual && !MOwner->IsReadOnly()) {
        try {
            DropBuffer();
        } catch (...) {
        }
    }
}

std::uint32_t TDynamicStringVariableImpl::RawEntry(std::int32_t Offset) const
{
    return LoadEntry(MEntries.data() + std::size_t(Offset) * 4);
}

std::int32_t TDynamicStringVariableImpl::Entry(std::int32_t Offset) const
{
    const std::uint32_t id = RawEntry(Offset);
    return id > std::uint32_t(INT32_MAX) ? 0 : static_cast<std::int32_t>(id);
}

void TDynamicStringVariableImpl::DiscardChanges() const
{
    std::vector<std::uint32_t>().swap(MSlots);
    std::vector<THeldText>().swap(MTexts);
    std::string().swap(MTextBytes);
    MDeadBytes = 0;
}

void TDynamicStringVariableImpl::DiscardWindow() const
{
    std::vector<std::uint8_t>().swap(MEntries);
    MFirstCase = 0;
    MCaseCount = 0;
    MBufferModified = false;
    DiscardChanges();
}

void TDynamicStringVariableImpl::CreateBuffer(std::int32_t Case, bool ForReading) const
{
    // A save writes every changed window of the dataset and drops it; one that stays changed
    // was not written.
    if (MBufferModified && (!MOwner->Save(false) || MBufferModified))
        OutOfDiskSpace();
    DiscardWindow();
    const std::int32_t count = std::min(MOwner->GetCaseCount() - Case, ForReading ? ReadWindowSize : WriteWindowSize);
    const std::int64_t position = ColumnPosition() + std::int64_t(Case) * 4;
    MEntries.resize(std::size_t(count) * 4);
    MOwner->GetFile().Read(position, MEntries.data(), std::int64_t(count) * 4);
    MFirstCase = Case;
    MCaseCount = count;
}

void TDynamicStringVariableImpl::LoadStrings()
{
    PALVORO_ASSERT(!MIsVirtual);
    std::size_t hint = 0;
    std::uint8_t* entries = MEntries.data();
    for (std::int32_t k = 0; k < MCaseCount; ++k) {
        std::uint8_t* bytes = entries + std::size_t(k) * 4;
        const std::uint32_t entry = LoadEntry(bytes);
        if (entry == 0)
            continue;
        // A rewrite gives such a case a block of its own and never touches the named one.
        if (entry > std::uint32_t(INT32_MAX) || !MOwner->FindTextBlock(static_cast<std::int32_t>(entry), hint))
            Utils::StoreLE<4>(bytes, 0);
    }
    MSlots.assign(static_cast<std::size_t>(MCaseCount), 0);
}

void TDynamicStringVariableImpl::SetHeld(std::int32_t Offset, std::string_view Value)
{
    if (MSlots.empty()) {
        // Nothing to record for an empty value over an empty case: the window stays as it is.
        if (Value.empty() && RawEntry(Offset) == 0)
            return;
        LoadStrings();
    }
    std::uint32_t& slot = MSlots[static_cast<std::size_t>(Offset)];
    if (Value.empty() && Entry(Offset) == 0) {
        // Back to the empty value the file holds: no block to erase, nothing to write.
        if (slot != 0) {
            MDeadBytes += MTexts[slot - 1].Size;
            MTexts[slot - 1].Size = 0;
            slot = 0;
        }
        return;
    }
    if (slot == 0) {
        MTexts.push_back({MTextBytes.size(), Value.size()});
        slot = static_cast<std::uint32_t>(MTexts.size());
        MTextBytes.append(Value);
    } else {
        THeldText& held = MTexts[slot - 1];
        if (Value.size() <= held.Size) {
            MDeadBytes += held.Size - Value.size();
            std::copy(Value.begin(), Value.end(), MTextBytes.begin() + static_cast<std::ptrdiff_t>(held.At));
        } else {
            MDeadBytes += held.Size;
            held.At = MTextBytes.size();
            MTextBytes.append(Value);
        }
        held.Size = Value.size();
        // Rewrites of texts that grow leave dead bytes behind; past half the bytes they go.
        if (MDeadBytes > (std::size_t(1) << 20) && MDeadBytes > MTextBytes.size() / 2) {
            std::string packed;
            packed.reserve(MTextBytes.size() - MDeadBytes);
            for (THeldText& text : MTexts) {
                const std::size_t at = packed.size();
                packed.append(MTextBytes, text.At, text.Size);
                text.At = at;
            }
            MTextBytes.swap(packed);
            MDeadBytes = 0;
        }
    }
    if (!MBufferModified) {
        MBufferModified = true;
        MOwner->MarkDataChanged();
    }
}

void TDynamicStringVariableImpl::SetValue(std::int32_t Index, const std::string& Value)
{
    CheckModifiable();
    CheckCaseIndex(Index);
    if (!HoldsCase(Index))
        CreateBuffer(Index, false);
    SetHeld(Index - MFirstCase, Value);
}

void TDynamicStringVariableImpl::SetValues(std::int32_t First, std::int32_t Count, const std::string_view* Values)
{
    if (Count <= 0)
        return;
    CheckModifiable();
    CheckCaseRange(First, Count);
    for (std::int32_t done = 0; done < Count;) {
        const std::int32_t index = First + done;
        if (!HoldsCase(index))
            CreateBuffer(index, false);
        const std::int32_t offset = index - MFirstCase;
        const std::int32_t run = std::min(Count - done, MCaseCount - offset);
        const std::string_view* values = Values + done;
        for (std::int32_t k = 0; k < run; ++k) {
            // An empty value over a case that holds none and has no block leaves it as it is.
            const std::int32_t at = offset + k;
            if (values[k].empty() && (MSlots.empty() || MSlots[static_cast<std::size_t>(at)] == 0) &&
                LoadEntry(MEntries.data() + std::size_t(at) * 4) == 0)
                continue;
            SetHeld(at, values[k]);
        }
        done += run;
    }
}

std::string TDynamicStringVariableImpl::StoredValue(std::int32_t Offset) const
{
    // An entry naming no block the file holds is the empty value.
    const std::int32_t id = Entry(Offset);
    const FileUtils::TBlockInfo* block = id == 0 ? nullptr : MOwner->FindTextBlock(id, MBlockHint);
    return block ? ReadText(block->GetPositionInFile(), block->GetSizeInFile()) : std::string();
}

std::string TDynamicStringVariableImpl::GetValue(std::int32_t Index) const
{
    CheckCaseIndex(Index);
    if (MIsVirtual)
        return MEvaluator->GetValue(MOwner->GetOwner(), Index);
    if (!HoldsCase(Index))
        CreateBuffer(Index, true);
    const std::int32_t k = Index - MFirstCase;
    if (!MSlots.empty()) {
        if (const std::uint32_t slot = MSlots[static_cast<std::size_t>(k)]) {
            const THeldText& held = MTexts[slot - 1];
            return MTextBytes.substr(held.At, held.Size);
        }
    }
    return StoredValue(k);
}

void TDynamicStringVariableImpl::GetValues(std::int32_t From, std::int32_t Count, std::vector<std::string>& Out) const
{
    Out.resize(static_cast<std::size_t>(std::max(Count, 0)));
    if (Count <= 0)
        return;
    CheckCaseRange(From, Count);
    if (MIsVirtual) {
        for (std::int32_t k = 0; k < Count; ++k)
            Out[static_cast<std::size_t>(k)] = MEvaluator->GetValue(MOwner->GetOwner(), From + k);
        return;
    }
    for (std::int32_t k = 0; k < Count;) {
        const std::int32_t first = From + k;
        if (!HoldsCase(first))
            CreateBuffer(first, true);
        // The cases of the window from First on.
        const std::int32_t end = std::min(Count, MFirstCase + MCaseCount - From);
        for (; k < end; ++k) {
            std::string& value = Out[static_cast<std::size_t>(k)];
            const std::int32_t offset = From + k - MFirstCase;
            if (const std::uint32_t slot = MSlots.empty() ? 0 : MSlots[static_cast<std::size_t>(offset)]) {
                const THeldText& held = MTexts[slot - 1];
                value.assign(MTextBytes, held.At, held.Size);
                continue;
            }
            const std::int32_t id = Entry(offset);
            const FileUtils::TBlockInfo* block = id == 0 ? nullptr : MOwner->FindTextBlock(id, MBlockHint);
            if (block)
                value = ReadText(block->GetPositionInFile(), block->GetSizeInFile());
            else
                value.clear();
        }
    }
}

std::string TDynamicStringVariableImpl::ReadText(std::int64_t Position, std::int64_t Size) const
{
    // Small enough that ten text columns read side by side stay in the processor's caches.
    constexpr std::int64_t RunBytes = 65536;
    FileUtils::TFile& file = MOwner->GetFile();
    if (!MOwner->IsReadOnly() || Size > RunBytes / 8)
        return file.ReadString(Position, Size);
    const auto held = [&] {
        return MReadAheadAt >= 0 && Position >= MReadAheadAt &&
               Size <= MReadAheadAt + static_cast<std::int64_t>(MReadAhead.size()) - Position;
    };
    if (!held()) {
        MReadAheadAt = -1;
        MReadAhead.clear();
        const std::int64_t count = std::min(RunBytes, file.GetSize() - Position);
        // A block reaching past the end of the file is refused by the plain read below.
        if (Position < 0 || count < Size)
            return file.ReadString(Position, Size);
        MReadAhead = file.ReadString(Position, count);
        MReadAheadAt = Position;
    }
    return MReadAhead.substr(static_cast<std::size_t>(Position - MReadAheadAt), static_cast<std::size_t>(Size));
}

bool TDynamicStringVariableImpl::CreateNewBlocks()
{
    if (MIsVirtual || !MBufferModified)
        return true;
    // One call per kind of change, in case order: the address table rewrites itself once per
    // call, not once per value.
    MNewEntries.assign(static_cast<std::size_t>(MCaseCount), 0);
    std::vector<std::int32_t> erased;
    std::vector<std::int32_t> resized;
    std::vector<std::int64_t> newSizes;
    std::vector<std::int64_t> insertedSizes;
    std::vector<std::int32_t> inserted;
    insertedSizes.reserve(MTexts.size());
    inserted.reserve(MTexts.size());
    for (std::int32_t k = 0; k < MCaseCount; ++k) {
        const std::uint32_t slot = MSlots[static_cast<std::size_t>(k)];
        if (slot == 0)
            continue;
        const std::size_t size = MTexts[slot - 1].Size;
        if (size > static_cast<std::size_t>(INT32_MAX))
            return false;
        const std::int32_t id = Entry(k);
        if (size == 0) {
            if (id > 0)
                erased.push_back(id);
        } else if (id > 0) {
            resized.push_back(id);
            newSizes.push_back(static_cast<std::int64_t>(size));
            MNewEntries[static_cast<std::size_t>(k)] = static_cast<std::uint32_t>(id);
        } else {
            insertedSizes.push_back(static_cast<std::int64_t>(size));
            inserted.push_back(k);
        }
    }
    if (!resized.empty() && !MOwner->ChangeBlockSizes(resized, newSizes))
        return false;
    if (!erased.empty())
        MOwner->EraseDataBlocks(erased);
    if (!inserted.empty()) {
        std::vector<std::int32_t> ids;
        if (!MOwner->InsertDataBlocks(0, insertedSizes, ids) || ids.size() != inserted.size())
            return false;
        for (std::size_t n = 0; n < inserted.size(); ++n) {
            if (ids[n] < 1)
                return false;
            MNewEntries[static_cast<std::size_t>(inserted[n])] = static_cast<std::uint32_t>(ids[n]);
        }
    }
    return true;
}

void TDynamicStringVariableImpl::SaveBuffer()
{
    if (MIsVirtual || !MBufferModified)
        return;
    PALVORO_ASSERT(MNewEntries.size() == static_cast<std::size_t>(MCaseCount));
    FileUtils::TFile& file = MOwner->GetFile();
    // Texts whose blocks follow each other in the file and whose bytes follow each other in
    // memory go out in one write.
    std::int64_t runAt = 0;
    std::size_t runFrom = 0;
    std::size_t runSize = 0;
    const auto flushRun = [&] {
        if (runSize != 0 && !file.Write(runAt, MTextBytes.data() + runFrom, static_cast<std::int64_t>(runSize)))
            OutOfDiskSpace();
        runSize = 0;
    };
    std::uint8_t* entries = MEntries.data();
    std::size_t hint = 0;
    for (std::int32_t k = 0; k < MCaseCount; ++k) {
        const std::uint32_t slot = MSlots[static_cast<std::size_t>(k)];
        if (slot == 0)
            continue;
        const std::uint32_t entry = MNewEntries[static_cast<std::size_t>(k)];
        Utils::StoreLE<4>(entries + std::size_t(k) * 4, entry);
        const THeldText& held = MTexts[slot - 1];
        if (held.Size == 0)
            continue;
        const std::int64_t position = MOwner->GetBlock(static_cast<std::int32_t>(entry), hint).GetPositionInFile();
        if (runSize == 0 || position != runAt + static_cast<std::int64_t>(runSize) || held.At != runFrom + runSize) {
            flushRun();
            runAt = position;
            runFrom = held.At;
        }
        runSize += held.Size;
    }
    flushRun();
    // The whole window's entries in one write.
    if (!file.Write(ColumnPosition() + std::int64_t(MFirstCase) * 4, entries, std::int64_t(MEntries.size())))
        OutOfDiskSpace();
    DiscardChanges();
    std::vector<std::uint32_t>().swap(MNewEntries);
    MBufferModified = false;
}

bool TDynamicStringVariableImpl::FlushBuffer()
{
    if (MIsVirtual || !MBufferModified)
        return true;
    CheckModifiable();
    MOwner->BeginUpdate();
    if (!CreateNewBlocks()) {
        MOwner->CancelUpdate();
        return false;
    }
    const std::int32_t status = MOwner->CommitUpdate();
    SaveBuffer();
    MOwner->SetStatus(status);
    return true;
}

bool TDynamicStringVariableImpl::DropBuffer()
{
    if (MIsVirtual)
        return true;
    if (!FlushBuffer())
        return false;
    DiscardWindow();
    return true;
}

} // namespace JovstatImpl
