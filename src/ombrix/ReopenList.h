#pragma once
// The most recently opened studies, newest first, kept in the registry as values prefix + 0,
// prefix + 1, ... and shown as the items of a Reopen menu.
#include <functional>
#include <list>
#include <string>

class QMenu;
class QAction;

namespace Ombrix {

class TReopenList {
public:
    static constexpr int Capacity = 10;

    // Key relative to the user's part of the registry ("Software\...\File History"). Loads at once.
    TReopenList(std::string RegistryKey, std::string ValuePrefix);

    void Add(const std::string& Name);
    // Every entry equal to Name (bytes compared); stores and calls OnChange even when none.
    void Remove(const std::string& Name);
    void Delete(int Index);
    // 0 <= Index < Count() (an internal error otherwise).
    std::string Get(int Index) const;
    int Count() const { return static_cast<int>(MEntries.size()); }
    void Load();

    // Replaces Parent's items: "&" + position + " " + name ("&" in a name doubled, so it shows as
    // it stands), the position in the action's data, the short-cut on the first; Parent is
    // enabled when the list is not empty.
    void BuildMenu(const std::function<void(QAction*)>& Click, QMenu* Parent, const std::string& ShortCut) const;

    std::function<void()> OnChange;

private:
    void Trim();
    void Save();
    void DoChange();

    std::list<std::string> MEntries;
    int MLoadCount = Capacity;
    std::string MValuePrefix;
    std::string MRegistryKey;
};

} // namespace Ombrix
