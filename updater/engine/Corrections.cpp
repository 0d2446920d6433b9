#include "updater/engine/Corrections.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <vector>

#include "color/ColorConv.h"
#include "color/Lattice.h"
#include "common/Fault.h"
#include "common/FileUtil.h"
#include "updater/data/PlausibleValues.h"
#include "updater/engine/GridRebuild.h"
#include "updater/engine/LatticeGather.h"
#include "updater/engine/RampMatch.h"
#include "updater/engine/ResidualModel.h"
#include "updater/engine/Sampling.h"
#include "updater/engine/ToneCurves.h"

namespace tvx {
namespace {

// The grids of one run, released on every path out. The model grid has
// served once the differences are formed and becomes the rebuild's blend
// grid; the rebuild's result is formed in gridBuffer itself.
struct WorkGrids {
    std::unique_ptr<ColorTriple[]> modelGrid;
    std::unique_ptr<float[]> weightGrid;

    bool Obtain()
    {
        if (FaultInjected(Fault::EngineGrids)) return false;
        modelGrid.reset(new (std::nothrow) ColorTriple[kGridSize]);
        weightGrid.reset(new (std::nothrow) float[kGridSize]);
        return modelGrid && weightGrid;
    }
    GridBuffer Model() { return GridBuffer(modelGrid.get(), kGridSize); }
    WeightGrid Weights() { return WeightGrid(weightGrid.get(), kGridSize); }
};

bool SetUsable(const MeasurementSet& set, int channels)
{
    ImplausibleValue found;
    if (set.count < 1 || set.count > kMaxPatches || FindImplausibleValue(set, found)) return false;
    RampPoints points;
    for (int ink = 0; ink < channels; ++ink) {
        if (!CollectRampPoints(ink, set, points)) return false;
    }
    return true;
}

// Rescales a set so that its own paper white becomes D50White100.
void Normalise(const MeasurementSet& set, MeasurementSet& normalised)
{
    normalised.kind = set.kind;
    normalised.count = set.count;
    std::copy(&set.cmyk[0][0], &set.cmyk[0][0] + sizeof set.cmyk, &normalised.cmyk[0][0]);
    const float* white = set.xyz[0];
    for (int p = 0; p < set.count; ++p) {
        for (int j = 0; j < 3; ++j) {
            normalised.xyz[p][j] =
                static_cast<float>(static_cast<double>(set.xyz[p][j]) * D50White[j] * 100.0 / white[j]);
        }
    }
}

// Prediction minus measurement per patch, `predicted(p)` giving patch p's
// predicted XYZ.
template <typename Predicted>
void BuildDifferenceSet(const MeasurementSet& normalisedNew, Predicted predicted, MeasurementSet& difference)
{
    difference.kind = normalisedNew.kind;
    difference.count = normalisedNew.count;
    std::copy(&normalisedNew.cmyk[0][0], &normalisedNew.cmyk[0][0] + sizeof normalisedNew.cmyk, &difference.cmyk[0][0]);
    for (int p = 0; p < normalisedNew.count; ++p) {
        const ColorTriple model = XyzToLab(predicted(p), D50White100);
        const float* xyz = normalisedNew.xyz[p];
        const ColorTriple measured = XyzToLab(ColorTriple{{xyz[0], xyz[1], xyz[2]}}, D50White100);
        for (int j = 0; j < 3; ++j) difference.xyz[p][j] = model[j] - measured[j];
    }
}

// A 42 KB record, kept off the stack of the window thread; emptied for
// each run.
MeasurementSet& EmptyDifferenceSet()
{
    static thread_local MeasurementSet difference;
    difference = MeasurementSet{};
    return difference;
}

void SpreadOverLattice(MeasurementSet& difference, WorkGrids& grids, GridBuffer gridBuffer)
{
    GridWork work{gridBuffer, grids.Model(), grids.Weights()};
    RebuildGrid(difference, work);
}

// The standard grid: the prediction taken at the lattice node at or below
// each patch's ink values (no interpolation).
int ComputeLatticeGrid(const MeasurementSet& normalisedNew, const std::function<int(GridBuffer)>& sample,
                       GridBuffer gridBuffer)
{
    WorkGrids grids;
    if (!grids.Obtain()) return kEngineNoMemory;
    const GridBuffer modelGrid = grids.Model();
    if (sample(modelGrid) != 0) return kEngineSamplingFailed;
    // The lattice's paper is exactly the D50 white, as the normalised
    // measurements are, so the profile's own paper never enters.
    modelGrid[0] = D50White100;
    MeasurementSet& difference = EmptyDifferenceSet();
    BuildDifferenceSet(
        normalisedNew,
        [&](int p) {
            const LatticeNode n = PatchNode(normalisedNew, p);
            return modelGrid[GridIndex(n[0], n[1], n[2], n[3])];
        },
        difference);
    SpreadOverLattice(difference, grids, gridBuffer);
    return kEngineOk;
}

// The prediction at every lattice node, a set's worth of nodes at a time.
int SampleLattice(const PatchSampler& sampler, CurveView curves, ColorTriple* nodePredicted)
{
    static thread_local MeasurementSet nodes;
    for (int first = 0; first < kGridSize; first += kMaxPatches) {
        nodes.count = std::min(kMaxPatches, kGridSize - first);
        for (int i = 0; i < nodes.count; ++i) {
            int rest = first + i;  // C fastest, as GridIndex counts
            for (int ink = 0; ink < 4; ++ink, rest /= kLatticeNodes) {
                nodes.cmyk[i][ink] = static_cast<std::uint8_t>(NodeValue(rest % kLatticeNodes));
            }
        }
        if (sampler(curves, nodes, nodePredicted + first) != 0) return kEngineSamplingFailed;
    }
    return kEngineOk;
}

// The precise grid: the prediction at each patch's own device values.
// A measured chart's patches may lie between nodes and several near one
// node; they are gathered onto the nodes first. A sparse one has its grid
// far from its patches taken from a model of the residual
// (FadeToResidualModel), which needs the prediction at every node.
int ComputePatchGrid(const MeasurementSet& normalisedNew, const PatchSampler& sampler, CurveView curves,
                     GridBuffer gridBuffer, bool gather)
{
    WorkGrids grids;
    if (!grids.Obtain()) return kEngineNoMemory;
    // The model grid serves as the predictions' room: kMaxPatches < kGridSize.
    ColorTriple* predicted = grids.modelGrid.get();
    if (sampler(curves, normalisedNew, predicted) != 0) return kEngineSamplingFailed;
    MeasurementSet& difference = EmptyDifferenceSet();
    BuildDifferenceSet(
        normalisedNew,
        [&](int p) {
            // The paper is the D50 white, as on the lattice.
            const std::uint8_t* cmyk = normalisedNew.cmyk[p];
            return cmyk[0] == 0 && cmyk[1] == 0 && cmyk[2] == 0 && cmyk[3] == 0 ? D50White100 : predicted[p];
        },
        difference);
    std::vector<std::uint8_t> distances;
    std::vector<ColorTriple> chartPredicted;
    std::vector<ColorTriple> nodePredicted;
    if (gather) {
        static thread_local MeasurementSet gathered;
        GatherOnLattice(difference, gathered);
        difference = gathered;
        distances = PatchDistances(difference, difference.count);
        if (SparseChart(distances)) {
            // Taken before the rebuild: it reuses the predictions' room, and
            // a failed sampling must leave gridBuffer untouched.
            chartPredicted.assign(predicted, predicted + normalisedNew.count);
            nodePredicted.resize(kGridSize);
            if (SampleLattice(sampler, curves, nodePredicted.data()) != kEngineOk) return kEngineSamplingFailed;
        }
    }
    SpreadOverLattice(difference, grids, gridBuffer);
    if (!nodePredicted.empty())
        FadeToResidualModel(normalisedNew, chartPredicted.data(), nodePredicted.data(), distances, gridBuffer);
    return kEngineOk;
}

// Two 42 KB records: kept off the stack of the window thread.
struct NormalisedSets {
    MeasurementSet reference;
    MeasurementSet current;
};

NormalisedSets& Normalised(const MeasurementSet& referenceSet, const MeasurementSet& newSet)
{
    static thread_local NormalisedSets sets;
    Normalise(referenceSet, sets.reference);
    Normalise(newSet, sets.current);
    return sets;
}

bool UsesGrid(const UpdateOptions& options) { return options.chartKind == kChart35 || options.chartKind == kChart140; }

// Fills curveBuffer with the usual curves and, when `centredCurves` is
// given, the same matches finished by FinishToneCurveCentred in the same
// layout there.
void ComputeToneCurves(const MeasurementSet& normalisedReference, const MeasurementSet& normalisedNew, int channels,
                       CurveBuffer curveBuffer, std::optional<CurveBuffer> centredCurves = std::nullopt)
{
    const auto finish = [&](int offset) {
        if (centredCurves) {
            std::memcpy(centredCurves->data() + offset, curveBuffer.data() + offset, 256);
            FinishToneCurveCentred(centredCurves->data() + offset);
        }
        FinishToneCurve(curveBuffer.data() + offset);
    };
    RampCurve reference;
    RampCurve current;
    for (int ink = 0; ink < channels; ++ink) {
        BuildRampCurve(ink, normalisedReference, reference);
        BuildRampCurve(ink, normalisedNew, current);
        const int toReference = CurveOffset(0, ink);
        const int toNew = CurveOffset(1, ink);
        MatchRamps(reference, current, curveBuffer.data() + toReference);
        finish(toReference);
        MatchRamps(current, reference, curveBuffer.data() + toNew);
        finish(toNew);
    }
}

}  // namespace

int UsableMeasurementSets(const MeasurementSet& referenceSet, const MeasurementSet& newSet, int channels)
{
    // The curve buffer holds two sets of at most four curves.
    if (channels < 1 || channels > 4) return 0;
    return SetUsable(referenceSet, channels) && SetUsable(newSet, channels) ? 1 : 0;
}

int ComputeCorrections(const MeasurementSet& referenceSet, const MeasurementSet& newSet, const std::string& workDir,
                       const std::string& profilePath, WorkBuffers buffers, ColorTriple& mediaWhite,
                       const UpdateOptions& options)
{
    mediaWhite = ColorTriple{{newSet.xyz[0][0], newSet.xyz[0][1], newSet.xyz[0][2]}};
    const int channels = options.channels;
    // Refused before any division or any buffer is touched: a set the
    // tone curves cannot be built from would leave ramp entries undefined.
    if (!UsableMeasurementSets(referenceSet, newSet, channels)) return kEngineUnusableSet;

    NormalisedSets& sets = Normalised(referenceSet, newSet);

    // No grey-axis completion of the new set: the difference set takes only
    // the set's own patches and the ramps only single-ink ones, so patches
    // added on the grey axis would change no result.
    if (UsesGrid(options)) {
        const auto sample = [&](GridBuffer modelGrid) {
            return SampleBaseProfile(ResolvePath(workDir, profilePath), LabProfilePath(workDir), modelGrid);
        };
        const int result = ComputeLatticeGrid(sets.current, sample, buffers.gridBuffer);
        if (result != kEngineOk) return result;
    }
    ComputeToneCurves(sets.reference, sets.current, channels, buffers.curveBuffer);
    return kEngineOk;
}

int ComputeCorrectionsPrecise(const MeasurementSet& referenceSet, const MeasurementSet& newSet,
                              const PatchSampler& sampler, WorkBuffers buffers, ColorTriple& mediaWhite,
                              const UpdateOptions& options)
{
    mediaWhite = ColorTriple{{newSet.xyz[0][0], newSet.xyz[0][1], newSet.xyz[0][2]}};
    const int channels = options.channels;
    if (!UsableMeasurementSets(referenceSet, newSet, channels)) return kEngineUnusableSet;

    NormalisedSets& sets = Normalised(referenceSet, newSet);
    // The curves are built aside: the sampler needs them before the grid,
    // and a failed grid must leave curveBuffer as it was. The intermediate
    // profile takes them finished without the usual pull of the top entries
    // towards 253: it would move the solids of an unchanged press, and the
    // grid rebuild would carry that from the lattice's outer nodes far
    // inside.
    std::uint8_t curves[kCurveBufferSize] = {};
    std::uint8_t stageCurves[kCurveBufferSize] = {};
    ComputeToneCurves(sets.reference, sets.current, channels, curves, CurveBuffer(stageCurves));
    const bool measuredChart = options.chartKind == kMeasuredChart;
    if (UsesGrid(options) || measuredChart) {
        const int result = ComputePatchGrid(sets.current, sampler, stageCurves, buffers.gridBuffer, measuredChart);
        if (result != kEngineOk) return result;
    }
    // The curves ComputeToneCurves wrote: both sets of `channels` inks.
    for (int set = 0; set < 2; ++set) {
        for (int ink = 0; ink < channels; ++ink) {
            std::memcpy(buffers.curveBuffer.data() + CurveOffset(set, ink), curves + CurveOffset(set, ink), 256);
        }
    }
    return kEngineOk;
}

}  // namespace tvx
