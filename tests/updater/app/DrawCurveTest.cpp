#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/Portable.h"
#include "tests/TestFiles.h"
#include "tests/ui/ScriptedToolkit.h"
#include "updater/app/DrawCurve.h"

namespace tvx {
namespace {

using Calls = std::vector<std::string>;

struct Point {
    int x, y;
};

Point ParsePoint(const std::string& call)
{
    Point p{};
    std::sscanf(call.c_str(), "%*s %d %d", &p.x, &p.y);
    return p;
}

// The legend is drawn last, on a white box; the curves and their labels
// come before it.
constexpr const char* kLegendBox = "SetBrush 0xFFFFFF";

Calls BeforeLegend(const Calls& calls)
{
    return Calls(calls.begin(), std::find(calls.begin(), calls.end(), kLegendBox));
}
Calls Legend(const Calls& calls) { return Calls(std::find(calls.begin(), calls.end(), kLegendBox), calls.end()); }

// The LineTo points of the plot drawn after the pen of `color` and `width`
// was last taken (the curves come after the frame), up to the next pen
// change.
std::vector<Point> CurvePoints(const Calls& all, const std::string& color, int width = 1)
{
    const Calls calls = BeforeLegend(all);
    std::vector<Point> points;
    const auto last = std::find(calls.rbegin(), calls.rend(), "SetPen " + color + " " + std::to_string(width));
    if (last == calls.rend()) return points;
    for (auto at = last.base(); at != calls.end() && at->rfind("SetPen", 0) != 0; ++at)
        if (at->rfind("LineTo", 0) == 0) points.push_back(ParsePoint(*at));
    return points;
}

// The curves' labels.
Calls TextCalls(const Calls& calls)
{
    Calls texts;
    for (const std::string& call : BeforeLegend(calls))
        if (call.rfind("TextOut", 0) == 0) texts.push_back(call);
    return texts;
}

class DrawCurveTest : public testing::Test {
protected:
    DrawCurveTest() : mainForm("MainForm"), view(toolkit, mainForm, CurveView(curves), preferences) {}

    // Curve set `set`, channel `channel`: entry e becomes f(e).
    template <typename F>
    void FillCurve(int set, int channel, F f)
    {
        for (int e = 0; e < 256; ++e) curves[(set * 4 + channel) * 256 + e] = std::uint8_t(f(e));
    }
    template <typename F>
    void FillSet(int set, F f)
    {
        for (int c = 0; c < 4; ++c) FillCurve(set, c, f);
    }

    Calls Paint()
    {
        ui::RecordingCanvas canvas;
        view.onPaint(canvas);
        return canvas.calls;
    }

    std::vector<std::uint8_t> curves = std::vector<std::uint8_t>(kCurveBufferSize, 0);
    Preferences preferences;
    ui::ScriptedToolkit toolkit;
    ui::Form mainForm;
    TDrawCurveDlg view;
};

const char* const kInkColors[4] = {"0xFFFF00", "0xFF00FF", "0x00FFFF", "0x000000"};

TEST_F(DrawCurveTest, GridFrameAndIdentityLineComeFirst)
{
    const Calls calls = Paint();
    Calls expected = {"SetBrush 0x808080", "SetPen 0x000000 1", "Rectangle 40 25 290 280", "SetPen 0xC0C0C0 1"};
    // Columns every 25 pixels; rows at 280 - truncate(p * 2.55).
    const int rows[11] = {280, 255, 229, 204, 178, 153, 127, 102, 76, 51, 25};
    for (int i = 0; i <= 10; ++i) {
        const std::string x = std::to_string(40 + 25 * i);
        const std::string y = std::to_string(rows[i]);
        expected.insert(expected.end(),
                        {"MoveTo " + x + " 280", "LineTo " + x + " 25", "MoveTo 40 " + y, "LineTo 290 " + y});
    }
    expected.insert(expected.end(),
                    {"EtchedEdge 39 24 291 281", "SetPen 0x0000FF 1", "MoveTo 40 280", "LineTo 290 25"});
    ASSERT_GE(calls.size(), expected.size());
    EXPECT_EQ(Calls(calls.begin(), calls.begin() + expected.size()), expected);
}

// A label lies over its own curve and often another's: a brush behind the
// text would blank out the lines under it.
TEST_F(DrawCurveTest, LabelsAreDrawnWithoutABoxBehindThem)
{
    FillSet(1, [](int e) { return e; });
    const Calls calls = BeforeLegend(Paint());
    std::string brush;
    int labels = 0;
    for (const std::string& call : calls) {
        if (call.rfind("SetBrush ", 0) == 0) brush = call;
        if (call.rfind("TextOut ", 0) != 0) continue;
        ++labels;
        EXPECT_EQ(brush, "SetBrush none") << call;
    }
    EXPECT_EQ(labels, 4);
}

TEST_F(DrawCurveTest, IdentityCurvesLieOnTheIdentityLineWithLabelsAtTheirThresholds)
{
    FillSet(1, [](int e) { return e; });
    const Calls calls = Paint();

    for (int c = 0; c < 4; ++c) {
        SCOPED_TRACE(kInkColors[c]);
        const std::vector<Point> points = CurvePoints(calls, kInkColors[c]);
        ASSERT_EQ(points.size(), 254u);
        for (size_t i = 0; i < points.size(); ++i) {
            const int e = int(i) + 1;
            EXPECT_EQ(points[i].y, 280 - e);
            // The red line runs from (40, 280) to (290, 25).
            const double lineY = 280.0 - (points[i].x - 40) * 255.0 / 250.0;
            EXPECT_NEAR(points[i].y, lineY, 1.02) << "entry " << e;
        }
    }
    // Labels at outputs 139, 113, 88 and 62: x = truncate(v * 250 / 255) + 49, y = 279 - v.
    EXPECT_EQ(TextCalls(calls), (Calls{"TextOut 185 140 C(Cyan)", "TextOut 159 166 M(Magenta)",
                                       "TextOut 135 191 Y(Yellow)", "TextOut 109 217 K(Black)"}));
    EXPECT_NE(std::find(calls.begin(), calls.end(), "SetFont 0xFF00FF 10"), calls.end());
}

TEST_F(DrawCurveTest, CurveSetPreferenceChoosesTheSetDrawn)
{
    FillSet(0, [](int) { return 10; });
    FillSet(1, [](int) { return 20; });
    const struct {
        int curveSet;
        int value;
    } cases[] = {{0, 10}, {1, 20}, {2, 10}, {-1, 10}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.curveSet);
        preferences.curveSet = c.curveSet;
        const std::vector<Point> points = CurvePoints(Paint(), kInkColors[2]);
        ASSERT_FALSE(points.empty());
        EXPECT_EQ(points.front().y, 280 - c.value);
    }
}

TEST_F(DrawCurveTest, FirstAndLastEntriesAreNotDrawn)
{
    FillCurve(1, 0, [](int e) { return e == 0 ? 200 : e == 255 ? 7 : 100; });
    const Calls calls = Paint();
    const auto pen = std::find(calls.begin(), calls.end(), "SetPen 0xFFFF00 1");
    ASSERT_NE(pen, calls.end());
    EXPECT_EQ(*(pen + 1), "MoveTo 40 280");
    EXPECT_EQ(*(pen + 2), "LineTo 40 180");  // entry 1
    const std::vector<Point> points = CurvePoints(calls, "0xFFFF00");
    ASSERT_EQ(points.size(), 254u);
    EXPECT_EQ(points.back().x, 40 + 254 * 250 / 255);
    EXPECT_EQ(points.back().y, 180);
}

TEST_F(DrawCurveTest, CurveThatNeverDropsBelowItsThresholdHasNoLabel)
{
    FillSet(1, [](int e) { return e; });
    FillCurve(1, 1, [](int) { return 255; });
    const Calls texts = TextCalls(Paint());
    EXPECT_EQ(texts, (Calls{"TextOut 185 140 C(Cyan)", "TextOut 135 191 Y(Yellow)", "TextOut 109 217 K(Black)"}));
}

TEST_F(DrawCurveTest, LabelTakesTheLastPointBelowTheThreshold)
{
    // Cyan dips below 140 twice; the later dip wins.
    FillSet(1, [](int) { return 255; });
    FillCurve(1, 0, [](int e) { return e == 20 || e == 200 ? 100 : 255; });
    EXPECT_EQ(TextCalls(Paint()), (Calls{"TextOut " + std::to_string(200 * 250 / 255 + 49) + " 179 C(Cyan)"}));
}

TEST_F(DrawCurveTest, MainWindowIsDisabledWhileTheViewIsUp)
{
    view.Show();
    Paint();
    EXPECT_FALSE(mainForm.enabled);
    ASSERT_TRUE(ui::UserClick(view, view["Button1"]));
    EXPECT_TRUE(mainForm.enabled);
    EXPECT_FALSE(view.visible);

    view.Show();
    Paint();
    ASSERT_TRUE(ui::UserClose(view));
    EXPECT_TRUE(mainForm.enabled);
}

TEST_F(DrawCurveTest, LegendNamesEachInkAndTheIdentityLineInTheirColours)
{
    FillSet(1, [](int e) { return e; });
    const Calls legend = Legend(Paint());
    ASSERT_FALSE(legend.empty());
    // Each name in black, after a sample line in the colour it stands for.
    std::vector<std::pair<std::string, std::string>> entries;
    std::string pen, font;
    for (const std::string& call : legend) {
        if (call.rfind("SetPen ", 0) == 0) pen = call.substr(7);
        if (call.rfind("SetFont ", 0) == 0) font = call.substr(8, 8);
        if (call.rfind("TextOut ", 0) == 0) {
            EXPECT_EQ(font, "0x000000") << call;
            entries.emplace_back(call.substr(call.find_last_of(' ') + 1), pen);
        }
    }
    EXPECT_EQ(entries, (std::vector<std::pair<std::string, std::string>>{{"C(Cyan)", "0xFFFF00 1"},
                                                                         {"M(Magenta)", "0xFF00FF 1"},
                                                                         {"Y(Yellow)", "0x00FFFF 1"},
                                                                         {"K(Black)", "0x000000 1"},
                                                                         {"Identity", "0x0000FF 1"}}));
}

// Yellow alone is faint on the grey plot: it runs over a wider ochre line
// along the same points, drawn first; the other inks need none.
TEST_F(DrawCurveTest, YellowCurveRunsOverAWiderOchreLine)
{
    FillSet(1, [](int e) { return e / 2 + 20; });
    const Calls calls = BeforeLegend(Paint());
    const std::vector<Point> outline = CurvePoints(calls, "0x0B86B8", 3);
    const std::vector<Point> yellow = CurvePoints(calls, "0x00FFFF");
    ASSERT_EQ(outline.size(), 254u);
    ASSERT_EQ(yellow.size(), outline.size());
    for (size_t i = 0; i < yellow.size(); ++i) {
        EXPECT_EQ(outline[i].x, yellow[i].x);
        EXPECT_EQ(outline[i].y, yellow[i].y);
    }
    const auto wide = std::count_if(calls.begin(), calls.end(), [](const std::string& call) {
        return call.rfind("SetPen", 0) == 0 && call.substr(call.size() - 2) != " 1";
    });
    EXPECT_EQ(wide, 1);
    EXPECT_LT(std::find(calls.begin(), calls.end(), "SetPen 0x0B86B8 3"),
              std::find(calls.begin(), calls.end(), "SetPen 0x00FFFF 1"));
}

// Axis values are the labels whose caption is a percentage: those at the
// left edge mark the output axis, those on the row of the corner's "0%" the
// input axis. Each reads 0 to 100 % in steps of 25 and keeps its distance
// from its grid line when the window grows.
TEST_F(DrawCurveTest, AxisValuesFollowTheirGridLinesAtAnySize)
{
    struct Value {
        int percent, left, top;
    };
    const auto axis = [&](bool output) {
        std::vector<Value> values;
        for (const auto& control : view.Controls()) {
            const std::string& caption = control->caption;
            if (caption.empty() || caption.back() != '%') continue;
            const bool onOutput = control->left <= 5, onInput = control->top == view["Label4"].top;
            if (output ? onOutput : onInput) values.push_back({std::stoi(caption), control->left, control->top});
        }
        std::sort(values.begin(), values.end(), [](const Value& a, const Value& b) { return a.percent < b.percent; });
        return values;
    };
    const auto percents = [](const std::vector<Value>& values) {
        std::vector<int> p;
        for (const Value& v : values) p.push_back(v.percent);
        return p;
    };
    const std::vector<int> steps = {0, 25, 50, 75, 100};
    const TDrawCurveDlg::PlotArea designPlot = view.Plot();
    const std::vector<Value> designOutput = axis(true), designInput = axis(false);
    ASSERT_EQ(percents(designOutput), steps);
    ASSERT_EQ(percents(designInput), steps);

    view.Show();
    ASSERT_TRUE(ui::UserResize(view, 600, 500));
    const TDrawCurveDlg::PlotArea plot = view.Plot();
    const std::vector<Value> output = axis(true), input = axis(false);
    ASSERT_EQ(percents(output), steps);
    ASSERT_EQ(percents(input), steps);
    for (size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE(steps[i]);
        EXPECT_EQ(output[i].left, designOutput[i].left);
        EXPECT_EQ(output[i].top - plot.GridY(steps[i]), designOutput[i].top - designPlot.GridY(steps[i]));
        EXPECT_EQ(input[i].left - plot.GridX(steps[i]), designInput[i].left - designPlot.GridX(steps[i]));
        EXPECT_EQ(input[i].top - plot.bottom, designInput[i].top - designPlot.bottom);
    }
}

// A larger window gives the plot the room and keeps the margins; the
// curves, their labels and the legend are drawn to the new plot, the
// buttons stay below it. Smaller than designed is not possible.
TEST_F(DrawCurveTest, DrawingScalesWithTheWindow)
{
    FillSet(1, [](int e) { return e; });
    const Calls designed = Paint();
    view.Show();

    ASSERT_TRUE(ui::UserResize(view, 644, 718));
    const Calls calls = Paint();
    const auto has = [&](const std::string& call) {
        return std::find(calls.begin(), calls.end(), call) != calls.end();
    };
    // The plot runs from (40, 639) to (612, 25): 572 pixels of input and 614 of output.
    EXPECT_TRUE(has("Rectangle 40 25 612 639"));
    EXPECT_TRUE(has("EtchedEdge 39 24 613 640"));
    EXPECT_TRUE(has("LineTo 612 25")) << "identity line";
    EXPECT_TRUE(has("MoveTo 326 639")) << "grid line at 50 % input";
    const std::vector<Point> cyan = CurvePoints(calls, "0xFFFF00");
    ASSERT_EQ(cyan.size(), 254u);
    for (size_t i = 0; i < cyan.size(); ++i) {
        const int e = int(i) + 1;
        EXPECT_EQ(cyan[i].x, 40 + e * 572 / 255);
        EXPECT_EQ(cyan[i].y, 639 - e * 614 / 255);
    }
    // Cyan's label at entry 139: 9 right of and 1 above its point.
    EXPECT_EQ(TextCalls(calls).front(), "TextOut " + std::to_string(49 + 139 * 572 / 255) + " " +
                                            std::to_string(638 - 139 * 614 / 255) + " C(Cyan)");
    EXPECT_EQ(Legend(calls).at(2), Legend(designed).at(2)) << "the legend stays in the upper left corner";
    EXPECT_EQ(view["Button1"].top, 325 + 359);
    EXPECT_EQ(view["Button2"].top, 325 + 359);
    EXPECT_EQ(view["Button1"].left, 123 + (326 - 165));

    ASSERT_TRUE(ui::UserResize(view, 100, 100));
    EXPECT_EQ(view.clientWidth, 322);
    EXPECT_EQ(view.clientHeight, 359);
    EXPECT_EQ(Paint(), designed);
    EXPECT_EQ(view["Button1"].left, 123);
    EXPECT_EQ(view["Button1"].top, 325);
}

// "Save curves..." writes both curve sets, whichever the view shows.
TEST_F(DrawCurveTest, SaveCurvesWritesBothSetsAndReportsAFailure)
{
    namespace fs = std::filesystem;
    FillSet(0, [](int e) { return 255 - e; });
    FillSet(1, [](int e) { return e / 3; });
    const fs::path dir = tvx::test::MakeTempFolder("drawcurve");
    view.Show();

    toolkit.fileAnswers = {(dir / "curves.csv").string()};
    ASSERT_TRUE(ui::UserClick(view, view["Button2"]));
    ASSERT_EQ(toolkit.dialogs.size(), 1u);
    EXPECT_TRUE(toolkit.dialogs[0].save);
    EXPECT_EQ(toolkit.dialogs[0].chooser.defaultExt, "csv");
    EXPECT_TRUE(toolkit.dialogs[0].chooser.overwritePrompt);
    std::vector<std::string> lines;
    {
        // Closed before the folder is removed: Windows keeps an open file.
        std::ifstream in(dir / "curves.csv", std::ios::binary);
        for (std::string line; std::getline(in, line);) lines.push_back(line);
    }
    ASSERT_EQ(lines.size(), 257u);
    EXPECT_EQ(lines[0], "input,C0,M0,Y0,K0,C1,M1,Y1,K1");
    EXPECT_EQ(lines[1], "0,255,255,255,255,0,0,0,0");
    EXPECT_EQ(lines[201], "200,55,55,55,55,66,66,66,66");
    EXPECT_TRUE(toolkit.MessageTexts().empty());

    const fs::path missing = dir / "missing" / "curves.csv";
    toolkit.fileAnswers = {missing.string()};
    ASSERT_TRUE(ui::UserClick(view, view["Button2"]));
    EXPECT_EQ(toolkit.MessageTexts(),
              (Calls{"Error: Can not read the file.\n" + missing.string() + ": " + test::MissingFolderReason()}));
    toolkit.fileAnswers.clear();  // cancelled: nothing written, nothing said
    ASSERT_TRUE(ui::UserClick(view, view["Button2"]));
    EXPECT_EQ(toolkit.MessageTexts().size(), 1u);
    fs::remove_all(dir);
}

TEST(DrawCurveWithoutBuffer, DrawsTheGridOnly)
{
    ui::Form mainForm("MainForm");
    Preferences preferences;
    ui::ScriptedToolkit toolkit;
    TDrawCurveDlg view(toolkit, mainForm, std::nullopt, preferences);
    ui::RecordingCanvas canvas;
    view.FormPaint(canvas);
    EXPECT_EQ(canvas.calls.back(), "LineTo 290 25");
    EXPECT_FALSE(view["Button2"].enabled) << "no curves to save";
}

}  // namespace
}  // namespace tvx
