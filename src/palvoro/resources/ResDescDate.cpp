/*
 * Holds dates with an optional time of day, and builds lists, ranges and lists of ranges from
 * them. Each public class owns one implementation object and copies its content, so values put in
 * or handed out are independent of the stored ones. Whether anything has content is decided from
 * the bottom up: period lists ask their ranges, ranges and date lists ask their dates, and a date
 * asks for its year.
 */
#include "palvoro/resources/ResDescDate.h"

#include <vector>

#include "core/Assert.h"

namespace PalvoroImpl {

class TDateImpl {
public:
    Utils::TDate MDate;
    // Hours and minutes are either both -1, meaning no time, or both in range; SetTime changes
    // them together to keep it so.
    int MHours = -1;
    int MMinutes = -1;
};

class TDateListImpl {
public:
    std::vector<Palvoro::TDate> MDates;
};

// The members are handles that copy deeply, so the implicit copy of this class is deep too. A new
// range starts with two unset dates.
class TDateRangeImpl {
public:
    Palvoro::TDate MStart;
    Palvoro::TDate MEnd;
};

class TDatePeriodsImpl {
public:
    std::vector<Palvoro::TDateRange> MRanges;
};

} // namespace PalvoroImpl

namespace Palvoro {

using namespace PalvoroImpl;

// The four handles copy deeply and share one shape.
#define PALVORO_DEEP_HANDLE(Class)                                                       \
    Class::Class() : MImpl(std::make_unique<Class##Impl>()) {}                           \
    Class::Class(const Class& Other) : MImpl(std::make_unique<Class##Impl>(*Other.MImpl)) {} \
    Class& Class::operator=(const Class& Other)                                          \
    {                                                                                    \
        if (this != &Other)                                                              \
            *MImpl = *Other.MImpl;                                                       \
        return *this;                                                                    \
    }                                                                                    \
    Class::~Class() = default;

// These expansions must follow the implementation classes, since creating, copying and destroying
// them needs the complete types. Because copy operations are declared, no implicit moves exist:
// moving a handle copies it and MImpl is never left null.
PALVORO_DEEP_HANDLE(TDate)
PALVORO_DEEP_HANDLE(TDateList)
PALVORO_DEEP_HANDLE(TDateRange)
PALVORO_DEEP_HANDLE(TDatePeriods)

#undef PALVORO_DEEP_HANDLE

void TDate::SetDate(const Utils::TDate& Date)
{
    MImpl->MDate = Date;
}

void TDate::SetTime(int Hours, int Minutes)
{
    // Tested before the range checks, which -1 would fail. SetTime(-1, 30) therefore clears both
    // parts instead of keeping the 30 minutes.
    if (Hours == -1 || Minutes == -1) {
        MImpl->MHours = -1;
        MImpl->MMinutes = -1;
        return;
    }
    PALVORO_ASSERT(Hours>=0);
    PALVORO_ASSERT(Hours<=23);
    PALVORO_ASSERT(Minutes>=0);
    PALVORO_ASSERT(Minutes<=59);
    MImpl->MHours = Hours;
    MImpl->MMinutes = Minutes;
}

bool TDate::IsSet() const
{
    // A date that was given only a time, such as 10:30, still counts as unset.
    return MImpl->MDate.HasYear();
}

Utils::TDate TDate::GetDate() const
{
    return MImpl->MDate;
}

int TDate::GetHours() const
{
    return MImpl->MHours;
}

int TDate::GetMinutes() const
{
    return MImpl->MMinutes;
}

void TDateList::Add(const TDate& Date)
{
    MImpl->MDates.push_back(Date);
}

// Unset dates are stored and counted as well, so a list of two unset dates has Count 2 and yet no
// content.
bool TDateList::HasContent() const
{
    for (const auto& date : MImpl->MDates)
        if (date.IsSet())
            return true;
    return false;
}

int TDateList::Count() const
{
    return static_cast<int>(MImpl->MDates.size());
}

TDate TDateList::Get(int Index) const
{
    PALVORO_ASSERT(Index>=0);
    PALVORO_ASSERT(Index<Count());
    // Returns a copy; changing it leaves the stored date as it was.
    return MImpl->MDates[static_cast<std::size_t>(Index)];
}

void TDateRange::SetStartDate(const TDate& Date)
{
    MImpl->MStart = Date;
}

void TDateRange::SetEndDate(const TDate& Date)
{
    MImpl->MEnd = Date;
}

bool TDateRange::HasContent() const
{
    // One set end is enough, so an open range with only a start has content.
    return MImpl->MStart.IsSet() || MImpl->MEnd.IsSet();
}

TDate TDateRange::GetStartDate() const
{
    return MImpl->MStart;
}

TDate TDateRange::GetEndDate() const
{
    return MImpl->MEnd;
}

void TDatePeriods::Add(const TDateRange& Range)
{
    MImpl->MRanges.push_back(Range);
}

bool TDatePeriods::HasContent() const
{
    // Ranges without a set date are kept and counted, but do not make the list count as filled.
    for (const auto& range : MImpl->MRanges)
        if (range.HasContent())
            return true;
    return false;
}

int TDatePeriods::Count() const
{
    return static_cast<int>(MImpl->MRanges.size());
}

TDateRange TDatePeriods::Get(int Index) const
{
    // Valid indexes run from 0 to Count() - 1, so an empty list has none.
    PALVORO_ASSERT(Index>=0);
    PALVORO_ASSERT(Index<Count());
    return MImpl->MRanges[static_cast<std::size_t>(Index)];
}

} // namespace Palvoro
