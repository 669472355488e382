#include "core/Huffman.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <limits>
#include <vector>

#include "core/Assert.h"

namespace Compression {

namespace {

constexpr std::int32_t ValueCount = 256;
constexpr std::int32_t MaxCodeBits = 32;
constexpr std::int64_t EntrySize = 5;
constexpr std::int64_t FixedHeaderSize = 6;

[[noreturn]] void CorruptData()
{
    throw ECorruptDataError(PALVORO_EXCEPTION_INFO("The compressed data was corrupt.", "CorruptData"));
}

[[noreturn]] void TooLarge(const char* Function)
{
    throw Exceptions::EException(PALVORO_EXCEPTION_INFO("The data is too large to compress.", Function));
}

std::uint16_t ReadUInt16(const std::uint8_t* P)
{
    return static_cast<std::uint16_t>(P[0] | (P[1] << 8));
}

std::int32_t ReadInt32(const std::uint8_t* P)
{
    const std::uint32_t value = static_cast<std::uint32_t>(P[0]) | (static_cast<std::uint32_t>(P[1]) << 8) |
                                (static_cast<std::uint32_t>(P[2]) << 16) | (static_cast<std::uint32_t>(P[3]) << 24);
    return static_cast<std::int32_t>(value);
}

void WriteUInt32(std::uint8_t* P, std::uint32_t Value)
{
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(P, &Value, 4);
    } else {
        P[0] = static_cast<std::uint8_t>(Value);
        P[1] = static_cast<std::uint8_t>(Value >> 8);
        P[2] = static_cast<std::uint8_t>(Value >> 16);
        P[3] = static_cast<std::uint8_t>(Value >> 24);
    }
}

std::uint64_t ReadUInt64(const std::uint8_t* P)
{
    std::uint64_t value;
    std::memcpy(&value, P, 8);
    if constexpr (std::endian::native == std::endian::big)
        value = __builtin_bswap64(value);
    return value;
}

using TFrequencies = std::array<std::int32_t, ValueCount>;

// One tree node; Left and Right are both -1 in a leaf. Weights are 64-bit because the counts
// of a damaged block may add up beyond 32 bits; for real data the sums never leave 32 bits.
struct THuffmanNode {
    std::int16_t Left = -1;
    std::int16_t Right = -1;
    std::int64_t Weight = 0;
    std::uint8_t Value = 0;

    bool IsLeaf() const { return Left < 0; }
};

// The whole tree in one array: children always come before their parent. Root is -1 when
// no byte value occurs.
struct THuffmanTree {
    std::array<THuffmanNode, 2 * ValueCount - 1> Nodes;
    std::int16_t Size = 0;
    std::int16_t Root = -1;

    const THuffmanNode& Node(std::int32_t Index) const
    {
        PALVORO_ASSERT(Index >= 0 && Index < Size);
        return Nodes[static_cast<std::size_t>(Index)];
    }
};

// The merge order is part of the stored format. Conceptually one list ordered by weight, in
// which a new pair goes behind every pair of equal weight: leaves enter in value order, and
// the two lightest pairs merge into an inner node (left = first, right = second). Inner nodes
// come out in non-decreasing weight, so the list is two queues: the leaves sorted stably by
// weight, and the inner nodes in creation order. Every leaf is in the list before any inner
// node is added, so on equal weight the leaf comes first.
void BuildTree(const TFrequencies& Counts, THuffmanTree& Tree)
{
    Tree.Size = 0;
    Tree.Root = -1;
    for (std::int32_t value = 0; value < ValueCount; ++value) {
        if (Counts[static_cast<std::size_t>(value)] > 0) {
            THuffmanNode& leaf = Tree.Nodes[static_cast<std::size_t>(Tree.Size++)];
            leaf = THuffmanNode();
            leaf.Weight = Counts[static_cast<std::size_t>(value)];
            leaf.Value = static_cast<std::uint8_t>(value);
        }
    }
    const std::int16_t leafCount = Tree.Size;
    if (leafCount == 0)
        return;

    std::array<std::int16_t, ValueCount> leaves;
    for (std::int16_t i = 0; i < leafCount; ++i)
        leaves[static_cast<std::size_t>(i)] = i;
    std::stable_sort(leaves.begin(), leaves.begin() + leafCount, [&](std::int16_t A, std::int16_t B) {
        return Tree.Nodes[static_cast<std::size_t>(A)].Weight < Tree.Nodes[static_cast<std::size_t>(B)].Weight;
    });

    std::int32_t nextLeaf = 0;
    std::int16_t nextInner = leafCount;
    auto takeLightest = [&]() -> std::int16_t {
        const bool haveLeaf = nextLeaf < leafCount;
        const bool haveInner = nextInner < Tree.Size;
        if (haveLeaf && (!haveInner || Tree.Nodes[static_cast<std::size_t>(leaves[static_cast<std::size_t>(nextLeaf)])].Weight <=
                                           Tree.Nodes[static_cast<std::size_t>(nextInner)].Weight))
            return leaves[static_cast<std::size_t>(nextLeaf++)];
        PALVORO_ASSERT(haveInner);
        return nextInner++;
    };
    for (std::int32_t merges = 1; merges < leafCount; ++merges) {
        const std::int16_t first = takeLightest();
        const std::int16_t second = takeLightest();
        THuffmanNode& inner = Tree.Nodes[static_cast<std::size_t>(Tree.Size)];
        inner = THuffmanNode();
        inner.Left = first;
        inner.Right = second;
        inner.Weight = Tree.Nodes[static_cast<std::size_t>(first)].Weight + Tree.Nodes[static_cast<std::size_t>(second)].Weight;
        ++Tree.Size;
    }
    Tree.Root = static_cast<std::int16_t>(Tree.Size - 1);
}

// The code of one byte value: bit k is the direction taken at depth k+1 (0 = left, 1 = right).
struct TTranslator {
    std::int32_t BitCount = 0;
    std::uint32_t Bits = 0;

    void AddDirection(bool Right)
    {
        if (BitCount >= MaxCodeBits)
            throw Exceptions::EException(PALVORO_EXCEPTION_INFO("To many bits.", "TTranslator::AddDirection"));
        Bits |= static_cast<std::uint32_t>(Right) << BitCount;
        ++BitCount;
    }
};

using TCodeTable = std::array<TTranslator, ValueCount>;

void AssignCodes(const THuffmanTree& Tree, TCodeTable& Codes)
{
    PALVORO_ASSERT(Tree.Root >= 0);
    Codes.fill(TTranslator());
    const THuffmanNode& root = Tree.Node(Tree.Root);
    if (root.IsLeaf()) {
        Codes[root.Value].AddDirection(false);
        return;
    }
    struct TPending {
        std::int16_t Node;
        TTranslator Code;
    };
    std::vector<TPending> pending;
    pending.reserve(static_cast<std::size_t>(Tree.Size));
    pending.push_back({Tree.Root, TTranslator()});
    while (!pending.empty()) {
        const TPending item = pending.back();
        pending.pop_back();
        const THuffmanNode& node = Tree.Node(item.Node);
        if (node.IsLeaf()) {
            Codes[node.Value] = item.Code;
            continue;
        }
        TPending left{node.Left, item.Code};
        left.Code.AddDirection(false);
        TPending right{node.Right, item.Code};
        right.Code.AddDirection(true);
        pending.push_back(right);
        pending.push_back(left);
    }
}

void CountBytes(const std::uint8_t* Data, std::int32_t Length, TFrequencies& Counts)
{
    // Four tables, so that a run of one byte value does not wait on a single counter.
    std::array<std::array<std::uint32_t, ValueCount>, 4> partial{};
    std::int32_t i = 0;
    for (; i + 4 <= Length; i += 4) {
        ++partial[0][Data[i]];
        ++partial[1][Data[i + 1]];
        ++partial[2][Data[i + 2]];
        ++partial[3][Data[i + 3]];
    }
    for (; i < Length; ++i)
        ++partial[0][Data[i]];
    for (std::size_t value = 0; value < ValueCount; ++value)
        Counts[value] = static_cast<std::int32_t>(partial[0][value] + partial[1][value] + partial[2][value] +
                                                  partial[3][value]);
}

struct TLayout {
    std::int32_t ValueCount = 0; // n
    std::int64_t CodeBits = 0;   // B
    std::int32_t BlockSize = 0;
};

TLayout ComputeLayout(const TFrequencies& Counts, const TCodeTable& Codes, const char* Function)
{
    TLayout layout;
    for (std::size_t value = 0; value < ValueCount; ++value) {
        if (Counts[value] > 0) {
            ++layout.ValueCount;
            layout.CodeBits += static_cast<std::int64_t>(Counts[value]) * Codes[value].BitCount;
        }
    }
    if (layout.CodeBits > std::numeric_limits<std::int32_t>::max())
        TooLarge(Function);
    layout.BlockSize = static_cast<std::int32_t>(FixedHeaderSize + EntrySize * layout.ValueCount + (layout.CodeBits + 7) / 8);
    return layout;
}

void EncodeBytes(const std::uint8_t* Data, std::int32_t Length, const TCodeTable& Codes, std::uint8_t* Out,
                 std::uint8_t* OutEnd)
{
    std::uint64_t buffer = 0;
    std::uint32_t count = 0;
    for (std::int32_t i = 0; i < Length; ++i) {
        const TTranslator& code = Codes[Data[i]];
        buffer |= static_cast<std::uint64_t>(code.Bits) << count;
        count += static_cast<std::uint32_t>(code.BitCount);
        if (count >= 32) {
            PALVORO_ASSERT(OutEnd - Out >= 4);
            WriteUInt32(Out, static_cast<std::uint32_t>(buffer));
            Out += 4;
            buffer >>= 32;
            count -= 32;
        }
    }
    for (; count > 0; count = count > 8 ? count - 8 : 0) {
        PALVORO_ASSERT(Out < OutEnd);
        *Out++ = static_cast<std::uint8_t>(buffer);
        buffer >>= 8;
    }
    PALVORO_ASSERT(Out == OutEnd);
}

// Decoding tables. The primary table is indexed by the next PrimaryBits code bits (the first
// code bit lowest); an entry gives one or two whole codes that fit in those bits, or links to
// a subtable for the longer codes below an inner node at that depth. Entry layout:
//   symbols: bits 0-7 first value, 8-15 second value, 16-20 first length, 21-25 total length,
//            26-27 number of values (1 or 2);
//   link:    bits 0-19 subtable offset, 20-24 subtable index width, 26-27 zero.
constexpr std::uint32_t MaxPrimaryBits = 11;
constexpr std::uint32_t MaxSubtableBits = 8;

constexpr std::uint32_t SymbolEntry(std::uint32_t Value, std::uint32_t Length)
{
    return Value | (Length << 16) | (Length << 21) | (1u << 26);
}
constexpr std::uint32_t PairEntry(std::uint32_t First, std::uint32_t FirstLength, std::uint32_t Second,
                                  std::uint32_t TotalLength)
{
    return First | (Second << 8) | (FirstLength << 16) | (TotalLength << 21) | (2u << 26);
}
constexpr std::uint32_t LinkEntry(std::uint32_t Offset, std::uint32_t Width)
{
    return Offset | (Width << 20);
}
constexpr std::uint32_t EntryValues(std::uint32_t Entry) { return (Entry >> 26) & 3; }
constexpr std::uint32_t EntryFirstLength(std::uint32_t Entry) { return (Entry >> 16) & 31; }
constexpr std::uint32_t EntryTotalLength(std::uint32_t Entry) { return (Entry >> 21) & 31; }
constexpr std::uint32_t LinkOffset(std::uint32_t Entry) { return Entry & 0xFFFFF; }
constexpr std::uint32_t LinkWidth(std::uint32_t Entry) { return (Entry >> 20) & 31; }

class TDecodeTables {
public:
    TDecodeTables(const THuffmanTree& Tree, std::int32_t OutputLength) : MTree(Tree)
    {
        PALVORO_ASSERT(Tree.Root >= 0 && !Tree.Node(Tree.Root).IsLeaf());
        for (std::int16_t i = 0; i < Tree.Size; ++i) {
            const THuffmanNode& node = Tree.Node(i);
            MHeights[static_cast<std::size_t>(i)] =
                node.IsLeaf() ? 0
                              : static_cast<std::uint16_t>(1 + std::max(MHeights[static_cast<std::size_t>(node.Left)],
                                                                         MHeights[static_cast<std::size_t>(node.Right)]));
        }
        // A short output does not repay filling a large table.
        const std::uint32_t outputBits =
            std::max<std::uint32_t>(6, static_cast<std::uint32_t>(std::bit_width(static_cast<std::uint32_t>(OutputLength))));
        MPrimaryBits = std::min({MaxPrimaryBits, outputBits, static_cast<std::uint32_t>(MHeights[static_cast<std::size_t>(Tree.Root)])});
        MEntries.assign(std::size_t{1} << MPrimaryBits, 0);
        Fill(Tree.Root, 0, MPrimaryBits, 0, 0);
        AddPairs();
        PALVORO_ASSERT(std::find(MEntries.begin(), MEntries.end(), 0u) == MEntries.end());
    }

    std::uint32_t PrimaryBits() const { return MPrimaryBits; }
    const std::uint32_t* Entries() const { return MEntries.data(); }

private:
    // Fills the entries of the table at Offset (Width index bits) that lie below Node, which
    // the table reaches at Depth along the path Code.
    void Fill(std::int16_t NodeIndex, std::uint32_t Offset, std::uint32_t Width, std::uint32_t Depth,
              std::uint32_t Code)
    {
        const THuffmanNode& node = MTree.Node(NodeIndex);
        if (node.IsLeaf()) {
            PALVORO_ASSERT(Depth >= 1);
            for (std::uint32_t high = 0; high < (1u << (Width - Depth)); ++high)
                MEntries[Offset + (Code | (high << Depth))] = SymbolEntry(node.Value, Depth);
            return;
        }
        if (Depth == Width) {
            const std::uint32_t subWidth =
                std::min<std::uint32_t>(MaxSubtableBits, MHeights[static_cast<std::size_t>(NodeIndex)]);
            const auto subOffset = static_cast<std::uint32_t>(MEntries.size());
            PALVORO_ASSERT(subOffset + (1u << subWidth) <= 0xFFFFF);
            MEntries[Offset + Code] = LinkEntry(subOffset, subWidth);
            MEntries.resize(MEntries.size() + (std::size_t{1} << subWidth), 0);
            Fill(node.Left, subOffset, subWidth, 1, 0);
            Fill(node.Right, subOffset, subWidth, 1, 1);
            return;
        }
        Fill(node.Left, Offset, Width, Depth + 1, Code);
        Fill(node.Right, Offset, Width, Depth + 1, Code | (1u << Depth));
    }

    // Where the bits left over after a first code hold a whole second code, one lookup gives
    // both values.
    void AddPairs()
    {
        const std::vector<std::uint32_t> single(MEntries.begin(), MEntries.begin() + (std::ptrdiff_t{1} << MPrimaryBits));
        for (std::uint32_t index = 0; index < single.size(); ++index) {
            const std::uint32_t first = single[index];
            if (EntryValues(first) != 1)
                continue;
            const std::uint32_t firstLength = EntryFirstLength(first);
            const std::uint32_t second = single[index >> firstLength];
            if (EntryValues(second) != 1 || firstLength + EntryFirstLength(second) > MPrimaryBits)
                continue;
            MEntries[index] = PairEntry(first & 0xFF, firstLength, second & 0xFF, firstLength + EntryFirstLength(second));
        }
    }

    const THuffmanTree& MTree;
    std::array<std::uint16_t, 2 * ValueCount - 1> MHeights{};
    std::uint32_t MPrimaryBits = 0;
    std::vector<std::uint32_t> MEntries;
};

// Reads the code bits LSB first. Near the end of the block it feeds zero bits past the last
// byte, counting them; a decoded code that needed one of them means the bits ran out.
class TBitDecoder {
public:
    TBitDecoder(const TDecodeTables& Tables, const std::uint8_t* Bits, const std::uint8_t* End)
        : MEntries(Tables.Entries()), MPrimaryBits(Tables.PrimaryBits()), MIn(Bits), MEnd(End)
    {
    }

    void Decode(std::uint8_t* Out, std::uint8_t* OutEnd)
    {
        const std::uint64_t primaryMask = (std::uint64_t{1} << MPrimaryBits) - 1;
        while (Out < OutEnd) {
            if (OutEnd - Out >= 8 && MEnd - MIn >= 8) {
                // At least 56 bits after the refill: four primary lookups of at most 11 bits.
                MBuffer |= ReadUInt64(MIn) << MCount;
                MIn += (63 - MCount) >> 3;
                MCount |= 56;
                bool linked = false;
                for (int i = 0; i < 4; ++i) {
                    const std::uint32_t entry = MEntries[MBuffer & primaryMask];
                    const std::uint32_t values = EntryValues(entry);
                    if (values == 0) {
                        linked = true;
                        break;
                    }
                    Out[0] = static_cast<std::uint8_t>(entry);
                    Out[1] = static_cast<std::uint8_t>(entry >> 8);
                    Out += values;
                    const std::uint32_t length = EntryTotalLength(entry);
                    MBuffer >>= length;
                    MCount -= length;
                }
                if (!linked)
                    continue;
            }
            Out = DecodeCarefully(Out, OutEnd);
        }
    }

private:
    void RefillCarefully()
    {
        MBuffer &= MCount == 0 ? 0 : ~std::uint64_t{0} >> (64 - MCount);
        while (MCount < 56) {
            std::uint64_t byte = 0;
            if (MIn < MEnd)
                byte = *MIn++;
            else
                ++MPadding;
            MBuffer |= byte << MCount;
            MCount += 8;
        }
    }

    // One lookup chain with full checks: subtables, the last output byte, the end of the bits.
    std::uint8_t* DecodeCarefully(std::uint8_t* Out, std::uint8_t* OutEnd)
    {
        std::uint32_t offset = 0;
        std::uint32_t width = MPrimaryBits;
        for (;;) {
            RefillCarefully();
            const std::uint32_t entry = MEntries[offset + (MBuffer & ((std::uint64_t{1} << width) - 1))];
            const std::uint32_t values = EntryValues(entry);
            if (values == 0) {
                Consume(width);
                offset = LinkOffset(entry);
                width = LinkWidth(entry);
                continue;
            }
            *Out++ = static_cast<std::uint8_t>(entry);
            if (values == 2 && Out < OutEnd) {
                *Out++ = static_cast<std::uint8_t>(entry >> 8);
                Consume(EntryTotalLength(entry));
            } else {
                Consume(EntryFirstLength(entry));
            }
            break;
        }
        if (static_cast<std::uint64_t>(MPadding) * 8 > MCount)
            CorruptData();
        return Out;
    }

    void Consume(std::uint32_t Bits)
    {
        MBuffer >>= Bits;
        MCount -= Bits;
    }

    const std::uint32_t* MEntries;
    std::uint32_t MPrimaryBits;
    const std::uint8_t* MIn;
    const std::uint8_t* MEnd;
    std::uint64_t MBuffer = 0;
    std::uint32_t MCount = 0;
    std::uint32_t MPadding = 0;
};

} // namespace

TBytes THuffman::Compress(const std::uint8_t* Data, std::int32_t Length, std::int32_t& ResultSize,
                          Progress::TProgress* /*Progress*/)
{
    ResultSize = 0;
    if (Length < 1)
        return nullptr;
    PALVORO_ASSERT(Data != nullptr);

    TFrequencies counts;
    CountBytes(Data, Length, counts);
    THuffmanTree tree;
    BuildTree(counts, tree);
    TCodeTable codes;
    AssignCodes(tree, codes);
    const TLayout layout = ComputeLayout(counts, codes, "THuffman::Compress");

    TBytes block = std::make_unique<std::uint8_t[]>(static_cast<std::size_t>(layout.BlockSize));
    std::uint8_t* out = block.get();
    out[0] = static_cast<std::uint8_t>(layout.ValueCount);
    out[1] = static_cast<std::uint8_t>(layout.ValueCount >> 8);
    out += 2;
    for (std::size_t value = 0; value < ValueCount; ++value) {
        if (counts[value] > 0) {
            *out++ = static_cast<std::uint8_t>(value);
            WriteUInt32(out, static_cast<std::uint32_t>(counts[value]));
            out += 4;
        }
    }
    WriteUInt32(out, static_cast<std::uint32_t>(Length));
    out += 4;
    EncodeBytes(Data, Length, codes, out, block.get() + layout.BlockSize);
    ResultSize = layout.BlockSize;
    return block;
}

std::int32_t THuffman::GetCompressedSize(const std::uint8_t* Data, std::int32_t Length,
                                         Progress::TProgress* /*Progress*/)
{
    if (Length < 1)
        return 0;
    PALVORO_ASSERT(Data != nullptr);
    TFrequencies counts;
    CountBytes(Data, Length, counts);
    THuffmanTree tree;
    BuildTree(counts, tree);
    TCodeTable codes;
    AssignCodes(tree, codes);
    return ComputeLayout(counts, codes, "THuffman::GetCompressedSize").BlockSize;
}

TBytes THuffman::Decompress(const std::uint8_t* Block, std::int32_t BlockSize, std::int32_t& ResultLength,
                            Progress::TProgress* /*Progress*/)
{
    ResultLength = 0;
    if (BlockSize < 2)
        CorruptData();
    PALVORO_ASSERT(Block != nullptr);
    const std::int64_t size = BlockSize;
    const std::int64_t valueCount = ReadUInt16(Block);
    if (2 + EntrySize * valueCount + 4 > size)
        CorruptData();

    TFrequencies counts{};
    const std::uint8_t* entry = Block + 2;
    for (std::int64_t i = 0; i < valueCount; ++i, entry += EntrySize)
        counts[entry[0]] = ReadInt32(entry + 1);
    THuffmanTree tree;
    BuildTree(counts, tree);

    const std::int32_t length = ReadInt32(entry);
    // Every byte needs at least one code bit.
    if (length < 0 || length > 8 * size)
        CorruptData();
    const std::uint8_t* bits = entry + 4;
    const std::uint8_t* end = Block + size;

    // A block that lists no value holds nothing; it can only stand for empty data.
    if (tree.Root < 0) {
        if (length != 0)
            CorruptData();
        return std::make_unique<std::uint8_t[]>(0);
    }
    TBytes output = std::make_unique_for_overwrite<std::uint8_t[]>(static_cast<std::size_t>(length));
    const THuffmanNode& root = tree.Node(tree.Root);
    if (root.IsLeaf()) {
        // One distinct value: its code is one bit, but decoding reads none.
        std::memset(output.get(), root.Value, static_cast<std::size_t>(length));
    } else if (length > 0) {
        const TDecodeTables tables(tree, length);
        TBitDecoder(tables, bits, end).Decode(output.get(), output.get() + length);
    }
    ResultLength = length;
    return output;
}

TBytes CompressString(ACompressor& Compressor, const std::string& Text, std::int32_t& ResultSize)
{
    return CompressString(Compressor, Text, ResultSize, nullptr);
}

TBytes CompressString(ACompressor& Compressor, const std::string& Text, std::int32_t& ResultSize,
                      Progress::TProgress* Progress)
{
    if (Text.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
        TooLarge("CompressString");
    return Compressor.Compress(reinterpret_cast<const std::uint8_t*>(Text.data()),
                               static_cast<std::int32_t>(Text.size()), ResultSize, Progress);
}

std::string DecompressString(ACompressor& Compressor, const std::string& Compressed)
{
    return DecompressString(Compressor, Compressed, nullptr);
}

std::string DecompressString(ACompressor& Compressor, const std::string& Compressed, Progress::TProgress* Progress)
{
    // A block beyond 32 bits of size cannot be one the compressor wrote.
    if (Compressed.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
        CorruptData();
    std::int32_t length = 0;
    const TBytes bytes = Compressor.Decompress(reinterpret_cast<const std::uint8_t*>(Compressed.data()),
                                               static_cast<std::int32_t>(Compressed.size()), length, Progress);
    if (!bytes)
        return std::string();
    return std::string(reinterpret_cast<const char*>(bytes.get()), static_cast<std::size_t>(length));
}

} // namespace Compression
