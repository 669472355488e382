/*
 * Throws random bytes, generated documents and damaged copies of valid ones at the parser, and
 * requires that whatever it accepts can be written and read again. ExpectStableWhenAccepted holds
 * the checks for these three. The last test starts from the other end: it builds trees directly
 * and expects the writer either to refuse them or to produce text that parses. All randomness
 * comes from one generator per test, passed by reference and started from a constant, so adding or
 * moving a draw changes every input after it.
 */
#include <gtest/gtest.h>

#include <random>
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
#include "xml/Parser.h"
#include "xml/ProcessingInstruction.h"

using namespace XML;
using Testing::Compact;
using Testing::Formatted;

namespace {

using TRandom = std::mt19937;

// Gives 0 to Limit - 1, and Limit must be at least 1. The standard does not fix how the
// distribution maps its draws, so another standard library may produce other inputs from the same
// seed.
int Below(TRandom& Random, int Limit) { return std::uniform_int_distribution<int>(0, Limit - 1)(Random); }

// Mostly markup characters, so that random texts come near to being XML.
char RandomByte(TRandom& Random)
{
    static const std::string markup = "<>/=&;#'\"![]-?CDATxa:1 \t\r\n";
    // One draw in four gives any of the 256 byte values, zero and broken UTF-8 included.
    return Below(Random, 4) == 0 ? static_cast<char>(Below(Random, 256)) : markup[Below(Random, int(markup.size()))];
}

std::string RandomText(TRandom& Random, int MaxLength)
{
    // The + 1 lets the full MaxLength occur; length 0 occurs too.
    std::string text(static_cast<std::size_t>(Below(Random, MaxLength + 1)), ' ');
    for (char& c : text)
        c = RandomByte(Random);
    return text;
}

std::string Mutated(TRandom& Random, std::string Text)
{
    const int mutations = 1 + Below(Random, 4);
    // Erasing or cutting can empty the text, and Below needs a positive limit, so the loop stops
    // then.
    for (int m = 0; m < mutations && !Text.empty(); ++m) {
        const auto at = static_cast<std::size_t>(Below(Random, int(Text.size())));
        switch (Below(Random, 5)) {
        case 0: Text[at] = RandomByte(Random); break;
        case 1: Text.insert(at, 1, RandomByte(Random)); break;
        // The count may reach past the end: erase and substr clip it, and only a start beyond the
        // end would throw, which at never is.
        case 2: Text.erase(at, static_cast<std::size_t>(Below(Random, 16))); break;
        case 3: Text.insert(at, Text.substr(at, static_cast<std::size_t>(Below(Random, 32)))); break;
        // Cuts the text off at a random point; with at = 0 nothing is left.
        default: Text.resize(at); break;
        }
    }
    return Text;
}

// Whatever the parser accepted, every form of writing it is read back to the same text.
// Answers whether the parser accepted the text.
bool ExpectStableWhenAccepted(const std::string& Text)
{
    TParser parser;
    std::unique_ptr<TDocument> document(parser.ParseString(Text));
    std::istringstream stream(Text);
    std::unique_ptr<TDocument> fromStream(TParser().Parse(stream));
    // Reading from a string and from a stream must agree on whether the text is accepted.
    EXPECT_EQ(document != nullptr, fromStream != nullptr) << Text;
    if (!document) {
        // A refusal has to come with a position; lines count from 1, while a column of 0 is
        // allowed.
        EXPECT_GE(parser.GetErrorPosition().Line, 1);
        EXPECT_GE(parser.GetErrorPosition().Column, 0);
        return false;
    }
    const std::string forms[] = {Formatted(*document), Compact(*document, true), Compact(*document, false)};
    for (const std::string& written : forms) {
        TParser again;
        std::unique_ptr<TDocument> reparsed(again.ParseString(written));
        EXPECT_TRUE(reparsed) << "input:\n" << Text << "\nwritten:\n" << written << "\n" << again.GetErrorText();
        // The failure is already recorded. Going on would parse and dereference a form that may be
        // the unreadable one; the answer stays true because the input itself was accepted.
        if (!reparsed)
            return true;
    }
    // Compared with the first written form and not with the input, which may spell the same
    // content differently, with other quotes for example.
    EXPECT_EQ(Formatted(*Testing::Parse(forms[0])), forms[0]) << Text;
    EXPECT_EQ(Compact(*Testing::Parse(forms[2]), false), forms[2]) << Text;
    return true;
}

// Hand-made XML text, mostly well-formed, with the constructs the writer must reproduce.
void AppendRandomContent(TRandom& Random, std::string& Out, int Depth)
{
    static const char* const names[] = {"a", "b:c", "_d", "e.f-1", "\xc3\xa9l"};
    static const char* const texts[] = {"t", " two  words ", "&amp;", "&#9;", "&#x1F600;", "&lt;&gt;", "\r\n",
                                        "\xe2\x82\xac", "]]&gt;", "'", "\t", "&#13;", "\""};
    // 13 is the size of texts, and index 12 is the bare double quote. Both numbers have to follow
    // the table.
    auto text = [&] { return std::string(texts[Below(Random, 13)]); };
    const std::string name = names[Below(Random, 5)];
    Out += "<" + name;
    // At most two attributes, k2 and k1. The number keeps the names distinct, since a repeated
    // name would not be well-formed.
    for (int n = Below(Random, 3); n > 0; --n) {
        const char quote = Below(Random, 2) ? '\'' : '"';
        std::string value = text() + "x" + text();
        std::string escaped;
        // Only the quote that encloses the value needs a reference. Between single quotes, 'x"
        // becomes &apos;x" with the double quote left alone.
        for (const char c : value)
            escaped += c == quote ? std::string(quote == '"' ? "&quot;" : "&apos;") : std::string(1, c);
        Out += " k" + std::to_string(n) + "=" + quote + escaped + quote;
    }
    // From depth 4 on every element is empty, which ends the recursion.
    if (Depth > 3 || Below(Random, 4) == 0) {
        Out += "/>";
        return;
    }
    Out += ">";
    for (int n = Below(Random, 4); n > 0; --n) {
        switch (Below(Random, 6)) {
        case 0: AppendRandomContent(Random, Out, Depth + 1); break;
        // Spells "]]>" over two sections: the first ends in "]]" and the second starts with ">".
        // With "t" as the random text the content is "t]]>\n x".
        case 1: Out += "<![CDATA[" + text() + "]]]]><![CDATA[>\n x]]>"; break;
        case 2: Out += std::string("<!--") + (Below(Random, 2) ? " c " : "\r\nc\n") + "-->"; break;
        // The question mark in the data does not end the instruction, because a line feed and not
        // ">" follows it.
        case 3: Out += std::string("<?pi") + (Below(Random, 2) ? "" : " data ?\n") + "?>"; break;
        // Draws twice: one time in 13 the first draw is the bare quote and gives &quot;, otherwise
        // a second draw picks among the first 12 texts.
        default: Out += text() == "\"" ? "&quot;" : texts[Below(Random, 12)]; break;
        }
    }
    Out += "</" + name + ">";
}

std::string RandomDocument(TRandom& Random)
{
    std::string text = Below(Random, 2) ? "<?xml version='1.0' encoding='UTF-8'?>\n" : "";
    // Has to come after the XML declaration, which is only allowed at the very start.
    if (Below(Random, 2))
        text += "<!-- lead --><?lead x?>\r\n";
    AppendRandomContent(Random, text, 0);
    if (Below(Random, 2))
        text += "\n<!--trail-->";
    return text;
}

// Produces its text with the writer, so the mutations start from a valid document that has
// attributes, CDATA, a comment and an instruction.
std::string Seed()
{
    TDocument document(new TElement("root"));
    document.GetMiscSequence(0).Add(new TComment("c"));
    TElement* root = document.GetRootElement();
    root->AddAttribute("a", "x\ty\"&");
    root->AddElement("child", "some text");
    root->AddElement("block", "two\nlines");
    root->AddContent(new TCdataSection("x]]>y"));
    root->AddContent(new TProcessingInstruction("p", "d"));
    root->AddElement("e")->AddAttribute("k", "\xc3\xa9");
    return Formatted(document);
}

} // namespace

TEST(ParserFuzz, RandomBytes)
{
    TRandom random(20240611);
    for (int i = 0; i < 1000; ++i)
        ExpectStableWhenAccepted((Below(random, 2) ? "<a>" : "") + RandomText(random, 120));
}

TEST(ParserFuzz, RandomDocuments)
{
    TRandom random(31);
    int accepted = 0;
    for (int i = 0; i < 200; ++i)
        accepted += ExpectStableWhenAccepted(RandomDocument(random));
    // Every undamaged document must be accepted, which also checks that the generator stays
    // well-formed. The mutated ones below may be refused, so they are not counted.
    EXPECT_EQ(accepted, 200);
    for (int i = 0; i < 200; ++i)
        ExpectStableWhenAccepted(Mutated(random, RandomDocument(random)));
}

TEST(ParserFuzz, MutationsOfValidDocuments)
{
    TRandom random(77);
    const std::string seed = Seed();
    int accepted = 0;
    for (int i = 0; i < 600; ++i)
        accepted += ExpectStableWhenAccepted(Mutated(random, seed));
    // Enough mutants stay well-formed for the write-back checks to bite.
    EXPECT_GT(accepted, 25);
}

TEST(ParserFuzz, BuiltTreesAreWrittenReadablyOrRefused)
{
    TRandom random(5);
    int written = 0;
    for (int i = 0; i < 600; ++i) {
        // One root in three gets a random name, often not a legal one, and possibly empty.
        TElement root(Below(random, 3) ? "r" : RandomText(random, 4));
        for (int n = Below(random, 6); n > 0; --n) {
            switch (Below(random, 6)) {
            case 0: root.AddElement(Below(random, 2) ? "c" : RandomText(random, 4), RandomText(random, 20)); break;
            case 1: {
                const TName name = Below(random, 2) ? TName("v") : TName(RandomText(random, 3));
                // A duplicate would raise EElementError outside the try block below and end the
                // test.
                if (!root.HasAttribute(name))
                    root.AddAttribute(name, RandomText(random, 20));
                break;
            }
            case 2: root.AddContent(new TCdataSection(RandomText(random, 20))); break;
            case 3: root.AddContent(new TComment(RandomText(random, 10))); break;
            case 4: root.AddContent(new TProcessingInstruction(RandomText(random, 3), RandomText(random, 10))); break;
            default: root.AddContent(new TCharData(RandomText(random, 20))); break;
            }
        }
        std::string text;
        try {
            // Only EDocumentError counts as a refusal; any other exception fails the test.
            text = Compact(root, Below(random, 2) != 0);
        } catch (const EDocumentError&) {
            continue;
        }
        ++written;
        TParser parser;
        std::unique_ptr<TDocument> document(parser.ParseString(text));
        EXPECT_TRUE(document) << text << "\n" << parser.GetErrorText();
    }
    // Keeps the test from passing with a writer that refuses nearly everything.
    EXPECT_GT(written, 100);
}
