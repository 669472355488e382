// The reopen list over a temporary registry: recency, capacity, storing, loading and the menu.
#include <QAction>
#include <QKeySequence>
#include <QMenu>

#include <gtest/gtest.h>

#include "ombrix/ReopenList.h"
#include "platform/Registry.h"
#include "tests/core/InternalErrorCatcher.h"
#include "tests/ombrix/OmbrixTesting.h"

namespace {

// Without a leading backslash, as the list takes it; the helpers below put one in front when they
// open the key themselves.
constexpr const char* Key = "Software\\Palvoro\\Ombrix\\File History";

// Compares two views of the same data: the entries a list holds in memory, and the registry values
// read through a separate Registry object.
class ReopenListTest : public ::testing::Test {
protected:
    std::vector<std::string> Entries(const Ombrix::TReopenList& List) const
    {
        std::vector<std::string> entries;
        for (int i = 0; i < List.Count(); ++i)
            entries.push_back(List.Get(i));
        return entries;
    }
    std::vector<std::string> Stored() const
    {
        platform::Registry registry;
        registry.OpenKey(std::string("\\") + Key, true);
        // Looks at H0 to H19, twice the list's capacity, so values left behind beyond the tenth
        // would show. Names are kept with the values, so a gap shows too.
        std::vector<std::string> values;
        for (int i = 0; i < 20; ++i)
            if (auto v = registry.ReadString("H" + std::to_string(i)))
                values.push_back("H" + std::to_string(i) + "=" + *v);
        return values;
    }
    // Writes only the values given and leaves others in place, so a test that wants one gone must
    // delete it.
    void Store(const std::vector<std::pair<std::string, std::string>>& Values)
    {
        platform::Registry registry;
        registry.OpenKey(std::string("\\") + Key, true);
        for (const auto& [name, value] : Values)
            registry.WriteString(name, value);
    }

    // A member, so the fresh folder is in force before a test's body builds its first list.
    Testing::TFreshRegistry Registry;
};

TEST_F(ReopenListTest, AddMovesToTheFrontKeepsTenAndStoresExactly)
{
    Ombrix::TReopenList list(Key, "H");
    int changes = 0;
    list.OnChange = [&] { ++changes; };
    // Eleven adds to a list of ten: f0 drops out, f10 stands first and f1 last, at position 9.
    for (int i = 0; i < 11; ++i)
        list.Add("f" + std::to_string(i));
    EXPECT_EQ(list.Count(), 10);
    EXPECT_EQ(list.Get(0), "f10");
    EXPECT_EQ(list.Get(9), "f1");
    EXPECT_EQ(Stored().size(), 10u);
    EXPECT_EQ(Stored().back(), "H9=f1");
    // Already present, so it moves to the front and the count stays at ten.
    list.Add("f5");
    EXPECT_EQ(list.Count(), 10);
    EXPECT_EQ(list.Get(0), "f5");
    // Eleven adds in the loop and the repeated f5 make 12 calls.
    EXPECT_EQ(changes, 12);
    // Letter case makes another entry.
    list.Add("F5");
    EXPECT_EQ(list.Get(0), "F5");
    EXPECT_EQ(list.Get(1), "f5");
}

TEST_F(ReopenListTest, RemoveAndDeleteShortenTheStoredList)
{
    Ombrix::TReopenList list(Key, "H");
    list.Add("c");
    list.Add("b");
    list.Add("a");
    int changes = 0;
    list.OnChange = [&] { ++changes; };
    // OnChange is expected even though nothing was there to remove.
    list.Remove("absent");
    EXPECT_EQ(changes, 1);
    // Position 2 is "c", the first one added. The exact comparison below also demands that H2 is
    // gone from the registry.
    list.Delete(2);
    EXPECT_EQ(Stored(), (std::vector<std::string>{"H0=a", "H1=b"}));
    // A second list reads the stored values when it is built, which shows that they load again in
    // the same order.
    Ombrix::TReopenList again(Key, "H");
    EXPECT_EQ(Entries(again), (std::vector<std::string>{"a", "b"}));
    // The positions just outside the valid 0 and 1, one on each side.
    for (int bad : {-1, 2}) {
        const std::string text = Testing::InternalErrorText([&] { (void)list.Get(bad); });
        // Only the start and the end of the message are compared, so the line number between them
        // may change with the source.
        EXPECT_EQ(text.rfind("Assertion failed: file ReopenList.cpp, line ", 0), 0u) << text;
        const std::string expression = bad < 0 ? ", Index>=0" : ", Index<Count()";
        EXPECT_EQ(text.substr(text.size() - expression.size()), expression) << text;
    }
}

TEST_F(ReopenListTest, LoadStopsAtAGapAndKeepsTheLaterPlaceOfADuplicate)
{
    // H2 is lacking, so reading ends after B and D is never reached.
    Store({{"H0", "A"}, {"H1", "B"}, {"H3", "D"}});
    EXPECT_EQ(Entries(Ombrix::TReopenList(Key, "H")), (std::vector<std::string>{"A", "B"}));
    {
        platform::Registry registry;
        registry.OpenKey(std::string("\\") + Key, true);
        // Taken away first, or H3 would follow the new H2 without a gap and D would be loaded as
        // well.
        registry.DeleteValue("H3");
    }
    // The stored order is now A, B, A. The second A wins, which leaves B, A.
    Store({{"H2", "A"}});
    EXPECT_EQ(Entries(Ombrix::TReopenList(Key, "H")), (std::vector<std::string>{"B", "A"}));
}

TEST_F(ReopenListTest, MenuItemsCarryPositionShortCutOnTheFirstAndTheNameUnchanged)
{
    QMenu parent;
    Ombrix::TReopenList list(Key, "H");
    std::vector<int> clicked;
    auto click = [&](QAction* Item) { clicked.push_back(Item->data().toInt()); };
    // An empty list must leave the menu without items and disabled; the second build has to enable
    // it again.
    list.BuildMenu(click, &parent, "Ctrl+L");
    EXPECT_TRUE(parent.actions().isEmpty());
    EXPECT_FALSE(parent.isEnabled());
    // Added in reverse of the expected order, since each add goes to the front: a ends at 0, b at
    // 1 and R&D at 2.
    list.Add("/s/R&D.Palvoro");
    list.Add("/s/b.Palvoro");
    list.Add("/s/a.Palvoro");
    list.BuildMenu(click, &parent, "Ctrl+L");
    // An ASSERT, because the lines below index the three actions.
    ASSERT_EQ(parent.actions().size(), 3);
    EXPECT_TRUE(parent.isEnabled());
    EXPECT_EQ(parent.actions()[0]->text().toStdString(), "&0 /s/a.Palvoro");
    EXPECT_EQ(parent.actions()[0]->shortcut(), QKeySequence("Ctrl+L"));
    EXPECT_TRUE(parent.actions()[1]->shortcut().isEmpty());
    // "&" is doubled, so the name shows as it stands.
    EXPECT_EQ(parent.actions()[2]->text().toStdString(), "&2 /s/R&&D.Palvoro");
    // Triggering runs the click handler without the menu being shown; the handler reads the
    // position from the action's data.
    parent.actions()[2]->trigger();
    parent.actions()[1]->trigger();
    EXPECT_EQ(clicked, (std::vector<int>{2, 1}));
}

} // namespace
