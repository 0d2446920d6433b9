// The simulated instrument against the demo press it imitates.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "tests/TestFiles.h"
#include "tools/demo/DemoData.h"
#include "tools/sim/ReadingSource.h"
#include "tools/sim/SimConfig.h"
#include "updater/data/ChartLayouts.h"
#include "updater/data/MeasurementSet.h"

namespace tvx {
namespace {

// The simulated instrument measuring the 35-colour chart of the drifted
// press, stored the way the measuring window stores readings, gives the
// same set as the demo's drift-35.txt.
TEST(SimPressTest, SimulatedInstrumentReadsTheDemoPressInWindowOrder)
{
    const std::filesystem::path dir = test::MakeTempFolder("sim-press");
    std::vector<std::string> notes;
    std::string error;
    ASSERT_EQ(WriteDemoData(dir.string(), DemoOptions{}, notes, error), 1) << error;
    sim::SimConfig config;
    ASSERT_EQ(sim::ParseSimConfig("press-chart EURO 35 drift\n", config, error), 1) << error;
    const auto source = sim::MakeReadingSource(config);
    std::vector<ColorTriple> readings;
    for (int p = 0; p < kChart35Count; ++p) {
        const std::vector<float> r = source->Next(2);
        ASSERT_EQ(r.size(), 3u);
        readings.push_back({{r[0], r[1], r[2]}});
    }
    auto measured = std::make_unique<MeasurementSet>();
    ASSERT_EQ(StoreTableChart(*measured, readings, kChart35Count, Chart35Table), 1);
    const auto file = std::make_unique<MeasurementSet>();
    std::FILE* f = std::fopen((dir / "drift-35.txt").string().c_str(), "rb");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(ReadMeasurementSet(f, *file), 1);
    std::fclose(f);
    ASSERT_EQ(measured->count, file->count);
    for (int q = 0; q < file->count; ++q) {
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(measured->xyz[q][i], file->xyz[q][i], 0.002) << q;
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace tvx
