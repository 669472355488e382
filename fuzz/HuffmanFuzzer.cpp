// The Huffman coder's decoder on any bytes: a block either decodes or raises ECorruptDataError,
// never reading outside it. The same bytes as data go through the coder and must come back.
#include <cstdint>
#include <cstring>
#include <limits>

#include "FuzzSupport.h"
#include "core/Huffman.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Fuzzing::AbortOnInternalError();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size)
{
    if (Size > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
        return -1;
    const auto size = static_cast<std::int32_t>(Size);
    Compression::THuffman coder;
    try {
        std::int32_t length = -1;
        const Compression::TBytes decoded = coder.Decompress(Data, size, length);
        if (length < 0 || (length > 0 && !decoded))
            std::abort();
    } catch (const Compression::ECorruptDataError&) {
    }

    std::int32_t blockSize = 0;
    const Compression::TBytes block = coder.Compress(Data, size, blockSize);
    if (blockSize != coder.GetCompressedSize(Data, size))
        std::abort();
    if (size == 0)
        return 0;
    std::int32_t length = 0;
    const Compression::TBytes again = coder.Decompress(block.get(), blockSize, length);
    if (length != size || std::memcmp(again.get(), Data, Size) != 0)
        std::abort();
    return 0;
}
