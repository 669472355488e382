#include "dump-text/DumpText.h"

namespace DumpText {

std::string Quote(const std::string& Text)
{
    std::string quoted = "\"";
    for (const char c : Text) {
        if (c == '"' || c == '\\')
            quoted += '\\';
        if (c == '\n')
            quoted += "\\n";
        else if (c == '\r')
            quoted += "\\r";
        else
            quoted += c;
    }
    return quoted + "\"";
}

std::string OneLine(const std::string& Text)
{
    const bool plain = Text.find_first_of("\r\n") == std::string::npos && (Text.empty() || Text[0] != '"');
    return plain ? Text : Quote(Text);
}

TLineTracker::int_type TLineTracker::overflow(int_type C)
{
    if (traits_type::eq_int_type(C, traits_type::eof()))
        return traits_type::not_eof(C);
    MInLine = traits_type::to_char_type(C) != '\n';
    return MTarget->sputc(traits_type::to_char_type(C));
}

std::streamsize TLineTracker::xsputn(const char* Text, std::streamsize Count)
{
    if (Count > 0)
        MInLine = Text[Count - 1] != '\n';
    return MTarget->sputn(Text, Count);
}

} // namespace DumpText
