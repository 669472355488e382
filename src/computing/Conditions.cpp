/*
 * Decides for one dataset case whether a condition holds and, if it does, swaps the case's current
 * value for a newly computed one. A CondAssignment asks its ConditionalExpression, which walks its
 * relations; a relation asks either a nested expression or a single Condition, and the Condition
 * fetches both operands through the VarOrValue getters. Macro operands are looked up in the global
 * MacroTable at evaluation time, so DefineMacro has to run before a condition using the name is
 * evaluated, and a later redefinition also changes the outcome of conditions built earlier.
 */
#include "computing/Conditions.h"

#include "jovstat/Dataset.h"

namespace Computing {

std::map<std::string, MacroObject> MacroTable;

VarOrValue::VarOrValue(std::int32_t ValueType, const std::string& MacroName)
    : MIsNull(false), MValueType(ValueType), MIsMacro(true), MMacroName(MacroName)
{
}

const MacroObject& LookupMacro(const std::string& Name)
{
    // find leaves the table alone, where operator[] would insert an entry for an unknown name. A
    // default-built MacroObject has MIsNull true, so a stored macro counts as unknown until that
    // flag is cleared.
    const auto found = MacroTable.find(Name);
    if (found == MacroTable.end() || found->second.MIsNull)
        throw ExcInfo(2, "Reference to unknown macro " + Name);
    return found->second;
}

void DefineMacro(const std::string& Name, const MacroObject& Macro) { MacroTable[Name] = Macro; }

double VarOrValue::GetNumber(const Jovstat::TDataset& Dataset, std::int32_t CaseIndex) const
{
    // The variable flag wins over the macro flag. Reading the macro's field, not calling its
    // getter, keeps a macro from leading on to a variable or another macro.
    if (MIsVariable)
        return Dataset.GetNumericVariable(MVariableName).GetValue(CaseIndex);
    return MIsMacro ? LookupMacro(MMacroName).MNumber : MNumber;
}

std::string VarOrValue::GetString(const Jovstat::TDataset& Dataset, std::int32_t CaseIndex) const
{
    if (MIsVariable)
        return Dataset.GetFixedStringVariable(MVariableName).GetValue(CaseIndex);
    return MIsMacro ? LookupMacro(MMacroName).MText : MText;
}

TUnicode VarOrValue::GetUnicodeString(const Jovstat::TDataset& Dataset, std::int32_t CaseIndex) const
{
    if (MIsVariable)
        return TUnicode(Dataset.GetDynamicStringVariable(MVariableName).GetValue(CaseIndex));
    return MIsMacro ? LookupMacro(MMacroName).MUnicodeText : MUnicodeText;
}

Utils::TDate VarOrValue::GetDate(const Jovstat::TDataset& Dataset, std::int32_t CaseIndex) const
{
    if (MIsVariable)
        return Dataset.GetDateVariable(MVariableName).GetValue(CaseIndex);
    return MIsMacro ? LookupMacro(MMacroName).MDate : MDate;
}

bool VarOrValue::IsComparable(const VarOrValue& Other) const
{
    // Condition::Evaluate relies on this answer: its string branches take a right side that is not
    // of the left's string type to be of the other one.
    switch (MValueType) {
    case ValueNumeric: return Other.MValueType == ValueNumeric;
    case ValueFixedString:
    case ValueDynamicString:
        return Other.MValueType == ValueFixedString || Other.MValueType == ValueDynamicString;
    case ValueDate: return Other.MValueType == ValueDate;
    default: return false;
    }
}

bool Condition::Evaluate(const Jovstat::TDataset& Dataset, std::int32_t CaseIndex) const
{
    // Two null operands do not count as equal; a null on either side makes the test false.
    if (MLeft.MIsNull || MRight.MIsNull || !MLeft.IsComparable(MRight))
        return false;
    switch (MLeft.MValueType) {
    case ValueNumeric: {
        // The comparison is exact: a computed 0.1 + 0.2 does not equal 0.3, and a NaN equals
        // nothing.
        const double left = MLeft.GetNumber(Dataset, CaseIndex);
        return left == MRight.GetNumber(Dataset, CaseIndex);
    }
    case ValueFixedString:
        if (MRight.MValueType == ValueFixedString) {
            const std::string right = MRight.GetString(Dataset, CaseIndex);
            return MLeft.GetString(Dataset, CaseIndex) == right;
        } else {
            // The left operand's type picks the encoding: with a fixed string on the left, the
            // dynamic right side is narrowed to ANSI first.
            const std::string right = Unicode::WideToAnsi(MRight.GetUnicodeString(Dataset, CaseIndex).GetWide());
            return MLeft.GetString(Dataset, CaseIndex) == right;
        }
    case ValueDynamicString:
        if (MRight.MValueType == ValueDynamicString) {
            const TUnicode right = MRight.GetUnicodeString(Dataset, CaseIndex);
            return MLeft.GetUnicodeString(Dataset, CaseIndex).GetNarrow() == right.GetNarrow();
        } else {
            // Here the fixed right side is widened instead, so the left text is compared without
            // loss.
            const std::u16string right = Unicode::AnsiToWide(MRight.GetString(Dataset, CaseIndex));
            return MLeft.GetUnicodeString(Dataset, CaseIndex).GetWide() == right;
        }
    case ValueDate: {
        const Utils::TDate right = MRight.GetDate(Dataset, CaseIndex);
        return MLeft.GetDate(Dataset, CaseIndex) == right;
    }
    default: return false;
    }
}

bool ConditionalRelation::Evaluate(const Jovstat::TDataset& Dataset, std::int32_t CaseIndex) const
{
    return MSubExpression.IsEmpty() ? MCondition.Evaluate(Dataset, CaseIndex)
                                    : MSubExpression.Evaluate(Dataset, CaseIndex);
}

bool ConditionalExpression::IsEmpty() const { return MRelations.empty(); }

bool ConditionalExpression::Evaluate(const Jovstat::TDataset& Dataset, std::int32_t CaseIndex) const
{
    // The running result is combined in list order: true Or false And false gives (true Or false)
    // And false, which is false, where a tighter And would give true.
    bool result = true;
    for (const ConditionalRelation& relation : MRelations) {
        switch (relation.MConnector) {
        case ConnectorFirst: result = relation.Evaluate(Dataset, CaseIndex); break;
        case ConnectorAnd: {
            // Evaluated before combining, because result && relation.Evaluate(...) would skip the
            // call once result is false and hide an unknown macro in that term.
            const bool value = relation.Evaluate(Dataset, CaseIndex);
            result = result && value;
            break;
        }
        case ConnectorOr: {
            const bool value = relation.Evaluate(Dataset, CaseIndex);
            result = result || value;
            break;
        }
        default: break;
        }
    }
    return result;
}

double CondAssignment::ApplyToNumber(double Current, const Jovstat::TDataset& Dataset, std::int32_t CaseIndex) const
{
    // The IsEmpty test is needed because an empty expression evaluates to true; without it an
    // assignment with no condition would replace every value. The definition is evaluated only
    // when the condition holds, so its errors surface only for such cases.
    if (MCondition.IsEmpty() || !MCondition.Evaluate(Dataset, CaseIndex))
        return Current;
    return MDefinition.EvaluateNumber(Dataset, CaseIndex);
}

std::string CondAssignment::ApplyToFixedString(const std::string& Current, const Jovstat::TDataset& Dataset,
                                               std::int32_t CaseIndex) const
{
    if (MCondition.IsEmpty() || !MCondition.Evaluate(Dataset, CaseIndex))
        return Current;
    return MDefinition.EvaluateFixedString(Dataset, CaseIndex);
}

TUnicode CondAssignment::ApplyToDynamicString(const TUnicode& Current, const Jovstat::TDataset& Dataset,
                                              std::int32_t CaseIndex) const
{
    if (MCondition.IsEmpty() || !MCondition.Evaluate(Dataset, CaseIndex))
        return Current;
    return MDefinition.EvaluateDynamicString(Dataset, CaseIndex);
}

Utils::TDate CondAssignment::ApplyToDate(const Utils::TDate& Current, const Jovstat::TDataset& Dataset,
                                         std::int32_t CaseIndex) const
{
    if (MCondition.IsEmpty() || !MCondition.Evaluate(Dataset, CaseIndex))
        return Current;
    return MDefinition.EvaluateDate(Dataset, CaseIndex);
}

} // namespace Computing
