// update-comparison: the standard, precise, custom chart and measured chart
// updates of two demo working folders (lut8 and lut16 base profiles) for
// the three drifts of the EURO press, each scored on that press's held-out
// patches and by what it prints there: colours the drifted press can print
// separated through the profile's B2A1 and printed on it. The base profile
// and a profile made fresh from the drifted press frame them.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "common/FileUtil.h"
#include "tools/MeasuredChartScore.h"
#include "tools/PrintedScore.h"
#include "tools/ScoreUpdate.h"
#include "tools/demo/DemoData.h"
#include "tools/demo/DemoProfile.h"
#include "tools/press/PressDefaults.h"

namespace {

using tvx::UpdateMethod;

bool MakeFolder(const std::string& dir, bool lut16)
{
    tvx::DemoOptions options;
    options.lut16 = lut16;
    std::vector<std::string> notes;
    std::string error;
    const int result = tvx::WriteDemoData(dir, options, notes, error);
    for (const std::string& note : notes) std::fprintf(stderr, "update-comparison: %s\n", note.c_str());
    if (result != 1) std::fprintf(stderr, "update-comparison: %s\n", error.c_str());
    return result == 1;
}

// The drifted press and the colours it prints, for the printed column.
struct PrintedPress {
    tvx::PressModel press;
    std::vector<tvx::LabValue> targets;
};

// One row: held-out figures, then what the profile at `profilePath`
// prints ("-" when it does not open).
void PrintScore(const char* tables, const char* drift, const char* chart, const char* method,
                const tvx::VerifyResult& result, const PrintedPress* printed = nullptr,
                const std::string& profilePath = "")
{
    std::printf("%-6s %-7s %-7s %-9s %5.2f %5.2f %5.2f", tables, drift, chart, method, result.mean, result.p95,
                result.max);
    tvx::ErrorSummary stats;
    if (printed != nullptr && tvx::ScorePrintedFile(profilePath, printed->press, printed->targets, stats)) {
        std::printf("   %5.2f %5.2f %5.2f\n", stats.mean, stats.p95, stats.max);
    } else {
        std::printf("   %5s %5s %5s\n", "-", "-", "-");
    }
}

bool PrintRow(const std::string& dir, const char* tables, const std::string& drift, int chartKind, const char* chart,
              UpdateMethod method, const PrintedPress& printed)
{
    tvx::VerifyResult result;
    std::string error;
    if (!tvx::ScoreDemoUpdate(dir, drift, chartKind, method, result, error)) {
        std::fprintf(stderr, "update-comparison: %s %s %s %s: %s\n", tables, drift.c_str(), chart,
                     tvx::MethodName(method), error.c_str());
        return false;
    }
    PrintScore(tables, drift.c_str(), chart, tvx::MethodName(method), result, &printed,
               tvx::DemoOutputPath(dir, drift, chartKind, method));
    return true;
}

// The frame of a drift's rows: the base profile as it is, and a profile
// made fresh from the drifted press as the demo generator makes its base
// profiles (the floor).
bool PrintFrameRows(const std::string& dir, const char* tables, const std::string& drift, bool lut16,
                    const PrintedPress& printed)
{
    auto heldOut = std::make_unique<tvx::MeasurementSet>();
    if (tvx::LoadMeasurementFile(tvx::JoinPath(dir, drift + "-heldout.txt"), 0, *heldOut) != tvx::LoadResult::Ok)
        return false;
    const std::string basePath = tvx::JoinPath(tvx::JoinPath(dir, "Profile folder"), "EURO");
    const std::string freshPath = tvx::JoinPath(dir, "Fresh-" + drift + ".icm");
    tvx::DemoProfileOptions options;
    options.description = "Fresh-" + drift;
    options.lut16 = lut16;
    const std::vector<std::uint8_t> fresh = tvx::BuildDemoProfile(printed.press, options);
    std::FILE* file = tvx::OpenFile(freshPath, "wb");
    const bool written = file != nullptr && std::fwrite(fresh.data(), 1, fresh.size(), file) == fresh.size();
    if (file != nullptr) std::fclose(file);
    for (const auto& [name, path] : {std::pair{"base", basePath}, std::pair{"fresh", freshPath}}) {
        tvx::VerifyResult result;
        if ((path == freshPath && !written) || !tvx::VerifyProfile(path, *heldOut, result)) return false;
        PrintScore(tables, drift.c_str(), "-", name, result, &printed, path);
    }
    return written;
}

// No drift: the reference measurements as the new ones, scored on
// held-out patches of the undrifted press, against the base profile.
bool PrintNoDriftRows(const std::string& dir, const char* tables)
{
    auto reference = std::make_unique<tvx::MeasurementSet>();
    auto heldOut = std::make_unique<tvx::MeasurementSet>();
    const std::string profiles = tvx::JoinPath(dir, "Profile folder");
    if (tvx::LoadMeasurementFile(tvx::JoinPath(profiles, "EURO.cal"), 0, *reference) != tvx::LoadResult::Ok)
        return false;
    tvx::HeldOutMeasurementSet(tvx::LoadStandardPress(tvx::PressStandard::Fogra39), *heldOut);
    tvx::VerifyResult result;
    if (!tvx::VerifyProfile(tvx::JoinPath(profiles, "EURO"), *heldOut, result)) return false;
    PrintScore(tables, "none", "-", "base", result);
    for (const UpdateMethod method : {UpdateMethod::Standard, UpdateMethod::Precise}) {
        std::string error;
        const std::string output = tvx::JoinPath(dir, std::string("NoDrift-") + tvx::MethodName(method) + ".icm");
        if (!tvx::UpdateAndScore(dir, *reference, tvx::kChart140, method, output, *heldOut, result, error)) {
            std::fprintf(stderr, "update-comparison: %s no drift: %s\n", tables, error.c_str());
            return false;
        }
        PrintScore(tables, "none", "140", tvx::MethodName(method), result);
    }
    return true;
}

// The measured chart rows: the 140-colour chart, a media wedge and the
// IT8.7/4 set, printed by the drifted press, each against the same chart
// on the reference press and against the base profile's prediction.
bool PrintMeasuredChartRows(const std::string& dir, const char* tables, const std::string& drift,
                            const PrintedPress& printed)
{
    const tvx::PressModel& drifted = printed.press;
    const tvx::PressModel reference = tvx::LoadStandardPress(tvx::PressStandard::Fogra39);
    const std::string it874Path = tvx::DemoCharacterisationPath();
    const std::pair<const char*, std::vector<tvx::CmykBytes>> charts[] = {
        {"140", tvx::Chart140Values()},
        {"wedge", tvx::MediaWedgeValues()},
        {"it874", tvx::CharacterisationValues(it874Path)}};
    auto heldOut = std::make_unique<tvx::MeasurementSet>();
    if (tvx::LoadMeasurementFile(tvx::JoinPath(dir, drift + "-heldout.txt"), 0, *heldOut) != tvx::LoadResult::Ok)
        return false;
    bool ok = true;
    for (const auto& [chart, values] : charts) {
        if (values.empty()) {
            std::fprintf(stderr, "update-comparison: %s is missing: no %s rows\n", it874Path.c_str(), chart);
            continue;
        }
        for (const auto source : {tvx::ChartReference::ReferencePress, tvx::ChartReference::BaseProfile}) {
            const char* method = tvx::ReferenceName(source);
            const std::string output = std::string("Compared-") + drift + "-" + chart + "-" + method + ".icm";
            tvx::VerifyResult result;
            std::string note;
            std::string error;
            if (!tvx::ScoreMeasuredChart(dir, values, drifted, reference, source, output, *heldOut, result, note,
                                         error)) {
                std::fprintf(stderr, "update-comparison: %s %s %s %s: %s\n", tables, drift.c_str(), chart, method,
                             error.c_str());
                ok = false;
                continue;
            }
            if (!note.empty() && source == tvx::ChartReference::ReferencePress)
                std::fprintf(stderr, "update-comparison: %s: %s\n", chart, note.c_str());
            PrintScore(tables, drift.c_str(), chart, method, result, &printed, tvx::JoinPath(dir, output));
        }
    }
    return ok;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fputs(
            "usage: update-comparison DIR\n"
            "  writes demo folders DIR/lut8 and DIR/lut16 and prints CIEDE2000 (mean, p95, max)\n"
            "  of each update on the held-out patches, and of what it prints: in-gamut colours of\n"
            "  the drifted press through the profile's B2A1, printed on that press\n",
            stderr);
        return 1;
    }
    // Names outside the ANSI code page reach a Windows program only this way.
    const std::string root = tvx::Utf8Arguments(argc, argv)[1];
    std::printf("%-6s %-7s %-7s %-9s %5s %5s %5s   %5s %5s %5s\n", "tables", "drift", "chart", "method", "mean", "p95",
                "max", "print", "p95", "max");
    bool ok = true;
    for (const bool lut16 : {false, true}) {
        const char* tables = lut16 ? "lut16" : "lut8";
        const std::string dir = tvx::JoinPath(root, tables);
        if (!MakeFolder(dir, lut16)) return 1;
        for (const std::string drift : {"drift", "drift2", "paper"}) {
            PrintedPress printed;
            if (!tvx::DemoDriftedPress(drift, printed.press)) return 1;
            printed.targets = tvx::PrintableTargets(printed.press);
            ok = PrintFrameRows(dir, tables, drift, lut16, printed) && ok;
            for (const auto& [kind, chart] : {std::pair{tvx::kChart35, "35"}, std::pair{tvx::kChart140, "140"}}) {
                ok = PrintRow(dir, tables, drift, kind, chart, UpdateMethod::Standard, printed) && ok;
                ok = PrintRow(dir, tables, drift, kind, chart, UpdateMethod::Precise, printed) && ok;
            }
            ok = PrintRow(dir, tables, drift, tvx::kCustomChart, "custom", UpdateMethod::Custom, printed) && ok;
            ok = PrintMeasuredChartRows(dir, tables, drift, printed) && ok;
        }
        ok = PrintNoDriftRows(dir, tables) && ok;
    }
    return ok ? 0 : 1;
}
