/*
 * Checks how an XML element becomes a Huffman-compressed block and how such a block becomes an
 * element again. XMLBlockText gives the text that is compressed, CompressElement the finished
 * block, and ExpandXMLBlock takes the block back to a tree, with an identifier that its parse
 * errors quote. The tests compare blocks byte for byte after a round trip, so a change in spacing,
 * escaping or coding shows up even where the tree still means the same. Failures in the coder's
 * data and in the XML are both expected as EInvalidFile.
 */
#include "palvoro/container/impl/CompressedXML.h"

#include <memory>
#include <sstream>

#include <gtest/gtest.h>

#include "core/Huffman.h"
#include "fileutils/File.h"
#include "palvoro/container/Exceptions.h"
#include "xml/Attribute.h"
#include "xml/Comment.h"
#include "xml/Element.h"
#include "xml/ProcessingInstruction.h"
#include "tests/fileutils/ByteFiles.h"

namespace {

using PalvoroImpl::CompressElement;
using PalvoroImpl::ExpandXMLBlock;
using PalvoroImpl::XMLBlockText;

// The element a holding a child b with the text x, then an empty child c.
std::unique_ptr<XML::TElement> Example()
{
    auto a = std::make_unique<XML::TElement>(XML::TName("a"));
    a->AddElement(XML::TName("b"), "x");
    a->AddElement(XML::TName("c"));
    return a;
}

// Compresses a text directly, without an element, so that tests can make well-formed blocks around
// XML that does not parse.
std::string Compressed(const std::string& Text)
{
    Compression::THuffman coder;
    std::int32_t size = 0;
    const Compression::TBytes bytes = Compression::CompressString(coder, Text, size);
    // The block is binary and can hold zero bytes, so the string is made with the size that
    // CompressString reported; a plain C string conversion would stop at the first zero.
    return std::string(reinterpret_cast<const char*>(bytes.get()), static_cast<std::size_t>(size));
}

// Serialises an element into a string, which lets two trees be compared as text.
std::string Written(const XML::TElement& Element)
{
    std::ostringstream text;
    Element.Write(text, std::string(), true, false);
    return text.str();
}

TEST(CompressedXML, ExampleBlockByteForByte)
{
    const auto a = Example();
    // The declaration takes 21 characters and the element 24, line breaks included, which makes
    // the 45 that the block records. The breaks are layout added by the writer and are no part of
    // the text of b.
    EXPECT_EQ(XMLBlockText(a.get()), "<?xml version='1.0'?><a>\n<b>\nx\n</b>\n<c/>\n</a>");

    // The Huffman block of that text: the counts of its 24 byte values, its length 45, the code bits.
    const unsigned char golden[] = {
        0x18, 0x00, 0x0A, 0x05, 0x00, 0x00, 0x00, 0x20, 0x01, 0x00, 0x00, 0x00, 0x27, 0x02, 0x00, 0x00, 0x00,
        0x2E, 0x01, 0x00, 0x00, 0x00, 0x2F, 0x03, 0x00, 0x00, 0x00, 0x30, 0x01, 0x00, 0x00, 0x00, 0x31, 0x01,
        0x00, 0x00, 0x00, 0x3C, 0x06, 0x00, 0x00, 0x00, 0x3D, 0x01, 0x00, 0x00, 0x00, 0x3E, 0x06, 0x00, 0x00,
        0x00, 0x3F, 0x02, 0x00, 0x00, 0x00, 0x61, 0x02, 0x00, 0x00, 0x00, 0x62, 0x02, 0x00, 0x00, 0x00, 0x63,
        0x01, 0x00, 0x00, 0x00, 0x65, 0x01, 0x00, 0x00, 0x00, 0x69, 0x01, 0x00, 0x00, 0x00, 0x6C, 0x01, 0x00,
        0x00, 0x00, 0x6D, 0x01, 0x00, 0x00, 0x00, 0x6E, 0x01, 0x00, 0x00, 0x00, 0x6F, 0x01, 0x00, 0x00, 0x00,
        0x72, 0x01, 0x00, 0x00, 0x00, 0x73, 0x01, 0x00, 0x00, 0x00, 0x76, 0x01, 0x00, 0x00, 0x00, 0x78, 0x02,
        0x00, 0x00, 0x00, 0x2D, 0x00, 0x00, 0x00, 0x59, 0x97, 0x92, 0x67, 0x20, 0x63, 0x31, 0x67, 0x60, 0xFE,
        0xEF, 0x37, 0x57, 0xB3, 0xAB, 0x9C, 0xEA, 0x2A, 0x7E, 0xAA, 0x40, 0xAF, 0xE2, 0xBB};
    const std::string block = CompressElement(a.get());
    EXPECT_EQ(block, std::string(reinterpret_cast<const char*>(golden), sizeof golden));

    const auto back = ExpandXMLBlock(block, 1);
    ASSERT_TRUE(back);
    // Compressing the expanded tree again must give the same block, which fails if the line breaks
    // of the layout came back as content.
    EXPECT_EQ(CompressElement(back.get()), block);
    EXPECT_EQ(back->GetElementCount(), 2u);
    EXPECT_EQ(back->GetElement(0u)->GetText(), "x");
}

TEST(CompressedXML, EmptyRootIsDeclarationAndEmptyElementTag)
{
    const XML::TElement root(XML::TName("Root"));
    // An element without content gets no line break, as there is nothing to set apart from its
    // tags.
    EXPECT_EQ(XMLBlockText(&root), "<?xml version='1.0'?><Root/>");
    const std::string block = CompressElement(&root);
    EXPECT_EQ(block, Compressed("<?xml version='1.0'?><Root/>"));
    EXPECT_EQ(ExpandXMLBlock(block, 3)->GetContentCount(), 0u);
}

// Every node kind an element holds, with texts that test the CDATA rules and the escapes.
std::unique_ptr<XML::TElement> Rich()
{
    auto root = std::make_unique<XML::TElement>(XML::TName("Study"));
    root->AddAttribute(XML::TName("ID"), XML::TAttributeValue("S1"));
    root->AddAttribute(XML::TName("note"), XML::TAttributeValue("a \"quoted\" <b> & 'c'"));
    // The name holds a two-byte UTF-8 character beside characters that XML reserves, so both
    // encoding and escaping are exercised in one text.
    XML::TElement* title = root->AddElement(XML::TName("Title"), "Caf\xC3\xA9 & <more>");
    title->AddAttribute(XML::TName("lang"), XML::TAttributeValue("fr"));
    root->AddElement(XML::TName("Blanks"), "two  blanks");
    // An XML parser turns a plain CR LF pair into a single LF, so this text survives only if the
    // writer protects its carriage returns.
    root->AddElement(XML::TName("Lines"), "line 1\r\nline 2\r\n\r\nline 4");
    // The sequence ]]> ends a CDATA section, so a text that contains it cannot be put into a
    // single section unchanged.
    root->AddElement(XML::TName("Terminator"), "a]]>b\n");
    root->AddContent(new XML::TComment("a comment"));
    root->AddContent(new XML::TProcessingInstruction(XML::TPITarget("pi"), XML::TPIData("data")));
    XML::TElement* deep = root->AddElement(XML::TName("Deep"));
    // AddElement returns the new child, so the chained call nests Deepest inside Deeper and does
    // not make them siblings.
    deep->AddElement(XML::TName("Deeper"))->AddElement(XML::TName("Deepest"), "single blanks only");
    root->AddElement(XML::TName("Empty"));
    return root;
}

TEST(CompressedXML, CompressReadCompressGivesTheSameBytes)
{
    const auto root = Rich();
    // Taken before compressing, so that a change made to the tree along the way would show in the
    // comparison below.
    const std::string before = Written(*root);
    const std::string block = CompressElement(root.get());
    // The element handed in is not changed by compressing it.
    EXPECT_EQ(Written(*root), before);
    const std::string text = XMLBlockText(root.get());
    // Searching backwards from position 0 can match only at the start, which makes this a test for
    // a prefix. The closing tag checked next is 8 characters long and must end the text, with no
    // line break after it.
    EXPECT_EQ(text.rfind("<?xml version='1.0'?><Study ", 0), 0u);
    EXPECT_EQ(text.substr(text.size() - 8), "</Study>");

    const auto back = ExpandXMLBlock(block, 12);
    ASSERT_TRUE(back);
    EXPECT_EQ(CompressElement(back.get()), block);
    EXPECT_EQ(Written(*back), Written(*root));
    EXPECT_EQ(back->GetElement(XML::TName("Title"))->GetText(), "Caf\xC3\xA9 & <more>");
    EXPECT_EQ(back->GetElement(XML::TName("Blanks"))->GetText(), "two  blanks");
    EXPECT_EQ(back->GetElement(XML::TName("Lines"))->GetText(), "line 1\r\nline 2\r\n\r\nline 4");
    EXPECT_EQ(back->GetAttribute(XML::TName("note"))->GetValue().GetNarrow(), "a \"quoted\" <b> & 'c'");
}

TEST(CompressedXML, BlockReadFromItsPlaceInTheFile)
{
    Testing::TScratchFolder folder;
    const std::string name = folder / "study.bin";
    const auto root = Rich();
    const std::string block = CompressElement(root.get());
    {
        FileUtils::TFile file(FileUtils::TFileName(name), FileUtils::TFile::WRITE, FileUtils::TFile::SHARE_NONE);
        // The 100 filler bytes before the block and the text after it make the read fail unless
        // both position and length are respected.
        ASSERT_TRUE(file.Write(std::string(100, 'x') + block + "trailing"));
        file.Flush();
    }
    // The writing file object has gone out of scope by now; it was opened with SHARE_NONE, so
    // reading starts only after it is closed.
    FileUtils::TFile file(FileUtils::TFileName(name), FileUtils::TFile::READ, FileUtils::TFile::SHARE_READ);
    const auto back = PalvoroImpl::ReadXMLBlock(file, 100, static_cast<std::int64_t>(block.size()), 5);
    EXPECT_EQ(CompressElement(back.get()), block);
    // A length of zero is refused as a damaged file and does not yield an empty element.
    EXPECT_THROW(PalvoroImpl::ReadXMLBlock(file, 100, 0, 5), Palvoro::EInvalidFile);
}

TEST(CompressedXML, TextThatDoesNotParseNamesTheBlockAndThePlace)
{
    // Lines count from 1 and columns from 0. In the second line of the first text, the name in the
    // closing tag a stands after six characters, hence column 6; the second text ends after the
    // three characters of its b tag, hence column 3.
    const struct {
        const char* Text;
        const char* Message;
    } cases[] = {
        {"<?xml version='1.0'?><a>\n<b>x</a>",
         "Failed parsing XML structure for ID=7. Parsing failed at line 2 column 6 : mismatched tag."},
        {"<?xml version='1.0'?><a>\n<b>",
         "Failed parsing XML structure for ID=7. Parsing failed at line 2 column 3 : no element found."},
    };
    for (const auto& c : cases) {
        try {
            // The compression itself is valid here, so the error has to come from the parser, and
            // the 7 passed in must reappear as the ID in the message.
            ExpandXMLBlock(Compressed(c.Text), 7);
            ADD_FAILURE() << "no error for " << c.Text;
        } catch (const Palvoro::EInvalidFile& error) {
            EXPECT_STREQ(error.what(), c.Message);
        }
    }
}

TEST(CompressedXML, DamagedCoderHeaderIsCorruptDataBeforeAnyParse)
{
    // The temporary element lives until the end of this statement, long enough for CompressElement
    // to use the bare pointer.
    const std::string block = CompressElement(Example().get());
    // The cuts leave nothing, one byte, nine bytes and all but the last four. The short ones end
    // before the table of counts is complete, the last one within the code bits.
    for (const std::string& damaged : {std::string(), block.substr(0, 1), block.substr(0, 9),
                                       block.substr(0, block.size() - 4)}) {
        EXPECT_THROW(ExpandXMLBlock(damaged, 2), Palvoro::EInvalidFile) << damaged.size();
    }
    // A count of distinct byte values far beyond the block.
    std::string wrongCount = block;
    // This is the high byte of the count, so 24 becomes 32536, where a byte can take only 256
    // different values.
    wrongCount[1] = '\x7F';
    EXPECT_THROW(ExpandXMLBlock(wrongCount, 2), Palvoro::EInvalidFile);
}

} // namespace
