// The statistics cache: one stored result per study file and variable, weights from the
// variable's own weight variables, and failures that store nothing.
#include <gtest/gtest.h>

#include <string>

#include "core/Vector.h"
#include "tests/core/InternalErrorCatcher.h"
#include "tests/varstatistics/StatisticsTesting.h"
#include "varstatistics/BufferedStatistics.h"

using namespace StatisticsTesting;
using BufferedStatistics::TBufferedStatistics;

namespace {

// Weight variables 1 and 2 and a third that only variable 5 uses; x (4) is weighted by 1 and 2,
// s (6) is a scale variable with categories, f (7) a fixed string weighted by 3.
const char* const WeightedSource = R"(dataset 1 cases 5
var 1 numeric w1
 values 2 0 2 . 2
var 2 numeric w2
 values 3 7 . 5 0.5
var 3 numeric w3
 values -4 . 1 1 1
var 4 numeric x
 field 19 u8 1
 values 10 20 30 40 50
 extvarinfo
<ExtVarInf><Weighting><Vars><Var ID="2"/><Var ID="1"/></Vars></Weighting></ExtVarInf>
end
var 5 numeric y
 values 1 2 3 4 5
var 6 numeric s
 field 19 u8 3
 values 1 2 3 1 1
 categories
<Categories><Category Value="1" Label="one"/></Categories>
end
var 7 fixed f
 values a b a b a
 extvarinfo
<ExtVarInf><Weighting><Vars><Var ID="3"/></Vars></Weighting></ExtVarInf>
end
end
)";

std::string Text(const Containers::TVector<double>& Values)
{
    std::string text;
    for (std::int32_t i = 0; i < Values.size(); ++i)
        text += (i ? " " : "") + Number(Values[i]);
    return text;
}

} // namespace

TEST(BufferedStatisticsTest, WeightsAreTheProductOfTheWeightVariablesInIDOrder)
{
    TStudyFixture study(WeightedSource);
    Containers::TVector<double> weights;
    BufferedStatistics::CalculateWeights(study.Study(), {1, 2}, weights);
    // 2*3; 0 takes no factor; 2*missing; a missing first weight; 2*0.5.
    EXPECT_EQ(Text(weights), "6 0 -1 -1 1");
    BufferedStatistics::CalculateWeights(study.Study(), {3}, weights);
    EXPECT_EQ(Text(weights), "-4 -1 1 1 1");
    BufferedStatistics::CalculateWeights(study.Study(), {2}, weights);
    EXPECT_EQ(Text(weights), "3 7 -1 5 0.5");
    EXPECT_EQ(Testing::InternalErrorText([&] { BufferedStatistics::CalculateWeights(study.Study(), {}, weights); })
                  .rfind("Assertion failed: file BufferedStatistics.cpp", 0),
              0u);
}

TEST(BufferedStatisticsTest, AVariableIsCountedOnceWithItsOwnWeights)
{
    TStudyFixture study(WeightedSource);
    TBufferedStatistics cache;
    const Statistics::TStatistics& x = cache.GetStatistics(study.Study(), 4);
    EXPECT_EQ(&cache.GetStatistics(study.Study(), 4), &x);
    EXPECT_EQ(Rows(x.CategoryStatistics.Frequencies), "10 - 1 6 | 20 - 1 0 | 30 - 1 0 | 40 - 1 0 | 50 - 1 1");
    EXPECT_EQ(Counts(x.SummaryStatistics), "5 0 10 50 / 7 0");
    EXPECT_DOUBLE_EQ(x.SummaryStatistics.GetWeightedMean(), 110.0 / 7);

    // Unweighted: the weighted counts stay unset; a scale variable shows its categories only.
    const Statistics::TStatistics& s = cache.GetStatistics(study.Study(), 6);
    EXPECT_EQ(Rows(s.CategoryStatistics.Frequencies), "1 one 3 0");
    EXPECT_EQ(Counts(s.SummaryStatistics), "5 0 1 3");
    const Statistics::TStatistics& f = cache.GetStatistics(study.Study(), 7);
    EXPECT_EQ(Rows(f.CategoryStatistics.Frequencies), "a - 3 2 | b - 2 1");
    // The first reference is still the stored object after others were added.
    EXPECT_EQ(&cache.GetStatistics(study.Study(), 4), &x);
}

TEST(BufferedStatisticsTest, StudiesOfDifferentFilesKeepTheirOwnEntries)
{
    TStudyFixture first(OneDataset(2, "var 1 numeric x\n values 1 1\n"));
    TStudyFixture second(OneDataset(3, "var 1 numeric x\n values 2 2 2\n"));
    TBufferedStatistics cache;
    EXPECT_EQ(Rows(cache.GetStatistics(first.Study(), 1).CategoryStatistics.Frequencies), "1 - 2 0");
    EXPECT_EQ(Rows(cache.GetStatistics(second.Study(), 1).CategoryStatistics.Frequencies), "2 - 3 0");
    EXPECT_EQ(Rows(cache.GetStatistics(first.Study(), 1).CategoryStatistics.Frequencies), "1 - 2 0");
}

TEST(BufferedStatisticsTest, AnUnknownVariableFailsEveryTimeAndStoresNothing)
{
    TStudyFixture study(WeightedSource);
    TBufferedStatistics cache;
    for (int attempt = 0; attempt < 2; ++attempt)
        EXPECT_EQ(Testing::InternalErrorText([&] { cache.GetStatistics(study.Study(), 99); }),
                  "There is no variable with ID='99'.");
    EXPECT_EQ(cache.GetStatistics(study.Study(), 5).SummaryStatistics.Valid, 5);
}
