#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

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

// The LineTo points drawn after the pen of `color` was last taken (the
// curves come after the frame), up to the next pen change.
std::vector<Point> CurvePoints(const Calls& calls, const std::string& color)
{
    std::vector<Point> points;
    const auto last = std::find(calls.rbegin(), calls.rend(), "SetPen " + color + " 1");
    if (last == calls.rend()) return points;
    for (auto at = last.base(); at != calls.end() && at->rfind("SetPen", 0) != 0; ++at)
        if (at->rfind("LineTo", 0) == 0) points.push_back(ParsePoint(*at));
    return points;
}

Calls TextCalls(const Calls& calls)
{
    Calls texts;
    for (const std::string& call : calls)
        if (call.rfind("TextOut", 0) == 0) texts.push_back(call);
    return texts;
}

class DrawCurveTest : public testing::Test {
protected:
    DrawCurveTest() : mainForm("MainForm"), view(mainForm, curves.data(), preferences) {}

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

    std::vector<std::uint8_t> curves = std::vector<std::uint8_t>(2048, 0);
    Preferences preferences;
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

TEST(DrawCurveWithoutBuffer, DrawsTheGridOnly)
{
    ui::Form mainForm("MainForm");
    Preferences preferences;
    TDrawCurveDlg view(mainForm, nullptr, preferences);
    ui::RecordingCanvas canvas;
    view.FormPaint(canvas);
    EXPECT_EQ(canvas.calls.back(), "LineTo 290 25");
}

}  // namespace
}  // namespace tvx
