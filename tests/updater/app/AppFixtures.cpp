#include "tests/updater/app/AppFixtures.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "common/FileUtil.h"
#include "tests/updater/engine/EngineFixtures.h"
#include "updater/data/Preferences.h"

namespace tvx::test {

int WriteMeasurementFile(const std::string& path, const MeasurementSet& set)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return 0;
    const int written = WriteMeasurementSet(file, set);
    return std::fclose(file) == 0 ? written : 0;
}

int WriteWorkFolder(const std::string& dir)
{
    const std::string profiles = JoinPath(dir, "Profile folder");
    std::error_code error;
    std::filesystem::create_directories(profiles, error);
    if (error) return 0;
    std::ofstream(JoinPath(profiles, "PrName.ini"), std::ios::binary) << "EURO\r\nEURO\r\nEURO.cal\r\n";
    // The reference state and today's press differ in dot gain.
    return WriteModelProfile(JoinPath(profiles, "EURO"), 0.0) &&
           WriteMeasurementFile(JoinPath(profiles, "EURO.cal"), ChartSet(kChart35, 0.0)) &&
           WriteMeasurementFile(JoinPath(dir, kDriftFile), ChartSet(kChart35, 0.25));
}

}  // namespace tvx::test
