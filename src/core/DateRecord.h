#pragma once
// The packed date record that study files and statistics datasets both store per case: day and
// month one byte each, then the year as two bytes little-endian; 255, 255 and 65535 mark an unset
// part. Columns of these records are copied in bulk, so the checks here are inline and branch
// only on the bytes.
#include <cstdint>

#include "core/Date.h"

namespace Utils {

constexpr std::int32_t DateRecordBytes = 4;

// True when Record holds a date exactly as a TDate is written: the empty date, a year, a year and
// month, or a legal full date, with every part after an unset one unset too. A record that is
// not may still decode (a stray day after an unset month), or be damaged.
inline bool IsCanonicalDateRecord(const std::uint8_t* Record)
{
    const std::int32_t day = Record[0];
    const std::int32_t month = Record[1];
    const std::int32_t year = Record[2] | (Record[3] << 8);
    if (year == 65535)
        return month == 255 && day == 255;
    // TDate::GetMinYear() and GetMaxYear(), which are not inline.
    if (year < 1601 || year > 9999)
        return false;
    if (month == 255 || day == 255)
        return day == 255 && (month == 255 || (month >= 1 && month <= 12));
    if (month < 1 || month > 12 || day < 1)
        return false;
    // Days of each month in a common year; February gains one in a leap year.
    constexpr std::uint8_t lengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (day <= lengths[month - 1])
        return true;
    return month == 2 && day == 29 && year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

// The record of Date.
inline void EncodeDateRecord(const TDate& Date, std::uint8_t* Record)
{
    const std::int32_t year = Date.GetYear();
    Record[0] = static_cast<std::uint8_t>(Date.GetDay() < 0 ? 255 : Date.GetDay());
    Record[1] = static_cast<std::uint8_t>(Date.GetMonth() < 0 ? 255 : Date.GetMonth());
    Record[2] = static_cast<std::uint8_t>(year < 0 ? 255 : year & 0xFF);
    Record[3] = static_cast<std::uint8_t>(year < 0 ? 255 : year >> 8);
}

} // namespace Utils
