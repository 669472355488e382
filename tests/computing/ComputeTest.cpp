// Compute definitions read from text and evaluated over a small dataset: values per case, the
// errors' codes and message forms, decimals, widths and the text form.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <regex>
#include <string>

#include "computing/Computing.h"
#include "computing/Evaluators.h"
#include "core/TypeConversion.h"
#include "jovstat/Dataset.h"
#include "jovstat/Exceptions.h"
#include "tests/computing/ComputingTesting.h"

using namespace Computing;

namespace {

std::string Value(double V) { return V == DBL_MAX ? "." : TypeConversion::DoubleToString(V); }

// The value of every case, as "1 2 . 4", or "error CODE MESSAGE" at the first failure.
std::string Values(const Jovstat::TDataset& Dataset, const std::string& Text, std::int32_t Type = 0)
{
    try {
        const CreateVar definition = ParseDefinition(Text, Type);
        std::string values;
        for (std::int32_t c = 0; c < Dataset.GetCaseCount(); ++c) {
            std::string v;
            switch (Type) {
            case 0: v = Value(definition.EvaluateNumber(Dataset, c)); break;
            case 1: v = "[" + definition.EvaluateFixedString(Dataset, c) + "]"; break;
            case 2: v = "[" + definition.EvaluateDynamicString(Dataset, c).GetNarrow() + "]"; break;
            default: v = "[" + definition.EvaluateDate(Dataset, c).ToString() + "]"; break;
            }
            values += (values.empty() ? "" : " ") + v;
        }
        return values;
    } catch (const ExcInfo& error) {
        return "error " + std::to_string(error.GetCode()) + " " + error.GetMessage();
    } catch (const std::exception& error) {
        return std::string("failure ") + error.what();
    }
}

// Located messages name our file and a line, which the tests do not pin.
std::string Unlocated(std::string Text)
{
    return std::regex_replace(Text, std::regex("[A-Za-z]+\\.cpp  line: [0-9]+"), "@");
}

TEST(ComputeTest, DefinitionsGiveTheirValuePerCase)
{
    Testing::TComputingFixture fixture;
    fixture.Dataset.GetNumericVariable("SEX").SetMissing(0, {Jovstat::TMissing::VALUE, 2});
    // x: 1 2 5 . 10 -3   y: 2 2 1 4 0 9   SEX: 1 2 2 1 1 2 (2 user-missing)
    const struct {
        const char* Text;
        const char* Values;
    } cases[] = {
        {"Z=IntPart(-3.7)", "-4 -4 -4 -4 -4 -4"},
        {"Z=intpart(3.7)+DECPART(-2.5)", "3.5 3.5 3.5 3.5 3.5 3.5"},
        {"Z=Percent(1,4)", "25 25 25 25 25 25"},
        {"Z=Square(3)", "9 9 9 9 9 9"},
        {"Z=Abs(-0.5)*Exp(0)*Log10(1000)", "1.5 1.5 1.5 1.5 1.5 1.5"},
        {"Z = 2 + 3 * 4", "14 14 14 14 14 14"},
        {"Z=2-3", "-1 -1 -1 -1 -1 -1"},
        {"Z=-x", "-1 -2 -5 . -10 3"},
        {"Z=x-y", "-1 0 4 . 10 -12"},
        {"Z=7/0", ". . . . . ."},
        {"Z=7/y", "3.5 3.5 7 1.75 . 0.777777777777778"},
        {"Z=10/SEX", "10 . . 10 10 ."},
        {"Z=x*(y+1)/2", "1.5 3 5 . 5 -15"},
        {"Z=Percent(x,y)", "50 100 500 . . -33.3333333333333"},
        {"Z=SquareRoot(x)", "1 1.4142135623731 2.23606797749979 . 3.16227766016838 ."},
        {"Z=Log(x-1)", ". 0 1.38629436111989 . 2.19722457733622 ."},
        {"Z=Calc+1", "1 11 21 31 41 51"},
        // Results that leave the doubles are system-missing, never infinity or NaN.
        {"Z=Exp(1000)", ". . . . . ."},
        {"Z=Percent(1,0)", ". . . . . ."},
        {"Z=1e300*1e300", ". . . . . ."},
        {"Z=1e308+1e308", ". . . . . ."},
        {"Z=Square(1e200)", ". . . . . ."},
        {"Z=1e-07*1e7", "1 1 1 1 1 1"},
        {"Z=5*-2+-1", "-11 -11 -11 -11 -11 -11"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Values(fixture.Dataset, c.Text), c.Values) << c.Text;
}

TEST(ComputeTest, AMissingOperandSparesWhatFollowsIt)
{
    Testing::TComputingFixture fixture;
    // Case 3 has x missing: nothing after it is evaluated, so the unknown name raises only for
    // the other cases.
    for (const char* text : {"Z=x+nosuch", "Z=x*nosuch", "Z=Percent(x,nosuch)", "Z=Abs(x)/nosuch"}) {
        const CreateVar definition = ParseDefinition(text, 0);
        EXPECT_EQ(definition.EvaluateNumber(fixture.Dataset, 3), DBL_MAX) << text;
        EXPECT_THROW(definition.EvaluateNumber(fixture.Dataset, 0), Jovstat::EDatasetError) << text;
    }
}

TEST(ComputeTest, StringAndDateDefinitions)
{
    Testing::TComputingFixture fixture;
    const struct {
        const char* Text;
        std::int32_t Type;
        const char* Values;
    } cases[] = {
        {"S=fixed+'-'+fixed", 1, "[ab-ab] [AB-AB] [cd-cd] [-] [ab-ab] [zz-zz]"},
        {"S=('a'+\"b''\")", 1, "[ab''] [ab''] [ab''] [ab''] [ab''] [ab'']"},
        {"S='it''s'", 2, "[it's] [it's] [it's] [it's] [it's] [it's]"},
        // Plus parts of a dynamic-string result are appended as for a fixed string.
        {"S='a'+fixed", 2, "[aab] [aAB] [acd] [a] [aab] [azz]"},
        {"S=fixed-'x'", 1, "error 126 Text values cannot be combined with '-'; a text definition joins texts with '+'. @"},
        {"S=fixed-'x'", 2, "error 126 Text values cannot be combined with '-'; a text definition joins texts with '+'. @"},
        {"S=fixed*'x'", 1, "error 2 Text values cannot be combined with '*' or '/'; a text definition joins texts with '+'. @"},
        {"S=('a'-'b')", 1, "error 126 Text values cannot be combined with '-'; a text definition joins texts with '+'. @"},
        {"S=Abs(1)", 1, "error 2 A function gives a number, not a text or a date. @"},
        {"S=REGION", 1, "failure Trying to call GetFixedStringVariable on a non-FixedString variable. Name=REGION."},
        // A dynamic-string result takes a dynamic string standing alone in a part as it is.
        {"S=REGION", 2, "[North] [South] [East] [north] [] [West]"},
        {"S=city+'/'+REGION", 2, "[Oslo/North] [OSLO/South] [oslo/East] [Bergen/north] [/] [x/West]"},
        {"S=(REGION)", 2, "failure Trying to call GetFixedStringVariable on a non-FixedString variable. Name=REGION."},
        {"D=when", 3, "[2020-03-19] [] [] [] [] []"},
        {"D='2009-03-19'", 3, "[2009-03-19] [2009-03-19] [2009-03-19] [2009-03-19] [2009-03-19] [2009-03-19]"},
        {"D=when+'2009-03-19'", 3, "error 2 Date values cannot be combined with '+' or '-'; a date definition takes one date. @"},
        {"D=('2009-03-19'+when)", 3, "error 126 Date values cannot be combined with '+' or '-'; a date definition takes one date. @"},
        {"D=-when", 3, "error 2 Date values cannot be combined with '+' or '-'; a date definition takes one date. @"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Unlocated(Values(fixture.Dataset, c.Text, c.Type)), c.Values) << c.Text;
}

// A variable read as a kind it is not is named in one sentence before anything is computed, by
// its stored name whatever the definition's letter case; the rule refuses exactly what the
// evaluators fail on with the dataset's own texts.
TEST(ComputeTest, AVariableReadAsAnotherKindIsNamedBeforeComputing)
{
    Testing::TComputingFixture fixture;
    const struct {
        const char* Text;
        std::int32_t Type;
        const char* Message; // empty: the kinds agree
    } cases[] = {
        {"S=region", 1, "the computed variable S is fixed string, but REGION is a dynamic string variable: give "
                        "--type 2 after this --compute"},
        {"D=X", 3, "the computed variable D is date, but x is a numeric variable: give --type 0 after this --compute"},
        {"S=REGION", 2, ""},
        {"S=city+'/'+REGION", 2, ""},
        {"S=(REGION)", 2, "the expression reads REGION as a fixed-string text, but it is a dynamic string variable"},
        {"S=fixed+REGION", 1, "the expression reads REGION as a fixed-string text, but it is a dynamic string variable"},
        {"S='a'+fixed", 2, ""},
        {"Z=-fixed", 0, "the expression reads fixed as a number, but it is a fixed string variable"},
        {"Z=x+SquareRoot(WHEN)", 0, "the expression reads when as a number, but it is a date variable"},
        {"Z=x*(y+Abs(AGE))", 0, ""},
        {"D=when", 3, ""},
        // A name the dataset does not hold is passed over here; DefinitionRefusal names it.
        {"Z=nosuch+1", 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text);
        const CreateVar definition = ParseDefinition(c.Text, c.Type);
        const std::string message = KindMismatch(definition, c.Type, DatasetKinds(fixture.Dataset));
        EXPECT_EQ(message, c.Message);
        EXPECT_EQ(!message.empty(), Values(fixture.Dataset, c.Text, c.Type).rfind("failure Tr", 0) == 0);
    }
}

// Every definition that would fail at its first case is refused before anything is computed,
// in one sentence without a source line; what the rule lets through computes.
TEST(ComputeTest, ADefinitionThatCannotRunIsRefusedBeforeComputing)
{
    Testing::TComputingFixture fixture;
    const std::string minus = "Text values cannot be combined with '-'; a text definition joins texts with '+'.";
    const std::string times = "Text values cannot be combined with '*' or '/'; a text definition joins texts with '+'.";
    const std::string dated = "Date values cannot be combined with '+' or '-'; a date definition takes one date.";
    const struct {
        const char* Text;
        std::int32_t Type;
        std::string Refusal; // empty: it computes
    } cases[] = {
        {"S=-fixed", 1, minus},
        {"S=fixed-fixed", 1, minus},
        {"S=fixed-'x'", 2, minus},
        {"S='a'+('b'-fixed)", 1, minus},
        {"S=fixed*'x'", 1, times},
        {"S=(fixed/fixed)", 2, times},
        {"S=Abs(1)", 1, "A function gives a number, not a text or a date."},
        {"D=-when", 3, dated},
        {"D=+when", 3, dated},
        {"D=when+'2009-03-19'", 3, dated},
        {"D=('2009-03-19'-when)", 3, dated},
        {"D=when*when", 3, "Date values cannot be combined with '*' or '/'; a date definition takes one date."},
        {"Z=nosuch+1", 0, "the definition names the variable 'nosuch', which the dataset does not hold"},
        {"S=fixed+Nosuch", 1, "the definition names the variable 'Nosuch', which the dataset does not hold"},
        {"Z=x+z", 0, "The computed variable 'Z' refers to itself."},
        {"Z=-fixed", 0, "the expression reads fixed as a number, but it is a fixed string variable"},
        // What computes.
        {"S=+fixed", 1, ""},
        {"S=fixed+'-'+(fixed+'x')", 1, ""},
        {"S=fixed+1.5", 1, ""},
        {"S=city+'/'+REGION", 2, ""},
        {"D=(when)", 3, ""},
        {"Z=-x+Abs(-y)*2", 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text);
        const CreateVar definition = ParseDefinition(c.Text, c.Type);
        const std::string refusal = DefinitionRefusal(definition, c.Type, DatasetKinds(fixture.Dataset));
        EXPECT_EQ(refusal, c.Refusal);
        const std::string values = Values(fixture.Dataset, c.Text, c.Type);
        EXPECT_EQ(refusal.empty(), values.rfind("error", 0) != 0 && values.rfind("failure", 0) != 0) << values;
    }
}

TEST(ComputeTest, ReaderErrorsNameThePositionAndWhatWasExpected)
{
    const struct {
        const char* Text;
        std::int32_t Type;
        const char* Message;
    } cases[] = {
        {"Z=(A+B", 0, "At position 6: expected ')'"},
        {"Z=Abs(A", 0, "At position 7: expected ')' or ','"},
        {"Z=Foo(1)", 0, "At position 2: expected a function name, got 'Foo'"},
        {"Z=Percent(1)", 0, "At position 2: expected 2 arguments for Percent, got 1"},
        {"Z=abs(1,2)", 0, "At position 2: expected 1 argument for Abs, got 2"},
        {"Z=A+", 0, "At position 4: expected an operand"},
        {"Z=A*/B", 0, "At position 4: expected an operand"},
        {"Z=A B", 0, "At position 4: expected an operator or the end of the text"},
        {"Z=2A", 0, "At position 3: expected an operator or the end of the text"},
        {"Z=A)", 0, "At position 3: expected an operator or the end of the text"},
        {"S='ab", 1, "At position 5: expected the closing quote '"},
        {"Z='ab'", 0, "At position 2: expected a number, not a text constant, in a numeric expression"},
        {"D='2009-02-30'", 3, "At position 2: expected a legal date as 'YYYY-MM-DD'"},
        {"D=5", 3, "At position 2: expected a date constant such as '2009-03-19' or a date variable"},
        {"Z=1e999", 0, "At position 2: expected a number within the range of doubles"},
        {"=1", 0, "At position 0: expected a variable name"},
        {"Z 1", 0, "At position 2: expected '='"},
        {"Z=1", 7, "Value type 7 is none of 0 to 3"},
        // An expression left empty would be system-missing in every case.
        {"Z=", 0, "At position 2: expected an operand"},
        {"Z= ", 0, "At position 3: expected an operand"},
        {"Z=()", 0, "At position 3: expected an operand"},
        {"Z=Abs()", 0, "At position 6: expected an operand"},
        {"Z=Percent(x,)", 0, "At position 12: expected an operand"},
        {"Z=Percent(,x)", 0, "At position 10: expected an operand"},
        {"S=", 1, "At position 2: expected an operand"},
    };
    for (const auto& c : cases) {
        try {
            ParseDefinition(c.Text, c.Type);
            ADD_FAILURE() << c.Text << " was read";
        } catch (const ExcInfo& error) {
            EXPECT_EQ(error.GetCode(), 2) << c.Text;
            EXPECT_EQ(error.GetMessage(), c.Message) << c.Text;
        }
    }
    // Brackets nested past any sensible depth are refused rather than recursed into.
    EXPECT_THROW(ParseDefinition("Z=" + std::string(1000, '(') + "1" + std::string(1000, ')'), 0), ExcInfo);
}

TEST(ComputeTest, TheTextFormIsWhatTheReaderReads)
{
    for (const char* text : {"Z=A+B*2-Log(C)/(D-1)", "Z=Percent(X,Y)", "Z=-X", "Z=1e-07", "Z=A*-3+-0.5",
                             "Z=--3", "Z=+Abs(-2)", "Z=Exp((1))", "Z=1e+20/3"})
        EXPECT_EQ(ParseDefinition(text, 0).ToString(), text);
    EXPECT_EQ(ParseDefinition(" Z = a + sqUARE ( 2 ) ", 0).ToString(), "Z=a+Square(2)");
    EXPECT_EQ(ParseDefinition("S=abc", 1).ToString(), "S=abc");
    EXPECT_EQ(ParseDefinition("D='2009-03-19'", 3).ToString(), "D=2009-03-19");
    EXPECT_EQ(ParseDefinition("S='ab'+'cd'", 1).ToString(), "S=ab+cd");
    // The dynamic text's constant is written in the ANSI code page.
    EXPECT_EQ(ParseDefinition("S='B\xC3\xA6rum'", 2).ToString(), "S=B\xE6rum");

    // A function that names no entry is written as its bracketed arguments alone.
    ExpressionElement element;
    element.MKind = KindFunction;
    element.MFunction = 12;
    element.MParameters.resize(1);
    element.MParameters[0].MParts = ParseExpression("X", 0);
    EXPECT_EQ(element.ToString(), "(X)");
}

TEST(ComputeTest, MathFunctionList)
{
    MathFunctionList.clear();
    EXPECT_EQ(GetFunctionName(9), "Percent");
    EXPECT_EQ(MathFunctionList.size(), 9u);
    EXPECT_EQ(GetFunctionName(12), "");
    EXPECT_EQ(GetNumberOfParameters(9), 2);
    for (std::int32_t n : {1, 8, 10, -1})
        EXPECT_EQ(GetNumberOfParameters(n), 1) << n;
    EXPECT_THROW(FunctionRef().GetName(), ExcInfo);
    const auto message = [](auto Call) {
        try {
            Call();
        } catch (const ExcInfo& error) {
            return std::to_string(error.GetCode()) + " " + Unlocated(error.GetMessage());
        }
        return std::string("no error");
    };
    EXPECT_EQ(message([] { GetNumberOfParameters(0); }), "2 Function undefined @");
    EXPECT_EQ(message([] { EvaluateMathFunction(0, 1, 1); }), "2 Function undefined @");
    EXPECT_EQ(message([] { EvaluateMathFunction(10, 1, 1); }), "2 Function is not implemented! @");
    EXPECT_EQ(message([] { ExpressionPart().GetElement(0); }), "2 vector out of bounds");
    EXPECT_EQ(message([] { CreateVar().GetSingleVariableName(); }).substr(0, 15), "2 CreateVar.cpp");
    // The located form is the text, our file name, "  line: " and a line.
    try {
        GetNumberOfParameters(0);
    } catch (const ExcInfo& error) {
        EXPECT_TRUE(std::regex_match(error.GetMessage(), std::regex("Function undefined Computing\\.cpp  line: [0-9]+")))
            << error.GetMessage();
    }
    EXPECT_DOUBLE_EQ(EvaluateMathFunction(FunctionDecPart, -3.7, 0), 0.3);
    EXPECT_EQ(EvaluateMathFunction(FunctionPercent, DBL_MAX, 4), DBL_MAX);
    EXPECT_EQ(EvaluateMathFunction(FunctionPercent, 1, DBL_MAX), DBL_MAX);
    EXPECT_EQ(EvaluateMathFunction(FunctionLog, -1, 0), DBL_MAX);
}

TEST(ComputeTest, StructuresBuiltByHand)
{
    Testing::TComputingFixture fixture;
    const Jovstat::TDataset& dataset = fixture.Dataset;
    // Operators in the wrong places are located errors; skipped operators are not evaluated.
    TParts parts = ParseExpression("1+2", 0);
    parts[1].MOperator = OperatorStart;
    EXPECT_THROW(EvaluateParts(parts, dataset, 0), ExcInfo);
    parts[1].MOperator = 7;
    EXPECT_EQ(EvaluateParts(parts, dataset, 0), 1.0);
    parts = ParseExpression("6/3", 0);
    parts[0].MElements[0].MOperator = OperatorMultiply;
    EXPECT_THROW(EvaluateParts(parts, dataset, 0), ExcInfo);
    // A product whose only start is skipped has no value.
    parts = ParseExpression("6/3", 0);
    parts[0].MElements[0].MOperator = 9;
    EXPECT_EQ(EvaluateParts(parts, dataset, 0), DBL_MAX);
    parts[0].MElements.clear();
    EXPECT_EQ(EvaluateParts(parts, dataset, 0), DBL_MAX);
    // Abs with two arguments.
    parts = ParseExpression("Abs(1)", 0);
    parts[0].MElements[0].MParameters.push_back(parts[0].MElements[0].MParameters[0]);
    try {
        EvaluateParts(parts, dataset, 0);
        ADD_FAILURE();
    } catch (const ExcInfo& error) {
        EXPECT_EQ(error.GetMessage(), "Wrong number of parameters for function!");
    }
    // A numeric constant marked as a text still gives its number.
    parts = ParseExpression("4", 0);
    parts[0].MElements[0].MValueType = ValueFixedString;
    EXPECT_EQ(EvaluateParts(parts, dataset, 0), 4.0);
}

TEST(ComputeTest, DecimalsWidthsAndReferences)
{
    Testing::TComputingFixture fixture;
    const Jovstat::TDataset& dataset = fixture.Dataset;
    fixture.Dataset.GetNumericVariable("x").SetDecimals(4);
    const struct {
        const char* Text;
        std::int32_t Result;
        std::int32_t Decimals;
        bool Undetermined;
    } decimals[] = {
        {"Z=1.125", 3, 3, false}, {"Z=0.5+x", 4, 4, false},        {"Z=x/2", 2, 4, true},
        {"Z=1.123456", 2, 6, false}, {"Z=1e-07", 0, 0, false},      {"Z=3+Abs(0.25)", 2, 2, false},
        {"Z=(1.5)*2", 1, 1, false},
    };
    for (const auto& c : decimals) {
        std::int32_t count = -1;
        bool undetermined = true;
        EXPECT_EQ(ParseDefinition(c.Text, 0).GetNumberOfDecimals(dataset, count, undetermined), c.Result) << c.Text;
        EXPECT_EQ(count, c.Decimals) << c.Text;
        EXPECT_EQ(undetermined, c.Undetermined) << c.Text;
    }
    std::int32_t count = -1;
    bool undetermined = true;
    // An expression built empty (the reader refuses one): system-missing, two decimals.
    CreateVar empty;
    empty.MName = "Z";
    EXPECT_EQ(empty.ToString(), "Z=");
    EXPECT_EQ(empty.EvaluateNumber(dataset, 0), DBL_MAX);
    EXPECT_EQ(empty.GetNumberOfDecimals(dataset, count, undetermined), 2);
    EXPECT_EQ(ParseDefinition("S='1.5'", 1).GetNumberOfDecimals(dataset, count, undetermined), 0);
    EXPECT_EQ(count, 0);
    EXPECT_FALSE(undetermined);

    fixture.Dataset.GetNumericVariable("x").SetMax(100);
    const struct {
        const char* Text;
        std::int32_t Width;
    } widths[] = {{"S=fixed+when", 17}, {"S=(x)", 3}, {"S=(REGION)", 20},
                   // A text constant counts by its length in the code page: blåbær is six bytes.
                   {"S='abc'", 3}, {"S=fixed+'-suffix'", 13}, {"S='bl\xC3\xA5" "b\xC3\xA6" "r'", 6}, {"S=fixed", 6}};
    for (const auto& c : widths) {
        CreateVar definition = ParseDefinition(c.Text, 1);
        EXPECT_TRUE(definition.SetFixedStringWidth(dataset));
        EXPECT_EQ(definition.MWidth, c.Width) << c.Text;
    }
    CreateVar numeric = ParseDefinition("Z=x", 0);
    numeric.SetFixedStringWidth(dataset);
    EXPECT_EQ(numeric.MWidth, 0);

    // Only the variable itself is a copy of it: -A is a new value.
    for (const char* text : {"Z=A", "Z= A "})
        EXPECT_TRUE(ParseDefinition(text, 0).IsSingleVariableReference()) << text;
    EXPECT_EQ(ParseDefinition("Z=A", 0).GetSingleVariableName(), "A");
    for (const char* text : {"Z=-A", "Z=+A", "Z=A*1", "Z=(A)", "Z=A+B", "Z=1"})
        EXPECT_FALSE(ParseDefinition(text, 0).IsSingleVariableReference()) << text;
}

} // namespace

// Two computed variables that need each other's value: the second definition names no variable
// of its own name, so the cycle is refused when a value is asked for, every time it is asked.
TEST(ComputeTest, ComputedVariablesInACycleAreRefusedWhenEvaluated)
{
    Testing::TComputingFixture fixture;
    AddComputedVariable(fixture.Dataset, ParseDefinition("A=B+1", 0));
    AddComputedVariable(fixture.Dataset, ParseDefinition("B=x*A", 0));
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            fixture.Dataset.GetNumericVariable("A").GetValue(0);
            ADD_FAILURE() << "the cycle gave a value";
        } catch (const ExcInfo& error) {
            EXPECT_EQ(error.GetCode(), 2);
            EXPECT_EQ(error.GetMessage(), "The computed variable 'A' refers to itself.");
        }
    }
    AddComputedVariable(fixture.Dataset, ParseDefinition("C=x+1", 0));
    EXPECT_EQ(fixture.Dataset.GetNumericVariable("C").GetValue(0), 2.0);
}
