#pragma once
// Progress of a long operation built of nested sub-operations: one percentage (0 to 100) per
// open level, a deeper level mapped into a share of its parent reserved for it, so the outermost
// level always tells the progress of the whole. Every change is published through events.
#include <cstdint>
#include <string>
#include <vector>

#include "core/Events.h"
#include "core/Exceptions.h"
#include "core/Memory.h"

namespace Progress {

PALVORO_DECLARE_EXCEPTION(EProgressError);

class TProgress;

class ALevelChangedEvent : public Events::AEvent {
public:
    virtual void LevelChanged(TProgress* Sender, std::uint32_t Level) = 0;
};

class ATitleChangedEvent : public Events::AEvent {
public:
    virtual void TitleChanged(TProgress* Sender) = 0;
};

class TLevelChangedEventMultiHandler : public Events::TEventMultiHandler<ALevelChangedEvent> {
public:
    void LevelChanged(TProgress* Sender, std::uint32_t Level);
};

class TTitleChangedEventMultiHandler : public Events::TEventMultiHandler<ATitleChangedEvent> {
public:
    void TitleChanged(TProgress* Sender);
};

class TProgress {
public:
    // One entry of the level stack.
    struct TLevelInfo {
        std::uint8_t MShare = 0;       // part of the parent's range that this level covers
        std::uint8_t MPartOfTotal = 0; // part of this level's range that its own steps drive
        std::uint8_t MUnreserved = 0;  // part of this level's range not yet reserved for sub-levels
        bool MSubReserved = false;     // staging entry: a share is reserved for the next level
        std::uint32_t MCount = 0;
        std::uint32_t MDone = 0;
        std::uint32_t MInterval = 0;       // steps between two real updates
        std::uint32_t MSavedCountdown = 0; // restored when the level below this one closes
        std::uint8_t MBase = 0;            // parent's percentage when this level opened
        std::uint8_t MPercent = 0;
    };

    TProgress();
    TProgress(const TProgress&) = delete;
    TProgress& operator=(const TProgress&) = delete;
    virtual ~TProgress();

    TLevelChangedEventMultiHandler OnLevelBegin;
    TLevelChangedEventMultiHandler OnLevelEnd;
    TLevelChangedEventMultiHandler OnProgressChanged;
    TTitleChangedEventMultiHandler OnTitleChanged;

    std::uint32_t GetLevel() const { return static_cast<std::uint32_t>(MLevels.size() - 1); }
    bool IsInProgress() const { return GetLevel() > 0; }
    // PartOfTotal minus the percentage of the innermost level, wrapping below 0; 0 with no level open.
    std::uint8_t TotalRemainingProgress() const;

    // The open level Level (1 is the outermost).
    const TLevelInfo& GetLevelInfo(std::uint32_t Level) const;
    std::uint8_t GetLevelProgress(std::uint32_t Level) const { return GetLevelInfo(Level).MPercent; }
    std::uint32_t GetCountdown() const { return MCountdown; }

    const std::string& GetTitle() const { return MTitle; }
    const std::string& GetDescription() const { return MDescription; }
    const std::string& GetCaption() const { return MCaption; }
    bool IsTitleNotified() const { return MTitleNotified; }
    // Cleared, the next close of level 1 fires OnTitleChanged once.
    void SetTitleNotified(bool Notified) { MTitleNotified = Notified; }

    // Opens a level whose steps drive all of its range; returns its number.
    std::uint32_t Begin(std::uint32_t Count) { return BeginPart(Count, 100); }
    // Opens a level whose steps drive PartOfTotal percent of its range; returns its number.
    std::uint32_t BeginPart(std::uint32_t Count, std::uint8_t PartOfTotal);

    // One step at almost no cost: only one step per interval does the real update.
    void Step()
    {
        if (MCountdown > 1)
            --MCountdown;
        else
            Step(1);
    }
    void Step(std::uint32_t Steps);

    // Reserves Part percent of the innermost level's range for the next level opened.
    void SetSubProgress(std::uint8_t Part);
    void SetLevelProgress(std::uint8_t Progress, std::uint32_t Level);

    // Closes the innermost level.
    void End() { End(GetLevel()); }
    // Closes Level and every level inside it.
    void End(std::uint32_t Level);
    void EndAll();

private:
    [[noreturn]] virtual void InvalidOp(const std::string& Message) const;

    void RequireInProgress() const;
    TLevelInfo& LevelEntry(std::uint32_t Level) { return MLevels[Level - 1]; }
    TLevelInfo& Staging() { return MLevels.back(); }
    void UpdateInterval();
    void CarryToParent(std::uint32_t Level);

    // Entry k-1 is open level k; the last entry collects the settings of the next level.
    std::vector<TLevelInfo> MLevels;
    std::uint32_t MCountdown = 0;
    std::string MTitle = "Please wait...";
    std::string MDescription;
    std::string MCaption = "Working";
    bool MTitleNotified = true;
};

using TSharedProgress = Memory::TShared<TProgress>;

// A level opened for the scope, ended however the scope leaves, with every level inside it that
// is still open. An event that raises while the level ends is not passed on: a scope may be left
// by an exception already.
class TLevelGuard {
public:
    // A level whose steps drive PartOfTotal percent of its range, the rest left to its sub-levels.
    TLevelGuard(TProgress& Progress, std::uint32_t Steps, std::uint8_t PartOfTotal = 100)
        : MProgress(Progress), MLevel(Progress.BeginPart(Steps, PartOfTotal))
    {
    }
    TLevelGuard(const TLevelGuard&) = delete;
    TLevelGuard& operator=(const TLevelGuard&) = delete;
    ~TLevelGuard()
    {
        try {
            if (MProgress.GetLevel() >= MLevel)
                MProgress.End(MLevel);
        } catch (...) {
        }
    }

private:
    TProgress& MProgress;
    std::uint32_t MLevel;
};

} // namespace Progress
