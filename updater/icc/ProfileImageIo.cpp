// Reading and writing profile images, tag lookup and tag byte access.
#include <algorithm>
#include <cstring>
#include <limits>

#include "common/TryAlloc.h"
#include "updater/icc/ProfileImage.h"

namespace tvx {

namespace {

constexpr std::uint32_t kTableStart = kHeaderSize + 4;
constexpr std::uint64_t kMaxProfileSize = std::numeric_limits<std::uint32_t>::max();
// Reading grows the buffer by at most this much ahead of the bytes the
// file really holds, so a hostile size field cannot make us allocate more
// than the file is long.
constexpr std::size_t kReadChunk = 1 << 16;

bool IsDeviceClass(std::uint32_t deviceClass)
{
    static constexpr std::uint32_t kClasses[] = {Signature("scnr"), Signature("mntr"), Signature("prtr"),
                                                 Signature("link"), Signature("spac"), Signature("abst"),
                                                 Signature("nmcl")};
    return std::find(std::begin(kClasses), std::end(kClasses), deviceClass) != std::end(kClasses);
}

void DecodeHeader(const std::uint8_t* in, ProfileHeader& header)
{
    header.profileSize = GetU32(in + 0);
    header.cmmType = GetU32(in + 4);
    header.version = GetU32(in + 8);
    header.deviceClass = GetU32(in + 12);
    header.colorSpace = GetU32(in + 16);
    header.pcs = GetU32(in + 20);
    for (int i = 0; i < 6; ++i) header.dateTime[i] = GetU16(in + 24 + 2 * i);
    header.fileSignature = GetU32(in + 36);
    header.platform = GetU32(in + 40);
    header.flags = GetU32(in + 44);
    header.manufacturer = GetU32(in + 48);
    header.model = GetU32(in + 52);
    header.attributes = std::uint64_t{GetU32(in + 56)} << 32 | GetU32(in + 60);
    header.renderingIntent = GetU32(in + 64);
    for (int i = 0; i < 3; ++i) header.illuminant[i] = static_cast<std::int32_t>(GetU32(in + 68 + 4 * i));
}

// Bytes 80 to 127 (creator, reserved) stay zero: the caller hands in a
// zeroed header area.
void EncodeHeader(const ProfileHeader& header, std::uint32_t profileSize, std::uint8_t* out)
{
    PutU32(out + 0, profileSize);
    PutU32(out + 4, header.cmmType);
    PutU32(out + 8, header.version);
    PutU32(out + 12, header.deviceClass);
    PutU32(out + 16, header.colorSpace);
    PutU32(out + 20, header.pcs);
    for (int i = 0; i < 6; ++i) PutU16(out + 24 + 2 * i, header.dateTime[i]);
    PutU32(out + 36, header.fileSignature);
    PutU32(out + 40, header.platform);
    PutU32(out + 44, header.flags);
    PutU32(out + 48, header.manufacturer);
    PutU32(out + 52, header.model);
    PutU32(out + 56, static_cast<std::uint32_t>(header.attributes >> 32));
    PutU32(out + 60, static_cast<std::uint32_t>(header.attributes));
    PutU32(out + 64, header.renderingIntent);
    for (int i = 0; i < 3; ++i) PutU32(out + 68 + 4 * i, static_cast<std::uint32_t>(header.illuminant[i]));
}

// End of the last tag's data over a table of `count` entries at 132.
std::uint64_t TableDataEnd(const std::uint8_t* table, std::uint32_t count, std::uint64_t tableEnd)
{
    std::uint64_t end = tableEnd;
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint8_t* entry = table + std::size_t{i} * kTagEntrySize;
        end = std::max(end, std::uint64_t{GetU32(entry + 4)} + GetU32(entry + 8));
    }
    return end;
}

// Appends `count` bytes from `file` to `bytes`; false on a short file or
// when the memory cannot be had.
bool ReadMore(std::FILE* file, std::uint64_t count, std::vector<std::uint8_t>& bytes)
{
    while (count > 0) {
        const std::size_t chunk = static_cast<std::size_t>(std::min<std::uint64_t>(count, kReadChunk));
        const std::size_t have = bytes.size();
        if (!TryResize(bytes, have + chunk)) return false;
        if (std::fread(bytes.data() + have, 1, chunk, file) != chunk) return false;
        count -= chunk;
    }
    return true;
}

bool ReadTable(const ByteReader& file, std::uint32_t count, std::vector<TagEntry>& tags)
{
    if (!TryResize(tags, count)) return false;
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::size_t at = kTableStart + std::size_t{i} * kTagEntrySize;
        if (!file.U32(at, tags[i].signature) || !file.U32(at + 4, tags[i].offset) || !file.U32(at + 8, tags[i].size))
            return false;
    }
    return true;
}

// Decodes header and table of the profile in `file` and finds its data
// block [first, end); the data itself is left to the caller.
bool ParseProfile(const ByteReader& file, ProfileImage& read, std::uint64_t& first, std::uint64_t& end)
{
    std::uint32_t count = 0;
    if (!file.Has(0, kHeaderSize) || !file.U32(kHeaderSize, count)) return false;
    DecodeHeader(file.Data(), read.header);
    if (!IsDeviceClass(read.header.deviceClass)) return false;
    // The table must fit in the file before its entries are even counted.
    const std::uint64_t tableEnd = kTableStart + std::uint64_t{count} * kTagEntrySize;
    if (tableEnd > file.Size() || !ReadTable(file, count, read.tags)) return false;
    first = end = tableEnd;
    for (std::size_t i = 0; i < read.tags.size(); ++i) {
        const TagEntry& tag = read.tags[i];
        // Data inside the header or the table would be overwritten by the
        // writer's own header and table.
        if (tag.offset < tableEnd) return false;
        first = i == 0 ? tag.offset : std::min<std::uint64_t>(first, tag.offset);
        end = std::max(end, std::uint64_t{tag.offset} + tag.size);
    }
    read.dataBase = static_cast<std::uint32_t>(first);
    return end <= file.Size() && end <= kMaxProfileSize;
}

}  // namespace

int ReadProfileImage(const std::uint8_t* bytes, std::size_t size, ProfileImage& image)
{
    ProfileImage read;
    std::uint64_t first = 0;
    std::uint64_t end = 0;
    if (!ParseProfile(ByteReader(bytes, size), read, first, end)) return kImageFailed;
    if (!TryResize(read.data, static_cast<std::size_t>(end - first))) return kImageFailed;
    if (!read.data.empty()) std::memcpy(read.data.data(), bytes + first, read.data.size());
    image = std::move(read);
    return kImageOk;
}

int ReadProfileImage(std::FILE* file, ProfileImage& image)
{
    if (file == nullptr) return kImageFailed;
    std::vector<std::uint8_t> bytes;
    if (!ReadMore(file, kTableStart, bytes)) return kImageFailed;
    const std::uint32_t count = GetU32(bytes.data() + kHeaderSize);
    const std::uint64_t tableEnd = kTableStart + std::uint64_t{count} * kTagEntrySize;
    if (!ReadMore(file, tableEnd - kTableStart, bytes)) return kImageFailed;
    // Read up to the end of the last tag; tags are then read by their
    // offsets, wherever the data block begins.
    const std::uint64_t dataEnd = TableDataEnd(bytes.data() + kTableStart, count, tableEnd);
    if (dataEnd > kMaxProfileSize || !ReadMore(file, dataEnd - tableEnd, bytes)) return kImageFailed;
    ProfileImage read;
    std::uint64_t first = 0;
    std::uint64_t end = 0;
    if (!ParseProfile(ByteReader(bytes.data(), bytes.size()), read, first, end)) return kImageFailed;
    // The file's bytes become the data block: no second copy of a large profile.
    bytes.resize(static_cast<std::size_t>(end));
    bytes.erase(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(first));
    read.data = std::move(bytes);
    image = std::move(read);
    return kImageOk;
}

namespace {

// The length of the file the image writes; false when a tag lies outside
// the data block behind the table.
bool ProfileLength(const ProfileImage& image, std::uint64_t& length)
{
    const std::uint64_t tableEnd = kTableStart + std::uint64_t{image.tags.size()} * kTagEntrySize;
    length = tableEnd;
    for (const TagEntry& tag : image.tags) {
        if (tag.offset < image.dataBase || image.dataBase < tableEnd ||
            std::uint64_t{tag.offset} - image.dataBase + tag.size > image.data.size())
            return false;
        length = std::max(length, std::uint64_t{tag.offset} + tag.size);
    }
    return length <= kMaxProfileSize;
}

// Header, tag count and table into `out` (132 + 12 x count zeroed bytes).
void EncodePrefix(const ProfileImage& image, std::uint64_t length, std::uint8_t* out)
{
    EncodeHeader(image.header, static_cast<std::uint32_t>(length), out);
    PutU32(out + kHeaderSize, static_cast<std::uint32_t>(image.tags.size()));
    std::uint8_t* entry = out + kTableStart;
    for (const TagEntry& tag : image.tags) {
        PutU32(entry, tag.signature);
        PutU32(entry + 4, tag.offset);
        PutU32(entry + 8, tag.size);
        entry += kTagEntrySize;
    }
}

}  // namespace

int WriteProfileImage(const ProfileImage& image, std::vector<std::uint8_t>& bytes)
{
    std::uint64_t length = 0;
    std::vector<std::uint8_t> out;
    if (!ProfileLength(image, length) || !TryResize(out, static_cast<std::size_t>(length))) return kImageFailed;
    EncodePrefix(image, length, out.data());
    // Tags of no data leave an empty block, which memcpy must not be handed.
    if (!image.tags.empty() && length > image.dataBase)
        std::memcpy(out.data() + image.dataBase, image.data.data(), length - image.dataBase);
    bytes = std::move(out);
    return kImageOk;
}

int WriteProfileImage(std::FILE* file, const ProfileImage& image)
{
    std::uint64_t length = 0;
    std::vector<std::uint8_t> prefix;
    const std::size_t tableEnd = kTableStart + image.tags.size() * kTagEntrySize;
    if (file == nullptr || !ProfileLength(image, length) || !TryResize(prefix, tableEnd)) return kImageFailed;
    EncodePrefix(image, length, prefix.data());
    if (std::fwrite(prefix.data(), 1, prefix.size(), file) != prefix.size()) return kImageFailed;
    if (image.tags.empty()) return kImageOk;
    // A gap between the table and the data block is written as zeros.
    for (std::size_t gap = image.dataBase - tableEnd; gap > 0; --gap)
        if (std::fputc(0, file) == EOF) return kImageFailed;
    const std::size_t data = static_cast<std::size_t>(length - image.dataBase);
    if (data == 0) return kImageOk;  // tags of no data: an empty block
    return std::fwrite(image.data.data(), 1, data, file) == data ? kImageOk : kImageFailed;
}

const TagEntry* FindTag(const ProfileImage& image, std::uint32_t signature)
{
    for (const TagEntry& tag : image.tags)
        if (tag.signature == signature) return &tag;
    return nullptr;
}

TagEntry* FindTag(ProfileImage& image, std::uint32_t signature)
{
    return const_cast<TagEntry*>(FindTag(static_cast<const ProfileImage&>(image), signature));
}

std::size_t DataExtent(const ProfileImage& image)
{
    if (image.tags.empty()) return 0;
    std::uint64_t first = image.tags.front().offset;
    std::uint64_t end = 0;
    for (const TagEntry& tag : image.tags) {
        first = std::min<std::uint64_t>(first, tag.offset);
        end = std::max(end, std::uint64_t{tag.offset} + tag.size);
    }
    return static_cast<std::size_t>(end - first);
}

int TagView(const ProfileImage& image, std::uint32_t signature, ByteReader& view)
{
    const TagEntry* tag = FindTag(image, signature);
    if (tag == nullptr || tag->offset < image.dataBase) return kImageFailed;
    const ByteReader block(image.data.data(), image.data.size());
    return block.Sub(tag->offset - image.dataBase, tag->size, view) ? kImageOk : kImageFailed;
}

int ReadTagBytes(const ProfileImage& image, std::uint32_t signature, std::size_t position, std::size_t length,
                 std::uint8_t* destination)
{
    ByteReader tag;
    if (TagView(image, signature, tag) != kImageOk) return kImageFailed;
    return tag.Bytes(position, length, destination) ? kImageOk : kImageFailed;
}

int WriteTagBytes(ProfileImage& image, std::uint32_t signature, std::size_t position, std::size_t length,
                  const std::uint8_t* source)
{
    ByteReader tag;
    if (TagView(image, signature, tag) != kImageOk || !tag.Has(position, length)) return kImageFailed;
    if (length > 0) {
        const std::size_t at = static_cast<std::size_t>(tag.Data() - image.data.data()) + position;
        std::memmove(image.data.data() + at, source, length);
    }
    return kImageOk;
}

int CopyProfileImage(const ProfileImage& source, ProfileImage& target)
{
    ProfileImage copy;
    if (!TryResize(copy.tags, source.tags.size()) || !TryResize(copy.data, source.data.size())) return kImageNoMemory;
    copy.header = source.header;
    copy.dataBase = source.dataBase;
    std::copy(source.tags.begin(), source.tags.end(), copy.tags.begin());
    std::copy(source.data.begin(), source.data.end(), copy.data.begin());
    target = std::move(copy);
    return kImageOk;
}

}  // namespace tvx
