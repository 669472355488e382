// Texts by key in the active language of a database.
#include <gtest/gtest.h>

#include "translation/CommonKeys.h"
#include "translation/LanguageDB.h"
#include "tests/translation/TranslationTesting.h"

using namespace Testing;
using Translation::LangDB::TLanguageDB;

namespace {

// Fixture that puts each database on disk and opens it there, because TLanguageDB reads string
// blocks from its file on demand. The tests depend on when such a read happens, so the databases
// are real files rather than buffers in memory.
class LanguageDBLookupTest : public ::testing::Test {
protected:
    // Writes the bytes exactly as given and opens them. A test that changes bytes by hand has to
    // pass them through Resealed first if the stored checksum is to match again.
    std::unique_ptr<TLanguageDB> Open(const std::string& Bytes)
    {
        // A new name per call (db1.pldb, db2.pldb and so on) lets one test keep several databases
        // open. Reusing a name would overwrite a file that an earlier TLanguageDB may still read
        // from when its language changes.
        const std::string name = MFolder / ("db" + std::to_string(++MCount) + ".pldb");
        WriteWholeFile(name, Bytes);
        return std::make_unique<TLanguageDB>(FileUtils::TFileName(name));
    }
    std::unique_ptr<TLanguageDB> Open(const PLDB::TLanguageSource& Source)
    {
        return Open(PLDB::BuildLanguageDB(Source));
    }

    TScratchFolder MFolder;
    int MCount = 0;
};

TEST_F(LanguageDBLookupTest, ANewDatabaseAnswersInItsFirstLanguage)
{
    // MakeSource gives each key a text made of the key and the language code, so a result such as
    // GREETING-NO shows both which string and which language answered. NO stands first here, so
    // the default must come from the order in the file, not from the alphabet.
    auto db = Open(MakeSource({"NO", "EN"}, {"GREETING"}));
    EXPECT_EQ(db->GetString("GREETING"), "GREETING-NO");
    db->SetActiveLanguage("EN");
    EXPECT_EQ(db->GetUnicodeString("GREETING").GetNarrow(), "GREETING-EN");
}

TEST_F(LanguageDBLookupTest, SwitchingLanguageReplacesAllStrings)
{
    PLDB::TLanguageSource source = MakeSource({"EN", "NO"}, {"BOTH"});
    auto db = Open(PLDB::BuildLanguageDB(source));
    // A second file where ONLY_EN exists in EN alone: built by hand, since the builder refuses it.
    std::string bytes = PLDB::BuildLanguageDB(source);
    // The length is given because the literal holds NUL bytes, and a string built from the pointer
    // alone would end after BOTH. The parts take 5 + 3 + 8 + 2 = 18 bytes.
    const std::string enBlock = std::string("BOTH\0en\0ONLY_EN\0x\0", 18);
    const std::string noBlock = std::string("BOTH\0no\0", 8);
    // Keeps the 99-byte header and the two 10-byte table entries, 99 + 20 = 119, and drops the
    // blocks the builder wrote. The hand-made blocks are appended from there.
    bytes.resize(119);
    // A table entry is a 2-byte code, a 4-byte offset and a 4-byte size. EN, at 99, gets offset
    // 119 and size 18; NO, at 109, gets offset 119 + 18 = 137 and size 8. Both must agree with the
    // order in which the blocks are appended below.
    PutUint(bytes, 99 + 2, 119, 4);
    PutUint(bytes, 99 + 6, enBlock.size(), 4);
    PutUint(bytes, 109 + 2, 119 + enBlock.size(), 4);
    PutUint(bytes, 109 + 6, noBlock.size(), 4);
    auto mixed = Open(Resealed(bytes + enBlock + noBlock));
    EXPECT_TRUE(mixed->ContainsString("ONLY_EN"));
    mixed->SetActiveLanguage("NO");
    // The strings of the new language replace the old ones. If they were merged in instead,
    // ONLY_EN would still be found here with its English text.
    EXPECT_FALSE(mixed->ContainsString("ONLY_EN"));
    EXPECT_EQ(mixed->GetString("BOTH"), "no");
}

TEST_F(LanguageDBLookupTest, SettingTheActiveLanguageAgainDoesNotReadTheFile)
{
    const std::string bytes = PLDB::BuildLanguageDB(MakeSource({"EN", "NO"}, {"K"}));
    const std::string name = MFolder / "reread.pldb";
    WriteWholeFile(name, bytes);
    TLanguageDB db{FileUtils::TFileName(name)};
    // This first switch reads the NO block. The damage must come after it, or the first read would
    // already see the changed bytes.
    db.SetActiveLanguage("NO");
    // Damage the NO block behind the open file's back: only a second read would notice.
    std::string damaged = bytes;
    // The file ends in K, NUL, K-NO, NUL. Overwriting the N with a NUL and the last NUL with x
    // leaves the pair K and K- followed by an unterminated rest, so a second read would give K-
    // instead of K-NO.
    damaged[damaged.size() - 1] = 'x';
    damaged[damaged.size() - 3] = '\0';
    // Opening for both input and output keeps the existing file and overwrites it in place, so the
    // open database sees the same file with new bytes. The stream is a temporary, so it is flushed
    // and closed at the end of this statement, before the language is set again.
    std::ofstream(name, std::ios::binary | std::ios::in | std::ios::out).write(damaged.data(),
                                                                                  std::streamsize(damaged.size()));
    db.SetActiveLanguage("NO");
    EXPECT_EQ(db.GetString("K"), "K-NO");
}

TEST_F(LanguageDBLookupTest, KeysAreCaseSensitiveAndLanguageCodesAreNotForContainsLanguage)
{
    auto db = Open(MakeSource({"EN"}, {"Key"}));
    EXPECT_TRUE(db->ContainsString("Key"));
    EXPECT_FALSE(db->ContainsString("KEY"));
    for (const char* code : {"EN", "en", "En", "eN"})
        EXPECT_TRUE(db->ContainsLanguage(code)) << code;
    EXPECT_FALSE(db->ContainsLanguage("NO"));
    // ContainsLanguage ignores letter case, but SetActiveLanguage wants the code exactly as the
    // database spells it: en is refused although the line above the loop's result says the
    // language exists.
    EXPECT_EQ(InternalErrorText([&] { db->SetActiveLanguage("en"); }),
              "There is no language with ID='en' in the Language DB.");
}

TEST_F(LanguageDBLookupTest, FormComponentAndMessageKeys)
{
    // Starts with no keys, so that the special key forms can be added by hand. Each entry of Texts
    // lists one text per language, in the order of the languages.
    PLDB::TLanguageSource source = MakeSource({"EN"}, {});
    // The getters build their keys from the names: # and the form for a form caption, then a
    // colon, the component and $C or $H for its caption or hint. Messages use ! and the ID, with
    // $T for the title and $M for the text.
    source.Texts["#TMainForm"] = {"Main"};
    source.Texts["#TMainForm:OpenBtn$C"] = {"&Open"};
    source.Texts["#TMainForm:OpenBtn$H"] = {"Open a study"};
    source.Texts["!STUDY_NOT_FOUND$T"] = {"Not found"};
    source.Texts["!STUDY_NOT_FOUND$M"] = {"No '%s'"};
    auto db = Open(source);
    EXPECT_EQ(db->GetFormCaption("TMainForm"), "Main");
    EXPECT_EQ(db->GetComponentCaption("TMainForm", "OpenBtn"), "&Open");
    EXPECT_EQ(db->GetComponentHint("TMainForm", "OpenBtn"), "Open a study");
    // A missing caption or hint gives an empty string, since a form or component need not have a
    // text. GetString and GetMessageText end the program for a missing key instead.
    EXPECT_EQ(db->GetFormCaption("TOther"), "");
    EXPECT_EQ(db->GetComponentHint("TMainForm", "CloseBtn"), "");
    EXPECT_FALSE(db->ContainsString("#TOther"));
    EXPECT_EQ(db->GetMessageTitle("STUDY_NOT_FOUND"), "Not found");
    EXPECT_EQ(db->GetMessageText(Translation::Keys::Common::STUDY_NOT_FOUND), "No '%s'");
    // A message key has a title and a text but no single string, so GetString refuses it with its
    // own error rather than reporting a missing string.
    EXPECT_EQ(InternalErrorText([&] { db->GetString(Translation::Keys::Common::STUDY_NOT_FOUND); }),
              "The key 'STUDY_NOT_FOUND' is a message.");
}

TEST_F(LanguageDBLookupTest, GetStringConvertsToTheAnsiCodePageAndGetUnicodeStringDoesNot)
{
    PLDB::TLanguageSource source = MakeSource({"NO"}, {});
    source.Texts["T"] = {"bl\xC3\xA5 \xE2\x82\xAC \xE2\x86\x92"}; // blå € →
    auto db = Open(source);
    // The letter å becomes the single byte E5 and the euro sign becomes 80, as in Windows code
    // page 1252. The arrow has no place in that code page and turns into a question mark, while
    // GetUnicodeString returns the UTF-8 bytes unchanged.
    EXPECT_EQ(db->GetString("T"), "bl\xE5 \x80 ?");
    EXPECT_EQ(db->GetUnicodeString("T").GetNarrow(), source.Texts["T"][0]);
    EXPECT_EQ(db->GetComponentCaption("F", "C"), "");
}

TEST_F(LanguageDBLookupTest, StringBlocksArePairsOfNonEmptyNulTerminatedStrings)
{
    // Block holds the raw bytes of the only language, Strings what must be readable afterwards,
    // and Error the expected message or null for none. With A, x, A, y the first pair is kept and
    // the second A is the error, so A still reads x.
    struct TCase {
        const char* What;
        std::string Block;
        std::map<std::string, std::string> Strings;
        const char* Error;
    } cases[] = {
        {"a lone trailing ID is dropped", std::string("A\0B\0C\0", 6), {{"A", "B"}}, nullptr},
        {"a text without its NUL is dropped", std::string("A\0B", 3), {}, nullptr},
        {"two NULs in a row", std::string("A\0\0", 3), {}, "The Language DB file is corrupt, the String Block contains an empty string."},
        {"a NUL first", std::string("\0A\0", 3), {}, "The Language DB file is corrupt, the String Block contains an empty string."},
        {"an ID twice", std::string("A\0x\0A\0y\0", 8), {{"A", "x"}},
         "The Language DB file is corrupt, there is alread a string with ID='A' in the String Block."},
        // A text of megabytes would end the program once shown; 1 MiB is a text like any other.
        {"a text of 1 MiB", std::string("A\0", 2) + std::string(1 << 20, 'x') + '\0', {{"A", std::string(1 << 20, 'x')}},
         nullptr},
        {"a text over 1 MiB", std::string("B\0b\0A\0", 6) + std::string((1 << 20) + 1, 'x') + '\0', {{"B", "b"}},
         "The Language DB file is corrupt, the String Block contains a string longer than 1 MiB."},
        {"an ID over 1 MiB", std::string((1 << 20) + 1, 'A') + std::string("\0x\0", 3), {},
         "The Language DB file is corrupt, the String Block contains a string longer than 1 MiB."},
    };
    for (const TCase& c : cases) {
        auto db = Open(WithBlock(c.Block));
        const std::string error = MessageOf<Translation::EInvalidFile>([&] { db->ContainsString("A"); });
        EXPECT_EQ(error, c.Error ? c.Error : "<none>") << c.What;
        // The language stays active with what was read before the fault.
        for (const auto& [key, text] : c.Strings)
            EXPECT_EQ(db->GetUnicodeString(key).GetNarrow(), text) << c.What;
        // In the first case C is an ID without a text and must not be found. In the cases with a
        // fault, this also shows that a later lookup works on what was kept instead of throwing
        // again.
        EXPECT_EQ(db->ContainsString("C"), false) << c.What;
        // CheckStringBlocks reads the blocks again even though the language is already active, and
        // must come to the same message as the lookup.
        EXPECT_EQ(MessageOf<Translation::EInvalidFile>([&] { db->CheckStringBlocks(); }), error) << c.What;
    }
}

TEST_F(LanguageDBLookupTest, MetadataNeverReadsAStringBlock)
{
    // A block of nothing but NULs fails as soon as it is read, so every answer below that comes
    // without an exception must come from the header and the table.
    auto db = Open(WithBlock(std::string("\0\0\0", 3)));
    EXPECT_EQ(db->GetID(), "TEST_LDB");
    EXPECT_EQ(db->GetVersion(), 1);
    EXPECT_EQ(db->GetLowestVersion(), 1);
    EXPECT_EQ(db->GetLanguages(), std::vector<std::string>{"EN"});
    EXPECT_TRUE(db->ContainsLanguage("en"));
    // A missing caption would give an empty string, so the exception can only come from reading
    // the block. It proves that the block really was unreadable during the calls above.
    EXPECT_THROW(db->GetFormCaption("F"), Translation::EInvalidFile);
}

TEST_F(LanguageDBLookupTest, CheckingAllBlocksLeavesTheActiveLanguageAlone)
{
    auto db = Open(MakeSource({"EN", "NO"}, {"K"}));
    db->SetActiveLanguage("NO");
    // The check has to read the EN block as well as the NO block. Its result must not end up in
    // the active strings, or K would no longer read K-NO.
    db->CheckStringBlocks();
    EXPECT_EQ(db->GetString("K"), "K-NO");
}

using LanguageDBLookupDeathTest = LanguageDBLookupTest;

TEST_F(LanguageDBLookupDeathTest, AMissingKeyEndsTheProgram)
{
    auto db = Open(MakeSource({"EN"}, {"K"}));
    // EXPECT_EXIT runs the call in a child process, so the test program survives. It compares the
    // exit code, 3, and looks for the text in what the child writes to standard error.
    EXPECT_EXIT(db->GetString("ABSENT"), ::testing::ExitedWithCode(3),
                "There is no string with ID='ABSENT' in the Langauge DB.");
    // The expected text is a regular expression, so the dollar sign is escaped. The message shows
    // the full key that was looked up, with the ! and $M that GetMessageText adds.
    EXPECT_EXIT(db->GetMessageText("ABSENT"), ::testing::ExitedWithCode(3), "ID='!ABSENT\\$M'");
}

TEST_F(LanguageDBLookupDeathTest, AnUnknownLanguageEndsTheProgram)
{
    auto db = Open(MakeSource({"EN"}, {"K"}));
    EXPECT_EXIT(db->SetActiveLanguage("DE"), ::testing::ExitedWithCode(3),
                "There is no language with ID='DE' in the Language DB.");
}

} // namespace
