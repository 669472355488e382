// study-dump --stats: the lines of each variable, its rows in the order of its options.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "study-dump/StatsDump.h"
#include "tests/varstatistics/StatisticsTesting.h"

using namespace StatisticsTesting;

namespace {

// The statistics dump of a one-dataset study of Cases cases with the var statements Vars.
std::string StatisticsOf(std::int64_t Cases, const std::string& Vars)
{
    TStudyFixture study(OneDataset(Cases, Vars));
    std::ostringstream out;
    EXPECT_EQ(StudyDump::DumpStatistics(study.FileName(), out), 0);
    return out.str();
}

} // namespace

TEST(StatsDumpTest, PrintsTotalsSortedRowsAndTheSummaryOfEveryVariable)
{
    TStudyFixture study(OneDataset(4, "var 1 numeric w\n values 1 2 0.5 .\n"
                                      "var 2 numeric x\n missing 1 discrete 9\n values 1 9 2 2\n" +
                                          Categories({{"1", "one"}, {"9", "refused"}}) +
                                          ExtVarInf({1}, "Sorting=\"N_DESCENDING\"") +
                                          "var 3 date t\n values 2001 . 2001-02 2001\n"));
    std::ostringstream out;
    EXPECT_EQ(StudyDump::DumpStatistics(study.FileName(), out), 0);
    const std::string text = out.str();
    // N_DESCENDING with the missing value at the end, as MissingAtEnd is on unless switched off.
    const auto x = text.find("stats dataset=0 index=1 id=2 name=\"x\" total=4 weighted-total=3.5 weights=1\n"
                             "row dataset=0 index=1 value=2 label=\"\" n=2 wn=0.5 missing=0\n"
                             "row dataset=0 index=1 value=1 label=\"one\" n=1 wn=1 missing=0\n"
                             "row dataset=0 index=1 value=9 label=\"refused\" n=1 wn=2 missing=1\n"
                             "summary dataset=0 index=1 valid=3 weighted-valid=1.5 invalid=1 weighted-invalid=2 "
                             "min=1 max=2 min-date=. max-date=. mean=1.6666666666666667 weighted-mean=1.3333333333333333 "
                             "stddev=0.5773502691896257 weighted-stddev=.\n");
    EXPECT_NE(x, std::string::npos) << text;
    EXPECT_NE(text.find("stats dataset=0 index=2 id=3 name=\"t\" total=3 weighted-total=-1 weights=-\n"
                        "row dataset=0 index=2 value=\"2001\" label=\"\" n=2 wn=-1 missing=0\n"
                        "row dataset=0 index=2 value=\"2001-02\" label=\"\" n=1 wn=-1 missing=0\n"
                        "summary dataset=0 index=2 valid=3 weighted-valid=. invalid=0 weighted-invalid=. min=. "
                        "max=. min-date=2001 max-date=2001-02 mean=. weighted-mean=. stddev=. weighted-stddev=.\n"),
              std::string::npos)
        << text;
    std::ostringstream missing;
    EXPECT_EQ(StudyDump::DumpStatistics(study.FileName() + ".absent", missing), 1);
    EXPECT_EQ(missing.str().rfind("error ", 0), 0u) << missing.str();
}

TEST(StatsDumpTest, NumbersReadBackAsTheSameDoublesAndUnsetFiguresAsDots)
{
    // 1000000000000001 and 1000000000000002 at 15 digits both printed as 1e+15. Weights whose sum
    // is beyond a double's range: the weighted counts are not set, the mean and deviation are.
    const std::string text =
        StatisticsOf(3, "var 1 numeric w\n values 1.7e308 1.7e308 1\n"
                        "var 2 numeric x\n values 1000000000000001 1000000000000002 1000000000000003\n" +
                            ExtVarInf({1}));
    EXPECT_NE(text.find("stats dataset=0 index=1 id=2 name=\"x\" total=3 weighted-total=. weights=1\n"
                        "row dataset=0 index=1 value=1000000000000001 label=\"\" n=1 wn=1.7e+308 missing=0\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("summary dataset=0 index=1 valid=3 weighted-valid=. invalid=0 weighted-invalid=0 "
                        "min=1000000000000001 max=1000000000000003 min-date=. max-date=. mean=1000000000000002 "
                        "weighted-mean=1000000000000001.5 stddev=1 weighted-stddev=0.5\n"),
              std::string::npos)
        << text;
}

TEST(StatsDumpTest, WholeNumbersBelow2To53AreWrittenInTheirDigits)
{
    // Counts, codes and time stamps as a script reads them (the shortest form gives 1e+06 and
    // 1.7e+09); beyond 2^53, fractions and zero's sign keep the shortest form.
    const std::string text = StatisticsOf(4, "var 1 numeric w\n values 1000000 2000000 . 1\n"
                                             "var 2 numeric x\n values 1700000000 -3000000 1e16 -0\n" +
                                                 ExtVarInf({1}));
    for (const char* line : {"stats dataset=0 index=1 id=2 name=\"x\" total=4 weighted-total=3000001 weights=1\n",
                             "value=-3000000 label=\"\" n=1 wn=2000000 missing=0\n",
                             "value=1700000000 label=\"\" n=1 wn=1000000 missing=0\n",
                             "value=1e+16 label=\"\" n=1 wn=0 missing=0\n",
                             "value=-0 label=\"\" n=1 wn=1 missing=0\n",
                             " valid=4 weighted-valid=3000001 invalid=0 weighted-invalid=0 min=-3000000 max=1e+16 "})
        EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
}
