/*
 * Forwards a group's calls to an implementation object that points to the shared definition.
 */
#include "palvoro/container/VarGroup.h"

#include "palvoro/container/impl/VarGroupImpl.h"

namespace Palvoro {

TVarGroup::TVarGroup(TVarGroupDef* Def) : MImpl(std::make_unique<PalvoroImpl::TVarGroupImpl>(Def)) {}
// Copies the pointer, not the definition: both groups then show the same content.
TVarGroup::TVarGroup(const TVarGroup& Other) : MImpl(std::make_unique<PalvoroImpl::TVarGroupImpl>(Other.MImpl->GetDef())) {}

TVarGroup& TVarGroup::operator=(const TVarGroup& Other)
{
    if (this != &Other)
        MImpl->SetDef(Other.MImpl->GetDef());
    return *this;
}

// Defined here, where TVarGroupImpl is complete, as unique_ptr needs.
TVarGroup::~TVarGroup() = default;

TVarGroupDef& TVarGroup::GetDef() { return *MImpl->GetDef(); }
const TVarGroupDef& TVarGroup::GetDef() const { return *MImpl->GetDef(); }

} // namespace Palvoro
