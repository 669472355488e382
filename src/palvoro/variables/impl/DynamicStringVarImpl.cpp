/*
 * Reads and changes the texts of a column whose entries are block identifiers. Single reads and
 * changes go through one window, where MWindow holds the entries, MTexts the texts and MChanged
 * the change marks, index for index. Bulk reads go from the file straight to the caller unless the
 * window holds a change. Moving a changed window saves it first: CreateNewBlocks plans the blocks
 * inside a study update, then SaveBlocks writes texts and entries. That order matters because a
 * text can be written only once its block has its final size and place.
 */
#include "palvoro/variables/impl/DynamicStringVarImpl.h"

#include <algorithm>
#include <cstring>

#include "core/Assert.h"
#include "core/ToString.h"
#include "core/Unicode.h"
#include "fileutils/BlockManager.h"
#include "fileutils/DataBuffer.h"
#include "fileutils/File.h"
#include "palvoro/container/Dataset.h"
#include "palvoro/variables/DynamicStringVar.h"
#include "palvoro/container/ModelErrors.h"
#include "palvoro/container/impl/DatasetImpl.h"
#include "palvoro/container/impl/StudyImpl.h"
#include "palvoro/variables/impl/VariableFormat.h"
#include "palvoro/variables/impl/VariableImpl.h"

namespace Palvoro {

// Both implementations are taken over by move: the base class keeps the general one, MImpl the
// string one.
TDynamicStringVar::TDynamicStringVar(std::unique_ptr<PalvoroImpl::TDynamicStringVarImpl> Impl,
                                     std::unique_ptr<PalvoroImpl::TVariableImpl> VariableImpl)
    : TVariable(std::move(VariableImpl)), MImpl(std::move(Impl))
{
}

// Defined here, where TDynamicStringVarImpl is a complete type, which unique_ptr needs in order to
// delete it.
TDynamicStringVar::~TDynamicStringVar() = default;
// The const stops at the MImpl pointer: releasing and reading through it change the window behind
// it, so const calls on one variable share state that changes.
void TDynamicStringVar::ReleaseCases() const { MImpl->ReleaseCases(); }

std::string TDynamicStringVar::GetData(std::int32_t Index) const { return MImpl->GetData(Index); }

void TDynamicStringVar::GetData(std::int32_t From, std::int32_t Count, std::string& Texts,
                                std::vector<std::size_t>& Ends) const
{
    // On return Ends[i] is the offset just past text i in Texts, and text i starts at Ends[i - 1],
    // or at 0 for the first. Texts "ab", "" and "cde" give "abcde" with ends 2, 2 and 5.
    MImpl->GetData(From, Count, Texts, Ends);
}

} // namespace Palvoro

namespace PalvoroImpl {

using namespace VariableFormat;
using TypeConversion::ToString;

namespace {

const char* const VirtualMessage = "Function cannot be used on virtual variables.";

// Texts whose blocks lie this close together are read with one file read, up to a run of
// MaxRunBytes; a window's texts are usually written one after the other.
constexpr std::int64_t MaxGapBytes = 4096;
// The limit is tested when a further text would join a run, so a single text above 1048576 bytes
// is still read whole, as a run of its own.
constexpr std::int64_t MaxRunBytes = 1 << 20;
// The cases a bulk read takes at a time.
constexpr std::int32_t BulkCases = 1 << 16;

// Where one text lies in the file and which case it belongs to. Offset counts from the first case
// of the window or bulk run, and it leads back to the case once the places are sorted by Position.
struct TTextPlace {
    std::int64_t Position;
    std::int64_t Size;
    std::int32_t Offset;
};

} // namespace

TDynamicStringVarImpl::TDynamicStringVarImpl(TDatasetImpl* Owner, std::int32_t ID) : MOwner(Owner), MID(ID)
{
    PALVORO_INVARIANT(Owner!=NULL, "Invalid parameter.", "TDynamicStringVarImpl::TDynamicStringVarImpl");
    Initialize();
}

TDynamicStringVarImpl::~TDynamicStringVarImpl()
{
    // DropBuffer can write a changed window to the file and so can throw. An exception leaving a
    // destructor would end the program, so it stops here.
    try {
        if (!MIsVirtual)
            DropBuffer();
    } catch (...) {
    }
}

std::int32_t TDynamicStringVarImpl::GetIndex() const
{
    PALVORO_INVARIANT(!MIsVirtual, VirtualMessage, "TDynamicStringVarImpl::GetIndex");
    // The index is asked for at each use and not kept, because the variable is identified by MID
    // and its index is the dataset's to decide.
    return MOwner->GetVarIndex(MID);
}

void TDynamicStringVarImpl::Initialize()
{
    PALVORO_INVARIANT(!MIsVirtual, VirtualMessage, "TDynamicStringVarImpl::Initialize");
    MEntryWidth = DynamicEntrySize;
    // The column must hold an entry for each case of the dataset. ReadTexts relies on this check
    // and reads entries without testing the block's size again. The product is formed in 64 bits,
    // since the case count times the entry width can pass the 32-bit range.
    CheckDataBlock(*MOwner, GetIndex(), static_cast<std::int64_t>(MOwner->CaseCount()) * MEntryWidth);
}

std::int32_t TDynamicStringVarImpl::Entry(std::int32_t Offset) const
{
    // The entry is read little-endian from the window's raw bytes. The cast to a signed number
    // makes an identifier with the top bit set negative, so 0xFFFFFFFF reads as -1 and counts as
    // no block wherever callers test for an entry above 0.
    return static_cast<std::int32_t>(LoadLE(MWindow.Bytes() + static_cast<std::size_t>(Offset) * DynamicEntrySize, 4));
}

std::string TDynamicStringVarImpl::GetData(std::int32_t Index)
{
    PALVORO_INVARIANT(Index>=0&&Index<MOwner->CaseCount(), "Index(" + ToString(Index) + ") out of bounds.",
                      "TDynamicStringVarImpl::GetData");
    if (MIsVirtual)
        return MEvaluator->GetValue(MOwner->GetDataset(), Index);
    // Moving the window replaces its texts and first writes back a changed one, so even a read can
    // write to the file.
    if (!MWindow.Holds(Index))
        CreateBuffer(MWindow.PlanFirst(Index));
    // Returned by value, so the caller's text outlives the next move of the window.
    return MTexts[Index - MWindow.First()];
}

void TDynamicStringVarImpl::GetData(std::int32_t From, std::int32_t Count, std::string& Texts,
                                    std::vector<std::size_t>& Ends)
{
    const char* function = "TDynamicStringVarImpl::GetData";
    PALVORO_INVARIANT(From>=0&&From<=MOwner->CaseCount(), "From(" + ToString(From) + ") out of bounds.", function);
    // Compared with the cases left after From, not as From + Count, which could overflow for a
    // large Count. This relies on From having been checked first.
    PALVORO_INVARIANT(Count>=0&&Count<=MOwner->CaseCount()-From,
                      "Count(" + ToString(Count) + ") out of bounds.", function);
    // Earlier contents of both outputs are dropped even when Count is 0, which leaves both empty.
    Texts.clear();
    Ends.resize(static_cast<std::size_t>(Count));
    std::size_t* end = Ends.data();
    if (MIsVirtual) {
        for (std::int32_t i = 0; i < Count; ++i) {
            Texts += MEvaluator->GetValue(MOwner->GetDataset(), From + i);
            *end++ = Texts.size();
        }
        return;
    }
    // A changed window's texts are in memory only; otherwise the texts go from the file straight
    // into Texts, without the window and its string per case.
    if (!MWindow.Modified) {
        // Works in steps of at most 65536 cases, which bounds the entry scratch and the list of
        // places. A read of 150000 cases takes steps of 65536, 65536 and 18928, each appending to
        // Texts where the one before ended.
        for (std::int32_t done = 0; done < Count;) {
            const std::int32_t run = std::min(Count - done, BulkCases);
            ReadTexts(From + done, run, Texts, end + done);
            done += run;
        }
        return;
    }
    while (Count > 0) {
        // The first move away from the changed window saves it, so later rounds read what the file
        // then holds.
        if (!MWindow.Holds(From))
            CreateBuffer(MWindow.PlanFirst(From));
        const std::int32_t first = From - MWindow.First();
        // Takes what the window can give from From onwards. With cases 100 to 199 in the window,
        // From 150 and Count 80, first is 50 and run is 50; the next round starts at case 200 with
        // 30 left.
        const std::int32_t run = std::min(Count, MWindow.Count() - first);
        for (std::int32_t i = first; i < first + run; ++i) {
            const std::string& text = MTexts[i];
            if (!text.empty())
                Texts += text;
            *end++ = Texts.size();
        }
        From += run;
        Count -= run;
    }
}

void TDynamicStringVarImpl::ReadTexts(std::int32_t From, std::int32_t Count, std::string& Texts, std::size_t* Ends)
{
    // Works in two passes: the entries give the size of each text and so its place in Texts, then
    // the texts are fetched in file order, several to a read.
    TStudyImpl& study = MOwner->GetStudy();
    FileUtils::TFile& file = study.GetFile();
    const std::size_t entryBytes = static_cast<std::size_t>(Count) * DynamicEntrySize;
    // The scratch grows and is not shrunk, so it can be longer than this run needs; entryBytes is
    // the length that counts. The pointer below is taken after the resize, which may move the
    // storage.
    if (MEntryScratch.size() < entryBytes)
        MEntryScratch.resize(entryBytes);
    const std::uint8_t* entries = MEntryScratch.data();
    // The column was checked to hold every case when the variable was made.
    if (Count > 0)
        file.Read(DataBlockPosition(*MOwner, GetIndex()) + static_cast<std::int64_t>(From) * MEntryWidth,
                  MEntryScratch.data(), static_cast<std::int64_t>(entryBytes));
    // Where each case's text goes in Texts, in case order; an entry of 0 or below is the empty text.
    std::vector<TTextPlace> places;
    places.reserve(static_cast<std::size_t>(Count));
    const std::int64_t fileSize = file.GetSize();
    // Counts on from what earlier runs appended, so the ends are offsets into the whole of Texts
    // and not into this run.
    std::size_t at = Texts.size();
    for (std::int32_t i = 0; i < Count; ++i) {
        const auto id = static_cast<std::int32_t>(LoadLE<4>(entries + static_cast<std::size_t>(i) * DynamicEntrySize));
        if (id > 0) {
            const FileUtils::TBlockInfo block = study.GetBlock(id);
            const std::int64_t position = block.GetPositionInFile();
            const std::int64_t size = block.GetSizeInFile();
            // Refused as a plain read refuses it, before Texts grows by a size read from the file.
            if (size < 0 || size > fileSize - position)
                static_cast<void>(file.ReadString(position, size));
            // The place is noted in case order, while at already counts its bytes. A case without
            // a block adds no place and repeats the end before it.
            places.push_back({position, size, i});
            at += static_cast<std::size_t>(size);
        }
        Ends[i] = at;
    }
    // Sized once before the reads, so pointers into Texts stay valid while texts are copied in out
    // of case order.
    Texts.resize(at);
    const auto begin = [&](const TTextPlace& Place) {
        // With sizes 3, 0 and 5 in an empty Texts the ends are 3, 3 and 8, so the third text
        // begins at 8 - 5 = 3.
        return Ends[Place.Offset] - static_cast<std::size_t>(Place.Size);
    };
    const auto byPosition = [](const TTextPlace& A, const TTextPlace& B) { return A.Position < B.Position; };
    // Blocks often lie in case order already, and then one linear pass spares the sort.
    if (!std::is_sorted(places.begin(), places.end(), byPosition))
        std::sort(places.begin(), places.end(), byPosition);
    for (std::size_t k = 0; k < places.size();) {
        const std::int64_t start = places[k].Position;
        std::int64_t end = start + places[k].Size;
        // Texts that follow each other both in the file and in Texts are read where they go.
        bool inPlace = true;
        std::size_t last = k + 1;
        // A text joins the run while its gap to the run's end and the run's whole length stay
        // within the limits. Texts of 50 bytes at 1000 and 20 bytes at 1100 leave a gap of 50, so
        // one read of 120 bytes fetches both.
        while (last < places.size() && places[last].Position - end <= MaxGapBytes &&
               places[last].Position + places[last].Size - start <= MaxRunBytes) {
            const TTextPlace& before = places[last - 1];
            // Both conditions are needed: a gap in the file would put foreign bytes into Texts,
            // and a different order of cases would put the texts in the wrong places.
            inPlace = inPlace && places[last].Position == before.Position + before.Size &&
                      begin(places[last]) == begin(before) + static_cast<std::size_t>(before.Size);
            // The maximum keeps the end from moving back when a block lies within the bytes the
            // run already covers.
            end = std::max(end, places[last].Position + places[last].Size);
            ++last;
        }
        // A run made up of empty blocks has nothing to read, so its places are passed over.
        if (end == start) {
            k = last;
            continue;
        }
        if (inPlace) {
            file.Read(start, Texts.data() + begin(places[k]), end - start);
            k = last;
            continue;
        }
        MRunScratch.resize(static_cast<std::size_t>(end - start));
        file.Read(start, MRunScratch.data(), end - start);
        // Copies each text from its distance into the run to its own place, leaving the gap bytes
        // behind.
        for (; k < last; ++k)
            std::memcpy(Texts.data() + begin(places[k]), MRunScratch.data() + (places[k].Position - start),
                        static_cast<std::size_t>(places[k].Size));
    }
    // Every text passes the validator, which accepts any byte string: there is nothing to ask it.
}

void TDynamicStringVarImpl::CreateBuffer(std::int32_t First)
{
    PALVORO_INVARIANT(!MIsVirtual, VirtualMessage, "TDynamicStringVarImpl::CreateBuffer");
    // The texts' storage is kept for the new window; everything in it is replaced.
    if (!SaveBuffer())
        OutOfDiskSpace();
    // The last window is cut at the end of the dataset. The column's position is asked for after
    // the save above, since saving can move blocks in the file.
    const std::int32_t count = std::min(MOwner->CaseCount() - First, WindowCases);
    const std::int64_t position = DataBlockPosition(*MOwner, GetIndex()) + static_cast<std::int64_t>(First) * MEntryWidth;
    MWindow.Load(MOwner->GetStudy().GetFile(), position, First, count, static_cast<std::int64_t>(count) * MEntryWidth);
    try {
        LoadStrings();
    } catch (...) {
        // A window is its entries and their texts together, or nothing.
        MWindow.Release();
        MTexts.clear();
        MChanged.clear();
        throw;
    }
}

void TDynamicStringVarImpl::LoadStrings()
{
    PALVORO_INVARIANT(!MIsVirtual, VirtualMessage, "TDynamicStringVarImpl::LoadStrings");
    TStudyImpl& study = MOwner->GetStudy();
    const std::int32_t count = MWindow.Count();
    // Strings that remain from the window before still hold its texts, so the loop below clears
    // each one. Without that, a case with no block would show an old text.
    MTexts.resize(count);
    // The window now matches the file, so no case starts out as changed.
    MChanged.assign(static_cast<std::size_t>(count), false);
    std::vector<TTextPlace> places;
    for (std::int32_t i = 0; i < count; ++i) {
        const std::int32_t id = Entry(i);
        MTexts[i].clear();
        if (id > 0) {
            const FileUtils::TBlockInfo block = study.GetBlock(id);
            places.push_back({block.GetPositionInFile(), block.GetSizeInFile(), i});
        }
    }
    // Sorted by file position so that neighbouring texts meet in one run; Offset still tells which
    // case each belongs to.
    std::sort(places.begin(), places.end(),
              [](const TTextPlace& A, const TTextPlace& B) { return A.Position < B.Position; });
    FileUtils::TFile& file = study.GetFile();
    for (std::size_t k = 0; k < places.size();) {
        const std::int64_t start = places[k].Position;
        std::int64_t end = start + places[k].Size;
        std::size_t last = k + 1;
        while (last < places.size() && places[last].Position - end <= MaxGapBytes &&
               places[last].Position + places[last].Size - start <= MaxRunBytes) {
            end = std::max(end, places[last].Position + places[last].Size);
            ++last;
        }
        // The run is read with its gaps, and each case then takes its own part of it.
        const std::string run = file.ReadString(start, end - start);
        for (; k < last; ++k)
            MTexts[places[k].Offset].assign(run, static_cast<std::size_t>(places[k].Position - start),
                                            static_cast<std::size_t>(places[k].Size));
    }
    // Validate gives -1 for a valid text. A throw here makes CreateBuffer empty the window, so
    // none of its texts can be used half checked.
    for (std::int32_t i = 0; i < count; ++i)
        if (Unicode::TUTF8Validator::Validate(MTexts[i]) != -1)
            throw Unicode::EUnicodeError(Unicode::TUTF8Validator::GetErrorInfo(MTexts[i]));
}

// ---------------------------------------------------------------------------------------------
// Saving a changed window

bool TDynamicStringVarImpl::SaveBuffer()
{
    PALVORO_INVARIANT(!MIsVirtual, VirtualMessage, "TDynamicStringVarImpl::SaveBuffer");
    // No window or no change means there is nothing to write, which counts as success.
    if (!MWindow.Exists() || !MWindow.Modified)
        return true;
    PALVORO_INVARIANT(!MOwner->IsReadOnly(), "Cannot modify a read-only dataset.", "TDynamicStringVarImpl::SaveBuffer");
    TStudyImpl& study = MOwner->GetStudy();
    // The file takes nothing more after a failed write: the window and its texts stay.
    if (study.WriteFailed())
        return false;
    // From the first moved block to the last text written the file is marked INVALID: between
    // the update's end and the writes, new and resized blocks hold stale bytes.
    study.IncInvalid();
    // An update that is already running is joined and left for its starter to end or cancel; this
    // method finishes only one it began itself.
    const bool began = !study.IsUpdating();
    if (began)
        study.BeginUpdate();
    if (!CreateNewBlocks()) {
        if (began)
            study.CancelUpdate();
        study.DecInvalid();
        return false;
    }
    // The block table with the new blocks and sizes is written before any text.
    if (began)
        study.EndUpdate();
    SaveBlocks();
    study.DecInvalid();
    return true;
}

bool TDynamicStringVarImpl::DropBuffer()
{
    PALVORO_INVARIANT(!MIsVirtual, VirtualMessage, "TDynamicStringVarImpl::DropBuffer");
    // On failure the window, its texts and the change marks stay as they are, so the change is not
    // lost and can be saved later.
    if (!SaveBuffer())
        return false;
    MWindow.Release();
    MTexts.clear();
    MChanged.clear();
    return true;
}

void TDynamicStringVarImpl::ReleaseCases()
{
    // A changed text is in memory only, so a window with a change is kept.
    if (MIsVirtual || MWindow.Modified)
        return;
    MWindow.Free();
    MTexts.clear();
    // The swap gives the storage back, while clear() would keep the vector's capacity.
    std::vector<bool>().swap(MChanged);
}

bool TDynamicStringVarImpl::CreateNewBlocks()
{
    PALVORO_INVARIANT(!MIsVirtual, VirtualMessage, "TDynamicStringVarImpl::CreateNewBlocks");
    if (!MWindow.Exists() || !MWindow.Modified)
        return true;
    // Sorts the changed cases into blocks to resize, to erase and to insert. The new entries go
    // into MNewDataBuffer; the window keeps the old ones, so after a failure it still names the
    // blocks it was loaded with.
    TStudyImpl& study = MOwner->GetStudy();
    const std::int32_t count = MWindow.Count();
    // At least one byte, so that a window without cases does not ask for an empty buffer.
    MNewDataBuffer = std::make_unique<FileUtils::TDataBuffer>(std::max<std::int32_t>(1, count * MEntryWidth));
    std::vector<std::int32_t> resized;
    std::vector<std::int64_t> resizedSizes;
    std::vector<std::int32_t> erased;
    std::vector<std::int64_t> newSizes;
    for (std::int32_t i = 0; i < count; ++i) {
        if (!MChanged[static_cast<std::size_t>(i)])
            continue;
        // The old entry decides the case: an emptied text gives up its block, a text that had a
        // block keeps the identifier with a new size, and a text without one needs a new block.
        const std::int32_t old = Entry(i);
        const std::string& text = MTexts[i];
        if (text.empty()) {
            if (old > 0)
                erased.push_back(old);
        } else if (old > 0) {
            resized.push_back(old);
            resizedSizes.push_back(static_cast<std::int64_t>(text.size()));
            MNewDataBuffer->Write_uint32(i * MEntryWidth, old);
        } else
            newSizes.push_back(static_cast<std::int64_t>(text.size()));
    }
    if (!resized.empty() && !study.ChangeBlockSizes(resized, resizedSizes))
        return false;
    if (!erased.empty())
        study.EraseDataBlocks(erased);
    std::vector<std::int32_t> newIDs;
    if (!newSizes.empty() && !study.InsertDataBlocks(newSizes, newIDs))
        return false;
    // New identifiers are handed out in the order the sizes were collected, so this condition must
    // pick the same cases as the loop above. If cases 2, 5 and 9 changed and 5 has a block,
    // newSizes holds 2 and 9, which get newIDs[0] and newIDs[1].
    std::size_t next = 0;
    for (std::int32_t i = 0; i < count; ++i)
        if (MChanged[static_cast<std::size_t>(i)] && !MTexts[i].empty() && Entry(i) <= 0)
            MNewDataBuffer->Write_uint32(i * MEntryWidth, newIDs.at(next++));
    return true;
}

void TDynamicStringVarImpl::SaveBlocks()
{
    PALVORO_INVARIANT(!MIsVirtual, VirtualMessage, "TDynamicStringVarImpl::SaveBlocks");
    if (!MWindow.Exists() || !MWindow.Modified)
        return;
    // CreateNewBlocks must have succeeded for this same window, as the new entries are in its
    // buffer.
    PALVORO_INVARIANT(MNewDataBuffer!=NULL, "MNewDataBuffer not initialized.", "TDynamicStringVarImpl::SaveBlocks");
    TStudyImpl& study = MOwner->GetStudy();
    const std::int32_t count = MWindow.Count();
    for (std::int32_t i = 0; i < count; ++i) {
        if (!MChanged[static_cast<std::size_t>(i)])
            continue;
        const std::uint32_t entry = MNewDataBuffer->Read_uint32(i * MEntryWidth);
        const std::string& text = MTexts[i];
        // The block's position is looked up now and not taken from the load, because the update
        // may have moved it. An empty text has no bytes to write.
        if (!text.empty() &&
            !study.WriteData(study.GetBlock(static_cast<std::int32_t>(entry)).GetPositionInFile(), text.data(),
                             static_cast<std::int64_t>(text.size())))
            OutOfDiskSpace();
        // The new entry replaces the old one in the window after its text is written. The column
        // itself is written once, below, for the whole window.
        StoreLE(MWindow.Bytes() + static_cast<std::size_t>(i) * DynamicEntrySize, entry, DynamicEntrySize);
        MChanged[static_cast<std::size_t>(i)] = false;
    }
    const std::int64_t position =
        DataBlockPosition(*MOwner, GetIndex()) + static_cast<std::int64_t>(MWindow.First()) * MEntryWidth;
    if (!MWindow.WriteTo(study, position))
        OutOfDiskSpace();
    // Cleared after the entries are written, since Modified is what keeps the window from being
    // dropped or read past.
    MWindow.Modified = false;
    MNewDataBuffer.reset();
}


// ---------------------------------------------------------------------------------------------
// Changes

void TDynamicStringVarImpl::SetData(std::int32_t Index, const std::string& Value)
{
    const char* function = "TDynamicStringVarImpl::SetData";
    PALVORO_INVARIANT(!MIsVirtual, VirtualMessage, function);
    PALVORO_INVARIANT(!MOwner->IsReadOnly(), "Cannot modify a read-only dataset.", function);
    PALVORO_INVARIANT(Index>=0&&Index<MOwner->CaseCount(), "Index(" + ToString(Index) + ") out of bounds.", function);
    // The case must be in the window first: its old entry is needed at save time to tell a resize
    // from an insert. Loading may write back another changed window.
    if (!MWindow.Holds(Index))
        CreateBuffer(MWindow.PlanFirst(Index));
    const std::int32_t offset = Index - MWindow.First();
    MTexts[offset] = Value;
    // The file is untouched until the window is saved. The mark limits the save to changed cases,
    // and Modified makes reads use the window instead of the file.
    MChanged[static_cast<std::size_t>(offset)] = true;
    MWindow.Modified = true;
    MOwner->SetUnsavedData();
}

} // namespace PalvoroImpl
