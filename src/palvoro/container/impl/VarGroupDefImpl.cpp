/*
 * Holds one variable group definition: its type, its labels by language, its linked texts and
 * universe, an ordered list of variable IDs and its nested groups. Setters that alter the type,
 * the variables or the groups report through Changed, which passes the notice up to the owner.
 * Language questions take the same way up, with the answers kept in MLanguageState. Until SetOwner
 * has been called there is no owner, so a definition can be filled without sending notices.
 */
#include "palvoro/container/impl/VarGroupDefImpl.h"

#include <algorithm>

#include "core/Assert.h"
#include "core/StringUtils.h"
#include "core/ToString.h"
#include "palvoro/texts/LinkedText.h"
#include "palvoro/texts/Universe.h"
#include "palvoro/container/VarGroup.h"
#include "palvoro/texts/impl/LinksImpl.h"
#include "palvoro/texts/impl/UniverseImpl.h"

namespace PalvoroImpl {

TVarGroupDefImpl::TVarGroupDefImpl(const std::string& ID)
    : MID(ID), MText(CreateLinkedText(this)), MDefinition(CreateLinkedText(this)),
      MUniverse(std::make_unique<Palvoro::TUniverse>(
          std::make_unique<TUniverseImpl>(static_cast<TPartsManager<Palvoro::TUniverse, TUniverseImpl>*>(this)))),
      MNotes(CreateLinkedText(this))
{
}

TVarGroupDefImpl::~TVarGroupDefImpl() = default;

void TVarGroupDefImpl::SetType(std::int32_t Type)
{
    // An equal value sends no notice: a new definition has type 5, so SetType(5) on it changes
    // nothing.
    if (Type == MType)
        return;
    MType = Type;
    Changed();
}

// Assigns into the object the constructor made instead of replacing it, so pointers from
// GetTextPointer stay valid.
void TVarGroupDefImpl::SetText(const Palvoro::TLinkedText& Text) { *MText = Text; }
void TVarGroupDefImpl::SetDefinition(const Palvoro::TLinkedText& Definition) { *MDefinition = Definition; }
void TVarGroupDefImpl::SetUniverse(const Palvoro::TUniverse& Universe) { *MUniverse = Universe; }
void TVarGroupDefImpl::SetNotes(const Palvoro::TLinkedText& Notes) { *MNotes = Notes; }
Palvoro::TLinkedText TVarGroupDefImpl::GetText() const { return *MText; }
Palvoro::TLinkedText TVarGroupDefImpl::GetDefinition() const { return *MDefinition; }
Palvoro::TLinkedText TVarGroupDefImpl::GetNotes() const { return *MNotes; }

std::string TVarGroupDefImpl::GetLabel() const
{
    UpdateLanguage();
    if (MLanguageState.MIsDefaultLanguage)
        return RemoveLineBreaks(MDefaultLabel);
    // An entry that exists but is empty is returned as it is; the fallback applies only when the
    // language has no entry. With default label "Age" and one entry "DE", active language "FR"
    // gives "Age" with fallback on and an empty string with it off.
    const auto found = MLabels.find(MLanguageState.MLanguage);
    if (found != MLabels.end())
        return RemoveLineBreaks(found->second);
    return MLanguageState.MUseDefaultLanguageFallback ? RemoveLineBreaks(MDefaultLabel) : std::string();
}

void TVarGroupDefImpl::SetLabel(const std::string& Text, const std::string& Lang)
{
    if (Lang.empty())
        MDefaultLabel = Text;
    else
        MLabels[Lang] = Text;
}

std::string TVarGroupDefImpl::GetLabel(const std::string& Lang) const
{
    if (Lang.empty())
        return MDefaultLabel;
    const auto found = MLabels.find(Lang);
    return found == MLabels.end() ? std::string() : found->second;
}

std::set<std::string> TVarGroupDefImpl::GetLanguages() const
{
    std::set<std::string> languages;
    // Codes that differ only in case merge: entries "de" and "DE" give the single code "DE".
    for (const auto& entry : MLabels)
        languages.insert(ToUpper(entry.first));
    return languages;
}

void TVarGroupDefImpl::AddVar(std::int32_t VarID)
{
    // Adding a known variable moves it to the end: 3, 7, 9 plus 3 becomes 7, 9, 3. MVarSet and
    // MVarList must hold the same IDs, since the result of find is erased without a check against
    // end.
    if (MVarSet.count(VarID) != 0)
        MVarList.erase(std::find(MVarList.begin(), MVarList.end(), VarID));
    MVarSet.insert(VarID);
    MVarList.push_back(VarID);
    Changed();
}

std::int32_t TVarGroupDefImpl::GetVar(int Index) const
{
    if (!(Index >= 0 && Index < VarCount()))
        Shell::InvariantTest("Index>=0&&Index<VarCount()",
                             "Variable index (" + TypeConversion::ToString(Index) + ") out of bounds.",
                             "TVarGroupDefImpl::GetVar", __FILE__, __LINE__);
    return MVarList[static_cast<std::size_t>(Index)];
}

void TVarGroupDefImpl::TestGroupIndex(int Index, const char* Function) const
{
    if (!(Index >= 0 && Index < VarGroupCount()))
        Shell::InvariantTest("Index>=0&&Index<VarGroupCount()",
                             "Variable group index (" + TypeConversion::ToString(Index) + ") out of bounds.", Function,
                             __FILE__, __LINE__);
}

void TVarGroupDefImpl::AddVarGroup(const Palvoro::TVarGroup& Group)
{
    MGroups.push_back(std::make_unique<Palvoro::TVarGroup>(Group));
    Changed();
}

void TVarGroupDefImpl::EraseVarGroup(int Index)
{
    // Objects stay in place while their contents shift: erasing index 0 of A, B, C leaves B and C
    // in the first two objects and destroys the third. A reference to index 0 then shows B, and
    // one to the last group dangles.
    TestGroupIndex(Index, "TVarGroupDefImpl::EraseVarGroup");
    // The groups behind move up by assignment, so uses move with their definitions.
    for (std::size_t index = static_cast<std::size_t>(Index); index + 1 < MGroups.size(); ++index)
        *MGroups[index] = *MGroups[index + 1];
    MGroups.pop_back();
    Changed();
}

Palvoro::TVarGroup& TVarGroupDefImpl::GetVarGroup(int Index)
{
    TestGroupIndex(Index, "TVarGroupDefImpl::GetVarGroup");
    return *MGroups[static_cast<std::size_t>(Index)];
}

const Palvoro::TVarGroup& TVarGroupDefImpl::GetVarGroup(int Index) const
{
    TestGroupIndex(Index, "TVarGroupDefImpl::GetVarGroup");
    return *MGroups[static_cast<std::size_t>(Index)];
}

void TVarGroupDefImpl::ReleaseVarGroups()
{
    // Popping one by one fixes the last-first order, which clear would not promise.
    while (!MGroups.empty())
        MGroups.pop_back();
}

void TVarGroupDefImpl::IncUsageCount()
{
    ++MUsageCount;
}

void TVarGroupDefImpl::DecUsageCount()
{
    // The count must be above 0 here, so each decrement needs an earlier IncUsageCount. Neither
    // method sends a change notice.
    PALVORO_INVARIANT(MUsageCount > 0, "Can't decrement UsageCount when UsageCount<=0.",
                      "TVarGroupDefImpl::DecUsageCount");
    --MUsageCount;
}

void TVarGroupDefImpl::UpdateLanguage() const
{
    // Const callers such as GetLabel can refresh the state because it is mutable; GetLabel must do
    // so before it reads the fields.
    MLanguageState.Update(static_cast<const TLanguageManager*>(MOwner));
}

bool TVarGroupDefImpl::IsDefaultLanguage() const
{
    return MLanguageState.IsDefaultLanguage(MOwner);
}

std::string TVarGroupDefImpl::GetLanguage() const
{
    return MLanguageState.GetLanguage(MOwner);
}

bool TVarGroupDefImpl::UseDefaultLanguageFallback() const
{
    return MLanguageState.UseDefaultLanguageFallback(MOwner);
}

void TVarGroupDefImpl::Changed()
{
    if (MOwner)
        MOwner->Changed();
}

} // namespace PalvoroImpl
