#pragma once
// The block compressor: a static order-0 Huffman code over bytes. A block stores the count of
// every byte value in front of the code bits, and the decoder rebuilds the encoder's tree from
// those counts, so the tree construction (merge order and tie-breaks) is part of the format.
#include <cstdint>
#include <memory>
#include <string>

#include "core/Exceptions.h"

namespace Progress {
class TProgress;
}

namespace Compression {

// Raised for every block that cannot be decoded.
PALVORO_DECLARE_EXCEPTION(ECorruptDataError);

// A compressed block as a new byte array; the caller owns it.
using TBytes = std::unique_ptr<std::uint8_t[]>;

class ACompressor {
public:
    virtual ~ACompressor() = default;

    // A Length below 1 gives ResultSize 0 and a null array. The progress object may be null;
    // otherwise Compress opens one level of Length steps on it (the counting pass in a level
    // inside, 14 percent of it) and closes that level again, leaving the caller's levels open.
    virtual TBytes Compress(const std::uint8_t* Data, std::int32_t Length, std::int32_t& ResultSize,
                            Progress::TProgress* Progress = nullptr) = 0;
    // The size Compress would produce, without building the block; the counting pass is one
    // level of Length steps on the progress object, if any.
    virtual std::int32_t GetCompressedSize(const std::uint8_t* Data, std::int32_t Length,
                                           Progress::TProgress* Progress = nullptr) = 0;
    // Raises ECorruptDataError for any block that does not decode; never reads past BlockSize.
    // The progress object is not used.
    virtual TBytes Decompress(const std::uint8_t* Block, std::int32_t BlockSize, std::int32_t& ResultLength,
                              Progress::TProgress* Progress = nullptr) = 0;
};

// Holds no state: one object may serve any number of calls.
class THuffman : public ACompressor {
public:
    TBytes Compress(const std::uint8_t* Data, std::int32_t Length, std::int32_t& ResultSize,
                    Progress::TProgress* Progress = nullptr) override;
    std::int32_t GetCompressedSize(const std::uint8_t* Data, std::int32_t Length,
                                   Progress::TProgress* Progress = nullptr) override;
    TBytes Decompress(const std::uint8_t* Block, std::int32_t BlockSize, std::int32_t& ResultLength,
                      Progress::TProgress* Progress = nullptr) override;
};

// The bytes of Text compressed; an empty text gives a null array and ResultSize 0. Without a
// progress object, one is made for the call.
TBytes CompressString(ACompressor& Compressor, const std::string& Text, std::int32_t& ResultSize);
TBytes CompressString(ACompressor& Compressor, const std::string& Text, std::int32_t& ResultSize,
                      Progress::TProgress* Progress);

// The decoded bytes of a block held in a string, zero bytes included.
std::string DecompressString(ACompressor& Compressor, const std::string& Compressed);
std::string DecompressString(ACompressor& Compressor, const std::string& Compressed,
                             Progress::TProgress* Progress);

} // namespace Compression
