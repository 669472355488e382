/*
 * Supplies a fixed sample document and three writers that share one function type, so that a test
 * can run each form of output over the same tree. Each call builds a new tree and hands it to the
 * caller, who may change it freely.
 */
#pragma once
// A document with every node kind, and the texts that need escaping, splitting or references.
#include <memory>
#include <string>

#include "XMLTesting.h"
#include "xml/Attribute.h"
#include "xml/CdataSection.h"
#include "xml/CharData.h"
#include "xml/Comment.h"
#include "xml/Document.h"
#include "xml/Element.h"
#include "xml/MiscSequence.h"
#include "xml/ProcessingInstruction.h"

namespace Testing {
// Every node kind, with the texts that need escaping, splitting or character references.
inline std::unique_ptr<XML::TDocument> EveryNodeKind()
{
    auto document = std::make_unique<XML::TDocument>(new XML::TElement("Study"));
    document->GetMiscSequence(0).Add(new XML::TComment(" made by the tests "));
    document->GetMiscSequence(0).Add(new XML::TProcessingInstruction("xml-stylesheet", "href=\"s.xsl\" type=\"text/xsl\""));
    XML::TElement* root = document->GetRootElement();
    root->AddAttribute("ID", "S1");
    // XML readers turn a literal tab or line break in an attribute value into a blank, so these
    // survive only as character references.
    root->AddAttribute("note", "tab\there, line\nthere, cr\rthere, \"quoted\" & <angled> 'single'");
    // UTF-8 sequences of two, three and four bytes.
    root->AddAttribute("lang", "\xc3\xa9t\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80");
    root->AddContent(new XML::TCharData("Text & <escapes> \"kept\""));
    root->AddContent(new XML::TComment(" inside "));
    // The line feeds make this text a CDATA section, which keeps the indentation.
    XML::TElement* child = root->AddElement("Var", "line one\nline two\n  indented");
    child->AddAttribute("n", "1");
    root->AddElement("Empty");
    XML::TElement* cdata = root->AddElement("Code");
    // "]]>" occurs twice and would end the section early, so it has to be split over two sections.
    // The carriage return is also at risk, since XML readers turn a literal "\r\n" into "\n".
    cdata->AddContent(new XML::TCdataSection("if (a[b[0]]>c) x = \"]]>\";\r\nend"));
    root->AddContent(new XML::TProcessingInstruction("pi", "data with ? and >"));
    // An instruction with a target and no data.
    root->AddContent(new XML::TProcessingInstruction("bare", ""));
    XML::TElement* deep = root->AddElement("L1")->AddElement("L2")->AddElement("L3", "\xe4\xb8\xad\xe6\x96\x87");
    deep->AddContent(new XML::TComment("deep"));
    // Sequence 1 stays empty.
    document->GetMiscSequence(2).Add(new XML::TComment("the end"));
    return document;
}

using TWriter = std::string (*)(const XML::TDocument&);

inline std::string WriteFormatted(const XML::TDocument& Document) { return Formatted(Document); }
// A plain function pointer cannot carry the second argument of Compact, so each wrapper fixes one
// value of it.
inline std::string WriteCompactLines(const XML::TDocument& Document) { return Compact(Document, true); }
inline std::string WriteOneLine(const XML::TDocument& Document) { return Compact(Document, false); }


} // namespace Testing
