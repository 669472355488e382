#pragma once
// Writing with every element that holds character data on one line: its content is neither
// indented nor broken, so a reader sees each text exactly as it stands. Otherwise the same
// layout as the nodes' own Write.
#include <ostream>
#include <string>

namespace XML {

class TDocument;
class TElement;

void WriteTextOnOneLine(const TElement& Element, std::ostream& Stream, const std::string& Indent, bool Compact,
                        bool LineBreaks);
void WriteTextOnOneLine(const TDocument& Document, std::ostream& Stream, const std::string& Indent, bool Compact,
                        bool LineBreaks);

} // namespace XML
