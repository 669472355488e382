/*
 * Serves the cases and categories of a variable whose values are byte strings of one fixed width,
 * stored in a column of equal slots. The public class forwards to an implementation that reads its
 * settings from the variable's index record in the constructor and fetches the rest on demand: the
 * categories at their first use, the cases through a window that moves over the column. Reads and
 * SetData share that one window, so moving it first writes back a change it holds. A save takes
 * two steps: CreateNewBlocks prepares changed categories, then SaveBlocks writes them and the
 * window.
 */
#include "palvoro/variables/impl/FixedStringVarImpl.h"

#include <algorithm>
#include <cstring>

#include "core/Assert.h"
#include "core/FixedSlots.h"
#include "core/ToString.h"
#include "fileutils/DataBuffer.h"
#include "palvoro/variables/Categories.h"
#include "palvoro/variables/CategoryLevelDescriptions.h"
#include "palvoro/container/Dataset.h"
#include "palvoro/variables/FixedStringVar.h"
#include "palvoro/container/ModelErrors.h"
#include "palvoro/variables/impl/CategoriesImpl.h"
#include "palvoro/container/impl/CompressedXML.h"
#include "xml/Element.h"
#include "palvoro/container/impl/DatasetImpl.h"
#include "palvoro/container/impl/StudyImpl.h"
#include "palvoro/variables/impl/VariableFormat.h"
#include "palvoro/variables/impl/VariableImpl.h"

namespace Palvoro {

TFixedStringVar::TFixedStringVar(std::unique_ptr<PalvoroImpl::TFixedStringVarImpl> Impl,
                                 std::unique_ptr<PalvoroImpl::TVariableImpl> VariableImpl)
    : TVariable(std::move(VariableImpl)), MImpl(std::move(Impl))
{
}

TFixedStringVar::~TFixedStringVar() = default;
void TFixedStringVar::ReleaseCases() const { MImpl->ReleaseCases(); }

std::int32_t TFixedStringVar::GetLength() const { return MImpl->GetLength(); }
TStringMissing TFixedStringVar::GetMissing(std::int32_t Index) const { return MImpl->GetMissing(Index); }
TCategories& TFixedStringVar::GetCategories() { return MImpl->GetCategories(); }
const TCategories& TFixedStringVar::GetCategories() const { return MImpl->GetCategories(); }
bool TFixedStringVar::HasGeoMap() const { return GetCategories().GetLevelDescriptions().HasGeoMap(-1); }
// True for a geographical map among the categories or for the flag of the extended information.
// The map is asked first, which loads the categories if no one has used them yet.
bool TFixedStringVar::IsGeographical() const
{
    return HasGeoMap() || const_cast<TFixedStringVar*>(this)->GetImpl()->GetExtendedVarInfo().IsGeographical();
}
bool TFixedStringVar::IsMissing(const std::string& Value) const { return MImpl->IsMissing(Value); }
std::int32_t TFixedStringVar::GetValidCategoryCount() const { return MImpl->GetValidCategoryCount(); }
std::string TFixedStringVar::GetData(std::int32_t Index) const { return MImpl->GetData(Index); }
void TFixedStringVar::GetData(std::int32_t From, std::int32_t Count, char* Out) const
{
    MImpl->GetData(From, Count, Out);
}
// Unlike GetData, this leaves the bytes behind a value's first zero byte as the column holds them,
// so two slots with equal values may still differ here.
void TFixedStringVar::GetStoredData(std::int32_t From, std::int32_t Count, char* Out) const
{
    MImpl->GetStoredData(From, Count, Out);
}

} // namespace Palvoro

namespace PalvoroImpl {

using namespace VariableFormat;
using TypeConversion::ToString;

namespace {

const char* const VirtualMessage = "Function cannot be used on virtual variables.";

} // namespace

TFixedStringVarImpl::TFixedStringVarImpl(TDatasetImpl* Owner, std::int32_t ID) : MOwner(Owner), MID(ID)
{
    PALVORO_INVARIANT(Owner!=NULL, "Invalid parameter.", "TFixedStringVarImpl::TFixedStringVarImpl");
    Initialize();
}

TFixedStringVarImpl::~TFixedStringVarImpl()
{
    // An exception that leaves a destructor ends the program, so a failed write-back is swallowed
    // here. Code that must learn of such a failure has to save through SaveBlocks before the
    // object goes.
    try {
        if (!MIsVirtual)
            DropBuffer();
    } catch (...) {
    }
}

// The record's position is looked up from the ID at each call and not kept, so callers need not
// refresh anything when it differs from the last time.
std::int32_t TFixedStringVarImpl::GetIndex() const
{
    PALVORO_INVARIANT(!MIsVirtual, VirtualMessage, "TFixedStringVarImpl::GetIndex");
    return MOwner->GetVarIndex(MID);
}

void TFixedStringVarImpl::Initialize()
{
    PALVORO_INVARIANT(!MIsVirtual, VirtualMessage, "TFixedStringVarImpl::Initialize");
    const std::int32_t index = GetIndex();
    const FileUtils::TDataBuffer& record = MOwner->GetVarIndexBuffer(index);
    // The length is one byte, so a slot has 1 to 255 bytes. Zero is refused because a column of
    // empty slots could hold no value.
    MLength = record.Read_uint8(StringLengthOffset);
    if (MLength == 0)
        InvalidFile("Fixed String Length(0) out of bounds.");
    // A missing text is compared with whole values, so no more of its field is read than a value
    // can have. With a length of 3 at most 3 bytes count, whatever follows them in the record.
    const std::int32_t textBytes = std::min(MLength, MissingValueSize);
    for (std::int32_t i = 0; i < 3; ++i)
        MMissing[i].Text = record.ReadCStr(MissingValueOffset + i * MissingValueSize, textBytes);
    for (std::int32_t i = 0; i < 3; ++i) {
        // Type 0 marks an unused entry and 1 a text that counts as missing; IsMissing and
        // GetValidCategoryCount skip an entry whose type is not 1, even if it has a text.
        const std::uint8_t type = record.Read_uint8(MissingTypeOffset + i);
        if (type > 1)
            InvalidFile("Unsupported missing type(" + ToString(int(type)) + ").");
        MMissing[i].Type = type;
    }
    MCategoriesPart.ID = static_cast<std::int32_t>(record.Read_uint32(CategoriesIDOffset));
    // The product is formed in 64 bits: 20,000,000 cases of 255 bytes make 5,100,000,000, which 32
    // bits cannot hold.
    CheckDataBlock(*MOwner, index, static_cast<std::int64_t>(MOwner->CaseCount()) * MLength);
}

Palvoro::TStringMissing TFixedStringVarImpl::GetMissing(std::int32_t Index) const
{
    PALVORO_INVARIANT(Index>=0&&Index<=2, "Index(" + ToString(Index) + ") out of bounds.",
                      "TFixedStringVarImpl::GetMissing");
    return MMissing[static_cast<std::size_t>(Index)];
}

// The empty text is missing whatever the record says. Other values must equal a text of type 1
// byte for byte, so case and trailing blanks matter.
bool TFixedStringVarImpl::IsMissing(const std::string& Value) const
{
    if (Value.empty())
        return true;
    for (const Palvoro::TStringMissing& missing : MMissing)
        if (missing.Type == 1 && missing.Text == Value)
            return true;
    return false;
}

// Starts from the number of categories and takes one off for each missing text in use that has a
// category. With 5 categories and the missing texts "X" and "Y", of which only "X" is a category,
// the result is 4.
std::int32_t TFixedStringVarImpl::GetValidCategoryCount()
{
    const Palvoro::TCategories& categories = GetCategories();
    std::int32_t count = categories.Count();
    for (const Palvoro::TStringMissing& missing : MMissing)
        if (missing.Type == 1 && categories.Contains(missing.Text))
            --count;
    return count;
}

// ---------------------------------------------------------------------------------------------
// Categories

Palvoro::TCategories& TFixedStringVarImpl::GetCategories()
{
    if (!MCategories)
        LoadCategories();
    return *MCategories;
}

void TFixedStringVarImpl::LoadCategories()
{
    PALVORO_INVARIANT(!MIsVirtual, VirtualMessage, "TFixedStringVarImpl::LoadCategories");
    PALVORO_INVARIANT(MCategories==NULL, "Categories are already loaded.", "TFixedStringVarImpl::LoadCategories");
    // An ID of zero or below means that no categories are stored, and the variable starts with an
    // empty set. A stored ID above 2147483647 turns negative in Initialize and lands here too.
    if (MCategoriesPart.ID <= 0)
        MCategories = std::make_unique<Palvoro::TCategories>(new TCategoriesImpl(this));
    else {
        MCategories = std::make_unique<Palvoro::TCategories>(ReadCategories(this, MOwner->GetStudy(), MCategoriesPart.ID));
    }
    // Loading is no change: with the flag clear, CreateNewBlocks and SaveBlocks leave the stored
    // categories alone.
    MCategoriesPart.Changed = false;
}

// Only marks the categories and the dataset's metadata as changed; nothing is written until the
// next save.
void TFixedStringVarImpl::CategoriesChanged()
{
    PALVORO_INVARIANT(!MIsVirtual, VirtualMessage, "TFixedStringVarImpl::CategoriesChanged");
    MCategoriesPart.Changed = true;
    MOwner->SetMetadataModified();
}

bool TFixedStringVarImpl::IsDefaultLanguage() const { return MOwner->GetStudy().IsDefaultLanguage(); }
std::string TFixedStringVarImpl::GetLanguage() const { return MOwner->GetStudy().GetLanguage(); }
bool TFixedStringVarImpl::UseDefaultLanguageFallback() const { return MOwner->GetStudy().UseDefaultLanguageFallback(); }
std::string TFixedStringVarImpl::GetDefaultLang() const { return MOwner->GetStudy().GetDefaultLang(); }
bool TFixedStringVarImpl::ContainsLang(const std::string& LangCode) const
{
    return MOwner->GetStudy().ContainsLang(LangCode);
}
std::int32_t TFixedStringVarImpl::LangCount() const { return MOwner->GetStudy().LangCount(); }
std::string TFixedStringVarImpl::GetLang(std::int32_t Index) const { return MOwner->GetStudy().GetLang(Index); }

// First half of a save. Categories that were never loaded or never changed need no new block,
// which counts as success. The compressed text is kept in Pending because SaveBlocks writes
// exactly what was prepared here; a null element gives an empty text.
bool TFixedStringVarImpl::CreateNewBlocks()
{
    PALVORO_INVARIANT(!MIsVirtual, VirtualMessage, "TFixedStringVarImpl::CreateNewBlocks");
    if (!MCategories || !MCategoriesPart.Changed)
        return true;
    const XML::TElement* element = MCategories->GetImpl()->GetElement();
    MCategoriesPart.Pending = element ? CompressElement(element) : std::string();
    return PrepareStoredPart(*MOwner, MCategoriesPart, MCategoriesPart.Pending);
}

// Second half of a save, to be called after CreateNewBlocks, which fills Pending. The window is
// saved even when the categories are unchanged, since values and categories change independently.
void TFixedStringVarImpl::SaveBlocks()
{
    PALVORO_INVARIANT(!MIsVirtual, VirtualMessage, "TFixedStringVarImpl::SaveBlocks");
    if (MCategories && MCategoriesPart.Changed)
        WriteStoredPart(*MOwner, GetIndex(), MCategoriesPart, MCategoriesPart.Pending, CategoriesIDOffset);
    SaveBuffer();
}

// ---------------------------------------------------------------------------------------------
// Values

void TFixedStringVarImpl::CreateBuffer(std::int32_t First)
{
    PALVORO_INVARIANT(!MIsVirtual, VirtualMessage, "TFixedStringVarImpl::CreateBuffer");
    // The old window must go first: DropBuffer writes its changes back to the place its own First
    // gives, which loading the new window would replace.
    DropBuffer();
    MWindow.LoadColumn(*MOwner, GetIndex(), First, MLength);
}

void TFixedStringVarImpl::SaveBuffer()
{
    PALVORO_INVARIANT(!MIsVirtual, VirtualMessage, "TFixedStringVarImpl::SaveBuffer");
    if (!MWindow.Exists() || !MWindow.Modified)
        return;
    PALVORO_INVARIANT(!MOwner->IsReadOnly(), "Cannot modify a read-only dataset.", "TFixedStringVarImpl::SaveBuffer");
    // The window's place in the column is its first case times the slot width, in 64 bits. A
    // window from case 1000 on with 8-byte slots goes to byte 8000 of the column.
    MWindow.WriteBack(*MOwner, GetIndex(), static_cast<std::int64_t>(MWindow.First()) * MLength);
}

void TFixedStringVarImpl::DropBuffer()
{
    PALVORO_INVARIANT(!MIsVirtual, VirtualMessage, "TFixedStringVarImpl::DropBuffer");
    SaveBuffer();
    MWindow.Release();
}

void TFixedStringVarImpl::ReleaseCases()
{
    // A changed window stays, because freeing it would lose values that are not in the column yet.
    // In contrast to DropBuffer, nothing is written here.
    if (MIsVirtual || MWindow.Modified)
        return;
    MWindow.Free();
}

std::string TFixedStringVarImpl::GetData(std::int32_t Index)
{
    PALVORO_INVARIANT(Index>=0&&Index<MOwner->CaseCount(), "Index(" + ToString(Index) + ") out of bounds.",
                      "TFixedStringVarImpl::GetData");
    if (MIsVirtual)
        return MEvaluator->GetValue(MOwner->GetDataset(), Index);
    if (!MWindow.Holds(Index))
        CreateBuffer(MWindow.PlanFirst(Index));
    const auto* slot = reinterpret_cast<const char*>(MWindow.Bytes()) +
                       static_cast<std::size_t>(Index - MWindow.First()) * static_cast<std::size_t>(MLength);
    // A value shorter than its slot ends at the first zero byte; one that fills the slot has none.
    // With a length of 5, the bytes "ab" and three zeros give "ab", while "abcde" is taken whole.
    const void* zero = std::memchr(slot, 0, static_cast<std::size_t>(MLength));
    return std::string(slot, zero ? static_cast<const char*>(zero) - slot : MLength);
}

void TFixedStringVarImpl::GetData(std::int32_t From, std::int32_t Count, char* Out)
{
    GetStoredData(From, Count, Out);
    // A value ends at its first zero byte: what a slot holds after it is no part of it.
    if (!MIsVirtual)
        Utils::EndFixedValues(Out, static_cast<std::size_t>(Count), static_cast<std::size_t>(MLength));
}

void TFixedStringVarImpl::GetStoredData(std::int32_t From, std::int32_t Count, char* Out)
{
    const char* function = "TFixedStringVarImpl::GetStoredData";
    PALVORO_INVARIANT(From>=0&&From<=MOwner->CaseCount(), "From(" + ToString(From) + ") out of bounds.", function);
    // Comparing with the cases left after From avoids the sum From + Count, which could overflow.
    // From may equal the case count, but then Count has to be 0.
    PALVORO_INVARIANT(Count>=0&&Count<=MOwner->CaseCount()-From,
                      "Count(" + ToString(Count) + ") out of bounds.", function);
    PALVORO_INVARIANT(Out!=NULL||Count==0, "Invalid parameter.", function);
    const auto length = static_cast<std::size_t>(MLength);
    if (MIsVirtual) {
        for (std::int32_t i = 0; i < Count; ++i, Out += length) {
            const std::string value = GetData(From + i);
            // A computed value is brought into slot form: cut at the length if longer, padded with
            // zeros if shorter. That is why GetData need not trim the values of a virtual
            // variable.
            std::memset(Out, 0, length);
            std::memcpy(Out, value.data(), std::min(length, value.size()));
        }
        return;
    }
    while (Count > 0) {
        if (!MWindow.Holds(From))
            CreateBuffer(MWindow.PlanFirst(From));
        // Copies as far as the window reaches, then moves on. If the window holds cases 100 to 149
        // and 100 cases from 120 are wanted, the first run has 30 cases and the next starts at
        // 150.
        const std::int32_t run = std::min(Count, MWindow.First() + MWindow.Count() - From);
        const auto bytes = static_cast<std::size_t>(run) * length;
        std::memcpy(Out, MWindow.Bytes() + static_cast<std::size_t>(From - MWindow.First()) * length, bytes);
        Out += bytes;
        From += run;
        Count -= run;
    }
}

// ---------------------------------------------------------------------------------------------
// Changes

void TFixedStringVarImpl::SetData(std::int32_t Index, const std::string& Value)
{
    const char* function = "TFixedStringVarImpl::SetData";
    PALVORO_INVARIANT(!MIsVirtual, VirtualMessage, function);
    PALVORO_INVARIANT(!MOwner->IsReadOnly(), "Cannot modify a read-only dataset.", function);
    PALVORO_INVARIANT(Index>=0&&Index<MOwner->CaseCount(), "Index(" + ToString(Index) + ") out of bounds.", function);
    // The length is checked before the window moves or a byte changes, so a value that is too long
    // leaves the slot as it was and is never cut.
    PALVORO_INVARIANT(static_cast<std::int64_t>(Value.size()) <= MLength,
                      "The value is longer than " + ToString(MLength) + " bytes.", function);
    if (!MWindow.Holds(Index))
        CreateBuffer(MWindow.PlanFirst(Index));
    auto* slot = MWindow.Bytes() + static_cast<std::size_t>(Index - MWindow.First()) * static_cast<std::size_t>(MLength);
    // Clearing the slot first removes the rest of a longer old value: writing "xy" over "abcde"
    // without it would read back as "xycde".
    std::memset(slot, 0, static_cast<std::size_t>(MLength));
    std::memcpy(slot, Value.data(), Value.size());
    // Set after CreateBuffer, so that it marks the window that now holds the slot and not the one
    // just written back.
    MWindow.Modified = true;
    MOwner->SetUnsavedData();
}

void TFixedStringVarImpl::SetCategoriesElement(std::unique_ptr<XML::TElement> Element)
{
    const char* function = "TFixedStringVarImpl::SetCategoriesElement";
    PALVORO_INVARIANT(!MIsVirtual, VirtualMessage, function);
    PALVORO_INVARIANT(!MOwner->IsReadOnly(), "Cannot modify a read-only dataset.", function);
    PALVORO_INVARIANT(Element!=NULL, "Invalid parameter.", function);
    // The new categories take the raw element over from the unique pointer and replace the old
    // ones, so references to the old ones obtained from GetCategories no longer hold.
    MCategories = std::make_unique<Palvoro::TCategories>(new TCategoriesImpl(this, Element.release()));
    CategoriesChanged();
}

} // namespace PalvoroImpl
