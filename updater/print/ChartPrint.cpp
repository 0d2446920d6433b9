#include "updater/print/ChartPrint.h"

#include <hpdf.h>
#include <tiffio.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <memory>

#include "common/FileUtil.h"
#include "updater/data/CgatsFile.h"
#include "updater/data/ChartLayouts.h"

namespace tvx {

namespace {

constexpr double kMargin = 15.0;  // mm
constexpr double kRowLabelWidth = 20.0;
constexpr double kLabelSize = 3.0;  // text height, mm
constexpr double kRowPitch = kChartPatchMm + 5.0;
constexpr double kPointsPerMm = 72.0 / 25.4;
// Crop marks: each corner's two marks point at the corner of a box this far
// inside the page, stopping short of it by a gap, and begin where most
// desktop printers still print.
constexpr double kCropInset = 12.0;
constexpr double kCropGap = 2.0;
constexpr double kCropLength = 5.0;

struct WindowRow {
    const char* label;  // nullptr: numbered
    int first, count;   // positions
};

// The rows of each measuring window, by position.
std::vector<WindowRow> WindowRows(int chartKind)
{
    switch (chartKind) {
        case kCustomChart:
            return {{"C", 0, 5}, {"M", 5, 5}, {"Y", 10, 5}, {"K", 15, 5}, {"W", 20, 1}};
        case kChart35:
            return {{"C", 0, 5},         {"M", 5, 5},      {"Y", 10, 5},    {"K", 15, 5},
                    {"W(White)", 20, 1}, {nullptr, 21, 7}, {nullptr, 28, 7}};
        case kChart140: {
            std::vector<WindowRow> rows = {{nullptr, 0, 10}, {nullptr, 10, 11}, {nullptr, 21, 14}};
            for (int r = 0; r < 7; ++r) rows.push_back({nullptr, 35 + 15 * r, 15});
            return rows;
        }
        default:
            return {};
    }
}

std::string LevelsText(int chartKind, const Preferences& preferences)
{
    std::string text = "Levels ";
    const int count = chartKind == kCustomChart ? preferences.levelCounts[0] : 6;
    const std::uint8_t* levels = preferences.levels[chartKind == kCustomChart ? 0 : 1];
    for (int i = 0; i < count; ++i) text += (i ? ", " : "") + std::to_string(levels[i]);
    return text + " %";
}

// A 5 × 7 dot font for the TIFF's labels (lower case drawn as upper case);
// a character it lacks is left blank. Each row's dots are the low 5 bits.
struct Glyph {
    char c;
    std::uint8_t rows[7];
};
constexpr Glyph kFont[] = {
    {'0', {14, 17, 19, 21, 25, 17, 14}}, {'1', {4, 12, 4, 4, 4, 4, 14}},      {'2', {14, 17, 1, 2, 4, 8, 31}},
    {'3', {31, 2, 4, 2, 1, 17, 14}},     {'4', {2, 6, 10, 18, 31, 2, 2}},     {'5', {31, 16, 30, 1, 1, 17, 14}},
    {'6', {6, 8, 16, 30, 17, 17, 14}},   {'7', {31, 1, 2, 4, 8, 8, 8}},       {'8', {14, 17, 17, 14, 17, 17, 14}},
    {'9', {14, 17, 17, 15, 1, 2, 12}},   {'A', {14, 17, 17, 31, 17, 17, 17}}, {'C', {14, 17, 16, 16, 16, 17, 14}},
    {'E', {31, 16, 16, 30, 16, 16, 31}}, {'H', {17, 17, 17, 31, 17, 17, 17}}, {'I', {14, 4, 4, 4, 4, 4, 14}},
    {'K', {17, 18, 20, 24, 20, 18, 17}}, {'L', {16, 16, 16, 16, 16, 16, 31}}, {'M', {17, 27, 21, 21, 17, 17, 17}},
    {'O', {14, 17, 17, 17, 17, 17, 14}}, {'R', {30, 17, 17, 30, 20, 18, 17}}, {'S', {15, 16, 16, 14, 1, 1, 30}},
    {'T', {31, 4, 4, 4, 4, 4, 4}},       {'U', {17, 17, 17, 17, 17, 17, 14}}, {'V', {17, 17, 17, 17, 17, 10, 4}},
    {'W', {17, 17, 17, 21, 21, 21, 10}}, {'Y', {17, 17, 10, 4, 4, 4, 4}},     {',', {0, 0, 0, 0, 12, 4, 8}},
    {'%', {24, 25, 2, 4, 8, 19, 3}},     {'(', {2, 4, 8, 8, 8, 4, 2}},        {')', {8, 4, 2, 2, 2, 4, 8}},
};

const Glyph* GlyphOf(char c)
{
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    for (const Glyph& glyph : kFont) {
        if (glyph.c == c) return &glyph;
    }
    return nullptr;
}

// A row label stays left of the row's first patch: ink of a long one
// ("W(White)") would otherwise fall on the paper patch the instrument reads.
double RowLabelSize(const std::string& label)
{
    constexpr double kSize = 4.0;
    constexpr double kWidthPerSize = 6.0 / 7.0;  // a character's advance, dot font and Helvetica alike
    const double room = kRowLabelWidth - 1.0;
    return std::min(kSize, room / (kWidthPerSize * double(label.size())));
}

// Four rules that frame a patch from just outside it, leaving its
// measured area unprinted.
void OutlinePatch(const PagePatch& patch, std::vector<PageRule>& rules)
{
    const double w = kChartRuleMm;
    const double size = kChartPatchMm + 2 * w;
    rules.push_back({patch.x - w, patch.y - w, size, w});
    rules.push_back({patch.x - w, patch.y + kChartPatchMm, size, w});
    rules.push_back({patch.x - w, patch.y, w, kChartPatchMm});
    rules.push_back({patch.x + kChartPatchMm, patch.y, w, kChartPatchMm});
}

void AddCropMarks(double width, double height, std::vector<PageRule>& rules)
{
    const double w = kChartRuleMm;
    const double outer = kCropInset - kCropGap - kCropLength;
    for (const double x : {kCropInset, width - kCropInset}) {
        for (const double y : {kCropInset, height - kCropInset}) {
            // Outward from the box: left of a left corner, right of a right one.
            const double markX = x < width / 2 ? outer : x + kCropGap;
            const double markY = y < height / 2 ? outer : y + kCropGap;
            rules.push_back({markX, y - w / 2, kCropLength, w});
            rules.push_back({x - w / 2, markY, w, kCropLength});
        }
    }
}

using PdfPtr = std::unique_ptr<std::remove_pointer_t<HPDF_Doc>, void (*)(HPDF_Doc)>;

void IgnorePdfError(HPDF_STATUS, HPDF_STATUS, void*) {}

}  // namespace

int BuildChartPage(int chartKind, const Preferences& preferences, PaperSize paper, ChartPage& page)
{
    page = ChartPage{};
    auto layout = std::make_unique<ChartLayout>();
    if (ChartLayoutForKind(chartKind, preferences, *layout) != 1) return 0;
    page.width = paper == PaperSize::A4 ? 210.0 : 215.9;
    page.height = paper == PaperSize::A4 ? 297.0 : 279.4;

    page.texts.push_back({kMargin, kMargin + 6.0, 6.0, ChartName(chartKind)});
    page.texts.push_back({kMargin, kMargin + 13.0, 4.0, LevelsText(chartKind, preferences)});
    double y = kMargin + 22.0;
    int numbered = 0;
    for (const WindowRow& row : WindowRows(chartKind)) {
        bool any = false;
        for (int i = 0; i < row.count; ++i) {
            const int position = row.first + i;
            const auto* element = std::find_if(layout->elements, layout->elements + layout->count,
                                               [position](const ChartElement& e) { return e.position == position; });
            if (element == layout->elements + layout->count) continue;  // a custom step not in use
            PagePatch patch{
                element->element, position, kMargin + kRowLabelWidth + i * kChartPatchMm, y + kLabelSize + 1.0, {}};
            std::memcpy(patch.cmyk, element->cmyk, 4);
            page.patches.push_back(patch);
            // The .ti1 target numbers its rows from 1 in set order.
            page.texts.push_back({patch.x + 1.0, y + kLabelSize, kLabelSize, std::to_string(element->element + 1)});
            if (element->element == 0) OutlinePatch(patch, page.rules);
            any = true;
        }
        if (!any) continue;
        ++numbered;
        const std::string label = row.label ? row.label : std::to_string(numbered);
        page.texts.push_back({kMargin, y + kLabelSize + 1.0 + kChartPatchMm * 0.6, RowLabelSize(label), label});
        y += kRowPitch;
    }
    AddCropMarks(page.width, page.height, page.rules);
    return 1;
}

int WriteChartPdf(const std::string& path, const ChartPage& page)
{
    PdfPtr pdf(HPDF_New(&IgnorePdfError, nullptr), &HPDF_Free);
    if (!pdf) return 0;
    HPDF_SetCompressionMode(pdf.get(), HPDF_COMP_ALL);
    HPDF_Page out = HPDF_AddPage(pdf.get());
    HPDF_Font font = HPDF_GetFont(pdf.get(), "Helvetica", nullptr);
    if (out == nullptr || font == nullptr) return 0;
    const double height = page.height * kPointsPerMm;
    HPDF_Page_SetWidth(out, HPDF_REAL(page.width * kPointsPerMm));
    HPDF_Page_SetHeight(out, HPDF_REAL(height));
    for (const PagePatch& patch : page.patches) {
        HPDF_Page_SetCMYKFill(out, patch.cmyk[0] / 255.0f, patch.cmyk[1] / 255.0f, patch.cmyk[2] / 255.0f,
                              patch.cmyk[3] / 255.0f);
        HPDF_Page_Rectangle(out, HPDF_REAL(patch.x * kPointsPerMm),
                            HPDF_REAL(height - (patch.y + kChartPatchMm) * kPointsPerMm),
                            HPDF_REAL(kChartPatchMm * kPointsPerMm), HPDF_REAL(kChartPatchMm * kPointsPerMm));
        HPDF_Page_Fill(out);
    }
    HPDF_Page_SetCMYKFill(out, 0, 0, 0, 1);
    for (const PageRule& rule : page.rules) {
        HPDF_Page_Rectangle(out, HPDF_REAL(rule.x * kPointsPerMm),
                            HPDF_REAL(height - (rule.y + rule.height) * kPointsPerMm),
                            HPDF_REAL(rule.width * kPointsPerMm), HPDF_REAL(rule.height * kPointsPerMm));
        HPDF_Page_Fill(out);
    }
    for (const PageText& text : page.texts) {
        HPDF_Page_BeginText(out);
        HPDF_Page_SetFontAndSize(out, font, HPDF_REAL(text.size * kPointsPerMm * 1.4));
        HPDF_Page_TextOut(out, HPDF_REAL(text.x * kPointsPerMm), HPDF_REAL(height - text.y * kPointsPerMm),
                          text.text.c_str());
        HPDF_Page_EndText(out);
    }
    if (HPDF_GetError(pdf.get()) != HPDF_OK || HPDF_SaveToStream(pdf.get()) != HPDF_OK) return 0;
    std::vector<HPDF_BYTE> bytes(HPDF_GetStreamSize(pdf.get()));
    HPDF_UINT32 size = static_cast<HPDF_UINT32>(bytes.size());
    if (HPDF_ReadFromStream(pdf.get(), bytes.data(), &size) != HPDF_OK && size != bytes.size()) return 0;
    return SaveFileAtomically(path,
                              [&](std::FILE* f) { return std::fwrite(bytes.data(), 1, size, f) == size ? 1 : 0; });
}

namespace {

constexpr std::uint8_t kBlack[4] = {0, 0, 0, 255};

// The page as 8-bit CMYK pixels at kChartTiffDpi, unprinted paper at first.
struct Raster {
    explicit Raster(const ChartPage& page)
        : width(ToPixels(page.width)), height(ToPixels(page.height)), pixels(std::size_t(width) * height * 4, 0)
    {
    }
    static int ToPixels(double mm) { return static_cast<int>(std::lround(mm / 25.4 * kChartTiffDpi)); }
    // Pixels from (x0, y0) up to, not including, (x1, y1).
    void Fill(int x0, int y0, int x1, int y1, const std::uint8_t cmyk[4])
    {
        for (int y = std::max(y0, 0); y < std::min(y1, height); ++y) {
            for (int x = std::max(x0, 0); x < std::min(x1, width); ++x)
                std::memcpy(&pixels[(std::size_t(y) * width + x) * 4], cmyk, 4);
        }
    }
    void FillMm(double x, double y, double w, double h, const std::uint8_t cmyk[4])
    {
        Fill(ToPixels(x), ToPixels(y), ToPixels(x + w), ToPixels(y + h), cmyk);
    }

    int width, height;
    std::vector<std::uint8_t> pixels;
};

// A rule never thins away to nothing at the page's resolution.
void DrawRule(Raster& raster, const PageRule& rule)
{
    const auto end = [](double from, double size) {
        return std::max(Raster::ToPixels(from + size), Raster::ToPixels(from) + 1);
    };
    raster.Fill(Raster::ToPixels(rule.x), Raster::ToPixels(rule.y), end(rule.x, rule.width), end(rule.y, rule.height),
                kBlack);
}

void DrawText(Raster& raster, const PageText& text)
{
    const double dot = text.size / 7.0;  // mm per font dot
    double x = text.x;
    for (const char c : text.text) {
        if (const Glyph* glyph = GlyphOf(c)) {
            for (int row = 0; row < 7; ++row) {
                for (int col = 0; col < 5; ++col) {
                    if (glyph->rows[row] >> (4 - col) & 1)
                        raster.FillMm(x + col * dot, text.y - (7 - row) * dot, dot, dot, kBlack);
                }
            }
        }
        x += 6 * dot;
    }
}

Raster RenderPage(const ChartPage& page)
{
    Raster raster(page);
    for (const PagePatch& patch : page.patches)
        raster.FillMm(patch.x, patch.y, kChartPatchMm, kChartPatchMm, patch.cmyk);
    for (const PageRule& rule : page.rules) DrawRule(raster, rule);
    for (const PageText& text : page.texts) DrawText(raster, text);
    return raster;
}

}  // namespace

int WriteChartTiff(const std::string& path, const ChartPage& page)
{
    Raster raster = RenderPage(page);
    const int width = raster.width, height = raster.height;
    std::vector<std::uint8_t>& pixels = raster.pixels;

    // libtiff writes to a named file; the atomic save hands over its own.
    return SaveFileAtomically(path, [&](std::FILE* file) {
        TIFF* tiff = TIFFFdOpen(fileno(file), path.c_str(), "w");
        if (tiff == nullptr) return 0;
        TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, width);
        TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, height);
        TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 4);
        TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
        TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_SEPARATED);
        TIFFSetField(tiff, TIFFTAG_INKSET, INKSET_CMYK);
        TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
        TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_ADOBE_DEFLATE);
        TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, 64);
        TIFFSetField(tiff, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
        TIFFSetField(tiff, TIFFTAG_XRESOLUTION, float(kChartTiffDpi));
        TIFFSetField(tiff, TIFFTAG_YRESOLUTION, float(kChartTiffDpi));
        int ok = 1;
        for (int y = 0; y < height && ok; ++y) {
            if (TIFFWriteScanline(tiff, &pixels[std::size_t(y) * width * 4], std::uint32_t(y), 0) < 0) ok = 0;
        }
        // Flush the data without closing the descriptor the save still owns.
        if (TIFFFlush(tiff) != 1) ok = 0;
        TIFFCleanup(tiff);
        return ok;
    });
}

int WriteChartTarget(const std::string& path, int chartKind, const Preferences& preferences)
{
    auto layout = std::make_unique<ChartLayout>();
    if (ChartLayoutForKind(chartKind, preferences, *layout) != 1) return 0;
    const ChartLayout& chart = *layout;
    return SaveFileAtomically(path, [&chart](std::FILE* file) { return WriteCgatsTarget(file, chart); });
}

namespace {

struct ChartFileChoice {
    const char* extension;
    PaperSize paper;
};

// In the order of kChartFileFilter's pairs.
constexpr ChartFileChoice kChartFileChoices[] = {
    {"pdf", PaperSize::A4},     {"pdf", PaperSize::Letter}, {"tif", PaperSize::A4},
    {"tif", PaperSize::Letter}, {"ti1", PaperSize::A4},
};

}  // namespace

const char* const kChartFileFilter =
    "PDF, A4|*.pdf|PDF, Letter|*.pdf|TIFF, A4|*.tif|TIFF, Letter|*.tif|ArgyllCMS target|*.ti1";

int WriteChartFile(const std::string& path, int chosenFilter, int chartKind, const Preferences& preferences)
{
    // The page can fail before its save: no earlier save's reason then.
    ClearSaveFailure();
    const int count = int(std::size(kChartFileChoices));
    const ChartFileChoice& choice = kChartFileChoices[chosenFilter >= 0 && chosenFilter < count ? chosenFilter : 0];
    std::string type = LowerExtension(path);
    if (type == "tiff") type = "tif";
    if (type != "pdf" && type != "tif" && type != "ti1") type = choice.extension;
    if (type == "ti1") return WriteChartTarget(path, chartKind, preferences);
    ChartPage page;
    if (!BuildChartPage(chartKind, preferences, choice.paper, page)) return 0;
    return type == "tif" ? WriteChartTiff(path, page) : WriteChartPdf(path, page);
}

}  // namespace tvx
