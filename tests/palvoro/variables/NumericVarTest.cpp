// Numeric variables: the decoding of every data type, the case window, the missing-value rule,
// the checks of the record and the categories' valid count.
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/Vector.h"
#include "palvoro/variables/Categories.h"
#include "palvoro/extinfo/MissingValues.h"
#include "palvoro/variables/impl/NumericVarImpl.h"
#include "tests/core/InternalErrorCatcher.h"
#include "tests/palvoro/variables/VariableTesting.h"

namespace {

using Palvoro::IsSysMissing;
using Palvoro::TMissing;
using Palvoro::TNumericVar;
using VariableTesting::OneDataset;
using VariableTesting::TStudyFile;

// The largest finite double stands for the system-missing value. The tests compare with it by
// exact equality, which works because it is a fixed bit pattern and not the result of a
// calculation.
constexpr double Sys = std::numeric_limits<double>::max();

// One column to decode. The length of Values is also the case count of the dataset, so Data must
// hold enough bytes for that many cases, except for NODATA, whose bytes are not looked at.
struct TDecodeCase {
    const char* Name;
    int Type;
    long long Base;
    const char* Data;
    std::vector<double> Values; // Sys for the system-missing value
};

// GoogleTest finds this function by argument-dependent lookup, so it has to stay in the namespace
// of its type. With it a failing case is reported by name and not as a dump of the struct's bytes.
void PrintTo(const TDecodeCase& Case, std::ostream* Out) { *Out << Case.Name; }

class NumericDecodeTest : public ::testing::TestWithParam<TDecodeCase> {};

TEST_P(NumericDecodeTest, EachCaseDecodesToItsValue)
{
    const TDecodeCase& c = GetParam();
    TStudyFile file(OneDataset(static_cast<std::int64_t>(c.Values.size()),
                               "var 1 numeric x\n type " + std::to_string(c.Type) + "\n base " +
                                   std::to_string(c.Base) + "\n data " + c.Data));
    const TNumericVar& var = file.Numeric();
    EXPECT_EQ(var.GetDataType(), c.Type);
    for (std::size_t i = 0; i < c.Values.size(); ++i) {
        const double value = var.GetData(static_cast<std::int32_t>(i));
        // A missing case has to pass twice: the decoded value is exactly Sys, and the variable's
        // own rule agrees that it is missing. A stored NaN must have become Sys by now, since a
        // NaN would equal nothing.
        if (c.Values[i] == Sys) {
            EXPECT_EQ(value, Sys) << "case " << i;
            EXPECT_TRUE(var.IsMissing(value));
        } else
            EXPECT_EQ(value, c.Values[i]) << "case " << i;
    }
}

// Multi-byte values are stored low byte first. In the unsigned types the code with all bits set
// means missing, and other codes are added to the base: with base 10 the bytes 3F 2A hold the
// nibbles 3, F, 2 and A, high nibble first, and give 13, missing, 12 and 20. UINT24 FEFFFF is
// 16777214, one below the missing code, and so still a value. INT64 reserves its largest positive
// number instead, which leaves all bits set as a plain -1. The names become parts of test names,
// so they may hold no spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(
    AllTypes, NumericDecodeTest,
    ::testing::Values(
        TDecodeCase{"UINT4", TNumericVar::UINT4, 10, "3F 2A", {13, Sys, 12, 20}},
        TDecodeCase{"UINT4OddCount", TNumericVar::UINT4, 0, "0E F0", {0, 14, Sys}},
        TDecodeCase{"UINT8", TNumericVar::UINT8, -5, "00 FE FF", {-5, 249, Sys}},
        TDecodeCase{"UINT16", TNumericVar::UINT16, 0, "0000 FEFF FFFF 3412", {0, 65534, Sys, 4660}},
        TDecodeCase{"UINT24", TNumericVar::UINT24, 100, "010000 FFFFFF FEFFFF", {101, Sys, 100 + 16777214.0}},
        TDecodeCase{"UINT32", TNumericVar::UINT32, -1, "00000000 FFFFFFFF FEFFFFFF", {-1, Sys, 4294967293.0}},
        TDecodeCase{"UINT40", TNumericVar::UINT40, 1000000000000, "0100000000 FFFFFFFFFF FEFFFFFFFF",
                    {1000000000001.0, Sys, 1000000000000.0 + 1099511627774.0}},
        TDecodeCase{"UINT48", TNumericVar::UINT48, 0, "FFFFFFFFFFFF FEFFFFFFFFFF 010203040506",
                    {Sys, 281474976710654.0, 6618611909121.0}},
        TDecodeCase{"INT64IgnoresBase", TNumericVar::INT64, 1000,
                    "0700000000000000 FFFFFFFFFFFFFF7F FFFFFFFFFFFFFFFF 0000000000000080",
                    {7, Sys, -1, -9223372036854775808.0}},
        TDecodeCase{"DOUBLE", TNumericVar::DOUBLE, 0,
                    "0000000000000440 FFFFFFFFFFFFEF7F 000000000000F87F 000000000000F0FF",
                    {2.5, Sys, Sys, -std::numeric_limits<double>::infinity()}},
        TDecodeCase{"NODATAReadsNoBlock", TNumericVar::NODATA, 0, "01", {Sys, Sys, Sys}},
        // A base value at the top of the range wraps instead of overflowing.
        TDecodeCase{"UINT8BaseWraps", TNumericVar::UINT8, 9223372036854775807, "00 01",
                    {9223372036854775807.0, -9223372036854775808.0}}),
    [](const ::testing::TestParamInfo<TDecodeCase>& Info) { return std::string(Info.param.Name); });

TEST(NumericVarTest, NoDataNeedsNoBlockAndCompressedIsRefusedByName)
{
    // Neither variable is given data. The first must still answer for each case, while the second
    // must load as a variable and fail only when its values are asked for.
    TStudyFile file(OneDataset(3, "var 1 numeric empty\n type nodata\nvar 2 numeric packed\n type compressed"));
    EXPECT_EQ(file.Numeric(0).GetData(2), Sys);
    const TNumericVar& packed = file.Numeric(1);
    EXPECT_EQ(packed.GetDataType(), TNumericVar::COMPRESSED);
    const std::string expected =
        "The values of the variable \"packed\" are stored in the COMPRESSED data type, which cannot be read.";
    // The second attempt shows that the first failure leaves nothing behind that would let a later
    // read succeed or fail with another text.
    for (int attempt = 0; attempt < 2; ++attempt)
        EXPECT_EQ(Testing::MessageOf<Palvoro::EInvalidFile>([&] { packed.GetData(0); }), expected);
    // The read of the whole column takes a different entry point and has to refuse with the same
    // message.
    Containers::TVector<double> values;
    EXPECT_EQ(Testing::MessageOf<Palvoro::EInvalidFile>([&] { packed.GetData(values); }), expected);
}

// A UINT16 column of Cases cases whose case i holds i.
StudyBuilder::TStudySource CountingColumn(std::int32_t Cases, int Type)
{
    StudyBuilder::TStudySource source;
    StudyBuilder::TDatasetSource dataset;
    dataset.ID = 1;
    dataset.CaseCount = static_cast<std::uint32_t>(Cases);
    StudyBuilder::TVariableSource var;
    var.ID = 1;
    var.Name = "n";
    var.Column.DataType = static_cast<std::uint8_t>(Type);
    std::string bytes;
    for (std::int32_t i = 0; i < Cases; ++i) {
        // Two cases share a byte, the even one in the high nibble. The values run modulo 15
        // because a nibble of 15 would read as missing: cases 12 and 13 give the byte CD, and
        // cases 14 and 15 give E0. An even case appends the byte that the following odd case
        // completes, so the cases must be built in ascending order.
        if (Type == TNumericVar::UINT4) {
            if (i % 2 == 0)
                bytes += static_cast<char>((i % 15) << 4);
            else
                bytes.back() = static_cast<char>(bytes.back() | (i % 15));
        } else {
            // Low byte first, as the column stores it: case 4660 becomes 34 12. A case number of
            // 65535 would read as missing, so the column must stay shorter than that.
            bytes += static_cast<char>(i & 0xFF);
            bytes += static_cast<char>((i >> 8) & 0xFF);
        }
    }
    var.Data = bytes;
    dataset.Variables.push_back(var);
    source.Datasets.push_back(dataset);
    return source;
}

// A copy of a window's two numbers. The tests keep earlier windows to compare them with later
// ones, which a reference to the variable's own window would not allow, because loading changes
// that object.
struct TWindow {
    std::int32_t First;
    std::int32_t Count;
    bool operator==(const TWindow& Other) const { return First == Other.First && Count == Other.Count; }
};

// Lets GoogleTest print windows in a failed comparison, also inside a vector, as for example [3855
// +6144].
std::ostream& operator<<(std::ostream& Out, const TWindow& Window)
{
    return Out << "[" << Window.First << " +" << Window.Count << "]";
}

TWindow WindowOf(const TNumericVar& Var)
{
    const PalvoroImpl::TCaseWindow& window = Var.GetKindImpl()->GetWindow();
    return {window.First(), window.Count()};
}

// A window runs from the case asked for to the end of the column, but holds at most 6144 cases.
// Case 9999 is the last one and gets a window of one; case 6144 gets the remaining 10000 - 6144 =
// 3856. Case 6143 still lies in the window from 0, so reading it must not move that window.
TEST(NumericVarTest, WindowsOfAtMost6144CasesStartAtTheCaseAsked)
{
    TStudyFile file(CountingColumn(10000, TNumericVar::UINT16));
    const TNumericVar& var = file.Numeric();
    EXPECT_EQ(var.GetData(9999), 9999);
    EXPECT_EQ(WindowOf(var), (TWindow{9999, 1}));
    EXPECT_EQ(var.GetData(0), 0);
    EXPECT_EQ(WindowOf(var), (TWindow{0, 6144}));
    EXPECT_EQ(var.GetData(6143), 6143);
    EXPECT_EQ(WindowOf(var), (TWindow{0, 6144}));
    EXPECT_EQ(var.GetData(6144), 6144);
    EXPECT_EQ(WindowOf(var), (TWindow{6144, 3856}));
}

// A case before the current window loads a window that ends with it, and not one that starts
// there. After {9999, 1}, case 9998 gives the start 9998 - 6143 = 3855, and case 3854 would start
// below zero, so that window begins at 0 and has its full 6144 cases. If it started at the case
// asked for, reading backwards would load a window for each case.
TEST(NumericVarTest, ReadingBackwardsLoadsOneWindowPer6144Cases)
{
    TStudyFile file(CountingColumn(10000, TNumericVar::UINT16));
    const TNumericVar& var = file.Numeric();
    std::vector<TWindow> windows;
    for (std::int32_t i = 9999; i >= 0; --i) {
        ASSERT_EQ(var.GetData(i), i);
        // Adds a window only when it differs from the last one noted, so the vector ends up as the
        // sequence of loads and not as one entry per case.
        if (windows.empty() || !(windows.back() == WindowOf(var)))
            windows.push_back(WindowOf(var));
    }
    EXPECT_EQ(windows, (std::vector<TWindow>{{9999, 1}, {3855, 6144}, {0, 6144}}));
}

// Two cases share a byte, so a window can only begin where a byte begins. Case 6145 is odd and its
// window therefore starts at 6144, which leaves 3856 cases to the end.
TEST(NumericVarTest, NibbleWindowsStartAtAnEvenCase)
{
    TStudyFile file(CountingColumn(10000, TNumericVar::UINT4));
    const TNumericVar& var = file.Numeric();
    EXPECT_EQ(var.GetData(6145), 6145 % 15);
    EXPECT_EQ(WindowOf(var), (TWindow{6144, 3856}));
    EXPECT_EQ(var.GetData(9999), 9999 % 15);
    // Stepping back by one case stays inside the window, because that window already reaches from
    // 6144 to the last case.
    EXPECT_EQ(var.GetData(9998), 9998 % 15);
    EXPECT_EQ(WindowOf(var), (TWindow{6144, 3856}));
    EXPECT_EQ(var.GetData(3), 3);
    EXPECT_EQ(WindowOf(var), (TWindow{0, 6144}));
}

// Both ends of a range count as part of it, and their order does not matter: 7000 and 6000 give
// the 7000 - 6000 + 1 = 1001 cases from 6000 up. Since To is inclusive, 10000 is already out of
// bounds in a column of 10000 cases.
TEST(NumericVarTest, VectorFormsReadEveryCaseAndTheRangeRule)
{
    TStudyFile file(CountingColumn(10000, TNumericVar::UINT16));
    const TNumericVar& var = file.Numeric();
    Containers::TVector<double> values;
    var.GetData(values);
    ASSERT_EQ(values.size(), 10000);
    // A step of 997 samples each part of the column and ends at 9970, so the last case is checked
    // on its own below.
    for (std::int32_t i = 0; i < 10000; i += 997)
        EXPECT_EQ(values[i], i);
    EXPECT_EQ(values[9999], 9999);
    var.GetData(values, 7000, 6000); // swapped
    ASSERT_EQ(values.size(), 1001);
    EXPECT_EQ(values[0], 6000);
    EXPECT_EQ(values[1000], 7000);
    EXPECT_EQ(Testing::InternalErrorText([&] { var.GetData(values, 0, 10000); }), "To(10000) out of bounds.");
    EXPECT_EQ(Testing::InternalErrorText([&] { var.GetData(10000); }), "Index(10000) out of bounds.");
    EXPECT_EQ(Testing::InternalErrorText([&] { var.GetData(-1); }), "Index(-1) out of bounds.");

    TStudyFile empty(OneDataset(0, "var 1 numeric x\n type uint8"));
    // The vector is filled first, so that the read of a column without cases has to empty it. That
    // read is not an error, although no single index would be valid.
    values.resize(3);
    empty.Numeric().GetData(values);
    EXPECT_EQ(values.size(), 0);
}

// Statements sets up the missing rule in the variable's record; the two lists hold values on
// either side of it.
struct TMissingCase {
    const char* Name;
    const char* Statements;
    std::vector<double> Missing;
    std::vector<double> NotMissing;
};

void PrintTo(const TMissingCase& Case, std::ostream* Out) { *Out << Case.Name; }

class NumericMissingTest : public ::testing::TestWithParam<TMissingCase> {};

TEST_P(NumericMissingTest, TheRuleDecides)
{
    const TMissingCase& c = GetParam();
    // The rule takes a value and not a case, so a dataset without cases is enough.
    TStudyFile file(OneDataset(0, std::string("var 1 numeric x\n") + c.Statements));
    const TNumericVar& var = file.Numeric();
    // The system-missing value and NaN are missing under each rule of the table, even when the
    // record defines none.
    EXPECT_TRUE(var.IsMissing(Sys));
    EXPECT_TRUE(var.IsMissing(std::nan("")));
    for (double x : c.Missing)
        EXPECT_TRUE(var.IsMissing(x)) << x;
    for (double x : c.NotMissing)
        EXPECT_FALSE(var.IsMissing(x)) << x;
}

// The bounds of an interval belong to it: 1 to 5 takes in 1 and 5 but not 0.99 or 5.01. A dot
// leaves one end open. With both ends open the interval matches nothing, and the third entry still
// counts, so 7 is missing and 0 is not. The entries are otherwise used in order up to the first
// one without a type: with the second unset, a third of 3 has no effect.
INSTANTIATE_TEST_SUITE_P(
    Rules, NumericMissingTest,
    ::testing::Values(
        TMissingCase{"None", "", {}, {0, -1e300, 1e300}},
        TMissingCase{"ThreeDiscrete",
                     " missing 1 discrete 9\n missing 2 discrete 99\n missing 3 discrete -1",
                     {9, 99, -1},
                     {0, 9.5, 98}},
        TMissingCase{"Interval", " missing 1 interval 1\n missing 2 interval 5", {1, 3, 5}, {0.99, 5.01}},
        TMissingCase{"IntervalWithThird",
                     " missing 1 interval 1\n missing 2 interval 5\n missing 3 greater-equal 90",
                     {1, 5, 90, 1000},
                     {6, 89}},
        TMissingCase{"IntervalOpenBelow", " missing 1 interval .\n missing 2 interval 0", {-1e300, -1, 0}, {0.1}},
        TMissingCase{"IntervalOpenAbove", " missing 1 interval 3\n missing 2 interval .", {3, 1e300}, {2.99}},
        TMissingCase{"IntervalOpenBothEndsLeavesTheThird",
                     " missing 1 interval .\n missing 2 interval .\n missing 3 discrete 7",
                     {7},
                     {0, -1e300, 1e300}},
        TMissingCase{"LessEqual", " missing 1 less-equal 0", {0, -5}, {0.5}},
        TMissingCase{"GreaterEqual", " missing 1 greater-equal 99", {99, 1000}, {98.9}},
        TMissingCase{"FirstNoneHidesTheOthers", " missing 2 discrete 5\n missing 3 discrete 6", {}, {5, 6}},
        TMissingCase{"SecondNoneHidesTheThird", " missing 1 discrete 1\n missing 3 discrete 3", {1}, {3}}),
    [](const ::testing::TestParamInfo<TMissingCase>& Info) { return std::string(Info.param.Name); });

// Equal minimum and maximum are accepted; only a minimum above the maximum is refused. Field 140
// shows that a stored 7 counts as true, and field 154 that the additivity code is translated and
// not passed through: a stored 2 is reported as 0, and a stored 0 as 1.
TEST(NumericVarTest, RecordFieldsAndTheirDefaults)
{
    TStudyFile file(OneDataset(0, "var 1 numeric x\n min 3\n max 3\n missing 1 interval 1\n missing 2 interval 5\n"
                                  " field 19 u8 3\n field 139 u8 2\n field 140 u8 7\n field 153 u8 4\n"
                                  " field 154 u8 2\n"
                                  "var 2 numeric y\n field 154 u8 0\n field 20 hex 000000000000F87F"));
    const TNumericVar& x = file.Numeric(0);
    EXPECT_EQ(x.GetMeasureLevel(), 3);
    EXPECT_EQ(x.GetMin(), 3);
    EXPECT_EQ(x.GetMax(), 3);
    EXPECT_EQ(x.GetDecimals(), 2);
    EXPECT_TRUE(x.GetImplicitDecimals());
    EXPECT_EQ(x.GetAdditivity(), 0);
    EXPECT_EQ(x.GetKindImpl()->GetAggregationMethod(), 4);
    EXPECT_EQ(x.GetMissing(0).Type, TMissing::INTERVAL);
    EXPECT_EQ(x.GetMissing(1).Value, 5);
    EXPECT_EQ(x.GetMissing(2).Type, TMissing::NONE);
    EXPECT_EQ(Testing::InternalErrorText([&] { x.GetMissing(3); }), "Index(3) out of bounds.");

    const TNumericVar& y = file.Numeric(1);
    // This record sets no decimals, and the variable then reports the largest signed 32-bit
    // integer. Callers must not take that for a number of places.
    EXPECT_EQ(y.GetDecimals(), 2147483647);
    EXPECT_EQ(y.GetAdditivity(), 1);
    EXPECT_EQ(y.GetMeasureLevel(), 0);
    // A NaN stored as the minimum is no value, like the system-missing value.
    EXPECT_EQ(y.GetMin(), Sys);
    // The same request through the base class has to give the same answer as through the numeric
    // type.
    EXPECT_EQ(static_cast<const Palvoro::TVariable&>(y).GetMeasureLevel(), 0);
}

// One defect in an otherwise good record, with the exact message expected. The index in some
// messages counts from zero, so the second variable is index 1.
struct TRecordDamage {
    const char* Name;
    const char* Statements;
    const char* Message;
};

void PrintTo(const TRecordDamage& Case, std::ostream* Out) { *Out << Case.Name; }

class NumericRecordDamageTest : public ::testing::TestWithParam<TRecordDamage> {};

TEST_P(NumericRecordDamageTest, RefusesTheVariable)
{
    const TRecordDamage& c = GetParam();
    // The sound variable comes first and shares the dataset with the damaged one, which lets the
    // test show that the damage stays with its own variable.
    TStudyFile file(OneDataset(0, std::string("var 1 numeric ok\nvar 2 numeric x\n") + c.Statements));
    EXPECT_EQ(file.LoadError(1), c.Message);
    // Every later request fails the same way; the other variable loads.
    EXPECT_EQ(file.LoadError(1), c.Message);
    EXPECT_EQ(file.Numeric(0).GetName(), "ok");
}

// Several rows sit just past a limit: 17 decimals, or measure level 4 where the record test
// accepts 3. An interval needs its first two entries together and in ascending order, and the
// third entry may not be one.
INSTANTIATE_TEST_SUITE_P(
    Damage, NumericRecordDamageTest,
    ::testing::Values(
        TRecordDamage{"DataType", " type 11", "Unsupported data type(11)."},
        TRecordDamage{"MeasureLevel", " field 19 u8 4", "Unsupported measure level type(4)."},
        TRecordDamage{"MinAboveMax", " min 4\n max 3", "Min<Max."},
        TRecordDamage{"Decimals", " field 139 u8 17", "Decimals(17) out of bounds."},
        TRecordDamage{"MissingType", " field 61 u8 5", "Unsupported missing type(5)."},
        TRecordDamage{"HalfAnInterval", " missing 1 interval 1", "Missing interval incomplete. Variable index=1."},
        TRecordDamage{"IntervalThird", " missing 3 interval 1", "INTERVAL is not allowed for Missing3. Variable index=1."},
        TRecordDamage{"IntervalReversed", " missing 1 interval 5\n missing 2 interval 1",
                      "Missing interval: Missing1>Missing2.. Variable index=1."},
        TRecordDamage{"Additivity", " field 154 u8 3", "Unsupported additivity(3)."},
        TRecordDamage{"Aggregation", " field 153 u8 5", "Unsupported AggregationMethod(5)."}),
    [](const ::testing::TestParamInfo<TRecordDamage>& Info) { return std::string(Info.param.Name); });

TEST(NumericVarTest, ValidCategoriesLeaveOutMissingAndNonNumericValues)
{
    TStudyFile file(OneDataset(0, "var 1 numeric x\n missing 1 discrete 9\n categories\n"
                                  "<Categories><Category Value=\"1\"/><Category Value=\"2\"/>"
                                  "<Category Value=\"9\"/><Category Value=\"n/a\"/></Categories>\nend\n"
                                  "var 2 numeric y\n missing 1 discrete 9"));
    const TNumericVar& x = file.Numeric(0);
    // Count covers all four categories, while the valid count is one lower. The repeated calls
    // check that asking again changes neither the number nor the object that holds the categories.
    EXPECT_EQ(x.GetCategories().Count(), 4);
    EXPECT_EQ(x.GetValidCategoryCount(), 3);
    EXPECT_EQ(x.GetValidCategoryCount(), 3);
    EXPECT_EQ(&x.GetCategories(), &x.GetCategories());
    // Without a categories block the valid count is 0; the missing value defined for this variable
    // must not push it below that.
    EXPECT_EQ(file.Numeric(1).GetValidCategoryCount(), 0);
    EXPECT_FALSE(x.HasGeoMap());
    EXPECT_FALSE(x.IsGeographical());
}

TEST(NumericVarTest, ADamagedCategoriesBlockIsReadAgainOnTheNextRequest)
{
    // Each of the two categories names the other as its parent, so following the parents would
    // never reach a root.
    TStudyFile file(OneDataset(0, "var 1 numeric x\n categories\n"
                                  "<Categories><Category Value=\"1\" Parent=\"2\"/><Category Value=\"2\" "
                                  "Parent=\"1\"/></Categories>\nend"));
    const TNumericVar& x = file.Numeric();
    const std::string first = Testing::MessageOf<Palvoro::EInvalidFile>([&] { x.GetCategories(); });
    // Makes sure that the first call did fail. Without this check, two calls that both passed
    // would yield equal texts and the comparison below would hold.
    EXPECT_NE(first, "<none>");
    EXPECT_EQ(Testing::MessageOf<Palvoro::EInvalidFile>([&] { x.GetCategories(); }), first);
}

} // namespace
