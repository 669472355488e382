#include <utility>
#include <vector>

#include "computing/Computing.h"
#include "jovstat/Dataset.h"
#include "platform/AsciiCase.h"

namespace Computing {

namespace {

const char* const KindNames[] = {"numeric", "fixed string", "dynamic string", "date"};

// A variable that stands alone in a part of a dynamic-string expression: a fixed or a dynamic
// string.
constexpr int ReadsAnyText = -1;

// Every variable an expression names, in its brackets and its functions' arguments too, with the
// kind it is read as: an expression reads numbers, texts (from fixed strings; in a dynamic-string
// expression a part that is one variable also from a dynamic string) or dates as its kind says,
// a function's argument reads numbers.
void NamedVariables(const TParts& Parts, int Reads, std::vector<std::pair<std::string, int>>& Names)
{
    const int nested = Reads == ValueDynamicString ? ValueFixedString : Reads;
    for (const ExpressionPart& part : Parts)
        for (const ExpressionElement& element : part.MElements) {
            if (element.MKind == KindVariable)
                Names.emplace_back(element.MVariableName, Reads == ValueDynamicString &&
                                                                  part.MElements.size() == 1 &&
                                                                  element.MOperator == OperatorIs
                                                              ? ReadsAnyText
                                                              : nested);
            else if (element.MKind == KindSubExpression)
                NamedVariables(element.MSubExpression, nested, Names);
            else if (element.MKind == KindFunction)
                for (const FunctionParameter& argument : element.MParameters)
                    NamedVariables(argument.MParts, ValueNumeric, Names);
        }
}

// The first thing a text or date expression asks that its kind cannot do, as the evaluators
// refuse it; empty for a numeric one.
std::string OperatorMismatch(const TParts& Parts, std::int32_t Type)
{
    if (Type != ValueFixedString && Type != ValueDynamicString && Type != ValueDate)
        return std::string();
    const bool date = Type == ValueDate;
    for (const ExpressionPart& part : Parts) {
        // A date takes no sign and no second part; a text takes '+' only.
        if (date ? part.MOperator != OperatorStart : part.MOperator == OperatorMinus)
            return date ? DateOperatorText("'+' or '-'") : TextOperatorText("'-'");
        if (part.MElements.size() != 1)
            return date ? DateOperatorText("'*' or '/'") : TextOperatorText("'*' or '/'");
        const ExpressionElement& element = part.MElements[0];
        if (element.MKind == KindFunction)
            return FunctionInTextText;
        if (element.MKind == KindSubExpression)
            if (std::string refusal = OperatorMismatch(element.MSubExpression, Type); !refusal.empty())
                return refusal;
    }
    return std::string();
}

} // namespace

std::string DefinitionRefusal(const CreateVar& Definition, std::int32_t Type, const TKindLookup& Lookup)
{
    if (Definition.NamesItself())
        return "The computed variable '" + Definition.MName + "' refers to itself.";
    // The dataset would refuse the new variable at the first case (in any letter case).
    if (const std::optional<TVariableKind> taken = Lookup(Definition.MName))
        return "the dataset already holds a variable named '" + taken->Name +
               "'; a computed variable takes a name of its own";
    std::vector<std::pair<std::string, int>> names;
    NamedVariables(Definition.MParts, Type, names);
    for (const auto& named : names)
        if (!Lookup(named.first))
            return "the definition names the variable '" + named.first + "', which the dataset does not hold";
    if (std::string mismatch = KindMismatch(Definition, Type, Lookup); !mismatch.empty())
        return mismatch;
    return OperatorMismatch(Definition.MParts, Type);
}

std::string KindMismatch(const CreateVar& Definition, std::int32_t Type, const TKindLookup& Lookup)
{
    if (Type < 0 || Type > 3)
        return std::string();
    const bool single = Definition.IsSingleVariableReference();
    std::vector<std::pair<std::string, int>> names;
    NamedVariables(Definition.MParts, Type, names);
    for (const auto& [name, readsAs] : names) {
        const std::optional<TVariableKind> found = Lookup(name);
        if (!found)
            continue;
        const int reads = single ? Type : readsAs;
        const int kind = found->Kind;
        if (kind == reads || kind < 0 || kind > 3 ||
            (reads == ReadsAnyText && (kind == ValueFixedString || kind == ValueDynamicString)))
            continue;
        if (single)
            return "the computed variable " + Definition.MName + " is " + KindNames[Type] + ", but " + found->Name +
                   " is a " + KindNames[kind] + " variable: give --type " + std::to_string(kind) +
                   " after this --compute";
        static const char* const readAs[] = {"a number", "a fixed-string text", "", "a date"};
        return "the expression reads " + found->Name + " as " + (reads == ReadsAnyText ? "a text" : readAs[reads]) +
               ", but it is a " + KindNames[kind] + " variable";
    }
    return std::string();
}

TKindLookup DatasetKinds(const Jovstat::TDataset& Dataset)
{
    return [&Dataset](const std::string& Name) -> std::optional<TVariableKind> {
        for (std::int32_t i = 0; i < Dataset.GetVariableCount(); ++i) {
            const std::string stored = Dataset.GetVariable(i).GetName();
            if (platform::EqualsIgnoringAsciiCase(stored, Name))
                return TVariableKind{Dataset.GetVariableType(i), stored};
        }
        return std::nullopt;
    };
}

} // namespace Computing
