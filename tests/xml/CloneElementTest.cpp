#include <gtest/gtest.h>

#include "XMLTesting.h"
#include "xml/CdataSection.h"
#include "xml/CharData.h"
#include "xml/CloneElement.h"
#include "xml/Comment.h"
#include "xml/Element.h"
#include "xml/Exceptions.h"
#include "xml/impl/ElementImpl.h"

using namespace XML;
using Testing::Compact;
using Testing::ErrorMessage;

TEST(CloneElement, CopiesNamesValuesAndOrder)
{
    TElement source("s");
    source.AddAttribute("b", "2");
    source.AddAttribute("a", "\"&<>");
    source.SetText("text");
    source.AddElement("child")->AddAttribute("k", "v");
    source.AddContent(new TComment("note"));
    std::unique_ptr<TElement> copy(CloneElement(&source));
    EXPECT_EQ(copy->GetParent(), nullptr);
    EXPECT_EQ(Compact(*copy, false), Compact(source, false));
    EXPECT_EQ(copy->GetAttribute("a")->GetValue(), TAttributeValue("\"&<>"));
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
    EXPECT_EQ(copy2->GetContentCount(), 0u);
}

TEST(CloneElement, AttributeLineBreaksAreKept)
{
    TElement source("s");
    source.AddAttribute("v", "a\nb\tc\r\nd");
    std::unique_ptr<TElement> copy(CloneElement(&source));
    EXPECT_EQ(copy->GetAttribute("v")->GetValue(), TAttributeValue("a\nb\tc\r\nd"));
}

TEST(CloneElement, CdataLineBreaksComeBackAsCRLF)
{
    for (const std::string text : {"a\nb", "a\r\nb"}) {
        TElement source("s");
        source.AddContent(new TCdataSection(text));
        std::unique_ptr<TElement> copy(CloneElement(&source));
        EXPECT_EQ(copy->GetText(), "a\r\nb");
    }
    TElement split("s");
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
    EXPECT_EQ(copy->GetContentCount(), 1u);
    EXPECT_EQ(copy->GetText(), "ab");
}

TEST(CloneElement, CopyOutlivesSourceAndCanBeAdopted)
{
    auto source = std::make_unique<TElement>("s");
    source->AddElement("c", "t");
    std::unique_ptr<TElement> copy(CloneElement(source.get()));
    source.reset();
    TElement holder("h");
    holder.AddElement(copy.release());
    EXPECT_EQ(holder.GetElement(0u)->GetElement("c")->GetText(), "t");
}

TEST(CloneElement, UnwritableNameIsADocumentError)
{
    TElement source("a b");
    EXPECT_EQ(ErrorMessage<EDocumentError>([&] { CloneElement(&source); }), "Invalid element name 'a b'");
}

TEST(CloneElement, NestingTheParserRefusesIsNotWritten)
{
    auto root = std::make_unique<TElement>("e");
    TElement* leaf = root.get();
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
    EXPECT_EQ(Exceptions::GetLastExceptionInfo().GetFunction(), "CloneElement");
    EXPECT_EQ(Exceptions::GetLastExceptionInfo().GetExceptionName(), "XML::EDocumentError");
}
