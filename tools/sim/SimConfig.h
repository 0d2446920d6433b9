// Settings of the simulated colorimeter, read from the text file named by
// CM1000_SIM_CONFIG (format in README.md and at the top of SimDriver.cpp).
#pragma once

#include <map>
#include <string>
#include <vector>

namespace tvx::sim {

enum class ReadingsEnd { Cycle, Repeat };

// Readings that a press model prints on a chart, instead of listed ones:
// the demo's presses, as fitted or after one of the demo's drifts.
struct PressChart {
    bool enabled = false;
    std::string press;  // "EURO" or "SWOP"
    int chartKind = 1;  // 0 custom (default levels), 1 35-colour, 2 140-colour chart
    int drift = 0;      // 0 none, 1 the demo's "drift", 2 its "drift2"
};

struct SimConfig {
    int port = 1;                              // the one port CSDLInit answers on
    int hasButton = 1;                         // CSDLHasButton's answer
    int mode = 1;                              // what CSDLGetMode reports
    std::vector<int> pressScript;              // press flag of poll 1, 2, ...
    int pressEvery = 0;                        // after the script: every n-th poll presses (0 = never)
    std::vector<std::vector<float>> readings;  // values of successive successful measurements
    ReadingsEnd readingsEnd = ReadingsEnd::Cycle;
    PressChart pressChart;               // when enabled, readings stays empty
    std::map<int, int> failures;         // measurement number (from 1) -> driver result
    std::map<std::string, int> results;  // driver function -> result it returns instead
    std::string logPath;                 // empty: no call log
};

// Parses the whole text of a settings file into `config` (which starts from
// the defaults). Returns 1, or 0 with "line N: what" in `error`.
int ParseSimConfig(const std::string& text, SimConfig& config, std::string& error);

// Reads and parses the file at `path`. Returns 1, or 0 with `error` set.
int LoadSimConfig(const std::string& path, SimConfig& config, std::string& error);

// Whether `name` is one of the fifteen driver functions.
bool IsDriverFunction(const std::string& name);

}  // namespace tvx::sim
