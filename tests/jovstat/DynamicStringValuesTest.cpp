// A run of dynamic-string values read at once gives each case what reading it alone gives:
// across read windows, from a window written into and not saved, and from a computed variable.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "jovstat/Dataset.h"
#include "jovstat/Exceptions.h"
#include "jovstat/impl/DynamicStringVarImpl.h"
#include "jovstat/impl/VariableImpl.h"
#include "tests/jovstat/DatasetTesting.h"

using namespace Jovstat;

namespace {

// The size comes from the implementation, so the runs below keep crossing window edges if it
// changes.
constexpr std::int32_t ReadWindow = JovstatImpl::TDynamicStringVariableImpl::ReadWindowSize;
// Two full read windows and a third of 100 cases, so a run can begin and end inside a window with
// a whole one in between.
constexpr std::int32_t Cases = 2 * ReadWindow + 100;

// The expected text is computed from the case number alone, so writing and checking cannot drift
// apart. Case 5 is empty, case 7 gives "text of case 7" plus a space and a two-byte UTF-8 letter,
// and case 35 is empty because the test for 5 comes first.
std::string TextOf(std::int32_t Case)
{
    return Case % 5 == 0 ? std::string() : "text of case " + std::to_string(Case) + (Case % 7 == 0 ? " \xc3\xa6" : "");
}

class TCaseText : public TDynamicStringEvaluator {
public:
    std::string GetValue(const TDataset&, std::int32_t CaseIndex) override { return "computed " + std::to_string(CaseIndex); }
};

} // namespace

TEST(JovstatDynamicStringValues, ARunGivesWhatEachCaseGivesAlone)
{
    Testing::TScratchFolder folder;
    const std::string name = folder / "texts.jovs";
    {
        TDataset dataset(name, 1);
        dataset.AddVariables({TNewVarInfo("T", TNewVarInfo::DYNAMICSTRING)}, true);
        dataset.AddCases(Cases, true);
        for (std::int32_t c = 0; c < Cases; ++c)
            dataset.GetDynamicStringVariable(0).SetValue(c, TextOf(c));
        ASSERT_TRUE(dataset.Save());
    }
    TDataset dataset(name, true);
    const TDynamicStringVariable& text = dataset.GetDynamicStringVariable(0);
    // Held strings are overwritten, an empty case among them.
    std::vector<std::string> values(3, "left over");
    struct TRun {
        std::int32_t From, Count;
    };
    // One vector serves all runs, so it has to shrink as well as grow. The run from ReadWindow - 3
    // takes three cases of the first window and four of the second; the one from 10 touches all
    // three windows.
    for (const TRun run : {TRun{0, 1}, TRun{0, Cases}, TRun{ReadWindow - 3, 7}, TRun{10, 2 * ReadWindow},
                           TRun{Cases - 1, 1}, TRun{5, 1}}) {
        text.GetValues(run.From, run.Count, values);
        ASSERT_EQ(values.size(), static_cast<std::size_t>(run.Count));
        for (std::int32_t k = 0; k < run.Count; ++k)
            ASSERT_EQ(values[static_cast<std::size_t>(k)], TextOf(run.From + k)) << run.From << " + " << k;
    }
    // A run of no cases empties the vector instead of leaving the last run's value in it.
    text.GetValues(17, 0, values);
    EXPECT_TRUE(values.empty());
    // Cases - 2 is a valid start, but the third case would be number Cases, one past the end: the
    // whole run has to fit, not only its first case.
    EXPECT_THROW(text.GetValues(Cases - 2, 3, values), EVariableError);
    EXPECT_THROW(text.GetValues(-1, 2, values), EVariableError);
}

TEST(JovstatDynamicStringValues, UnsavedChangesAndComputedValuesAreRead)
{
    Testing::TScratchFolder folder;
    const std::string name = folder / "changed.jovs";
    TDataset dataset(name, 1);
    dataset.AddVariables({TNewVarInfo("T", TNewVarInfo::DYNAMICSTRING)}, true);
    dataset.AddCases(50, true);
    ASSERT_TRUE(dataset.Save());
    TDynamicStringVariable& text = dataset.GetDynamicStringVariable(0);
    text.SetValue(3, "changed");
    text.SetValue(4, "");
    std::vector<std::string> values;
    // The run covers cases 2 to 5: 3 holds the unsaved text, 4 was set to an empty one, and 2 and
    // 5 were never written.
    text.GetValues(2, 4, values);
    EXPECT_EQ(values, (std::vector<std::string>{"", "changed", "", ""}));

    dataset.AddVirtualVariable("V", new TCaseText);
    dataset.GetDynamicStringVariable("V").GetValues(48, 2, values);
    EXPECT_EQ(values, (std::vector<std::string>{"computed 48", "computed 49"}));
}
