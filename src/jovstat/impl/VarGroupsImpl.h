#pragma once
// The implementations behind the variable-group handles and the "VarGroups" element they are
// read from and written to.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "jovstat/VarGroups.h"
#include "jovstat/impl/LinkImpl.h"

namespace XML {
class TElement;
}

namespace JovstatImpl {

class TVarGroupsImpl;

class TVarGroupDefImpl : public TLinkManager {
public:
    explicit TVarGroupDefImpl(const std::string& ID);
    TVarGroupDefImpl(const TVarGroupDefImpl&) = delete;
    TVarGroupDefImpl& operator=(const TVarGroupDefImpl&) = delete;
    virtual ~TVarGroupDefImpl();

    [[noreturn]] static void InvalidOp(const std::string& Message);
    void Changed() override;

    void SetType(Jovstat::TVarGroupDef::TGroupType Type);
    void SetLabel(const std::string& Label);
    void SetText(const Jovstat::TLinkedText& Text);
    void SetDefinition(const Jovstat::TLinkedText& Definition);
    void SetUniverse(const Jovstat::TUniverse& Universe);
    void SetNotes(const Jovstat::TLinkedText& Notes);
    const std::string& GetID() const { return MID; }
    Jovstat::TVarGroupDef::TGroupType GetType() const { return MType; }
    const std::string& GetLabel() const { return MLabel; }
    const Jovstat::TLinkedText& GetText() const { return *MText; }
    const Jovstat::TLinkedText& GetDefinition() const { return *MDefinition; }
    Jovstat::TUniverse& GetUniverse() { return MUniverse; }
    const Jovstat::TLinkedText& GetNotes() const { return *MNotes; }
    std::int32_t GetUsageCount() const { return MUsageCount; }

    void AddVar(const std::string& Name);
    void SetVar(std::int32_t Index, const std::string& Name);
    std::int32_t VarCount() const { return static_cast<std::int32_t>(MVars.size()); }
    const std::string& GetVar(std::int32_t Index) const;

    void AddVarGroup(const Jovstat::TVarGroup& Group);
    void EraseVarGroup(std::int32_t Index);
    std::int32_t VarGroupCount() const { return static_cast<std::int32_t>(MVarGroups.size()); }
    Jovstat::TVarGroup& GetVarGroup(std::int32_t Index);

    void IncUsageCount();
    void DecUsageCount();

    // Container side.
    void SetOwner(TVarGroupsImpl* Owner) { MOwner = Owner; }
    void SetGeneratedID(const std::string& ID) { MID = ID; }
    // Destroys the sub-groups, so that no group of this definition outlives the container.
    void ReleaseVarGroups();
    // Destroys the sub-groups without a notice: the definition is going.
    void ClearVarGroups();

private:
    void CheckVarIndex(std::int32_t Index) const;
    void CheckGroupIndex(std::int32_t Index) const;

    TVarGroupsImpl* MOwner = nullptr;
    std::string MID;
    Jovstat::TVarGroupDef::TGroupType MType = Jovstat::TVarGroupDef::SUBJECT;
    std::string MLabel;
    std::unique_ptr<Jovstat::TLinkedText> MText;
    std::unique_ptr<Jovstat::TLinkedText> MDefinition;
    Jovstat::TUniverse MUniverse;
    std::unique_ptr<Jovstat::TLinkedText> MNotes;
    std::set<std::string> MVarSet;
    std::vector<std::string> MVars;
    std::int32_t MUsageCount = 0;
    std::vector<Jovstat::TVarGroup> MVarGroups;
};

class TVarGroupImpl {
public:
    explicit TVarGroupImpl(Jovstat::TVarGroupDef* Def);
    TVarGroupImpl(const TVarGroupImpl& Other);
    TVarGroupImpl& operator=(const TVarGroupImpl& Other);
    ~TVarGroupImpl();

    void SetDef(Jovstat::TVarGroupDef* Def);
    Jovstat::TVarGroupDef* GetDef() const { return MDef; }

private:
    Jovstat::TVarGroupDef* MDef;
};

class TVarGroupsImpl : public TLinkManager {
public:
    // Told of every change once the container is complete.
    using TNotify = std::function<void()>;

    explicit TVarGroupsImpl(TNotify Dataset);
    // Reads Element; the dataset hears nothing of the read.
    TVarGroupsImpl(TNotify Dataset, std::unique_ptr<XML::TElement> Element);
    TVarGroupsImpl(const TVarGroupsImpl&) = delete;
    TVarGroupsImpl& operator=(const TVarGroupsImpl&) = delete;
    virtual ~TVarGroupsImpl();

    [[noreturn]] static void InvalidOp(const std::string& Message);
    void Changed() override;

    void AddVarGroupDef(Jovstat::TVarGroupDef* Def);
    std::int32_t VarGroupDefCount() const { return static_cast<std::int32_t>(MDefs.size()); }
    Jovstat::TVarGroupDef* GetVarGroupDef(std::int32_t Index) const;
    bool ContainsVarGroupDef(const Jovstat::TVarGroupDef* Def) const;
    bool ContainsVarGroupDef(const std::string& ID) const { return MIDMap.count(ID) > 0; }
    void AddVarGroup(const Jovstat::TVarGroup& Group);
    std::int32_t VarGroupCount() const { return static_cast<std::int32_t>(MGroups.size()); }
    Jovstat::TVarGroup& GetVarGroup(std::int32_t Index);
    void EraseUnusedVarGroupDefs();
    // The element to save, owned by the container; null when there are no definitions.
    const XML::TElement* GetElement();
    // Replaces the member name OldName (letter case ignored) by NewName in every definition.
    void RenameVariable(const std::string& OldName, const std::string& NewName);

    static std::string GroupTypeToString(Jovstat::TVarGroupDef::TGroupType Type);
    static Jovstat::TVarGroupDef::TGroupType StringToGroupType(const std::string& Word);

private:
    void Release();
    void BuildElement();
    void ReadElement(XML::TElement& Element);
    Jovstat::TVarGroupDef* ReferencedDef(const XML::TElement& VarGroup) const;
    std::string CreateUniqueDefID();

    TNotify MDataset;
    std::unique_ptr<XML::TElement> MElement;
    std::vector<std::unique_ptr<Jovstat::TVarGroupDef>> MDefs;
    std::int32_t MIDCounter = 1;
    std::map<std::string, Jovstat::TVarGroupDef*> MIDMap;
    std::vector<Jovstat::TVarGroup> MGroups;
};

} // namespace JovstatImpl
