/*
 * Turns the line-based text source of a language database into a TLanguageSource and back. Reading
 * is one pass: header fields come first, then each key line opens a key whose language lines fill
 * one slot per language. A key is checked as a whole once the next key line or the end of the text
 * closes it. Faults in the text end the parse with an ESourceError that gives file and line.
 * Escaping keeps each text on a single line, and the reader undoes it.
 */
#include "pldb-build/LanguageSource.h"

#include <algorithm>
#include <charconv>
#include <sstream>

#include "dump-text/DumpText.h"
#include "dump-text/InputFile.h"
#include "platform/AsciiCase.h"
#include "translation/LanguageDB.h"

namespace PLDB {

namespace {

// The largest number that fits the two-byte key count written by BuildLanguageDB.
constexpr std::size_t MaxKeys = 65535;
// BuildLanguageDB puts the id at byte 24 and the version at byte 88, which leaves 64 bytes between
// them.
constexpr std::size_t MaxIDLength = 64;
// Far above any source of the program's, far below what would strain the memory of a build.
constexpr std::uint64_t MaxSourceBytes = std::uint64_t(256) << 20;

// Carries the file name, so that checks need only pass the line number and the message.
class TReader {
public:
    TReader(const std::string& FileName) : MFileName(FileName) {}

    // Never returns, so code after a failed check can rely on the condition it tested. The message
    // may quote source bytes, and a NUL among them would cut short the C string of an exception;
    // hence ShowNul.
    [[noreturn]] void Fail(std::size_t Line, const std::string& Message) const
    {
        throw ESourceError(DumpText::ShowNul(MFileName + ":" + std::to_string(Line) + ": " + Message));
    }

    // from_chars skips no blanks and takes no plus sign, and the test of end refuses leftovers:
    // "12x" and "12 " fail, as does 4294967296, which is out of range.
    std::uint32_t Number(std::size_t Line, const std::string& Word, const std::string& Field) const
    {
        std::uint32_t value = 0;
        const auto [end, error] = std::from_chars(Word.data(), Word.data() + Word.size(), value);
        if (Word.empty() || error != std::errc() || end != Word.data() + Word.size())
            Fail(Line, Field + " must be a whole number from 0 to 4294967295, not '" + Word + "'");
        return value;
    }

private:
    std::string MFileName;
};

// '#' and '[' are excluded because ParseLanguageSource would take a text line beginning with them
// for a comment or a key line.
bool IsCode(const std::string& Code)
{
    if (Code.empty() || Code.size() > 2)
        return false;
    return std::all_of(Code.begin(), Code.end(), [](char C) { return C > ' ' && C < 0x7F && C != '#' && C != '['; });
}

std::vector<std::string> Words(const std::string& Text)
{
    std::istringstream in(Text);
    std::vector<std::string> words;
    for (std::string word; in >> word;)
        words.push_back(word);
    return words;
}

} // namespace

// Collects each '%' followed by a letter, together with the letters and digits after it: "%s1 of
// %d, 5%" gives "%d" and "%s1". Sorting lets translations reorder placeholders, while repeats stay
// in the list and so must match in number.
std::vector<std::string> Placeholders(const std::string& Text)
{
    std::vector<std::string> found;
    for (std::size_t i = 0; i < Text.size(); ++i) {
        if (Text[i] != '%' || i + 1 >= Text.size() || !platform::IsAsciiLetter(Text[i + 1]))
            continue;
        std::size_t end = i + 1;
        while (end < Text.size() && platform::IsAsciiAlnum(Text[end]))
            ++end;
        found.push_back(Text.substr(i, end - i));
        // The loop's own ++i then lands on the first character after the placeholder.
        i = end - 1;
    }
    std::sort(found.begin(), found.end());
    return found;
}

// A raw line feed would split the text over two lines, and a carriage return at its end would be
// dropped as part of the line ending. Only the outermost blanks become "\s": two blanks before "a"
// give "\s a".
std::string EscapeText(const std::string& Text)
{
    std::string out;
    for (std::size_t i = 0; i < Text.size(); ++i) {
        const char c = Text[i];
        if (c == '\\')
            out += "\\\\";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else if (c == '\t')
            out += "\\t";
        else if (c == ' ' && (i == 0 || i + 1 == Text.size()))
            out += "\\s";
        else
            out += c;
    }
    return out;
}

// Reverses EscapeText. On false, Text holds what was decoded up to the fault. Escaped must be
// another string than Text, which is cleared first.
bool UnescapeText(const std::string& Escaped, std::string& Text)
{
    Text.clear();
    for (std::size_t i = 0; i < Escaped.size(); ++i) {
        if (Escaped[i] != '\\') {
            Text += Escaped[i];
            continue;
        }
        // Steps onto the character after the backslash; a backslash at the very end has none.
        if (++i == Escaped.size())
            return false;
        switch (Escaped[i]) {
        case '\\': Text += '\\'; break;
        case 'n': Text += '\n'; break;
        case 'r': Text += '\r'; break;
        case 't': Text += '\t'; break;
        case 's': Text += ' '; break;
        default: return false;
        }
    }
    return true;
}

// An empty currentKey means the header is still being read; after the first key line it stays set
// until the end. A word such as "id" is therefore a header field before the keys and a language
// code within them.
TLanguageSource ParseLanguageSource(const std::string& Text, const std::string& FileName)
{
    const TReader reader(FileName);
    TLanguageSource source;
    bool haveID = false, haveVersion = false, haveLowest = false, haveLanguages = false;

    std::string currentKey;
    std::size_t keyLine = 0;
    std::map<std::string, std::size_t> keyLines;
    // Closes the current key, and does nothing before the first one. Missing texts and differing
    // placeholders show only when all its lines are read, so faults are reported at keyLine, where
    // the key began.
    auto finishKey = [&]() {
        if (currentKey.empty())
            return;
        const auto& texts = source.Texts[currentKey];
        for (std::size_t i = 0; i < source.Languages.size(); ++i)
            if (texts[i].empty())
                reader.Fail(keyLine, "the key '" + currentKey + "' has no text in " + source.Languages[i] +
                                         " (the format has no empty texts)");
        const auto first = Placeholders(texts[0]);
        for (std::size_t i = 1; i < texts.size(); ++i)
            if (Placeholders(texts[i]) != first)
                reader.Fail(keyLine, "the key '" + currentKey + "' has other placeholders in " + source.Languages[i] +
                                         " than in " + source.Languages[0]);
        currentKey.clear();
    };

    std::istringstream in(Text);
    std::string line;
    std::size_t number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line[0] == '#')
            continue;
        if (line[0] == '[') {
            // Searching from the end allows ']' inside a key: "[a]b]" gives "a]b". A close of 1 is
            // the empty key "[]", which would look like no key at all.
            const auto close = line.rfind(']');
            if (close == std::string::npos || close == 1 || close + 1 != line.size())
                reader.Fail(number, "a key line is '[' key ']'");
            // The slots made for a key below are counted from the languages, so these must be
            // known by now.
            if (!haveID || !haveVersion || !haveLowest || !haveLanguages)
                reader.Fail(number, "the header (id, version, lowest, languages) must come before the keys");
            // Must run before currentKey is overwritten, or the previous key would go unchecked.
            finishKey();
            currentKey = line.substr(1, close - 1);
            if (currentKey.find('\0') != std::string::npos)
                reader.Fail(number, "a key holds no NUL byte");
            if (currentKey.size() > Translation::LanguageDBMaxStringBytes)
                reader.Fail(number, "a key is at most 1 MiB");
            if (const auto earlier = keyLines.find(currentKey); earlier != keyLines.end())
                reader.Fail(number, "duplicate key '" + currentKey + "' (first at line " +
                                        std::to_string(earlier->second) + ")");
            // Tested before the insertion, so key 65535 is accepted and the next one refused.
            if (keyLines.size() == MaxKeys)
                reader.Fail(number, "more than 65535 keys");
            keyLines[currentKey] = number;
            keyLine = number;
            // An empty slot stands for a text not yet given. The duplicate test below and the
            // check in finishKey both rely on this, which works because empty texts are refused.
            source.Texts[currentKey].assign(source.Languages.size(), std::string());
            continue;
        }
        // Splits at the first blank only, so further blanks belong to the text. Without a blank,
        // rest is empty.
        const auto blank = line.find(' ');
        const std::string word = line.substr(0, blank);
        const std::string rest = blank == std::string::npos ? std::string() : line.substr(blank + 1);
        if (currentKey.empty()) {
            if (word == "id") {
                if (rest.empty() || rest.size() > MaxIDLength || rest.find('\0') != std::string::npos)
                    reader.Fail(number, "the id is 1 to 64 bytes");
                source.ID = rest;
                haveID = true;
            } else if (word == "version") {
                source.Version = reader.Number(number, rest, "the version");
                haveVersion = true;
            } else if (word == "lowest") {
                source.LowestVersion = reader.Number(number, rest, "the lowest version");
                haveLowest = true;
            } else if (word == "languages") {
                source.Languages = Words(rest);
                // The database keeps the number of languages in one byte.
                if (source.Languages.empty() || source.Languages.size() > 255)
                    reader.Fail(number, "a database has 1 to 255 languages");
                for (std::size_t i = 0; i < source.Languages.size(); ++i) {
                    if (!IsCode(source.Languages[i]))
                        reader.Fail(number, "a language code is one or two visible ASCII characters, not '" +
                                                source.Languages[i] + "'");
                    // Searches only the codes before this one, so that a code does not match
                    // itself.
                    if (std::find(source.Languages.begin(), source.Languages.begin() + i, source.Languages[i]) !=
                        source.Languages.begin() + i)
                        reader.Fail(number, "the language " + source.Languages[i] + " is listed twice");
                }
                haveLanguages = true;
            } else {
                reader.Fail(number, "unknown header field '" + word + "'");
            }
            continue;
        }
        const auto language = std::find(source.Languages.begin(), source.Languages.end(), word);
        if (language == source.Languages.end())
            reader.Fail(number, "'" + word + "' is not one of the languages of the header");
        std::string text;
        if (!UnescapeText(rest, text))
            reader.Fail(number, "unknown escape in the text (\\\\, \\n, \\r, \\t and \\s are known)");
        // The position of the code in the header is also the index of its slot.
        auto& slot = source.Texts[currentKey][static_cast<std::size_t>(language - source.Languages.begin())];
        if (!slot.empty())
            reader.Fail(number, "the key '" + currentKey + "' has two texts in " + word);
        // The database ends each text at a NUL: the loader would refuse the block.
        if (text.find('\0') != std::string::npos)
            reader.Fail(number, "the key '" + currentKey + "' has a NUL byte in its text in " + word +
                                    " (the format ends a text at NUL)");
        if (text.empty())
            reader.Fail(number, "the key '" + currentKey + "' has an empty text in " + word +
                                    " (the format has no empty texts)");
        // Measured after unescaping, so "\n" counts as one byte.
        if (text.size() > Translation::LanguageDBMaxStringBytes)
            reader.Fail(number, "the key '" + currentKey + "' has a text longer than 1 MiB in " + word);
        slot = text;
    }
    // Matters for a source without any key line; otherwise the first key line has already made
    // this check.
    if (!haveID || !haveVersion || !haveLowest || !haveLanguages)
        reader.Fail(number, "the header needs id, version, lowest and languages");
    // The last key has no key line after it to close it.
    finishKey();
    if (source.Texts.empty())
        reader.Fail(number, "a database holds at least one key");
    return source;
}

// Turns a read error into ESourceError, the type the parser throws too, so callers have one type
// to catch for both.
TLanguageSource ReadLanguageSource(const std::string& FileName)
{
    std::string text;
    try {
        text = DumpText::ReadInputFile(FileName, MaxSourceBytes);
    } catch (const DumpText::EReadError& error) {
        throw ESourceError(error.what());
    }
    return ParseLanguageSource(text, FileName);
}

// Writes the form that ParseLanguageSource reads. Empty or absent texts are left out, so an
// unfinished source can be written, but parsing it again fails until each key has all its texts.
std::string FormatLanguageSource(const TLanguageSource& Source)
{
    std::string out = "id " + Source.ID + "\nversion " + std::to_string(Source.Version) + "\nlowest " +
                      std::to_string(Source.LowestVersion) + "\nlanguages";
    for (const std::string& code : Source.Languages)
        out += " " + code;
    out += "\n";
    for (const auto& [key, texts] : Source.Texts) {
        out += "\n[" + key + "]\n";
        for (std::size_t i = 0; i < Source.Languages.size() && i < texts.size(); ++i)
            if (!texts[i].empty())
                out += Source.Languages[i] + " " + EscapeText(texts[i]) + "\n";
    }
    return out;
}

} // namespace PLDB
