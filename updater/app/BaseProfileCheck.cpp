#include "updater/app/BaseProfileCheck.h"

#include <cstring>

#include "updater/app/PreciseUpdate.h"
#include "updater/data/MessageTable.h"
#include "updater/icc/ProfileImage.h"
#include "updater/icc/RewriteSteps.h"

namespace tvx {

namespace {

// The grid correction's table: 8-bit, 4 inks to 3 CIELAB bytes, 11 points.
constexpr int kGridPoints = 11;

// Header byte 8 holds the major version; 0 for a file whose header is not
// an ICC profile's (no "acsp" at byte 36), which the later steps refuse
// with their own messages.
int MajorVersion(std::FILE* file)
{
    std::uint8_t header[40];
    const bool read = std::fread(header, 1, sizeof header, file) == sizeof header;
    std::rewind(file);
    if (!read || std::memcmp(header + 36, "acsp", 4) != 0) return 0;
    return header[8];
}

// The four characters of a type signature, as ICC tools print them.
std::string SignatureText(std::uint32_t signature)
{
    std::string text;
    for (int shift = 24; shift >= 0; shift -= 8) {
        const char c = static_cast<char>((signature >> shift) & 0xFF);
        text += c >= 0x20 && c < 0x7F ? c : '?';
    }
    return text;
}

std::string TableKind(const LutHead& head)
{
    std::string kind;
    if (head.type == Signature("mft1"))
        kind = kTextTable8Bit;
    else if (head.type == Signature("mft2"))
        kind = kTextTable16Bit;
    else
        return FillText(kTextTableOfType, {SignatureText(head.type)});
    kind += FillText(kTextTablePoints, {std::to_string(head.gridPoints)});
    if (head.inputs != 4 || head.outputs != 3)
        kind += FillText(kTextTableChannels, {std::to_string(head.inputs), std::to_string(head.outputs)});
    return kind;
}

bool GridApplies(const LutHead& head)
{
    return head.type == Signature("mft1") && head.inputs == 4 && head.outputs == 3 && head.gridPoints == kGridPoints;
}

}  // namespace

std::string VersionRefusal(std::FILE* baseProfile, const std::string& path)
{
    const int version = MajorVersion(baseProfile);
    if (version < 4) return {};
    return FillText(kTextVersionRefused, {path, std::to_string(version)});
}

std::string PartialUpdateNote(std::FILE* baseProfile, const Preferences& preferences)
{
    const bool gridUpdate = preferences.chartKind == kChart35 || preferences.chartKind == kChart140;
    if (!gridUpdate || UsesPreciseUpdate(preferences)) return {};
    ProfileImage image;
    const int read = ReadProfileImage(baseProfile, image);
    std::rewind(baseProfile);
    LutHead head;
    if (read != kImageOk || ReadLutHead(image, Signature("A2B0"), head) != kImageOk || GridApplies(head)) return {};
    return FillText(kTextOnlyToneCurves, {TableKind(head)});
}

}  // namespace tvx
