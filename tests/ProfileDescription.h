// The description of a profile as a reader sees it: the ASCII part and the
// Unicode part of its "desc" tag, read straight from the file's bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tvx::test {

struct DescriptionParts {
    std::string ascii;                  // without its terminating zero
    std::vector<std::uint8_t> unicode;  // UTF-16BE, as many units as the tag counts
};

inline std::uint32_t BigEndian32(const std::vector<std::uint8_t>& bytes, std::size_t at)
{
    if (at + 4 > bytes.size()) return 0;
    return std::uint32_t(bytes[at]) << 24 | std::uint32_t(bytes[at + 1]) << 16 | std::uint32_t(bytes[at + 2]) << 8 |
           bytes[at + 3];
}

// False when the profile has no readable "desc" tag of textDescriptionType.
inline bool ReadDescription(const std::vector<std::uint8_t>& profile, DescriptionParts& parts)
{
    const std::uint32_t tags = BigEndian32(profile, 128);
    for (std::uint32_t t = 0; t < tags && t < 100; ++t) {
        const std::size_t entry = 132 + 12 * std::size_t(t);
        if (BigEndian32(profile, entry) != 0x64657363) continue;  // "desc"
        const std::size_t offset = BigEndian32(profile, entry + 4);
        const std::size_t size = BigEndian32(profile, entry + 8);
        if (offset + size > profile.size() || size < 12 || BigEndian32(profile, offset) != 0x64657363) return false;
        const std::size_t asciiCount = BigEndian32(profile, offset + 8);
        const std::size_t unicodeAt = offset + 12 + asciiCount;
        const std::size_t unicodeCount = BigEndian32(profile, unicodeAt + 4);
        if (asciiCount == 0 || unicodeAt + 8 + 2 * unicodeCount > offset + size) return false;
        parts.ascii.assign(profile.begin() + long(offset + 12), profile.begin() + long(offset + 11 + asciiCount));
        parts.unicode.assign(profile.begin() + long(unicodeAt + 8),
                             profile.begin() + long(unicodeAt + 8 + 2 * unicodeCount));
        return true;
    }
    return false;
}

// `text` (UTF-8) as UTF-16BE, for characters of the Basic Multilingual Plane.
inline std::vector<std::uint8_t> Utf16Be(const std::string& text)
{
    std::vector<std::uint8_t> out;
    for (std::size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        const int length = byte < 0x80 ? 1 : byte < 0xE0 ? 2 : 3;
        unsigned unit = length == 1 ? byte : length == 2 ? byte & 0x1F : byte & 0x0F;
        for (int k = 1; k < length && i + k < text.size(); ++k) unit = unit << 6 | (text[i + k] & 0x3F);
        out.push_back(std::uint8_t(unit >> 8));
        out.push_back(std::uint8_t(unit & 0xFF));
        i += length;
    }
    return out;
}

}  // namespace tvx::test
