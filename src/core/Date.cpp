/*
 * Checks and stores dates that may lack a day or a month, and converts them to text, day counts
 * and seconds. Parts are filled from the year downwards, and a setter whose precondition fails
 * ends in the internal error handler, which is why StringToDate tests its parts before calling
 * Set. DateToSeconds combines DayOfYear with DaysSinceOrigin, while DateToDayNumber uses the
 * Julian day number; the two counts start from different origins and must not be mixed.
 */
#include "core/Date.h"

#include <ctime>
#include <random>
#include <tuple>

#include "core/Assert.h"
#include "core/ToString.h"
#include "core/TypeConversion.h"

namespace Utils {

namespace {

std::string Number(std::int32_t Value)
{
    return TypeConversion::ToString(Value);
}

std::string IllegalDateText(std::int32_t Year, std::int32_t Month, std::int32_t Day)
{
    return "Illegal date " + Number(Year) + "-" + Number(Month) + "-" + Number(Day) + ".";
}

// At least two digits, appended in place: dates are written once per case in exports.
void AppendTwoDigits(std::string& Text, std::int32_t Value)
{
    // The usual case writes both digits straight into Text without a temporary string.
    if (Value >= 0 && Value < 100) {
        Text += static_cast<char>('0' + Value / 10);
        Text += static_cast<char>('0' + Value % 10);
    } else {
        Text += (Value < 10 ? "0" : "") + Number(Value);
    }
}

} // namespace

// Every check runs before anything is stored, so a date never holds an illegal state.
void TDate::Set(std::int32_t Year, std::int32_t Month, std::int32_t Day)
{
    // The macro evaluates its message only when the test fails, so legal dates cost no string
    // building. The single parts are tested before the whole date so that the report names the
    // part that is out of bounds.
    PALVORO_INVARIANT(Year>=TDate::GetMinYear()&&Year<=TDate::GetMaxYear(),
                      "Year(" + Number(Year) + ") is out of bounds.", "TDateImpl::Set");
    PALVORO_INVARIANT(Month>=1&&Month<=12, "Month(" + Number(Month) + ") is out of bounds.",
                      "TDateImpl::Set");
    PALVORO_INVARIANT(Day>=1, "Day(" + Number(Day) + ") is out of bounds.", "TDateImpl::Set");
    PALVORO_INVARIANT(IsLegalDate(Year,Month,Day), IllegalDateText(Year, Month, Day), "TDateImpl::Set");
    MYear = Year;
    MMonth = Month;
    MDay = Day;
}

std::int32_t TDate::SetYear(std::int32_t Year)
{
    PALVORO_INVARIANT(Year>=TDate::GetMinYear()&&Year<=TDate::GetMaxYear(),
                      "Year(" + Number(Year) + ") is out of bounds.", "TDateImpl::SetYear");
    // Without a day there is nothing the new year could make illegal. With 2008-02-29 held,
    // changing the year to 2009 fails here, because that February has 28 days.
    if (HasDay())
        PALVORO_INVARIANT(IsLegalDate(Year,MMonth,MDay), IllegalDateText(Year, MMonth, MDay),
                          "TDateImpl::SetYear");
    MYear = Year;
    return Year;
}

std::int32_t TDate::SetMonth(std::int32_t Month)
{
    PALVORO_INVARIANT(HasYear(), "Cannot set month when has no year.", "TDateImpl::SetMonth");
    PALVORO_INVARIANT(Month>=1&&Month<=12, "Month(" + Number(Month) + ") is out of bounds.",
                      "TDateImpl::SetMonth");
    // The held day must fit the new month: 2009-01-31 cannot become April this way, even if the
    // day is to be changed next. Set replaces all three parts together and has no such
    // intermediate state.
    if (HasDay())
        PALVORO_INVARIANT(IsLegalDate(MYear,Month,MDay), IllegalDateText(MYear, Month, MDay),
                          "TDateImpl::SetMonth");
    MMonth = Month;
    return Month;
}

std::int32_t TDate::SetDay(std::int32_t Day)
{
    PALVORO_INVARIANT(HasMonth(), "Cannot set day when has no month.", "TDateImpl::SetDay");
    PALVORO_INVARIANT(Day>=1, "Day(" + Number(Day) + ") is out of bounds.", "TDateImpl::SetDay");
    PALVORO_INVARIANT(IsLegalDate(MYear,MMonth,Day), IllegalDateText(MYear, MMonth, Day),
                      "TDateImpl::SetDay");
    MDay = Day;
    return Day;
}

std::string TDate::ToString() const
{
    std::string text;
    if (HasYear())
        text = Number(GetYear());
    if (HasMonth()) {
        if (HasYear())
            text += '-';
        AppendTwoDigits(text, GetMonth());
        if (HasDay()) {
            text += '-';
            AppendTwoDigits(text, GetDay());
        }
    }
    return text;
}

std::int32_t TDate::GetMinYear() { return 1601; }
std::int32_t TDate::GetMaxYear() { return 9999; }

bool TDate::IsLegalDate(std::int32_t Year, std::int32_t Month, std::int32_t Day)
{
    static constexpr std::int32_t Lengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Month has to be known to lie in 1 to 12 before it indexes Lengths below.
    if (Year < GetMinYear() || Year > GetMaxYear() || Month < 1 || Month > 12 || Day < 1)
        return false;
    const std::int32_t length = Lengths[Month - 1] + (Month == 2 && TypeConversion::IsLeapYear(Year) ? 1 : 0);
    return Day <= length;
}

TDate TDate::Today()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    const bool converted = localtime_r(&now, &local) != nullptr;
    PALVORO_ASSERT(converted);
    TDate today;
    // The C library counts years from 1900 and months from 0, so 109 and 2 stand for March 2009.
    today.Set(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
    return today;
}

bool TDate::operator==(const TDate& Other) const { return std::tie(MYear, MMonth, MDay) == std::tie(Other.MYear, Other.MMonth, Other.MDay); }
bool TDate::operator!=(const TDate& Other) const { return !(*this == Other); }
bool TDate::operator<(const TDate& Other) const { return std::tie(MYear, MMonth, MDay) < std::tie(Other.MYear, Other.MMonth, Other.MDay); }
bool TDate::operator>(const TDate& Other) const { return !(*this < Other) && !(*this == Other); }
bool TDate::operator<=(const TDate& Other) const { return !(*this > Other); }
bool TDate::operator>=(const TDate& Other) const { return !(*this < Other); }

} // namespace Utils

namespace TypeConversion {

bool IsLeapYear(std::int32_t Year)
{
    // Century years are leap years only when divisible by 400: 2000 is one, 1900 is not.
    return Year % 4 == 0 && !(Year % 100 == 0 && Year % 400 != 0);
}

std::int32_t JulianDayNumber(std::int32_t Year, std::int32_t Month, std::int32_t Day)
{
    // Fliegel and Van Flandern; 64-bit so that no argument can overflow.
    const std::int64_t y = Year, m = Month, d = Day;
    // Integer division truncates toward zero, giving -1 for January and February and 0 from March
    // on. The first two months thus count toward the previous year, which puts the leap day at the
    // end of the counted year. For 2000-01-01 the whole formula yields 2451545.
    const std::int64_t a = (m - 14) / 12;
    return static_cast<std::int32_t>(d - 32075 + 1461 * (y + 4800 + a) / 4 + 367 * (m - 2 - 12 * a) / 12 -
                                     3 * ((y + 4900 + a) / 100) / 4);
}

bool DateToDayNumber(const Utils::TDate& Date, double& DayNumber)
{
    // DayNumber keeps its old value when the result is false.
    if (!Date.HasYear())
        return false;
    DayNumber = JulianDayNumber(Date.GetYear(), Date.HasMonth() ? Date.GetMonth() : 1,
                                Date.HasDay() ? Date.GetDay() : 1);
    return true;
}

std::int32_t DayOfYear(std::int32_t Year, std::int32_t Month, std::int32_t Day)
{
    // Counts as if February had 30 days: the month term is 0 for January, 31 for February and 61
    // for March. Dates after February are then corrected by 1 in a leap year and by 2 otherwise,
    // so 1 March gives 62 and ends as day 61 or 60.
    const std::int64_t c = std::int64_t{Day} + (3055 * std::int64_t{Month} + 6110) / 100 - 91;
    const bool leap = IsLeapYear(Year);
    if (c > (leap ? 60 : 59))
        return static_cast<std::int32_t>(c - (leap ? 1 : 2));
    return static_cast<std::int32_t>(c);
}

std::int32_t DaysSinceOrigin(std::int32_t Year, std::int32_t DayOfYear)
{
    const std::int64_t y = Year;
    // The first quotient counts 365.25 days for each year after 1201, and the next two correct for
    // century years. A leap day enters these terms only from the following year, since DayOfYear
    // already includes it in its own year. For 1582 and day 287 the sum is 287 + 139160 + 0 - 3 -
    // 139444 = 0, the origin.
    return static_cast<std::int32_t>(DayOfYear + (36525 * y - 43866525) / 100 + (y - 1201) / 400 -
                                     (y - 1201) / 100 - 139444);
}

double DateToSeconds(const Utils::TDate& Date)
{
    PALVORO_ASSERT(Date.HasYear());
    const std::int32_t year = Date.GetYear();
    const std::int32_t day = DayOfYear(year, Date.HasMonth() ? Date.GetMonth() : 1, Date.HasDay() ? Date.GetDay() : 1);
    // The day count becomes a double before the multiplication because the seconds outgrow 32
    // bits: 2000-01-01 is day 152385, or 13166064000 seconds.
    return static_cast<double>(DaysSinceOrigin(year, day)) * 86400.0;
}

bool StringToDate(const std::string& Text, Utils::TDate& Date)
{
    // The exact length keeps the substr positions below inside the text; "20090305" splits into
    // "2009", "03" and "05".
    if (Text.size() != 8)
        return false;
    std::int32_t year = 0, month = 0, day = 0;
    if (!TryFromString(Text.substr(0, 4), year) || !TryFromString(Text.substr(4, 2), month) ||
        !TryFromString(Text.substr(6, 2), day))
        return false;
    // Digits from a file that form no date are bad input, not broken program logic.
    if (!Utils::TDate::IsLegalDate(year, month, day))
        return false;
    Date.Set(year, month, day);
    return true;
}

std::int32_t Random()
{
    // Seeded on the first call only; the top 15 of the engine's 32 bits give 0 to 32767.
    static std::mt19937 engine(static_cast<std::mt19937::result_type>(std::time(nullptr)));
    return static_cast<std::int32_t>(engine() >> 17);
}

} // namespace TypeConversion
