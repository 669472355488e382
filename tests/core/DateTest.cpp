/*
 * Exercises TDate and the conversions around it: day numbers, seconds since an origin, eight-digit
 * text, and a random number. Dates may be partial, so many tests build theirs with Make, which
 * hands only the given parts to the setters. Refused changes run inside the InternalErrorCatcher
 * helpers, which return the report as text to compare. Each row of a case table is named through
 * SCOPED_TRACE, so a failure shows which row broke.
 */
#include <gtest/gtest.h>

#include <ctime>
#include <functional>
#include <set>
#include <sstream>
#include <vector>
#include <string>

#include "core/Date.h"
#include "tests/core/InternalErrorCatcher.h"

using namespace TypeConversion;
using Utils::TDate;

namespace {

// -1 stands for a part to leave out, the same value the getters return for an unset part. The
// order of the calls matters: SetMonth refuses a date without a year and SetDay one without a
// month. Make(2009, 3) gives 2009-03, while a day given without a month ends in an internal error.
TDate Make(std::int32_t Year, std::int32_t Month = -1, std::int32_t Day = -1)
{
    TDate date;
    if (Year != -1)
        date.SetYear(Year);
    if (Month != -1)
        date.SetMonth(Month);
    if (Day != -1)
        date.SetDay(Day);
    return date;
}

// getline drops the line breaks and yields no extra empty line after a final one, so a text of
// three lines gives three entries whether or not it ends in a line break.
std::vector<std::string> SplitLines(const std::string& Text)
{
    std::vector<std::string> lines;
    std::istringstream stream(Text);
    for (std::string line; std::getline(stream, line);)
        lines.push_back(line);
    return lines;
}

} // namespace

TEST(Date, UnsetDate)
{
    const TDate date;
    EXPECT_EQ(date.ToString(), "");
    EXPECT_FALSE(date.HasYear());
    EXPECT_FALSE(date.HasMonth());
    EXPECT_FALSE(date.HasDay());
    EXPECT_EQ(date.GetYear(), -1);
    EXPECT_EQ(date.GetMonth(), -1);
    EXPECT_EQ(date.GetDay(), -1);
}

TEST(Date, PartsAndText)
{
    TDate full;
    full.Set(2009, 3, 5);
    EXPECT_EQ(full.ToString(), "2009-03-05");
    EXPECT_EQ(full.GetYear(), 2009);
    EXPECT_EQ(full.GetMonth(), 3);
    EXPECT_EQ(full.GetDay(), 5);

    TDate partial;
    EXPECT_EQ(partial.SetYear(2009), 2009);
    EXPECT_EQ(partial.ToString(), "2009");
    EXPECT_EQ(partial.SetMonth(11), 11);
    EXPECT_EQ(partial.ToString(), "2009-11");
    EXPECT_FALSE(partial.HasDay());
    EXPECT_EQ(partial.SetDay(30), 30);
    EXPECT_EQ(partial.ToString(), "2009-11-30");

    // A later year or month is tested against the day that stays, and kept when legal.
    partial.SetMonth(12);
    // The date is 2009-12-30 by now; 1601 is the lowest legal year, and month and day stay as they
    // are.
    partial.SetYear(1601);
    EXPECT_EQ(partial.ToString(), "1601-12-30");
    EXPECT_EQ(Make(9999, 1, 1).ToString(), "9999-01-01");
}

TEST(Date, CopiesAreIndependent)
{
    TDate original = Make(2008, 2, 29);
    TDate copy(original);
    TDate assigned;
    assigned = original;
    // Changing the original only after both copies exist shows whether they share anything with
    // it: shared parts would make them read 2008-02-01.
    original.SetDay(1);
    EXPECT_EQ(copy.ToString(), "2008-02-29");
    EXPECT_EQ(assigned.ToString(), "2008-02-29");
    // Self-assignment must keep the value; an operator that cleared its own parts before copying
    // would end with an empty date.
    assigned = assigned;
    EXPECT_EQ(assigned.ToString(), "2008-02-29");
    // Assigning an unset date is the way to clear parts again.
    assigned = TDate();
    EXPECT_EQ(assigned.ToString(), "");
}

TEST(Date, IsLegalDate)
{
    // The February rows cover the century rule: 1900 divides by 100 but not by 400 and has no
    // 29th, 2000 divides by 400 and has one. The last row shows that -1 is refused here, not
    // treated as an absent part.
    const struct {
        std::int32_t Year, Month, Day;
        bool Legal;
    } cases[] = {
        {2000, 2, 29, true},  {1900, 2, 29, false}, {2009, 2, 29, false}, {2008, 2, 29, true},
        {2009, 4, 31, false}, {2009, 4, 30, true},  {2009, 12, 31, true}, {2009, 1, 32, false},
        {1600, 1, 1, false},  {1601, 1, 1, true},   {9999, 12, 31, true}, {10000, 1, 1, false},
        {2009, 0, 1, false},  {2009, 13, 1, false}, {2009, 1, 0, false},  {2009, -1, -1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.Year) + "-" + std::to_string(c.Month) + "-" + std::to_string(c.Day));
        EXPECT_EQ(TDate::IsLegalDate(c.Year, c.Month, c.Day), c.Legal);
    }
    EXPECT_EQ(TDate::GetMinYear(), 1601);
    EXPECT_EQ(TDate::GetMaxYear(), 9999);
}

TEST(Date, SetterPreconditionsAreInternalErrors)
{
    // Test is the failed condition as the report spells it, without spaces, and Function is the
    // setter that raised it. Some rows fail only because of parts already stored: 2008-02-29
    // cannot move to 2009, which has no February 29.
    const struct {
        const char* Name;
        TDate Start;
        std::function<void(TDate&)> Change;
        const char* Test;
        const char* Message;
        const char* Function;
    } cases[] = {
        {"year low", TDate(), [](TDate& d) { d.Set(1600, 1, 1); },
         "Year>=TDate::GetMinYear()&&Year<=TDate::GetMaxYear()", "Year(1600) is out of bounds.", "TDateImpl::Set"},
        {"month", TDate(), [](TDate& d) { d.Set(2009, 13, 1); }, "Month>=1&&Month<=12",
         "Month(13) is out of bounds.", "TDateImpl::Set"},
        {"day", TDate(), [](TDate& d) { d.Set(2009, 1, 0); }, "Day>=1", "Day(0) is out of bounds.",
         "TDateImpl::Set"},
        {"illegal", TDate(), [](TDate& d) { d.Set(2009, 2, 29); }, "IsLegalDate(Year,Month,Day)",
         "Illegal date 2009-2-29.", "TDateImpl::Set"},
        {"year high", Make(2009), [](TDate& d) { d.SetYear(10000); },
         "Year>=TDate::GetMinYear()&&Year<=TDate::GetMaxYear()", "Year(10000) is out of bounds.",
         "TDateImpl::SetYear"},
        {"year keeps leap day", Make(2008, 2, 29), [](TDate& d) { d.SetYear(2009); },
         "IsLegalDate(Year,MMonth,MDay)", "Illegal date 2009-2-29.", "TDateImpl::SetYear"},
        {"month without year", TDate(), [](TDate& d) { d.SetMonth(1); }, "HasYear()",
         "Cannot set month when has no year.", "TDateImpl::SetMonth"},
        {"month zero", Make(2009), [](TDate& d) { d.SetMonth(0); }, "Month>=1&&Month<=12",
         "Month(0) is out of bounds.", "TDateImpl::SetMonth"},
        {"month keeps day", Make(2009, 3, 31), [](TDate& d) { d.SetMonth(4); }, "IsLegalDate(MYear,Month,MDay)",
         "Illegal date 2009-4-31.", "TDateImpl::SetMonth"},
        {"day without month", Make(2009), [](TDate& d) { d.SetDay(1); }, "HasMonth()",
         "Cannot set day when has no month.", "TDateImpl::SetDay"},
        {"day negative", Make(2009, 1), [](TDate& d) { d.SetDay(-1); }, "Day>=1", "Day(-1) is out of bounds.",
         "TDateImpl::SetDay"},
        {"day too late", Make(2009, 6), [](TDate& d) { d.SetDay(31); }, "IsLegalDate(MYear,MMonth,Day)",
         "Illegal date 2009-6-31.", "TDateImpl::SetDay"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TDate date = c.Start;
        const auto lines = SplitLines(Testing::InternalErrorReport([&] { c.Change(date); }));
        // The lines below index three entries, so the test has to stop here when there are fewer.
        ASSERT_EQ(lines.size(), 3u);
        EXPECT_EQ(lines[0], std::string("Invariant test failed: ") + c.Test);
        EXPECT_EQ(lines[1], c.Message);
        // rfind with position 0 can match only at the start, which makes this a prefix test. The
        // line number that follows is left open, so edits that move lines in Date.cpp do not break
        // it.
        EXPECT_EQ(lines[2].rfind(std::string("Function=") + c.Function + " in file Date.cpp at line ", 0), 0u)
            << lines[2];
        // Nothing is stored by a refused change.
        EXPECT_EQ(date, c.Start);
    }
}

TEST(Date, Comparisons)
{
    // A missing part sorts before any value of that part, which gives 2009 < 2009-01 < 2009-01-01
    // and puts the unset date before 1601. The year still decides first: 2010 is greater than
    // 2009-12-31 although it has no month.
    const struct {
        TDate A, B;
        bool Equal, Less;
    } cases[] = {
        {TDate(), TDate(), true, false},
        {Make(2009), Make(2009, 1, 1), false, true},
        {Make(2009), Make(2009, 1), false, true},
        {Make(2009, 1), Make(2009, 1, 1), false, true},
        {Make(2009, 3, 5), Make(2009, 3, 5), true, false},
        {Make(2009, 3, 5), Make(2009, 3, 6), false, true},
        {Make(2009, 12, 31), Make(2010, 1, 1), false, true},
        {Make(2010), Make(2009, 12, 31), false, false},
        {TDate(), Make(1601), false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("\"" + c.A.ToString() + "\" against \"" + c.B.ToString() + "\"");
        // Exactly one of equal, less and greater holds for a pair, so the two flags of a row fix
        // the result of all six operators.
        const bool greater = !c.Equal && !c.Less;
        EXPECT_EQ(c.A == c.B, c.Equal);
        EXPECT_EQ(c.A != c.B, !c.Equal);
        EXPECT_EQ(c.A < c.B, c.Less);
        EXPECT_EQ(c.A > c.B, greater);
        EXPECT_EQ(c.A <= c.B, !greater);
        EXPECT_EQ(c.A >= c.B, !c.Less);
        // The reverse direction.
        EXPECT_EQ(c.B < c.A, greater);
        EXPECT_EQ(c.B > c.A, c.Less);
    }
}

TEST(Date, Today)
{
    // tm counts years from 1900 and months from 0: for 2009-03-05 it holds 109, 2 and 5.
    auto local = [] {
        const std::time_t now = std::time(nullptr);
        std::tm parts{};
        localtime_r(&now, &parts);
        return Make(parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday);
    };
    // The clock may pass midnight during the test. With the local date read on both sides of the
    // call to Today, one of the two still matches when the day changes in between.
    const TDate before = local();
    const TDate today = TDate::Today();
    const TDate after = local();
    EXPECT_TRUE(today.HasDay());
    EXPECT_TRUE(today == before || today == after) << today.ToString();
}

TEST(DateConversion, LeapYears)
{
    const struct {
        std::int32_t Year;
        bool Leap;
    } cases[] = {{2000, true}, {1900, false}, {2008, true}, {2009, false}, {1600, true}, {2100, false}, {4, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Year);
        EXPECT_EQ(IsLeapYear(c.Year), c.Leap);
    }
}

TEST(DateConversion, DayNumbers)
{
    const struct {
        std::int32_t Year, Month, Day;
        // OfYear counts January 1 as 1, so 2008-03-01 is 31 + 29 + 1 = 61. SinceOrigin is 0 on
        // 1582-10-14 and equals Julian minus 2299160 in each row: 2451545 - 2299160 = 152385 for
        // 2000-01-01.
        std::int32_t Julian, OfYear, SinceOrigin;
    } cases[] = {
        {2000, 1, 1, 2451545, 1, 152385},     {1582, 10, 14, 2299160, 287, 0},     {1582, 10, 15, 2299161, 288, 1},
        {2008, 3, 1, 2454527, 61, 155367},    {2009, 3, 1, 2454892, 60, 155732},   {2008, 12, 31, 2454832, 366, 155672},
        {2009, 12, 31, 2455197, 365, 156037}, {1601, 1, 1, 2305814, 1, 6654},      {9999, 12, 31, 5373484, 365, 3074324},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.Year) + "-" + std::to_string(c.Month) + "-" + std::to_string(c.Day));
        EXPECT_EQ(JulianDayNumber(c.Year, c.Month, c.Day), c.Julian);
        EXPECT_EQ(DayOfYear(c.Year, c.Month, c.Day), c.OfYear);
        EXPECT_EQ(DaysSinceOrigin(c.Year, c.OfYear), c.SinceOrigin);
    }
}

TEST(DateConversion, DayCountsAgreeOnEveryDay)
{
    // Both day counts step by exactly one from each legal day to the next.
    const std::int32_t origin = JulianDayNumber(1582, 10, 14);
    // The day loop ends at the first illegal day, so it runs to 28 in February 2009 and to 29 in
    // February 2008. The years include centuries with a leap day (2000, 2400) and without one
    // (1700, 1900, 2100).
    for (std::int32_t year : {1601, 1700, 1900, 2000, 2008, 2009, 2100, 2400, 9999})
        for (std::int32_t month = 1; month <= 12; ++month)
            for (std::int32_t day = 1; TDate::IsLegalDate(year, month, day); ++day) {
                const std::int32_t since = DaysSinceOrigin(year, DayOfYear(year, month, day));
                ASSERT_EQ(since, JulianDayNumber(year, month, day) - origin)
                    << year << "-" << month << "-" << day;
            }
    // Only January 1 is compared here, but for every legal year, so a count that drifts after some
    // leap year outside the sample above would show.
    for (std::int32_t year = TDate::GetMinYear(); year <= TDate::GetMaxYear(); ++year)
        ASSERT_EQ(DaysSinceOrigin(year, 1), JulianDayNumber(year, 1, 1) - origin) << year;
}

TEST(DateConversion, DateToDayNumberAndSeconds)
{
    // A missing month or day counts as 1, so 2000, 2000-01 and 2000-01-01 all give day 2451545.
    // Seconds are the days since 1582-10-14 times 86400; these whole numbers are small enough for
    // a double to hold exactly, so EXPECT_EQ fits.
    const struct {
        TDate Date;
        double DayNumber;
        double Seconds;
    } cases[] = {
        {Make(2000, 1, 1), 2451545, 152385.0 * 86400},
        {Make(2000), 2451545, 152385.0 * 86400},
        {Make(2000, 1), 2451545, 152385.0 * 86400},
        {Make(2009, 3), 2454892, 155732.0 * 86400},
        {Make(9999, 12, 31), 5373484, 3074324.0 * 86400},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Date.ToString());
        double number = -1;
        EXPECT_TRUE(DateToDayNumber(c.Date, number));
        EXPECT_EQ(number, c.DayNumber);
        EXPECT_EQ(DateToSeconds(c.Date), c.Seconds);
    }
    double number = -1;
    // Without a year the function returns false, whereas DateToSeconds raises an internal error
    // for the same date.
    EXPECT_FALSE(DateToDayNumber(TDate(), number));
}

TEST(DateConversion, SecondsOfDateWithoutYearIsInternalError)
{
    const std::string text = Testing::InternalErrorText([] { DateToSeconds(TDate()); });
    EXPECT_EQ(text.rfind("Assertion failed: file Date.cpp, line ", 0), 0u) << text;
    EXPECT_NE(text.find(", Date.HasYear()"), std::string::npos) << text;
}

TEST(DateConversion, StringToDate)
{
    const struct {
        const char* Text;
        bool Ok;
        const char* Date;
    } cases[] = {
        {"20090305", true, "2009-03-05"},
        {"16010101", true, "1601-01-01"},
        {"99991231", true, "9999-12-31"},
        {"20080229", true, "2008-02-29"},
        {"2009035", false, ""},
        {"200903051", false, ""},
        {"", false, ""},
        {"2009O305", false, ""},
        {"20090a05", false, ""},
        {"2009030 ", false, ""},
        // Eight digits that form no date are refused, not an internal error.
        {"20091305", false, ""},
        {"20090132", false, ""},
        {"20090229", false, ""},
        {"16000101", false, ""},
        {"00000000", false, ""},
        {"20090000", false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("text \"") + c.Text + "\"");
        // No row produces this partial date, so it shows both outcomes: a refused text must leave
        // it at 1999-07, and an accepted one must replace it whole.
        TDate date = Make(1999, 7);
        bool result = false;
        const std::string internal = Testing::InternalErrorText([&] { result = StringToDate(c.Text, date); });
        EXPECT_EQ(internal, "");
        EXPECT_EQ(result, c.Ok);
        EXPECT_EQ(date.ToString(), c.Ok ? c.Date : "1999-07");
    }
}

TEST(DateConversion, RandomRange)
{
    std::set<std::int32_t> seen;
    // 2000 even draws from 32768 values would give about 1940 different ones. Asking for more than
    // 1000 leaves wide room for chance but fails a generator that is stuck or repeats after a
    // short cycle.
    for (int i = 0; i < 2000; ++i) {
        const std::int32_t value = Random();
        ASSERT_GE(value, 0);
        ASSERT_LE(value, 32767);
        seen.insert(value);
    }
    EXPECT_GT(seen.size(), 1000u);
}
