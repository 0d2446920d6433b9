#include <gtest/gtest.h>
#include <tiffio.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/Portable.h"
#include "tests/TestFiles.h"
#include "updater/data/CgatsFile.h"
#include "updater/data/ChartLayouts.h"
#include "updater/print/ChartPrint.h"

namespace tvx {
namespace {

namespace fs = std::filesystem;

struct PageCase {
    int chartKind;
    PaperSize paper;
};

Preferences Defaults()
{
    Preferences preferences;
    SetDefaultPreferences(preferences);
    return preferences;
}

TEST(ChartPrintTest, EveryChartElementSitsOnThePageOnceInWindowOrder)
{
    for (const PageCase c : {PageCase{kCustomChart, PaperSize::A4}, PageCase{kChart35, PaperSize::A4},
                             PageCase{kChart140, PaperSize::A4}, PageCase{kChart140, PaperSize::Letter}}) {
        const Preferences preferences = Defaults();
        ChartLayout layout;
        ASSERT_EQ(1, ChartLayoutForKind(c.chartKind, preferences, layout));
        ChartPage page;
        ASSERT_EQ(1, BuildChartPage(c.chartKind, preferences, c.paper, page));
        ASSERT_EQ(std::size_t(layout.count), page.patches.size()) << c.chartKind;
        for (const PagePatch& p : page.patches) {
            const ChartElement& e = layout.elements[p.element];
            EXPECT_EQ(e.position, p.position);
            EXPECT_TRUE(std::equal(e.cmyk, e.cmyk + 4, p.cmyk));
            EXPECT_GE(p.x, 5.0);
            EXPECT_LE(p.x + kChartPatchMm, page.width - 5.0);
            EXPECT_LE(p.y + kChartPatchMm, page.height - 5.0);
        }
        // Window order: positions rise along a row and from row to row, and
        // patches never overlap.
        for (std::size_t i = 1; i < page.patches.size(); ++i) {
            const PagePatch& a = page.patches[i - 1];
            const PagePatch& b = page.patches[i];
            EXPECT_LT(a.position, b.position);
            EXPECT_TRUE(b.y >= a.y + kChartPatchMm || (b.y == a.y && b.x >= a.x + kChartPatchMm)) << b.position;
        }
        EXPECT_NE(std::string::npos, page.texts.front().text.find("Chart"));
    }
    // The custom chart with fewer steps leaves out the unused positions.
    Preferences twoSteps = Defaults();
    twoSteps.levelCounts[0] = twoSteps.levelCount = 4;
    twoSteps.levels[0][1] = 30;
    twoSteps.levels[0][2] = 60;
    twoSteps.levels[0][3] = 100;
    ChartPage page;
    ASSERT_EQ(1, BuildChartPage(kCustomChart, twoSteps, PaperSize::A4, page));
    EXPECT_EQ(13u, page.patches.size());
    EXPECT_EQ("Levels 0, 30, 60, 100 %", page.texts.at(1).text);
}

TEST(ChartPrintTest, TiffIsA300DpiCmykSeparationWithTheExactDeviceValues)
{
    const fs::path dir = test::MakeTempFolder("chart-tiff");
    const fs::path path = dir / "chart.tif";
    ChartPage page;
    ASSERT_EQ(1, BuildChartPage(kChart35, Defaults(), PaperSize::A4, page));
    ASSERT_EQ(1, WriteChartTiff(path.string(), page));
    std::unique_ptr<TIFF, void (*)(TIFF*)> tiff(TIFFOpen(path.string().c_str(), "r"), &TIFFClose);
    ASSERT_TRUE(tiff);
    std::uint32_t width = 0, height = 0;
    std::uint16_t samples = 0, bits = 0, photometric = 0;
    float dpi = 0;
    TIFFGetField(tiff.get(), TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tiff.get(), TIFFTAG_IMAGELENGTH, &height);
    TIFFGetField(tiff.get(), TIFFTAG_SAMPLESPERPIXEL, &samples);
    TIFFGetField(tiff.get(), TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFGetField(tiff.get(), TIFFTAG_PHOTOMETRIC, &photometric);
    TIFFGetField(tiff.get(), TIFFTAG_XRESOLUTION, &dpi);
    EXPECT_EQ(2480u, width);
    EXPECT_EQ(3508u, height);
    EXPECT_EQ(4, samples);
    EXPECT_EQ(8, bits);
    EXPECT_EQ(PHOTOMETRIC_SEPARATED, photometric);
    EXPECT_EQ(300.0f, dpi);
    std::vector<std::vector<std::uint8_t>> rows(height, std::vector<std::uint8_t>(std::size_t(width) * 4));
    for (std::uint32_t y = 0; y < height; ++y) ASSERT_EQ(1, TIFFReadScanline(tiff.get(), rows[y].data(), y, 0));
    const auto pixel = [&](double xMm, double yMm) {
        const auto* p = &rows.at(std::size_t(yMm / 25.4 * 300))[std::size_t(xMm / 25.4 * 300) * 4];
        return std::vector<int>(p, p + 4);
    };
    for (const PagePatch& patch : page.patches) {
        const std::vector<int> want(patch.cmyk, patch.cmyk + 4);
        // The patch's inside is its device value everywhere, the paper beside it blank.
        for (const double inset : {0.2, kChartPatchMm / 2, kChartPatchMm - 0.2}) {
            EXPECT_EQ(want, pixel(patch.x + inset, patch.y + inset)) << patch.position;
        }
    }
    EXPECT_EQ((std::vector<int>{0, 0, 0, 0}), pixel(2, 2));
    // Labels are black ink only.
    std::size_t inked = 0, black = 0;
    for (const PageText& text : page.texts) {
        for (double x = text.x; x < text.x + text.text.size() * text.size; x += 0.05) {
            for (double y = text.y - text.size; y < text.y; y += 0.05) {
                const std::vector<int> p = pixel(x, y);
                if (p == std::vector<int>{0, 0, 0, 0}) continue;
                ++inked;
                black += p == std::vector<int>{0, 0, 0, 255};
            }
        }
    }
    EXPECT_GT(inked, 1000u);
    EXPECT_EQ(inked, black);
    tiff.reset();  // closed first: Windows removes no open file
    fs::remove_all(dir);
}

// The device values of the .ti1 target's first table by SAMPLE_ID.
std::vector<std::vector<int>> TargetRows(const ChartLayout& layout)
{
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::tmpfile(), &std::fclose);
    if (!file || WriteCgatsTarget(file.get(), layout) != 1) return {};
    std::rewind(file.get());
    std::string text;
    for (int c; (c = std::fgetc(file.get())) != EOF;) text += char(c);
    std::istringstream in(text.substr(text.find("BEGIN_DATA\r\n") + 12));
    std::vector<std::vector<int>> rows(1);  // SAMPLE_ID 0 names nothing
    for (std::string id; in >> id && id != "END_DATA";) {
        double percent[7];
        for (double& value : percent) in >> value;
        if (std::stoi(id) != int(rows.size())) return {};
        rows.push_back({});
        for (int ink = 0; ink < 4; ++ink) rows.back().push_back(PercentValueToByte(percent[ink]));
    }
    return rows;
}

// A patch's label: the text written just above its top left corner.
std::string LabelOf(const ChartPage& page, const PagePatch& patch)
{
    for (const PageText& text : page.texts) {
        if (std::fabs(text.x - (patch.x + 1.0)) < 1e-9 && std::fabs(text.y - (patch.y - 1.0)) < 1e-9) return text.text;
    }
    return "";
}

TEST(ChartPrintTest, PatchLabelsAreTheTargetsSampleIds)
{
    Preferences twoSteps = Defaults();
    twoSteps.levelCounts[0] = twoSteps.levelCount = 4;
    const std::uint8_t levels[] = {0, 30, 60, 100};
    std::copy(std::begin(levels), std::end(levels), twoSteps.levels[0]);
    const std::pair<int, Preferences> cases[] = {
        {kCustomChart, Defaults()}, {kCustomChart, twoSteps}, {kChart35, Defaults()}, {kChart140, Defaults()}};
    for (const auto& [kind, preferences] : cases) {
        SCOPED_TRACE(kind);
        ChartLayout layout;
        ASSERT_EQ(1, ChartLayoutForKind(kind, preferences, layout));
        const std::vector<std::vector<int>> rows = TargetRows(layout);
        ASSERT_EQ(std::size_t(layout.count) + 1, rows.size());
        ChartPage page;
        ASSERT_EQ(1, BuildChartPage(kind, preferences, PaperSize::A4, page));
        std::set<int> labels;
        for (const PagePatch& patch : page.patches) {
            const int id = std::stoi(LabelOf(page, patch));
            ASSERT_TRUE(id >= 1 && id <= layout.count) << id;
            EXPECT_EQ(rows[id], std::vector<int>(patch.cmyk, patch.cmyk + 4)) << "label " << id;
            labels.insert(id);
        }
        EXPECT_EQ(std::size_t(layout.count), labels.size());
    }
}

// Black rules: the paper patch's outline lies just outside it and frames
// it on all four sides; each corner of the page has its two crop marks.
TEST(ChartPrintTest, PaperPatchIsOutlinedAndThePageHasCropMarks)
{
    const fs::path dir = test::MakeTempFolder("chart-rules");
    const fs::path path = dir / "rules.tif";
    for (const PaperSize paper : {PaperSize::A4, PaperSize::Letter}) {
        ChartPage page;
        ASSERT_EQ(1, BuildChartPage(kChart35, Defaults(), paper, page));
        ASSERT_EQ(1, WriteChartTiff(path.string(), page));
        std::unique_ptr<TIFF, void (*)(TIFF*)> tiff(TIFFOpen(path.string().c_str(), "r"), &TIFFClose);
        ASSERT_TRUE(tiff);
        std::uint32_t width = 0, height = 0;
        TIFFGetField(tiff.get(), TIFFTAG_IMAGEWIDTH, &width);
        TIFFGetField(tiff.get(), TIFFTAG_IMAGELENGTH, &height);
        std::vector<std::vector<std::uint8_t>> rows(height, std::vector<std::uint8_t>(std::size_t(width) * 4));
        for (std::uint32_t y = 0; y < height; ++y) ASSERT_EQ(1, TIFFReadScanline(tiff.get(), rows[y].data(), y, 0));
        const auto pixel = [&](double xMm, double yMm) {
            const auto* p = &rows.at(std::size_t(yMm / 25.4 * 300))[std::size_t(xMm / 25.4 * 300) * 4];
            return std::vector<int>(p, p + 4);
        };
        const std::vector<int> black{0, 0, 0, 255}, blank{0, 0, 0, 0};

        const auto paperPatch =
            std::find_if(page.patches.begin(), page.patches.end(), [](const PagePatch& p) { return p.element == 0; });
        ASSERT_NE(paperPatch, page.patches.end());
        const double x = paperPatch->x, y = paperPatch->y, mid = kChartPatchMm / 2, edge = kChartRuleMm / 2;
        for (const auto& [px, py] : {std::pair{x - edge, y + mid}, std::pair{x + kChartPatchMm + edge, y + mid},
                                     std::pair{x + mid, y - edge}, std::pair{x + mid, y + kChartPatchMm + edge}}) {
            EXPECT_EQ(black, pixel(px, py)) << px << " " << py;
        }
        // Inside, no ink at all: neither the outline nor its row's label.
        int inked = 0;
        for (int i = 1; i < 100; ++i) {
            for (int j = 1; j < 100; ++j)
                inked += pixel(x + i * kChartPatchMm / 100, y + j * kChartPatchMm / 100) != blank;
        }
        EXPECT_EQ(0, inked);

        // A crop mark's middle at each corner, 12 mm in along the other edge.
        const double w = page.width, h = page.height;
        for (const auto& [px, py] : {std::pair{7.5, 12.0}, std::pair{12.0, 7.5}, std::pair{w - 7.5, 12.0},
                                     std::pair{w - 12.0, 7.5}, std::pair{7.5, h - 12.0}, std::pair{12.0, h - 7.5},
                                     std::pair{w - 7.5, h - 12.0}, std::pair{w - 12.0, h - 7.5}}) {
            EXPECT_EQ(black, pixel(px, py)) << px << " " << py;
        }
        EXPECT_EQ(blank, pixel(12.0, 12.0));  // the corner itself stays clear
    }
    fs::remove_all(dir);
}

// The PDF's page content, inflated: fill colours and rectangles as written.
std::string PageContent(const std::string& pdf)
{
    const std::size_t start =
        pdf.find("stream\r\n") != std::string::npos ? pdf.find("stream\r\n") + 8 : pdf.find("stream\n") + 7;
    std::vector<unsigned char> out(1 << 20);
    uLongf size = out.size();
    const std::size_t end = pdf.find("endstream", start);
    if (uncompress(out.data(), &size, reinterpret_cast<const Bytef*>(pdf.data() + start), end - start) != Z_OK)
        return "";
    return std::string(out.begin(), out.begin() + long(size));
}

TEST(ChartPrintTest, PdfFillsEachPatchWithItsDeviceCmyk)
{
    const fs::path dir = test::MakeTempFolder("chart-pdf");
    const fs::path path = dir / "chart.pdf";
    ChartPage page;
    ASSERT_EQ(1, BuildChartPage(kChart140, Defaults(), PaperSize::Letter, page));
    ASSERT_EQ(1, WriteChartPdf(path.string(), page));
    const std::string pdf = test::FileText(path);
    ASSERT_EQ(0u, pdf.rfind("%PDF-", 0));
    // Another reader renders it (Poppler's pdftoppm, a Linux program here).
    if (test::kLinuxToolsRun) {
        const std::string render = "pdftoppm -r 10 -png '" + path.string() + "' '" + path.string() + "' 2>/dev/null";
        EXPECT_EQ(0, std::system(render.c_str()));
    }

    std::istringstream content(PageContent(pdf));
    ASSERT_FALSE(content.str().empty());
    std::vector<double> operands;
    double fill[4] = {};
    std::size_t next = 0;
    std::size_t rules = 0;
    bool blackText = true;
    for (std::string word; content >> word;) {
        char* end = nullptr;
        const double value = std::strtod(word.c_str(), &end);
        if (*end == '\0') {
            operands.push_back(value);
            continue;
        }
        if (word == "k" && operands.size() >= 4) std::copy(operands.end() - 4, operands.end(), fill);
        if (word == "re" && next >= page.patches.size()) {
            // After the patches, the rules in black.
            EXPECT_TRUE(fill[0] == 0 && fill[1] == 0 && fill[2] == 0 && fill[3] == 1);
            ++rules;
        }
        if (word == "re" && operands.size() >= 4 && next < page.patches.size()) {
            const PagePatch& patch = page.patches[next++];
            for (int ink = 0; ink < 4; ++ink)
                EXPECT_EQ(patch.cmyk[ink], std::lround(fill[ink] * 255)) << patch.position;
            const double* r = &operands[operands.size() - 4];
            EXPECT_NEAR(patch.x * 72 / 25.4, r[0], 0.01);
            EXPECT_NEAR((page.height - patch.y - kChartPatchMm) * 72 / 25.4, r[1], 0.01);
            EXPECT_NEAR(kChartPatchMm * 72 / 25.4, r[2], 0.01);
        }
        if (word == "Tj") blackText = blackText && fill[0] == 0 && fill[1] == 0 && fill[2] == 0 && fill[3] == 1;
        operands.clear();
    }
    EXPECT_EQ(page.patches.size(), next);
    EXPECT_EQ(page.rules.size(), rules);
    EXPECT_EQ(4u + 8u, rules);  // the paper's outline and the crop marks
    EXPECT_TRUE(blackText);
    fs::remove_all(dir);
}

// The chart file chooser: the name's extension picks the file type, the
// chosen filter the paper, and the type when the name has no known one.
TEST(ChartPrintTest, ChartFilesFollowTheNameAndTheChosenFilter)
{
    enum class Type { Pdf, Tiff, Target };
    struct Case {
        const char* name;
        int filter;
        Type type;
        PaperSize paper;
    };
    const Case cases[] = {
        {"a.pdf", 0, Type::Pdf, PaperSize::A4},      {"b.PDF", 1, Type::Pdf, PaperSize::Letter},
        {"c.tif", 1, Type::Tiff, PaperSize::Letter}, {"d.tiff", 2, Type::Tiff, PaperSize::A4},
        {"e", 3, Type::Tiff, PaperSize::Letter},     {"f.ti1", 0, Type::Target, PaperSize::A4},
        {"g", 4, Type::Target, PaperSize::A4},       {"h.chart", 1, Type::Pdf, PaperSize::Letter},
        {"i.pdf", 99, Type::Pdf, PaperSize::A4},
    };
    const fs::path dir = test::MakeTempFolder("chartfile");
    const Preferences preferences = Defaults();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = (dir / c.name).string();
        ASSERT_EQ(1, WriteChartFile(path, c.filter, kChart35, preferences));
        const std::string text = test::FileText(path);
        const bool letter = c.paper == PaperSize::Letter;
        if (c.type == Type::Pdf) {
            EXPECT_EQ(0u, text.rfind("%PDF-", 0));
            EXPECT_NE(std::string::npos, text.find(letter ? "/MediaBox [ 0 0 612 792 ]" : "/MediaBox [ 0 0 595.27"));
        } else if (c.type == Type::Tiff) {
            std::unique_ptr<TIFF, void (*)(TIFF*)> tiff(TIFFOpen(path.c_str(), "r"), &TIFFClose);
            ASSERT_TRUE(tiff);
            std::uint32_t width = 0;
            TIFFGetField(tiff.get(), TIFFTAG_IMAGEWIDTH, &width);
            EXPECT_EQ(letter ? 2550u : 2480u, width);
        } else {
            EXPECT_EQ(0u, text.rfind("CTI1\r\n", 0));
            EXPECT_NE(std::string::npos, text.find("NUMBER_OF_SETS 35\r\n"));
        }
    }
    EXPECT_EQ(0, WriteChartFile((dir / "no folder" / "a.ti1").string(), 4, kChart35, preferences));
    EXPECT_EQ(0, WriteChartFile((dir / "j.pdf").string(), 0, 3, preferences));
    fs::remove_all(dir);
}

}  // namespace
}  // namespace tvx
