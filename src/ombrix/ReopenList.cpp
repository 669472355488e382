/*
 * Keeps a bounded list of distinct names in memory and mirrors it to numbered registry values. The
 * constructor loads the list; a change is made in memory first, then stored whole, and OnChange is
 * called last, so a listener that reads the list or rebuilds the menu finds the new state. The
 * front of MEntries is position 0, and the same number serves as value suffix, menu digit and
 * action data.
 */
#include "ombrix/ReopenList.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>

#include <iterator>

#include "core/Assert.h"
#include "core/Tracker.h"
#include "ombrix/Settings.h"
#include "platform/Registry.h"

namespace Ombrix {

namespace {

void OpenKey(platform::Registry& Registry, const std::string& Key) { Registry.OpenKey("\\" + Key, true); }

} // namespace

TReopenList::TReopenList(std::string RegistryKey, std::string ValuePrefix)
    : MValuePrefix(std::move(ValuePrefix)), MRegistryKey(std::move(RegistryKey))
{
    Trim();
    Load();
}

void TReopenList::Add(const std::string& Name)
{
    PALVORO_TRACE("TReopenList::Add");
    // Taking the old copy out first keeps a full list from losing its last entry when a name only
    // moves: A, B, C with C added becomes C, A, B.
    if (auto it = std::find(MEntries.begin(), MEntries.end(), Name); it != MEntries.end())
        MEntries.erase(it);
    MEntries.push_front(Name);
    Trim();
    Save();
    DoChange();
}

void TReopenList::Remove(const std::string& Name)
{
    PALVORO_TRACE("TReopenList::Remove");
    MEntries.remove(Name);
    Save();
    DoChange();
}

// Get returns a copy, so the name stays valid while Remove erases the entry it came from.
void TReopenList::Delete(int Index) { Remove(Get(Index)); }

std::string TReopenList::Get(int Index) const
{
    PALVORO_ASSERT(Index>=0);
    PALVORO_ASSERT(Index<Count());
    return *std::next(MEntries.begin(), Index);
}

void TReopenList::Trim()
{
    while (Capacity != 0 && Count() > Capacity)
        MEntries.pop_back();
}

// The list as a whole, in one replace of the registry: a write that stopped half-way would leave
// an entry overwritten by its neighbour and the one after it lost.
void TReopenList::Save()
{
    StoreSettings("The reopen list", [this](platform::Registry& Registry) {
        OpenKey(Registry, MRegistryKey);
        int n = 0;
        for (const std::string& entry : MEntries)
            Registry.WriteString(MValuePrefix + std::to_string(n++), entry);
        // Load stops at the first missing value, so deleting number n ends the stored list: after
        // four entries shrink to three, 0 to 2 are rewritten and 3 goes.
        const std::string next = MValuePrefix + std::to_string(n);
        if (Registry.ValueExists(next))
            Registry.DeleteValue(next);
    });
}

void TReopenList::Load()
{
    PALVORO_TRACE("TReopenList::Load");
    MEntries.clear();
    platform::Registry registry;
    OpenKey(registry, MRegistryKey);
    for (int n = 0; MLoadCount == -1 || n < MLoadCount; ++n) {
        const std::optional<std::string> value = registry.ReadString(MValuePrefix + std::to_string(n));
        if (!value)
            break;
        // A repeated value keeps its last place: A, B, A is read as B, A once the final reverse
        // has undone the front insertion.
        if (auto it = std::find(MEntries.begin(), MEntries.end(), *value); it != MEntries.end())
            MEntries.erase(it);
        MEntries.push_front(*value);
        Trim();
    }
    MEntries.reverse();
}

void TReopenList::BuildMenu(const std::function<void(QAction*)>& Click, QMenu* Parent,
                            const std::string& ShortCut) const
{
    PALVORO_TRACE("TReopenList::BuildMenu");
    // This is Qt's own copy of the list, so removing actions does not disturb the loop;
    // removeAction only detaches, hence the delete.
    const QList<QAction*> old = Parent->actions();
    for (auto it = old.rbegin(); it != old.rend(); ++it) {
        Parent->removeAction(*it);
        delete *it;
    }
    int i = 0;
    for (const std::string& entry : MEntries) {
        QString name = QString::fromUtf8(entry.data(), static_cast<qsizetype>(entry.size()));
        name.replace("&", "&&");
        // The single "&" makes the digit the mnemonic, and Capacity keeps it to 0 through 9: "A&B"
        // at the front shows as "0 A&B".
        auto* item = new QAction("&" + QString::number(i) + " " + name, Parent);
        item->setData(i);
        if (i == 0)
            item->setShortcut(QKeySequence(QString::fromStdString(ShortCut)));
        // Click is copied into the lambda because the caller's reference may be gone by the time
        // the item is chosen.
        QObject::connect(item, &QAction::triggered, item, [Click, item] { Click(item); });
        Parent->addAction(item);
        ++i;
    }
    Parent->setEnabled(!MEntries.empty());
    Parent->menuAction()->setEnabled(!MEntries.empty());
}

void TReopenList::DoChange()
{
    if (OnChange)
        OnChange();
}

} // namespace Ombrix
