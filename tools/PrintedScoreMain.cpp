// printed-score: what profiles print on a demo press, for scripts that
// compare them with other tools' profiles.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tools/MeasuredChartScore.h"
#include "tools/PrintedScore.h"
#include "tools/demo/DemoProfile.h"
#include "tools/press/PressDefaults.h"
#include "updater/icc/SeparationRebuild.h"

namespace {

// The demo generator's profile of the press; `solved`: its separation
// tables solved again on its own A2B tables as the precise update solves
// them (a floor without the demo inverse's own shortcomings).
std::vector<std::uint8_t> FreshProfile(const tvx::PressModel& press, bool solved)
{
    std::vector<std::uint8_t> bytes = tvx::BuildDemoProfile(press, {});
    tvx::ProfileImage image;
    if (!solved || tvx::ReadProfileImage(bytes.data(), bytes.size(), image) != tvx::kImageOk) return bytes;
    const tvx::ProfileImage base = image;
    if (tvx::RebuildSeparations(base, image, tvx::SeparationInkLimits(base, 0)) != 0 ||
        tvx::WriteProfileImage(image, bytes) != tvx::kImageOk)
        bytes.clear();
    return bytes;
}

// The largest change of any ink between neighbouring nodes of B2A1: all
// of them, or those that print their colour within 1.0 (inside the gamut).
double LargestStep(const std::string& profile, const tvx::PressModel& press, double reachedWithin)
{
    std::vector<std::uint8_t> bytes = FreshProfile(press, profile == "fresh-solved");
    if (profile != "fresh" && profile != "fresh-solved") {
        std::ifstream file(profile, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }
    tvx::ProfileImage image;
    if (tvx::ReadProfileImage(bytes.data(), bytes.size(), image) != tvx::kImageOk) return -1;
    return tvx::LargestInkStep(image, tvx::Signature("B2A1"), reachedWithin);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fputs(
            "usage: printed-score PRESS PROFILE...\n"
            "       printed-score --fresh PRESS OUT.icm\n"
            "  PRESS: none, drift, drift2 or paper (the demo's EURO press as is or drifted)\n"
            "  PROFILE: a file, or fresh: the demo generator's profile of that press, or\n"
            "  fresh-solved: that profile with its B2A tables solved again as the precise update does\n"
            "  prints CIEDE2000 (mean, p95, max) of in-gamut colours of that press separated\n"
            "  through each profile's B2A1 and printed on it, and the largest change of any ink\n"
            "  between neighbouring nodes of B2A1 (fraction of full ink): all nodes, and nodes\n"
            "  that print their own colour within 1.0 on the profile's A2B1\n",
            stderr);
        return 1;
    }
    // --fresh PRESS FILE: the demo generator's profile of the press (lut16
    // A2B tables), for other tools to read.
    if (std::string(argv[1]) == "--fresh") {
        tvx::PressModel press = tvx::LoadStandardPress(tvx::PressStandard::Fogra39);
        if (argc != 4 || (std::string(argv[2]) != "none" && !tvx::DemoDriftedPress(argv[2], press))) return 1;
        tvx::DemoProfileOptions options;
        options.description = "Fresh";
        options.lut16 = true;
        const std::vector<std::uint8_t> bytes = tvx::BuildDemoProfile(press, options);
        std::FILE* file = std::fopen(argv[3], "wb");
        const bool written = file != nullptr && std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
        if (file != nullptr && std::fclose(file) != 0) return 1;
        return written && !bytes.empty() ? 0 : 1;
    }
    const std::string name = argv[1];
    tvx::PressModel press = tvx::LoadStandardPress(tvx::PressStandard::Fogra39);
    if (name != "none" && !tvx::DemoDriftedPress(name, press)) return 1;
    const std::vector<tvx::LabValue> targets = tvx::PrintableTargets(press);
    int status = 0;
    for (int i = 2; i < argc; ++i) {
        tvx::ErrorSummary stats;
        const std::string profile = argv[i];
        const bool fresh = profile == "fresh" || profile == "fresh-solved";
        const bool scored =
            fresh ? tvx::ScorePrinted(FreshProfile(press, profile == "fresh-solved"), press, targets, stats)
                  : tvx::ScorePrintedFile(profile, press, targets, stats);
        if (!scored) {
            std::fprintf(stderr, "printed-score: %s does not open as a CMYK output profile\n", argv[i]);
            status = 1;
            continue;
        }
        std::printf("%5.2f %5.2f %5.2f %5.2f %5.2f %s\n", stats.mean, stats.p95, stats.max,
                    LargestStep(profile, press, -1), LargestStep(profile, press, 1.0), argv[i]);
    }
    return status;
}
