// A good file with one field broken is refused with a clear error naming what is wrong, never
// read out of bounds; random damage never gets past the model's own exceptions.
#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "fuzz/JovstatReading.h"
#include "fuzz/JovstatSeeds.h"
#include "jovstat/Dataset.h"
#include "jovstat/Exceptions.h"
#include "tests/core/InternalErrorCatcher.h"
#include "tests/jovstat/DatasetTesting.h"

using namespace Jovstat;
using Testing::PutU32;
using Testing::ReadWholeFile;
using Testing::U32;
using Testing::U48;
using Testing::WriteWholeFile;

namespace {

// The header follows a preamble of 10 bytes, and the offsets below are relative to it: Header + 25
// is file offset 35, where the directory's position is stored.
constexpr std::size_t Header = 10;

// The file offset of variable Index's record.
std::size_t RecordAt(const std::string& Bytes, std::int32_t Index)
{
    // The header names the block of variable records only by ID, so its position has to be looked
    // up in the directory. That starts with a 4-byte count, followed by entries of 15 bytes: the
    // ID at 0, a 6-byte position at 4 and the size at 10. Records are 130 bytes long, so variable
    // 3 starts 390 bytes into the block.
    const std::uint32_t id = U32(Bytes, Header + 50);
    const std::size_t table = static_cast<std::size_t>(U48(Bytes, Header + 25));
    const std::uint32_t count = U32(Bytes, table);
    for (std::uint32_t k = 0; k < count; ++k) {
        const std::size_t entry = table + 4 + 15 * k;
        if (U32(Bytes, entry) == id)
            return static_cast<std::size_t>(U48(Bytes, entry + 4)) + 130 * static_cast<std::size_t>(Index);
    }
    // No entry has that ID. Offset 0 lies in the preamble and so is never a real record.
    return 0;
}

// The class and message of what opening and reading a dataset raise; "" when nothing.
std::string Outcome(const std::string& Name, const std::function<void(TDataset&)>& Read)
{
    // Handlers are tried from top to bottom, so the more specific classes have to stay above
    // EException. The "other: " prefix matches no expected outcome, which makes an unforeseen
    // exception class fail the case.
    try {
        TDataset dataset(Name, true);
        Read(dataset);
    } catch (const EInvalidFile& error) {
        return std::string("EInvalidFile: ") + error.what();
    } catch (const EDatasetError& error) {
        return std::string("EDatasetError: ") + error.what();
    } catch (const Exceptions::EException& error) {
        return std::string("other: ") + error.what();
    }
    return "";
}

} // namespace

TEST(JovstatDamagedFile, EachBrokenFieldGivesItsMessage)
{
    Testing::TScratchFolder folder;
    const std::string good = folder / "good.jovs";
    Fuzzing::WriteSampleDataset(good, 7);
    const std::string bytes = ReadWholeFile(good);
    const std::size_t table = static_cast<std::size_t>(U48(bytes, Header + 25));
    // Skips the 4-byte count in front of the entries.
    const std::size_t firstEntry = table + 4;
    // For damage that opening alone has to detect, before anything is read.
    const auto nothing = [](TDataset&) {};
    // Break edits the bytes of a good file, and Read runs after a successful open. An Outcome with
    // a colon is compared in full, one without a colon by class only. The count 0x80000001 is
    // chosen for its product: times the record size of 130 it wraps to 130 in 32 bits, which would
    // look like a single record.
    const struct {
        const char* Field;
        std::function<void(std::string&)> Break;
        std::function<void(TDataset&)> Read;
        std::string Outcome;
    } cases[] = {
        {"directory count", [&](std::string& B) { PutU32(B, table, 0xFFFFFFFF); }, nothing,
         "EInvalidFile: The address table at position " + std::to_string(table) +
             " claims 4294967295 entries, more than the file holds."},
        {"directory position", [&](std::string& B) { B[Header + 25] = char(0xFF); }, nothing, "EInvalidFile"},
        {"entry size 0", [&](std::string& B) { PutU32(B, firstEntry + 10, 0); }, nothing,
         "EInvalidFile: The address table gives block 1 the size 0."},
        {"entry ID 0", [&](std::string& B) { PutU32(B, firstEntry, 0); }, nothing,
         "EInvalidFile: The address table holds the invalid block identifier 0."},
        {"entry ID 2^31", [&](std::string& B) { PutU32(B, firstEntry, 0x80000000u); }, nothing,
         "EInvalidFile: The address table holds the invalid block identifier 2147483648."},
        {"variable count", [&](std::string& B) { PutU32(B, Header + 13, 12); }, nothing,
         "EDatasetError: Variable indices are corrupted. Estimated block size != actual size."},
        {"variable count times record size", [&](std::string& B) { PutU32(B, Header + 13, 0x80000001u); }, nothing,
         "EDatasetError: Variable indices are corrupted. Estimated block size != actual size."},
        {"case count", [&](std::string& B) { PutU32(B, Header + 17, 0x80000000u); }, nothing, "EInvalidFile"},
        {"case capacity", [&](std::string& B) { PutU32(B, Header + 21, 0xFFFFFFFFu); }, nothing, "EInvalidFile"},
        {"capacity below count", [&](std::string& B) { PutU32(B, Header + 21, 6); }, nothing,
         "EDatasetError: Case capacity is less than case count."},
        {"class code", [&](std::string& B) { B[RecordAt(B, 3)] = 9; }, nothing, "EInvalidFile"},
        {"column shorter than the capacity", [&](std::string& B) { PutU32(B, Header + 21, 1000); }, nothing,
         "EInvalidFile"},
        {"data block ID", [&](std::string& B) { PutU32(B, RecordAt(B, 4) + 6, 999); }, nothing, "EInvalidFile"},
        {"document description block",
         [&](std::string& B) { PutU32(B, Header + 31, 777); },
         [](TDataset& D) { D.GetDocumentDescription(); }, "EInvalidFile"},
        {"date value",
         [&](std::string& B) {
             // The good file is opened only to learn where the column's block lies; the broken
             // copy has the same layout, so the position holds for B too.
             TDataset dataset(good, true);
             const std::size_t column =
                 static_cast<std::size_t>(dataset.GetImpl().GetBlock(U32(B, RecordAt(B, 7) + 6)).GetPosition());
             // A date begins with the day, so the second byte of case 0 is its month.
             B[column + 1] = 13;
         },
         [](TDataset& D) { D.GetDateVariable(7).GetValue(0); }, "EInvalidFile: Invalid date, month out of bounds(13)."},
        {"dynamic string entry naming no block reads empty",
         [&](std::string& B) {
             TDataset dataset(good, true);
             const std::size_t column =
                 static_cast<std::size_t>(dataset.GetImpl().GetBlock(U32(B, RecordAt(B, 6) + 6)).GetPosition());
             // The column holds a 4-byte block ID per string, and this replaces the one of case 0.
             // An ID naming no block is read as an empty string, not refused, hence the check
             // inside Read and the empty Outcome.
             PutU32(B, column, 5000);
         },
         [](TDataset& D) { EXPECT_EQ(D.GetDynamicStringVariable(6).GetValue(0), ""); }, ""},
    };
    for (const auto& c : cases) {
        // A fresh copy per case, so that damage from one row never reaches the next.
        std::string broken = bytes;
        c.Break(broken);
        const std::string name = folder / "broken.jovs";
        WriteWholeFile(name, broken);
        std::string outcome;
        // The outcome leaves the lambda by reference. An internal error fails the case by itself,
        // even where the message raised is the expected one.
        const std::string internal = Testing::InternalErrorText([&] { outcome = Outcome(name, c.Read); });
        EXPECT_EQ(internal, "") << c.Field;
        // Cuts the outcome at its first colon: "EInvalidFile: some text" is compared as
        // "EInvalidFile". An empty expectation takes this path as well and matches only if nothing
        // was raised.
        if (c.Outcome.find(':') == std::string::npos)
            EXPECT_EQ(outcome.substr(0, outcome.find(':')), c.Outcome) << c.Field << ": " << outcome;
        else
            EXPECT_EQ(outcome, c.Outcome) << c.Field;
    }
}

TEST(JovstatDamagedFile, FixedSeedMutationsOnlyRaiseModelErrors)
{
    Testing::TScratchFolder folder;
    const std::string good = folder / "good.jovs";
    Fuzzing::WriteSampleDataset(good, 9);
    const std::string bytes = ReadWholeFile(good);
    // The standard fixes the sequence of mt19937 for a given seed, so a failing round comes back
    // on the next run. An extra draw anywhere in the loop shifts all later rounds.
    std::mt19937 random(20070219);
    const std::string name = folder / "mutated.jovs";
    for (int round = 0; round < 400; ++round) {
        std::string mutated = bytes;
        // Between 1 and 4 changes. Two may hit the same byte, or write the value already there, so
        // a round can leave the file intact.
        const int changes = 1 + static_cast<int>(random() % 4);
        for (int k = 0; k < changes; ++k)
            mutated[random() % mutated.size()] = static_cast<char>(random() & 0xFF);
        // Rounds 0, 50 and so on up to 350 also cut the file short, to a length from 0 to one byte
        // less than before.
        if (round % 50 == 0)
            mutated.resize(random() % mutated.size());
        WriteWholeFile(name, mutated);
        const std::string internal = Testing::InternalErrorText([&] { Fuzzing::OpenAndReadDataset(name); });
        // Stops at the first bad round, whose number together with the seed is enough to repeat
        // it.
        ASSERT_EQ(internal, "") << "round " << round;
    }
}
