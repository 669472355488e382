#include "computing/CaseSelect.h"

#include <cstring>

#include "core/Date.h"
#include "core/StringUtils.h"
#include "core/TypeConversion.h"
#include "core/Unicode.h"
#include "jovstat/Dataset.h"
#include "platform/AsciiCase.h"

namespace CaseSelect {

namespace {

const char* const NotOpened = "Dataset is not opened yet";

bool IsQuoteChar(char C) { return C == '\'' || C == '"'; }



// -1, 0 or 1 over unsigned bytes, a prefix first; with Fold, ASCII letters compare upper-cased.
int CompareBytes(const std::string& S, const std::string& T, bool Fold)
{
    const std::size_t common = S.size() < T.size() ? S.size() : T.size();
    for (std::size_t i = 0; i < common; ++i) {
        const auto a = static_cast<unsigned char>(Fold ? platform::AsciiUpper(S[i]) : S[i]);
        const auto b = static_cast<unsigned char>(Fold ? platform::AsciiUpper(T[i]) : T[i]);
        if (a != b)
            return a < b ? -1 : 1;
    }
    return S.size() == T.size() ? 0 : (S.size() < T.size() ? -1 : 1);
}

// The six operators over a three-way comparison.
bool Decide(int Order, std::int32_t Operator)
{
    switch (Operator) {
    case 1: return Order == 0;
    case 2: return Order != 0;
    case 3: return Order < 0;
    case 4: return Order <= 0;
    case 5: return Order > 0;
    case 6: return Order >= 0;
    default: return false;
    }
}

// A range test: "=" inside, "<>" outside, every other operator false.
bool DecideRange(int FromLow, int FromHigh, std::int32_t Operator)
{
    if (Operator == 1)
        return FromLow >= 0 && FromHigh <= 0;
    if (Operator == 2)
        return FromLow < 0 || FromHigh > 0;
    return false;
}

// The six operators as plain comparisons of numbers: a NaN satisfies none but "<>".
bool DecideNumbers(double X, std::int32_t Operator, double Y)
{
    switch (Operator) {
    case 1: return X == Y;
    case 2: return X != Y;
    case 3: return X < Y;
    case 4: return X <= Y;
    case 5: return X > Y;
    case 6: return X >= Y;
    default: return false;
    }
}

// As DecideRange; "outside" is the negation of "inside", so a NaN lies outside every range.
bool DecideNumberRange(double X, double Low, double High, std::int32_t Operator)
{
    const bool inside = Low <= X && X <= High;
    if (Operator == 1)
        return inside;
    if (Operator == 2)
        return !inside;
    return false;
}

// Every comma separates; each piece trimmed; an empty text gives one empty piece.
std::vector<std::string> SplitAtCommas(const std::string& Text)
{
    std::vector<std::string> pieces;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = Text.find(',', start);
        pieces.push_back(TrimWhiteSpace(Text.substr(start, comma == std::string::npos ? std::string::npos : comma - start)));
        if (comma == std::string::npos)
            return pieces;
        start = comma + 1;
    }
}

// Deeper parentheses would only exhaust the stack of the recursive reader and evaluator.
constexpr std::int32_t MaxNesting = 200;

// A piece of the user's text as messages quote it: at most 40 characters.
std::string Quoted(const std::string& Text)
{
    return "'" + (Text.size() > 40 ? Text.substr(0, 40) + "..." : Text) + "'";
}

// A value that is no number, number range or text; an empty piece is a missing value.
ExcInfo Unreadable(const std::string& Piece, const std::string& Term)
{
    if (Piece.empty())
        return ExcInfo(ErrVoid, "Unable to interpret case selection: a value is missing in the term " + Quoted(Term) +
                                    ".");
    return ExcInfo(ErrVoid, "Unable to interpret case selection: " + Quoted(Piece) +
                                " is not a number or a number range (such as 1-5) in the term " + Quoted(Term) + ".");
}

bool IsBlank(char C) { return C == ' ' || C == '\t' || C == '\n' || C == '\v' || C == '\f' || C == '\r'; }

bool IsDigit(char C) { return C >= '0' && C <= '9'; }

// The end of the number that starts at From: a sign, digits with at most one point, and an
// exponent with its own sign; From when no number starts there.
std::size_t NumberEnd(const std::string& Text, std::size_t From)
{
    std::size_t i = From;
    if (i < Text.size() && (Text[i] == '-' || Text[i] == '+'))
        ++i;
    std::size_t digits = 0;
    for (; i < Text.size() && IsDigit(Text[i]); ++i)
        ++digits;
    if (i < Text.size() && Text[i] == '.')
        for (++i; i < Text.size() && IsDigit(Text[i]); ++i)
            ++digits;
    if (digits == 0)
        return From;
    if (i < Text.size() && (Text[i] == 'e' || Text[i] == 'E')) {
        std::size_t e = i + 1;
        if (e < Text.size() && (Text[e] == '-' || Text[e] == '+'))
            ++e;
        if (e < Text.size() && IsDigit(Text[e]))
            for (i = e; i < Text.size() && IsDigit(Text[i]); ++i) {
            }
    }
    return i;
}

// The first operator outside quotes, its code and its length; npos when there is none. An
// operator inside a quoted text ('a<=b') is part of the text.
std::size_t FindOperator(const std::string& Text, std::int32_t& Code, std::size_t& Length)
{
    char quote = 0;
    for (std::size_t i = 0; i < Text.size(); ++i) {
        const char c = Text[i];
        if (quote) {
            if (c == quote)
                quote = 0;
            continue;
        }
        if (IsQuoteChar(c)) {
            quote = c;
            continue;
        }
        if (c != '<' && c != '>' && c != '=')
            continue;
        const char next = i + 1 < Text.size() ? Text[i + 1] : '\0';
        Length = 2;
        if (c == '<' && next == '=')
            Code = 4;
        else if (c == '>' && next == '=')
            Code = 6;
        else if (c == '<' && next == '>')
            Code = 2;
        else {
            Length = 1;
            Code = c == '=' ? 1 : (c == '<' ? 3 : 5);
        }
        return i;
    }
    return std::string::npos;
}

// One text value of a term: a text, or a range of two quoted texts; Written as the term has it.
struct TTextValue {
    std::string Low;
    std::string High;
    bool Range = false;
    std::string Written;
};

// The quoted text at From (a quote character), a doubled quote standing for one; End after its
// closing quote, npos when it never closes.
std::string ReadQuoted(const std::string& Text, std::size_t From, std::size_t& End)
{
    const char quote = Text[From];
    std::string value;
    for (std::size_t i = From + 1; i < Text.size(); ++i) {
        if (Text[i] == quote) {
            if (i + 1 < Text.size() && Text[i + 1] == quote) {
                value += quote;
                ++i;
                continue;
            }
            End = i + 1;
            return value;
        }
        value += Text[i];
    }
    End = std::string::npos;
    return value;
}

std::size_t SkipBlanks(const std::string& Text, std::size_t From)
{
    while (From < Text.size() && IsBlank(Text[From]))
        ++From;
    return From;
}

// The values of a text variable's term, separated by commas outside quotes: each a text as it
// stands, a quoted text, or a range 'LOW'-'HIGH'. A quote that is not a quoted value's own
// closing one would make the value compared another text than written ('abc' 'def' would be
// abc' 'def), so it is refused where it stands; as a number's are, an empty value is refused
// but after a last comma.
std::vector<TTextValue> ReadTextValues(const std::string& Values, const std::string& Term)
{
    std::vector<TTextValue> read;
    std::size_t i = 0;
    for (;;) {
        i = SkipBlanks(Values, i);
        const std::size_t from = i;
        TTextValue value;
        if (i < Values.size() && IsQuoteChar(Values[i])) {
            std::size_t end = 0;
            value.Low = ReadQuoted(Values, i, end);
            if (end != std::string::npos) {
                i = SkipBlanks(Values, end);
                if (i < Values.size() && Values[i] == '-') {
                    const std::size_t high = SkipBlanks(Values, i + 1);
                    if (high < Values.size() && IsQuoteChar(Values[high])) {
                        value.High = ReadQuoted(Values, high, end);
                        value.Range = true;
                        if (end != std::string::npos)
                            i = SkipBlanks(Values, end);
                    }
                }
            }
            if (end == std::string::npos)
                throw ExcInfo(ErrNoValues, "A quote is not closed in the case selection's term " + Quoted(Term) + ".");
            if (i < Values.size() && Values[i] != ',')
                throw ExcInfo(ErrVoid, "Unable to interpret case selection: the value " +
                                           Quoted(TrimWhiteSpace(Values.substr(from, i - from))) +
                                           " goes on after its closing quote, at " + Quoted(Values.substr(i)) +
                                           " (a comma separates values) in the term " + Quoted(Term) + ".");
        } else {
            // "S => abc" would compare with the text "> abc".
            if (i < Values.size() && (Values[i] == '<' || Values[i] == '>' || Values[i] == '='))
                throw ExcInfo(ErrUnexpectedOperator, "A second operator stands at " + Quoted(Values.substr(i)) +
                                                         " in the case selection's term " + Quoted(Term) +
                                                         "; a text that begins with it is written in quotes.");
            while (i < Values.size() && Values[i] != ',') {
                if (IsQuoteChar(Values[i]))
                    throw ExcInfo(ErrVoid, "Unable to interpret case selection: a quote stands inside the value at " +
                                               Quoted(Values.substr(i)) + "; a text in quotes begins with its quote, "
                                               "in the term " + Quoted(Term) + ".");
                ++i;
            }
            value.Low = TrimWhiteSpace(Values.substr(from, i - from));
            if (value.Low.empty()) {
                if (i >= Values.size() && !read.empty())
                    return read;
                throw Unreadable(std::string(), Term);
            }
        }
        value.Written = TrimWhiteSpace(Values.substr(from, i - from));
        read.push_back(value);
        if (i >= Values.size())
            return read;
        ++i;
    }
}

// A downward range selects nothing, and a range compared by another operator than "=" or "<>"
// nothing either: both are refused.
void CheckRange(bool Downward, std::int32_t Operator, const std::string& Written, const std::string& Upward,
                const std::string& Term)
{
    if (Downward)
        throw ExcInfo(ErrVoid, "Unable to interpret case selection: the range " + Quoted(Written) +
                                   " runs from its high bound down; write the low bound first, as " + Quoted(Upward) +
                                   ", in the term " + Quoted(Term) + ".");
    if (Operator != 1 && Operator != 2)
        throw ExcInfo(ErrIntervalNotValidForOperator, "A range such as " + Quoted(Written) +
                                                          " takes '=' (inside) or '<>' (outside) only, in the case "
                                                          "selection's term " + Quoted(Term) + ".");
}

std::string QuotedValue(const std::string& Text)
{
    std::string quoted = "'";
    for (const char c : Text)
        quoted += c == '\'' ? std::string("''") : std::string(1, c);
    return quoted + "'";
}

double ToNumber(const std::string& Text) { return TypeConversion::FromString<double>(Text); }

// A fixed string holds the code page's bytes, the condition's texts and a dynamic string UTF-8:
// compared as they are, "S = 'Æøå'" would find no case that holds it.
std::string FixedAsUTF8(std::string Text)
{
    for (const char c : Text)
        if (static_cast<unsigned char>(c) >= 0x80)
            return Unicode::AnsiToUTF8(Text);
    return Text;
}

bool ReadDigits(const std::string& Text, std::size_t From, std::size_t Count, std::int32_t& Value)
{
    if (From + Count > Text.size())
        return false;
    Value = 0;
    for (std::size_t i = From; i < From + Count; ++i) {
        if (Text[i] < '0' || Text[i] > '9')
            return false;
        Value = Value * 10 + (Text[i] - '0');
    }
    return true;
}

// Whether Text is a date as a date variable's values are written: YYYY-MM-DD, or YYYY-MM and
// YYYY for the dates that hold only those parts. So written, texts sort as the dates do.
bool IsDateText(const std::string& Text)
{
    std::int32_t year = 0, month = 1, day = 1;
    if (!ReadDigits(Text, 0, 4, year) || year < Utils::TDate::GetMinYear() || year > Utils::TDate::GetMaxYear())
        return false;
    if (Text.size() == 4)
        return true;
    if (Text.size() < 7 || Text[4] != '-' || !ReadDigits(Text, 5, 2, month) || month < 1 || month > 12)
        return false;
    if (Text.size() == 7)
        return true;
    return Text.size() == 10 && Text[7] == '-' && ReadDigits(Text, 8, 2, day) &&
           Utils::TDate::IsLegalDate(year, month, day);
}

bool IsNumber(const std::string& Text) { return TypeConversion::IsConvertible<double>(Text); }

// A number the condition writes: one a double holds. A text too small for one reads as 0 (a
// double's underflow), which compares otherwise ('x < 1e-400' would leave out x = 0), as one
// too large for one is refused.
bool IsConditionNumber(const std::string& Text)
{
    if (!IsNumber(Text))
        return false;
    if (ToNumber(Text) != 0)
        return true;
    return Text.find_first_of("123456789") >= Text.find_first_of("eE");
}

} // namespace

std::string OperatorText(std::int32_t Operator)
{
    switch (Operator) {
    case 1: return " = ";
    case 2: return " <> ";
    case 3: return " < ";
    case 4: return " <= ";
    case 5: return " > ";
    case 6: return " >= ";
    default: return " ? ";
    }
}

bool CompareNumbers(double X, std::int32_t Operator, double Y) { return DecideNumbers(X, Operator, Y); }

bool CompareTexts(const std::string& S, std::int32_t Operator, const std::string& T)
{
    return Decide(CompareBytes(S, T, false), Operator);
}

simpleRel::simpleRel(double Number, std::int32_t AOperator)
    : Operator(AOperator), Numeric(true), Range(false), LowNumber(Number), HighNumber(Jovstat::GetSysMiss())
{
}

simpleRel::simpleRel(double Low, std::int32_t AOperator, double High)
    : Operator(AOperator), Numeric(true), Range(true), LowNumber(Low), HighNumber(High)
{
}

simpleRel::simpleRel(const std::string& Low, std::int32_t AOperator, const std::string& High)
    : Operator(AOperator), Numeric(false), Range(!High.empty()), LowNumber(Jovstat::GetSysMiss()),
      HighNumber(Jovstat::GetSysMiss()), LowText(Low), HighText(High)
{
}

bool simpleRel::Test(double X) const
{
    if (Range)
        return DecideNumberRange(X, LowNumber, HighNumber, Operator);
    return DecideNumbers(X, Operator, LowNumber);
}

bool simpleRel::Test(const std::string& X) const
{
    if (Range)
        return DecideRange(CompareBytes(X, LowText, true), CompareBytes(X, HighText, true), Operator);
    return Decide(CompareBytes(X, LowText, true), Operator);
}

VarRelation::VarRelation() : MMissing(Jovstat::GetSysMiss()) {}

VarRelation::VarRelation(Jovstat::TDataset* Dataset, const std::string& VarName, bool IsNumeric,
                         const std::vector<simpleRel>& Tests)
    : MDataset(Dataset), MKind(0), MVarName(VarName), MTests(Tests), MIsNumeric(IsNumeric),
      MMissing(Jovstat::GetSysMiss())
{
    if (!MDataset)
        throw ExcInfo(ErrUnknownOperator, PALVORO_CASESELECT_LOCATED(NotOpened));
    // A stored variable is found once here; a virtual one by name at every case.
    MVarIndex = MDataset->ContainsVirtualVariable(VarName) ? -1 : MDataset->GetVariableIndex(VarName);
}

VarRelation::VarRelation(Jovstat::TDataset* Dataset, const std::string& VarName, const std::string& SecondVarName,
                         std::int32_t Operator)
    : MDataset(Dataset), MKind(1), MVarName(VarName), MSecondVarName(SecondVarName), MOperator(Operator),
      MMissing(Jovstat::GetSysMiss())
{
    if (!MDataset)
        throw ExcInfo(ErrUnknownOperator, PALVORO_CASESELECT_LOCATED(NotOpened));
    MIsNumeric = MDataset->IsNumericVariable(VarName);
    MSecondIsNumeric = MDataset->IsNumericVariable(SecondVarName);
}

bool VarRelation::ReadText(std::int32_t Index, const std::string& Name, std::int32_t CaseIndex,
                           std::string& Text) const
{
    const Jovstat::TVariable::TType type =
        Index != -1 ? MDataset->GetVariableType(Index) : MDataset->GetVariableType(Name);
    switch (type) {
    case Jovstat::TVariable::FIXEDSTRING:
        Text = FixedAsUTF8(Index != -1 ? MDataset->GetFixedStringVariable(Index).GetValue(CaseIndex)
                                       : MDataset->GetFixedStringVariable(Name).GetValue(CaseIndex));
        return true;
    case Jovstat::TVariable::DATE:
        Text = (Index != -1 ? MDataset->GetDateVariable(Index).GetValue(CaseIndex)
                            : MDataset->GetDateVariable(Name).GetValue(CaseIndex))
                   .ToString();
        return !Text.empty();
    default:
        Text = Index != -1 ? MDataset->GetDynamicStringVariable(Index).GetValue(CaseIndex)
                           : MDataset->GetDynamicStringVariable(Name).GetValue(CaseIndex);
        return true;
    }
}

double VarRelation::SecondAsNumber(std::int32_t CaseIndex) const
{
    if (MDataset->IsNumericVariable(MSecondVarName))
        return MSecondVarIndex != -1 ? MDataset->GetNumericVariable(MSecondVarIndex).GetValue(CaseIndex)
                                     : MDataset->GetNumericVariable(MSecondVarName).GetValue(CaseIndex);
    std::string text;
    return ReadText(MSecondVarIndex, MSecondVarName, CaseIndex, text) && IsNumber(text) ? ToNumber(text)
                                                                                        : Jovstat::GetSysMiss();
}

bool VarRelation::SecondAsText(std::int32_t CaseIndex, std::string& Text) const
{
    if (!MDataset->IsNumericVariable(MSecondVarName))
        return ReadText(MSecondVarIndex, MSecondVarName, CaseIndex, Text);
    const double value = MSecondVarIndex != -1 ? MDataset->GetNumericVariable(MSecondVarIndex).GetValue(CaseIndex)
                                               : MDataset->GetNumericVariable(MSecondVarName).GetValue(CaseIndex);
    if (value == MMissing)
        return false;
    Text = TypeConversion::DoubleToString(value);
    return true;
}

bool VarRelation::Evaluate(std::int32_t CaseIndex) const
{
    if (MIsNumeric) {
        const double value = MVarIndex != -1 ? MDataset->GetNumericVariable(MVarIndex).GetValue(CaseIndex)
                                             : MDataset->GetNumericVariable(MVarName).GetValue(CaseIndex);
        if (value == MMissing)
            return false;
        if (MKind == 1) {
            // Either side without a value makes the relation false. Taking a missing second
            // value for the largest double would keep "A < B" for every case whose B is
            // empty: a case selected by a value it does not have. A second text that is no
            // number is no value either.
            const double second = SecondAsNumber(CaseIndex);
            return second != MMissing && CompareNumbers(value, MOperator, second);
        }
        for (const simpleRel& test : MTests)
            if (test.Test(value))
                return true;
        return false;
    }
    // A date without a value holds no relation, as a missing number holds none.
    std::string text;
    if (!ReadText(MVarIndex, MVarName, CaseIndex, text))
        return false;
    if (MKind == 1) {
        std::string second;
        return SecondAsText(CaseIndex, second) && CompareTexts(text, MOperator, second);
    }
    for (const simpleRel& test : MTests)
        if (test.Test(text))
            return true;
    return false;
}

std::string VarRelation::GetText() const
{
    std::string text = MVarName.empty() ? "No_var_name!" : MVarName;
    if (MKind == 1)
        return text + OperatorText(MOperator) + MSecondVarName;
    for (std::size_t k = 0; k < MTests.size(); ++k) {
        const simpleRel& test = MTests[k];
        if (k == 0 || test.Operator != MTests[k - 1].Operator)
            text += OperatorText(test.Operator);
        if (k > 0)
            text += ", ";
        // Written as it reads back: a number in its shortest exact form, a text in quotes with
        // its own quotes doubled, a text range as two quoted bounds.
        if (test.Numeric) {
            text += TypeConversion::DoubleToShortestString(test.LowNumber);
            if (test.Range)
                text += "-" + TypeConversion::DoubleToShortestString(test.HighNumber);
        } else {
            text += QuotedValue(test.LowText);
            if (test.Range)
                text += "-" + QuotedValue(test.HighText);
        }
    }
    return text;
}

Relation::Relation(std::int32_t Connector, const VarRelation& Var) : MKind(0), MConnector(Connector), MVar(Var) {}

Relation::Relation(std::int32_t Connector, const Expression& Sub)
    : MKind(1), MConnector(Connector), MSub(std::make_unique<Expression>(Sub))
{
}

Relation::Relation(const Relation& Other)
    : MKind(Other.MKind), MConnector(Other.MConnector), MVar(Other.MVar),
      MSub(Other.MSub ? std::make_unique<Expression>(*Other.MSub) : nullptr)
{
}

Relation& Relation::operator=(const Relation& Other)
{
    if (this != &Other) {
        std::unique_ptr<Expression> sub = Other.MSub ? std::make_unique<Expression>(*Other.MSub) : nullptr;
        MKind = Other.MKind;
        MConnector = Other.MConnector;
        MVar = Other.MVar;
        MSub = std::move(sub);
    }
    return *this;
}

Relation::Relation(Relation&&) noexcept = default;
Relation& Relation::operator=(Relation&&) noexcept = default;
Relation::~Relation() = default;

bool Relation::Evaluate(std::int32_t CaseIndex) const
{
    return MSub ? MSub->Evaluate(CaseIndex) : MVar.Evaluate(CaseIndex);
}

std::string Relation::GetText() const
{
    std::string text;
    switch (MConnector) {
    case 1: break;
    // A blank on either side: the text reads back as the same terms after a number too.
    case 2: text = " And "; break;
    case 3: text = " Or "; break;
    default: text = " ??? "; break;
    }
    return MSub ? text + "(" + MSub->GetText() + ")" : text + MVar.GetText();
}

Expression::Expression(Jovstat::TDataset* Dataset, const std::string& Text) : MDataset(Dataset)
{
    if (!MDataset)
        throw ExcInfo(ErrUnknownOperator, PALVORO_CASESELECT_LOCATED(NotOpened));
    Interpret(Text);
}

void CheckNotEmpty(const std::string& Text)
{
    if (TrimWhiteSpace(Text).empty())
        throw ExcInfo(ErrMissingExpression, "The case selection is empty.");
}

bool Expression::Interpret(const std::string& Text)
{
    if (!MDataset)
        throw ExcInfo(ErrUnknownOperator, PALVORO_CASESELECT_LOCATED(NotOpened));
    CheckNotEmpty(Text);
    // One pair around the whole text goes, found as a group is: a parenthesis inside quotes
    // ("(S = '(') Or (A = 1)") neither makes nor breaks a pair.
    std::string group;
    const bool enclosed = Text.size() >= 2 && Text.front() == '(' && Text.back() == ')' &&
                          static_cast<std::size_t>(FindGroupEnd(Text, group)) == Text.size();
    InterpretScan(enclosed ? Text.substr(1, Text.size() - 2) : Text, 0);
    return true;
}

void Expression::InterpretScan(const std::string& Scan, std::int32_t Depth)
{
    if (Depth > MaxNesting)
        throw ExcInfo(ErrUnmatchedParenthesis, "The case selection nests parentheses deeper than " +
                                                   std::to_string(MaxNesting) + " levels.");
    bool pending = false;
    std::size_t start = 0;
    std::int32_t connector = 1;
    char quote = 0;
    // Right after a closing quote a connector is a word: "S = 'a'Or S = 'b'" joins two terms.
    std::size_t closedAt = std::string::npos;
    // The connector word that no term has followed yet: a word that joins nothing would be
    // dropped, or (a leading Or) make every case selected.
    const char* joining = nullptr;
    auto endPending = [&](std::size_t End) {
        if (pending) {
            MTerms.emplace_back(connector, ParseRelation(MDataset, Scan.substr(start, End - start)));
            joining = nullptr;
        }
        pending = false;
    };
    auto connect = [&](const char* Word, std::size_t At) {
        if (!pending && (MTerms.empty() || joining != nullptr))
            throw ExcInfo(ErrMisplacedLogicalExpression,
                          joining != nullptr
                              ? std::string("'") + joining + "' is followed by '" + Word +
                                    "' without a condition between them in the case selection " + Quoted(Scan) + "."
                              : "The case selection " + Quoted(Scan) + " begins with '" + Word +
                                    "', which has no condition before it to join.");
        endPending(At);
        joining = Word;
    };
    // A term that follows another without a connector word would take its place: the cases of
    // the first would be dropped without a word.
    auto beginTerm = [&](std::size_t At) {
        if (pending || (!MTerms.empty() && joining == nullptr))
            throw ExcInfo(ErrMissingLogicalExpression, "'And' or 'Or' is missing before " + Quoted(Scan.substr(At)) +
                                                           " in the case selection " + Quoted(Scan) + ".");
    };
    std::size_t i = 0;
    while (i < Scan.size()) {
        const char c = Scan[i];
        if (quote) {
            if (c == quote) {
                quote = 0;
                closedAt = i + 1;
            }
            ++i;
            continue;
        }
        if (IsQuoteChar(c)) {
            if (!pending) {
                beginTerm(i);
                pending = true;
                start = i;
            }
            quote = c;
            ++i;
            continue;
        }
        if (c == '(') {
            beginTerm(i);
            std::string group;
            const std::int32_t length = FindGroupEnd(Scan.substr(i), group);
            // The code of a group that never closes stays that of a missing condition.
            if (length == 0)
                throw ExcInfo(ErrMissingExpression,
                              "The parenthesis '(' at " + Quoted(Scan.substr(i)) + " in the case selection is not closed.");
            Expression sub;
            sub.MDataset = MDataset;
            // The group search matched the first and last characters, also where quotes keep
            // a simple count from seeing it.
            sub.InterpretScan(group.substr(1, group.size() - 2), Depth + 1);
            MTerms.emplace_back(connector, std::move(sub));
            joining = nullptr;
            i += static_cast<std::size_t>(length);
            continue;
        }
        if (c == ')')
            throw ExcInfo(ErrUnmatchedParenthesis, "The parenthesis ')' at " + Quoted(Scan.substr(i)) +
                                                       " in the case selection has no '(' before it.");
        const bool wordStart = IsWordStart(Scan, i) || i == closedAt;
        if (wordStart && MatchKeyword(Scan, "AND", i)) {
            connect("And", i);
            connector = 2;
            i += 3;
            continue;
        }
        if (wordStart && MatchKeyword(Scan, "OR", i)) {
            connect("Or", i);
            connector = 3;
            i += 2;
            continue;
        }
        // Any other character starts a term, so that none is passed over: a name of letters
        // beyond ASCII or one beginning with "#" is read whole, a stray sign is refused.
        if (!pending && !IsBlank(c)) {
            beginTerm(i);
            pending = true;
            start = i;
        }
        ++i;
    }
    endPending(Scan.size());
    if (joining != nullptr && !MTerms.empty())
        throw ExcInfo(ErrMisplacedLogicalExpression, "The case selection " + Quoted(Scan) + " ends with '" +
                                                         joining + "', which has no condition after it to join.");
    if (MTerms.empty())
        throw ExcInfo(ErrMissingExpression,
                      TrimWhiteSpace(Scan).empty()
                          ? std::string("Empty parentheses '()' in the case selection.")
                          : "The case selection holds no condition such as AGE >= 18 in " + Quoted(Scan) + ".");
}

bool Expression::Evaluate(std::int32_t CaseIndex) const
{
    bool result = true;
    for (const Relation& term : MTerms) {
        switch (term.GetConnector()) {
        case 1: result = term.Evaluate(CaseIndex); break;
        case 2: {
            const bool value = term.Evaluate(CaseIndex);
            result = result && value;
            break;
        }
        case 3: {
            const bool value = term.Evaluate(CaseIndex);
            result = result || value;
            break;
        }
        default: break;
        }
    }
    return result;
}

std::string Expression::GetText() const
{
    std::string text;
    for (const Relation& term : MTerms)
        text += term.GetText();
    return text;
}

VarRelation ParseRelation(Jovstat::TDataset* Dataset, const std::string& Text)
{
    if (!Dataset)
        throw ExcInfo(ErrUnknownOperator, PALVORO_CASESELECT_LOCATED(NotOpened));
    std::int32_t code = 0;
    std::size_t length = 0;
    const std::size_t at = FindOperator(Text, code, length);
    const std::string term = TrimWhiteSpace(Text);
    if (at == std::string::npos)
        throw ExcInfo(ErrMissingOperator, "The term " + Quoted(term) +
                                              " of the case selection has no operator (=, <>, <, <=, > or >=).");
    const std::string name = TrimWhiteSpace(Text.substr(0, at));
    const std::size_t blank = name.find(' ');
    if (blank != std::string::npos)
        throw ExcInfo(ErrUnexpectedCharacter, "Unexpected " + Quoted(TrimWhiteSpace(name.substr(blank))) +
                                                  " after the variable name " + Quoted(name.substr(0, blank)) +
                                                  " in the case selection's term " + Quoted(term) + ".");
    if (name.empty())
        throw ExcInfo(ErrNoVariable, "No variable name before the operator in the case selection's term " +
                                         Quoted(term) + ".");
    if (!Dataset->ContainsVariable(name))
        throw ExcInfo(ErrNoVariable, "The case selection names the variable " + Quoted(name) +
                                         ", which the dataset does not hold.");
    const bool numeric = Dataset->IsNumericVariable(name);
    const bool date = !numeric && Dataset->GetVariableType(name) == Jovstat::TVariable::DATE;
    const std::string values = TrimWhiteSpace(Text.substr(at + length));
    if (values.find(',') == std::string::npos && Dataset->ContainsVariable(values)) {
        // A number and a date do not compare: as texts "2020-01-15" sorts before "3.5", and a
        // year alone reads as a number.
        const bool secondNumeric = Dataset->IsNumericVariable(values);
        const bool secondDate = !secondNumeric && Dataset->GetVariableType(values) == Jovstat::TVariable::DATE;
        if ((numeric && secondDate) || (date && secondNumeric))
            throw ExcInfo(ErrVoid, "Unable to interpret case selection: the " +
                                       std::string(numeric ? "numeric" : "date") + " variable " + Quoted(name) +
                                       " and the " + (secondNumeric ? "numeric" : "date") + " variable " +
                                       Quoted(values) + " do not compare, in the term " + Quoted(term) + ".");
        return VarRelation(Dataset, name, values, code);
    }
    if (values.empty())
        throw numeric ? Unreadable(values, term)
                      : ExcInfo(ErrNoValues, "No value after the operator in the case selection's term " +
                                                 Quoted(term) + ".");
    std::vector<simpleRel> tests;
    if (!numeric) {
        for (const TTextValue& value : ReadTextValues(values, term)) {
            // A date is compared as the text it is written as, which sorts as the date only
            // in its one form.
            for (const std::string* bound : {&value.Low, &value.High})
                if (date && (bound == &value.Low || value.Range) && !IsDateText(*bound))
                    throw ExcInfo(ErrVoid, "Unable to interpret case selection: " + Quoted(*bound) +
                                               " is not a date written YYYY-MM-DD (or YYYY-MM, YYYY) for the date "
                                               "variable " + Quoted(name) + " in the term " + Quoted(term) + ".");
            if (value.Range) {
                CheckRange(CompareBytes(value.Low, value.High, true) > 0, code, value.Written,
                           "'" + value.High + "'-'" + value.Low + "'", term);
                // An empty high bound would make the test a single text; the range from ''
                // to '' holds the empty text alone, as that test does.
            }
            tests.emplace_back(value.Low, code, value.Range ? value.High : std::string());
        }
        return VarRelation(Dataset, name, numeric, tests);
    }
    const std::vector<std::string> pieces = SplitAtCommas(values);
    for (std::size_t k = 0; k < pieces.size(); ++k) {
        const std::string& piece = pieces[k];
        if (piece.empty()) {
            if (k + 1 == pieces.size() && pieces.size() >= 2)
                continue;
            throw Unreadable(piece, term);
        }
        // A number is one token, its exponent's sign and all; a dash after it starts the
        // range's high bound.
        const std::size_t lowEnd = NumberEnd(piece, 0);
        if (lowEnd == piece.size()) {
            if (!IsConditionNumber(piece))
                throw Unreadable(piece, term);
            tests.emplace_back(ToNumber(piece), code);
            continue;
        }
        const std::string low = piece.substr(0, lowEnd);
        const std::string high = lowEnd > 0 && piece[lowEnd] == '-' ? piece.substr(lowEnd + 1) : std::string();
        if (lowEnd == 0 || high.empty() || NumberEnd(high, 0) != high.size() || !IsConditionNumber(low) ||
            !IsConditionNumber(high))
            throw Unreadable(piece, term);
        // Either would select nothing without a word.
        CheckRange(ToNumber(low) > ToNumber(high), code, piece, high + "-" + low, term);
        tests.emplace_back(ToNumber(low), code, ToNumber(high));
    }
    return VarRelation(Dataset, name, numeric, tests);
}

std::int32_t FindGroupEnd(const std::string& Text, std::string& Group)
{
    Group.clear();
    std::int32_t depth = 0;
    char quote = 0;
    for (std::size_t i = 0; i < Text.size(); ++i) {
        const char c = Text[i];
        if (IsQuoteChar(c)) {
            if (!quote)
                quote = c;
            else if (c == quote)
                quote = 0;
        } else if (!quote && c == '(') {
            ++depth;
        } else if (!quote && c == ')') {
            if (--depth < 0)
                throw ExcInfo(ErrUnmatchedParenthesis, "The parenthesis ')' at " + Quoted(Text.substr(i)) +
                                                           " in the case selection has no '(' before it.");
        }
        if (depth == 0 && !quote) {
            Group = Text.substr(0, i + 1);
            return static_cast<std::int32_t>(i + 1);
        }
    }
    return 0;
}

bool IsNameChar(char C)
{
    static const std::string characters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789._#@$";
    return C != '\0' && characters.find(C) != std::string::npos;
}

bool MatchKeyword(const std::string& Text, const std::string& Keyword, std::size_t Position)
{
    if (Position + Keyword.size() > Text.size())
        return false;
    for (std::size_t k = 0; k < Keyword.size(); ++k)
        if (platform::AsciiUpper(Text[Position + k]) != platform::AsciiUpper(Keyword[k]))
            return false;
    const std::size_t after = Position + Keyword.size();
    return after == Text.size() || !IsNameChar(Text[after]);
}

bool IsWordStart(const std::string& Text, std::size_t Position)
{
    if (Position == 0)
        return true;
    const char before = Text[Position - 1];
    return before == ')' || before == ' ' || before == '\t' || before == '\n' || before == '\v' || before == '\f' ||
           before == '\r';
}

void CaseSelection::Clear()
{
    MState = 0;
    MActive = false;
    Dataset = nullptr;
}

bool CaseSelection::SetText(const std::string& Text)
{
    MText = Text;
    MState = 1;
    MActive = true;
    return true;
}

void CaseSelection::Interpret()
{
    if (MState == 1)
        Interpret(MText);
}

void CaseSelection::Interpret(const std::string& Text)
{
    if (!Dataset)
        throw ExcInfo(ErrUnknownOperator, PALVORO_CASESELECT_LOCATED(NotOpened));
    Expression expression(Dataset, Text);
    MExpression = std::move(expression);
    MState = 2;
    MInterpretedText = MExpression.GetText();
}

bool CaseSelection::IsSelected(std::int32_t CaseIndex) const
{
    if (MState == 0)
        return true;
    if (MState == 1)
        throw ExcInfo(ErrUnknownOperator, "Case selection not intialized for validation");
    return !MExpression.GetTerms().empty() && MExpression.Evaluate(CaseIndex);
}

std::string CaseSelection::GetExpressionText() const { return MExpression.GetText(); }

} // namespace CaseSelect
