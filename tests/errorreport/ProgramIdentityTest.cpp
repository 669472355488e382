/*
 * Checks the program's identity as it goes into error reports: the build date made from the
 * compiler's date text, the fields of the filled-in TProgramInfo, and the independence of its
 * copies.
 */
#include "errorreport/ProgramIdentity.h"

#include <regex>

#include <gtest/gtest.h>

namespace {

TEST(BuildDate, CompileDateBecomesYearMonthDay)
{
    // A month word that is not recognised gives month 00 instead of an error, while day and year
    // are still taken over: "Foo  1 2000" becomes 2000-00-01.
    const struct {
        const char* CompileDate;
        const char* Expected;
    } cases[] = {
        {"Mar 20 2009", "2009-03-20"},
        {"Jan  5 2024", "2024-01-05"}, // the compiler pads the day with a blank
        {"Dec 31 1999", "1999-12-31"},
        {"Oct 10 2010", "2010-10-10"},
        {"mar 20 2009", "2009-00-20"}, // month words are compared case-sensitively
        {"Foo  1 2000", "2000-00-01"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Shell::BuildDateFromCompileDate(c.CompileDate), c.Expected) << c.CompileDate;
}

TEST(ProgramInfo, IdentityOfThisProgram)
{
    const Vorlix::TProgramInfo info = Shell::GetProgramInfo();
    EXPECT_EQ(info.GetCompanyName().GetNarrow(), "Palvoro");
    EXPECT_EQ(info.GetProgramTitle().GetNarrow(), "Palvoro Ombrix v" + Shell::GetProgramVersion());
    EXPECT_FALSE(Shell::GetProgramVersion().empty());
    // The pattern fixes just the shape of the date; regex_match demands that the whole text fits
    // it.
    EXPECT_TRUE(std::regex_match(info.GetBuildDate().GetNarrow(), std::regex("[0-9]{4}-[0-9]{2}-[0-9]{2}")))
        << info.GetBuildDate().GetNarrow();
    EXPECT_EQ(info.GetEmail().GetNarrow(), Shell::SupportEmail);
    EXPECT_EQ(info.GetReportURL().GetNarrow(), Shell::ReportAddress);
    EXPECT_TRUE(info.GetLanguage().IsEmpty());
}

TEST(ProgramInfo, CopiesAreIndependent)
{
    Vorlix::TProgramInfo info;
    info.SetCompanyName("A");
    Vorlix::TProgramInfo copy(info);
    // Changing the source after copying would show up in the copy if both shared one text.
    info.SetCompanyName("B");
    EXPECT_EQ(copy.GetCompanyName().GetNarrow(), "A");
    copy = info;
    EXPECT_EQ(copy.GetCompanyName().GetNarrow(), "B");
}

} // namespace
