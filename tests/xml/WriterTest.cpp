/*
 * Builds elements and documents in memory and compares the exact text they are written as,
 * formatted with indentation, with line breaks alone, or on one line. The cases cover escaping,
 * characters that XML cannot hold, and CDATA sections containing their own terminator. Names,
 * comments and instructions that could not be read back are accepted when built and refused with
 * EDocumentError when written. The last test covers the layout that keeps text on one line.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "XMLTesting.h"
#include "xml/Attribute.h"
#include "xml/CdataSection.h"
#include "xml/CharData.h"
#include "xml/Comment.h"
#include "xml/Document.h"
#include "xml/Element.h"
#include "xml/Exceptions.h"
#include "xml/MiscSequence.h"
#include "xml/ProcessingInstruction.h"
#include "xml/TextOnOneLine.h"

using namespace XML;
using Testing::Compact;
using Testing::ErrorMessage;
using Testing::Formatted;

namespace {

// a x="1" holding b with the text t, then an empty c.
std::unique_ptr<TElement> Example()
{
    auto a = std::make_unique<TElement>("a");
    a->AddAttribute("x", "1");
    a->AddElement("b", "t");
    a->AddElement("c");
    return a;
}

std::string CdataFormatted(const std::string& Text)
{
    TElement e("e");
    e.AddContent(new TCdataSection(Text));
    return Formatted(e);
}

std::string CdataOneLine(const std::string& Text)
{
    TElement e("e");
    e.AddContent(new TCdataSection(Text));
    return Compact(e, false);
}

} // namespace

TEST(Writer, LineBreakIsLineFeed) { EXPECT_EQ(GetLineBreak(), "\n"); }

TEST(Writer, ThreeFormsOfOneElement)
{
    const auto a = Example();
    // Text gets a line of its own one level deeper than its tag, so this form adds white space
    // around it; the one-line form does not.
    EXPECT_EQ(Formatted(*a), "<a x=\"1\">\n  <b>\n    t\n  </b>\n  <c/>\n</a>");
    EXPECT_EQ(Compact(*a, true), "<a x=\"1\">\n<b>\nt\n</b>\n<c/>\n</a>");
    EXPECT_EQ(Compact(*a, false), "<a x=\"1\"><b>t</b><c/></a>");
}

TEST(Writer, DocumentForms)
{
    TDocument document(Example().release());
    document.GetMiscSequence(0).Add(new TComment(" before "));
    document.GetMiscSequence(0).Add(new TProcessingInstruction("style", "href='s'"));
    document.GetMiscSequence(1).Add(new TComment("one"));
    document.GetMiscSequence(2).Add(new TComment("after"));
    // Each comment or instruction outside the root ends with a line break but the root does not,
    // so "after" follows the closing tag directly. The last break belongs to the document, as the
    // empty one below shows.
    EXPECT_EQ(Formatted(document), "<?xml version='1.0' encoding='UTF-8'?>\n"
                                   "<!-- before -->\n"
                                   "<?style href='s'?>\n"
                                   "<!--one-->\n"
                                   "<a x=\"1\">\n  <b>\n    t\n  </b>\n  <c/>\n</a>"
                                   "<!--after-->\n"
                                   "\n");
    EXPECT_EQ(Compact(document, false), "<?xml version='1.0' encoding='UTF-8'?><!-- before --><?style href='s'?>"
                                        "<!--one--><a x=\"1\"><b>t</b><c/></a><!--after-->\n");

    TDocument empty;
    EXPECT_EQ(Formatted(empty), "<?xml version='1.0' encoding='UTF-8'?>\n\n");
    EXPECT_EQ(Compact(empty, false), "<?xml version='1.0' encoding='UTF-8'?>\n");
}

TEST(Writer, EmptyElementTags)
{
    TElement bare("n");
    EXPECT_EQ(Formatted(bare), "<n/>");
    TElement withEmptyText("n");
    // Text and sections that are empty write nothing, so the element still gets the short tag, as
    // if it had no content.
    withEmptyText.AddContent(new TCharData(""));
    withEmptyText.AddContent(new TCdataSection(""));
    EXPECT_EQ(Formatted(withEmptyText), "<n/>");
    withEmptyText.AddAttribute("k", "");
    EXPECT_EQ(Compact(withEmptyText, true), "<n k=\"\"/>");
}

TEST(Writer, EscapesAttributeValues)
{
    TElement e("e");
    // The single quote stays as it is, since values are always enclosed in double quotes.
    e.AddAttribute("v", "q\"a&l<g>'");
    // Written literally, tab, line feed and carriage return would be read back as spaces; as
    // references they survive.
    e.AddAttribute("w", "t\tl\nc\r.");
    EXPECT_EQ(Compact(e, false), "<e v=\"q&quot;a&amp;l&lt;g&gt;'\" w=\"t&#9;l&#10;c&#13;.\"/>");
}

TEST(Writer, EscapesCharData)
{
    TElement e("e");
    e.AddContent(new TCharData("a&b<c>d\"e"));
    EXPECT_EQ(Compact(e, false), "<e>a&amp;b&lt;c&gt;d\"e</e>");
    TElement cr("e");
    // The carriage returns are dropped on writing. This is the counterpart of the parser, which
    // stores line ends in a section as "\r\n".
    cr.AddContent(new TCdataSection("x\r\ny\r\n"));
    EXPECT_EQ(Compact(cr, false), "<e><![CDATA[x\ny\n]]></e>");
}

TEST(Writer, CdataTerminatorIsSplit)
{
    // A section cannot contain "]]>", so it is closed before each one, the terminator is written
    // as escaped text, and a new section opens for the rest. Empty pieces give no section, and
    // neighbouring terminators share one run of text. In "]]]>>" the terminator starts at the
    // second bracket, leaving "]" before it and ">" after it.
    struct TCase {
        std::string Text;
        std::string Formatted;
        std::string OneLine;
    };
    const TCase cases[] = {
        {"a]]>b", "<e>\n  <![CDATA[a]]>\n  ]]&gt;\n  <![CDATA[b]]>\n</e>", "<e><![CDATA[a]]>]]&gt;<![CDATA[b]]></e>"},
        {"a]]>", "<e>\n  <![CDATA[a]]>\n  ]]&gt;\n</e>", "<e><![CDATA[a]]>]]&gt;</e>"},
        {"]]>", "<e>\n  ]]&gt;\n</e>", "<e>]]&gt;</e>"},
        {"]]>]]>b", "<e>\n  ]]&gt;]]&gt;\n  <![CDATA[b]]>\n</e>", "<e>]]&gt;]]&gt;<![CDATA[b]]></e>"},
        {"a]]>]]>b]]>c", "<e>\n  <![CDATA[a]]>\n  ]]&gt;]]&gt;\n  <![CDATA[b]]>\n  ]]&gt;\n  <![CDATA[c]]>\n</e>",
         "<e><![CDATA[a]]>]]&gt;]]&gt;<![CDATA[b]]>]]&gt;<![CDATA[c]]></e>"},
        {"]]]>>", "<e>\n  <![CDATA[]]]>\n  ]]&gt;\n  <![CDATA[>]]>\n</e>", "<e><![CDATA[]]]>]]&gt;<![CDATA[>]]></e>"},
        // A CR inside a terminator is dropped first, so the terminator is still found.
        {"a]]\r>b", "<e>\n  <![CDATA[a]]>\n  ]]&gt;\n  <![CDATA[b]]>\n</e>", "<e><![CDATA[a]]>]]&gt;<![CDATA[b]]></e>"},
        {"a\nb", "<e>\n  <![CDATA[a\nb]]>\n</e>", "<e><![CDATA[a\nb]]></e>"},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(CdataFormatted(c.Text), c.Formatted) << c.Text;
        EXPECT_EQ(CdataOneLine(c.Text), c.OneLine) << c.Text;
    }
}

TEST(Writer, ProcessingInstructionsAndComments)
{
    TElement e("e");
    // With no data there is no space after the target either.
    e.AddContent(new TProcessingInstruction("t", ""));
    e.AddContent(new TProcessingInstruction("t", "d ata"));
    e.AddContent(new TComment(" k "));
    EXPECT_EQ(Compact(e, false), "<e><?t?><?t d ata?><!-- k --></e>");
}

TEST(Writer, DropsCharactersXMLCannotHold)
{
    TElement e("e");
    // The literal is split so that the letters b and c are not taken as further hexadecimal digits
    // of the escapes. EF BF BF is U+FFFF, well encoded but not a character XML allows.
    e.AddAttribute("v", "a\x01" "b\xef\xbf\xbf" "c");
    // FF never occurs in UTF-8, and the final C3 begins a character whose second byte is absent;
    // both are dropped and the letters around them stay.
    e.AddContent(new TCharData("x\x0by\xff" "z\xc3"));
    e.AddContent(new TComment("k\x02"));
    e.AddContent(new TProcessingInstruction("p", "d\x1f"));
    // Dropping the control character brings "]]" and ">" together, so the search for terminators
    // has to work on the cleaned text.
    e.AddContent(new TCdataSection("]]\x01>"));
    EXPECT_EQ(Compact(e, false), "<e v=\"abc\">xyz<!--k--><?p d?>]]&gt;</e>");
}

TEST(Writer, KeepsEveryLegalCharacter)
{
    // Two-, three- and four-byte characters, the last of the BMP before U+FFFE, DEL and U+FDD0.
    const std::string legal = "\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80\xef\xbf\xbd\x7f\xef\xb7\x90";
    TElement e("e");
    e.AddAttribute("v", legal);
    e.AddContent(new TCharData(legal));
    EXPECT_EQ(Compact(e, false), "<e v=\"" + legal + "\">" + legal + "</e>");
}

TEST(Writer, JoinsSurrogatePairsOfSixBytes)
{
    // U+1F600 as two three-byte surrogates, as 16-bit text converted unit by unit gives it.
    TElement e("e");
    // ED A0 BD is D83D and ED B8 80 is DE00, which together give U+1F600, four bytes in UTF-8. The
    // last half has no partner and is dropped.
    e.AddContent(new TCharData("a\xed\xa0\xbd\xed\xb8\x80z\xed\xa0\xbd"));
    EXPECT_EQ(Compact(e, false), "<e>a\xf0\x9f\x98\x80z</e>");
}

TEST(Writer, RefusesNamesThatCannotBeReadBack)
{
    for (const std::string name : {"", "a b", "1a", "a<b", "-x", "a\xff", "\xf0\x9f\x98\x80", "a/", "a\x01"}) {
        TElement element(name);
        // Construction accepts the name and the check comes with writing, so the element must be
        // written for the error to appear. An attribute's name is checked the same way below.
        EXPECT_FALSE(ErrorMessage<EDocumentError>([&] { Compact(element, false); }).empty()) << name;
        TElement holder("h");
        holder.AddAttribute(name, "v");
        EXPECT_FALSE(ErrorMessage<EDocumentError>([&] { Compact(holder, false); }).empty()) << name;
    }
    EXPECT_EQ(Exceptions::GetLastExceptionInfo().GetExceptionName(), "XML::EDocumentError");
    // Accepted names may begin with a letter, an underscore or a colon, and letters beyond ASCII
    // count; digits, dots and hyphens may only follow.
    for (const std::string name : {"a", "_x", ":a", "a:b", "x-1.2", "\xc3\xa9t\xc3\xa9", "\xe4\xb8\xad"}) {
        TElement element(name);
        element.AddAttribute(name, "v");
        EXPECT_EQ(Compact(element, false), "<" + name + " " + name + "=\"v\"/>");
    }
}

TEST(Writer, RefusesCommentsAndInstructionsThatCannotBeReadBack)
{
    // The last text becomes "--" once its control character is dropped, so it is judged by what
    // would be written.
    const std::string bad[] = {"a--b", "a-", "-\x01-"};
    for (const std::string& text : bad) {
        TComment comment(text);
        // The cast selects the form of Compact that takes any content item.
        EXPECT_EQ(ErrorMessage<EDocumentError>([&] { Compact(static_cast<const TElementContent&>(comment), false); }),
                  "A comment cannot hold '--' or end with '-'")
            << text;
    }
    // The target "xml" is reserved in any mix of upper and lower case.
    for (const std::string target : {"xml", "XmL", "a b", ""}) {
        TProcessingInstruction instruction(target, "d");
        EXPECT_EQ(ErrorMessage<EDocumentError>([&] { Compact(static_cast<const TElementContent&>(instruction), false); }),
                  "Invalid processing instruction target '" + target + "'");
    }
    TProcessingInstruction instruction("t", "a?>b");
    EXPECT_EQ(ErrorMessage<EDocumentError>([&] { Compact(static_cast<const TElementContent&>(instruction), false); }),
              "Processing instruction data cannot hold '?>'");
}

TEST(Writer, DocumentFailsWholeWithoutPartialOutput)
{
    TDocument document(new TElement("ok"));
    // The bad name sits in a child, so the declaration and the opening tag of the root come before
    // it in the output, yet none of that may reach the stream.
    document.GetRootElement()->AddElement("bad name");
    std::ostringstream out;
    EXPECT_THROW(out << document, EDocumentError);
    EXPECT_EQ(out.str(), "");
}

// With TextOnOneLine an element holding text keeps it exactly (no line breaks or indentation
// around it, its links inline); elements without text are laid out as before.
TEST(WriterTest, TextOnOneLineKeepsEveryTextAsItStands)
{
    TElement root("r");
    TElement* titl = root.AddElement("titl", "Title");
    TElement* notes = root.AddElement("notes", "See");
    // This makes notes hold text and an element together, the case where added white space would
    // become part of the text.
    notes->AddElement("ExtLink")->AddAttribute("URI", "u");
    root.AddElement("box")->AddElement("p", "x");
    titl->AddAttribute("a", "1");
    TElement* cdata = root.AddElement("c");
    cdata->AddContent(new TCdataSection("a\nb"));

    std::ostringstream oneLine;
    WriteTextOnOneLine(root, oneLine, "", false, true);
    EXPECT_EQ(oneLine.str(), "<r>\n  <titl a=\"1\">Title</titl>\n  <notes>See<ExtLink URI=\"u\"/></notes>\n"
                             "  <box>\n    <p>x</p>\n  </box>\n  <c><![CDATA[a\nb]]></c>\n</r>");

    // The ordinary layout of the same tree, for contrast: it puts the title on a line of its own,
    // with white space that the other form avoids.
    std::ostringstream plain;
    root.Write(plain, "", false, true);
    EXPECT_NE(plain.str().find("<titl a=\"1\">\n    Title\n  </titl>"), std::string::npos) << plain.str();

    TDocument document(new TElement("d", "t"));
    std::ostringstream text;
    WriteTextOnOneLine(document, text, "", false, true);
    EXPECT_EQ(text.str(), "<?xml version='1.0' encoding='UTF-8'?>\n<d>t</d>\n");
}
