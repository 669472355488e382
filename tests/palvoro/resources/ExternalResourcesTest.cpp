// The external resources without a study: usage counts, erasing, purging, reading the stored
// element with its faults and mends, and writing it back with new identifiers.
#include <gtest/gtest.h>

#include <string>

#include "palvoro/container/Exceptions.h"
#include "palvoro/resources/ExternalResources.h"
#include "palvoro/resources/impl/ExternalResourcesImpl.h"
#include "tests/core/InternalErrorCatcher.h"
#include "tests/palvoro/XmlText.h"

namespace {

using namespace Palvoro;
using PalvoroImpl::TExternalResourcesImpl;

// The null first argument means that no study stands behind the container, so these tests see only
// what the element itself yields.
std::unique_ptr<TExternalResourcesImpl> Read(const std::string& Text)
{
    return std::make_unique<TExternalResourcesImpl>(nullptr, Testing::ParseElement(Text));
}

// Only EInvalidFile becomes text; any other exception escapes and fails the test. The container is
// dropped at once, so each successful read also runs its destruction. The "(no error)" result is
// itself an expected value in the nesting test.
std::string ReadError(const std::string& Text)
{
    try {
        Read(Text);
    } catch (const EInvalidFile& error) {
        return error.what();
    }
    return "(no error)";
}

// The two zeros mean that the definition has no blocks yet. The container owns it from
// AddExtResDef on; the returned pointer serves for comparing and using it, and dangles once a
// purge removes the definition.
TExtResDef* AddDef(TExternalResourcesImpl& Container, const std::string& Label)
{
    auto def = std::make_unique<TExtResDef>(std::make_unique<PalvoroImpl::TExtResDefImpl>(0, 0));
    def->SetLabel(Label);
    TExtResDef* added = def.get();
    Container.AddExtResDef(std::move(def));
    return added;
}

// Definitions keep the order in which they are added, and the purge test depends on that order.
// The container owns the result, as with AddDef.
TExtResGroupDef* AddGroupDef(TExternalResourcesImpl& Container)
{
    auto def = std::make_unique<TExtResGroupDef>();
    TExtResGroupDef* added = def.get();
    Container.AddExtResGroupDef(std::move(def));
    return added;
}

TEST(ExternalResourcesTest, UsesCountWhereverTheyAre)
{
    TExternalResourcesImpl container(nullptr);
    TExtResDef* a = AddDef(container, "A");
    TExtResDef* b = AddDef(container, "B");
    TExtResDef* c = AddDef(container, "C");
    TExtResGroupDef* group = AddGroupDef(container);
    for (TExtResDef* def : {a, b, c})
        group->AddExtRes(TExternalResource(def));
    // The temporary uses passed in the loop are gone by now, so only the one stored in the group
    // counts.
    EXPECT_EQ(a->GetUsageCount(), 1);
    {
        // The use is handed out as a copy, and a copy counts as a use of its own: one in the group
        // and one held make 2.
        TExternalResource held = group->GetExtRes(0);
        EXPECT_EQ(a->GetUsageCount(), 2);
        // Self-assignment and assignment of an equal use must both leave the count at 2. Neither
        // may lose a count by releasing the old definition or gain one by taking the new.
        held = held;
        held = group->GetExtRes(0);
        EXPECT_EQ(a->GetUsageCount(), 2) << "assigning a use of the same definition";
        // Here the held use really changes definition: A goes from 2 to 1 and B from 1 to 2.
        held = group->GetExtRes(1);
        EXPECT_EQ(a->GetUsageCount(), 1);
        EXPECT_EQ(b->GetUsageCount(), 2);
    }
    // The held use has ended with its scope, so B is back at 1 before this call. Erasing index 0
    // then moves B and C up by one.
    group->EraseExtRes(0);
    EXPECT_EQ(group->ExtResCount(), 2);
    EXPECT_EQ(group->GetExtRes(0).GetDef(), b);
    EXPECT_EQ(group->GetExtRes(1).GetDef(), c);
    // Erasing the last use leaves the definition in place with a count of 0. Only a purge removes
    // it, so reading the count through the pointer is still valid.
    EXPECT_EQ(a->GetUsageCount(), 0);
    EXPECT_EQ(b->GetUsageCount(), 1);
    // Two uses remain, so -1 and 2 are the nearest indexes outside the range.
    EXPECT_EQ(Testing::InternalErrorText([&] { group->EraseExtRes(-1); }), "ExtRes index (-1) out of bounds.");
    EXPECT_EQ(Testing::InternalErrorText([&] { group->EraseExtRes(2); }), "ExtRes index (2) out of bounds.");
}

TEST(ExternalResourcesTest, GroupUsesCountAndMoveUpWhenOneIsErased)
{
    TExternalResourcesImpl container(nullptr);
    TExtResGroupDef* outer = AddGroupDef(container);
    TExtResGroupDef* a = AddGroupDef(container);
    TExtResGroupDef* b = AddGroupDef(container);
    TExtResGroupDef* c = AddGroupDef(container);
    for (TExtResGroupDef* def : {a, b, c})
        outer->AddExtResGroup(TExtResGroup(def));
    EXPECT_EQ(a->GetUsageCount(), 1);
    {
        // The same steps as for resource uses, because group uses do their own counting: the copy
        // raises A to 2, and neither assignment of an equal use changes that.
        TExtResGroup held = outer->GetExtResGroup(0);
        EXPECT_EQ(a->GetUsageCount(), 2);
        held = held;
        held = outer->GetExtResGroup(0);
        EXPECT_EQ(a->GetUsageCount(), 2) << "assigning a use of the same definition";
        // Index 2 is the third use, so the count moves from A to C and B is not touched.
        held = outer->GetExtResGroup(2);
        EXPECT_EQ(a->GetUsageCount(), 1);
        EXPECT_EQ(c->GetUsageCount(), 2);
    }
    EXPECT_EQ(c->GetUsageCount(), 1) << "a destroyed use counts no more";
    // Erasing the first use moves the other two up and must not disturb their counts. Only A loses
    // its use and falls to 0.
    outer->EraseExtResGroup(0);
    ASSERT_EQ(outer->ExtResGroupCount(), 2);
    EXPECT_EQ(outer->GetExtResGroup(0).GetDef(), b);
    EXPECT_EQ(outer->GetExtResGroup(1).GetDef(), c);
    EXPECT_EQ(a->GetUsageCount(), 0);
    EXPECT_EQ(b->GetUsageCount(), 1);
    EXPECT_EQ(c->GetUsageCount(), 1);
    // Erases the last use this time, where nothing has to move. C falls to 0 and B, now alone,
    // stays at 1.
    outer->EraseExtResGroup(1);
    ASSERT_EQ(outer->ExtResGroupCount(), 1);
    EXPECT_EQ(c->GetUsageCount(), 0);
    EXPECT_EQ(b->GetUsageCount(), 1);
    EXPECT_EQ(Testing::InternalErrorText([&] { outer->EraseExtResGroup(-1); }),
              "ExtRes group index (-1) out of bounds.");
    EXPECT_EQ(Testing::InternalErrorText([&] { outer->EraseExtResGroup(1); }),
              "ExtRes group index (1) out of bounds.");
}

TEST(ExternalResourcesTest, LabelsChangeOnlyWhenTheyDiffer)
{
    TExternalResourcesImpl container(nullptr);
    TExtResDef* def = AddDef(container, "Report");
    EXPECT_TRUE(def->GetImpl()->IsModified()) << "adding marks a definition modified";
    TExtResGroupDef* group = AddGroupDef(container);
    group->SetLabel("Reports");
    // Asking for the element builds it. It has to exist before the label is set again, or there
    // would be nothing to keep.
    ASSERT_NE(container.GetElement(), nullptr);
    // The label is the same, so this must not count as a change and the built element stays.
    group->SetLabel("Reports");
    EXPECT_NE(container.GetElement(), nullptr);
    const XML::TElement* before = container.GetElement();
    // Labels are compared exactly: a difference in case alone is a change.
    group->SetLabel("reports");
    EXPECT_NE(container.GetElement(), before) << "a change drops the built element";
}

TEST(ExternalResourcesTest, PurgesDropWhatNothingUses)
{
    TExternalResourcesImpl container(nullptr);
    // The order matters, because the purge walks the definitions once from first to last. One
    // group lies before the unused one and one after it, and both are used only from it.
    TExtResGroupDef* early = AddGroupDef(container);
    TExtResGroupDef* unused = AddGroupDef(container);
    TExtResGroupDef* late = AddGroupDef(container);
    TExtResGroupDef* self = AddGroupDef(container);
    unused->AddExtResGroup(TExtResGroup(early));
    unused->AddExtResGroup(TExtResGroup(late));
    // This use raises the group's own count to 1, which no purge can bring down.
    self->AddExtResGroup(TExtResGroup(self));
    // Its only use sits in a group that is about to be deleted, so it becomes unused only when the
    // groups have been purged.
    TExtResDef* onlyInUnused = AddDef(container, "only in unused");
    unused->AddExtRes(TExternalResource(onlyInUnused));
    AddDef(container, "named nowhere");
    TExtResDef* top = AddDef(container, "top");
    container.AddExtRes(TExternalResource(top));

    // In the walk, early still has a count of 1 and stays; unused has 0 and is deleted, which ends
    // its uses; late has thereby fallen to 0 and goes as well; self has 1 and stays.
    container.PurgeUnusedExtResGroupDefs();
    // The one used only from the deleted definition goes in the same pass when it lies after it.
    EXPECT_EQ(container.ExtResGroupDefCount(), 2);
    EXPECT_EQ(container.GetExtResGroupDef(0), early);
    EXPECT_EQ(container.GetExtResGroupDef(1), self);
    // Run after the groups, this finds two definitions without a use: the one that was only in the
    // deleted group and the one that never had any. Only the one used at the top level is left.
    container.PurgeUnusedExtResDefs();
    EXPECT_EQ(container.ExtResDefCount(), 1);
    EXPECT_EQ(container.GetExtResDef(0), top);
    // The walk had already passed early when its count fell to 0, so it takes this second call to
    // remove it.
    container.PurgeUnusedExtResGroupDefs();
    EXPECT_EQ(container.ExtResGroupDefCount(), 1) << "a group holding itself is never purged";
}

TEST(ExternalResourcesTest, ReadingRefusesDamage)
{
    // Each text has one fault, and the whole message is compared, including the element, the
    // attribute and the value. ResID must be at least 1 while FileID may be 0, so the same 0 is
    // refused in one and accepted in the other. In the last row the shared block 4 is a ResID in
    // one definition and a FileID in the other, so both attributes have to be checked together.
    const struct {
        const char* Text;
        const char* Message;
    } faults[] = {
        {"<ExternalResources><ExtResGroupDefs><ExtResGroupDef/></ExtResGroupDefs></ExternalResources>",
         "ExtResGroupDef element is missing attribute \"DEFID\"."},
        {"<ExternalResources><ExtResGroupDefs><ExtResGroupDef DEFID='A'/><ExtResGroupDef DEFID='A'/>"
         "</ExtResGroupDefs></ExternalResources>",
         "Value of ID attribute \"DEFID\" is already used by another element (Value=A)."},
        {"<ExternalResources><ExtResDefs><ExtResDef ResID='1' FileID='0'/></ExtResDefs></ExternalResources>",
         "ExtResDef element is missing attribute \"DEFID\"."},
        {"<ExternalResources><ExtResDefs><ExtResDef DEFID='A' FileID='0'/></ExtResDefs></ExternalResources>",
         "ExtResDef element is missing attribute \"ResID\"."},
        {"<ExternalResources><ExtResDefs><ExtResDef DEFID='A' ResID='1'/></ExtResDefs></ExternalResources>",
         "ExtResDef element is missing attribute \"FileID\"."},
        {"<ExternalResources><ExtResDefs><ExtResDef DEFID='A' ResID='7x' FileID='0'/></ExtResDefs></ExternalResources>",
         "ResID attribute for ExtResDef element is not an integer value(7x)."},
        {"<ExternalResources><ExtResDefs><ExtResDef DEFID='A' ResID='0' FileID='0'/></ExtResDefs></ExternalResources>",
         "ResID attribute for ExtResDef element has an out of bounds value(0)."},
        {"<ExternalResources><ExtResDefs><ExtResDef DEFID='A' ResID='1' FileID='x'/></ExtResDefs></ExternalResources>",
         "FileID attribute for ExtResDef element is not an integer value(x)."},
        {"<ExternalResources><ExtResDefs><ExtResDef DEFID='A' ResID='1' FileID='-1'/></ExtResDefs></ExternalResources>",
         "FileID attribute for ExtResDef element has an out of bounds value(-1)."},
        {"<ExternalResources><ExtResDefs><ExtResDef DEFID='A' ResID='1' FileID='0'/>"
         "<ExtResDef DEFID='A' ResID='2' FileID='0'/></ExtResDefs></ExternalResources>",
         "Value of ID attribute \"DEFID\" is already used by another element (Value=A)."},
        {"<ExternalResources><ExtResGroup/></ExternalResources>", "ExtResGroup element is missing attribute \"DEFREF\"."},
        {"<ExternalResources><ExtRes/></ExternalResources>", "ExtRes element is missing attribute \"DEFREF\"."},
        // A group reference that names only a resource definition.
        {"<ExternalResources><ExtResDefs><ExtResDef DEFID='A' ResID='1' FileID='0'/></ExtResDefs>"
         "<ExtResGroup DEFREF='A'/></ExternalResources>",
         "Value of IDREF attribute \"DEFREF\" is not used as an ID (Value=A)."},
        // Uses inside group definitions already count on the definitions when the top level
        // fails: the failed read must drop those uses first (it once freed them after).
        {"<ExternalResources><ExtResGroupDefs><ExtResGroupDef DEFID='G'><ExtResGroup DEFREF='H'/>"
         "<ExtRes DEFREF='R'/></ExtResGroupDef><ExtResGroupDef DEFID='H'><ExtRes DEFREF='R'/></ExtResGroupDef>"
         "</ExtResGroupDefs><ExtResDefs><ExtResDef DEFID='R' ResID='1' FileID='0'/></ExtResDefs>"
         "<ExtRes DEFREF='R'/><ExtResGroup DEFREF='G'/><ExtResGroup/></ExternalResources>",
         "ExtResGroup element is missing attribute \"DEFREF\"."},
        // Two definitions naming one block: one save would write both into it.
        {"<ExternalResources><ExtResDefs><ExtResDef DEFID='A' ResID='4' FileID='0'/>"
         "<ExtResDef DEFID='B' ResID='5' FileID='4'/></ExtResDefs></ExternalResources>",
         "Block ID 4 is used by more than one ExtResDef element."},
    };
    for (const auto& fault : faults)
        EXPECT_EQ(ReadError(fault.Text), fault.Message) << fault.Text;
}

// Definitions E0 ... E(Count - 1), each using the next, listed last first when Reversed.
std::string Chain(int Count, bool Reversed)
{
    std::string defs;
    for (int k = 0; k < Count; ++k) {
        // Reversed changes only the order of listing, not the nesting: for a Count of 3 the
        // definitions come as E2, E1, E0, and E0 still uses E1.
        const int i = Reversed ? Count - 1 - k : k;
        // The last definition uses nothing, which ends the chain. A Count of 2 gives E0 with a use
        // of E1, and then an empty E1.
        defs += "<ExtResGroupDef DEFID='E" + std::to_string(i) + "'>" +
                (i + 1 < Count ? "<ExtResGroup DEFREF='E" + std::to_string(i + 1) + "'/>" : std::string()) +
                "</ExtResGroupDef>";
    }
    // Only E0 is used at the top level; the others are reached through it.
    return "<ExternalResources><ExtResGroupDefs>" + defs + "</ExtResGroupDefs><ExtResGroup DEFREF='E0'/></ExternalResources>";
}

// Every walker descends use by use: a chain deeper than its stack takes is refused, read in
// either order in a time linear in its length; one as deep as the limit is read.
TEST(ExternalResourcesTest, ReadingRefusesGroupsNestedTooDeep)
{
    // A chain of 1000 definitions is just accepted, and with 1001 the first one, E0, is too deep.
    // Of 20000 the message names E18999, from which E18999 to E19999 make 1001 definitions: the
    // one nearest the end that goes over the limit. Both listing orders must name the same one.
    const struct {
        int Count;
        bool Reversed;
        const char* Message;
    } cases[] = {
        {1000, false, "(no error)"},
        {1001, false, "ExtResGroupDef element \"E0\" nests its ExtResGroup elements more than 1000 levels deep."},
        {20000, false, "ExtResGroupDef element \"E18999\" nests its ExtResGroup elements more than 1000 levels deep."},
        {20000, true, "ExtResGroupDef element \"E18999\" nests its ExtResGroup elements more than 1000 levels deep."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReadError(Chain(c.Count, c.Reversed)), c.Message) << c.Count << (c.Reversed ? " reversed" : "");
}

TEST(ExternalResourcesTest, ReadingThenWritingGivesNewIdentifiers)
{
    // The name A is given both to a group and to a resource, and each reference finds its own
    // kind. The unknown attribute, the unknown element and the second ExtResGroupDefs are there to
    // be passed over.
    const auto container = Read(
        "<ExternalResources Other='x'><ExtResGroupDefs>"
        "<ExtResGroupDef DEFID='B'><Description Label='Second'><Text>About</Text></Description>"
        "<ExtRes DEFREF='R'/></ExtResGroupDef>"
        "<ExtResGroupDef DEFID='A'><ExtResGroup DEFREF='B'/><Unknown/></ExtResGroupDef>"
        "</ExtResGroupDefs><ExtResGroupDefs><ExtResGroupDef DEFID='C'/></ExtResGroupDefs>"
        "<ExtResDefs><ExtResDef DEFID='R' ResID='9' FileID='0' Label='Manual'/>"
        "<ExtResDef DEFID='A' ResID='10' FileID='11'/></ExtResDefs>"
        "<ExtResGroup DEFREF='A'/><ExtRes DEFREF='A'/></ExternalResources>");
    // The group C stands in the second ExtResGroupDefs, which is not read, so two groups remain.
    EXPECT_EQ(container->ExtResGroupDefCount(), 2);
    EXPECT_EQ(container->ExtResDefCount(), 2);
    EXPECT_TRUE(container->GetExtResDef(0)->GetImpl()->IsModified());
    // Identifiers are numbered by position within each kind: B becomes ERG1 and the group A ERG2,
    // R becomes ER1 and the resource A ER2, and the references follow. Block IDs stay as they
    // were. The group that had no Description is written with an empty one.
    EXPECT_EQ(Testing::WriteElement(container->GetElement()),
              "<ExternalResources><ExtResGroupDefs>"
              "<ExtResGroupDef DEFID=\"ERG1\"><Description Label=\"Second\"><Text>About</Text></Description>"
              "<ExtRes DEFREF=\"ER1\"/></ExtResGroupDef>"
              "<ExtResGroupDef DEFID=\"ERG2\"><Description/><ExtResGroup DEFREF=\"ERG1\"/></ExtResGroupDef>"
              "</ExtResGroupDefs><ExtResDefs>"
              "<ExtResDef DEFID=\"ER1\" ResID=\"9\" FileID=\"0\" Label=\"Manual\"/>"
              "<ExtResDef DEFID=\"ER2\" ResID=\"10\" FileID=\"11\"/></ExtResDefs>"
              "<ExtResGroup DEFREF=\"ERG2\"/><ExtRes DEFREF=\"ER2\"/></ExternalResources>");
    // With no definitions and no uses there is nothing to write, so the element is null even
    // though one was read.
    EXPECT_EQ(Read("<ExternalResources/>")->GetElement(), nullptr);
}

// A cycle in the nesting would send every walk round for ever: the use that closes it is left
// out, and nothing else is lost.
TEST(ExternalResourcesTest, ReadingLeavesOutTheUseThatClosesACycle)
{
    // Two uses close a cycle: A uses itself, and C uses A, which leads through B back to C.
    // Without them the chain A, B, C, D remains.
    const auto container = Read(
        "<ExternalResources><ExtResGroupDefs>"
        "<ExtResGroupDef DEFID='A'><ExtResGroup DEFREF='B'/><ExtResGroup DEFREF='A'/></ExtResGroupDef>"
        "<ExtResGroupDef DEFID='B'><ExtResGroup DEFREF='C'/></ExtResGroupDef>"
        "<ExtResGroupDef DEFID='C'><ExtResGroup DEFREF='A'/><ExtResGroup DEFREF='D'/></ExtResGroupDef>"
        "<ExtResGroupDef DEFID='D'/>"
        "</ExtResGroupDefs><ExtResGroup DEFREF='A'/></ExternalResources>");
    TExtResGroupDef* a = container->GetExtResGroupDef(0);
    TExtResGroupDef* c = container->GetExtResGroupDef(2);
    // The use of B stays, and only the use of A by itself is left out.
    EXPECT_EQ(a->ExtResGroupCount(), 1);
    EXPECT_EQ(c->ExtResGroupCount(), 1);
    // The use of D followed the one left out, so it now has index 0. What comes after a dropped
    // use is still read.
    EXPECT_EQ(c->GetExtResGroup(0).GetDef(), container->GetExtResGroupDef(3));
}

TEST(ExternalResourcesTest, DestroyingNestedUsesEndsCleanly)
{
    // Held by pointer, so that the test can destroy the container at a chosen moment and look at
    // what is left.
    auto container = std::make_unique<TExternalResourcesImpl>(nullptr);
    TExtResGroupDef* a = AddGroupDef(*container);
    TExtResGroupDef* b = AddGroupDef(*container);
    TExtResDef* r = AddDef(*container, "R");
    a->AddExtResGroup(TExtResGroup(b));
    // Closes a cycle by calls: unlike reading, adding a use does not leave it out. The two groups
    // now hold uses of each other, so no order of deleting them puts every use before its
    // definition by itself.
    b->AddExtResGroup(TExtResGroup(a));
    a->AddExtRes(TExternalResource(r));
    container->AddExtResGroup(TExtResGroup(a));
    // Held past the end of the container, to see what becomes of a pointer whose description is
    // destroyed.
    TResourceDescriptionPointer description = r->GetResourceDescription();
    EXPECT_EQ(r->GetResourceDescription().GetPointer(), description.GetPointer()) << "loaded once";
    // An empty text means that no internal error was raised, so the uses were given up without one
    // although the groups refer to each other.
    EXPECT_EQ(Testing::InternalErrorText([&] { container.reset(); }), "");
    // The pointer notices that its description is gone and reads as unset instead of dangling.
    EXPECT_FALSE(description.IsSet()) << "the description goes with its definition";
}

} // namespace
