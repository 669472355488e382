/*
 * Evaluates a parsed compute expression for one case and also measures its width and writes it
 * back as text. A sum walks its parts, a part walks its elements, and an element yields a
 * constant, reads a variable from the dataset, calls a math function or goes back into the sum for
 * brackets, so the recursion follows the nesting of the expression. Numbers carry "no value"
 * upwards as the system-missing value, whereas a malformed structure or an operator that the kind
 * of value cannot take raises ExcInfo. The shared state is the function list, which the lookups by
 * name and by number fill when they find it empty.
 */
#include "computing/Computing.h"

#include <cmath>

#include "core/TypeConversion.h"
#include "jovstat/Dataset.h"
#include "platform/AsciiCase.h"

namespace Computing {

const char* const QuoteCharacters = "\"'";
const char* const AndWord = "AND";
const char* const OrWord = "OR";
const char* const ParameterSeparator = ",";
const char* const MinusSign = "-";
const char* const NumberCharacters = "0123456789.";
const char* const Letters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
const char* const NameCharacters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789._#@$";
const char* const LettersAndDigits = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

std::map<std::string, FunctionRef> MathFunctionList;

namespace {

// Key is the upper-case spelling that lookups use, Name the spelling written back in texts. The
// function's number is not stored but follows from the row's place.
struct TFunctionRow {
    const char* Key;
    const char* Name;
};

// In number order, from 1.
const TFunctionRow FunctionTable[] = {{"ABS", "Abs"},           {"INTPART", "IntPart"}, {"DECPART", "DecPart"},
                                      {"EXP", "Exp"},           {"LOG", "Log"},         {"LOG10", "Log10"},
                                      {"SQUARE", "Square"},     {"SQUAREROOT", "SquareRoot"},
                                      {"PERCENT", "Percent"}};

const double SysMiss = Jovstat::GetSysMiss();

// Exact comparison with the one system-missing number. A NaN equals nothing, so it would pass as a
// value here; that is why results are also checked with Overflowed before they are handed on.
bool IsMiss(double Value) { return Value == SysMiss; }

// A sum or product that left the doubles is system-missing, as a division by zero is.
bool Overflowed(double Value) { return !std::isfinite(Value); }

} // namespace

// Makes the entry usable; both getters throw until this has run. The address comparison skips the
// assignment when the caller passes the entry's own name, as obtained from GetName.
void FunctionRef::Set(const std::string& Name, std::int32_t Number)
{
    if (&Name != &MName)
        MName = Name;
    MNumber = Number;
    MInitialized = true;
}

std::int32_t FunctionRef::GetNumber() const
{
    if (!MInitialized)
        throw ExcInfo(2, "Uninitialized mathfunctionlist");
    return MNumber;
}

const std::string& FunctionRef::GetName() const
{
    if (!MInitialized)
        throw ExcInfo(2, "Uninitialized mathfunctionlist");
    return MName;
}

void InitMathFunctionList()
{
    // Numbers come from counting the rows, ABS 1 up to PERCENT 9, and must agree with
    // TFunctionNumber, by which EvaluateMathFunction switches. A row inserted in the middle would
    // shift the later functions onto the wrong case. Running this again only sets the same entries
    // anew.
    std::int32_t number = 1;
    for (const TFunctionRow& row : FunctionTable)
        MathFunctionList[row.Key].Set(row.Name, number++);
}

std::string GetFunctionName(std::int32_t Number)
{
    if (MathFunctionList.empty())
        InitMathFunctionList();
    // The map is ordered by key, not by number, so a number has to be searched for entry by entry.
    for (const auto& [key, entry] : MathFunctionList)
        if (entry.GetNumber() == Number)
            return entry.GetName();
    return std::string();
}

const FunctionRef* FindFunction(const std::string& Name)
{
    if (MathFunctionList.empty())
        InitMathFunctionList();
    // Keys are upper case, so "log10" and "Log10" both find LOG10. The pointer refers into the map
    // itself; adding entries to a std::map leaves it valid, erasing the entry does not.
    const auto found = MathFunctionList.find(platform::AsciiUppered(Name));
    return found == MathFunctionList.end() ? nullptr : &found->second;
}

std::int32_t GetNumberOfParameters(std::int32_t Number)
{
    if (Number == FunctionNone)
        throw ExcInfo(2, "Function undefined " + PALVORO_COMPUTE_LOCATED());
    // Percent alone takes two arguments. A number outside the list also gets 1 here and is refused
    // later by the default branch of EvaluateMathFunction.
    return Number == FunctionPercent ? 2 : 1;
}

double EvaluateMathFunction(std::int32_t Number, double X, double Y)
{
    double result;
    switch (Number) {
    case FunctionNone: throw ExcInfo(2, "Function undefined " + PALVORO_COMPUTE_LOCATED());
    case FunctionAbs: result = std::fabs(X); break;
    // Rounds down, not towards zero: -2.5 gives -3, and DecPart then gives 0.5, so the two parts
    // add up to X for negative numbers too.
    case FunctionIntPart: result = std::floor(X); break;
    case FunctionDecPart: result = X - std::floor(X); break;
    case FunctionExp: result = std::exp(X); break;
    case FunctionLog: result = std::log(X); break;
    case FunctionLog10: result = std::log10(X); break;
    case FunctionSquare: result = X * X; break;
    case FunctionSquareRoot: result = std::sqrt(X); break;
    case FunctionPercent:
        // Both arguments are tested because EvaluateFunction checks only the first before calling;
        // a missing second one would otherwise be divided by as if it were a number. With X 30 and
        // Y 120 the result is 25.
        if (IsMiss(X) || IsMiss(Y))
            return SysMiss;
        result = X / Y * 100.0;
        break;
    default: throw ExcInfo(2, "Function is not implemented! " + PALVORO_COMPUTE_LOCATED());
    }
    // Catches infinities and NaN together, such as the logarithm or the square root of a negative
    // number, so no case above needs its own range check.
    return Overflowed(result) ? SysMiss : result;
}

// ---- Numbers ----

double EvaluateParts(const TParts& Parts, const Jovstat::TDataset& Dataset, std::int32_t CaseIndex)
{
    // A sum without parts has no value, which is different from a sum of 0.
    if (Parts.empty())
        return SysMiss;
    // Starting from zero lets the first part carry a sign: a first part with OperatorMinus and
    // value 5 gives -5. For 10-3+2 the result runs 10, 7, 9.
    double result = 0.0;
    for (std::size_t i = 0; i < Parts.size(); ++i) {
        const ExpressionPart& part = Parts[i];
        // OperatorStart replaces the running result, so in a later place it would silently drop
        // the sum so far; it is refused instead.
        if (part.MOperator == OperatorStart && i != 0)
            throw ExcInfo(2, PALVORO_COMPUTE_LOCATED());
        if (part.MOperator != OperatorStart && part.MOperator != OperatorPlus && part.MOperator != OperatorMinus)
            continue;
        const double value = part.GetNumericValue(Dataset, CaseIndex);
        // One missing part makes the whole sum missing, and the parts after it are not evaluated.
        if (IsMiss(value))
            return SysMiss;
        if (part.MOperator == OperatorStart)
            result = value;
        else if (part.MOperator == OperatorPlus)
            result += value;
        else
            result -= value;
        // Checked after each step, because an infinity could turn into NaN at a later part and
        // neither would be recognised by IsMiss.
        if (Overflowed(result))
            return SysMiss;
    }
    return result;
}

// Multiplies and divides strictly from left to right: 24/4*2 runs 24, 6, 12. A missing factor ends
// the product at once with system-missing.
double ExpressionPart::GetNumericValue(const Jovstat::TDataset& Dataset, std::int32_t CaseIndex) const
{
    // A product that never starts (no elements, or only skipped ones before a factor) has no
    // value.
    bool started = false;
    double result = SysMiss;
    for (std::size_t i = 0; i < MElements.size(); ++i) {
        const ExpressionElement& element = MElements[i];
        switch (element.MOperator) {
        case OperatorIs: {
            // Only the first element may set the product; a later OperatorIs would discard the
            // factors before it.
            if (i != 0)
                throw ExcInfo(2, PALVORO_COMPUTE_LOCATED());
            const double value = element.GetNumericValue(Dataset, CaseIndex);
            if (IsMiss(value))
                return SysMiss;
            result = value;
            started = true;
            break;
        }
        case OperatorMultiply: {
            if (i == 0)
                throw ExcInfo(2, PALVORO_COMPUTE_LOCATED());
            const double value = element.GetNumericValue(Dataset, CaseIndex);
            // Until an OperatorIs element has been read, the result still holds the system-missing
            // number, which must not be multiplied as if it were data.
            if (IsMiss(value) || !started)
                return SysMiss;
            result *= value;
            break;
        }
        case OperatorDivide: {
            if (i == 0)
                throw ExcInfo(2, PALVORO_COMPUTE_LOCATED());
            const double value = element.GetNumericValue(Dataset, CaseIndex);
            // The divisor is tested before dividing, so a zero makes the case missing and does not
            // raise an error.
            if (value == 0.0 || IsMiss(value) || !started)
                return SysMiss;
            result /= value;
            break;
        }
        // An element with an unknown operator is passed over, without evaluating it and without
        // starting the product.
        default: continue;
        }
        if (Overflowed(result))
            return SysMiss;
    }
    return started ? result : SysMiss;
}

double ExpressionElement::GetNumericValue(const Jovstat::TDataset& Dataset, std::int32_t CaseIndex) const
{
    switch (MKind) {
    case KindConstant: return MNumber;
    case KindVariable: {
        const Jovstat::TNumericVariable& variable = Dataset.GetNumericVariable(MVariableName);
        const double value = variable.GetValue(CaseIndex);
        // Values that the variable itself declares missing become the one system-missing value
        // here, so the arithmetic above has a single value to test for.
        return variable.IsMissing(value) ? SysMiss : value;
    }
    case KindFunction: return EvaluateFunction(Dataset, CaseIndex, MFunction, MParameters);
    case KindSubExpression: return EvaluateParts(MSubExpression, Dataset, CaseIndex);
    default: return 0.0;
    }
}

double EvaluateFunction(const Jovstat::TDataset& Dataset, std::int32_t CaseIndex, std::int32_t Number,
                        const std::vector<FunctionParameter>& Arguments)
{
    // The count is at least 1 and must match exactly, which is what makes the indexing of
    // Arguments below valid.
    const std::int32_t count = GetNumberOfParameters(Number);
    if (static_cast<std::size_t>(count) != Arguments.size())
        throw ExcInfo(2, "Wrong number of parameters for function!");
    const double x = EvaluateParts(Arguments[0].MParts, Dataset, CaseIndex);
    // Stops before the function sees the system-missing number, which Abs or Square would
    // otherwise treat as ordinary data. The second argument is left unevaluated in that case.
    if (IsMiss(x))
        return SysMiss;
    double y = SysMiss;
    if (count > 1)
        y = EvaluateParts(Arguments[1].MParts, Dataset, CaseIndex);
    return EvaluateMathFunction(Number, x, y);
}

// ---- Texts and dates ----

std::string TextOperatorText(const char* Operators)
{
    return std::string("Text values cannot be combined with ") + Operators + "; a text definition joins texts with '+'.";
}

std::string DateOperatorText(const char* Operators)
{
    return std::string("Date values cannot be combined with ") + Operators + "; a date definition takes one date.";
}

const char* const FunctionInTextText = "A function gives a number, not a text or a date.";

// Builds the exception without throwing it; the caller throws. The text evaluators pass code 2 for
// a wrong number of elements and 126 for a forbidden operator.
ExcInfo TextOperatorError(std::int32_t Code, const char* Operators, const std::string& Located)
{
    return ExcInfo(Code, TextOperatorText(Operators) + " " + Located);
}

ExcInfo DateOperatorError(std::int32_t Code, const char* Operators, const std::string& Located)
{
    return ExcInfo(Code, DateOperatorText(Operators) + " " + Located);
}

ExcInfo FunctionInTextError(const std::string& Located)
{
    return ExcInfo(2, std::string(FunctionInTextText) + " " + Located);
}

const ExpressionElement& ExpressionPart::GetElement(std::size_t Index) const
{
    if (Index >= MElements.size())
        throw ExcInfo(2, "vector out of bounds");
    return MElements[Index];
}

std::string ExpressionPart::GetStringValue(const Jovstat::TDataset& Dataset, std::int32_t CaseIndex,
                                           TTextForm Form) const
{
    // A text cannot be a product, so exactly one element is required; a part with no elements is
    // refused by the same test.
    if (MElements.size() != 1)
        throw TextOperatorError(2, "'*' or '/'", PALVORO_COMPUTE_LOCATED());
    const ExpressionElement& element = MElements[0];
    if (element.MOperator == OperatorIs)
        return element.GetStringValue(Dataset, CaseIndex, Form);
    // A lone element can still carry '*' or '/' and is refused too. An operator outside the three
    // known ones gives an empty text.
    if (element.MOperator == OperatorMultiply || element.MOperator == OperatorDivide)
        throw TextOperatorError(126, "'*' or '/'", PALVORO_COMPUTE_LOCATED());
    return std::string();
}

std::string ExpressionElement::GetStringValue(const Jovstat::TDataset& Dataset, std::int32_t CaseIndex,
                                              TTextForm Form) const
{
    switch (MKind) {
    // A constant holds its text in both forms, so none is converted here. Form is handed down
    // through brackets unchanged, so that texts joined with '+' are all in the same encoding.
    case KindConstant: return Form == TextUTF8 ? MUnicodeText.GetNarrow() : MText;
    case KindVariable: {
        // A fixed string holds the code page's bytes.
        std::string value = Dataset.GetFixedStringVariable(MVariableName).GetValue(CaseIndex);
        return Form == TextUTF8 ? Unicode::AnsiToUTF8(value) : value;
    }
    case KindFunction: throw FunctionInTextError(PALVORO_COMPUTE_LOCATED());
    case KindSubExpression: {
        std::string result;
        for (std::size_t i = 0; i < MSubExpression.size(); ++i) {
            const ExpressionPart& part = MSubExpression[i];
            switch (part.MOperator) {
            case OperatorStart:
                if (i != 0)
                    throw ExcInfo(2, PALVORO_COMPUTE_LOCATED());
                result = part.GetStringValue(Dataset, CaseIndex, Form);
                break;
            case OperatorPlus: result += part.GetStringValue(Dataset, CaseIndex, Form); break;
            // Raised only when the loop gets here, after the parts before it have been evaluated;
            // an error in one of those is reported first.
            case OperatorMinus: throw TextOperatorError(126, "'-'", PALVORO_COMPUTE_LOCATED());
            default: break;
            }
        }
        return result;
    }
    default: return std::string();
    }
}

Utils::TDate ExpressionPart::GetDateValue(const Jovstat::TDataset& Dataset, std::int32_t CaseIndex) const
{
    // Same rule as for texts: one element that stands alone, since dates cannot be multiplied or
    // divided.
    if (MElements.size() != 1)
        throw DateOperatorError(2, "'*' or '/'", PALVORO_COMPUTE_LOCATED());
    const ExpressionElement& element = MElements[0];
    if (element.MOperator == OperatorIs)
        return element.GetDateValue(Dataset, CaseIndex);
    if (element.MOperator == OperatorMultiply || element.MOperator == OperatorDivide)
        throw DateOperatorError(126, "'*' or '/'", PALVORO_COMPUTE_LOCATED());
    return Utils::TDate();
}

Utils::TDate ExpressionElement::GetDateValue(const Jovstat::TDataset& Dataset, std::int32_t CaseIndex) const
{
    switch (MKind) {
    case KindConstant: return MDate;
    case KindVariable: return Dataset.GetDateVariable(MVariableName).GetValue(CaseIndex);
    case KindFunction: throw FunctionInTextError(PALVORO_COMPUTE_LOCATED());
    case KindSubExpression: {
        // Stays a default-constructed date when the brackets hold no starting part.
        Utils::TDate result;
        for (std::size_t i = 0; i < MSubExpression.size(); ++i) {
            const ExpressionPart& part = MSubExpression[i];
            switch (part.MOperator) {
            case OperatorStart:
                if (i != 0)
                    throw ExcInfo(2, PALVORO_COMPUTE_LOCATED());
                result = part.GetDateValue(Dataset, CaseIndex);
                break;
            // Unlike texts, dates refuse '+' as well, so brackets can only wrap a single date.
            case OperatorPlus:
            case OperatorMinus: throw DateOperatorError(126, "'+' or '-'", PALVORO_COMPUTE_LOCATED());
            default: break;
            }
        }
        return result;
    }
    default: return Utils::TDate();
    }
}

// ---- Widths ----

std::int32_t ExpressionElement::GetWidth(const Jovstat::TDataset& Dataset) const
{
    // Gives the room a value may need when written as text. Operators add nothing, so a fixed
    // string of length 8 joined with the constant 'ab' counts 10.
    switch (MKind) {
    case KindVariable:
        switch (Dataset.GetVariableType(MVariableName)) {
        case Jovstat::TVariable::NUMERIC:
            return static_cast<std::int32_t>(
                TypeConversion::DoubleToString(Dataset.GetNumericVariable(MVariableName).GetMax()).size());
        case Jovstat::TVariable::FIXEDSTRING: return Dataset.GetFixedStringVariable(MVariableName).GetLength();
        case Jovstat::TVariable::DYNAMICSTRING: return 20;
        case Jovstat::TVariable::DATE: return 11;
        default: return 0;
        }
    case KindFunction: {
        std::int32_t width = 0;
        // The arguments' widths are added up whatever the function does; the size of its result is
        // not considered.
        for (const FunctionParameter& argument : MParameters)
            width += GetPartsWidth(argument.MParts, Dataset);
        return width;
    }
    case KindSubExpression: return GetPartsWidth(MSubExpression, Dataset);
    // A text constant (or a number in a text) is as long as its text in the code page.
    case KindConstant: return static_cast<std::int32_t>(MText.size());
    default: return 0;
    }
}

std::int32_t ExpressionPart::GetWidth(const Jovstat::TDataset& Dataset) const
{
    std::int32_t width = 0;
    for (const ExpressionElement& element : MElements)
        width += element.GetWidth(Dataset);
    return width;
}

// Calls back and forth with the element's GetWidth for function arguments and brackets; the
// recursion ends at constants and variables.
std::int32_t GetPartsWidth(const TParts& Parts, const Jovstat::TDataset& Dataset)
{
    std::int32_t width = 0;
    for (const ExpressionPart& part : Parts)
        width += part.GetWidth(Dataset);
    return width;
}

// ---- Text form ----

std::string ExpressionElement::ToString() const
{
    // The element writes the operator that joins it to its predecessor, so a part can simply
    // string its elements together. OperatorIs writes nothing.
    std::string text = MOperator == OperatorMultiply ? "*" : (MOperator == OperatorDivide ? "/" : "");
    switch (MKind) {
    case KindConstant:
        switch (MValueType) {
        case ValueNumeric: text += TypeConversion::DoubleToString(MNumber); break;
        case ValueFixedString: text += MText; break;
        // Converted to the code page so that it matches the fixed texts, which are appended as
        // they are.
        case ValueDynamicString: text += Unicode::UTF8ToAnsi(MUnicodeText.GetNarrow()); break;
        case ValueDate: text += MDate.ToString(); break;
        default: break;
        }
        break;
    case KindVariable: text += MVariableName; break;
    case KindFunction:
        // Written with the display name, for example Percent(X,Y), whatever the letter case in
        // which the function was first named.
        text += GetFunctionName(MFunction) + "(";
        for (std::size_t i = 0; i < MParameters.size(); ++i) {
            if (i != 0)
                text += ParameterSeparator;
            text += PartsToString(MParameters[i].MParts);
        }
        text += ")";
        break;
    // The brackets carry the precedence: (A+B)*C written without them would read as A+B*C.
    case KindSubExpression: text += "(" + PartsToString(MSubExpression) + ")"; break;
    default: break;
    }
    return text;
}

std::string ExpressionPart::ToString() const
{
    // The first part of a sum normally has OperatorStart and writes no sign; a leading minus is
    // kept.
    std::string text = MOperator == OperatorPlus ? "+" : (MOperator == OperatorMinus ? "-" : "");
    for (const ExpressionElement& element : MElements)
        text += element.ToString();
    return text;
}

std::string PartsToString(const TParts& Parts)
{
    std::string text;
    for (const ExpressionPart& part : Parts)
        text += part.ToString();
    return text;
}

} // namespace Computing
