/*
 * Runs TFile against real files in a scratch folder: opening and sharing, bounds, the read cache,
 * the write buffer, moves of data within a file, the key lock and the write time. Content is
 * compared with a string changed in the same way in memory. Because TFile may hold back short
 * writes, tests either flush through Contents before looking at the disk or read the disk directly
 * to prove that the bytes are already there. CallsOf counts system calls, which makes caching and
 * buffering visible where the data alone would look the same.
 */
#include "fileutils/File.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "fileutils/impl/SystemFile.h"
#include "tests/fileutils/TestSupport.h"

using namespace FileUtils;
using Testing::MessageOf;
using Testing::Pattern;

namespace {

// Gives each test its own folder and file name; the file itself does not exist until a test or
// Make creates it.
class FileTest : public ::testing::Test {
protected:
    // Must stay above MName, whose initializer uses it: members are initialized in the order of
    // their declaration.
    Testing::TScratchFolder MFolder;
    std::string MName = MFolder / "data.bin";

    // The limit belongs to no file object, so one left behind by a test would make writes of later
    // tests fail.
    void TearDown() override { FileUtilsImpl::SetWriteLimit(-1); }

    // Writes the bytes before TFile opens the file. The object shares with nobody, so a test that
    // calls this again must have let the earlier object go.
    std::unique_ptr<TFile> Make(const std::string& Bytes, int Mode = TFile::READWRITE)
    {
        Testing::WriteWholeFile(MName, Bytes);
        return std::make_unique<TFile>(TFileName(MName), Mode, TFile::SHARE_NONE);
    }

    // Stands in front of the EFileError texts; those of EReadOnlyError come without it.
    std::string Prefix() const { return "Error occured using the file \"" + MName + "\". "; }

    // Flushes first, then reads the file by its name and not through TFile, so neither the cache
    // nor the buffer can hide a wrong byte on disk.
    std::string Contents(TFile& File)
    {
        File.Flush();
        return Testing::ReadWholeFile(MName);
    }
};

// System calls made by Action.
template <typename F>
std::int64_t CallsOf(F&& Action)
{
    // The count is not tied to one file, so Action should touch only the file under test. Calls
    // made before, such as those for opening, are dropped.
    FileUtilsImpl::ResetSystemCallCount();
    Action();
    return FileUtilsImpl::GetSystemCallCount();
}

} // namespace

TEST_F(FileTest, OpeningMissingFileForReadingFailsAndCreatesNothing)
{
    EXPECT_EQ(MessageOf<EFileError>([&] { TFile(TFileName(MName), TFile::READ, TFile::SHARE_READ); }),
              Prefix() + "No such file or directory");
    // A failed open for reading must not leave an empty file behind.
    EXPECT_FALSE(std::filesystem::exists(MName));
    EXPECT_EQ(Exceptions::GetLastExceptionInfo().GetFunction(), "TFileImpl::InvalidOp");
    EXPECT_EQ(Exceptions::GetLastExceptionInfo().GetExceptionName(), "FileUtils::EFileError");
}

TEST_F(FileTest, OpeningForWritingCreatesTheFile)
{
    {
        TFile file(TFileName(MName), TFile::READWRITE, TFile::SHARE_NONE);
        EXPECT_EQ(file.GetSize(), 0);
        EXPECT_EQ(file.GetPosition(), 0);
        EXPECT_EQ(file.GetFileName().GetFullName(), MName);
    }
    Testing::WriteWholeFile(MName, "12345");
    TFile file(TFileName(MName), TFile::WRITE, TFile::SHARE_NONE);
    // Opened in WRITE mode, an existing file starts at its end, so the next write without a
    // position appends to the five bytes.
    EXPECT_EQ(file.GetPosition(), 5);
    char byte;
    // The mode is tested even though the position and count are valid.
    EXPECT_EQ(MessageOf<EFileError>([&] { file.Read(0, &byte, 1); }),
              Prefix() + "Not allowed to read from a file opened in WRITE mode.");
    EXPECT_TRUE(file.Write("678"));
    EXPECT_EQ(Contents(file), "12345678");
}

TEST_F(FileTest, OpeningRefusesFoldersAndOtherKinds)
{
    const std::string folder = MFolder / "";
    // Only requires that something is raised; the text is left open.
    EXPECT_NE(MessageOf<EFileError>([&] { TFile(TFileName(folder), TFile::READ, TFile::SHARE_READ); }), "<none>");
    const std::string fifo = MFolder / "pipe";
    // A plain blocking open of a pipe for reading waits for a writer, and there is none here, so
    // the refusal must also come without waiting.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    EXPECT_NE(MessageOf<EFileError>([&] { TFile(TFileName(fifo), TFile::READ, TFile::SHARE_READ); }), "<none>");
}

TEST_F(FileTest, ReadOnlyFiles)
{
    Testing::WriteWholeFile(MName, "abc");
    ::chmod(MName.c_str(), 0444);
    // Both modes that write are refused at opening, with an exception type of its own.
    for (int mode : {TFile::WRITE, TFile::READWRITE})
        EXPECT_EQ(MessageOf<EReadOnlyError>([&] { TFile(TFileName(MName), mode, TFile::SHARE_NONE); }),
                  "Cannot write to a read-only file.");
    TFile file(TFileName(MName), TFile::READ, TFile::SHARE_READ);
    EXPECT_EQ(file.ReadString(0, 3), "abc");
    // The file is open in READ mode as well, but its being read-only is what gets reported. For a
    // writable file in READ mode the error is an EFileError instead.
    EXPECT_EQ(MessageOf<EReadOnlyError>([&] { file.Write(0, "x"); }), "Cannot write to a read-only file.");
    EXPECT_EQ(MessageOf<EReadOnlyError>([&] { file.SetSize(0); }), "Cannot write to a read-only file.");
    EXPECT_EQ(Exceptions::GetLastExceptionInfo().GetFunction(), "TFileImpl::ReadOnlyError");
}

TEST_F(FileTest, ReadModeRefusesWrites)
{
    Testing::WriteWholeFile(MName, "abc");
    TFile file(TFileName(MName), TFile::READ, TFile::SHARE_READ);
    EXPECT_EQ(MessageOf<EFileError>([&] { file.Write("x"); }),
              Prefix() + "Not allowed to write to a file opened in READ mode.");
}

TEST_F(FileTest, ShareModes)
{
    Testing::WriteWholeFile(MName, "abc");
    const TFileName name(MName);
    // Despite this text the objects here all belong to one process: sharing is enforced between
    // them too.
    const std::string inUse = Prefix() + "The file is being used by another process.";
    {
        TFile owner(name, TFile::READWRITE, TFile::SHARE_NONE);
        EXPECT_EQ(MessageOf<EFileError>([&] { TFile(name, TFile::READWRITE, TFile::SHARE_NONE); }), inUse);
        // SHARE_NONE of the first object decides, even if the second only reads and would share
        // everything.
        EXPECT_EQ(MessageOf<EFileError>([&] { TFile(name, TFile::READ, TFile::SHARE_READWRITE); }), inUse);
    }
    {
        // Two readers that share reading can coexist, but a writer is kept out while they are
        // open.
        TFile reader(name, TFile::READ, TFile::SHARE_READ);
        TFile other(name, TFile::READ, TFile::SHARE_READ);
        EXPECT_EQ(MessageOf<EFileError>([&] { TFile(name, TFile::READWRITE, TFile::SHARE_NONE); }), inUse);
    }
    TFile owner(name, TFile::READWRITE, TFile::SHARE_NONE); // all gone again
}

TEST_F(FileTest, CountAndPositionTests)
{
    auto file = Make("0123456789");
    // Zero is refused as a count by reads, writes, moves and strings alike, with the same text; an
    // empty string counts as zero bytes.
    const std::string zero = Prefix() + "n(0) out of bounds.";
    char buffer[4];
    EXPECT_EQ(MessageOf<EFileError>([&] { file->Read(buffer, 0); }), zero);
    EXPECT_EQ(MessageOf<EFileError>([&] { file->Read(0, buffer, 0); }), zero);
    EXPECT_EQ(MessageOf<EFileError>([&] { file->Write(buffer, 0); }), zero);
    EXPECT_EQ(MessageOf<EFileError>([&] { file->Write(std::string()); }), zero);
    EXPECT_EQ(MessageOf<EFileError>([&] { file->Write(3, std::string()); }), zero);
    EXPECT_EQ(MessageOf<EFileError>([&] { file->Insert(0, 0); }), zero);
    EXPECT_EQ(MessageOf<EFileError>([&] { file->Erase(0, 0); }), zero);
    EXPECT_EQ(MessageOf<EFileError>([&] { file->Copy(0, 1, 0); }), zero);
    EXPECT_EQ(MessageOf<EFileError>([&] { (void)file->ReadString(0, 0); }), zero);
    EXPECT_EQ(MessageOf<EFileError>([&] { file->Read(buffer, -3); }), Prefix() + "n(-3) out of bounds.");

    // The position may equal the size, 10 here, which is where appending starts; 11 is refused.
    file->SetPosition(10);
    EXPECT_EQ(file->GetPosition(), 10);
    EXPECT_EQ(MessageOf<EFileError>([&] { file->SetPosition(11); }), Prefix() + "Position(11) out of bounds.");
    EXPECT_EQ(MessageOf<EFileError>([&] { file->SetPosition(-1); }), Prefix() + "Position(-1) out of bounds.");
    EXPECT_EQ(MessageOf<EFileError>([&] { file->Insert(11, 1); }), Prefix() + "Position(11) out of bounds.");
    // The source at 0 is valid here, so the refused position is that of the destination.
    EXPECT_EQ(MessageOf<EFileError>([&] { file->Copy(0, 11, 1); }), Prefix() + "Position(11) out of bounds.");
    EXPECT_EQ(MessageOf<EFileError>([&] { file->SetSize(-2); }), Prefix() + "Size(-2) out of bounds.");
    // Positioned writes may end the file but never start past its end.
    EXPECT_EQ(MessageOf<EFileError>([&] { file->Write(11, "x"); }), Prefix() + "Position(11) out of bounds.");
    EXPECT_EQ(MessageOf<EFileError>([&] { file->Write(-1, "x"); }), Prefix() + "Position(-1) out of bounds.");
    EXPECT_EQ(MessageOf<EFileError>([&] { file->Read(-1, buffer, 1); }), Prefix() + "Position(-1) out of bounds.");
    // None of the refused calls has moved the position set above.
    EXPECT_EQ(file->GetPosition(), 10);
    EXPECT_TRUE(file->Write(10, "ab"));
    EXPECT_EQ(Contents(*file), "0123456789ab");
}

TEST_F(FileTest, ReadingPastTheEnd)
{
    auto file = Make("0123456789");
    const std::string pastEnd = Prefix() + "Tried to read past end of file.";
    char buffer[8];
    file->SetPosition(10);
    EXPECT_EQ(MessageOf<EFileError>([&] { file->Read(buffer, 1); }), pastEnd);
    EXPECT_EQ(file->GetPosition(), 10);
    // 8 + 3 = 11 is one byte more than the file has; nothing is read in part.
    EXPECT_EQ(MessageOf<EFileError>([&] { file->Read(8, buffer, 3); }), pastEnd);
    // A start beyond the end counts as reading past the end, whereas a negative one is a bad
    // position.
    EXPECT_EQ(MessageOf<EFileError>([&] { file->Read(20, buffer, 1); }), pastEnd);
    // A count read from a damaged file is refused before anything is allocated.
    EXPECT_EQ(MessageOf<EFileError>([&] { (void)file->ReadString(0, std::int64_t(1) << 40); }), pastEnd);
    // Reading at a given position also moves the current one: 2 + 5 = 7.
    const std::string text = file->ReadString(2, 5);
    EXPECT_EQ(text, "23456");
    EXPECT_EQ(file->GetPosition(), 7);
}

TEST_F(FileTest, ReadStringKeepsEveryByte)
{
    // The length of 5 is needed to keep both NULs, one inside and one at the end.
    const std::string bytes("a\0b\xff\0", 5);
    auto file = Make(bytes);
    EXPECT_EQ(file->ReadString(0, 5), bytes);
}

TEST_F(FileTest, ShortReadsAreServedFromTheCache)
{
    const std::string bytes = Pattern(4096);
    auto file = Make(bytes);
    char buffer[1024];

    // 511 bytes at 0 fill the cache; everything inside its 1024 bytes is then free.
    EXPECT_EQ(CallsOf([&] { file->Read(0, buffer, 511); }), 1);
    EXPECT_EQ(std::string(buffer, 511), bytes.substr(0, 511));
    // Six reads of 160 bytes cover 0 to 959. The last read wants all 1024 and is still served from
    // the cache, though a read of that length would not fill it.
    EXPECT_EQ(CallsOf([&] {
                  for (int i = 0; i < 6; ++i)
                      file->Read(std::int64_t(i) * 160, buffer, 160);
                  file->Read(0, buffer, 1024);
              }),
              0);
    EXPECT_EQ(std::string(buffer, 1024), bytes.substr(0, 1024));

    // 512 bytes or more never fill the cache.
    EXPECT_EQ(CallsOf([&] {
                  // The long read goes to the file and leaves nothing behind, so ten bytes from
                  // the same place cost a second call.
                  file->Read(2000, buffer, 512);
                  file->Read(2000, buffer, 10);
              }),
              2);
}

TEST_F(FileTest, CacheIsNotFilledNearTheEnd)
{
    auto file = Make(Pattern(1024));
    char buffer[511];
    // 1 + 1024 > 1024: straight to the file, twice.
    EXPECT_EQ(CallsOf([&] {
                  file->Read(1, buffer, 511);
                  file->Read(1, buffer, 511);
              }),
              2);
    // From 0 the full 1024 bytes are there, so the first read fills the cache and the second,
    // bytes 1 to 511, needs no call.
    EXPECT_EQ(CallsOf([&] {
                  file->Read(0, buffer, 511);
                  file->Read(1, buffer, 511);
              }),
              1);
}

TEST_F(FileTest, WriteTouchingTheCachedRangeEmptiesTheCache)
{
    auto file = Make(Pattern(40000));
    char buffer[16];
    // Fills the cache with bytes 1024 to 2047, so the read at 1100 costs nothing.
    file->Read(1024, buffer, 16);
    ASSERT_EQ(CallsOf([&] { file->Read(1100, buffer, 16); }), 0);
    // Ends exactly where the cache begins.
    file->Write(1000, Pattern(24, 9));
    // No byte of the write overlaps the cache, yet touching its start is enough to empty it.
    // Without that, this count would be 0.
    EXPECT_EQ(CallsOf([&] { file->Read(1100, buffer, 16); }), 2); // flush of the write, refill
}

TEST_F(FileTest, ReadsSeeBufferedWrites)
{
    std::string expected = Pattern(40000);
    auto file = Make(expected);
    const std::string update = Pattern(10, 5);
    // Buffered: well inside the file.
    EXPECT_EQ(CallsOf([&] { EXPECT_TRUE(file->Write(20000, update)); }), 0);
    expected.replace(20000, 10, update);
    // The update has not reached the disk yet, so a plain read of the file would return the old
    // bytes here.
    EXPECT_EQ(file->ReadString(20000, 10), update);

    // A cache filled next to the buffered bytes must not keep their old values.
    const std::string second = Pattern(10, 6);
    // The cache filled by the read at 20000 reaches to 21023 and so includes this place; it must
    // not go on serving the old bytes.
    file->Write(21000, second);
    expected.replace(21000, 10, second);
    EXPECT_EQ(file->ReadString(20100, 10), expected.substr(20100, 10));
    EXPECT_EQ(file->ReadString(21000, 10), second);
    EXPECT_EQ(Contents(*file), expected);
}

TEST_F(FileTest, ConsecutiveShortWritesAreGathered)
{
    std::string expected = Pattern(100000);
    auto file = Make(expected);
    const std::string record = Pattern(160, 3);
    EXPECT_EQ(CallsOf([&] {
                  // The records end at 5000 + 120 * 160 = 24200, far from the end of the file,
                  // where writes would no longer be buffered.
                  file->SetPosition(5000);
                  for (int i = 0; i < 120; ++i)
                      EXPECT_TRUE(file->Write(record));
              }),
              1); // 102 records fit one buffer; the 103rd writes it out and starts the next
    for (int i = 0; i < 120; ++i)
        expected.replace(5000 + i * 160, 160, record);
    // The 18 records left over, 2880 bytes, go out in one call; the second flush finds nothing to
    // write and makes none.
    EXPECT_EQ(CallsOf([&] { file->Flush(); }), 1);
    EXPECT_EQ(CallsOf([&] { file->Flush(); }), 0);
    EXPECT_EQ(Testing::ReadWholeFile(MName), expected);
}

TEST_F(FileTest, WritesNearTheEndGoStraightToTheFile)
{
    auto file = Make("abc");
    // Writing at the end makes the file grow, and this goes to the disk at once. The content is
    // therefore compared below without a flush.
    EXPECT_EQ(CallsOf([&] { EXPECT_TRUE(file->Write(3, "defg")); }), 1);
    EXPECT_EQ(file->GetSize(), 7);
    EXPECT_EQ(file->GetPosition(), 7);
    EXPECT_EQ(Testing::ReadWholeFile(MName), "abcdefg");
}

TEST_F(FileTest, SetSizeShrinksAndGrows)
{
    auto file = Make(Pattern(50000));
    // Stays in the buffer, so that SetSize meets pending bytes on both sides of the new end.
    file->Write(30000, "buffered");
    file->SetPosition(45000);
    // The cut at 30004 falls inside "buffered" and leaves "buff". The position 45000 would lie
    // beyond the new end and is pulled back to it.
    EXPECT_TRUE(file->SetSize(30004));
    EXPECT_EQ(file->GetSize(), 30004);
    EXPECT_EQ(file->GetPosition(), 30004);
    // Read without a flush: SetSize itself has to bring the pending bytes to the disk.
    EXPECT_EQ(Testing::ReadWholeFile(MName), Pattern(50000).substr(0, 30000) + "buff");
    EXPECT_TRUE(file->SetSize(30010));
    EXPECT_EQ(file->GetSize(), 30010);
    // Asks the system and not the object, to show that the file has really grown.
    EXPECT_EQ(std::filesystem::file_size(MName), 30010u);
}

TEST_F(FileTest, InsertAtTheEndOnlyGrows)
{
    auto file = Make("abcdef");
    EXPECT_TRUE(file->Insert(6, 4));
    EXPECT_EQ(file->GetSize(), 10);
    EXPECT_EQ(file->GetPosition(), 6);
    // Compares only the old bytes; the content of the four new ones is not laid down here.
    EXPECT_EQ(Contents(*file).substr(0, 6), "abcdef");
}

TEST_F(FileTest, InsertInTheMiddleMovesTheTailUp)
{
    auto file = Make("abcdefgh");
    // "cdefgh" moves from 2 to 5 and the size grows from 8 to 11. The position ends at the start
    // of the gap, ready for filling it.
    EXPECT_TRUE(file->Insert(2, 3));
    EXPECT_EQ(file->GetPosition(), 2);
    // The gap keeps the bytes that lay there.
    EXPECT_EQ(Contents(*file), "abcdecdefgh");
}

TEST_F(FileTest, EraseMovesTheTailDownAndEndsAtTheEnd)
{
    auto file = Make("abcdefgh");
    // "fgh" moves from 5 to 2, then the file is cut to 5 bytes.
    file->Erase(2, 3);
    EXPECT_EQ(Contents(*file), "abfgh");
    EXPECT_EQ(file->GetPosition(), 5);
    // 3 + 2 is exactly the end, so there is no tail to move and only the cut remains.
    file->Erase(3, 2);
    EXPECT_EQ(Contents(*file), "abf");
    EXPECT_EQ(file->GetPosition(), 3);
    // 1 + 3 = 4 exceeds the size of 3; the refusal must come before a byte is moved.
    EXPECT_EQ(MessageOf<EFileError>([&] { file->Erase(1, 3); }),
              Prefix() + "Trying to erase beyond end of file. Position=1, n=3, GetSize()=3.");
    EXPECT_EQ(Contents(*file), "abf");
}

TEST_F(FileTest, CopyOntoItselfOnlyMovesThePosition)
{
    auto file = Make("abcdef");
    file->SetPosition(1);
    file->Copy(2, 2, 3);
    // Copy ends at the end of the file, 6, and not behind the copied bytes, which would be 2 + 3 =
    // 5. This holds even when there is nothing to move.
    EXPECT_EQ(file->GetPosition(), 6);
    EXPECT_EQ(Contents(*file), "abcdef");
}

TEST_F(FileTest, OverlappingCopiesMatchACopyThroughScratch)
{
    constexpr std::int64_t MiB = 1 << 20;
    struct {
        std::int64_t From, To, n;
    } const cases[] = {
        {0, MiB, 5 * MiB},     // up by 1 MiB: chunks of 2, 2 and 1 MiB from the end down
        {MiB, 0, 5 * MiB},     // down, overlapping
        {100, 60, 250},        // small, down
        {60, 100, 250},        // small, up
        {3 * MiB, 5 * MiB, 2 * MiB + 7}, // destination runs past the end and extends the file
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.From << " -> " << c.To << " x " << c.n);
        std::string expected = Pattern(6 * MiB, static_cast<unsigned>(c.To));
        auto file = Make(expected);
        // Taken aside before the destination is overwritten, so an overlap cannot affect the
        // expected result.
        const std::string moved = expected.substr(c.From, c.n);
        // True only for the last case, where 5 MiB + 2 MiB + 7 goes beyond the 6 MiB of the file.
        if (c.To + c.n > std::int64_t(expected.size()))
            expected.resize(c.To + c.n);
        expected.replace(c.To, c.n, moved);
        file->Copy(c.From, c.To, c.n);
        EXPECT_EQ(file->GetSize(), std::int64_t(expected.size()));
        EXPECT_EQ(file->GetPosition(), file->GetSize());
        // Compared as a truth value so that a failure does not print several MiB of bytes.
        EXPECT_TRUE(Contents(*file) == expected);
    }
}

// Space reserved by growing the file and never written is a hole: a long move by a short
// distance writes of it only the bytes the distance uncovers, and the file still reads as if
// every byte had been moved. Holes at the start, in the middle and at the end of the source,
// and a stretch of data written into the reserved space after it grew.
TEST_F(FileTest, LongMovesOverReservedSpaceMatchACopyThroughScratch)
{
    constexpr std::int64_t MiB = 1 << 20;
    struct {
        std::int64_t From, To, n;
    } const cases[] = {
        {4 * MiB + 585, 4 * MiB + 76, 40 * MiB},  // down by 509 from data into holes
        {4 * MiB + 76, 4 * MiB + 585, 40 * MiB},  // up by 509
        {10 * MiB, 10 * MiB - 4096, 30 * MiB},     // down, the source starting in a hole
        {5 * MiB, 5 * MiB + 3000, 40 * MiB},       // up, the destination past the end
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.From << " -> " << c.To << " x " << c.n);
        // The data ends at 4 MiB + 700, so the first case, starting at 4 MiB + 585, takes 115
        // bytes of it before the reserved space begins.
        std::string expected = Pattern(4 * MiB + 700, 3);
        auto file = Make(expected);
        ASSERT_TRUE(file->SetSize(45 * MiB));
        // Bytes gained by growing a file read as zero, whether or not they are stored.
        expected.resize(45 * MiB, '\0');
        const std::string middle = Pattern(3 * MiB + 11, 5);
        ASSERT_TRUE(file->Write(20 * MiB + 9, middle));
        expected.replace(20 * MiB + 9, middle.size(), middle);
        // The system can only report holes correctly once the buffered bytes have been written.
        file->Flush();
        // Where the system reports the reserved space as a hole, most of it is left alone.
        const int handle = ::open(MName.c_str(), O_RDONLY);
        // Searches from 5 MiB, behind the first data. A file system that does not track holes
        // gives the end of the file, 45 MiB, as the next one.
        const off_t hole = ::lseek(handle, 5 * MiB, SEEK_HOLE);
        ::close(handle);
        // A hole found before 20 MiB lies ahead of the middle data and so is a real one. Otherwise
        // only the result of the copy is tested, not the amount written.
        const bool reportsHoles = hole >= 0 && hole < 20 * MiB;

        std::int64_t written = 0;
        // Adds up the bytes of the writes it is told about. It refers to a local variable and must
        // be removed before that goes out of scope.
        FileUtilsImpl::SetWriteObserver([&](int, std::int64_t, const void*, std::int64_t n) { written += n; });
        file->Copy(c.From, c.To, c.n);
        FileUtilsImpl::SetWriteObserver({});
        const std::string moved = expected.substr(c.From, c.n);
        // Only the last case extends the file, to 45 MiB + 3000.
        if (c.To + c.n > std::int64_t(expected.size()))
            expected.resize(c.To + c.n);
        expected.replace(c.To, c.n, moved);
        EXPECT_EQ(file->GetSize(), std::int64_t(expected.size()));
        EXPECT_TRUE(Contents(*file) == expected);
        if (reportsHoles) {
            // The ranges hold little more than 3 MiB of data, so half of even the shortest move,
            // 15 MiB, leaves ample room. Writing the zeros out as well would exceed it.
            EXPECT_LT(written, c.n / 2);
        }
    }
}

TEST_F(FileTest, CopyFromPastTheEndMovesNothing)
{
    auto file = Make("abcdefgh");
    // 4 + 5 = 9 is past the end at 8. The source is tested as a whole, before the destination at 0
    // receives a byte.
    EXPECT_EQ(MessageOf<EFileError>([&] { file->Copy(4, 0, 5); }), Prefix() + "Tried to read past end of file.");
    EXPECT_EQ(Contents(*file), "abcdefgh");
}

TEST_F(FileTest, KeyLock)
{
    auto file = Make(Pattern(100));
    const int key = file->Lock();
    // The key must fit a positive signed 16-bit number; zero is never a valid key here.
    EXPECT_GE(key, 1);
    EXPECT_LE(key, 32767);
    const std::string readLocked = Prefix() + "The file object cannot be read from because it is locked.";
    const std::string writeLocked = Prefix() + "The file object cannot be written to because it is locked.";
    char buffer[4];
    EXPECT_EQ(MessageOf<EFileError>([&] { file->Read(buffer, 1); }), readLocked);
    EXPECT_EQ(MessageOf<EFileError>([&] { file->Read(0, buffer, 1); }), readLocked);
    EXPECT_EQ(MessageOf<EFileError>([&] { (void)file->ReadString(0, 1); }), readLocked);
    EXPECT_EQ(MessageOf<EFileError>([&] { file->Write("x"); }), writeLocked);
    EXPECT_EQ(MessageOf<EFileError>([&] { file->SetSize(1); }), writeLocked);
    EXPECT_EQ(MessageOf<EFileError>([&] { file->Insert(0, 1); }), writeLocked);
    EXPECT_EQ(MessageOf<EFileError>([&] { file->Erase(0, 1); }), writeLocked);
    // Copy both reads and writes, but the lock reports it as a write, as it does for the changes
    // of size.
    EXPECT_EQ(MessageOf<EFileError>([&] { file->Copy(0, 1, 1); }), writeLocked);
    // These work while locked.
    EXPECT_EQ(file->GetSize(), 100);
    // Moving the position and flushing change no content through the caller's hands, so they need
    // no key.
    file->SetPosition(50);
    EXPECT_EQ(file->GetPosition(), 50);
    file->Flush();
    (void)file->GetLastWriteTime();
    EXPECT_EQ(file->GetFileName().GetFullName(), MName);

    // The lock does not nest: a second Lock is refused even for the holder of the key.
    EXPECT_EQ(MessageOf<EFileError>([&] { file->Lock(); }), Prefix() + "The file is already locked.");
    EXPECT_EQ(MessageOf<EFileError>([&] { file->Unlock(key + 1); }), Prefix() + "Keys doesn't match.");
    // The wrong key has not opened the lock.
    EXPECT_EQ(MessageOf<EFileError>([&] { file->Write("x"); }), writeLocked);
    file->Unlock(key);
    EXPECT_TRUE(file->Write("x"));
}

TEST_F(FileTest, LastWriteTimeIsUtcFieldByField)
{
    auto file = Make("x");
    // Thursday 19 March 2009, 14:57:14.250 UTC.
    const timespec times[2] = {{1237474634, 250000000}, {1237474634, 250000000}};
    // The second entry is the modification time; the file is already open, and the time must still
    // be read from the system and not from an earlier state.
    ASSERT_EQ(::utimensat(AT_FDCWD, MName.c_str(), times, 0), 0);
    const TSystemTime time = file->GetLastWriteTime();
    EXPECT_EQ(time.Year, 2009);
    // Months count from 1, unlike tm_mon of the C library, which would give 2 for March.
    EXPECT_EQ(time.Month, 3);
    // Days of the week count from Sunday as 0, so Thursday is 4.
    EXPECT_EQ(time.DayOfWeek, 4);
    EXPECT_EQ(time.Day, 19);
    // The hour is that of UTC, so the test gives the same result in each time zone.
    EXPECT_EQ(time.Hour, 14);
    EXPECT_EQ(time.Minute, 57);
    EXPECT_EQ(time.Second, 14);
    // 250000000 nanoseconds are 250 milliseconds.
    EXPECT_EQ(time.Milliseconds, 250);
}

TEST_F(FileTest, DestructorFlushes)
{
    {
        auto file = Make(Pattern(40000));
        // Far from the end of the file and short, so it waits in the buffer until the object goes
        // at the end of the block.
        file->Write(100, "flushed");
    }
    // Reads the disk directly, since no object is left that could flush.
    EXPECT_EQ(Testing::ReadWholeFile(MName).substr(100, 7), "flushed");
}
