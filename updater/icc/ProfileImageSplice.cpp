// Tag data splicing: a tag changes its length while every other tag keeps
// its data, and the data block is laid out again around it.
#include <algorithm>
#include <cstring>
#include <limits>

#include "common/TryAlloc.h"
#include "updater/icc/ProfileImage.h"

namespace tvx {

namespace {

constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();
constexpr std::uint64_t kMaxOffset = std::numeric_limits<std::uint32_t>::max();

std::uint64_t Pad4(std::uint64_t length) { return (length + 3) & ~std::uint64_t{3}; }

std::size_t IndexOf(const ProfileImage& image, std::uint32_t signature)
{
    for (std::size_t i = 0; i < image.tags.size(); ++i)
        if (image.tags[i].signature == signature) return i;
    return kNone;
}

bool InBlock(const ProfileImage& image, const TagEntry& tag)
{
    return tag.offset >= image.dataBase && std::uint64_t{tag.offset} - image.dataBase + tag.size <= image.data.size();
}

// How far the tags behind `tag` move when it takes `newLength` bytes. Moving
// by the padded difference keeps them 4-byte aligned; it is only safe when
// no later tag starts inside the tag's padded span, otherwise the raw
// difference keeps such a tag from being overlapped.
std::int64_t ShiftFor(const ProfileImage& image, const TagEntry& tag, std::uint32_t newLength)
{
    const std::uint64_t paddedEnd = tag.offset + Pad4(tag.size);
    for (const TagEntry& other : image.tags)
        if (other.offset > tag.offset && other.offset < paddedEnd)
            return std::int64_t{newLength} - std::int64_t{tag.size};
    return static_cast<std::int64_t>(Pad4(newLength)) - static_cast<std::int64_t>(Pad4(tag.size));
}

// The tag at `offset` of `length` bytes takes `newLength`, and so do its
// exact twins: they are one block, and a twin left at the old length would
// reach into whatever comes to stand behind the new one.
void SetLength(std::vector<TagEntry>& tags, std::uint32_t offset, std::uint32_t length, std::uint32_t newLength)
{
    for (TagEntry& tag : tags)
        if (tag.offset == offset && tag.size == length) tag.size = newLength;
}

// Zeroes the bytes of [from, to) (block positions) that no tag other than
// `skip` owns, so bytes shared with another tag survive.
void ZeroUnowned(ProfileImage& image, std::uint64_t from, std::uint64_t to, std::size_t skip)
{
    std::vector<std::pair<std::uint64_t, std::uint64_t>> owned;
    for (std::size_t i = 0; i < image.tags.size(); ++i) {
        const TagEntry& tag = image.tags[i];
        if (i == skip || !InBlock(image, tag)) continue;
        const std::uint64_t begin = std::max<std::uint64_t>(tag.offset - image.dataBase, from);
        const std::uint64_t end = std::min<std::uint64_t>(tag.offset - image.dataBase + tag.size, to);
        if (begin < end) owned.emplace_back(begin, end);
    }
    std::sort(owned.begin(), owned.end());
    std::uint64_t next = from;
    for (const auto& [begin, end] : owned) {
        if (begin > next) std::fill(image.data.begin() + next, image.data.begin() + begin, 0);
        next = std::max(next, end);
    }
    if (to > next) std::fill(image.data.begin() + next, image.data.begin() + to, 0);
}

// The tag at `index` takes `newLength` bytes where it stands and no other
// tag moves: the block is changed in place, without a copy of it.
int ResizeInPlace(ProfileImage& image, std::size_t index, std::uint32_t newLength, const std::uint8_t* source)
{
    TagEntry& tag = image.tags[index];
    const std::uint64_t start = tag.offset - image.dataBase;
    const std::uint32_t oldLength = tag.size;
    if (start + newLength > image.data.size() && !TryResize(image.data, start + newLength)) return kImageNoMemory;
    if (source != nullptr && newLength > 0) std::memmove(image.data.data() + start, source, newLength);
    SetLength(image.tags, tag.offset, oldLength, newLength);
    if (source == nullptr && newLength > oldLength) ZeroUnowned(image, start + oldLength, start + newLength, index);
    if (newLength < oldLength) ZeroUnowned(image, start + newLength, start + oldLength, index);
    // A shrunk last tag leaves bytes behind every tag: they are not part of the profile.
    std::uint64_t end = 0;
    for (const TagEntry& other : image.tags) end = std::max(end, std::uint64_t{other.offset} + other.size);
    if (end - image.dataBase < image.data.size()) image.data.resize(end - image.dataBase);
    return kImageOk;
}

// Gives the image the table `tags` and a new data block in which each
// tag's old data stands at its new offset and bytes of no tag are zero.
// The tag at `changed` gets `sourceLength` bytes of `source` instead; it is
// written last so it wins over tags sharing its old place.
int Rebuild(ProfileImage& image, const std::vector<TagEntry>& tags, std::size_t changed, const std::uint8_t* source,
            std::size_t sourceLength)
{
    std::uint64_t end = image.dataBase;
    for (const TagEntry& tag : tags) end = std::max(end, std::uint64_t{tag.offset} + tag.size);
    if (end > kMaxOffset) return kImageFailed;
    std::vector<std::uint8_t> block;
    if (!TryResize(block, static_cast<std::size_t>(end - image.dataBase))) return kImageNoMemory;
    for (std::size_t i = 0; i < tags.size(); ++i) {
        const TagEntry& old = image.tags[i];
        if (i == changed || old.size == 0 || !InBlock(image, old)) continue;
        std::memcpy(block.data() + (tags[i].offset - image.dataBase), image.data.data() + (old.offset - image.dataBase),
                    std::min(old.size, tags[i].size));
    }
    if (changed != kNone && sourceLength > 0)
        std::memcpy(block.data() + (tags[changed].offset - image.dataBase), source, sourceLength);
    image.tags = tags;
    image.data = std::move(block);
    return kImageOk;
}

// ReplaceTagData (source given, later tags move both ways) and ResizeTag
// (source null, later tags move only to make room).
int Splice(ProfileImage& image, std::uint32_t signature, std::uint32_t newLength, const std::uint8_t* source)
{
    const std::size_t index = IndexOf(image, signature);
    if (index == kNone || !InBlock(image, image.tags[index])) return kImageFailed;
    const TagEntry tag = image.tags[index];
    if (tag.offset + std::uint64_t{newLength} > kMaxOffset) return kImageFailed;
    const std::int64_t shift = ShiftFor(image, tag, newLength);
    const bool moveLater = shift > 0 || (source != nullptr && shift < 0);
    const std::uint8_t* block = image.data.data();
    const bool aliased = source != nullptr && source >= block && source < block + image.data.size();
    if (!moveLater && !aliased) return ResizeInPlace(image, index, newLength, source);

    std::vector<TagEntry> tags;
    if (!TryResize(tags, image.tags.size())) return kImageNoMemory;
    for (std::size_t i = 0; i < tags.size(); ++i) {
        tags[i] = image.tags[i];
        if (!moveLater || tags[i].offset <= tag.offset) continue;
        const std::int64_t moved = std::int64_t{tags[i].offset} + shift;
        if (moved < std::int64_t{image.dataBase} || moved > std::int64_t{kMaxOffset}) return kImageFailed;
        tags[i].offset = static_cast<std::uint32_t>(moved);
    }
    SetLength(tags, tag.offset, tag.size, newLength);
    if (source != nullptr) return Rebuild(image, tags, index, source, newLength);
    // Resizing keeps the tag's first bytes; a grown part stays zero.
    const std::uint8_t* kept = image.data.data() + (tag.offset - image.dataBase);
    return Rebuild(image, tags, index, kept, std::min(tag.size, newLength));
}

}  // namespace

int ReplaceTagData(ProfileImage& image, std::uint32_t signature, std::uint32_t newLength, const std::uint8_t* source)
{
    static const std::uint8_t kNothing = 0;
    if (source == nullptr && newLength > 0) return kImageFailed;
    return Splice(image, signature, newLength, source != nullptr ? source : &kNothing);
}

int ResizeTag(ProfileImage& image, std::uint32_t signature, std::uint32_t newLength)
{
    return Splice(image, signature, newLength, nullptr);
}

int ClearFreeBytes(ProfileImage& image)
{
    ZeroUnowned(image, 0, image.data.size(), kNone);
    return kImageOk;
}

namespace {

using Span = std::pair<std::uint32_t, std::uint32_t>;  // offset, size

// The distinct data blocks of the tags that hold data, by offset then size;
// exact twins give one block. False when a tag lies outside the data block.
bool DistinctSpans(const ProfileImage& image, std::vector<Span>& spans)
{
    for (const TagEntry& tag : image.tags) {
        if (!InBlock(image, tag)) return false;
        if (tag.size > 0) spans.emplace_back(tag.offset, tag.size);
    }
    std::sort(spans.begin(), spans.end());
    spans.erase(std::unique(spans.begin(), spans.end()), spans.end());
    return true;
}

// Copies the block `span` behind the data, 4-byte aligned, and points every
// tag of that block there.
int MoveSpanToEnd(ProfileImage& image, const Span& span)
{
    const std::uint64_t target = Pad4(std::uint64_t{image.dataBase} + image.data.size());
    if (target + span.second > kMaxOffset) return kImageFailed;
    if (!TryResize(image.data, static_cast<std::size_t>(target + span.second - image.dataBase))) return kImageNoMemory;
    std::memcpy(image.data.data() + (target - image.dataBase), image.data.data() + (span.first - image.dataBase),
                span.second);
    for (TagEntry& tag : image.tags)
        if (tag.offset == span.first && tag.size == span.second) tag.offset = static_cast<std::uint32_t>(target);
    return kImageOk;
}

}  // namespace

int SeparateOverlappingTags(ProfileImage& image)
{
    std::vector<Span> spans;
    if (!DistinctSpans(image, spans)) return kImageFailed;
    // One sweep by offset: the blocks kept so far do not overlap, and the
    // last of them reaches furthest, so a block can only meet that one.
    std::vector<Span> moving;
    const Span* last = nullptr;
    for (const Span& span : spans) {
        if (last == nullptr || span.first >= std::uint64_t{last->first} + last->second) {
            last = &span;
        } else if (span.second <= last->second) {
            moving.push_back(span);
        } else {
            moving.push_back(*last);
            last = &span;
        }
    }
    for (const Span& span : moving) {
        const int moved = MoveSpanToEnd(image, span);
        if (moved != kImageOk) return moved;
    }
    return kImageOk;
}

int CheckTagLayout(const ProfileImage& image)
{
    std::vector<Span> spans;
    if (!DistinctSpans(image, spans)) return kImageFailed;
    std::uint64_t reached = 0;
    for (const Span& span : spans) {
        if (span.first < reached) return kImageFailed;
        reached = std::uint64_t{span.first} + span.second;
    }
    return kImageOk;
}

}  // namespace tvx
