/*
 * Evaluates the definition of a computed variable for one case and derives the attributes that
 * follow from its expression, such as decimals and fixed-string width. The expression is a list of
 * parts joined by operators; text and date results are assembled here part by part, while numbers
 * go to EvaluateParts as a whole. The analysis helpers walk the same tree, descending into
 * function arguments and sub-expressions. IsSingleVariableReference separates a plain copy of a
 * variable from a real expression, and GetSingleVariableName may be called only when it holds.
 */
#include <algorithm>

#include "computing/Computing.h"
#include "core/StringUtils.h"
#include "core/TypeConversion.h"
#include "jovstat/Dataset.h"

namespace Computing {

namespace {

std::int32_t CountDecimals(double Number)
{
    // For the text 2.25 the point is at index 1 and the size is 4, so 4 - 1 - 1 = 2 decimals. A
    // comma is accepted as the separator too.
    const std::string text = TypeConversion::DoubleToString(Number);
    const std::size_t point = text.find_first_of(".,");
    return point == std::string::npos ? 0 : static_cast<std::int32_t>(text.size() - point - 1);
}

// Whether a variable element anywhere in the parts, arguments and sub-expressions included,
// names Upper (an upper-cased name: the dataset compares names in any letter case).
bool PartsName(const TParts& Parts, const std::string& Upper)
{
    for (const ExpressionPart& part : Parts)
        for (const ExpressionElement& element : part.MElements) {
            if (element.MKind == KindVariable && ToUpper(element.MVariableName) == Upper)
                return true;
            if (element.MKind == KindSubExpression && PartsName(element.MSubExpression, Upper))
                return true;
            if (element.MKind == KindFunction)
                for (const FunctionParameter& parameter : element.MParameters)
                    if (PartsName(parameter.MParts, Upper))
                        return true;
        }
    return false;
}

void GatherDecimals(const TParts& Parts, const Jovstat::TDataset& Dataset, std::int32_t& Decimals,
                    bool& Undetermined)
{
    // Decimals only grows and Undetermined is only ever set, so the recursion can share both; the
    // caller must initialise them. A variable with 1 decimal plus the constant 2.25 gives max(1,
    // 2) = 2.
    for (const ExpressionPart& part : Parts) {
        for (std::size_t i = 0; i < part.MElements.size(); ++i) {
            const ExpressionElement& element = part.GetElement(i);
            // A quotient's decimals do not follow from its operands (1 / 3), so a division at
            // whatever depth marks the whole count as undetermined.
            if (element.MOperator == OperatorDivide)
                Undetermined = true;
            switch (element.MKind) {
            case KindConstant: Decimals = std::max(Decimals, CountDecimals(element.MNumber)); break;
            case KindVariable:
                if (element.MValueType == ValueNumeric)
                    Decimals = std::max(Decimals, Dataset.GetNumericVariable(element.MVariableName).GetDecimals());
                break;
            case KindFunction:
                for (const FunctionParameter& argument : element.MParameters)
                    GatherDecimals(argument.MParts, Dataset, Decimals, Undetermined);
                break;
            case KindSubExpression: GatherDecimals(element.MSubExpression, Dataset, Decimals, Undetermined); break;
            default: break;
            }
        }
    }
}

// The text of a part of a dynamic-string result: a dynamic-string variable that stands alone
// in it gives its own (UTF-8) text, which the part evaluation, reading fixed strings only, would
// refuse; anything else is the part's text.
std::string DynamicPartText(const ExpressionPart& Part, const Jovstat::TDataset& Dataset, std::int32_t CaseIndex)
{
    // With a second element or an operator on the element, the variable no longer stands alone and
    // the general part evaluation below has to handle it.
    if (Part.MElements.size() == 1) {
        const ExpressionElement& element = Part.MElements[0];
        if (element.MKind == KindVariable && element.MOperator == OperatorIs &&
            Dataset.GetVariableType(element.MVariableName) == Jovstat::TVariable::DYNAMICSTRING)
            return Dataset.GetDynamicStringVariable(element.MVariableName).GetValue(CaseIndex);
    }
    // UTF-8 is requested so that this text can be joined with the text of dynamic-string
    // variables.
    return Part.GetStringValue(Dataset, CaseIndex, TextUTF8);
}

} // namespace

void CreateVar::Clear()
{
    // Only these three fields are reset; the name, label and parts stay as they are.
    MValueType = ValueNumeric;
    MMeasureLevel = 0;
    MWidth = 0;
}

bool CreateVar::IsSingleVariableReference() const
{
    // Only the variable as it stands: a signed reference such as -A is a new value, and taking
    // A's label, value labels and missing values would mark valid negated answers missing (A's
    // -9 "Refused" where A is 9).
    return MParts.size() == 1 && MParts[0].MOperator == OperatorStart && MParts[0].MElements.size() == 1 &&
           MParts[0].MElements[0].MKind == KindVariable && MParts[0].MElements[0].MOperator == OperatorIs;
}

bool CreateVar::NamesItself() const
{
    // PartsName upper-cases just the names it finds, so the name searched for must arrive
    // upper-cased already.
    return PartsName(MParts, ToUpper(MName));
}

std::string CreateVar::GetSingleVariableName() const
{
    if (!IsSingleVariableReference())
        throw ExcInfo(2, PALVORO_CASESELECT_LOCATED(""));
    return MParts[0].GetElement(0).MVariableName;
}

bool CreateVar::SetFixedStringWidth(const Jovstat::TDataset& Dataset)
{
    // Other value types keep whatever MWidth they have, and the result is true on either path.
    if (MValueType != ValueFixedString)
        return true;
    // A plain reference takes the length of its source variable; an expression's width is worked
    // out from its parts.
    if (IsSingleVariableReference())
        MWidth = Dataset.GetFixedStringVariable(GetSingleVariableName()).GetLength();
    else
        MWidth = GetPartsWidth(MParts, Dataset);
    return true;
}

std::int32_t CreateVar::GetNumberOfDecimals(const Jovstat::TDataset& Dataset, std::int32_t& Decimals,
                                            bool& Undetermined) const
{
    Decimals = 0;
    Undetermined = false;
    if (MValueType != ValueNumeric)
        return 0;
    if (MParts.empty())
        return 2;
    GatherDecimals(MParts, Dataset, Decimals, Undetermined);
    // Decimals keeps the raw count while the return value is limited: 4 is returned as 4, but 5 or
    // an undetermined count becomes 2.
    return Undetermined || Decimals > 4 ? 2 : Decimals;
}

double CreateVar::EvaluateNumber(const Jovstat::TDataset& Dataset, std::int32_t CaseIndex) const
{
    return EvaluateParts(MParts, Dataset, CaseIndex);
}

std::string CreateVar::EvaluateFixedString(const Jovstat::TDataset& Dataset, std::int32_t CaseIndex) const
{
    std::string result;
    for (std::size_t i = 0; i < MParts.size(); ++i) {
        const ExpressionPart& part = MParts[i];
        switch (part.MOperator) {
        case OperatorStart:
            // OperatorStart assigns instead of appending, so a second one would discard the text
            // built so far; it is refused.
            if (i != 0)
                throw ExcInfo(2, PALVORO_COMPUTE_LOCATED());
            result = part.GetStringValue(Dataset, CaseIndex);
            break;
        case OperatorPlus: result += part.GetStringValue(Dataset, CaseIndex); break;
        // Text has no subtraction. The error comes when the case is evaluated, after the parts
        // before this one were read.
        case OperatorMinus: throw TextOperatorError(126, "'-'", PALVORO_COMPUTE_LOCATED());
        default: break;
        }
    }
    // Without parts the result is the empty string. Parts AB and + C give ABC.
    return result;
}

TUnicode CreateVar::EvaluateDynamicString(const Jovstat::TDataset& Dataset, std::int32_t CaseIndex) const
{
    // Plus parts are appended as for fixed strings: a text that dropped them would be a wrong
    // value, not a different rule.
    TUnicode result;
    for (std::size_t i = 0; i < MParts.size(); ++i) {
        const ExpressionPart& part = MParts[i];
        switch (part.MOperator) {
        case OperatorStart:
            if (i != 0)
                throw ExcInfo(2, PALVORO_COMPUTE_LOCATED());
            result = TUnicode(DynamicPartText(part, Dataset, CaseIndex));
            break;
        // Joined in the narrow form, in which DynamicPartText delivers its text, and then wrapped
        // again as TUnicode.
        case OperatorPlus: result = TUnicode(result.GetNarrow() + DynamicPartText(part, Dataset, CaseIndex)); break;
        case OperatorMinus: throw TextOperatorError(126, "'-'", PALVORO_COMPUTE_LOCATED());
        default: break;
        }
    }
    return result;
}

Utils::TDate CreateVar::EvaluateDate(const Jovstat::TDataset& Dataset, std::int32_t CaseIndex) const
{
    Utils::TDate result;
    for (std::size_t i = 0; i < MParts.size(); ++i) {
        const ExpressionPart& part = MParts[i];
        switch (part.MOperator) {
        case OperatorStart:
            if (i != 0)
                throw ExcInfo(2, PALVORO_COMPUTE_LOCATED());
            result = part.GetDateValue(Dataset, CaseIndex);
            break;
        // Dates cannot be combined at part level, so a valid date definition has a single start
        // part; without parts the default TDate is returned.
        case OperatorPlus:
        case OperatorMinus: throw DateOperatorError(2, "'+' or '-'", PALVORO_COMPUTE_LOCATED());
        default: break;
        }
    }
    return result;
}

std::string CreateVar::ToString() const { return MName + "=" + PartsToString(MParts); }

} // namespace Computing
