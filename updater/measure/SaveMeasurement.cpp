#include "updater/measure/SaveMeasurement.h"

#include <cstdio>

#include "common/FileUtil.h"
#include "updater/data/CgatsFile.h"
#include "updater/data/MessageTable.h"

namespace tvx {

namespace {

// The own format stays first, so a user who only types a name saves
// exactly what was saved before CGATS was offered.
constexpr const char* kSaveFilter = "*.txt|*.txt|CGATS (ArgyllCMS .ti3)|*.ti3;*.txt";
constexpr int kCgatsFilter = 1;

}  // namespace

SaveOutcome SaveMeasurementSetAs(ui::Toolkit& toolkit, const MeasurementSet& set, bool overwritePrompt,
                                 std::string& path)
{
    ui::FileDialogOptions chooser;
    chooser.title = "Save file as:";
    chooser.fileName = "MeasurementData";
    chooser.defaultExt = "txt";
    chooser.filter = kSaveFilter;
    chooser.overwritePrompt = overwritePrompt;
    int filter = 0;
    chooser.chosenFilter = &filter;
    if (!toolkit.RunSaveDialog(chooser, path)) return SaveOutcome::Cancelled;
    const bool cgats = filter == kCgatsFilter || LowerExtension(path) == "ti3";
    int (*write)(std::FILE*, const MeasurementSet&) = cgats ? &WriteCgatsMeasurementSet : &WriteMeasurementSet;
    if (SaveFileAtomically(path, [&set, write](std::FILE* file) { return write(file, set); }) != 1) {
        toolkit.ShowMessage(SaveFailureMessage(kTextCanNotRead));
        return SaveOutcome::Failed;
    }
    return SaveOutcome::Saved;
}

}  // namespace tvx
