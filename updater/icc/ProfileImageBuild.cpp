// Building a profile image from scratch: header and appended tags.
#include <algorithm>
#include <cstring>
#include <limits>

#include "common/TryAlloc.h"
#include "updater/icc/ProfileImage.h"

namespace tvx {

namespace {

constexpr std::uint64_t kMaxOffset = std::numeric_limits<std::uint32_t>::max();

std::uint64_t Pad4(std::uint64_t length) { return (length + 3) & ~std::uint64_t{3}; }

// One more table entry pushes the data block 12 bytes back unless a gap
// behind the table already leaves room. Returns the new data base.
std::uint64_t DataBaseAfterGrowth(const ProfileImage& image)
{
    const std::uint64_t tableEnd = kHeaderSize + 4 + (image.tags.size() + 1) * std::uint64_t{kTagEntrySize};
    if (image.tags.empty()) return tableEnd;
    return std::max<std::uint64_t>(image.dataBase, tableEnd);
}

// Adds `entry` (its offset already relative to the profile as laid out
// with the data base `newBase`) and moves the existing tags with the block.
int AppendEntry(ProfileImage& image, const TagEntry& entry, std::uint64_t newBase)
{
    const std::uint64_t shift = image.tags.empty() ? 0 : newBase - image.dataBase;
    std::vector<TagEntry> tags;
    if (!TryResize(tags, image.tags.size() + 1)) return kImageNoMemory;
    std::copy(image.tags.begin(), image.tags.end(), tags.begin());
    for (TagEntry& tag : tags) tag.offset = static_cast<std::uint32_t>(tag.offset + shift);
    tags.back() = entry;
    image.tags = std::move(tags);
    image.dataBase = static_cast<std::uint32_t>(newBase);
    return kImageOk;
}

}  // namespace

ProfileHeader MakeProfileHeader(std::uint32_t deviceClass, std::uint32_t colorSpace, std::uint32_t pcs,
                                std::uint32_t renderingIntent)
{
    ProfileHeader header;
    header.version = 0x02100000;
    header.deviceClass = deviceClass;
    header.colorSpace = colorSpace;
    header.pcs = pcs;
    header.fileSignature = Signature("acsp");
    header.renderingIntent = renderingIntent;
    // The D50 illuminant as ICC version 2 profiles record it.
    header.illuminant[0] = 0x0000F6D6;
    header.illuminant[1] = 0x00010000;
    header.illuminant[2] = 0x0000D32D;
    return header;
}

ProfileImage NewProfileImage(const ProfileHeader& header)
{
    ProfileImage image;
    image.header = header;
    return image;
}

int AddTag(ProfileImage& image, std::uint32_t signature, const std::uint8_t* data, std::size_t length)
{
    const std::uint64_t newBase = DataBaseAfterGrowth(image);
    // Position within the block: behind the last data, 4-byte aligned.
    const std::uint64_t start = image.tags.empty() ? 0 : Pad4(image.data.size());
    if (newBase + start + length > kMaxOffset || (length > 0 && data == nullptr)) return kImageFailed;
    std::vector<std::uint8_t> block;
    if (!TryResize(block, static_cast<std::size_t>(start + length))) return kImageNoMemory;
    if (!image.tags.empty()) std::copy(image.data.begin(), image.data.end(), block.begin());
    if (length > 0) std::memcpy(block.data() + start, data, length);
    const TagEntry entry{signature, static_cast<std::uint32_t>(newBase + start), static_cast<std::uint32_t>(length)};
    const int result = AppendEntry(image, entry, newBase);
    if (result == kImageOk) image.data = std::move(block);
    return result;
}

int AddSharedTag(ProfileImage& image, std::uint32_t signature, std::uint32_t sharedSignature)
{
    const TagEntry* shared = FindTag(image, sharedSignature);
    if (shared == nullptr) return kImageFailed;
    const std::uint64_t newBase = DataBaseAfterGrowth(image);
    if (image.data.size() + newBase > kMaxOffset) return kImageFailed;
    const std::uint64_t offset = shared->offset + (newBase - image.dataBase);
    return AppendEntry(image, TagEntry{signature, static_cast<std::uint32_t>(offset), shared->size}, newBase);
}

int RemoveTags(ProfileImage& image, const std::vector<std::uint32_t>& signatures)
{
    const auto removed = [&](const TagEntry& tag) {
        return std::find(signatures.begin(), signatures.end(), tag.signature) != signatures.end();
    };
    if (std::none_of(image.tags.begin(), image.tags.end(), removed)) return kImageOk;
    // Laid out again from the header on, so no gap is left where they stood.
    ProfileImage kept = NewProfileImage(image.header);
    for (std::size_t i = 0; i < image.tags.size(); ++i) {
        const TagEntry& tag = image.tags[i];
        if (removed(tag)) continue;
        const TagEntry* twin = nullptr;
        for (std::size_t j = 0; j < i && twin == nullptr; ++j) {
            const TagEntry& earlier = image.tags[j];
            if (!removed(earlier) && earlier.offset == tag.offset && earlier.size == tag.size) twin = &earlier;
        }
        int result = kImageOk;
        if (twin != nullptr) {
            result = AddSharedTag(kept, tag.signature, twin->signature);
        } else {
            ByteReader view;
            if (TagView(image, tag.signature, view) != kImageOk) return kImageFailed;
            result = AddTag(kept, tag.signature, view.Data(), view.Size());
        }
        if (result != kImageOk) return result;
    }
    image = std::move(kept);
    return kImageOk;
}

}  // namespace tvx
