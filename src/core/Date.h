#pragma once
// Calendar dates that may be partial (a year alone, a year and month, or a full date), and
// the date conversions the export formats need.
#include <cstdint>
#include <memory>
#include <string>

namespace Utils {

class TDate {
public:
    // Three numbers held in place: exports read and copy a date per case.
    TDate() = default;
    TDate(const TDate& Other) = default;
    TDate& operator=(const TDate& Other) = default;
    ~TDate() = default;

    // The setters' preconditions are internal errors: callers with dates from files test
    // the parts with IsLegalDate and the year range first.
    void Set(std::int32_t Year, std::int32_t Month, std::int32_t Day);
    std::int32_t SetYear(std::int32_t Year);
    std::int32_t SetMonth(std::int32_t Month);
    std::int32_t SetDay(std::int32_t Day);

    bool HasYear() const { return MYear != -1; }
    bool HasMonth() const { return MMonth != -1; }
    bool HasDay() const { return MDay != -1; }

    // -1 when the part is unset.
    std::int32_t GetYear() const { return MYear; }
    std::int32_t GetMonth() const { return MMonth; }
    std::int32_t GetDay() const { return MDay; }

    // "2009", "2009-03" or "2009-03-05"; "" when unset.
    std::string ToString() const;

    static std::int32_t GetMinYear();
    static std::int32_t GetMaxYear();
    static bool IsLegalDate(std::int32_t Year, std::int32_t Month, std::int32_t Day);
    static TDate Today();

    // Compared part by part, year first, an unset part counting as -1: so a year alone sorts
    // before every date with a month in that year.
    bool operator==(const TDate& Other) const;
    bool operator!=(const TDate& Other) const;
    bool operator<(const TDate& Other) const;
    bool operator>(const TDate& Other) const;
    bool operator<=(const TDate& Other) const;
    bool operator>=(const TDate& Other) const;

private:
    // -1 for an unset part.
    std::int32_t MYear = -1;
    std::int32_t MMonth = -1;
    std::int32_t MDay = -1;
};

} // namespace Utils

namespace TypeConversion {

bool IsLeapYear(std::int32_t Year);

std::int32_t JulianDayNumber(std::int32_t Year, std::int32_t Month, std::int32_t Day);

// False when the date has no year; a missing month or day counts as 1.
bool DateToDayNumber(const Utils::TDate& Date, double& DayNumber);

// 1 for January 1.
std::int32_t DayOfYear(std::int32_t Year, std::int32_t Month, std::int32_t Day);

// Days since 14 October 1582, which is day 0.
std::int32_t DaysSinceOrigin(std::int32_t Year, std::int32_t DayOfYear);

// Seconds since 14 October 1582 to midnight at the start of the date's day, as the SPSS
// system file counts them; a missing month or day counts as 1. The date must have a year.
double DateToSeconds(const Utils::TDate& Date);

// True when Text is an eight-character date YYYYMMDD that forms a legal date; otherwise
// false and Date stays as it was.
bool StringToDate(const std::string& Text, Utils::TDate& Date);

// 0 to 32767; seeded from the clock on the first call.
std::int32_t Random();

} // namespace TypeConversion
