// The language text file: groups loaded on demand and freed, and damaged files that give
// "**ERROR**" instead of reading past their end.
#include "vorlix/Texts.h"

#include <gtest/gtest.h>

#include "tests/fileutils/TestSupport.h"
#include "tests/vorlix/TextFiles.h"

namespace {

using Testing::TTextFile;

// Writes the given bytes to a file and opens it. Members are destroyed in reverse order, so Texts
// goes before the folder with its file; the folder has to last that long because groups are read
// on demand, after Open.
struct TOpened {
    Testing::TScratchFolder Folder;
    Vorlix::TEXTS Texts;

    explicit TOpened(const std::string& Bytes)
    {
        Testing::WriteWholeFile(Folder / "Vorlixeng.btx", Bytes);
        Texts.Open(FileUtils::TFileName(Folder / "Vorlixeng.btx"));
    }
};

TEST(Texts, GivesEachTextOfAGroupAndErrorBeyondItsCount)
{
    TOpened file(TTextFile{3, {{"zero", "", "two %n"}}}.Bytes());
    EXPECT_EQ(file.Texts.GetVersion(), 3);
    EXPECT_FALSE(file.Texts.HasError());
    EXPECT_TRUE(file.Texts.IsLoaded(0));
    EXPECT_EQ(file.Texts.Get(0), "zero");
    EXPECT_EQ(file.Texts.Get(1), "");
    // The second argument is the group; without it the current group is asked, which is group 0
    // after opening.
    EXPECT_EQ(file.Texts.Get(2, 0), "two %n");
    EXPECT_EQ(file.Texts.Get(3), "**ERROR**");
    // A number beyond the count gives the error text but is no load failure. The flag is what
    // tells the two apart, since the text is the same for both.
    EXPECT_FALSE(file.Texts.LastGetFailed());
    EXPECT_EQ(file.Texts.Get(-1), "**ERROR**");
}

TEST(Texts, AnEmptyGroupHasNoText)
{
    // One group with a count of 0: it loads without trouble and just has nothing to give.
    TOpened file(TTextFile{3, {{}}}.Bytes());
    EXPECT_EQ(file.Texts.Get(0), "**ERROR**");
    EXPECT_FALSE(file.Texts.LastGetFailed());
}

TEST(Texts, AnotherGroupAboveZeroFreesTheCurrentOneButNeverGroupZero)
{
    TOpened file(TTextFile{3, {{"a0"}, {"b0"}, {"c0"}}}.Bytes());
    // Opening loads group 0; the others wait until they are asked for.
    EXPECT_FALSE(file.Texts.IsLoaded(1));
    EXPECT_EQ(file.Texts.Get(0, 1), "b0");
    EXPECT_EQ(file.Texts.GetCurrentGroup(), 1);
    EXPECT_EQ(file.Texts.Get(0, 2), "c0");
    EXPECT_FALSE(file.Texts.IsLoaded(1));
    EXPECT_TRUE(file.Texts.IsLoaded(2));
    // Without a group number the current group answers, here group 2, and not group 0.
    EXPECT_EQ(file.Texts.Get(0), "c0");
    // Asking group 0 frees nothing and leaves the current group.
    EXPECT_EQ(file.Texts.Get(0, 0), "a0");
    EXPECT_TRUE(file.Texts.IsLoaded(2));
    EXPECT_EQ(file.Texts.GetCurrentGroup(), 2);
    // Group 1 was freed when group 2 came in, so this reads it from the file a second time.
    EXPECT_EQ(file.Texts.Get(0, 1), "b0");
    EXPECT_TRUE(file.Texts.IsLoaded(0));
    EXPECT_FALSE(file.Texts.IsLoaded(2));
    file.Texts.FreeGroup();
    EXPECT_FALSE(file.Texts.IsLoaded(1));
    // FreeGroup drops the loaded texts but keeps the group's number, so this Get loads group 1
    // again.
    EXPECT_EQ(file.Texts.Get(0), "b0");
}

TEST(Texts, ALongTextIsReadWhole)
{
    const std::string longText(10001, 'L');
    // 12295 bytes, so the text ends inside a 4096-byte block. The short "z" behind it shows that
    // reading goes on at the right place after a long text.
    const std::string longer(3 * 4096 + 7, 'M');
    TOpened file(TTextFile{3, {{"a", longText, longer, "z"}}}.Bytes());
    EXPECT_EQ(file.Texts.Get(1), longText);
    EXPECT_EQ(file.Texts.Get(2), longer);
    EXPECT_EQ(file.Texts.Get(3), "z");
}

TEST(Texts, DamagedGroupsAreLoadFailures)
{
    const std::string good = TTextFile{3, {{"a0", "a1"}, {"b0", "b1"}}}.Bytes();
    // A group opens with its two-byte count, so it starts two bytes before its first text. Here
    // the header and table take 54 bytes and group 0 takes 8, which puts group 1 at 62 in a file
    // of 70 bytes.
    const std::size_t group1 = good.find("b0") - 2;
    struct TCase {
        const char* What;
        std::string Bytes;
    };
    // Each case spoils group 1 alone. An offset of 69 leaves one byte where the count needs two,
    // 0x8000 is -32768 as a signed 16-bit number, and the truncated group keeps its count of two
    // but ends after "b0", before the NUL.
    const std::vector<TCase> cases{
        {"group offset past the end", Testing::Patch(good, Testing::GroupOffsetField(1), 0xFFFFFFF0u, 4)},
        {"group offset at the last byte", Testing::Patch(good, Testing::GroupOffsetField(1), good.size() - 1, 4)},
        {"count beyond the file", Testing::Patch(good, group1, 0x7FFF, 2)},
        {"negative count", Testing::Patch(good, group1, 0x8000, 2)},
        {"last text without its NUL", good.substr(0, good.size() - 1)},
        {"truncated group", good.substr(0, group1 + 4)},
    };
    for (const TCase& c : cases) {
        TOpened file(c.Bytes);
        // Group 0 must still answer, so damage further on does not cost the texts that are whole.
        EXPECT_EQ(file.Texts.Get(1, 0), "a1") << c.What;
        EXPECT_EQ(file.Texts.Get(0, 1), "**ERROR**") << c.What;
        EXPECT_TRUE(file.Texts.LastGetFailed()) << c.What;
        EXPECT_FALSE(file.Texts.IsLoaded(1)) << c.What;
    }
}

TEST(Texts, DamagedHeadersSetTheErrorFlag)
{
    const std::string good = TTextFile{3, {{"a0"}, {"b0"}}}.Bytes();
    struct TCase {
        const char* What;
        std::string Bytes;
        std::uint16_t Version;
    };
    // The group count stands at offset 44, behind two 2-byte fields and 40 filler bytes. Cutting
    // at 45 leaves half of it, and the version is then expected to be 0 although its own bytes are
    // there. With a whole header the version is given even when the count or the table is bad;
    // 0xFFFF is a count of -1.
    const std::vector<TCase> cases{
        {"empty file", "", 0},
        {"cut inside the header", good.substr(0, 45), 0},
        {"table past the end", Testing::Patch(good, 44, 0x7FFF, 2), 3},
        {"negative group count", Testing::Patch(good, 44, 0xFFFF, 2), 3},
        {"no group", Testing::Patch(good, 44, 0, 2), 3},
        {"group 0 past the end", Testing::Patch(good, Testing::GroupOffsetField(0), 0x10000, 4), 3},
    };
    for (const TCase& c : cases) {
        TOpened file(c.Bytes);
        EXPECT_EQ(file.Texts.GetVersion(), c.Version) << c.What;
        EXPECT_EQ(file.Texts.Get(0), "**ERROR**") << c.What;
        EXPECT_TRUE(file.Texts.LastGetFailed()) << c.What;
    }
}

TEST(Texts, AMissingFileSetsTheErrorFlagAndKeepsTheVersion)
{
    Testing::TScratchFolder folder;
    Vorlix::TEXTS texts;
    texts.Open(FileUtils::TFileName(folder / "none.btx"));
    EXPECT_TRUE(texts.HasError());
    EXPECT_EQ(texts.GetVersion(), 0);
    EXPECT_EQ(texts.Get(0), "**ERROR**");

    Testing::WriteWholeFile(folder / "v2.btx", TTextFile{2, {{"a"}}}.Bytes());
    texts.Open(FileUtils::TFileName(folder / "v2.btx"));
    EXPECT_EQ(texts.GetVersion(), 2);
    // The failed open comes after a good one: the version stays at 2 and is not set back to 0.
    texts.Open(FileUtils::TFileName(folder / "none.btx"));
    EXPECT_EQ(texts.GetVersion(), 2);
}

TEST(Texts, TheShippedFilesHoldEveryTextTheReporterUses)
{
    for (const char* language : {"eng", "nor"}) {
        Vorlix::TEXTS texts;
        texts.Open(FileUtils::TFileName(std::string(PALVORO_BINARY_DIR "/bin/Vorlix") + language + ".btx"));
        EXPECT_EQ(texts.GetVersion(), 3) << language;
        // Numbers 0 to 11 must be there and not empty. That 12 fails shows that the files end
        // where the reporter's numbering does.
        for (std::int32_t n = 0; n <= 11; ++n) {
            EXPECT_NE(texts.Get(n), "**ERROR**") << language << " " << n;
            EXPECT_NE(texts.Get(n), "") << language << " " << n;
        }
        EXPECT_EQ(texts.Get(12), "**ERROR**") << language;
        // The placeholders the window and the page fill.
        EXPECT_NE(texts.Get(0).find("%s"), std::string::npos) << language;
        // The first and last "%s" differ in position only if the text holds at least two of them;
        // with one or none, both searches give the same result.
        EXPECT_NE(texts.Get(3).find("%s"), texts.Get(3).rfind("%s")) << language;
        EXPECT_NE(texts.Get(6).find("%s"), std::string::npos) << language;
        EXPECT_NE(texts.Get(7).find("%s"), std::string::npos) << language;
    }
    // Stored in the ANSI code page: "å" is one byte.
    Vorlix::TEXTS norwegian;
    norwegian.Open(FileUtils::TFileName(PALVORO_BINARY_DIR "/bin/Vorlixnor.btx"));
    EXPECT_NE(norwegian.Get(9).find("p\xE5 "), std::string::npos);
}

} // namespace
