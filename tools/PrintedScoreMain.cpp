// printed-score: what profiles print on a demo press, for scripts that
// compare them with other tools' profiles.
#include <cstdio>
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
    if (profile != "fresh" && profile != "fresh-solved") bytes = tvx::FileBytes(profile);
    tvx::ProfileImage image;
    if (tvx::ReadProfileImage(bytes.data(), bytes.size(), image) != tvx::kImageOk) return -1;
    return tvx::LargestInkStep(image, tvx::Signature("B2A1"), reachedWithin);
}

// --ink-limits FILE: the total ink and black the precise update holds the
// profile's separations to, in percent, for other tools' options.
int PrintInkLimits(const std::string& path)
{
    const std::vector<std::uint8_t> bytes = tvx::FileBytes(path);
    tvx::ProfileImage image;
    if (tvx::ReadProfileImage(bytes.data(), bytes.size(), image) != tvx::kImageOk) return 1;
    const tvx::InkLimits limits = tvx::SeparationInkLimits(image, 0);
    std::printf("%.0f %.0f\n", limits.total * 100.0, limits.black * 100.0);
    return 0;
}

// One line per profile of `profiles`: the printed figures, then the steps.
int ScoreProfiles(const tvx::PressModel& press, const std::vector<tvx::LabValue>& targets,
                  const std::vector<std::string>& profiles)
{
    int status = 0;
    for (const std::string& profile : profiles) {
        tvx::ErrorSummary stats;
        const bool fresh = profile == "fresh" || profile == "fresh-solved";
        const bool scored =
            fresh ? tvx::ScorePrinted(FreshProfile(press, profile == "fresh-solved"), press, targets, stats)
                  : tvx::ScorePrintedFile(profile, press, targets, stats);
        if (!scored) {
            std::fprintf(stderr, "printed-score: %s does not open as a CMYK output profile\n", profile.c_str());
            status = 1;
            continue;
        }
        std::printf("%5.2f %5.2f %5.2f %5.2f %5.2f %s\n", stats.mean, stats.p95, stats.max,
                    LargestStep(profile, press, -1), LargestStep(profile, press, 1.0), profile.c_str());
    }
    return status;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fputs(
            "usage: printed-score [--check] PRESS PROFILE...\n"
            "       printed-score --fresh PRESS OUT.icm\n"
            "       printed-score --ink-limits PROFILE\n"
            "  PRESS: none, drift, drift2 or paper (the demo's EURO press as is or drifted)\n"
            "  PROFILE: a file, or fresh: the demo generator's profile of that press, or\n"
            "  fresh-solved: that profile with its B2A tables solved again as the precise update does\n"
            "  prints CIEDE2000 (mean, p95, max) of in-gamut colours of that press separated\n"
            "  through each profile's B2A1 and printed on it, and the largest change of any ink\n"
            "  between neighbouring nodes of B2A1 (fraction of full ink): all nodes, and nodes\n"
            "  that print their own colour within 1.0 on the profile's A2B1;\n"
            "  --check: the colours of the colour check (chart check) instead\n",
            stderr);
        return 1;
    }
    // Names outside the ANSI code page reach a Windows program only this way.
    const std::vector<std::string> args = tvx::Utf8Arguments(argc, argv);
    if (args[1] == "--ink-limits") return argc == 3 ? PrintInkLimits(args[2]) : 1;
    // --fresh PRESS FILE: the demo generator's profile of the press (lut16
    // A2B tables), for other tools to read.
    if (args[1] == "--fresh") {
        tvx::PressModel press = tvx::LoadStandardPress(tvx::PressStandard::Fogra39);
        if (argc != 4 || (args[2] != "none" && !tvx::DemoDriftedPress(args[2], press))) return 1;
        tvx::DemoProfileOptions options;
        options.description = "Fresh";
        options.lut16 = true;
        const std::vector<std::uint8_t> bytes = tvx::BuildDemoProfile(press, options);
        std::FILE* file = tvx::OpenFile(args[3], "wb");
        const bool written = file != nullptr && std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
        if (file != nullptr && std::fclose(file) != 0) return 1;
        return written && !bytes.empty() ? 0 : 1;
    }
    // --check: the colour check's aims instead of colours of the press.
    const bool check = args[1] == "--check";
    if (check && argc < 4) return 1;
    const std::string& name = args[check ? 2 : 1];
    tvx::PressModel press = tvx::LoadStandardPress(tvx::PressStandard::Fogra39);
    if (name != "none" && !tvx::DemoDriftedPress(name, press)) return 1;
    return ScoreProfiles(press, check ? tvx::PrintCheckTargets() : tvx::PrintableTargets(press),
                         std::vector<std::string>(args.begin() + (check ? 3 : 2), args.end()));
}
