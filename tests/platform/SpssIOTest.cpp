/*
 * Checks the system-file writer by its return codes, by the exact bytes it writes and by what it
 * leaves in the folder. A file passes through open, the dictionary calls, spssCommitHeader, the
 * values and cases, and then spssCloseWrite or DiscardWrite; several tests leave that order on
 * purpose to see the refusal. TSavImage takes a finished file apart, and the tests compare its
 * parts with bytes put together by hand. The SpssIOTest fixture gives each test a temporary folder
 * of its own, so the entries of that folder can be compared exactly.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <vector>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/CodePage.h"
#include "platform/SpssIO.h"
#include "tests/fileutils/FileSizeLimit.h"
#include "tests/platform/ChildProcess.h"
#include "tests/platform/TempFolder.h"

using namespace platform::spssio;

namespace {

// Binary mode keeps every byte as it is. A file that cannot be opened gives an empty string, which
// TSavImage then refuses by throwing.
std::string ReadBytes(const std::string& FileName)
{
    std::ifstream In(FileName, std::ios::binary);
    std::stringstream Bytes;
    Bytes << In.rdbuf();
    return Bytes.str();
}

// Sorted because a directory iterator promises no order. Hidden names are listed too, so a
// temporary is seen whatever it is called.
std::vector<std::string> FolderEntries(const std::string& Folder)
{
    std::vector<std::string> Names;
    for (const auto& Entry : std::filesystem::directory_iterator(Folder))
        Names.push_back(Entry.path().filename().string());
    std::sort(Names.begin(), Names.end());
    return Names;
}

// Gives the eight bytes of a double, lowest first, by shifting, so the result does not depend on
// the byte order of the machine. For 1.0, whose bits are 0x3FF0000000000000, it gives six zero
// bytes, then F0 and 3F.
std::string DoubleBytes(double Value)
{
    std::uint64_t Bits;
    std::memcpy(&Bits, &Value, 8);
    std::string Bytes;
    for (int i = 0; i < 8; ++i)
        Bytes += static_cast<char>(Bits >> (8 * i));
    return Bytes;
}

// What a test needs to see of a written file: header fields, variable records, the bodies of the
// extension records by subtype, and the data after the dictionary.
struct TSavImage {
    // One variable record. A string wider than 8 bytes is followed by continuation records, so
    // there can be more of these than there are variables.
    struct TVariable {
        // 0 for a number, the width in bytes for a string segment, -1 for a continuation record.
        std::int32_t Type = 0;
        // The number of missing values; negative when the first two are the ends of a range.
        std::int32_t Missing = 0;
        std::int32_t Print = 0;
        std::string Name;
    };
    // CaseSize counts 8-byte elements, not variables: a number and a 10-byte string make 1 + 2 =
    // 3.
    std::int32_t CaseSize = 0, Compression = 0, Cases = 0;
    std::string Label;
    std::vector<TVariable> Variables;
    // Keyed by subtype, so if a subtype came twice the later body would replace the earlier one.
    std::map<std::int32_t, std::string> Extensions;
    // Each value-label record: the 8 value bytes and the label.
    std::vector<std::vector<std::pair<std::string, std::string>>> ValueLabels;
    // Everything after the record that ends the dictionary, as it stands in the file: not
    // decompressed and not cut into cases.
    std::string Data;

    // Does all the parsing at once, walking the records in file order, and throws on a damaged or
    // unknown one, so a bad file fails the test that reads it.
    explicit TSavImage(const std::string& Bytes) : MBytes(Bytes)
    {
        // The fixed header takes 176 bytes. Checking the size first keeps the fixed offsets below
        // inside the string.
        if (Bytes.size() < 176 || Bytes.compare(0, 4, "$FL2") != 0)
            throw std::runtime_error("no system file header");
        CaseSize = Int(68);
        Compression = Int(72);
        Cases = Int(80);
        // The label field ends at 109 + 64 = 173; three bytes of padding bring the header to 176.
        // The padding blanks of the label are kept.
        Label = Bytes.substr(109, 64);
        std::size_t At = 176;
        // The loop has no bound of its own: it ends at record 999 or by an exception, since each
        // read beyond the end throws in Text.
        for (;;) {
            const std::int32_t Type = Int(At);
            At += 4;
            if (Type == 2) {
                // After the record type come 28 fixed bytes: type, label flag, missing count,
                // print format, write format and the 8-byte name. The write format is passed over.
                TVariable Variable{Int(At), Int(At + 8), Int(At + 12), Text(At + 20, 8)};
                const bool HasLabel = Int(At + 4) != 0;
                At += 28;
                // The label is its length and then its text, filled up to a multiple of 4: for 11
                // bytes that is 4 + 12 = 16.
                if (HasLabel)
                    At += 4 + (static_cast<std::size_t>(Int(At)) + 3) / 4 * 4;
                // The sign only marks a range, so the absolute value tells how many 8-byte values
                // follow: -3 stands for three of them.
                At += 8 * static_cast<std::size_t>(std::abs(Variable.Missing));
                Variables.push_back(Variable);
            } else if (Type == 3) {
                const std::int32_t Count = Int(At);
                At += 4;
                ValueLabels.emplace_back();
                for (std::int32_t i = 0; i < Count; ++i) {
                    // Read as unsigned, because a length above 127 would be negative in a signed
                    // char.
                    const std::size_t Length = static_cast<unsigned char>(Text(At + 8, 1)[0]);
                    ValueLabels.back().emplace_back(Text(At, 8), Text(At + 9, Length));
                    // Value, length byte and label are filled up together to a multiple of 8. A
                    // label of 5 bytes takes 8 + 1 + 5 = 14, rounded up to 16.
                    At += (8 + 1 + Length + 7) / 8 * 8;
                }
            } else if (Type == 4) {
                // This record lists the variables to which the labels just read belong: a count,
                // then 4 bytes for each. It is skipped, so tests tell the label sets apart by
                // their order.
                At += 4 + 4 * static_cast<std::size_t>(Int(At));
            } else if (Type == 7) {
                // Subtype, element size and element count take 12 bytes, and the body is size
                // times count. Twenty-one display values of 4 bytes make 84.
                const std::size_t Size = static_cast<std::size_t>(Int(At + 4)) * static_cast<std::size_t>(Int(At + 8));
                Extensions[Int(At)] = Text(At + 12, Size);
                At += 12 + Size;
            } else if (Type == 999) {
                // Four filler bytes stand between the number 999 and the first byte of the data.
                Data = Bytes.substr(At + 4);
                return;
            } else {
                // An unknown record has no length that could be trusted to skip it, so the walk
                // cannot go on.
                throw std::runtime_error("unknown record " + std::to_string(Type));
            }
        }
    }

private:
    // Puts four bytes together, lowest first. The work is done on unsigned values so that bytes
    // from 0x80 up are not sign-extended and the shifts stay defined; only the result becomes
    // signed.
    std::int32_t Int(std::size_t At) const
    {
        const std::string Bytes = Text(At, 4);
        std::uint32_t Value = 0;
        for (int i = 3; i >= 0; --i)
            Value = (Value << 8) | static_cast<unsigned char>(Bytes[static_cast<std::size_t>(i)]);
        return static_cast<std::int32_t>(Value);
    }
    std::string Text(std::size_t At, std::size_t Size) const
    {
        // Subtracting instead of adding At and Size keeps the test from wrapping around. A
        // negative length from the file arrives here as a huge Size and is refused as well.
        if (At > MBytes.size() || Size > MBytes.size() - At)
            throw std::runtime_error("record past the end at " + std::to_string(At));
        return MBytes.substr(At, Size);
    }
    // Read only while the constructor runs. Tests pass temporaries such as ReadBytes(File()),
    // which are gone after the declaration, so whatever a test needs must be copied into the
    // public fields.
    const std::string& MBytes;
};

class SpssIOTest : public ::testing::Test {
protected:
    std::string File(const char* Name = "out.sav") const { return MFolder.Path() + "/" + Name; }
    // A function that returns a value cannot use ASSERT, so a failed open is recorded, the test
    // goes on with handle 0 and its next calls show the failure too.
    int Open(const std::string& Name)
    {
        int Handle = 0;
        EXPECT_EQ(spssOpenWrite(Name.c_str(), &Handle), SpssOk) << Name;
        return Handle;
    }
    Testing::TTempFolder MFolder;
};

// ---- refusals ----

struct TRefusal {
    // Printed when the row fails, as the row has no other name.
    const char* What;
    bool Committed; // the call comes after spssCommitHeader
    // Gets the handle of a file that already has its three variables, and returns the code of the
    // one call under test.
    std::function<int(int)> Call;
    int Expected;
};

// Each row runs on a new file with the number AGE and the strings S4 and S9, whose handles are 1,
// 2 and 3, so no row can disturb the next. Handle 4 is therefore the first one past the end, and
// "Age" repeats a name already there.
TEST_F(SpssIOTest, EachRefusalHasItsCode)
{
    const double Nan = std::nan("");
    // Accepted calls stand among the refused ones to fix a limit from both sides: 64 bytes of name
    // pass and 65 do not, F40.16 passes and F40.17 does not, a string may be ordinal but not
    // scale.
    const std::vector<TRefusal> Rows = {
        {"empty name", false, [](int h) { return spssSetVarName(h, "", 0); }, SpssInvalidName},
        {"65 bytes", false, [](int h) { return spssSetVarName(h, std::string(65, 'a').c_str(), 0); }, SpssInvalidName},
        {"64 bytes", false, [](int h) { return spssSetVarName(h, std::string(64, 'a').c_str(), 0); }, SpssOk},
        {"digit first", false, [](int h) { return spssSetVarName(h, "2nd", 0); }, SpssInvalidName},
        {"underscore first", false, [](int h) { return spssSetVarName(h, "_x", 0); }, SpssInvalidName},
        {"hyphen", false, [](int h) { return spssSetVarName(h, "a-b", 0); }, SpssInvalidName},
        {"letter beyond ASCII", false, [](int h) { return spssSetVarName(h, "\xE6x", 0); }, SpssInvalidName},
        {"every allowed character", false, [](int h) { return spssSetVarName(h, "@a1@#$_.", 0); }, SpssOk},
        {"reserved BY", false, [](int h) { return spssSetVarName(h, "by", 0); }, SpssReservedName},
        {"reserved With", false, [](int h) { return spssSetVarName(h, "With", 0); }, SpssReservedName},
        {"Age after AGE", false, [](int h) { return spssSetVarName(h, "Age", 0); }, SpssDuplicateName},
        {"length -1", false, [](int h) { return spssSetVarName(h, "n", -1); }, SpssInvalidLength},
        {"length 32768", false, [](int h) { return spssSetVarName(h, "n", 32768); }, SpssInvalidLength},
        {"label of no variable", false, [](int h) { return spssSetVarLabel(h, "nope", "x"); }, SpssUnknownVariable},
        {"null label", false, [](int h) { return spssSetVarLabel(h, "AGE", nullptr); }, SpssInvalidArgument},
        {"A on a number", false, [](int h) { return spssSetVarPrintFormat(h, "AGE", 1, 0, 8); }, SpssInvalidFormat},
        {"F on a string", false, [](int h) { return spssSetVarWriteFormat(h, "S4", 5, 0, 4); }, SpssInvalidFormat},
        {"A of another width", false, [](int h) { return spssSetVarPrintFormat(h, "S4", 1, 0, 5); }, SpssInvalidFormat},
        {"F0", false, [](int h) { return spssSetVarPrintFormat(h, "AGE", 5, 0, 0); }, SpssInvalidFormat},
        {"F41", false, [](int h) { return spssSetVarPrintFormat(h, "AGE", 5, 0, 41); }, SpssInvalidFormat},
        {"F40.17", false, [](int h) { return spssSetVarPrintFormat(h, "AGE", 5, 17, 40); }, SpssInvalidFormat},
        {"F40.16", false, [](int h) { return spssSetVarPrintFormat(h, "AGE", 5, 16, 40); }, SpssOk},
        {"F8.8", false, [](int h) { return spssSetVarPrintFormat(h, "AGE", 5, 8, 8); }, SpssInvalidFormat},
        {"F8.-1", false, [](int h) { return spssSetVarPrintFormat(h, "AGE", 5, -1, 8); }, SpssInvalidFormat},
        {"decimals not set", false, [](int h) { return spssSetVarPrintFormat(h, "AGE", 5, 2147483647, 8); }, SpssInvalidFormat},
        {"EDATE9", false, [](int h) { return spssSetVarPrintFormat(h, "AGE", 38, 0, 9); }, SpssInvalidFormat},
        {"EDATE41", false, [](int h) { return spssSetVarPrintFormat(h, "AGE", 38, 0, 41); }, SpssInvalidFormat},
        {"EDATE10", false, [](int h) { return spssSetVarWriteFormat(h, "AGE", 38, 0, 10); }, SpssOk},
        {"format type 2", false, [](int h) { return spssSetVarPrintFormat(h, "AGE", 2, 0, 8); }, SpssInvalidFormat},
        {"measure 4", false, [](int h) { return spssSetVarMeasureLevel(h, "AGE", 4); }, SpssInvalidMeasure},
        {"measure -1", false, [](int h) { return spssSetVarMeasureLevel(h, "AGE", -1); }, SpssInvalidMeasure},
        {"scale string", false, [](int h) { return spssSetVarMeasureLevel(h, "S4", 3); }, SpssInvalidMeasure},
        {"ordinal string", false, [](int h) { return spssSetVarMeasureLevel(h, "S4", 2); }, SpssOk},
        {"missing format 4", false, [](int h) { return spssSetVarNMissingValues(h, "AGE", 4, 1, 2, 3); }, SpssInvalidMissing},
        {"missing format -1", false, [](int h) { return spssSetVarNMissingValues(h, "AGE", -1, 1, 2, 3); }, SpssInvalidMissing},
        {"missing format -4", false, [](int h) { return spssSetVarNMissingValues(h, "AGE", -4, 1, 2, 3); }, SpssInvalidMissing},
        {"range upside down", false, [](int h) { return spssSetVarNMissingValues(h, "AGE", -2, 5, 1, 0); }, SpssInvalidMissing},
        {"NaN missing", false, [Nan](int h) { return spssSetVarNMissingValues(h, "AGE", 1, Nan, 0, 0); }, SpssInvalidMissing},
        {"unused NaN", false, [Nan](int h) { return spssSetVarNMissingValues(h, "AGE", 1, 9, Nan, Nan); }, SpssOk},
        {"numeric missing on a string", false, [](int h) { return spssSetVarNMissingValues(h, "S4", 0, 0, 0, 0); }, SpssWrongType},
        {"four string missing", false, [](int h) { return spssSetVarCMissingValues(h, "S9", 4, "a", "b", "c"); }, SpssInvalidMissing},
        {"9-byte string missing", false, [](int h) { return spssSetVarCMissingValues(h, "S9", 1, "ABCDEFGHI", nullptr, nullptr); }, SpssInvalidMissing},
        {"missing wider than S4", false, [](int h) { return spssSetVarCMissingValues(h, "S4", 1, "ABCDE", nullptr, nullptr); }, SpssInvalidMissing},
        {"null missing text", false, [](int h) { return spssSetVarCMissingValues(h, "S4", 2, "A", nullptr, nullptr); }, SpssInvalidArgument},
        {"string missing on a number", false, [](int h) { return spssSetVarCMissingValues(h, "AGE", 1, "A", nullptr, nullptr); }, SpssWrongType},
        {"numeric label on a string", false, [](int h) { return spssSetVarNValueLabel(h, "S4", 1, "x"); }, SpssWrongType},
        {"string label on a number", false, [](int h) { return spssSetVarCValueLabel(h, "AGE", "1", "x"); }, SpssWrongType},
        {"label value wider than S4", false, [](int h) { return spssSetVarCValueLabel(h, "S4", "ABCDE", "x"); }, SpssInvalidValue},
        {"NaN label value", false, [Nan](int h) { return spssSetVarNValueLabel(h, "AGE", Nan, "x"); }, SpssInvalidValue},
        {"compression 2", false, [](int h) { return spssSetCompression(h, 2); }, SpssInvalidArgument},
        {"handle before the commit", false, [](int h) { double v; return spssGetVarHandle(h, "AGE", &v); }, SpssWrongState},
        {"value before the commit", false, [](int h) { return spssSetValueNumeric(h, 1, 1); }, SpssWrongState},
        {"case before the commit", false, [](int h) { return spssCommitCaseRecord(h); }, SpssWrongState},
        {"variable after the commit", true, [](int h) { return spssSetVarName(h, "late", 0); }, SpssWrongState},
        {"label after the commit", true, [](int h) { return spssSetVarLabel(h, "AGE", "x"); }, SpssWrongState},
        {"second commit", true, [](int h) { return spssCommitHeader(h); }, SpssWrongState},
        {"handle of no variable", true, [](int h) { double v; return spssGetVarHandle(h, "nope", &v); }, SpssUnknownVariable},
        {"handle ignoring case", true, [](int h) { double v; return spssGetVarHandle(h, "age", &v); }, SpssOk},
        {"variable handle 0", true, [](int h) { return spssSetValueNumeric(h, 0, 1); }, SpssInvalidVarHandle},
        {"variable handle 1.5", true, [](int h) { return spssSetValueNumeric(h, 1.5, 1); }, SpssInvalidVarHandle},
        {"variable handle 4", true, [](int h) { return spssSetValueNumeric(h, 4, 1); }, SpssInvalidVarHandle},
        {"NaN variable handle", true, [Nan](int h) { return spssSetValueNumeric(h, Nan, 1); }, SpssInvalidVarHandle},
        {"number into a string", true, [](int h) { return spssSetValueNumeric(h, 2, 1); }, SpssWrongType},
        {"text into a number", true, [](int h) { return spssSetValueChar(h, 1, "1"); }, SpssWrongType},
        {"text wider than S4", true, [](int h) { return spssSetValueChar(h, 2, "ABCDE"); }, SpssInvalidValue},
        {"text as wide as S4", true, [](int h) { return spssSetValueChar(h, 2, "ABCD"); }, SpssOk},
        {"unknown file handle", true, [](int h) { return spssCommitCaseRecord(h + 1000); }, SpssInvalidHandle},
    };
    for (const TRefusal& Row : Rows) {
        const int Handle = Open(File());
        ASSERT_EQ(spssSetVarName(Handle, "AGE", 0), SpssOk);
        ASSERT_EQ(spssSetVarName(Handle, "S4", 4), SpssOk);
        ASSERT_EQ(spssSetVarName(Handle, "S9", 9), SpssOk);
        // The three variables above are needed here, since a header without variables cannot be
        // committed.
        if (Row.Committed) {
            ASSERT_EQ(spssCommitHeader(Handle), SpssOk);
        }
        EXPECT_EQ(Row.Call(Handle), Row.Expected) << Row.What;
        // The discard must succeed after every row, which shows that neither a refused nor an
        // accepted call closed the file.
        EXPECT_EQ(DiscardWrite(Handle), SpssOk);
    }
    // Every row opened the same target. After the discards the folder must be empty: no target,
    // since none was closed, and no temporary.
    EXPECT_EQ(FolderEntries(MFolder.Path()), std::vector<std::string>{});
}

// Every label of a variable is looked up once among those before it, so that a label given again
// replaces the first in its place (0 and -0 are one value); 3 * 10^5 labels per variable stay
// within a bound of CPU time that a search through all earlier labels would pass many times.
TEST_F(SpssIOTest, ManyValueLabelsKeepTheirOrderAndRepeatsReplaceTheFirst)
{
    constexpr int Count = 300000;
    const std::string Name = File();
    // The limit set here binds a whole process, so the work is done in a child and the parent
    // keeps its own time. The child reports by its result; the file it leaves is parsed by the
    // parent.
    const int Result = Testing::RunInChild([&] {
        // Soft and hard limit are both 20 seconds of processor time, not of clock time, so waiting
        // on a busy machine does not count against the writer.
        const rlimit Limit{20, 20};
        setrlimit(RLIMIT_CPU, &Limit);
        const int Handle = Open(Name);
        bool Ok = spssSetVarName(Handle, "N", 0) == SpssOk && spssSetVarName(Handle, "S", 8) == SpssOk;
        // Ok stops the loop at the first refused call and carries the failure to the result.
        for (int i = 0; Ok && i < Count; ++i) {
            char Value[16];
            // Seven digits in a string of width 8, so each stored value ends in one blank: 7
            // becomes "0000007 ".
            std::snprintf(Value, sizeof Value, "%07d", i);
            Ok = spssSetVarNValueLabel(Handle, "N", i, Value) == SpssOk &&
                 spssSetVarCValueLabel(Handle, "S", Value, Value) == SpssOk;
        }
        // Three values given before are given again with new labels: 0 as -0.0, 7 as a number and
        // 7 as a string.
        Ok = Ok && spssSetVarNValueLabel(Handle, "N", -0.0, "minus zero") == SpssOk &&
             spssSetVarNValueLabel(Handle, "N", 7, "seven") == SpssOk &&
             spssSetVarCValueLabel(Handle, "S", "0000007", "seven") == SpssOk;
        return Ok && spssCommitHeader(Handle) == SpssOk && spssCloseWrite(Handle) == SpssOk;
    }, 120);
    ASSERT_EQ(Result, 0) << (Result == Testing::ChildKilled ? "past the CPU bound" : "a call failed");
    const std::string Bytes = ReadBytes(Name);
    const TSavImage Image(Bytes);
    // One record for each variable that has labels, in the order of the variables: N, then S.
    ASSERT_EQ(Image.ValueLabels.size(), 2u);
    const auto& Numbers = Image.ValueLabels[0];
    const auto& Strings = Image.ValueLabels[1];
    // The counts are still 300000 after the three repeats, so these replaced entries and added
    // none.
    ASSERT_EQ(Numbers.size(), static_cast<std::size_t>(Count));
    ASSERT_EQ(Strings.size(), static_cast<std::size_t>(Count));
    // The bytes are those of +0 while the label is the later one: the first value stays and only
    // its label is replaced. The bytes of -0.0 would differ in the sign bit.
    EXPECT_EQ(Numbers[0], std::make_pair(DoubleBytes(0), std::string("minus zero")));
    EXPECT_EQ(Numbers[7], std::make_pair(DoubleBytes(7), std::string("seven")));
    // The last entry is still the last one given in the loop, so the repeats did not move to the
    // end.
    EXPECT_EQ(Numbers[Count - 1], std::make_pair(DoubleBytes(Count - 1), std::string("0299999")));
    EXPECT_EQ(Strings[7], std::make_pair(std::string("0000007 "), std::string("seven")));
    EXPECT_EQ(Strings[8], std::make_pair(std::string("0000008 "), std::string("0000008")));
}

TEST_F(SpssIOTest, ACommitWithoutVariablesIsRefused)
{
    // The refused commit leaves the file open, which is why the first discard succeeds. That
    // discard ends the handle, and the second finds none.
    const int Handle = Open(File());
    EXPECT_EQ(spssCommitHeader(Handle), SpssNoVariables);
    EXPECT_EQ(DiscardWrite(Handle), SpssOk);
    EXPECT_EQ(DiscardWrite(Handle), SpssInvalidHandle);
}

// ---- dates and special values ----

TEST(SpssIODates, SecondsSinceTheCalendarReform)
{
    struct TRow {
        int Day, Month, Year;
        int Code;
        double Seconds;
    };
    // 15 October 1582 gives one day of 86400 seconds, so zero falls on the 14th, which is itself
    // refused as the day before the calendar begins. The leap rule is tested on both sides: 1600
    // divides by 400 and has a 29 February, 1900 does not.
    const TRow Rows[] = {
        {15, 10, 1582, SpssOk, 86400.0},
        {29, 2, 1600, SpssOk, 548380800.0},
        {1, 1, 1970, SpssOk, 12219379200.0},
        {31, 12, 9999, SpssOk, 265621593600.0},
        {29, 2, 1900, SpssInvalidDate, 0},
        {14, 10, 1582, SpssInvalidDate, 0},
        {31, 12, 1581, SpssInvalidDate, 0},
        {1, 1, 10000, SpssInvalidDate, 0},
        {31, 4, 2023, SpssInvalidDate, 0},
        {1, 13, 2023, SpssInvalidDate, 0},
        {0, 1, 2023, SpssInvalidDate, 0},
    };
    for (const TRow& Row : Rows) {
        // No valid row gives -1, so the value still being there shows that a refused date wrote
        // nothing.
        double Seconds = -1;
        EXPECT_EQ(spssConvertDate(Row.Day, Row.Month, Row.Year, &Seconds), Row.Code)
            << Row.Year << "-" << Row.Month << "-" << Row.Day;
        if (Row.Code == SpssOk) {
            EXPECT_EQ(Seconds, Row.Seconds) << Row.Year << "-" << Row.Month << "-" << Row.Day;
        } else {
            EXPECT_EQ(Seconds, -1) << "a refused date leaves the result alone";
        }
    }
}

TEST(SpssIOValues, SystemMissingLowestAndHighest)
{
    double SysMis = 0, Lowest = 0, Highest = 0;
    spssHostSysmisVal(&SysMis);
    spssLowHighVal(&Lowest, &Highest);
    EXPECT_EQ(SysMis, -DBL_MAX);
    EXPECT_EQ(Highest, DBL_MAX);
    // Compared as bits because the two values are neighbours: -DBL_MAX is 0xFFEFFFFFFFFFFFFF, and
    // lowest is the next double towards zero, so that it never equals system-missing.
    std::uint64_t Bits;
    std::memcpy(&Bits, &Lowest, 8);
    EXPECT_EQ(Bits, 0xFFEFFFFFFFFFFFFEull);
}

// ---- bytecode ----

TEST_F(SpssIOTest, BytecodeOfEachKindOfCell)
{
    const int Handle = Open(File());
    // Six numbers and two strings of width 8 are eight elements, which fill exactly one block of
    // command bytes.
    const char* Names[] = {"a", "b", "c", "d", "e", "f"};
    for (const char* Name : Names)
        ASSERT_EQ(spssSetVarName(Handle, Name, 0), SpssOk);
    ASSERT_EQ(spssSetVarName(Handle, "blank", 8), SpssOk);
    ASSERT_EQ(spssSetVarName(Handle, "full", 8), SpssOk);
    ASSERT_EQ(spssSetCompression(Handle, 1), SpssOk);
    ASSERT_EQ(spssCommitHeader(Handle), SpssOk);
    // A whole number from -99 to 151 is stored in its command byte as value + 100, giving 1 and
    // 251 at the ends. 152 would become 252, the end code, so it goes raw. So do 0.5, which is not
    // whole, and -0.0, whose sign the byte would lose.
    const double Values[] = {-99, 151, 152, 0.5, -0.0};
    for (int i = 0; i < 5; ++i)
        ASSERT_EQ(spssSetValueNumeric(Handle, i + 1, Values[i]), SpssOk);
    // f stays system-missing, blank blank.
    ASSERT_EQ(spssSetValueChar(Handle, 8, "ABCDEFGH"), SpssOk);
    ASSERT_EQ(spssCommitCaseRecord(Handle), SpssOk);
    ASSERT_EQ(spssCloseWrite(Handle), SpssOk);

    const TSavImage Image(ReadBytes(File()));
    EXPECT_EQ(Image.Compression, 1);
    EXPECT_EQ(Image.Cases, 1);
    // In cell order: 0x01 and 0xfb for -99 and 151, 0xfd for each of the three raw numbers, 0xff
    // for system-missing, 0xfe for eight blanks, 0xfd for the raw text.
    const std::string Commands("\x01\xfb\xfd\xfd\xfd\xff\xfe\xfd", 8);
    // The length is given because the literal holds zero bytes, at the first of which the string
    // would otherwise end.
    const std::string End("\xfc\0\0\0\0\0\0\0", 8);
    // The raw elements follow their block in cell order. The end code starts a block of its own,
    // since the eight cells filled the first one.
    EXPECT_EQ(Image.Data, Commands + DoubleBytes(152) + DoubleBytes(0.5) + DoubleBytes(-0.0) + "ABCDEFGH" + End);
}

TEST_F(SpssIOTest, BytecodeBlocksRunAcrossCases)
{
    // With 8 cells a case ends where a block ends; with 9 it does not, so blocks have to run on
    // from one case into the next.
    for (int Cells : {8, 9}) {
        const std::string Name = File(Cells == 8 ? "eight.sav" : "nine.sav");
        const int Handle = Open(Name);
        for (int i = 0; i < Cells; ++i)
            ASSERT_EQ(spssSetVarName(Handle, ("v" + std::to_string(i)).c_str(), 0), SpssOk);
        ASSERT_EQ(spssSetCompression(Handle, 1), SpssOk);
        ASSERT_EQ(spssCommitHeader(Handle), SpssOk);
        for (int Case = 0; Case < 2; ++Case) {
            // In the first case each cell is 1, which fits into a command byte; in the second each
            // is 1e6, which has to be stored raw.
            for (int i = 0; i < Cells; ++i)
                ASSERT_EQ(spssSetValueNumeric(Handle, i + 1, Case == 0 ? 1 : 1e6), SpssOk);
            ASSERT_EQ(spssCommitCaseRecord(Handle), SpssOk);
        }
        ASSERT_EQ(spssCloseWrite(Handle), SpssOk);
        std::string Expected;
        const std::string Raw = DoubleBytes(1e6);
        if (Cells == 8) {
            // 1 is stored as 1 + 100 = 101 = 0x65. The second case is a block of eight raw marks
            // followed by its eight values.
            Expected = std::string(8, '\x65') + std::string(8, '\xfd');
            for (int i = 0; i < 8; ++i)
                Expected += Raw;
            Expected += std::string("\xfc\0\0\0\0\0\0\0", 8);
        } else {
            // 9 + 9 cells: a block of eight 1s, then a 1 and seven raw values, then two raw
            // values and the end code.
            Expected = std::string(8, '\x65') + "\x65" + std::string(7, '\xfd');
            for (int i = 0; i < 7; ++i)
                Expected += Raw;
            // The 18 cells use two blocks and two commands of the third; the end code is the next
            // command and zeros fill the rest. The last two raw values come after that block, not
            // before it, because values follow the eight commands that announce them.
            Expected += std::string("\xfd\xfd\xfc\0\0\0\0\0", 8) + Raw + Raw;
        }
        EXPECT_EQ(TSavImage(ReadBytes(Name)).Data, Expected) << Cells << " cells";
    }
}

TEST_F(SpssIOTest, PlainCasesAreTheirEightByteElements)
{
    // Compression is not set anywhere in this test, so the 0 found below is the writer's default.
    const int Handle = Open(File());
    ASSERT_EQ(spssSetVarName(Handle, "n", 0), SpssOk);
    // Ten bytes take two elements, 16 bytes, so a case is three elements long.
    ASSERT_EQ(spssSetVarName(Handle, "s", 10), SpssOk);
    ASSERT_EQ(spssCommitHeader(Handle), SpssOk);
    ASSERT_EQ(spssSetValueNumeric(Handle, 1, 2.5), SpssOk);
    ASSERT_EQ(spssSetValueChar(Handle, 2, "0123456789"), SpssOk);
    ASSERT_EQ(spssSetValueChar(Handle, 2, "abc"), SpssOk); // a second value replaces the whole cell
    ASSERT_EQ(spssCommitCaseRecord(Handle), SpssOk);
    ASSERT_EQ(spssCommitCaseRecord(Handle), SpssOk); // the reset case: system-missing and blanks
    ASSERT_EQ(spssCloseWrite(Handle), SpssOk);
    const TSavImage Image(ReadBytes(File()));
    EXPECT_EQ(Image.Compression, 0);
    EXPECT_EQ(Image.CaseSize, 3);
    EXPECT_EQ(Image.Cases, 2);
    // "abc" and 13 blanks fill the 16 bytes; nothing of the longer first value is left. The second
    // case had no values set, and shows that a commit resets the cells rather than repeating the
    // case before.
    EXPECT_EQ(Image.Data, DoubleBytes(2.5) + "abc" + std::string(13, ' ') + DoubleBytes(-DBL_MAX) + std::string(16, ' '));
}

// ---- runs of cases ----

// Numbers, a one-element string, a two-element one and a very long one, written case by case
// and as runs (texts given by length, without their zero byte): the files are the same.
TEST_F(SpssIOTest, ARunWritesTheBytesOfItsCases)
{
    const int Cases = 11;
    // Cases 0, 1 and 2 give system-missing, 1 and 2.5, so with compression on the column goes
    // through the missing code, the one-byte numbers and the raw values.
    auto Number = [](int Case) { return Case % 3 == 0 ? -DBL_MAX : Case % 3 == 1 ? Case * 1.0 : Case + 0.5; };
    // Every fourth text is empty, the others are one to three bytes short of the width. Case 5 in
    // width 12 gives eleven times 'f'.
    auto Text = [](int Case, int Width) {
        return Case % 4 == 0 ? std::string() : std::string(static_cast<std::size_t>(Width - Case % 4), 'a' + Case % 26);
    };
    // Width 0 makes the first variable a number; 300 makes the last one a string of two segments.
    const int Widths[] = {0, 8, 12, 300};
    for (int Compression : {0, 1}) {
        // Writes the same eleven cases either way, so the two files can differ only by the calls
        // used. The handles are v + 1, by the order in which the variables were declared.
        auto Write = [&](const std::string& Name, bool InRuns) {
            const int Handle = Open(Name);
            for (int v = 0; v < 4; ++v)
                EXPECT_EQ(spssSetVarName(Handle, ("v" + std::to_string(v)).c_str(), Widths[v]), SpssOk);
            EXPECT_EQ(spssSetCompression(Handle, Compression), SpssOk);
            EXPECT_EQ(spssCommitHeader(Handle), SpssOk);
            if (!InRuns) {
                for (int Case = 0; Case < Cases; ++Case) {
                    EXPECT_EQ(spssSetValueNumeric(Handle, 1, Number(Case)), SpssOk);
                    for (int v = 1; v < 4; ++v)
                        EXPECT_EQ(spssSetValueChar(Handle, v + 1, Text(Case, Widths[v]).c_str()), SpssOk);
                    EXPECT_EQ(spssCommitCaseRecord(Handle), SpssOk);
                }
            } else {
                // Runs of 4, 4 and 3 cases.
                for (int First = 0; First < Cases; First += 4) {
                    // The last run is shorter: from case 8 on, min(4, 11 - 8) = 3 cases are left.
                    const int Count = std::min(4, Cases - First);
                    EXPECT_EQ(spssBeginCaseRun(Handle, Count), SpssOk);
                    // A run is given by variable, not by case: one call takes the values of all
                    // its cases for one variable.
                    std::vector<double> Numbers;
                    for (int r = 0; r < Count; ++r)
                        Numbers.push_back(Number(First + r));
                    EXPECT_EQ(spssSetValueNumericRun(Handle, 1, Numbers.data(), Count), SpssOk);
                    for (int v = 1; v < 4; ++v) {
                        // The texts lie end to end with nothing between them, so a writer that
                        // looked for a zero byte instead of using the length would run on into the
                        // next text.
                        std::string Joined;
                        std::vector<std::size_t> Lengths;
                        for (int r = 0; r < Count; ++r) {
                            Joined += Text(First + r, Widths[v]);
                            Lengths.push_back(Text(First + r, Widths[v]).size());
                        }
                        // The pointers are taken only when Joined is complete, since appending can
                        // move its buffer and would leave earlier pointers dangling.
                        std::vector<const char*> Values;
                        std::size_t At = 0;
                        for (std::size_t Length : Lengths) {
                            // An empty text points at the start of the next one, or at the end of
                            // Joined; only its length 0 says that it is empty.
                            Values.push_back(Joined.data() + At);
                            At += Length;
                        }
                        EXPECT_EQ(spssSetValueCharRun(Handle, v + 1, Values.data(), Lengths.data(), Count), SpssOk);
                    }
                    EXPECT_EQ(spssCommitCaseRun(Handle), SpssOk);
                }
            }
            EXPECT_EQ(spssCloseWrite(Handle), SpssOk);
        };
        Write(File("cases.sav"), false);
        Write(File("runs.sav"), true);
        std::string Runs = ReadBytes(File("runs.sav"));
        std::string ByCase = ReadBytes(File("cases.sav"));
        EXPECT_EQ(TSavImage(Runs).Cases, Cases);
        // The header's creation date and time (17 bytes from 92) differ when the two writes fall
        // in different seconds, as they may on a loaded machine.
        for (std::string* Bytes : {&Runs, &ByCase})
            if (Bytes->size() > 109)
                Bytes->replace(92, 17, 17, '-');
        EXPECT_EQ(Runs, ByCase) << "compression " << Compression;
    }
}

TEST_F(SpssIOTest, RunCallsOutOfTheirOrderAreRefused)
{
    // Goes through the states in order, on one file: before the commit, after it without a run,
    // inside a run, and after the run. Each refused call must leave the state as it was, or the
    // valid calls between them would fail.
    const int Handle = Open(File());
    ASSERT_EQ(spssSetVarName(Handle, "n", 0), SpssOk);
    ASSERT_EQ(spssSetVarName(Handle, "s", 4), SpssOk);
    const double Numbers[2] = {1, 2};
    const char* Texts[2] = {"abcde", "ab"};
    // The first text is cut to "ab" by its length. The second length of 5 is more than the text
    // has and more than the 4 bytes of the variable, so the refusal has to rest on the length.
    const std::size_t Lengths[2] = {2, 5};
    EXPECT_EQ(spssBeginCaseRun(Handle, 2), SpssWrongState); // before the commit
    ASSERT_EQ(spssCommitHeader(Handle), SpssOk);
    // The header is committed by now, but without a begun run there is no count that the values
    // could be checked against.
    EXPECT_EQ(spssSetValueNumericRun(Handle, 1, Numbers, 2), SpssWrongState);
    EXPECT_EQ(spssCommitCaseRun(Handle), SpssWrongState);
    EXPECT_EQ(spssBeginCaseRun(Handle, 0), SpssInvalidArgument);
    EXPECT_EQ(spssBeginCaseRun(Handle, 65537), SpssInvalidArgument);
    ASSERT_EQ(spssBeginCaseRun(Handle, 2), SpssOk);
    // While a run is open a second one cannot begin, and the calls for single cases are refused
    // until it is committed.
    EXPECT_EQ(spssBeginCaseRun(Handle, 2), SpssWrongState);
    EXPECT_EQ(spssSetValueNumeric(Handle, 1, 1), SpssWrongState);
    EXPECT_EQ(spssSetValueChar(Handle, 2, "a"), SpssWrongState);
    EXPECT_EQ(spssCommitCaseRecord(Handle), SpssWrongState);
    // The count has to be the one the run was begun with; one value for a run of two is refused.
    EXPECT_EQ(spssSetValueNumericRun(Handle, 1, Numbers, 1), SpssInvalidArgument);
    EXPECT_EQ(spssSetValueNumericRun(Handle, 1, nullptr, 2), SpssInvalidArgument);
    EXPECT_EQ(spssSetValueNumericRun(Handle, 2, Numbers, 2), SpssWrongType);
    EXPECT_EQ(spssSetValueNumericRun(Handle, 3, Numbers, 2), SpssInvalidVarHandle);
    EXPECT_EQ(spssSetValueCharRun(Handle, 1, Texts, Lengths, 2), SpssWrongType);
    EXPECT_EQ(spssSetValueCharRun(Handle, 2, Texts, nullptr, 2), SpssInvalidArgument);
    EXPECT_EQ(spssSetValueCharRun(Handle, 2, Texts, Lengths, 2), SpssInvalidValue); // 5 bytes in 4
    // The run is still open and usable after all the refusals. Only the numbers are set, so the
    // strings of both cases keep their blanks.
    ASSERT_EQ(spssSetValueNumericRun(Handle, 1, Numbers, 2), SpssOk);
    ASSERT_EQ(spssCommitCaseRun(Handle), SpssOk);
    // A run begun and not committed leaves no case.
    ASSERT_EQ(spssBeginCaseRun(Handle, 1), SpssOk);
    ASSERT_EQ(spssCloseWrite(Handle), SpssOk);
    const TSavImage Image(ReadBytes(File()));
    EXPECT_EQ(Image.Cases, 2);
    // Each case is a number and one element of eight blanks. The refused texts left no trace, not
    // even the first, whose length would have fitted.
    EXPECT_EQ(Image.Data, DoubleBytes(1) + "    " + std::string(4, ' ') + DoubleBytes(2) + std::string(8, ' '));
}

// ---- names and segments ----

TEST_F(SpssIOTest, ShortNamesAreUniqueAndSegmentsHaveTheirOwn)
{
    const int Handle = Open(File());
    // LongName1 and LongName2 agree in their first eight characters and so cannot both be cut to a
    // short name; LongName is just eight long and keeps its own.
    for (const char* Name : {"LongName1", "LongName2", "LongName", "Text600", "x"})
        ASSERT_EQ(spssSetVarName(Handle, Name, std::strcmp(Name, "Text600") == 0 ? 600 : 0), SpssOk);
    ASSERT_EQ(spssSetVarLabel(Handle, "Text600", "six hundred"), SpssOk);
    ASSERT_EQ(spssSetVarCMissingValues(Handle, "Text600", 1, "NONE", nullptr, nullptr), SpssOk);
    // The name is spelled differently here on purpose: variables are found without regard to case.
    ASSERT_EQ(spssSetVarCValueLabel(Handle, "text600", "abc", "letters"), SpssOk);
    ASSERT_EQ(spssCommitHeader(Handle), SpssOk);
    double Text = 0;
    ASSERT_EQ(spssGetVarHandle(Handle, "Text600", &Text), SpssOk);
    std::string Value;
    // The letters repeat every 26 bytes, which divides neither 255 nor 510, so a segment that
    // began at the wrong place would show: the second begins with 'v', the third with 'q'.
    for (int i = 0; i < 600; ++i)
        Value += static_cast<char>('a' + i % 26);
    ASSERT_EQ(spssSetValueChar(Handle, Text, Value.c_str()), SpssOk);
    ASSERT_EQ(spssCommitCaseRecord(Handle), SpssOk);
    ASSERT_EQ(spssCloseWrite(Handle), SpssOk);

    const TSavImage Image(ReadBytes(File()));
    std::vector<std::string> Names;
    std::vector<std::int32_t> Widths;
    // Continuation records are left out, so the lists have one entry for each number and each
    // string segment.
    for (const auto& Variable : Image.Variables)
        if (Variable.Type != -1) {
            Names.push_back(Variable.Name);
            Widths.push_back(Variable.Type);
        }
    EXPECT_EQ(Names, (std::vector<std::string>{"LONGNA_1", "LONGNA_2", "LONGNAME", "TEXT600 ", "TEXT60_1",
                                               "TEXT60_2", "X       "}));
    // 600 bytes: two segments of 255 and one of 600 - 2 * 252.
    EXPECT_EQ(Widths, (std::vector<std::int32_t>{0, 0, 0, 255, 255, 96, 0}));
    // Four numbers take 4 elements, each segment of 255 bytes takes 32, and the one of 96 takes
    // 12: 80 in all.
    EXPECT_EQ(Image.CaseSize, 4 + 32 + 32 + 12);
    EXPECT_EQ(Image.Extensions.at(13),
              "LONGNA_1=LongName1\tLONGNA_2=LongName2\tLONGNAME=LongName\tTEXT600=Text600\tX=x");
    // The true width is kept under the short name of the first segment. The length of 15 is given
    // because the entry ends in a zero byte and a tab.
    EXPECT_EQ(Image.Extensions.at(14), std::string("TEXT600=00600\0\t", 15));
    // One display entry per segment.
    EXPECT_EQ(Image.Extensions.at(11).size(), 4u * 3 * 7);
    EXPECT_EQ(Image.Extensions.at(20), "windows-1252");
    // Labels and missing values of wide strings go by long name.
    EXPECT_NE(Image.Extensions.at(21).find("Text600"), std::string::npos);
    // Length of the name and the name, one missing value, its length 8, then the value padded with
    // blanks: 4 + 7 + 1 + 4 + 8 = 24 bytes.
    EXPECT_EQ(Image.Extensions.at(22), std::string("\x07\0\0\0Text600\x01\x08\0\0\0NONE    ", 24));
    // Segment s holds bytes 255 * s on; the rest of its room is blank.
    const std::string Data = Image.Data.substr(3 * 8);
    // 255 bytes lie in 32 elements, or 256 bytes, so one blank separates the segments in the data.
    EXPECT_EQ(Data.substr(0, 256), Value.substr(0, 255) + " ");
    EXPECT_EQ(Data.substr(256, 256), Value.substr(255, 255) + " ");
    // 600 - 510 = 90 bytes are left for the third segment, and 6 blanks fill its 96.
    EXPECT_EQ(Data.substr(512, 96), Value.substr(510, 90) + std::string(6, ' '));
}

// The character-code and encoding records name the ANSI page in force when the file was opened.
// The count of values in one byte, one length (8), then the values: the layout SPSS writes and
// readstat reads. (pspp before 2.0 reads a length before each value, an old mistake of its own.)
TEST_F(SpssIOTest, LongStringMissingValuesShareOneLength)
{
    const int Handle = Open(File());
    // Nine bytes are one more than a missing value of the variable record can hold, so Wide goes
    // into extension record 22. Short fits with its 8 bytes and must not appear there.
    ASSERT_EQ(spssSetVarName(Handle, "Wide", 9), SpssOk);
    ASSERT_EQ(spssSetVarName(Handle, "Short", 8), SpssOk);
    ASSERT_EQ(spssSetVarCMissingValues(Handle, "Wide", 3, "missing", "NA", "zz"), SpssOk);
    ASSERT_EQ(spssSetVarCMissingValues(Handle, "Short", 1, "x", nullptr, nullptr), SpssOk);
    ASSERT_EQ(spssCommitHeader(Handle), SpssOk);
    ASSERT_EQ(spssCloseWrite(Handle), SpssOk);
    const TSavImage Image(ReadBytes(File()));
    // 4 + 4 bytes for the name, 1 for the count, 4 for the single length and 3 * 8 for the values
    // make 37.
    EXPECT_EQ(Image.Extensions.at(22), std::string("\x04\0\0\0Wide\x03\x08\0\0\0missing NA      zz      ", 37));
}

TEST_F(SpssIOTest, TheFileNamesTheCodePageOfItsOpening)
{
    struct TRow {
        std::int32_t Page;
        const char* Encoding;
    };
    for (const TRow& Row : {TRow{850, "IBM850"}, TRow{28591, "ISO-8859-1"}, TRow{1252, "windows-1252"}}) {
        ASSERT_TRUE(platform::SetAnsiCodePage(Row.Page));
        const int Handle = Open(File());
        // The page is changed back while the file is open, so a writer that asked for it only at
        // the commit would name 1252 in every row. It also leaves 1252 in force for the tests that
        // run later.
        ASSERT_TRUE(platform::SetAnsiCodePage(1252));
        ASSERT_EQ(spssSetVarName(Handle, "x", 0), SpssOk);
        ASSERT_EQ(spssCommitHeader(Handle), SpssOk);
        ASSERT_EQ(spssCloseWrite(Handle), SpssOk);
        const TSavImage Image(ReadBytes(File()));
        EXPECT_EQ(Image.Extensions.at(20), Row.Encoding);
        const std::string& Integers = Image.Extensions.at(3);
        // Eight integers of 4 bytes; the page is the last of them, at byte 28.
        ASSERT_EQ(Integers.size(), 32u);
        std::int32_t Page = 0;
        // Read from the highest byte down, as the lowest stands first: 850 is stored as 52 03 00
        // 00, which gives 3 * 256 + 82.
        for (int i = 3; i >= 0; --i)
            Page = Page * 256 + static_cast<unsigned char>(Integers[28 + static_cast<std::size_t>(i)]);
        EXPECT_EQ(Page, Row.Page);
    }
}

// ---- files ----

TEST_F(SpssIOTest, OpenFailuresHaveTheirCodes)
{
    int Handle = 0;
    EXPECT_EQ(spssOpenWrite((MFolder.Path() + "/missing/out.sav").c_str(), &Handle), SpssNoFolder);
    // Here the path is the folder itself. Its parent exists, so the failure is that of the file,
    // not of the folder.
    EXPECT_EQ(spssOpenWrite(MFolder.Path().c_str(), &Handle), SpssOpenFailed);
    EXPECT_EQ(spssOpenWrite("", &Handle), SpssInvalidArgument);
    EXPECT_EQ(spssOpenWrite(nullptr, &Handle), SpssInvalidArgument);
    // A read-only file is refused even to root.
    const std::string ReadOnly = File("readonly.sav");
    std::ofstream(ReadOnly) << "old";
    ASSERT_EQ(chmod(ReadOnly.c_str(), 0444), 0);
    EXPECT_EQ(spssOpenWrite(ReadOnly.c_str(), &Handle), SpssNoPermission);
    // Which open failed: the folder's own, with its reason, or the file's in it.
    const struct {
        std::string Name;
        int Code;
        // The errno of the failed folder, or 0 when the folder was not what failed.
        int FolderError;
    } Opens[] = {
        {MFolder.Path() + "/missing/out.sav", SpssNoFolder, ENOENT},
        {ReadOnly + "/out.sav", SpssNoFolder, ENOTDIR},
        {ReadOnly, SpssNoPermission, 0},
    };
    for (const auto& Open : Opens) {
        SCOPED_TRACE(Open.Name);
        // Starts at a value that no row expects, so the 0 of the last row must have been written
        // by the call.
        int FolderError = -1;
        EXPECT_EQ(OpenWrite(Open.Name.c_str(), &Handle, &FolderError), Open.Code);
        EXPECT_EQ(FolderError, Open.FolderError);
    }
    // A skip leaves the test at once, so this part stands last and the checks above run for root
    // as well.
    if (geteuid() == 0)
        GTEST_SKIP() << "folder permissions do not bind root";
    const std::string Locked = MFolder.Path() + "/locked";
    // The folder can be read and entered but not written to, so no new file can be made in it.
    ASSERT_EQ(mkdir(Locked.c_str(), 0555), 0);
    EXPECT_EQ(spssOpenWrite((Locked + "/out.sav").c_str(), &Handle), SpssNoPermission);
    chmod(Locked.c_str(), 0755);
}

TEST_F(SpssIOTest, TheTargetChangesOnlyAtASuccessfulClose)
{
    // An older file at the target's name is what each of the three endings below is measured
    // against.
    std::ofstream(File()) << "older file";
    // Discarded: the older file stays, no temporary is left.
    int Handle = Open(File());
    ASSERT_EQ(spssSetVarName(Handle, "x", 0), SpssOk);
    ASSERT_EQ(spssCommitHeader(Handle), SpssOk);
    // While the file is open the folder holds two entries: the older target, untouched, and the
    // temporary that receives the data.
    EXPECT_EQ(FolderEntries(MFolder.Path()).size(), 2u) << "the temporary sits beside the target";
    EXPECT_EQ(DiscardWrite(Handle), SpssOk);
    EXPECT_EQ(ReadBytes(File()), "older file");
    EXPECT_EQ(FolderEntries(MFolder.Path()), std::vector<std::string>{"out.sav"});
    // Closed before the commit: refused, and the file dropped.
    Handle = Open(File());
    ASSERT_EQ(spssSetVarName(Handle, "x", 0), SpssOk);
    // A close that is refused for the missing commit still ends the file: the handle is gone
    // afterwards, as the next call shows, and there is nothing left to discard.
    EXPECT_EQ(spssCloseWrite(Handle), SpssWrongState);
    EXPECT_EQ(spssCloseWrite(Handle), SpssInvalidHandle);
    EXPECT_EQ(ReadBytes(File()), "older file");
    // Closed after the commit: replaced.
    Handle = Open(File());
    ASSERT_EQ(spssSetVarName(Handle, "x", 0), SpssOk);
    // 70 bytes are more than the header's label field holds; the call accepts them and the file
    // keeps the first 64.
    ASSERT_EQ(spssSetIdString(Handle, std::string(70, 'L').c_str()), SpssOk);
    ASSERT_EQ(spssCommitHeader(Handle), SpssOk);
    ASSERT_EQ(spssCloseWrite(Handle), SpssOk);
    // One entry only: the temporary has taken the place of the target and does not stay beside it.
    EXPECT_EQ(FolderEntries(MFolder.Path()), std::vector<std::string>{"out.sav"});
    const TSavImage Image(ReadBytes(File()));
    EXPECT_EQ(Image.Cases, 0);
    EXPECT_EQ(Image.Label, std::string(64, 'L'));
}

// On a full disk the first failing write fails the file: every later call says so, the
// temporary is gone and the older file is whole.
TEST_F(SpssIOTest, AFailedWriteFailsEveryLaterCall)
{
    const std::string Target = File();
    const std::string Folder = MFolder.Path();
    std::ofstream(Target) << "older file";
    // The function reports by a text instead of by test macros and gets copies of both paths, so
    // it needs nothing from the fixture.
    Testing::RunWithFileSizeLimit(1 << 20, [Target, Folder]() -> std::string {
        int Handle = 0;
        if (spssOpenWrite(Target.c_str(), &Handle) != SpssOk || spssSetVarName(Handle, "s", 32767) != SpssOk ||
            spssCommitHeader(Handle) != SpssOk)
            return "could not start";
        double Text = 0;
        spssGetVarHandle(Handle, "s", &Text);
        const std::string Value(32767, 'x');
        int Code = SpssOk;
        // An uncompressed case takes at least 32767 bytes, so the limit of 1048576 is passed by
        // case 33 at the latest. The bound of 100 leaves room for data still held in a buffer and
        // ends the loop if no write ever fails.
        for (int Case = 0; Case < 100 && Code == SpssOk; ++Case) {
            // The result is not looked at here, because the commit that follows reports a failed
            // file just as well.
            spssSetValueChar(Handle, Text, Value.c_str());
            Code = spssCommitCaseRecord(Handle);
        }
        if (Code != SpssWriteFailed)
            return "no write failure: " + std::to_string(Code);
        // Setting a value writes nothing by itself, so its failure shows that the file remembers
        // the failed write.
        if (spssSetValueChar(Handle, Text, "x") != SpssWriteFailed || spssCommitCaseRecord(Handle) != SpssWriteFailed)
            return "a later call succeeded";
        if (spssCloseWrite(Handle) != SpssWriteFailed)
            return "the close succeeded";
        // Looked at only after the failed close: the temporary must be gone by then, and the older
        // file must be the only entry.
        if (FolderEntries(Folder) != std::vector<std::string>{"out.sav"})
            return "a temporary was left";
        if (ReadBytes(Target) != "older file")
            return "the older file changed";
        return "";
    });
}

} // namespace
