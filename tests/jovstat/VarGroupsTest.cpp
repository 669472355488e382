// Variable group definitions count the groups that use them, keep their member names in order,
// and the dataset's container writes, reads and renames them; damaged elements are named.
#include <gtest/gtest.h>

#include <memory>

#include "jovstat/Dataset.h"
#include "jovstat/Exceptions.h"
#include "jovstat/VarGroups.h"
#include "jovstat/impl/VarGroupsImpl.h"
#include "tests/jovstat/DatasetTesting.h"
#include "tests/xml/XMLTesting.h"
#include "xml/Document.h"
#include "xml/Element.h"

using namespace Jovstat;
using JovstatImpl::TVarGroupsImpl;
using Testing::ErrorMessage;

namespace {

// Builds variable group definitions and their container in memory or from XML text, then checks
// order, use counts, notices, messages and written text. A group points at a definition and counts
// as a use while it lives, whether in a local variable, in another definition or at the
// container's top level. The container owns the definitions it accepts, gives an ID to those
// without one, and reports changes through the callback it was built with. The last test repeats
// this through dataset files, where groups also decide which definitions are saved.
std::vector<std::string> Vars(const TVarGroupDef& Def)
{
    std::vector<std::string> names;
    for (std::int32_t k = 0; k < Def.VarCount(); ++k)
        names.push_back(Def.GetVar(k));
    return names;
}

std::string Written(TVarGroupsImpl& Groups)
{
    const XML::TElement* element = Groups.GetElement();
    return element ? Testing::Compact(*element, false) : std::string("none");
}

// The document dies when the function returns, so its root element is released from it and handed
// to the new container. Notices is captured as a pointer: with null the callback does nothing,
// otherwise the counter must outlive the returned object.
std::unique_ptr<TVarGroupsImpl> Read(const std::string& Text, int* Notices = nullptr)
{
    std::unique_ptr<XML::TDocument> document = Testing::Parse(Text);
    return std::make_unique<TVarGroupsImpl>([Notices] { if (Notices) ++*Notices; },
                                            std::unique_ptr<XML::TElement>(document->ReleaseRootElement()));
}

} // namespace

TEST(JovstatVarGroupDef, NamesKeepTheirOrderAndIndicesAreChecked)
{
    TVarGroupDef def("D");
    // Adding a name that is already present moves it to the end instead of storing it twice: A, B,
    // C and A again give B, C, A.
    for (const char* name : {"A", "B", "C", "A"})
        def.AddVar(name);
    EXPECT_EQ(Vars(def), (std::vector<std::string>{"B", "C", "A"}));
    def.AddVar("a");
    EXPECT_EQ(def.VarCount(), 4) << "names differ in letter case";
    TVarGroupDef other("E");
    for (const char* name : {"A", "B", "C"})
        other.AddVar(name);
    // SetVar replaces by position and, unlike AddVar, leaves an equal name elsewhere alone, so C
    // now stands at indices 1 and 2.
    other.SetVar(1, "C");
    EXPECT_EQ(Vars(other), (std::vector<std::string>{"A", "C", "C"}));
    other.AddVar("B");
    EXPECT_EQ(Vars(other), (std::vector<std::string>{"A", "C", "C", "B"})) << "B left the set with SetVar";
    // With four names the valid indices are 0 to 3, so -1 and 4 are the nearest values outside.
    for (std::int32_t bad : {-1, 4})
        EXPECT_EQ(ErrorMessage<EVarGroupsError>([&] { other.GetVar(bad); }),
                  "Variable index (" + std::to_string(bad) + ") out of bounds.");
    EXPECT_EQ(ErrorMessage<EVarGroupsError>([&] { other.SetVar(4, "X"); }), "Variable index (4) out of bounds.");
    EXPECT_EQ(ErrorMessage<EVarGroupsError>([&] { other.GetVarGroup(0); }),
              "Variable group index (0) out of bounds.");
    EXPECT_EQ(ErrorMessage<EVarGroupsError>([&] { other.EraseVarGroup(-1); }),
              "Variable group index (-1) out of bounds.");
}

TEST(JovstatVarGroupDef, EveryLiveGroupCountsAsOneUse)
{
    TVarGroupDef p("P"), q("Q"), r("R");
    {
        TVarGroup group(&p);
        EXPECT_EQ(p.GetUsageCount(), 1);
        {
            // A copy is a further use of P: the count goes from 1 to 2 and falls back when the
            // copy's scope ends.
            TVarGroup copy(group);
            EXPECT_EQ(p.GetUsageCount(), 2);
        }
        EXPECT_EQ(p.GetUsageCount(), 1);
        TVarGroup other(&q);
        // Assignment moves a use: Q loses its only one and drops to 0, while P rises from 1 to 2.
        other = group;
        EXPECT_EQ(q.GetUsageCount(), 0);
        EXPECT_EQ(p.GetUsageCount(), 2);
        other = other;
        EXPECT_EQ(p.GetUsageCount(), 2) << "re-pointing to the same definition";
    }
    EXPECT_EQ(p.GetUsageCount(), 0);

    TVarGroupDef holder("H");
    // The temporaries are gone after each call, so the counts of 1 below come from the groups held
    // inside holder. The three definitions are declared before holder and therefore outlive it.
    for (TVarGroupDef* def : {&p, &q, &r})
        holder.AddVarGroup(TVarGroup(def));
    holder.EraseVarGroup(0);
    EXPECT_EQ(holder.GetVarGroup(0).GetDef(), &q);
    EXPECT_EQ(holder.GetVarGroup(1).GetDef(), &r);
    EXPECT_EQ(p.GetUsageCount(), 0);
    EXPECT_EQ(q.GetUsageCount(), 1);
    EXPECT_EQ(r.GetUsageCount(), 1);

    holder.AddVarGroup(TVarGroup(&holder));
    EXPECT_EQ(holder.GetUsageCount(), 1) << "a definition may hold a group of itself";

    TVarGroupDef unused("U");
    EXPECT_EQ(ErrorMessage<EVarGroupsError>([&] { unused.GetImpl()->DecUsageCount(); }),
              "Can't decrement UsageCount when UsageCount==0");
    EXPECT_EQ(unused.GetUsageCount(), 0);
}

TEST(JovstatVarGroups, AddingGeneratesIDsAndRefusesDuplicates)
{
    int notices = 0;
    TVarGroups groups(new TVarGroupsImpl([&notices] { ++notices; }));
    groups.AddVarGroupDef(new TVarGroupDef("VG2"));
    // Each empty ID is filled with a free generated one: VG1 is unused, VG2 was given by hand
    // above, so VG3 and VG4 follow.
    for (int k = 0; k < 3; ++k)
        groups.AddVarGroupDef(new TVarGroupDef(""));
    std::vector<std::string> ids;
    for (std::int32_t d = 0; d < groups.VarGroupDefCount(); ++d)
        ids.push_back(groups.GetVarGroupDef(d)->GetID());
    EXPECT_EQ(ids, (std::vector<std::string>{"VG2", "VG1", "VG3", "VG4"}));
    EXPECT_EQ(notices, 4);

    TVarGroupDef* held = groups.GetVarGroupDef(0);
    // The ID of held, VG2, is in use as well, so this message shows that the same pointer is
    // detected before IDs are compared.
    EXPECT_EQ(ErrorMessage<EVarGroupsError>([&] { groups.AddVarGroupDef(held); }), "Already contains 'Def'.");
    // A refused definition stays with the caller: twin is deleted by its unique_ptr, so the
    // container must not have taken it over, or it would be deleted twice.
    auto twin = std::make_unique<TVarGroupDef>("VG3");
    EXPECT_EQ(ErrorMessage<EVarGroupsError>([&] { groups.AddVarGroupDef(twin.get()); }),
              "Already contains a VarGroupDef with ID=VG3.");
    EXPECT_EQ(groups.VarGroupDefCount(), 4);
    EXPECT_EQ(ErrorMessage<EVarGroupsError>([&] { groups.GetVarGroupDef(4); }),
              "Variable group definition index (4) out of bounds.");
    EXPECT_EQ(ErrorMessage<EVarGroupsError>([&] { groups.GetVarGroup(0); }), "Variable group index (0) out of bounds.");

    // Unchanged values tell nobody.
    notices = 0;
    held->SetType(TVarGroupDef::SUBJECT);
    held->SetLabel("");
    EXPECT_EQ(notices, 0);
    // A definition inside a container passes its own changes on to the container's callback.
    held->SetType(TVarGroupDef::GRID);
    EXPECT_EQ(notices, 1);
}

TEST(JovstatVarGroups, UnusedDefinitionsGoInOnePassInOrder)
{
    // A unused holds the only group of B: before B it frees B in the same pass, after B it
    // leaves B for the next pass.
    for (const bool aFirst : {true, false}) {
        TVarGroups groups(new TVarGroupsImpl([] {}));
        auto* a = new TVarGroupDef("A");
        auto* b = new TVarGroupDef("B");
        groups.AddVarGroupDef(aFirst ? a : b);
        groups.AddVarGroupDef(aFirst ? b : a);
        a->AddVarGroup(TVarGroup(b));
        groups.GetImpl()->EraseUnusedVarGroupDefs();
        EXPECT_EQ(groups.VarGroupDefCount(), aFirst ? 0 : 1);
        if (!aFirst) {
            EXPECT_EQ(groups.GetVarGroupDef(0)->GetID(), "B");
            EXPECT_EQ(groups.GetVarGroupDef(0)->GetUsageCount(), 0);
        }
    }
}

TEST(JovstatVarGroups, WritesTheModelAndReadsItBack)
{
    TVarGroups groups(new TVarGroupsImpl([] {}));
    auto* fresh = new TVarGroupDef("N");
    groups.AddVarGroupDef(fresh);
    groups.AddVarGroup(TVarGroup(fresh));
    // A definition with nothing but an ID still writes its Description with the default type, but
    // no Label and no Variables element.
    EXPECT_EQ(Written(*groups.GetImpl()),
              R"(<VarGroups><VarGroupDefs><VarGroupDef DEFID="N"><Description Type="subject"/></VarGroupDef>)"
              R"(</VarGroupDefs><VarGroup DEFREF="N"/></VarGroups>)");

    auto* full = new TVarGroupDef("F");
    groups.AddVarGroupDef(full);
    full->SetType(TVarGroupDef::MULTIPLERESP);
    full->SetLabel("Lab <&> \"x\"");
    TLinkedText text;
    text.SetText("About");
    text.GetLink().SetURI("http://example.org/");
    full->SetText(text);
    TUniverse universe;
    universe.SetIncludedInUniverse(false);
    full->SetUniverse(universe);
    full->AddVar("Age");
    full->AddVar("\xE9t\xE9");
    full->AddVarGroup(TVarGroup(full));
    full->AddVarGroup(TVarGroup(fresh));
    groups.AddVarGroup(TVarGroup(full));
    const std::string written = Written(*groups.GetImpl());
    // The accented name sits in ordinary literals because raw ones do not process hexadecimal
    // escapes. The single byte E9 given to AddVar is written as the two bytes C3 A9.
    EXPECT_NE(written.find(R"(<VarGroupDef DEFID="F"><Description Type="multipleresp" Label="Lab &lt;&amp;&gt; &quot;x&quot;">)"
                           R"(<Text>About<ExtLink URI="http://example.org/"/></Text>)"
                           R"(<Universe IncludedInUniverse="false"/></Description>)"
                           "<Variables><Var Name=\"Age\"/><Var Name=\"\xC3\xA9t\xC3\xA9\"/></Variables>"
                           R"(<VarGroup DEFREF="F"/><VarGroup DEFREF="N"/></VarGroupDef>)"),
              std::string::npos)
        << written;

    std::unique_ptr<TVarGroupsImpl> back = Read("<?xml version=\"1.0\"?>" + written);
    ASSERT_EQ(back->VarGroupDefCount(), 2);
    TVarGroupDef& n = *back->GetVarGroupDef(0);
    TVarGroupDef& f = *back->GetVarGroupDef(1);
    EXPECT_EQ(f.GetType(), TVarGroupDef::MULTIPLERESP);
    EXPECT_EQ(f.GetLabel(), "Lab <&> \"x\"");
    EXPECT_EQ(f.GetText().GetText(), "About");
    EXPECT_FALSE(f.GetUniverse().GetIncludedInUniverse());
    EXPECT_EQ(Vars(f), (std::vector<std::string>{"Age", "\xE9t\xE9"})) << "ANSI names survive the UTF-8 form";
    EXPECT_EQ(f.GetUsageCount(), 2) << "its own sub-group and the top-level group";
    EXPECT_EQ(n.GetUsageCount(), 2);
    EXPECT_EQ(Written(*back), written);
}

TEST(JovstatVarGroups, DamagedElementsAreNamed)
{
    const std::string head = "<VarGroups><VarGroupDefs>";
    // An empty DEFID is reported like a missing one, and type names are exact: "Grid" is refused
    // because the accepted spellings are in lower case.
    const struct {
        std::string Xml;
        std::string Message;
    } cases[] = {
        {"<VarGroups/>", "Element 'VarGroupDefs' is missing from VarGroups element."},
        {head + "<VarGroupDef/></VarGroupDefs></VarGroups>", "VarGroupDef element is missing attribute \"DEFID\"."},
        {head + "<VarGroupDef DEFID=\"\"/></VarGroupDefs></VarGroups>",
         "VarGroupDef element is missing attribute \"DEFID\"."},
        {head + "<VarGroupDef DEFID=\"A\"/><VarGroupDef DEFID=\"A\"/></VarGroupDefs></VarGroups>",
         "Value of ID attribute \"DEFID\" is already used by another element (Value=A)."},
        {head + "<VarGroupDef DEFID=\"A\"><VarGroup/></VarGroupDef></VarGroupDefs></VarGroups>",
         "VarGroup element is missing attribute \"DEFREF\"."},
        {head + "<VarGroupDef DEFID=\"A\"/></VarGroupDefs><VarGroup DEFREF=\"B\"/></VarGroups>",
         "Value of IDREF attribute \"DEFREF\" is not used as an ID (Value=B)."},
        {head + "<VarGroupDef DEFID=\"A\"><Variables><Var/></Variables></VarGroupDef></VarGroupDefs></VarGroups>",
         "Var element is missing attribute \"Name\"."},
        {head + "<VarGroupDef DEFID=\"A\"><Description Type=\"Grid\"/></VarGroupDef></VarGroupDefs></VarGroups>",
         "\"Grid\" is not a legal value for a group type attribute."},
    };
    // The result of Read is thrown away, so these errors have to appear while the container is
    // being built, not on first use.
    for (const auto& c : cases)
        EXPECT_EQ(ErrorMessage<EVarGroupsError>([&] { Read(c.Xml); }), c.Message) << c.Xml;
}

TEST(JovstatVarGroups, ReferencesMayPointForwardOrToThemselvesAndCyclesAreReleased)
{
    int notices = 0;
    // A refers to B before B is defined, so a reference cannot be resolved at the moment it is
    // met; the definitions have to be known first.
    std::unique_ptr<TVarGroupsImpl> groups =
        Read("<VarGroups extra=\"1\"><VarGroupDefs><VarGroupDef DEFID=\"A\"><VarGroup DEFREF=\"B\"/>"
             "<VarGroup DEFREF=\"A\"/></VarGroupDef><VarGroupDef DEFID=\"B\"><VarGroup DEFREF=\"A\"/></VarGroupDef>"
             "<Unknown/></VarGroupDefs><VarGroup DEFREF=\"B\"/><VarGroup DEFREF=\"B\"/></VarGroups>",
             &notices);
    EXPECT_EQ(notices, 0) << "reading tells the dataset nothing";
    // A is used by its own sub-group and by the one in B, which makes 2; B is used once by A and
    // twice at the top level, which makes 3.
    EXPECT_EQ(groups->GetVarGroupDef(0)->GetUsageCount(), 2);
    EXPECT_EQ(groups->GetVarGroupDef(1)->GetUsageCount(), 3);
    EXPECT_EQ(Written(*groups),
              R"(<VarGroups><VarGroupDefs><VarGroupDef DEFID="A"><Description Type="subject"/><VarGroup DEFREF="B"/>)"
              R"(<VarGroup DEFREF="A"/></VarGroupDef><VarGroupDef DEFID="B"><Description Type="subject"/>)"
              R"(<VarGroup DEFREF="A"/></VarGroupDef></VarGroupDefs><VarGroup DEFREF="B"/><VarGroup DEFREF="B"/>)"
              R"(</VarGroups>)")
        << "unknown content is not kept";
    groups.reset(); // the cycle A -> B -> A goes without a leak or a use after free
}

TEST(JovstatVarGroups, TheDatasetSavesGroupsAndRenamesTheirMembers)
{
    Testing::TScratchFolder folder;
    const std::string name = folder / "groups.jovs";
    {
        TDataset dataset(name, 1);
        dataset.AddVariables({TNewVarInfo("Income", TNewVarInfo::REAL), TNewVarInfo("Age", TNewVarInfo::REAL)}, true);
        TVarGroups& groups = dataset.GetVarGroups();
        auto* outer = new TVarGroupDef("");
        auto* inner = new TVarGroupDef("");
        groups.AddVarGroupDef(outer);
        groups.AddVarGroupDef(inner);
        outer->AddVar("Income");
        // This member differs from the variable's name in letter case, and the rename further down
        // has to find it all the same.
        inner->AddVar("INCOME");
        inner->AddVar("Age");
        // This group keeps inner in use and the top-level one keeps outer in use; without them,
        // saving would leave both definitions out.
        outer->AddVarGroup(TVarGroup(inner));
        groups.AddVarGroup(TVarGroup(outer));
        groups.AddVarGroupDef(new TVarGroupDef("Unused"));
        EXPECT_TRUE(dataset.Save());
    }
    {
        TDataset dataset(name, false);
        EXPECT_EQ(dataset.GetVarGroups().VarGroupDefCount(), 2) << "the unused definition was not written";
        // No Save call follows, yet the rename has to be in the file once this dataset is
        // destroyed at the end of the block. The lookup ignores letter case too.
        dataset.GetVariable("income").SetName("Earnings");
    }
    TDataset dataset(name, true);
    TVarGroups& groups = dataset.GetVarGroups();
    ASSERT_EQ(groups.VarGroupDefCount(), 2);
    EXPECT_EQ(Vars(*groups.GetVarGroupDef(0)), std::vector<std::string>{"Earnings"});
    EXPECT_EQ(Vars(*groups.GetVarGroupDef(1)), (std::vector<std::string>{"Earnings", "Age"}));
    // The generated IDs were stored with the file: outer was added first and got VG1, inner got
    // VG2.
    EXPECT_EQ(groups.GetVarGroup(0).GetDef()->GetID(), "VG1");
    EXPECT_EQ(groups.GetVarGroupDef(0)->GetVarGroup(0).GetDef()->GetID(), "VG2");
}
