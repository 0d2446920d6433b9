// The update report: how far the base profile and the updated profile lie
// from the measurements the update was given (CIEDE2000 mean, 95th
// percentile and maximum, as `tonivex-cli verify` computes them) and the
// patches the updated profile still misses most. Shown beside the tone
// curves after a successful update.
#pragma once

#include <string>

#include "ui/Ui.h"
#include "updater/data/MeasurementSet.h"

namespace tvx {

class TUpdateReportDlg : public ui::Form {
public:
    TUpdateReportDlg();

    // Fills the report from the two profiles and the set. When either
    // profile cannot be evaluated the figures stay empty and the title says
    // so; returns whether the figures were filled.
    bool Report(const std::string& baseProfilePath, const std::string& updatedProfilePath, const MeasurementSet& set);
    // A note on what the update could not do, under the worst patches; an
    // empty text takes the note and the room it needs away again.
    void SetNote(const std::string& text);
    void Button1Click();  // "OK"
};

}  // namespace tvx
