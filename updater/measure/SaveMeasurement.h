// Saving a measurement set as the user asks: the one chooser and the one
// atomic write that the main window and the measuring windows share.
#pragma once

#include <string>

#include "ui/Ui.h"
#include "updater/data/MeasurementSet.h"

namespace tvx {

enum class SaveOutcome { Saved, Cancelled, Failed };

// Asks for a file name ("Save file as:", "MeasurementData", *.txt, or CGATS
// for other measuring tools) and writes the set through a temporary file,
// so a failed write never leaves a truncated file or destroys an earlier
// one. The CGATS filter or a .ti3 name writes CGATS; otherwise the own
// format. On Failed the message "Error: Can not read the file." has been
// shown; `path` is the chosen file.
SaveOutcome SaveMeasurementSetAs(ui::Toolkit& toolkit, const MeasurementSet& set, bool overwritePrompt,
                                 std::string& path);

}  // namespace tvx
