#include "tools/sim/SimConfig.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <string_view>

#include "common/FileUtil.h"
#include "common/ParseInt.h"

namespace tvx::sim {

namespace {

constexpr std::array<std::string_view, 15> kDriverFunctions = {
    "CSDLOpen",          "CSDLInit",       "CSDLHasButton",      "CSDLPlaySound",      "CSDLGetMode",
    "CSDLGetMesData",    "CSDLSetMesData", "CSDLSetWhitePoint",  "CSDLSetDensityType", "CSDLSetReflMesMode",
    "CSDLButtonPressed", "CSDLMeasure",    "CSDLCalibrateWhite", "CSDLCalibrateBlack", "CSDLClose"};

// Readings are what an instrument could report: finite numbers only.
bool ParseFloat(const std::string& word, float& value)
{
    const char* end = word.data() + word.size();
    const auto [ptr, ec] = std::from_chars(word.data(), end, value);
    return ec == std::errc() && ptr == end && std::isfinite(value);
}

bool ParseInts(const std::vector<std::string>& words, std::vector<int>& values)
{
    values.resize(words.size());
    for (std::size_t i = 0; i < words.size(); ++i)
        if (!ParseInt(words[i], values[i])) return false;
    return true;
}

bool ParseFloats(const std::vector<std::string>& words, std::vector<float>& values)
{
    values.resize(words.size());
    for (std::size_t i = 0; i < words.size(); ++i)
        if (!ParseFloat(words[i], values[i])) return false;
    return true;
}

std::vector<std::string> Words(const std::string& line)
{
    std::istringstream in(line.substr(0, line.find('#')));
    std::vector<std::string> words;
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

// Keys with a single whole-number value.
int* IntSetting(SimConfig& config, const std::string& key)
{
    if (key == "port") return &config.port;
    if (key == "button") return &config.hasButton;
    if (key == "mode") return &config.mode;
    if (key == "press-every") return &config.pressEvery;
    return nullptr;
}

// "press-chart EURO|SWOP custom|35|140 [drift|drift2]"
std::string ApplyPressChart(const std::vector<std::string>& args, SimConfig& config)
{
    constexpr const char* kUsage = "press-chart needs EURO or SWOP, custom, 35 or 140, and optionally drift or drift2";
    if (args.size() < 2 || args.size() > 3) return kUsage;
    PressChart chart;
    chart.enabled = true;
    chart.press = args[0];
    if (chart.press != "EURO" && chart.press != "SWOP") return kUsage;
    if (args[1] == "custom")
        chart.chartKind = 0;
    else if (args[1] == "35")
        chart.chartKind = 1;
    else if (args[1] == "140")
        chart.chartKind = 2;
    else
        return kUsage;
    if (args.size() == 3) {
        if (args[2] == "drift")
            chart.drift = 1;
        else if (args[2] == "drift2")
            chart.drift = 2;
        else
            return kUsage;
    }
    // Two sources of readings would leave the order of measurements unclear.
    if (!config.readings.empty()) return "press-chart can not follow xyz or density readings";
    config.pressChart = chart;
    return {};
}

// Applies one line's key and values; an empty string or the reason it is refused.
std::string ApplyLine(const std::string& key, const std::vector<std::string>& args, SimConfig& config)
{
    std::vector<int> ints;
    std::vector<float> floats;
    if (int* setting = IntSetting(config, key)) {
        if (args.size() != 1 || !ParseInts(args, ints)) return key + " needs one whole number";
        if (key == "press-every" && ints[0] < 0) return "press-every needs a number of polls, 0 or more";
        *setting = ints[0];
    } else if (key == "press") {
        if (args.empty() || !ParseInts(args, ints)) return "press needs one or more whole numbers";
        config.pressScript.insert(config.pressScript.end(), ints.begin(), ints.end());
    } else if (key == "xyz" || key == "density") {
        const std::size_t count = key == "xyz" ? 3 : 4;
        if (config.pressChart.enabled) return key + " can not follow press-chart";
        if (args.size() != count || !ParseFloats(args, floats))
            return key + " needs " + std::to_string(count) + " numbers";
        config.readings.push_back(floats);
    } else if (key == "press-chart") {
        return ApplyPressChart(args, config);
    } else if (key == "readings-end") {
        if (args.size() != 1 || (args[0] != "cycle" && args[0] != "repeat"))
            return "readings-end needs cycle or repeat";
        config.readingsEnd = args[0] == "cycle" ? ReadingsEnd::Cycle : ReadingsEnd::Repeat;
    } else if (key == "fail") {
        if (args.size() != 2 || !ParseInts(args, ints) || ints[0] < 1)
            return "fail needs a measurement number from 1 and a result code";
        config.failures[ints[0]] = ints[1];
    } else if (key == "result") {
        int code = 0;
        if (args.size() != 2 || !IsDriverFunction(args[0]) || !ParseInt(args[1], code))
            return "result needs a driver function name and a result code";
        config.results[args[0]] = code;
    } else if (key == "log") {
        if (args.size() != 1) return "log needs one path without spaces";
        config.logPath = args[0];
    } else {
        return "unknown setting '" + key + "'";
    }
    return {};
}

}  // namespace

bool IsDriverFunction(const std::string& name)
{
    return std::find(kDriverFunctions.begin(), kDriverFunctions.end(), name) != kDriverFunctions.end();
}

int ParseSimConfig(const std::string& text, SimConfig& config, std::string& error)
{
    std::istringstream in(text);
    int lineNumber = 0;
    for (std::string line; std::getline(in, line);) {
        ++lineNumber;
        std::vector<std::string> words = Words(line);
        if (words.empty()) continue;
        const std::string key = words.front();
        words.erase(words.begin());
        const std::string problem = ApplyLine(key, words, config);
        if (!problem.empty()) {
            error = "line " + std::to_string(lineNumber) + ": " + problem;
            return 0;
        }
    }
    return 1;
}

int LoadSimConfig(const std::string& path, SimConfig& config, std::string& error)
{
    std::FILE* file = OpenRegularFile(path, "rb");
    if (file == nullptr) {
        error = "cannot read " + path;
        return 0;
    }
    std::string text;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;) text.append(buffer, n);
    std::fclose(file);
    return ParseSimConfig(text, config, error);
}

}  // namespace tvx::sim
