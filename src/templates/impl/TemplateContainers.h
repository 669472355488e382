#pragma once
// The containers both template families share: a tab of shared items whose copy clones every
// item as an object of its own kind, a list of tabs held by value, and a set of templates with
// unique, non-empty names and an optional default. TError is the family's model exception.
#include <memory>
#include <string>
#include <vector>

#include "core/CopyProtected.h"
#include "core/Date.h"
#include "core/Exceptions.h"
#include "core/Memory.h"
#include "core/TypeConversion.h"

namespace TemplatesImpl {

template <typename TError>
[[noreturn]] void InvalidOp(const std::string& Message, const char* Function)
{
    throw TError(PALVORO_EXCEPTION_INFO(Message, Function));
}

template <typename TError>
void TestIndex(int Index, int Count, const char* Function)
{
    if (Index < 0 || Index >= Count)
        InvalidOp<TError>("Index(" + TypeConversion::ToString<int>(Index) + ") out of bounds.", Function);
}

// CloneItem(const TItem&) is the family's own, found in the item's namespace.
template <typename TItem, typename TError>
class TTabOf {
public:
    using TSharedItem = Memory::TShared<TItem>;

    TTabOf() = default;
    // The copy's items are clones; a clone that fails frees those made before it.
    TTabOf(const TTabOf& Other)
    {
        MItems.reserve(Other.MItems.size());
        for (const TSharedItem& item : Other.MItems) {
            std::unique_ptr<TItem> clone(CloneItem(*item));
            MItems.push_back(TSharedItem(clone.release()));
        }
        MName = Other.MName;
    }
    TTabOf& operator=(const TTabOf&) = delete;

    void SetName(const std::string& Name) { MName = Name; }
    std::string GetName() const { return MName; }
    // The tab shares the item with the caller.
    void Add(const TSharedItem& Item) { MItems.push_back(Item); }
    int Count() const { return static_cast<int>(MItems.size()); }
    // Shares the stored item.
    TSharedItem Get(int Index) const
    {
        TestIndex<TError>(Index, Count(), "TTabImpl::InvalidOp");
        return MItems[static_cast<std::size_t>(Index)];
    }

private:
    std::string MName;
    std::vector<TSharedItem> MItems;
};

template <typename TTab, typename TError>
class TTabListOf {
public:
    TTabListOf() = default;
    TTabListOf(const TTabListOf& Other)
    {
        for (const auto& tab : Other.MTabs)
            MTabs.push_back(std::make_unique<TTab>(*tab));
    }
    TTabListOf& operator=(const TTabListOf&) = delete;

    // Stores a copy, with cloned items.
    void Add(const TTab& Tab) { MTabs.push_back(std::make_unique<TTab>(Tab)); }
    int Count() const { return static_cast<int>(MTabs.size()); }
    // The group's own tab.
    TTab& Get(int Index)
    {
        TestIndex<TError>(Index, Count(), "TTabGroupImpl::InvalidOp");
        return *MTabs[static_cast<std::size_t>(Index)];
    }
    const TTab& Get(int Index) const
    {
        TestIndex<TError>(Index, Count(), "TTabGroupImpl::InvalidOp");
        return *MTabs[static_cast<std::size_t>(Index)];
    }

private:
    std::vector<std::unique_ptr<TTab>> MTabs;
};

// What every template says of itself: its name, which has no setter, and its descriptive fields.
// Created and Modified start as today's date.
class TTemplateHead {
public:
    explicit TTemplateHead(const std::string& Name);

    std::string GetName() const { return MName; }
    void SetVersion(const std::string& Text) { MVersion = Text; }
    void SetOrganization(const std::string& Text) { MOrganization = Text; }
    void SetAuthor(const std::string& Text) { MAuthor = Text; }
    void SetDescription(const std::string& Text) { MDescription = Text; }
    void SetCreated(const Utils::TDate& Date) { MCreated = Date; }
    void SetModified(const Utils::TDate& Date) { MModified = Date; }
    std::string GetVersion() const { return MVersion; }
    std::string GetOrganization() const { return MOrganization; }
    std::string GetAuthor() const { return MAuthor; }
    std::string GetDescription() const { return MDescription; }
    Utils::TDate GetCreated() const { return MCreated; }
    Utils::TDate GetModified() const { return MModified; }

private:
    std::string MName;
    std::string MVersion = "1.0";
    std::string MOrganization;
    std::string MAuthor;
    std::string MDescription;
    Utils::TDate MCreated;
    Utils::TDate MModified;
};

template <typename TTemplate, typename TError>
class TTemplateSetOf : public TCopyProtected {
public:
    // Stores a copy; TError for an empty name or one already in the set, which stays unchanged.
    void Add(const TTemplate& Template)
    {
        if (Template.GetName().empty())
            InvalidOp<TError>("Template name cannot be empty.", "TTemplatesImpl::InvalidOp");
        if (Contains(Template.GetName()))
            InvalidOp<TError>("There is already a template named '" + Template.GetName() + "'.",
                              "TTemplatesImpl::InvalidOp");
        MTemplates.push_back(std::make_unique<TTemplate>(Template));
    }
    // The empty name clears the default; another must name a template of the set.
    void SetDefault(const std::string& Name)
    {
        if (!Name.empty() && !Contains(Name))
            InvalidOp<TError>("There is no template named '" + Name + "'.", "TTemplatesImpl::InvalidOp");
        MDefaultName = Name;
    }
    int Count() const { return static_cast<int>(MTemplates.size()); }
    // Exact, case-sensitive comparison.
    bool Contains(const std::string& Name) const
    {
        for (const auto& t : MTemplates)
            if (t->GetName() == Name)
                return true;
        return false;
    }
    // The set's own template.
    TTemplate& Get(int Index)
    {
        TestIndex<TError>(Index, Count(), "TTemplatesImpl::InvalidOp");
        return *MTemplates[static_cast<std::size_t>(Index)];
    }
    const TTemplate& Get(int Index) const
    {
        TestIndex<TError>(Index, Count(), "TTemplatesImpl::InvalidOp");
        return *MTemplates[static_cast<std::size_t>(Index)];
    }
    std::string GetDefaultName() const { return MDefaultName; }

private:
    std::vector<std::unique_ptr<TTemplate>> MTemplates;
    std::string MDefaultName;
};

} // namespace TemplatesImpl
