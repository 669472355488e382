// The bulk reads of a numeric column (the vector forms and the raw-array range) give, bit for
// bit, what reading case by case gives: every data type, bases on both sides of the range in
// which the fast decoding applies, the all-ones codes, NaNs, window and vector-block boundaries,
// ranges that start and end anywhere, and a changed window that has not gone back yet.
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <span>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/Vector.h"
#include "palvoro/extinfo/MissingValues.h"
#include "palvoro/variables/impl/NumericVarImpl.h"
#include "tests/core/InternalErrorCatcher.h"
#include "tests/palvoro/variables/VariableTesting.h"

namespace {

using Palvoro::TNumericVar;
using VariableTesting::TStudyFile;

// Three windows of 6144 cases (the last one short) and two vector blocks of 10000.
constexpr std::int32_t Cases = 13000;
constexpr std::int64_t Pow52 = std::int64_t(1) << 52;

constexpr int Widths[] = {0, 0, 1, 1, 2, 3, 4, 5, 6, 8, 8};

struct TColumn {
    int Type;
    std::int64_t Base;
};

std::string NameOf(const TColumn& Column)
{
    return "type " + std::to_string(Column.Type) + " base " + std::to_string(Column.Base);
}

std::uint64_t Next(std::uint64_t& State)
{
    State = State * 6364136223846793005ull + 1442695040888963407ull;
    return State >> 11;
}

// The column bytes, and for each case whether it holds a missing code (all ones, INT64's
// largest value, a NaN or the largest double).
std::string ColumnBytes(const TColumn& Column, std::vector<bool>& Missing)
{
    std::uint64_t state = static_cast<std::uint64_t>(Column.Type * 1000 + (Column.Base & 0xFFFF));
    Missing.assign(Cases, false);
    std::vector<std::uint64_t> codes(Cases);
    for (std::int32_t i = 0; i < Cases; ++i) {
        const std::uint64_t r = Next(state);
        const bool reserved = r % 13 == 0;
        std::uint64_t code;
        if (Column.Type == TNumericVar::DOUBLE) {
            // A spread of doubles, NaNs with several payloads and signs, the infinities,
            // negative zero and the system-missing value itself.
            constexpr std::uint64_t special[] = {0x7FF8000000000000, 0xFFF8000000000000, 0x7FF0000000000001,
                                                 0xFFFFFFFFFFFFFFFF, 0x7FEFFFFFFFFFFFFF, 0x7FF0000000000000,
                                                 0xFFF0000000000000, 0x8000000000000000};
            if (reserved) {
                code = special[(r >> 8) % 8];
                Missing[static_cast<std::size_t>(i)] = (r >> 8) % 8 < 5;
            } else
                code = std::bit_cast<std::uint64_t>((static_cast<double>(r % 2000001) - 1000000.0) / 64.0);
        } else if (Column.Type == TNumericVar::INT64) {
            constexpr std::uint64_t special[] = {0x7FFFFFFFFFFFFFFF, 0x8000000000000000, 0x0020000000000001,
                                                 0xFFFFFFFFFFFFFFFF};
            if (reserved) {
                code = special[(r >> 8) % 4];
                Missing[static_cast<std::size_t>(i)] = (r >> 8) % 4 == 0;
            } else
                code = (r << 11) ^ r;
        } else {
            const int bits = Column.Type == TNumericVar::UINT4 ? 4 : 8 * Widths[Column.Type];
            const std::uint64_t allOnes = (std::uint64_t(1) << bits) - 1;
            // Codes next to the reserved one as well as small ones.
            code = reserved ? allOnes : (r & 1 ? allOnes - 1 - (r >> 1) % 3 : (r >> 1) % allOnes);
            Missing[static_cast<std::size_t>(i)] = reserved;
        }
        codes[static_cast<std::size_t>(i)] = code;
    }
    std::string bytes;
    if (Column.Type == TNumericVar::UINT4) {
        for (std::int32_t i = 0; i < Cases; i += 2)
            bytes += static_cast<char>((codes[static_cast<std::size_t>(i)] << 4) |
                                       (i + 1 < Cases ? codes[static_cast<std::size_t>(i) + 1] : 0));
        return bytes;
    }
    const int width = Widths[Column.Type];
    for (const std::uint64_t code : codes)
        for (int k = 0; k < width; ++k)
            bytes += static_cast<char>((code >> (8 * k)) & 0xFF);
    return bytes;
}

std::vector<TColumn> AllColumns()
{
    std::vector<TColumn> columns;
    // Inside, at and beyond the limits of exact decoding in pairs, and bases whose sums wrap.
    const std::int64_t bases[] = {0,          -5,          Pow52,
                                  -Pow52,     Pow52 + 1,   -Pow52 - 1,
                                  std::numeric_limits<std::int64_t>::max(), std::numeric_limits<std::int64_t>::min()};
    for (int type = TNumericVar::UINT4; type <= TNumericVar::UINT48; ++type)
        for (const std::int64_t base : bases)
            columns.push_back({type, base});
    columns.push_back({TNumericVar::INT64, 1000});
    columns.push_back({TNumericVar::DOUBLE, 0});
    columns.push_back({TNumericVar::NODATA, 0});
    return columns;
}

StudyBuilder::TStudySource Source(const std::vector<TColumn>& Columns, std::vector<std::vector<bool>>& Missing)
{
    StudyBuilder::TStudySource source;
    StudyBuilder::TDatasetSource dataset;
    dataset.ID = 1;
    dataset.CaseCount = Cases;
    Missing.resize(Columns.size());
    for (std::size_t k = 0; k < Columns.size(); ++k) {
        StudyBuilder::TVariableSource var;
        var.ID = static_cast<std::uint32_t>(k + 1);
        var.Name = "v" + std::to_string(k);
        var.Column.DataType = static_cast<std::uint8_t>(Columns[k].Type);
        var.Column.Base = Columns[k].Base;
        if (Columns[k].Type == TNumericVar::NODATA)
            Missing[k].assign(Cases, true);
        else
            var.Data = ColumnBytes(Columns[k], Missing[k]);
        dataset.Variables.push_back(var);
    }
    source.Datasets.push_back(dataset);
    return source;
}

// The first of Count cases whose values differ in any bit (so -0 against +0, or one NaN
// against another, counts), From + Count when none does.
std::int32_t FirstDifference(const double* Values, const std::vector<double>& Expected, std::int32_t From,
                             std::int32_t Count)
{
    for (std::int32_t i = 0; i < Count; ++i)
        if (std::bit_cast<std::uint64_t>(Values[i]) !=
            std::bit_cast<std::uint64_t>(Expected[static_cast<std::size_t>(From + i)]))
            return From + i;
    return From + Count;
}

// The same for a vector whose element k holds case From + k.
std::int32_t FirstDifference(const Containers::TVector<double>& Values, const std::vector<double>& Expected,
                             std::int32_t From)
{
    for (std::int32_t b = 0; b < Values.BlockCount(); ++b) {
        const std::span<const double> block = Values.BlockData(b);
        const std::int32_t first = From + b * Containers::TVector<double>::BlockSize;
        const auto length = static_cast<std::int32_t>(block.size());
        const std::int32_t at = FirstDifference(block.data(), Expected, first, length);
        if (at != first + length)
            return at;
    }
    return From + Values.size();
}

// Ranges [From, To] with ends on, before and after the window boundaries 6144 and 12288 and the
// vector block boundary 10000, odd and even starts, single cases and the whole column.
struct TRange {
    std::int32_t From;
    std::int32_t To;
};
const TRange Ranges[] = {{0, Cases - 1}, {1, Cases - 2}, {6143, 6144}, {6141, 12290}, {9999, 10001},
                         {12287, 12288}, {5, 5},         {Cases - 1, Cases - 1}, {3, 10003}, {6144, 12287},
                         {10000, Cases - 1}, {7001, 2}};

TEST(NumericBulkReadTest, EveryFormGivesTheCaseByCaseValuesOfEveryType)
{
    const std::vector<TColumn> columns = AllColumns();
    std::vector<std::vector<bool>> missing;
    TStudyFile file(Source(columns, missing));
    for (std::size_t k = 0; k < columns.size(); ++k) {
        SCOPED_TRACE(NameOf(columns[k]));
        const TNumericVar& var = file.Numeric(static_cast<int>(k));
        ASSERT_EQ(var.GetDataType(), columns[k].Type);
        std::vector<double> expected(Cases);
        std::vector<bool> decodedMissing(Cases);
        for (std::int32_t i = 0; i < Cases; ++i) {
            expected[static_cast<std::size_t>(i)] = var.GetData(i);
            decodedMissing[static_cast<std::size_t>(i)] = expected[static_cast<std::size_t>(i)] == Palvoro::GetSysMissing();
        }
        // The fixture holds the missing codes where it means to, and they decode as such.
        ASSERT_EQ(decodedMissing, missing[k]);

        Containers::TVector<double> values;
        var.GetData(values);
        ASSERT_EQ(values.size(), Cases);
        EXPECT_EQ(FirstDifference(values, expected, 0), Cases) << "whole column";

        for (const TRange& range : Ranges) {
            const std::int32_t from = std::min(range.From, range.To);
            const std::int32_t count = std::max(range.From, range.To) - from + 1;
            var.GetData(values, range.From, range.To);
            ASSERT_EQ(values.size(), count);
            EXPECT_EQ(FirstDifference(values, expected, from), from + count)
                << "vector " << range.From << ".." << range.To;

            // One guard value on each side shows that the raw form writes exactly Count values.
            std::vector<double> raw(static_cast<std::size_t>(count) + 2, -7.0);
            var.GetData(from, count, raw.data() + 1);
            EXPECT_EQ(raw.front(), -7.0);
            EXPECT_EQ(raw.back(), -7.0);
            EXPECT_EQ(FirstDifference(raw.data() + 1, expected, from, count), from + count)
                << "raw " << from << " +" << count;
        }

        // Starting inside a window that reading backwards placed to end at the case read.
        for (std::int32_t i = Cases - 1; i >= 9000; --i)
            var.GetData(i);
        std::vector<double> raw(8000);
        var.GetData(4000, 8000, raw.data());
        EXPECT_EQ(FirstDifference(raw.data(), expected, 4000, 8000), 12000) << "after reading backwards";
    }
}

// The range a scan of the decoded values gives: the values other than the system-missing one,
// their lowest and highest, and whether each is a finite integer.
TNumericVar::TValueRange ScannedRange(const std::vector<double>& Values, std::int32_t From, std::int32_t Count)
{
    TNumericVar::TValueRange range;
    for (std::int32_t i = From; i < From + Count; ++i) {
        const double value = Values[static_cast<std::size_t>(i)];
        if (value == Palvoro::GetSysMissing())
            continue;
        if (!std::isfinite(value) || std::trunc(value) != value)
            range.Integral = false;
        range.Lowest = range.Seen ? std::min(range.Lowest, value) : value;
        range.Highest = range.Seen ? std::max(range.Highest, value) : value;
        range.Seen = true;
    }
    return range;
}

// Integral doubles among the missing ones, negative zero and numbers beyond 2^53, then one
// fraction at case 9000: the ranges before it are integral, those over it are not.
StudyBuilder::TStudySource WholeDoubles()
{
    StudyBuilder::TStudySource source;
    StudyBuilder::TDatasetSource dataset;
    dataset.ID = 1;
    dataset.CaseCount = Cases;
    StudyBuilder::TVariableSource var;
    var.ID = 1;
    var.Name = "whole";
    var.Column.DataType = TNumericVar::DOUBLE;
    std::string bytes;
    std::uint64_t state = 7;
    const double special[] = {std::numeric_limits<double>::quiet_NaN(), Palvoro::GetSysMissing(), -0.0, 0x1p60,
                              -0x1p62};
    for (std::int32_t i = 0; i < Cases; ++i) {
        const std::uint64_t r = Next(state);
        double value = r % 7 == 0 ? special[(r >> 8) % 5] : static_cast<double>(r % 200001) - 100000.0;
        if (i == 9000)
            value = 0.5;
        const auto bits = std::bit_cast<std::uint64_t>(value);
        for (int k = 0; k < 8; ++k)
            bytes += static_cast<char>((bits >> (8 * k)) & 0xFF);
    }
    var.Data = bytes;
    dataset.Variables.push_back(var);
    source.Datasets.push_back(dataset);
    return source;
}

TEST(NumericBulkReadTest, TheValueRangeIsTheScanOfTheDecodedValues)
{
    const std::vector<TColumn> columns = AllColumns();
    std::vector<std::vector<bool>> missing;
    TStudyFile file(Source(columns, missing));
    TStudyFile whole(WholeDoubles());
    std::vector<const TNumericVar*> vars;
    for (std::size_t k = 0; k < columns.size(); ++k)
        vars.push_back(&file.Numeric(static_cast<int>(k)));
    vars.push_back(&whole.Numeric());
    // Short ranges too, under one load of codes and from odd cases, where the half-byte type
    // starts in the middle of a byte.
    std::vector<TRange> ranges(std::begin(Ranges), std::end(Ranges));
    ranges.insert(ranges.end(), {{1, 31}, {1, 33}, {0, 32}, {2, 16}, {3, 4}, {8999, 9000}, {9001, Cases - 1}});
    for (const TNumericVar* var : vars) {
        SCOPED_TRACE("data type " + std::to_string(var->GetDataType()) + " base " + std::to_string(var->GetKindImpl()->GetBaseValue()));
        std::vector<double> values(Cases);
        var->GetData(0, Cases, values.data());
        for (const TRange& range : ranges) {
            const std::int32_t from = std::min(range.From, range.To);
            const std::int32_t count = std::max(range.From, range.To) - from + 1;
            SCOPED_TRACE("cases " + std::to_string(from) + " +" + std::to_string(count));
            const TNumericVar::TValueRange expected = ScannedRange(values, from, count);
            const TNumericVar::TValueRange found = var->GetValueRange(from, count);
            EXPECT_EQ(found.Integral, expected.Integral);
            if (!expected.Integral)
                continue;
            EXPECT_EQ(found.Seen, expected.Seen);
            EXPECT_EQ(found.Lowest, expected.Lowest);
            EXPECT_EQ(found.Highest, expected.Highest);
        }
        const TNumericVar::TValueRange none = var->GetValueRange(Cases, 0);
        EXPECT_TRUE(none.Integral);
        EXPECT_FALSE(none.Seen);
    }
}

TEST(NumericBulkReadTest, TheRawRangeIsCheckedOnceAndMayBeEmpty)
{
    TStudyFile file(VariableTesting::OneDataset(10, "var 1 numeric x\n type uint8\n data 00 01 02 03 04 05 06 07 08 FF"));
    const TNumericVar& var = file.Numeric();
    double out[10];
    var.GetData(10, 0, out);
    var.GetData(0, 0, nullptr);
    var.GetData(0, 10, out);
    EXPECT_EQ(out[9], Palvoro::GetSysMissing());
    EXPECT_EQ(out[3], 3);
    EXPECT_EQ(Testing::InternalErrorText([&] { var.GetData(-1, 1, out); }), "From(-1) out of bounds.");
    EXPECT_EQ(Testing::InternalErrorText([&] { var.GetData(11, 0, out); }), "From(11) out of bounds.");
    EXPECT_EQ(Testing::InternalErrorText([&] { var.GetData(3, 8, out); }), "Count(8) out of bounds.");
    EXPECT_EQ(Testing::InternalErrorText([&] { var.GetData(3, -1, out); }), "Count(-1) out of bounds.");
    EXPECT_EQ(Testing::InternalErrorText([&] { var.GetData(3, 2147483647, out); }),
              "Count(2147483647) out of bounds.");
    EXPECT_EQ(Testing::InternalErrorText([&] { var.GetData(0, 1, nullptr); }), "Invalid parameter.");
}

TEST(NumericBulkReadTest, CompressedIsRefusedByEveryBulkForm)
{
    TStudyFile file(VariableTesting::OneDataset(3, "var 1 numeric packed\n type compressed"));
    const TNumericVar& var = file.Numeric();
    const std::string expected =
        "The values of the variable \"packed\" are stored in the COMPRESSED data type, which cannot be read.";
    double out[3];
    EXPECT_EQ(Testing::MessageOf<Palvoro::EInvalidFile>([&] { var.GetData(0, 3, out); }), expected);
    EXPECT_EQ(Testing::MessageOf<Palvoro::EInvalidFile>([&] { var.GetData(2, 1, out); }), expected);
    Containers::TVector<double> values;
    EXPECT_EQ(Testing::MessageOf<Palvoro::EInvalidFile>([&] { var.GetData(values, 1, 2); }), expected);
    // Nothing to decode, nothing to refuse.
    EXPECT_EQ(Testing::MessageOf<Palvoro::EInvalidFile>([&] { var.GetData(1, 0, out); }), "<none>");
}

TEST(NumericBulkReadTest, AChangedValueIsReadBackAcrossWindows)
{
    std::vector<std::vector<bool>> missing;
    TStudyFile file(Source({{TNumericVar::UINT16, 0}}, missing));
    Palvoro::TStudy study(file.FileName(), false);
    TNumericVar& var = study.GetDatasetAtIndex(0).GetNumericVarAtIndex(0);
    const double before = var.GetData(6100);
    var.GetKindImpl()->SetData(6150, 42);
    var.GetKindImpl()->SetData(6100, Palvoro::GetSysMissing());
    // The changed window starts at case 6100: a read from case 6000 needs another one, so the
    // changes go back to the file first.
    std::vector<double> raw(300);
    var.GetData(6000, 300, raw.data());
    EXPECT_EQ(raw[150], 42);
    EXPECT_EQ(raw[100], Palvoro::GetSysMissing());
    EXPECT_NE(before, Palvoro::GetSysMissing());
    Containers::TVector<double> values;
    var.GetData(values);
    EXPECT_EQ(values[6150], 42);
    EXPECT_EQ(values[6100], Palvoro::GetSysMissing());
    EXPECT_EQ(var.GetData(6150), 42);
}

} // namespace
