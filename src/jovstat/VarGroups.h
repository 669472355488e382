#pragma once
// The variable groups of a statistics dataset: definitions (an ID, a kind, texts, a universe,
// member names and nested groups), groups that use a definition, and the dataset's container of
// both. A group is a value: every live copy counts as one use of its definition, and the
// container drops definitions that nothing uses before it writes them.
#include <cstdint>
#include <memory>
#include <string>

#include "jovstat/Link.h"

namespace JovstatImpl {
class TVarGroupDefImpl;
class TVarGroupImpl;
class TVarGroupsImpl;
} // namespace JovstatImpl

namespace Jovstat {

class TVarGroup;

class TVarGroupDef {
public:
    enum TGroupType : std::int32_t {
        SECTION = 0, MULTIPLERESP, GRID, DISPLAY, REPETITION, SUBJECT, VERSION, ITERATION, ANALYSIS,
        PRAGMATIC, RECORD, FILE, RANDOMIZED, OTHER
    };

    // An empty ID gets a generated one when the definition is added to a container.
    explicit TVarGroupDef(const std::string& ID);
    TVarGroupDef(const TVarGroupDef&) = delete;
    TVarGroupDef& operator=(const TVarGroupDef&) = delete;
    ~TVarGroupDef();

    void SetType(TGroupType Type);
    void SetLabel(const std::string& Label);
    void SetText(const TLinkedText& Text);
    void SetDefinition(const TLinkedText& Definition);
    void SetUniverse(const TUniverse& Universe);
    void SetNotes(const TLinkedText& Notes);
    std::string GetID() const;
    TGroupType GetType() const;
    std::string GetLabel() const;
    TLinkedText GetText() const;
    TLinkedText GetDefinition() const;
    TUniverse& GetUniverse();
    TLinkedText GetNotes() const;
    std::int32_t GetUsageCount() const;

    // Member names, in the ANSI code page. Adding a held name moves it to the end.
    void AddVar(const std::string& Name);
    void SetVar(std::int32_t Index, const std::string& Name);
    std::int32_t VarCount() const;
    std::string GetVar(std::int32_t Index) const;

    void AddVarGroup(const TVarGroup& Group);
    void EraseVarGroup(std::int32_t Index);
    std::int32_t VarGroupCount() const;
    TVarGroup& GetVarGroup(std::int32_t Index);

    JovstatImpl::TVarGroupDefImpl* GetImpl() const { return MImpl.get(); }

private:
    std::unique_ptr<JovstatImpl::TVarGroupDefImpl> MImpl;
};

class TVarGroup {
public:
    explicit TVarGroup(TVarGroupDef* Def);
    TVarGroup(const TVarGroup& Other);
    TVarGroup& operator=(const TVarGroup& Other);
    ~TVarGroup();

    TVarGroupDef* GetDef() const;

private:
    std::unique_ptr<JovstatImpl::TVarGroupImpl> MImpl;
};

class TVarGroups {
public:
    explicit TVarGroups(JovstatImpl::TVarGroupsImpl* Impl);
    TVarGroups(const TVarGroups&) = delete;
    TVarGroups& operator=(const TVarGroups&) = delete;
    ~TVarGroups();

    // Takes the definition over once accepted; a refused one stays the caller's.
    void AddVarGroupDef(TVarGroupDef* Def);
    std::int32_t VarGroupDefCount() const;
    TVarGroupDef* GetVarGroupDef(std::int32_t Index) const;
    void AddVarGroup(const TVarGroup& Group);
    std::int32_t VarGroupCount() const;
    TVarGroup& GetVarGroup(std::int32_t Index);

    JovstatImpl::TVarGroupsImpl* GetImpl() const { return MImpl.get(); }

private:
    std::unique_ptr<JovstatImpl::TVarGroupsImpl> MImpl;
};

} // namespace Jovstat
