/*
 * Checks that cloning an element gives the tree that writing it compactly and parsing the text
 * again would give, rather than an item-by-item duplicate. Neighbouring texts therefore join,
 * empty ones disappear, CDATA line breaks change, and content that cannot be written or parsed
 * raises an error. The table-driven tests build a source in memory, parse its compact text as the
 * reference, and compare the two trees through a listing that shows the kind of each item. The
 * other tests state the expected results directly.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "XMLTesting.h"
#include "xml/CdataSection.h"
#include "xml/CharData.h"
#include "xml/CloneElement.h"
#include "xml/Attribute.h"
#include "xml/Comment.h"
#include "xml/Document.h"
#include "xml/Parser.h"
#include "xml/ProcessingInstruction.h"
#include "xml/Element.h"
#include "xml/Exceptions.h"
#include "xml/impl/ElementImpl.h"

using namespace XML;
using Testing::Compact;
using Testing::ErrorMessage;

TEST(CloneElement, CopiesNamesValuesAndOrder)
{
    TElement source("s");
    // "b" goes in before "a", so a copy that sorted its attributes would not match.
    source.AddAttribute("b", "2");
    source.AddAttribute("a", "\"&<>");
    source.SetText("text");
    source.AddElement("child")->AddAttribute("k", "v");
    source.AddContent(new TComment("note"));
    std::unique_ptr<TElement> copy(CloneElement(&source));
    EXPECT_EQ(copy->GetParent(), nullptr);
    EXPECT_EQ(Compact(*copy, false), Compact(source, false));
    EXPECT_EQ(copy->GetAttribute("a")->GetValue(), TAttributeValue("\"&<>"));
    // The text, the child element and the comment; the attributes do not count as content.
    EXPECT_EQ(copy->GetContentCount(), 3u);
}

TEST(CloneElement, EmptyTextItemsAreGone)
{
    TElement bare("b");
    std::unique_ptr<TElement> copy(CloneElement(&bare));
    EXPECT_EQ(copy->GetContentCount(), 0u);
    EXPECT_EQ(copy->GetAttributeCount(), 0u);

    TElement withEmpty("b");
    withEmpty.AddContent(new TCharData(""));
    std::unique_ptr<TElement> copy2(CloneElement(&withEmpty));
    // An empty text writes no characters, so a parser reading the result would find no item there.
    EXPECT_EQ(copy2->GetContentCount(), 0u);
}

TEST(CloneElement, AttributeLineBreaksAreKept)
{
    TElement source("s");
    // XML has a parser read a literal line break or tab in an attribute value as a blank. These
    // characters survive a round trip only as character references, and the copy has to agree with
    // that.
    source.AddAttribute("v", "a\nb\tc\r\nd");
    std::unique_ptr<TElement> copy(CloneElement(&source));
    EXPECT_EQ(copy->GetAttribute("v")->GetValue(), TAttributeValue("a\nb\tc\r\nd"));
}

TEST(CloneElement, CdataLineBreaksComeBackAsCRLF)
{
    // LF and CR LF in the source both end up as CR LF in the copy.
    for (const std::string text : {"a\nb", "a\r\nb"}) {
        TElement source("s");
        source.AddContent(new TCdataSection(text));
        std::unique_ptr<TElement> copy(CloneElement(&source));
        EXPECT_EQ(copy->GetText(), "a\r\nb");
    }
    TElement split("s");
    // A CDATA section cannot contain "]]>", so this one has to be divided. The copy holds three
    // items, whose joined text is the original again.
    split.AddContent(new TCdataSection("x]]>y"));
    std::unique_ptr<TElement> copy(CloneElement(&split));
    EXPECT_EQ(copy->GetContentCount(), 3u);
    EXPECT_EQ(copy->GetText(), "x]]>y");
}

TEST(CloneElement, NeighbouringCharDataJoins)
{
    TElement source("s");
    source.AddContent(new TCharData("a"));
    source.AddContent(new TCharData("b"));
    std::unique_ptr<TElement> copy(CloneElement(&source));
    // Written out, the two texts are just "ab", with nothing to show where one ended.
    EXPECT_EQ(copy->GetContentCount(), 1u);
    EXPECT_EQ(copy->GetText(), "ab");
}

TEST(CloneElement, CopyOutlivesSourceAndCanBeAdopted)
{
    auto source = std::make_unique<TElement>("s");
    source->AddElement("c", "t");
    std::unique_ptr<TElement> copy(CloneElement(source.get()));
    // The source is destroyed before the copy is read, so a copy that still pointed into it would
    // show up here.
    source.reset();
    TElement holder("h");
    // The copy has no parent, so it can be given to another element; release() leaves the deleting
    // to the holder.
    holder.AddElement(copy.release());
    // The 0u picks the overload taking an index. A plain 0 could also be taken for a null pointer,
    // and so for a name.
    EXPECT_EQ(holder.GetElement(0u)->GetElement("c")->GetText(), "t");
}

TEST(CloneElement, UnwritableNameIsADocumentError)
{
    // The constructor takes the name as it is; the blank is refused when the element is cloned.
    TElement source("a b");
    EXPECT_EQ(ErrorMessage<EDocumentError>([&] { CloneElement(&source); }), "Invalid element name 'a b'");
}

TEST(CloneElement, NestingTheParserRefusesIsNotWritten)
{
    auto root = std::make_unique<TElement>("e");
    TElement* leaf = root.get();
    // Starts at 1 because the root is the first level: 999 added children make 1000 levels, the
    // deepest tree that is still cloned. One more below the leaf makes 1001 and is refused.
    for (int i = 1; i < 1000; ++i)
        leaf = leaf->AddElement("e");
    std::unique_ptr<TElement> copy(CloneElement(root.get()));
    leaf->AddElement("e");
    EXPECT_EQ(ErrorMessage<EDocumentError>([&] { CloneElement(root.get()); }),
              "Elements nested deeper than 1000 levels");
    // Counted from the element written, not from the root of its tree.
    std::unique_ptr<TElement> lower(CloneElement(root->GetElement(0u)));
}

namespace {

// Content of a kind the module does not know, writing text no parser takes.
class TBrokenContent : public TElementContent {
public:
    void Write(std::ostream& Stream, const std::string&, bool, bool) const override { Stream << "\n<<"; }
};

} // namespace

TEST(CloneElement, UnparsableTextReportsThePosition)
{
    TElement source("s");
    source.AddContent(new TBrokenContent);
    EXPECT_EQ(ErrorMessage<EDocumentError>([&] { CloneElement(&source); }),
              "Parsing failed at line 2 column 1 : not well-formed (invalid token)");
    // The exception record has to name CloneElement as the place of the error, whatever it used to
    // find it.
    EXPECT_EQ(Exceptions::GetLastExceptionInfo().GetFunction(), "CloneElement");
    EXPECT_EQ(Exceptions::GetLastExceptionInfo().GetExceptionName(), "XML::EDocumentError");
}

namespace {

// Every item of a tree with its kind, so that two trees that write the same text but split or
// type their items differently still differ.
std::string Items(const TElement& Element)
{
    // Lists an element and, by recursion, its children. An element s with attribute a="1" and the
    // text x gives "<s a=[1]>{text:x}</>". Two texts "a" and "b" give "{text:a}{text:b}" and a
    // joined one "{text:ab}", a difference the written XML would hide.
    std::string out = "<" + Element.GetNameText();
    const XMLImpl::TElementImpl& impl = *Element.GetImpl();
    for (unsigned i = 0; i < impl.GetAttributeCount(); ++i)
        out += " " + impl.GetAttribute(i)->GetNameText() + "=[" + impl.GetAttribute(i)->GetValue().GetNarrow() + "]";
    out += ">";
    for (unsigned i = 0; i < impl.GetContentCount(); ++i) {
        // Each item is listed by the first cast that succeeds. A content kind without a branch
        // adds nothing to the listing, so a new kind needs one before these comparisons can see
        // it.
        const TElementContent* content = impl.GetContent(i);
        if (const auto* element = dynamic_cast<const TElement*>(content))
            out += Items(*element);
        else if (const auto* cdata = dynamic_cast<const TCdataSection*>(content))
            out += "{cdata:" + cdata->GetText() + "}";
        else if (const auto* text = dynamic_cast<const TCharData*>(content))
            out += "{text:" + text->GetText() + "}";
        else if (const auto* comment = dynamic_cast<const TComment*>(content))
            out += "{comment:" + comment->GetText() + "}";
        else if (const auto* pi = dynamic_cast<const TProcessingInstruction*>(content))
            out += "{pi:" + pi->GetTarget().GetNarrow() + "|" + pi->GetData().GetNarrow() + "}";
    }
    return out + "</>";
}

using TBuild = std::function<void(TElement&)>;

} // namespace

TEST(CloneElement, CopiesTheTreeAsARoundTripWouldWithoutAParser)
{
    const std::vector<std::pair<const char*, TBuild>> cases = {
        {"bare", [](TElement&) {}},
        {"attributes", [](TElement& e) {
             e.AddAttribute("b", "2");
             e.AddAttribute("a", "\"&<> tab\there line\nthere cr\rthere");
             // Two-byte and four-byte UTF-8 sequences, then \x01 and \xff, which XML 1.0 and UTF-8
             // do not allow. What becomes of them is not spelled out; the copy has to do the same
             // as the written and parsed text.
             e.AddAttribute("u", "\xc3\xa9t\xc3\xa9 \xf0\x9f\x98\x80 bad\x01\xff");
         }},
        {"many attributes", [](TElement& e) {
             for (int i = 0; i < 12; ++i)
                 e.AddAttribute("a" + std::to_string(i), std::to_string(i));
         }},
        {"texts join, empty ones go", [](TElement& e) {
             e.AddContent(new TCharData("a "));
             e.AddContent(new TCharData(""));
             e.AddContent(new TCharData("b & <c>"));
             e.AddContent(new TCharData("\x01"));
         }},
        {"text that only illegal characters kept apart", [](TElement& e) {
             e.AddContent(new TCharData("\x01 \x02"));
         }},
        {"cdata", [](TElement& e) {
             // LF, CR LF and a lone CR in one section, followed by an empty section and one
             // holding nothing but a CR.
             e.AddContent(new TCdataSection("a\nb\r\nc\rd"));
             e.AddContent(new TCdataSection(""));
             e.AddContent(new TCdataSection("\r"));
         }},
        {"cdata terminators", [](TElement& e) {
             e.AddContent(new TCharData("before"));
             // The terminator stands at the start, twice in a row in the middle and at the end, so
             // dividing the section is tried at both edges and with nothing between two cuts.
             e.AddContent(new TCdataSection("]]>x]]>]]>y]]>"));
             e.AddContent(new TCharData("after"));
         }},
        {"texts around a vanished cdata join", [](TElement& e) {
             e.AddContent(new TCharData("a"));
             e.AddContent(new TCdataSection("\r"));
             e.AddContent(new TCharData("b"));
         }},
        {"comments and instructions", [](TElement& e) {
             e.AddContent(new TCharData("x"));
             e.AddContent(new TComment(" note "));
             e.AddContent(new TCharData("y"));
             e.AddContent(new TComment(""));
             e.AddContent(new TProcessingInstruction("pi", "data with ? and >"));
             e.AddContent(new TProcessingInstruction("bare", ""));
         }},
        {"nesting", [](TElement& e) {
             TElement* child = e.AddElement("Var", "line one\nline two");
             child->AddAttribute("n", "1");
             e.AddContent(new TCharData("between"));
             TElement* deep = e.AddElement("L1")->AddElement("L2");
             deep->AddContent(new TCdataSection("code"));
             deep->AddElement("L3", "\xe4\xb8\xad\xe6\x96\x87")->AddContent(new TComment("deep"));
             e.AddElement("Empty");
         }},
    };
    for (const auto& [name, build] : cases) {
        SCOPED_TRACE(name);
        TElement source("s");
        build(source);
        // The reference tree is made from the source's own compact text, so the expected result
        // follows the writer and the parser and is not written out by hand.
        const std::unique_ptr<TDocument> parsed = Testing::Parse(Compact(source, false));
        ASSERT_TRUE(parsed);
        // Taken after the reference is parsed, since that parse may create a parser of its own.
        // From here on the count must not move: these trees have to be cloned without one.
        const std::uint64_t parsers = TParser::CreatedCount();
        std::unique_ptr<TElement> copy(CloneElement(&source));
        EXPECT_EQ(TParser::CreatedCount(), parsers);
        // Compares item by item; comparing the written text would miss a different split.
        EXPECT_EQ(Items(*copy), Items(*parsed->GetRootElement()));
        EXPECT_EQ(copy->GetParent(), nullptr);
    }
}

TEST(CloneElement, WhatTheParserWouldReadDifferentlyStillComesBackAsParsed)
{
    // Line ends in comments and instructions, and the blanks that open an instruction's data.
    const std::vector<std::pair<const char*, TBuild>> cases = {
        {"comment with CR", [](TElement& e) { e.AddContent(new TComment("a\r\nb\rc")); }},
        {"instruction with CR", [](TElement& e) { e.AddContent(new TProcessingInstruction("p", "a\rb")); }},
        {"instruction data opening with blanks", [](TElement& e) { e.AddContent(new TProcessingInstruction("p", "  x ")); }},
    };
    for (const auto& [name, build] : cases) {
        SCOPED_TRACE(name);
        TElement source("s");
        build(source);
        const std::unique_ptr<TDocument> parsed = Testing::Parse(Compact(source, false));
        ASSERT_TRUE(parsed);
        // The parser count is not checked for these cases, just the result. A parser reads CR LF
        // and a lone CR as LF, and a comment or instruction has no character references to keep
        // them with.
        std::unique_ptr<TElement> copy(CloneElement(&source));
        EXPECT_EQ(Items(*copy), Items(*parsed->GetRootElement()));
    }
}

TEST(CloneElement, RefusedContentRaisesAsTheWriterDoes)
{
    TElement duplicate("s");
    duplicate.AddAttribute("a", "1");
    // Goes to the implementation object to append a second "a" beside the first. XML allows an
    // attribute name once in a tag, so the message is that of a failed parse.
    duplicate.GetImpl()->AppendAttribute(new TAttribute("a", "2"));
    // rfind with position 0 finds the text at the very start or not at all, so this checks how the
    // message begins and leaves the column open.
    EXPECT_EQ(ErrorMessage<EDocumentError>([&] { CloneElement(&duplicate); }).rfind("Parsing failed at line 1 column", 0), 0u);
    TElement comment("s");
    // XML does not allow "--" inside a comment, and there is no way to escape it, so the content
    // is refused rather than changed.
    comment.AddContent(new TComment("a--b"));
    EXPECT_EQ(ErrorMessage<EDocumentError>([&] { CloneElement(&comment); }), "A comment cannot hold '--' or end with '-'");
    TElement attribute("s");
    attribute.AddAttribute("a b", "1");
    EXPECT_EQ(ErrorMessage<EDocumentError>([&] { CloneElement(&attribute); }), "Invalid attribute name 'a b'");
}
