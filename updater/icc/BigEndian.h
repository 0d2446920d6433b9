// Bounds-checked big-endian access to ICC data. Every offset, size and
// count taken from a profile is checked here before it is used: a position
// is compared with the remaining size by subtraction, so no sum of two
// hostile numbers can wrap around and pass the check.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tvx {

class ByteReader {
public:
    ByteReader() = default;
    ByteReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(data ? size : 0) {}

    std::size_t Size() const { return size_; }
    const std::uint8_t* Data() const { return data_; }

    // True when `length` bytes starting at `position` lie inside the view.
    bool Has(std::size_t position, std::size_t length) const { return position <= size_ && length <= size_ - position; }

    bool U8(std::size_t position, std::uint8_t& value) const;
    bool U16(std::size_t position, std::uint16_t& value) const;
    bool U32(std::size_t position, std::uint32_t& value) const;
    bool Bytes(std::size_t position, std::size_t length, std::uint8_t* destination) const;
    // A narrower view of `length` bytes at `position`.
    bool Sub(std::size_t position, std::size_t length, ByteReader& view) const;

private:
    const std::uint8_t* data_ = nullptr;
    std::size_t size_ = 0;
};

// Unchecked encoders for buffers the caller has sized itself.
inline void PutU16(std::uint8_t* out, std::uint16_t value)
{
    out[0] = static_cast<std::uint8_t>(value >> 8);
    out[1] = static_cast<std::uint8_t>(value);
}

inline void PutU32(std::uint8_t* out, std::uint32_t value)
{
    out[0] = static_cast<std::uint8_t>(value >> 24);
    out[1] = static_cast<std::uint8_t>(value >> 16);
    out[2] = static_cast<std::uint8_t>(value >> 8);
    out[3] = static_cast<std::uint8_t>(value);
}

inline std::uint16_t GetU16(const std::uint8_t* in) { return static_cast<std::uint16_t>(in[0] << 8 | in[1]); }

inline std::uint32_t GetU32(const std::uint8_t* in)
{
    return std::uint32_t{in[0]} << 24 | std::uint32_t{in[1]} << 16 | std::uint32_t{in[2]} << 8 | in[3];
}

}  // namespace tvx
