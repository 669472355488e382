// The three databases the build ships: they open through the loader, hold every key of the key
// tables in every language with the table's placeholders, and nothing else; the program names
// keys only through the tables.
#include <filesystem>
#include <fstream>
#include <regex>

#include <gtest/gtest.h>

#include "pldb-build/LanguageSource.h"
#include "translation/CommonKeys.h"
#include "translation/FormKeys.h"
#include "translation/ItemDescKeys.h"
#include "translation/LanguageLoader.h"
#include "translation/ProgramKeys.h"
#include "tests/translation/TranslationTesting.h"

using namespace Testing;
using namespace Translation::Keys;

namespace {

// The placeholders a table entry names, sorted as PLDB::Placeholders gives them.
std::vector<std::string> Listed(const char* Placeholders)
{
    // Extraction splits on whitespace, so an empty or blank table text gives an empty list.
    // Repeated words are kept, so "b a a" becomes a, a, b and a text must use the placeholder
    // equally often to match.
    std::istringstream in(Placeholders);
    std::vector<std::string> words;
    for (std::string word; in >> word;)
        words.push_back(word);
    std::sort(words.begin(), words.end());
    return words;
}

// One database key as CheckDatabase looks it up. The placeholders are compared element by element,
// so they must be in sorted order here.
struct TExpected {
    std::string Key;
    std::vector<std::string> Placeholders;
};

// Flattens a key table into database keys: a plain entry gives one, an entry of another kind gives
// two. A table with two plain entries and one message thus yields four keys.
template <std::size_t N>
std::vector<TExpected> Expected(const TKey (&Table)[N])
{
    std::vector<TExpected> keys;
    for (const TKey& key : Table) {
        if (key.Kind == TKind::Plain) {
            keys.push_back({key.Name, Listed(key.Placeholders)});
        } else {
            // Title and text are separate texts in the database, each with its own placeholder
            // list. A placeholder that appears only in the text must not be expected in the title.
            keys.push_back({TitleKey(key), Listed(key.TitlePlaceholders)});
            keys.push_back({TextKey(key), Listed(key.Placeholders)});
        }
    }
    return keys;
}

// Form keys come as bare strings and are added with an empty placeholder list, so a form text that
// contains a placeholder fails the comparison in CheckDatabase.
template <std::size_t N, std::size_t M>
std::vector<TExpected> Expected(const TKey (&Table)[N], const char* const (&FormKeys)[M])
{
    std::vector<TExpected> keys = Expected(Table);
    for (const char* key : FormKeys)
        keys.push_back({key, {}});
    return keys;
}

std::vector<TExpected> ItemDescExpected()
{
    // The group types are an ordinary key table, but the items are listed by bare id. Their
    // database key is the id followed by LabelSuffix, and their labels may hold no placeholders.
    std::vector<TExpected> keys = Expected(ItemDesc::VarGroupTypes);
    for (const char* id : ItemDesc::StudyItems)
        keys.push_back({std::string(id) + LabelSuffix, {}});
    for (const char* id : ItemDesc::ResDescItems)
        keys.push_back({std::string(id) + LabelSuffix, {}});
    return keys;
}

class ShippedDatabasesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The handler collects the loader's messages so that the assertion below can print why
        // loading failed. It captures this fixture, so it must be replaced before the fixture is
        // destroyed.
        MPrevious = Translation::SetErrorMessageHandler(
            [this](const std::string& Text, const std::string&) { MMessages.push_back(Text); });
        MLoader = std::make_unique<Translation::TLanguageLoader>(Translation::TLanguageDBFolders{
            FileUtils::TFileName(MAppData / ""), {FileUtils::TFileName(std::string(PALVORO_PROGRAM_DIR) + "/")}});
        ASSERT_TRUE(MLoader->LoadLanguageDBs()) << ::testing::PrintToString(MMessages);
    }
    // Googletest calls this even when the assertion in SetUp fails, so the handler that points
    // into this fixture does not outlive it.
    void TearDown() override { Translation::SetErrorMessageHandler(MPrevious); }

    // Every expected key in every language with its placeholders, and no key beyond them.
    void CheckDatabase(Translation::LangDB::TLanguageDB& DB, const std::string& File,
                       const std::vector<TExpected>& Keys)
    {
        std::set<std::string> expected;
        for (const TExpected& key : Keys)
            expected.insert(key.Key);
        // The set drops duplicates while the vector keeps them: three listed keys with one named
        // twice give 2 against 3.
        EXPECT_EQ(expected.size(), Keys.size()) << "a key is named twice in the tables of " << File;
        for (const std::string& language : DB.GetLanguages()) {
            // Lookups answer in the active language, so it has to be switched before the keys are
            // walked. The last language stays active afterwards.
            DB.SetActiveLanguage(language);
            for (const TExpected& key : Keys) {
                // A missing key ends the whole check here, before its text is asked for. Wrong
                // placeholders are only recorded, so one run can report several of them.
                ASSERT_TRUE(DB.ContainsString(key.Key)) << File << " " << language << " lacks " << key.Key;
                EXPECT_EQ(PLDB::Placeholders(DB.GetUnicodeString(key.Key).GetNarrow()), key.Placeholders)
                    << File << " " << language << " " << key.Key;
            }
        }
        // The reverse direction walks the text source of the database, which must bear the same
        // file name under data/lang. A key found there but in no table is reported.
        const std::string source = std::string(PALVORO_SOURCE_DIR) + "/data/lang/" + File + ".txt";
        for (const auto& [key, texts] : PLDB::ReadLanguageSource(source).Texts)
            EXPECT_TRUE(expected.count(key)) << source << " holds " << key << ", which no key table names";
    }

    // Members are destroyed in reverse order, so the loader is gone before the scratch folder it
    // was given.
    TScratchFolder MAppData;
    std::unique_ptr<Translation::TLanguageLoader> MLoader;
    std::vector<std::string> MMessages;
    Translation::TErrorMessageHandler MPrevious;
};

TEST_F(ShippedDatabasesTest, OpenThroughTheLoaderWithEnglishAndNorwegian)
{
    EXPECT_EQ(MLoader->GetLanguages(), (std::vector<std::string>{"EN", "NO"}));
    EXPECT_TRUE(MLoader->CanSelectLanguage());
    for (auto* db : {&MLoader->GetLangDB(), &MLoader->GetCommonLangDB(), &MLoader->GetItemDescLangDB()})
        EXPECT_EQ(db->GetLanguages(), (std::vector<std::string>{"EN", "NO"}));
    // The language is set once on the loader, and the lookups below then answer in Norwegian from
    // two different databases. No database is switched by itself.
    MLoader->SetLanguage("NO");
    EXPECT_EQ(MLoader->GetCommonLangDB().GetUnicodeString(Common::FREQUENCIES).GetNarrow(), "Frekvenser");
    EXPECT_EQ(MLoader->GetLangDB().GetString(Program::BV_YES), "Ja");
}

TEST_F(ShippedDatabasesTest, ProgramDatabaseHoldsExactlyItsKeyTable)
{
    std::vector<TExpected> keys = Expected(Program::All, Forms::Program);
    // The texts for Qt live in the same database but in a table of their own. Without them the
    // reverse check would report each of their keys as unknown.
    for (TExpected& key : Expected(Program::QtTexts))
        keys.push_back(std::move(key));
    CheckDatabase(MLoader->GetLangDB(), "PalvoroOmbrix", keys);
}

TEST_F(ShippedDatabasesTest, CommonDatabaseHoldsExactlyItsKeyTable)
{
    CheckDatabase(MLoader->GetCommonLangDB(), "PalvoroCommon", Expected(Common::All, Forms::Common));
}

TEST_F(ShippedDatabasesTest, ItemDescriptionsHoldEveryItemLabelAndGroupType)
{
    // CheckDatabase compares the tables with the data, so an item removed from both would go
    // unnoticed there. The fixed total catches that, and it must be changed when items are added
    // or removed.
    EXPECT_EQ(std::size(ItemDesc::StudyItems) + std::size(ItemDesc::ResDescItems), 314u);
    CheckDatabase(MLoader->GetItemDescLangDB(), "PalvoroItemDesc", ItemDescExpected());
}

TEST(KeyUseTest, NoLookupInTheProgramNamesALiteralKey)
{
    // Matches a lookup name, an opening parenthesis and a quote, with optional spaces between
    // them. GetString("X") is found, while GetString(Common::X) is not.
    const std::regex literal(R"((GetString|GetUnicodeString|GetMessageTitle|GetMessageText|ContainsString)\s*\(\s*")");
    std::vector<std::string> offenders;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(std::string(PALVORO_SOURCE_DIR) + "/src")) {
        const auto extension = entry.path().extension();
        if (!entry.is_regular_file() || (extension != ".cpp" && extension != ".h"))
            continue;
        std::ifstream in(entry.path());
        std::string line;
        // Counting starts at 1 so that an offender reads as path, line and text, and all offenders
        // are gathered before the test fails.
        for (int number = 1; std::getline(in, line); ++number)
            if (std::regex_search(line, literal))
                offenders.push_back(entry.path().string() + ":" + std::to_string(number) + ": " + line);
    }
    EXPECT_TRUE(offenders.empty()) << "lookups must name keys through the key tables:\n"
                                   << ::testing::PrintToString(offenders);
}

} // namespace
