#pragma once
// The time spans of a summary data description (its time periods and its collection dates):
// each a start date, an end date, either of them partial or unset, and a cycle text in every
// study language. Spans come only from the study file; the list changes only by assignment.
#include <memory>
#include <string>

#include "core/Date.h"

namespace PalvoroImpl {
class TTimeSpansImpl;
}

namespace Palvoro {

class TTimeSpans {
public:
    // The owner's way of creating its list.
    explicit TTimeSpans(std::unique_ptr<PalvoroImpl::TTimeSpansImpl> Impl);
    // A free-standing, empty list in the default language.
    TTimeSpans();
    // A free-standing copy that keeps reading in the language Other had when it was copied.
    TTimeSpans(const TTimeSpans& Other);
    // Replaces every span and reports a change to this list's owner, also for an equal list.
    TTimeSpans& operator=(const TTimeSpans& Other);
    ~TTimeSpans();

    bool HasContent() const;
    int Count() const;
    Utils::TDate GetStart(int Index) const;
    Utils::TDate GetEnd(int Index) const;
    // In the active language, line breaks turned into blanks.
    std::string GetCycle(int Index) const;

    PalvoroImpl::TTimeSpansImpl* GetImpl() { return MImpl.get(); }
    const PalvoroImpl::TTimeSpansImpl* GetImpl() const { return MImpl.get(); }

private:
    std::unique_ptr<PalvoroImpl::TTimeSpansImpl> MImpl;
};

} // namespace Palvoro
