// A dataset with every kind of variable, missing values, nested groups, a plausible value
// group, the default map variable, the jackknife names and a cell note is saved and reopened
// whole; a variable named in all of them is renamed, and every reference follows.
#include <gtest/gtest.h>

#include <cfloat>
#include <sstream>

#include "jovstat-dump/JovstatDump.h"
#include "jovstat/Dataset.h"
#include "jovstat/ItemLevelMetadata.h"
#include "jovstat/PlausibleValueGroups.h"
#include "jovstat/VarGroups.h"
#include "tests/jovstat/DatasetTesting.h"

using namespace Jovstat;

namespace {

// The dump's lines that start with one of Starts, in order.
std::string Lines(const std::string& Name, std::initializer_list<const char*> Starts)
{
    JovstatDump::TDumpOptions options;
    options.Groups = true;
    std::ostringstream out;
    // A fatal assertion cannot stand in a function that returns a value, so this is EXPECT; a
    // failed dump shows its own output in the message.
    EXPECT_EQ(JovstatDump::DumpDataset(Name, options, out), 0) << out.str();
    std::istringstream in(out.str());
    std::string line;
    std::string kept;
    while (std::getline(in, line))
        for (const char* start : Starts)
            if (line.rfind(start, 0) == 0) {
                // The break keeps a line once even if two prefixes match it. Kept lines follow the
                // order of the dump, not that of Starts.
                kept += line + "\n";
                break;
            }
    return kept;
}

std::string MissingOf(const std::string& Line)
{
    // The field must be present. The text runs from after the leading blank to the next one: in "a
    // missing=1:9 b" the blanks are at 1 and 13, so the 11 characters from 2 give "missing=1:9".
    // For the last field of a line the length is huge and substr stops at the end.
    const std::size_t at = Line.find(" missing=");
    return Line.substr(at + 1, Line.find(' ', at + 1) - at - 1);
}

} // namespace

TEST(JovstatReferences, EveryReferenceSurvivesAReopenAndFollowsARename)
{
    Testing::TScratchFolder folder;
    const std::string name = folder / "refs.jovs";
    {
        // The int 1 makes a new file, where a bool opens an existing one. The block ends the
        // dataset's life before the dump opens the file.
        TDataset dataset(name, 1);
        dataset.AddCases(2, true);
        TNewVarInfo code("Code", TNewVarInfo::FIXEDSTRING);
        code.FixedStringLength = 6;
        TNewVarInfo small("Small", TNewVarInfo::INTEGER);
        small.MinValue = 1;
        small.MaxValue = 9;
        dataset.AddVariables({TNewVarInfo("Income", TNewVarInfo::REAL), small, code,
                              TNewVarInfo("Note", TNewVarInfo::DYNAMICSTRING), TNewVarInfo("Day", TNewVarInfo::DATE),
                              TNewVarInfo("Pv1", TNewVarInfo::REAL)},
                             true);
        // One object fills two slots: only Value changes between the calls, so slots 0 and 1 both
        // carry INTERVAL and are dumped as 4:90 and 4:99.
        TMissing interval;
        interval.Type = TMissing::INTERVAL;
        interval.Value = 90;
        dataset.GetNumericVariable(0).SetMissing(0, interval);
        interval.Value = 99;
        dataset.GetNumericVariable(0).SetMissing(1, interval);
        TMissing nine;
        nine.Type = TMissing::VALUE;
        nine.Value = 9;
        dataset.GetNumericVariable(1).SetMissing(0, nine);
        TStringMissing none;
        none.Type = TMissing::VALUE;
        // The blanks must be gone in the dump: MissingOf cuts at a blank, so a kept leading one
        // would leave just "missing=1:" and fail the comparison.
        none.Value = " none ";
        dataset.GetFixedStringVariable(2).SetMissing(0, none);

        TVarGroups& groups = dataset.GetVarGroups();
        // The test hands over both raw pointers without deleting them, and goes on filling the
        // definitions through them after AddVarGroupDef, so they have to stay valid there.
        auto* outer = new TVarGroupDef("Outer");
        auto* inner = new TVarGroupDef("Inner");
        groups.AddVarGroupDef(outer);
        groups.AddVarGroupDef(inner);
        outer->AddVar("Income");
        outer->AddVar("Code");
        inner->AddVar("INCOME");
        // Inner is used once, by Outer, and Outer once, as a top-level group; hence usage=1 for
        // both.
        outer->AddVarGroup(TVarGroup(inner));
        groups.AddVarGroup(TVarGroup(outer));
        TPlausibleValueGroup values;
        values.SetLabel("Wealth");
        values.AddVariable("Income");
        values.AddVariable("Pv1");
        dataset.GetPlausibleValueGroups().Add(values);
        dataset.SetDefaultMapVariable("income");
        dataset.SetJackKnifeZone("Income");
        dataset.SetJackKnifeWeight("Pv1");
        TCellNote* note = dataset.GetItemLevelMetadata().AddCellNote();
        note->SetText("Top coded.");
        note->AddMeasure("Income");
        ASSERT_TRUE(dataset.Save());
    }
    // Group, map and jackknife references keep the spelling they were given, hence Income, INCOME
    // and income side by side; the note's measure, added as Income, comes out in upper case.
    const char* const expected = "measure 0 INCOME\n"
                                 "groupdef id=Outer type=subject vars=Income,Code subgroups=Inner usage=1\n"
                                 "groupdef id=Inner type=subject vars=INCOME subgroups= usage=1\n"
                                 "group Outer\n"
                                 "pvgroup 0 vars=Income,Pv1 Wealth\n"
                                 "datasetinfo map=income zone=Income rep= weight=Pv1 needsupdate=false\n";
    EXPECT_EQ(Lines(name, {"groupdef", "group ", "pvgroup", "datasetinfo", "measure"}), expected);
    std::istringstream vars(Lines(name, {"var "}));
    std::string line;
    std::vector<std::string> missing;
    while (std::getline(vars, line))
        missing.push_back(MissingOf(line));
    EXPECT_EQ(missing, (std::vector<std::string>{"missing=4:90,4:99,0:SYSMISS", "missing=1:9,0:SYSMISS,0:SYSMISS",
                                                 "missing=1:none,0:,0:", "missing=0:0,0:0,0:0",
                                                 "missing=0:0,0:0,0:0", "missing=0:SYSMISS,0:SYSMISS,0:SYSMISS"}));
    {
        TDataset dataset(name, false);
        // Only the variable is renamed here. The references spelled INCOME and income must follow
        // too, so the match has to ignore case.
        dataset.GetVariable("INCOME").SetName("Earnings");
        ASSERT_TRUE(dataset.Save());
    }
    EXPECT_EQ(Lines(name, {"groupdef", "group ", "pvgroup", "datasetinfo", "measure"}),
              "measure 0 EARNINGS\n"
              "groupdef id=Outer type=subject vars=Earnings,Code subgroups=Inner usage=1\n"
              "groupdef id=Inner type=subject vars=Earnings subgroups= usage=1\n"
              "group Outer\n"
              "pvgroup 0 vars=Earnings,Pv1 Wealth\n"
              "datasetinfo map=Earnings zone=Earnings rep= weight=Pv1 needsupdate=false\n");
}
