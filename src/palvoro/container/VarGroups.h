#pragma once
// The variable groups of a study: every group definition and the top-level groups.
#include <memory>

namespace PalvoroImpl {
class TVarGroupsImpl;
}

namespace Palvoro {

class TVarGroup;
class TVarGroupDef;

class TVarGroups {
public:
    explicit TVarGroups(std::unique_ptr<PalvoroImpl::TVarGroupsImpl> Impl);
    ~TVarGroups();
    TVarGroups(const TVarGroups&) = delete;
    TVarGroups& operator=(const TVarGroups&) = delete;

    // Deletes, in one pass, the definitions that no group uses.
    void EraseUnusedVarGroupDefs();
    int VarGroupDefCount() const;
    TVarGroupDef& GetVarGroupDef(int Index);
    const TVarGroupDef& GetVarGroupDef(int Index) const;
    int VarGroupCount() const;
    TVarGroup& GetVarGroup(int Index);
    const TVarGroup& GetVarGroup(int Index) const;

    PalvoroImpl::TVarGroupsImpl* GetImpl() { return MImpl.get(); }
    const PalvoroImpl::TVarGroupsImpl* GetImpl() const { return MImpl.get(); }

private:
    std::unique_ptr<PalvoroImpl::TVarGroupsImpl> MImpl;
};

} // namespace Palvoro
