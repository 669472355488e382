/*
 * Keeps a definition's usage count in step with the groups pointing at it: construction adds one,
 * destruction takes it back, SetDef moves it, and TVarGroupsImpl erases definitions whose count is
 * zero.
 */
#include "palvoro/container/impl/VarGroupImpl.h"

#include "core/Assert.h"
#include "palvoro/container/VarGroupDef.h"
#include "palvoro/container/impl/VarGroupDefImpl.h"

namespace PalvoroImpl {

TVarGroupImpl::TVarGroupImpl(Palvoro::TVarGroupDef* Def) : MDef(Def)
{
    PALVORO_INVARIANT(Def != nullptr, "Invalid parameter.", "TVarGroupImpl::TVarGroupImpl");
    MDef->GetImpl()->IncUsageCount();
}

TVarGroupImpl::~TVarGroupImpl()
{
    MDef->GetImpl()->DecUsageCount();
}

void TVarGroupImpl::SetDef(Palvoro::TVarGroupDef* Def)
{
    PALVORO_INVARIANT(Def != nullptr, "Invalid parameter.", "TVarGroupImpl::SetDef");
    MDef->GetImpl()->DecUsageCount();
    MDef = Def;
    MDef->GetImpl()->IncUsageCount();
}

} // namespace PalvoroImpl
