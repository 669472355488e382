#pragma once
// The condition half of the compute language: operands (constants, dataset variables, macros),
// equality tests joined by And and Or strictly from left to right, and conditional assignments
// that replace a case's value by a definition's when their condition holds.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "computing/Computing.h"

namespace Computing {

class VarOrValue {
public:
    VarOrValue() = default;
    // A reference to the macro of that name.
    VarOrValue(std::int32_t ValueType, const std::string& MacroName);

    double GetNumber(const Jovstat::TDataset& Dataset, std::int32_t CaseIndex) const;
    std::string GetString(const Jovstat::TDataset& Dataset, std::int32_t CaseIndex) const;
    TUnicode GetUnicodeString(const Jovstat::TDataset& Dataset, std::int32_t CaseIndex) const;
    Utils::TDate GetDate(const Jovstat::TDataset& Dataset, std::int32_t CaseIndex) const;
    // Whether this operand, as the left side, compares with Other as the right side.
    bool IsComparable(const VarOrValue& Other) const;

    bool MIsNull = true;
    std::int32_t MValueType = ValueNumeric;
    bool MIsVariable = false;
    bool MIsMacro = false;
    std::string MVariableName;
    std::string MMacroName;
    double MNumber = 0.0;
    std::string MText;
    TUnicode MUnicodeText;
    Utils::TDate MDate;
};

// A macro's value, in the constant fields; used as a constant whichever getter asks.
class MacroObject : public VarOrValue {};

// Macro name (byte for byte) to value.
extern std::map<std::string, MacroObject> MacroTable;

// ExcInfo code 2 "Reference to unknown macro NAME" when the table has none of the name, or
// only a null one.
const MacroObject& LookupMacro(const std::string& Name);
// Adds or replaces a macro.
void DefineMacro(const std::string& Name, const MacroObject& Macro);

// An equality test.
class Condition {
public:
    bool Evaluate(const Jovstat::TDataset& Dataset, std::int32_t CaseIndex) const;

    VarOrValue MLeft;
    VarOrValue MRight;
    std::int32_t MCarried = 0;
};

class ConditionalRelation;

class ConditionalExpression {
public:
    bool IsEmpty() const;
    // True when empty. Every connected term is evaluated; And and Or bind alike.
    bool Evaluate(const Jovstat::TDataset& Dataset, std::int32_t CaseIndex) const;

    std::vector<ConditionalRelation> MRelations;
};

enum TConnector : std::int32_t { ConnectorFirst = 1, ConnectorAnd = 2, ConnectorOr = 3 };

class ConditionalRelation {
public:
    bool Evaluate(const Jovstat::TDataset& Dataset, std::int32_t CaseIndex) const;

    std::int32_t MCarried = 0;
    std::int32_t MConnector = ConnectorFirst;
    Condition MCondition;
    // When not empty the term stands for it.
    ConditionalExpression MSubExpression;
};

class CondAssignment {
public:
    double ApplyToNumber(double Current, const Jovstat::TDataset& Dataset, std::int32_t CaseIndex) const;
    std::string ApplyToFixedString(const std::string& Current, const Jovstat::TDataset& Dataset,
                                   std::int32_t CaseIndex) const;
    TUnicode ApplyToDynamicString(const TUnicode& Current, const Jovstat::TDataset& Dataset,
                                  std::int32_t CaseIndex) const;
    Utils::TDate ApplyToDate(const Utils::TDate& Current, const Jovstat::TDataset& Dataset,
                             std::int32_t CaseIndex) const;

    CreateVar MDefinition;
    ConditionalExpression MCondition;
    std::string MText;
};

} // namespace Computing
