// The export run steps the progress it is given while it writes the cases, on both case loops,
// and leaves no level of it open however it ends.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "core/Progress.h"
#include "jovstatexport/ExportStata.h"
#include "tests/jovstatexport/ExportTesting.h"

namespace {

constexpr std::int32_t Cases = 3000;

// Two numbers over Cases cases; "n" counts them from 1.
struct TManyCases {
    TManyCases() : Dataset(FileUtils::TFileName(Folder / "many.jovs"), 1)
    {
        Dataset.AddCases(Cases, true);
        Dataset.AddVariables({Jovstat::TNewVarInfo("n", Jovstat::TNewVarInfo::REAL),
                              Jovstat::TNewVarInfo("half", Jovstat::TNewVarInfo::REAL)},
                             true);
        std::vector<double> n, half;
        for (std::int32_t c = 0; c < Cases; ++c) {
            n.push_back(c + 1);
            half.push_back(c % 2);
        }
        Dataset.GetNumericVariable("n").SetValues(n);
        Dataset.GetNumericVariable("half").SetValues(half);
    }

    Testing::TScratchFolder Folder;
    Jovstat::TDataset Dataset;
};

// Every change of a followed progress: the level, its step count and percentage, and where the
// writer was (Where, when set).
class TProgressLog : public Progress::ALevelChangedEvent {
public:
    struct TChange {
        std::uint32_t Level;
        std::uint32_t Count;
        int Percent;
        std::size_t At;
    };

    explicit TProgressLog(Progress::TProgress& Progress) { Progress.OnProgressChanged.Attach(this); }
    void LevelChanged(Progress::TProgress* Sender, std::uint32_t Level) override
    {
        Changes.push_back({Level, Sender->GetLevelInfo(Level).MCount, Sender->GetLevelProgress(Level), Where ? Where() : 0});
    }
    // The changes of the level that counts the cases, which only the writing opens here.
    std::vector<TChange> Writing() const
    {
        std::vector<TChange> found;
        for (const TChange& change : Changes)
            if (change.Level == 2 && change.Count == static_cast<std::uint32_t>(Cases))
                found.push_back(change);
        return found;
    }
    int Whole() const
    {
        int whole = 0;
        for (const TChange& change : Changes)
            if (change.Level == 1)
                whole = std::max(whole, change.Percent);
        return whole;
    }

    std::function<std::size_t()> Where;
    std::vector<TChange> Changes;
};

std::size_t IndexOf(const std::vector<std::string>& Steps, const std::string& Step)
{
    return static_cast<std::size_t>(std::find(Steps.begin(), Steps.end(), Step) - Steps.begin());
}

} // namespace

// The value-by-value loop: the progress moves through the percents between the first case
// written and the last, then the whole is complete and the level gone.
TEST(ExportProgress, TheCaseLoopStepsTheProgressWhileItWritesTheCases)
{
    TManyCases data;
    Progress::TProgress progress;
    TProgressLog log(progress);
    Testing::TRecordingWriter writer("out", &data.Dataset, 0, "", "");
    log.Where = [&writer] { return writer.Steps.size(); };
    writer.SetProgress(&progress);
    ASSERT_EQ(0, writer.Export());

    const std::vector<TProgressLog::TChange> writing = log.Writing();
    ASSERT_GE(writing.size(), 50u) << "a change at least every other percent";
    EXPECT_GT(writing.front().At, IndexOf(writer.Steps, "BeginData"));
    EXPECT_LT(writing.back().At, IndexOf(writer.Steps, "EndData"));
    EXPECT_EQ(writing.back().Percent, 100);
    EXPECT_EQ(log.Whole(), 100);
    EXPECT_FALSE(progress.IsInProgress());
}

// The loop in runs of cases steps once a run, and counts the cases a selection leaves out.
TEST(ExportProgress, TheLoopInRunsStepsTheProgressOnceARun)
{
    struct TCase {
        const char* Selection;
        std::size_t LeastChanges;
    };
    for (const TCase& c : {TCase{"", 5}, TCase{"half = 1", 2}}) {
        SCOPED_TRACE(c.Selection);
        TManyCases data;
        Progress::TProgress progress;
        const TProgressLog log(progress);
        JovstatExport::EXPORT_STATA8 writer(data.Folder / "out.dta", &data.Dataset, 8, 8, "", c.Selection);
        writer.SetProgress(&progress);
        ASSERT_EQ(0, writer.Export());
        const std::vector<TProgressLog::TChange> writing = log.Writing();
        EXPECT_GE(writing.size(), c.LeastChanges);
        ASSERT_FALSE(writing.empty());
        EXPECT_EQ(writing.back().Percent, 100);
        EXPECT_EQ(log.Whole(), 100);
        EXPECT_FALSE(progress.IsInProgress());
    }
}

// A step that fails ends the run with its code and closes every level the run opened; a level
// the caller opened around the run stays.
TEST(ExportProgress, AFailedRunLeavesOnlyTheCallersLevelOpen)
{
    for (const char* failing : {"Dict", "Case", "EndData"}) {
        SCOPED_TRACE(failing);
        TManyCases data;
        Progress::TProgress progress;
        progress.Begin(2);
        Testing::TRecordingWriter writer("out", &data.Dataset, 0, "", "");
        writer.Fail = failing;
        writer.Code = 7;
        writer.SetProgress(&progress);
        EXPECT_EQ(7, writer.Export());
        EXPECT_EQ(progress.GetLevel(), 1u);
    }
}
