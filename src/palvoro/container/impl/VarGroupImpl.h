#pragma once

namespace Palvoro {
class TVarGroupDef;
}

namespace PalvoroImpl {

// A group names the definition it uses and counts as one use of it while it lives.
class TVarGroupImpl {
public:
    explicit TVarGroupImpl(Palvoro::TVarGroupDef* Def);
    ~TVarGroupImpl();
    TVarGroupImpl(const TVarGroupImpl&) = delete;
    TVarGroupImpl& operator=(const TVarGroupImpl&) = delete;

    // Moves this group's use from its definition to Def.
    void SetDef(Palvoro::TVarGroupDef* Def);
    Palvoro::TVarGroupDef* GetDef() const { return MDef; }

private:
    Palvoro::TVarGroupDef* MDef;
};

} // namespace PalvoroImpl
