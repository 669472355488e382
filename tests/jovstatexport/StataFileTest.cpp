// The Stata data files byte by byte: header, descriptors, records, value labels, the cuts of
// each field, and what a failed or refused file leaves behind.
#include "jovstatexport/Stata8_IO.h"
#include "jovstatexport/StataIO.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "tests/fileutils/FileSizeLimit.h"
#include "tests/fileutils/TestSupport.h"

namespace {

// Expected file contents, built from readable pieces.
class TBytes {
public:
    // Reads pairs of hex digits and skips the spaces between them, so "02 01 00" adds three bytes.
    // Both digits of a byte must stand together, since substr takes two characters at a time.
    TBytes& Hex(const std::string& Text)
    {
        std::size_t i = 0;
        while (i < Text.size()) {
            if (Text[i] == ' ') {
                ++i;
                continue;
            }
            MBytes += static_cast<char>(std::stoi(Text.substr(i, 2), nullptr, 16));
            i += 2;
        }
        return *this;
    }
    TBytes& Zeros(std::size_t n)
    {
        MBytes.append(n, '\0');
        return *this;
    }
    // The text in a field of Width bytes, zero-filled.
    TBytes& Field(const std::string& Text, std::size_t Width)
    {
        MBytes += Text.substr(0, Width);
        // The min keeps the unsigned subtraction from wrapping when the text is longer than the
        // field. A text that fills Width gets no closing zero here, so a test that expects a cut
        // text with its terminator passes it already shortened, as with 80 characters in a field
        // of 81.
        return Zeros(Width - std::min(Width, Text.size()));
    }
    TBytes& Byte(int Value)
    {
        MBytes += static_cast<char>(Value);
        return *this;
    }
    // Writes the low byte first, as the files under test do: 300 becomes 2C 01 00 00. The cast to
    // unsigned keeps the sign bit out of the shifts.
    TBytes& Int32(std::int32_t Value)
    {
        for (int Shift = 0; Shift < 32; Shift += 8)
            MBytes += static_cast<char>((static_cast<std::uint32_t>(Value) >> Shift) & 0xFF);
        return *this;
    }
    const std::string& Get() const { return MBytes; }

private:
    std::string MBytes;
};

// tm counts months from 0 and years from 1900, so these values mean 7 March 2009, 14:05, the stamp
// that Header() expects.
std::tm FixedTime()
{
    std::tm Time{};
    Time.tm_year = 2009 - 1900;
    Time.tm_mon = 2;
    Time.tm_mday = 7;
    Time.tm_hour = 14;
    Time.tm_min = 5;
    return Time;
}

// Dumps 16 bytes to a line, each line led by its decimal offset, so a failed comparison shows
// where in the file the bytes differ.
std::string Hex(const std::string& Bytes)
{
    static const char* Digits = "0123456789ABCDEF";
    std::string Out;
    for (std::size_t i = 0; i < Bytes.size(); ++i) {
        if (i % 16 == 0)
            Out += "\n" + std::to_string(i) + ":";
        Out += ' ';
        // The mask is needed where char is signed: E5 shifted right stays negative and would index
        // before the digits.
        Out += Digits[(Bytes[i] >> 4) & 0xF];
        Out += Digits[Bytes[i] & 0xF];
    }
    return Out;
}

#define EXPECT_BYTES(Expected, Actual) EXPECT_EQ(Hex(Expected), Hex(Actual))

// The iterator gives entries in no fixed order, so the names are sorted before a test compares
// them. A list holding just the target file shows that no temporary file stayed behind.
std::vector<std::string> FolderEntries(const std::string& Folder)
{
    std::vector<std::string> Names;
    for (const auto& Entry : std::filesystem::directory_iterator(Folder))
        Names.push_back(Entry.path().filename().string());
    std::sort(Names.begin(), Names.end());
    return Names;
}

// Gives each test its own scratch folder, target name and time stamp. MName is built from MFolder,
// so MFolder has to be declared first.
class StataFileTest : public ::testing::Test {
protected:
    Testing::TScratchFolder MFolder;
    std::string MName = MFolder / "out.dta";
    std::tm MTime = FixedTime();

    // Header of a little-endian host, with the fixed time stamp.
    static TBytes Header(int Release, int Variables, int Records)
    {
        TBytes Out;
        // The header takes 1 + 3 + 2 + 4 + 81 + 18 = 109 bytes, the figure that the offsets in the
        // tests below start from. The variable count is two bytes, low byte first.
        Out.Byte(Release).Hex("02 01 00").Byte(Variables & 0xFF).Byte(Variables >> 8);
        Out.Int32(Records).Zeros(81).Field("07 Mar 2009 14:05", 18);
        return Out;
    }
};

// The size adds up as 109 for the header, 2 types, 2 * 33 names, 6 for the sort list, 2 * 12
// formats, 2 * 33 label names, 2 * 81 variable labels and 5 for the closing expansion record. The
// sort list has one two-byte entry more than there are variables.
TEST_F(StataFileTest, TwoVariablesAndNoObservationMake440Bytes)
{
    for (const int Release : {110, 113}) {
        SCOPED_TRACE(Release);
        const bool Is113 = Release == 113;
        const unsigned char ByteType = Is113 ? Stata8::TypeByte : Stata7::TypeByte;
        // Release 113 uses the string's width itself as its type code, while the older format gets
        // its code from StringType.
        const unsigned char Str3 = Is113 ? 3 : Stata7::StringType(3);
        int Results[4];
        // A generic lambda runs the same calls on both dataset classes, so the two have to keep
        // the same method names and argument order.
        auto Steps = [&](auto& File) {
            Results[0] = File.SetNumberOfCases(0);
            Results[1] = File.SetVariable(1, ByteType, "age", "%8.0g", "Age in years");
            Results[2] = File.SetVariable(2, Str3, "code", "%-3s", nullptr);
            Results[3] = File.Close();
        };
        if (Is113) {
            Stata8::StataDataset File(MName, 2, &MTime);
            Steps(File);
        } else {
            Stata7::StataDataset File(MName, 2, 7, &MTime);
            Steps(File);
        }
        for (int Result : Results)
            EXPECT_EQ(0, Result);
        TBytes Expected = Header(Release, 2, 0);
        Expected.Byte(ByteType)
            .Byte(Str3)
            .Field("age", 33)
            .Field("code", 33)
            .Zeros(6)
            .Field("%8.0g", 12)
            .Field("%-3s", 12)
            .Zeros(66)
            .Field("Age in years", 81)
            .Zeros(81)
            .Zeros(5);
        ASSERT_EQ(440u, Expected.Get().size());
        EXPECT_BYTES(Expected.Get(), Testing::ReadWholeFile(MName));
        EXPECT_EQ(std::vector<std::string>{"out.dta"}, FolderEntries(MFolder / ""));
    }
}

// Jumping straight to case 3 must fill cases 1 and 2 with empty records. Four cases are declared
// but three are reached, and the file must hold and count just those three.
TEST_F(StataFileTest, SkippedCasesBecomeEmptyRecordsOfEachRelease)
{
    struct TCase {
        int Release;
        const char* Empty;
    };
    // An empty record holds each type's system-missing value. Release 110 has 127 for the byte and
    // 32767 (FF 7F) for the int; release 113 has 101 and 32741 (E5 7F). The string is three zero
    // bytes in both.
    for (const TCase& Case : {TCase{110, "7F FF 7F 00 00 00"}, TCase{113, "65 E5 7F 00 00 00"}}) {
        SCOPED_TRACE(Case.Release);
        const bool Is113 = Case.Release == 113;
        std::int32_t Offsets[3] = {};
        int Length = 0;
        std::string Reread;
        auto Steps = [&](auto& File) {
            // A failed ASSERT returns from the lambda alone, so the checks after it still run.
            // Length, Offsets and Reread therefore live outside it and start out zero or empty.
            ASSERT_EQ(0, File.SetNumberOfCases(4));
            File.SetVariable(1, Is113 ? Stata8::TypeByte : Stata7::TypeByte, "b", "%8.0g", nullptr);
            File.SetVariable(2, Is113 ? Stata8::TypeInt : Stata7::TypeInt, "i", "%8.0g", nullptr);
            File.SetVariable(3, Is113 ? 3 : Stata7::StringType(3), "s", "%-3s", nullptr);
            ASSERT_EQ(0, File.GoToCase(3));
            auto* Record = File.GetCaseRecord();
            ASSERT_NE(nullptr, Record);
            Length = Record->RecordLength;
            std::copy(Record->Offsets.begin(), Record->Offsets.end(), Offsets);
            const std::int16_t Minus2 = -2;
            Record->Field(1)[0] = 5;
            // The int starts at offset 1 of the record, which is not aligned for a 16-bit access,
            // hence memcpy. On a little-endian host -2 is stored as FE FF.
            std::memcpy(Record->Field(2), &Minus2, 2);
            // The text fills all three bytes of the field and has no terminator.
            std::memcpy(Record->Field(3), "abc", 3);
            // Going back reads a written record again, and coming back finds the values.
            ASSERT_EQ(0, File.GoToCase(1));
            ASSERT_EQ(0, File.GoToCase(3));
            Reread.assign(reinterpret_cast<const char*>(File.GetCaseRecord()->Buffer.data()), 6);
            EXPECT_EQ(0, File.Close());
        };
        if (Is113) {
            Stata8::StataDataset File(MName, 3, &MTime);
            Steps(File);
        } else {
            Stata7::StataDataset File(MName, 3, 7, &MTime);
            Steps(File);
        }
        EXPECT_EQ(6, Length);
        EXPECT_EQ(0, Offsets[0]);
        EXPECT_EQ(1, Offsets[1]);
        EXPECT_EQ(3, Offsets[2]);
        const std::string Bytes = Testing::ReadWholeFile(MName);
        // Each variable adds 162 bytes before the records: 1 type, 33 name, 2 sort entry, 12
        // format, 33 label name and 81 label. The extra 2 is the last sort entry and the 5 the
        // expansion record, so the records start at 602.
        const std::size_t First = 109 + 2 + 3 * 162 + 5;
        ASSERT_EQ(First + 3 * 6, Bytes.size());
        TBytes Records;
        Records.Hex(Case.Empty).Hex(Case.Empty).Hex("05 FE FF 61 62 63");
        EXPECT_BYTES(Records.Get(), Bytes.substr(First));
        // Offset 12 skips the two empty records, which leaves the six bytes of case 3 to compare
        // with what was read back.
        EXPECT_BYTES(Records.Get().substr(12), Reread);
        // The header counts the records written.
        EXPECT_EQ(3, Bytes[6]);
    }
}

TEST_F(StataFileTest, ValueLabelsFollowTheRecordsAndRefuseADuplicateNameIgnoringCase)
{
    Stata7::StataDataset File(MName, 2, 7, &MTime);
    ASSERT_EQ(0, File.SetNumberOfCases(1));
    File.SetVariable(1, Stata7::TypeByte, "SEX", "%8.0g", nullptr);
    File.SetVariable(2, Stata7::TypeByte, "sex2", "%8.0g", nullptr);
    const std::int32_t Values[] = {1, 2};
    const std::string Long(100, 'x');
    const char* Texts[] = {"Man", Long.c_str()};
    EXPECT_EQ(0, File.AddValueLabel(1, "SEX", Values, Texts, 2));
    // The name differs from the first label's only in case and is refused with 12. The variable is
    // not spoiled by that: the next call gives it a label.
    EXPECT_EQ(12, File.AddValueLabel(2, "sex", Values, Texts, 2));
    // Without a name the label is named after its position.
    EXPECT_EQ(0, File.AddValueLabel(2, nullptr, Values, Texts, 1));
    ASSERT_EQ(0, File.GoToCase(1));
    File.GetCaseRecord()->Field(1)[0] = 1;
    ASSERT_EQ(0, File.Close());

    const std::string Bytes = Testing::ReadWholeFile(MName);
    // The label names follow the header, 2 types, two names, the sort list of 6 and two formats,
    // which puts them at 207.
    const std::size_t LabelNames = 109 + 2 + 2 * 33 + 6 + 24;
    EXPECT_EQ("SEX", Bytes.substr(LabelNames, 3));
    EXPECT_EQ("V2", Bytes.substr(LabelNames + 33, 2));
    // The last 2 is the single record of two byte variables; the label tables start right behind
    // it.
    const std::size_t Labels = 109 + 2 + 2 * 162 + 5 + 2;
    TBytes Expected;
    // The length counts the two counters (8), an offset and a value for each of the two entries
    // (16) and the texts (4 + 81). It leaves out itself, the 33-byte name and the 3 bytes of
    // padding. "Man" with its zero takes 4 bytes, so the second text starts at offset 4, and the
    // 100 letters are cut to 80.
    Expected.Int32(8 + 16 + 4 + 81)
        .Field("SEX", 33)
        .Zeros(3)
        .Int32(2)
        .Int32(4 + 81)
        .Int32(0)
        .Int32(4)
        .Int32(1)
        .Int32(2)
        .Field("Man", 4)
        .Field(std::string(80, 'x'), 81);
    Expected.Int32(8 + 8 + 4).Field("V2", 33).Zeros(3).Int32(1).Int32(4).Int32(0).Int32(1).Field("Man", 4);
    EXPECT_BYTES(Expected.Get(), Bytes.substr(Labels));
}

// Each field keeps its last byte for the zero: names hold 32 characters, formats 11, variable
// labels 80 and the value label text of release 113 holds 244.
TEST_F(StataFileTest, FieldsAreCutToTheirWidths)
{
    const std::string Name40(40, 'n');
    const std::string Label100(100, 'l');
    const std::string Text300(300, 't');
    {
        Stata8::StataDataset File(MName, 1, &MTime);
        File.SetNumberOfCases(0);
        File.SetVariable(1, Stata8::TypeByte, Name40.c_str(), "%123456789012s", Label100.c_str());
        const std::int32_t Value = 1;
        const char* Text = Text300.c_str();
        EXPECT_EQ(0, File.AddValueLabel(1, Name40.c_str(), &Value, &Text, 1));
        ASSERT_EQ(0, File.Close());
    }
    const std::string Bytes = Testing::ReadWholeFile(MName);
    // 109 bytes of header and one type byte come before the name. After the name, the 4 skipped
    // bytes are the sort list of a single variable.
    std::size_t At = 110;
    EXPECT_EQ(std::string(32, 'n') + '\0', Bytes.substr(At, 33));
    At += 33 + 4;
    EXPECT_EQ(std::string("%1234567890") + '\0', Bytes.substr(At, 12));
    At += 12;
    EXPECT_EQ(std::string(32, 'n') + '\0', Bytes.substr(At, 33));
    At += 33;
    EXPECT_EQ(Label100.substr(0, 80) + '\0', Bytes.substr(At, 81));
    At += 81 + 5;
    // The length is 261, or 05 01 in the file. There are no records, so the table follows the
    // expansion record directly and its text ends the file.
    EXPECT_EQ(8 + 8 + 245, Bytes[At] + 256 * static_cast<unsigned char>(Bytes[At + 1]));
    EXPECT_EQ(std::string(244, 't') + '\0', Bytes.substr(Bytes.size() - 245));
}

// The constructor's version argument picks the release: 6 gives 108, while 7 and 100 both give
// 110. In release 108 names and label names take 9 bytes instead of 33, and the expansion record
// takes 3 instead of 5.
TEST_F(StataFileTest, Release108HasShortNamesAndAShortExpansionRecord)
{
    {
        Stata7::StataDataset File(MName, 2, 6, &MTime);
        EXPECT_EQ(108, File.GetRelease());
        EXPECT_EQ(9, File.GetNameWidth());
        File.SetNumberOfCases(0);
        File.SetVariable(1, Stata7::TypeByte, "longername", "%8.0g", nullptr);
        File.SetVariable(2, Stata7::TypeByte, "b", "%8.0g", nullptr);
        ASSERT_EQ(0, File.Close());
    }
    const std::string Bytes = Testing::ReadWholeFile(MName);
    ASSERT_EQ(109u + 2 + 2 * (1 + 9 + 2 + 12 + 9 + 81) + 3, Bytes.size());
    EXPECT_EQ(108, Bytes[0]);
    EXPECT_EQ(std::string("longerna") + '\0', Bytes.substr(111, 9));
    EXPECT_EQ(110, Stata7::StataDataset(MFolder / "b.dta", 1, 7, &MTime).GetRelease());
    EXPECT_EQ(110, Stata7::StataDataset(MFolder / "c.dta", 1, 100, &MTime).GetRelease());
}

TEST_F(StataFileTest, TimeStampIsEnglishWhateverTheLocale)
{
    EXPECT_EQ("07 Mar 2009 14:05", JovstatExportImpl::TStataFile::TimeStamp(MTime));
    // A year of five digits would not fit the 17 characters of the stamp, so the answer is an
    // empty text.
    std::tm Bad = MTime;
    Bad.tm_year = 10000 - 1900;
    EXPECT_EQ("", JovstatExportImpl::TStataFile::TimeStamp(Bad));
    {
        // No time is passed here, so the stamp's digits can't be known and only its shape is
        // checked. The stamp is the last 18 bytes of the header, from 91 on.
        Stata7::StataDataset File(MName, 0, 7);
        File.SetNumberOfCases(0);
        ASSERT_EQ(0, File.Close());
    }
    const std::string Stamp = Testing::ReadWholeFile(MName).substr(91, 18);
    EXPECT_EQ('\0', Stamp[17]);
    EXPECT_EQ(' ', Stamp[2]);
    EXPECT_EQ(':', Stamp[14]);
}

TEST_F(StataFileTest, RefusedOperationsAnswerTheirCodes)
{
    Stata8::StataDataset File(MName, 2, &MTime);
    EXPECT_EQ(14, File.SetVariable(0, Stata8::TypeByte, "a", nullptr, nullptr));
    EXPECT_EQ(14, File.SetVariable(3, Stata8::TypeByte, "a", nullptr, nullptr));
    // The variables have no types yet either, so the answer 15 shows that the case number is
    // checked before the variables.
    EXPECT_EQ(15, File.GoToCase(1)); // nothing declared
    EXPECT_EQ(0, File.SetNumberOfCases(2));
    EXPECT_EQ(20, File.SetNumberOfCases(2));
    EXPECT_EQ(15, File.GoToCase(0));
    EXPECT_EQ(15, File.GoToCase(3));
    File.SetVariable(1, Stata8::TypeByte, "a", nullptr, nullptr);
    // A refusal for an unfinished variable is not final: once variable 2 has both a type and a
    // name, the same call succeeds.
    EXPECT_EQ(17, File.GoToCase(1)); // variable 2 has no type
    File.SetVariable(2, Stata8::TypeByte, "", nullptr, nullptr);
    EXPECT_EQ(17, File.GoToCase(1)); // nor a name
    File.SetVariable(2, Stata8::TypeByte, "b", nullptr, nullptr);
    EXPECT_EQ(0, File.GoToCase(1));
    EXPECT_EQ(0, File.Close());
    // The first close ends the file, so a second one answers that no file is open.
    EXPECT_EQ(4, File.Close());

    Stata8::StataDataset Empty(MFolder / "empty.dta", 0, &MTime);
    Empty.SetNumberOfCases(1);
    EXPECT_EQ(16, Empty.GoToCase(1));
}

TEST_F(StataFileTest, AFileThatCannotBeMadeSaysWhyAndLeavesNothing)
{
    // A dataset whose file could not be opened can still be called. Each method answers a code,
    // and Close repeats the reason the open failed.
    Stata7::StataDataset NoFolder(MFolder / "missing/out.dta", 2, 7, &MTime);
    EXPECT_EQ(36, NoFolder.GetOpenResult());
    EXPECT_EQ(14, NoFolder.SetVariable(1, Stata7::TypeByte, "a", nullptr, nullptr));
    EXPECT_EQ(4, NoFolder.AddValueLabel(1, "a", nullptr, nullptr, 0));
    EXPECT_EQ(4, NoFolder.SetNumberOfCases(1));
    EXPECT_EQ(16, NoFolder.GoToCase(1));
    EXPECT_EQ(36, NoFolder.Close());

    // More variables than the header's 16 bits hold are refused before anything is written.
    Stata8::StataDataset TooWide(MName, 32768, &MTime);
    EXPECT_EQ(102, TooWide.GetOpenResult());
    EXPECT_EQ(0, Stata8::StataDataset(MFolder / "widest.dta", 32767, &MTime).GetOpenResult());
    EXPECT_FALSE(std::filesystem::exists(MName));

    // Root passes over permission bits, so these refusals can't be provoked when the tests run as
    // root.
    if (::geteuid() != 0) {
        const std::string Locked = MFolder / "locked";
        std::filesystem::create_directory(Locked);
        ::chmod(Locked.c_str(), 0555);
        EXPECT_EQ(35, Stata8::StataDataset(Locked + "/out.dta", 1, &MTime).GetOpenResult());
        ::chmod(Locked.c_str(), 0755);
        // The folder is writable here, so the refusal comes from the read-only mode of the
        // existing file, whose content must stay as it was.
        Testing::WriteWholeFile(MName, "older");
        ::chmod(MName.c_str(), 0444);
        EXPECT_EQ(35, Stata8::StataDataset(MName, 1, &MTime).GetOpenResult());
        EXPECT_EQ("older", Testing::ReadWholeFile(MName));
    }
}

TEST_F(StataFileTest, AFullDiskFailsWith12AndKeepsTheOlderFile)
{
    Testing::WriteWholeFile(MName, "older");
    for (const bool AtClose : {false, true}) {
        SCOPED_TRACE(AtClose);
        // The lambda answers an empty text when all went as expected, and otherwise says which
        // step did not.
        Testing::RunWithFileSizeLimit(64 * 1024, [&]() -> std::string {
            Stata8::StataDataset File(MName, 2, &MTime);
            if (File.GetOpenResult() != 0)
                return "open " + std::to_string(File.GetOpenResult());
            // A record takes 8 + 100 = 108 bytes, so 100000 cases go far past the limit and must
            // fail on the way. With 1000 cases every GoToCase must still succeed, and the failure
            // has to appear in Close.
            const int Cases = AtClose ? 1000 : 100000;
            File.SetNumberOfCases(Cases);
            File.SetVariable(1, Stata8::TypeDouble, "a", "%8.2f", nullptr);
            File.SetVariable(2, 100, "b", "%-100s", nullptr);
            int Result = 0;
            for (int Case = 1; Case <= Cases && Result == 0; ++Case)
                Result = File.GoToCase(Case);
            if (AtClose && Result != 0)
                return "a record failed before the close";
            if (!AtClose && Result != 12)
                return "records: " + std::to_string(Result);
            // The last records wait in memory until the close; labels past the limit fail there.
            std::vector<std::int32_t> Values(20000);
            std::vector<const char*> Texts(Values.size(), "a label text of some length");
            File.AddValueLabel(1, "a", Values.data(), Texts.data(), static_cast<int>(Values.size()));
            // When a record has already failed, Close must answer 12 as well and not report
            // success for an incomplete file.
            const int Closed = File.Close();
            if (Closed != 12)
                return "close: " + std::to_string(Closed);
            return {};
        });
        EXPECT_EQ("older", Testing::ReadWholeFile(MName));
        EXPECT_EQ(std::vector<std::string>{"out.dta"}, FolderEntries(MFolder / ""));
    }
}

// GoToCase has already started the records when the block ends, so the destructor has to discard a
// file that is partly made.
TEST_F(StataFileTest, ADestroyedFileThatWasNeverClosedLeavesNothing)
{
    {
        Stata7::StataDataset File(MName, 1, 7, &MTime);
        File.SetNumberOfCases(1);
        File.SetVariable(1, Stata7::TypeByte, "a", "%8.0g", nullptr);
        File.GoToCase(1);
    }
    EXPECT_TRUE(FolderEntries(MFolder / "").empty());
}

} // namespace
