/*
 * Runs the conversions between UTF-8, UTF-16 and the ANSI code page over tables of literal input
 * and expected output, then the string class TUnicode. The conversion tables are mostly compared
 * or traced as hex through the two Hex helpers, since many of the texts cannot be printed. The
 * ANSI tests depend on a shared setting, the current ANSI code page: their literal bytes hold for
 * Windows-1252, and the test that switches pages puts the former one back before its last checks.
 * Near the end, two small validators are plugged into the wrapper template to see what becomes of
 * a value when a new text is refused.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "core/Unicode.h"
#include "platform/CodePage.h"

using namespace Unicode;

namespace {

// Each unit takes five characters, such as "20AC " for the euro sign, so with the terminator six
// of the buffer's eight bytes are used. The fixed width keeps units apart, and equal results mean
// equal texts.
std::string Hex(const std::u16string& Text)
{
    std::string out;
    char buffer[8];
    for (const char16_t unit : Text) {
        std::snprintf(buffer, sizeof buffer, "%04X ", static_cast<unsigned>(unit));
        out += buffer;
    }
    return out;
}

std::string Hex(const std::string& Text)
{
    std::string out;
    char buffer[8];
    for (const char byte : Text) {
        // The inner cast has to come first because char may be signed: 0xE9 would otherwise widen
        // to 0xFFFFFFE9 and print as eight digits, which the buffer would cut short.
        std::snprintf(buffer, sizeof buffer, "%02X ", static_cast<unsigned>(static_cast<unsigned char>(byte)));
        out += buffer;
    }
    return out;
}

// Bytes and Units are string objects and not pointers, so an input with a zero byte inside keeps
// its full length.
struct TDecodeCase {
    const char* Name;
    std::string Bytes;
    std::u16string Units;
};

} // namespace

TEST(Unicode, DecodesUTF8WithItsLenientRules)
{
    // A two-byte lead takes the next byte without testing it: C3 41 gives (0xC3 - 0xC0) * 64 +
    // (0x41 - 0x80) = 192 - 63 = 129, which is U+0081. The lead byte 0xF0 yields one question mark
    // and does not consume its followers, so 9F 98 80 come out as three units of their own. A cut
    // sequence yields a single question mark for all that is left: in E2 82 the 82 is not decoded
    // again as a stray byte.
    const std::vector<TDecodeCase> cases = {
        {"empty", "", u""},
        {"ascii", "abc", u"abc"},
        {"two-byte", "\xC3\xA9", u"\u00E9"},
        // A lead byte with nothing after it is a cut sequence, not a Latin-1 letter.
        {"lone three-byte lead", "\xE9", u"?"},
        {"lone two-byte lead", "\xC3", u"?"},
        {"stray continuation byte", "\x80\xBF", u"\u0080\u00BF"},
        {"continuation not tested", "\xC3\x41", u"\u0081"},
        {"three-byte", "\xE2\x82\xAC", u"\u20AC"},
        {"four-byte sequence", "\xF0\x9F\x98\x80", u"?\u009F\u0098\u0080"},
        {"cut three-byte at end", "a\xE2\x82", u"a?"},
        {"cut two-byte at end", "a\xC3", u"a?"},
        {"cut sequence stops decoding", "\xE2\x82", u"?"},
        {"lead bytes 0xF8 and 0xFF", "\xF8\xFF", u"??"},
        {"zero byte kept", std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
        // ((0xC0 - 0xC0) * 64 + (0x00 - 0x80)) modulo 65536.
        {"negative sum wraps", std::string("\xC0\x00", 2), u"\uFF80"},
        {"surrogate halves one by one", "\xED\xA0\xBD\xED\xB8\x80", u"\xD83D\xDE00"},
    };
    for (const TDecodeCase& c : cases)
        EXPECT_EQ(Hex(UTF8ToWide(c.Bytes)), Hex(c.Units)) << c.Name;
}

// Surrogates are not joined here: each half becomes three bytes, so a pair takes six bytes instead
// of the four of standard UTF-8.
TEST(Unicode, EncodesEachUnitOnItsOwn)
{
    // The rows stand on both sides of the length limits: U+007F is the last unit with one byte,
    // U+0080 the first with two, U+07FF the last with two and U+0800 the first with three.
    const std::vector<std::pair<std::u16string, std::string>> cases = {
        {u"", ""},
        {u"A\u007F", "A\x7F"},
        {u"\u0080", "\xC2\x80"},
        {u"\u07FF", "\xDF\xBF"},
        {u"\u0800", "\xE0\xA0\x80"},
        {u"\u20AC", "\xE2\x82\xAC"},
        {u"\xD83D\xDE00", "\xED\xA0\xBD\xED\xB8\x80"},
        {u"\uFFFF", "\xEF\xBF\xBF"},
    };
    for (const auto& [units, bytes] : cases)
        EXPECT_EQ(Hex(WideToUTF8(units)), Hex(bytes)) << Hex(units);
}

// The round trip must lose nothing for any 16-bit value, the zero unit and the surrogates
// included. In this ascending text 0xDBFF is directly followed by 0xDC00, a valid pair, so an
// encoder that joined pairs would fail here, as the decoder does not read four-byte sequences
// back.
TEST(Unicode, EveryUnitSurvivesEncodeThenDecode)
{
    std::u16string all;
    // The counter is wider than char16_t because a 16-bit one would wrap from 0xFFFF to 0 and the
    // loop would not end.
    for (unsigned unit = 0; unit <= 0xFFFF; ++unit)
        all.push_back(static_cast<char16_t>(unit));
    EXPECT_EQ(UTF8ToWide(WideToUTF8(all)), all);
}

TEST(Unicode, AnsiConversionsUseTheAnsiCodePage)
{
    // The literal bytes below are right for this page alone, for instance 0x80 as the euro sign.
    // With another page the test stops here instead of reporting a row of misleading differences.
    ASSERT_EQ(platform::AnsiCodePage().GetNumber(), 1252);
    EXPECT_EQ(AnsiToWide("caf\xE9 \x80"), u"caf\u00E9 \u20AC");
    EXPECT_EQ(WideToAnsi(u"caf\u00E9 \u20AC"), "caf\xE9 \x80");
    EXPECT_EQ(AnsiToUTF8("\xE9"), "\xC3\xA9");
    EXPECT_EQ(UTF8ToAnsi("\xC3\xA9\xE2\x82\xAC"), "\xE9\x80");
    // No byte for it in Windows-1252: the page's default character.
    EXPECT_EQ(UTF8ToAnsi("\xD0\x96x"), "?x");
    // The two halves of a pair count as one character, so they give one question mark and not two.
    EXPECT_EQ(WideToAnsi(u"\xD83D\xDE00"), "?");
    EXPECT_EQ(WideToAnsi(u""), "");
    EXPECT_EQ(AnsiToWide(""), u"");
}

// A character beyond U+FFFF is one character the page cannot hold, whatever follows it; and
// nothing becomes a byte that Windows-1252 leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D),
// which strict readers refuse.
TEST(Unicode, UTF8ToAnsiGivesOneDefaultCharacterAndOnlyDefinedBytes)
{
    ASSERT_EQ(platform::AnsiCodePage().GetNumber(), 1252);
    // Some literals are split, as in "\x80" "b", because a hex escape takes every hex digit that
    // follows it, and the letters a to f are hex digits.
    const struct {
        const char* Says;
        std::string UTF8;
        std::string Ansi;
    } cases[] = {
        {"emoji", "\xF0\x9F\x91\xA8", "?"},
        {"emoji between letters", "a\xF0\x9F\x98\x80" "b", "a?b"},
        {"U+10000", "\xF0\x90\x80\x80", "?"},
        {"U+10FFFF", "\xF4\x8F\xBF\xBF", "?"},
        {"two emoji and a letter", "\xF0\x9F\x91\xA8\xF0\x9F\x8F\xBD\xC3\xA9", "??\xE9"},
        {"four-byte sequence cut by the end", "x\xF0\x9F\x98", "x?"},
        {"lead byte before ASCII", "\xF0" "ab", "?ab"},
        {"lead byte 0xFF", "\xFF\xC3\xA5", "?\xE5"},
        {"U+0081 as UTF-8", "\xC2\x81\xC2\x8D\xC2\x8F\xC2\x90\xC2\x9D", "?????"},
        {"stray undefined bytes", "\x81\x8D\x8F\x90\x9D", "?????"},
        {"stray defined byte", "\xA9", "\xA9"},
        {"euro and letters", "bl\xC3\xA5" "b\xC3\xA6r \xE2\x82\xAC", "bl\xE5" "b\xE6r \x80"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Says);
        EXPECT_EQ(UTF8ToAnsi(c.UTF8), c.Ansi);
        // The same text goes in once more as a temporary, so a call with an rvalue must give the
        // same bytes as the call with an lvalue above.
        EXPECT_EQ(UTF8ToAnsi(std::string(c.UTF8)), c.Ansi);
    }
    // The wide route must replace these control characters too, not only the route that starts
    // from UTF-8.
    EXPECT_EQ(WideToAnsi(u"\u0081\u008D\u008F\u0090\u009D"), "?????");
    // Read back, the undefined bytes stay the control characters of their value.
    EXPECT_EQ(platform::AnsiCodePage().ToUnicode(std::string("\x81\x9D")), u"\u0081\u009D");
    // The 16-bit decoding keeps its own reading of a four-byte sequence.
    EXPECT_EQ(UTF8ToWide("\xF0\x9F\x91\xA8"), u"?\u009F\u0091\u00A8");
}

// The length counted without the conversion is the conversion's, on whole and broken texts, in
// each code page the writers use; the sizes around eight bytes cross the ASCII runs' steps.
TEST(Unicode, AnsiLengthIsTheLengthOfTheConversion)
{
    // A row with an empty name belongs to the named row above it; the hex in the trace tells them
    // apart. In the row with the wrapped bytes, EE 60 80 sums to 14 * 4096 + (0x60 - 0x80) * 64 +
    // 0 = 57344 - 2048 = 0xD800, a high surrogate made without a surrogate's usual bytes. With ED
    // B0 80, which is 0xDC00, it forms a pair, so a count that looked for pairs by their usual
    // bytes would be wrong.
    const std::vector<std::pair<const char*, std::string>> texts = {
        {"empty", ""},
        {"ASCII of 7, 8, 9 and 17 bytes", "abcdefg"},
        {"", "abcdefgh"},
        {"", "abcdefghi"},
        {"", "abcdefghijklmnopq"},
        {"control characters", "a\tb\r\nc\x01\x7F"},
        {"æøå after 7 and 8 ASCII bytes", "abcdefg\xC3\xA6\xC3\xB8\xC3\xA5"},
        {"", "abcdefgh\xC3\xA6\xC3\xB8\xC3\xA5xyz"},
        {"CJK", "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E"},
        {"emoji and a skin tone", "\xF0\x9F\x91\xA8\xF0\x9F\x8F\xBD!"},
        {"combining marks", "e\xCC\x81" "a\xCC\x8A"},
        {"euro and the undefined U+0081", "\xE2\x82\xAC\xC2\x81"},
        {"stray continuation bytes", "\x80\xBF abc"},
        {"lead bytes before ASCII", "\xC3" "a\xE2" "bc\xF0" "d"},
        {"two-byte sequence cut by the end", "abc\xC3"},
        {"three-byte sequence cut by the end", "abc\xE2\x82"},
        {"four-byte sequence cut by the end", "abc\xF0\x9F\x98"},
        {"a lead byte 0xFF and five continuation bytes", "\xFF\x80\x80\x80\x80\x80"},
        {"an encoded surrogate pair", "\xED\xA0\xBD\xED\xB8\x80"},
        {"a lone high surrogate, then a letter", "\xED\xA0\xBDx"},
        {"two high surrogates and a low one", "\xED\xA0\xBD\xED\xA0\xBD\xED\xB8\x80"},
        {"a surrogate pair from wrapped bytes", "\xEE\x60\x80\xED\xB0\x80"},
        {"a low surrogate alone", "\xED\xB8\x80"},
    };
    const int pages[] = {1252, 850, 28591};
    // The page is shared with the other tests, so the number in force is kept to be set again
    // after the loop.
    const int saved = platform::AnsiCodePage().GetNumber();
    for (const int page : pages) {
        ASSERT_TRUE(platform::SetAnsiCodePage(page));
        // The expected length is computed by the conversion itself because it can differ from page
        // to page. Each text is also tried with ten ASCII bytes before it, which moves it away
        // from the start, and an x after it, so that a sequence cut by the end of the text is now
        // followed by another byte.
        for (const auto& [says, text] : texts) {
            SCOPED_TRACE(std::to_string(page) + " " + says + " " + Hex(text));
            EXPECT_EQ(AnsiLength(text), UTF8ToAnsi(text).size());
            // Written beside the ASCII run of a longer text too.
            EXPECT_EQ(AnsiLength("0123456789" + text + "x"), UTF8ToAnsi("0123456789" + text + "x").size());
        }
    }
    // This has to come before the literal lengths below and before later tests that expect the
    // former page.
    platform::SetAnsiCodePage(saved);
    // The loop only compares two functions with each other, so an error common to both would pass
    // there. These fixed numbers tie the count down: eight bytes with two two-byte letters give 6,
    // a four-byte emoji gives 1, and a surrogate pair encoded in six bytes gives 1.
    EXPECT_EQ(AnsiLength("bl\xC3\xA5" "b\xC3\xA6r"), 6u);
    EXPECT_EQ(AnsiLength("\xF0\x9F\x91\xA8"), 1u);
    EXPECT_EQ(AnsiLength("\xED\xA0\xBD\xED\xB8\x80"), 1u);
}

// The strict conversion is all or nothing: it returns false where the lenient one would put a
// question mark, and then leaves the output argument alone.
TEST(Unicode, UTF8ToAnsiExactlyRefusesWhatThePageCannotHold)
{
    // C0 BB and E0 80 BB are overlong forms whose sums both come to 0x3B, the semicolon of the
    // first row. They are refused all the same, so a separator is accepted only in its one-byte
    // form. A lone E9 is refused as a cut sequence, although E9 is a letter in Windows-1252.
    const struct {
        std::string UTF8;
        bool Held;
        std::string Ansi;
    } cases[] = {
        {";", true, ";"},
        {"\xC3\xA9", true, "\xE9"},
        {"\xE2\x82\xAC|", true, "\x80|"},
        {"", true, ""},
        {"\xF0\x9F\x98\x80", false, ""},
        {"\xD0\x96", false, ""},
        {"\xC2\x81", false, ""},
        {"\xE9", false, ""},
        {"\xC3", false, ""},
        {"\xC0\xBB", false, ""},
        {"\xE0\x80\xBB", false, ""},
        {"\xED\xA0\x80", false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.UTF8);
        // The preset text shows whether the output was written. The empty input is held by the
        // page, so there the preset must be replaced by an empty string, while a refusal must keep
        // it.
        std::string ansi = "unchanged";
        EXPECT_EQ(UTF8ToAnsiExactly(c.UTF8, ansi), c.Held);
        EXPECT_EQ(ansi, c.Held ? c.Ansi : "unchanged");
    }
}

TEST(CodePage, ReplaceUndefinedTouchesOnlyUndefinedBytes)
{
    // In Windows-1252 the bytes 81 and 9D are undefined, while 80 and 9E on either side of them
    // have characters and must stay. Replacement happens in place, one byte for one, so the length
    // does not change.
    std::string bytes = "a\x81\x80\x9D\x9E";
    EXPECT_TRUE(platform::AnsiCodePage().ReplaceUndefined(bytes.data(), bytes.size()));
    EXPECT_EQ(bytes, "a?\x80?\x9E");
    // The result tells whether something was replaced. The second pass finds only defined bytes,
    // the new question marks among them, and returns false.
    EXPECT_FALSE(platform::AnsiCodePage().ReplaceUndefined(bytes.data(), bytes.size()));
    // The OEM page defines every byte.
    std::string oem = "\x81\x9D";
    EXPECT_FALSE(platform::OemCodePage().ReplaceUndefined(oem.data(), oem.size()));
    // An int counter is needed to reach 0x100; an unsigned char would wrap to 0 after 0xFF.
    for (int b = 0x80; b < 0x100; ++b)
        EXPECT_TRUE(platform::OemCodePage().IsDefined(static_cast<unsigned char>(b))) << b;
}

TEST(Unicode, AnsiToWideDropsCharactersXMLCannotHold)
{
    EXPECT_EQ(AnsiToWide("a\x01" "b\x1F" "c"), u"abc");
    // The explicit length of 4 keeps the leading zero byte in the input; without it the string
    // would end before its first character. The zero is then dropped, and the three control
    // characters that XML allows stay.
    EXPECT_EQ(AnsiToWide(std::string("\0\t\n\r", 4)), u"\t\n\r");
    EXPECT_EQ(AnsiToUTF8("\x01\x02"), "");
}

TEST(Unicode, XMLCharacterChecks)
{
    // No row has both flags set, but a unit may have neither: 0x0001 is invalid without being a
    // noncharacter. The noncharacters from 0xFDD0 to 0xFDEF count as invalid here, and the rows
    // test the units just inside and just outside that range.
    struct TCase {
        char16_t Unit;
        bool Valid;
        bool NonCharacter;
    };
    const std::vector<TCase> cases = {
        {0x0000, false, false}, {0x0001, false, false}, {0x0008, false, false}, {0x0009, true, false},
        {0x000A, true, false},  {0x000B, false, false}, {0x000D, true, false},  {0x001F, false, false},
        {0x0020, true, false},  {0xD7FF, true, false},  {0xD800, false, false}, {0xDFFF, false, false},
        {0xE000, true, false},  {0xFDCF, true, false},  {0xFDD0, false, true},  {0xFDEF, false, true},
        {0xFDF0, true, false},  {0xFF21, true, false},  {0xFFFD, true, false},  {0xFFFE, false, true},
        {0xFFFF, false, true},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(IsValidXMLChar(c.Unit), c.Valid) << std::hex << static_cast<unsigned>(c.Unit);
        EXPECT_EQ(IsNonCharacter(c.Unit), c.NonCharacter) << std::hex << static_cast<unsigned>(c.Unit);
    }
}

TEST(Unicode, UTF8ValidatorAcceptsEveryByteString)
{
    // The value -1 means that no illegal position was found. Even bytes that are not well-formed
    // UTF-8 get it, in line with the decoder, which has a result for them too.
    for (const std::string& text : {std::string(), std::string("\xFF\xFE\xC3"), std::string("\0\x80", 2)})
        EXPECT_EQ(TUTF8Validator::Validate(text), -1) << Hex(text);
    const Exceptions::TExceptionInfo info = TUTF8Validator::GetErrorInfo("\xFF");
    EXPECT_EQ(info.GetMessage(), "The UTF-8 encoded string contains illegal characters");
    EXPECT_EQ(info.GetFunction(), "TUTF8Validator::GetErrorInfo");
}

TEST(UnicodeText, HoldsTextUnchangedAndConverts)
{
    // The byte 0xFF cannot occur in valid UTF-8, so its return shows that the narrow text is
    // stored as given and not decoded and encoded again.
    const TUnicode fromNarrow(std::string("\xC3\xA0 \xFF"));
    EXPECT_EQ(fromNarrow.GetNarrow(), "\xC3\xA0 \xFF");
    const TUnicode fromWide(u"\u20AC");
    EXPECT_EQ(fromWide.GetNarrow(), "\xE2\x82\xAC");
    EXPECT_EQ(fromWide.GetWide(), u"\u20AC");
    const TUnicode fromNull(static_cast<const char*>(nullptr));
    EXPECT_TRUE(fromNull.IsEmpty());
    EXPECT_TRUE(TUnicode().IsEmpty());

    TUnicode value = "abc";
    TUnicode copy = value;
    value = u"x";
    EXPECT_EQ(copy.GetNarrow(), "abc");
    EXPECT_EQ(value.GetNarrow(), "x");
    // Assigning a value to itself must not clear it.
    value = value;
    EXPECT_EQ(value.GetNarrow(), "x");
    const std::string& narrow = value;
    EXPECT_EQ(narrow, "x");
}

TEST(UnicodeText, ComparesBytesAsUnsigned)
{
    struct TCase {
        std::string A, B;
        int Order; // -1: A before B
    };
    const std::vector<TCase> cases = {
        {"abc", "abd", -1}, {"ab", "abc", -1}, {"abc", "abc", 0}, {"", "a", -1},
        {"z", "\xC3\xA9", -1}, // 0xC3 sorts after every ASCII byte
        {std::string("a\0", 2), "a", 1},
    };
    for (const TCase& c : cases) {
        const TUnicode a(c.A), b(c.B);
        EXPECT_EQ(a == b, c.Order == 0) << c.A << " / " << c.B;
        EXPECT_EQ(a != b, c.Order != 0) << c.A << " / " << c.B;
        EXPECT_EQ(b > a, c.Order < 0) << c.A << " / " << c.B;
        EXPECT_EQ(a > b, c.Order > 0) << c.A << " / " << c.B;
        EXPECT_EQ(a < b, c.Order < 0) << c.A << " / " << c.B;
    }
    // The keys are inserted out of order, so the sequence read back comes from the comparison
    // alone. A prefix sorts before the longer text, and the byte C3 puts the last key after both
    // that begin with N.
    std::map<TUnicode, int> keys{{"Norwegian Nynorsk", 2}, {"\xC3\x89tat", 3}, {"Norwegian", 1}};
    std::vector<std::string> order;
    for (const auto& entry : keys)
        order.push_back(entry.first.GetNarrow());
    EXPECT_EQ(order, (std::vector<std::string>{"Norwegian", "Norwegian Nynorsk", "\xC3\x89tat"}));
}

TEST(UnicodeText, StringsEqualIsExact)
{
    const TUnicode name("Element");
    EXPECT_TRUE(StringsEqual(name, "Element"));
    EXPECT_FALSE(StringsEqual(name, "element"));
    EXPECT_FALSE(StringsEqual(name, "Element "));
    EXPECT_TRUE(StringsDiffer(name, std::string("Elemen")));
    // A null pointer is accepted as an argument and does not equal a text that has characters.
    EXPECT_FALSE(StringsEqual(name, static_cast<const char*>(nullptr)));
    EXPECT_TRUE(StringsEqual(std::string("a\0b", 3), std::string("a\0b", 3)));
    EXPECT_FALSE(StringsEqual(std::string("a\0b", 3), "a"));
}

namespace {

PALVORO_DECLARE_EXCEPTION(ERefused);

// Refuses every text that holds an "!": shows that a refused text never replaces the value.
struct TBangValidator {
    using TError = ERefused;
    // Returns the index of the first offending byte, or -1 to accept: "bad!" gives 3.
    static std::int32_t Validate(const std::string& Text)
    {
        const auto pos = Text.find('!');
        return pos == std::string::npos ? -1 : static_cast<std::int32_t>(pos);
    }
    static Exceptions::TExceptionInfo GetErrorInfo(const std::string&)
    {
        return PALVORO_EXCEPTION_INFO("refused", "TBangValidator::GetErrorInfo");
    }
};

// The other validator form: raises its own error.
struct TRaisingValidator {
    // Nothing is returned here, so the wrapper must work with a validator whose only way to refuse
    // is to throw.
    static void Validate(const std::string& Text)
    {
        if (Text == "no")
            throw ERefused(PALVORO_EXCEPTION_INFO("no", "TRaisingValidator::Validate"));
    }
};

using TBangText = Wrappers::TStringValidatorDualWrapper<std::string, std::u16string, TUnicodeUTF8Converter, TBangValidator>;
using TRaisingText =
    Wrappers::TStringValidatorDualWrapper<std::string, std::u16string, TUnicodeUTF8Converter, TRaisingValidator>;

} // namespace

TEST(UnicodeText, RefusedTextKeepsThePreviousValue)
{
    TBangText text("fine");
    // The check has to run before the stored text is replaced; otherwise the value would already
    // be "bad!" when the exception arrives. Wide text and string objects go through the same check
    // below.
    EXPECT_THROW(text = "bad!", ERefused);
    EXPECT_EQ(text.GetNarrow(), "fine");
    EXPECT_THROW(text = u"bad!", ERefused);
    EXPECT_THROW(text = std::string("!"), ERefused);
    EXPECT_EQ(text.GetNarrow(), "fine");
    EXPECT_EQ(Exceptions::GetLastExceptionInfo().GetMessage(), "refused");
    EXPECT_THROW(TBangText("!"), ERefused);

    TRaisingText other("yes");
    EXPECT_THROW(other = "no", ERefused);
    EXPECT_EQ(other.GetNarrow(), "yes");
}

TEST(Unicode, CutToUTF16UnitsKeepsWholeCharacters)
{
    const std::string emoji = "\xf0\x9f\x98\x80"; // two units
    const std::string ae = "\xc3\xa6";            // one unit
    // Max counts UTF-16 units, not bytes. For "ab" and the emoji with a limit of 3, the letters
    // use 2 and the emoji would bring the sum to 4, so it is left out whole and the result has
    // only 2 units. Three two-byte letters with a limit of 2 keep four bytes.
    struct {
        std::string Text;
        std::int32_t Max;
        std::string Expected;
    } const cases[] = {
        {"abc", 3, "abc"},
        {"abcd", 3, "abc"},
        {"ab" + emoji, 3, "ab"},
        {"a" + emoji + "b", 3, "a" + emoji},
        {ae + ae + ae, 2, ae + ae},
        {"", 0, ""},
        {"a", 0, ""},
        // A stray continuation byte counts as one unit of its own.
        {"\x80\x80x", 2, "\x80\x80"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Unicode::CutToUTF16Units(c.Text, c.Max), c.Expected);
}
