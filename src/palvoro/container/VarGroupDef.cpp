/*
 * Forwards the calls on a group definition to its implementation object, one to one, so that users
 * of the public class do not depend on how the content is held. Range checks and use counting are
 * therefore left to the implementation.
 */
#include "palvoro/container/VarGroupDef.h"

#include "palvoro/texts/LinkedText.h"
#include "palvoro/texts/Universe.h"
#include "palvoro/container/VarGroup.h"
#include "palvoro/container/impl/VarGroupDefImpl.h"

namespace Palvoro {

TVarGroupDef::TVarGroupDef(const std::string& ID) : MImpl(std::make_unique<PalvoroImpl::TVarGroupDefImpl>(ID)) {}
// Must stay in this source file: the header merely declares TVarGroupDefImpl, and unique_ptr can
// delete only a complete type.
TVarGroupDef::~TVarGroupDef() = default;

void TVarGroupDef::SetType(std::int32_t Type) { MImpl->SetType(Type); }
void TVarGroupDef::SetText(const TLinkedText& Text) { MImpl->SetText(Text); }
void TVarGroupDef::SetDefinition(const TLinkedText& Definition) { MImpl->SetDefinition(Definition); }
void TVarGroupDef::SetUniverse(const TUniverse& Universe) { MImpl->SetUniverse(Universe); }
void TVarGroupDef::SetNotes(const TLinkedText& Notes) { MImpl->SetNotes(Notes); }
// The identifier is given at construction; this class offers no setter for it.
std::string TVarGroupDef::GetID() const { return MImpl->GetID(); }
std::int32_t TVarGroupDef::GetType() const { return MImpl->GetType(); }
std::string TVarGroupDef::GetLabel() const { return MImpl->GetLabel(); }
TLinkedText TVarGroupDef::GetText() const { return MImpl->GetText(); }
TLinkedText TVarGroupDef::GetDefinition() const { return MImpl->GetDefinition(); }
// Handed out by reference, whereas the linked texts are returned by value.
TUniverse& TVarGroupDef::GetUniverse() { return MImpl->GetUniverse(); }
const TUniverse& TVarGroupDef::GetUniverse() const { return MImpl->GetUniverse(); }
TLinkedText TVarGroupDef::GetNotes() const { return MImpl->GetNotes(); }
std::int32_t TVarGroupDef::GetUsageCount() const { return MImpl->GetUsageCount(); }
void TVarGroupDef::AddVar(std::int32_t VarID) { MImpl->AddVar(VarID); }
int TVarGroupDef::VarCount() const { return MImpl->VarCount(); }
// Yields a variable's ID, not a variable; sub-groups, by contrast, are handed out as TVarGroup
// objects.
std::int32_t TVarGroupDef::GetVar(int Index) const { return MImpl->GetVar(Index); }
void TVarGroupDef::AddVarGroup(const TVarGroup& Group) { MImpl->AddVarGroup(Group); }
void TVarGroupDef::EraseVarGroup(int Index) { MImpl->EraseVarGroup(Index); }
int TVarGroupDef::VarGroupCount() const { return MImpl->VarGroupCount(); }
TVarGroup& TVarGroupDef::GetVarGroup(int Index) { return MImpl->GetVarGroup(Index); }
const TVarGroup& TVarGroupDef::GetVarGroup(int Index) const { return MImpl->GetVarGroup(Index); }

} // namespace Palvoro
