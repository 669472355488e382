// The compute stage of the export run: new variables, recodes and conditional assignments
// applied to the dataset and mirrored in the variable descriptions.
#include <gtest/gtest.h>

#include <functional>

#include "computing/Conditions.h"
#include "computing/Recode.h"
#include "tests/jovstatexport/ExportTesting.h"

using Testing::TExportFixture;
using Testing::TRecordingWriter;

namespace {

// Turns 1 into 5 and keeps the other values. It also brings a label, a measurement level and a
// category for the new value, so a test can see each of them arrive in the description.
Computing::Recode OneToFive(const std::string& Name)
{
    Computing::Recode recode;
    recode.MVariableName = Name;
    recode.AddNumberRule(1, Computing::RecodeReturnValue::Number(5));
    recode.MElseAction = Computing::Recode::ElseKeep;
    recode.MLabel = "Recoded";
    recode.MMeasureLevel = 2;
    recode.MCategories.Add(Jovstat::TCategory(5, "five"));
    return recode;
}

// The definition would set the variable to 0, but no condition is added to it. The test of the
// conditional assignment depends on that.
Computing::CondAssignment Assign(const std::string& Name)
{
    Computing::CondAssignment assignment;
    assignment.MDefinition = Computing::ParseDefinition(Name + "=0", 0);
    return assignment;
}

} // namespace

TEST(ComputeStage, WithoutEntriesNothingIsAdded)
{
    TExportFixture data;
    TRecordingWriter writer("out", &data.Dataset, 0, "", "");
    ASSERT_EQ(0, writer.Export());
    EXPECT_EQ(5, writer.GetVariableCount());
    // One more than the variables, because kinds are counted from 1 and descriptions from 0: the
    // description at 6 belongs to the kind at 7.
    EXPECT_EQ(6u, writer.MVariableKinds.size());
    EXPECT_FALSE(data.Dataset.ContainsVirtualVariable("z"));
}

// The fixture's five variables, the added "long" and three computed ones make nine. The second
// argument of ParseDefinition decides the type of the result: 0 gives a number, 1 a string.
TEST(ComputeStage, NewVariablesGetDescriptionsAndAreWritten)
{
    TExportFixture data;
    Jovstat::TNewVarInfo longText("long", Jovstat::TNewVarInfo::FIXEDSTRING);
    longText.FixedStringLength = 150;
    data.Dataset.AddVariables({longText}, true);
    // Case 1 is the one that "w = 2" selects, so this value decides the width of g and is the one
    // written.
    data.Dataset.GetFixedStringVariable("long").SetValue(1, std::string(150, 'q'));
    TRecordingWriter writer("out", &data.Dataset, 0, "", "w = 2");
    Computing::CreateVar twice = Computing::ParseDefinition("z=w*2", 0);
    twice.MLabel = "Twice w";
    writer.AddNewVariable(twice);
    writer.AddNewVariable(Computing::ParseDefinition("f=code", 1));
    writer.AddNewVariable(Computing::ParseDefinition("g=long", 1));
    ASSERT_EQ(0, writer.Export());
    ASSERT_EQ(9, writer.GetVariableCount());
    const VarDesc& z = writer.MVariables[6];
    EXPECT_EQ("z", z.MName);
    EXPECT_EQ("Twice w", z.MLabel);
    EXPECT_EQ(VarDesc::TypeNumeric, z.MValueType);
    EXPECT_EQ(0, z.MMeasureLevel);
    // The range is over all cases, whatever the case selection.
    EXPECT_EQ(2, z.MMin);
    EXPECT_EQ(8, z.MMax);
    // Widths of the longest value among the selected cases (the one selected code is empty);
    // above 100 a long string.
    EXPECT_EQ(VarDesc::TypeString, writer.MVariables[7].MValueType);
    // An empty value still gets one column.
    EXPECT_EQ(1, writer.MVariables[7].MWidth);
    EXPECT_EQ(VarDesc::TypeLongString, writer.MVariables[8].MValueType);
    EXPECT_EQ(150, writer.MVariables[8].MWidth);
    EXPECT_EQ(0, writer.MVariableKinds[7]);
    EXPECT_EQ(1, writer.MVariableKinds[8]);
    EXPECT_EQ(1, writer.MVariableKinds[9]);
    // The last three steps come after the values of the case, and the three before them are the
    // new variables 7, 8 and 9. The 4 is z for w = 2, and f is written empty.
    const std::vector<std::string> tail(writer.Steps.end() - 6, writer.Steps.end() - 3);
    EXPECT_EQ((std::vector<std::string>{"N 7 4 0", "S 8  1", "S 9 " + std::string(150, 'q') + " 1"}), tail);
}

// The copy takes over the categories 1 and 2 of w. The recode leaves no 1, so that category goes,
// 2 stays and 5 is added. In the same way the range 1 to 4 becomes 2 to 5.
TEST(ComputeStage, RecodeOfAComputedVariableUpdatesItsDescription)
{
    TExportFixture data;
    data.Dataset.GetNumericVariable("w").GetCategories().Add(Jovstat::TCategory(1, "one"));
    data.Dataset.GetNumericVariable("w").GetCategories().Add(Jovstat::TCategory(2, "two"));
    TRecordingWriter writer("out", &data.Dataset, 0, "", "w = 1");
    writer.AddNewVariable(Computing::ParseDefinition("copy=w", 0));
    writer.AddRecode(OneToFive("copy"));
    ASSERT_EQ(0, writer.Export());
    const VarDesc& copy = writer.MVariables[5];
    EXPECT_EQ("Recoded", copy.MLabel);
    EXPECT_EQ(2, copy.MMeasureLevel);
    ASSERT_EQ(2, copy.MCategories.Count());
    EXPECT_EQ("2", copy.MCategories.Get(0).GetValue());
    EXPECT_EQ("five", copy.MCategories.Get(1).GetLabel());
    EXPECT_EQ(2, copy.MMin);
    EXPECT_EQ(5, copy.MMax);
    // The copy is the sixth and last variable, so its value is the last one before the three
    // closing steps: the selected 1, now 5.
    EXPECT_EQ("N 6 5 0", writer.Steps[writer.Steps.size() - 4]);
    // The run uses up the list of recodes as it applies them.
    EXPECT_TRUE(writer.MRecodes.empty());
}

TEST(ComputeStage, RefusedEntries)
{
    // A refusal takes one of two forms. Export either returns Result, or throws an ExcInfo with
    // Code and Message, and then Result is not looked at.
    struct TCase {
        const char* What;
        std::function<void(TRecordingWriter&)> Add;
        std::int32_t Result;
        std::int32_t Code;
        std::string Message;
    };
    // The entries say in which order to compute, and the definitions wait in a list for each kind.
    // Every entry takes the next definition of its kind, so a list that is empty or begins with
    // another name does not match.
    const TCase cases[] = {
        {"recode of a stored variable", [](TRecordingWriter& w) { w.AddRecode(OneToFive("w")); }, 122, 0, ""},
        {"assignment to an unknown name", [](TRecordingWriter& w) { w.AddCondAssignment(Assign("nope")); }, 104, 0, ""},
        {"recode list out of order",
         [](TRecordingWriter& w) {
             w.AddNewVariable(Computing::ParseDefinition("a=w", 0));
             w.AddNewVariable(Computing::ParseDefinition("b=w", 0));
             w.AddComputeEntry({"a", JovstatExport::TComputeEntry::KindRecode});
             w.AddComputeEntry({"b", JovstatExport::TComputeEntry::KindRecode});
             // The entries ask for a and then b, but the list offers b first.
             w.MRecodes = {OneToFive("b"), OneToFive("a")};
         },
         0, 2, "Unmatch in recode list"},
        {"empty recode list", [](TRecordingWriter& w) { w.AddComputeEntry({"a", JovstatExport::TComputeEntry::KindRecode}); }, 0,
         2, "Unmatch in recode list"},
        {"empty assignment list",
         [](TRecordingWriter& w) { w.AddComputeEntry({"a", JovstatExport::TComputeEntry::KindCondAssignment}); }, 0, 2,
         "Unmatch in cond.assign. list"},
        {"entry without definition",
         [](TRecordingWriter& w) { w.AddComputeEntry({"a", JovstatExport::TComputeEntry::KindNewVariable}); }, 0, 2,
         "Unmatch in new-variable list"},
        {"name the dataset refuses",
         [](TRecordingWriter& w) {
             // The definition is parsed under a good name and renamed afterwards, so that "2a"
             // reaches the dataset instead of being met by the parser.
             Computing::CreateVar definition = Computing::ParseDefinition("a=w", 0);
             definition.MName = "2a";
             w.AddNewVariable(definition);
         }, 0,
         104, "Invalid variable name '2a' in new-variable list"},
    };
    for (const TCase& c : cases) {
        // A fresh dataset for each row, because a refused run may already have added variables to
        // it.
        TExportFixture data;
        TRecordingWriter writer("out", &data.Dataset, 0, "", "");
        c.Add(writer);
        try {
            EXPECT_EQ(c.Result, writer.Export()) << c.What;
            // Reached only when Export returned. A row that expects an exception has a code other
            // than 0 and fails here.
            EXPECT_EQ(0, c.Code) << c.What;
            EXPECT_TRUE(writer.Steps.empty()) << c.What;
        } catch (const ExcInfo& error) {
            EXPECT_EQ(c.Code, error.GetCode()) << c.What;
            EXPECT_EQ(c.Message, error.GetMessage()) << c.What;
        }
    }
}

// Case "w = 3" gives the copy 3. Had the assignment been carried out, the value written would be
// 0.
TEST(ComputeStage, ConditionalAssignmentChangesValuesNotTheDescription)
{
    TExportFixture data;
    TRecordingWriter writer("out", &data.Dataset, 0, "", "w = 3");
    writer.AddNewVariable(Computing::ParseDefinition("copy=w", 0));
    Computing::CondAssignment assignment = Assign("copy");
    writer.AddCondAssignment(assignment);
    ASSERT_EQ(0, writer.Export());
    // The assignment is taken off its list although its condition did not hold.
    EXPECT_TRUE(writer.MCondAssignments.empty());
    // A condition without relations never holds: the value stays.
    EXPECT_EQ("N 6 3 0", writer.Steps[writer.Steps.size() - 4]);
}
