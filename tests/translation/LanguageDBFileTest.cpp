// The file checks and the header and table reader of language databases.
#include <gtest/gtest.h>

#include "fileutils/File.h"
#include "translation/LanguageDB.h"
#include "tests/translation/TranslationTesting.h"

using namespace Testing;
using Translation::LangDB::TLanguageDB;

namespace {

class LanguageDBFileTest : public ::testing::Test {
protected:
    std::string Write(const std::string& Bytes, const std::string& Name = "test.pldb")
    {
        const std::string name = MFolder / Name;
        WriteWholeFile(name, Bytes);
        return name;
    }
    // The sum is taken over a file of its own name, so a database already written as test.pldb
    // stays as it is.
    std::uint64_t CheckSum(const std::string& Bytes, std::int32_t Offset)
    {
        FileUtils::TFile file(Write(Bytes, "sum.bin"), FileUtils::TFile::READ, FileUtils::TFile::SHARE_READ);
        return Translation::CalculateCheckSum(file, Offset);
    }
    // The message of the EInvalidFile the constructor raises ("<none>" when it opens).
    std::string OpenError(const std::string& Bytes)
    {
        // Only EInvalidFile becomes a message here. A failed integrity check is an internal error
        // instead, so callers reseal the bytes they changed to get as far as the header checks.
        const std::string name = Write(Bytes);
        return MessageOf<Translation::EInvalidFile>([&] { TLanguageDB db(name); });
    }

    TScratchFolder MFolder;
};

// One language and one string give 113 bytes: 99 of header, 10 for the language's table entry and
// 4 for the block. The tests below patch the result at fixed offsets, so a change of its languages
// or texts moves what they hit.
std::string OneString()
{
    PLDB::TLanguageSource source = MakeSource({"EN"}, {});
    source.ID = "X";
    source.Texts["A"] = {"B"};
    return PLDB::BuildLanguageDB(source);
}

TEST_F(LanguageDBFileTest, TheBuilderWritesTheOneStringExampleByteForByte)
{
    const std::string bytes = OneString();
    ASSERT_EQ(bytes.size(), 113u);
    // Starting from zeros also states the padding: the 63 bytes after "X" in the identifier field,
    // 24 to 87, must be zero.
    std::string expected(113, '\0');
    expected.replace(0, 4, "PLDB");
    PutUint(expected, 4, 0x012D8C87, 4);
    PutUint(expected, 8, 200601, 4);
    PutUint(expected, 12, 113, 4);
    expected.replace(24, 1, "X");
    PutUint(expected, 88, 1, 4);
    PutUint(expected, 92, 1, 4);
    PutUint(expected, 96, 1, 1);
    PutUint(expected, 97, 1, 2);
    // The language table starts at 99 with entries of 10 bytes: a code of 2, then the block's
    // offset and size, 4 bytes each. The single entry ends at 109, where the block begins.
    expected.replace(99, 2, "EN");
    PutUint(expected, 101, 109, 4);
    PutUint(expected, 105, 4, 4);
    expected.replace(109, 4, std::string("A\0B\0", 4));
    // Set last, because the sum runs from offset 24 to the end and needs those bytes final. The
    // field itself, 16 to 23, lies before that range.
    PutUint(expected, 16, CheckSum(expected, 24), 8);
    EXPECT_EQ(bytes, expected);

    const std::string name = Write(bytes);
    EXPECT_TRUE(Translation::IsLanguageDB(FileUtils::TFileName(name)));
    EXPECT_TRUE(Translation::CheckIntegrity(FileUtils::TFileName(name)));
    TLanguageDB db{FileUtils::TFileName(name)};
    EXPECT_EQ(db.GetString("A"), "B");
}

TEST_F(LanguageDBFileTest, ChecksumSumsLittleEndianWordsFromTheOffsetThenTheLastBytes)
{
    EXPECT_EQ(CheckSum(std::string("\x01\0\0\0\x02\0\0\0\x05", 9), 0), 8u);
    // Words are grouped from the offset, not from the start of the file.
    EXPECT_EQ(CheckSum(std::string("\xff\x01\0\0\0\x05", 6), 1), 1u + 5u);
    EXPECT_EQ(CheckSum("abcd", 4), 0u);
    EXPECT_EQ(CheckSum("abcd", 9), 0u);
    // Across whole 2048-byte chunks and a tail the sum is the same as word by word, and wraps.
    std::string big(5000, '\xff');
    // 5000 bytes are 1250 words, whose sum needs more than 32 bits. They fill two chunks of 2048
    // and leave 904 bytes; the byte appended afterwards is a tail that adds just 7.
    std::uint64_t expected = 0;
    for (std::size_t i = 0; i + 4 <= big.size(); i += 4)
        expected += 0xFFFFFFFFu;
    EXPECT_EQ(CheckSum(big, 0), expected);
    EXPECT_EQ(CheckSum(big + "\x07", 0), expected + 7);
}

TEST_F(LanguageDBFileTest, ChecksumCoversOnlyTheBytesFromOffset24)
{
    const std::string bytes = OneString();
    const std::uint64_t sum = CheckSum(bytes, 24);
    std::string early = bytes;
    early[8] ^= 0x40; // FormatVersion
    EXPECT_EQ(CheckSum(early, 24), sum);
    std::string late = bytes;
    late[30] ^= 0x01;
    EXPECT_NE(CheckSum(late, 24), sum);
    // Words at offsets that are multiples of 4 can be exchanged unnoticed.
    std::string swapped = bytes;
    // Counted from 24, the words at 88 and 100 start at 64 and 76, both multiples of 4. Exchanging
    // them changes the order of the addends and not the sum.
    std::swap_ranges(swapped.begin() + 88, swapped.begin() + 92, swapped.begin() + 100);
    EXPECT_EQ(CheckSum(swapped, 24), sum);
}

TEST_F(LanguageDBFileTest, RecognisesADatabaseByLengthMagicAndSignature)
{
    // 99 bytes is the header without its language table, and the shortest length accepted.
    // Integrity is not tested here: the cut header passes although its length field still says
    // 113.
    std::string header = OneString().substr(0, 99);
    struct TCase {
        const char* What;
        std::string Bytes;
        bool Expected;
    } cases[] = {
        {"99 bytes with magic and signature", header, true},
        {"98 bytes", header.substr(0, 98), false},
        {"PLD and a NUL", std::string("PLD\0", 4) + header.substr(4), false},
        {"a signature one bit off", [&] { auto b = header; b[6] ^= 0x10; return b; }(), false},
    };
    for (const TCase& c : cases) {
        const std::string name = Write(c.Bytes);
        EXPECT_EQ(Translation::IsLanguageDB(FileUtils::TFileName(name)), c.Expected) << c.What;
    }
}

TEST_F(LanguageDBFileTest, IntegrityNeedsTheExactLengthAndChecksum)
{
    const std::string bytes = OneString();
    // The length field at 12 lies outside the checksum, so the sum still matches and the length
    // alone is what fails.
    for (const std::int64_t delta : {-1, 1}) {
        std::string changed = bytes;
        PutUint(changed, 12, bytes.size() + delta, 4);
        EXPECT_FALSE(Translation::CheckIntegrity(FileUtils::TFileName(Write(changed)))) << delta;
    }
    std::string flipped = bytes;
    flipped[111] ^= 0x02;
    EXPECT_FALSE(Translation::CheckIntegrity(FileUtils::TFileName(Write(flipped))));
    EXPECT_TRUE(Translation::CheckIntegrity(FileUtils::TFileName(Write(bytes))));
}

TEST_F(LanguageDBFileTest, FormatVersionIsReadAndCompared)
{
    std::string bytes = OneString();
    EXPECT_TRUE(Translation::CompatibleLanguageDBFormatVersion(FileUtils::TFileName(Write(bytes))));
    PutUint(bytes, 8, 200602, 4);
    const FileUtils::TFileName name(Write(Resealed(bytes)));
    EXPECT_FALSE(Translation::CompatibleLanguageDBFormatVersion(name));
    EXPECT_EQ(Translation::GetLanguageDBFormatVersion(name), 200602);
    EXPECT_EQ(Translation::CurrentLanguageDBFormatVersion(), 200601);
}

TEST_F(LanguageDBFileTest, HeaderFaultsAreReportedInOrder)
{
    const std::string good = PLDB::BuildLanguageDB(MakeSource({"EN"}, {"K"}));
    auto with = [&](std::size_t At, std::uint64_t Value, int Size) {
        std::string b = good;
        PutUint(b, At, Value, Size);
        return Resealed(b);
    };
    std::string neither = good;
    PutUint(neither, 96, 0, 1);
    PutUint(neither, 97, 0, 2);
    EXPECT_EQ(OpenError(Resealed(neither)), "The Language DB file is corrupt, LanguageCount<1.");
    EXPECT_EQ(OpenError(with(97, 0, 2)), "The Language DB file is corrupt, StringCount<1.");
    // Both counts are tested before the length: 99 + 10 bytes is too small for one language.
    std::string short0 = good.substr(0, 109);
    PutUint(short0, 96, 0, 1);
    EXPECT_EQ(OpenError(Resealed(short0)), "The Language DB file is corrupt, LanguageCount<1.");
    std::string exact = good.substr(0, 109);
    // The entry's size field, at 105, is set to 1. The block begins at 109, so 109 bytes leave no
    // room for it, while one more byte makes the file 110 long and the block fits exactly. That
    // this byte is no terminated string goes unnoticed at open.
    PutUint(exact, 99 + 6, 1, 4);
    EXPECT_EQ(OpenError(Resealed(exact)), "The Language DB file is corrupt, file is too small.");
    EXPECT_EQ(OpenError(Resealed(exact + "x")), "<none>");
}

TEST_F(LanguageDBFileTest, LanguageCodesAreUniqueByteForByte)
{
    const std::string twice = PLDB::BuildLanguageDB(MakeSource({"en", "EN"}, {"K"}));
    std::string duplicate = twice;
    // The second table entry starts at 109, which is 99 + 10. Codes that differ only in case are
    // two languages; only equal bytes make a duplicate.
    duplicate.replace(109, 2, "en");
    EXPECT_EQ(OpenError(Resealed(duplicate)), "The Language DB file is corrupt, duplicating language code (en).");

    const std::string name = Write(twice);
    TLanguageDB db{FileUtils::TFileName(name)};
    EXPECT_EQ(db.GetLanguages(), (std::vector<std::string>{"en", "EN"}));
}

TEST_F(LanguageDBFileTest, BlocksOutsideTheFileOrEmptyAreRefusedAtOpen)
{
    const std::string good = PLDB::BuildLanguageDB(MakeSource({"EN", "NO"}, {"K"}));
    const std::uint64_t offset = GetUint(good, 109 + 2, 4);
    const std::uint64_t size = GetUint(good, 109 + 6, 4);
    const char* const outside = "The Language DB file is corrupt, a String Block lies outside the file.";
    // The end of a block must not be computed in 32 bits. In the last case offset and size add up
    // to 0x100000001, which cut to 32 bits is 1 and would seem to lie inside the file; the huge
    // size passes 2^32 likewise once an offset of 16 or more is added.
    struct TCase {
        const char* What;
        std::size_t At;
        std::uint64_t Value;
        const char* Expected;
    } cases[] = {
        {"size 0", 109 + 6, 0, outside},
        {"one byte past the end", 109 + 6, good.size() - offset + 1, outside},
        {"reaching exactly the end", 109 + 6, good.size() - offset, "<none>"},
        {"a huge size", 109 + 6, 0xFFFFFFF0u, outside},
        {"an offset past the end", 109 + 2, good.size(), outside},
        {"offset and size wrapping in 32 bits", 109 + 2, 0xFFFFFFFFu - size + 2, outside},
    };
    for (const TCase& c : cases) {
        std::string bytes = good;
        PutUint(bytes, c.At, c.Value, 4);
        EXPECT_EQ(OpenError(Resealed(bytes)), c.Expected) << c.What;
    }
}

TEST_F(LanguageDBFileTest, IdentifierOf64CharactersIsReadWhole)
{
    // 64 characters fill the field from 24 to 87 with no NUL after them, so the reader has to stop
    // at the field's end and not run on into the number at 88.
    const std::string id(64, 'Z');
    const std::string name = Write(PLDB::BuildLanguageDB(MakeSource({"EN"}, {"K"}, id, 3, 9)));
    TLanguageDB db{FileUtils::TFileName(name)};
    EXPECT_EQ(db.GetID(), id);
    EXPECT_EQ(db.GetLowestVersion(), 3);
    EXPECT_EQ(db.GetVersion(), 9);
}

TEST_F(LanguageDBFileTest, ConstructorPreconditionsAreInternalErrors)
{
    const std::string missing = MFolder / "missing.pldb";
    EXPECT_EQ(InternalErrorText([&] { TLanguageDB db{FileUtils::TFileName(missing)}; }),
              "The file \"" + missing + "\" does not exists.");
    const std::string notDB = Write(std::string(200, 'x'));
    EXPECT_EQ(InternalErrorText([&] { TLanguageDB db{FileUtils::TFileName(notDB)}; }),
              "The file \"" + notDB + "\" is not a Language DB.");
    std::string corrupt = OneString();
    corrupt[112] = 'x';
    const std::string corruptName = Write(corrupt);
    EXPECT_EQ(InternalErrorText([&] { TLanguageDB db{FileUtils::TFileName(corruptName)}; }),
              "The Language DB file \"" + corruptName + "\" is corrupt.");
    std::string other = OneString();
    // No resealing is needed: the version at 8 lies before the summed bytes and the length is
    // unchanged, so the file passes the integrity check and the version is what gets refused.
    PutUint(other, 8, 7, 4);
    const std::string otherName = Write(other);
    EXPECT_EQ(InternalErrorText([&] { TLanguageDB db{FileUtils::TFileName(otherName)}; }),
              "Incompatible format version of Language DB \"" + otherName + "\". Version=7, 200601 was expected.");
}

} // namespace
