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

} // namespace DumpText
