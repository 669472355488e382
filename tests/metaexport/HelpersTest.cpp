// The codebook writers' shared helpers: trimming, links, IDs, number forms and weights.
#include "tests/metaexport/DDITesting.h"

#include "core/Vector.h"
#include "palvoro/texts/LinkedText.h"
#include "palvoro/variables/VariableDocumentation.h"
#include "palvoro/extinfo/MissingValues.h"

namespace {

using namespace DDITesting;

// A blank text adds no element at all, which ChildrenText gives back as an empty string. Bytes
// cannot be trimmed singly: U+00A0 is C2 A0, and cutting a lone A0 would also break the letter C3
// A0.
TEST(DDIHelpersTest, TextsLoseTrailingWhiteSpaceByWholeCharactersOnly)
{
    const struct {
        std::string Text;
        std::string Written;
    } cases[] = {
        {" \t\r\n ", ""},                                          // blank only: nothing
        {"Yes\xC2\xA0", "<t>Yes</t>"},                            // U+00A0 dropped
        {"Voil\xC3\xA0", "<t>Voil\xC3\xA0</t>"},                  // U+00E0 ends in 0xA0 and stays whole
        {"  lead", "<t><![CDATA[  lead]]></t>"},                  // leading blanks stay
        {"a  b\n", "<t><![CDATA[a  b]]></t>"},                    // inner white space stays too
    };
    for (const auto& c : cases) {
        XML::TElement parent("p");
        DDI::AddTextElement(&parent, "t", c.Text);
        EXPECT_EQ(ChildrenText(parent, "t"), c.Written) << c.Text;
    }
}

// MakeValidID drops characters and puts nothing in their place, so its result may be empty or
// begin with a digit or "-". A caller that needs an XML name has to ask StartsAsXMLName as well.
TEST(DDIHelpersTest, IDsKeepOnlyIDCharactersAndTheCodebookIDStartsAsAName)
{
    const struct {
        std::string Text;
        std::string ID;
        bool StartsAsName;
    } cases[] = {
        {"Study 2009/1", "Study20091", true},
        {" /\xC3\xA6\xC3\xB8", "", false},
        {"-a.b_", "-a.b_", false},
        {"2009-001", "2009-001", false},
        {"_x", "_x", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DDI::MakeValidID(c.Text), c.ID) << c.Text;
        EXPECT_EQ(DDI::StartsAsXMLName(DDI::MakeValidID(c.Text)), c.StartsAsName) << c.Text;
    }
}

TEST(DDIHelpersTest, NumbersTakeTheirForms)
{
    // From 1 upward a figure has at most three decimals, below 1 three significant digits:
    // 12.34567 gives 12.346, 0.00012345 gives 0.000123. Trailing zeros go, so 1234.0004 gives
    // 1234.
    const struct {
        double Value;
        std::string Figure;
    } figures[] = {{40, "40"},         {2.5, "2.5"},        {12.34567, "12.346"}, {1234.0004, "1234"},
                   {0.123456, "0.123"}, {0.00012345, "0.000123"}, {1234.5678, "1234.568"}, {11.2346, "11.235"}};
    for (const auto& f : figures)
        EXPECT_EQ(DDI::FigureText(f.Value), f.Figure) << f.Value;
    // Missing values of integer columns: truncation toward zero, exact in 64 bits.
    EXPECT_EQ(DDI::MissingValueText(-1.5, false), "-1");
    EXPECT_EQ(DDI::MissingValueText(-1.5, true), "-1.5");
    EXPECT_EQ(DDI::MissingValueText(1.9, false), "1");
    EXPECT_EQ(DDI::MissingValueText(1099511627776.0, false), "1099511627776");
    EXPECT_EQ(DDI::ConvertCompileDate("Mar 19 2009"), "2009-03-19");
    // The compiler's date pads a one-digit day with a blank, which must become a zero. An unknown
    // month gives 00 and no failure.
    EXPECT_EQ(DDI::ConvertCompileDate("Dec  5 2010"), "2010-12-05");
    EXPECT_EQ(DDI::ConvertCompileDate("Foo 5 2010"), "2010-00-05");
}

TEST(DDIHelpersTest, ExtLinksNeedAURI)
{
    TStudyFixture study(StatisticsTesting::OneDataset(
        0, "var 1 numeric x\n doc\n<VarDoc><Notes>n<ExtLink URI=\"u\" Role=\"r\" Title=\"t\"/></Notes>"
           "<Embargo><ExtLink Title=\"only\"/></Embargo><StdCats><ExtLink URI=\"s\"/></StdCats></VarDoc>\nend\n"));
    const Palvoro::TVariableDocumentation& doc = study.Numeric(1).GetDocumentation();
    XML::TElement parent("p");
    DDI::AddLinkedTextElement(&parent, "notes", doc.GetNotes(), false);
    // A link without a URI is no content, so the embargo element is not made and the call returns
    // null. The last argument, true for "forced" below, makes an empty element even so.
    EXPECT_EQ(DDI::AddLinkedTextElement(&parent, "embargo", doc.GetEmbargo(), false), nullptr);
    DDI::AddLinkedTextElement(&parent, "std", doc.GetStdCategories(), false);
    DDI::AddLinkedTextElement(&parent, "forced", Palvoro::TLinkedText(), true);
    EXPECT_EQ(Text(parent), "<p><notes>n<ExtLink URI=\"u\" role=\"r\" title=\"t\"/></notes>"
                            "<std><ExtLink URI=\"s\"/></std><forced/></p>");
}

std::string Weights(const Containers::TVector<double>& Weights)
{
    std::string text;
    for (std::int32_t i = 0; i < Weights.size(); ++i)
        text += (i ? " " : "") + StatisticsTesting::Number(Weights[i]);
    return text;
}

TEST(DDIHelpersTest, WeightsAreDecidedByTheFirstVariableInIDOrder)
{
    TStudyFixture study(StatisticsTesting::OneDataset(5, "var 7 numeric b\n values . 4 -1 3 5\n"
                                                         "var 3 numeric a\n values 0 . 2 2 2\n"
                                                         "var 9 numeric c\n values 1 1 1 0.5 .\n"));
    const Palvoro::TDataset& dataset = (*study).GetDatasetAtIndex(0);
    Containers::TVector<double> weights;
    // The weights are multiplied, variable 3 first although the dataset stores 7 before it. Case 1
    // is 0 and stays 0 though variable 7 is missing there; case 2 is -1 because variable 3 is
    // missing; case 4 is 2 * 3 = 6.
    DDI::GetWeights(dataset, {3, 7}, weights);
    EXPECT_EQ(Weights(weights), "0 -1 -2 6 10");
    // Variable 9 halves the fourth case to 3. It is missing in the fifth, which turns a product of
    // 10 into -1.
    DDI::GetWeights(dataset, {3, 7, 9}, weights);
    EXPECT_EQ(Weights(weights), "0 -1 -2 3 -1");
    // The vector is used again, so GetWeights must replace what the call before left in it. A lone
    // variable gives its own values, with -1 for a missing one.
    DDI::GetWeights(dataset, {7}, weights);
    EXPECT_EQ(Weights(weights), "-1 4 -1 3 5");
}

} // namespace
