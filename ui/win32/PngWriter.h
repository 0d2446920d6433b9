// A PNG writer without zlib: 8-bit RGB rows in stored (uncompressed)
// deflate blocks, with the CRC-32 and Adler-32 the format asks for.
// Screenshots are few and small, so their size does not matter.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ui {

// rgb holds width * height pixels, three bytes each, rows top down.
std::vector<std::uint8_t> EncodePng(int width, int height, const std::vector<std::uint8_t>& rgb);
std::uint32_t Crc32(const std::uint8_t* data, size_t size, std::uint32_t crc = 0);
std::uint32_t Adler32(const std::uint8_t* data, size_t size, std::uint32_t adler = 1);

}  // namespace ui
