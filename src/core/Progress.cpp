#include "core/Progress.h"

#include <algorithm>
#include <cmath>

#include "core/Assert.h"

namespace Progress {

namespace {

double RoundHalfUp(double X)
{
    const double lower = std::floor(X);
    return X - lower < 0.5 ? lower : std::ceil(X);
}

} // namespace

void TLevelChangedEventMultiHandler::LevelChanged(TProgress* Sender, std::uint32_t Level)
{
    Notify([&](ALevelChangedEvent& Event) { Event.LevelChanged(Sender, Level); });
}

void TTitleChangedEventMultiHandler::TitleChanged(TProgress* Sender)
{
    Notify([&](ATitleChangedEvent& Event) { Event.TitleChanged(Sender); });
}

TProgress::TProgress() : MLevels(1) {}

TProgress::~TProgress()
{
    try {
        EndAll();
    } catch (...) {
        // Only an attached event can raise here; a destructor must not pass it on.
    }
}

void TProgress::InvalidOp(const std::string& Message) const
{
    throw EProgressError(PALVORO_EXCEPTION_INFO(Message, "TProgress::InvalidOp"));
}

void TProgress::RequireInProgress() const
{
    if (!IsInProgress())
        InvalidOp("Method can only be called while in progress");
}

std::uint8_t TProgress::TotalRemainingProgress() const
{
    if (!IsInProgress())
        return 0;
    const TLevelInfo& level = MLevels[MLevels.size() - 2];
    return static_cast<std::uint8_t>(level.MPartOfTotal - level.MPercent);
}

const TProgress::TLevelInfo& TProgress::GetLevelInfo(std::uint32_t Level) const
{
    if (Level == 0 || Level > GetLevel())
        InvalidOp("'Level' is out of bounds");
    return MLevels[Level - 1];
}

// About one real update per percent of the innermost level.
void TProgress::UpdateInterval()
{
    TLevelInfo& level = LevelEntry(GetLevel());
    const std::uint8_t remaining = TotalRemainingProgress();
    if (remaining == 0) {
        level.MInterval = 0;
    } else {
        PALVORO_ASSERT(TotalRemainingProgress()!=0);
        const double interval = RoundHalfUp(static_cast<double>(level.MCount - level.MDone) / remaining);
        level.MInterval = std::max<std::uint32_t>(static_cast<std::uint32_t>(interval), 1);
    }
    level.MSavedCountdown = level.MInterval;
    MCountdown = level.MInterval;
}

std::uint32_t TProgress::BeginPart(std::uint32_t Count, std::uint8_t PartOfTotal)
{
    if (PartOfTotal > 100)
        InvalidOp("'PartOfTotal' out of bounds");
    const std::uint32_t n = GetLevel();
    if (n > 0) {
        // Without a reservation the new level takes all that its parent has left unreserved.
        if (!Staging().MSubReserved)
            SetSubProgress(LevelEntry(n).MUnreserved);
        LevelEntry(n).MSavedCountdown = MCountdown;
    }
    TLevelInfo& staging = Staging();
    staging.MBase = n > 0 ? LevelEntry(n).MPercent : 100;
    staging.MCount = Count;
    staging.MPartOfTotal = PartOfTotal;
    staging.MUnreserved = static_cast<std::uint8_t>(100 - PartOfTotal);
    MLevels.emplace_back();
    UpdateInterval();
    OnLevelBegin.LevelChanged(this, n + 1);
    return n + 1;
}

void TProgress::SetSubProgress(std::uint8_t Part)
{
    RequireInProgress();
    if (Staging().MSubReserved) {
        // An unused reservation is credited in full by an empty level.
        Begin(1);
        End();
    }
    const std::uint32_t n = GetLevel();
    if (Part > LevelEntry(n).MUnreserved)
        InvalidOp("Not enough remaining progress when calling SetSubProgress");
    Staging().MShare = Part;
    LevelEntry(n).MUnreserved = static_cast<std::uint8_t>(LevelEntry(n).MUnreserved - Part);
    Staging().MSubReserved = true;
}

void TProgress::Step(std::uint32_t Steps)
{
    RequireInProgress();
    if (TotalRemainingProgress() == 0)
        return;
    const std::uint32_t n = GetLevel();
    TLevelInfo& level = LevelEntry(n);
    // The steps that callers counted down since the last update count as well.
    const std::int64_t done = static_cast<std::int64_t>(level.MDone) + Steps + level.MInterval - MCountdown;
    level.MDone = static_cast<std::uint32_t>(std::clamp<std::int64_t>(done, 0, level.MCount));
    const std::uint64_t percent =
        level.MCount == 0 ? 0 : static_cast<std::uint64_t>(level.MDone) * 100 / level.MCount;
    SetLevelProgress(static_cast<std::uint8_t>(percent), n);
    if (IsInProgress())
        UpdateInterval();
}

void TProgress::SetLevelProgress(std::uint8_t Progress, std::uint32_t Level)
{
    RequireInProgress();
    if (Level == 0 || Level > GetLevel())
        InvalidOp("'Level' is out of bounds");
    if (Progress > 100)
        InvalidOp("'Progress' out of bounds");
    if (LevelEntry(Level).MPercent == Progress)
        return;
    LevelEntry(Level).MPercent = Progress;
    OnProgressChanged.LevelChanged(this, Level);
    // A callback may have closed the level meanwhile; then there is nothing left to carry.
    if (Level > 1 && Level <= GetLevel())
        CarryToParent(Level);
}

// The events of one change fire from the inner level outwards.
void TProgress::CarryToParent(std::uint32_t Level)
{
    PALVORO_ASSERT(Level>1);
    const TLevelInfo& level = LevelEntry(Level);
    auto parent = static_cast<std::uint8_t>(
        static_cast<unsigned>(level.MBase + RoundHalfUp(level.MPercent * level.MShare * 0.01)));
    // The parent shows 100 only when the level really is complete.
    if (parent == 100 && level.MPercent < 100)
        parent = 99;
    SetLevelProgress(parent, Level - 1);
}

void TProgress::End(std::uint32_t Level)
{
    RequireInProgress();
    if (Level == 0 || Level > GetLevel())
        InvalidOp("'Level' is out of bounds");
    if (Level > 1) {
        const TLevelInfo& level = LevelEntry(Level);
        const unsigned credit = static_cast<unsigned>(level.MBase) + level.MShare;
        if (credit > 100)
            InvalidOp("'Progress' out of bounds");
        SetLevelProgress(static_cast<std::uint8_t>(credit), Level - 1);
    }
    // The staging entry goes first, then the entries of the levels inside Level; while the event
    // of a level runs, GetLevel already answers the level around it.
    while (MLevels.size() > Level) {
        const auto closed = static_cast<std::uint32_t>(MLevels.size() - 1);
        MLevels.pop_back();
        OnLevelEnd.LevelChanged(this, closed);
    }
    MLevels.back() = TLevelInfo();
    if (Level == 1 && !MTitleNotified) {
        MTitleNotified = true;
        OnTitleChanged.TitleChanged(this);
    }
    // The parent continues its own countdown where it left it.
    if (IsInProgress())
        MCountdown = LevelEntry(GetLevel()).MSavedCountdown;
}

void TProgress::EndAll()
{
    if (IsInProgress())
        End(1);
}

} // namespace Progress
