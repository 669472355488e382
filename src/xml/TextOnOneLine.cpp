#include "xml/TextOnOneLine.h"

#include <ostream>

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
    // The document's own framing, with the root written under the option. Straight into Stream:
    // a codebook's text is large, and a reader of the stream sees it come as it is made.
    const bool breakLines = !Compact || LineBreaks;
    Stream << "<?xml version='1.0' encoding='UTF-8'?>";
    if (breakLines)
        Stream << GetLineBreak();
    Document.GetMiscSequence(0).Write(Stream, Indent, Compact, LineBreaks);
    Document.GetMiscSequence(1).Write(Stream, Indent, Compact, LineBreaks);
    if (const TElement* root = Document.GetRootElement())
        WriteTextOnOneLine(*root, Stream, Indent, Compact, LineBreaks);
    Document.GetMiscSequence(2).Write(Stream, Indent, Compact, LineBreaks);
    Stream << GetLineBreak();
}

} // namespace XML
