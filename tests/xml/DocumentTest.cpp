/*
 * Exercises a document, its three misc sequences, the name and text classes, and the exceptions
 * they raise. Ownership is made visible by node subclasses that raise a counter when destroyed, so
 * a test can tell a node that was destroyed from one that was handed back. Refused calls are
 * checked by the exact message that ErrorMessage returns, so rewording a message in the library
 * means changing it here too.
 */
#include <gtest/gtest.h>

#include "XMLTesting.h"
#include "xml/CdataSection.h"
#include "xml/CharData.h"
#include "xml/Comment.h"
#include "xml/Document.h"
#include "xml/Element.h"
#include "xml/Exceptions.h"
#include "xml/MiscSequence.h"
#include "xml/ProcessingInstruction.h"
#include "xml/Validators.h"
#include "xml/impl/MiscSequenceImpl.h"

using namespace XML;
using Testing::ErrorMessage;

namespace {

// Counts its own destruction, to see who destroys what.
class TCountedComment : public TComment {
public:
    TCountedComment(int& Count) : TComment("c"), MCount(Count) {}
    ~TCountedComment() override { ++MCount; }

private:
    // Refers to a local of the test, which must outlive the node. The tests declare their counters
    // before the document, because locals are destroyed in reverse order.
    int& MCount;
};

class TCountedElement : public TElement {
public:
    TCountedElement(int& Count) : TElement("e"), MCount(Count) {}
    ~TCountedElement() override { ++MCount; }

private:
    int& MCount;
};

} // namespace

TEST(Validators, AcceptEveryTextUnchanged)
{
    // Covers the empty text, a leading digit, markup characters, valid UTF-8 and a byte that no
    // UTF-8 text contains. All must come back byte for byte, so constructing a name or value does
    // not reject a bad one.
    for (const std::string text : {"", "a b", "1st", "<&\"", "\xc3\xa9t\xc3\xa9", "?>", "\xff\x01"}) {
        EXPECT_EQ(TName(text).GetNarrow(), text);
        EXPECT_EQ(TAttributeValue(text).GetNarrow(), text);
        EXPECT_EQ(TPITarget(text).GetNarrow(), text);
        EXPECT_EQ(TPIData(text).GetNarrow(), text);
        // -1 means that no illegal character was found; here it is expected even for "<&\"".
        EXPECT_EQ(TNameValidator::FindIllegalCharacter(text), -1);
        EXPECT_TRUE(TAttributeValueValidator::IsValid(text));
    }
}

TEST(Validators, NamesCompareExactly)
{
    EXPECT_EQ(TName("Var"), TName("Var"));
    EXPECT_NE(TName("Var"), TName("var"));
    const TName name("Var");
    EXPECT_TRUE(StringsEqual(name, "Var"));
    // The trailing blank must count: comparison does not trim.
    EXPECT_FALSE(StringsEqual(name, std::string("Var ")));
}

TEST(Document, MiscSequencesByIndex)
{
    TDocument document;
    TMiscSequence* first = &document.GetMiscSequence(0);
    TMiscSequence* second = &document.GetMiscSequence(1);
    TMiscSequence* third = &document.GetMiscSequence(2);
    EXPECT_NE(first, second);
    EXPECT_NE(second, third);
    EXPECT_NE(first, third);
    // Valid indices are 0 to 2, so 3 is the first one refused.
    EXPECT_EQ(ErrorMessage<EDocumentError>([&] { document.GetMiscSequence(3); }), "'Index' out of bounds");
}

TEST(Document, RootElementOwnership)
{
    int destroyed = 0;
    TDocument document;
    // With no root set, releasing gives null and raises nothing.
    EXPECT_EQ(document.ReleaseRootElement(), nullptr);

    auto* first = new TCountedElement(destroyed);
    document.SetRootElement(first);
    // Setting the root that is already held must change nothing. Destroying the old root before
    // storing the new one would leave a dangling pointer here.
    document.SetRootElement(first);
    EXPECT_EQ(destroyed, 0);
    EXPECT_EQ(document.GetRootElement(), first);

    // Replacing the root destroys the previous one, so the counter goes from 0 to 1.
    document.SetRootElement(new TElement("second"));
    EXPECT_EQ(destroyed, 1);

    // Release passes ownership to the caller and leaves the document without a root, hence the
    // unique_ptr.
    std::unique_ptr<TElement> released(document.ReleaseRootElement());
    EXPECT_EQ(released->GetName(), TName("second"));
    EXPECT_EQ(document.ReleaseRootElement(), nullptr);
    EXPECT_EQ(document.GetRootElement(), nullptr);
}

TEST(Document, DestroysRootSubtreeAndSequences)
{
    int elements = 0;
    int comments = 0;
    {
        // The inner block ends the document's life before the counters are read.
        TDocument document(new TElement("root"));
        document.GetRootElement()->AddElement(new TCountedElement(elements));
        // This element sits below the other counted one, so a count of 2 shows that destruction
        // goes down through the levels. The root is a plain TElement and adds nothing.
        document.GetRootElement()->GetElement(0u)->AddElement(new TCountedElement(elements));
        document.GetMiscSequence(0).Add(new TCountedComment(comments));
        document.GetMiscSequence(1).Add(new TCountedComment(comments));
        document.GetMiscSequence(2).Add(new TCountedComment(comments));
    }
    EXPECT_EQ(elements, 2);
    EXPECT_EQ(comments, 3);
}

TEST(MiscSequence, RefusesNullAndDuplicates)
{
    TMiscSequence sequence;
    auto* comment = new TComment("x");
    sequence.Add(comment);
    // The sequence owns its entries, so the same pointer held twice would be destroyed twice.
    EXPECT_EQ(ErrorMessage<EMiscSequenceError>([&] { sequence.Add(comment); }), "'Misc' already exist");
    EXPECT_EQ(ErrorMessage<EMiscSequenceError>([&] { sequence.Add(nullptr); }), "Misc==NULL");
    EXPECT_EQ(sequence.GetImpl()->GetCount(), 1u);
    EXPECT_EQ(sequence.GetImpl()->Get(0), comment);
    EXPECT_EQ(ErrorMessage<EMiscSequenceError>([&] { sequence.GetImpl()->Get(1); }), "'Index' out of bounds");
    EXPECT_EQ(ErrorMessage<EMiscSequenceError>([&] { sequence.GetImpl()->Contains(nullptr); }), "Misc==NULL");
    sequence.GetImpl()->Clear();
    EXPECT_EQ(sequence.GetImpl()->GetCount(), 0u);
}

TEST(CharData, CollapsesWhiteSpaceCdataKeepsIt)
{
    const std::string text = "  one  two \n";
    // Each run of white space becomes one blank and both ends are trimmed, so "  one  two \n" is
    // stored as "one two". A CDATA section keeps the same text as it is.
    EXPECT_EQ(TCharData(text).GetText(), "one two");
    EXPECT_EQ(TCdataSection(text).GetText(), text);
    EXPECT_EQ(TCharData(" \t\r\n ").GetText(), "");
    EXPECT_EQ(TCharData("\ta\n\rb ").GetText(), "a b");

    TCharData data;
    EXPECT_EQ(data.GetText(), "");
    // SetText must normalise just as the constructor does.
    data.SetText(" x  y ");
    EXPECT_EQ(data.GetText(), "x y");
    TCdataSection section("");
    section.SetText(" x  y ");
    EXPECT_EQ(section.GetText(), " x  y ");
}

TEST(Exceptions, NameTheirClass)
{
    // The information outlives the handled exception until the next one replaces it, so each pair
    // of checks has to follow its own failing call.
    ErrorMessage<EDocumentError>([] { TDocument().GetMiscSequence(7); });
    EXPECT_EQ(Exceptions::GetLastExceptionInfo().GetExceptionName(), "XML::EDocumentError");
    // The recorded function is the InvalidOp helper of the implementation class, not the public
    // method that was called.
    EXPECT_EQ(Exceptions::GetLastExceptionInfo().GetFunction(), "TDocumentImpl::InvalidOp");
    ErrorMessage<EMiscSequenceError>([] { TMiscSequence().Add(nullptr); });
    EXPECT_EQ(Exceptions::GetLastExceptionInfo().GetExceptionName(), "XML::EMiscSequenceError");
    EXPECT_EQ(Exceptions::GetLastExceptionInfo().GetFunction(), "TMiscSequenceImpl::InvalidOp");
}
