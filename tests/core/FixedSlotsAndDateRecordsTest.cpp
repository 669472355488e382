// The bulk helpers for fixed-text slots and date records against plain definitions: slots
// end at their first zero byte at every position a word boundary, a slot end or the end of the
// buffer can fall on, and a date record is in written form exactly when decoding it part by
// part and writing the date back gives the same bytes.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/Date.h"
#include "core/DateRecord.h"
#include "core/FixedSlots.h"

namespace {

// The slots ended one by one, and whether a value holds a byte that is not plain.
bool EndByHand(std::string& Slots, std::size_t Length)
{
    bool notPlain = false;
    for (std::size_t slot = 0; slot < Slots.size(); slot += Length) {
        std::size_t end = slot;
        for (; end < slot + Length && Slots[end] != '\0'; ++end)
            notPlain = notPlain || !Utils::IsPlainByte(Slots[end]);
        std::fill(Slots.begin() + std::ptrdiff_t(end), Slots.begin() + std::ptrdiff_t(slot + Length), '\0');
    }
    return notPlain;
}

TEST(FixedSlots, NamedSlots)
{
    struct TCase {
        std::string Slots;
        std::size_t Length;
        std::string Ended;
        bool NotPlain;
    };
    const TCase cases[] = {
        {"abcdefgh", 8, "abcdefgh", false},                     // full length
        {std::string("ab\0\0\0\0", 6), 6, std::string("ab\0\0\0\0", 6), false}, // zero padded
        {std::string("ab\0zz\xe9", 6), 6, std::string("ab\0\0\0\0", 6), false}, // stale bytes, one not plain
        {std::string("\0bcdefghij", 10), 10, std::string(10, '\0'), false},   // empty with stale bytes
        {"tab\there\r\n", 10, "tab\there\r\n", false},
        {"a\x01", 2, "a\x01", true},
        {"\x7f\x1f", 2, "\x7f\x1f", true},
        {"x\xc3\xb8", 3, "x\xc3\xb8", true},
        {std::string("abcdefghijk\0mnop", 16), 8, std::string("abcdefghijk\0\0\0\0\0", 16), false},
        {std::string(255, 'q'), 255, std::string(255, 'q'), false},
    };
    for (const TCase& c : cases) {
        std::string slots = c.Slots;
        SCOPED_TRACE(c.Slots);
        EXPECT_EQ(Utils::EndFixedValues(slots.data(), slots.size() / c.Length, c.Length), c.NotPlain);
        EXPECT_EQ(slots, c.Ended);
    }
}

TEST(FixedSlots, EveryLengthAndPlacementEndsAsByHand)
{
    // Bytes around every edge: zero, plain, kept controls, dropped controls, DEL, high bytes.
    const char alphabet[] = {'\0', '\0', 'a', ' ', '\t', '\n', '\r', '\x01', '\x1f', '\x7f', '\x80', '\xff', '~'};
    std::uint32_t seed = 12345;
    const auto next = [&] { return (seed = seed * 1103515245u + 12345u) >> 16; };
    for (const std::size_t length : {1, 2, 3, 5, 7, 8, 9, 12, 15, 16, 17, 24, 31, 255}) {
        for (const std::size_t count : {1, 2, 3, 4, 7, 9, 17, 40, 300}) {
            for (int trial = 0; trial < 40; ++trial) {
                std::string slots(length * count, 'a');
                // Mostly plain values of random lengths, a few odd bytes (in half the trials
                // hardly any).
                const std::uint32_t odd = trial % 4 < 2 ? 4 : 4096;
                for (std::size_t s = 0; s < count; ++s) {
                    const std::size_t end = next() % (length + 1);
                    for (std::size_t i = 0; i < length; ++i) {
                        char& byte = slots[s * length + i];
                        byte = next() % odd == 0 ? alphabet[next() % sizeof alphabet] : char('a' + next() % 26);
                        if (i == end)
                            byte = '\0';
                    }
                }
                // Every other trial's slots are already ended, as nearly all are.
                if (trial % 2 == 1)
                    EndByHand(slots, length);
                std::string expected = slots;
                const bool notPlain = EndByHand(expected, length);
                const Utils::TFixedValues found = expected != slots ? Utils::TFixedValues::NOT_ENDED
                                                  : notPlain        ? Utils::TFixedValues::NOT_PLAIN
                                                                    : Utils::TFixedValues::PLAIN;
                ASSERT_EQ(Utils::CheckFixedValues(slots.data(), count, length), found)
                    << "length " << length << " count " << count << " trial " << trial;
                std::string actual = slots;
                ASSERT_EQ(Utils::EndFixedValues(actual.data(), count, length), notPlain)
                    << "length " << length << " count " << count << " trial " << trial;
                ASSERT_EQ(actual, expected) << "length " << length << " count " << count << " trial " << trial;
            }
        }
    }
}

// The written form of the date a record decodes to as a study file decodes it, or false for a
// damaged record.
bool RewriteByHand(const std::uint8_t* Record, std::uint8_t* Out)
{
    const std::int32_t day = Record[0];
    const std::int32_t month = Record[1];
    const std::int32_t year = Record[2] | (Record[3] << 8);
    Utils::TDate date;
    if (year != 65535) {
        if (year < Utils::TDate::GetMinYear() || year > Utils::TDate::GetMaxYear())
            return false;
        date.SetYear(year);
        if (month != 255) {
            if (month < 1 || month > 12)
                return false;
            date.SetMonth(month);
            if (day != 255) {
                if (!Utils::TDate::IsLegalDate(year, month, day))
                    return false;
                date.SetDay(day);
            }
        }
    }
    Utils::EncodeDateRecord(date, Out);
    return true;
}

TEST(DateRecords, CanonicalExactlyWhenTheRecordIsItsDatesWrittenForm)
{
    const std::int32_t years[] = {0, 1600, 1601, 1900, 1996, 2000, 2001, 2100, 9999, 10000, 65534, 65535};
    for (const std::int32_t year : years) {
        for (std::int32_t month = 0; month < 256; ++month) {
            for (std::int32_t day = 0; day < 256; ++day) {
                const std::uint8_t record[4] = {std::uint8_t(day), std::uint8_t(month), std::uint8_t(year & 0xFF),
                                                std::uint8_t(year >> 8)};
                std::uint8_t written[4];
                const bool canonical = RewriteByHand(record, written) && std::equal(record, record + 4, written);
                ASSERT_EQ(Utils::IsCanonicalDateRecord(record), canonical)
                    << year << "-" << month << "-" << day;
            }
        }
    }
}

} // namespace
