// Feeds arbitrary bytes as "Tonvxset.ini" and as "Profile folder/PrName.ini"
// of a scratch working folder. Whatever the file says, the settings that
// index tables must stay inside their ranges.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/FileUtil.h"
#include "updater/data/Preferences.h"

namespace {

const std::string& ScratchFolder()
{
    static const std::string folder = [] {
        char pattern[] = "/tmp/settings-fuzz-XXXXXX";
        const char* made = mkdtemp(pattern);
        if (made == nullptr) std::abort();
        const std::string dir = made;
        if (::mkdir(tvx::JoinPath(dir, "Profile folder").c_str(), 0700) != 0) std::abort();
        return dir;
    }();
    return folder;
}

void WriteFile(const std::string& path, const std::uint8_t* data, std::size_t size)
{
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) std::abort();
    std::fwrite(data, 1, size, f);
    std::fclose(f);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string& dir = ScratchFolder();
    WriteFile(tvx::JoinPath(dir, "Tonvxset.ini"), data, size);
    tvx::Preferences preferences;
    tvx::SetDefaultPreferences(preferences);
    tvx::ReadPreferenceFile(preferences, dir);
    if (preferences.chartKind < 0 || preferences.chartKind > 2 || preferences.curveSet < 0 ||
        preferences.curveSet > 1 || preferences.serialPort < 1 || preferences.serialPort > 4 ||
        preferences.levelCounts[0] < 2 || preferences.levelCounts[0] > 6 || preferences.levelCount < 2 ||
        preferences.levelCount > 6) {
        std::abort();
    }

    WriteFile(tvx::JoinPath(dir, "Profile folder/PrName.ini"), data, size);
    tvx::BaseProfileTable table;
    std::vector<std::string> names;
    tvx::SetDefaultBaseProfiles(table, names);
    tvx::ReadBaseProfileList(dir, table, names);
    if (names.size() > tvx::kBaseProfileSlots) std::abort();
    return 0;
}
