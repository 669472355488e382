// Finding, checking and opening the program's three databases, over temporary folders.
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <sys/file.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "fileutils/FileUtils.h"
#include "translation/LanguageLoader.h"
#include "tests/translation/TranslationTesting.h"

using namespace Testing;
using Translation::TLanguageLoader;

namespace {

// What the loader expects of one database: its shipped name, the path of its test copy below the
// local data folder, its ID and the version the program needs.
struct TDatabase {
    std::string FileName;
    std::string TestFileName;
    std::string ID;
    std::uint32_t Version;
};

// The order must match ProgramLanguageDBs, because Keys uses the same index for both. Index 0 is
// the one GetLangDB returns, 1 the one of GetCommonLangDB and 2 the one of GetItemDescLangDB.
const TDatabase Databases[] = {
    {"PalvoroOmbrix.pldb", "Palvoro/Ombrix/PalvoroOmbrixTest.pldb", "PALVORO_OMBRIX_LDB", 30},
    {"PalvoroCommon.pldb", "Palvoro/Common/PalvoroCommonTest.pldb", "PALVORO_COMMON_LDB", 120},
    {"PalvoroItemDesc.pldb", "Palvoro/Common/PalvoroItemDescTest.pldb", "PALVORO_ITEM_DESCRIPTIONS_LDB", 37},
};

// Fixture that gives the loader a folder tree of its own and records the error messages, so that a
// test can compare the exact texts and their number.
class LanguageLoaderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::filesystem::create_directories(MFolder / "app");
        std::filesystem::create_directories(MFolder / "bin");
        std::filesystem::create_directories(MFolder / "share/palvoro");
        // Messages are stored as caption, a bar and text. A single comparison of the list then
        // checks the caption, the text and that no second message followed.
        MPrevious = Translation::SetErrorMessageHandler(
            [this](const std::string& Text, const std::string& Caption) { MMessages.push_back(Caption + "|" + Text); });
    }
    // The handler captures this fixture, so the previous one must be put back before the fixture
    // is destroyed. Otherwise a later message would write into a dead object.
    void TearDown() override { Translation::SetErrorMessageHandler(MPrevious); }

    // The app folder stands for the local data folder with the test copies. The shipped files are
    // looked for in bin first and then in share/palvoro, so the order of the list matters.
    TLanguageLoader MakeLoader()
    {
        return TLanguageLoader({FileUtils::TFileName(MFolder / "app/"),
                                {FileUtils::TFileName(MFolder / "bin/"), FileUtils::TFileName(MFolder / "share/palvoro/")}});
    }
    std::string Shipped(int Index) { return MFolder / ("bin/" + Databases[Index].FileName); }
    std::string Test(int Index) { return MFolder / ("app/" + Databases[Index].TestFileName); }

    void Put(const std::string& Name, const PLDB::TLanguageSource& Source)
    {
        // Test copies lie in subfolders such as app/Palvoro/Common, which SetUp does not create.
        std::filesystem::create_directories(std::filesystem::path(Name).parent_path());
        WriteWholeFile(Name, PLDB::BuildLanguageDB(Source));
    }
    // Every key the program asks of the database, and K.
    static std::vector<std::string> Keys(int Index)
    {
        // Takes a copy of the program's own list of required strings, so the test databases keep
        // passing the key check when that list grows. K is added because its text, such as K-NO,
        // tells which language is active.
        std::vector<std::string> keys = Translation::ProgramLanguageDBs()[static_cast<std::size_t>(Index)].RequiredStrings;
        keys.push_back("K");
        return keys;
    }
    // Lowest and highest version are both the expected one, which gives the narrowest range that
    // still loads, for example [30,30] for index 0.
    PLDB::TLanguageSource Source(int Index, const std::vector<std::string>& Languages)
    {
        return MakeSource(Languages, Keys(Index), Databases[Index].ID, Databases[Index].Version,
                          Databases[Index].Version);
    }
    // All three beside the program with the same languages.
    void PutAll(const std::vector<std::string>& Languages)
    {
        for (int i = 0; i < 3; ++i)
            Put(Shipped(i), Source(i, Languages));
    }

    TScratchFolder MFolder;
    std::vector<std::string> MMessages;
    Translation::TErrorMessageHandler MPrevious;
};

TEST_F(LanguageLoaderTest, ShippedDatabasesOpenAndShareTheirLanguagesByEnglishName)
{
    PutAll({"NO", "EN", "DE"});
    // The third database lists its languages in another order and has one more, so the shared list
    // can be neither a copy of one table nor the union of them all.
    Put(Shipped(2), Source(2, {"NO", "DE", "EN", "XX"}));
    TLanguageLoader loader = MakeLoader();
    ASSERT_TRUE(loader.LoadLanguageDBs()) << ::testing::PrintToString(MMessages);
    EXPECT_TRUE(MMessages.empty());
    // English, German, Norwegian; XX has no name and is in one database only.
    EXPECT_EQ(loader.GetLanguages(), (std::vector<std::string>{"EN", "DE", "NO"}));
    EXPECT_TRUE(loader.CanSelectLanguage());
    // Before any selection each database answers in the first language of its own table, here NO.
    EXPECT_EQ(loader.GetLangDB().GetString("K"), "K-NO");
    loader.SetLanguage("DE");
    EXPECT_EQ(loader.GetLangDB().GetString("K"), "K-DE");
    EXPECT_EQ(loader.GetCommonLangDB().GetString("K"), "K-DE");
    EXPECT_EQ(loader.GetItemDescLangDB().GetString("K"), "K-DE");
}

TEST_F(LanguageLoaderTest, ShippedFilesAreFoundInTheShareFolderWhenNotBesideTheProgram)
{
    // The bin folder exists but stays empty, so each file must be found through the second folder
    // of the list.
    for (int i = 0; i < 3; ++i)
        Put(MFolder / ("share/palvoro/" + Databases[i].FileName), Source(i, {"EN"}));
    TLanguageLoader loader = MakeLoader();
    EXPECT_TRUE(loader.LoadLanguageDBs()) << ::testing::PrintToString(MMessages);
}

TEST_F(LanguageLoaderTest, ATestCopyShowsItsSecondLanguageAndStopsLanguageSelection)
{
    PutAll({"EN", "NO"});
    // Only the common database gets a test copy. It starts in its second language, NO, while the
    // other two start in their first, EN.
    Put(Test(1), Source(1, {"EN", "NO"}));
    TLanguageLoader loader = MakeLoader();
    ASSERT_TRUE(loader.LoadLanguageDBs());
    EXPECT_EQ(loader.GetCommonLangDB().GetString("K"), "K-NO");
    EXPECT_EQ(loader.GetLangDB().GetString("K"), "K-EN");
    EXPECT_TRUE(loader.GetLanguages().empty());
    EXPECT_FALSE(loader.CanSelectLanguage());
    // With a test copy loaded, SetLanguage must change nothing. The last call asks for EN, so if
    // it were obeyed, the common database would answer K-EN below.
    loader.SetLanguage("NO");
    loader.SetLanguage("EN");
    EXPECT_EQ(loader.GetCommonLangDB().GetString("K"), "K-NO");
    EXPECT_EQ(loader.GetItemDescLangDB().GetString("K"), "K-EN");
}

TEST_F(LanguageLoaderTest, ATestCopyWithOneLanguageKeepsIt)
{
    PutAll({"EN", "NO"});
    // With a single language there is no second one to switch to, so the test copy stays in EN
    // instead of failing.
    Put(Test(0), Source(0, {"EN"}));
    TLanguageLoader loader = MakeLoader();
    ASSERT_TRUE(loader.LoadLanguageDBs());
    EXPECT_EQ(loader.GetLangDB().GetString("K"), "K-EN");
}

TEST_F(LanguageLoaderTest, AMissingProgramDatabaseGivesOneMessageNamingTheFileBesideTheProgram)
{
    PutAll({"EN"});
    // The file is now in neither shipped folder. The message names the path in the first folder,
    // and the load stops there, so one message is all that appears.
    std::filesystem::remove(Shipped(0));
    TLanguageLoader loader = MakeLoader();
    EXPECT_FALSE(loader.LoadLanguageDBs());
    EXPECT_EQ(MMessages, std::vector<std::string>{"Palvoro Ombrix|Cannot find the language DB file '" + Shipped(0) + "'."});
}

TEST_F(LanguageLoaderTest, EachCheckShowsItsMessageAndStopsTheLoad)
{
    // Damage changes the good file it is given and returns the message that the loader must then
    // show, which contains the path.
    struct TCase {
        const char* What;
        std::function<std::string(const std::string&)> Damage; // returns the expected message
    } cases[] = {
        {"not a database",
         [](const std::string& N) {
             // 120 bytes are more than the 99 of a header, so the file is refused for its content
             // and not for being too short.
             WriteWholeFile(N, std::string(120, 'x'));
             return "The file '" + N + "' is not a valid language DB.";
         }},
        {"format version",
         [](const std::string& N) {
             std::string b = ReadWholeFile(N);
             // The format number is the 4-byte value at offset 8. Resealing makes the checksum fit
             // again, so the damage lies in the number alone.
             PutUint(b, 8, 200500, 4);
             WriteWholeFile(N, Resealed(b));
             return "The language DB file format '" + N +
                    "' is not compatible with this version of the program. Format 200601 expected, the file is in "
                    "format 200500.";
         }},
        {"integrity",
         [](const std::string& N) {
             std::string b = ReadWholeFile(N);
             // The one case that changes the content without resealing: the stored checksum no
             // longer fits the bytes.
             b.back() = 'x';
             WriteWholeFile(N, b);
             return "The language DB file '" + N + "' has been corrupted and cannot be used.";
         }},
        {"a corrupt block of the language not yet active",
         [](const std::string& N) {
             std::string b = ReadWholeFile(N);
             // The last text ends in O and NUL. Turning the O into a NUL gives two NULs in a row,
             // an empty string, in the NO block. The checksum is right again after resealing and
             // EN is the active language, so only a check of all blocks finds this.
             b[b.size() - 2] = '\0';
             WriteWholeFile(N, Resealed(b));
             return "The language DB file '" + N + "' has been corrupted and cannot be used.";
         }},
        {"a bad table",
         [](const std::string& N) {
             std::string b = ReadWholeFile(N);
             // Sets the size in the first table entry, the 4 bytes at 99 + 6, to 0.
             PutUint(b, 99 + 6, 0, 4);
             WriteWholeFile(N, Resealed(b));
             return "The language DB file '" + N + "' has been corrupted and cannot be used.";
         }},
        {"ID in other letter case",
         [](const std::string& N) {
             std::string b = ReadWholeFile(N);
             // The ID starts at offset 24 and both spellings are 18 bytes long, so nothing after
             // it moves. The comparison of IDs is exact, unlike that of language codes in
             // ContainsLanguage.
             b.replace(24, 18, "palvoro_common_ldb");
             WriteWholeFile(N, Resealed(b));
             return "The ID of the language DB file '" + N +
                    "' does not match. Expected ID=PALVORO_COMMON_LDB, the ID in the file=palvoro_common_ldb.";
         }},
        // A folder or a pipe in the database's place is not a database, not one in use
        // (last: the next case's files could not be written over a pipe).
        {"a folder",
         [](const std::string& N) {
             std::filesystem::remove(N);
             std::filesystem::create_directory(N);
             return "The file '" + N + "' is not a valid language DB.";
         }},
        {"a pipe",
         [](const std::string& N) {
             // remove deletes files and empty folders alike, so it also clears what the folder
             // case left here. An ordinary open of a pipe for reading waits for a writer, so the
             // loader has to recognise the pipe without hanging.
             std::filesystem::remove(N);
             ::mkfifo(N.c_str(), 0644);
             return "The file '" + N + "' is not a valid language DB.";
         }},
    };
    for (const TCase& c : cases) {
        MMessages.clear();
        // Writes good files again before each damage, so that no case inherits the fault of the
        // one before.
        PutAll({"EN", "NO"});
        const std::string expected = c.Damage(Shipped(1));
        TLanguageLoader loader = MakeLoader();
        EXPECT_FALSE(loader.LoadLanguageDBs()) << c.What;
        EXPECT_EQ(MMessages, std::vector<std::string>{"Palvoro Ombrix|" + expected}) << c.What;
    }
}

TEST_F(LanguageLoaderTest, ALockedFileIsReported)
{
    PutAll({"EN"});
    // A flock lock belongs to the open file description, so it also conflicts with a second open
    // in the same process. The handle must stay open until the load is over, because closing it
    // releases the lock.
    const int handle = ::open(Shipped(2).c_str(), O_RDONLY);
    ASSERT_EQ(::flock(handle, LOCK_EX), 0);
    TLanguageLoader loader = MakeLoader();
    EXPECT_FALSE(loader.LoadLanguageDBs());
    ::close(handle);
    EXPECT_EQ(MMessages, std::vector<std::string>{"Palvoro Ombrix|The language DB file '" + Shipped(2) +
                                                  "' cannot be opened because it is locked by another program."});
}

// A database the system does not reach (a link to itself, too many links) is no database that is
// missing or that another program holds: the system's reason.
TEST_F(LanguageLoaderTest, ADatabaseTheSystemDoesNotReachIsSaidUnreadable)
{
    PutAll({"EN"});
    // The name must be free first, since symlink fails when it already exists. The link then
    // points to itself, and opening it fails with ELOOP.
    std::filesystem::remove(Shipped(2));
    ASSERT_EQ(::symlink(Shipped(2).c_str(), Shipped(2).c_str()), 0);
    TLanguageLoader loader = MakeLoader();
    EXPECT_FALSE(loader.LoadLanguageDBs());
    // The reason is taken from strerror, because the wording belongs to the system's library and
    // may differ between systems.
    EXPECT_EQ(MMessages, std::vector<std::string>{"Palvoro Ombrix|The language DB file '" + Shipped(2) +
                                                  "' cannot be read: " + std::strerror(ELOOP) + "."});
}

TEST_F(LanguageLoaderTest, TheExpectedVersionMustLieInTheFilesRange)
{
    // The program expects version 30. [30,30] and [1,100] contain it, [25,29] ends just below it
    // and [31,40] starts just above it, so both limits are tested as inclusive.
    struct TCase {
        std::uint32_t Lowest, Version;
        bool Opens;
    } cases[] = {{30, 30, true}, {25, 29, false}, {31, 40, false}, {1, 100, true}};
    for (const TCase& c : cases) {
        MMessages.clear();
        PutAll({"EN"});
        // Replaces the first database that PutAll has just written; the other two keep their exact
        // versions and cannot cause a message of their own.
        Put(Shipped(0), MakeSource({"EN"}, Keys(0), "PALVORO_OMBRIX_LDB", c.Lowest, c.Version));
        TLanguageLoader loader = MakeLoader();
        EXPECT_EQ(loader.LoadLanguageDBs(), c.Opens) << c.Lowest << "," << c.Version;
        if (c.Lowest == 25) {
            EXPECT_EQ(MMessages, std::vector<std::string>{"Palvoro Ombrix|The version of the language DB file '" +
                                                          Shipped(0) +
                                                          "' does not match. Expected version=30, the version in "
                                                          "the file=[25,29]."});
        }
    }
}

TEST_F(LanguageLoaderTest, AnUnusableTestCopyIsNotReplacedByTheShippedFile)
{
    PutAll({"EN"});
    // The test copy has a wrong ID while a good shipped file exists. Falling back to the shipped
    // file would hide from the user that the copy is not in use, so the load must fail and name
    // the copy's path.
    Put(Test(2), MakeSource({"EN"}, {"K"}, "OTHER", 37, 37));
    TLanguageLoader loader = MakeLoader();
    EXPECT_FALSE(loader.LoadLanguageDBs());
    ASSERT_EQ(MMessages.size(), 1u);
    EXPECT_NE(MMessages[0].find(Test(2)), std::string::npos);
}

// A database that lacks a key the program asks for is refused at once, naming the key, instead
// of ending in an internal error at its first lookup; an unknown ID still says so first.
TEST_F(LanguageLoaderTest, ADatabaseLackingAProgramKeyIsRefusedAsDamaged)
{
    // Index picks the database and Dropped the key it shall lack. With several languages the key
    // is missing in the last one only, which shows that languages other than the active one are
    // checked too.
    struct TCase {
        int Index;
        std::vector<std::string> Languages;
        std::string Dropped;      // from the last language only
        std::string Expected;     // after the file name
    } cases[] = {
        {1, {"EN"}, "OTHER_STUDY_MATERIALS", "There is no string with ID='OTHER_STUDY_MATERIALS' in its language EN."},
        {0, {"EN", "NO"}, "FILE_DIALOG_LOOK_IN", "There is no string with ID='FILE_DIALOG_LOOK_IN' in its language NO."},
        // A message lacks its title or its text.
        {1, {"EN"}, "!STUDY_NOT_FOUND$M", "There is no string with ID='!STUDY_NOT_FOUND$M' in its language EN."},
        {2, {"EN"}, "VarGroupType$other", "There is no string with ID='VarGroupType$other' in its language EN."},
    };
    for (const TCase& c : cases) {
        MMessages.clear();
        PutAll(c.Languages);
        PLDB::TLanguageSource source = Source(c.Index, c.Languages);
        // Makes sure that the key is there to begin with. Erasing an absent key would change
        // nothing, and the case would then test an intact database.
        ASSERT_EQ(source.Texts.count(c.Dropped), 1u) << c.Dropped;
        if (c.Languages.size() == 1) {
            source.Texts.erase(c.Dropped);
            Put(Shipped(c.Index), source);
        } else {
            // The last block's copy of the key renamed in place: the other languages keep it.
            std::string bytes = PLDB::BuildLanguageDB(source);
            // The last match lies in the block of the last language. The NUL in the search
            // excludes the text FILE_DIALOG_LOOK_IN-NO, where the key is followed by a hyphen.
            const std::size_t at = bytes.rfind(c.Dropped + '\0');
            ASSERT_NE(at, std::string::npos);
            // Replacing one character, so that the key ends in I# instead of IN, keeps all
            // lengths. The offsets and sizes in the table stay right and only the checksum has to
            // be renewed.
            bytes[at + c.Dropped.size() - 1] = '#';
            WriteWholeFile(Shipped(c.Index), Resealed(bytes));
        }
        TLanguageLoader loader = MakeLoader();
        EXPECT_FALSE(loader.LoadLanguageDBs()) << c.Dropped;
        EXPECT_EQ(MMessages, std::vector<std::string>{"Palvoro Ombrix|The language DB file '" + Shipped(c.Index) +
                                                      "' has been corrupted and cannot be used. " + c.Expected});
    }
    // Another database's ID is named as such, not by its first missing key.
    MMessages.clear();
    PutAll({"EN"});
    // This file has two faults, a foreign ID and missing keys, while its version fits. The message
    // must be about the ID, which tells the user more than the name of some key.
    Put(Shipped(0), MakeSource({"EN"}, {"K"}, "PALVORO_COMMON_LDB", 30, 30));
    TLanguageLoader loader = MakeLoader();
    EXPECT_FALSE(loader.LoadLanguageDBs());
    ASSERT_EQ(MMessages.size(), 1u);
    EXPECT_NE(MMessages[0].find("The ID of the language DB file"), std::string::npos) << MMessages[0];
}

TEST_F(LanguageLoaderTest, NoSharedNamedLanguageMeansNoSelection)
{
    // All three share XX and YY, but neither code has an English name to show. The load still
    // succeeds; there is just nothing to choose from.
    PutAll({"XX", "YY"});
    TLanguageLoader loader = MakeLoader();
    ASSERT_TRUE(loader.LoadLanguageDBs());
    EXPECT_TRUE(loader.GetLanguages().empty());
    EXPECT_FALSE(loader.CanSelectLanguage());
}

TEST_F(LanguageLoaderTest, LowerCaseCodesAreSharedInUpperCaseAndSetInTheDatabasesOwnSpelling)
{
    PutAll({"en", "NO"});
    // The first and third database spell the codes en and NO, this one EN and no. The shared list
    // must treat them as equal and give both in upper case.
    Put(Shipped(1), Source(1, {"EN", "no"}));
    TLanguageLoader loader = MakeLoader();
    ASSERT_TRUE(loader.LoadLanguageDBs());
    EXPECT_EQ(loader.GetLanguages(), (std::vector<std::string>{"EN", "NO"}));
    loader.SetLanguage("NO");
    EXPECT_EQ(loader.GetLangDB().GetString("K"), "K-NO");
    // SetActiveLanguage accepts only a database's own spelling, so the loader has to translate NO
    // to no for this one. The text K-no shows that it did.
    EXPECT_EQ(loader.GetCommonLangDB().GetString("K"), "K-no");
}

TEST_F(LanguageLoaderTest, LoadingTwiceAndGettingBeforeLoadingAreInternalErrors)
{
    PutAll({"EN"});
    TLanguageLoader loader = MakeLoader();
    // Each getter has its own message, so the error tells which database was asked for too early.
    EXPECT_EQ(InternalErrorText([&] { loader.GetLangDB(); }), "LanguageDB has not been loaded yet.");
    EXPECT_EQ(InternalErrorText([&] { loader.GetCommonLangDB(); }), "Common LanguageDB has not been loaded yet.");
    EXPECT_EQ(InternalErrorText([&] { loader.GetItemDescLangDB(); }),
              "Item desciptions LanguageDB has not been loaded yet.");
    ASSERT_TRUE(loader.LoadLanguageDBs());
    // A second load is refused even though the first succeeded.
    EXPECT_EQ(InternalErrorText([&] { loader.LoadLanguageDBs(); }), "LanguageDB is already loaded.");
}

} // namespace

namespace {

// On Linux, /proc/self/exe links to the running program, so the result does not depend on the
// current folder. The slash is added because TFileName gives the full names of folders with one at
// the end.
std::string ExecutableFolder()
{
    return std::filesystem::read_symlink("/proc/self/exe").parent_path().string() + "/";
}

TEST(ProgramLanguageLoaderTest, LooksBesideTheProgramThenInTheShareFolder)
{
    const Translation::TLanguageDBFolders folders = Translation::DefaultLanguageDBFolders();
    ASSERT_EQ(folders.Shipped.size(), 2u);
    EXPECT_EQ(folders.Shipped[0].GetFullName(), ExecutableFolder());
    // The path ends in a slash, so the first parent_path only removes that slash and the second
    // goes up one folder: /x/bin/ becomes /x/bin and then /x, which gives /x/share/palvoro/.
    const std::filesystem::path above = std::filesystem::path(ExecutableFolder()).parent_path().parent_path();
    EXPECT_EQ(folders.Shipped[1].GetFullName(), (above / "share/palvoro").string() + "/");
    EXPECT_EQ(folders.LocalAppData.GetFullName(), FileUtils::GetLocalAppDataFolder().GetFullName());
}

TEST(ProgramLanguageLoaderTest, TheProgramsLoaderNamesTheMissingFileBesideTheProgram)
{
    // The test program's folder holds no databases (they lie in bin/ of the build tree).
    std::vector<std::string> messages;
    auto previous = Translation::SetErrorMessageHandler(
        [&](const std::string& Text, const std::string&) { messages.push_back(Text); });
    // These free functions work on the program's own loader, not on one made here, so this test
    // relies on nothing having loaded it before.
    EXPECT_EQ(InternalErrorText([] { Translation::GetCommonLangDB(); }), "Common LanguageDB has not been loaded yet.");
    // If a database does lie beside the test program, the load could go further and the expected
    // message would be wrong, so this part is skipped.
    if (!std::filesystem::exists(ExecutableFolder() + "PalvoroOmbrix.pldb")) {
        EXPECT_FALSE(Translation::LoadLanguageDBs());
        EXPECT_EQ(messages, std::vector<std::string>{"Cannot find the language DB file '" + ExecutableFolder() +
                                                     "PalvoroOmbrix.pldb'."});
        EXPECT_FALSE(Translation::CanSelectLanguage());
    }
    // The handler refers to the local list of messages and must be gone before that list is.
    Translation::SetErrorMessageHandler(previous);
}

} // namespace
