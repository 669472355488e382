#include "jovstatexport/PortSkriver.h"

#include "platform/AsciiCase.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace JovstatExport {

namespace {

constexpr int Base = 30;

char Digit(int d)
{
    return static_cast<char>(d < 10 ? '0' + d : 'A' + (d - 10));
}

void AppendUnsigned(std::string& Text, std::uint64_t Value)
{
    char digits[32];
    int n = 0;
    do {
        digits[n++] = Digit(static_cast<int>(Value % Base));
        Value /= Base;
    } while (Value != 0);
    while (n > 0)
        Text.push_back(digits[--n]);
}

// The table holds printable ASCII only. A reader cuts a string at a byte it cannot translate,
// so a control character (a line break or tab among them) goes out as a blank and any other
// byte as '?'.
char PortableCharacter(char c)
{
    const unsigned char u = static_cast<unsigned char>(c);
    if (u < 0x20)
        return ' ';
    return u < 0x7F ? c : '?';
}

// PortableCharacter of every byte.
const std::array<char, 256>& PortableCharacters()
{
    static const std::array<char, 256> table = [] {
        std::array<char, 256> t{};
        for (int u = 0; u < 256; ++u)
            t[static_cast<std::size_t>(u)] = PortableCharacter(static_cast<char>(u));
        return t;
    }();
    return table;
}

// The two base-30 digits of each number below 900, so that a number goes out two digits a step.
const std::array<char, 2 * Base * Base>& DigitPairs()
{
    static const std::array<char, 2 * Base * Base> pairs = [] {
        std::array<char, 2 * Base * Base> t{};
        for (int n = 0; n < Base * Base; ++n) {
            t[static_cast<std::size_t>(2 * n)] = Digit(n / Base);
            t[static_cast<std::size_t>(2 * n + 1)] = Digit(n % Base);
        }
        return t;
    }();
    return pairs;
}

// Value in base 30 followed by "/", written to end just before End; gives its first character.
char* Base30Number(char* End, std::int64_t Value)
{
    *--End = '/';
    std::uint64_t magnitude = Value < 0 ? 0 - static_cast<std::uint64_t>(Value) : static_cast<std::uint64_t>(Value);
    const char* const pairs = DigitPairs().data();
    while (magnitude >= Base * Base) {
        const std::size_t pair = static_cast<std::size_t>(magnitude % (Base * Base));
        magnitude /= Base * Base;
        End -= 2;
        std::memcpy(End, pairs + 2 * pair, 2);
    }
    if (magnitude >= Base) {
        End -= 2;
        std::memcpy(End, pairs + 2 * magnitude, 2);
    } else {
        *--End = Digit(static_cast<int>(magnitude));
    }
    if (Value < 0)
        *--End = '-';
    return End;
}

// An unsigned integer wide enough for any finite double scaled to an integer (2^1024 above,
// 2^-1074 below), kept in 32-bit limbs, least significant first.
class TWideNumber {
public:
    explicit TWideNumber(std::uint64_t Value)
    {
        MLimbs[0] = static_cast<std::uint32_t>(Value);
        MLimbs[1] = static_cast<std::uint32_t>(Value >> 32);
        MUsed = 2;
        Trim();
    }
    bool IsZero() const { return MUsed == 0; }
    void ShiftLeft(int Bits)
    {
        const int limbs = Bits / 32, bits = Bits % 32;
        for (int i = MUsed + limbs; i >= 0; --i) {
            const int from = i - limbs;
            std::uint64_t v = from >= 0 && from < MUsed ? static_cast<std::uint64_t>(MLimbs[from]) << bits : 0;
            if (bits != 0 && from - 1 >= 0 && from - 1 < MUsed)
                v |= MLimbs[from - 1] >> (32 - bits);
            MLimbs[i] = static_cast<std::uint32_t>(v);
        }
        MUsed += limbs + 1;
        Trim();
    }
    // Divides by d and gives the remainder.
    std::uint32_t Divide(std::uint32_t d)
    {
        std::uint64_t rest = 0;
        for (int i = MUsed - 1; i >= 0; --i) {
            const std::uint64_t v = rest << 32 | MLimbs[i];
            MLimbs[i] = static_cast<std::uint32_t>(v / d);
            rest = v % d;
        }
        Trim();
        return static_cast<std::uint32_t>(rest);
    }
    // Multiplies a fraction held in its Bits lowest bits by d; gives the whole part and keeps
    // the fraction.
    std::uint32_t MultiplyFraction(std::uint32_t d, int Bits)
    {
        std::uint64_t carry = 0;
        for (int i = 0; i < MUsed; ++i) {
            const std::uint64_t v = static_cast<std::uint64_t>(MLimbs[i]) * d + carry;
            MLimbs[i] = static_cast<std::uint32_t>(v);
            carry = v >> 32;
        }
        if (carry != 0)
            MLimbs[MUsed++] = static_cast<std::uint32_t>(carry);
        const int limb = Bits / 32, bit = Bits % 32;
        std::uint64_t whole = 0;
        for (int i = MUsed - 1; i >= limb; --i)
            whole = whole << 32 | MLimbs[i];
        whole >>= bit;
        if (limb < MUsed)
            MLimbs[limb] &= bit == 0 ? 0 : (1u << bit) - 1;
        for (int i = limb + 1; i < MUsed; ++i)
            MLimbs[i] = 0;
        Trim();
        return static_cast<std::uint32_t>(whole);
    }

private:
    void Trim()
    {
        while (MUsed > 0 && MLimbs[MUsed - 1] == 0)
            --MUsed;
    }
    std::array<std::uint32_t, 40> MLimbs{};
    int MUsed = 0;
};

// The first Precision significant base-30 digits of x > 0, rounded to the nearest (a tie to the
// even digit), trailing zeros dropped: x is about 0.d1d2... times 30^Point. Exact arithmetic,
// since dividing or multiplying x by 30 in floating point loses the last bits.
// The exact expansion of a double has at most 209 whole and 1074 fractional base-30 digits, so
// no more are ever kept.
constexpr int MostDigits = 1290;

struct TSignificantDigits {
    char Digits[MostDigits + 1]; // values 0 to 29, the first one not 0
    int Size = 0;
    int Point = 0;
    void Push(char d) { Digits[Size++] = d; }
};

// Rounds to the nearest on the first digit not kept (Next, -1 for none) and whether one after
// it is not 0 (a tie goes to the even digit), then drops trailing zeros.
void RoundDigits(TSignificantDigits& Result, int Next, bool Beyond)
{
    char* const digits = Result.Digits;
    const int half = Base / 2;
    if (Next > half || (Next == half && (Beyond || digits[Result.Size - 1] % 2 != 0))) {
        int i = Result.Size;
        while (i > 0 && digits[i - 1] == Base - 1)
            digits[--i] = 0;
        if (i == 0) {
            std::memmove(digits + 1, digits, static_cast<std::size_t>(Result.Size));
            digits[0] = 1;
            ++Result.Size;
            ++Result.Point;
        } else {
            ++digits[i - 1];
        }
    }
    while (digits[Result.Size - 1] == 0)
        --Result.Size;
}

// The digits of x = Whole + Fraction / 2^FractionBits when the whole part and the scaled
// fraction fit 64 bits (FractionBits at most 63): the same exact arithmetic as the wide numbers,
// on machine integers.
void NarrowDigits(std::uint64_t Whole, std::uint64_t Fraction, int FractionBits, int Precision,
                  TSignificantDigits& Result, int& Next, bool& Beyond)
{
    auto take = [&](int d) {
        if (Result.Size < Precision)
            Result.Push(static_cast<char>(d));
        else if (Next < 0)
            Next = d;
        else
            Beyond = Beyond || d != 0;
    };
    char wholeDigits[16];
    int count = 0;
    for (; Whole != 0; Whole /= Base)
        wholeDigits[count++] = static_cast<char>(Whole % Base);
    Result.Point = count;
    while (count > 0)
        take(wholeDigits[--count]);
    const std::uint64_t mask = FractionBits == 0 ? 0 : (std::uint64_t{1} << FractionBits) - 1;
    while (Next < 0 && Fraction != 0) {
        const unsigned __int128 product = static_cast<unsigned __int128>(Fraction) * Base;
        const int d = static_cast<int>(product >> FractionBits);
        Fraction = static_cast<std::uint64_t>(product) & mask;
        if (Result.Size == 0 && d == 0)
            --Result.Point;
        else
            take(d);
    }
    Beyond = Beyond || Fraction != 0;
}

void SignificantDigits(double x, int Precision, TSignificantDigits& result)
{
    Precision = std::min(Precision, MostDigits);
    int binaryExponent = 0;
    const auto mantissa = static_cast<std::uint64_t>(std::ldexp(std::frexp(x, &binaryExponent), 53));
    const int shift = binaryExponent - 53;
    const int fractionBits = shift < 0 ? -shift : 0;
    if (shift <= 0 && fractionBits <= 63) {
        int next = -1;
        bool beyond = false;
        NarrowDigits(fractionBits >= 64 ? 0 : mantissa >> fractionBits,
                     mantissa & (fractionBits == 0 ? 0 : (std::uint64_t{1} << fractionBits) - 1), fractionBits,
                     Precision, result, next, beyond);
        RoundDigits(result, next, beyond);
        return;
    }
    // x = whole + fraction / 2^fractionBits.
    TWideNumber whole(fractionBits >= 64 ? 0 : mantissa >> fractionBits);
    TWideNumber fraction(fractionBits >= 64 ? mantissa : mantissa & ((std::uint64_t{1} << fractionBits) - 1));
    if (shift > 0)
        whole.ShiftLeft(shift);

    int next = -1; // the first digit not kept
    bool beyond = false;  // a digit after that one is not 0
    auto take = [&](int d) {
        if (result.Size < Precision)
            result.Push(static_cast<char>(d));
        else if (next < 0)
            next = d;
        else
            beyond = beyond || d != 0;
    };
    std::string wholeDigits;
    while (!whole.IsZero())
        wholeDigits.push_back(static_cast<char>(whole.Divide(Base)));
    result.Point = static_cast<int>(wholeDigits.size());
    for (auto d = wholeDigits.rbegin(); d != wholeDigits.rend(); ++d)
        take(*d);
    while (next < 0 && !fraction.IsZero()) {
        const int d = static_cast<int>(fraction.MultiplyFraction(Base, fractionBits));
        if (result.Size == 0 && d == 0)
            --result.Point;
        else
            take(d);
    }
    beyond = beyond || !fraction.IsZero();
    RoundDigits(result, next, beyond);
}

// Room for any real number's text: the digits, a sign, a point, two leading zeros and an
// exponent.
constexpr std::size_t RealTextRoom = MostDigits + 32;

// The text DoubleToBase30 gives for a finite x, written from Out; gives its end.
char* PutReal(char* Out, double x, int Precision)
{
    if (!(x >= 0)) {
        *Out++ = '-';
        x = std::fabs(x);
    }
    // Every integer a double holds exactly below 2^53 has at most 11 base-30 digits: written
    // whole, it reads back as itself.
    if (x < 9007199254740992.0 && x == std::floor(x)) {
        char whole[32];
        char* const end = whole + sizeof whole;
        const char* first = Base30Number(end, static_cast<std::int64_t>(x));
        // Without the "/" Base30Number ends it with.
        const auto size = static_cast<std::size_t>(end - 1 - first);
        std::memcpy(Out, first, size);
        return Out + size;
    }
    TSignificantDigits number;
    SignificantDigits(x, Precision, number);
    const char* const digits = number.Digits;
    const int count = number.Size;
    if (x > 2147483647.0 || x < 0.001) {
        *Out++ = Digit(digits[0]);
        if (count > 1)
            *Out++ = '.';
        for (int i = 1; i < count; ++i)
            *Out++ = Digit(digits[i]);
        const int exponent = number.Point - 1;
        *Out++ = exponent < 0 ? '-' : '+';
        char power[32];
        char* const end = power + sizeof power;
        const char* first = Base30Number(end, exponent < 0 ? -exponent : exponent);
        const auto size = static_cast<std::size_t>(end - 1 - first);
        std::memcpy(Out, first, size);
        return Out + size;
    }
    if (number.Point <= 0) {
        *Out++ = '0';
        *Out++ = '.';
        for (int i = 0; i < -number.Point; ++i)
            *Out++ = '0';
        for (int i = 0; i < count; ++i)
            *Out++ = Digit(digits[i]);
        return Out;
    }
    const int point = number.Point;
    for (int i = 0; i < std::max(point, count); ++i) {
        if (i == point)
            *Out++ = '.';
        *Out++ = i < count ? Digit(digits[i]) : '0';
    }
    return Out;
}
} // namespace

int DigitsForPrecision(int DecimalDigits, int BaseOfDigits)
{
    double c = std::pow(10.0, DecimalDigits);
    int count = 0;
    while (c > 1) {
        c /= BaseOfDigits;
        ++count;
    }
    return count;
}

std::string IntToBase30(std::int64_t Value)
{
    std::string text;
    std::uint64_t magnitude = static_cast<std::uint64_t>(Value);
    if (Value < 0) {
        text.push_back('-');
        magnitude = 0 - magnitude;
    }
    AppendUnsigned(text, magnitude);
    return text;
}

std::string DoubleToBase30(double x, int Precision)
{
    if (!std::isfinite(x))
        return std::string();
    char text[RealTextRoom];
    return std::string(text, PutReal(text, x, Precision));
}

const std::string& PortTranslationTable()
{
    static const std::string table = [] {
        std::string t(256, '0');
        for (int i = 0; i < 10; ++i)
            t[64 + i] = static_cast<char>('0' + i);
        for (int i = 0; i < 26; ++i) {
            t[74 + i] = static_cast<char>('A' + i);
            t[100 + i] = static_cast<char>('a' + i);
        }
        const std::string punctuation = " .<(+0&[]!$*);^-/|,%_>?`:#@'=";
        t.replace(126, punctuation.size(), punctuation);
        t[155] = '"';
        t[162] = '~';
        t[184] = '{';
        t[185] = '}';
        t[186] = '\\';
        return t;
    }();
    return table;
}

void PORT_SKRIVER::PutRun(const char* Data, std::size_t Size)
{
    while (Size > 0) {
        // Room for a line end and a line's characters.
        if (MPendingSize + LineLength + 2 > PendingLimit)
            PutPending();
        if (MColumn > LineLength) {
            MPending[MPendingSize++] = '\r';
            MPending[MPendingSize++] = '\n';
            MColumn = 1;
        }
        const std::size_t piece = std::min(Size, static_cast<std::size_t>(LineLength + 1 - MColumn));
        std::memcpy(MPending.get() + MPendingSize, Data, piece);
        MPendingSize += piece;
        MColumn += static_cast<int>(piece);
        Data += piece;
        Size -= piece;
    }
}

void PORT_SKRIVER::PutNumberText(std::string_view Text)
{
    std::string upper = platform::AsciiUppered(Text);
    upper.push_back('/');
    PutRun(upper.data(), upper.size());
}

void PORT_SKRIVER::PutDouble(double Value)
{
    if (!std::isfinite(Value)) {
        PutSysMiss();
        return;
    }
    // A whole number below 2^53 is its integer, as DoubleToBase30 writes it.
    if (std::fabs(Value) < 9007199254740992.0 && Value == std::floor(Value)) {
        PutWhole(static_cast<std::int64_t>(Value));
        return;
    }
    // The digits are upper case already.
    char text[RealTextRoom + 1];
    char* end = PutReal(text, Value, MPrecision);
    *end++ = '/';
    PutRun(text, static_cast<std::size_t>(end - text));
}

void PORT_SKRIVER::PutWhole(std::int64_t Value)
{
    char text[32];
    char* const end = text + sizeof text;
    const char* first = Base30Number(end, Value);
    PutRun(first, static_cast<std::size_t>(end - first));
}

void PORT_SKRIVER::PutSysMiss()
{
    PutChar('*');
    PutChar('.');
}

char PORT_SKRIVER::AsWritten(char C) { return PortableCharacter(C); }

void PORT_SKRIVER::PutString(std::string_view Text)
{
    if (Text.size() > MaxString)
        Text = Text.substr(0, MaxString);
    // The length and the characters in one run.
    char portable[32 + MaxString];
    char* const end = portable + 32;
    const char* first = MLengthPrefix ? Base30Number(end, static_cast<std::int64_t>(Text.size())) : end;
    const std::array<char, 256>& table = PortableCharacters();
    char* at = end;
    const char* from = Text.data();
    const char* const last = from + Text.size();
    // Eight printable ASCII bytes (0x20 to 0x7E) at a time go out as they are.
    constexpr std::uint64_t Ones = 0x0101010101010101ull;
    constexpr std::uint64_t Highs = 0x8080808080808080ull;
    while (last - from >= 8) {
        std::uint64_t word;
        std::memcpy(&word, from, 8);
        const std::uint64_t below = (word - Ones * 0x20) & ~word & Highs;
        const std::uint64_t above = ((word + Ones * (127 - 0x7E)) | word) & Highs;
        if ((below | above) != 0)
            break;
        std::memcpy(at, from, 8);
        at += 8;
        from += 8;
    }
    for (; from != last; ++from)
        *at++ = table[static_cast<unsigned char>(*from)];
    PutRun(first, static_cast<std::size_t>(at - first));
}

} // namespace JovstatExport
