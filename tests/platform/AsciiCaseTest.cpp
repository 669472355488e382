// Case rules for names, keywords, extensions and schemes: ASCII letters pair up, every other byte
// stays as it is, whatever locale the process set.
#include <gtest/gtest.h>

#include <cctype>
#include <map>

#include "platform/AsciiCase.h"
#include "tests/platform/DesktopLocale.h"

namespace {

class AsciiCaseOnATurkishDesktop : public Testing::TurkishDesktopTest {};

void ExpectAsciiRules()
{
    struct TCase {
        const char* A;
        const char* B;
        bool Equal;
    };
    const TCase cases[] = {
        {"WITH", "with", true},     {"With", "wITH", true},   {"I", "i", true},         {"FILLER", "filler", true},
        {"mailto", "MAILTO", true}, {".msi", ".MSI", true},   {"", "", true},           {"with", "with ", false},
        {"I", "\xC4\xB1", false},   {"i", "\xC4\xB0", false}, {"\xC3\xA9", "\xC3\x89", false},
        {"@", "`", false},          {"[", "{", false},        {"a", "Ab", false},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(platform::EqualsIgnoringAsciiCase(c.A, c.B), c.Equal) << c.A << " / " << c.B;

    EXPECT_EQ(platform::AsciiUppered("with\xC4\xB1i@[`{z"), "WITH\xC4\xB1I@[`{Z");
    EXPECT_EQ(platform::AsciiLowered("WITH\xC4\xB0I@[`{Z"), "with\xC4\xB0i@[`{z");
    EXPECT_TRUE(platform::StartsWithIgnoringAsciiCase("Filler12", "FILLER"));
    EXPECT_FALSE(platform::StartsWithIgnoringAsciiCase("FILLE", "FILLER"));
    EXPECT_TRUE(platform::EndsWithIgnoringAsciiCase("set.JSF", ".jsf"));
    EXPECT_FALSE(platform::EndsWithIgnoringAsciiCase("jsf", ".jsf"));

    std::map<std::string, int, platform::TAsciiCaseLess> names{{"Income", 1}, {"with", 2}};
    EXPECT_EQ(names.count("INCOME"), 1u);
    EXPECT_EQ(names.count("WITH"), 1u);
    EXPECT_FALSE(names.emplace("WiTh", 3).second);
    EXPECT_EQ(names.count("\xC4\xB0NCOME"), 0u);

    for (int b = 0; b < 256; ++b) {
        const char c = static_cast<char>(b);
        const bool letter = (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z');
        EXPECT_EQ(platform::IsAsciiLetter(c), letter) << b;
        EXPECT_EQ(platform::IsAsciiDigit(c), b >= '0' && b <= '9') << b;
        if (!letter) {
            EXPECT_EQ(platform::AsciiUpper(c), c) << b;
            EXPECT_EQ(platform::AsciiLower(c), c) << b;
        }
    }
}

TEST(AsciiCase, PairsAsciiLettersOnly) { ExpectAsciiRules(); }

// The C library folds "I" and "i" apart here (strcasecmp too, but where a sanitizer puts its own
// in its place); the rules stay.
TEST_F(AsciiCaseOnATurkishDesktop, RulesStayAsTheyAre)
{
    EXPECT_NE(std::tolower('I'), 'i') << "the locale no longer shows the fault the rules avoid";
    ExpectAsciiRules();
}

} // namespace
