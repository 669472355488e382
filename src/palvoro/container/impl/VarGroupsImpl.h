#pragma once
// The variable groups of a study, and their "VarGroups" element.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "palvoro/container/impl/LinkManager.h"
#include "palvoro/container/impl/PartsManager.h"

namespace XML {
class TElement;
}
namespace Palvoro {
class TVarGroup;
class TVarGroupDef;
class TVarGroups;
}

namespace PalvoroImpl {

class TVarGroupsImpl;
// The study, as owner of its variable groups: it answers their language questions and hears of
// their changes.
using TVarGroupsOwner = TPartsManager<Palvoro::TVarGroups, TVarGroupsImpl>;

class TVarGroupsImpl final : public TLinkManager {
public:
    explicit TVarGroupsImpl(TVarGroupsOwner* Study);
    // Reads Element (taken over) with no study attached, so that reading marks nothing as
    // changed, deletes it, and then attaches the study.
    TVarGroupsImpl(TVarGroupsOwner* Study, std::unique_ptr<XML::TElement> Element);
    ~TVarGroupsImpl();
    TVarGroupsImpl(const TVarGroupsImpl&) = delete;
    TVarGroupsImpl& operator=(const TVarGroupsImpl&) = delete;

    void EraseUnusedVarGroupDefs();
    int VarGroupDefCount() const { return static_cast<int>(MDefs.size()); }
    Palvoro::TVarGroupDef& GetVarGroupDef(int Index);
    const Palvoro::TVarGroupDef& GetVarGroupDef(int Index) const;
    int VarGroupCount() const { return static_cast<int>(MGroups.size()); }
    Palvoro::TVarGroup& GetVarGroup(int Index);
    const Palvoro::TVarGroup& GetVarGroup(int Index) const;

    // Takes Def over; an empty ID is replaced by a generated one.
    void AddVarGroupDef(std::unique_ptr<Palvoro::TVarGroupDef> Def);
    bool ContainsVarGroupDef(const Palvoro::TVarGroupDef* Def) const;
    bool ContainsVarGroupDef(const std::string& ID) const;
    void AddVarGroup(const Palvoro::TVarGroup& Group);
    std::string NewVarGroupDefID();

    // The "VarGroups" element, built when none is held and the part has definitions; owned by
    // the part and valid until its next change. Null for a part without definitions.
    XML::TElement* GetElement();

    static std::string GroupTypeToString(std::int32_t Type);
    static std::int32_t StringToGroupType(const std::string& Word);

    bool IsDefaultLanguage() const override;
    std::string GetLanguage() const override;
    bool UseDefaultLanguageFallback() const override;
    void Changed() override;

private:
    void Load();
    void LoadDescription(XML::TElement* Description, Palvoro::TVarGroupDef* Def);
    void LoadVars(const XML::TElement* Vars, Palvoro::TVarGroupDef* Def);
    Palvoro::TVarGroupDef* ReferencedDef(const XML::TElement* VarGroup) const;
    void TestNesting() const;
    void BuildElement();
    void WriteVarGroupDef(XML::TElement* Parent, const Palvoro::TVarGroupDef& Def);
    void WriteDescription(XML::TElement* Parent, const Palvoro::TVarGroupDef& Def);
    void WriteVars(XML::TElement* Parent, const Palvoro::TVarGroupDef& Def);
    void WriteVarGroup(XML::TElement* Parent, const Palvoro::TVarGroup& Group);
    // Groups go before any definition: every group must be gone before the definition it uses.
    void Release();

    TVarGroupsOwner* MStudy = nullptr;
    std::unique_ptr<XML::TElement> MElement;
    std::vector<std::unique_ptr<Palvoro::TVarGroupDef>> MDefs;
    std::int32_t MNextIDNumber = 1;
    std::map<std::string, Palvoro::TVarGroupDef*> MIDMap;
    std::vector<std::unique_ptr<Palvoro::TVarGroup>> MGroups;
};

} // namespace PalvoroImpl
