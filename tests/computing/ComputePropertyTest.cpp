// Random numeric compute texts, read and evaluated for every case through a virtual variable,
// against a recursive evaluator of the text written here from the language's rules: left to
// right, a missing operand or a division by zero makes the result system-missing, and so does
// any result that leaves the finite doubles.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <random>
#include <string>

#include "computing/Evaluators.h"
#include "core/TypeConversion.h"
#include "jovstat/Dataset.h"
#include "tests/computing/ComputingTesting.h"

namespace {

// DBL_MAX stands for system-missing. It is a finite double, so std::isfinite does not catch it and
// it has to be compared by equality.
const double Miss = DBL_MAX;

// Builds a random text by mutual recursion: Sum joins products, Product joins operands, and
// Operand goes back to Sum inside parentheses and function arguments, one Depth deeper each time.
class TTextMaker {
public:
    explicit TTextMaker(unsigned Seed) : MRandom(Seed) {}

    std::string Sum(int Depth)
    {
        std::string text;
        const int parts = 1 + Pick(3);
        for (int i = 0; i < parts; ++i) {
            if (i > 0)
                text += Pick(2) ? "+" : "-";
            else if (Pick(4) == 0)
                text += Pick(2) ? "+" : "-";
            // True after a joining sign and after a leading one, so a constant may then carry its
            // own minus, as in "x--3".
            text += Product(Depth, i > 0 || !text.empty());
        }
        return text;
    }

private:
    int Pick(int Count) { return std::uniform_int_distribution<int>(0, Count - 1)(MRandom); }

    std::string Product(int Depth, bool AfterOperator)
    {
        std::string text = Operand(Depth, AfterOperator);
        const int more = Pick(3);
        for (int i = 0; i < more; ++i)
            text += (Pick(2) ? "*" : "/") + Operand(Depth, true);
        return text;
    }

    std::string Operand(int Depth, bool AfterOperator)
    {
        // Beyond depth 3 only constants and variables are drawn, which is what ends the recursion.
        const int kind = Pick(Depth > 3 ? 2 : 4);
        if (kind == 0)
            return Constant(AfterOperator);
        if (kind == 1) {
            static const char* const names[] = {"x", "y", "AGE", "SEX", "Calc"};
            return names[Pick(5)];
        }
        if (kind == 2)
            return "(" + Sum(Depth + 1) + ")";
        static const char* const functions[] = {"Abs", "IntPart", "DecPart", "Exp", "Log", "Log10", "Square", "SquareRoot", "Percent"};
        // The draw must match the table's length, and index 8 must stay Percent, the one function
        // written with a second argument.
        const int f = Pick(9);
        std::string text = std::string(functions[f]) + "(" + Sum(Depth + 1);
        if (f == 8)
            text += "," + Sum(Depth + 1);
        return text + ")";
    }

    // Written as the text form writes numbers, so that it reads back unchanged.
    std::string Constant(bool AfterOperator)
    {
        static const double fixed[] = {0, 1, 2, 3, 10, 0.5, 1e-07, 1e300, 700, 1e-300, 2.5};
        // The uniform draw can be negative even at the start of a sum. The evaluator then takes
        // the minus as the sum's sign: "-42" is read as 0 - 42, the same value.
        double value = Pick(3) ? fixed[Pick(11)] : std::uniform_real_distribution<double>(-100, 100)(MRandom);
        if (AfterOperator && Pick(4) == 0)
            value = -value;
        return TypeConversion::DoubleToString(value);
    }

    std::mt19937 MRandom;
};

// Evaluates while it reads; every function consumes its whole text even once the value is
// missing.
class TReference {
public:
    // Text and Dataset are held by reference and must outlive the object. One object serves one
    // evaluation, since MPos only moves forward.
    TReference(const std::string& Text, const Jovstat::TDataset& Dataset, std::int32_t Case)
        : MText(Text), MDataset(Dataset), MCase(Case)
    {
    }

    double Evaluate()
    {
        const double value = Sum();
        EXPECT_EQ(MPos, MText.size()) << MText;
        return value;
    }

private:
    char Peek() const { return MPos < MText.size() ? MText[MPos] : '\0'; }
    static double Checked(double Value) { return std::isfinite(Value) ? Value : Miss; }

    double Sum()
    {
        // Starting from 0 lets a leading sign work like any other: "-x+3" with x = 5 gives 0 - 5 +
        // 3 = -2.
        double result = 0;
        bool missing = false;
        bool first = true;
        while (first || Peek() == '+' || Peek() == '-') {
            int sign = 0;
            if (Peek() == '+' || Peek() == '-')
                sign = MText[MPos++] == '+' ? 1 : -1;
            const double value = Product(sign != 0);
            if (value == Miss)
                missing = true;
            if (!missing) {
                result = sign == 0 ? value : (sign > 0 ? result + value : result - value);
                // Overflow of a partial sum is final; a later term cannot bring the result back
                // into range.
                if (!std::isfinite(result))
                    missing = true;
            }
            first = false;
        }
        return missing ? Miss : result;
    }

    double Product(bool AfterOperator)
    {
        double result = Operand(AfterOperator);
        bool missing = result == Miss;
        while (Peek() == '*' || Peek() == '/') {
            const bool divide = MText[MPos++] == '/';
            const double value = Operand(true);
            // A zero divisor is caught before dividing, and the flag stays set for the remaining
            // factors.
            if (missing || value == Miss || (divide && value == 0))
                missing = true;
            else
                result = Checked(divide ? result / value : result * value);
            // Without this, 1e300*1e300*0.5 would go on as DBL_MAX * 0.5 and end as an ordinary
            // number instead of missing.
            missing = missing || result == Miss;
        }
        return missing ? Miss : result;
    }

    double Operand(bool AfterOperator)
    {
        const char c = Peek();
        // A minus belongs to the number only after an operator; elsewhere Sum has already consumed
        // it as a sign. stod takes the exponent along, so "1e-07" is one operand.
        if (std::isdigit(static_cast<unsigned char>(c)) || (AfterOperator && c == '-')) {
            std::size_t used = 0;
            const double value = std::stod(MText.substr(MPos), &used);
            MPos += used;
            return value;
        }
        if (c == '(') {
            ++MPos;
            const double value = Sum();
            EXPECT_EQ(Peek(), ')');
            ++MPos;
            return value;
        }
        std::size_t end = MPos;
        while (end < MText.size() && std::isalnum(static_cast<unsigned char>(MText[end])))
            ++end;
        const std::string name = MText.substr(MPos, end - MPos);
        MPos = end;
        if (Peek() != '(')
            return Variable(name);
        ++MPos;
        const double x = Sum();
        double y = Miss;
        if (Peek() == ',') {
            ++MPos;
            y = Sum();
        }
        ++MPos;
        // Tested only after both arguments and the closing parenthesis are read, so that MPos is
        // right for the caller.
        if (x == Miss)
            return Miss;
        if (name == "Abs") return Checked(std::fabs(x));
        // Rounds down, not toward zero: -0.5 gives -1 here and 0.5 for DecPart.
        if (name == "IntPart") return Checked(std::floor(x));
        if (name == "DecPart") return Checked(x - std::floor(x));
        if (name == "Exp") return Checked(std::exp(x));
        // Zero gives minus infinity and a negative number NaN; Checked turns both into missing.
        if (name == "Log") return Checked(std::log(x));
        if (name == "Log10") return Checked(std::log10(x));
        if (name == "Square") return Checked(x * x);
        if (name == "SquareRoot") return Checked(std::sqrt(x));
        // Percent is what remains. The division comes first, as 1 / 2 * 100 = 50; another order
        // could round differently and fail the exact comparison. A zero y ends as missing through
        // Checked.
        return y == Miss ? Miss : Checked(x / y * 100.0);
    }

    // The fixture's missing rules: the system-missing value, and 2 for SEX.
    double Variable(const std::string& Name) const
    {
        // The 2 for SEX repeats the missing rule the test sets on the dataset; the two must change
        // together.
        const double value = MDataset.GetNumericVariable(Name).GetValue(MCase);
        return value == Miss || (Name == "SEX" && value == 2) ? Miss : value;
    }

    const std::string& MText;
    const Jovstat::TDataset& MDataset;
    std::int32_t MCase;
    std::size_t MPos = 0;
};

// For each seed the text is parsed, written back, added as a variable, and then compared case by
// case with TReference.
TEST(ComputePropertyTest, RandomTextsEvaluateAsTheirRecursiveReading)
{
    Testing::TComputingFixture fixture;
    Jovstat::TDataset& dataset = fixture.Dataset;
    dataset.GetNumericVariable("SEX").SetMissing(0, {Jovstat::TMissing::VALUE, 2});
    // A negative fraction, for which rounding down and cutting off the decimals differ.
    dataset.GetNumericVariable("y").SetValue(1, -0.5);
    int present = 0, missing = 0;
    for (unsigned seed = 1; seed <= 1500; ++seed) {
        TTextMaker maker(seed);
        const std::string expression = maker.Sum(0);
        // The variables all stay in one dataset, so each seed needs its own name; the generated
        // texts never refer to these names.
        const std::string name = "P" + std::to_string(seed);
        const Computing::CreateVar definition = Computing::ParseDefinition(name + "=" + expression, 0);
        // Checked before any value, so that a misread text is reported as such and not as a wrong
        // result.
        ASSERT_EQ(Computing::PartsToString(definition.MParts), expression) << "seed " << seed;
        Computing::AddComputedVariable(dataset, definition);
        const Jovstat::TNumericVariable& variable = dataset.GetNumericVariable(name);
        for (std::int32_t c = 0; c < dataset.GetCaseCount(); ++c) {
            const double expected = TReference(expression, dataset, c).Evaluate();
            const double actual = variable.GetValue(c);
            // Exact equality, with no tolerance: the evaluator must do the same operations in the
            // same order. Missing equals missing, while a NaN on either side fails.
            ASSERT_TRUE(actual == expected) << expression << " case " << c << ": " << actual << " against "
                                            << expected;
            ++(actual == Miss ? missing : present);
        }
    }
    // The texts reach both outcomes often, or the comparison would prove little.
    EXPECT_GT(present, 1000);
    EXPECT_GT(missing, 1000);
}

} // namespace
