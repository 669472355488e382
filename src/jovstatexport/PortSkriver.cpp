#include "jovstatexport/PortSkriver.h"

#include <cmath>

namespace JovstatExport {

namespace {

constexpr int Base = 30;

char Digit(int d)
{
    // A product that rounds up to the base still gives the highest digit.
    if (d >= Base)
        d = Base - 1;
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

int DigitCount(std::uint64_t Value)
{
    int n = 1;
    while (Value >= static_cast<std::uint64_t>(Base)) {
        Value /= Base;
        ++n;
    }
    return n;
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
    std::string text;
    if (!(x >= 0)) {
        text.push_back('-');
        x = std::fabs(x);
    }
    int exponent = 0;
    bool scaled = false;
    if (x > 2147483647.0) {
        scaled = true;
        while (x > Base) {
            x /= Base;
            ++exponent;
        }
    } else if (x > 0 && x < 0.001) {
        scaled = true;
        while (x < 1) {
            x *= Base;
            --exponent;
        }
    }
    double whole = 0;
    double fraction = std::modf(x, &whole);
    const std::uint64_t w = static_cast<std::uint64_t>(whole);
    AppendUnsigned(text, w);
    int p = Precision;
    if (w != 0)
        p -= DigitCount(w);
    double eps = std::pow(static_cast<double>(Base), -p);
    if (p != 0 && fraction > eps)
        text.push_back('.');
    if (fraction > 0) {
        if (w == 0)
            while (1.0 / Base > fraction) {
                text.push_back('0');
                fraction *= Base;
            }
        while (p != 0 && fraction > eps) {
            eps *= Base;
            fraction *= Base;
            const double d = std::floor(fraction);
            fraction -= d;
            text.push_back(Digit(static_cast<int>(d)));
        }
    }
    if (scaled) {
        text.push_back(exponent < 0 ? '-' : '+');
        AppendUnsigned(text, static_cast<std::uint64_t>(exponent < 0 ? -exponent : exponent));
    }
    return text;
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

void PORT_SKRIVER::PutNumberText(std::string_view Text)
{
    for (const char c : Text)
        PutChar(c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c);
    PutChar('/');
}

void PORT_SKRIVER::PutDouble(double Value)
{
    if (!std::isfinite(Value)) {
        PutSysMiss();
        return;
    }
    PutNumberText(DoubleToBase30(Value, MPrecision));
}

void PORT_SKRIVER::PutSysMiss()
{
    PutChar('*');
    PutChar('.');
}

void PORT_SKRIVER::PutString(std::string_view Text)
{
    if (Text.size() > MaxString)
        Text = Text.substr(0, MaxString);
    if (MLengthPrefix)
        PutInt(static_cast<std::int32_t>(Text.size()));
    for (const char c : Text)
        PutChar(PortableCharacter(c));
}

} // namespace JovstatExport
