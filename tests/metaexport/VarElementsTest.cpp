// Golden fragments of the var elements over small built studies: locations, summary statistics,
// missing values, the brief form, and texts that need escaping.
#include "tests/metaexport/DDITesting.h"

#include "palvoro/descriptions/Citation.h"
#include "palvoro/descriptions/DocumentDescription.h"
#include "palvoro/descriptions/ProductionStatement.h"
#include "palvoro/texts/LinkedText.h"

namespace {

using namespace DDITesting;
using StatisticsTesting::ExtVarInf;
using StatisticsTesting::OneDataset;

std::string Faults(const std::vector<std::string>& Faults)
{
    std::string text;
    for (const std::string& fault : Faults)
        text += fault + "\n";
    return text;
}

const XML::TElement* FindVar(const XML::TElement& Root, const std::string& ID)
{
    const XML::TElement& data = *Root.GetElement("dataDscr");
    for (unsigned i = 0; i < data.GetElementCount(); ++i)
        if (const XML::TElement* var = data.GetElement(i);
            var->GetName().GetNarrow() == "var" && var->GetAttribute("ID") != nullptr &&
            std::string(var->GetAttribute("ID")->GetValue()) == ID)
            return var;
    return nullptr;
}

// The children named Name of the var V1 of a one-variable study.
std::string VarChildren(const std::string& Vars, const std::string& Name, std::int64_t Cases = 0,
                        const DDI::TParams& Parameters = Params())
{
    TStudyFixture study(OneDataset(Cases, Vars));
    const auto document = Codebook(*study, Parameters);
    EXPECT_EQ(Faults(CheckCodebook(*document->GetRootElement())), "") << Vars;
    const XML::TElement* var = FindVar(*document->GetRootElement(), "V1");
    return var == nullptr ? "no V1" : ChildrenText(*var, Name);
}

TEST(DDIVarElementsTest, LocationsCarryWhatTheFileKnows)
{
    const struct {
        std::string Var;
        std::string Location;
    } cases[] = {
        {"var 1 numeric a\n field 141 u32 3\n field 145 u32 17\n field 149 u32 4\n",
         "<location StartPos=\"17\" EndPos=\"20\" width=\"4\" RecSegNo=\"3\"/>"},
        // The end position of a start and width near the 32-bit limit is computed in 64 bits.
        {"var 1 numeric a\n field 145 u32 2147483600\n field 149 u32 100\n",
         "<location StartPos=\"2147483600\" EndPos=\"2147483699\" width=\"100\"/>"},
        {"var 1 numeric a\n field 149 u32 6\n", "<location width=\"6\"/>"},
        {"var 1 fixed f\n length 4\n", "<location width=\"4\"/>"},
        {"var 1 dynamic d\n", "<location width=\"255\"/>"},
        {"var 1 numeric a\n", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(VarChildren(c.Var, "location"), c.Location) << c.Var;
}

TEST(DDIVarElementsTest, SummaryStatisticsComeInTheirOrderWithWeightedTwins)
{
    const struct {
        std::string Vars;
        std::int64_t Cases;
        std::string SumStats;
    } cases[] = {
        {"var 1 numeric x\n values 1 2 4 .\n", 4,
         "<sumStat type=\"vald\">3</sumStat><sumStat type=\"invd\">1</sumStat><sumStat type=\"min\">1</sumStat>"
         "<sumStat type=\"max\">4</sumStat><sumStat type=\"mean\">2.333</sumStat><sumStat type=\"stdev\">1.528</sumStat>"},
        // The weighted figures follow their plain ones; a weight of 11.235 is written with 3 decimals.
        {"var 1 numeric x\n values 1 2 4 .\n" + ExtVarInf({2}) + "var 2 numeric w\n values 11.235 1 1 2\n", 4,
         "<sumStat type=\"vald\">3</sumStat><sumStat wgtd=\"wgtd\" type=\"vald\">13.235</sumStat>"
         "<sumStat type=\"invd\">1</sumStat><sumStat wgtd=\"wgtd\" type=\"invd\">2</sumStat>"
         "<sumStat type=\"min\">1</sumStat><sumStat type=\"max\">4</sumStat><sumStat type=\"mean\">2.333</sumStat>"
         "<sumStat wgtd=\"wgtd\" type=\"mean\">1.302</sumStat><sumStat type=\"stdev\">1.528</sumStat>"
         "<sumStat wgtd=\"wgtd\" type=\"stdev\">0.848</sumStat>"},
        // Only system-missing cases: the counts alone.
        {"var 1 numeric x\n values . .\n", 2, "<sumStat type=\"vald\">0</sumStat><sumStat type=\"invd\">2</sumStat>"},
        // One valid case: a mean but no standard deviation.
        {"var 1 numeric x\n values 5 .\n", 2,
         "<sumStat type=\"vald\">1</sumStat><sumStat type=\"invd\">1</sumStat><sumStat type=\"min\">5</sumStat>"
         "<sumStat type=\"max\">5</sumStat><sumStat type=\"mean\">5</sumStat>"},
        // Weights whose sum is beyond a double's range: no weighted counts, the right weighted
        // mean and deviation.
        {"var 1 numeric x\n values 1 2 3\n" + ExtVarInf({2}) + "var 2 numeric w\n values 1.7e308 1.7e308 1\n", 3,
         "<sumStat type=\"vald\">3</sumStat><sumStat type=\"invd\">0</sumStat><sumStat wgtd=\"wgtd\" type=\"invd\">0</sumStat>"
         "<sumStat type=\"min\">1</sumStat><sumStat type=\"max\">3</sumStat><sumStat type=\"mean\">2</sumStat>"
         "<sumStat wgtd=\"wgtd\" type=\"mean\">1.5</sumStat>"
         "<sumStat type=\"stdev\">1</sumStat><sumStat wgtd=\"wgtd\" type=\"stdev\">0.5</sumStat>"},
        // Values of a large common offset keep their spread.
        {"var 1 numeric x\n values 1000000000000001 1000000000000002 1000000000000003 1000000000000005\n", 4,
         "<sumStat type=\"vald\">4</sumStat><sumStat type=\"invd\">0</sumStat>"
         "<sumStat type=\"min\">1e+15</sumStat><sumStat type=\"max\">1e+15</sumStat>"
         "<sumStat type=\"mean\">1e+15</sumStat><sumStat type=\"stdev\">1.708</sumStat>"},
        // A first case of weight 0 far from the rest counts in the plain figures alone.
        {"var 1 numeric x\n values 1e12 1 2 3 4 5\n" + ExtVarInf({2}) + "var 2 numeric w\n values 0 1 1 1 1 1\n", 6,
         "<sumStat type=\"vald\">6</sumStat><sumStat wgtd=\"wgtd\" type=\"vald\">5</sumStat>"
         "<sumStat type=\"invd\">0</sumStat><sumStat wgtd=\"wgtd\" type=\"invd\">0</sumStat>"
         "<sumStat type=\"min\">1</sumStat><sumStat type=\"max\">1000000000000</sumStat>"
         "<sumStat type=\"mean\">166666666669.167</sumStat><sumStat wgtd=\"wgtd\" type=\"mean\">3</sumStat>"
         "<sumStat type=\"stdev\">408248290462.638</sumStat><sumStat wgtd=\"wgtd\" type=\"stdev\">1.581</sumStat>"},
        // A deviation of 577350269189.04846...: its thousandfold is ...048.46, which a double
        // rounds to ...048.5; the figure is rounded from the value itself.
        {"var 1 numeric x\n values 1 1e12 1e12 1\n", 4,
         "<sumStat type=\"vald\">4</sumStat><sumStat type=\"invd\">0</sumStat>"
         "<sumStat type=\"min\">1</sumStat><sumStat type=\"max\">1000000000000</sumStat>"
         "<sumStat type=\"mean\">500000000000.5</sumStat><sumStat type=\"stdev\">577350269189.048</sumStat>"},
        {"var 1 date t\n values 1990-07-03 . 2001-02-28\n", 3,
         "<sumStat type=\"vald\">2</sumStat><sumStat type=\"min\">1990-07-03</sumStat>"
         "<sumStat type=\"max\">2001-02-28</sumStat>"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(VarChildren(c.Vars, "sumStat", c.Cases), c.SumStats) << c.Vars;
}

// Each figure rounded once, from its exact value, at the digits the codebook writes: two
// decimals where 15 digits leave two, three significant digits up to 1, halves upward everywhere.
TEST(DDIVarElementsTest, FiguresRoundOnceAtTheDigitsWritten)
{
    const struct {
        const char* Value;
        const char* Written;
    } cases[] = {
        {"3116345671717.35546875", "3116345671717.36"},
        {"1234567890123.44482421875", "1234567890123.44"},
        {"-3116345671717.35546875", "-3116345671717.36"},
        {"0.5625", "0.563"},
        {"-0.5625", "-0.562"},
        {"1.5625", "1.563"},
        {"9500000000000.125", "9500000000000.13"},
        {"100000000000000.5", "100000000000001"},
        {"1000005000000000", "1.00001e+15"},
    };
    for (const auto& c : cases) {
        const std::string figure = c.Written;
        EXPECT_EQ(VarChildren("var 1 numeric x\n values " + std::string(c.Value) + " " + c.Value + "\n", "sumStat", 2),
                  "<sumStat type=\"vald\">2</sumStat><sumStat type=\"invd\">0</sumStat><sumStat type=\"min\">" +
                      figure + "</sumStat><sumStat type=\"max\">" + figure + "</sumStat><sumStat type=\"mean\">" +
                      figure + "</sumStat><sumStat type=\"stdev\">0</sumStat>")
            << c.Value;
    }
}

TEST(DDIVarElementsTest, BriefVariablesKeepTheirAttributesAndLabelOnly)
{
    DDI::TParams brief = Params();
    brief.BriefVariables = true;
    const std::string var = "var 1 numeric x\n label Age\n missing 1 discrete 9\n values 1 9\n" +
                            StatisticsTesting::Categories({{"1", "one"}});
    TStudyFixture study(OneDataset(2, var));
    const auto full = Codebook(*study);
    const auto shortened = Codebook(*study, brief);
    const XML::TElement* fullVar = FindVar(*full->GetRootElement(), "V1");
    const XML::TElement* briefVar = FindVar(*shortened->GetRootElement(), "V1");
    ASSERT_NE(fullVar, nullptr);
    ASSERT_NE(briefVar, nullptr);
    EXPECT_GT(fullVar->GetElementCount(), 2u) << Text(*fullVar);
    const std::string text = Text(*briefVar);
    EXPECT_EQ(text.substr(0, text.find('>') + 1), Text(*fullVar).substr(0, Text(*fullVar).find('>') + 1));
    EXPECT_EQ(text.substr(text.find('>') + 1), "<labl>Age</labl></var>");
}

TEST(DDIVarElementsTest, TextsThatNeedEscapingReadBackAsTheModelHasThem)
{
    // A control character cannot stand in XML 1.0 and is dropped; everything else is kept.
    const std::string label = "A & B < C > \"q\" ]]> x\x01y \xC3\xA6 \xE2\x82\xAC";
    const std::string kept = "A & B < C > \"q\" ]]> xy \xC3\xA6 \xE2\x82\xAC";
    TStudyFixture study("section DocDesc\n<DocDesc><Citation><TitleStmt Title=\"T &amp; &lt;&gt; &quot;]]&gt; \xC3\xB8\"/>"
                        "<ProdStmt><Producers><Producer Name=\"P\" Abbreviation=\"&lt;&amp;&quot;&gt;]]&gt; \xC3\xA5\"/>"
                        "</Producers><ProdPlace>first line&#10;second line</ProdPlace></ProdStmt>"
                        "<Notes>one &amp; two&#10;three]]&gt;\n  four</Notes></Citation>"
                        "</DocDesc>\nend\n" +
                        OneDataset(0, "var 1 numeric x\n label " + label + "\n"));
    Testing::TScratchFolder folder;
    const std::string file = folder / "codebook.xml";
    DDI::GenerateDDIDoc(*study, "Jovstat", Params(), FileUtils::TFileName(file));
    XML::TParser parser;
    const std::unique_ptr<XML::TDocument> document(parser.ParseFile(file));
    ASSERT_NE(document, nullptr);
    const Palvoro::TCitation& model = *(*study).GetDocumentDescription().GetCitation();
    const XML::TElement& citation = *document->GetRootElement()->GetElement("docDscr")->GetElement("citation");
    EXPECT_EQ(citation.GetElement("titlStmt")->GetElement("titl")->GetText(), "T & <> \"]]> \xC3\xB8");
    const XML::TElement& production = *citation.GetElement("prodStmt");
    EXPECT_EQ(std::string(production.GetElement("producer")->GetAttribute("abbr")->GetValue()),
              "<&\">]]> \xC3\xA5");
    // Each text is written as the model holds it, line breaks included.
    const std::string place = model.GetProductionStatement()->GetProductionPlace().GetText();
    EXPECT_EQ(production.GetElement("prodPlac")->GetText(), place);
    // The study model reads these texts with their line breaks as blanks.
    EXPECT_EQ(place, "first line second line");
    EXPECT_EQ(citation.GetElement("notes")->GetText(), model.GetNotes().GetText());
    const XML::TElement* var = FindVar(*document->GetRootElement(), "V1");
    ASSERT_NE(var, nullptr);
    EXPECT_EQ(var->GetElement("labl")->GetText(), kept);
    EXPECT_EQ((*study).GetVar(1).GetLabel(), label);
}

TEST(DDIVarElementsTest, LineBreaksInATextSurviveTheWriter)
{
    // The model keeps few multi-line texts, so the writer's own path is checked on a text of its own.
    const std::string text = "one\ntwo & <three>\n\xC3\xB8 ]]> end";
    auto root = std::make_unique<XML::TElement>("codeBook");
    DDI::AddPlainTextElement(root.get(), "notes", text)->AddAttribute("type", "a\nb \"c\"");
    const XML::TDocument document(root.release());
    Testing::TScratchFolder folder;
    const std::string file = folder / "texts.xml";
    DDI::WriteDocumentFile(document, FileUtils::TFileName(file), false);
    const auto parsed = ParseText(ReadFile(file));
    ASSERT_NE(parsed, nullptr) << ReadFile(file);
    const XML::TElement& notes = *parsed->GetRootElement()->GetElement("notes");
    // The file has CR LF line ends, which an XML reader takes as one line feed.
    std::string read = notes.GetText();
    for (std::size_t at = read.find("\r\n"); at != std::string::npos; at = read.find("\r\n", at))
        read.erase(at, 1);
    EXPECT_EQ(read, text) << ReadFile(file);
    EXPECT_EQ(std::string(notes.GetAttribute("type")->GetValue()), "a\nb \"c\"") << ReadFile(file);
}

TEST(DDIVarElementsTest, AnInvalidRangeLeftWithoutItemsIsRemoved)
{
    const struct {
        std::string Var;
        std::string Ranges;
    } cases[] = {
        {"var 1 numeric x\n missing 1 discrete 9\n", "<invalrng><item VALUE=\"9\"/></invalrng>"},
        // Only system-missing values: nothing to list, so no invalrng.
        {"var 1 numeric x\n missing 1 discrete .\n missing 2 discrete .\n", ""},
        {"var 1 numeric x\n missing 1 interval .\n missing 2 interval .\n", ""},
        {"var 1 fixed f\n length 2\n missing 1 discrete XX\n", "<invalrng><item VALUE=\"XX\"/></invalrng>"},
        // An empty missing text is no item.
        {"var 1 fixed f\n length 2\n missing 1 discrete \"\"\n", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(VarChildren(c.Var, "invalrng"), c.Ranges) << c.Var;
}

// Whether the invalrng of Var declares Value missing.
bool DeclaredMissing(const XML::TElement& Var, double Value)
{
    const XML::TElement* invalid = nullptr;
    for (unsigned i = 0; i < Var.GetElementCount(); ++i)
        if (Var.GetElement(i)->GetName().GetNarrow() == "invalrng")
            invalid = Var.GetElement(i);
    for (unsigned i = 0; invalid != nullptr && i < invalid->GetElementCount(); ++i) {
        const XML::TElement& child = *invalid->GetElement(i);
        auto bound = [&](const char* Name, double Otherwise) {
            return child.HasAttribute(Name) ? std::stod(std::string(child.GetAttribute(Name)->GetValue())) : Otherwise;
        };
        if (child.GetName().GetNarrow() == "item" ? bound("VALUE", 0.5) == Value
                                                  : bound("min", -1e300) <= Value && Value <= bound("max", 1e300))
            return true;
    }
    return false;
}

TEST(DDIVarElementsTest, MissingValuesOfIntegerColumnsNeverCoverAValidWholeNumber)
{
    // An integer column holds whole numbers only: bounds are rounded inward, and a missing value
    // that no whole number meets is left out. A double column keeps its bounds as they are.
    const struct {
        std::string Missing;
        std::string Ranges;
    } cases[] = {
        {" type int64\n missing 1 interval 1.5\n missing 2 interval 9.9\n", "<invalrng><range min=\"2\" max=\"9\"/></invalrng>"},
        {" type int64\n missing 1 interval -9.9\n missing 2 interval -1.5\n",
         "<invalrng><range min=\"-9\" max=\"-2\"/></invalrng>"},
        {" type uint8\n missing 1 discrete 2.5\n missing 2 discrete 3\n", "<invalrng><item VALUE=\"3\"/></invalrng>"},
        {" type uint8\n missing 1 discrete 2.5\n", ""},
        {" type int64\n missing 1 interval 0.2\n missing 2 interval 0.8\n missing 3 discrete 9\n",
         "<invalrng><item VALUE=\"9\"/></invalrng>"},
        {" type int64\n missing 1 interval 5\n missing 2 interval 5\n", "<invalrng><range min=\"5\" max=\"5\"/></invalrng>"},
        {" type int64\n missing 1 greater-equal 7.5\n missing 2 less-equal -0.5\n",
         "<invalrng><range min=\"8\"/><range max=\"-1\"/></invalrng>"},
        {" type double\n missing 1 interval 1.5\n missing 2 interval 9.9\n",
         "<invalrng><range UNITS=\"REAL\" min=\"1.5\" max=\"9.9\"/></invalrng>"},
    };
    for (const auto& c : cases) {
        // Unsigned columns hold 0 to 10, the others -10 to 10.
        const int low = c.Missing.find("uint") != std::string::npos ? 0 : -10;
        std::string values;
        for (int v = low; v <= 10; ++v)
            values += " " + std::to_string(v);
        const std::string var = "var 1 numeric x\n" + c.Missing + " values" + values + "\n";
        EXPECT_EQ(VarChildren(var, "invalrng", 11 - low), c.Ranges) << c.Missing;
        TStudyFixture study(OneDataset(11 - low, var));
        const auto document = Codebook(*study);
        const XML::TElement* element = FindVar(*document->GetRootElement(), "V1");
        ASSERT_NE(element, nullptr);
        // Every value of the data is missing in the codebook exactly when the study says so, as
        // the catgry and sumStat figures count it.
        for (int v = low; v <= 10; ++v)
            EXPECT_EQ(DeclaredMissing(*element, v), study.Numeric(1).IsMissing(v)) << c.Missing << " value " << v;
    }
}

} // namespace

TEST(DDIVarElementsTest, HierarchicalCategoriesStoredInAnotherTextOfTheirNumberKeepTheirFrequencies)
{
    // The tree of a hierarchy finds the counted rows by the number a category names, whatever
    // text stores it: "1.50", "03", 1000000000000001 (whose shortest text is an exponent form).
    const std::string categories = " categories\n<Categories><Category Value=\"03\" Label=\"three\"/>"
                                   "<Category Value=\"1.50\" Label=\"half\" Parent=\"03\"/>"
                                   "<Category Value=\"1000000000000001\" Label=\"big\" Parent=\"03\"/>"
                                   "<Category Value=\"7\" Label=\"none\" Parent=\"03\"/></Categories>\nend\n";
    const std::string codebook =
        VarChildren("var 1 numeric x\n values 3 1.5 1.5 1000000000000001 3 3\n" + categories, "catgry", 6);
    EXPECT_EQ(codebook,
              "<catgry><catValu>03</catValu><labl>three</labl><catStat type=\"freq\">3</catStat>"
              "<catgry><catValu>1.50</catValu><labl>half</labl><catStat type=\"freq\">2</catStat></catgry>"
              "<catgry><catValu>1000000000000001</catValu><labl>big</labl><catStat type=\"freq\">1</catStat></catgry>"
              "<catgry><catValu>7</catValu><labl>none</labl><catStat type=\"freq\">0</catStat></catgry></catgry>");
    // A string variable's categories stay matched by their text alone.
    const std::string text =
        VarChildren("var 1 fixed s\n length 2\n values 3 03 03\n" + categories, "catgry", 3);
    EXPECT_NE(text.find("<catValu>03</catValu><labl>three</labl><catStat type=\"freq\">2</catStat>"),
              std::string::npos)
        << text;
}
