// The checksum that guards a language database file.
#include <array>

#include "core/Assert.h"
#include "core/Tracker.h"
#include "fileutils/File.h"
#include "translation/LanguageDB.h"

namespace Translation {

namespace {

// Must stay a multiple of 4: a chunk that ended inside a word would have its last bytes added
// singly and change the sum.
constexpr std::int64_t ChunkSize = 2048;

} // namespace

// Adds up little-endian 32-bit words, then the one to three bytes left over, each by itself. The
// bytes 1, 2, 3, 4, 5 give 0x04030201 + 5 = 0x04030206. Building the words by shifts makes the
// result the same on any byte order.
std::uint64_t CheckSumOfBytes(std::string_view Bytes)
{
    // Read as unsigned, since a signed char of 0x80 or more would be extended with ones.
    const auto* data = reinterpret_cast<const unsigned char*>(Bytes.data());
    const std::size_t words = Bytes.size() / 4 * 4;
    std::uint64_t sum = 0;
    for (std::size_t i = 0; i < words; i += 4)
        sum += std::uint32_t(data[i]) | std::uint32_t(data[i + 1]) << 8 | std::uint32_t(data[i + 2]) << 16 |
               std::uint32_t(data[i + 3]) << 24;
    for (std::size_t i = words; i < Bytes.size(); ++i)
        sum += data[i];
    return sum;
}

std::uint64_t CalculateCheckSum(FileUtils::TFile& File, std::int32_t Offset)
{
    Tracker::TTracker trace("CalculateCheckSum", PALVORO_FILE, __LINE__);
    PALVORO_INVARIANT(Offset >= 0, "Offset must be a positive number.", "CalculateCheckSum");
    std::int64_t remaining = File.GetSize() - Offset;
    std::uint64_t sum = 0;
    // With nothing after Offset the sum is 0 and no read is made.
    if (remaining <= 0)
        return sum;

    // Whole chunks are multiples of 4 bytes, so summing chunk by chunk keeps the word grouping.
    std::int64_t position = Offset;
    std::array<char, ChunkSize> chunk;
    while (remaining >= ChunkSize) {
        File.Read(position, chunk.data(), ChunkSize);
        sum += CheckSumOfBytes(std::string_view(chunk.data(), ChunkSize));
        position += ChunkSize;
        remaining -= ChunkSize;
    }
    // The last, shorter part: of 5000 bytes, two chunks take 4096 and 904 remain here.
    if (remaining > 0) {
        File.Read(position, chunk.data(), remaining);
        sum += CheckSumOfBytes(std::string_view(chunk.data(), static_cast<std::size_t>(remaining)));
    }
    return sum;
}

} // namespace Translation
