#include "core/Huffman.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <limits>
#include <vector>

#include "core/Assert.h"
#include "core/Progress.h"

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

void WriteUInt64(std::uint8_t* P, std::uint64_t Value)
{
    if constexpr (std::endian::native == std::endian::big)
        Value = __builtin_bswap64(Value);
    std::memcpy(P, &Value, 8);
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
    auto& nodes = Tree.Nodes;
    Tree.Size = 0;
    Tree.Root = -1;
    for (std::size_t value = 0; value < ValueCount; ++value) {
        if (Counts[value] > 0) {
            THuffmanNode& leaf = nodes[static_cast<std::size_t>(Tree.Size++)];
            leaf = THuffmanNode();
            leaf.Weight = Counts[value];
            leaf.Value = static_cast<std::uint8_t>(value);
        }
    }
    const std::int16_t leafCount = Tree.Size;
    if (leafCount == 0)
        return;

    auto weight = [&](std::int16_t Node) { return nodes[static_cast<std::size_t>(Node)].Weight; };
    std::array<std::int16_t, ValueCount> leaves;
    for (std::int16_t i = 0; i < leafCount; ++i)
        leaves[static_cast<std::size_t>(i)] = i;
    std::stable_sort(leaves.begin(), leaves.begin() + leafCount,
                     [&](std::int16_t A, std::int16_t B) { return weight(A) < weight(B); });

    std::int16_t nextLeaf = 0;
    std::int16_t nextInner = leafCount;
    auto takeLightest = [&]() -> std::int16_t {
        const bool haveLeaf = nextLeaf < leafCount;
        const bool haveInner = nextInner < Tree.Size;
        if (haveLeaf && (!haveInner || weight(leaves[static_cast<std::size_t>(nextLeaf)]) <= weight(nextInner)))
            return leaves[static_cast<std::size_t>(nextLeaf++)];
        PALVORO_ASSERT(haveInner);
        return nextInner++;
    };
    for (std::int16_t merges = 1; merges < leafCount; ++merges) {
        const std::int16_t first = takeLightest();
        const std::int16_t second = takeLightest();
        THuffmanNode& inner = nodes[static_cast<std::size_t>(Tree.Size)];
        inner = THuffmanNode();
        inner.Left = first;
        inner.Right = second;
        inner.Weight = weight(first) + weight(second);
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

// Runs Work over the byte ranges of [0, Length) and steps Progress once per byte, as callers of
// the argument-less Step do, but with one call per countdown: Step(c) after c bytes, with the
// countdown still at c, adds what the c-th of c single steps would add.
template <typename TWork>
void StepThroughBytes(Progress::TProgress* Progress, std::int32_t Length, TWork&& Work)
{
    if (Progress == nullptr) {
        Work(0, Length);
        return;
    }
    std::int32_t done = 0;
    while (done < Length) {
        const std::uint32_t countdown = Progress->GetCountdown();
        const std::int32_t chunk =
            countdown == 0 ? 1 : static_cast<std::int32_t>(std::min<std::int64_t>(countdown, Length - done));
        Work(done, done + chunk);
        if (static_cast<std::uint32_t>(chunk) == countdown) {
            Progress->Step(countdown);
        } else {
            for (std::int32_t i = 0; i < chunk; ++i)
                Progress->Step();
        }
        done += chunk;
    }
}

class TByteCounter {
public:
    void Add(const std::uint8_t* Data, std::int32_t Begin, std::int32_t End)
    {
        std::int32_t i = Begin;
        for (; i + 4 <= End; i += 4) {
            ++MPartial[0][Data[i]];
            ++MPartial[1][Data[i + 1]];
            ++MPartial[2][Data[i + 2]];
            ++MPartial[3][Data[i + 3]];
        }
        for (; i < End; ++i)
            ++MPartial[0][Data[i]];
    }

    void Result(TFrequencies& Counts) const
    {
        for (std::size_t value = 0; value < ValueCount; ++value)
            Counts[value] = static_cast<std::int32_t>(MPartial[0][value] + MPartial[1][value] + MPartial[2][value] +
                                                      MPartial[3][value]);
    }

private:
    // Four tables, so that a run of one byte value does not wait on a single counter.
    std::array<std::array<std::uint32_t, ValueCount>, 4> MPartial{};
};

// The counting pass, in a progress level of its own.
void CountBytes(const std::uint8_t* Data, std::int32_t Length, TFrequencies& Counts, Progress::TProgress* Progress)
{
    TByteCounter counter;
    if (Progress)
        Progress->Begin(static_cast<std::uint32_t>(Length));
    StepThroughBytes(Progress, Length, [&](std::int32_t Begin, std::int32_t End) { counter.Add(Data, Begin, End); });
    if (Progress)
        Progress->End();
    counter.Result(Counts);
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
    layout.BlockSize =
        static_cast<std::int32_t>(FixedHeaderSize + EntrySize * layout.ValueCount + (layout.CodeBits + 7) / 8);
    return layout;
}

// Packs codes LSB first.
class TBitEncoder {
public:
    TBitEncoder(const TCodeTable& Codes, std::uint8_t* Out, std::uint8_t* OutEnd)
        : MCodes(Codes), MOut(Out), MOutEnd(OutEnd)
    {
        std::int32_t longest = 0;
        for (const TTranslator& code : Codes)
            longest = std::max(longest, code.BitCount);
        // After a flush at most 7 bits wait; the codes of one group must fit in the other 57.
        MCodesPerFlush = longest <= 16 ? 3 : longest <= 28 ? 2 : 1;
    }

    void Add(const std::uint8_t* Data, std::int32_t Begin, std::int32_t End)
    {
        std::int32_t i = Begin;
        if (MCodesPerFlush == 3)
            i = AddGroups<3>(Data, i, End);
        else if (MCodesPerFlush == 2)
            i = AddGroups<2>(Data, i, End);
        else
            i = AddGroups<1>(Data, i, End);
        for (; i < End; ++i) {
            const TTranslator& code = MCodes[Data[i]];
            MBuffer |= static_cast<std::uint64_t>(code.Bits) << MCount;
            MCount += static_cast<std::uint32_t>(code.BitCount);
            if (MCount >= 32) {
                PALVORO_ASSERT(MOutEnd - MOut >= 4);
                WriteUInt32(MOut, static_cast<std::uint32_t>(MBuffer));
                MOut += 4;
                MBuffer >>= 32;
                MCount -= 32;
            }
        }
    }

    void Finish()
    {
        for (; MCount > 0; MCount = MCount > 8 ? MCount - 8 : 0) {
            PALVORO_ASSERT(MOut < MOutEnd);
            *MOut++ = static_cast<std::uint8_t>(MBuffer);
            MBuffer >>= 8;
        }
        PALVORO_ASSERT(MOut == MOutEnd);
    }

private:
    // Groups of codes between flushes without a branch: the whole buffer is stored each time and
    // the position moves on by the whole bytes in it. Each store needs eight bytes of room, so
    // the last words of the block are left to the word loop of Add. Returns where it stopped,
    // with fewer than 32 bits waiting.
    template <int CodesPerFlush>
    std::int32_t AddGroups(const std::uint8_t* Data, std::int32_t Begin, std::int32_t End)
    {
        std::uint64_t buffer = MBuffer;
        std::uint32_t count = MCount;
        std::uint8_t* out = MOut;
        std::int32_t i = Begin;
        while (End - i >= CodesPerFlush && MOutEnd - out >= 8) {
            WriteUInt64(out, buffer);
            out += count >> 3;
            buffer >>= count & 56;
            count &= 7;
            for (int k = 0; k < CodesPerFlush; ++k) {
                const TTranslator& code = MCodes[Data[i + k]];
                buffer |= static_cast<std::uint64_t>(code.Bits) << count;
                count += static_cast<std::uint32_t>(code.BitCount);
            }
            i += CodesPerFlush;
        }
        for (; count >= 8; count -= 8) {
            PALVORO_ASSERT(out < MOutEnd);
            *out++ = static_cast<std::uint8_t>(buffer);
            buffer >>= 8;
        }
        MBuffer = buffer;
        MCount = count;
        MOut = out;
        return i;
    }

    const TCodeTable& MCodes;
    std::uint8_t* MOut;
    std::uint8_t* const MOutEnd;
    std::uint64_t MBuffer = 0;
    std::uint32_t MCount = 0;
    int MCodesPerFlush = 1;
};

// Decoding tables, indexed by the next code bits with the first code bit lowest.
// The single table holds one code per entry: a primary table of PrimaryBits index bits, whose
// entries for codes longer than that link to subtables below the inner nodes at that depth.
//   value entry: bits 0-7 the value, 8-12 the code length, bit 31 set;
//   link entry:  bits 0-19 subtable offset, 20-24 subtable index width, bit 31 clear.
// The fast tables, of PrimaryBits index bits as well, give the whole codes (up to three) that
// fit in the index bits at once. Decoding speed is bound by the chain lookup -> shift -> next
// lookup, so the byte of lengths on that chain is kept apart from the values, and its bits 0-5
// are the shift itself: the total length of those codes (0 where the first code is longer than
// the index and is left to the single table), bits 6-7 how many; the values sit in a second
// table, bytes from the lowest.
constexpr std::uint32_t MaxPrimaryBits = 13;
constexpr std::uint32_t MaxSubtableBits = 8;
constexpr std::uint32_t MaxFastValues = 3;
// Four lookups per refill; each stores four bytes and advances by at most MaxFastValues.
constexpr std::ptrdiff_t FastLookups = 4;
constexpr std::ptrdiff_t FastRoom = (FastLookups - 1) * MaxFastValues + 4;
static_assert(FastLookups * MaxPrimaryBits <= 56, "one refill serves all lookups");

constexpr std::uint32_t ValueEntry(std::uint32_t Value, std::uint32_t Length)
{
    return Value | (Length << 8) | (1u << 31);
}
constexpr std::uint32_t LinkEntry(std::uint32_t Offset, std::uint32_t Width)
{
    return Offset | (Width << 20);
}
constexpr bool IsValueEntry(std::uint32_t Entry) { return (Entry >> 31) & 1; }
constexpr std::uint32_t EntryLength(std::uint32_t Entry) { return (Entry >> 8) & 31; }
constexpr std::uint32_t LinkOffset(std::uint32_t Entry) { return Entry & 0xFFFFF; }
constexpr std::uint32_t LinkWidth(std::uint32_t Entry) { return (Entry >> 20) & 31; }

class TDecodeTables {
public:
    TDecodeTables(const THuffmanTree& Tree, std::int32_t OutputLength) : MTree(Tree)
    {
        PALVORO_ASSERT(Tree.Root >= 0 && !Tree.Node(Tree.Root).IsLeaf());
        // Children come before their parents, so one pass up the array gives every height.
        for (std::int16_t i = 0; i < Tree.Size; ++i) {
            const THuffmanNode& node = Tree.Node(i);
            if (!node.IsLeaf())
                MHeights[static_cast<std::size_t>(i)] = static_cast<std::uint16_t>(
                    1 + std::max(Height(node.Left), Height(node.Right)));
        }
        // A short output does not repay filling a large table: about four output bytes per entry.
        const auto outputBits =
            static_cast<std::uint32_t>(std::bit_width(static_cast<std::uint32_t>(OutputLength)));
        MPrimaryBits = std::min({MaxPrimaryBits, std::max<std::uint32_t>(6, outputBits - std::min(outputBits, 2u)),
                                 static_cast<std::uint32_t>(Height(Tree.Root))});
        MSingle.assign(std::size_t{1} << MPrimaryBits, 0);
        Fill(Tree.Root, 0, MPrimaryBits, 0, 0);
        PALVORO_ASSERT(std::find(MSingle.begin(), MSingle.end(), 0u) == MSingle.end());
        FillFast();
    }

    std::uint32_t PrimaryBits() const { return MPrimaryBits; }
    std::uint16_t Height(std::int16_t Node) const { return MHeights[static_cast<std::size_t>(Node)]; }
    const std::uint32_t* Single() const { return MSingle.data(); }
    const std::uint8_t* FastLengths() const { return MFastLengths.data(); }
    const std::uint32_t* FastValues() const { return MFastValues.data(); }

private:
    // Fills the entries of the single table at Offset (Width index bits) that lie below the
    // node, which that table reaches at Depth along the path Code.
    void Fill(std::int16_t NodeIndex, std::uint32_t Offset, std::uint32_t Width, std::uint32_t Depth,
              std::uint32_t Code)
    {
        const THuffmanNode& node = MTree.Node(NodeIndex);
        if (node.IsLeaf()) {
            PALVORO_ASSERT(Depth >= 1);
            for (std::uint32_t high = 0; high < (1u << (Width - Depth)); ++high)
                MSingle[Offset + (Code | (high << Depth))] = ValueEntry(node.Value, Depth);
            return;
        }
        if (Depth == Width) {
            const std::uint32_t subWidth = std::min<std::uint32_t>(MaxSubtableBits, Height(NodeIndex));
            const auto subOffset = static_cast<std::uint32_t>(MSingle.size());
            PALVORO_ASSERT(subOffset + (1u << subWidth) <= 0xFFFFF);
            MSingle[Offset + Code] = LinkEntry(subOffset, subWidth);
            MSingle.resize(MSingle.size() + (std::size_t{1} << subWidth), 0);
            Fill(node.Left, subOffset, subWidth, 1, 0);
            Fill(node.Right, subOffset, subWidth, 1, 1);
            return;
        }
        Fill(node.Left, Offset, Width, Depth + 1, Code);
        Fill(node.Right, Offset, Width, Depth + 1, Code | (1u << Depth));
    }

    // Decodes each index of the primary table as far as its bits reach whole codes.
    void FillFast()
    {
        MFastLengths.assign(std::size_t{1} << MPrimaryBits, 0);
        MFastValues.assign(std::size_t{1} << MPrimaryBits, 0);
        for (std::uint32_t index = 0; index < MFastValues.size(); ++index) {
            std::uint64_t values = 0;
            std::uint32_t count = 0;
            std::uint32_t used = 0;
            while (count < MaxFastValues && used < MPrimaryBits) {
                const std::uint32_t entry = MSingle[index >> used];
                if (!IsValueEntry(entry) || used + EntryLength(entry) > MPrimaryBits)
                    break;
                values |= static_cast<std::uint64_t>(entry & 0xFF) << (8 * count);
                ++count;
                used += EntryLength(entry);
            }
            MFastLengths[index] = static_cast<std::uint8_t>(used | (count << 6));
            MFastValues[index] = static_cast<std::uint32_t>(values);
        }
    }

    const THuffmanTree& MTree;
    std::array<std::uint16_t, 2 * ValueCount - 1> MHeights{};
    std::uint32_t MPrimaryBits = 0;
    std::vector<std::uint32_t> MSingle;
    std::vector<std::uint8_t> MFastLengths;
    std::vector<std::uint32_t> MFastValues;
};

// Reads the code bits LSB first. Near the end of the block it feeds zero bits past the last
// byte, counting them; a decoded code that needed one of them means the bits ran out.
class TBitDecoder {
public:
    TBitDecoder(const TDecodeTables& Tables, const std::uint8_t* Bits, const std::uint8_t* End)
        : MSingle(Tables.Single()), MFastLengths(Tables.FastLengths()), MFastValues(Tables.FastValues()),
          MPrimaryBits(Tables.PrimaryBits()), MIn(Bits), MEnd(End)
    {
    }

    void Decode(std::uint8_t* Out, std::uint8_t* OutEnd)
    {
        while (Out < OutEnd) {
            if (OutEnd - Out >= FastRoom && MEnd - MIn >= 8)
                Out = DecodeFast(Out, OutEnd);
            if (Out < OutEnd)
                Out = DecodeCarefully(Out);
        }
    }

private:
    // Runs while at least 8 input bytes and FastRoom output bytes remain, and returns when
    // the next code is longer than the fast table's index (the single table takes it then).
    // Locals only, so that the byte stores need not be assumed to change the decoder's state.
    std::uint8_t* DecodeFast(std::uint8_t* Out, std::uint8_t* OutEnd)
    {
        const std::uint8_t* const lengths = MFastLengths;
        const std::uint32_t* const fastValues = MFastValues;
        const std::uint64_t mask = (std::uint64_t{1} << MPrimaryBits) - 1;
        const std::uint8_t* in = MIn;
        const std::uint8_t* const inLast = MEnd - 8;
        std::uint64_t buffer = MBuffer;
        std::uint32_t count = MCount;
        std::uint8_t* const outLast = OutEnd - FastRoom;
        while (Out <= outLast && in <= inLast) {
            // At least 56 bits after the refill: four lookups of at most 13 bits each. An entry
            // for a long code has length 0 and count 0, so the lookups after it change nothing.
            buffer |= ReadUInt64(in) << count;
            in += (63 - count) >> 3;
            count |= 56;
            std::uint32_t entry = 0;
            for (int i = 0; i < FastLookups; ++i) {
                const std::uint64_t index = buffer & mask;
                entry = lengths[index];
                const std::uint32_t values = fastValues[index];
                if constexpr (std::endian::native == std::endian::little) {
                    std::memcpy(Out, &values, 4);
                } else {
                    for (int k = 0; k < 4; ++k)
                        Out[k] = static_cast<std::uint8_t>(values >> (8 * k));
                }
                Out += (entry >> 6) & 3;
                buffer >>= entry & 63;
                count -= entry & 63;
            }
            if ((entry & 63) == 0)
                break;
        }
        MIn = in;
        MBuffer = buffer;
        MCount = count;
        return Out;
    }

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

    // One code through the single table, with subtables, and the check on the end of the bits.
    std::uint8_t* DecodeCarefully(std::uint8_t* Out)
    {
        std::uint32_t offset = 0;
        std::uint32_t width = MPrimaryBits;
        for (;;) {
            RefillCarefully();
            const std::uint32_t entry = MSingle[offset + (MBuffer & ((std::uint64_t{1} << width) - 1))];
            if (IsValueEntry(entry)) {
                *Out++ = static_cast<std::uint8_t>(entry);
                Consume(EntryLength(entry));
                break;
            }
            Consume(width);
            offset = LinkOffset(entry);
            width = LinkWidth(entry);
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

    const std::uint32_t* MSingle;
    const std::uint8_t* MFastLengths;
    const std::uint32_t* MFastValues;
    std::uint32_t MPrimaryBits;
    const std::uint8_t* MIn;
    const std::uint8_t* MEnd;
    std::uint64_t MBuffer = 0;
    std::uint32_t MCount = 0;
    std::uint32_t MPadding = 0;
};

} // namespace

TBytes THuffman::Compress(const std::uint8_t* Data, std::int32_t Length, std::int32_t& ResultSize,
                          Progress::TProgress* Progress)
{
    ResultSize = 0;
    if (Length < 1)
        return nullptr;
    PALVORO_ASSERT(Data != nullptr);

    // The coding pass drives 86 percent of the level, the counting pass the 14 reserved for it.
    std::uint32_t level = 0;
    if (Progress) {
        level = Progress->BeginPart(static_cast<std::uint32_t>(Length), 86);
        Progress->SetSubProgress(14);
    }
    // Only the level opened here is closed: a caller's own levels stay open.
    auto closeLevel = [&] {
        if (Progress && Progress->GetLevel() >= level)
            Progress->End(level);
    };
    try {
        TFrequencies counts;
        CountBytes(Data, Length, counts, Progress);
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
        TBitEncoder encoder(codes, out, block.get() + layout.BlockSize);
        StepThroughBytes(Progress, Length,
                         [&](std::int32_t Begin, std::int32_t End) { encoder.Add(Data, Begin, End); });
        encoder.Finish();
        closeLevel();
        ResultSize = layout.BlockSize;
        return block;
    } catch (...) {
        closeLevel();
        throw;
    }
}

std::int32_t THuffman::GetCompressedSize(const std::uint8_t* Data, std::int32_t Length,
                                         Progress::TProgress* Progress)
{
    if (Length < 1)
        return 0;
    PALVORO_ASSERT(Data != nullptr);
    TFrequencies counts;
    CountBytes(Data, Length, counts, Progress);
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
    Progress::TProgress progress;
    return CompressString(Compressor, Text, ResultSize, &progress);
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
    Progress::TProgress progress;
    return DecompressString(Compressor, Compressed, &progress);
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
