/*
 * Serves a variable's data in two layers: TVariable's methods forward to a TVariableImpl, which
 * copies the fixed fields out of its index record at construction and reads label, extended
 * information and documentation from separate blocks on first use. Each such part sits beside a
 * TStoredPart with its block ID and a changed mark. The setters replace a part in memory, set its
 * mark and tell the owning dataset. Saving takes two calls in order: CreateNewBlocks prepares the
 * marked parts, then SaveBlocks writes what was prepared. The owner is held by plain pointer and
 * must outlive the variable.
 */
#include "palvoro/variables/impl/VariableImpl.h"

#include <array>

#include "core/Assert.h"
#include "core/ToString.h"
#include "core/Unicode.h"
#include "fileutils/BlockManager.h"
#include "fileutils/DataBuffer.h"
#include "fileutils/File.h"
#include "palvoro/container/Dataset.h"
#include "palvoro/container/ModelErrors.h"
#include "palvoro/container/impl/CompressedXML.h"
#include "xml/Element.h"
#include "palvoro/container/impl/DatasetImpl.h"
#include "palvoro/container/impl/StudyImpl.h"
#include "palvoro/variables/VariableDocumentation.h"
#include "palvoro/variables/impl/VariableDocumentationImpl.h"
#include "palvoro/variables/impl/VariableFormat.h"

namespace Palvoro {

// Takes over Impl, which must not be null: the methods below dereference MImpl unchecked.
TVariable::TVariable(std::unique_ptr<PalvoroImpl::TVariableImpl> Impl) : MImpl(std::move(Impl)) {}

TVariable::~TVariable() = default;

std::int32_t TVariable::GetID() const { return MImpl->GetID(); }
TVariable::TType TVariable::GetType() const { return MImpl->GetType(); }
std::string TVariable::GetName() const { return MImpl->GetName(); }
// The const ends at the MImpl pointer, so this call may still read a block and fill the cache
// behind it. Threads sharing one variable need a lock of their own even for such getters.
std::string TVariable::GetLabel() const { return MImpl->GetLabel(); }
bool TVariable::IsWeightVariable() const { return MImpl->IsWeightVariable(); }
std::set<std::int32_t> TVariable::GetWeighting() const { return MImpl->GetWeighting(); }
std::int32_t TVariable::GetMeasureLevel() const { return 1; }
void TVariable::ReleaseCases() const {}
std::int32_t TVariable::GetRecSegNo() const { return MImpl->GetRecSegNo(); }
std::int32_t TVariable::GetStartPos() const { return MImpl->GetStartPos(); }
std::int32_t TVariable::GetWidth() const { return MImpl->GetWidth(); }
std::uint8_t TVariable::GetDisplayFormat() const { return MImpl->GetDisplayFormat(); }
// This and the next two getters go through the extended information, so the first of them to be
// called can read from the study file and raise its errors.
std::int32_t TVariable::GetValueColWidth() const { return MImpl->GetExtendedVarInfo().GetValueColWidth(); }
std::int32_t TVariable::GetLabelColWidth() const { return MImpl->GetExtendedVarInfo().GetLabelColWidth(); }
bool TVariable::IsTemporal() const { return MImpl->GetExtendedVarInfo().IsTemporal(); }

TStatisticsOptions& TVariable::GetStatisticsOptions()
{
    return MImpl->GetExtendedVarInfo().GetStatisticsOptions();
}

const TStatisticsOptions& TVariable::GetStatisticsOptions() const
{
    return MImpl->GetExtendedVarInfo().GetStatisticsOptions();
}

TVariableDocumentation& TVariable::GetDocumentation() { return MImpl->GetDocumentation(); }
const TVariableDocumentation& TVariable::GetDocumentation() const { return MImpl->GetDocumentation(); }
std::int32_t TVariable::GetIndex() const { return MImpl->GetIndex(); }
TDataset& TVariable::GetDataset() { return MImpl->GetOwner().GetDataset(); }
const TDataset& TVariable::GetDataset() const { return MImpl->GetOwner().GetDataset(); }

} // namespace Palvoro

namespace PalvoroImpl {

using namespace VariableFormat;
using TypeConversion::ToString;

// ---------------------------------------------------------------------------------------------
// Names

namespace {

struct TNameSets {
    std::array<bool, 128> First{};
    std::array<bool, 128> Remaining{};

    TNameSets()
    {
        // Each pass sets both cases: for 'c' (99) the second index is 99 - 97 + 65 = 67, 'C'.
        for (char16_t c = 'a'; c <= 'z'; ++c)
            First[c] = First[c - 'a' + 'A'] = true;
        // Copied before digits and signs are added, which keeps First to letters alone.
        Remaining = First;
        for (char16_t c = '0'; c <= '9'; ++c)
            Remaining[c] = true;
        // The range covers the literal's whole array, its closing zero included; without the test
        // below, U+0000 would count as a valid character.
        for (char16_t c : u"._#@$")
            if (c != 0)
                Remaining[c] = true;
    }

    // The bound is tested before the index, so a unit such as U+00E9 (233) is refused instead of
    // reading past the 128 entries.
    static bool In(const std::array<bool, 128>& Set, char16_t Unit) { return Unit < 128 && Set[Unit]; }
};

const TNameSets& NameSets()
{
    static const TNameSets sets;
    return sets;
}

} // namespace

void CheckVarName(const std::string& Name)
{
    // Length and characters are judged on UTF-16 units, not UTF-8 bytes: a letter that takes two
    // bytes in Name counts once against the limit.
    const std::u16string name = Unicode::UTF8ToWide(Name);
    // Comes first so that an empty name gets its own message; name[0] would otherwise be the
    // terminator and fail as a bad first character.
    if (name.empty())
        InvalidFile("Name must at least contain one character.");
    // The refusal reaches the user through whatever loads the variable (an export, the tree),
    // so it names the variable.
    const std::string refused = "The variable name '" + Name + "' is not valid. ";
    if (name.size() > static_cast<std::size_t>(NameLength))
        InvalidFile(refused + "Length of name exceeds the 32 characters limit.");
    const TNameSets& sets = NameSets();
    if (!TNameSets::In(sets.First, name[0]))
        InvalidFile(refused + "The first character in the name must be one of the following: [a-z,A-Z].");
    // Starts at 1 because the first unit has passed the narrower set. "a1" is accepted, "1a" has
    // already failed above, and "a b" fails here at i = 1.
    for (std::size_t i = 1; i < name.size(); ++i)
        if (!TNameSets::In(sets.Remaining, name[i]))
            InvalidFile(refused + "Characters in the name must be one of the following: [a-z,A-Z,0-9,.,_,#,@,$].");
}

// ---------------------------------------------------------------------------------------------
// Construction

namespace {

const char* const VirtualMessage = "Function cannot be used on virtual variables.";

} // namespace

// ID is the key by which the owner finds the record, not a position in the dataset; GetIndex
// translates it.
TVariableImpl::TVariableImpl(TDatasetImpl* Owner, std::int32_t ID) : MOwner(Owner), MID(ID), MVarListDataset(Owner)
{
    PALVORO_INVARIANT(Owner!=NULL, "Invalid parameter.", "TVariableImpl::TVariableImpl");
    Initialize();
}

TVariableImpl::~TVariableImpl() = default;

void TVariableImpl::Initialize()
{
    PALVORO_INVARIANT(!MIsVirtual, VirtualMessage, "TVariableImpl::Initialize");
    const FileUtils::TDataBuffer& record = GetRecord();
    MName = Unicode::WideToUTF8(record.ReadWCStr(NameOffset, NameLength));
    CheckVarName(MName);
    const std::uint8_t kind = record.Read_uint8(KindOffset);
    // The value is unsigned, so an upper bound is enough. DATE is taken as the highest kind: one
    // added after it in TType would be refused here until this test is changed.
    if (kind > Palvoro::TVariable::DATE)
        InvalidFile("Invalid variable type (" + ToString(int(kind)) + ").");
    MType = static_cast<Palvoro::TVariable::TType>(kind);
    MRecSegNo = static_cast<std::int32_t>(record.Read_uint32(RecSegNoOffset));
    MStartPos = static_cast<std::int32_t>(record.Read_uint32(StartPosOffset));
    MWidth = static_cast<std::int32_t>(record.Read_uint32(WidthOffset));
    MDisplayFormat = record.Read_uint8(DisplayFormatOffset);
    // Only the block IDs are taken here, the blocks stay unread. A stored 0xFFFFFFFF becomes -1,
    // and the loaders treat an ID of 0 or below as "no block".
    MLabelPart.ID = static_cast<std::int32_t>(record.Read_uint32(LabelIDOffset));
    MDocumentationPart.ID = static_cast<std::int32_t>(record.Read_uint32(DocumentationIDOffset));
    MExtendedVarInfoPart.ID = static_cast<std::int32_t>(record.Read_uint32(ExtendedVarInfoIDOffset));
}

std::int32_t TVariableImpl::GetIndex() const
{
    PALVORO_INVARIANT(!MIsVirtual, VirtualMessage, "TVariableImpl::GetIndex");
    // Asked anew on each call and not cached, so a change of the variable's position cannot leave
    // a stale index behind.
    return MOwner->GetVarIndex(MID);
}

FileUtils::TDataBuffer& TVariableImpl::GetRecord() const
{
    return MOwner->GetVarIndexBuffer(GetIndex());
}

// ---------------------------------------------------------------------------------------------
// Parts

void TVariableImpl::LoadLabel()
{
    PALVORO_INVARIANT(!MLabel.has_value(), "Label already loaded.", "TVariableImpl::LoadLabel");
    // Without a block the label becomes an empty string, not an empty optional: the optional tells
    // "not loaded yet" from "loaded and blank", and only the former triggers a read.
    if (MLabelPart.ID <= 0)
        MLabel.emplace();
    else {
        TStudyImpl& study = MOwner->GetStudy();
        const FileUtils::TBlockInfo block = study.GetBlock(MLabelPart.ID);
        // If the read throws, MLabel stays unset and the next request tries again.
        MLabel = study.GetFile().ReadString(block.GetPositionInFile(), block.GetSizeInFile());
    }
    // What was just read equals what is stored, so the next save can skip it.
    MLabelPart.Changed = false;
}

void TVariableImpl::LoadExtendedVarInfo()
{
    PALVORO_INVARIANT(MExtendedVarInfo==NULL, "ExtendedVarInfo already loaded.", "TVariableImpl::LoadExtendedVarInfo");
    // A variable without a block still gets an object, so callers need no null check.
    if (MExtendedVarInfoPart.ID <= 0)
        MExtendedVarInfo = std::make_unique<TExtendedVarInfo>(this);
    else
        MExtendedVarInfo =
            std::make_unique<TExtendedVarInfo>(this, MOwner->GetStudy().ReadXMLBlock(MExtendedVarInfoPart.ID).release());
    MExtendedVarInfoPart.Changed = false;
}

void TVariableImpl::LoadDocumentation()
{
    PALVORO_INVARIANT(MDocumentation==NULL, "Documentation already loaded.", "TVariableImpl::LoadDocumentation");
    std::unique_ptr<TVariableDocumentationImpl> impl;
    if (MDocumentationPart.ID <= 0)
        impl = std::make_unique<TVariableDocumentationImpl>(this);
    else
        impl = std::make_unique<TVariableDocumentationImpl>(this, MOwner->GetStudy().ReadXMLBlock(MDocumentationPart.ID));
    MDocumentation = std::make_unique<Palvoro::TVariableDocumentation>(std::move(impl));
    MDocumentationPart.Changed = false;
}

Palvoro::TVariableDocumentation& TVariableImpl::GetDocumentation()
{
    // The reference returned lasts until SetDocumentationElement replaces the object.
    if (!MDocumentation)
        LoadDocumentation();
    return *MDocumentation;
}

const std::string& TVariableImpl::GetDefaultLabel()
{
    if (!MLabel)
        LoadLabel();
    return *MLabel;
}

std::string TVariableImpl::GetLabel()
{
    const std::string& label = GetDefaultLabel();
    // In the default language the label block is enough, and the extended information is not
    // loaded for it.
    if (IsDefaultLanguage())
        return label;
    return GetExtendedVarInfo().GetLabel(GetLanguage(), UseDefaultLanguageFallback(), label);
}

TExtendedVarInfo& TVariableImpl::GetExtendedVarInfo()
{
    if (!MExtendedVarInfo)
        LoadExtendedVarInfo();
    return *MExtendedVarInfo;
}

bool TVariableImpl::IsWeightVariable()
{
    if (MIsVirtual)
        return false;
    // The dataset's own list of weighting variables is asked once the dataset reads it.
    return GetExtendedVarInfo().GetUsedAsWeightCount() >= 1;
}

std::set<std::int32_t> TVariableImpl::GetWeighting()
{
    if (MIsVirtual)
        return {};
    return GetExtendedVarInfo().GetWeighting();
}

// ---------------------------------------------------------------------------------------------
// Saving

bool TVariableImpl::CreateNewBlocks()
{
    PALVORO_INVARIANT(!MIsVirtual, VirtualMessage, "TVariableImpl::CreateNewBlocks");
    // Parts never loaded or not changed are skipped and keep their blocks. On false, parts handled
    // earlier in this call have already been prepared.
    if (MLabel && MLabelPart.Changed && !PrepareStoredPart(*MOwner, MLabelPart, *MLabel))
        return false;
    if (MExtendedVarInfo && MExtendedVarInfoPart.Changed) {
        const XML::TElement* element = MExtendedVarInfo->GetElement();
        // The compressed bytes are kept in Pending so that SaveBlocks writes exactly what is
        // prepared here. A part without an element is passed on as an empty string.
        MExtendedVarInfoPart.Pending = element ? CompressElement(element) : std::string();
        if (!PrepareStoredPart(*MOwner, MExtendedVarInfoPart, MExtendedVarInfoPart.Pending))
            return false;
    }
    if (MDocumentation && MDocumentationPart.Changed) {
        const XML::TElement* element = MDocumentation->GetImpl()->GetElement();
        MDocumentationPart.Pending = element ? CompressElement(element) : std::string();
        if (!PrepareStoredPart(*MOwner, MDocumentationPart, MDocumentationPart.Pending))
            return false;
    }
    return true;
}

void TVariableImpl::SaveBlocks()
{
    // Call only after CreateNewBlocks returned true, with no setter in between: a later change
    // would be written from an old Pending, or as a label other than the one prepared.
    PALVORO_INVARIANT(!MIsVirtual, VirtualMessage, "TVariableImpl::SaveBlocks");
    if (MLabel && MLabelPart.Changed)
        WriteStoredPart(*MOwner, GetIndex(), MLabelPart, *MLabel, LabelIDOffset);
    if (MExtendedVarInfo && MExtendedVarInfoPart.Changed)
        WriteStoredPart(*MOwner, GetIndex(), MExtendedVarInfoPart, MExtendedVarInfoPart.Pending,
                        ExtendedVarInfoIDOffset);
    if (MDocumentation && MDocumentationPart.Changed)
        WriteStoredPart(*MOwner, GetIndex(), MDocumentationPart, MDocumentationPart.Pending, DocumentationIDOffset);
}

// ---------------------------------------------------------------------------------------------
// Changes

void TVariableImpl::SetLabel(const std::string& Label)
{
    PALVORO_INVARIANT(!MOwner->IsReadOnly(), "Cannot modify a read-only dataset.", "TVariableImpl::SetLabel");
    // The comparison loads the label first, so an equal text marks nothing and causes no save.
    if (GetDefaultLabel() == Label)
        return;
    MLabel = Label;
    MLabelPart.Changed = true;
    Changed(true);
}

void TVariableImpl::SetExtendedVarInfoElement(std::unique_ptr<XML::TElement> Element)
{
    const char* function = "TVariableImpl::SetExtendedVarInfoElement";
    PALVORO_INVARIANT(!MOwner->IsReadOnly(), "Cannot modify a read-only dataset.", function);
    PALVORO_INVARIANT(Element!=NULL, "Invalid parameter.", function);
    // The old object is destroyed, so references from GetExtendedVarInfo end here. The stored
    // block need not be read first, and since the pointer is now set, no later load can overwrite
    // the new content.
    MExtendedVarInfo = std::make_unique<TExtendedVarInfo>(this, Element.release());
    MExtendedVarInfoPart.Changed = true;
    Changed(true);
}

void TVariableImpl::SetDocumentationElement(std::unique_ptr<XML::TElement> Element)
{
    const char* function = "TVariableImpl::SetDocumentationElement";
    PALVORO_INVARIANT(!MOwner->IsReadOnly(), "Cannot modify a read-only dataset.", function);
    PALVORO_INVARIANT(Element!=NULL, "Invalid parameter.", function);
    auto impl = std::make_unique<TVariableDocumentationImpl>(this, std::move(Element));
    MDocumentation = std::make_unique<Palvoro::TVariableDocumentation>(std::move(impl));
    // Marks the part and notifies the dataset in one call, the same one the documentation's owner
    // interface offers.
    DocumentationChanged();
}

// ---------------------------------------------------------------------------------------------
// Notices and languages

void TVariableImpl::DocumentationChanged()
{
    PALVORO_INVARIANT(!MIsVirtual, VirtualMessage, "TVariableImpl::DocumentationChanged");
    MDocumentationPart.Changed = true;
    Changed(true);
}

void TVariableImpl::Changed(bool Metadata)
{
    // Notifies the dataset only. The caller must also set the mark of the part it changed, or both
    // save steps pass that part over.
    PALVORO_INVARIANT(!MIsVirtual, VirtualMessage, "TVariableImpl::Changed");
    if (Metadata)
        MOwner->SetMetadataModified();
    else
        MOwner->SetModified();
}

// Language settings are asked of the dataset each time, so GetLabel follows a switch of language
// without reloading anything.
bool TVariableImpl::IsDefaultLanguage() const { return MOwner->IsDefaultLanguage(); }
std::string TVariableImpl::GetLanguage() const { return MOwner->GetLanguage(); }
bool TVariableImpl::UseDefaultLanguageFallback() const { return MOwner->UseDefaultLanguageFallback(); }

} // namespace PalvoroImpl
