#pragma once
// Base of every node that can be written: all XML text of the program comes from Write.
#include <ostream>
#include <string>

namespace XML {

class TStreamableNode {
public:
    virtual ~TStreamableNode() = default;

    // Compact false: formatted, Indent before the node's first line, children indented by two
    // more blanks, one item per line. Compact true: no indentation; line breaks between nested
    // items only when LineBreaks is true.
    virtual void Write(std::ostream& Stream, const std::string& Indent, bool Compact, bool LineBreaks) const = 0;
};

// Formatted output: empty indentation, Compact false, LineBreaks true.
std::ostream& operator<<(std::ostream& Stream, const TStreamableNode& Node);

// The line-break text of every written item: a single line feed.
const std::string& GetLineBreak();

} // namespace XML
