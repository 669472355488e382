// The reader of compute definitions. Grammar (white space between tokens is skipped):
//   definition := name "=" sum
//   sum        := ["+" | "-"] product {("+" | "-") product}
//   product    := operand {("*" | "/") operand}
//   operand    := number | signed-number (only right after an operator) | quoted
//               | name | function "(" sum {"," sum} ")" | "(" sum ")"
// A leading sign of a sum is the first part's operator, as the text form writes it; "A+-3" is
// A plus the constant -3.
#include <charconv>
#include <cstring>

#include "computing/Computing.h"
#include "core/Date.h"

namespace Computing {

namespace {

// Deeper brackets would only exhaust the stack of the recursive reader and evaluator.
constexpr int MaxDepth = 200;

// These helpers compare plain ASCII and so do not depend on the locale. A byte above 127, negative
// where char is signed, simply does not match, while the standard character functions would need a
// cast first.
bool IsSpace(char C) { return C == ' ' || C == '\t' || C == '\n' || C == '\r' || C == '\f' || C == '\v'; }
bool IsDigit(char C) { return C >= '0' && C <= '9'; }
bool IsLetter(char C) { return (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z'); }
bool IsNameStart(char C) { return IsLetter(C) || C == '_' || C == '#' || C == '@' || C == '$'; }
// strchr also finds the terminating zero of NameCharacters, so zero is ruled out first. Peek gives
// zero at the end of the text, and without this test the loop in ReadName would never stop there.
bool IsNameChar(char C) { return C != 0 && std::strchr(NameCharacters, C) != nullptr; }

// Recursive-descent reader with a single cursor, MPos, that only moves forward. Each Read method
// starts at the cursor and leaves it past what it took. Errors leave through Fail as exceptions,
// so no caller gets a half-read expression.
class TReader {
public:
    TReader(const std::string& Text, std::int32_t ValueType) : MText(Text), MValueType(ValueType) {}

    // Positions count bytes from 0: in "X=1+" the missing operand is reported at position 4.
    [[noreturn]] void Fail(std::size_t Position, const std::string& Expected) const
    {
        throw ExcInfo(2, "At position " + std::to_string(Position) + ": expected " + Expected);
    }

    void SkipSpace()
    {
        while (MPos < MText.size() && IsSpace(MText[MPos]))
            ++MPos;
    }
    // Zero stands for the end, so callers can compare without a bounds check. A zero byte inside
    // the text looks the same, which is why AtEnd decides where the real end matters.
    char Peek() const { return MPos < MText.size() ? MText[MPos] : '\0'; }
    char PeekAt(std::size_t Offset) const { return MPos + Offset < MText.size() ? MText[MPos + Offset] : '\0'; }
    bool AtEnd() const { return MPos >= MText.size(); }
    std::size_t Position() const { return MPos; }
    void Expect(char C, const char* What)
    {
        SkipSpace();
        if (Peek() != C)
            Fail(MPos, What);
        ++MPos;
    }

    std::string ReadName()
    {
        SkipSpace();
        if (!IsNameStart(Peek()))
            Fail(MPos, "a variable name");
        const std::size_t start = MPos;
        while (IsNameChar(Peek()))
            ++MPos;
        return MText.substr(start, MPos - start);
    }

    TParts ReadSum(int Depth)
    {
        // The whole text is depth 0, and each bracket or function call adds one: 200 nested levels
        // are read, the 201st is refused.
        if (Depth > MaxDepth)
            Fail(MPos, "at most " + std::to_string(MaxDepth) + " nested brackets");
        TParts parts;
        // An empty sum would evaluate to system-missing in every case: "X=", "X=()" and
        // "Abs()" are texts left unfinished, not a definition of a missing value.
        SkipSpace();
        if (AtEnd() || Peek() == ')' || Peek() == ',')
            Fail(MPos, "an operand");
        for (;;) {
            ExpressionPart part;
            SkipSpace();
            bool afterOperator = false;
            if (Peek() == '+' || Peek() == '-') {
                part.MOperator = Peek() == '+' ? OperatorPlus : OperatorMinus;
                ++MPos;
                // The sign taken here belongs to the part, so "-3" is a minus part with the
                // constant 3. The flag lets a second sign go to the number: "A--3" is a minus part
                // with the constant -3.
                afterOperator = true;
            } else if (!parts.empty()) {
                break;
            }
            ReadProduct(part, afterOperator, Depth);
            parts.push_back(std::move(part));
            SkipSpace();
            if (Peek() != '+' && Peek() != '-')
                break;
        }
        return parts;
    }

private:
    // Builds a flat list in text order: "A*B/C" gives A with its default operator, B with multiply
    // and C with divide.
    void ReadProduct(ExpressionPart& Part, bool AfterOperator, int Depth)
    {
        Part.MElements.push_back(ReadOperand(AfterOperator, Depth));
        for (;;) {
            SkipSpace();
            if (Peek() != '*' && Peek() != '/')
                return;
            const std::int32_t op = Peek() == '*' ? OperatorMultiply : OperatorDivide;
            ++MPos;
            ExpressionElement element = ReadOperand(true, Depth);
            element.MOperator = op;
            Part.MElements.push_back(std::move(element));
        }
    }

    ExpressionElement ReadOperand(bool AfterOperator, int Depth)
    {
        SkipSpace();
        ExpressionElement element;
        element.MValueType = MValueType;
        const char c = Peek();
        // The digit or point must directly follow the sign. "A*-3" is read, while "A*-B" and "A*-
        // 3" fail for want of an operand.
        const bool signedNumber =
            (c == '-' || c == '+') && AfterOperator && (IsDigit(PeekAt(1)) || PeekAt(1) == '.');
        if (signedNumber || IsDigit(c) || c == '.')
            ReadNumber(element);
        else if (c == '\'' || c == '"')
            ReadQuoted(element);
        else if (c == '(') {
            ++MPos;
            element.MKind = KindSubExpression;
            // The inner sum stops at the first character it cannot use, also at a comma, so
            // "(A,B)" is refused by the Expect below.
            element.MSubExpression = ReadSum(Depth + 1);
            Expect(')', "')'");
        } else if (IsNameStart(c)) {
            ReadNameOperand(element, Depth);
        } else {
            Fail(MPos, "an operand");
        }
        return element;
    }

    void ReadNumber(ExpressionElement& Element)
    {
        const std::size_t start = MPos;
        if (Peek() == '-' || Peek() == '+')
            ++MPos;
        const std::size_t digits = MPos;
        while (IsDigit(Peek()))
            ++MPos;
        if (Peek() == '.') {
            ++MPos;
            while (IsDigit(Peek()))
                ++MPos;
        }
        // "5." and ".5" are numbers, a point without digits is not. Counting from behind the sign
        // makes "-." fail as well.
        if (MPos - digits == 1 && MText[digits] == '.')
            Fail(start, "a number");
        // The letter is taken only when an exponent really follows. In "2e" the number ends after
        // the 2, and the leftover "e" is refused by ReadWhole.
        if ((Peek() == 'e' || Peek() == 'E') &&
            (IsDigit(PeekAt(1)) || ((PeekAt(1) == '+' || PeekAt(1) == '-') && IsDigit(PeekAt(2))))) {
            // Passes the letter and the digit or sign behind it; the loop takes the rest, as the
            // "05" of "1e-05".
            MPos += 2;
            while (IsDigit(Peek()))
                ++MPos;
        }
        // from_chars takes no leading plus.
        const std::size_t from = MText[start] == '+' ? start + 1 : start;
        double value = 0.0;
        // from_chars always reads a decimal point, whatever the locale. A value such as 1e999
        // comes back as an error and is refused, not turned into infinity.
        const auto [end, error] = std::from_chars(MText.data() + from, MText.data() + MPos, value);
        if (error != std::errc() || end != MText.data() + MPos)
            Fail(start, "a number within the range of doubles");
        // Stops an unquoted 2009-03-19 at its first number; it would otherwise read as 2009 minus
        // 3 minus 19.
        if (MValueType == ValueDate)
            Fail(start, "a date constant such as '2009-03-19' or a date variable");
        Element.MKind = KindConstant;
        Element.MNumber = value;
        // A string expression takes a number as the text it was written as.
        Element.MText = MText.substr(start, MPos - start);
        Element.MUnicodeText = Element.MText;
        // The constant is marked numeric even inside a string expression, where "007" has the
        // number 7 and keeps the text "007".
        if (MValueType != ValueNumeric)
            Element.MValueType = ValueNumeric;
    }

    void ReadQuoted(ExpressionElement& Element)
    {
        const std::size_t start = MPos;
        const char quote = Peek();
        ++MPos;
        std::string text;
        for (;;) {
            if (AtEnd())
                Fail(MPos, std::string("the closing quote ") + quote);
            // A doubled quote stands for one: 'it''s' gives it's, by skipping the first of the
            // pair and adding the second. The other kind of quote needs no doubling.
            if (Peek() == quote) {
                if (PeekAt(1) != quote)
                    break;
                ++MPos;
            }
            text += Peek();
            ++MPos;
        }
        ++MPos;
        Element.MKind = KindConstant;
        // The kind is checked only after the closing quote is found, so an unclosed constant is
        // reported as such first. Both refusals below point at the opening quote.
        switch (MValueType) {
        case ValueNumeric: Fail(start, "a number, not a text constant, in a numeric expression");
        case ValueDate: Element.MDate = ReadDate(text, start); break;
        default: break;
        }
        // The text as a fixed string holds it, in the code page, and as a dynamic one.
        Element.MText = Unicode::UTF8ToAnsi(text);
        Element.MUnicodeText = text;
    }

    Utils::TDate ReadDate(const std::string& Text, std::size_t Start) const
    {
        std::int32_t year = 0, month = 0, day = 0;
        const char* p = Text.data();
        const char* end = Text.data() + Text.size();
        // from_chars takes as many digits as it finds, so the exact count is what refuses
        // "2009-3-019": it has ten characters, but its month has one digit.
        auto number = [&](std::int32_t& Value, std::size_t Digits) {
            const auto [next, error] = std::from_chars(p, end, Value);
            const bool ok = error == std::errc() && static_cast<std::size_t>(next - p) == Digits;
            p = next;
            return ok;
        };
        const bool read = Text.size() == 10 && number(year, 4) && p < end && *p++ == '-' && number(month, 2) &&
                          p < end && *p++ == '-' && number(day, 2) && p == end;
        if (!read || !Utils::TDate::IsLegalDate(year, month, day))
            Fail(Start, "a legal date as 'YYYY-MM-DD'");
        Utils::TDate date;
        date.Set(year, month, day);
        return date;
    }

    void ReadNameOperand(ExpressionElement& Element, int Depth)
    {
        const std::size_t start = MPos;
        const std::string name = ReadName();
        SkipSpace();
        // Only a bracket makes a name a function: "Abs" alone is a variable, and "Abs (X)" with a
        // space is still a call.
        if (Peek() != '(') {
            Element.MKind = KindVariable;
            Element.MVariableName = name;
            return;
        }
        const FunctionRef* function = FindFunction(name);
        if (!function)
            Fail(start, "a function name, got '" + name + "'");
        ++MPos;
        Element.MKind = KindFunction;
        Element.MFunction = function->GetNumber();
        for (;;) {
            FunctionParameter argument;
            // A nested call consumes its own commas, so the comma seen after this belongs to this
            // call. ReadSum also refuses an empty argument, as in "Abs(X,)".
            argument.MParts = ReadSum(Depth + 1);
            Element.MParameters.push_back(std::move(argument));
            SkipSpace();
            if (Peek() != ',')
                break;
            ++MPos;
        }
        Expect(')', "')' or ','");
        // The count is checked once the bracket is closed, but the error points back at the
        // function's name.
        const std::int32_t count = GetNumberOfParameters(Element.MFunction);
        if (static_cast<std::size_t>(count) != Element.MParameters.size())
            Fail(start, std::to_string(count) + (count == 1 ? " argument" : " arguments") + " for " +
                            function->GetName() + ", got " + std::to_string(Element.MParameters.size()));
    }

    // Held by reference: the text must outlive the reader, which both entry points ensure by
    // keeping the reader local.
    const std::string& MText;
    std::int32_t MValueType;
    std::size_t MPos = 0;
};

// Runs before any reading because the type steers how constants are taken; ReadQuoted would treat
// an unknown type as text.
void CheckValueType(std::int32_t ValueType)
{
    if (ValueType < ValueNumeric || ValueType > ValueDate)
        throw ExcInfo(2, "Value type " + std::to_string(ValueType) + " is none of 0 to 3");
}

// ReadSum returns at the first character that does not continue the sum, so "A B" and "A)" come
// back from it without an error. Only the check for leftovers here refuses them.
TParts ReadWhole(TReader& Reader)
{
    TParts parts = Reader.ReadSum(0);
    Reader.SkipSpace();
    if (!Reader.AtEnd())
        Reader.Fail(Reader.Position(), "an operator or the end of the text");
    return parts;
}

} // namespace

TParts ParseExpression(const std::string& Text, std::int32_t ValueType)
{
    CheckValueType(ValueType);
    TReader reader(Text, ValueType);
    return ReadWhole(reader);
}

// The definition may still name itself; that is checked by AddComputedVariable and
// DefinitionRefusal, not while reading.
CreateVar ParseDefinition(const std::string& Text, std::int32_t ValueType)
{
    CheckValueType(ValueType);
    TReader reader(Text, ValueType);
    CreateVar definition;
    definition.MValueType = ValueType;
    definition.MName = reader.ReadName();
    reader.Expect('=', "'='");
    definition.MParts = ReadWhole(reader);
    return definition;
}

} // namespace Computing
