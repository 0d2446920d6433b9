#include "updater/measure/PreferenceReadings.h"

#include "instrument/ui/RepeatedReadings.h"

namespace tvx {

// The dialog's limit is the one the preference file holds to, or a count
// it accepts would be dropped at the next start.
static_assert(kMaxReadings == kMaxReadingsPerPatch);

ReadingCounts PreferenceReadings::Counts()
{
    const Preferences& preferences = mainWindow.Prefs();
    return {preferences.readingsPerPatch, preferences.paperReadings};
}

void PreferenceReadings::KeepCounts(const ReadingCounts& counts)
{
    Preferences& preferences = mainWindow.Prefs();
    preferences.readingsPerPatch = counts.perPatch;
    preferences.paperReadings = counts.paper;
}

}  // namespace tvx
