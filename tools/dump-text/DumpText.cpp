/*
 * Makes text fit for a terminal or a single line, and answers command line faults in one form.
 * Escape, Quote and TSafeOutput all go through EscapeInto, which decides byte by byte what passes
 * and what becomes \xHH. TSafeOutput sets it behind a stream: writes gather in MBuffer, move to
 * MHeld, and go escaped to the stream's former buffer, while an unfinished UTF-8 sequence waits in
 * MHeld for its remaining bytes.
 */
#include "dump-text/DumpText.h"

#include "core/TypeConversion.h"

#include <cmath>
#include <limits>

namespace DumpText {

namespace {

void Hex(std::string& Out, unsigned char Byte)
{
    static const char digits[] = "0123456789ABCDEF";
    Out += "\\x";
    Out += digits[Byte >> 4];
    Out += digits[Byte & 0x0F];
}

// The length of the valid UTF-8 sequence at Text[I], 0 when the byte starts none; -1 when the
// text ends before a sequence that is valid so far is complete.
int SequenceLength(const unsigned char* Text, std::size_t Size, std::size_t I)
{
    // Leads 0x80 to 0xC1 and above 0xF4 match no branch below and give 0: continuation bytes,
    // overlong two-byte forms and values past U+10FFFF.
    const unsigned char lead = Text[I];
    int length;
    unsigned char low = 0x80, high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2;
    else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0)
            low = 0xA0; // overlong
        else if (lead == 0xED)
            high = 0x9F; // surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            low = 0x90; // overlong
        else if (lead == 0xF4)
            high = 0x8F; // beyond U+10FFFF
    } else
        return 0;
    for (int k = 1; k < length; ++k) {
        if (I + k >= Size)
            return -1;
        const unsigned char c = Text[I + k];
        // The narrowed range holds for the second byte only. E0 80 80 gives 0 because 80 lies
        // below A0, and ED A0 80 because A0 lies above 9F.
        if (c < (k == 1 ? low : 0x80) || c > (k == 1 ? high : 0xBF))
            return 0;
    }
    return length;
}

// Escapes Text[0, Size) onto Out; returns how many bytes were taken: all when Final, else all
// but an unfinished sequence at the end.
std::size_t EscapeInto(std::string& Out, const char* Data, std::size_t Size, bool KeepLayout, bool Final)
{
    const auto* text = reinterpret_cast<const unsigned char*>(Data);
    std::size_t i = 0;
    while (i < Size) {
        const unsigned char c = text[i];
        if (c < 0x80) {
            if ((c >= 0x20 && c != 0x7F) || (KeepLayout && (c == '\n' || c == '\t')))
                Out += static_cast<char>(c);
            else
                Hex(Out, c);
            ++i;
            continue;
        }
        const int length = SequenceLength(text, Size, i);
        if (length < 0 && !Final)
            return i;
        // With Final set, a cut-off sequence (-1) lands here too. Only one byte is consumed, so a
        // good character after a broken lead survives: C3 41 becomes \xC3A.
        if (length <= 0) {
            Hex(Out, c);
            ++i;
            continue;
        }
        // U+0080 to U+009F, the C1 controls.
        if (c == 0xC2 && text[i + 1] <= 0x9F) {
            Hex(Out, c);
            Hex(Out, text[i + 1]);
        } else
            Out.append(Data + i, static_cast<std::size_t>(length));
        i += static_cast<std::size_t>(length);
    }
    return i;
}

} // namespace

std::string Escape(std::string_view Text, bool KeepLayout)
{
    std::string out;
    out.reserve(Text.size());
    EscapeInto(out, Text.data(), Text.size(), KeepLayout, true);
    return out;
}

std::string ShowNul(std::string Text)
{
    // The search resumes 4 characters on, past the \x00 just put in.
    for (std::size_t at = Text.find('\0'); at != std::string::npos; at = Text.find('\0', at + 4))
        Text.replace(at, 1, "\\x00");
    return Text;
}

std::string Quote(const std::string& Text)
{
    std::string quoted = "\"";
    // Start of the run not yet written. For a"b the mark at 1 flushes a, adds \" and moves this to
    // 2; the last flush writes b. The marks are ASCII, so a cut there never splits a valid UTF-8
    // sequence and each run can be escaped as final.
    std::size_t plain = 0;
    // The runs between the marks escaped here hold no line feed, so the layout kept is the tab:
    // it moves the cursor along the line only.
    auto flush = [&](std::size_t End) { EscapeInto(quoted, Text.data() + plain, End - plain, true, true); };
    for (std::size_t i = 0; i < Text.size(); ++i) {
        const char c = Text[i];
        const char* escaped = c == '"' ? "\\\"" : c == '\\' ? "\\\\" : c == '\n' ? "\\n" : c == '\r' ? "\\r" : nullptr;
        if (escaped == nullptr)
            continue;
        flush(i);
        quoted += escaped;
        plain = i + 1;
    }
    flush(Text.size());
    return quoted + "\"";
}

std::string OneLine(const std::string& Text)
{
    // A text that starts with a quotation mark is quoted as well, so output starting with one is
    // always the quoted form.
    const bool plain = Text.find_first_of("\r\n") == std::string::npos && (Text.empty() || Text[0] != '"');
    return plain ? Text : Quote(Text);
}

int UsageError(std::ostream& Err, const std::string& Tool, const std::string& Fault)
{
    // A closing period is dropped because the hint in parentheses continues the sentence.
    const bool period = !Fault.empty() && Fault.back() == '.';
    Err << Tool << ": " << (period ? Fault.substr(0, Fault.size() - 1) : Fault) << " (see " << Tool << " --help)\n";
    return 2;
}

std::string TOptionValues::Take(const std::string& Option, const char* Value, bool Repeatable)
{
    if (Value == nullptr)
        return Option + " needs a value";
    if (*Value == '\0')
        return Option + " needs a value, not an empty text";
    // The option is recorded only after both value checks, so a refused value does not count as a
    // first use.
    if (!MTaken.insert(Option).second && !Repeatable)
        return Option + " is given twice";
    return std::string();
}

const char* const TypeWithoutCompute = "--type follows a --compute";

bool ReadComputeType(const std::string& Value, int& Type)
{
    if (Value.size() != 1 || Value[0] < '0' || Value[0] > '3')
        return false;
    Type = Value[0] - '0';
    return true;
}

std::string BadTypeValue(const std::string& Value)
{
    return "bad value '" + Value + "' for --type (0, 1, 2 or 3)";
}

int AnswerHelp(int Argc, const char* const* Argv, const std::string& Tool, const std::string& Help, std::ostream& Out,
               std::ostream& Err)
{
    // The scan starts after the program name and covers all arguments, so a help option behind
    // others is still found and answered with the usage error.
    for (int i = 1; i < Argc; ++i) {
        const std::string_view arg = Argv[i];
        if (arg != "-h" && arg != "--help")
            continue;
        if (Argc == 2) {
            Out << Help;
            return 0;
        }
        return UsageError(Err, Tool, std::string(arg) + " takes no other arguments");
    }
    return -1;
}

TLineTracker::int_type TLineTracker::overflow(int_type C)
{
    // An end-of-file argument carries no character to write; not_eof returns a value that signals
    // success.
    if (traits_type::eq_int_type(C, traits_type::eof()))
        return traits_type::not_eof(C);
    // This class sets no put area, so single characters arrive here and blocks in xsputn; both
    // must keep MInLine up to date.
    MInLine = traits_type::to_char_type(C) != '\n';
    return MTarget->sputc(traits_type::to_char_type(C));
}

std::streamsize TLineTracker::xsputn(const char* Text, std::streamsize Count)
{
    // The last character alone decides; an empty write leaves the state as it was.
    if (Count > 0)
        MInLine = Text[Count - 1] != '\n';
    return MTarget->sputn(Text, Count);
}

// MTarget takes the old buffer before rdbuf(this) replaces it. The stream must outlive this
// object, whose destructor puts that buffer back.
TSafeOutput::TSafeOutput(std::ostream& Stream) : MStream(Stream), MTarget(Stream.rdbuf())
{
    setp(MBuffer, MBuffer + sizeof MBuffer);
    MStream.rdbuf(this);
}

TSafeOutput::~TSafeOutput()
{
    // Nothing can follow any more, so an unfinished sequence still held is written out as \xHH.
    Drain(true);
    MTarget->pubsync();
    MStream.rdbuf(MTarget);
}

bool TSafeOutput::Drain(bool Final)
{
    // Bytes held from an earlier call stay in front of the new ones: a held C3 followed by A9
    // becomes one whole character.
    MHeld.append(pbase(), static_cast<std::size_t>(pptr() - pbase()));
    setp(MBuffer, MBuffer + sizeof MBuffer);
    MOut.clear();
    const std::size_t taken = EscapeInto(MOut, MHeld.data(), MHeld.size(), true, Final);
    MHeld.erase(0, taken);
    const auto size = static_cast<std::streamsize>(MOut.size());
    return MTarget->sputn(MOut.data(), size) == size;
}

TSafeOutput::int_type TSafeOutput::overflow(int_type C)
{
    if (!Drain(false))
        return traits_type::eof();
    // Drain has just emptied the put area, so there is room for the character that did not fit.
    if (!traits_type::eq_int_type(C, traits_type::eof())) {
        *pptr() = traits_type::to_char_type(C);
        pbump(1);
    }
    return traits_type::not_eof(C);
}

int TSafeOutput::sync()
{
    // A flush between the bytes of one character keeps them back: the rest follows.
    if (!Drain(false))
        return -1;
    return MTarget->pubsync();
}

std::string Number(double Value)
{
    // NaN compares unequal even to itself, so it needs a test of its own.
    if (std::isnan(Value) || Value == std::numeric_limits<double>::max())
        return ".";
    return TypeConversion::DoubleToShortestString(Value);
}

} // namespace DumpText
