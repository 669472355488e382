// The study bindings against a table of every identifier with its kind and stored place:
// registration, the manager, the class and kind bases each binding has, and the labels the
// database ships.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/Exceptions.h"
#include "itemedits/StudyItemEdits.h"
#include "templates/Templates.h"
#include "tests/itemedits/StudyRows.h"
#include "translation/ItemDescKeys.h"

namespace {

using namespace Templates;

using TRow = Testing::TStudyRow;
// The table is the expected side of these tests: each row gives an identifier, its kind code and
// its stored place.
const std::vector<TRow>& Rows = Testing::StudyRows();

// The kind base of each code, for the cast the pages make.
bool IsOfKind(const TItemEdit& Edit, int Kind)
{
    // Each code stands for one class that the item must be castable to. A new kind needs a case
    // here and also a higher bound in the loop of RegistrationMatchesTheTable, which stops at 27.
    switch (Kind) {
    case 0: return dynamic_cast<const TStudyBooleanEdit*>(&Edit) != nullptr;
    // Also true for the items of kind 2, since the URI class derives from the attribute class.
    case 1: return dynamic_cast<const TStudyAttributeEdit*>(&Edit) != nullptr;
    case 2: return dynamic_cast<const TStudyURIEdit*>(&Edit) != nullptr;
    case 3: return dynamic_cast<const TStudyTextEdit*>(&Edit) != nullptr;
    case 4: return dynamic_cast<const TStudyLinkedTextEdit*>(&Edit) != nullptr;
    case 5: return dynamic_cast<const TStudyLinkedTextListEdit*>(&Edit) != nullptr;
    case 6: return dynamic_cast<const TStudyDateEdit*>(&Edit) != nullptr;
    case 7: return dynamic_cast<const TStudyProducersEdit*>(&Edit) != nullptr;
    case 8: return dynamic_cast<const TStudyFundingsEdit*>(&Edit) != nullptr;
    case 9: return dynamic_cast<const TStudyAuthorsEdit*>(&Edit) != nullptr;
    case 10: return dynamic_cast<const TStudyAcknowledgmentsEdit*>(&Edit) != nullptr;
    case 11: return dynamic_cast<const TStudyDistributorsEdit*>(&Edit) != nullptr;
    case 12: return dynamic_cast<const TStudyContactsEdit*>(&Edit) != nullptr;
    case 13: return dynamic_cast<const TStudyKeywordsEdit*>(&Edit) != nullptr;
    case 14: return dynamic_cast<const TStudyTimeSpansEdit*>(&Edit) != nullptr;
    case 15: return dynamic_cast<const TStudyCountriesEdit*>(&Edit) != nullptr;
    case 16: return dynamic_cast<const TStudyDataCollectorsEdit*>(&Edit) != nullptr;
    case 17: return dynamic_cast<const TStudyStorageLocationsEdit*>(&Edit) != nullptr;
    case 18: return dynamic_cast<const TStudyUniverseEdit*>(&Edit) != nullptr;
    case 19: return dynamic_cast<const TDatasetAttributeEdit*>(&Edit) != nullptr;
    case 20: return dynamic_cast<const TDatasetLinkedTextEdit*>(&Edit) != nullptr;
    case 21: return dynamic_cast<const TDatasetDateEdit*>(&Edit) != nullptr;
    case 22: return dynamic_cast<const TVarAttributeEdit*>(&Edit) != nullptr;
    case 23: return dynamic_cast<const TVarTextEdit*>(&Edit) != nullptr;
    case 24: return dynamic_cast<const TVarLinkedTextEdit*>(&Edit) != nullptr;
    case 25: return dynamic_cast<const TVarDateEdit*>(&Edit) != nullptr;
    case 26: return dynamic_cast<const TVarUniverseEdit*>(&Edit) != nullptr;
    case 27: return dynamic_cast<const TVarKeywordsEdit*>(&Edit) != nullptr;
    }
    // A code without a case matches no item, so a row with such a kind fails the test.
    return false;
}

// An item must have the base of its own level and neither of the other two. Code that picks the
// place by casting, as the dump tests do, depends on exactly one cast succeeding.
bool IsOfLevel(const TItemEdit& Edit, const std::string& ID)
{
    if (ID.rfind("FileDescription_", 0) == 0)
        return dynamic_cast<const TDatasetItemEdit*>(&Edit) && !dynamic_cast<const TStudyItemEdit*>(&Edit) &&
               !dynamic_cast<const TVarItemEdit*>(&Edit);
    if (ID.rfind("VarDoc_", 0) == 0)
        return dynamic_cast<const TVarItemEdit*>(&Edit) && !dynamic_cast<const TStudyItemEdit*>(&Edit) &&
               !dynamic_cast<const TDatasetItemEdit*>(&Edit);
    // Identifiers with neither of the two prefixes above count as study items, which covers both
    // DocumentDescription_ and StudyDescription_.
    return dynamic_cast<const TStudyItemEdit*>(&Edit) && !dynamic_cast<const TDatasetItemEdit*>(&Edit) &&
           !dynamic_cast<const TVarItemEdit*>(&Edit);
}

// The typeid of a reference to a polymorphic object gives the class it really has, not TItemEdit.
// What follows the last "::" is returned, so the class must lie in a namespace.
std::string ClassName(const TItemEdit& Edit)
{
    const std::string name = Exceptions::DemangledName(typeid(Edit).name());
    return name.substr(name.rfind("::") + 2);
}

// Builds the class name expected for an identifier: "VarDoc_Universe" loses its underscore and
// becomes "TVarDocUniverseEdit". The parameter is a copy because it is changed here.
std::string NameByRule(std::string ID)
{
    std::erase(ID, '_');
    return "T" + ID + "Edit";
}

TEST(StudyBindingsTest, RegistrationMatchesTheTable)
{
    const auto manager = CreateItemEditManager();
    std::map<int, int> perKind;
    std::map<std::string, int> perLevel;
    std::set<std::string> ids;
    for (const TRow& row : Rows) {
        ids.insert(row.ID);
        // This check is fatal because the Get below throws for an unknown identifier, and the
        // message here names the row.
        ASSERT_TRUE(manager->Contains(row.ID)) << "missing: " << row.ID;
        const Memory::TShared<TItemEdit> edit = manager->Get(row.ID);
        EXPECT_EQ(edit->GetID(), row.ID);
        EXPECT_EQ(edit->GetKind(), row.Kind) << row.ID;
        EXPECT_EQ(ClassName(*edit), NameByRule(row.ID));
        // The kinds edited on one line: the boolean, the attributes and the URI, and the dates of
        // all three levels.
        const std::set<int> single = {0, 1, 2, 6, 19, 21, 22, 25};
        EXPECT_EQ(edit->IsSingleLine(), single.count(row.Kind) == 1) << row.ID;
        EXPECT_TRUE(IsOfLevel(*edit, row.ID)) << row.ID;
        // Tries every kind, not just the row's own, so an item that could also be cast to a
        // second, unrelated kind is found.
        for (int kind = 0; kind < 28; ++kind) {
            // The URI kind is an attribute kind too.
            const bool expected = kind == row.Kind || (kind == 1 && row.Kind == 2);
            EXPECT_EQ(IsOfKind(*edit, kind), expected) << row.ID << " as kind " << kind;
        }
        ++perKind[row.Kind];
        // The level is the part before the first underscore, so "VarDoc_Notes" counts for
        // "VarDoc".
        ++perLevel[std::string(row.ID).substr(0, std::string(row.ID).find('_'))];
    }
    EXPECT_EQ(Rows.size(), 195u);
    // The four levels add up to the whole table: 71 + 87 + 12 + 25 = 195.
    EXPECT_EQ(perLevel, (std::map<std::string, int>{
                            {"DocumentDescription", 71}, {"StudyDescription", 87}, {"FileDescription", 12}, {"VarDoc", 25}}));
    if (ids.size() == 195u) {
        // The counts agree with the levels: kinds 0 to 17 give 158, the 71 + 87 study items; kinds
        // 19 to 21 give the 12 dataset items; and kinds 22 to 27 give the 25 variable items. Kind
        // 18 is absent because no row has it, and the map holds only kinds that were counted.
        EXPECT_EQ(perKind, (std::map<int, int>{{0, 2},  {1, 48}, {2, 5},  {3, 5},  {4, 56}, {5, 4},  {6, 12},
                                           {7, 3},  {8, 3},  {9, 3},  {10, 3}, {11, 3}, {12, 4}, {13, 2},
                                           {14, 2}, {15, 1}, {16, 1}, {17, 1}, {19, 2}, {20, 9}, {21, 1},
                                           {22, 2}, {23, 12}, {24, 6}, {25, 3}, {26, 1}, {27, 1}}));
    }
    // Each place lies in the section of its level, and no two bindings share one.
    std::set<std::string> places;
    for (const TRow& row : Rows) {
        const std::string level = std::string(row.ID).substr(0, std::string(row.ID).find('_'));
        const std::map<std::string, std::string> sections = {{"DocumentDescription", "DocDesc/"},
            {"StudyDescription", "StudyDesc/"}, {"FileDescription", "FileDesc/"}, {"VarDoc", "VarDoc/"}};
        // The level picks the section the place must start with; a FileDescription_ item, for
        // instance, must lie under "FileDesc/". A level outside the four makes at() throw.
        EXPECT_EQ(std::string(row.Place).rfind(sections.at(level), 0), 0u) << row.ID << " at " << row.Place;
        EXPECT_TRUE(places.insert(row.Place).second) << row.Place << " twice";
    }
    // The loop over the rows finds bindings that are missing. This comparison also finds installed
    // ones that the table lacks.
    const std::vector<std::string> installed = manager->GetIDs();
    EXPECT_EQ(std::set<std::string>(installed.begin(), installed.end()), ids);
    // Every identifier the item-descriptions database labels, and no other.
    std::set<std::string> labelled(std::begin(Translation::Keys::ItemDesc::StudyItems),
                                   std::end(Translation::Keys::ItemDesc::StudyItems));
    for (const TRow& row : Rows)
        EXPECT_EQ(labelled.count(row.ID), 1u) << row.ID;
    // Each row was found among the labels above, so with the size also at 195 there is no label
    // without a row.
    EXPECT_EQ(labelled.size(), 195u);
}

// An identifier must match in full: other case, a trailing space, a shortened name and an empty
// string are all unknown. A failed lookup or a second installation throws and leaves the manager
// as it was.
TEST(StudyBindingsTest, LookupIsExact)
{
    const auto manager = CreateItemEditManager();
    EXPECT_TRUE(manager->Contains("VarDoc_Notes"));
    for (const char* id : {"vardoc_notes", "VarDoc_Notes ", "VarDoc_Note", "", "Status"}) {
        EXPECT_FALSE(manager->Contains(id)) << id;
        try {
            // If this returns, the failure below is recorded; the expected way out is the
            // exception.
            manager->Get(id);
            ADD_FAILURE() << id;
        } catch (const ETemplatesError& error) {
            EXPECT_EQ(std::string(error.what()), "There is no edit item with ID='" + std::string(id) + "'.");
        }
    }
    const Memory::TShared<TItemEdit> first = manager->Get("VarDoc_Notes");
    try {
        // The item comes from a second manager, so it is a different object under the same
        // identifier.
        manager->Install(CreateItemEditManager()->Get("VarDoc_Notes"));
        ADD_FAILURE() << "a second VarDoc_Notes was installed";
    } catch (const ETemplatesError& error) {
        EXPECT_EQ(std::string(error.what()), "An edit item with ID='VarDoc_Notes' already exists.");
    }
    // Compares the addresses, which shows that the refused item did not take the place of the
    // first.
    EXPECT_EQ(manager->Get("VarDoc_Notes").Get(), first.Get());
}

} // namespace
