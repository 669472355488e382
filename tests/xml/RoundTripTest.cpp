/*
 * Writes a document holding the node kinds, parses the output and checks that nothing changed on
 * the way, for three layouts and for attribute white space.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "EveryNodeKind.h"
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
using namespace Testing;


TEST(RoundTrip, WriteParseWriteGivesTheSameBytes)
{
    const auto document = EveryNodeKind();
    for (const TWriter write : {WriteFormatted, WriteCompactLines, WriteOneLine}) {
        const std::string first = write(*document);
        const auto parsed = Parse(first);
        ASSERT_TRUE(parsed) << first;
        // Compares output with output, so white space that a layout adds must not pile up when its
        // result is read again.
        EXPECT_EQ(write(*parsed), first);
    }
}

TEST(RoundTrip, AttributeWhiteSpaceSurvives)
{
    const auto document = EveryNodeKind();
    // Works because the writer turns tabs and line breaks in attribute values into character
    // references.
    const auto parsed = Parse(Formatted(*document));
    EXPECT_EQ(parsed->GetRootElement()->GetAttribute("note")->GetValue(),
              document->GetRootElement()->GetAttribute("note")->GetValue());
}

