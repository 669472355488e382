#pragma once
// The dates of resource descriptions: a calendar date (year, year and month, or a full date) with
// an optional time of day, lists of dates, ranges and lists of ranges. Not multilingual; all copy
// deeply.
#include <memory>

#include "core/Date.h"

namespace PalvoroImpl {
class TDateImpl;
class TDateListImpl;
class TDateRangeImpl;
class TDatePeriodsImpl;
}

namespace Palvoro {

class TDate {
public:
    TDate();
    TDate(const TDate& Other);
    TDate& operator=(const TDate& Other);
    ~TDate();

    // The time of day stays as it was.
    void SetDate(const Utils::TDate& Date);
    // -1 in either removes the time; otherwise 0..23 and 0..59 are preconditions.
    void SetTime(int Hours, int Minutes);
    // A date is set when it has a year; the time does not count.
    bool IsSet() const;
    Utils::TDate GetDate() const;
    int GetHours() const;
    int GetMinutes() const;

private:
    std::unique_ptr<PalvoroImpl::TDateImpl> MImpl;
};

class TDateList {
public:
    TDateList();
    TDateList(const TDateList& Other);
    TDateList& operator=(const TDateList& Other);
    ~TDateList();

    void Add(const TDate& Date);
    // True when some date is set.
    bool HasContent() const;
    int Count() const;
    TDate Get(int Index) const;

private:
    std::unique_ptr<PalvoroImpl::TDateListImpl> MImpl;
};

// Nothing relates start and end: either may be unset, the end may lie before the start.
class TDateRange {
public:
    TDateRange();
    TDateRange(const TDateRange& Other);
    TDateRange& operator=(const TDateRange& Other);
    ~TDateRange();

    void SetStartDate(const TDate& Date);
    void SetEndDate(const TDate& Date);
    bool HasContent() const;
    TDate GetStartDate() const;
    TDate GetEndDate() const;

private:
    std::unique_ptr<PalvoroImpl::TDateRangeImpl> MImpl;
};

class TDatePeriods {
public:
    TDatePeriods();
    TDatePeriods(const TDatePeriods& Other);
    TDatePeriods& operator=(const TDatePeriods& Other);
    ~TDatePeriods();

    void Add(const TDateRange& Range);
    // True when some range has content.
    bool HasContent() const;
    int Count() const;
    TDateRange Get(int Index) const;

private:
    std::unique_ptr<PalvoroImpl::TDatePeriodsImpl> MImpl;
};

} // namespace Palvoro
