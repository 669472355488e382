// Recodes, missing-value information, conditions with macros, conditional assignments and the
// computed variables that chain them, over the small dataset.
#include <gtest/gtest.h>

#include <cfloat>
#include <stdexcept>
#include <string>
#include <vector>

#include "computing/Evaluators.h"
#include "jovstat/Dataset.h"
#include "jovstat/Exceptions.h"
#include "tests/computing/ComputingTesting.h"

using namespace Computing;

namespace {

Utils::TDate Day(std::int32_t Year, std::int32_t Month, std::int32_t Day)
{
    Utils::TDate date;
    date.Set(Year, Month, Day);
    return date;
}

// Only the number bounds are filled in, so the result serves numeric recodes; the text and date
// tests set their own bounds.
IntervalRecode Interval(double Low, double High, double Target)
{
    IntervalRecode interval(RecodeReturnValue::Number(Target));
    interval.MLowNumber = Low;
    interval.MHighNumber = High;
    return interval;
}

// A number is tried against the value rules first, then against the intervals in list order, and
// only then handed to the else action. So 5 gives 50 although two intervals hold it, 7 gives 110
// because 1 to 10 stands before 5 to 20, and -6 meets nothing and gives the else number -1.
TEST(RecodeTest, NumbersByValueRuleThenIntervalThenElse)
{
    Recode recode;
    // With no rules and the default else action, a number comes back unchanged.
    EXPECT_EQ(recode.RecodeNumber(4.5), 4.5);
    recode.MElseAction = Recode::ElseMissing;
    EXPECT_EQ(recode.RecodeNumber(4.5), DBL_MAX);
    // An else action outside the known ones gives the missing value, just as ElseMissing does.
    recode.MElseAction = 7;
    EXPECT_EQ(recode.RecodeNumber(4.5), DBL_MAX);
    recode.MElseAction = Recode::ElseValue;
    recode.MElseNumber = -1;
    EXPECT_EQ(recode.RecodeNumber(4.5), -1);

    recode.AddNumberRule(0.3, RecodeReturnValue::Number(30));
    recode.AddNumberRule(5, RecodeReturnValue::Number(50));
    recode.AddNumberRule(DBL_MAX, RecodeReturnValue::Number(99));
    // The third interval catches what the tolerance refuses: 0.3 - 2e-14 is further than 1e-14
    // from the rule for 0.3 and below 1, so it lands in -5 and up and gives 0.
    recode.MIntervals = {Interval(1, 10, 110), Interval(5, 20, 520), Interval(-5, DBL_MAX, 0)};
    const struct {
        double Value;
        double Recoded;
    } cases[] = {
        {0.1 + 0.2, 30}, {0.3 + 0.9e-14, 30}, {0.3 - 2e-14, 0}, {5, 50}, {7, 110}, {15, 520},
        {1 - 0.9e-14, 110}, {10 + 0.9e-14, 110}, {DBL_MAX, 99}, {-6, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(recode.RecodeNumber(c.Value), c.Recoded) << c.Value;

    // Keys are ordered exactly: a new rule within 1e-14 of a held one is that rule.
    recode.AddNumberRule(5 + 5e-15, RecodeReturnValue::Number(55));
    // The keys are still 0.3, 5 and DBL_MAX; the new rule replaced the value of the one for 5
    // instead of adding a fourth.
    EXPECT_EQ(recode.MNumberMap.size(), 3u);
    EXPECT_EQ(recode.RecodeNumber(5), 55);
    EXPECT_TRUE(recode.Covers(12.0));
    // Covers asks about rules and intervals only: -7 meets neither, and the else value it would be
    // given does not count.
    EXPECT_FALSE(recode.Covers(-7.0));

    const IntervalRecode oneTwo = Interval(1, 2, 0);
    EXPECT_TRUE(oneTwo.Contains(1.0));
    EXPECT_TRUE(oneTwo.Contains(2.0));
    EXPECT_TRUE(oneTwo.Contains(2 + 1e-15));
    EXPECT_FALSE(oneTwo.Contains(2.0001));
    // DBL_MAX is the missing value, so an interval reaching up to it is open upwards but does not
    // hold the missing value itself.
    EXPECT_FALSE(Interval(0, DBL_MAX, 0).Contains(DBL_MAX));

    Recode wrong;
    // Adding a text result to a number rule is accepted; the mismatch is raised only when a number
    // is recoded through it.
    wrong.AddNumberRule(1, RecodeReturnValue::Text("one"));
    try {
        wrong.RecodeNumber(1);
        // Reached only if nothing was thrown; without it the test would pass when the error is
        // absent.
        ADD_FAILURE();
    } catch (const ExcInfo& error) {
        EXPECT_EQ(error.GetCode(), 2);
        EXPECT_EQ(error.GetMessage(), "Recode valuetype does not match");
    }
}

TEST(RecodeTest, TextsAndDates)
{
    IntervalRecode bd(RecodeReturnValue::Unicode(TUnicode("B-D")));
    // Contains has an overload for narrow and one for Unicode text, so both pairs of bounds are
    // filled.
    bd.MLowText = bd.MLowUnicodeText = "B";
    bd.MHighText = bd.MHighUnicodeText = "D";
    // Both ends belong to the interval and the order is that of text: "CA" lies between "C" and
    // "D", while "DA" sorts after "D" and falls outside.
    for (const char* inside : {"B", "C", "CA", "D"}) {
        EXPECT_TRUE(bd.Contains(std::string(inside))) << inside;
        EXPECT_TRUE(bd.Contains(TUnicode(inside))) << inside;
    }
    for (const char* outside : {"A", "DA", ""})
        EXPECT_FALSE(bd.Contains(std::string(outside))) << outside;

    Recode texts;
    // The same source text gets a rule in both maps: the Unicode recode below must give "ex", and
    // Covers is asked with narrow text.
    texts.MUnicodeMap["x"] = RecodeReturnValue::Unicode(TUnicode("ex"));
    texts.MTextMap["x"] = RecodeReturnValue::Text("ex");
    texts.MIntervals = {bd};
    texts.MElseAction = Recode::ElseMissing;
    EXPECT_EQ(texts.RecodeUnicodeString(TUnicode("x")).GetNarrow(), "ex");
    // "CA" has no rule of its own, so the interval answers.
    EXPECT_EQ(texts.RecodeUnicodeString(TUnicode("CA")).GetNarrow(), "B-D");
    EXPECT_EQ(texts.RecodeUnicodeString(TUnicode("Z")).GetNarrow(), "");
    EXPECT_TRUE(texts.Covers(std::string("x")));
    EXPECT_TRUE(texts.Covers(std::string("C")));
    EXPECT_FALSE(texts.Covers(std::string("E")));

    Recode dates;
    IntervalRecode march(RecodeReturnValue::Date(Day(2000, 1, 1)));
    march.MLowDate = Day(2009, 3, 1);
    march.MHighDate = Day(2009, 3, 31);
    dates.MIntervals = {march};
    dates.MElseAction = Recode::ElseValue;
    // The else value of a date recode is text, read as year, month and day in eight digits: here
    // 19 March 2009.
    dates.MElseText = "20090319";
    EXPECT_EQ(dates.RecodeDate(Day(2009, 3, 31)), Day(2000, 1, 1));
    EXPECT_EQ(dates.RecodeDate(Day(2009, 4, 1)), Day(2009, 3, 19));
    // An unset date lies in no interval and so takes the else value as well.
    EXPECT_EQ(dates.RecodeDate(Utils::TDate()), Day(2009, 3, 19));
    EXPECT_FALSE(march.Contains(Utils::TDate()));
    // With dashes the else text is not read as a date, and the result is an unset date instead of
    // an error.
    dates.MElseText = "2009-03-19";
    EXPECT_EQ(dates.RecodeDate(Day(2010, 1, 1)), Utils::TDate());
}

TEST(RecodeTest, ReturnValuesDecimalsAndCopies)
{
    // The rule for 2 is added before the one for 1, so that the list below shows the order of the
    // keys and not that of adding; the interval's value follows the rules.
    Recode recode;
    recode.AddNumberRule(2, RecodeReturnValue::Number(2.25));
    recode.AddNumberRule(1, RecodeReturnValue::Number(1.5));
    recode.MIntervals = {Interval(5, 6, 7)};
    recode.MTextMap["a"] = RecodeReturnValue::Text("b");
    std::string order;
    for (const RecodeReturnValue& value : recode.GetReturnValues())
        order += std::to_string(value.GetNumber()).substr(0, 4) + " ";
    EXPECT_EQ(order, "1.50 2.25 7.00 ");
    // The result needing most decimals decides: 2.25 needs two, 1.5 one and 7 none.
    EXPECT_EQ(recode.GetNumberOfDecimals(), 2);
    recode.MSourceKind = 1;
    // The source kind selects which rules are listed; the same recode now gives two values instead
    // of three.
    EXPECT_EQ(recode.GetReturnValues().size(), 2u);
    recode.MTargetType = 1;
    // A target type of 1 has no decimals, whatever numbers the rules still hold.
    EXPECT_EQ(recode.GetNumberOfDecimals(), 0);
    Recode tiny;
    tiny.AddNumberRule(1, RecodeReturnValue::Number(0.00001));
    // 0.00001 would need five decimals, but so small a fraction is counted as none.
    EXPECT_EQ(tiny.GetNumberOfDecimals(), 0);

    recode.MMissingInfo.AddNumericMissing(9, JovstatExts::VarMissInfo::KindValue);
    recode.MLabel = "relabelled";
    const Recode copy(recode);
    EXPECT_EQ(copy.MMissingInfo.ToString(), "9");
    EXPECT_EQ(copy.MLabel, "relabelled");
    EXPECT_EQ(copy.MNumberMap.size(), 2u);
}

TEST(VarMissInfoTest, DefinitionsCoverAndPrint)
{
    using JovstatExts::VarMissInfo;
    VarMissInfo range;
    // A definition of kind KindNone is dropped, not stored.
    range.AddNumericMissing(1, VarMissInfo::KindNone);
    EXPECT_EQ(range.Count(), 0u);
    // A range takes two calls of the same kind: the first gives the low end, the second the high
    // end, and both ends are missing themselves.
    range.AddNumericMissing(1, VarMissInfo::KindRangeStart);
    range.AddNumericMissing(5, VarMissInfo::KindRangeStart);
    for (double missing : {1.0, 3.0, 5.0, DBL_MAX})
        EXPECT_TRUE(range.IsMissing(missing)) << missing;
    for (double kept : {0.5, 5.5})
        EXPECT_FALSE(range.IsMissing(kept)) << kept;
    // The system-missing value is missing but not user-missing; the two questions must be kept
    // apart.
    EXPECT_FALSE(range.IsUserMissing(DBL_MAX));
    EXPECT_EQ(range.ToString(), "1-5");

    // Mended: a range with one end at the system-missing value is open there, as the dataset
    // reads it; LO up to -1 covered nothing.
    const struct {
        double Low, High;
        std::vector<double> Missing, Kept;
    } ends[] = {
        {97, DBL_MAX, {97, 150, 1e300}, {96.5, -1}},
        {DBL_MAX, -1, {-1, -5, -1e300}, {-0.5, 97}},
        {DBL_MAX, DBL_MAX, {}, {-1, 97, 1e300}},
    };
    for (const auto& end : ends) {
        VarMissInfo open;
        // The low end has to go in first, since the order of the calls tells the ends apart: 97
        // then DBL_MAX is 97 and up, DBL_MAX then -1 is -1 and down. With DBL_MAX at both ends
        // nothing is user-missing.
        open.AddNumericMissing(end.Low, VarMissInfo::KindRangeStart);
        open.AddNumericMissing(end.High, VarMissInfo::KindRangeStart);
        for (double missing : end.Missing)
            EXPECT_TRUE(open.IsUserMissing(missing)) << end.Low << " " << end.High << ": " << missing;
        for (double kept : end.Kept)
            EXPECT_FALSE(open.IsUserMissing(kept)) << end.Low << " " << end.High << ": " << kept;
    }

    VarMissInfo open;
    open.AddNumericMissing(97, VarMissInfo::KindValueThruHigh);
    open.AddNumericMissing(-1, VarMissInfo::KindValue);
    open.AddNumericMissing(-10, VarMissInfo::KindLowThruValue);
    for (double missing : {97.0, 1000.0, -1.0, -20.0})
        EXPECT_TRUE(open.IsUserMissing(missing)) << missing;
    // Definitions print in the order they were added. In "LO--10" the first dash joins the ends
    // and the second is the sign of -10.
    EXPECT_EQ(open.ToString(), "97-HI, -1, LO--10");
    // Three definitions are held, at 0 to 2, so 3 is the first index out of range.
    EXPECT_THROW(open.GetNumericMissing(3), std::out_of_range);

    open.AddStringMissing("na");
    // Once a string is held, counting and printing turn to the strings alone; the three numeric
    // definitions are kept, as the copy below shows.
    EXPECT_EQ(open.Count(), 1u);
    EXPECT_EQ(open.ToString(), "na");
    EXPECT_TRUE(open.IsMissing(std::string("na")));
    EXPECT_FALSE(open.IsMissing(std::string("NA")));
    VarMissInfo copy;
    copy = open;
    // Assigning an object to itself must not empty its lists before they are read.
    copy = copy;
    EXPECT_EQ(copy.NumericCount(), 3u);
    EXPECT_EQ(copy.StringCount(), 1u);
}

VarOrValue Constant(double Number)
{
    // An operand starts out null, and a null operand makes its comparison false, so the flag has
    // to be cleared. The value type stays at its default, which compares with numeric variables.
    VarOrValue operand;
    operand.MIsNull = false;
    operand.MNumber = Number;
    return operand;
}

// The caller states the type, and it decides how the variable is read and what it compares with.
// The tests here use 0 for numbers, 1 for fixed strings, 2 for dynamic strings and 3 for dates.
VarOrValue Variable(const std::string& Name, std::int32_t Type)
{
    VarOrValue operand;
    operand.MIsNull = false;
    operand.MIsVariable = true;
    operand.MVariableName = Name;
    operand.MValueType = Type;
    return operand;
}

// The sub-expression is left empty, so the comparison of the two operands is what counts.
ConditionalRelation Term(std::int32_t Connector, const VarOrValue& Left, const VarOrValue& Right)
{
    ConditionalRelation relation;
    relation.MConnector = Connector;
    relation.MCondition.MLeft = Left;
    relation.MCondition.MRight = Right;
    return relation;
}

// The cases for which the condition holds, as "0 2 5".
std::string Holding(const Jovstat::TDataset& Dataset, const ConditionalExpression& Expression)
{
    std::string cases;
    for (std::int32_t c = 0; c < Dataset.GetCaseCount(); ++c)
        if (Expression.Evaluate(Dataset, c))
            cases += (cases.empty() ? "" : " ") + std::to_string(c);
    return cases;
}

TEST(ConditionTest, TermsCompareOperandsLeftToRight)
{
    Testing::TComputingFixture fixture;
    const Jovstat::TDataset& dataset = fixture.Dataset;
    // x: 1 2 5 . 10 -3   y: 2 2 1 4 0 9   SEX: 1 2 2 1 1 2
    const VarOrValue x = Variable("x", 0), y = Variable("y", 0), sex = Variable("SEX", 0);
    ConditionalExpression condition;
    // An expression without terms holds for every case.
    EXPECT_EQ(Holding(dataset, condition), "0 1 2 3 4 5");
    condition.MRelations = {Term(ConnectorFirst, x, y)};
    EXPECT_EQ(Holding(dataset, condition), "1");
    condition.MRelations = {Term(ConnectorFirst, x, Constant(DBL_MAX))};
    // A missing x equals the constant DBL_MAX, so a condition can pick out the missing cases.
    EXPECT_EQ(Holding(dataset, condition), "3");
    // A Or B And C is (A Or B) And C.
    condition.MRelations = {Term(ConnectorFirst, sex, Constant(1)), Term(ConnectorOr, y, Constant(2)),
                            Term(ConnectorAnd, x, Constant(1))};
    // SEX=1 or y=2 gives cases 0, 1, 3 and 4, and x=1 leaves 0 of them. Had And bound tighter than
    // Or, the answer would be "0 3 4".
    EXPECT_EQ(Holding(dataset, condition), "0");
    // A later first term drops what came before; other connectors are not evaluated at all.
    condition.MRelations = {Term(ConnectorFirst, sex, Constant(1)), Term(ConnectorFirst, y, Constant(2)),
                            Term(0, Variable("nosuch", 0), x), Term(4, Variable("nosuch", 0), x)};
    EXPECT_EQ(Holding(dataset, condition), "0 1");
    // A sub-expression stands for its term.
    ConditionalRelation group;
    group.MConnector = ConnectorAnd;
    group.MSubExpression.MRelations = {Term(ConnectorFirst, y, Constant(2)), Term(ConnectorOr, y, Constant(0))};
    condition.MRelations = {Term(ConnectorFirst, sex, Constant(1)), group};
    // SEX=1 holds for 0, 3 and 4, the group for 0, 1 and 4; both hold for 0 and 4.
    EXPECT_EQ(Holding(dataset, condition), "0 4");
    // Every connected term is evaluated, so a bad one raises even after the result is settled.
    condition.MRelations = {Term(ConnectorFirst, sex, sex), Term(ConnectorOr, Variable("nosuch", 0), x)};
    EXPECT_THROW(condition.Evaluate(dataset, 0), Jovstat::EDatasetError);

    // Null operands and kinds that do not compare make a false term, not an error.
    Condition test;
    test.MLeft = x;
    EXPECT_FALSE(test.Evaluate(dataset, 0));
    test.MLeft = VarOrValue();
    test.MRight = VarOrValue();
    // Two null operands are not equal to each other.
    EXPECT_FALSE(test.Evaluate(dataset, 0));
    const struct {
        std::int32_t Left;
        std::int32_t Right;
        bool Comparable;
    } kinds[] = {{0, 0, true}, {0, 1, false}, {1, 2, true}, {2, 1, true}, {3, 3, true}, {3, 0, false}, {4, 4, false}};
    // The two string types compare with each other, dates only with dates, and type 4 not even
    // with itself.
    for (const auto& k : kinds) {
        VarOrValue left, right;
        left.MValueType = k.Left;
        right.MValueType = k.Right;
        EXPECT_EQ(left.IsComparable(right), k.Comparable) << k.Left << " " << k.Right;
    }
    test.MLeft = Variable("when", 3);
    test.MRight = Constant(0);
    test.MRight.MValueType = 3;
    test.MRight.MDate = Day(2020, 3, 19);
    EXPECT_TRUE(test.Evaluate(dataset, 0));
    EXPECT_FALSE(test.Evaluate(dataset, 1));
    // The date in the operand still matches; the changed type alone makes the term false.
    test.MRight.MValueType = 0;
    EXPECT_FALSE(test.Evaluate(dataset, 0));
}

TEST(ConditionTest, AnsiTextAgainstSixteenBitText)
{
    Testing::TComputingFixture fixture;
    fixture.Dataset.GetFixedStringVariable("fixed").SetValue(1, "B\xE6rum");
    fixture.Texts("name", {"B?rum", "B\xC3\xA6rum", "x", "x", "x", "x"});
    fixture.Dataset.GetFixedStringVariable("fixed").SetValue(0, "B?rum");
    // This replaces the "B?rum" given above for case 0 by a text whose second letter is U+2113,
    // which the ANSI page lacks.
    fixture.Dataset.GetDynamicStringVariable("name").SetValue(0, "B\xE2\x84\x93rum");
    Condition fixedLeft;
    fixedLeft.MLeft = Variable("fixed", 1);
    fixedLeft.MRight = Variable("name", 2);
    Condition dynamicLeft;
    dynamicLeft.MLeft = fixedLeft.MRight;
    dynamicLeft.MRight = fixedLeft.MLeft;
    // "Bærum" is the same text on both sides either way.
    EXPECT_TRUE(fixedLeft.Evaluate(fixture.Dataset, 1));
    EXPECT_TRUE(dynamicLeft.Evaluate(fixture.Dataset, 1));
    // A letter the ANSI page lacks becomes "?" on the ANSI side only: fixed on the left compares
    // in the ANSI page, so "B?rum" matches; swapped, both are 16-bit and differ.
    EXPECT_TRUE(fixedLeft.Evaluate(fixture.Dataset, 0));
    EXPECT_FALSE(dynamicLeft.Evaluate(fixture.Dataset, 0));
}

TEST(ConditionTest, MacrosActAsConstants)
{
    Testing::TComputingFixture fixture;
    MacroObject limit;
    limit.MIsNull = false;
    limit.MNumber = 5;
    limit.MText = "a text";
    limit.MValueType = ValueFixedString;
    DefineMacro("LIMIT", limit);
    // The macro calls itself a fixed string, but the operand asks for a number and gets MNumber:
    // the operand's type decides, not the macro's.
    const VarOrValue macro(ValueNumeric, "LIMIT");
    EXPECT_EQ(macro.GetNumber(fixture.Dataset, 0), 5);
    Condition test;
    test.MLeft = Variable("x", 0);
    test.MRight = macro;
    EXPECT_TRUE(test.Evaluate(fixture.Dataset, 2));
    EXPECT_FALSE(test.Evaluate(fixture.Dataset, 1));

    // A macro that is defined but null raises the same error as one never defined, and "limit"
    // shows that names are case-sensitive.
    DefineMacro("NULL", MacroObject());
    for (const char* name : {"limit", "NULL"}) {
        try {
            VarOrValue(ValueNumeric, name).GetNumber(fixture.Dataset, 0);
            ADD_FAILURE() << name;
        } catch (const ExcInfo& error) {
            EXPECT_EQ(error.GetCode(), 2);
            EXPECT_EQ(error.GetMessage(), std::string("Reference to unknown macro ") + name);
        }
    }
    // The table outlives the test, so the macros are removed before another test can see them.
    MacroTable.clear();
}

CondAssignment Assign(const std::string& Definition, const ConditionalExpression& When,
                      std::int32_t Type = ValueNumeric)
{
    CondAssignment assignment;
    assignment.MDefinition = ParseDefinition(Definition, Type);
    assignment.MCondition = When;
    return assignment;
}

ConditionalExpression When(const VarOrValue& Left, const VarOrValue& Right)
{
    ConditionalExpression expression;
    expression.MRelations = {Term(ConnectorFirst, Left, Right)};
    return expression;
}

// The values of a computed variable, as "1 2 . 4", or "error CODE MESSAGE".
std::string Computed(Jovstat::TDataset& Dataset, const std::string& Name)
{
    std::string values;
    try {
        for (std::int32_t c = 0; c < Dataset.GetCaseCount(); ++c) {
            // The value is computed when it is read, so an error in a modification surfaces here
            // and not where the modification was added.
            const double v = Dataset.GetNumericVariable(Name).GetValue(c);
            values += (values.empty() ? "" : " ") + (v == DBL_MAX ? std::string(".") : std::to_string(static_cast<int>(v)));
        }
    } catch (const ExcInfo& error) {
        // Values gathered before the error are dropped; the error text alone is returned.
        return "error " + std::to_string(error.GetCode()) + " " + error.GetMessage();
    }
    return values;
}

TEST(EvaluatorTest, ModificationsFormAPipelineInTheirOrder)
{
    Testing::TComputingFixture fixture;
    Jovstat::TDataset& dataset = fixture.Dataset;
    // x: 1 2 5 . 10 -3   SEX: 1 2 2 1 1 2
    const NewVariable plain("Z", ParseDefinition("Z=x*2", 0));
    ASSERT_EQ(plain.GetValueType(), ValueNumeric);
    EXPECT_TRUE(plain.MModifications.empty());
    dataset.AddVirtualVariable("Z", plain.CreateNumericEvaluator());
    EXPECT_EQ(Computed(dataset, "Z"), "2 4 10 . 20 -6");

    // The cast holds because Z was added with a numeric evaluator. Reaching it through the dataset
    // lets modifications be added to a variable already in use; the next read follows them.
    auto& evaluator = static_cast<ComputeNumericEvaluator&>(*dataset.GetNumericVariable("Z").GetEvaluator());
    const ConditionalExpression men = When(Variable("SEX", 0), Constant(1));
    evaluator.AddModifyOrRecode(Assign("Z=100", men));
    evaluator.AddModifyOrRecode(Assign("Z=x+200", men));
    // Both assignments apply to cases 0, 3 and 4, and the later one wins: 1+200 and 10+200. Case 3
    // ends missing because its x is missing, although the first assignment gave 100.
    EXPECT_EQ(Computed(dataset, "Z"), "201 4 10 . 210 -6");
    // A recode after the assignments recodes what they gave.
    Recode recode;
    recode.AddNumberRule(4, RecodeReturnValue::Number(40));
    recode.MIntervals = {Interval(200, 300, 2)};
    evaluator.AddModifyOrRecode(recode);
    // 4 meets the rule, 201 and 210 the interval; 10 and -6 meet neither and pass unchanged
    // through the default else action.
    EXPECT_EQ(Computed(dataset, "Z"), "2 40 10 . 2 -6");
    // An assignment whose condition is empty leaves the value; an unknown action is skipped.
    evaluator.AddModifyOrRecode(Assign("Z=0", ConditionalExpression()));
    ModifyOrRecode unknown;
    unknown.MAction = 5;
    evaluator.AddModifyOrRecode(unknown);
    EXPECT_EQ(Computed(dataset, "Z"), "2 40 10 . 2 -6");
    // A default modification has the action ActionNone, which is an error when the value is read,
    // unlike the unknown action 5.
    evaluator.AddModifyOrRecode(ModifyOrRecode());
    EXPECT_EQ(Computed(dataset, "Z"), "error 2 Illegal value in ModifyOrRecode: ActionNone.");
}

TEST(EvaluatorTest, EveryValueKind)
{
    Testing::TComputingFixture fixture;
    Jovstat::TDataset& dataset = fixture.Dataset;
    VarOrValue ab;
    ab.MIsNull = false;
    ab.MValueType = ValueFixedString;
    ab.MText = "ab";

    NewVariable fixed("F", ParseDefinition("F=fixed+'!'", 1));
    Recode upper;
    upper.MUnicodeMap["ab!"] = RecodeReturnValue::Unicode(TUnicode("AB?"));
    // The recode runs before the assignment, so case 0, where fixed is "ab", ends as "zz top"
    // whatever the recode gave. Case 1 stays "AB!" because the rule for "ab!" does not match other
    // letter case.
    fixed.MModifications = {upper, Assign("F='zz top'", When(Variable("fixed", 1), ab), ValueFixedString)};
    dataset.AddVirtualVariable("F", fixed.CreateFixedStringEvaluator());
    EXPECT_EQ(dataset.GetFixedStringVariable("F").GetValue(0), "zz top");
    EXPECT_EQ(dataset.GetFixedStringVariable("F").GetValue(1), "AB!");
    EXPECT_EQ(dataset.GetFixedStringVariable("F").GetValue(3), "!");

    NewVariable dynamic("D", ParseDefinition("D='<'+fixed", 2));
    EXPECT_EQ(dynamic.GetValueType(), ValueDynamicString);
    dynamic.MModifications = {Assign("D='\xC3\xA6'", When(Variable("fixed", 1), ab), ValueDynamicString)};
    dataset.AddVirtualVariable("D", dynamic.CreateDynamicStringEvaluator());
    EXPECT_EQ(dataset.GetDynamicStringVariable("D").GetValue(0), "\xC3\xA6");
    EXPECT_EQ(dataset.GetDynamicStringVariable("D").GetValue(2), "<cd");

    Recode dates;
    // With no rules or intervals, each date goes to the else value.
    dates.MElseAction = Recode::ElseValue;
    dates.MElseText = "19991231";
    NewVariable date("W", ParseDefinition("W=when", 3));
    date.MModifications = {dates};
    dataset.AddVirtualVariable("W", date.CreateDateEvaluator());
    EXPECT_EQ(dataset.GetDateVariable("W").GetValue(0), Day(1999, 12, 31));

    CreateVar total = ParseDefinition("T=Calc+x", 0);
    AddComputedVariable(dataset, total);
    // x is 10 for case 4, so Calc, itself a variable of the dataset, gives 40 there.
    EXPECT_EQ(dataset.GetNumericVariable("T").GetValue(4), 50);
}

} // namespace
