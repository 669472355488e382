// The dataset's variables, cases, cube groups, cell notes and case documentation, through the
// handles the conversion and the exporters use.
#include <gtest/gtest.h>

#include <cfloat>

#include "fileutils/DataBuffer.h"
#include "fileutils/File.h"
#include "jovstat/Dataset.h"
#include "jovstat/Exceptions.h"
#include "jovstat/ItemLevelMetadata.h"
#include "jovstat/impl/AddressTable.h"
#include "jovstat/impl/DatasetImpl.h"
#include "tests/core/InternalErrorCatcher.h"
#include "tests/jovstat/DatasetTesting.h"
#include "xml/Element.h"

using namespace Jovstat;
using Testing::MessageOf;

namespace {

// The value a numeric variable gives for a case without data.
const double SYSMISS = DBL_MAX;

// The range of an integer variable decides how many bits a case takes; the tests choose ranges to
// reach a particular storage class.
TNewVarInfo Integer(const std::string& Name, std::int32_t Min, std::int32_t Max)
{
    TNewVarInfo info(Name, TNewVarInfo::INTEGER);
    info.MinValue = Min;
    info.MaxValue = Max;
    return info;
}

// A virtual variable's source: ten times the case index, so case 2 gives 20 with nothing stored in
// the file.
class TConstant : public TNumericEvaluator {
public:
    double GetValue(const TDataset&, std::int32_t CaseIndex) override { return CaseIndex * 10.0; }
};

} // namespace

TEST(JovstatVariables, AddVariablesNamesAndRefusesNames)
{
    // The folder is declared before the dataset, so the dataset is closed first when the test
    // ends. The other tests keep the same order.
    Testing::TScratchFolder folder;
    TDataset dataset(folder / "names.jovs", 1);
    ASSERT_TRUE(dataset.AddVariables({TNewVarInfo("V3", TNewVarInfo::REAL), TNewVarInfo("v4", TNewVarInfo::REAL)}, false));
    // Capacity 0: no data blocks.
    EXPECT_EQ(dataset.GetImpl().GetVarIndexBuffer(0).Read_uint32(6), 0u);
    // An empty name becomes V and a number. V3 and v4 are taken, whatever the letter case, so
    // index 2 gets V5. V1 and V2 are free but are not used.
    ASSERT_TRUE(dataset.AddVariables({TNewVarInfo("", TNewVarInfo::REAL), TNewVarInfo("V6", TNewVarInfo::REAL),
                                      TNewVarInfo("", TNewVarInfo::REAL)},
                                     false));
    EXPECT_EQ(dataset.GetVariable(2).GetName(), "V5");
    // The list's own names count as taken.
    EXPECT_EQ(dataset.GetVariable(4).GetName(), "V7");
    // Names are compared without letter case, within the new list as well as against the dataset.
    // The message quotes the name that came second.
    EXPECT_EQ(MessageOf<EDatasetError>([&] {
                  dataset.AddVariables({TNewVarInfo("Dup", TNewVarInfo::REAL), TNewVarInfo("DUP", TNewVarInfo::REAL)},
                                       false);
              }),
              "Already contains a variable named 'DUP'.");
    EXPECT_EQ(MessageOf<EDatasetError>([&] { dataset.AddVariables({TNewVarInfo("v3", TNewVarInfo::REAL)}, false); }),
              "Already contains a variable named 'v3'.");
    EXPECT_EQ(MessageOf<EDatasetError>([&] { dataset.AddVariables({TNewVarInfo("1x", TNewVarInfo::REAL)}, false); }),
              "The variable name '1x' is not valid. The first character in the name must be one of the following: [a-z,A-Z].");
    // None of the refused lists left anything behind; "Dup", which was fine by itself, was not
    // added either.
    EXPECT_EQ(dataset.GetVariableCount(), 5);
    // Names of virtual variables count as taken too.
    dataset.AddVirtualVariable("Age", new TConstant);
    EXPECT_EQ(MessageOf<EDatasetError>([&] { dataset.AddVariables({TNewVarInfo("AGE", TNewVarInfo::REAL)}, false); }),
              "Already contains a variable named 'AGE'.");
    TNewVarInfo longString("S", TNewVarInfo::FIXEDSTRING);
    // This length is treated as a broken call: it shows up as an internal error and not as an
    // EDatasetError.
    longString.FixedStringLength = 256;
    EXPECT_NE(Testing::InternalErrorText([&] { dataset.AddVariables({longString}, false); }), "");
}

TEST(JovstatVariables, LookupsAndTypedAccessorsSayWhatIsWrong)
{
    Testing::TScratchFolder folder;
    TDataset dataset(folder / "lookup.jovs", 1);
    dataset.AddCases(3, true);
    dataset.AddVariables({TNewVarInfo("Num", TNewVarInfo::REAL), TNewVarInfo("Text", TNewVarInfo::DYNAMICSTRING)},
                         true);
    // A virtual variable is found by name but has no index. Index 2 therefore stays out of bounds
    // and GetVariableIndex does not know "Calc", while GetVariable does.
    dataset.AddVirtualVariable("Calc", new TConstant);
    EXPECT_EQ(MessageOf<EDatasetError>([&] { dataset.GetVariable(-1); }), "Variable index(-1) out of bounds.");
    EXPECT_EQ(MessageOf<EDatasetError>([&] { dataset.GetVariable(2); }), "Variable index(2) out of bounds.");
    EXPECT_EQ(MessageOf<EDatasetError>([&] { dataset.GetVariableIndex("Calc"); }), "Variable 'Calc' doesn't exist.");
    EXPECT_EQ(dataset.GetVariable("calc").GetName(), "Calc");
    EXPECT_EQ(dataset.GetNumericVariable("CALC").GetValue(2), 20);
    EXPECT_EQ(dataset.GetNumericVariable("Calc").GetMeasureLevel(), 1);
    EXPECT_EQ(dataset.GetVariableIndex("TEXT"), 1);
    EXPECT_EQ(MessageOf<EDatasetError>([&] { dataset.GetNumericVariable(1); }),
              "Tried to call GetNumericVariable on a non-numeric variable. Index=1.");
    EXPECT_EQ(MessageOf<EDatasetError>([&] { dataset.GetDateVariable("Num"); }),
              "Trying to call GetDateVariable on a non-Date variable. Name=Num.");
    EXPECT_EQ(MessageOf<EDatasetError>([&] { dataset.AddVirtualVariable("NUM", new TConstant); }),
              "Already contains a variable named 'NUM'.");
    // The two ends may come in either order and letter case. The result follows the dataset's
    // order, includes both ends and uses the stored spelling.
    EXPECT_EQ(GetVariableRange(dataset, "Text", "num"), (std::vector<std::string>{"Num", "Text"}));
    EXPECT_EQ(MessageOf<EDatasetError>([&] { dataset.GetVariable(0).SetWeightVariables({"Text"}); }),
              "The weighting variable 'Text' must be a numeric variable.");
    // An empty list is accepted; it names no variable that could fail the numeric check.
    dataset.GetVariable(0).SetWeightVariables({});
}

TEST(JovstatVariables, NumericValuesAreRefusedOutsideTheirClass)
{
    Testing::TScratchFolder folder;
    TDataset dataset(folder / "values.jovs", 1);
    dataset.AddCases(6, false);
    dataset.AddVariables({Integer("Byte", 0, 200), Integer("Half", 10, 24)}, true);
    TNumericVariable& byte = dataset.GetNumericVariable(0);
    EXPECT_EQ(MessageOf<EVariableError>([&] { byte.SetValue(0, 3.5); }),
              "Cannot store a floating point value in an integer variable. VarIndex=V1.");
    // The system-missing value is accepted although it lies outside the range from 0 to 200.
    byte.SetValue(0, SYSMISS);
    EXPECT_EQ(byte.GetValue(0), SYSMISS);
    EXPECT_EQ(MessageOf<EVariableError>([&] { byte.SetValue(6, 1); }), "Index(6) out of bounds.");
    TNumericVariable& half = dataset.GetNumericVariable(1);
    // 24 is the top of Half's range and still fits; the 25 tried next is the first value refused.
    half.SetValues({10, 11, 12, 13, 24, SYSMISS});
    EXPECT_EQ(MessageOf<EVariableError>([&] { half.SetValue(1, 25); }), "Value(25) out of range. VarIndex=V2.");
    // Starting at case 5, the second value would land on case 6, one past the last.
    EXPECT_EQ(MessageOf<EVariableError>([&] { half.SetValues(5, {1, 2}); }), "Tried to write past last case.");
    // A refused block writes nothing.
    EXPECT_THROW(half.SetValues(0, {20, 99}), EVariableError);
    std::vector<double> values;
    // The ends may be given in reverse, but the values come in ascending case order, here cases 2
    // to 5.
    half.GetValues(5, 2, values);
    EXPECT_EQ(values, (std::vector<double>{12, 13, 24, SYSMISS}));
    // Where two cases share a byte, writing one must not disturb the other, so case 2 is checked
    // next to case 3.
    half.SetValue(3, 21);
    EXPECT_EQ(half.GetValue(2), 12);
    EXPECT_EQ(half.GetValue(3), 21);
    // Still the first value set. The refused block began with 20, which fits, so the whole block
    // is checked before any of it is written.
    EXPECT_EQ(half.GetValue(0), 10);
    EXPECT_EQ(MessageOf<EVariableError>([&] { half.SetMin(30); half.SetMax(20); }), "Min<Max.");
    EXPECT_EQ(MessageOf<EVariableError>([&] { half.SetDecimals(17); }), "Decimals(17) out of bounds.");
    // This number means that no decimals are set, so the bounds check that refuses 17 lets it
    // through.
    half.SetDecimals(0x7FFFFFFF);
    EXPECT_EQ(half.GetDecimals(), 0x7FFFFFFF);
    TMissing interval;
    // Just the first two definitions can form an interval, so the third refuses one whatever its
    // value.
    interval.Type = TMissing::INTERVAL;
    EXPECT_EQ(MessageOf<EVariableError>([&] { half.SetMissing(2, interval); }), "INTERVAL is not allowed for Missing3.");
}

TEST(JovstatCases, InsertingMovesColumnsAndGrowsTheCapacityExactly)
{
    Testing::TScratchFolder folder;
    TDataset dataset(folder / "cases.jovs", 1);
    // The cases are added before any variable exists, so the columns are later created at the full
    // capacity.
    ASSERT_TRUE(dataset.AddCases(1000, false));
    EXPECT_EQ(dataset.GetCaseCapacity(), 1000);
    TNewVarInfo fixed("Code", TNewVarInfo::FIXEDSTRING);
    fixed.FixedStringLength = 12;
    ASSERT_TRUE(dataset.AddVariables({TNewVarInfo("Real", TNewVarInfo::REAL), fixed, Integer("H", 0, 3)}, true));
    JovstatImpl::TDatasetImpl& impl = dataset.GetImpl();
    // Byte 6 of a variable's record holds the ID of its data block. The block's size shows how
    // much room the column really has.
    const auto columnSize = [&](std::int32_t Var) {
        return impl.GetBlock(static_cast<std::int32_t>(impl.GetVarIndexBuffer(Var).Read_uint32(6))).GetSize();
    };
    // For 1000 cases, a real takes 8 bytes each, the fixed string its length of 12, and a range
    // from 0 to 3 half a byte: 8000, 12000 and 500.
    EXPECT_EQ(columnSize(0), 8000);
    EXPECT_EQ(columnSize(1), 12000);
    EXPECT_EQ(columnSize(2), 500);
    // 1001 half bytes make 500.5 bytes, so the column is rounded up to 501.
    ASSERT_TRUE(dataset.SetCaseCapacity(1001));
    EXPECT_EQ(columnSize(2), 501);
    // Lowering the capacity below the 1000 cases present is refused rather than dropping cases.
    EXPECT_EQ(MessageOf<EDatasetError>([&] { dataset.SetCaseCapacity(999); }), "Case capacity is less than case count.");
    EXPECT_EQ(MessageOf<EDatasetError>([&] { dataset.InsertCases(1002, 1, true); }), "Case index(1002) out of bounds.");

    // A second, small dataset with a half-byte, a text and a date column, to see that an insertion
    // moves each kind of column.
    TDataset small(folder / "small.jovs", 1);
    small.AddCases(3, false);
    small.AddVariables({Integer("H", 0, 9), TNewVarInfo("T", TNewVarInfo::DYNAMICSTRING),
                        TNewVarInfo("D", TNewVarInfo::DATE)},
                       true);
    small.GetNumericVariable(0).SetValues({1, 2, 3});
    small.GetDynamicStringVariable(1).SetValue(2, "third");
    // Two cases are inserted at the front, so the old case 2 becomes case 4.
    ASSERT_TRUE(small.InsertCases(0, 2, true));
    std::vector<double> values;
    small.GetNumericVariable(0).GetValues(values);
    // The new cases hold no data: SYSMISS for the numbers, and below an empty text and a default
    // date.
    EXPECT_EQ(values, (std::vector<double>{SYSMISS, SYSMISS, 1, 2, 3}));
    EXPECT_EQ(small.GetDynamicStringVariable(1).GetValue(4), "third");
    EXPECT_EQ(small.GetDynamicStringVariable(1).GetValue(0), "");
    EXPECT_EQ(small.GetDateVariable(2).GetValue(1), Utils::TDate());
    // A capacity equal to the case count is allowed.
    ASSERT_TRUE(small.SetCaseCapacity(5));
}

// A cube group joins one documentation variable with its data variables, and each data variable
// gives one measure. The test writes the groups into the index records by hand, saves, and reads
// them through a reopened dataset.
TEST(JovstatCubeGroups, MeasureVariablesJoinTheDocumentationVariableWithEachDataVariable)
{
    Testing::TScratchFolder folder;
    {
    TDataset dataset(folder / "cube.jovs", 1);
    dataset.AddCases(2, true);
    dataset.AddVariables({TNewVarInfo("PCT", TNewVarInfo::REAL), TNewVarInfo("CUBE", TNewVarInfo::REAL),
                          TNewVarInfo("N", TNewVarInfo::REAL), TNewVarInfo("Other", TNewVarInfo::REAL),
                          TNewVarInfo("Doc3", TNewVarInfo::REAL), TNewVarInfo("Data3", TNewVarInfo::REAL)},
                         true);
    EXPECT_EQ(dataset.GetMeasureVariableCount(), 0);
    EXPECT_EQ(MessageOf<EDatasetError>([&] { dataset.GetMeasureVariable(0); }),
              "Measure variable index(0) out of bounds.");
    JovstatImpl::TDatasetImpl& impl = dataset.GetImpl();
    // Field 119 holds the group number and field 123 the role, 0 for documentation and 1 for data.
    // The record is saved at once.
    const auto group = [&](std::int32_t Var, std::int32_t Group, std::int32_t Role) {
        impl.GetVarIndexBuffer(Var).Write_int32(119, Group);
        impl.GetVarIndexBuffer(Var).Write_uint8(123, Role);
        impl.SaveVarIndexBuffer(Var);
    };
    // Group 7 has CUBE as documentation for PCT and N, and group 3 has Doc3 for Data3, which makes
    // three measures. Other, with its negative group number, belongs to no group; otherwise it
    // would fail for want of data variables.
    group(0, 7, 1);
    group(1, 7, 0);
    group(2, 7, 1);
    group(3, -2, 0);
    group(4, 3, 0);
    group(5, 3, 1);
    impl.GetVarIndexBuffer(1).Write_uint8(101, 2);
    // Written through the data variable N, and read back below through the measure built on it.
    dataset.GetNumericVariable(2).SetValues({5, 6});
    ASSERT_TRUE(dataset.Save());
    }
    {
    TDataset reopened(folder / "cube.jovs", false);
    ASSERT_EQ(reopened.GetMeasureVariableCount(), 3);
    // Measures are ordered by group number, so group 3 comes before group 7 although its variables
    // stand last in the file.
    EXPECT_EQ(reopened.GetMeasureVariable(0).GetName(), "Doc3");
    // The first measure of a group carries the documentation variable's name. The second, built on
    // N, carries its data variable's name.
    EXPECT_EQ(reopened.GetMeasureVariable(1).GetName(), "CUBE");
    EXPECT_EQ(reopened.GetMeasureVariable(1).GetDataVarIndex(), 0);
    EXPECT_EQ(reopened.GetMeasureVariable(2).GetName(), "N");
    EXPECT_EQ(reopened.GetMeasureVariable(2).GetValue(1), 6);
    // The data variable has no decimals set; the documentation variable's count.
    EXPECT_EQ(reopened.GetMeasureVariable(2).GetDecimals(), 0x7FFFFFFF);
    // The documentation variable itself is read-only; its measure's label is not.
    EXPECT_EQ(MessageOf<EVariableError>([&] { reopened.GetNumericVariable(1).SetValue(0, 1); }),
              "Cannot modify a read-only dataset.");
    reopened.GetMeasureVariable(1).SetLabel("Cube label");
    // Cell marking lives on that read-only documentation variable and is still set there.
    reopened.GetMeasureVariable(1).SetCellMarkingDataVar("Marks");
    // Just the data name was set, yet the documentation name reads the same.
    EXPECT_EQ(reopened.GetMeasureVariable(1).GetCellMarkingDocVar(), "Marks");
    ASSERT_TRUE(reopened.Save());
    }
    // A read-only dataset refuses it, before either name changes.
    TDataset readOnly(folder / "cube.jovs", true);
    TMeasureVariable& cube = readOnly.GetMeasureVariable(1);
    EXPECT_EQ(cube.GetCellMarkingDataVar(), "Marks");
    EXPECT_EQ(MessageOf<EVariableError>([&] { cube.SetCellMarkingDocVar(""); }), "Cannot modify a read-only dataset.");
    EXPECT_EQ(MessageOf<EVariableError>([&] { cube.SetCellMarkingDataVar("Other"); }),
              "Cannot modify a read-only dataset.");
    // Both refused calls left the pair as it was. A setter that changed one name before checking
    // for read-only would show here.
    EXPECT_EQ(cube.GetCellMarkingDocVar(), "Marks");
    EXPECT_EQ(cube.GetCellMarkingDataVar(), "Marks");
}

TEST(JovstatCubeGroups, MeasureValuesLandInTheDataColumnAndItsNameIsFixed)
{
    Testing::TScratchFolder folder;
    {
    TDataset dataset(folder / "measure.jovs", 1);
    dataset.AddCases(3, true);
    TNewVarInfo code("CODE", TNewVarInfo::FIXEDSTRING);
    code.FixedStringLength = 4;
    dataset.AddVariables({TNewVarInfo("DOC", TNewVarInfo::REAL), TNewVarInfo("COUNT", TNewVarInfo::REAL),
                          TNewVarInfo("SHARE", TNewVarInfo::REAL), code},
                         true);
    JovstatImpl::TDatasetImpl& impl = dataset.GetImpl();
    // DOC at index 0 is the documentation variable of group 4; COUNT and SHARE are its data
    // variables.
    for (std::int32_t var = 0; var < 3; ++var) {
        impl.GetVarIndexBuffer(var).Write_int32(119, 4);
        impl.GetVarIndexBuffer(var).Write_uint8(123, var == 0 ? 0 : 1);
    }
    // The group's two settings sit on the documentation variable's record.
    impl.GetVarIndexBuffer(0).Write_uint8(125, 2);
    impl.GetVarIndexBuffer(0).Write_uint8(128, 3);
    // The records are saved after the two settings are in, so each is stored once and complete.
    for (std::int32_t var = 0; var < 3; ++var)
        impl.SaveVarIndexBuffer(var);
    TGeoMap map("maps/codes.svg");
    map.SetFormat("svg");
    dataset.GetFixedStringVariable(3).SetGeoMap(map);
    ASSERT_TRUE(dataset.Save());
    }
    {
    TDataset dataset(folder / "measure.jovs", false);
    ASSERT_EQ(dataset.GetMeasureVariableCount(), 2);
    TMeasureVariable& count = dataset.GetMeasureVariable(0);
    TMeasureVariable& share = dataset.GetMeasureVariable(1);
    // Measure indexes and variable indexes differ: measure 0 stands for variable 1, because DOC is
    // no measure itself.
    EXPECT_EQ(count.GetDataVarIndex(), 1);
    EXPECT_EQ(share.GetDataVarIndex(), 2);
    // The settings are read through a measure although they are stored with DOC.
    EXPECT_EQ(count.GetMeasureSetting(), 2);
    EXPECT_EQ(count.GetSecondMeasureSetting(), 3);

    // Writing through the measure fills the column of COUNT itself, so the plain variable shows
    // the same values.
    count.SetValues({4, 5, 6});
    // Writing starts at case 1, so case 0 stays system-missing.
    share.SetValues(1, {0.25, 0.5});
    std::vector<double> values;
    dataset.GetNumericVariable("COUNT").GetValues(values);
    EXPECT_EQ(values, (std::vector<double>{4, 5, 6}));
    share.GetValues(values);
    EXPECT_EQ(values, (std::vector<double>{SYSMISS, 0.25, 0.5}));
    // The range includes both ends, so 1 to 2 gives two values and replaces what the vector held.
    count.GetValues(1, 2, values);
    EXPECT_EQ(values, (std::vector<double>{5, 6}));

    // Renaming a measure is a broken call: its name and the dataset's names stay.
    const std::string name = count.GetName();
    EXPECT_NE(Testing::InternalErrorReport([&] { count.SetName("RENAMED"); }), "");
    EXPECT_EQ(count.GetName(), name);
    // The name lookup is checked as well as the handle, since a rename that stopped halfway could
    // leave the two in disagreement.
    EXPECT_EQ(dataset.GetVariableIndex("COUNT"), 1);
    EXPECT_EQ(MessageOf<EDatasetError>([&] { dataset.GetVariableIndex("RENAMED"); }),
              "Variable 'RENAMED' doesn't exist.");
    ASSERT_TRUE(dataset.Save());
    }
    // Opened once more from the file, to show that the values written through the measures were
    // stored.
    TDataset reopened(folder / "measure.jovs", true);
    std::vector<double> values;
    reopened.GetNumericVariable(2).GetValues(values);
    EXPECT_EQ(values, (std::vector<double>{SYSMISS, 0.25, 0.5}));
    // The geo map was set before the first save and not touched since, so it has survived the
    // second save as well.
    const TFixedStringVariable& code = reopened.GetFixedStringVariable("CODE");
    ASSERT_TRUE(code.HasGeoMap());
    EXPECT_EQ(code.GetGeoMap().GetURI(), "maps/codes.svg");
    EXPECT_EQ(code.GetGeoMap().GetFormat(), "svg");
    // A variable that was never given a map reports none.
    EXPECT_FALSE(reopened.GetNumericVariable(0).HasGeoMap());
}

// The records are changed in memory between the calls. Each call sees the current fields, so a
// failed attempt must not leave a half-built list of measures behind.
TEST(JovstatCubeGroups, BrokenGroupsAreNamed)
{
    Testing::TScratchFolder folder;
    TDataset dataset(folder / "broken.jovs", 1);
    dataset.AddVariables({TNewVarInfo("A", TNewVarInfo::REAL), TNewVarInfo("B", TNewVarInfo::REAL)}, false);
    JovstatImpl::TDatasetImpl& impl = dataset.GetImpl();
    // The role of a new variable is 0, so putting both into group 5 gives it two documentation
    // variables.
    impl.GetVarIndexBuffer(0).Write_int32(119, 5);
    impl.GetVarIndexBuffer(1).Write_int32(119, 5);
    EXPECT_EQ(MessageOf<EDatasetError>([&] { dataset.GetMeasureVariableCount(); }),
              "Duplicating cube groups. GroupID=5.");
    // Now both are data variables, and the group has no documentation variable left.
    impl.GetVarIndexBuffer(0).Write_uint8(123, 1);
    impl.GetVarIndexBuffer(1).Write_uint8(123, 1);
    EXPECT_EQ(MessageOf<EDatasetError>([&] { dataset.GetMeasureVariableCount(); }),
              "There is no documentation variable for this cube group. GroupID=5.");
    // Group 0 means no group. A is then alone in group 5 as its documentation variable, with no
    // data to describe.
    impl.GetVarIndexBuffer(1).Write_int32(119, 0);
    impl.GetVarIndexBuffer(0).Write_uint8(123, 0);
    EXPECT_EQ(MessageOf<EDatasetError>([&] { dataset.GetMeasureVariableCount(); }),
              "There is no data variables for this cube group. GroupID=5.");
}

// Goes through three openings of one file: notes are added and saved, read back and one variable
// renamed, then read again under the new name.
TEST(JovstatCellNotes, NotesRoundTripInOrderAndFollowARename)
{
    Testing::TScratchFolder folder;
    const std::string name = folder / "notes.jovs";
    {
        TDataset dataset(name, 1);
        dataset.AddVariables({TNewVarInfo("Region", TNewVarInfo::REAL), TNewVarInfo("Count", TNewVarInfo::REAL)},
                             false);
        TItemLevelMetadata& notes = dataset.GetItemLevelMetadata();
        // The notes own the note and hand out a pointer. It stays valid while further notes are
        // added, as its use below shows.
        TCellNote* first = notes.AddCellNote();
        first->SetText("First");
        TDimension* region = first->AddDimension("region");
        // Values given as b, a, b come back after reopening as a, b: sorted, and each one once.
        region->AddValue("b");
        region->AddValue("a");
        region->AddValue("b");
        // No variable has this name, so the dimension is gone once the file has been saved and
        // reopened.
        first->AddDimension("Unknown")->AddValue("x");
        first->AddMeasure("count");
        // A note of blanks alone is not kept: three notes are added and two come back, with the
        // order of the others unchanged.
        notes.AddCellNote()->SetText("  ");
        notes.AddCellNote()->SetText("Third");
        EXPECT_TRUE(first->ContainsDimension("REGION"));
        // The same dimension in other letters is a broken call, reported as an internal error.
        EXPECT_NE(Testing::InternalErrorText([&] { first->AddDimension("REGION"); }), "");
        ASSERT_TRUE(dataset.Save());
    }
    {
        TDataset dataset(name, false);
        TItemLevelMetadata& notes = dataset.GetItemLevelMetadata();
        ASSERT_EQ(notes.Count(), 2);
        EXPECT_EQ(notes.Get(0)->GetText(), "First");
        EXPECT_EQ(notes.Get(1)->GetText(), "Third");
        // Variable names in notes come back in upper case, however they were spelled when added.
        EXPECT_EQ(notes.Get(0)->GetDimensionNames(), std::vector<std::string>{"REGION"});
        EXPECT_EQ(notes.Get(0)->GetDimension("Region")->GetValues(), (std::vector<std::string>{"a", "b"}));
        EXPECT_EQ(notes.Get(0)->GetMeasures(), std::vector<std::string>{"COUNT"});
        // The notes are already loaded here, so the rename has to reach them in memory as well as
        // in the saved file.
        dataset.GetVariable(0).SetName("Area");
        EXPECT_TRUE(notes.Get(0)->ContainsDimension("AREA"));
        ASSERT_TRUE(dataset.Save());
    }
    TDataset dataset(name, true);
    EXPECT_EQ(dataset.GetVariableIndex("area"), 0);
    EXPECT_EQ(dataset.GetItemLevelMetadata().Get(0)->GetDimensionNames(), std::vector<std::string>{"AREA"});
    EXPECT_EQ(dataset.GetItemLevelMetadata().Get(0)->GetDimension("area")->GetValues(),
              (std::vector<std::string>{"a", "b"}));
}

TEST(JovstatVariables, RenameChecksTheNameAndKeepsLetterCaseChanges)
{
    Testing::TScratchFolder folder;
    const std::string name = folder / "rename.jovs";
    {
        TDataset dataset(name, 1);
        dataset.AddVariables({TNewVarInfo("age", TNewVarInfo::REAL), TNewVarInfo("Income", TNewVarInfo::REAL)}, false);
        // The new name differs from the variable's own name just in letter case. That must not
        // count as a clash with itself, and the new spelling is kept.
        dataset.GetVariable(0).SetName("AGE");
        EXPECT_EQ(dataset.GetVariable("age").GetName(), "AGE");
        // A name that is taken gives EVariableError, while one with a forbidden character gives
        // EDatasetError.
        EXPECT_EQ(MessageOf<EVariableError>([&] { dataset.GetVariable(0).SetName("income"); }),
                  "Variable name must be unique. Name='income'.");
        EXPECT_EQ(MessageOf<EDatasetError>([&] { dataset.GetVariable(0).SetName("a b"); }),
                  "The variable name 'a b' is not valid. Characters in the name must be one of the following: "
                  "[a-z,A-Z,0-9,.,_,#,@,$].");
        dataset.GetVariable(1).SetName("Earnings");
        ASSERT_TRUE(dataset.Save());
    }
    TDataset dataset(name, true);
    EXPECT_EQ(dataset.GetVariable(0).GetName(), "AGE");
    EXPECT_EQ(dataset.GetVariableIndex("EARNINGS"), 1);
    // The old name is free again after the rename.
    EXPECT_FALSE(dataset.ContainsVariable("Income"));
}

TEST(JovstatCaseDocumentation, TheTableIsReadAndCheckedWhole)
{
    Testing::TScratchFolder folder;
    const std::string name = folder / "casedoc.jovs";
    {
        // A plain file with four cases and no documentation table. It is closed at the end of the
        // block, and the lambda below copies it for each variant.
        TDataset dataset(name, 1);
        dataset.AddCases(4, false);
        // Without a table the text is empty, but the case index is still checked.
        EXPECT_EQ(dataset.GetCaseDocumentation(3), "");
        EXPECT_EQ(MessageOf<EDatasetError>([&] { dataset.GetCaseDocumentation(4); }), "Case index(4) out of bounds.");
    }
    // A table of two entries for case 1 (the first stays) and one for case 3, written the way a
    // writer of the format would.
    const auto withTable = [&](std::int32_t Count, const std::vector<std::pair<std::int32_t, std::int32_t>>& Entries,
                               std::int32_t Size) {
        // Each call overwrites the same copy, so a dataset from an earlier call must be closed
        // first; the blocks and the loop below see to that.
        const std::string copy = folder / "table.jovs";
        Testing::WriteWholeFile(copy, Testing::ReadWholeFile(name));
        FileUtils::TFile file(copy, FileUtils::TFile::READWRITE, FileUtils::TFile::SHARE_NONE);
        // The header field at 25 gives the position of the address table, and the one at 54 the
        // block ID of the documentation table.
        FileUtils::TDataBuffer header(file, 10, 66);
        JovstatImpl::TAddressTable table(file, header.Read_uint48(25));
        table.BeginUpdate();
        const std::int32_t first = table.InsertDataBlock(0, 5);
        const std::int32_t second = table.InsertDataBlock(0, 6);
        const std::int32_t tableID = table.InsertDataBlock(0, Size);
        table.EndUpdate();
        // The positions are asked for after EndUpdate, when the blocks have their place. Sizes 5
        // and 6 are the exact lengths of the two texts.
        file.Write(table.GetBlock(first).GetPosition(), std::string("first"));
        file.Write(table.GetBlock(second).GetPosition(), std::string("second"));
        // The table is a count followed by pairs of case index and block ID, 8 bytes each. Three
        // entries take 4 + 3 * 8 = 28 bytes.
        FileUtils::TDataBuffer entries(Size);
        entries.Write_int32(0, Count);
        // Just entries that fit whole are written. With a size of 19, the first ends at 12 and the
        // second would end at 20, so it is left out while the count still says 2.
        for (std::size_t k = 0; k < Entries.size() && 12 + 8 * k <= std::size_t(Size); ++k) {
            entries.Write_int32(static_cast<std::int32_t>(4 + 8 * k), Entries[k].first);
            // A negative ID stands for one of the real text blocks: the first for entry 0, the
            // second for later entries. Other IDs are written as given.
            entries.Write_int32(static_cast<std::int32_t>(8 + 8 * k), Entries[k].second < 0 ? (k == 0 ? first : second)
                                                                                            : Entries[k].second);
        }
        entries.WriteToFile(file, table.GetBlock(tableID).GetPosition());
        // Block 0 is the address table itself. Its position is put back into the header, since the
        // dataset finds the table through this field.
        header.Write_uint48(25, table.GetBlock(0).GetPosition());
        header.Write_uint32(54, tableID);
        header.WriteToFile(file, 10);
        return copy;
    };
    {
        TDataset dataset(withTable(3, {{1, -1}, {1, -1}, {3, -1}}, 28), true);
        EXPECT_EQ(dataset.GetCaseDocumentation(1), "first");
        EXPECT_EQ(dataset.GetCaseDocumentation(3), "second");
        EXPECT_EQ(dataset.GetCaseDocumentation(0), "");
    }
    // The first three rows have a count that does not match the size. For 0x20000000 entries, 8
    // bytes each make 2 to the 32nd, which is 0 in 32-bit arithmetic, so a size computed that way
    // would wrongly equal 4. The last two have a case past the end and the block ID 0.
    const struct {
        std::int32_t Count;
        std::vector<std::pair<std::int32_t, std::int32_t>> Entries;
        std::int32_t Size;
        std::string Error;
    } broken[] = {
        {2, {{1, -1}, {3, -1}}, 19, "Case documentation table is invalid."},
        {-1, {}, 4, "Case documentation table is invalid."},
        {0x20000000, {}, 4, "Case documentation table is invalid."},
        {1, {{4, -1}}, 12, "Invalid entry in case documentation table."},
        {1, {{0, 0}}, 12, "Invalid entry in case documentation table."},
    };
    for (const auto& b : broken) {
        // Opening succeeds; the damage is reported when a text is first asked for, even for a case
        // that the table does not mention.
        TDataset dataset(withTable(b.Count, b.Entries, b.Size), true);
        EXPECT_EQ(MessageOf<EDatasetError>([&] { dataset.GetCaseDocumentation(0); }), b.Error) << b.Size;
        // Nothing of a failed load stays: the next request reports the damage again.
        EXPECT_EQ(MessageOf<EDatasetError>([&] { dataset.GetCaseDocumentation(0); }), b.Error);
    }
}

// Compares each block read with single reads of the same cases, so the two ways of decoding a
// column are held against each other for five storage forms.
TEST(JovstatVariables, BulkReadsGiveTheCaseByCaseValuesForEveryClassAndStart)
{
    Testing::TScratchFolder folder;
    TDataset dataset(folder / "bulk.jovs", 1);
    // Enough cases to pass index 6144, where some of the ranges below begin, end or cross.
    const std::int32_t cases = 7000;
    dataset.AddCases(cases, false);
    dataset.AddVariables({Integer("H", -3, 11), Integer("B", 5, 259), Integer("W", 0, 65534), Integer("I", -9, 70000),
                          TNewVarInfo("D", TNewVarInfo::REAL)},
                         false);
    const double high[] = {11, 259, 65534, 70000, 1e9};
    const double low[] = {-3, 5, 0, -9, -1e9};
    for (std::int32_t v = 0; v < 5; ++v) {
        std::vector<double> values(static_cast<std::size_t>(cases));
        for (std::int32_t c = 0; c < cases; ++c)
            values[static_cast<std::size_t>(c)] =
                c % 7 == 3 ? SYSMISS : (c % 2 ? high[v] : low[v]) + (v == 4 ? 0.5 : 0);
        dataset.GetNumericVariable(v).SetValues(values);
    }
    for (std::int32_t v = 0; v < 5; ++v) {
        const TNumericVariable& variable = dataset.GetNumericVariable(v);
        // The ranges start at odd and even cases, which matters where two cases share a byte. They
        // include single cases, a stretch across 6144 and one with its ends reversed.
        for (const auto& [from, to] : {std::pair{0, cases - 1}, {1, 1}, {1, 6144}, {6143, 6146}, {2, 2}, {6999, 3}}) {
            std::vector<double> bulk;
            variable.GetValues(from, to, bulk);
            // Even for the reversed range the first value belongs to the lower case index.
            const std::int32_t first = std::min(from, to);
            ASSERT_EQ(bulk.size(), static_cast<std::size_t>(std::abs(to - from) + 1));
            for (std::size_t k = 0; k < bulk.size(); ++k)
                ASSERT_EQ(bulk[k], variable.GetValue(first + static_cast<std::int32_t>(k)))
                    << "variable " << v << " case " << first + static_cast<std::int32_t>(k);
        }
    }
}
