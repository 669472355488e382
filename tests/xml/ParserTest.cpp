/*
 * Feeds XML text to TParser from strings, streams and files, and checks the tree it builds or the
 * error it leaves. Successful cases go through Testing::Parse and walk the root's content, often
 * writing it back with Compact to compare text. Failing cases go through FailureOf, which gathers
 * code, position and message from the parser after ParseString returned nothing. The error codes
 * are expat's own, while two refusals, for entity declarations and for deep nesting, carry
 * messages of the parser. Later tests cover reading in chunks, partial documents after an error,
 * and children handed to a callback while the parse runs.
 */
#include <gtest/gtest.h>

#include <expat.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <streambuf>

#include "XMLTesting.h"
#include "tests/core/InternalErrorCatcher.h"
#include "xml/Attribute.h"
#include "xml/CdataSection.h"
#include "xml/CharData.h"
#include "xml/Comment.h"
#include "xml/Document.h"
#include "xml/Element.h"
#include "xml/MiscSequence.h"
#include "xml/Parser.h"
#include "xml/ProcessingInstruction.h"
#include "xml/impl/ElementImpl.h"
#include "xml/impl/MiscSequenceImpl.h"

using namespace XML;
using Testing::Compact;
using Testing::Parse;

namespace {

enum class TKind { Element, CharData, Cdata, Comment, Instruction };

// Finds the kind by trying casts in turn, so the order of the tests is part of the result.
TKind KindOf(const TElementContent* Content)
{
    if (dynamic_cast<const TElement*>(Content))
        return TKind::Element;
    // Must come before the TCharData test: a CDATA section is a TCharData too, which is why TextOf
    // can read both, and the other order would report each section as plain text.
    if (dynamic_cast<const TCdataSection*>(Content))
        return TKind::Cdata;
    if (dynamic_cast<const TCharData*>(Content))
        return TKind::CharData;
    if (dynamic_cast<const TComment*>(Content))
        return TKind::Comment;
    // Reached by whatever matched no cast above, so an unexpected kind would also be reported as
    // an instruction.
    return TKind::Instruction;
}

// Content must be character data or a CDATA section; for an element, comment or instruction the
// cast gives null and there is no text to read.
std::string TextOf(const TElementContent* Content) { return dynamic_cast<const TCharData*>(Content)->GetText(); }

// Index counts content of every kind, not just child elements: in "<a> <b/> </a>" the element b is
// item 1, after the white space.
const TElementContent* Item(const TElement* Element, unsigned Index) { return Element->GetImpl()->GetContent(Index); }

// What a parser reported about one failed text, copied out so that it outlives the parser.
struct TFailure {
    XML_Error Code;
    std::int32_t Line;
    std::int32_t Column;
    std::string Text;
};

// Parses Text with a parser of its own, so no state from an earlier case can show up in the
// result. A text that parses after all is recorded as a test failure, but the function still
// returns, with the values of a success.
TFailure FailureOf(const std::string& Text)
{
    TParser parser;
    std::unique_ptr<TDocument> document(parser.ParseString(Text));
    EXPECT_FALSE(document) << Text;
    const TErrorPosition position = parser.GetErrorPosition();
    // The position holds the code as a plain number; the cast lets tests compare it with expat's
    // named constants.
    return {static_cast<XML_Error>(position.ErrorCode), position.Line, position.Column, parser.GetErrorText()};
}

// Delivers its text, then fails the way a broken device does: the read throws.
class TFailingBuffer : public std::streambuf {
public:
    explicit TFailingBuffer(std::string Text) : MText(std::move(Text)) {}

protected:
    // The first call exposes the whole text as the read area. The stream calls again only when
    // that is used up, and then the throw happens. An istream catches it and marks itself bad, so
    // its reader sees input that stops early. The text must not be empty, as its first character
    // is returned as available.
    int_type underflow() override
    {
        if (MDelivered)
            throw std::runtime_error("device gone");
        MDelivered = true;
        // The area points into MText itself, which therefore must not change while the stream
        // reads.
        setg(MText.data(), MText.data(), MText.data() + MText.size());
        return traits_type::to_int_type(MText[0]);
    }

private:
    std::string MText;
    bool MDelivered = false;
};

// A valid document of exactly Size bytes: a root whose text pads it.
std::string DocumentOfSize(std::size_t Size)
{
    const std::string open = "<r>";
    const std::string close = "</r>";
    // The tags take 3 + 4 = 7 bytes, so a Size of 4096 gives 4089 letters. Size must be at least
    // 7, or the unsigned subtraction wraps round.
    return open + std::string(Size - open.size() - close.size(), 'x') + close;
}

} // namespace

// A CDATA section stays an item of its own between the texts around it, rather than being joined
// with them, so the root holds three items.
TEST(Parser, CharDataAndCdataItems)
{
    const auto document = Parse("<a>x<![CDATA[y\nz]]>w</a>");
    const TElement* a = document->GetRootElement();
    // An ASSERT, since the lines below index the items and must not run when one is absent.
    ASSERT_EQ(a->GetContentCount(), 3u);
    EXPECT_EQ(KindOf(Item(a, 0)), TKind::CharData);
    EXPECT_EQ(TextOf(Item(a, 0)), "x");
    EXPECT_EQ(KindOf(Item(a, 1)), TKind::Cdata);
    EXPECT_EQ(TextOf(Item(a, 1)), "y\r\nz");
    EXPECT_EQ(TextOf(Item(a, 2)), "w");
}

// XML reading first turns "\r\n" and a lone "\r" into "\n", and the tree then stores each "\n" as
// "\r\n", so three different line ends come out alike. The empty second section adds no item,
// hence the count of 1.
TEST(Parser, CdataLineEndsBecomeCRLF)
{
    const auto document = Parse("<a><![CDATA[1\r\n2\r3\n4]]><![CDATA[]]></a>");
    const TElement* a = document->GetRootElement();
    ASSERT_EQ(a->GetContentCount(), 1u);
    EXPECT_EQ(TextOf(Item(a, 0)), "1\r\n2\r\n3\r\n4");
}

// Blank text loses its characters but keeps its place: each space becomes an item with empty text,
// so b stands at index 1 and there are three items for one element.
TEST(Parser, WhiteSpaceAroundChildBecomesEmptyItems)
{
    const auto document = Parse("<a> <b/> </a>");
    const TElement* a = document->GetRootElement();
    EXPECT_EQ(a->GetContentCount(), 3u);
    EXPECT_EQ(a->GetElementCount(), 1u);
    EXPECT_EQ(a->GetText(), "");
    EXPECT_EQ(KindOf(Item(a, 1)), TKind::Element);
}

// Expat may report text around references in several pieces; the tree must still hold one item.
// The decimal 65 gives A and the hexadecimal 42 gives B.
TEST(Parser, ReferencesJoinIntoOneItem)
{
    const auto document = Parse("<a>1 &amp; 2 &#65;&#x42;&lt;&gt;&quot;&apos;</a>");
    const TElement* a = document->GetRootElement();
    ASSERT_EQ(a->GetContentCount(), 1u);
    EXPECT_EQ(a->GetText(), "1 & 2 AB<>\"'");
}

TEST(Parser, CommentsAndInstructionsWhereTheyStand)
{
    const auto document = Parse("<?xml version='1.0'?>\n<!DOCTYPE a>\n<!--before--><?p1 d1?>\n"
                                "<a>x<!--inside-->y<?p2 d2?></a>\n<!--after-->");
    const auto* before = document->GetMiscSequence(0).GetImpl();
    EXPECT_EQ(before->GetCount(), 2u);
    EXPECT_EQ(Testing::Compact(*before->Get(0), false), "<!--before-->");
    EXPECT_EQ(Testing::Compact(*before->Get(1), false), "<?p1 d1?>");
    // Nodes ahead of the root go to sequence 0 even when they follow the DOCTYPE, as both do here.
    // Sequence 1, which the writer puts between sequence 0 and the root, stays empty after a
    // parse.
    EXPECT_EQ(document->GetMiscSequence(1).GetImpl()->GetCount(), 0u);
    ASSERT_EQ(document->GetMiscSequence(2).GetImpl()->GetCount(), 1u);
    EXPECT_EQ(Testing::Compact(*document->GetMiscSequence(2).GetImpl()->Get(0), false), "<!--after-->");

    const TElement* a = document->GetRootElement();
    // The comment splits the text, so x and y are separate items: text, comment, text,
    // instruction.
    ASSERT_EQ(a->GetContentCount(), 4u);
    EXPECT_EQ(KindOf(Item(a, 0)), TKind::CharData);
    EXPECT_EQ(KindOf(Item(a, 1)), TKind::Comment);
    EXPECT_EQ(KindOf(Item(a, 2)), TKind::CharData);
    EXPECT_EQ(KindOf(Item(a, 3)), TKind::Instruction);
    EXPECT_EQ(Compact(*a, false), "<a>x<!--inside-->y<?p2 d2?></a>");
}

// Prefixes are not resolved: the name stays "n:a", and the xmlns:n declaration is an ordinary
// attribute that counts among the four.
TEST(Parser, AttributesKeepTheirOrderAndNamesTheirPrefixes)
{
    const auto document = Parse("<n:a xmlns:n='urn:x' z='1' a='2' m='3&amp;&#10;'/>");
    const TElement* a = document->GetRootElement();
    EXPECT_EQ(a->GetName(), TName("n:a"));
    ASSERT_EQ(a->GetAttributeCount(), 4u);
    const char* names[] = {"xmlns:n", "z", "a", "m"};
    for (unsigned i = 0; i < 4; ++i)
        EXPECT_EQ(a->GetImpl()->GetAttribute(i)->GetName(), TName(names[i]));
    // The line feed survives because it is written as a reference; a literal line break in an
    // attribute value would be read as a space.
    EXPECT_EQ(a->GetAttribute("m")->GetValue(), TAttributeValue("3&\n"));
}

// Shapes a hostile study can hold in a few compressed bytes: each must parse and write back in
// linear time (a quadratic step here takes minutes, which the suite's timeout catches).
TEST(Parser, LargeShapesParseAndWriteBack)
{
    constexpr int Count = 100000;
    auto repeated = [](const std::string& Open, const std::function<std::string(int)>& Piece,
                       const std::string& Close) {
        std::string text = Open;
        for (int k = 0; k < Count; ++k)
            text += Piece(k);
        return text + Close;
    };
    std::string deepOpen;
    std::string deepClose;
    // Leaves at the deepest level the parser admits, 1000.
    for (int k = 0; k < 999; ++k) {
        // With 999 of these open, each b in the "deep leaves" shape sits at level 1000.
        deepOpen += "<d>";
        deepClose += "</d>";
    }
    struct TShape {
        const char* Name;
        std::string Text;
        unsigned Attributes;
        // Child elements directly under the root. References and comments add none, and the deep
        // shape has 1, because its root holds just the next d while the 100000 leaves lie far
        // below.
        unsigned Children;
    };
    // The order matters: the checks after the loop pick the attributes by index 0 and the
    // references by index 3.
    const TShape shapes[] = {
        {"attributes", repeated("<a", [](int K) { return " n" + std::to_string(K) + "='v'"; }, "/>"), Count, 0},
        {"children", repeated("<a>", [](int K) { return "<b k='" + std::to_string(K) + "'>t</b>"; }, "</a>"), 0,
         Count},
        {"empty children", repeated("<a>", [](int) { return std::string("<b/>"); }, "</a>"), 0, Count},
        {"references", repeated("<a>", [](int) { return std::string("x&amp;"); }, "</a>"), 0, 0},
        {"comments", repeated("<a>", [](int) { return std::string("<!--c-->"); }, "</a>"), 0, 0},
        {"deep leaves", repeated(deepOpen, [](int) { return std::string("<b/>"); }, deepClose), 0, 1},
    };
    for (const TShape& shape : shapes) {
        SCOPED_TRACE(shape.Name);
        const auto document = Parse(shape.Text);
        ASSERT_TRUE(document);
        const TElement* a = document->GetRootElement();
        EXPECT_EQ(a->GetAttributeCount(), shape.Attributes);
        EXPECT_EQ(a->GetElementCount(), shape.Children);
        // The first output, not the source, is the reference for the second, since writing changes
        // the form: attributes given in single quotes come out in double ones.
        const std::string written = Compact(*document, false);
        const auto again = Parse(written);
        ASSERT_TRUE(again);
        EXPECT_EQ(Compact(*again, false), written);
    }
    const auto references = Parse(shapes[3].Text);
    EXPECT_EQ(references->GetRootElement()->GetContentCount(), 1u);
    // Each "x&amp;" gives two characters, so 100000 pieces make one text of 200000.
    EXPECT_EQ(references->GetRootElement()->GetText().size(), 2u * Count);
    const auto attributes = Parse(shapes[0].Text);
    // Names run from n0, so n99999 is the last one added.
    EXPECT_TRUE(attributes->GetRootElement()->HasAttribute("n99999"));
    // The name n5 is already taken, so adding it must throw. The unique_ptr keeps ownership
    // throughout and frees the attribute when the test ends.
    const auto duplicate = std::make_unique<TAttribute>("n5", "again");
    EXPECT_ANY_THROW(attributes->GetRootElement()->GetImpl()->AddAttribute(duplicate.get()));
}

TEST(Parser, DeclaredEncodingIsReadAsUTF8)
{
    // Byte E9 is the character U+00E9 in ISO-8859-1, which takes the two bytes C3 A9 in UTF-8.
    // Text and attribute values are both converted.
    const auto document = Parse("<?xml version='1.0' encoding='ISO-8859-1'?><a v='\xe9'>\xe9</a>");
    EXPECT_EQ(document->GetRootElement()->GetText(), "\xc3\xa9");
    EXPECT_EQ(document->GetRootElement()->GetAttribute("v")->GetValue(), TAttributeValue("\xc3\xa9"));
}

// Expected positions and texts are those that xmlwf reports for the same input.
TEST(Parser, ErrorPositionsAsExpatReportsThem)
{
    const struct {
        // A std::string and not a char pointer, because the last case contains a zero byte and is
        // built with an explicit length of 4.
        std::string Text;
        TFailure Expected;
    } cases[] = {
        {"", {XML_ERROR_NO_ELEMENTS, 1, 0, "no element found"}},
        {"<?xml version='1.0'?>", {XML_ERROR_NO_ELEMENTS, 1, 21, "no element found"}},
        {"<a>\n  <b></b>", {XML_ERROR_NO_ELEMENTS, 2, 9, "no element found"}},
        {"<a>\n<b></c></a>", {XML_ERROR_TAG_MISMATCH, 2, 5, "mismatched tag"}},
        {"<a>\r\n<b>\r\n</a>", {XML_ERROR_TAG_MISMATCH, 3, 2, "mismatched tag"}},
        {"<a>\n<b x=\"1\" x=\"2\"/></a>", {XML_ERROR_DUPLICATE_ATTRIBUTE, 2, 9, "duplicate attribute"}},
        {"<a>&undef;</a>", {XML_ERROR_UNDEFINED_ENTITY, 1, 3, "undefined entity"}},
        {"<a>\xc3\xa9\xc3\xa9<</a>", {XML_ERROR_INVALID_TOKEN, 1, 6, "not well-formed (invalid token)"}},
        {"<a/><b/>", {XML_ERROR_JUNK_AFTER_DOC_ELEMENT, 1, 4, "junk after document element"}},
        {"<a>x\xff</a>", {XML_ERROR_INVALID_TOKEN, 1, 4, "not well-formed (invalid token)"}},
        {"<a>\x01</a>", {XML_ERROR_INVALID_TOKEN, 1, 3, "not well-formed (invalid token)"}},
        {"<a>\xef\xbf\xbe</a>", {XML_ERROR_INVALID_TOKEN, 1, 3, "not well-formed (invalid token)"}},
        {"<a><!-- a--b --></a>", {XML_ERROR_INVALID_TOKEN, 1, 11, "not well-formed (invalid token)"}},
        {"<a><?xml x?></a>", {XML_ERROR_MISPLACED_XML_PI, 1, 3, "XML or text declaration not at start of entity"}},
        {"<?xml version=\"1.0\" encoding=\"EBCDIC-XYZ\"?><a/>", {XML_ERROR_UNKNOWN_ENCODING, 1, 30, "unknown encoding"}},
        {std::string("\xff\xfe" "a\0", 4), {XML_ERROR_SYNTAX, 1, 1, "syntax error"}},
    };
    for (const auto& c : cases) {
        const TFailure failure = FailureOf(c.Text);
        EXPECT_EQ(failure.Code, c.Expected.Code) << c.Text;
        EXPECT_EQ(failure.Line, c.Expected.Line) << c.Text;
        EXPECT_EQ(failure.Column, c.Expected.Column) << c.Text;
        EXPECT_EQ(failure.Text, c.Expected.Text) << c.Text;
    }
}

// Without an error the column is 1, not the 0 at which an empty text fails, so a zero ErrorCode
// and not the position tells success.
TEST(Parser, SuccessLeavesCodeZeroLineOneColumnOne)
{
    TParser parser;
    std::unique_ptr<TDocument> document(parser.ParseString("<a/>"));
    ASSERT_TRUE(document);
    const TErrorPosition position = parser.GetErrorPosition();
    EXPECT_EQ(position.ErrorCode, 0);
    EXPECT_EQ(position.Line, 1);
    EXPECT_EQ(position.Column, 1);
}

// A failure in between must neither spoil the next parse nor leave its code behind. The first
// document belongs to the caller and stays valid while the parser works on other texts.
TEST(Parser, OneParserServesSeveralTexts)
{
    TParser parser;
    std::unique_ptr<TDocument> first(parser.ParseString("<a/>"));
    std::unique_ptr<TDocument> failed(parser.ParseString("<a>"));
    EXPECT_FALSE(failed);
    std::unique_ptr<TDocument> second(parser.ParseString("<b>t</b>"));
    ASSERT_TRUE(first && second);
    EXPECT_EQ(second->GetRootElement()->GetText(), "t");
    EXPECT_EQ(parser.GetErrorPosition().ErrorCode, 0);
}

TEST(Parser, EntityDeclarationsAreRefused)
{
    // The second and fourth texts never use their entity, so it is the declaration that is
    // refused, not the reference. In the last, l2 would expand to 6 * 6 = 36 copies of l0, but the
    // parse ends before any expansion.
    const std::string documents[] = {
        "<!DOCTYPE a [<!ENTITY e \"x\">]><a>&e;</a>",
        "<!DOCTYPE a [\n<!ENTITY % p \"x\">\n]><a/>",
        "<!DOCTYPE a [<!ENTITY u SYSTEM \"file:///etc/passwd\">]><a>&u;</a>",
        "<!DOCTYPE a [<!NOTATION n SYSTEM \"x\"><!ENTITY d SYSTEM \"y\" NDATA n>]><a/>",
        "<?xml version='1.0'?><!DOCTYPE l [<!ENTITY l0 'ha'><!ENTITY l1 '&l0;&l0;&l0;&l0;&l0;&l0;'>"
        "<!ENTITY l2 '&l1;&l1;&l1;&l1;&l1;&l1;'>]><l>&l2;</l>",
    };
    for (const std::string& text : documents) {
        const TFailure failure = FailureOf(text);
        // Expat gives this code when a handler stops the parse, so the refusal comes from the
        // parser's own handling and the message below is not one of expat's.
        EXPECT_EQ(failure.Code, XML_ERROR_ABORTED) << text;
        EXPECT_EQ(failure.Text, "entity declarations are not allowed") << text;
        EXPECT_GE(failure.Line, 1);
    }
    // The line is that of the declaration itself, here the second, not of the DOCTYPE that
    // encloses it.
    EXPECT_EQ(FailureOf("<!DOCTYPE a [\n<!ENTITY % p \"x\">\n]><a/>").Line, 2);
}

TEST(Parser, DoctypeWithoutEntitiesLeavesNoTrace)
{
    const auto document = Parse("<!DOCTYPE a [<!ELEMENT a (#PCDATA)><!ATTLIST a v CDATA #IMPLIED>]><a>t</a>");
    EXPECT_EQ(document->GetMiscSequence(0).GetImpl()->GetCount(), 0u);
    EXPECT_EQ(document->GetRootElement()->GetText(), "t");
    // An external subset is never fetched; its entities stay unknown and are skipped.
    const auto external = Parse("<!DOCTYPE a SYSTEM \"missing.dtd\"><a>x&ext;y</a>");
    // The same kind of reference without a DOCTYPE is an "undefined entity" error, as in the
    // position cases. Here an external subset might have declared it, so expat lets it pass, and x
    // and y join.
    EXPECT_EQ(external->GetRootElement()->GetText(), "xy");
}

TEST(Parser, DeepNestingIsRefused)
{
    auto nested = [](int Depth) {
        std::string text;
        for (int i = 0; i < Depth; ++i)
            text += "<e>";
        for (int i = 0; i < Depth; ++i)
            text += "</e>";
        return text;
    };
    // The root counts as the first level, so 1000 is the greatest depth accepted and 1001 the
    // first refused.
    EXPECT_TRUE(Parse(nested(1000)));
    const TFailure failure = FailureOf(nested(1001));
    EXPECT_EQ(failure.Code, XML_ERROR_ABORTED);
    EXPECT_EQ(failure.Text, "elements nested too deeply");
    // The limit acts while reading, so a text far deeper than it ends with the same message at the
    // same level.
    EXPECT_EQ(FailureOf(nested(200000)).Text, "elements nested too deeply");
}

TEST(Parser, StreamInChunksParsesLikeString)
{
    // Sizes around one and two chunks; a two-byte character and a CDATA section cross the
    // first chunk boundary in the last one.
    std::vector<std::string> texts;
    // The stream is read 4096 bytes at a time, so these lengths end just before, at and just after
    // a boundary.
    for (const std::size_t size : {4095u, 4096u, 4097u, 8192u, 8193u})
        texts.push_back(DocumentOfSize(size));
    // The opening tag and the letters take 3 + 4092 = 4095 bytes, so C3 is the last byte of the
    // first chunk and A9 the first of the second. The section's text starts at offset 4106 and
    // runs past 8192, so it arrives in pieces and must be joined into one item.
    std::string crossing = "<r>" + std::string(4092, 'a') + "\xc3\xa9<![CDATA[" + std::string(5000, 'b') +
                           "\n]]><c k='v'/>" + "</r>";
    texts.push_back(crossing);
    for (const std::string& text : texts) {
        std::istringstream stream(text);
        TParser parser;
        std::unique_ptr<TDocument> fromStream(parser.Parse(stream));
        ASSERT_TRUE(fromStream) << text.size() << ": " << parser.GetErrorText();
        EXPECT_EQ(Compact(*fromStream, false), Compact(*Parse(text), false)) << text.size();
    }
    std::istringstream stream(crossing);
    // The parser is a temporary that is gone after this statement, so the document must not depend
    // on it.
    std::unique_ptr<TDocument> document(TParser().Parse(stream));
    const TElement* r = document->GetRootElement();
    EXPECT_EQ(TextOf(Item(r, 0)), std::string(4092, 'a') + "\xc3\xa9");
    EXPECT_EQ(TextOf(Item(r, 1)), std::string(5000, 'b') + "\r\n");
}

TEST(Parser, StreamErrorsAtChunkEnds)
{
    // Unclosed after exactly one chunk: the final call holds no bytes and the error is at the end.
    std::string text = "<r>" + std::string(4093, 'x');
    std::istringstream stream(text);
    TParser parser;
    EXPECT_EQ(parser.Parse(stream), nullptr);
    EXPECT_EQ(parser.GetErrorPosition().ErrorCode, XML_ERROR_NO_ELEMENTS);
    EXPECT_EQ(parser.GetErrorPosition().Line, 1);
    EXPECT_EQ(parser.GetErrorPosition().Column, 4096);

    std::istringstream empty("");
    EXPECT_EQ(parser.Parse(empty), nullptr);
    EXPECT_EQ(parser.GetErrorPosition().ErrorCode, XML_ERROR_NO_ELEMENTS);
}

TEST(Parser, FailingStreamEndsWhereItFailed)
{
    // The bytes before the failure are parsed, then the input seems to end. The result is the
    // error of a text cut off inside its root, and the exception of the buffer does not reach the
    // caller.
    TFailingBuffer buffer("<a>half");
    std::istream stream(&buffer);
    TParser parser;
    EXPECT_EQ(parser.Parse(stream), nullptr);
    EXPECT_EQ(parser.GetErrorPosition().ErrorCode, XML_ERROR_NO_ELEMENTS);
}

TEST(Parser, ParsesAFile)
{
    const std::string name = testing::TempDir() + "parser_test.xml";
    {
        // The block closes the file before the parser opens it, so everything written is on disk.
        // Binary mode keeps the line ends as given on every platform.
        std::ofstream file(name, std::ios::binary);
        file << "<?xml version='1.0' encoding='UTF-8'?>\n<a v='1'>t</a>\n";
    }
    TParser parser;
    std::unique_ptr<TDocument> document(parser.ParseFile(name));
    // Removed before the ASSERT, which would leave the test at once and the file behind.
    std::remove(name.c_str());
    ASSERT_TRUE(document);
    EXPECT_EQ(document->GetRootElement()->GetText(), "t");
}

TEST(Parser, MissingFileIsAnInternalError)
{
    const std::string report = Testing::InternalErrorText([] {
        TParser parser;
        parser.ParseFile(testing::TempDir() + "no_such_file.xml");
    });
    // The report quotes the source text of the failed condition, so rewording that condition or
    // renaming its argument breaks this check.
    EXPECT_NE(report.find("FileExists(FileName)"), std::string::npos) << report;
}

// A text cut off or broken part-way keeps what was built before the error for whoever asks:
// whole elements, the open ones with the text they had; nothing after a success or without a
// root, and only once.
TEST(Parser, APartialDocumentKeepsWhatCameBeforeTheError)
{
    // In the first case the unfinished c counts as a child and has the "tw" read so far. In the
    // second, "<c" never became a whole tag, so b is the last child. In the third, c follows the
    // bad byte and is not built.
    const struct {
        const char* What;
        std::string Text;
        std::string Root;       // "" for no partial document
        unsigned Children;      // of the root
        std::string LastText;   // of the root's last child
    } cases[] = {
        {"cut in a child's text", "<a><b>one</b><c>tw", "a", 2, "tw"},
        {"cut in a tag", "<a><b>one</b><c", "a", 1, "one"},
        {"a stray byte", "<a><b>one</b>\x01<c/></a>", "a", 1, "one"},
        {"no root yet", "<?xml version=\"1.0\"?><", "", 0, ""},
        {"empty", "", "", 0, ""},
        {"whole", "<a><b>one</b></a>", "", 0, ""},
    };
    for (const auto& c : cases) {
        TParser parser;
        std::unique_ptr<TDocument> document(parser.ParseString(c.Text));
        // Only the complete text gives a document, and then there must be no partial one.
        EXPECT_EQ(document != nullptr, c.Text == "<a><b>one</b></a>") << c.What;
        std::unique_ptr<TDocument> partial(parser.TakePartialDocument());
        ASSERT_EQ(partial != nullptr, !c.Root.empty()) << c.What;
        // The first call handed the document to the caller, so a second finds none.
        EXPECT_EQ(parser.TakePartialDocument(), nullptr) << c.What;
        if (!partial)
            continue;
        const TElement* root = partial->GetRootElement();
        ASSERT_NE(root, nullptr) << c.What;
        EXPECT_EQ(root->GetName().GetNarrow(), c.Root) << c.What;
        ASSERT_EQ(root->GetElementCount(), c.Children) << c.What;
        // The subtraction needs at least one child, which holds for each case that names a root.
        EXPECT_EQ(root->GetElement(c.Children - 1)->GetText(), c.LastText) << c.What;
    }
}

// An empty file is text without an element, as an empty string is, not a read beyond its end.
TEST(Parser, AnEmptyFileIsNoElementFound)
{
    const std::string name = testing::TempDir() + "parser_empty.xml";
    std::ofstream(name, std::ios::binary).close();
    TParser parser;
    std::unique_ptr<TDocument> document(parser.ParseFile(name));
    std::remove(name.c_str());
    EXPECT_EQ(document, nullptr);
    EXPECT_EQ(parser.GetErrorText(), "no element found");
}

// A long list is read child by child: each child of the named root with the named name leaves
// the tree as it ends, in document order; everything else stays as a plain parse leaves it, but
// for the blank text directly in the root.
TEST(Parser, TakenChildrenLeaveTheRootAsTheyEnd)
{
    struct TCase {
        const char* Text;
        const char* Taken;
        const char* Root;
        unsigned RootItems;
    };
    // In the first case the C inside another C leaves with its parent and is not reported alone.
    // In the second, the C inside D stays, as it is no direct child of the root, leaving the text
    // and D as two items. In the last two the root is not named L, so nothing is taken, and M
    // keeps its blank items: 3 with the child.
    const TCase cases[] = {
        {"<L a='1'>\n<C v='1'/>\n<C v='2'><C v='3'/></C>\n</L>", "<C v=\"1\"/>|<C v=\"2\"><C v=\"3\"/></C>|",
         "<L a=\"1\"/>", 0},
        {"<L><C/>text<D><C/></D><C/></L>", "<C/>|<C/>|", "<L>text<D><C/></D></L>", 2},
        {"<M>\n<C/>\n</M>", "", "<M><C/></M>", 3},
        {"<C><C/></C>", "", "<C><C/></C>", 1},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Text);
        std::string taken;
        XML::TParser parser;
        // Set before the parse, as the callback runs during it. It captures taken by reference, so
        // that string must outlive the parse.
        parser.TakeChildren("L", "C",
                            [&](std::unique_ptr<XML::TElement> Child) {
                                // The child is already cut from the tree when the callback gets
                                // it, and the unique_ptr makes the callback its owner.
                                EXPECT_EQ(Child->GetParent(), nullptr);
                                taken += Testing::Compact(*Child, false) + "|";
                            });
        const std::unique_ptr<XML::TDocument> document(parser.ParseString(c.Text));
        ASSERT_TRUE(document);
        EXPECT_EQ(taken, c.Taken);
        EXPECT_EQ(Testing::Compact(*document->GetRootElement(), false), c.Root);
        EXPECT_EQ(document->GetRootElement()->GetContentCount(), c.RootItems);
    }
}

TEST(Parser, ATakerThatFailsEndsTheParse)
{
    XML::TParser parser;
    int calls = 0;
    parser.TakeChildren("L", "C", [&calls](std::unique_ptr<XML::TElement>) {
        ++calls;
        throw std::runtime_error("refused");
    });
    // The callback's exception passes through ParseString to the caller unchanged, and the second
    // C is never offered, hence one call.
    EXPECT_THROW(parser.ParseString("<L><C/><C/></L>"), std::runtime_error);
    EXPECT_EQ(calls, 1);
    // A failed parse leaves the parser fit for the next text.
    EXPECT_THROW(parser.ParseString("<L><C/></L>"), std::runtime_error);
    EXPECT_EQ(calls, 2);
}
