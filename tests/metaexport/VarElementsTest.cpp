// Golden fragments of the var elements over small built studies: locations, summary statistics,
// missing values, the brief form, and texts that need escaping.
#include "tests/metaexport/DDITesting.h"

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
        {"var 1 date t\n values 1990-07-03 . 2001-02-28\n", 3,
         "<sumStat type=\"vald\">2</sumStat><sumStat type=\"min\">1990-07-03</sumStat>"
         "<sumStat type=\"max\">2001-02-28</sumStat>"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(VarChildren(c.Vars, "sumStat", c.Cases), c.SumStats) << c.Vars;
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

} // namespace
