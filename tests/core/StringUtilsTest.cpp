/*
 * Pins down the string helpers, mostly through tables of input and expected text. Functions that
 * take and give one string share TCase and RunCases, which compare both sides in the printable
 * form made by Visible; the splitters have tables of their own, as they fill vectors. One test
 * checks the UTF-8 trims against the decoder with generated texts instead of fixed rows. The last
 * test starts real programs and touches a file in the temporary directory, so it needs sh, test,
 * touch and true on the search path.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "core/StringUtils.h"
#include "core/Unicode.h"
#include "core/Unicode.h"
#include "platform/Process.h"

namespace {

using TFunction = std::string (*)(const std::string&);

// One row of a table. Name repeats the function's name as text, because a function pointer would
// tell nothing in a failure message.
struct TCase {
    const char* Name;
    TFunction Function;
    std::string Input;
    std::string Expected;
};

// Keeps zero bytes and shows non-ASCII bytes in a failure message.
std::string Visible(const std::string& Text)
{
    std::string out;
    // An escape takes four characters and the closing zero, so eight bytes are enough.
    char buffer[8];
    for (const char c : Text) {
        // Where char is signed, 0xE9 is a negative number: without the cast it would be printed
        // with its sign extended, as FFFFFFE9 instead of E9.
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7F) {
            out.push_back(c);
        } else {
            std::snprintf(buffer, sizeof buffer, "\\x%02X", static_cast<unsigned>(byte));
            out += buffer;
        }
    }
    return out;
}

// The check is an EXPECT, so a failing row does not keep the later rows from running.
void RunCases(const std::vector<TCase>& Cases)
{
    for (const TCase& c : Cases)
        EXPECT_EQ(Visible(c.Function(c.Input)), Visible(c.Expected)) << c.Name << " of \"" << Visible(c.Input) << "\"";
}

} // namespace

TEST(StringUtils, WhiteSpaceClasses)
{
    for (const char c : {'\t', '\n', '\r', ' '}) {
        EXPECT_TRUE(IsWhiteSpace(c)) << int(c);
        EXPECT_TRUE(IsBlank(c)) << int(c);
    }
    // 0xA0 is the no-break space of the ANSI page, and the one character here on which the two
    // classes differ.
    EXPECT_TRUE(IsWhiteSpace('\xA0'));
    EXPECT_FALSE(IsBlank('\xA0'));
    // Vertical tab and form feed belong to neither class. 0xC2 is the first byte of a UTF-8
    // no-break space and must not count as white by itself.
    for (const char c : {'\v', '\f', '\0', 'a', '\xC2', '\x85'}) {
        EXPECT_FALSE(IsWhiteSpace(c)) << int(c);
        EXPECT_FALSE(IsBlank(c)) << int(c);
    }
}

TEST(StringUtils, CaseMappingIsAsciiOnly)
{
    // Sentence case raises the first letter and the first one after a full stop, with or without a
    // space between, and lowers the rest. An accented letter uses up the start of the sentence
    // although it is left unchanged: after "\xC3\xA9" the T becomes t.
    RunCases({
        {"ToUpper", ToUpper, "abc-XYZ 09", "ABC-XYZ 09"},
        {"ToUpper", ToUpper, "", ""},
        // Neither the UTF-8 nor the ANSI form of an accented letter is touched.
        {"ToUpper", ToUpper, "\xC3\xA9t\xE9", "\xC3\xA9T\xE9"},
        {"ToLower", ToLower, "AbC\xC3\x89", "abc\xC3\x89"},
        {"ToSentenceCase", ToSentenceCase, "hello. wORLD", "Hello. World"},
        {"ToSentenceCase", ToSentenceCase, "  \tfirst. SECOND.third", "  \tFirst. Second.Third"},
        {"ToSentenceCase", ToSentenceCase, "\xC3\xA9TAT. OK", "\xC3\xA9tat. Ok"},
        {"ToSentenceCase", ToSentenceCase, "", ""},
    });
}

TEST(StringUtils, ByteTrimsAreForAnsiText)
{
    // These trims work byte by byte and take 0xA0 as white, which is right for ANSI text only. The
    // zero-byte row gives its lengths explicitly, since a plain literal would end at the zero.
    RunCases({
        {"TrimRight", TrimRight, "   ", ""},
        {"TrimRight", TrimRight, "", ""},
        {"TrimRight", TrimRight, " a b \t\r\n\xA0", " a b"},
        {"TrimWhiteSpace", TrimWhiteSpace, " \t \t", ""},
        {"TrimWhiteSpace", TrimWhiteSpace, "", ""},
        {"TrimWhiteSpace", TrimWhiteSpace, "\xA0 a b\xA0", "a b"},
        {"TrimWhiteSpace", TrimWhiteSpace, "x", "x"},
        {"TrimWhiteSpace", TrimWhiteSpace, "\v a \f", "\v a \f"},
        // A zero byte is content, not the end of the text.
        {"TrimWhiteSpace", TrimWhiteSpace, std::string(" \0a ", 4), std::string("\0a", 2)},
    });
}

TEST(StringUtils, UTF8TrimsRemoveWholeCharactersOnly)
{
    const std::string aGrave = "\xC3\xA0";  // U+00E0, ends in the byte 0xA0
    const std::string noBreak = "\xC2\xA0"; // U+00A0
    // A byte trim would take the 0xA0 off the end of aGrave and leave a lone 0xC3; these rows
    // prove that the character survives while a real no-break space goes. In the last row 0xF0
    // stays and the 0xA0 behind it is cut as a stray one, unlike the 0xA0 after 0xE0.
    RunCases({
        {"TrimRightUTF8", TrimRightUTF8, "voil" + aGrave, "voil" + aGrave},
        {"TrimRightUTF8", TrimRightUTF8, "voil" + aGrave + " \t" + noBreak + "\r\n", "voil" + aGrave},
        {"TrimRightUTF8", TrimRightUTF8, " x ", " x"},
        {"TrimRightUTF8", TrimRightUTF8, noBreak + " " + noBreak, ""},
        {"TrimRightUTF8", TrimRightUTF8, "", ""},
        {"TrimWhiteSpaceUTF8", TrimWhiteSpaceUTF8, aGrave, aGrave},
        {"TrimWhiteSpaceUTF8", TrimWhiteSpaceUTF8, noBreak + aGrave + " b " + aGrave + noBreak, aGrave + " b " + aGrave},
        {"TrimWhiteSpaceUTF8", TrimWhiteSpaceUTF8, " \t\r\n" + noBreak, ""},
        {"TrimWhiteSpaceUTF8", TrimWhiteSpaceUTF8, "\xE2\x82\xAC ", "\xE2\x82\xAC"},
        // A stray 0xA0 reads as U+00A0; a cut sequence at the end reads as "?" and stays.
        {"TrimWhiteSpaceUTF8", TrimWhiteSpaceUTF8, "a\xA0", "a"},
        {"TrimWhiteSpaceUTF8", TrimWhiteSpaceUTF8, "a \xE0\xA0", "a \xE0\xA0"},
        {"TrimWhiteSpaceUTF8", TrimWhiteSpaceUTF8, "a \xC2", "a \xC2"},
        {"TrimWhiteSpaceUTF8", TrimWhiteSpaceUTF8, "\xF0\xA0", "\xF0"},
    });
}

// The UTF-8 trims must cut characters exactly where the decoder does: trimming the bytes and
// then decoding gives the decoded text with its white units trimmed.
TEST(StringUtils, UTF8TrimsAgreeWithTheDecoder)
{
    // The white characters, a letter and a zero byte, then continuation, lead and invalid bytes,
    // so that short random texts often hold cut or malformed sequences. The length 6 keeps the
    // zero byte in the string.
    const std::string alphabet = std::string("\t\n\r a\0", 6) + "\x80\xA0\xC0\xC2\xC3\xE0\xE2\xF0\xFF";
    // The same five characters the trims remove, here as decoded units.
    auto isWhite = [](char16_t Unit) { return Unit == 0x09 || Unit == 0x0A || Unit == 0x0D || Unit == 0x20 || Unit == 0xA0; };
    // A fixed seed gives the same texts on each run, so a failure can be repeated. The remainders
    // below are taken straight from the generator because the standard distributions may differ
    // between libraries.
    std::mt19937 random(20240611);
    for (int round = 0; round < 5000; ++round) {
        std::string text;
        // Lengths run from 0 to 9, so the empty text is tried too.
        const auto length = random() % 10;
        for (unsigned i = 0; i < length; ++i)
            text.push_back(alphabet[random() % alphabet.size()]);
        std::u16string units = Unicode::UTF8ToWide(text);
        while (!units.empty() && isWhite(units.back()))
            units.pop_back();
        EXPECT_EQ(Unicode::UTF8ToWide(TrimRightUTF8(text)), units) << Visible(text);
        // The units have already lost their white end, so only the front is left to skip. For an
        // all-white text they are empty by now, front stays 0 and substr gives an empty text.
        std::size_t front = 0;
        while (front < units.size() && isWhite(units[front]))
            ++front;
        EXPECT_EQ(Unicode::UTF8ToWide(TrimWhiteSpaceUTF8(text)), units.substr(front)) << Visible(text);
    }
}

TEST(StringUtils, TrimRemovesSpacesThenOneMatchingPairOfQuotes)
{
    // The order matters: spaces go first, so quotes inside them are found, and then one layer of
    // quotes, so "''x''" keeps its inner pair. A lone quote is no pair. The white set differs from
    // TrimWhiteSpace: vertical tab and form feed go, while 0xA0 stays.
    RunCases({
        {"Trim", Trim, "  \"word\"  ", "word"},
        {"Trim", Trim, "'a b'", "a b"},
        {"Trim", Trim, "\v\f x \r\n", "x"},
        {"Trim", Trim, "\xA0x\xA0", "\xA0x\xA0"},
        {"Trim", Trim, "\"\"", ""},
        {"Trim", Trim, "\"", "\""},
        {"Trim", Trim, "\"a'", "\"a'"},
        {"Trim", Trim, "''x''", "'x'"},
        // Equal letters at the ends are no quotes, whatever quote stands inside.
        {"Trim", Trim, "a\"b a", "a\"b a"},
        {"Trim", Trim, "it's", "it's"},
        {"Trim", Trim, "", ""},
        {"Trim", Trim, " \t ", ""},
    });
}

TEST(StringUtils, CollapseRemoveAndReplace)
{
    // RemoveParentheses and RemoveQuotes take off one layer, and only if the first and last
    // characters belong together: "(a)(b)" starts and ends with parentheses of two pairs and stays
    // whole, as does the unbalanced "((a)". The literals with 0xA0 are split before "b" because b
    // is a hexadecimal digit and would otherwise join the escape.
    RunCases({
        {"CollapseWhiteSpace", CollapseWhiteSpace, "\t  a\n\rb ", "a b"},
        {"CollapseWhiteSpace", CollapseWhiteSpace, "a\xA0\xA0" "b", "a\xA0\xA0" "b"},
        {"CollapseWhiteSpace", CollapseWhiteSpace, "  ", ""},
        {"CollapseWhiteSpace", CollapseWhiteSpace, "", ""},
        {"CollapseWhiteSpace", CollapseWhiteSpace, "x \t ", "x"},
        {"RemoveLineBreaks", RemoveLineBreaks, "a\r\nb", "a b"},
        {"RemoveLineBreaks", RemoveLineBreaks, "\n\n\r", "  "},
        {"RemoveLineBreaks", RemoveLineBreaks, "", ""},
        {"RemoveParentheses", RemoveParentheses, "(a)", "a"},
        {"RemoveParentheses", RemoveParentheses, "((a))", "(a)"},
        {"RemoveParentheses", RemoveParentheses, "()", ""},
        {"RemoveParentheses", RemoveParentheses, "((a)", "((a)"},
        {"RemoveParentheses", RemoveParentheses, "(a)(b)", "(a)(b)"},
        {"RemoveParentheses", RemoveParentheses, "(a))", "(a))"},
        {"RemoveParentheses", RemoveParentheses, "(", "("},
        {"RemoveParentheses", RemoveParentheses, "", ""},
        {"RemoveQuotes", RemoveQuotes, "\"a\"", "a"},
        {"RemoveQuotes", RemoveQuotes, "'a'", "a"},
        {"RemoveQuotes", RemoveQuotes, "\"a'", "\"a'"},
        {"RemoveQuotes", RemoveQuotes, "\"", "\""},
        {"RemoveQuotes", RemoveQuotes, " \"a\"", " \"a\""},
        {"RemoveQuotes", RemoveQuotes, "", ""},
    });
    EXPECT_EQ(ReplaceFirst("%s and %s", "%s", "x"), "x and %s");
    // Nested calls fill equal placeholders from left to right, since the inner call has used up
    // the first one.
    EXPECT_EQ(ReplaceFirst(ReplaceFirst("%s and %s", "%s", "x"), "%s", "y"), "x and y");
    EXPECT_EQ(ReplaceFirst("size %width", "%height", "1"), "size %width");
    // An empty search text matches at the very start, even in an empty text, so the replacement
    // goes in front.
    EXPECT_EQ(ReplaceFirst("abc", "", "<"), "<abc");
    EXPECT_EQ(ReplaceFirst("", "", "r"), "r");
    EXPECT_EQ(ReplaceFirst("", "%s", "r"), "");
    EXPECT_EQ(ReplaceFirst("%s", "%s", ""), "");
}

TEST(StringUtils, TextToHTMLConvertsToAnsiAndEscapes)
{
    // The first space of a run stays a plain one and each further space becomes &nbsp;, so three
    // spaces give one blank and two entities. A carriage return with its line feed gives a single
    // break, and ">" is left as it is.
    RunCases({
        {"TextToHTML", TextToHTML, "   ", " &nbsp;&nbsp;"},
        {"TextToHTML", TextToHTML, "a b  c", "a b &nbsp;c"},
        {"TextToHTML", TextToHTML, "a\r\nb", "a<br/>b"},
        {"TextToHTML", TextToHTML, "<b> & \"q\"", "&lt;b> &amp; &quot;q&quot;"},
        {"TextToHTML", TextToHTML, "caf\xC3\xA9 \xE2\x82\xAC", "caf\xE9 \x80"},
        {"TextToHTML", TextToHTML, "", ""},
        // The UTF-8 form escapes the same and keeps every character.
        {"TextToHTMLUTF8", TextToHTMLUTF8, "a  <b> & \"caf\xC3\xA9\"\r\n\xE2\x82\xAC",
         "a &nbsp;&lt;b> &amp; &quot;caf\xC3\xA9&quot;<br/>\xE2\x82\xAC"},
        // Bytes that are not UTF-8 (a raw ANSI byte, a cut sequence, an overlong form, a
        // surrogate) and control characters become U+FFFD, one per byte, so a page stays UTF-8.
        {"TextToHTMLUTF8", TextToHTMLUTF8, "caf\xE9\x01\tx\xC0\xAF\xED\xA0\x80\xE2\x82",
         "caf\xEF\xBF\xBD\xEF\xBF\xBD\tx\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"
         "\xEF\xBF\xBD\xEF\xBF\xBD"},
    });
}

TEST(StringUtils, AnsiToOemKeepsTheLength)
{
    // Windows-1252 to code page 850: é, Ä, ü; the euro sign has no place in 850.
    EXPECT_EQ(Visible(AnsiToOem("\xE9\xC4\xFC" "a")), Visible("\x82\x8E\x81" "a"));
    // A character the OEM page lacks becomes one "?", which keeps one byte out for each byte in.
    EXPECT_EQ(AnsiToOem("\x80"), "?");
    // An emoji is one default character on its way to the OEM page too.
    EXPECT_EQ(AnsiToOem(Unicode::UTF8ToAnsi("\xF0\x9F\x98\x80\xC3\xA5")), "?\x86");
    EXPECT_EQ(AnsiToOem(""), "");
}

TEST(StringUtils, SplitStringCutsAtEverySeparator)
{
    // TrimWhole chooses what is trimmed: the text once before cutting, or else each piece after
    // cutting, which also takes the quotes off a piece.
    struct TSplitCase {
        std::string Text, Separators;
        bool TrimWhole;
        std::vector<std::string> Pieces;
    };
    // Each character of Separators cuts, and neighbouring cuts are not merged, so there is always
    // one piece more than there are cuts: "a,,b," has three commas and gives four pieces. Even an
    // empty text gives one empty piece.
    const std::vector<TSplitCase> cases = {
        {"a,,b,", ",", false, {"a", "", "b", ""}},
        {",a", ",", false, {"", "a"}},
        {"a", ",", false, {"a"}},
        {"", ",", false, {""}},
        {" a , b ;c", ",;", false, {"a", "b", "c"}},
        {" \"a\" , b ", ",", false, {"a", "b"}},
        // With the whole text trimmed the pieces stay as cut.
        {" a , b ", ",", true, {"a ", " b"}},
        {"   ", ",", true, {""}},
        {"a b", "", false, {"a b"}},
    };
    for (const TSplitCase& c : cases) {
        // The old entry proves that the result replaces what the vector held instead of being
        // appended to it.
        std::vector<std::string> pieces{"left over"};
        EXPECT_EQ(SplitString(c.Text, c.Separators, pieces, c.TrimWhole), static_cast<std::int32_t>(c.Pieces.size()))
            << c.Text;
        EXPECT_EQ(pieces, c.Pieces) << c.Text;
    }
}

TEST(StringUtils, TokenizeSplitsOutsideQuotes)
{
    struct TTokenCase {
        std::string Text;
        bool TrimWhole;
        std::vector<std::string> Tokens;
    };
    // Unlike SplitString, a run of separators cuts once and one at the end adds no token, but one
    // at the start gives an empty first token. A doubled quote inside quotes stands for one quote
    // character. Quotes are removed only when they enclose the whole token, so "'a b'c" keeps
    // them, and with TrimWhole they stay on in any case.
    const std::vector<TTokenCase> cases = {
        {"x \"a b\" y", false, {"x", "a b", "y"}},
        {"x \"a b\" y", true, {"x", "\"a b\"", "y"}},
        {"a b", false, {"a", "b"}},
        {"a  b", false, {"a", "b"}},
        {" a", false, {"", "a"}},
        {"", false, {""}},
        {"a ", false, {"a"}},
        {"x", false, {"x"}},
        {" ", false, {""}},
        {"'it''s' x", false, {"it's", "x"}},
        {"\"say \"\"hi\"\"\"", false, {"say \"hi\""}},
        {"'a b'c d", false, {"'a b'c", "d"}},
        {"''", false, {""}},
        {"a,b c", false, {"a", "b", "c"}},
        // A quote character that is not the open one stands inside the quote as it is.
        {"\"a ' b\" c", false, {"a ' b", "c"}},
    };
    for (const TTokenCase& c : cases) {
        std::vector<std::string> tokens{"left over"};
        // The last argument is written only for an unterminated quote, so on success the caller's
        // text must survive.
        std::string rest = "untouched";
        EXPECT_EQ(Tokenize(c.Text, " ,", "\"'", tokens, c.TrimWhole, rest), static_cast<std::int32_t>(c.Tokens.size()))
            << c.Text;
        EXPECT_EQ(tokens, c.Tokens) << c.Text;
        EXPECT_EQ(rest, "untouched") << c.Text;
    }
}

TEST(StringUtils, TokenizeReportsAnUnterminatedQuote)
{
    // The rest begins with the token that holds the open quote, not at the quote itself: "a b\"c
    // d" leaves "b\"c d". In "x 'it''" the doubled quote is an escaped one, so the quote is still
    // open at the end.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"a \"b c", "\"b c"},
        {"a b\"c d", "b\"c d"},
        {"'", "'"},
        {"x 'it''", "'it''"},
    };
    for (const auto& [text, expectedRest] : cases) {
        std::vector<std::string> tokens{"left over"};
        std::string rest;
        // Zero can only mean failure here, since even an empty text gives one token. The tokens
        // found before the open quote are dropped as well.
        EXPECT_EQ(Tokenize(text, " ", "\"'", tokens, false, rest), 0) << text;
        EXPECT_TRUE(tokens.empty()) << text;
        EXPECT_EQ(rest, expectedRest) << text;
    }
    // The rest comes from the trimmed text when the whole text is trimmed.
    std::vector<std::string> tokens;
    std::string rest;
    EXPECT_EQ(Tokenize("  a \"b  ", " ", "\"", tokens, true, rest), 0);
    EXPECT_EQ(rest, "\"b");
}

TEST(StringUtils, SplitCommandLineHonoursDoubleQuotes)
{
    // Quotes group characters without ending the argument, so a\"b c\"d is the single argument "ab
    // cd". An empty pair still makes an argument, and a quote left open runs to the end of the
    // line.
    const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
        {"prog a b", {"prog", "a", "b"}},
        {"  prog\t a  ", {"prog", "a"}},
        {"\"/my folder/prog\" \"x y\" z", {"/my folder/prog", "x y", "z"}},
        {"a\"b c\"d", {"ab cd"}},
        {"prog \"\"", {"prog", ""}},
        {"prog \"open", {"prog", "open"}},
        {"", {}},
        {"   ", {}},
    };
    for (const auto& [line, arguments] : cases)
        EXPECT_EQ(SplitCommandLine(line), arguments) << line;
}

TEST(StringUtils, RunProgramStartsWithoutAShell)
{
    // A line without a program name and a program that cannot be started both give -1.
    EXPECT_EQ(RunProgram("", true, false), -1);
    EXPECT_EQ(RunProgram("   ", true, true), -1);
    EXPECT_EQ(RunProgram("\"\" x", true, false), -1);
    EXPECT_EQ(RunProgram("/no/such/program", true, false), -1);
    EXPECT_EQ(RunProgram("true", true, false), 0);
    // The quoted part reaches sh as one argument, and the exit code of the program comes back
    // unchanged.
    EXPECT_EQ(RunProgram("sh -c \"exit 7\"", true, true), 7);
    // Shell syntax in an argument is only text: ";" never starts a second command.
    EXPECT_EQ(RunProgram("test \"a; exit 9\" = \"a; exit 9\"", true, false), 0);

    // The process id in the name keeps test processes running at the same time from using one
    // file.
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("palvoro-run-" + std::to_string(getpid()));
    // A file left behind by an earlier process with this id would let the wait below succeed
    // before touch has run.
    std::filesystem::remove(file);
    // With false as the second argument the call does not wait, so there is no exit code yet and
    // StillActive comes back.
    EXPECT_EQ(RunProgram("touch \"" + file.string() + "\"", false, false), platform::StillActive);
    // The program runs on its own now, so look for its file up to 200 times at 10 ms, about two
    // seconds, and stop as soon as it is there.
    for (int i = 0; i < 200 && !std::filesystem::exists(file); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(std::filesystem::exists(file));
    std::filesystem::remove(file);
}
