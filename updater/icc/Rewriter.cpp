#include "updater/icc/Rewriter.h"

#include <algorithm>
#include <iterator>
#include <optional>

#include "common/TryAlloc.h"
#include "updater/icc/IccTags.h"
#include "updater/icc/PressTags.h"
#include "updater/icc/SeparationRebuild.h"

namespace tvx {

namespace {

// The tags visited after the description, in this order.
constexpr std::uint32_t kTagList[] = {Signature("B2A0"), Signature("B2A1"), Signature("B2A2"), Signature("A2B0"),
                                      Signature("A2B1"), Signature("A2B2"), Signature("wtpt")};

// What is done to the tags of the list.
enum class Treatment {
    Standard,   // the update as the chart kind asks for it
    Stage1,     // only the A2B input tables, through the set 0 curves
    PreciseEnd  // every A2B grid corrected, separation tables left to be solved again
};

struct RewriteInputs {
    Treatment treatment;
    CurveView curveBuffer;
    std::optional<GridView> gridBuffer;  // none for stage 1, which corrects no grid
    const ColorTriple& mediaWhite;
    const UpdateOptions& options;
    std::vector<std::uint8_t>& workBuffer;
};

int FromImageResult(int result)
{
    if (result == kImageOk) return kRewriteOk;
    return result == kImageNoMemory ? kRewriteNoMemory : kRewriteFailed;
}

// 1 when a lut8 or lut16 tag describes a table that fits inside it: at
// least one channel on each side, at least two grid points, lut16 tables of
// 2 to 4096 entries. A table of another shape is copied as it is, so one
// that cannot be a table at all would pass a broken profile on as updated.
// Tags of other types are not tables this code reads.
bool LutFitsItsTag(const ProfileImage& image, std::uint32_t signature, const LutHead& head)
{
    const bool lut8 = head.type == Signature("mft1");
    if (!lut8 && head.type != Signature("mft2")) return true;
    ByteReader tag;
    if (TagView(image, signature, tag) != kImageOk) return false;
    if (head.inputs < 1 || head.outputs < 1 || head.gridPoints < 2) return false;
    if (lut8) return Lut8Layout(head.inputs, head.outputs, head.gridPoints).end <= tag.Size();
    std::uint16_t inputEntries = 0;
    std::uint16_t outputEntries = 0;
    if (!tag.U16(48, inputEntries) || !tag.U16(50, outputEntries)) return false;
    if (inputEntries < 2 || inputEntries > 4096 || outputEntries < 2 || outputEntries > 4096) return false;
    return Lut16Layout(head.inputs, head.outputs, head.gridPoints, inputEntries, outputEntries).end <= tag.Size();
}

bool IsB2A(std::uint32_t signature)
{
    return signature == Signature("B2A0") || signature == Signature("B2A1") || signature == Signature("B2A2");
}

int TreatB2A(const ProfileImage& input, ProfileImage& output, std::uint32_t signature, const RewriteInputs& in)
{
    LutHead head;
    // A colour table too short to hold its own dimensions is a broken profile.
    if (ReadLutHead(input, signature, head) != kImageOk) return kRewriteFailed;
    // The device side must have the printer's ink count.
    if (head.outputs != in.options.channels) return kRewriteFailed;
    if (!LutFitsItsTag(input, signature, head)) return kRewriteFailed;
    // The table positions assume a three-channel PCS side.
    if (head.inputs != 3) return kRewriteOk;
    // The precise update solves these tables again on the corrected press:
    // the solution already prints as the press does now, and tone curves
    // on top of it would correct the drift twice.
    if (in.treatment == Treatment::PreciseEnd && CanRebuildSeparation(input, signature)) return kRewriteOk;
    const int channels = in.options.channels;
    if (head.type == Signature("mft1")) return RewriteOutputTables8(input, output, signature, in.curveBuffer, channels);
    if (head.type == Signature("mft2"))
        return RewriteOutputTables16(input, output, signature, in.curveBuffer, channels);
    return kRewriteOk;
}

// The input tables, re-indexed as the custom chart update does with curve
// set 1 chosen, whatever the preference: the intermediate profile has to
// predict the new press, which the set 0 curves themselves do. Their
// inverses, which curve set 0 selects, would double the drift instead, and
// the grid would be left to undo it.
int ReindexInputTables(const ProfileImage& input, ProfileImage& output, std::uint32_t signature, const LutHead& head,
                       const RewriteInputs& in)
{
    constexpr int kSet0CurvesThemselves = 1;
    const int channels = in.options.channels;
    if (head.type == Signature("mft1"))
        return RewriteInputTables8(input, output, signature, in.curveBuffer, channels, kSet0CurvesThemselves);
    if (head.type == Signature("mft2"))
        return RewriteInputTables16(input, output, signature, in.curveBuffer, channels, kSet0CurvesThemselves);
    return kRewriteOk;
}

int TreatA2B(const ProfileImage& input, ProfileImage& output, std::uint32_t signature, const RewriteInputs& in)
{
    LutHead head;
    if (ReadLutHead(input, signature, head) != kImageOk) return kRewriteFailed;
    if (!LutFitsItsTag(input, signature, head)) return kRewriteFailed;
    // The table positions assume a four-ink device side.
    if (head.inputs != 4) return kRewriteOk;
    if (in.treatment == Treatment::Stage1) return ReindexInputTables(input, output, signature, head, in);
    if (in.treatment == Treatment::PreciseEnd) return RewriteLutGrid(input, output, signature, *in.gridBuffer);
    const UpdateOptions& options = in.options;
    if (head.type == Signature("mft1")) {
        if (options.chartKind == kChart35 || options.chartKind == kChart140)
            return RewriteGrid8(input, output, signature, *in.gridBuffer, in.workBuffer.data());
        if (options.chartKind == kCustomChart)
            return RewriteInputTables8(input, output, signature, in.curveBuffer, options.channels, options.curveSet);
        return kRewriteOk;
    }
    if (head.type == Signature("mft2"))
        return RewriteInputTables16(input, output, signature, in.curveBuffer, options.channels, options.curveSet);
    return kRewriteOk;
}

bool IsA2B(std::uint32_t signature)
{
    return signature == Signature("A2B0") || signature == Signature("A2B1") || signature == Signature("A2B2");
}

int TreatTag(const ProfileImage& input, ProfileImage& output, std::uint32_t signature, const RewriteInputs& in)
{
    if (in.treatment == Treatment::Stage1 && !IsA2B(signature)) return kRewriteOk;
    if (signature == Signature("wtpt"))
        return in.options.curveSet == 1 ? RewriteWhitePoint(output, signature, in.mediaWhite) : kRewriteOk;
    if (IsB2A(signature)) return TreatB2A(input, output, signature, in);
    return TreatA2B(input, output, signature, in);
}

// Signatures whose data has been rewritten, directly or as a twin.
using Handled = std::vector<std::uint32_t>;

bool IsHandled(const Handled& handled, std::uint32_t signature)
{
    return std::find(handled.begin(), handled.end(), signature) != handled.end();
}

// Changes the tag `signature` of `output` by `change` and lets every exact
// twin (same offset and size before the change, listed or not) take its new
// place and length: rewriting a shared block once per twin would move a
// 16-bit block several times, and a twin left behind would keep a length
// its block no longer has.
template <typename Change>
int ChangeWithTwins(ProfileImage& output, std::uint32_t signature, Handled& handled, Change change)
{
    const TagEntry* tag = FindTag(output, signature);
    if (tag == nullptr) return kRewriteOk;
    const std::size_t index = static_cast<std::size_t>(tag - output.tags.data());
    std::vector<std::size_t> twins;
    for (std::size_t i = 0; i < output.tags.size(); ++i)
        if (i != index && output.tags[i].offset == tag->offset && output.tags[i].size == tag->size) twins.push_back(i);
    const int result = change();
    if (result != kRewriteOk) return result;
    handled.push_back(signature);
    for (const std::size_t i : twins) {
        output.tags[i].offset = output.tags[index].offset;
        output.tags[i].size = output.tags[index].size;
        handled.push_back(output.tags[i].signature);
    }
    return kRewriteOk;
}

int WalkTagList(const ProfileImage& input, ProfileImage& output, const RewriteInputs& in, Handled& handled)
{
    for (const std::uint32_t signature : kTagList) {
        if (IsHandled(handled, signature) || FindTag(input, signature) == nullptr) continue;
        const int result =
            ChangeWithTwins(output, signature, handled, [&] { return TreatTag(input, output, signature, in); });
        if (result != kRewriteOk) return result;
    }
    // Blocks left behind by twins that were pointed elsewhere.
    const int cleared = FromImageResult(ClearFreeBytes(output));
    if (cleared != kRewriteOk) return cleared;
    // The last guard: a profile whose tags overlap is never passed on.
    return CheckTagLayout(output) == kImageOk ? kRewriteOk : kRewriteFailed;
}

// The output starts as a copy of the input whose overlapping tags have
// their own data, so that changing one tag cannot change another.
int CopyForRewrite(const ProfileImage& input, ProfileImage& output)
{
    if (CopyProfileImage(input, output) != kImageOk) return kRewriteNoMemory;
    return FromImageResult(SeparateOverlappingTags(output));
}

void StampDate(ProfileHeader& header, const std::tm& now)
{
    const int fields[6] = {now.tm_year + 1900, now.tm_mon + 1, now.tm_mday, now.tm_hour, now.tm_min, now.tm_sec};
    for (int i = 0; i < 6; ++i) header.dateTime[i] = static_cast<std::uint16_t>(fields[i]);
}

int ReplaceDescription(ProfileImage& output, const std::string& outputFileName, const RewriteInputs& in,
                       Handled& handled)
{
    if (FindTag(output, Signature("desc")) == nullptr) return kRewriteOk;
    const std::string& given = in.options.description;
    std::vector<std::uint8_t>& workBuffer = in.workBuffer;
    const std::size_t length = BuildDescriptionTag(workBuffer, given.empty() ? DescriptionText(outputFileName) : given);
    if (length == 0) return kRewriteNoMemory;
    return ChangeWithTwins(output, Signature("desc"), handled, [&] {
        return FromImageResult(
            ReplaceTagData(output, Signature("desc"), static_cast<std::uint32_t>(length), workBuffer.data()));
    });
}

int RewriteWithBuffer(const ProfileImage& input, ProfileImage& output, const std::string& outputFileName,
                      const RewriteInputs& in, const std::tm& now)
{
    // The curves exist for four inks; more would read past curveBuffer.
    if (in.options.channels < 1 || in.options.channels > 4) return kRewriteFailed;
    const int copied = CopyForRewrite(input, output);
    if (copied != kRewriteOk) return copied;
    Handled handled;
    const int described = ReplaceDescription(output, outputFileName, in, handled);
    if (described != kRewriteOk) return described;
    StampDate(output.header, now);
    return WalkTagList(input, output, in, handled);
}

std::tm LocalTime()
{
    const std::time_t seconds = std::time(nullptr);
    std::tm now{};
#ifdef _WIN32
    localtime_s(&now, &seconds);
#else
    localtime_r(&seconds, &now);
#endif
    return now;
}

int RewriteImage(Treatment treatment, WorkBuffersView buffers, const ProfileImage& input, ProfileImage& output,
                 const std::string& outputFileName, const ColorTriple& mediaWhite, const UpdateOptions& options,
                 const std::tm& now)
{
    std::vector<std::uint8_t> workBuffer;
    if (!TryResize(workBuffer, kWorkBufferSize)) return kRewriteNoMemory;
    const RewriteInputs in{treatment, buffers.curveBuffer, buffers.gridBuffer, mediaWhite, options, workBuffer};
    return RewriteWithBuffer(input, output, outputFileName, in, now);
}

}  // namespace

int RewriteProfileImage(WorkBuffersView buffers, const ProfileImage& input, ProfileImage& output,
                        const std::string& outputFileName, const ColorTriple& mediaWhite, const UpdateOptions& options,
                        const std::tm& now)
{
    return RewriteImage(Treatment::Standard, buffers, input, output, outputFileName, mediaWhite, options, now);
}

int BuildStage1Image(CurveView curveBuffer, const ProfileImage& base, ProfileImage& stage1,
                     const UpdateOptions& options)
{
    // The curves exist for four inks; more would read past curveBuffer.
    if (options.channels < 1 || options.channels > 4) return kRewriteFailed;
    std::vector<std::uint8_t> workBuffer;
    if (!TryResize(workBuffer, kWorkBufferSize)) return kRewriteNoMemory;
    const ColorTriple unused{};
    const RewriteInputs in{Treatment::Stage1, curveBuffer, std::nullopt, unused, options, workBuffer};
    const int copied = CopyForRewrite(base, stage1);
    if (copied != kRewriteOk) return copied;
    Handled handled;
    return WalkTagList(base, stage1, in, handled);
}

int RewritePreciseImage(WorkBuffersView buffers, const ProfileImage& base, const ProfileImage& stage1,
                        ProfileImage& output, const std::string& outputFileName, const ColorTriple& mediaWhite,
                        const UpdateOptions& options, const std::tm& now)
{
    const int result =
        RewriteImage(Treatment::PreciseEnd, buffers, stage1, output, outputFileName, mediaWhite, options, now);
    if (result != kRewriteOk) return result;
    const int rebuilt = RebuildSeparations(base, output, SeparationInkLimits(base, options.inkLimit));
    if (rebuilt != kRewriteOk) return rebuilt;
    return UpdatePressTags(output);
}

int RewritePreciseProfile(WorkBuffersView buffers, const ProfileImage& base, const ProfileImage& stage1,
                          std::FILE* output, const std::string& outputFileName, const ColorTriple& mediaWhite,
                          const UpdateOptions& options)
{
    if (output == nullptr) return kRewriteFailed;
    ProfileImage updated;
    const int result =
        RewritePreciseImage(buffers, base, stage1, updated, outputFileName, mediaWhite, options, LocalTime());
    if (result != kRewriteOk) return result;
    return WriteProfileImage(output, updated) == kImageOk ? kRewriteOk : kRewriteFailed;
}

int RewriteProfile(WorkBuffersView buffers, std::FILE* baseProfile, std::FILE* output,
                   const std::string& outputFileName, const ColorTriple& mediaWhite, const UpdateOptions& options,
                   const std::tm& now)
{
    std::vector<std::uint8_t> workBuffer;
    if (!TryResize(workBuffer, kWorkBufferSize)) return kRewriteNoMemory;
    ProfileImage input;
    if (baseProfile == nullptr || ReadProfileImage(baseProfile, input) != kImageOk) return kRewriteFailed;
    if (output == nullptr) return kRewriteFailed;
    ProfileImage updated;
    const RewriteInputs in{Treatment::Standard, buffers.curveBuffer, buffers.gridBuffer, mediaWhite, options,
                           workBuffer};
    const int result = RewriteWithBuffer(input, updated, outputFileName, in, now);
    if (result != kRewriteOk) return result;
    return WriteProfileImage(output, updated) == kImageOk ? kRewriteOk : kRewriteFailed;
}

int RewriteProfile(WorkBuffersView buffers, std::FILE* baseProfile, std::FILE* output,
                   const std::string& outputFileName, const ColorTriple& mediaWhite, const UpdateOptions& options)
{
    return RewriteProfile(buffers, baseProfile, output, outputFileName, mediaWhite, options, LocalTime());
}

}  // namespace tvx
