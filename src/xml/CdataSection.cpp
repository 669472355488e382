/*
 * Writes text that must come back unchanged as one or more CDATA sections. The base class stores
 * the text and calls back the NormalizeText defined here; the writer then cuts it at each
 * terminator and puts the terminator between sections as escaped character data.
 */
#include "xml/CdataSection.h"

#include "xml/impl/XMLText.h"

namespace XML {

TCdataSection::TCdataSection(const std::string& Text)
{
    // Set here, not in the base constructor, so that this class's NormalizeText applies.
    SetText(Text);
}

TCdataSection::~TCdataSection() = default;

std::string TCdataSection::NormalizeText(const std::string& Text) const { return Text; }

void TCdataSection::Write(std::ostream& Stream, const std::string& Indent, bool Compact, bool LineBreaks) const
{
    static const std::string terminator = "]]>";
    // Illegal characters go first, so that dropping one can never join a terminator unnoticed.
    const std::string text = XMLImpl::RemoveCarriageReturns(XMLImpl::LegalCharacters(Text()));
    const bool breakLines = !Compact || LineBreaks;
    auto writeIndent = [&] {
        if (!Compact)
            Stream << Indent;
    };
    // Terminators met since the last section, held back so that neighbouring ones share one line:
    // "a]]>]]>b" gives a section with a, then "]]&gt;]]&gt;", then a section with b.
    std::string pending;
    std::size_t position = 0;
    for (std::size_t found = text.find(terminator); found != std::string::npos;
         found = text.find(terminator, position)) {
        if (found > position) {
            if (!pending.empty()) {
                writeIndent();
                Stream << pending;
                if (breakLines)
                    Stream << GetLineBreak();
                pending.clear();
            }
            writeIndent();
            Stream << "<![CDATA[";
            Stream.write(text.data() + position, static_cast<std::streamsize>(found - position));
            Stream << "]]>";
            if (breakLines)
                Stream << GetLineBreak();
        }
        pending += "]]&gt;";
        position = found + terminator.size();
    }
    // The last piece gets no line break here, since the element's writer adds one after each item
    // when it breaks lines.
    const bool more = position < text.size();
    if (!pending.empty()) {
        writeIndent();
        Stream << pending;
        if (breakLines && more)
            Stream << GetLineBreak();
    }
    if (more) {
        writeIndent();
        Stream << "<![CDATA[";
        Stream.write(text.data() + position, static_cast<std::streamsize>(text.size() - position));
        Stream << "]]>";
    }
}

} // namespace XML
