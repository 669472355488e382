#include "xml/TextOnOneLine.h"

#include <sstream>

#include "xml/Document.h"
#include "xml/Element.h"
#include "xml/MiscSequence.h"
#include "xml/impl/ElementImpl.h"

namespace XML {

void WriteTextOnOneLine(const TElement& Element, std::ostream& Stream, const std::string& Indent, bool Compact,
                        bool LineBreaks)
{
    Element.GetImpl()->Write(Stream, Indent, Compact, LineBreaks, 1, true);
}

void WriteTextOnOneLine(const TDocument& Document, std::ostream& Stream, const std::string& Indent, bool Compact,
                        bool LineBreaks)
{
    // The document's own framing, with the root written under the option.
    const bool breakLines = !Compact || LineBreaks;
    std::ostringstream text;
    text << "<?xml version='1.0' encoding='UTF-8'?>";
    if (breakLines)
        text << GetLineBreak();
    Document.GetMiscSequence(0).Write(text, Indent, Compact, LineBreaks);
    Document.GetMiscSequence(1).Write(text, Indent, Compact, LineBreaks);
    if (const TElement* root = Document.GetRootElement())
        WriteTextOnOneLine(*root, text, Indent, Compact, LineBreaks);
    Document.GetMiscSequence(2).Write(text, Indent, Compact, LineBreaks);
    text << GetLineBreak();
    Stream << text.str();
}

} // namespace XML
