/*
 * Checks Huffman compression from both ends: exact bytes for known inputs, round trips, and
 * damaged blocks, which must end in ECorruptDataError or in some output. The helpers Compress and
 * Decompress wrap THuffman in byte vectors with a new object per call, and DecompressOrCorrupt
 * turns the corrupt error into false while any other exception fails the test. ReferenceCodes
 * builds the code tree in a plain, slow way as a second opinion on the compressor's bits. The last
 * tests compare progress events with those of the same steps made by hand.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <list>
#include <random>
#include <string>
#include <vector>

#include "core/Huffman.h"
#include "core/Progress.h"

using Compression::ECorruptDataError;
using Compression::THuffman;
using Bytes = std::vector<std::uint8_t>;

namespace {

// Reads two digits and skips the blank after them, three characters a step. The last pair has no
// blank, hence the test of i + 1; an empty text gives no bytes.
Bytes FromHex(const std::string& Hex)
{
    Bytes bytes;
    for (std::size_t i = 0; i + 1 < Hex.size(); i += 3)
        bytes.push_back(static_cast<std::uint8_t>(std::stoi(Hex.substr(i, 2), nullptr, 16)));
    return bytes;
}

std::string ToHex(const Bytes& Data)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    for (std::uint8_t byte : Data) {
        if (!text.empty())
            text += ' ';
        text += digits[byte >> 4];
        text += digits[byte & 15];
    }
    return text;
}

Bytes FromText(const std::string& Text) { return Bytes(Text.begin(), Text.end()); }

Bytes Compress(const Bytes& Data)
{
    THuffman huffman;
    std::int32_t size = -1;
    const Compression::TBytes block =
        huffman.Compress(Data.data(), static_cast<std::int32_t>(Data.size()), size);
    // Empty input yields a null block, which becomes an empty vector here.
    if (!block)
        return Bytes();
    return Bytes(block.get(), block.get() + size);
}

Bytes Decompress(const Bytes& Block)
{
    THuffman huffman;
    std::int32_t length = -1;
    const Compression::TBytes data = huffman.Decompress(Block.data(), static_cast<std::int32_t>(Block.size()), length);
    // Even a result of no bytes is expected as a non-null pointer, with length 0.
    EXPECT_TRUE(data != nullptr);
    return Bytes(data.get(), data.get() + length);
}

// Decompress that reports a corrupt block as nullopt-like: false, and checks the error record.
bool DecompressOrCorrupt(const Bytes& Block, Bytes& Out)
{
    try {
        // Out is assigned only after Decompress has returned, so it keeps its earlier content when
        // the block is corrupt.
        Out = Decompress(Block);
        return true;
    } catch (const ECorruptDataError& error) {
        EXPECT_STREQ(error.what(), "The compressed data was corrupt.");
        return false;
    }
}

// The tree exactly as the format describes it: one list ordered by weight, each new pair placed
// behind all pairs of equal weight. Returns the code (bit string, first bit first) per value.
std::vector<std::string> ReferenceCodes(const std::vector<std::int32_t>& Counts)
{
    // Left and Right are indexes into nodes, which stay right when the vector grows; -1 marks a
    // leaf.
    struct TNode {
        std::int64_t Weight;
        int Value;
        int Left, Right;
    };
    std::vector<TNode> nodes;
    std::list<int> work;
    // Goes past all entries of equal or smaller weight, so among equals the earlier one stays in
    // front. Leaves are added in value order, which puts the lower value first in a tie.
    auto add = [&](int Node) {
        auto at = work.begin();
        while (at != work.end() && nodes[*at].Weight <= nodes[Node].Weight)
            ++at;
        work.insert(at, Node);
    };
    for (int value = 0; value < 256; ++value) {
        if (Counts[value] > 0) {
            nodes.push_back({Counts[value], value, -1, -1});
            add(static_cast<int>(nodes.size()) - 1);
        }
    }
    std::vector<std::string> codes(256);
    if (work.empty())
        return codes;
    while (work.size() > 1) {
        // The lightest node becomes the left child, bit 0, and the next one the right child, bit
        // 1. With counts of 2 for a and 1 for b, b comes first and gets 0, and a gets 1.
        const int a = work.front();
        work.pop_front();
        const int b = work.front();
        work.pop_front();
        nodes.push_back({nodes[a].Weight + nodes[b].Weight, 0, a, b});
        add(static_cast<int>(nodes.size()) - 1);
    }
    std::vector<std::pair<int, std::string>> pending{{work.front(), ""}};
    while (!pending.empty()) {
        auto [node, code] = pending.back();
        pending.pop_back();
        if (nodes[node].Left < 0) {
            // With a single value the root is a leaf and its path is empty. It still gets one bit,
            // as the compressor writes one bit for each byte of such input.
            codes[nodes[node].Value] = code.empty() ? "0" : code;
        } else {
            pending.push_back({nodes[node].Left, code + "0"});
            pending.push_back({nodes[node].Right, code + "1"});
        }
    }
    return codes;
}

// Fibonacci counts give the deepest tree for the fewest bytes: Values distinct values, the
// rarest one coded in Values-1 bits.
Bytes FibonacciData(int Values)
{
    // For five values the counts are 1, 1, 2, 3 and 5. Each merge joins the pair made before with
    // the next leaf, so the codes take 4, 4, 3, 2 and 1 bits.
    Bytes data;
    std::int64_t a = 1, b = 1;
    for (int value = 0; value < Values; ++value) {
        data.insert(data.end(), static_cast<std::size_t>(a), static_cast<std::uint8_t>(value));
        const std::int64_t next = a + b;
        a = b;
        b = next;
    }
    return data;
}

} // namespace

struct TGoldenCase {
    const char* Input;
    const char* Block;
};

TEST(Huffman, SmallInputsGiveExactBlocks)
{
    // A block holds the number of entries in two bytes, a value and a four-byte count per entry,
    // the data length in four bytes, all low byte first, and then the code bits. In aab the
    // lighter b gets code 0 and a gets 1, so the bits 1, 1, 0 fill the last byte from its low end:
    // 1 + 2 = 03. In abc the first pair is a and b, and c stays in front of it, so c is 0, a is
    // 10, b is 11, and the bits 10110 give 1 + 4 + 8 = 0D.
    const TGoldenCase cases[] = {
        {"aab", "02 00 61 02 00 00 00 62 01 00 00 00 03 00 00 00 03"},
        {"abc", "03 00 61 01 00 00 00 62 01 00 00 00 63 01 00 00 00 03 00 00 00 0D"},
        // 23 code bits: three bytes, so the block is 34 bytes.
        {"abracadabra", "05 00 61 05 00 00 00 62 02 00 00 00 63 01 00 00 00 64 01 00 00 00 "
                        "72 02 00 00 00 0B 00 00 00 76 51 3B"},
        {"aaaa", "01 00 61 04 00 00 00 04 00 00 00 00"},
    };
    THuffman huffman;
    for (const TGoldenCase& c : cases) {
        SCOPED_TRACE(c.Input);
        const Bytes input = FromText(c.Input);
        const Bytes block = Compress(input);
        EXPECT_EQ(ToHex(block), c.Block);
        EXPECT_EQ(huffman.GetCompressedSize(input.data(), static_cast<std::int32_t>(input.size())),
                  static_cast<std::int32_t>(block.size()));
        // Decoding starts from the listed bytes, not from the block just made, so an error common
        // to both directions would still show.
        EXPECT_EQ(Decompress(FromHex(c.Block)), input);
    }
}

TEST(Huffman, EmptyInputGivesNoBlock)
{
    THuffman huffman;
    // The odd start value shows that the call itself sets size to 0.
    std::int32_t size = 99;
    const std::uint8_t byte = 0;
    EXPECT_EQ(huffman.Compress(&byte, 0, size), nullptr);
    EXPECT_EQ(size, 0);
    EXPECT_EQ(huffman.GetCompressedSize(&byte, 0), 0);
    EXPECT_EQ(Compression::CompressString(huffman, "", size), nullptr);
    EXPECT_EQ(size, 0);
}

TEST(Huffman, StringHelpersKeepZeroBytes)
{
    THuffman huffman;
    // The explicit length keeps the zero bytes; a string built from the literal alone would end
    // after its first letter. The stored block needs its size for the same reason.
    const std::string text("a\0b\0\0c", 6);
    std::int32_t size = 0;
    const Compression::TBytes block = Compression::CompressString(huffman, text, size);
    ASSERT_NE(block, nullptr);
    const std::string stored(reinterpret_cast<const char*>(block.get()), static_cast<std::size_t>(size));
    EXPECT_EQ(Compression::DecompressString(huffman, stored), text);
}

TEST(Huffman, CorruptErrorNamesItsClassAndFunction)
{
    THuffman huffman;
    std::int32_t length = 0;
    const std::uint8_t one = 1;
    EXPECT_THROW(huffman.Decompress(nullptr, 0, length), ECorruptDataError);
    EXPECT_THROW(huffman.Decompress(&one, 1, length), ECorruptDataError);
    const auto& info = Exceptions::GetLastExceptionInfo();
    EXPECT_EQ(info.GetMessage(), "The compressed data was corrupt.");
    EXPECT_EQ(info.GetExceptionName(), "Compression::ECorruptDataError");
    EXPECT_EQ(info.GetFunction(), "CorruptData");
}

struct TBlockCase {
    const char* Name;
    const char* Block;
    const char* Output; // nullptr: corrupt
};

TEST(Huffman, HandBuiltBlocks)
{
    // In the value listed twice, a count of 1 for a would tie with b and swap the codes, so the
    // bits would read bba; the last count, 2, gives aab. Where the code bits end early, nine
    // values need at least nine bits and one byte holds eight. The first two rows sit on either
    // side of the length limit: 12 bytes times 8 is 96, or 60 in hex, and 61 is refused.
    const TBlockCase cases[] = {
        // Four 'a' decode from no bits, so the claimed length may reach 8 x block size (96).
        {"one value, length at the limit", "01 00 61 04 00 00 00 60 00 00 00 00",
         "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"},
        {"one value, length beyond the limit", "01 00 61 04 00 00 00 61 00 00 00 00", nullptr},
        {"negative length", "01 00 61 04 00 00 00 FF FF FF FF 00", nullptr},
        {"one value, no code bits at all", "01 00 61 04 00 00 00 04 00 00 00", "aaaa"},
        {"value listed twice keeps its last count",
         "03 00 61 01 00 00 00 62 01 00 00 00 61 02 00 00 00 03 00 00 00 03", "aab"},
        {"value with a negative count takes no part",
         "03 00 61 02 00 00 00 62 01 00 00 00 7A FF FF FF FF 03 00 00 00 03", "aab"},
        {"no values and no data", "00 00 00 00 00 00", ""},
        {"no values but data", "00 00 01 00 00 00 00", nullptr},
        {"only zero counts but data", "01 00 61 00 00 00 00 01 00 00 00 00", nullptr},
        {"cut inside an entry", "02 00 61 02 00 00 00 62 01 00", nullptr},
        {"cut before the length", "02 00 61 02 00 00 00 62 01 00 00 00 03 00", nullptr},
        {"more entries claimed than present", "FF FF 61 02 00 00 00 62 01 00 00 00 03 00 00 00 03", nullptr},
        {"code bits end early", "02 00 61 02 00 00 00 62 01 00 00 00 09 00 00 00 03", nullptr},
        {"trailing code bits are ignored", "02 00 61 02 00 00 00 62 01 00 00 00 03 00 00 00 03 FF", "aab"},
    };
    for (const TBlockCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Bytes output;
        const bool decoded = DecompressOrCorrupt(FromHex(c.Block), output);
        EXPECT_EQ(decoded, c.Output != nullptr);
        // Without the second condition an unexpected success would pass a null Output on to
        // FromText.
        if (decoded && c.Output) {
            EXPECT_EQ(output, FromText(c.Output));
        }
    }
}

TEST(Huffman, RoundTripOfRandomData)
{
    std::mt19937 random(20260117);
    // Lengths around the decoder's switch from its fast loop to its careful tail.
    const std::vector<std::size_t> lengths = {1, 2, 3, 7, 8, 9, 15, 16, 17, 63, 64, 65, 1000, 4096, 100000};
    for (int alphabet : {1, 2, 3, 17, 100, 256}) {
        for (std::size_t length : lengths) {
            for (bool skewed : {false, true}) {
                Bytes data(length);
                std::geometric_distribution<int> rare(0.3);
                std::uniform_int_distribution<int> even(0, alphabet - 1);
                // The factor 7 spreads the values over the byte range, and being odd it keeps
                // different values different: 100 becomes 700 % 256 = 188. The skewed draw favours
                // small numbers, which gives codes of very different lengths; the even one gives
                // similar lengths.
                for (auto& byte : data)
                    byte = static_cast<std::uint8_t>((skewed ? rare(random) % alphabet : even(random)) * 7 % 256);
                SCOPED_TRACE(testing::Message() << "alphabet " << alphabet << ", length " << length
                                                << (skewed ? ", skewed" : ", even"));
                const Bytes block = Compress(data);
                ASSERT_EQ(Decompress(block), data);
            }
        }
    }
}

TEST(Huffman, RoundTripOfWideRangeCounts)
{
    // Counts spread over four decades give codes well beyond one table lookup, in many subtables.
    for (unsigned seed : {1u, 2u, 3u}) {
        std::mt19937 random(seed);
        std::uniform_real_distribution<double> exponent(0.0, 9.0);
        Bytes data;
        // exp of 0 to 9 lies between 1 and about 8103, and cutting the fraction leaves at least 1,
        // so all 256 values occur.
        for (int value = 0; value < 256; ++value)
            data.insert(data.end(), static_cast<std::size_t>(std::exp(exponent(random))),
                        static_cast<std::uint8_t>(value));
        std::shuffle(data.begin(), data.end(), random);
        ASSERT_EQ(Decompress(Compress(data)), data) << "seed " << seed;
    }
}

TEST(Huffman, RoundTripOfOneRepeatedByte)
{
    for (int value : {0, 0x61, 0xFF}) {
        const Bytes data(5000, static_cast<std::uint8_t>(value));
        const Bytes block = Compress(data);
        // 6 bytes for the entry count and the length, 5 for the single entry, and 5000 one-bit
        // codes in 625 bytes.
        EXPECT_EQ(block.size(), 6u + 5u + 625u);
        EXPECT_EQ(Decompress(block), data);
    }
}

TEST(Huffman, TreeFollowsTheListOrderAndTieBreaks)
{
    // Counts drawn from few values make many ties between leaves and inner nodes.
    std::mt19937 random(7);
    for (int round = 0; round < 200; ++round) {
        std::vector<std::int32_t> counts(256, 0);
        std::uniform_int_distribution<int> pick(0, 255);
        std::uniform_int_distribution<int> weight(1, round % 2 ? 4 : 40);
        // From 2 to 61 draws. Two of them can hit the same value, so the distinct values are
        // counted again below.
        const int values = 2 + round % 60;
        for (int i = 0; i < values; ++i)
            counts[pick(random)] = weight(random);
        Bytes data;
        for (int value = 0; value < 256; ++value)
            data.insert(data.end(), static_cast<std::size_t>(counts[value]), static_cast<std::uint8_t>(value));
        std::shuffle(data.begin(), data.end(), random);

        const std::vector<std::string> codes = ReferenceCodes(counts);
        std::string bits;
        for (std::uint8_t byte : data)
            bits += codes[byte];
        // Rounded up to whole bytes, so 9 bits take 2. Bit i goes into byte i / 8 at position i %
        // 8 from the low end: bit 9 adds 2 to byte 1. Unused high bits stay 0.
        Bytes expected((bits.size() + 7) / 8, 0);
        for (std::size_t i = 0; i < bits.size(); ++i)
            if (bits[i] == '1')
                expected[i / 8] |= static_cast<std::uint8_t>(1u << (i % 8));

        const Bytes block = Compress(data);
        std::size_t distinct = 0;
        for (int value = 0; value < 256; ++value)
            distinct += counts[value] > 0;
        // Skips the two-byte entry count, five bytes per entry and the four-byte length, which
        // leaves the code bits alone.
        const Bytes codeBits(block.begin() + static_cast<std::ptrdiff_t>(6 + 5 * distinct), block.end());
        ASSERT_EQ(ToHex(codeBits), ToHex(expected)) << "round " << round;
        ASSERT_EQ(Decompress(block), data) << "round " << round;
    }
}

TEST(Huffman, LongestCodesRoundTrip)
{
    // 33 values with Fibonacci counts: the rarest value gets a code of exactly 32 bits.
    const Bytes data = FibonacciData(33);
    const Bytes block = Compress(data);
    EXPECT_EQ(Decompress(block), data);
}

TEST(Huffman, CodeBeyond32BitsIsRefused)
{
    // 34 values with Fibonacci counts would need a 33-bit code.
    const Bytes data = FibonacciData(34);
    const auto length = static_cast<std::int32_t>(data.size());
    THuffman huffman;
    Progress::TProgress progress;
    // Stands for a level the caller has open, to see that it survives when Compress throws.
    progress.Begin(10);
    for (int call = 0; call < 2; ++call) {
        SCOPED_TRACE(call == 0 ? "Compress" : "GetCompressedSize");
        try {
            std::int32_t size = 0;
            if (call == 0)
                huffman.Compress(data.data(), length, size, &progress);
            else
                huffman.GetCompressedSize(data.data(), length);
            // ADD_FAILURE does not return, so GetCompressedSize is still tried when Compress fails
            // to throw.
            ADD_FAILURE() << "no error";
        } catch (const Exceptions::EException& error) {
            EXPECT_STREQ(error.what(), "To many bits.");
            EXPECT_EQ(Exceptions::GetLastExceptionInfo().GetFunction(), "TTranslator::AddDirection");
            EXPECT_EQ(Exceptions::GetLastExceptionInfo().GetExceptionName(), "Exceptions::EException");
        }
    }
    // The level Compress opened is closed again; the caller's stays.
    EXPECT_EQ(progress.GetLevel(), 1u);
}

TEST(Huffman, DamagedCountsWithDeepTreesDecodeSafely)
{
    // Counts no compressor writes: a chain of 256 values, codes up to 255 bits long.
    Bytes block = {0x00, 0x01};
    std::int64_t a = 1, b = 1;
    for (int value = 0; value < 256; ++value) {
        const auto count = static_cast<std::uint32_t>(a);
        block.push_back(static_cast<std::uint8_t>(value));
        for (int shift = 0; shift < 32; shift += 8)
            block.push_back(static_cast<std::uint8_t>(count >> shift));
        // Capped at the largest positive 32-bit value, since an entry with a negative count takes
        // no part in the tree.
        const std::int64_t next = std::min<std::int64_t>(a + b, 0x7FFFFFFF);
        a = b;
        b = next;
    }
    // The claimed length is 64, low byte first. The fill patterns below send the decoder down
    // different branches; output and a corrupt error both pass, any other exception fails.
    block.insert(block.end(), {0x40, 0x00, 0x00, 0x00});
    Bytes output;
    for (std::uint8_t fill : {0x00, 0xFF, 0x55}) {
        Bytes withBits = block;
        withBits.insert(withBits.end(), 64, fill);
        DecompressOrCorrupt(withBits, output);
    }
}

TEST(Huffman, EveryTruncationOfABlockIsCorrupt)
{
    std::mt19937 random(11);
    // The inputs need at least two different values. A block of one value decodes without any code
    // bits, so cutting its bits off would not make it corrupt.
    std::vector<Bytes> inputs = {FromText("abracadabra"), FromText("aab"), FibonacciData(14)};
    Bytes text(3000);
    for (auto& byte : text)
        byte = static_cast<std::uint8_t>("<item name=\"x\">text</item>\n"[random() % 27]);
    inputs.push_back(text);
    for (const Bytes& input : inputs) {
        const Bytes block = Compress(input);
        for (std::size_t size = 0; size < block.size(); ++size) {
            // A copy of exactly the prefix, so that the sanitizer sees any read past its end.
            const Bytes cut(block.begin(), block.begin() + static_cast<std::ptrdiff_t>(size));
            Bytes output;
            ASSERT_FALSE(DecompressOrCorrupt(cut, output)) << "cut at " << size << " of " << block.size();
        }
    }
}

TEST(Huffman, MutatedBlocksGiveErrorOrOutput)
{
    std::mt19937 random(12345);
    Bytes text(2000);
    for (auto& byte : text)
        byte = static_cast<std::uint8_t>("<v id=\"12\" label='Age'>&amp;</v> \n"[random() % 34]);
    const std::vector<Bytes> blocks = {Compress(FromText("abracadabra")), Compress(text), Compress(FibonacciData(14))};
    int corrupt = 0, decoded = 0;
    for (const Bytes& original : blocks) {
        for (int round = 0; round < 1500; ++round) {
            Bytes block = original;
            // Two changes can hit the same byte or write the value it had, so a block may come out
            // unchanged and still decode.
            const int changes = 1 + static_cast<int>(random() % 4);
            for (int i = 0; i < changes; ++i) {
                // Mostly in the header, where damage changes the tree and the lengths.
                const std::size_t limit = random() % 2 ? std::min<std::size_t>(block.size(), 40) : block.size();
                block[random() % limit] = static_cast<std::uint8_t>(random());
            }
            if (random() % 4 == 0)
                block.resize(random() % (block.size() + 1));
            Bytes output;
            if (DecompressOrCorrupt(block, output))
                ++decoded;
            else
                ++corrupt;
        }
    }
    // Both outcomes occur, so the cases reach the decoder as well as the checks.
    EXPECT_GT(corrupt, 0);
    EXPECT_GT(decoded, 0);
}

TEST(Huffman, RandomBytesAsBlocks)
{
    std::mt19937 random(99);
    for (int round = 0; round < 3000; ++round) {
        Bytes block(random() % 64);
        for (auto& byte : block)
            byte = static_cast<std::uint8_t>(random());
        // A random entry count would mostly claim more entries than 63 bytes can hold. Odd rounds
        // set it to 0 to 3, so that decoding gets past the entries more often.
        if (block.size() >= 2 && round % 2) {
            block[0] = static_cast<std::uint8_t>(random() % 4);
            block[1] = 0;
        }
        Bytes output;
        DecompressOrCorrupt(block, output);
    }
}

namespace {

// A progress object that logs every event with the level's percentage at that moment.
class TLoggedProgress {
public:
    // The handlers get the addresses of recorders inside this object, so it has to stay where it
    // was built.
    TLoggedProgress()
    {
        Progress.OnLevelBegin.Attach(&MBegin);
        Progress.OnLevelEnd.Attach(&MEnd);
        Progress.OnProgressChanged.Attach(&MChanged);
    }

    class TRecorder : public Progress::ALevelChangedEvent {
    public:
        TRecorder(const char* Kind, std::vector<std::string>& Log) : MKind(Kind), MLog(Log) {}
        void LevelChanged(Progress::TProgress* Sender, std::uint32_t Level) override
        {
            std::string line = MKind + " " + std::to_string(Level);
            // A level above the sender's current one has no percentage to ask for, so its line
            // goes without one.
            if (Level <= Sender->GetLevel())
                line += "=" + std::to_string(Sender->GetLevelProgress(Level));
            MLog.push_back(line);
        }

    private:
        std::string MKind;
        std::vector<std::string>& MLog;
    };

    // Declared before the recorders, which keep a reference to it: members are built in this order
    // and destroyed in reverse.
    std::vector<std::string> Log;
    Progress::TProgress Progress;

private:
    TRecorder MBegin{"begin", Log}, MEnd{"end", Log}, MChanged{"changed", Log};
};

void Steps(Progress::TProgress& Progress, std::int32_t Count)
{
    for (std::int32_t i = 0; i < Count; ++i)
        Progress.Step();
}

} // namespace

TEST(Huffman, CompressReportsOneStepPerByteInBothPasses)
{
    for (std::int32_t length : {1, 3, 99, 1000, 12345}) {
        SCOPED_TRACE(length);
        Bytes data(static_cast<std::size_t>(length));
        for (std::size_t i = 0; i < data.size(); ++i)
            data[i] = static_cast<std::uint8_t>("progress"[i % 8]);

        TLoggedProgress actual;
        THuffman huffman;
        std::int32_t size = 0;
        huffman.Compress(data.data(), length, size, &actual.Progress);

        // The same passes stepped byte by byte: the coding level with 14 percent reserved for
        // the counting level inside it.
        TLoggedProgress expected;
        // Coding takes 86 percent of the outer level and counting the other 14. Counting comes
        // first, as the codes depend on the counts, so the outer level makes its own steps only
        // after the inner one has ended.
        expected.Progress.BeginPart(static_cast<std::uint32_t>(length), 86);
        expected.Progress.SetSubProgress(14);
        expected.Progress.Begin(static_cast<std::uint32_t>(length));
        Steps(expected.Progress, length);
        expected.Progress.End();
        Steps(expected.Progress, length);
        expected.Progress.EndAll();

        EXPECT_EQ(actual.Log, expected.Log);
        EXPECT_EQ(actual.Progress.GetLevel(), 0u);
    }
}

TEST(Huffman, CompressedSizeReportsTheCountingPass)
{
    const Bytes data(5000, 0x41);
    TLoggedProgress actual;
    THuffman huffman;
    EXPECT_EQ(huffman.GetCompressedSize(data.data(), 5000, &actual.Progress), 6 + 5 + 625);

    TLoggedProgress expected;
    // Only the counting pass runs for a size, so one level with a step per byte is all that is
    // expected.
    expected.Progress.Begin(5000);
    Steps(expected.Progress, 5000);
    expected.Progress.End();
    EXPECT_EQ(actual.Log, expected.Log);
}

TEST(Huffman, CompressLeavesTheCallersLevelsOpen)
{
    Progress::TProgress progress;
    progress.Begin(10);
    THuffman huffman;
    std::int32_t size = 0;
    const Bytes data = FromText("abracadabra");
    huffman.Compress(data.data(), 11, size, &progress);
    // A Compress that closed every open level, not just its own, would leave 0 here.
    EXPECT_EQ(progress.GetLevel(), 1u);
}
