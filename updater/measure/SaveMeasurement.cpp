#include "updater/measure/SaveMeasurement.h"

#include <cstdio>

#include "common/FileUtil.h"

namespace tvx {

SaveOutcome SaveMeasurementSetAs(ui::Toolkit& toolkit, const MeasurementSet& set, bool overwritePrompt,
                                 std::string& path)
{
    ui::FileDialogSpec spec;
    spec.title = "Save file as:";
    spec.fileName = "MeasurementData";
    spec.defaultExt = "txt";
    spec.filter = "*.txt|*.txt";
    spec.overwritePrompt = overwritePrompt;
    if (!toolkit.RunSaveDialog(spec, path)) return SaveOutcome::Cancelled;
    if (SaveFileAtomically(path, [&set](std::FILE* file) { return WriteMeasurementSet(file, set); }) != 1) {
        toolkit.ShowMessage(SaveFailureMessage("Error: Can not read the file."));
        return SaveOutcome::Failed;
    }
    return SaveOutcome::Saved;
}

}  // namespace tvx
