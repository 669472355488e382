#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "XMLTesting.h"
#include "xml/CdataSection.h"
#include "xml/Attribute.h"
#include "xml/CharData.h"
#include "xml/Comment.h"
#include "xml/Document.h"
#include "xml/Element.h"
#include "xml/MiscSequence.h"
#include "xml/ProcessingInstruction.h"

using namespace XML;
using Testing::Compact;
using Testing::Formatted;
using Testing::Parse;

namespace {

// Every node kind, with the texts that need escaping, splitting or character references.
std::unique_ptr<TDocument> EveryNodeKind()
{
    auto document = std::make_unique<TDocument>(new TElement("Study"));
    document->GetMiscSequence(0).Add(new TComment(" made by the tests "));
    document->GetMiscSequence(0).Add(new TProcessingInstruction("xml-stylesheet", "href=\"s.xsl\" type=\"text/xsl\""));
    TElement* root = document->GetRootElement();
    root->AddAttribute("ID", "S1");
    root->AddAttribute("note", "tab\there, line\nthere, cr\rthere, \"quoted\" & <angled> 'single'");
    root->AddAttribute("lang", "\xc3\xa9t\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80");
    root->AddContent(new TCharData("Text & <escapes> \"kept\""));
    root->AddContent(new TComment(" inside "));
    TElement* child = root->AddElement("Var", "line one\nline two\n  indented");
    child->AddAttribute("n", "1");
    root->AddElement("Empty");
    TElement* cdata = root->AddElement("Code");
    cdata->AddContent(new TCdataSection("if (a[b[0]]>c) x = \"]]>\";\r\nend"));
    root->AddContent(new TProcessingInstruction("pi", "data with ? and >"));
    root->AddContent(new TProcessingInstruction("bare", ""));
    TElement* deep = root->AddElement("L1")->AddElement("L2")->AddElement("L3", "\xe4\xb8\xad\xe6\x96\x87");
    deep->AddContent(new TComment("deep"));
    document->GetMiscSequence(2).Add(new TComment("the end"));
    return document;
}

using TWriter = std::string (*)(const TDocument&);

std::string WriteFormatted(const TDocument& Document) { return Formatted(Document); }
std::string WriteCompactLines(const TDocument& Document) { return Compact(Document, true); }
std::string WriteOneLine(const TDocument& Document) { return Compact(Document, false); }

} // namespace

TEST(RoundTrip, WriteParseWriteGivesTheSameBytes)
{
    const auto document = EveryNodeKind();
    for (const TWriter write : {WriteFormatted, WriteCompactLines, WriteOneLine}) {
        const std::string first = write(*document);
        const auto parsed = Parse(first);
        ASSERT_TRUE(parsed) << first;
        EXPECT_EQ(write(*parsed), first);
    }
}

TEST(RoundTrip, AttributeWhiteSpaceSurvives)
{
    const auto document = EveryNodeKind();
    const auto parsed = Parse(Formatted(*document));
    EXPECT_EQ(parsed->GetRootElement()->GetAttribute("note")->GetValue(),
              document->GetRootElement()->GetAttribute("note")->GetValue());
}

TEST(RoundTrip, ForeignReaderAcceptsEveryForm)
{
    if (std::system("command -v xmllint >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "xmllint is not installed";
    const auto document = EveryNodeKind();
    const std::string name = testing::TempDir() + "round_trip.xml";
    for (const TWriter write : {WriteFormatted, WriteCompactLines, WriteOneLine}) {
        {
            std::ofstream file(name, std::ios::binary);
            file << write(*document);
        }
        EXPECT_EQ(std::system(("xmllint --noout '" + name + "'").c_str()), 0) << write(*document);
    }
    std::remove(name.c_str());
}
