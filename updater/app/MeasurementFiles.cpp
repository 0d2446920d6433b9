#include "updater/app/MeasurementFiles.h"

#include <cstdio>
#include <memory>

#include "updater/data/CgatsFile.h"
#include "updater/data/MessageTable.h"
#include "updater/data/PlausibleValues.h"

namespace tvx {

LoadResult LoadMeasurementFileForChart(const std::string& path, const Preferences& preferences, MeasurementSet& set,
                                       std::string& message)
{
    message.clear();
    const CgatsLoad exchange = LoadCgatsMeasurementFile(path, preferences, set, message);
    if (exchange == CgatsLoad::Failed) return LoadResult::BadFormat;
    if (exchange == CgatsLoad::Loaded) {
        set.kind = preferences.colorMode;
        return LoadResult::Ok;
    }
    const LoadResult loaded = LoadMeasurementFile(path, preferences.colorMode, set);
    message = LoadFailureText(loaded);
    return loaded;
}

std::string ImplausibleValueText(const MeasurementSet& set, const char* setName)
{
    ImplausibleValue bad;
    return FindImplausibleValue(set, bad) ? ImplausibleValueLine(bad, setName) : std::string();
}

bool ReadAveragedMeasurementFiles(const std::vector<std::string>& paths, const Preferences& preferences,
                                  MeasurementSet& mean, std::vector<PatchDisagreement>& disagreements,
                                  std::string& message)
{
    std::vector<std::unique_ptr<MeasurementSet>> sets;
    std::vector<const MeasurementSet*> views;
    for (const std::string& path : paths) {
        sets.push_back(std::make_unique<MeasurementSet>());
        if (LoadMeasurementFileForChart(path, preferences, *sets.back(), message) != LoadResult::Ok) {
            message += "\n" + path;
            return false;
        }
        // A value no instrument gives would be averaged into one that
        // passes for a reading.
        const std::string bad = ImplausibleValueText(*sets.back(), path.c_str());
        if (!bad.empty()) {
            message = std::string(kTextUnusableData) + "\n" + bad;
            return false;
        }
        views.push_back(sets.back().get());
    }
    return AverageMeasurementSets(views, mean, disagreements, message);
}

}  // namespace tvx
