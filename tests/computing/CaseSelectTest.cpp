// Case-selection conditions over a small dataset: what each text is read as (its written-back
// form, or the error's code and message), which cases it selects, and the selection's states.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <regex>
#include <string>
#include <vector>

#include "computing/CaseSelect.h"
#include "jovstat/Dataset.h"
#include "tests/computing/ComputingTesting.h"

using namespace CaseSelect;

namespace {

// What a condition is read as: its text form, or "error CODE MESSAGE".
std::string Read(Jovstat::TDataset& Dataset, const std::string& Text)
{
    try {
        return Expression(&Dataset, Text).GetText();
    } catch (const ExcInfo& error) {
        return "error " + std::to_string(error.GetCode()) + " " + error.GetMessage();
    }
}

// The selected cases, as "0 2 5".
std::string Selected(Jovstat::TDataset& Dataset, const std::string& Text)
{
    CaseSelection selection;
    selection.Clear();
    selection.Dataset = &Dataset;
    selection.SetText(Text);
    selection.Interpret();
    std::string cases;
    for (std::int32_t c = 0; c < Dataset.GetCaseCount(); ++c)
        if (selection.IsSelected(c))
            cases += (cases.empty() ? "" : " ") + std::to_string(c);
    return cases;
}

TEST(CaseSelectionTest, ConditionsReadAsTheirTextOrTheirError)
{
    Testing::TComputingFixture fixture;
    const struct {
        const char* Text;
        const char* Read;
    } cases[] = {
        {"AGE >= 18 And (SEX = 1 Or REGION = 'North', 'South')", "AGE >= 18 And (SEX = 1 Or REGION = 'North', 'South')"},
        {"", "error 4 The case selection is empty."},
        {"   ", "error 4 The case selection is empty."},
        {"'x = 1'", "error 9 The term ''x = 1'' of the case selection has no operator (=, <>, <, <=, > or >=)."},
        {"x = 1 and y = 2", "x = 1 And y = 2"},
        {"x = 1 AND y = 2", "x = 1 And y = 2"},
        {"x = 1 And y = 2", "x = 1 And y = 2"},
        {"x = 1 andy = 2", "error 1 Unable to interpret case selection: '1 andy = 2' is not a number or a number range (such as 1-5) in the term 'x = 1 andy = 2'."},
        // A connector word that joins nothing is refused, not dropped.
        {"x = 1 And", "error 10 The case selection 'x = 1 And' ends with 'And', which has no condition after it to join."},
        {"(x = 1) Or", "error 10 The case selection '(x = 1) Or' ends with 'Or', which has no condition after it to join."},
        {"x = 1 And Or y = 2", "error 10 'And' is followed by 'Or' without a condition between them in the case selection 'x = 1 And Or y = 2'."},
        {"Or x = 1", "error 10 The case selection 'Or x = 1' begins with 'Or', which has no condition before it to join."},
        {"x = 1 And (Or y = 2)", "error 10 The case selection 'Or y = 2' begins with 'Or', which has no condition before it to join."},
        {"OR = 1", "error 10 The case selection 'OR = 1' begins with 'Or', which has no condition before it to join."},
        {"(x = 1) Or y = 2", "(x = 1) Or y = 2"},
        {"((x = 1))", "(x = 1)"},
        {"x = 1) Or y = 2", "error 15 The parenthesis ')' at ') Or y = 2' in the case selection has no '(' before it."},
        {"(x = 1 Or y = 2", "error 4 The parenthesis '(' at '(x = 1 Or y = 2' in the case selection is not closed."},
        {"city = 'A (b) or c'", "city = 'A (b) or c'"},
        {"(city = ')')", "city = ')'"},
        {"(city = '(') Or (x = 1)", "(city = '(') Or (x = 1)"},
        {"(city = ')') Or (x = 1)", "(city = ')') Or (x = 1)"},
        {"city = 'a<b'", "city = 'a<b'"},
        // An operator inside quotes is part of the text.
        {"city = 'a<=b'", "city = 'a<=b'"},
        {"city < 'a=b'", "city < 'a=b'"},
        {"my var = 1", "error 13 Unexpected 'var' after the variable name 'my' in the case selection's term 'my var = 1'."},
        {"x = 1, 2, 3", "x = 1, 2, 3"},
        {"x = 1, 2,", "x = 1, 2"},
        {"x = 1,, 2", "error 1 Unable to interpret case selection: a value is missing in the term 'x = 1,, 2'."},
        {"x = -5", "x = -5"},
        {"x = -5--1", "x = -5--1"},
        {"x = 1 - 5", "error 1 Unable to interpret case selection: '1 - 5' is not a number or a number range (such as 1-5) in the term 'x = 1 - 5'."},
        // A number is one token, its exponent and the exponent's sign included.
        {"x = 1e-5", "x = 1e-05"},
        {"x < 1E+3, 2.5e1", "x < 1000, 25"},
        {"x = 1e-5-2e-3", "x = 1e-05-0.002"},
        {"x = 2e-3-1e-5", "error 1 Unable to interpret case selection: the range '2e-3-1e-5' runs from its high bound down; write the low bound first, as '1e-5-2e-3', in the term 'x = 2e-3-1e-5'."},
        {"x = 1e", "error 1 Unable to interpret case selection: '1e' is not a number or a number range (such as 1-5) in the term 'x = 1e'."},
        {"x = 1-", "error 1 Unable to interpret case selection: '1-' is not a number or a number range (such as 1-5) in the term 'x = 1-'."},
        {"x = 0.00001", "x = 1e-05"},
        // Beyond a double's range either way: too small would read as 0, which compares otherwise.
        {"x < 1e-400", "error 1 Unable to interpret case selection: '1e-400' is not a number or a number range (such as 1-5) in the term 'x < 1e-400'."},
        {"x = -2e-324-1", "error 1 Unable to interpret case selection: '-2e-324-1' is not a number or a number range (such as 1-5) in the term 'x = -2e-324-1'."},
        {"x > 1e400", "error 1 Unable to interpret case selection: '1e400' is not a number or a number range (such as 1-5) in the term 'x > 1e400'."},
        {"x = 4e-320, 0e-400, 0.000e5, -0", "x = 4e-320, 0, 0, -0"},
        {"x = 0.1", "x = 0.1"},
        {"x = 0.125, 1e3", "x = 0.125, 1000"},
        // A range that would select nothing without a word.
        {"x = 5-1", "error 1 Unable to interpret case selection: the range '5-1' runs from its high bound down; write the low bound first, as '1-5', in the term 'x = 5-1'."},
        {"x = -1--5", "error 1 Unable to interpret case selection: the range '-1--5' runs from its high bound down; write the low bound first, as '-5--1', in the term 'x = -1--5'."},
        {"x < 1-5", "error 14 A range such as '1-5' takes '=' (inside) or '<>' (outside) only, in the case selection's term 'x < 1-5'."},
        {"x = 2-2", "x = 2-2"},
        // A date is written as its values are.
        {"when >= '2020-03-01', \"2021\", 2020-04", "when >= '2020-03-01', '2021', '2020-04'"},
        {"when = '2020-02-30'", "error 1 Unable to interpret case selection: '2020-02-30' is not a date written YYYY-MM-DD (or YYYY-MM, YYYY) for the date variable 'when' in the term 'when = '2020-02-30''."},
        {"when = '19.03.2020'", "error 1 Unable to interpret case selection: '19.03.2020' is not a date written YYYY-MM-DD (or YYYY-MM, YYYY) for the date variable 'when' in the term 'when = '19.03.2020''."},
        {"x =", "error 1 Unable to interpret case selection: a value is missing in the term 'x ='."},
        {"city =", "error 7 No value after the operator in the case selection's term 'city ='."},
        {"city = Oslo", "city = Oslo"},
        {"city = 'Oslo'", "city = 'Oslo'"},
        {"city = 'It''s'", "city = 'It''s'"},
        {"city = \"It's\"", "city = 'It''s'"},
        {"city = 'Oslo', 'Bergen'", "city = 'Oslo', 'Bergen'"},
        {"city = 'Oslo','Bergen'", "city = 'Oslo', 'Bergen'"},
        {"city = 'Oslo", "error 7 A quote is not closed in the case selection's term 'city = 'Oslo'."},
        {"city = A-B", "city = 'A-B'"},
        {"city <> \"a,b\", c", "city <> 'a,b', 'c'"},
        {"city => Oslo", "error 3 A second operator stands at '> Oslo' in the case selection's term 'city => Oslo'; a text that begins with it is written in quotes."},
        {"city = '>', '=x'", "city = '>', '=x'"},
        {"city = 'a',,'b'", "error 1 Unable to interpret case selection: a value is missing in the term 'city = 'a',,'b''."},
        // A connector right after a closing quote is a word.
        {"city = 'Oslo'Or x = 1", "city = 'Oslo' Or x = 1"},
        {"city = 'Oslo'and x = 1", "city = 'Oslo' And x = 1"},
        {"city = 'It''s'Or x = 1", "city = 'It''s' Or x = 1"},
        {"city = 'Oslo'Orx = 1", "error 1 Unable to interpret case selection: the value ''Oslo'' goes on after its closing quote, at 'Orx = 1' (a comma separates values) in the term 'city = 'Oslo'Orx = 1'."},
        // A quote that is not a value's own closing quote is refused where it stands: the value
        // compared would be another text than written.
        {"city = 'abc' 'def'", "error 1 Unable to interpret case selection: the value ''abc'' goes on after its closing quote, at ''def'' (a comma separates values) in the term 'city = 'abc' 'def''."},
        {"city = abc'def'", "error 1 Unable to interpret case selection: a quote stands inside the value at ''def''; a text in quotes begins with its quote, in the term 'city = abc'def''."},
        // Two quoted texts joined by a dash are a range.
        {"city = 'a'-'m'", "city = 'a'-'m'"},
        {"city <> 'a' - 'm', 'x'", "city <> 'a'-'m', 'x'"},
        {"city = 'm'-'A'", "error 1 Unable to interpret case selection: the range ''m'-'A'' runs from its high bound down; write the low bound first, as ''A'-'m'', in the term 'city = 'm'-'A''."},
        {"city < 'a'-'m'", "error 14 A range such as ''a'-'m'' takes '=' (inside) or '<>' (outside) only, in the case selection's term 'city < 'a'-'m''."},
        {"city = 'a'-", "error 1 Unable to interpret case selection: the value ''a'' goes on after its closing quote, at '-' (a comma separates values) in the term 'city = 'a'-'."},
        {"when = '2020-01-01'-'2020-06'", "when = '2020-01-01'-'2020-06'"},
        {"when = '2020'-'31.12.2020'", "error 1 Unable to interpret case selection: '31.12.2020' is not a date written YYYY-MM-DD (or YYYY-MM, YYYY) for the date variable 'when' in the term 'when = '2020'-'31.12.2020''."},
        // A number and a date do not compare; a date and a text compare as the date's text.
        {"when < x", "error 1 Unable to interpret case selection: the date variable 'when' and the numeric variable 'x' do not compare, in the term 'when < x'."},
        {"x > when", "error 1 Unable to interpret case selection: the numeric variable 'x' and the date variable 'when' do not compare, in the term 'x > when'."},
        {"when = city", "when = city"},
        {"x = 1And y = 2", "error 1 Unable to interpret case selection: '1And y = 2' is not a number or a number range (such as 1-5) in the term 'x = 1And y = 2'."},
        // A term after another without a connector would take its place.
        {"x = 1 (y = 2)", "error 8 'And' or 'Or' is missing before '(y = 2)' in the case selection 'x = 1 (y = 2)'."},
        {"(x = 1) (y = 2)", "error 8 'And' or 'Or' is missing before '(y = 2)' in the case selection '(x = 1) (y = 2)'."},
        {"(x = 1)(y = 2)", "error 8 'And' or 'Or' is missing before '(y = 2)' in the case selection '(x = 1)(y = 2)'."},
        {"(x = 1) y = 2", "error 8 'And' or 'Or' is missing before 'y = 2' in the case selection '(x = 1) y = 2'."},
        {"(x = 1) 'a'", "error 8 'And' or 'Or' is missing before ''a'' in the case selection '(x = 1) 'a''."},
        {"(x = 1) =", "error 8 'And' or 'Or' is missing before '=' in the case selection '(x = 1) ='."},
        {"- x = 1", "error 13 Unexpected 'x' after the variable name '-' in the case selection's term '- x = 1'."},
        {"zz = 1", "error 6 The case selection names the variable 'zz', which the dataset does not hold."},
        {"X = 1", "X = 1"},
        {"x 1", "error 9 The term 'x 1' of the case selection has no operator (=, <>, <, <=, > or >=)."},
        {"Calc > 5", "Calc > 5"},
    };
    for (const auto& c : cases) {
        const std::string read = Read(fixture.Dataset, c.Text);
        EXPECT_EQ(read, c.Read) << c.Text;
        // The text written back reads again, and selects the same cases.
        if (read.rfind("error ", 0) != 0) {
            EXPECT_EQ(Read(fixture.Dataset, read).rfind("error ", 0), std::string::npos) << c.Text;
            EXPECT_EQ(Selected(fixture.Dataset, read), Selected(fixture.Dataset, c.Text)) << c.Text;
        }
    }
}

// Each parenthesis is one more level of the recursive reader: deep nesting is refused before the
// stack runs out, and an opening never closed is found without descending.
TEST(CaseSelectionTest, DeepNestingIsRefusedWithAMessage)
{
    Testing::TComputingFixture fixture;
    const std::string open(10000, '(');
    const std::string close(10000, ')');
    EXPECT_EQ(Read(fixture.Dataset, open + "x = 1" + close),
              "error 15 The case selection nests parentheses deeper than 200 levels.");
    EXPECT_EQ(Read(fixture.Dataset, open + "x = 1"),
              "error 4 The parenthesis '(' at '" + std::string(40, '(') + "...' in the case selection is not closed.");
    EXPECT_EQ(Read(fixture.Dataset, std::string(150, '(') + "x = 1" + std::string(150, ')')),
              std::string(149, '(') + "x = 1" + std::string(149, ')'));
}

TEST(CaseSelectionTest, ANullDatasetIsALocatedError)
{
    const std::regex located("Dataset is not opened yetCaseSelect\\.cpp[0-9]+");
    try {
        Expression(nullptr, "x = 1");
        ADD_FAILURE();
    } catch (const ExcInfo& error) {
        EXPECT_EQ(error.GetCode(), 2);
        EXPECT_TRUE(std::regex_match(error.GetMessage(), located)) << error.GetMessage();
        EXPECT_EQ(std::string(error.what()), error.GetMessage());
    }
    try {
        ParseRelation(nullptr, "x = 1");
        ADD_FAILURE();
    } catch (const ExcInfo& error) {
        EXPECT_TRUE(std::regex_match(error.GetMessage(), located)) << error.GetMessage();
    }
}

TEST(CaseSelectionTest, ConditionsSelectCases)
{
    Testing::TComputingFixture fixture;
    // x: 1 2 5 missing 10 -3; y: 2 2 1 4 0 9; Calc: 0 10 20 30 40 50 (virtual).
    const struct {
        const char* Text;
        const char* Cases;
    } cases[] = {
        {"x <> 1, 2", "0 1 2 4 5"},
        {"x <> 99", "0 1 2 4 5"},
        {"x = 1-5", "0 1 2"},
        {"x <> 1-5", "4 5"},
        {"x >= 5", "2 4"},
        {"x = 5 Or y = 4", "2 3"},
        {"x < y", "0 5"},
        {"x = 1 Or y = 2 And x = 2", "1"},
        {"(x = 1 Or x = 2) And y = 2", "0 1"},
        {"Calc >= 30", "3 4 5"},
        {"city = 'OSLO'", "0 1 2"},
        {"city = Oslo", "0 2 4"},
        {"name < 'b'", "0 1 2"},
        // Either side without a value (system-missing, or a text that is no number) holds no
        // relation: AGE is missing in case 4, x in case 3, numtext is no number in 1 and 3.
        {"x < numtext", "0 5"},
        {"y < AGE", "0 1 2 3 5"},
        {"y <> AGE", "0 1 2 3 5"},
        {"AGE > y", "0 1 2 3 5"},
        {"x < AGE", "0 1 2 5"},
        {"city <> AGE", "0 1 2 3 5"},
        {"numtext > x", "0 1 4"},
        {"fixed = 'ab'", "0 1 4"},
        {"city = ''", "4"},
        {"city >= 'B', 'Oslo'", "0 1 2 3 5"},
        {"city = 'B'-'Oslo'", "0 1 2 3"},
        {"city <> 'B'-'Oslo'", "4 5"},
        {"city = 'Oslo'Or x = 10", "0 1 2 4"},
        {"x < 1e1", "0 1 2 5"},
        {"x = -3e0--1e-1", "5"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Selected(fixture.Dataset, c.Text), c.Cases) << c.Text;
}

// A NaN in a numeric column is no number at all: it equals nothing, orders against nothing and
// lies in no range, so only "<>" and "outside a range" hold for it. Once it compared equal to
// every number.
TEST(CaseSelectionTest, ANaNSatisfiesOnlyNotEqualAndOutsideARange)
{
    Testing::TComputingFixture fixture;
    fixture.Dataset.GetNumericVariable("x").SetValue(1, std::nan(""));
    // x: 1 NaN 5 missing 10 -3; y: 2 2 1 4 0 9.
    const struct {
        const char* Text;
        const char* Cases;
    } cases[] = {
        {"x = 1", "0"},
        {"x <> 1", "1 2 4 5"},
        {"x < 5", "0 5"},
        {"x <= 5", "0 2 5"},
        {"x > 1", "2 4"},
        {"x >= 1", "0 2 4"},
        {"x = 1-5", "0 2"},
        {"x <> 1-5", "1 4 5"},
        {"x = 1, 5", "0 2"},
        {"x <> 1, 5", "0 1 2 4 5"},
        {"x <> y", "0 1 2 4 5"},
        {"y > x", "0 5"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Selected(fixture.Dataset, c.Text), c.Cases) << c.Text;
}

TEST(CaseSelectionTest, ValueTestsAndComparisons)
{
    // Ranges take only "=" and "<>"; texts fold ASCII case in tests and not in comparisons.
    EXPECT_TRUE(simpleRel(1.0, 1, 5.0).Test(5.0));
    EXPECT_FALSE(simpleRel(1.0, 3, 5.0).Test(0.0));
    EXPECT_TRUE(simpleRel("b", 1, "d").Test(std::string("C")));
    EXPECT_TRUE(simpleRel("b", 2, "d").Test(std::string("e")));
    EXPECT_FALSE(simpleRel(1.0, 0).Test(1.0));
    EXPECT_FALSE(simpleRel(1.0, 7).Test(1.0));
    EXPECT_TRUE(CompareTexts("OSLO", 3, "Oslo")) << "upper case sorts first";
    EXPECT_TRUE(CompareTexts("ab", 3, "abc"));
    EXPECT_TRUE(CompareTexts("\xE6", 5, "z")) << "bytes compare unsigned";
    EXPECT_FALSE(CompareNumbers(1, 0, 1));
    EXPECT_EQ(OperatorText(9), " ? ");
}

TEST(CaseSelectionTest, StatesOfTheSelection)
{
    Testing::TComputingFixture fixture;
    CaseSelection selection;
    selection.Clear();
    EXPECT_TRUE(selection.IsSelected(123)) << "no selection selects every case without reading";
    EXPECT_FALSE(selection.IsActive());

    selection.SetText("x = 1");
    EXPECT_EQ(selection.GetState(), 1);
    EXPECT_TRUE(selection.IsActive());
    try {
        selection.IsSelected(0);
        ADD_FAILURE();
    } catch (const ExcInfo& error) {
        EXPECT_EQ(error.GetCode(), 2);
        EXPECT_EQ(error.GetMessage(), "Case selection not intialized for validation");
    }
    try {
        selection.Interpret();
        ADD_FAILURE() << "no dataset bound";
    } catch (const ExcInfo& error) {
        EXPECT_EQ(error.GetMessage().rfind("Dataset is not opened yet", 0), 0u);
    }

    selection.Dataset = &fixture.Dataset;
    selection.Interpret();
    EXPECT_EQ(selection.GetState(), 2);
    EXPECT_EQ(selection.GetInterpretedText(), "x = 1");
    EXPECT_TRUE(selection.IsSelected(0));
    EXPECT_FALSE(selection.IsSelected(1));
    selection.Interpret(); // state 2: nothing
    EXPECT_EQ(selection.GetState(), 2);

    // A failed interpretation keeps the state, the text and the previous expression.
    selection.SetText("x = ");
    EXPECT_THROW(selection.Interpret(), ExcInfo);
    EXPECT_EQ(selection.GetState(), 1);
    EXPECT_EQ(selection.GetText(), "x = ");
    EXPECT_EQ(selection.GetExpressionText(), "x = 1");

    selection.Clear();
    EXPECT_EQ(selection.GetState(), 0);
    EXPECT_EQ(selection.Dataset, nullptr);
    EXPECT_EQ(selection.GetExpressionText(), "x = 1");
    EXPECT_TRUE(selection.IsSelected(1));
}

// A date compares as its text YYYY-MM-DD, which sorts as the dates do; a date without a value
// holds no relation, "<>" included.
TEST(CaseSelectionTest, DatesCompareAsTheyAreWritten)
{
    Testing::TComputingFixture fixture;
    Utils::TDate day;
    day.Set(2019, 12, 31);
    fixture.Dataset.GetDateVariable("when").SetValue(2, day);
    // when: 2020-03-19, none, 2019-12-31, none, none, none.
    const struct {
        const char* Text;
        const char* Cases;
    } cases[] = {
        {"when = '2020-03-19'", "0"},
        {"when <> '2020-03-19'", "2"},
        {"when >= '2020'", "0"},
        {"when < '2020-01-01'", "2"},
        {"when = '2019-12-31', '2020-03-19'", "0 2"},
        {"when = when", "0 2"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Selected(fixture.Dataset, c.Text), c.Cases) << c.Text;
    CaseSelection selection;
    selection.Dataset = &fixture.Dataset;
    selection.SetText("when = '2020'");
    selection.Interpret();
    EXPECT_THROW(selection.IsSelected(99), std::exception) << "a case out of range is the dataset's error";
}

// The study keeps fixed strings in its code page, the condition is UTF-8 as dynamic strings are:
// a fixed string compares as the text it stands for.
TEST(CaseSelectionTest, AFixedStringComparesAsTheTextItHolds)
{
    Testing::TComputingFixture fixture;
    fixture.Dataset.GetFixedStringVariable("fixed").SetValue(3, "\xC6\xF8\xE5");
    fixture.Texts("name", {"Apple", "apple", "1a", "\xC3\x86\xC3\xB8\xC3\xA5", "B", "Oslo"});
    const struct {
        const char* Text;
        const char* Cases;
    } cases[] = {
        {"fixed = '\xC3\x86\xC3\xB8\xC3\xA5'", "3"},
        {"fixed <> '\xC3\x86\xC3\xB8\xC3\xA5', 'ab'", "0 1 2 3 4 5"},
        {"fixed = 'ab', '\xC3\x86\xC3\xB8\xC3\xA5'", "0 1 3 4"},
        {"fixed = name", "3"},
        {"name = fixed", "3"},
        {"fixed > 'zz'", "3"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Selected(fixture.Dataset, c.Text), c.Cases) << c.Text;
}

TEST(CaseSelectionTest, CopiesOwnTheirSubExpressions)
{
    Testing::TComputingFixture fixture;
    Expression copy;
    {
        const Expression original(&fixture.Dataset, "(x = 1 Or (y = 1)) And x <> 3");
        copy = original;
        const Expression second(original);
        EXPECT_EQ(second.GetText(), original.GetText());
    }
    EXPECT_EQ(copy.GetText(), "(x = 1 Or (y = 1)) And x <> 3");
    EXPECT_TRUE(copy.Evaluate(0));
    EXPECT_TRUE(copy.Evaluate(2));
    EXPECT_FALSE(copy.Evaluate(1));
}

} // namespace
