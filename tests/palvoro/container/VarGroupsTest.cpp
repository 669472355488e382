/*
 * Tests variable group definitions and the groups that refer to them, without a study file. A test
 * owner takes the study's place: it counts the changes reported to it and sets the active
 * language. Models are built by calls or read from XML text, then checked through getters or
 * written back as text. A group points to its definition and is counted there as a use, so the
 * definition must exist first; that count also decides which definitions are erased or written.
 * The last part feeds in damaged or very deep hierarchies and checks which of them are refused.
 */
#include <gtest/gtest.h>

#include "palvoro/container/Exceptions.h"
#include "palvoro/texts/LinkedText.h"
#include "palvoro/texts/Universe.h"
#include "palvoro/container/VarGroup.h"
#include "palvoro/container/VarGroupDef.h"
#include "palvoro/container/VarGroups.h"
#include "palvoro/texts/impl/LinksImpl.h"
#include "palvoro/container/impl/VarGroupDefImpl.h"
#include "palvoro/container/impl/VarGroupsImpl.h"
#include "tests/core/InternalErrorCatcher.h"
#include "tests/palvoro/TestOwner.h"
#include "tests/palvoro/XmlText.h"

namespace {

using Testing::ParseElement;
using Testing::WriteElement;
using TStudy = Testing::TTestOwner<PalvoroImpl::TVarGroupsOwner>;

// The groups keep a pointer to Study, so the study has to outlive them; the tests declare it first
// for that reason.
std::unique_ptr<Palvoro::TVarGroups> NewGroups(TStudy& Study)
{
    return std::make_unique<Palvoro::TVarGroups>(std::make_unique<PalvoroImpl::TVarGroupsImpl>(&Study));
}

// Builds the model from XML text. Damaged input leaves here as EInvalidFile, before there is any
// object to return.
std::unique_ptr<Palvoro::TVarGroups> ReadGroups(TStudy& Study, const std::string& Xml)
{
    return std::make_unique<Palvoro::TVarGroups>(
        std::make_unique<PalvoroImpl::TVarGroupsImpl>(&Study, ParseElement(Xml)));
}

// The new definition is appended, so it is the last in the list. Going back to the list gives the
// definition with its final ID, which matters when ID is empty and one is generated.
Palvoro::TVarGroupDef& AddDef(Palvoro::TVarGroups& Groups, const std::string& ID)
{
    Groups.GetImpl()->AddVarGroupDef(std::make_unique<Palvoro::TVarGroupDef>(ID));
    return Groups.GetVarGroupDef(Groups.VarGroupDefCount() - 1);
}

// Gives "(none)" when there is no element to store. Asking for the element can erase unused
// definitions, so this may change the model it is given.
std::string Written(Palvoro::TVarGroups& Groups)
{
    XML::TElement* element = Groups.GetImpl()->GetElement();
    return element ? WriteElement(element) : "(none)";
}

TEST(VarGroupDef, NewDefinition)
{
    Palvoro::TVarGroupDef def("G");
    EXPECT_EQ(def.GetID(), "G");
    // Type 5 is the default and is written as the word "subject".
    EXPECT_EQ(def.GetType(), 5);
    EXPECT_EQ(def.GetLabel(), "");
    EXPECT_FALSE(def.GetText().HasContent());
    EXPECT_FALSE(def.GetUniverse().HasContent());
    EXPECT_EQ(def.VarCount(), 0);
    EXPECT_EQ(def.VarGroupCount(), 0);
    EXPECT_EQ(def.GetUsageCount(), 0);
    // An empty language sets the default label.
    def.GetImpl()->SetLabel("Label", "");
    EXPECT_EQ(def.GetLabel(), "Label");
}

TEST(VarGroupDef, ChangesReachTheStudyThroughThePart)
{
    TStudy study;
    auto groups = NewGroups(study);
    Palvoro::TVarGroupDef& def = AddDef(*groups, "G");
    // Adding the definition reported a change of its own, so the count is set back before the
    // setters are tried.
    study.ResetChanges();
    // Setting the value it already has reports nothing.
    def.SetType(5);
    EXPECT_EQ(study.ChangeCount(), 0);
    def.SetType(2);
    EXPECT_EQ(study.ChangeCount(), 1);
    def.SetText(Palvoro::TLinkedText("t"));
    EXPECT_EQ(study.ChangeCount(), 2);
    // The universe is a part of the definition, and its change has to travel up through the
    // definition to the study.
    def.GetUniverse().SetIncludedInUniverse(false);
    EXPECT_EQ(study.ChangeCount(), 3);
    def.AddVar(1);
    EXPECT_EQ(study.ChangeCount(), 4);
    // The setter of the implementation stores the label without reporting it; a caller that uses
    // it has to see to the report itself.
    def.GetImpl()->SetLabel("quiet", "NO");
    EXPECT_EQ(study.ChangeCount(), 4);
}

TEST(VarGroupDef, AddVarMovesARepeatedIDToTheEnd)
{
    Palvoro::TVarGroupDef def("G");
    // The list goes from 7 to 7, 3 and then, as the old 7 is taken out and added again, to 3, 7.
    for (std::int32_t id : {7, 3, 7})
        def.AddVar(id);
    ASSERT_EQ(def.VarCount(), 2);
    EXPECT_EQ(def.GetVar(0), 3);
    EXPECT_EQ(def.GetVar(1), 7);
    // With two variables the valid indexes are 0 and 1.
    EXPECT_EQ(Testing::InternalErrorText([&] { def.GetVar(2); }), "Variable index (2) out of bounds.");
}

TEST(VarGroupDef, LabelInTheActiveLanguage)
{
    TStudy study;
    auto groups = NewGroups(study);
    Palvoro::TVarGroupDef& def = AddDef(*groups, "G");
    def.GetImpl()->SetLabel("Default\nlabel", "");
    // An empty label is still a label: French gives "" and does not fall back to the default,
    // whereas German, which has none, does.
    def.GetImpl()->SetLabel("", "FR");
    study.UseLanguage("FR");
    EXPECT_EQ(def.GetLabel(), "");
    study.UseLanguage("DE");
    // The line break in the stored label is shown as a space.
    EXPECT_EQ(def.GetLabel(), "Default label");
    // With the fallback switched off, a language without a label gives an empty text.
    study.UseLanguage("DE", false);
    EXPECT_EQ(def.GetLabel(), "");
    // The implementation returns the text as stored, line break included.
    EXPECT_EQ(def.GetImpl()->GetLabel(""), "Default\nlabel");
}

TEST(VarGroup, UsageCountsFollowTheGroups)
{
    TStudy study;
    auto groups = NewGroups(study);
    Palvoro::TVarGroupDef& a = AddDef(*groups, "A");
    Palvoro::TVarGroupDef& b = AddDef(*groups, "B");
    // The temporary groups passed in are gone by the time of the check, so what counts is the two
    // copies in the list.
    groups->GetImpl()->AddVarGroup(Palvoro::TVarGroup(&a));
    groups->GetImpl()->AddVarGroup(Palvoro::TVarGroup(&a));
    EXPECT_EQ(a.GetUsageCount(), 2);
    {
        // A copy held by a caller is a use like any other, so the count rises to 3.
        Palvoro::TVarGroup held = groups->GetVarGroup(0);
        EXPECT_EQ(a.GetUsageCount(), 3);
        // Assignment gives up the old definition and takes on the new: A falls from 3 to 2 and B
        // rises from 0 to 1.
        held = Palvoro::TVarGroup(&b);
        EXPECT_EQ(a.GetUsageCount(), 2);
        EXPECT_EQ(b.GetUsageCount(), 1);
    }
    // The held group died with its scope and took its use along.
    EXPECT_EQ(b.GetUsageCount(), 0);

    b.AddVarGroup(Palvoro::TVarGroup(&a));
    // Here B holds itself. The model accepts that when it is built by calls; the check for cycles
    // tested further down belongs to reading.
    b.AddVarGroup(Palvoro::TVarGroup(&b));
    EXPECT_EQ(a.GetUsageCount(), 3);
    // Takes away the use of A; the remaining group moves up to index 0.
    b.EraseVarGroup(0);
    EXPECT_EQ(a.GetUsageCount(), 2);
    EXPECT_EQ(b.GetVarGroup(0).GetDef().GetID(), "B");
    EXPECT_EQ(Testing::InternalErrorText([&] { b.EraseVarGroup(1); }), "Variable group index (1) out of bounds.");
}

TEST(VarGroups, EraseUnusedIsOnePassInListOrder)
{
    TStudy study;
    {
        // A is used by nobody and holds the only use of B, which comes after it: both go.
        auto groups = NewGroups(study);
        Palvoro::TVarGroupDef& a = AddDef(*groups, "A");
        Palvoro::TVarGroupDef& b = AddDef(*groups, "B");
        a.AddVarGroup(Palvoro::TVarGroup(&b));
        // When the pass reaches A its count is 0, and erasing it brings B's count from 1 to 0
        // before the pass gets there.
        groups->EraseUnusedVarGroupDefs();
        EXPECT_EQ(groups->VarGroupDefCount(), 0);
    }
    {
        // B comes first: the pass has passed it when A goes, so B stays until the next pass.
        auto groups = NewGroups(study);
        Palvoro::TVarGroupDef& b = AddDef(*groups, "B");
        Palvoro::TVarGroupDef& a = AddDef(*groups, "A");
        a.AddVarGroup(Palvoro::TVarGroup(&b));
        // Clears the changes of the set-up, so that the last check shows that erasing unused
        // definitions reports none.
        study.ResetChanges();
        groups->EraseUnusedVarGroupDefs();
        ASSERT_EQ(groups->VarGroupDefCount(), 1);
        EXPECT_EQ(groups->GetVarGroupDef(0).GetID(), "B");
        // B lost its only user in the first pass, so this one finds its count at 0.
        groups->EraseUnusedVarGroupDefs();
        EXPECT_EQ(groups->VarGroupDefCount(), 0);
        EXPECT_EQ(study.ChangeCount(), 0);
    }
}

TEST(VarGroups, GeneratedIDsSkipTakenOnes)
{
    TStudy study;
    auto groups = NewGroups(study);
    AddDef(*groups, "VG1");
    AddDef(*groups, "VG2");
    // An empty ID asks for a generated one. VG1 and VG2 are taken, so the first free one is VG3.
    EXPECT_EQ(AddDef(*groups, "").GetID(), "VG3");
    // Only proposes an ID and adds nothing; VG4 is the next one after the VG3 just added.
    EXPECT_EQ(groups->GetImpl()->NewVarGroupDefID(), "VG4");
    EXPECT_TRUE(groups->GetImpl()->ContainsVarGroupDef("VG3"));
    // IDs are compared with regard to case.
    EXPECT_FALSE(groups->GetImpl()->ContainsVarGroupDef("vg3"));
    // A given ID that is taken is refused, not replaced by a free one.
    EXPECT_EQ(Testing::InternalErrorText([&] { AddDef(*groups, "VG1"); }), "Already contains a VarGroupDef with ID=VG1.");
}

TEST(VarGroups, ElementIsBuiltOnlyWithDefinitionsAndCachedUntilAChange)
{
    TStudy study;
    auto groups = NewGroups(study);
    EXPECT_EQ(Written(*groups), "(none)");
    Palvoro::TVarGroupDef& def = AddDef(*groups, "G");
    // Without this use the definition would be dropped when the element is built.
    groups->GetImpl()->AddVarGroup(Palvoro::TVarGroup(&def));
    XML::TElement* first = groups->GetImpl()->GetElement();
    // The same pointer twice shows that the element was not built again.
    EXPECT_EQ(groups->GetImpl()->GetElement(), first);
    EXPECT_EQ(WriteElement(first), "<VarGroups><VarGroupDefs><VarGroupDef DEFID=\"G\"><Description Type=\"subject\"/>"
                                   "</VarGroupDef></VarGroupDefs><VarGroup DEFREF=\"G\"/></VarGroups>");
    // From here on the pointer in first must not be used, since the change makes the cached
    // element out of date. The change sits two levels down, in the universe of a definition, and
    // still has to reach the cache.
    def.GetUniverse().SetIncludedInUniverse(false);
    EXPECT_EQ(Written(*groups), "<VarGroups><VarGroupDefs><VarGroupDef DEFID=\"G\"><Description Type=\"subject\">"
                                "<Universe IncludedInUniverse=\"FALSE\"/></Description></VarGroupDef></VarGroupDefs>"
                                "<VarGroup DEFREF=\"G\"/></VarGroups>");
}

TEST(VarGroups, UnusedDefinitionsAreNotWritten)
{
    TStudy study;
    auto groups = NewGroups(study);
    // There is a definition, so an element is built; it turns out empty because nothing uses the
    // definition.
    AddDef(*groups, "G");
    EXPECT_EQ(Written(*groups), "<VarGroups><VarGroupDefs/></VarGroups>");
    // Writing erased the definition from the model as well, not just from the text.
    EXPECT_EQ(groups->VarGroupDefCount(), 0);
    // The empty form must be readable again, as it is what a save could have stored.
    auto read = ReadGroups(study, "<VarGroups><VarGroupDefs/></VarGroups>");
    EXPECT_EQ(read->VarGroupDefCount(), 0);
    EXPECT_EQ(read->VarGroupCount(), 0);
}

// Written out of order on purpose: the top-level group comes before the definitions, and Health
// uses Sleep and Diet before they are defined. It also has unknown elements and attributes,
// variable 12 twice, and a definition without a description.
const char* const Stored =
    "<VarGroups Extra=\"x\"><Unknown/><VarGroup DEFREF=\"Health\"/>"
    "<VarGroupDefs><Skip/>"
    "<VarGroupDef DEFID=\"Health\"><Description Type=\"grid\" Label=\"Health\" Other=\"o\">"
    "<Label Lang=\"NO\">Helse</Label><Label Lang=\"nn\">Helse (nynorsk)</Label>"
    "<Text>About health<TextML Lang=\"NO\">Om helse</TextML></Text><Notes>N</Notes>"
    "<Universe IncludedInUniverse=\"FALSE\">Children</Universe></Description>"
    "<Vars><Var ID=\"12\"/><Var ID=\"3\"/><Var ID=\"12\"/></Vars>"
    "<VarGroup DEFREF=\"Sleep\"/><VarGroup DEFREF=\"Diet\"/></VarGroupDef>"
    "<VarGroupDef DEFID=\"Sleep\"><Description Type=\"randomized\"><Definition>D</Definition></Description>"
    "<VarGroup DEFREF=\"Diet\"/></VarGroupDef>"
    "<VarGroupDef DEFID=\"Diet\"/>"
    "</VarGroupDefs></VarGroups>";

TEST(VarGroups, ReadNestedGroupsWithForwardReferences)
{
    TStudy study;
    auto groups = ReadGroups(study, Stored);
    // Filling the model from stored text is not a change, so merely opening a study does not make
    // it look modified.
    EXPECT_EQ(study.ChangeCount(), 0);
    ASSERT_EQ(groups->VarGroupDefCount(), 3);
    ASSERT_EQ(groups->VarGroupCount(), 1);
    const Palvoro::TVarGroupDef& health = groups->GetVarGroup(0).GetDef();
    EXPECT_EQ(health.GetID(), "Health");
    EXPECT_EQ(health.GetType(), 2);
    EXPECT_EQ(health.GetUsageCount(), 1);
    // 12, 3, 12 becomes 3, 12, by the same rule as AddVar: the repeated ID moves to the end.
    EXPECT_EQ(health.VarCount(), 2);
    EXPECT_EQ(health.GetVar(0), 3);
    ASSERT_EQ(health.VarGroupCount(), 2);
    EXPECT_EQ(health.GetVarGroup(0).GetDef().GetID(), "Sleep");
    // Diet is used by Health and by Sleep.
    EXPECT_EQ(health.GetVarGroup(1).GetDef().GetUsageCount(), 2);
    EXPECT_FALSE(health.GetUniverse().IsIncludedInUniverse());
    study.UseLanguage("NO");
    EXPECT_EQ(health.GetLabel(), "Helse");
    EXPECT_EQ(health.GetText().GetText(), "Om helse");
    EXPECT_EQ(groups->GetVarGroupDef(1).GetType(), 12);
    // Diet has no description, so it gets the default type.
    EXPECT_EQ(groups->GetVarGroupDef(2).GetType(), 5);

    // The first change after reading reaches the study.
    groups->GetVarGroupDef(2).AddVar(1);
    EXPECT_EQ(study.ChangeCount(), 1);
}

TEST(VarGroups, RoundTripDropsUnknownContentAndKeepsTheModel)
{
    TStudy study;
    auto groups = ReadGroups(study, Stored);
    const std::string written = Written(*groups);
    // Gone are Extra, Unknown, Skip and Other. The rest comes in a fixed order whatever the order
    // read: definitions before top-level groups, text before universe, notes and labels. Diet now
    // carries its default type in words.
    EXPECT_EQ(written,
              "<VarGroups><VarGroupDefs>"
              "<VarGroupDef DEFID=\"Health\"><Description Type=\"grid\" Label=\"Health\">"
              "<Text><TextML Lang=\"NO\">Om helse</TextML>About health</Text>"
              "<Universe IncludedInUniverse=\"FALSE\">Children</Universe><Notes>N</Notes>"
              "<Label Lang=\"NO\">Helse</Label><Label Lang=\"nn\">Helse (nynorsk)</Label></Description>"
              "<Vars><Var ID=\"3\"/><Var ID=\"12\"/></Vars>"
              "<VarGroup DEFREF=\"Sleep\"/><VarGroup DEFREF=\"Diet\"/></VarGroupDef>"
              "<VarGroupDef DEFID=\"Sleep\"><Description Type=\"randomized\"><Definition>D</Definition></Description>"
              "<VarGroup DEFREF=\"Diet\"/></VarGroupDef>"
              "<VarGroupDef DEFID=\"Diet\"><Description Type=\"subject\"/></VarGroupDef>"
              "</VarGroupDefs><VarGroup DEFREF=\"Health\"/></VarGroups>");
    // Text in the written form must come back unchanged, so a second save of the same model gives
    // the same content.
    auto again = ReadGroups(study, written);
    EXPECT_EQ(Written(*again), written);
}

TEST(VarGroups, EveryGroupTypeWordRoundTrips)
{
    // The legal types are 0 to 13; 14 is the first one refused.
    for (std::int32_t type = 0; type < 14; ++type) {
        const std::string word = PalvoroImpl::TVarGroupsImpl::GroupTypeToString(type);
        EXPECT_EQ(PalvoroImpl::TVarGroupsImpl::StringToGroupType(word), type) << word;
    }
    // Pins down one word, because a round trip alone would also pass if two words were swapped in
    // both directions.
    EXPECT_EQ(PalvoroImpl::TVarGroupsImpl::GroupTypeToString(1), "multipleresp");
    EXPECT_EQ(Testing::InternalErrorText([] { PalvoroImpl::TVarGroupsImpl::GroupTypeToString(14); }),
              "'14' is not a legal value for a group type attribute.");
}

// One damaged input: Defs goes inside VarGroupDefs, TopLevel after it, and Message is the whole
// text expected. Name becomes part of the test's name.
struct TDamagedCase {
    const char* Name;
    std::string Defs;
    std::string TopLevel;
    std::string Message;
};

// GoogleTest finds this by the type's namespace and uses it to print a parameter; without it the
// report would show the bytes of the struct.
void PrintTo(const TDamagedCase& Case, std::ostream* Stream)
{
    *Stream << Case.Name;
}

std::string Def(const std::string& ID, const std::string& Content = "")
{
    return "<VarGroupDef DEFID=\"" + ID + "\">" + Content + "</VarGroupDef>";
}

// Definitions C0 ... C(Count - 1), each using the next Uses times; the last holds one variable.
std::string Chain(int Count, int Uses = 1)
{
    // Chain(3, 2) gives C0 holding C1 twice, C1 holding C2 twice, and C2 holding variable 1.
    std::string defs;
    for (int i = 0; i < Count; ++i) {
        std::string content = i + 1 < Count ? "" : "<Vars><Var ID=\"1\"/></Vars>";
        // The test of i + 1 is repeated here so that the last definition gets no use of a
        // definition that does not exist.
        for (int k = 0; i + 1 < Count && k < Uses; ++k)
            content += "<VarGroup DEFREF=\"C" + std::to_string(i + 1) + "\"/>";
        defs += Def("C" + std::to_string(i), content);
    }
    return defs;
}

// The two big chains are counted from the bottom. C18999 to C19999 is 1001 levels, one more than
// allowed, so C18999 is the first refused. With two uses each, C30 has 2 nodes, itself and its
// variable, then C29 has 5 and C28 has 11; C12 reaches 786431, still accepted, and C11 1572863.
// Changing a limit therefore changes the ID in the message.
const std::vector<TDamagedCase> DamagedCases = {
    {"MissingDefID", "<VarGroupDef/>", "", "VarGroupDef element is missing attribute \"DEFID\"."},
    {"EmptyDefID", "<VarGroupDef DEFID=\"\"/>", "", "VarGroupDef element is missing attribute \"DEFID\"."},
    {"DuplicateDefID", Def("A") + Def("A"), "",
     "Value of ID attribute \"DEFID\" is already used by another element (Value=A)."},
    {"MissingDefRef", Def("A", "<VarGroup/>"), "", "VarGroup element is missing attribute \"DEFREF\"."},
    {"UnknownDefRef", Def("A"), "<VarGroup DEFREF=\"a\"/>",
     "Value of IDREF attribute \"DEFREF\" is not used as an ID (Value=a)."},
    {"LabelWithoutLang", Def("A", "<Description><Label>x</Label></Description>"), "",
     "Label element is missing Lang attribute."},
    {"GroupTypeCase", Def("A", "<Description Type=\"Grid\"/>"), "",
     "\"Grid\" is not a legal value for a group type attribute."},
    {"TextWithoutLang", Def("A", "<Description><Text><TextML>x</TextML></Text></Description>"), "",
     "TextML element is missing Lang attribute."},
    {"UniverseFlag", Def("A", "<Description><Universe IncludedInUniverse=\"yes\"/></Description>"), "",
     "\"yes\" is not a legal value for a boolean attribute."},
    {"VarWithoutID", Def("A", "<Vars><Var/></Vars>"), "", "Var element is missing attribute \"ID\"."},
    {"VarIDNotANumber", Def("A", "<Vars><Var ID=\"5x\"/></Vars>"), "", "ID was not a number."},
    {"VarIDZero", Def("A", "<Vars><Var ID=\"0\"/></Vars>"), "", "ID (0) was out of range."},
    {"VarIDNegative", Def("A", "<Vars><Var ID=\"-3\"/></Vars>"), "", "ID (-3) was out of range."},
    // A group that holds itself, directly or through others, would send every walker of the
    // hierarchy into an endless descent.
    {"HoldsItself", Def("A", "<VarGroup DEFREF=\"A\"/>"), "<VarGroup DEFREF=\"A\"/>",
     "VarGroupDef element \"A\" contains itself through its VarGroup elements."},
    {"CycleThroughOthers",
     Def("A", "<VarGroup DEFREF=\"B\"/>") + Def("B", "<VarGroup DEFREF=\"C\"/>") + Def("C", "<VarGroup DEFREF=\"A\"/>"),
     "", "VarGroupDef element \"A\" contains itself through its VarGroup elements."},
    // Every walker descends use by use: a chain deeper than its stack takes, or uses that
    // double the nodes at every level (2^30 from 31 definitions), are refused before any walk.
    {"NestedTooDeep", Chain(20000), "<VarGroup DEFREF=\"C0\"/>",
     "VarGroupDef element \"C18999\" nests its VarGroup elements more than 1000 levels deep."},
    {"UnfoldsTooLarge", Chain(31, 2), "<VarGroup DEFREF=\"C0\"/>",
     "VarGroupDef element \"C11\" unfolds into more than 1000000 groups and variables."},
    // A group of 99 variables is 100 nodes; 10001 top-level uses of it, 1000100.
    {"TopLevelUnfoldsTooLarge", [] {
         std::string vars;
         for (int i = 1; i <= 99; ++i)
             vars += "<Var ID=\"" + std::to_string(i) + "\"/>";
         return Def("M", "<Vars>" + vars + "</Vars>");
     }(), [] {
         // 10000 uses would unfold into exactly 1000000, which is still allowed, so it takes one
         // more.
         std::string uses;
         for (int i = 0; i < 10001; ++i)
             uses += "<VarGroup DEFREF=\"M\"/>";
         return uses;
     }(), "The VarGroup elements unfold into more than 1000000 groups and variables."},
};

class DamagedVarGroups : public ::testing::TestWithParam<TDamagedCase> {};

// Each row has to fail with EInvalidFile and its exact message; another exception type passes the
// catch by and fails the test.
TEST_P(DamagedVarGroups, AreRefusedAsDamagedFiles)
{
    const TDamagedCase& c = GetParam();
    TStudy study;
    const std::string xml = "<VarGroups><VarGroupDefs>" + c.Defs + "</VarGroupDefs>" + c.TopLevel + "</VarGroups>";
    try {
        ReadGroups(study, xml);
        // Reached only when the damaged text was accepted.
        ADD_FAILURE() << xml;
    } catch (const Palvoro::EInvalidFile& error) {
        EXPECT_EQ(std::string(error.what()), c.Message) << xml;
    }
    // A refused read must not leave a change reported to the study.
    EXPECT_EQ(study.ChangeCount(), 0);
}

// GoogleTest needs names that are unique and made of letters, digits and underscores, so a new row
// must have such a Name.
INSTANTIATE_TEST_SUITE_P(Table, DamagedVarGroups, ::testing::ValuesIn(DamagedCases),
                         [](const auto& Info) { return std::string(Info.param.Name); });

TEST(VarGroups, MissingDefinitionsElementIsADamagedFile)
{
    TStudy study;
    try {
        // The reference to A cannot be resolved either, but the missing element is what gets
        // reported.
        ReadGroups(study, "<VarGroups><VarGroup DEFREF=\"A\"/></VarGroups>");
        FAIL();
    } catch (const Palvoro::EInvalidFile& error) {
        EXPECT_STREQ(error.what(), "Element 'VarGroupDefs' is missing from VarGroups element.");
    }
}

// A diamond (two paths to one definition) is no cycle; a chain as deep as the walkers take is
// accepted too: A, B (or C), D and 997 levels below.
TEST(VarGroups, SharedAndDeepHierarchiesAreAccepted)
{
    TStudy study;
    std::string defs = Def("A", "<VarGroup DEFREF=\"B\"/><VarGroup DEFREF=\"C\"/>") + Def("B", "<VarGroup DEFREF=\"D\"/>") +
                       Def("C", "<VarGroup DEFREF=\"D\"/>") + Def("D", "<VarGroup DEFREF=\"L0\"/>");
    // A, then B or C, then D make three levels, and 997 more give 1000, the deepest accepted. One
    // more would be refused, as in the NestedTooDeep row.
    const int depth = 997;
    for (int level = 0; level < depth; ++level)
        defs += Def("L" + std::to_string(level),
                    level + 1 < depth ? "<VarGroup DEFREF=\"L" + std::to_string(level + 1) + "\"/>" : "");
    auto groups = ReadGroups(study, "<VarGroups><VarGroupDefs>" + defs + "</VarGroupDefs><VarGroup DEFREF=\"A\"/></VarGroups>");
    // The four definitions A to D and the 997 of the chain, 1001 in all: the limit is on depth,
    // not on the number of definitions.
    EXPECT_EQ(groups->VarGroupDefCount(), depth + 4);
    // Index 3 is D, used once by B and once by C.
    EXPECT_EQ(groups->GetVarGroupDef(3).GetUsageCount(), 2);
}

} // namespace
