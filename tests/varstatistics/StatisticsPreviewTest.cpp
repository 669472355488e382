// The statistics pane's fragment: golden fragments byte for byte, and the cells that each option
// and row kind add, with labels from a small test database.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include <QGuiApplication>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextTable>

#include "pldb-build/LanguageDBWriter.h"
#include "tests/varstatistics/StatisticsTesting.h"
#include "translation/CommonKeys.h"
#include "translation/LanguageDB.h"
#include "varstatistics/BufferedStatistics.h"
#include "varstatistics/StatisticsPreview.h"

using namespace StatisticsTesting;

namespace {

// Each of the pane's keys reads as its own name, and VALUE with characters HTML must escape.
class TLabelDB {
public:
    TLabelDB()
    {
        PLDB::TLanguageSource source;
        source.ID = "TEST_COMMON_LDB";
        source.Version = source.LowestVersion = 1;
        source.Languages = {"EN"};
        for (const auto& key : Translation::Keys::Common::All)
            source.Texts[key.Name] = {key.Name};
        source.Texts["VALUE"] = {"Value <&>"};
        PLDB::WriteLanguageDB(source, MFile);
        MDB = std::make_unique<Translation::LangDB::TLanguageDB>(FileUtils::TFileName(MFile));
    }
    Translation::LangDB::TLanguageDB& operator*() { return *MDB; }

private:
    Testing::TScratchFolder MFolder;
    std::string MFile = MFolder / "common.pldb";
    std::unique_ptr<Translation::LangDB::TLanguageDB> MDB;
};

TLabelDB& Labels()
{
    static TLabelDB labels;
    return labels;
}

std::string Golden(const std::string& Name)
{
    std::ifstream in(std::string(PALVORO_SOURCE_DIR) + "/tests/varstatistics/golden/" + Name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Variables of one four-case dataset:
//   1 w, 2 f (weights); 3 x nominal without weights; 4 xw weighted by w; 5 xu weighted, shown
//   unweighted; 6 categories only, with a missing one; 7 categories only, none missing, Valid
//   off; 8 t dates; 9 only the weighted mean; 10 d dynamic with nothing to show; 11 c one
//   value; 12 p weighted by f (percentages 0.04, 0.06, 99.9 and 0); 13 s a system-missing row;
//   14 b huge weights, 15 o weighted by them; 16 to 18 weights all 0, all missing, all negative,
//   19 to 21 weighted by them; 22 xm only missing cases; 23 sd a deviation a double rounds badly;
//   24 to 32 r0 to r8 four cases of one figure each (FiguresRoundOnceAtTheDigitsShown).
const char* const Source = R"(dataset 1 cases 4
var 1 numeric w
 values 2 1 1 0.5
var 2 numeric f
 values 0.04 0.06 99.9 0
var 3 numeric x
 field 19 u8 1
 missing 1 discrete 9
 values 1 1 2 9
 categories
<Categories><Category Value="1" Label="one &amp; only"/><Category Value="2" Label="two"/><Category Value="9" Label="refused"/></Categories>
end
var 4 numeric xw
 field 19 u8 1
 missing 1 discrete 9
 values 1 1 2 9
 extvarinfo
<ExtVarInf><Weighting><Vars><Var ID="1"/></Vars></Weighting></ExtVarInf>
end
var 5 numeric xu
 values 1 1 2 3
 extvarinfo
<ExtVarInf><Weighting><Vars><Var ID="1"/></Vars></Weighting><StatOptions Weighted="FALSE"/></ExtVarInf>
end
var 6 fixed k
 length 2
 missing 1 discrete zz
 values a b a b
 categories
<Categories><Category Value="b" Label="bee"/><Category Value="zz" Label="none"/><Category Value="a" Label="ay"/></Categories>
end
 extvarinfo
<ExtVarInf><StatOptions Frequencies="FALSE" Sorting="LABEL_ASCENDING"/></ExtVarInf>
end
var 7 numeric v
 values 1 2 2 2
 categories
<Categories><Category Value="2" Label="two"/><Category Value="x" Label="not a number"/><Category Value="1" Label="one"/></Categories>
end
 extvarinfo
<ExtVarInf><StatOptions Valid="FALSE" Mean="FALSE" StdDev="FALSE"/></ExtVarInf>
end
var 8 date t
 values 2001-05 . 1999 2001
 extvarinfo
<ExtVarInf><StatOptions Frequencies="FALSE"/></ExtVarInf>
end
var 9 numeric m
 values 1 2 3 4
 extvarinfo
<ExtVarInf><Weighting><Vars><Var ID="1"/></Vars></Weighting><StatOptions Frequencies="FALSE" Valid="FALSE" Min="FALSE" Max="FALSE" Mean="FALSE" StdDev="FALSE" StdDevWeighted="FALSE"/></ExtVarInf>
end
var 10 dynamic d
 values a b "" a
 extvarinfo
<ExtVarInf><StatOptions Frequencies="FALSE" Valid="FALSE"/></ExtVarInf>
end
var 11 numeric c
 values 5 5 5 5
 extvarinfo
<ExtVarInf><StatOptions Min="FALSE" Max="FALSE" Mean="FALSE" StdDev="FALSE"/></ExtVarInf>
end
var 12 numeric p
 values 1 2 3 4
 extvarinfo
<ExtVarInf><Weighting><Vars><Var ID="2"/></Vars></Weighting></ExtVarInf>
end
var 13 numeric s
 values 1234.56789 0.123456 . 12
var 14 numeric b
 values 1.7e308 1.7e308 1 0
var 15 numeric o
 values 1 2 3 4
 extvarinfo
<ExtVarInf><Weighting><Vars><Var ID="14"/></Vars></Weighting></ExtVarInf>
end
var 16 numeric z
 values 0 0 0 0
var 17 numeric n
 values . . . .
var 18 numeric g
 values -1 -2 -0.5 -3
var 19 numeric xz
 values 1 1 2 3
 extvarinfo
<ExtVarInf><Weighting><Vars><Var ID="16"/></Vars></Weighting></ExtVarInf>
end
var 20 numeric xn
 values 1 1 2 3
 extvarinfo
<ExtVarInf><Weighting><Vars><Var ID="17"/></Vars></Weighting></ExtVarInf>
end
var 21 numeric xg
 values 1 1 2 3
 extvarinfo
<ExtVarInf><Weighting><Vars><Var ID="18"/></Vars></Weighting></ExtVarInf>
end
var 22 numeric xm
 missing 1 discrete 9
 values 9 9 9 9
 categories
<Categories><Category Value="1" Label="one"/><Category Value="9" Label="refused"/></Categories>
end
var 23 numeric sd
 values 1 1e12 1e12 1
var 24 numeric r0
 values 3116345671717.35546875 3116345671717.35546875 3116345671717.35546875 3116345671717.35546875
var 25 numeric r1
 values 1234567890123.44482421875 1234567890123.44482421875 1234567890123.44482421875 1234567890123.44482421875
var 26 numeric r2
 values -3116345671717.35546875 -3116345671717.35546875 -3116345671717.35546875 -3116345671717.35546875
var 27 numeric r3
 values 0.5625 0.5625 0.5625 0.5625
var 28 numeric r4
 values -0.5625 -0.5625 -0.5625 -0.5625
var 29 numeric r5
 values 1.5625 1.5625 1.5625 1.5625
var 30 numeric r6
 values 9500000000000.125 9500000000000.125 9500000000000.125 9500000000000.125
var 31 numeric r7
 values 100000000000000.5 100000000000000.5 100000000000000.5 100000000000000.5
var 32 numeric r8
 values 1000005000000000 1000005000000000 1000005000000000 1000005000000000
end
)";

class StatisticsPreviewTest : public testing::Test {
protected:
    std::string Fragment(int VarID)
    {
        PalvoroTavrane::TPalvoroStatPreview preview(*Labels());
        return preview.GetFormattedStatistics(MStudy.Study(), VarID, MCache);
    }

    static TStudyFixture MStudy;
    BufferedStatistics::TBufferedStatistics MCache;
};

TStudyFixture StatisticsPreviewTest::MStudy(Source);

bool Has(const std::string& Text, const std::string& Part) { return Text.find(Part) != std::string::npos; }

} // namespace

TEST_F(StatisticsPreviewTest, GoldenFragments)
{
    const struct {
        int VarID;
        const char* File;
    } cases[] = {
        {3, "counted.html"},       // counted, no weights, every option on
        {4, "weighted.html"},      // the WN column and weighted percentages
        {6, "categories.html"},    // frequencies off: categories with the missing column, sorted by label
        {7, "no-missing.html"},    // categories without missing ones, Valid off
        {8, "dates.html"},         // a date variable: first and last date
        {9, "weighted-mean.html"}, // only the weighted mean
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.File);
        EXPECT_EQ(Fragment(c.VarID), Golden(c.File));
    }
    EXPECT_EQ(Fragment(10), "<font face=\"Arial Unicode MS, VERDANA, ARIAL, HELVETICA\" size=-2>\n</font>\n");
}

TEST_F(StatisticsPreviewTest, WeightsShownUnweightedKeepTheWeightedMeanColumn)
{
    const std::string text = Fragment(5);
    EXPECT_FALSE(Has(text, "<b>WN</b>")) << text;
    // Valid percentages of the unweighted counts: 2 of 4.
    EXPECT_TRUE(Has(text, "<td>&nbsp;50%</td>")) << text;
    EXPECT_TRUE(Has(text, "<b>WEIGHTED</b>")) << text;
    // Weighted mean (2 + 1 + 2 + 1.5) / 4.5; no weighted valid count without the Weighted option.
    EXPECT_TRUE(Has(text, "<td>&nbsp;&nbsp;</td><td align=\"right\">1.444</td>")) << text;
    EXPECT_TRUE(Has(text, "<tr><td nowrap>VALID</td><td>&nbsp;&nbsp;</td><td align=\"right\">4</td></tr>")) << text;
}

TEST_F(StatisticsPreviewTest, BarsOfRoundedPercentages)
{
    const std::string text = Fragment(12);
    const char* const noBar = "<td><table cellspacing=0 cellpadding=0 border=0><tr>\n<td>0%</td>\n";
    EXPECT_TRUE(Has(text, "<td align=\"right\">0.04</td>\n<td>&nbsp;&nbsp;</td>\n" + std::string(noBar))) << text;
    EXPECT_TRUE(Has(text, "<td width=1 bgcolor=#6688aa>\n<font size=-3>&nbsp;</font>\n</td>\n<td>&nbsp;0.1%</td>"))
        << text;
    EXPECT_TRUE(Has(text, "<td width=300 bgcolor=#6688aa>\n<font size=-3>&nbsp;</font>\n</td>\n<td>&nbsp;99.9%</td>"))
        << text;
    // A weight of 0: frequency 1, weighted frequency 0, no bar.
    EXPECT_TRUE(Has(text, "<td align=\"right\">1</td>\n<td>&nbsp;&nbsp;</td>\n<td align=\"right\">0</td>\n"
                          "<td>&nbsp;&nbsp;</td>\n" +
                          std::string(noBar)))
        << text;
    EXPECT_TRUE(Has(Fragment(11), "<td width=300 bgcolor=#6688aa>\n<font size=-3>&nbsp;</font>\n</td>\n"
                                  "<td>&nbsp;100%</td>"));
}

TEST_F(StatisticsPreviewTest, CountFormatAndTheSystemMissingRow)
{
    const std::string text = Fragment(13);
    EXPECT_TRUE(Has(text, "<td nowrap align=\"right\">SYSMISS</td>")) << text;
    EXPECT_TRUE(Has(text, "<td nowrap align=\"right\">1234.56789</td>")) << text;
    // Min 0.123, max 1234.568, mean (1234.56789 + 0.123456 + 12) / 3.
    EXPECT_TRUE(Has(text, "<td nowrap>MIN</td><td>&nbsp;&nbsp;</td><td align=\"right\">0.123</td>")) << text;
    EXPECT_TRUE(Has(text, "<td nowrap>MAX</td><td>&nbsp;&nbsp;</td><td align=\"right\">1234.568</td>")) << text;
    EXPECT_TRUE(Has(text, "<td align=\"right\">415.564</td>")) << text;
    EXPECT_TRUE(Has(Fragment(5), "<td nowrap>MAX</td><td>&nbsp;&nbsp;</td><td align=\"right\">3</td>"));
    // A deviation of 577350269189.04846...: rounded once, from the value, not from its
    // thousandfold that a double holds as ...048.5.
    const std::string deviation = Fragment(23);
    EXPECT_TRUE(Has(deviation, "<td align=\"right\">577350269189.048</td>")) << deviation;
    EXPECT_TRUE(Has(deviation, "<td align=\"right\">500000000000.5</td>")) << deviation;
}

// Each figure rounded once, from its exact value, at the digits the pane shows: two decimals
// where 15 digits leave two, three significant digits up to 1, halves upward everywhere.
TEST_F(StatisticsPreviewTest, FiguresRoundOnceAtTheDigitsShown)
{
    const struct {
        int VarID;
        const char* Shown;
    } cases[] = {
        {24, "3116345671717.36"},
        {25, "1234567890123.44"},
        {26, "-3116345671717.36"},
        {27, "0.563"},
        {28, "-0.562"},
        {29, "1.563"},
        {30, "9500000000000.13"},
        {31, "100000000000001"},
        {32, "1.00001e+15"},
    };
    for (const auto& c : cases) {
        const std::string text = Fragment(c.VarID);
        const std::string cell = std::string("<td align=\"right\">") + c.Shown + "</td>";
        EXPECT_TRUE(Has(text, "<td nowrap>MIN</td><td>&nbsp;&nbsp;</td>" + cell)) << c.Shown << "\n" << text;
        EXPECT_TRUE(Has(text, "<td nowrap>MAX</td><td>&nbsp;&nbsp;</td>" + cell)) << c.Shown << "\n" << text;
        EXPECT_TRUE(Has(text, "<tr><td nowrap>MEAN</td><td>&nbsp;&nbsp;</td>\n" + cell)) << c.Shown << "\n" << text;
    }
}

TEST_F(StatisticsPreviewTest, SharesOfNothingAreLeftOutNotZero)
{
    const struct {
        int VarID;
        const char* Case;
    } cases[] = {
        {19, "every weight 0"},
        {20, "every weight missing"},
        {21, "every weight negative"},
        {22, "no valid case, unweighted"},
    };
    // The percentage cell of a valid row, empty, as an unset figure is.
    const std::string undefined = "<td>&nbsp;&nbsp;</td>\n<td></td>\n</tr>\n";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Case);
        const std::string text = Fragment(c.VarID);
        ASSERT_TRUE(Has(text, "<h5>FREQUENCIES</h5>")) << text;
        EXPECT_FALSE(Has(text, "%</td>")) << text;
        EXPECT_FALSE(Has(text, "bgcolor")) << text;
        const auto first = text.find(undefined);
        ASSERT_NE(first, std::string::npos) << text;
        if (c.VarID != 22) {
            EXPECT_NE(text.find(undefined, first + 1), std::string::npos) << "one row of three" << text;
        }
    }
    // The weighted counts themselves are figures: 0 cases' weight is 0.
    EXPECT_TRUE(Has(Fragment(19), "<td align=\"right\">2</td>\n<td>&nbsp;&nbsp;</td>\n<td align=\"right\">0</td>\n"));
    // Rows of missing values keep their mark.
    EXPECT_TRUE(Has(Fragment(22), "<td>MISSING</td>"));
}

TEST_F(StatisticsPreviewTest, WeightsBeyondADoublesRangeShowTheirSharesAndNoFalseCount)
{
    const std::string text = Fragment(15);
    // Half of the weight on each of 1 and 2, none to speak of on 3, none at all on 4.
    const std::string half = "<td width=150 bgcolor=#6688aa>\n<font size=-3>&nbsp;</font>\n</td>\n<td>&nbsp;50%</td>";
    const auto first = text.find(half);
    ASSERT_NE(first, std::string::npos) << text;
    EXPECT_NE(text.find(half, first + 1), std::string::npos) << text;
    EXPECT_TRUE(Has(text, "<td align=\"right\">1.7e+308</td>")) << text;
    // The weighted count 3.4e308 + 1 is no double: it is left out, as an unset figure is, while
    // the mean and deviation it weights are shown.
    EXPECT_TRUE(Has(text, "<tr><td nowrap>VALID</td><td>&nbsp;&nbsp;</td><td align=\"right\">4</td></tr>")) << text;
    EXPECT_TRUE(Has(text, "<td align=\"right\">2.5</td>\n<td>&nbsp;&nbsp;</td><td align=\"right\">1.5</td>")) << text;
    EXPECT_TRUE(Has(text, "<td>&nbsp;&nbsp;</td><td align=\"right\">0.5</td>")) << text;
    EXPECT_FALSE(Has(text, "inf")) << text;
    EXPECT_FALSE(Has(text, "1.79769e+308")) << text;
}

TEST_F(StatisticsPreviewTest, AFragmentOfEveryRowKindLoadsAsTables)
{
    int argc = 1;
    char name[] = "test";
    char* argv[] = {name, nullptr};
    QGuiApplication application(argc, argv);
    QTextDocument document;
    document.setHtml(QString::fromStdString(Fragment(4)));
    QTextTable* frequencies = nullptr;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        if (QTextTable* table = QTextCursor(block).currentTable(); table && !frequencies)
            frequencies = table;
    ASSERT_NE(frequencies, nullptr);
    // Value, spacer, label, spacer, N, spacer, WN, spacer, percentage.
    EXPECT_EQ(frequencies->columns(), 9);
    EXPECT_EQ(frequencies->rows(), 4);
    const auto cell = [&](int Row, int Column) {
        return frequencies->cellAt(Row, Column).firstCursorPosition().block().text().toStdString();
    };
    EXPECT_EQ(cell(0, 0), "Value <&>");
    EXPECT_EQ(cell(1, 0), "1");
    EXPECT_EQ(cell(1, 4), "2");
    EXPECT_EQ(cell(1, 6), "3");
    EXPECT_EQ(cell(3, 8), "MISSING");
    // The frequency and summary tables and one inner table per bar, each bar in the pane's blue.
    const QString html = document.toHtml();
    EXPECT_EQ(html.count("<table"), 4);
    EXPECT_EQ(html.count("#6688aa", Qt::CaseInsensitive), 2);
}
