#include "updater/app/UpdateCommand.h"

#include <cstdio>
#include <memory>
#include <string>

#include "common/FilePtr.h"
#include "common/FileUtil.h"
#include "common/Printable.h"
#include "updater/app/BaseProfileCheck.h"
#include "updater/app/MeasuredChartUpdate.h"
#include "updater/app/MeasurementFiles.h"
#include "updater/app/OutputGuard.h"
#include "updater/app/PreciseUpdate.h"
#include "updater/data/MessageTable.h"
#include "updater/engine/Corrections.h"
#include "updater/icc/Rewriter.h"

namespace tvx {

namespace {

// Re-reads the reference set of the selected slot, in any format a
// measurement file is read in. A file that does not read stops the update
// with its reason, named as the reference: "no measurement data" would send
// the user to the new measurements.
bool ReadReferenceSet(UpdateState& state, int slot, UpdateHost& host)
{
    const std::string& stored = state.baseProfiles->referencePath[slot];
    const std::string path = ResolvePath(state.workDir, stored);
    std::string reason;
    const LoadResult loaded = LoadMeasurementFileForChart(path, *state.preferences, *state.referenceSet, reason);
    if (loaded == LoadResult::CannotOpen) {
        host.ShowMessage(kTextProfileFolder + Printable(stored) + kTextFileIncorrect);
        return false;
    }
    if (loaded != LoadResult::Ok) {
        host.ShowMessage(std::string(kTextReferenceUnreadable) + "\n" + Printable(path) + "\n" + reason);
        state.referenceSet->kind = -1;
        return false;
    }
    return true;
}

// Values no instrument gives pass the engine's arithmetic and come out as
// a broken profile: they are refused before anything is written, with the
// value named so the file can be mended.
bool ValuesPlausible(const MeasurementSet& set, const char* setName, UpdateHost& host)
{
    const std::string bad = ImplausibleValueText(set, setName);
    if (bad.empty()) return true;
    host.ShowMessage(std::string(MessageText(kResultUnusableMeasurements)) + "\n" + bad);
    return false;
}

// At most kMaxDescription bytes, cut before a character rather than
// through one: a window's field counts characters, and a name typed in
// UTF-8 may take three bytes each.
std::string FittedDescription(const std::string& text)
{
    if (text.size() <= kMaxDescription) return text;
    std::size_t end = kMaxDescription;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return text.substr(0, end);
}

}  // namespace

UpdateOutcome RunUpdateCommand(UpdateState& state, UpdateHost& host)
{
    const Preferences& preferences = *state.preferences;
    // A slot outside the table can only come from a damaged setting; the
    // first slot is what the selector shows then.
    const int slot = SelectedSlot(preferences);

    // A measured chart brings its own reference, or takes the base
    // profile's prediction; the slot's reference file is of another chart.
    const bool referenced = preferences.chartKind == kMeasuredChart ? PrepareChartReference(state, slot, host)
                                                                    : ReadReferenceSet(state, slot, host);
    if (!referenced) return UpdateOutcome::Failed;
    if (state.referenceSet->kind != state.newSet->kind || state.referenceSet->kind == -1) {
        host.ShowMessage(kTextNoMeasurements);
        return UpdateOutcome::Failed;
    }
    if (!ValuesPlausible(*state.referenceSet, kTextReferenceSetName, host) ||
        !ValuesPlausible(*state.newSet, kTextNewSetName, host))
        return UpdateOutcome::Failed;

    const std::string profilePath = ResolvePath(state.workDir, state.baseProfiles->profilePath[slot]);
    FilePtr baseProfile(OpenRegularFile(profilePath, "rb"));
    if (!baseProfile) {
        host.ShowMessage(kTextProfileFolder + ("\n" + Printable(profilePath) + "\n") + kTextCanNotRead);
        return UpdateOutcome::Failed;
    }
    const std::string refusal = VersionRefusal(baseProfile.get(), Printable(profilePath));
    if (!refusal.empty()) {
        host.ShowMessage(refusal);
        return UpdateOutcome::Failed;
    }
    const std::string note = PartialUpdateNote(baseProfile.get(), preferences);

    std::string outputPath;
    if (!host.ChooseOutputFile(outputPath)) return UpdateOutcome::Cancelled;
    if (!WritesNoFileInUse(outputPath, FilesTheUpdateUses(state), host)) return UpdateOutcome::Failed;

    // The profile is written to a temporary file beside the target and only
    // renamed over it when complete, so a failure never costs the user an
    // existing profile.
    bool created = false;
    bool statusShown = false;
    bool declined = false;
    int result = 0;
    const UpdateOptions options = OptionsOf(preferences, FittedDescription(state.description));
    const int saved = SaveFileAtomically(outputPath, [&](std::FILE* output) {
        created = true;
        host.ShowStatus();
        statusShown = true;
        if (UsesPreciseUpdate(preferences)) {
            result = RunPreciseUpdate(*state.referenceSet, *state.newSet, state.workDir, baseProfile.get(), output,
                                      outputPath, state.buffers, options);
        } else {
            ColorTriple mediaWhite{};
            result = ComputeCorrections(*state.referenceSet, *state.newSet, state.workDir,
                                        state.baseProfiles->profilePath[slot], state.buffers, mediaWhite, options);
            // The rewriter would otherwise build a profile from stale buffers.
            if (result != 0) return 0;
            result = RewriteProfile(state.buffers, baseProfile.get(), output, outputPath, mediaWhite, options);
        }
        if (result != 0) return 0;
        declined = !host.ProfileReady(state.buffers.curveBuffer);
        return declined ? 0 : 1;
    });
    // The note goes out only with a profile in place, before the status
    // window closes on it.
    if (created && result == 0 && !declined && saved == 1 && !note.empty()) host.ShowNote(note);
    if (statusShown) host.CloseStatus();

    if (!created) {
        host.ShowMessage(SaveFailureMessage(kTextCanNotRead));
        return UpdateOutcome::Failed;
    }
    if (result != 0) {
        host.ShowMessage(MessageText(result));
        return UpdateOutcome::Failed;
    }
    if (declined) return UpdateOutcome::Failed;
    if (saved != 1) {
        // Everything was computed, but the file could not be completed.
        host.ShowMessage(SaveFailureMessage(MessageText(kResultProfileNotProduced)));
        return UpdateOutcome::Failed;
    }
    host.ProfileWritten(profilePath, outputPath);
    return UpdateOutcome::Updated;
}

}  // namespace tvx
