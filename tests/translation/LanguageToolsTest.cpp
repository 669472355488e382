// pldb-build and pldb-dump: the source format's refusals and round trips through the programs.
#include <filesystem>

#include <gtest/gtest.h>

#include "pldb-build/LanguageSource.h"
#include "pldb-dump/LanguageDBDump.h"
#include "tests/core/RunTool.h"
#include "tests/translation/TranslationTesting.h"

using namespace Testing;

namespace {

const std::string Header = "id T\nversion 2\nlowest 1\nlanguages EN NO\n";

TEST(LanguageSourceTest, RefusesWithFileAndLine)
{
    // Error is only the start of the message. A missing text or differing placeholders are
    // reported at the line of the key, while a fault within one text is reported at that text's
    // own line: an empty NO text gives 7, a missing one 5.
    struct TCase {
        std::string Text;
        std::string Error;
    } cases[] = {
        {Header + "[A]\nEN a\nNO b\n[A]\nEN c\nNO d\n", "s.txt:8: duplicate key 'A' (first at line 5)"},
        {Header + "[A]\nEN a\n", "s.txt:5: the key 'A' has no text in NO"},
        {Header + "[A]\nEN a\nNO \n", "s.txt:7: the key 'A' has an empty text in NO"},
        {Header + "[A]\nEN a\nDE b\n", "s.txt:7: 'DE' is not one of the languages"},
        {Header + "[A]\nEN a\nEN b\n", "s.txt:7: the key 'A' has two texts in EN"},
        {Header + "[A]\nEN %s1 of %s2\nNO %s1 av %s3\n", "s.txt:5: the key 'A' has other placeholders in NO"},
        {Header + "[A]\nEN %s\nNO %s %s\n", "s.txt:5: the key 'A' has other placeholders in NO"},
        {Header + "[A]\nEN a\\q\nNO b\n", "s.txt:6: unknown escape"},
        {"id T\nversion x\n", "s.txt:2: the version must be a whole number"},
        {"id T\nversion 1\nlowest 1\n[A]\n", "s.txt:4: the header (id, version, lowest, languages) must come"},
        {"id " + std::string(65, 'I') + "\n", "s.txt:1: the id is 1 to 64 bytes"},
        {"id T\nversion 1\nlowest 1\nlanguages EN EN\n", "s.txt:4: the language EN is listed twice"},
        {"id T\nversion 1\nlowest 1\nlanguages ENG\n", "s.txt:4: a language code is one or two"},
        {Header, "s.txt:4: a database holds at least one key"},
        // What the program would refuse to load.
        {Header + "[A]\nEN a\nNO " + std::string((1 << 20) + 1, 'b') + "\n", "s.txt:7: the key 'A' has a text longer than 1 MiB in NO"},
        {Header + "[" + std::string((1 << 20) + 1, 'A') + "]\n", "s.txt:5: a key is at most 1 MiB"},
    };
    for (const TCase& c : cases) {
        const std::string error = MessageOf<PLDB::ESourceError>([&] { PLDB::ParseLanguageSource(c.Text, "s.txt"); });
        // Searching backwards from position 0 can only match at the start, so this tests for a
        // prefix. The output is cut to 200 bytes because some cases hold texts of more than 1 MiB.
        EXPECT_EQ(error.rfind(c.Error, 0), 0u) << c.Text.substr(0, 200) << "\ngave: " << error.substr(0, 200);
    }
}

TEST(LanguageSourceTest, RefusesMoreThan65535Keys)
{
    std::string text = "id T\nversion 1\nlowest 1\nlanguages EN\n";
    for (int i = 0; i < 65536; ++i)
        text += "[K" + std::to_string(i) + "]\nEN x\n";
    EXPECT_EQ(MessageOf<PLDB::ESourceError>([&] { PLDB::ParseLanguageSource(text, "s.txt"); }),
              "s.txt:131075: more than 65535 keys");
    // Cuts off the last key and leaves K0 to K65534. These 65535 keys are the most that the 2-byte
    // string count of the file format can hold.
    text.resize(text.rfind("[K65535]"));
    EXPECT_EQ(PLDB::ParseLanguageSource(text, "s.txt").Texts.size(), 65535u);
}

TEST(LanguageSourceTest, EscapesRoundTripAndPlaceholdersAreFound)
{
    for (const std::string text : {" lead", "trail ", "a\\b", "line\nbreak\r\ttab", "  two  "}) {
        std::string back;
        ASSERT_TRUE(PLDB::UnescapeText(PLDB::EscapeText(text), back));
        EXPECT_EQ(back, text);
        // A text takes one line in the source, so an escaped text must not contain a line break,
        // or the parser would take the rest for another line.
        EXPECT_EQ(PLDB::EscapeText(text).find_first_of("\n\r\t"), std::string::npos);
    }
    // A placeholder is a percent sign followed directly by a name. The one in 100% has a space
    // after it and the last one has nothing, so neither counts. The result is sorted, which lets
    // translations put their placeholders in another order.
    EXPECT_EQ(PLDB::Placeholders("%width by %height, %s1 and %s; 100% or %"),
              (std::vector<std::string>{"%height", "%s", "%s1", "%width"}));
}

TEST(LanguageToolsTest, TheBuilderProgramWritesTheOneStringExample)
{
    TScratchFolder folder;
    // The comment line and the blank line show that the parser skips both.
    WriteWholeFile(folder / "a.txt", "# one string\nid X\nversion 1\nlowest 1\nlanguages EN\n\n[A]\nEN B\n");
    const TRun run = RunTool(std::string(PALVORO_PLDB_BUILD) + " " + (folder / "a.txt") + " " + (folder / "a.pldb"));
    ASSERT_EQ(run.ExitCode, 0) << run.Output;
    const std::string bytes = ReadWholeFile(folder / "a.pldb");
    // The header takes 99 bytes, the one table entry 10 and the block 4, together 113.
    EXPECT_EQ(bytes.size(), 113u);
    // The table entry and the block: EN, the offset 6d hexadecimal, which is 109 = 99 + 10, the
    // size 4, and then A and B with their NULs. Numbers are stored with the lowest byte first.
    EXPECT_EQ(bytes.substr(99), std::string("EN\x6d\0\0\0\x04\0\0\0A\0B\0", 14));
    // The checksum takes the 8 bytes from 16 and covers everything from 24 on, so it does not
    // include itself.
    EXPECT_EQ(GetUint(bytes, 16, 8), Translation::CheckSumOfBytes(std::string_view(bytes).substr(24)));

    // Uses the finished database as a source text. The program must end with 1 and leave no output
    // file behind.
    const TRun refused = RunTool(std::string(PALVORO_PLDB_BUILD) + " " + (folder / "a.pldb") + " " + (folder / "b.pldb"));
    EXPECT_EQ(refused.ExitCode, 1);
    EXPECT_FALSE(std::filesystem::exists(folder / "b.pldb"));
    EXPECT_EQ(RunTool(std::string(PALVORO_PLDB_BUILD) + " --help").ExitCode, 0);
    EXPECT_EQ(RunTool(std::string(PALVORO_PLDB_DUMP) + " --help").ExitCode, 0);
}

TEST(LanguageToolsTest, DumpedSourceRebuildsEachShippedFileByteForByte)
{
    TScratchFolder folder;
    for (const char* name : {"PalvoroOmbrix", "PalvoroCommon", "PalvoroItemDesc"}) {
        const std::string shipped = std::string(PALVORO_PROGRAM_DIR) + "/" + name + ".pldb";
        const TRun dump = RunTool(std::string(PALVORO_PLDB_DUMP) + " --source " + shipped);
        ASSERT_EQ(dump.ExitCode, 0) << dump.Output;
        WriteWholeFile(folder / "s.txt", dump.Output);
        const TRun build = RunTool(std::string(PALVORO_PLDB_BUILD) + " " + (folder / "s.txt") + " " + (folder / "r.pldb"));
        ASSERT_EQ(build.ExitCode, 0) << build.Output;
        // Equal bytes mean that the dump keeps all that the builder needs, including the order of
        // keys and languages and characters that are escaped in the source. A difference in any of
        // these would change the file or its checksum.
        EXPECT_EQ(ReadWholeFile(folder / "r.pldb"), ReadWholeFile(shipped)) << name;
    }
}

TEST(LanguageToolsTest, DumpPrintsHeaderTableAndStrings)
{
    const std::string shipped = std::string(PALVORO_PROGRAM_DIR) + "/PalvoroOmbrix.pldb";
    const TRun header = RunTool(std::string(PALVORO_PLDB_DUMP) + " " + shipped);
    ASSERT_EQ(header.ExitCode, 0);
    const std::string bytes = ReadWholeFile(shipped);
    const std::string sum = std::to_string(GetUint(bytes, 16, 8));
    // The dump prints the stored checksum and the one it calculates; in an intact file both are
    // the same number.
    EXPECT_NE(header.Output.find("checksum " + sum + " (calculated " + sum + ")\n"), std::string::npos) << header.Output;
    EXPECT_NE(header.Output.find("id PALVORO_OMBRIX_LDB\nversion 30\nlowest 30\nlanguages 2\n"), std::string::npos);
    // With two languages the first block starts at 99 + 2 * 10 = 119.
    EXPECT_NE(header.Output.find("\nEN offset 119 size "), std::string::npos);
    const TRun strings = RunTool(std::string(PALVORO_PLDB_DUMP) + " --strings NO " + shipped);
    EXPECT_NE(strings.Output.find("BV_YES\tJa\n"), std::string::npos);
    // A language that the file does not have is an error with exit code 1, not an empty list.
    EXPECT_EQ(RunTool(std::string(PALVORO_PLDB_DUMP) + " --strings DE " + shipped).ExitCode, 1);
}

TEST(LanguageToolsTest, DumpReportsDamagedFilesWithoutCrashing)
{
    const std::string good = PLDB::BuildLanguageDB(MakeSource({"EN"}, {"K"}));
    // The table would end at 109, so a cut at 104 falls inside its only entry. In the third case
    // the size field at 99 + 6 = 105 claims 1000 bytes, more than the file has. The checksum is
    // not renewed there, and the message must still be about the block.
    struct TCase {
        const char* What;
        std::string Bytes;
        const char* Error;
    } cases[] = {
        {"short", good.substr(0, 50), "shorter than a header"},
        {"table cut", good.substr(0, 104), "ends inside its language table"},
        {"block outside", [&] { auto b = good; PutUint(b, 105, 1000, 4); return b; }(), "lies outside the file"},
        {"empty string", WithBlock(std::string("\0", 1)), "empty string"},
    };
    for (const TCase& c : cases) {
        // Reading, header and source run as one step, because the faults belong to different
        // stages: a broken table can be seen from the layout, an empty string only when the block
        // is read.
        std::string error = MessageOf<PLDB::ESourceError>([&] {
            const PLDB::TDumpFile file = PLDB::ReadDumpFile(c.Bytes);
            PLDB::DumpHeader(file);
            PLDB::DumpSource(file);
        });
        EXPECT_NE(error.find(c.Error), std::string::npos) << c.What << ": " << error;
    }
}

TEST(LanguageToolsTest, DumpEndsWithOneAndAMessageForEachFormatFault)
{
    const std::string good = PLDB::BuildLanguageDB(MakeSource({"EN", "NO"}, {"K"}));
    // Changes one field in a copy of the good file and renews the checksum, so that the checksum
    // is not a second fault beside the one being tested.
    auto changed = [&](std::size_t At, std::uint64_t Value, int Size) {
        std::string bytes = good;
        PutUint(bytes, At, Value, Size);
        return Resealed(bytes);
    };
    // The language count is the byte at 96 and the string count the two bytes at 97. The code at
    // 109 belongs to the second table entry; E in the low byte and N in the high one are stored as
    // EN. The checksum case flips a bit in the first block and is not resealed.
    const struct {
        const char* What;
        std::string Bytes;
        const char* Message; // nullptr: accepted
    } cases[] = {
        {"good", good, nullptr},
        {"no language", changed(96, 0, 1), "the file has no language"},
        {"no string", changed(97, 0, 2), "the string count is 0"},
        {"code twice", changed(109, 'E' | 'N' << 8, 2), "the language code EN stands twice"},
        {"checksum", [&] { auto b = good; b[120] ^= 1; return b; }(), "the stored checksum is not the calculated one"},
        {"format", changed(8, 200602, 4), "the format is 200602, not 200601"},
    };
    TScratchFolder folder;
    for (const auto& c : cases) {
        WriteWholeFile(folder / "f.pldb", c.Bytes);
        const TRun run = RunTool(std::string(PALVORO_PLDB_DUMP) + " --header " + (folder / "f.pldb"));
        EXPECT_EQ(run.ExitCode, c.Message == nullptr ? 0 : 1) << c.What << "\n" << run.Output;
        // The header must be printed for faulty files too, since the dump is meant to show what is
        // wrong with them.
        EXPECT_NE(run.Output.find("magic "), std::string::npos) << c.What << ": what can be read is printed";
        if (c.Message != nullptr) {
            // The colon before and the line break after the message make sure that it is the whole
            // message and not part of a longer one.
            EXPECT_NE(run.Output.find(std::string(": ") + c.Message + "\n"), std::string::npos) << c.What << "\n"
                                                                                             << run.Output;
        }
    }
}

} // namespace
