/*
 * Holds the external resources of a study as definitions and as uses that point at them, in lists
 * of the container and of the group definitions. The container owns the definitions; a use only
 * counts itself on one, so definitions must outlive their uses, and a purge deletes those whose
 * count is zero. Edits travel from a definition through Changed to the container, which drops its
 * built element and tells the study. Descriptions are read from their data block on first request.
 * A save runs in two steps: SaveDescriptions compresses them and reserves blocks, then AfterSave
 * writes the bytes.
 */
#include "palvoro/resources/impl/ExternalResourcesImpl.h"

#include <limits>
#include <set>

#include "core/Assert.h"
#include "core/TypeConversion.h"
#include "fileutils/File.h"
#include "palvoro/container/ModelErrors.h"
#include "palvoro/container/impl/CompressedXML.h"
#include "palvoro/container/impl/ExceptionsImpl.h"
#include "palvoro/container/impl/StudyImpl.h"
#include "palvoro/resources/ResourceDescriptionIO.h"
#include "palvoro/resources/impl/ResourceDescriptionImpl.h"
#include "xml/Element.h"

namespace {

std::string IndexText(int Index)
{
    return TypeConversion::ToString<int>(Index);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Uses

namespace PalvoroImpl {

// Each TExtResImpl stands for exactly one count on its definition, from construction to
// destruction. MDef is a plain pointer, so the definition has to be alive still when the
// destructor counts off.
TExtResImpl::TExtResImpl(Palvoro::TExtResDef* Def) : MDef(Def)
{
    PALVORO_INVARIANT(Def!=NULL, "Invalid parameter.", "TExtResImpl::TExtResImpl");
    MDef->GetImpl()->IncUsageCount();
}

TExtResImpl::~TExtResImpl()
{
    MDef->GetImpl()->DecUsageCount();
}

// Def is tested before any count changes. Setting the same definition again takes its count from 1
// to 0 and back to 1, which deletes nothing, as only a purge acts on a zero count.
void TExtResImpl::SetDef(Palvoro::TExtResDef* Def)
{
    PALVORO_INVARIANT(Def!=NULL, "Invalid parameter.", "TExtResImpl::SetDef");
    MDef->GetImpl()->DecUsageCount();
    MDef = Def;
    MDef->GetImpl()->IncUsageCount();
}

TExtResGroupImpl::TExtResGroupImpl(Palvoro::TExtResGroupDef* Def) : MDef(Def)
{
    PALVORO_INVARIANT(Def!=NULL, "Invalid parameter.", "TExtResGroupImpl::TExtResGroupImpl");
    MDef->GetImpl()->IncUsageCount();
}

TExtResGroupImpl::~TExtResGroupImpl()
{
    MDef->GetImpl()->DecUsageCount();
}

void TExtResGroupImpl::SetDef(Palvoro::TExtResGroupDef* Def)
{
    PALVORO_INVARIANT(Def!=NULL, "Invalid parameter.", "TExtResGroupImpl::SetDef");
    MDef->GetImpl()->DecUsageCount();
    MDef = Def;
    MDef->GetImpl()->IncUsageCount();
}

} // namespace PalvoroImpl

namespace Palvoro {

TExternalResource::TExternalResource(TExtResDef* Def) : MImpl(std::make_unique<PalvoroImpl::TExtResImpl>(Def)) {}
// A copy is a use of its own: adding a use to a list stores a copy, so a definition with one use
// then counts two until the caller's use is gone.
TExternalResource::TExternalResource(const TExternalResource& Other)
    : MImpl(std::make_unique<PalvoroImpl::TExtResImpl>(Other.GetDef()))
{
}
TExternalResource& TExternalResource::operator=(const TExternalResource& Other)
{
    if (this != &Other)
        MImpl->SetDef(Other.GetDef());
    return *this;
}
TExternalResource::~TExternalResource() = default;
TExtResDef* TExternalResource::GetDef() const
{
    return MImpl->GetDef();
}

TExtResGroup::TExtResGroup(TExtResGroupDef* Def) : MImpl(std::make_unique<PalvoroImpl::TExtResGroupImpl>(Def)) {}
TExtResGroup::TExtResGroup(const TExtResGroup& Other)
    : MImpl(std::make_unique<PalvoroImpl::TExtResGroupImpl>(Other.GetDef()))
{
}
TExtResGroup& TExtResGroup::operator=(const TExtResGroup& Other)
{
    if (this != &Other)
        MImpl->SetDef(Other.GetDef());
    return *this;
}
TExtResGroup::~TExtResGroup() = default;
TExtResGroupDef* TExtResGroup::GetDef() const
{
    return MImpl->GetDef();
}

} // namespace Palvoro

// ---------------------------------------------------------------------------------------------
// Group definitions

namespace PalvoroImpl {

// Erases one entry of a use list: the later entries move up by assignment, so their uses move
// with them, and the last is destroyed.
template <typename T>
void EraseUse(std::vector<T>& List, int Index)
{
    // With uses of A, B, C and Index 0, the first step counts A down and B up, the second B down
    // and C up, and pop_back takes the extra C off again. Only A ends one lower.
    for (std::size_t i = static_cast<std::size_t>(Index) + 1; i < List.size(); ++i)
        List[i - 1] = List[i];
    List.pop_back();
}

template <typename T>
void ClearUses(std::vector<T>& List)
{
    // Popping from the back fixes the order of destruction, which vector::clear leaves open. Each
    // pop counts a use off its definition.
    while (!List.empty())
        List.pop_back();
}

// Releases the uses this group holds, so the definitions they point at must still exist. During a
// purge this is what lowers the counts of other definitions; during the container's Clear both
// lists are empty by now.
TExtResGroupDefImpl::~TExtResGroupDefImpl()
{
    ClearExtRes();
    ClearExtResGroups();
}

void TExtResGroupDefImpl::Changed()
{
    // A definition not yet added to a container has nobody to tell.
    if (MContainer)
        MContainer->Changed();
}

void TExtResGroupDefImpl::DecUsageCount()
{
    PALVORO_INVARIANT(MUsageCount>0, "Can't decrement UsageCount when UsageCount<=0.",
                      "TExtResGroupDefImpl::DecUsageCount");
    --MUsageCount;
}

void TExtResGroupDefImpl::ClearExtResGroups()
{
    ClearUses(MGroups);
}

void TExtResGroupDefImpl::ClearExtRes()
{
    ClearUses(MResources);
}

} // namespace PalvoroImpl

namespace Palvoro {

TExtResGroupDef::TExtResGroupDef() : MImpl(std::make_unique<PalvoroImpl::TExtResGroupDefImpl>()) {}
TExtResGroupDef::~TExtResGroupDef() = default;

void TExtResGroupDef::SetLabel(const std::string& Label)
{
    // An equal label is no change, so the container keeps its built element and the study hears
    // nothing.
    if (Label == MImpl->MLabel)
        return;
    MImpl->MLabel = Label;
    MImpl->Changed();
}

void TExtResGroupDef::SetText(const std::string& Text)
{
    if (Text == MImpl->MText)
        return;
    MImpl->MText = Text;
    MImpl->Changed();
}

std::string TExtResGroupDef::GetLabel() const
{
    return MImpl->MLabel;
}

std::string TExtResGroupDef::GetText() const
{
    return MImpl->MText;
}

int TExtResGroupDef::GetUsageCount() const
{
    return MImpl->MUsageCount;
}

void TExtResGroupDef::AddExtRes(const TExternalResource& Resource)
{
    MImpl->MResources.push_back(Resource);
    MImpl->Changed();
}

// Erasing the last use of a resource leaves its definition in the container with a count of 0,
// until the next purge.
void TExtResGroupDef::EraseExtRes(int Index)
{
    PALVORO_INVARIANT(Index>=0&&Index<ExtResCount(), "ExtRes index (" + IndexText(Index) + ") out of bounds.",
                      "TExtResGroupDefImpl::EraseExtRes");
    PalvoroImpl::EraseUse(MImpl->MResources, Index);
    MImpl->Changed();
}

int TExtResGroupDef::ExtResCount() const
{
    return static_cast<int>(MImpl->MResources.size());
}

// The reference points into the vector, so it holds only until the next add or erase on this
// group. With three entries, indexes 0 to 2 are accepted.
TExternalResource& TExtResGroupDef::GetExtRes(int Index)
{
    PALVORO_INVARIANT(Index>=0&&Index<ExtResCount(), "ExtRes index (" + IndexText(Index) + ") out of bounds.",
                      "TExtResGroupDefImpl::GetExtRes");
    return MImpl->MResources[static_cast<std::size_t>(Index)];
}

const TExternalResource& TExtResGroupDef::GetExtRes(int Index) const
{
    PALVORO_INVARIANT(Index>=0&&Index<ExtResCount(), "ExtRes index (" + IndexText(Index) + ") out of bounds.",
                      "TExtResGroupDefImpl::GetExtRes");
    return MImpl->MResources[static_cast<std::size_t>(Index)];
}

void TExtResGroupDef::AddExtResGroup(const TExtResGroup& Group)
{
    MImpl->MGroups.push_back(Group);
    MImpl->Changed();
}

void TExtResGroupDef::EraseExtResGroup(int Index)
{
    PALVORO_INVARIANT(Index>=0&&Index<ExtResGroupCount(),
                      "ExtRes group index (" + IndexText(Index) + ") out of bounds.",
                      "TExtResGroupDefImpl::EraseExtResGroup");
    PalvoroImpl::EraseUse(MImpl->MGroups, Index);
    MImpl->Changed();
}

int TExtResGroupDef::ExtResGroupCount() const
{
    return static_cast<int>(MImpl->MGroups.size());
}

TExtResGroup& TExtResGroupDef::GetExtResGroup(int Index)
{
    PALVORO_INVARIANT(Index>=0&&Index<ExtResGroupCount(),
                      "ExtRes group index (" + IndexText(Index) + ") out of bounds.",
                      "TExtResGroupDefImpl::GetExtResGroup");
    return MImpl->MGroups[static_cast<std::size_t>(Index)];
}

const TExtResGroup& TExtResGroupDef::GetExtResGroup(int Index) const
{
    PALVORO_INVARIANT(Index>=0&&Index<ExtResGroupCount(),
                      "ExtRes group index (" + IndexText(Index) + ") out of bounds.",
                      "TExtResGroupDefImpl::GetExtResGroup");
    return MImpl->MGroups[static_cast<std::size_t>(Index)];
}

} // namespace Palvoro

// ---------------------------------------------------------------------------------------------
// Resource definitions

namespace PalvoroImpl {

// An ID of 0 stands for no block: a description asked for is then a new one, and a purge has
// nothing to erase. The pending ID differs from MResID only between reserving a new block and
// writing it.
TExtResDefImpl::TExtResDefImpl(std::int32_t ResID, std::int32_t FileID)
    : MResID(ResID), MPendingID(ResID), MFileID(FileID)
{
}

TExtResDefImpl::~TExtResDefImpl() = default;

void TExtResDefImpl::Changed()
{
    // One flag covers label and description alike, so a changed label also gets a loaded
    // description written again at the next save.
    MModified = true;
    if (MContainer)
        MContainer->Changed();
}

void TExtResDefImpl::DecUsageCount()
{
    PALVORO_INVARIANT(MUsageCount>0, "Can't decrement UsageCount when UsageCount<=0.",
                      "TExtResDefImpl::DecUsageCount");
    --MUsageCount;
}

Palvoro::TResourceDescriptionPointer TExtResDefImpl::GetResourceDescription()
{
    // Reading on demand does not set MModified, so a description that was only looked at is not
    // written back.
    if (!MDescription.IsSet())
        LoadDescription();
    return MDescription;
}

void TExtResDefImpl::NewDescription()
{
    MDescription.SetPointer(
        new Palvoro::TResourceDescription(std::make_unique<TResourceDescriptionImpl>(this)));
}

// A failure leaves the cell empty, so the next request reads again.
void TExtResDefImpl::LoadDescription()
{
    // With no block, or no study to read one from, there is nothing to load, and the definition
    // starts with a new description.
    if (MResID == 0 || !MContainer || !MContainer->GetStudy()) {
        NewDescription();
        return;
    }
    const std::unique_ptr<XML::TElement> element = MContainer->GetStudy()->ReadXMLBlock(MResID);
    std::unique_ptr<Palvoro::TResourceDescription> description = Palvoro::ResourceDescriptionIO::Read(element.get());
    // Read gives a description of no definition, so it is tied to this one before it is stored.
    description->GetImpl()->SetOwner(this);
    MDescription.SetPointer(description.release());
}

bool TExtResDefImpl::SaveDescription()
{
    // Starts again from the last written block, so nothing prepared by an earlier save that did
    // not finish is carried over.
    MPendingID = MResID;
    MPendingData.clear();
    if (!MModified)
        return true;
    // A modified definition with neither block nor description gets a new description here, so
    // that it has something to store and receives a block.
    if (!MDescription.IsSet() && MResID == 0)
        NewDescription();
    // A description never read keeps its block as it is.
    if (!MDescription.IsSet())
        return true;
    const std::unique_ptr<XML::TElement> element = Palvoro::ResourceDescriptionIO::Write(*MDescription);
    std::string data = CompressElement(element.get());
    // Block sizes are 32-bit signed, so data above 2147483647 bytes is refused before the cast
    // below could change its value.
    if (data.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
        return false;
    TStudyImpl* study = MContainer ? MContainer->GetStudy() : nullptr;
    if (!study)
        return false;
    const auto size = static_cast<std::int32_t>(data.size());
    // An existing block is resized and keeps its ID: with MResID 12, MPendingID stays 12. With
    // MResID 0 a block is inserted, and if its ID is 7, MPendingID becomes 7 while MResID stays 0
    // until AfterSave has written the data.
    if (MPendingID >= 1) {
        if (!study->ChangeBlockSize(MPendingID, size))
            return false;
    } else {
        MPendingID = study->InsertDataBlock(size);
        if (MPendingID < 1)
            return false;
    }
    MPendingData = std::move(data);
    return true;
}

void TExtResDefImpl::AfterSave()
{
    // Skips the definitions for which SaveDescription prepared no data. For the others that call
    // must have returned true, which also means that container and study are there.
    if (!MModified || !MDescription.IsSet())
        return;
    TStudyImpl* study = MContainer->GetStudy();
    // The position is looked up only now, because definitions handled later in SaveDescriptions
    // still resize and insert blocks.
    const FileUtils::TBlockInfo block = study->GetBlock(MPendingID);
    // The definition stays modified, so a later save writes it again.
    if (!study->GetFile().Write(block.GetPositionInFile(), MPendingData))
        OutOfDiskSpace();
    // Reached only once the data is written, as a refused write raises an exception above. From
    // here on the pending block is the one LoadDescription reads.
    MResID = MPendingID;
    MPendingData.clear();
    MModified = false;
}

} // namespace PalvoroImpl

namespace Palvoro {

TExtResDef::TExtResDef(std::unique_ptr<PalvoroImpl::TExtResDefImpl> Impl) : MImpl(std::move(Impl)) {}
TExtResDef::~TExtResDef() = default;

void TExtResDef::SetLabel(const std::string& Label)
{
    if (Label == MImpl->MLabel)
        return;
    MImpl->MLabel = Label;
    MImpl->Changed();
}

std::string TExtResDef::GetLabel() const
{
    return MImpl->MLabel;
}

TResourceDescriptionPointer TExtResDef::GetResourceDescription()
{
    return MImpl->GetResourceDescription();
}

int TExtResDef::GetUsageCount() const
{
    return MImpl->MUsageCount;
}

// ---------------------------------------------------------------------------------------------
// The container's handle

TExternalResources::TExternalResources(std::unique_ptr<PalvoroImpl::TExternalResourcesImpl> Impl)
    : MImpl(std::move(Impl))
{
}
TExternalResources::~TExternalResources() = default;

int TExternalResources::ExtResDefCount() const
{
    return MImpl->ExtResDefCount();
}
int TExternalResources::ExtResCount() const
{
    return MImpl->ExtResCount();
}
TExternalResource& TExternalResources::GetExtRes(int Index)
{
    return MImpl->GetExtRes(Index);
}
// Constness does not pass through the MImpl pointer, so this can call the implementation's
// non-const GetExtRes.
const TExternalResource& TExternalResources::GetExtRes(int Index) const
{
    return MImpl->GetExtRes(Index);
}
int TExternalResources::ExtResGroupCount() const
{
    return MImpl->ExtResGroupCount();
}
TExtResGroup& TExternalResources::GetExtResGroup(int Index)
{
    return MImpl->GetExtResGroup(Index);
}
const TExtResGroup& TExternalResources::GetExtResGroup(int Index) const
{
    return MImpl->GetExtResGroup(Index);
}

} // namespace Palvoro

// ---------------------------------------------------------------------------------------------
// The container

namespace PalvoroImpl {

TExternalResourcesImpl::TExternalResourcesImpl(TStudyImpl* Study) : MStudy(Study) {}

TExternalResourcesImpl::TExternalResourcesImpl(TStudyImpl* Study, std::unique_ptr<XML::TElement> Element)
    : MStudy(nullptr)
{
    // A failed read runs no destructor: the members would go in reverse order, the definitions
    // before the uses that count on them.
    try {
        Load(std::move(Element));
    } catch (...) {
        Clear();
        throw;
    }
    // Set last: while MStudy is null, Changed reaches no study, so adding entries during the read
    // does not mark the study as changed.
    MStudy = Study;
}

TExternalResourcesImpl::~TExternalResourcesImpl() { Clear(); }

// Every use goes before any definition, so no use outlives the definition it counts on.
void TExternalResourcesImpl::Clear()
{
    MStudy = nullptr;
    // Group definitions can use each other, so the lists inside all of them are emptied before the
    // first is deleted. Otherwise a group deleted later could count down on one already gone.
    ClearUses(MGroups);
    for (auto& def : MExtResGroupDefs)
        def->GetImpl()->ClearExtResGroups();
    ClearUses(MResources);
    for (auto& def : MExtResGroupDefs)
        def->GetImpl()->ClearExtRes();
    MExtResGroupDefs.clear();
    MExtResDefs.clear();
    MElement.reset();
}

void TExternalResourcesImpl::AddExtResGroupDef(std::unique_ptr<Palvoro::TExtResGroupDef> Def)
{
    PALVORO_INVARIANT(!ContainsExtResGroupDef(Def.get()), "Already contains 'Def'.",
                      "TExternalResourcesImpl::AddExtResGroupDef");
    // The container is set before the definition is handed over, so its later edits are reported
    // here.
    Def->GetImpl()->SetContainer(this);
    MExtResGroupDefs.push_back(std::move(Def));
    Changed();
}

Palvoro::TExtResGroupDef* TExternalResourcesImpl::GetExtResGroupDef(int Index) const
{
    PALVORO_INVARIANT(Index>=0&&Index<ExtResGroupDefCount(),
                      "ExtRes group definition index (" + IndexText(Index) + ") out of bounds.",
                      "TExternalResourcesImpl::GetExtResGroupDef");
    return MExtResGroupDefs[static_cast<std::size_t>(Index)].get();
}

bool TExternalResourcesImpl::ContainsExtResGroupDef(const Palvoro::TExtResGroupDef* Def) const
{
    for (const auto& def : MExtResGroupDefs)
        if (def.get() == Def)
            return true;
    return false;
}

void TExternalResourcesImpl::AddExtResDef(std::unique_ptr<Palvoro::TExtResDef> Def)
{
    PALVORO_INVARIANT(!ContainsExtResDef(Def.get()), "Already contains 'Def'.", "TExternalResourcesImpl::AddExtResDef");
    Def->GetImpl()->SetContainer(this);
    // Def is empty after the move below, so the plain pointer is kept for the last step.
    Palvoro::TExtResDef* def = Def.get();
    MExtResDefs.push_back(std::move(Def));
    // Goes through the definition rather than straight to the container, so that it is also marked
    // modified; the next save then gives a definition without a block one of its own.
    def->GetImpl()->Changed();
}

Palvoro::TExtResDef* TExternalResourcesImpl::GetExtResDef(int Index) const
{
    PALVORO_INVARIANT(Index>=0&&Index<ExtResDefCount(),
                      "ExtRes definition index (" + IndexText(Index) + ") out of bounds.",
                      "TExternalResourcesImpl::GetExtResDef");
    return MExtResDefs[static_cast<std::size_t>(Index)].get();
}

bool TExternalResourcesImpl::ContainsExtResDef(const Palvoro::TExtResDef* Def) const
{
    for (const auto& def : MExtResDefs)
        if (def.get() == Def)
            return true;
    return false;
}

void TExternalResourcesImpl::AddExtRes(const Palvoro::TExternalResource& Resource)
{
    MResources.push_back(Resource);
    Changed();
}

Palvoro::TExternalResource& TExternalResourcesImpl::GetExtRes(int Index)
{
    PALVORO_INVARIANT(Index>=0&&Index<ExtResCount(), "ExtRes index (" + IndexText(Index) + ") out of bounds.",
                      "TExternalResourcesImpl::GetExtRes");
    return MResources[static_cast<std::size_t>(Index)];
}

void TExternalResourcesImpl::AddExtResGroup(const Palvoro::TExtResGroup& Group)
{
    MGroups.push_back(Group);
    Changed();
}

Palvoro::TExtResGroup& TExternalResourcesImpl::GetExtResGroup(int Index)
{
    PALVORO_INVARIANT(Index>=0&&Index<ExtResGroupCount(),
                      "ExtRes group index (" + IndexText(Index) + ") out of bounds.",
                      "TExternalResourcesImpl::GetExtResGroup");
    return MGroups[static_cast<std::size_t>(Index)];
}

void TExternalResourcesImpl::Changed()
{
    // An element handed out earlier by GetElement is destroyed here, so callers must not keep it
    // across a change.
    MElement.reset();
    if (MStudy)
        MStudy->ExternalResourcesChanged();
}

// One pass in list order: a definition used only from one deleted later in the list goes at the
// next purge.
void TExternalResourcesImpl::PurgeUnusedExtResGroupDefs()
{
    std::vector<std::unique_ptr<Palvoro::TExtResGroupDef>> kept;
    for (auto& def : MExtResGroupDefs) {
        // Deleting at once lowers the counts of later entries within the same pass. If A alone
        // uses B and nothing uses A, the order A, B removes both, while B, A removes only A this
        // time.
        if (def->GetUsageCount() == 0)
            def.reset();
        else
            kept.push_back(std::move(def));
    }
    MExtResGroupDefs = std::move(kept);
}

void TExternalResourcesImpl::PurgeUnusedExtResDefs()
{
    // Opens an update only when none is running, and closes only one it opened, so a purge within
    // a save leaves the caller's update open.
    const bool update = MStudy && !MStudy->IsUpdating();
    if (update)
        MStudy->BeginUpdate();
    std::vector<std::unique_ptr<Palvoro::TExtResDef>> kept;
    for (auto& def : MExtResDefs) {
        if (def->GetUsageCount() != 0) {
            kept.push_back(std::move(def));
            continue;
        }
        if (MStudy) {
            // The block IDs are held by the definition, so its blocks are erased before it is
            // deleted.
            if (def->GetImpl()->GetResID() != 0)
                MStudy->EraseDataBlock(def->GetImpl()->GetResID());
            if (def->GetImpl()->GetFileID() != 0)
                MStudy->EraseDataBlock(def->GetImpl()->GetFileID());
        }
        def.reset();
    }
    MExtResDefs = std::move(kept);
    if (update)
        MStudy->EndUpdate();
}

bool TExternalResourcesImpl::SaveDescriptions()
{
    // An element built outside a save names the blocks of the last save; this save settles them
    // anew, so it builds its own.
    MElement.reset();
    // Groups go first: a deleted group releases its resource uses, so a resource used only there
    // reaches 0 and goes in the same save, along with its blocks.
    PurgeUnusedExtResGroupDefs();
    PurgeUnusedExtResDefs();
    for (auto& def : MExtResDefs)
        if (!def->GetImpl()->SaveDescription())
            return false;
    return true;
}

void TExternalResourcesImpl::AfterSave()
{
    // Call only after SaveDescriptions returned true. If a write fails, definitions before it are
    // already saved, while it and the modified ones after it stay modified.
    for (auto& def : MExtResDefs)
        def->GetImpl()->AfterSave();
}

} // namespace PalvoroImpl
