#pragma once
// One use of a variable-group definition: at the top level of the study or inside another
// definition. Copies use the same definition; each live group counts as one use of it.
#include <memory>

namespace PalvoroImpl {
class TVarGroupImpl;
}

namespace Palvoro {

class TVarGroupDef;

class TVarGroup {
public:
    explicit TVarGroup(TVarGroupDef* Def);
    TVarGroup(const TVarGroup& Other);
    TVarGroup& operator=(const TVarGroup& Other);
    ~TVarGroup();

    TVarGroupDef& GetDef();
    const TVarGroupDef& GetDef() const;

private:
    std::unique_ptr<PalvoroImpl::TVarGroupImpl> MImpl;
};

} // namespace Palvoro
