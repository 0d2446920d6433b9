#include <gtest/gtest.h>

#include "tools/sim/ReadingSource.h"
#include "tools/sim/SimConfig.h"

namespace tvx::sim {
namespace {

TEST(SimConfigTest, ReadsEverySetting)
{
    const std::string text =
        "# simulated instrument\r\n"
        "port 4\r\n"
        "button 0   # no button\n"
        "mode 2\n"
        "press 0 1\n"
        "press 1\n"
        "press-every 3\n"
        "\n"
        "xyz 0.9643 1 8.251e-1\n"
        "density 0.1 1.5 -0.25 2\n"
        "readings-end repeat\n"
        "fail 3 17\n"
        "result CSDLButtonPressed 264\n"
        "log /tmp/sim.log\n";
    SimConfig config;
    std::string error;
    ASSERT_EQ(ParseSimConfig(text, config, error), 1) << error;
    EXPECT_EQ(config.port, 4);
    EXPECT_EQ(config.hasButton, 0);
    EXPECT_EQ(config.mode, 2);
    EXPECT_EQ(config.pressScript, (std::vector<int>{0, 1, 1}));
    EXPECT_EQ(config.pressEvery, 3);
    EXPECT_EQ(config.readings, (std::vector<std::vector<float>>{{0.9643f, 1.0f, 0.8251f}, {0.1f, 1.5f, -0.25f, 2.0f}}));
    EXPECT_EQ(config.readingsEnd, ReadingsEnd::Repeat);
    EXPECT_EQ(config.failures, (std::map<int, int>{{3, 17}}));
    EXPECT_EQ(config.results, (std::map<std::string, int>{{"CSDLButtonPressed", 264}}));
    EXPECT_EQ(config.logPath, "/tmp/sim.log");
}

TEST(SimConfigTest, RefusesBadLinesNamingThem)
{
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"port\n", "line 1: port needs one whole number"},
        {"mode 1\nport 1,5\n", "line 2: port needs one whole number"},
        {"press-every -2\n", "line 1: press-every needs a number of polls, 0 or more"},
        {"press\n", "line 1: press needs one or more whole numbers"},
        {"xyz 0.5 0.5\n", "line 1: xyz needs 3 numbers"},
        {"xyz 0.5 0.5 nan\n", "line 1: xyz needs 3 numbers"},
        {"density 1 2 3 4 5\n", "line 1: density needs 4 numbers"},
        {"readings-end forever\n", "line 1: readings-end needs cycle or repeat"},
        {"fail 0 3\n", "line 1: fail needs a measurement number from 1 and a result code"},
        {"result CSDLFoo 1\n", "line 1: result needs a driver function name and a result code"},
        {"log /tmp/a b\n", "line 1: log needs one path without spaces"},
        {"# fine\nmodel press.icc\n", "line 2: unknown setting 'model'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        SimConfig config;
        std::string error;
        EXPECT_EQ(ParseSimConfig(c.text, config, error), 0);
        EXPECT_EQ(error, c.error);
    }
}

TEST(ReadingSourceTest, ListEndsByCyclingOrRepeatingTheLast)
{
    for (ReadingsEnd end : {ReadingsEnd::Cycle, ReadingsEnd::Repeat}) {
        SimConfig config;
        config.readings = {{1.0f, 1.0f, 1.0f}, {2.0f, 2.0f, 2.0f}, {3.0f, 3.0f, 3.0f}};
        config.readingsEnd = end;
        const auto source = MakeReadingSource(config);
        std::vector<float> firsts;
        for (int i = 0; i < 5; ++i) firsts.push_back(source->Next(2).front());
        EXPECT_EQ(firsts, end == ReadingsEnd::Cycle ? (std::vector<float>{1, 2, 3, 1, 2})
                                                    : (std::vector<float>{1, 2, 3, 3, 3}));
    }
}

TEST(ReadingSourceTest, WithoutReadingsPaperWhiteFollowsTheDataType)
{
    const auto source = MakeReadingSource(SimConfig{});
    EXPECT_EQ(source->Next(2), (std::vector<float>{0.9643f, 1.0f, 0.8251f}));
    EXPECT_EQ(source->Next(4), (std::vector<float>(4, 0.0f)));
}

TEST(SimPressChartTest, RefusesBadSettingsAndMixedSources)
{
    const std::pair<const char*, const char*> cases[] = {
        {"press-chart EURO 36\n",
         "line 1: press-chart needs EURO or SWOP, custom, 35 or 140, and optionally drift or drift2"},
        {"press-chart JapanColor 35\n",
         "line 1: press-chart needs EURO or SWOP, custom, 35 or 140, and optionally drift or drift2"},
        {"press-chart EURO 35 drift3\n",
         "line 1: press-chart needs EURO or SWOP, custom, 35 or 140, and optionally drift or drift2"},
        {"xyz 1 1 1\npress-chart EURO 35\n", "line 2: press-chart can not follow xyz or density readings"},
        {"press-chart SWOP custom\ndensity 1 1 1 1\n", "line 2: density can not follow press-chart"}};
    for (const auto& [text, message] : cases) {
        SCOPED_TRACE(text);
        SimConfig config;
        std::string error;
        EXPECT_EQ(ParseSimConfig(text, config, error), 0);
        EXPECT_EQ(error, message);
    }
}

}  // namespace
}  // namespace tvx::sim
