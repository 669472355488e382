#pragma once
// A fixed-size byte buffer with a remembered file position: binary structures are read by loading
// a stretch of a file and picking typed fields out of it, and written field by field, then with
// one write. Every number is stored least significant byte first, whatever the host's byte order.
//
// Misuse (an offset or value out of range) is an internal error. Callers that pick fields at
// offsets taken from file content test them first with HasRange and raise their own invalid-file
// error, so that a damaged file never ends the program.
#include <cstdint>
#include <memory>
#include <string>

#include "core/CopyProtected.h"

namespace FileUtils {

class TFile;
class TDataBufferImpl;

class TDataBuffer : public TCopyProtected {
public:
    // Size bytes read from File at Position (a stretch past the end of the file fails as the
    // file's read fails).
    TDataBuffer(TFile& File, std::int64_t Position, std::int32_t Size);
    // Size zero bytes; remembered position 0.
    explicit TDataBuffer(std::int32_t Size);
    // Size zero bytes standing for Position in a file.
    TDataBuffer(std::int64_t Position, std::int32_t Size);
    ~TDataBuffer() override;

    // Keeps the first min(old, new) bytes; added bytes are 0.
    void SetSize(std::int32_t Size);
    std::int32_t GetSize() const;

    // Whether the Count bytes at Position lie inside the buffer (never an internal error).
    bool HasRange(std::int64_t Position, std::int64_t Count) const;

    void WriteBool(std::int32_t Position, bool Value);
    bool ReadBool(std::int32_t Position) const;
    void Write_uint8(std::int32_t Position, std::int64_t Value);
    std::uint8_t Read_uint8(std::int32_t Position) const;
    void Write_uint16(std::int32_t Position, std::int64_t Value);
    std::uint16_t Read_uint16(std::int32_t Position) const;
    std::uint32_t Read_uint24(std::int32_t Position) const;
    void Write_int32(std::int32_t Position, std::int64_t Value);
    std::int32_t Read_int32(std::int32_t Position) const;
    void Write_uint32(std::int32_t Position, std::int64_t Value);
    std::uint32_t Read_uint32(std::int32_t Position) const;
    std::int64_t Read_uint40(std::int32_t Position) const;
    void Write_uint48(std::int32_t Position, std::int64_t Value);
    std::int64_t Read_uint48(std::int32_t Position) const;
    std::int64_t Read_int64(std::int32_t Position) const;
    std::uint64_t Read_uint64(std::int32_t Position) const;
    void Write_float8(std::int32_t Position, double Value);
    double Read_float8(std::int32_t Position) const;

    // n bytes: the text, cut after n bytes or padded with zero bytes.
    void WriteCStr(std::int32_t Position, std::int32_t n, const std::string& Text);
    // The text before the first zero byte of the n bytes at Position.
    std::string ReadCStr(std::int32_t Position, std::int32_t n) const;
    // The same for n 16-bit units.
    std::u16string ReadWCStr(std::int32_t Position, std::int32_t n) const;

    // Each returns what the file's positioned write returns.
    bool WriteToFile(TFile& File) const;
    bool WriteToFile(TFile& File, std::int64_t Position) const;
    bool WriteToFile(TFile& File, std::int64_t Position, std::int64_t Size) const;

private:
    std::unique_ptr<TDataBufferImpl> MImpl;
};

} // namespace FileUtils
