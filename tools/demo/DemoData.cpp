#include "tools/demo/DemoData.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

#include "common/FileUtil.h"
#include "tools/demo/DemoProfile.h"
#include "tools/press/PatchSampler.h"
#include "tools/press/PressDrift.h"
#include "updater/data/ChartLayouts.h"

namespace tvx {

namespace {

constexpr const char* kProfileFolder = "Profile folder";

// Slot 0 is EURO, so the update picks it without a preference file.
constexpr const char* kBaseProfileList = "EURO\r\nEURO\r\nEURO.cal\r\nSWOP\r\nSWOP\r\nSWOP.cal\r\n";

void StoreXyz(const PressModel& model, MeasurementSet& set, int element)
{
    const PressXyz xyz = PredictXyzBytes(model, set.cmyk[element]);
    for (int i = 0; i < 3; ++i) set.xyz[element][i] = static_cast<float>(xyz[i]);
}

int SaveBytes(const std::string& path, const void* data, std::size_t size)
{
    return SaveFileAtomically(path, [&](std::FILE* f) { return std::fwrite(data, 1, size, f) == size ? 1 : 0; });
}

int SaveSet(const std::string& path, const MeasurementSet& set)
{
    return SaveFileAtomically(path, [&](std::FILE* f) { return WriteMeasurementSet(f, set); });
}

struct NamedPress {
    const char* name;  // the base profile's file name
    PressStandard standard;
    int referenceChart;  // chart kind of its reference file
};

constexpr NamedPress kPresses[] = {{"EURO", PressStandard::Fogra39, kChart140},
                                   {"SWOP", PressStandard::Tr003, kChart35}};

// A base profile and its reference file in the profile folder.
int WriteBasePress(const std::string& profileFolder, const NamedPress& press, const PressModel& model,
                   const DemoOptions& options, std::string& error)
{
    DemoProfileOptions profileOptions;
    profileOptions.description = std::string(press.name) + " demo press, model of " + model.name;
    profileOptions.lut16 = options.lut16;
    const std::vector<std::uint8_t> profile = BuildDemoProfile(model, profileOptions);
    if (profile.empty() || !CheckProfileWithLittleCms(profile)) {
        error = std::string("the ") + press.name + " profile could not be built or does not open in LittleCMS";
        return 0;
    }
    const std::string profilePath = JoinPath(profileFolder, press.name);
    if (!SaveBytes(profilePath, profile.data(), profile.size())) {
        error = "can not write " + profilePath;
        return 0;
    }
    auto reference = std::make_unique<MeasurementSet>();
    const std::string referencePath = JoinPath(profileFolder, std::string(press.name) + ".cal");
    if (!ChartMeasurementSet(model, press.referenceChart, *reference) || !SaveSet(referencePath, *reference)) {
        error = "can not write " + referencePath;
        return 0;
    }
    return 1;
}

// The drifted press measured on the three charts, and its held-out patches.
int WriteDriftSets(const std::string& dir, const std::string& prefix, const PressModel& drifted, std::string& error)
{
    auto set = std::make_unique<MeasurementSet>();
    const std::pair<const char*, int> charts[] = {{"custom", kCustomChart}, {"35", kChart35}, {"140", kChart140}};
    for (const auto& [suffix, kind] : charts) {
        const std::string path = JoinPath(dir, prefix + "-" + suffix + ".txt");
        if (!ChartMeasurementSet(drifted, kind, *set) || !SaveSet(path, *set)) {
            error = "can not write " + path;
            return 0;
        }
    }
    HeldOutMeasurementSet(drifted, *set);
    const std::string path = JoinPath(dir, prefix + "-heldout.txt");
    if (!SaveSet(path, *set)) {
        error = "can not write " + path;
        return 0;
    }
    return 1;
}

}  // namespace

int ChartMeasurementSet(const PressModel& model, int chartKind, MeasurementSet& set)
{
    Preferences preferences;
    SetDefaultPreferences(preferences);
    auto layout = std::make_unique<ChartLayout>();
    if (ChartLayoutForKind(chartKind, preferences, *layout) != 1) return 0;
    set.kind = 0;
    set.count = layout->count;
    for (int i = 0; i < layout->count; ++i) {
        std::copy(layout->elements[i].cmyk, layout->elements[i].cmyk + 4, set.cmyk[i]);
        StoreXyz(model, set, i);
    }
    return 1;
}

void HeldOutMeasurementSet(const PressModel& model, MeasurementSet& set)
{
    const std::vector<CmykBytes> patches = RandomPatches(kHeldOutPatches, kHeldOutSeed);
    set.kind = 0;
    set.count = kHeldOutPatches + 1;
    std::fill(set.cmyk[0], set.cmyk[0] + 4, 0);
    StoreXyz(model, set, 0);
    for (int i = 0; i < kHeldOutPatches; ++i) {
        std::copy(patches[i].begin(), patches[i].end(), set.cmyk[i + 1]);
        StoreXyz(model, set, i + 1);
    }
}

int WriteDemoData(const std::string& dir, const DemoOptions& options, std::vector<std::string>& notes,
                  std::string& error)
{
    const std::string profileFolder = JoinPath(dir, kProfileFolder);
    std::error_code code;
    std::filesystem::create_directories(profileFolder, code);
    if (code) {
        error = "can not create " + profileFolder + ": " + code.message();
        return 0;
    }
    PressModel euro;
    for (const NamedPress& press : kPresses) {
        const PressModel model = LoadStandardPress(press.standard, options.pressDataFolder);
        if (!model.fromData) {
            notes.push_back(JoinPath(options.pressDataFolder, PressDataFileName(press.standard)) +
                            " is missing or unusable: " + press.name + " is built from press-like defaults (" +
                            model.name + ")");
        }
        if (!WriteBasePress(profileFolder, press, model, options, error)) return 0;
        if (press.standard == PressStandard::Fogra39) euro = model;
    }
    const std::vector<std::uint8_t> lab = BuildLabProfile();
    const std::string labPath = JoinPath(profileFolder, "Lab");
    const std::string listPath = JoinPath(profileFolder, "PrName.ini");
    if (lab.empty() || !SaveBytes(labPath, lab.data(), lab.size())) {
        error = "can not write " + labPath;
        return 0;
    }
    if (!SaveBytes(listPath, kBaseProfileList, std::char_traits<char>::length(kBaseProfileList))) {
        error = "can not write " + listPath;
        return 0;
    }
    const std::pair<const char*, PressDrift> drifts[] = {
        {"drift", CyanMagentaDrift()}, {"drift2", YellowBlackDrift()}, {"paper", PaperClassDrift()}};
    for (const auto& [prefix, drift] : drifts) {
        PressModel drifted;
        if (!DriftPress(euro, drift, drifted)) {
            error = std::string("the ") + prefix + " press can not be reached from the EURO press";
            return 0;
        }
        if (!WriteDriftSets(dir, prefix, drifted, error)) return 0;
    }
    return 1;
}

}  // namespace tvx
