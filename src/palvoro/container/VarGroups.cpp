/*
 * Forwards the calls on a study's variable groups to the implementation object it owns.
 */
#include "palvoro/container/VarGroups.h"

#include "palvoro/container/impl/VarGroupsImpl.h"

namespace Palvoro {

// Takes ownership of Impl; the caller's pointer is null afterwards.
TVarGroups::TVarGroups(std::unique_ptr<PalvoroImpl::TVarGroupsImpl> Impl) : MImpl(std::move(Impl)) {}
TVarGroups::~TVarGroups() = default;

// Can lower VarGroupDefCount, so a loop over definitions by index must not keep an old count
// across this call.
void TVarGroups::EraseUnusedVarGroupDefs() { MImpl->EraseUnusedVarGroupDefs(); }
int TVarGroups::VarGroupDefCount() const { return MImpl->VarGroupDefCount(); }
TVarGroupDef& TVarGroups::GetVarGroupDef(int Index) { return MImpl->GetVarGroupDef(Index); }
const TVarGroupDef& TVarGroups::GetVarGroupDef(int Index) const { return MImpl->GetVarGroupDef(Index); }
int TVarGroups::VarGroupCount() const { return MImpl->VarGroupCount(); }
TVarGroup& TVarGroups::GetVarGroup(int Index) { return MImpl->GetVarGroup(Index); }
const TVarGroup& TVarGroups::GetVarGroup(int Index) const { return MImpl->GetVarGroup(Index); }

} // namespace Palvoro
