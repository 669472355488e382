// Date variables: the date record, the smallest and largest date, and case records checked
// only when read.
#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "palvoro/extinfo/MissingValues.h"
#include "palvoro/variables/impl/DateVarImpl.h"
#include "tests/core/InternalErrorCatcher.h"
#include "tests/palvoro/variables/VariableTesting.h"

namespace {

using VariableTesting::OneDataset;
using VariableTesting::TStudyFile;

// A record is day, month, then the year in two bytes with the low byte first, so 0x6A, 0x07 is
// 0x076A, the year 1898. Exactly one of Date and Error is set in a row, and the loop chooses its
// check by Error.
struct TDateCase {
    unsigned char Bytes[4];
    const char* Date;  // the text form, "" for the empty date
    const char* Error; // the invalid-file message, or null
};

TEST(DateVarTest, DateRecords)
{
    // 255 stands for an unset day or month and 0xFFFF for an unset year. A part counts only when
    // the larger one is set: day 31 without a month reads as just 2004, and the zero day and month
    // before an unset year are not rejected. The last rows pin the year limits, 1601 and 9999
    // accepted, 1600 and 10000 refused.
    const TDateCase cases[] = {
        {{5, 7, 0x6A, 0x07}, "1898-07-05", nullptr},
        {{255, 255, 0xFF, 0xFF}, "", nullptr},
        {{0, 0, 0xFF, 0xFF}, "", nullptr},
        {{31, 255, 0xD4, 0x07}, "2004", nullptr},
        {{255, 2, 0xD4, 0x07}, "2004-02", nullptr},
        {{29, 2, 0xD0, 0x07}, "2000-02-29", nullptr},
        {{29, 2, 0xD1, 0x07}, nullptr, "Invalid date: 2001-2-29."},
        {{0, 1, 0xD1, 0x07}, nullptr, "Invalid date: 2001-1-0."},
        {{1, 0, 0xD1, 0x07}, nullptr, "Invalid date, month out of bounds(0)."},
        {{1, 13, 0xD1, 0x07}, nullptr, "Invalid date, month out of bounds(13)."},
        {{1, 1, 0x40, 0x06}, nullptr, "Invalid date, year out of bounds(1600)."},
        {{1, 1, 0x10, 0x27}, nullptr, "Invalid date, year out of bounds(10000)."},
        {{1, 1, 0x41, 0x06}, "1601-01-01", nullptr},
        {{31, 12, 0x0F, 0x27}, "9999-12-31", nullptr},
    };
    for (const TDateCase& c : cases) {
        // Date is null in the failing rows, so those are traced by their message instead.
        SCOPED_TRACE(c.Date ? c.Date : c.Error);
        if (c.Error)
            EXPECT_EQ(Testing::MessageOf<Palvoro::EInvalidFile>([&] { PalvoroImpl::DecodeDate(c.Bytes); }), c.Error);
        else {
            const Utils::TDate date = PalvoroImpl::DecodeDate(c.Bytes);
            EXPECT_EQ(date.ToString(), c.Date);
            // The missing date is the one whose text is empty; a partial date such as 2004 is not
            // missing.
            EXPECT_EQ(Palvoro::IsMissingDate(date), std::string(c.Date).empty());
        }
    }
}

// A bulk read of records gives each case's date in written form (a part after an unset one
// dropped), and a damaged record fails as reading its date does.
TEST(DateVarTest, RecordsInWrittenForm)
{
    // Both strings are the four record bytes in hex, in stored order: 1F03FFFF has a day and a
    // month but no year, so its written form is FFFFFFFF. 1D026C07 is 29 February 1900, which is
    // damaged because 1900 is not a leap year.
    const struct {
        const char* Stored;
        const char* Written; // null for a damaged record
    } cases[] = {
        {"0507D107", "0507D107"}, {"FFFFFFFF", "FFFFFFFF"}, {"0000FFFF", "FFFFFFFF"}, {"1F03FFFF", "FFFFFFFF"},
        {"FFFFD407", "FFFFD407"}, {"1FFFD407", "FFFFD407"}, {"FF02D407", "FF02D407"}, {"1D02D007", "1D02D007"},
        {"1D026C07", nullptr},    {"1D02D107", nullptr},    {"1F04D107", nullptr},    {"1E04D107", "1E04D107"},
        {"0001D107", nullptr},    {"0100D107", nullptr},    {"FF0DD107", nullptr},    {"FFFF4006", nullptr},
        {"01014106", "01014106"}, {"1F0C0F27", "1F0C0F27"}, {"FFFF1027", nullptr},
    };
    std::string data;
    for (const auto& c : cases)
        data += std::string(" ") + c.Stored;
    // The dataset's case count has to match the number of records in the data line, so both come
    // from the same table.
    const std::int32_t count = std::int32_t(std::size(cases));
    TStudyFile file(OneDataset(count, "var 1 date d\n data" + data));
    const Palvoro::TDateVar& var = file.Date();
    // Eight hex digits and the terminating null fill the nine characters. The digits are upper
    // case to compare equal with the table.
    const auto hex = [](const std::uint8_t* Record) {
        char text[9];
        std::snprintf(text, sizeof text, "%02X%02X%02X%02X", Record[0], Record[1], Record[2], Record[3]);
        return std::string(text);
    };
    std::string good;
    for (std::int32_t i = 0; i < count; ++i) {
        SCOPED_TRACE(cases[i].Stored);
        std::uint8_t record[4] = {};
        if (!cases[i].Written) {
            // The message from reading the single date becomes the expected one for the bulk read,
            // so the two paths cannot drift apart unnoticed.
            const std::string error = Testing::MessageOf<Palvoro::EInvalidFile>([&] { var.GetData(i); });
            EXPECT_FALSE(error.empty());
            EXPECT_EQ(Testing::MessageOf<Palvoro::EInvalidFile>([&] { var.GetRecords(i, 1, record); }), error);
            continue;
        }
        var.GetRecords(i, 1, record);
        EXPECT_EQ(hex(record), cases[i].Written);
        // Only undamaged cases are added. The first eight rows are all undamaged, so the first 40
        // characters are exactly cases 0 to 4; a damaged row placed among the first five would
        // break the comparison below.
        good += hex(record);
    }
    // The first five cases in one read, and a read that meets a damaged case fails.
    std::uint8_t records[5 * 4];
    var.GetRecords(0, 5, records);
    std::string five;
    for (int k = 0; k < 5; ++k)
        five += hex(records + 4 * k);
    EXPECT_EQ(five, good.substr(0, 5 * 8));
    std::vector<std::uint8_t> all(std::size_t(count) * 4);
    // The read stops at the first damaged case in case order, which is 1D026C07 at index 8. Moving
    // another damaged row ahead of it changes the expected message.
    EXPECT_EQ(Testing::MessageOf<Palvoro::EInvalidFile>([&] { var.GetRecords(0, count, all.data()); }),
              "Invalid date: 1900-2-29.");
}

TEST(DateVarTest, CasesMinAndMax)
{
    // The limits are stored apart from the values and are not worked out from them: the maximum
    // stays 2004-02 although case 3 holds 2004-02-03. The dot is a missing value.
    TStudyFile file(OneDataset(4, "var 1 date d\n min 1898-07-05\n max 2004-02\n values 1898-07-05 2004 . 2004-02-03"));
    const Palvoro::TDateVar& var = file.Date();
    EXPECT_EQ(var.GetMin().ToString(), "1898-07-05");
    EXPECT_EQ(var.GetMax().ToString(), "2004-02");
    // The order of these reads matters. Reading the last case first gives a window of one case;
    // case 0 lies outside it, so the next read loads a window with all four.
    EXPECT_EQ(var.GetData(3).ToString(), "2004-02-03");
    EXPECT_EQ(var.GetKindImpl()->GetWindow().Count(), 1);
    EXPECT_EQ(var.GetData(0).ToString(), "1898-07-05");
    EXPECT_EQ(var.GetKindImpl()->GetWindow().Count(), 4);
    EXPECT_EQ(var.GetData(1).ToString(), "2004");
    EXPECT_TRUE(Palvoro::IsMissingDate(var.GetData(2)));
    // Four cases have the indexes 0 to 3, so 4 is the first one refused.
    EXPECT_EQ(Testing::InternalErrorText([&] { var.GetData(4); }), "Index(4) out of bounds.");
    EXPECT_TRUE(file.Date().GetKindImpl()->CreateNewBlocks());
}

TEST(DateVarTest, MinAndMaxAreChecked)
{
    // The accessors below count from 0 while the IDs start at 1, so index 1 is variable 2. Equal
    // limits are accepted, a minimum one day after the maximum is not, and an absent maximum stays
    // missing without failing the check.
    TStudyFile file(OneDataset(0, "var 1 date same\n min 2004-02-03\n max 2004-02-03\n"
                                  "var 2 date later\n min 2004-02-04\n max 2004-02-03\n"
                                  "var 3 date open\n min 2004-02-04\n"
                                  "var 4 date bad\n min 2004-13\n"));
    EXPECT_EQ(file.Date(0).GetMin(), file.Date(0).GetMax());
    EXPECT_EQ(file.LoadError(1), "Min<Max.");
    EXPECT_TRUE(Palvoro::IsMissingDate(file.Date(2).GetMax()));
    EXPECT_EQ(file.LoadError(3), "Invalid date, month out of bounds(13).");
}

TEST(DateVarTest, ADamagedCaseFailsWhenReadAndKeepsTheWindow)
{
    // The middle record is 30 February 2001. The first read brings all three records into the
    // window without checking their dates, so the damage shows only when case 1 itself is decoded.
    TStudyFile file(OneDataset(3, "var 1 date d\n data 0101D107 1E02D107 0101D207"));
    const Palvoro::TDateVar& var = file.Date();
    EXPECT_EQ(var.GetData(0).ToString(), "2001-01-01");
    EXPECT_EQ(Testing::MessageOf<Palvoro::EInvalidFile>([&] { var.GetData(1); }), "Invalid date: 2001-2-30.");
    EXPECT_EQ(var.GetKindImpl()->GetWindow().Count(), 3);
    EXPECT_EQ(var.GetData(2).ToString(), "2002-01-01");
}

TEST(DateVarTest, CheckBlockDescGuardsTheBuffer)
{
    FileUtils::TDataBuffer buffer(8);
    // A date takes four bytes, so one at position 5 would need bytes 5 to 8 of a buffer that ends
    // at byte 7.
    EXPECT_EQ(Testing::InternalErrorText([&] { PalvoroImpl::ReadDate(buffer, 5); }),
              "Tried to go past end of data buffer.");
    EXPECT_EQ(Testing::InternalErrorText([&] { PalvoroImpl::CheckBlockDesc(buffer, 8, 1); }), "Position(8) out of bounds.");
    EXPECT_EQ(Testing::InternalErrorText([&] { PalvoroImpl::CheckBlockDesc(buffer, -1, 1); }),
              "Position(-1) out of bounds.");
    EXPECT_EQ(Testing::InternalErrorText([&] { PalvoroImpl::CheckBlockDesc(buffer, 0, 0); }), "Size(0) out of bounds.");
    // Position 4 plus four bytes ends exactly at the buffer's end, so the guard lets it through
    // and decoding fails instead. Day and month are zero here too, but the year is checked first.
    EXPECT_EQ(Testing::MessageOf<Palvoro::EInvalidFile>([&] { PalvoroImpl::ReadDate(buffer, 4); }),
              "Invalid date, year out of bounds(0).");
}

} // namespace
