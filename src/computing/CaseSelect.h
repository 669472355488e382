#pragma once
// Case selection: a condition text such as "AGE >= 18 And (SEX = 1 Or REGION = 'North', 'South')"
// interpreted against one statistics dataset into a tree of terms, and evaluated for each case.
// Terms are combined strictly from left to right, without precedence, and each after the first
// follows its And or Or (a word after a blank, a ")" or a value's closing quote). A text is read
// whole or refused: a number is one token with its exponent, a quoted value ends at its closing
// quote ('A'-'M' is a range of texts), a number is never compared with a date. Parse errors are
// ExcInfo with the codes of TErrorCode and a message naming the term or text at fault. The text
// written back reads again as the same terms.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "computing/ExcInfo.h"

namespace Jovstat {
class TDataset;
}

namespace CaseSelect {

enum TErrorCode : std::int32_t {
    ErrNone = 0,
    ErrVoid = 1,
    ErrUnknownOperator = 2,
    ErrUnexpectedOperator = 3,
    ErrMissingExpression = 4,
    ErrNonNumeric = 5,
    ErrNoVariable = 6,
    ErrNoValues = 7,
    ErrMissingLogicalExpression = 8,
    ErrMissingOperator = 9,
    ErrMisplacedLogicalExpression = 10,
    ErrLeftConstant = 11,
    ErrRightVariable = 12,
    ErrUnexpectedCharacter = 13,
    ErrIntervalNotValidForOperator = 14,
    ErrUnmatchedParenthesis = 15,
    ErrMissingQuote = 16,
    ErrAlphavalueInMumvar = 17,
    ErrNumvalueInAlphavar = 18
};

// Operators: 1 "=", 2 "<>", 3 "<", 4 "<=", 5 ">", 6 ">="; 0 is none.
// Connectors: 1 the first term, 2 And, 3 Or.
std::string OperatorText(std::int32_t Operator);
bool CompareNumbers(double X, std::int32_t Operator, double Y);
// Case-sensitive, by unsigned bytes, a prefix first.
bool CompareTexts(const std::string& S, std::int32_t Operator, const std::string& T);

// One value test of a variable: a number, a number range or a text (a range when HighText is
// not empty).
struct simpleRel {
    simpleRel(double Number, std::int32_t AOperator);
    simpleRel(double Low, std::int32_t AOperator, double High);
    simpleRel(const std::string& Low, std::int32_t AOperator, const std::string& High);

    bool Test(double X) const;
    // Without regard to ASCII letter case.
    bool Test(const std::string& X) const;

    std::int32_t Operator;
    bool Numeric;
    bool Range;
    double LowNumber;
    double HighNumber;
    std::string LowText;
    std::string HighText;
};

// One variable compared with a list of value tests (kind 0) or with a second variable (kind 1).
class VarRelation {
public:
    VarRelation();
    VarRelation(Jovstat::TDataset* Dataset, const std::string& VarName, bool IsNumeric,
                const std::vector<simpleRel>& Tests);
    VarRelation(Jovstat::TDataset* Dataset, const std::string& VarName, const std::string& SecondVarName,
                std::int32_t Operator);

    bool Evaluate(std::int32_t CaseIndex) const;
    std::string GetText() const;

    std::int32_t GetKind() const { return MKind; }
    const std::string& GetVarName() const { return MVarName; }
    const std::string& GetSecondVarName() const { return MSecondVarName; }
    std::int32_t GetOperator() const { return MOperator; }
    std::int32_t GetVarIndex() const { return MVarIndex; }
    const std::vector<simpleRel>& GetTests() const { return MTests; }
    bool IsNumeric() const { return MIsNumeric; }

private:
    // The value of a string or date variable as UTF-8 text (a date as YYYY-MM-DD); false for a
    // date without a value.
    bool ReadText(std::int32_t Index, const std::string& Name, std::int32_t CaseIndex, std::string& Text) const;
    // The system-missing value when the second variable has no number.
    double SecondAsNumber(std::int32_t CaseIndex) const;
    // False when the second variable has no value.
    bool SecondAsText(std::int32_t CaseIndex, std::string& Text) const;

    Jovstat::TDataset* MDataset = nullptr;
    std::int32_t MKind = 0;
    std::string MVarName;
    std::string MSecondVarName;
    std::int32_t MOperator = 0;
    std::int32_t MVarIndex = -1;
    std::int32_t MSecondVarIndex = -1;
    std::vector<simpleRel> MTests;
    bool MIsNumeric = false;
    bool MSecondIsNumeric = false;
    double MMissing;
};

class Expression;

// One term: a variable relation or a parenthesised sub-expression, with its connector.
class Relation {
public:
    Relation(std::int32_t Connector, const VarRelation& Var);
    Relation(std::int32_t Connector, const Expression& Sub);
    Relation(const Relation& Other);
    Relation& operator=(const Relation& Other);
    Relation(Relation&&) noexcept;
    Relation& operator=(Relation&&) noexcept;
    ~Relation();

    bool Evaluate(std::int32_t CaseIndex) const;
    std::string GetText() const;

    std::int32_t GetKind() const { return MKind; }
    std::int32_t GetConnector() const { return MConnector; }
    const VarRelation& GetVarRelation() const { return MVar; }
    const Expression* GetSubExpression() const { return MSub.get(); }

private:
    std::int32_t MKind;
    std::int32_t MConnector;
    VarRelation MVar;
    std::unique_ptr<Expression> MSub;
};

class Expression {
public:
    Expression() = default;
    // Raises ExcInfo code 2 for a null dataset, and the parse errors of Interpret.
    Expression(Jovstat::TDataset* Dataset, const std::string& Text);

    // Appends the terms of the condition; every failure raises ExcInfo.
    bool Interpret(const std::string& Text);
    bool Evaluate(std::int32_t CaseIndex) const;
    std::string GetText() const;

    Jovstat::TDataset* GetDataset() const { return MDataset; }
    const std::vector<Relation>& GetTerms() const { return MTerms; }

private:
    // Steps after the enclosing parentheses are gone; Depth counts the groups around Scan.
    void InterpretScan(const std::string& Scan, std::int32_t Depth);

    Jovstat::TDataset* MDataset = nullptr;
    std::vector<Relation> MTerms;
};

// ExcInfo ErrMissingExpression for a condition of white space only, which Interpret refuses
// first; for callers that take an empty text for no selection at all.
void CheckNotEmpty(const std::string& Text);

// One relation's text: variable, operator, values.
VarRelation ParseRelation(Jovstat::TDataset* Dataset, const std::string& Text);

// Scanning helpers. FindGroupEnd gives the length of the parenthesised group at the start of the
// text (0 when it never closes) and the group's text.
std::int32_t FindGroupEnd(const std::string& Text, std::string& Group);
// Whether the keyword starts at Position, without regard to case, and no name character follows.
bool MatchKeyword(const std::string& Text, const std::string& Keyword, std::size_t Position);
// Whether Position starts a word: the start, or after white space or ")".
bool IsWordStart(const std::string& Text, std::size_t Position);
bool IsNameChar(char C);

// What an exporter holds: the selection text, its interpretation, and per case whether the case
// is selected. State 0 selects every case, 1 has a text waiting for Interpret, 2 evaluates.
class CaseSelection {
public:
    void Clear();
    bool SetText(const std::string& Text);
    void Interpret();
    void Interpret(const std::string& Text);
    bool IsSelected(std::int32_t CaseIndex) const;
    std::string GetExpressionText() const;

    std::int32_t GetState() const { return MState; }
    bool IsActive() const { return MActive; }
    const std::string& GetText() const { return MText; }
    const std::string& GetInterpretedText() const { return MInterpretedText; }

    // Bound by the owner before Interpret; Clear unbinds it.
    Jovstat::TDataset* Dataset = nullptr;

private:
    std::int32_t MState = 0;
    bool MActive = false;
    Expression MExpression;
    std::string MText;
    std::string MInterpretedText;
};

} // namespace CaseSelect
