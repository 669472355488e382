#pragma once
// Character data that keeps its text exactly, written as a CDATA section.
#include <string>

#include "xml/CharData.h"

namespace XML {

class TCdataSection : public TCharData {
public:
    explicit TCdataSection(const std::string& Text);
    ~TCdataSection() override;

    // A "]]>" in the text ends the section; it is written outside as "]]&gt;".
    void Write(std::ostream& Stream, const std::string& Indent, bool Compact, bool LineBreaks) const override;

    // The text unchanged.
    std::string NormalizeText(const std::string& Text) const override;
};

} // namespace XML
