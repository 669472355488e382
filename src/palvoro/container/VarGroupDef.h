#pragma once
// The content of a variable group: identifier, group type, label and texts per language,
// universe, the ordered variable IDs and the sub-groups. Groups (TVarGroup) use definitions; one
// definition may be used at several places, and counts its uses.
#include <cstdint>
#include <memory>
#include <string>

namespace PalvoroImpl {
class TVarGroupDefImpl;
}

namespace Palvoro {

class TLinkedText;
class TUniverse;
class TVarGroup;

class TVarGroupDef {
public:
    explicit TVarGroupDef(const std::string& ID);
    ~TVarGroupDef();
    TVarGroupDef(const TVarGroupDef&) = delete;
    TVarGroupDef& operator=(const TVarGroupDef&) = delete;

    // A group type number, 0 to 13 (the words of TVarGroupsImpl::GroupTypeToString).
    void SetType(std::int32_t Type);
    void SetText(const TLinkedText& Text);
    void SetDefinition(const TLinkedText& Definition);
    void SetUniverse(const TUniverse& Universe);
    void SetNotes(const TLinkedText& Notes);

    std::string GetID() const;
    std::int32_t GetType() const;
    // The label in the active study language.
    std::string GetLabel() const;
    TLinkedText GetText() const;
    TLinkedText GetDefinition() const;
    TUniverse& GetUniverse();
    const TUniverse& GetUniverse() const;
    TLinkedText GetNotes() const;
    std::int32_t GetUsageCount() const;

    // Appends a variable ID; one added again moves to the end.
    void AddVar(std::int32_t VarID);
    int VarCount() const;
    std::int32_t GetVar(int Index) const;

    void AddVarGroup(const TVarGroup& Group);
    void EraseVarGroup(int Index);
    int VarGroupCount() const;
    TVarGroup& GetVarGroup(int Index);
    const TVarGroup& GetVarGroup(int Index) const;

    PalvoroImpl::TVarGroupDefImpl* GetImpl() { return MImpl.get(); }
    const PalvoroImpl::TVarGroupDefImpl* GetImpl() const { return MImpl.get(); }

private:
    std::unique_ptr<PalvoroImpl::TVarGroupDefImpl> MImpl;
};

} // namespace Palvoro
