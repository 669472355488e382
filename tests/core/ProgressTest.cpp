#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/Progress.h"

using Progress::TProgress;

namespace {

// Records every event as "kind level=percent" (the level's percentage once it is still open).
class TRecorder : public Progress::ALevelChangedEvent, public Progress::ATitleChangedEvent {
public:
    TRecorder(std::string Kind, std::vector<std::string>& Log) : MKind(std::move(Kind)), MLog(Log) {}
    void LevelChanged(TProgress* Sender, std::uint32_t Level) override
    {
        std::string line = MKind + " " + std::to_string(Level);
        if (Level <= Sender->GetLevel())
            line += "=" + std::to_string(Sender->GetLevelProgress(Level));
        else
            line += " open " + std::to_string(Sender->GetLevel());
        MLog.push_back(line);
    }
    void TitleChanged(TProgress*) override { MLog.push_back("title"); }

private:
    std::string MKind;
    std::vector<std::string>& MLog;
};

using Log = std::vector<std::string>;

class ProgressTest : public ::testing::Test {
protected:
    ProgressTest()
    {
        MProgress.OnLevelBegin.Attach(&MBegin);
        MProgress.OnLevelEnd.Attach(&MEnd);
        MProgress.OnProgressChanged.Attach(&MChanged);
        MProgress.OnTitleChanged.Attach(&MChanged);
    }
    // Taken and cleared.
    Log Events() { return std::exchange(MLog, {}); }

    void Steps(int Count)
    {
        for (int i = 0; i < Count; ++i)
            MProgress.Step();
    }

    Log MLog;
    TRecorder MBegin{"begin", MLog}, MEnd{"end", MLog}, MChanged{"changed", MLog};
    TProgress MProgress;
};

std::string ErrorOf(const std::function<void()>& Action)
{
    try {
        Action();
    } catch (const Progress::EProgressError& error) {
        EXPECT_EQ(Exceptions::GetLastExceptionInfo().GetFunction(), "TProgress::InvalidOp");
        return error.what();
    }
    return "";
}

} // namespace

TEST_F(ProgressTest, NewObjectHasNoOpenLevel)
{
    EXPECT_EQ(MProgress.GetLevel(), 0u);
    EXPECT_FALSE(MProgress.IsInProgress());
    EXPECT_EQ(MProgress.TotalRemainingProgress(), 0);
    EXPECT_EQ(MProgress.GetTitle(), "Please wait...");
    EXPECT_EQ(MProgress.GetDescription(), "");
    EXPECT_EQ(MProgress.GetCaption(), "Working");
    EXPECT_TRUE(MProgress.IsTitleNotified());
    MProgress.EndAll();
    EXPECT_TRUE(Events().empty());
}

// The interval, the countdown, a reserved sub-level and its credit, step by step.
TEST_F(ProgressTest, WorkedExample)
{
    EXPECT_EQ(MProgress.BeginPart(200, 80), 1u);
    EXPECT_EQ(MProgress.GetLevelInfo(1).MInterval, 3u);
    EXPECT_EQ(Events(), (Log{"begin 1=0"}));

    Steps(2);
    EXPECT_EQ(MProgress.GetCountdown(), 1u);
    EXPECT_TRUE(Events().empty());
    Steps(1);
    EXPECT_EQ(MProgress.GetLevelInfo(1).MDone, 3u);
    EXPECT_EQ(MProgress.GetLevelInfo(1).MInterval, 2u);
    EXPECT_EQ(Events(), (Log{"changed 1=1"}));

    MProgress.SetSubProgress(20);
    EXPECT_EQ(MProgress.GetLevelInfo(1).MUnreserved, 0);
    EXPECT_EQ(MProgress.Begin(10), 2u);
    EXPECT_EQ(MProgress.GetLevelInfo(2).MBase, 1);
    EXPECT_EQ(MProgress.GetLevelInfo(2).MInterval, 1u);
    EXPECT_EQ(Events(), (Log{"begin 2=0"}));

    Steps(5);
    EXPECT_EQ(MProgress.GetLevelProgress(2), 50);
    EXPECT_EQ(MProgress.GetLevelProgress(1), 11);
    // Each change fires from the inner level outwards.
    EXPECT_EQ(Events(), (Log{"changed 2=10", "changed 1=3", "changed 2=20", "changed 1=5", "changed 2=30",
                             "changed 1=7", "changed 2=40", "changed 1=9", "changed 2=50", "changed 1=11"}));

    MProgress.End();
    EXPECT_EQ(MProgress.GetLevel(), 1u);
    EXPECT_EQ(MProgress.GetLevelProgress(1), 21);
    EXPECT_EQ(MProgress.GetCountdown(), 2u);
    EXPECT_EQ(Events(), (Log{"changed 1=21", "end 2 open 1"}));

    Steps(2);
    EXPECT_EQ(MProgress.GetLevelInfo(1).MDone, 5u);
    EXPECT_EQ(MProgress.GetLevelProgress(1), 2);
    EXPECT_EQ(Events(), (Log{"changed 1=2"}));
}

TEST_F(ProgressTest, MisuseRaisesProgressError)
{
    EXPECT_EQ(ErrorOf([&] { MProgress.BeginPart(10, 101); }), "'PartOfTotal' out of bounds");
    const std::string notInProgress = "Method can only be called while in progress";
    EXPECT_EQ(ErrorOf([&] { MProgress.Step(1); }), notInProgress);
    EXPECT_EQ(ErrorOf([&] { MProgress.SetSubProgress(1); }), notInProgress);
    EXPECT_EQ(ErrorOf([&] { MProgress.SetLevelProgress(1, 1); }), notInProgress);
    EXPECT_EQ(ErrorOf([&] { MProgress.End(); }), notInProgress);

    MProgress.BeginPart(10, 60);
    EXPECT_EQ(ErrorOf([&] { MProgress.SetLevelProgress(1, 0); }), "'Level' is out of bounds");
    EXPECT_EQ(ErrorOf([&] { MProgress.SetLevelProgress(1, 2); }), "'Level' is out of bounds");
    EXPECT_EQ(ErrorOf([&] { MProgress.End(2); }), "'Level' is out of bounds");
    EXPECT_EQ(ErrorOf([&] { MProgress.GetLevelInfo(2); }), "'Level' is out of bounds");
    EXPECT_EQ(ErrorOf([&] { MProgress.SetLevelProgress(101, 1); }), "'Progress' out of bounds");
    EXPECT_EQ(ErrorOf([&] { MProgress.SetSubProgress(41); }), "Not enough remaining progress when calling SetSubProgress");
    EXPECT_EQ(MProgress.GetLevelInfo(1).MUnreserved, 40);
}

TEST_F(ProgressTest, CreditAboveHundredRaises)
{
    MProgress.BeginPart(10, 50);
    MProgress.SetLevelProgress(90, 1);
    MProgress.Begin(10);
    EXPECT_EQ(MProgress.GetLevelInfo(2).MShare, 50);
    EXPECT_EQ(ErrorOf([&] { MProgress.End(); }), "'Progress' out of bounds");
    EXPECT_EQ(MProgress.GetLevel(), 2u);
}

TEST_F(ProgressTest, PartOfZeroIsMovedOnlyBySubLevels)
{
    MProgress.BeginPart(10, 0);
    EXPECT_EQ(MProgress.GetLevelInfo(1).MInterval, 0u);
    Steps(20);
    MProgress.Step(5);
    EXPECT_EQ(MProgress.GetLevelProgress(1), 0);
    EXPECT_EQ(MProgress.GetLevelInfo(1).MDone, 0u);

    MProgress.SetSubProgress(30);
    MProgress.Begin(4);
    MProgress.End();
    EXPECT_EQ(MProgress.GetLevelProgress(1), 30);
}

TEST_F(ProgressTest, StepsStopAtCountAndZeroStepsStayAtZero)
{
    MProgress.Begin(4);
    MProgress.Step(3);
    MProgress.Step(100);
    EXPECT_EQ(MProgress.GetLevelInfo(1).MDone, 4u);
    EXPECT_EQ(MProgress.GetLevelProgress(1), 100);
    MProgress.Step(0xFFFFFFFFu);
    EXPECT_EQ(MProgress.GetLevelInfo(1).MDone, 4u);
    MProgress.End();

    MProgress.Begin(0);
    Steps(3);
    MProgress.Step(7);
    EXPECT_EQ(MProgress.GetLevelProgress(1), 0);
}

TEST_F(ProgressTest, SecondReservationCreditsTheFirst)
{
    MProgress.BeginPart(100, 50);
    MProgress.SetSubProgress(30);
    Events();
    MProgress.SetSubProgress(20);
    EXPECT_EQ(MProgress.GetLevel(), 1u);
    EXPECT_EQ(MProgress.GetLevelProgress(1), 30);
    EXPECT_EQ(MProgress.GetLevelInfo(1).MUnreserved, 0);
    EXPECT_EQ(Events(), (Log{"begin 2=0", "changed 1=30", "end 2 open 1"}));
    MProgress.Begin(1);
    EXPECT_EQ(MProgress.GetLevelInfo(2).MShare, 20);
    EXPECT_EQ(MProgress.GetLevelInfo(2).MBase, 30);
}

TEST_F(ProgressTest, UnreservedRangeGoesToTheNextLevel)
{
    MProgress.BeginPart(10, 40);
    MProgress.Begin(10);
    EXPECT_EQ(MProgress.GetLevelInfo(2).MShare, 60);
    EXPECT_EQ(MProgress.GetLevelInfo(1).MUnreserved, 0);
    MProgress.Step(10);
    EXPECT_EQ(MProgress.GetLevelProgress(1), 60);
}

TEST_F(ProgressTest, RoundingToHundredShowsNinetyNine)
{
    MProgress.BeginPart(100, 50);
    MProgress.SetLevelProgress(50, 1);
    MProgress.SetSubProgress(50);
    MProgress.Begin(100);
    // 50 + RoundHalfUp(99 * 50 / 100 = 49.5) would be 100 before the level is done.
    MProgress.SetLevelProgress(99, 2);
    EXPECT_EQ(MProgress.GetLevelProgress(1), 99);
    MProgress.SetLevelProgress(100, 2);
    EXPECT_EQ(MProgress.GetLevelProgress(1), 100);
}

TEST_F(ProgressTest, SetLevelProgressWithTheSameValueFiresNothing)
{
    MProgress.Begin(10);
    MProgress.SetLevelProgress(40, 1);
    Events();
    MProgress.SetLevelProgress(40, 1);
    EXPECT_TRUE(Events().empty());
}

TEST_F(ProgressTest, EndOfOuterLevelClosesAllInsideInnerFirst)
{
    MProgress.Begin(10);
    MProgress.Begin(10);
    MProgress.Begin(10);
    Events();
    MProgress.End(1);
    EXPECT_EQ(MProgress.GetLevel(), 0u);
    EXPECT_EQ(Events(), (Log{"end 3 open 2", "end 2 open 1", "end 1 open 0"}));

    // The stack is reusable afterwards, and the title event fires once when asked for.
    MProgress.SetTitleNotified(false);
    MProgress.Begin(10);
    MProgress.EndAll();
    EXPECT_EQ(Events(), (Log{"begin 1=0", "end 1 open 0", "title"}));
    EXPECT_TRUE(MProgress.IsTitleNotified());
}

TEST_F(ProgressTest, InnerEndRestoresTheParentsCountdown)
{
    MProgress.BeginPart(1000, 90);
    Steps(4);
    const std::uint32_t countdown = MProgress.GetCountdown();
    MProgress.SetSubProgress(10);
    MProgress.Begin(5);
    MProgress.Step(5);
    MProgress.End();
    EXPECT_EQ(MProgress.GetCountdown(), countdown);
}

TEST(Progress, DestructionClosesOpenLevelsWithEvents)
{
    Log log;
    TRecorder ended("end", log);
    {
        auto progress = std::make_unique<TProgress>();
        progress->OnLevelEnd.Attach(&ended);
        progress->Begin(3);
        progress->Begin(3);
        Progress::TSharedProgress shared(progress.release());
        Progress::TSharedProgress copy(shared);
    }
    EXPECT_EQ(log, (Log{"end 2 open 1", "end 1 open 0"}));
    EXPECT_EQ(static_cast<Progress::ALevelChangedEvent&>(ended).HandlerCount(), 0u);
}

// Stepping once per unit of work drives the outermost level to 100 by the end.
TEST(Progress, ByteWiseSteppingReachesTheWhole)
{
    TProgress progress;
    progress.BeginPart(1000, 86);
    progress.SetSubProgress(14);
    progress.Begin(1000);
    for (int i = 0; i < 1000; ++i)
        progress.Step();
    progress.End();
    EXPECT_EQ(progress.GetLevelProgress(1), 14);
    for (int i = 0; i < 1000; ++i)
        progress.Step();
    EXPECT_GE(progress.GetLevelProgress(1), 85);
    progress.EndAll();
    EXPECT_FALSE(progress.IsInProgress());
}

// The guard ends its own level and those left open inside it, on an exception too, and an event
// that raises while the level ends does not escape the scope.
TEST_F(ProgressTest, LevelGuardEndsItsLevelHoweverTheScopeLeaves)
{
    MProgress.Begin(2);
    EXPECT_THROW(
        {
            const Progress::TLevelGuard guard(MProgress, 4);
            MProgress.Begin(4);
            throw std::runtime_error("left");
        },
        std::runtime_error);
    EXPECT_EQ(MProgress.GetLevel(), 1u);

    struct TRaising : Progress::ALevelChangedEvent {
        void LevelChanged(TProgress*, std::uint32_t) override { throw std::runtime_error("listener"); }
    } raising;
    MProgress.OnLevelEnd.Attach(&raising);
    EXPECT_NO_THROW({ const Progress::TLevelGuard guard(MProgress, 4); });
    MProgress.OnLevelEnd.Detach(&raising);
    EXPECT_EQ(MProgress.GetLevel(), 1u);
}
