// The section element both models' description sections keep: children and wrapped children
// taken out, the built copy made once, and the content tests.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>

#include "xml/Document.h"
#include "xml/Element.h"
#include "xml/Parser.h"
#include "xml/SectionElement.h"

namespace {

std::unique_ptr<XML::TElement> Parse(const std::string& Text)
{
    XML::TParser parser;
    std::unique_ptr<XML::TDocument> document(parser.ParseString(Text));
    // The root is released to the caller, so it survives the document, which is destroyed on
    // return.
    return std::unique_ptr<XML::TElement>(document->ReleaseRootElement());
}

std::string Compact(const XML::TElement* Element)
{
    std::ostringstream out;
    Element->Write(out, std::string(), true, false);
    return out.str();
}

} // namespace

TEST(XmlSectionElement, TakesChildrenAndWrappedChildrenAndBuildsOnce)
{
    XML::TSectionElement section(Parse("<S><A n=\"1\"/><W x=\"1\"><I/><Other/></W><A n=\"2\"/><W2/></S>"));
    // Takes the first match only; the second A is still kept below.
    EXPECT_EQ(Compact(section.TakeChild("A").get()), "<A n=\"1\"/>");
    // The whole wrapper leaves with its part, so Other is dropped along with W.
    EXPECT_EQ(Compact(section.TakeWrapped("W", "I").get()), "<I/>");
    EXPECT_EQ(section.TakeWrapped("W2", "I"), nullptr) << "a wrapper without its part goes all the same";
    EXPECT_EQ(section.TakeChild("Missing"), nullptr);
    EXPECT_EQ(Compact(section.GetKept()), "<S><A n=\"2\"/></S>");
    XML::TElement* built = section.StartBuild();
    ASSERT_NE(built, nullptr);
    EXPECT_EQ(section.StartBuild(), nullptr) << "built already";
    // The kept element is copied under W: it appears in the built tree and is still there for the
    // last check.
    XML::AppendWrapped(built, "W", section.GetKept());
    EXPECT_EQ(Compact(section.GetBuilt()), "<S><A n=\"2\"/><W><S><A n=\"2\"/></S></W></S>");
    section.DropBuilt();
    EXPECT_EQ(section.GetBuilt(), nullptr);
    EXPECT_EQ(XML::ExpectedElementText("Scope", section.GetKept()), "Expected 'Scope' element, got 'S' element.");
}

TEST(XmlSectionElement, OwnContentIgnoresTheLineBreaksOfAFormattedBlock)
{
    XML::TSectionElement section(Parse("<S>\n  <A/>\n  <B/>\n</S>"));
    section.TakeChild("A");
    section.TakeChild("B");
    // The white space around A and B remains as items, so there is content, yet none that counts
    // as the section's own.
    EXPECT_TRUE(section.HasKeptContent());
    EXPECT_FALSE(section.HasKeptOwnContent());
    // A comment, a text or an attribute is enough by itself to count as own content, even an
    // attribute with an empty value.
    EXPECT_TRUE(XML::HasOwnContent(Parse("<S><!--c--></S>").get()));
    EXPECT_TRUE(XML::HasOwnContent(Parse("<S>text</S>").get()));
    EXPECT_TRUE(XML::HasOwnContent(Parse("<S a=\"\"/>").get()));
}
