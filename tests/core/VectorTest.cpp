// The block vector's bulk access: whole blocks as spans and a fill in contiguous pieces, each
// tested for its bounds once per call.
#include <cstdint>
#include <span>
#include <tuple>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "core/Vector.h"
#include "tests/core/InternalErrorCatcher.h"

namespace {

using Containers::TVector;
// The expectations are written in terms of the block size, so they hold when that constant
// changes, as long as it stays large enough for the small offsets used below.
constexpr std::int32_t Block = TVector<int>::BlockSize;

TEST(VectorTest, BlockDataSpansEachBlockAndTheShortLastOne)
{
    // Two full blocks and 7 elements make three blocks. Each element holds its own index, so the
    // first and last value of a span show where it lies: block 1 runs from Block to 2 * Block - 1.
    TVector<std::int32_t> values;
    values.resize(2 * Block + 7);
    ASSERT_EQ(values.BlockCount(), 3);
    for (std::int32_t i = 0; i < values.size(); ++i)
        values[i] = i;
    for (std::int32_t b = 0; b < 3; ++b) {
        const std::span<const std::int32_t> block = std::as_const(values).BlockData(b);
        ASSERT_EQ(block.size(), b < 2 ? std::size_t(Block) : 7u);
        EXPECT_EQ(block.front(), b * Block);
        EXPECT_EQ(block.back(), b * Block + static_cast<std::int32_t>(block.size()) - 1);
    }
    // The span from a vector that is not const refers to the stored elements, so a write through
    // it shows up in the vector.
    values.BlockData(1)[5] = -1;
    EXPECT_EQ(values[Block + 5], -1);

    // A whole last block after shrinking to an exact multiple.
    values.resize(Block);
    EXPECT_EQ(values.BlockData(0).size(), std::size_t(Block));

    // After the shrink only index 0 is left, so 1 is the first index past the end.
    EXPECT_EQ(Testing::InternalErrorText([&] { values.BlockData(1); }), "BlockIndex(1) out of bounds, BlockCount=1.");
    EXPECT_EQ(Testing::InternalErrorText([&] { values.BlockData(-1); }), "BlockIndex(-1) out of bounds, BlockCount=1.");
}

TEST(VectorTest, FillHandsOutContiguousPiecesInOrder)
{
    TVector<std::int32_t> values;
    values.resize(3 * Block);
    using TPiece = std::tuple<std::int32_t, std::int32_t>;
    struct TCase {
        std::int32_t From;
        std::int32_t Count;
        std::vector<TPiece> Pieces;
    };
    // A range is split where it crosses a block border: two elements from Block - 1 give two
    // pieces of one. An empty range gives no piece, and it may start at the size itself.
    const TCase cases[] = {
        {0, 3 * Block, {{0, Block}, {Block, Block}, {2 * Block, Block}}},
        {Block - 1, 2, {{Block - 1, 1}, {Block, 1}}},
        {5, 10, {{5, 10}}},
        {Block + 3, 2 * Block - 3, {{Block + 3, Block - 3}, {2 * Block, Block}}},
        {7, 0, {}},
        {3 * Block, 0, {}},
    };
    for (const TCase& c : cases) {
        std::vector<TPiece> pieces;
        // Out points at the piece's first element while Index is that element's place in the whole
        // vector, so k counts from 0 in each piece.
        values.Fill(c.From, c.Count, [&](std::int32_t* Out, std::int32_t Index, std::int32_t Length) {
            pieces.emplace_back(Index, Length);
            for (std::int32_t k = 0; k < Length; ++k)
                Out[k] = Index + k + 1;
        });
        EXPECT_EQ(pieces, c.Pieces) << c.From << " +" << c.Count;
        for (std::int32_t i = c.From; i < c.From + c.Count; ++i)
            ASSERT_EQ(values[i], i + 1) << i;
    }
}

TEST(VectorTest, FillRefusesARangeOutsideTheVector)
{
    TVector<double> values;
    values.resize(10);
    // The callback fails the test when it is called, which shows that a bad range is refused
    // before a part of it is handed out.
    const auto noop = [](double*, std::int32_t, std::int32_t) { FAIL() << "no piece expected"; };
    EXPECT_EQ(Testing::InternalErrorText([&] { values.Fill(5, 6, noop); }),
              "Range From(5) Count(6) out of bounds, Vector size=10.");
    EXPECT_EQ(Testing::InternalErrorText([&] { values.Fill(-1, 1, noop); }),
              "Range From(-1) Count(1) out of bounds, Vector size=10.");
    EXPECT_EQ(Testing::InternalErrorText([&] { values.Fill(0, -1, noop); }),
              "Range From(0) Count(-1) out of bounds, Vector size=10.");
    // No overflow of From + Count.
    EXPECT_EQ(Testing::InternalErrorText([&] { values.Fill(5, 2147483647, noop); }),
              "Range From(5) Count(2147483647) out of bounds, Vector size=10.");
}

} // namespace
