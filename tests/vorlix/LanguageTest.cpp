// Which language file the reporter reads, and its texts with their line breaks.
#include "vorlix/Language.h"

#include <gtest/gtest.h>

#include "tests/fileutils/TestSupport.h"
#include "tests/vorlix/TextFiles.h"

namespace {

using Testing::TTextFile;

TEST(Language, LineBreaksExpandLeftToRight)
{
    // The text is read from the left: in "%%n" the first % is followed by another % and stays,
    // then the second takes the n, giving "%\r\n". In "x%nn" the last n is plain text.
    const std::vector<std::pair<std::string, std::string>> cases{
        {"a%nb", "a\r\nb"},      {"%n%n", "\r\n\r\n"}, {"%%n", "%\r\n"},   {"%", "%"},
        {"", ""},                {"n", "n"},           {"50%", "50%"},     {"%s%n", "%s\r\n"},
        {"x%nn", "x\r\nn"},
    };
    for (const auto& [text, expanded] : cases)
        EXPECT_EQ(Vorlix::ExpandLineBreaks(text), expanded) << text;
}

TEST(Language, OnlyPlainCodesBecomePartOfTheFileName)
{
    // Sixteen characters still pass, seventeen give "eng", and so do a slash, a space, a byte
    // beyond ASCII and a zero byte. A path such as "../../x" thus cannot lead out of the text
    // folder. The last case states its length, or the string would end before the zero byte as
    // "no", which looks like a plain code.
    const std::vector<std::pair<std::string, std::string>> cases{
        {"", ""},
        {"nor", "nor"},
        {"en-GB_x", "en-GB_x"},
        {"abcdefghijklmnop", "abcdefghijklmnop"},
        {"abcdefghijklmnopq", "eng"},
        {"../../x", "eng"},
        {"a/b", "eng"},
        {"no r", "eng"},
        {"n\xF8r", "eng"},
        {std::string("no\0r", 4), "eng"},
    };
    for (const auto& [language, code] : cases)
        EXPECT_EQ(Vorlix::LanguageFileCode(language), code) << language;
}

class LanguageFiles : public ::testing::Test {
protected:
    void Write(const std::string& Name, const TTextFile& File)
    {
        Testing::WriteWholeFile(MFolder / Name, File.Bytes());
    }
    FileUtils::TFileName Folder() const { return FileUtils::TFileName(MFolder / ""); }

    Testing::TScratchFolder MFolder;
};

TEST_F(LanguageFiles, TheAskedLanguageThenTheDefault)
{
    // Each file holds a different text, so text 0 tells which one was read. The 3 is the version
    // the reader accepts; a file with 2 is refused in the death test below.
    Write("Vorlix.btx", {3, {{"plain"}}});
    Write("Vorlixeng.btx", {3, {{"english"}}});
    Write("Vorlixnor.btx", {3, {{"norsk%nlinje"}}});
    // There is no Vorlixdeu.btx, so "deu" falls back to Vorlixeng.btx, while "../../x" has already
    // become "eng" when the file name is built.
    const std::vector<std::pair<std::string, std::string>> cases{
        {"", "plain"}, {"nor", "norsk\r\nlinje"}, {"deu", "english"}, {"../../x", "english"}};
    for (const auto& [language, text] : cases) {
        Vorlix::LoadLanguageTexts(language, Folder());
        EXPECT_EQ(Vorlix::GetLanguageText(0), text) << language;
    }
    // With Vorlix.btx gone the empty language has to fall back to Vorlixeng.btx as well.
    std::remove((MFolder / "Vorlix.btx").c_str());
    Vorlix::LoadLanguageTexts("", Folder());
    EXPECT_EQ(Vorlix::GetLanguageText(0), "english");
    // A number beyond the texts is shown as it comes, not fatal.
    EXPECT_EQ(Vorlix::GetLanguageText(5), "**ERROR**");
}

using LanguageFilesDeathTest = LanguageFiles;

// The suite name ends in DeathTest, which makes GoogleTest run it ahead of the ordinary suites.
TEST_F(LanguageFilesDeathTest, AMissingOrWrongFileIsFatal)
{
    const std::string folder = Folder().GetPath();
    // Neither Vorlixnor.btx nor Vorlixeng.btx exists yet, and the message names the fallback, not
    // the file asked for.
    EXPECT_EXIT(Vorlix::LoadLanguageTexts("nor", Folder()), ::testing::ExitedWithCode(3),
                "Error: Could not find the language file \"" + folder + "Vorlixeng.btx\"\\.");
    Write("Vorlixeng.btx", {2, {{"old"}}});
    EXPECT_EXIT(Vorlix::LoadLanguageTexts("", Folder()), ::testing::ExitedWithCode(3),
                "Error: Language file is of wrong version\\.");
    // A file without its texts is damaged: said as such, not as the reporter's own error.
    Write("Vorlixeng.btx", {3, {}});
    EXPECT_EXIT(Vorlix::LoadLanguageTexts("", Folder()), ::testing::ExitedWithCode(3),
                "The language file \"" + folder + "Vorlixeng.btx\" could not be read: it is cut off or damaged\\.");
}

} // namespace
