#include "xml/StreamableNode.h"

#include <sstream>

namespace XML {

std::ostream& operator<<(std::ostream& Stream, const TStreamableNode& Node)
{
    Node.Write(Stream, std::string(), false, true);
    return Stream;
}

const std::string& GetLineBreak()
{
    // Whatever an end-of-line manipulator writes into a string stream: one line feed.
    static const std::string lineBreak = [] {
        std::ostringstream text;
        text << std::endl;
        return text.str();
    }();
    return lineBreak;
}

} // namespace XML
