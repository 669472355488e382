// Language codes and their English names.
#include <gtest/gtest.h>

#include "translation/LanguageCodes.h"
#include "tests/core/InternalErrorCatcher.h"

using namespace Language;

namespace {

std::string Name(const std::string& Code) { return LanguageCodeToName(Code).GetNarrow(); }

TEST(LanguageCodesTest, CodesFoldAsciiCaseAndUnknownCodesComeBackAsGiven)
{
    // Folding serves the lookup only: "eN" finds the entry for EN, but "he", which has no entry,
    // comes back as "he" and not as "HE". Hebrew stands under iw.
    struct TCase {
        const char* Code;
        const char* Name;
    } cases[] = {
        {"EN", "English"}, {"en", "English"}, {"En", "English"}, {"eN", "English"}, {"eng", "eng"},
        {"xx", "xx"},      {"", ""},          {"iw", "Hebrew"},  {"he", "he"},      {"NN", "Norwegian Nynorsk"},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(Name(c.Code), c.Name) << c.Code;
    EXPECT_EQ(LanguageNameToCode(Unicode::TUnicode(std::string("English"))), "EN");
    EXPECT_EQ(LanguageNameToCode(Unicode::TUnicode(std::string("Norwegian Nynorsk"))), "NN");
}

TEST(LanguageCodesTest, NamesAreListedOnceInByteOrderAndEveryCodeRoundTrips)
{
    const auto names = GetLanguageNames();
    ASSERT_EQ(names.size(), 137u);
    EXPECT_EQ(names.front().GetNarrow(), "Abkhazian");
    EXPECT_EQ(names.back().GetNarrow(), "Zulu");
    // Strictly less, so this proves both the order and that no name occurs twice.
    for (std::size_t i = 1; i < names.size(); ++i)
        EXPECT_LT(names[i - 1].GetNarrow(), names[i].GetNarrow());
    // A name that is not listed gives names.size(), which is 137. Adding 1 makes 138, which no
    // lookup returns, so a missing "Norwegian" fails the comparison below.
    auto at = [&](const char* N) {
        for (std::size_t i = 0; i < names.size(); ++i)
            if (names[i].GetNarrow() == N)
                return i;
        return names.size();
    };
    EXPECT_EQ(at("Norwegian") + 1, at("Norwegian Nynorsk"));
    EXPECT_EQ(at("Serbian") + 1, at("Serbo-Croatian"));

    std::set<std::string> codes;
    for (const auto& name : names) {
        const std::string code = LanguageNameToCode(name);
        EXPECT_EQ(LanguageCodeToName(code).GetNarrow(), name.GetNarrow()) << code;
        EXPECT_TRUE(codes.insert(code).second) << code;
    }
    EXPECT_EQ(codes.size(), 137u);
    EXPECT_EQ(GetLanguageNames(), names);
}

TEST(LanguageCodesTest, ThreeMisspelledNamesAreMendedAndTheOldSpellingsStillAccepted)
{
    EXPECT_EQ(Name("TE"), "Telugu");
    EXPECT_EQ(Name("SG"), "Sango");
    EXPECT_EQ(Name("SU"), "Sundanese");
    // The old spellings work in this direction only. They cannot be among the listed names:
    // "Tegulu" would give TE and then "Telugu", which breaks the round trip tested above.
    EXPECT_EQ(LanguageNameToCode(Unicode::TUnicode(std::string("Tegulu"))), "TE");
    EXPECT_EQ(LanguageNameToCode(Unicode::TUnicode(std::string("Sangro"))), "SG");
    EXPECT_EQ(LanguageNameToCode(Unicode::TUnicode(std::string("Sudanese"))), "SU");
}

TEST(LanguageCodesTest, AnUnknownNameIsAnInternalError)
{
    // Names are matched with their case, unlike codes, and an unknown one is not handed back. The
    // text searched for is the failed condition itself, so rewording that condition or renaming
    // the table means changing it here.
    EXPECT_EQ(Testing::InternalErrorReport([] { LanguageNameToCode(Unicode::TUnicode(std::string("english"))); })
                  .find("i!=MNameConversionTable.end()") != std::string::npos,
              true);
}

} // namespace
