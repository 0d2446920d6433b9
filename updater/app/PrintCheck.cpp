#include "updater/app/PrintCheck.h"

#include <lcms2.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <memory>

#include "color/ColorConv.h"
#include "common/FileUtil.h"
#include "updater/data/ChartLayouts.h"
#include "updater/data/MessageTable.h"
#include "updater/data/ProfileFile.h"

namespace tvx {

// Inside the gamut of a coated offset press, so that a press that prints as
// its profile says lands on every aim; the few strong colours stay a step
// inside the solids and their overprints.
const std::array<CheckAim, kCheckAimCount> kCheckAims = {{
    {"paper", {100, 0, 0}},
    {"grey 92", {92, 0, 0}},
    {"grey 84", {84, 0, 0}},
    {"grey 76", {76, 0, 0}},
    {"grey 68", {68, 0, 0}},
    {"grey 60", {60, 0, 0}},
    {"grey 50", {50, 0, 0}},
    {"grey 40", {40, 0, 0}},
    {"grey 32", {32, 0, 0}},
    {"grey 24", {24, 0, 0}},
    {"cyan", {58, -33, -45}},
    {"magenta", {50, 66, -3}},
    {"yellow", {89, -4, 82}},
    {"red", {49, 60, 42}},
    {"green", {54, -48, 22}},
    {"blue", {28, 16, -36}},
    {"light cyan", {75, -20, -28}},
    {"light magenta", {70, 34, -4}},
    {"light yellow", {93, -3, 45}},
    {"light red", {70, 32, 24}},
    {"light green", {72, -28, 12}},
    {"light blue", {55, 10, -28}},
    {"pale skin", {80, 10, 15}},
    {"light skin", {66, 18, 18}},
    {"tanned skin", {60, 20, 28}},
    {"medium skin", {52, 16, 20}},
    {"dark skin", {38, 14, 14}},
    {"blue sky", {50, -5, -22}},
    {"light sky", {75, -6, -18}},
    {"deep sky", {60, -10, -32}},
    {"foliage", {43, -13, 22}},
    {"grass", {56, -26, 34}},
    {"orange", {63, 36, 57}},
    {"purple", {30, 22, -21}},
    // A ring of hues at two lightnesses.
    {"light ring 0", {65, 24, 0}},
    {"light ring 45", {65, 17, 17}},
    {"light ring 90", {65, 0, 24}},
    {"light ring 135", {65, -17, 17}},
    {"light ring 180", {65, -24, 0}},
    {"light ring 225", {65, -17, -17}},
    {"light ring 270", {65, 0, -24}},
    {"light ring 315", {65, 17, -17}},
    {"dark ring 0", {40, 22, 0}},
    {"dark ring 45", {40, 15.6, 15.6}},
    {"dark ring 90", {40, 0, 22}},
    {"dark ring 135", {40, -15.6, 15.6}},
    {"dark ring 180", {40, -22, 0}},
    {"dark ring 225", {40, -15.6, -15.6}},
    {"dark ring 270", {40, 0, -22}},
    {"dark ring 315", {40, 15.6, -15.6}},
}};

namespace {

constexpr double kMargin = 15.0;  // mm
constexpr double kLabelSize = 3.0;
constexpr double kRowPitch = kChartPatchMm + 5.0;
constexpr int kPatchesPerRow = 10;

constexpr std::uint8_t kExtremes[8][4] = {{0, 0, 0, 0},   {255, 0, 0, 0},   {0, 255, 0, 0},   {0, 0, 255, 0},
                                          {0, 0, 0, 255}, {255, 255, 0, 0}, {255, 0, 255, 0}, {0, 255, 255, 0}};

using ProfilePtr = std::unique_ptr<void, cmsBool (*)(cmsHPROFILE)>;
using TransformPtr = std::unique_ptr<void, void (*)(cmsHTRANSFORM)>;

// Media-relative colorimetric both ways: "B2A1" to separate, "A2B1" to
// predict. The profile's own tables, no black point compensation.
bool MakeTransforms(cmsHPROFILE profile, TransformPtr& separate, TransformPtr& predict)
{
    ProfilePtr lab(cmsCreateLab2Profile(cmsD50_xyY()), &cmsCloseProfile);
    if (!lab) return false;
    separate.reset(cmsCreateTransform(lab.get(), TYPE_Lab_DBL, profile, TYPE_CMYK_8, INTENT_RELATIVE_COLORIMETRIC,
                                      cmsFLAGS_NOOPTIMIZE));
    predict.reset(cmsCreateTransform(profile, TYPE_CMYK_8, lab.get(), TYPE_Lab_DBL, INTENT_RELATIVE_COLORIMETRIC,
                                     cmsFLAGS_NOOPTIMIZE));
    return separate && predict;
}

// Without "B2A1" LittleCMS would quietly separate through another intent.
bool IsSeparatingProfile(cmsHPROFILE profile)
{
    return cmsGetDeviceClass(profile) == cmsSigOutputClass && cmsGetColorSpace(profile) == cmsSigCmykData &&
           cmsIsTag(profile, cmsSigBToA1Tag);
}

bool Build(cmsHPROFILE handle, const std::string& profileName, PrintCheck& check)
{
    ProfilePtr profile(handle, &cmsCloseProfile);
    if (!profile || !IsSeparatingProfile(profile.get())) return false;
    TransformPtr separate(nullptr, &cmsDeleteTransform), predict(nullptr, &cmsDeleteTransform);
    if (!MakeTransforms(profile.get(), separate, predict)) return false;
    check = PrintCheck{};
    check.profileName = profileName;
    for (int e = 0; e < kCheckAimCount; ++e) {
        CheckPatch patch{e, {}, {}, {}};
        const CheckAim& aim = kCheckAims[std::size_t(e)];
        std::copy(aim.lab, aim.lab + 3, patch.aim);
        if (e > 0) cmsDoTransform(separate.get(), patch.aim, patch.cmyk, 1);
        cmsDoTransform(predict.get(), patch.cmyk, patch.predicted, 1);
        check.patches.push_back(patch);
    }
    for (int i = 0; i < 8; ++i) {
        std::memcpy(check.extremeCmyk[i], kExtremes[i], 4);
        double lab[3];
        cmsDoTransform(predict.get(), kExtremes[i], lab, 1);
        const ColorTriple xyz = LabToXyz(ColorTriple{{float(lab[0]), float(lab[1]), float(lab[2])}}, D50White100);
        for (int c = 0; c < 3; ++c) check.extremeXyz[i][c] = xyz[c];
    }
    return true;
}

void AppendNumber(std::string& text, double value, int decimals)
{
    char buffer[64];
    text += ' ';
    text.append(buffer, std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals).ptr);
}

// One row: the id, then CMYK in percent (byte × 100 / 255 to 4 decimals
// gives back the exact byte), then XYZ and, when given, the aim.
void AppendRow(std::string& text, int id, const std::uint8_t cmyk[4], const double xyz[3], const double* lab)
{
    char buffer[16];
    text.append(buffer, std::to_chars(buffer, buffer + sizeof buffer, id).ptr);
    for (int i = 0; i < 4; ++i) AppendNumber(text, cmyk[i] * 100.0 / 255.0, 4);
    for (int i = 0; i < 3; ++i) AppendNumber(text, xyz[i], 4);
    for (int i = 0; lab != nullptr && i < 3; ++i) AppendNumber(text, lab[i], 2);
    text += "\r\n";
}

void AppendHeader(std::string& text, const char* fields, int fieldCount, int rows)
{
    text += "NUMBER_OF_FIELDS " + std::to_string(fieldCount) + "\r\nBEGIN_DATA_FORMAT\r\n" + fields +
            "\r\nEND_DATA_FORMAT\r\n\r\nNUMBER_OF_SETS " + std::to_string(rows) + "\r\nBEGIN_DATA\r\n";
}

// A CGATS string ends at a quote or a line end; a file name may hold either.
std::string QuotableName(std::string name)
{
    std::replace_if(
        name.begin(), name.end(), [](char c) { return c == '"' || c == '\r' || c == '\n'; }, '_');
    return name;
}

std::string TargetText(const PrintCheck& check)
{
    std::string text =
        "CTI1\r\n\r\n"
        "DESCRIPTOR \"Argyll Calibration Target chart information 1\"\r\n"
        "ORIGINATOR \"Tonivex\"\r\n"
        "KEYWORD \"PROFILE\"\r\nPROFILE \"" +
        QuotableName(check.profileName) +
        "\"\r\n"
        "APPROX_WHITE_POINT \"96.420000 100.000000 82.490000\"\r\n"
        "COLOR_REP \"CMYK\"\r\n\r\n";
    AppendHeader(text, "SAMPLE_ID CMYK_C CMYK_M CMYK_Y CMYK_K XYZ_X XYZ_Y XYZ_Z LAB_L LAB_A LAB_B", 11,
                 int(check.patches.size()));
    for (const CheckPatch& patch : check.patches) {
        const ColorTriple xyz =
            LabToXyz(ColorTriple{{float(patch.predicted[0]), float(patch.predicted[1]), float(patch.predicted[2])}},
                     D50White100);
        const double values[3] = {xyz[0], xyz[1], xyz[2]};
        AppendRow(text, patch.element + 1, patch.cmyk, values, patch.aim);
    }
    text +=
        "END_DATA\r\nCTI1\r\n\r\nDESCRIPTOR \"Argyll Calibration Target chart information 1\"\r\n"
        "ORIGINATOR \"Tonivex\"\r\nDENSITY_EXTREME_VALUES \"8\"\r\n\r\n";
    AppendHeader(text, "INDEX CMYK_C CMYK_M CMYK_Y CMYK_K XYZ_X XYZ_Y XYZ_Z", 8, 8);
    for (int i = 0; i < 8; ++i) AppendRow(text, i, check.extremeCmyk[i], check.extremeXyz[i], nullptr);
    return text + "END_DATA\r\n";
}

struct CheckFileChoice {
    const char* extension;
    PaperSize paper;
};

// In the order of each profile's pairs in kPrintCheckFileFilter.
constexpr CheckFileChoice kCheckFileChoices[kPrintCheckFileChoices] = {
    {"pdf", PaperSize::A4},     {"pdf", PaperSize::Letter}, {"tif", PaperSize::A4},
    {"tif", PaperSize::Letter}, {"ti1", PaperSize::A4},
};

}  // namespace

bool BuildPrintCheck(const std::string& profilePath, PrintCheck& check)
{
    if (!IsRegularFile(profilePath)) return false;
    return Build(OpenProfileFile(profilePath), BaseName(profilePath), check);
}

bool BuildPrintCheckMemory(const void* profile, std::size_t size, const std::string& profileName, PrintCheck& check)
{
    return Build(cmsOpenProfileFromMem(profile, static_cast<cmsUInt32Number>(size)), profileName, check);
}

void BuildPrintCheckPage(const PrintCheck& check, PaperSize paper, ChartPage& page)
{
    page = ChartPage{};
    page.width = paper == PaperSize::A4 ? 210.0 : 215.9;
    page.height = paper == PaperSize::A4 ? 297.0 : 279.4;
    page.texts.push_back({kMargin, kMargin + 6.0, 6.0, "Colour check"});
    page.texts.push_back({kMargin, kMargin + 13.0, 4.0, check.profileName});
    const double top = kMargin + 22.0;
    for (const CheckPatch& patch : check.patches) {
        const int row = patch.element / kPatchesPerRow, column = patch.element % kPatchesPerRow;
        const double x = kMargin + column * kChartPatchMm, y = top + row * kRowPitch;
        PagePatch placed{patch.element, patch.element, x, y + kLabelSize + 1.0, {}};
        std::memcpy(placed.cmyk, patch.cmyk, 4);
        page.patches.push_back(placed);
        page.texts.push_back(
            {x + 1.0, y + kLabelSize, kLabelSize, patch.element ? std::to_string(patch.element) : "W"});
    }
}

int WritePrintCheckTarget(const std::string& path, const PrintCheck& check)
{
    if (check.patches.empty()) return 0;
    const std::string text = TargetText(check);
    return SaveFileAtomically(path, [&text](std::FILE* file) {
        return std::fwrite(text.data(), 1, text.size(), file) == text.size() && std::fflush(file) == 0 ? 1 : 0;
    });
}

const char* const kPrintCheckFileFilter =
    "Colour check of the base profile, PDF, A4|*.pdf|Colour check of the base profile, PDF, Letter|*.pdf|"
    "Colour check of the base profile, TIFF, A4|*.tif|Colour check of the base profile, TIFF, Letter|*.tif|"
    "Colour check of the base profile, ArgyllCMS target|*.ti1|"
    "Colour check of the last updated profile, PDF, A4|*.pdf|"
    "Colour check of the last updated profile, PDF, Letter|*.pdf|"
    "Colour check of the last updated profile, TIFF, A4|*.tif|"
    "Colour check of the last updated profile, TIFF, Letter|*.tif|"
    "Colour check of the last updated profile, ArgyllCMS target|*.ti1";

int WritePrintCheckFile(const std::string& path, int choice, const PrintCheck& check)
{
    // The page can fail before its save: no earlier save's reason then.
    ClearSaveFailure();
    const CheckFileChoice& chosen = kCheckFileChoices[choice >= 0 && choice < kPrintCheckFileChoices ? choice : 0];
    std::string type = LowerExtension(path);
    if (type == "tiff") type = "tif";
    if (type != "pdf" && type != "tif" && type != "ti1") type = chosen.extension;
    if (type == "ti1") return WritePrintCheckTarget(path, check);
    ChartPage page;
    BuildPrintCheckPage(check, chosen.paper, page);
    return type == "tif" ? WriteChartTiff(path, page) : WriteChartPdf(path, page);
}

bool ReadCheckMeasurements(const std::string& path, std::vector<CgatsPatch>& patches, std::string& message)
{
    std::string text;
    if (ReadExchangeFileText(path, text)) return ReadExchangePatches(text, patches, message) == 1;
    auto set = std::make_unique<MeasurementSet>();
    const LoadResult loaded = LoadMeasurementFile(path, 0, *set);
    if (loaded != LoadResult::Ok) {
        message = LoadFailureText(loaded);
        return false;
    }
    patches.clear();
    for (int e = 0; e < set->count; ++e) {
        CgatsPatch patch{};
        std::memcpy(patch.cmyk, set->cmyk[e], 4);
        for (int i = 0; i < 3; ++i) patch.xyz[i] = set->xyz[e][i];
        patches.push_back(patch);
    }
    return true;
}

namespace {

// The mean reading of every element, by device values; false with the
// patches no reading has.
bool MatchReadings(const PrintCheck& check, const std::vector<CgatsPatch>& readings,
                   std::vector<std::array<double, 3>>& means, std::string& message)
{
    means.assign(check.patches.size(), {0, 0, 0});
    PatchList missing;
    for (std::size_t e = 0; e < check.patches.size(); ++e) {
        int hits = 0;
        for (const CgatsPatch& reading : readings) {
            if (std::memcmp(reading.cmyk, check.patches[e].cmyk, 4) != 0) continue;
            for (int i = 0; i < 3; ++i) means[e][i] += reading.xyz[i];
            ++hits;
        }
        for (int i = 0; i < 3 && hits > 0; ++i) means[e][i] /= hits;
        if (hits == 0) missing.Add(check.patches[e].cmyk);
    }
    if (missing.Count() == 0) return true;
    message = FillText(kTextLacksPatches, {kTextColourCheck, missing.Text()}) + kTextCheckOfProfile;
    return false;
}

}  // namespace

bool VerifyPrintCheck(const PrintCheck& check, const std::vector<CgatsPatch>& readings, VerifyResult& result,
                      std::string& message)
{
    std::vector<std::array<double, 3>> means;
    if (check.patches.size() < 2 || !MatchReadings(check, readings, means, message)) return false;
    const std::array<double, 3>& paper = means[0];
    if (!(paper[0] > 0 && paper[1] > 0 && paper[2] > 0)) {
        message = kTextPaperTooDark;
        return false;
    }
    result = VerifyResult{};
    for (std::size_t e = 1; e < check.patches.size(); ++e) {
        ColorTriple xyz;
        for (int i = 0; i < 3; ++i) xyz[i] = static_cast<float>(means[e][i] * D50White[i] * 100 / paper[i]);
        const ColorTriple lab = XyzToLab(xyz, D50White100);
        const cmsCIELab printed{lab[0], lab[1], lab[2]};
        const double* aim = check.patches[e].aim;
        const cmsCIELab asked{aim[0], aim[1], aim[2]};
        result.patches.push_back({int(e), cmsCIE2000DeltaE(&asked, &printed, 1, 1, 1)});
    }
    SummarisePatchErrors(result);
    return true;
}

}  // namespace tvx
