/*
 * Tests the system data of an error report: memory figures, operating system, locale, and the
 * conversion of foreign text to UTF-8. The memory parser gets fixed texts so that its results are
 * exact, while the running system is tested just for plausible values. The locale test changes the
 * environment of the whole process and puts it back at its end.
 */
#include "errorreport/impl/SystemInfo.h"
#include "errorreport/impl/SystemText.h"

#include <cstdlib>

#include <gtest/gtest.h>

namespace {

using namespace ErrorReportImpl;

TEST(MemoryStatus, ReadFromMemInfoInBytes)
{
    const std::string memInfo = "MemTotal:       16000000 kB\n"
                                "MemFree:          100000 kB\n"
                                "MemAvailable:    8000000 kB\n"
                                "SwapCached:            0 kB\n"
                                "SwapTotal:       2000000 kB\n"
                                "SwapFree:        1000000 kB\n";
    const TMemoryStatus status = ParseMemInfo(memInfo);
    // Above 4 GB: the numbers must not wrap at 32 bits.
    EXPECT_EQ(status.TotalPhysical, 16000000ull * 1024);
    // Swap counts as memory: 16000000 + 2000000 kB in total, and 8000000 + 1000000 kB available,
    // each times 1024.
    EXPECT_EQ(status.Total, 18000000ull * 1024);
    EXPECT_EQ(status.Available, 9000000ull * 1024);
    EXPECT_EQ(MemoryStatusText(status),
              "Total Physical=16384000000, Total=18432000000, Available=9216000000");
}

TEST(MemoryStatus, MissingOrDamagedLinesCountAsZero)
{
    EXPECT_EQ(MemoryStatusText(ParseMemInfo("")), "Total Physical=0, Total=0, Available=0");
    // Without MemAvailable (old kernels) the free memory stands in.
    const TMemoryStatus status = ParseMemInfo("MemTotal: x kB\nMemFree: 10 kB\nSwapTotalX: 5 kB\n");
    // A value that is no number makes its own line count as zero, and the later lines are still
    // read. SwapTotalX must not pass for SwapTotal, or Total would be 5120.
    EXPECT_EQ(status.TotalPhysical, 0u);
    EXPECT_EQ(status.Available, 10240u);
    EXPECT_EQ(status.Total, 0u);
    // A number too large for 64 bits gives zero, not a wrapped or largest value.
    EXPECT_EQ(ParseMemInfo("MemTotal: 99999999999999999999999 kB\n").TotalPhysical, 0u);
}

TEST(MemoryStatus, ThisSystemHasMemory)
{
    const TMemoryStatus status = ReadMemoryStatus();
    EXPECT_GT(status.TotalPhysical, 0u);
    EXPECT_GE(status.Total, status.TotalPhysical);
}

TEST(SystemData, OperatingSystemAndLocale)
{
    EXPECT_EQ(OperatingSystemName().rfind("Linux (", 0), 0u) << OperatingSystemName();
    EXPECT_FALSE(OperatingSystemVersion().empty());

    // The pointers merely remember which variables were set. Their texts are copied into values,
    // because changing the environment may invalidate them.
    const char* saved[3];
    const char* names[3] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    std::string values[3];
    for (int i = 0; i < 3; ++i) {
        saved[i] = std::getenv(names[i]);
        values[i] = saved[i] ? saved[i] : "";
        ::unsetenv(names[i]);
    }
    // From here on the variables are set from the weakest to the strongest, so each new one must
    // win over those before it.
    EXPECT_EQ(LocaleName(), "C");
    ::setenv("LANG", "de_DE.UTF-8", 1);
    EXPECT_EQ(LocaleName(), "de_DE.UTF-8");
    ::setenv("LC_MESSAGES", "fr_FR.UTF-8", 1);
    EXPECT_EQ(LocaleName(), "fr_FR.UTF-8");
    ::setenv("LC_ALL", "", 1); // set but empty does not count
    EXPECT_EQ(LocaleName(), "fr_FR.UTF-8");
    for (int i = 0; i < 3; ++i) {
        if (saved[i])
            ::setenv(names[i], values[i].c_str(), 1);
        else
            ::unsetenv(names[i]);
    }
}

TEST(SystemText, WellFormedUTF8IsKeptAnythingElseIsTakenAsAnsi)
{
    // A text with one malformed sequence is converted byte by byte as a whole: C0 AF becomes
    // U+00C0 and U+00AF, four bytes in UTF-8. Byte 90, which Windows-1252 leaves undefined, comes
    // out as U+0090.
    const struct {
        std::string Text;
        std::string Expected;
    } cases[] = {
        {"", ""},
        {"plain ASCII", "plain ASCII"},
        {"caf\xC3\xA9", "caf\xC3\xA9"},
        {"\xE2\x82\xAC and \xF0\x9F\x98\x80", "\xE2\x82\xAC and \xF0\x9F\x98\x80"},
        {"caf\xE9", "caf\xC3\xA9"},                 // Windows-1252 e acute
        {"\x80", "\xE2\x82\xAC"},                   // Windows-1252 euro sign
        {"\xC0\xAF", "\xC3\x80\xC2\xAF"},           // overlong slash
        {"\xED\xA0\x80", "\xC3\xAD\xC2\xA0\xE2\x82\xAC"}, // a surrogate
        {"\xC3", "\xC3\x83"},                       // cut short
        {"\xF4\x90\x80\x80", "\xC3\xB4\xC2\x90\xE2\x82\xAC\xE2\x82\xAC"}, // above U+10FFFF
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ToUTF8(c.Text), c.Expected) << c.Text;
        EXPECT_TRUE(IsWellFormedUTF8(ToUTF8(c.Text))) << c.Text;
    }
}

} // namespace
