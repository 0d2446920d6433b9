// An ICC profile held in memory: decoded header, tag table and data block.
// Profiles are never edited in place: they are read whole into an image,
// changed there and written out in one pass.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "updater/icc/BigEndian.h"

namespace tvx {

// Results of the image operations: 0 success, 1 failure. The operations
// that allocate return kImageNoMemory instead of 1 when only memory was
// missing, so the rewriter can tell "no memory" from "bad profile".
inline constexpr int kImageOk = 0;
inline constexpr int kImageFailed = 1;
inline constexpr int kImageNoMemory = 2;

inline constexpr std::uint32_t kHeaderSize = 128;
inline constexpr std::uint32_t kTagEntrySize = 12;

// Four characters as the big-endian number ICC stores for them.
constexpr std::uint32_t Signature(const char (&text)[5])
{
    return std::uint32_t(std::uint8_t(text[0])) << 24 | std::uint32_t(std::uint8_t(text[1])) << 16 |
           std::uint32_t(std::uint8_t(text[2])) << 8 | std::uint32_t(std::uint8_t(text[3]));
}

struct ProfileHeader {
    std::uint32_t profileSize = 0;
    std::uint32_t cmmType = 0;
    std::uint32_t version = 0;
    std::uint32_t deviceClass = 0;
    std::uint32_t colorSpace = 0;
    std::uint32_t pcs = 0;
    std::uint16_t dateTime[6] = {};   // year, month, day, hours, minutes, seconds
    std::uint32_t fileSignature = 0;  // "acsp"
    std::uint32_t platform = 0;
    std::uint32_t flags = 0;
    std::uint32_t manufacturer = 0;
    std::uint32_t model = 0;
    std::uint64_t attributes = 0;
    std::uint32_t renderingIntent = 0;
    std::int32_t illuminant[3] = {};  // s15Fixed16 X, Y, Z
};

struct TagEntry {
    std::uint32_t signature = 0;
    std::uint32_t offset = 0;  // from the start of the profile
    std::uint32_t size = 0;    // exact length of the tag's data, without padding
};

struct ProfileImage {
    ProfileHeader header;
    std::vector<TagEntry> tags;  // in file order
    // File position of data[0]: the smallest tag offset. Usually directly
    // behind the tag table; when a profile leaves a gap there, the tags keep
    // their offsets and the gap is written as zeros.
    std::uint32_t dataBase = kHeaderSize + 4;
    std::vector<std::uint8_t> data;  // DataExtent bytes
};

// Reading: the header, the tag count, the table and every byte up to the
// end of the last tag's data. Fails (1) on a short file, a device class
// that is none of the seven ICC classes, a tag that starts inside the
// header or the table, or a block that cannot be allocated.
int ReadProfileImage(std::FILE* file, ProfileImage& image);
int ReadProfileImage(const std::uint8_t* bytes, std::size_t size, ProfileImage& image);

// Writing: header (profile size = bytes written, bytes 80-127 zero), tag
// count, table, then the data block. 0 or 1.
int WriteProfileImage(std::FILE* file, const ProfileImage& image);
int WriteProfileImage(const ProfileImage& image, std::vector<std::uint8_t>& bytes);

// A profile that lists a signature twice is looked up by its first entry.
const TagEntry* FindTag(const ProfileImage& image, std::uint32_t signature);
TagEntry* FindTag(ProfileImage& image, std::uint32_t signature);

// Largest offset + size minus smallest offset over all tags (0 without tags).
std::size_t DataExtent(const ProfileImage& image);

// A checked view of a tag's data; 1 when the tag is absent.
int TagView(const ProfileImage& image, std::uint32_t signature, ByteReader& view);

// Copy bytes out of / into a tag's data; 1 when the tag is absent or the
// range runs past the tag's size (nothing is copied then).
int ReadTagBytes(const ProfileImage& image, std::uint32_t signature, std::size_t position, std::size_t length,
                 std::uint8_t* destination);
int WriteTagBytes(ProfileImage& image, std::uint32_t signature, std::size_t position, std::size_t length,
                  const std::uint8_t* source);

// Tag data splicing. With o the tag's offset and L_old, L_new its old and
// new lengths, later tags (offset > o) move by
//   d = pad4(L_new) - pad4(L_old)  when every later tag starts at or behind
//                                  o + pad4(L_old) (a well-formed profile),
//   d = L_new - L_old              otherwise, so that tags never overlap.
// The padded shift keeps every tag 4-byte aligned. The tag's recorded size
// becomes exactly L_new, and so does that of every exact twin (same offset
// and size): the twins are one block. Bytes that belong to no tag are zero
// afterwards.
// ReplaceTagData moves later tags by d in both directions and puts `source`
// at o; ResizeTag moves them only when d > 0, keeps the tag's first bytes
// and zero-fills a grown part. 0, 1 (absent tag, offsets out of range) or
// kImageNoMemory.
int ReplaceTagData(ProfileImage& image, std::uint32_t signature, std::uint32_t newLength, const std::uint8_t* source);
int ResizeTag(ProfileImage& image, std::uint32_t signature, std::uint32_t newLength);

// Zeroes every byte of the data block that belongs to no tag (bytes left
// behind when tags sharing a block were pointed elsewhere). 0 or kImageNoMemory.
int ClearFreeBytes(ProfileImage& image);

// Tags whose data overlap without being exact twins (same offset and size)
// cannot be changed one at a time: a change to one would corrupt the other.
// Of two such tags the smaller one, with its twins, gets a copy of its data
// behind the block, 4-byte aligned; afterwards any two tags are disjoint or
// exact twins and every tag keeps its content. An image without such tags
// is left as it is. 0, 1 (a tag outside the block, or the profile would
// pass 4 GB) or kImageNoMemory.
int SeparateOverlappingTags(ProfileImage& image);
// 0 when every tag lies inside the data block and no two tags overlap
// unless they are exact twins; 1 otherwise.
int CheckTagLayout(const ProfileImage& image);

// The image's copy: 0, or kImageNoMemory (the target is then unchanged).
int CopyProfileImage(const ProfileImage& source, ProfileImage& target);

// Building a profile from scratch (profile generators, tests).
// A version 2.1 header with the D50 illuminant and the given class,
// colour space, PCS and rendering intent.
ProfileHeader MakeProfileHeader(std::uint32_t deviceClass, std::uint32_t colorSpace, std::uint32_t pcs,
                                std::uint32_t renderingIntent);
// An image with that header and no tags.
ProfileImage NewProfileImage(const ProfileHeader& header);
// Appends a tag whose data is placed 4-byte aligned behind the last data;
// the table grows by one entry and existing data shifts behind it. 0, 1
// (the profile would pass 4 GB) or kImageNoMemory.
int AddTag(ProfileImage& image, std::uint32_t signature, const std::uint8_t* data, std::size_t length);
// Appends a tag that shares the data block of the tag `sharedSignature`
// (same offset and size). 1 when that tag is absent.
int AddSharedTag(ProfileImage& image, std::uint32_t signature, std::uint32_t sharedSignature);
// Takes the tags of the given signatures out of the image; the others keep
// their order, data and sharing, laid out again behind the smaller table.
// Tags that overlap without being twins come out as copies of their own.
// 0, 1 or kImageNoMemory; the image is unchanged unless 0.
int RemoveTags(ProfileImage& image, const std::vector<std::uint32_t>& signatures);

}  // namespace tvx
