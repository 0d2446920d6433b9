#include "updater/app/MeasuredChartUpdate.h"

#include <cstring>
#include <memory>
#include <vector>

#include "common/FilePtr.h"
#include "common/FileUtil.h"
#include "common/Printable.h"
#include "updater/data/MeasuredChart.h"
#include "updater/data/MessageTable.h"
#include "updater/engine/Sampling.h"

namespace tvx {

namespace {

// ICC profiles of printers stay far below this; a larger file is no
// profile to read into memory.
constexpr std::size_t kMaxProfileBytes = 64u << 20;

bool ReadWholeFile(const std::string& path, std::vector<std::uint8_t>& bytes)
{
    const FilePtr file(OpenRegularFile(path, "rb"));
    if (!file) return false;
    std::uint8_t buffer[65536];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, file.get())) > 0) {
        bytes.insert(bytes.end(), buffer, buffer + got);
        if (bytes.size() > kMaxProfileBytes) return false;
    }
    return std::ferror(file.get()) == 0 && !bytes.empty();
}

bool SameDeviceValues(const MeasurementSet& a, const MeasurementSet& b)
{
    return a.count == b.count && a.count >= 1 && a.count <= kMaxPatches &&
           std::memcmp(a.cmyk, b.cmyk, static_cast<std::size_t>(a.count) * 4) == 0;
}

bool ReadPatches(const std::string& path, std::vector<CgatsPatch>& patches, std::string& message)
{
    const LoadResult loaded = LoadPatchFile(path, patches, message);
    if (loaded != LoadResult::Ok && message.empty()) message = LoadFailureText(loaded);
    return loaded == LoadResult::Ok;
}

}  // namespace

bool LoadMeasuredChart(const std::string& path, UpdateSession& session, std::string& message, std::string& note)
{
    note.clear();
    std::vector<CgatsPatch> patches;
    if (!ReadPatches(path, patches, message)) return false;
    auto chart = std::make_unique<MeasurementSet>();
    if (!BuildMeasuredChart(patches, *chart, message, note)) return false;
    chart->kind = session.preferences.colorMode;
    session.newSet = *chart;
    session.chartReference.kind = -1;
    session.inputFiles = {path};
    return true;
}

bool LoadChartReference(const std::string& path, UpdateSession& session, std::string& message)
{
    if (session.newSet.kind == -1) {
        message = kTextNoMeasurements;
        return false;
    }
    std::vector<CgatsPatch> patches;
    if (!ReadPatches(path, patches, message)) return false;
    auto reference = std::make_unique<MeasurementSet>();
    if (!MatchChartReference(patches, session.newSet, *reference, message)) return false;
    reference->kind = session.newSet.kind;
    session.chartReference = *reference;
    session.inputFiles.push_back(path);
    return true;
}

bool PredictChartReference(const std::string& profilePath, const std::string& workDir, const MeasurementSet& chart,
                           MeasurementSet& reference)
{
    if (chart.count < 1 || chart.count > kMaxPatches) return false;
    std::vector<std::uint8_t> bytes;
    if (!ReadWholeFile(profilePath, bytes)) return false;
    std::vector<ColorTriple> xyz(static_cast<std::size_t>(chart.count));
    if (SampleProfileColorsFromMemory(bytes.data(), bytes.size(), LabProfilePath(workDir), chart.cmyk, chart.count,
                                      xyz.data()) != 0)
        return false;
    reference.count = chart.count;
    std::memcpy(reference.cmyk, chart.cmyk, static_cast<std::size_t>(chart.count) * 4);
    for (int p = 0; p < chart.count; ++p) {
        for (int j = 0; j < 3; ++j) reference.xyz[p][j] = xyz[static_cast<std::size_t>(p)][j];
    }
    return true;
}

bool PrepareChartReference(UpdateState& state, int slot, UpdateHost& host)
{
    MeasurementSet& reference = *state.referenceSet;
    const MeasurementSet& chart = *state.newSet;
    reference.kind = -1;
    if (chart.kind == -1) return true;
    if (state.chartReference != nullptr && state.chartReference->kind != -1) {
        if (!SameDeviceValues(*state.chartReference, chart)) {
            host.ShowMessage(kTextReferenceNotOfChart);
            return false;
        }
        reference = *state.chartReference;
        return true;
    }
    const std::string profilePath = ResolvePath(state.workDir, state.baseProfiles->profilePath[slot]);
    if (!PredictChartReference(profilePath, state.workDir, chart, reference)) {
        host.ShowMessage(kTextProfileFolder + ("\n" + Printable(profilePath) + "\n") + kTextCanNotRead);
        return false;
    }
    reference.kind = chart.kind;
    return true;
}

}  // namespace tvx
