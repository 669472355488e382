// Missing-value definitions follow their pairing rules and reach the index record as codes and
// values; the range, decimals and level fields are checked; records whose fields contradict each
// other are refused when the variable is loaded.
#include <gtest/gtest.h>

#include <cfloat>
#include <functional>
#include <memory>

#include "fileutils/DataBuffer.h"
#include "jovstat/Dataset.h"
#include "jovstat/Exceptions.h"
#include "jovstat/impl/DatasetImpl.h"
#include "tests/jovstat/DatasetTesting.h"
#include "tests/xml/XMLTesting.h"

using namespace Jovstat;
using Testing::ErrorMessage;

namespace {

// Marks a missing definition that has no value, or an interval end that is open. Both text helpers
// below print it as "S".
constexpr double S = DBL_MAX;

// Leaving out the value gives S, so M(T::NONE) is an empty definition.
TMissing M(TMissing::TType Type, double Value = S)
{
    TMissing m;
    m.Type = Type;
    m.Value = Value;
    return m;
}

// Gives the three definitions as "type:value". A closed interval from 1 to 5 with no third value
// reads "2:1 2:5 0:S". Values are cut to whole numbers, so cases that use this helper should avoid
// fractions.
std::string Defs(const TNumericVariable& Variable)
{
    std::string text;
    for (std::int32_t i = 0; i < 3; ++i) {
        const TMissing m = Variable.GetMissing(i);
        text += (i ? " " : "") + std::to_string(m.Type) + ":" + (m.Value == S ? "S" : std::to_string(int(m.Value)));
    }
    return text;
}

// The record's codes and values as "code:value" three times.
std::string RecordDefs(TDataset& Dataset, std::int32_t Index)
{
    // In the record the three values are 8-byte floats at 29, 37 and 45, and their codes are
    // single bytes at 53, 54 and 55.
    const FileUtils::TDataBuffer& record = Dataset.GetImpl().GetVarIndexBuffer(Index);
    std::string text;
    for (std::int32_t i = 0; i < 3; ++i) {
        const double value = record.Read_float8(29 + 8 * i);
        text += (i ? " " : "") + std::to_string(record.Read_uint8(53 + i)) + ":" +
                (value == S ? "S" : std::to_string(int(value)));
    }
    return text;
}

// Gives each test a new file with one case and five variables. The tests address them by index: X
// is 0, Wide 1, Narrow 2, Byte 3 and When 4. A variable added in front would shift the indexes.
class JovstatMissingValues : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The counter gives a new file name on each call, because one test calls SetUp again for
        // each row of its table.
        MName = MFolder / ("missing" + std::to_string(MFiles++) + ".jovs");
        MDataset = std::make_unique<TDataset>(MName, 1);
        TNewVarInfo wide("Wide", TNewVarInfo::FIXEDSTRING);
        wide.FixedStringLength = 20;
        TNewVarInfo narrow("Narrow", TNewVarInfo::FIXEDSTRING);
        narrow.FixedStringLength = 4;
        TNewVarInfo byte("Byte", TNewVarInfo::INTEGER);
        byte.MinValue = 0;
        byte.MaxValue = 200;
        MDataset->AddVariables({TNewVarInfo("X", TNewVarInfo::REAL), wide, narrow, byte,
                                TNewVarInfo("When", TNewVarInfo::DATE)},
                               true);
        MDataset->AddCases(1, true);
    }

    // Reopens the file after Patch changed variable Index's record, and loads the variable.
    std::string LoadPatched(std::int32_t Index, const std::function<void(FileUtils::TDataBuffer&)>& Patch)
    {
        // The fixture's dataset is closed before the file is opened again. MDataset stays null
        // afterwards, so a test must not use it until SetUp has run again.
        MDataset.reset();
        {
            TDataset dataset(MName, false);
            Patch(dataset.GetImpl().GetVarIndexBuffer(Index));
            // The patch changes the buffer in memory and this call stores the record. The block
            // then closes the dataset, so the load below starts from the file.
            dataset.GetImpl().SaveVarIndexBuffer(Index);
        }
        try {
            TDataset dataset(MName, true);
            // Fetching a numeric variable is enough to run the checks on its record. For a date
            // variable one value is read as well.
            if (dataset.GetVariableType(Index) == TVariable::DATE)
                dataset.GetDateVariable(Index).GetValue(0);
            else
                dataset.GetVariable(Index);
        } catch (const EVariableError& error) {
            // The prefix names the exception type, so a test can tell contradictory fields from a
            // date that is invalid in itself.
            return std::string("EVariableError: ") + error.what();
        } catch (const EInvalidFile& error) {
            return std::string("EInvalidFile: ") + error.what();
        }
        // An empty text means that the variable loaded without complaint.
        return "";
    }

    // Members are destroyed in reverse order, so MDataset, declared last, is closed before the
    // folder object goes.
    Testing::TScratchFolder MFolder;
    int MFiles = 0;
    std::string MName;
    std::unique_ptr<TDataset> MDataset;
};

} // namespace

TEST_F(JovstatMissingValues, SetSequencesGiveTheirDefinitionsRecordsAndProbes)
{
    using T = TMissing;
    // Sets are applied in order. Definitions is what the handle then reports, and Record is what
    // the index record holds. The two number the types differently: INTERVAL is 2 in memory and 4
    // in the record, while LO_THRU_VALUE is 4 in memory and 2 in the record.
    const struct {
        const char* Case;
        std::vector<std::pair<std::int32_t, TMissing>> Sets;
        const char* Definitions;
        const char* Record;
        std::vector<double> Missing;
        std::vector<double> Valid;
    } cases[] = {
        {"open interval from 1", {{0, M(T::INTERVAL, 1)}}, "2:1 2:S 0:S", "4:1 4:S 0:S", {1, 100}, {0}},
        {"closed 1 to 5", {{0, M(T::INTERVAL, 1)}, {1, M(T::INTERVAL, 5)}}, "2:1 2:5 0:S", "4:1 4:5 0:S", {3, 5},
         {6, 0}},
        {"open below 5", {{1, M(T::INTERVAL, 5)}}, "2:S 2:5 0:S", "4:S 4:5 0:S", {-9, 5}, {6}},
        {"interval and a third value", {{0, M(T::INTERVAL, 1)}, {1, M(T::INTERVAL, 5)}, {2, M(T::VALUE, 9)}},
         "2:1 2:5 1:9", "4:1 4:5 1:9", {9, 2}, {8}},
        {"a value that is SYSMISS is none", {{0, M(T::VALUE, S)}}, "0:S 0:S 0:S", "0:S 0:S 0:S", {S}, {0}},
        {"none first hides the third", {{0, M(T::VALUE, 9)}, {2, M(T::VALUE, 8)}}, "1:9 0:S 1:8", "1:9 0:S 1:8",
         {9}, {8}},
        {"thru hi and lo thru", {{0, M(T::VALUE_THRU_HI, 90)}, {1, M(T::LO_THRU_VALUE, -1)}}, "3:90 4:-1 0:S",
         "3:90 2:-1 0:S", {95, -5}, {0}},
        {"none at 0 clears all", {{0, M(T::VALUE, 1)}, {1, M(T::VALUE, 2)}, {2, M(T::VALUE, 3)}, {0, M(T::NONE)}},
         "0:S 0:S 0:S", "0:S 0:S 0:S", {}, {1, 2, 3}},
        {"none at 1 keeps 0", {{0, M(T::VALUE, 1)}, {1, M(T::VALUE, 2)}, {2, M(T::VALUE, 3)}, {1, M(T::NONE)}},
         "1:1 0:S 0:S", "1:1 0:S 0:S", {1}, {2, 3}},
        {"a value after an interval clears the pair", {{0, M(T::INTERVAL, 10)}, {1, M(T::INTERVAL, 20)},
                                                      {0, M(T::VALUE, 5)}},
         "1:5 0:S 0:S", "1:5 0:S 0:S", {5}, {15}},
    };
    for (const auto& c : cases) {
        TNumericVariable& x = MDataset->GetNumericVariable(0);
        // Setting none at index 0 clears the other two as well, so nothing from the previous row
        // is carried over.
        x.SetMissing(0, TMissing());
        for (const auto& [index, missing] : c.Sets)
            x.SetMissing(index, missing);
        EXPECT_EQ(Defs(x), c.Definitions) << c.Case;
        EXPECT_EQ(RecordDefs(*MDataset, 0), c.Record) << c.Case;
        // An interval end of S is open: "2:S 2:5" makes -9 missing and 6 valid. S itself counts as
        // missing even when no definition is set.
        for (double value : c.Missing)
            EXPECT_TRUE(x.IsMissing(value)) << c.Case << " " << value;
        // The search stops at the first empty definition. With 9 at index 0, none at 1 and 8 at 2,
        // the 8 is still stored but counts as valid.
        for (double value : c.Valid)
            EXPECT_FALSE(x.IsMissing(value)) << c.Case << " " << value;
    }
}

// Starts from a closed interval from 1 to 5 and checks after each refused call that both ends are
// still there.
TEST_F(JovstatMissingValues, RefusalsChangeNothing)
{
    TNumericVariable& x = MDataset->GetNumericVariable(0);
    x.SetMissing(0, M(TMissing::INTERVAL, 1));
    x.SetMissing(1, M(TMissing::INTERVAL, 5));
    // Saving brings the status to 0, which the check after the loop relies on.
    ASSERT_TRUE(MDataset->Save());
    // Indexes 0 and 1 hold the interval as a pair. An end of 0 would reverse it, and a value or
    // none at index 1 would leave the start without its partner. Index 2 has no partner, so it
    // cannot hold an interval.
    const struct {
        std::int32_t Index;
        TMissing Missing;
        std::string Message;
    } refused[] = {
        {1, M(TMissing::INTERVAL, 0), "Missing interval: Missing1>Missing2.. Variable index=0."},
        {2, M(TMissing::INTERVAL, 7), "INTERVAL is not allowed for Missing3."},
        {1, M(TMissing::VALUE, 7), "Missing interval incomplete. Variable index=0."},
        {1, M(TMissing::NONE), "Missing interval incomplete. Variable index=0."},
        {3, M(TMissing::VALUE, 7), "Index(3) out of bounds."},
        {-1, M(TMissing::VALUE, 7), "Index(-1) out of bounds."},
    };
    for (const auto& r : refused) {
        EXPECT_EQ(ErrorMessage<EVariableError>([&] { x.SetMissing(r.Index, r.Missing); }), r.Message);
        EXPECT_EQ(Defs(x), "2:1 2:5 0:S");
    }
    x.SetMissing(1, M(TMissing::INTERVAL, 5));
    EXPECT_EQ(MDataset->GetImpl().GetStatus(), 0) << "setting the present definition writes nothing";
    // Two definitions are equal when both type and value agree; the same value under another type
    // is a different definition.
    EXPECT_TRUE(M(TMissing::VALUE, 1.0) == M(TMissing::VALUE, 1.0));
    EXPECT_FALSE(M(TMissing::VALUE, 1) == M(TMissing::INTERVAL, 1));
}

TEST_F(JovstatMissingValues, FixedStringTextsAreTrimmedAndStoredInTheWidthsBytes)
{
    TFixedStringVariable& wide = MDataset->GetFixedStringVariable(1);
    TFixedStringVariable& narrow = MDataset->GetFixedStringVariable(2);
    TStringMissing text;
    text.Type = TMissing::VALUE;
    // Spaces, the tab and the byte 0xA0 are trimmed from both ends, which leaves "x".
    text.Value = " \tx\xA0 ";
    wide.SetMissing(0, text);
    EXPECT_EQ(wide.GetMissing(0).Value, "x");
    // Twelve characters, longer than either variable stores in the file. The handle keeps them
    // whole until the dataset is closed.
    text.Value = "abcdefghijkl";
    wide.SetMissing(1, text);
    narrow.SetMissing(0, text);
    EXPECT_EQ(wide.GetMissing(1).Value, "abcdefghijkl") << "whole in memory";
    EXPECT_TRUE(wide.IsMissing("abcdefghijkl"));
    // White space alone is trimmed to nothing, and an empty text becomes type NONE although VALUE
    // was asked for.
    text.Value = "   ";
    narrow.SetMissing(1, text);
    EXPECT_EQ(narrow.GetMissing(1).Type, TMissing::NONE);
    text.Value = "zz";
    wide.SetMissing(2, text);
    wide.SetMissing(0, TStringMissing());
    EXPECT_EQ(wide.GetMissing(2).Type, TMissing::NONE) << "none at 0 clears the others";
    // The none at index 0 has just cleared the definitions, so two are set again for the check
    // after reopening.
    wide.SetMissing(0, [] {
        TStringMissing m;
        m.Type = TMissing::VALUE;
        m.Value = "first";
        return m;
    }());
    wide.SetMissing(1, [] {
        TStringMissing m;
        m.Type = TMissing::VALUE;
        m.Value = "abcdefghijkl";
        return m;
    }());
    MDataset.reset();
    TDataset dataset(MName, true);
    // Wide is 20 characters wide but gets 8 bytes for a missing text, while Narrow gets its own
    // width of 4: "abcdefgh" against "abcd".
    EXPECT_EQ(dataset.GetFixedStringVariable(1).GetMissing(1).Value, "abcdefgh");
    EXPECT_EQ(dataset.GetFixedStringVariable(1).GetMissing(0).Value, "first");
    EXPECT_EQ(dataset.GetFixedStringVariable(2).GetMissing(0).Value, "abcd");
    EXPECT_EQ(dataset.GetFixedStringVariable(2).GetMissing(0).Type, TMissing::VALUE);
}

// The conversion keeps a study's missing texts byte for byte: "n/a " and "n/a" are two values.
TEST_F(JovstatMissingValues, ExactFixedStringTextsKeepTheirBlanks)
{
    TFixedStringVariable& narrow = MDataset->GetFixedStringVariable(2);
    TStringMissing text;
    text.Type = TMissing::VALUE;
    text.Value = "n/a ";
    // Takes the text as it stands, where SetMissing would trim it to "n/a".
    narrow.SetMissingExact(0, text);
    EXPECT_TRUE(narrow.IsMissing("n/a "));
    EXPECT_FALSE(narrow.IsMissing("n/a"));
    // A code of white space alone is the study's too; trimmed it would be none.
    text.Value = "   ";
    narrow.SetMissingExact(1, text);
    EXPECT_EQ(narrow.GetMissing(1).Type, TMissing::VALUE);
    EXPECT_TRUE(narrow.IsMissing("   "));
    EXPECT_FALSE(narrow.IsMissing(" "));
    // Without trimming, just a text of length zero becomes none.
    text.Value = "";
    narrow.SetMissingExact(2, text);
    EXPECT_EQ(narrow.GetMissing(2).Type, TMissing::NONE) << "an empty text is no missing text";
    // Reopening shows that the blanks also survive the file, where "n/a " fills the four bytes
    // that Narrow has.
    MDataset.reset();
    TDataset dataset(MName, true);
    EXPECT_EQ(dataset.GetFixedStringVariable(2).GetMissing(0).Value, "n/a ");
    EXPECT_EQ(dataset.GetFixedStringVariable(2).GetMissing(0).Type, TMissing::VALUE);
    EXPECT_EQ(dataset.GetFixedStringVariable(2).GetMissing(1).Value, "   ");
    EXPECT_EQ(dataset.GetFixedStringVariable(2).GetMissing(1).Type, TMissing::VALUE);
}

TEST_F(JovstatMissingValues, RangeDecimalsAndLevelFields)
{
    TNumericVariable& x = MDataset->GetNumericVariable(0);
    EXPECT_EQ(ErrorMessage<EVariableError>([&] { x.SetDecimals(17); }), "Decimals(17) out of bounds.");
    // The system-missing integer means that no decimals are set. It passes the check that refuses
    // 17 and is stored as the byte 255.
    x.SetDecimals(GetSysMissInt());
    EXPECT_EQ(MDataset->GetImpl().GetVarIndexBuffer(0).Read_uint8(101), 255);
    // The minimum is checked against the maximum already set: 6 is refused against 5, but an equal
    // 5 is accepted.
    x.SetMax(5);
    EXPECT_EQ(ErrorMessage<EVariableError>([&] { x.SetMin(6); }), "Min<Max.");
    x.SetMin(5);
    // S takes the upper limit away. Without this step the minimum of 9 would be refused against 5.
    x.SetMax(S);
    x.SetMin(9);
    EXPECT_EQ(x.GetMin(), 9);
    // An unknown level of 7 is not an error but reads as 0. It is tried once through the record
    // and once through the setter, followed by a reopen.
    MDataset->GetImpl().GetVarIndexBuffer(4).Write_uint8(12, 7);
    EXPECT_EQ(MDataset->GetDateVariable(4).GetMeasureLevel(), 0);
    MDataset->GetNumericVariable(3).SetMeasureLevel(7);
    MDataset.reset();
    TDataset dataset(MName, true);
    EXPECT_EQ(dataset.GetNumericVariable(3).GetMeasureLevel(), 0);
}

TEST_F(JovstatMissingValues, ContradictoryRecordsAreRefusedOnLoad)
{
    // Each row damages one record and names the exact outcome. Code 4 in bytes 53 to 55 marks an
    // interval, so setting it in one byte alone breaks the pair, and in byte 55 it is refused
    // outright.
    const struct {
        const char* Case;
        std::int32_t Index;
        std::function<void(FileUtils::TDataBuffer&)> Patch;
        std::string Outcome;
    } cases[] = {
        {"data format 3", 0, [](FileUtils::TDataBuffer& R) { R.Write_uint8(1, 3); },
         "EVariableError: Unsopported data format(3) for variable(0)."},
        {"decimals 20", 0, [](FileUtils::TDataBuffer& R) { R.Write_uint8(101, 20); },
         "EVariableError: Decimals(20) out of bounds."},
        {"min above max", 0,
         [](FileUtils::TDataBuffer& R) {
             // Bytes 13 and 21 hold the minimum and maximum as floats here. The date rows below
             // write packed 4-byte dates at the same places.
             R.Write_float8(13, 2);
             R.Write_float8(21, 1);
         },
         "EVariableError: Min<Max."},
        {"broken interval pair", 0, [](FileUtils::TDataBuffer& R) { R.Write_uint8(53, 4); },
         "EVariableError: Missing interval incomplete. Variable index=0."},
        {"interval as the third", 0, [](FileUtils::TDataBuffer& R) { R.Write_uint8(55, 4); },
         "EVariableError: INTERVAL is not allowed for Missing3. Variable index=0."},
        {"reversed interval", 0,
         [](FileUtils::TDataBuffer& R) {
             // Both halves are marked as an interval, so the pair is complete and just the order
             // of its ends, 5 and 1, is wrong.
             R.Write_uint8(53, 4);
             R.Write_uint8(54, 4);
             R.Write_float8(29, 5);
             R.Write_float8(37, 1);
         },
         "EVariableError: Missing interval: Missing1>Missing2.. Variable index=0."},
        {"date min 00 00 00 00", 4, [](FileUtils::TDataBuffer& R) { R.Write_uint32(13, 0); },
         "EInvalidFile: Invalid date, year out of bounds(0)."},
        {"date max 30 February", 4, [](FileUtils::TDataBuffer& R) { R.Write_uint32(21, 0x07D0021E); },
         "EInvalidFile: Invalid date: 2000-2-30."},
        {"date min after max", 4,
         [](FileUtils::TDataBuffer& R) {
             // The year is in the upper two bytes, then month and day: 2 January 2000 as the
             // minimum against 1 January 2000 as the maximum. Both dates are valid by themselves.
             R.Write_uint32(13, 0x07D00102);
             R.Write_uint32(21, 0x07D00101);
         },
         "EVariableError: Min<Max."},
    };
    for (const auto& c : cases) {
        // LoadPatched has closed the dataset and left a damaged file, so each row needs a new one.
        SetUp();
        EXPECT_EQ(LoadPatched(c.Index, c.Patch), c.Outcome) << c.Case;
    }
}

// An integer value is read as the record's base plus the stored number. With a base near the top
// of the 32-bit range the sum no longer fits an int32, so it has to be formed in a wider type.
TEST_F(JovstatMissingValues, AHostileBaseIsAddedWithoutOverflow)
{
    MDataset->GetNumericVariable(3).SetValue(0, 54);
    EXPECT_EQ(LoadPatched(3, [](FileUtils::TDataBuffer& R) { R.Write_int32(2, 2147483640); }), "");
    MDataset.reset();
    {
        TDataset dataset(MName, false);
        // With the base at 0, the value 254 is stored as the number 254. The large base is put
        // back afterwards, so the two meet when the value is read.
        dataset.GetImpl().GetVarIndexBuffer(3).Write_int32(2, 0);
        dataset.GetImpl().SaveVarIndexBuffer(3);
        dataset.GetNumericVariable(3).SetValue(0, 254);
        dataset.GetImpl().GetVarIndexBuffer(3).Write_int32(2, 2147483640);
        dataset.GetImpl().SaveVarIndexBuffer(3);
    }
    TDataset dataset(MName, true);
    // 2147483640 + 254 = 2147483894, above the int32 limit of 2147483647. A sum that wrapped would
    // come out negative.
    EXPECT_EQ(dataset.GetNumericVariable(3).GetValue(0), 2147483894.0);
    std::vector<double> values;
    // The block read is checked on its own, since it must give the same sum as the single read.
    dataset.GetNumericVariable(3).GetValues(0, 0, values);
    EXPECT_EQ(values.at(0), 2147483894.0);
}
