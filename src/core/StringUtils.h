#pragma once
// Free functions over narrow strings: white space, case, trimming, placeholders, display
// conversions, splitting and tokenising, and starting another program.
//
// Byte rules and UTF-8 text: IsWhiteSpace counts the byte 0xA0 (the no-break space of the ANSI
// code page), so TrimRight and TrimWhiteSpace are for ANSI text; in UTF-8 that byte also ends
// letters such as U+00E0 (C3 A0). For UTF-8 text use TrimRightUTF8 and TrimWhiteSpaceUTF8,
// which remove whole characters only. Case mapping is ASCII-only, never the user's locale, so it
// never touches the bytes of a multi-byte character.
#include <cstdint>
#include <string>
#include <vector>

// Tab, line feed, carriage return, blank and the byte 0xA0.
bool IsWhiteSpace(char C);
// Tab, line feed, carriage return and blank.
bool IsBlank(char C);

std::string ToUpper(const std::string& Text);
std::string ToLower(const std::string& Text);
// The first non-white byte of the text and of every sentence after a "." upper-cased, every
// other byte lower-cased.
std::string ToSentenceCase(const std::string& Text);

// Byte rules (IsWhiteSpace), for ANSI text.
std::string TrimRight(const std::string& Text);
std::string TrimWhiteSpace(const std::string& Text);
// UTF-8 rules: tab, line feed, carriage return, blank and U+00A0 (C2 A0) removed as whole
// characters, where characters are cut as Unicode::UTF8ToWide reads them.
std::string TrimRightUTF8(const std::string& Text);
std::string TrimWhiteSpaceUTF8(const std::string& Text);
// Leading and trailing blank, tab, line feed, vertical tab, form feed and carriage return
// removed; then one pair of enclosing quotes, when both ends are the same quote character.
std::string Trim(const std::string& Text);
// Leading blank, tab, line feed, vertical tab, form feed and carriage return removed; a text of
// which nothing remains counts as blank.
std::string TrimLeft(const std::string& Text);
// Leading IsBlank bytes dropped, every run of them made one blank, a trailing blank dropped.
std::string CollapseWhiteSpace(const std::string& Text);

// Only the first occurrence; an empty pattern puts the replacement in front of the text.
std::string ReplaceFirst(const std::string& Text, const std::string& Pattern, const std::string& Replacement);
// Line feed -> blank; carriage return dropped.
std::string RemoveLineBreaks(const std::string& Text);
// ANSI text to the OEM code page, byte for byte; characters the OEM page lacks become '?'.
std::string AnsiToOem(const std::string& Text);
// The same, in place.
void AnsiToOemInPlace(std::string& Text);
// UTF-8 text to ANSI text escaped for HTML: line feeds as "<br/>", runs of blanks kept with
// "&nbsp;", and the double quote, "&" and "<" as entities.
std::string TextToHTML(const std::string& Text);
// The same escapes over UTF-8 text that stays UTF-8: for pages that Qt shows, which take Unicode.
// Goes through WellFormedUTF8 first.
std::string TextToHTMLUTF8(const std::string& Text);
// Malformed UTF-8 (stray or missing continuation bytes, overlong forms, surrogates, beyond
// U+10FFFF) and the control characters HTML does not allow (C0 but tab, line feed and carriage
// return; DEL) become U+FFFD, one per byte, so that a page is always UTF-8.
std::string WellFormedUTF8(const std::string& Text);

// Cuts the text at every separator character. TrimWhole trims (Trim) the whole text first and
// keeps the pieces as cut; otherwise each piece is trimmed. An empty text gives one empty piece.
// Returns the number of pieces.
std::int32_t SplitString(const std::string& Text, const std::string& Separators, std::vector<std::string>& Result,
                         bool TrimWhole);
// Splits at separators outside quotes (a quote character opens a quote that the same character
// closes; doubled inside a quote, it stands for itself). Tokens keep their quotes unless trimmed
// (without TrimWhole each token goes through Trim). Adjacent separators give no empty token, but
// a leading separator or an empty text gives one empty token. An unterminated quote empties
// Result, puts the text from the start of that token into Rest and returns 0; otherwise returns
// the number of tokens and leaves Rest alone.
std::int32_t Tokenize(const std::string& Text, const std::string& Separators, const std::string& Quotes,
                      std::vector<std::string>& Result, bool TrimWhole, std::string& Rest);
// One enclosing pair of parentheses removed when it encloses the whole text.
std::string RemoveParentheses(const std::string& Text);
// One enclosing pair of double or single quotes removed.
std::string RemoveQuotes(const std::string& Text);

// Starts the program the command line names. The command line is split into arguments at
// blanks and tabs outside double quotes (the quotes themselves are removed); it is never handed
// to a shell. With Wait, returns the program's exit code once it ends; without, returns
// platform::StillActive. Returns -1 when the line names no program or the program cannot start.
// ProcessMessages has no effect: there are no window messages to pump in this layer.
std::int32_t RunProgram(const std::string& CommandLine, bool Wait, bool ProcessMessages);
// The argument vector RunProgram makes of a command line.
std::vector<std::string> SplitCommandLine(const std::string& CommandLine);
