#pragma once
// The compute language's expressions: a sum of parts, each a product of elements, each element
// a constant, a variable, a math function or a bracketed sub-expression. Precedence lives in the
// structure. Evaluated for one case of a statistics dataset as a number, a text or a date;
// written back as text; read from text by ParseDefinition.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "computing/ExcInfo.h"
#include "core/Date.h"
#include "core/Unicode.h"
#include "jovstat/Variable.h"

namespace Jovstat {
class TDataset;
}

namespace Computing {

using TUnicode = Unicode::TUnicode;

// Value types, numbered as the dataset's variable kinds.
enum TValueType : std::int32_t { ValueNumeric = 0, ValueFixedString = 1, ValueDynamicString = 2, ValueDate = 3 };
// How a part joins its sum.
enum TAdditiveOperator : std::int32_t { OperatorStart = 0, OperatorPlus = 1, OperatorMinus = 2 };
// How an element joins its product.
enum TMultiplicativeOperator : std::int32_t { OperatorIs = 0, OperatorMultiply = 1, OperatorDivide = 2 };
enum TElementKind : std::int32_t { KindConstant = 0, KindVariable = 1, KindFunction = 2, KindSubExpression = 3 };

// Function numbers of the math-function list.
enum TFunctionNumber : std::int32_t {
    FunctionNone = 0,
    FunctionAbs = 1,
    FunctionIntPart = 2,
    FunctionDecPart = 3,
    FunctionExp = 4,
    FunctionLog = 5,
    FunctionLog10 = 6,
    FunctionSquare = 7,
    FunctionSquareRoot = 8,
    FunctionPercent = 9
};

class ExpressionPart;
class FunctionParameter;

// The form a text value takes: a fixed string's bytes in the ANSI code page, or a dynamic
// string's UTF-8.
enum TTextForm : std::int32_t { TextAnsi = 0, TextUTF8 = 1 };

class ExpressionElement {
public:
    double GetNumericValue(const Jovstat::TDataset& Dataset, std::int32_t CaseIndex) const;
    std::string GetStringValue(const Jovstat::TDataset& Dataset, std::int32_t CaseIndex,
                               TTextForm Form = TextAnsi) const;
    Utils::TDate GetDateValue(const Jovstat::TDataset& Dataset, std::int32_t CaseIndex) const;
    std::int32_t GetWidth(const Jovstat::TDataset& Dataset) const;
    std::string ToString() const;

    std::int32_t MValueType = ValueNumeric;
    std::int32_t MOperator = OperatorIs;
    std::int32_t MKind = KindConstant;
    std::string MVariableName;
    std::vector<ExpressionPart> MSubExpression;
    std::int32_t MFunction = FunctionNone;
    std::vector<FunctionParameter> MParameters;
    double MNumber = 0.0;
    std::string MText;
    TUnicode MUnicodeText;
    Utils::TDate MDate;
};

class ExpressionPart {
public:
    // ExcInfo code 2 "vector out of bounds" past the last element.
    const ExpressionElement& GetElement(std::size_t Index) const;
    double GetNumericValue(const Jovstat::TDataset& Dataset, std::int32_t CaseIndex) const;
    std::string GetStringValue(const Jovstat::TDataset& Dataset, std::int32_t CaseIndex,
                               TTextForm Form = TextAnsi) const;
    Utils::TDate GetDateValue(const Jovstat::TDataset& Dataset, std::int32_t CaseIndex) const;
    std::int32_t GetWidth(const Jovstat::TDataset& Dataset) const;
    std::string ToString() const;

    std::int32_t MOperator = OperatorStart;
    std::vector<ExpressionElement> MElements;
};

// One function argument, itself a whole expression.
class FunctionParameter {
public:
    std::vector<ExpressionPart> MParts;
};

using TParts = std::vector<ExpressionPart>;

// One entry of the math-function list.
class FunctionRef {
public:
    void Set(const std::string& Name, std::int32_t Number);
    // ExcInfo code 2 "Uninitialized mathfunctionlist" before Set.
    std::int32_t GetNumber() const;
    const std::string& GetName() const;
    bool IsInitialized() const { return MInitialized; }

private:
    bool MInitialized = false;
    std::string MName;
    std::int32_t MNumber = 0;
};

// Upper-case function name to entry; filled on first use.
extern std::map<std::string, FunctionRef> MathFunctionList;

// The character classes of the language's text.
extern const char* const QuoteCharacters;
extern const char* const AndWord;
extern const char* const OrWord;
extern const char* const ParameterSeparator;
extern const char* const MinusSign;
extern const char* const NumberCharacters;
extern const char* const Letters;
extern const char* const NameCharacters;
extern const char* const LettersAndDigits;

void InitMathFunctionList();
// The display name of the function of that number, or "" when none has it.
std::string GetFunctionName(std::int32_t Number);
// The list's entry of a name in any ASCII letter case, or null.
const FunctionRef* FindFunction(const std::string& Name);
std::int32_t GetNumberOfParameters(std::int32_t Number);
// The functions as such; a result that is not finite is system-missing (Percent by zero, Log of
// zero, Exp overflow), since callers test results only for system-missing.
double EvaluateMathFunction(std::int32_t Number, double X, double Y);

// What a text or date definition asks that the value type cannot do, as one sentence.
std::string TextOperatorText(const char* Operators);
std::string DateOperatorText(const char* Operators);
extern const char* const FunctionInTextText;
// The refusals of a text or date definition at evaluation: the sentences above followed by the
// located form Located.
ExcInfo TextOperatorError(std::int32_t Code, const char* Operators, const std::string& Located);
ExcInfo DateOperatorError(std::int32_t Code, const char* Operators, const std::string& Located);
ExcInfo FunctionInTextError(const std::string& Located);

double EvaluateParts(const TParts& Parts, const Jovstat::TDataset& Dataset, std::int32_t CaseIndex);
double EvaluateFunction(const Jovstat::TDataset& Dataset, std::int32_t CaseIndex, std::int32_t Number,
                        const std::vector<FunctionParameter>& Arguments);
std::int32_t GetPartsWidth(const TParts& Parts, const Jovstat::TDataset& Dataset);
std::string PartsToString(const TParts& Parts);

// Jovstat::TCategories copies only by assignment; the definitions and recodes copy by value.
class TCategoriesValue : public Jovstat::TCategories {
public:
    TCategoriesValue() = default;
    TCategoriesValue(const TCategoriesValue& Other) : Jovstat::TCategories() { Jovstat::TCategories::operator=(Other); }
    TCategoriesValue& operator=(const TCategoriesValue& Other)
    {
        if (this != &Other)
            Jovstat::TCategories::operator=(Other);
        return *this;
    }
    TCategoriesValue& operator=(const Jovstat::TCategories& Other)
    {
        if (this != &Other)
            Jovstat::TCategories::operator=(Other);
        return *this;
    }
};

// The definition of one computed variable: name, label, value type and the expression.
class CreateVar {
public:
    CreateVar() { Clear(); }

    void Clear();
    // The expression is one variable and nothing else (no sign, no brackets): the new variable
    // is then a copy that takes over the variable's description.
    bool IsSingleVariableReference() const;
    // Whether the expression names the variable it defines, whose value it would then need.
    bool NamesItself() const;
    std::string GetSingleVariableName() const;
    bool SetFixedStringWidth(const Jovstat::TDataset& Dataset);
    std::int32_t GetNumberOfDecimals(const Jovstat::TDataset& Dataset, std::int32_t& Decimals,
                                     bool& Undetermined) const;
    double EvaluateNumber(const Jovstat::TDataset& Dataset, std::int32_t CaseIndex) const;
    std::string EvaluateFixedString(const Jovstat::TDataset& Dataset, std::int32_t CaseIndex) const;
    TUnicode EvaluateDynamicString(const Jovstat::TDataset& Dataset, std::int32_t CaseIndex) const;
    Utils::TDate EvaluateDate(const Jovstat::TDataset& Dataset, std::int32_t CaseIndex) const;
    std::string ToString() const;

    std::string MName;
    std::string MLabel;
    std::int32_t MValueType = ValueNumeric;
    std::int32_t MMeasureLevel = 0;
    TParts MParts;
    TCategoriesValue MCategories;
    std::int32_t MWidth = 0;
};

// Reads "NAME=expression" for a definition of the value type (0 to 3): numbers as the text form
// writes them, functions by name in any letter case with their argument counts, text and date
// constants in single or double quotes ('ab', '2009-03-19'; a doubled quote stands for one).
// Every failure is ExcInfo code 2 "At position N: expected ...", N 0-based.
CreateVar ParseDefinition(const std::string& Text, std::int32_t ValueType);
// The expression alone, as read after the "=".
TParts ParseExpression(const std::string& Text, std::int32_t ValueType);

// A stored variable as a definition would read it: its kind (a TValueType; a number outside
// them agrees with every reading) and its name as the dataset spells it.
struct TVariableKind {
    std::int32_t Kind = ValueNumeric;
    std::string Name;
};
// The variable a name in a definition means, by ASCII letter case; none when there is no such
// variable (KindMismatch passes it over; DefinitionRefusal refuses it).
using TKindLookup = std::function<std::optional<TVariableKind>(const std::string& Name)>;
// A definition of the value type (0 to 3) that reads a variable as a kind it is not fails deep
// in the evaluators, naming neither: empty when the kinds agree, else one sentence saying which
// variable and what is allowed. A definition that is one variable is a copy, so its type must be
// that variable's kind (the sentence then names the "--type" the tools take); in any other
// expression each variable must be of the kind it is read as.
std::string KindMismatch(const CreateVar& Definition, std::int32_t Type, const TKindLookup& Lookup);
// The lookup over a statistics dataset's stored variables.
TKindLookup DatasetKinds(const Jovstat::TDataset& Dataset);
// Whether a definition of the value type (0 to 3) can be computed over the variables Lookup
// knows, checked before any value is asked for: empty when it can, else one sentence. It is
// refused when it names itself, takes the name of a variable Lookup knows, names a variable
// Lookup does not know, reads a variable as a kind it is not (KindMismatch), or combines values
// its kind cannot combine (texts with '-', '*' or '/', dates with any operator, a function in a
// text or a date): each would fail at the first case, deep in an export, naming a source line.
std::string DefinitionRefusal(const CreateVar& Definition, std::int32_t Type, const TKindLookup& Lookup);

} // namespace Computing
