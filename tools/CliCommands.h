// The commands of tonivex-cli. Each takes the arguments after the command
// name and returns the process exit status (0 success, 1 failure).
#pragma once

#include <string>
#include <vector>

#include "updater/app/UpdateCommand.h"
#include "updater/app/UpdateSession.h"
#include "updater/data/CgatsFile.h"
#include "updater/data/MeasurementSet.h"
#include "updater/data/Preferences.h"

namespace tvx::cli {

// The update itself as Update runs it once the options and files are
// checked; a test puts a stand-in here to meet the steps around it.
using UpdateRunner = UpdateOutcome (*)(UpdateState& state, UpdateHost& host);

int Update(const std::vector<std::string>& args, UpdateRunner run = RunUpdateCommand);
int Chart(const std::vector<std::string>& args);
int Verify(const std::vector<std::string>& args);
int DemoData(const std::vector<std::string>& args);
// IN in our own format becomes a CGATS file OUT, a CGATS file IN (matched to
// --chart, default the 35-colour chart) a file of our own format.
int Convert(const std::vector<std::string>& args);
// chart check --profile P: the colour check separated through P, listed or
// written as a page or an ArgyllCMS target.
int ChartCheck(const std::vector<std::string>& args);
// verify --check FILE --profile P: the printed colour check against its aims.
int VerifyCheck(const std::vector<std::string>& args);

// Option parsing shared by the commands: "--name value" pairs and flags.
class Options {
public:
    // Fails with a usage message on an unknown option or a missing value.
    bool Parse(const std::vector<std::string>& args, const std::vector<std::string>& valued,
               const std::vector<std::string>& flags, std::string& error);
    bool Has(const std::string& name) const;
    std::string Get(const std::string& name) const;
    // Every value of a repeatable option, in the order given.
    std::vector<std::string> GetAll(const std::string& name) const;
    std::vector<std::string> positional;

private:
    std::vector<std::pair<std::string, std::string>> values;
};

// Prints "tonivex-cli: <text>" to standard error and returns 1.
int UsageError(const std::string& text);

// Loads a measurement file as a set of colour mode `kind`. On failure
// false, with the window's message on standard error.
bool ReadMeasurements(const std::string& path, int kind, MeasurementSet& set);

// ReadMeasurements that also takes a CGATS file, matched to the chart of
// `preferences`; its failures print the CGATS reader's message.
bool ReadMeasurementsForChart(const std::string& path, MeasurementSet& set, const Preferences& preferences);

// Every --measurements file read as ReadMeasurementsForChart does; several
// are averaged patch by patch (matched by device values), and the patches
// on which they disagree are named on standard error. False when a file
// cannot be read, naming it, or when the files hold different patches.
bool ReadAveragedMeasurements(const Options& options, MeasurementSet& set, const Preferences& preferences);

// --chart any: the measured chart at `path` as the session's new set, and
// its reference when `referencePath` is given; messages and the note on
// what was left out go to standard error.
bool LoadMeasuredChartFiles(const std::string& path, const std::string* referencePath, UpdateSession& session);

// "10,20,40,70": the custom chart's steps between 0 % and 100 %, into
// levels row 0 and the level counts.
bool ParseLevels(const std::string& text, Preferences& preferences);

// "custom", "35", "140" or "any" as a chart kind; false for any other name.
bool ParseChartName(const std::string& text, int& kind);

// --chart custom|35|140|any and --levels into `preferences`. The levels are
// stored as the custom chart setup stores them (levels row 0, level count)
// and, like its "Apply", make the custom chart the chart in force; with
// --chart naming another chart they are refused.
bool ChartOptions(const Options& options, Preferences& preferences, std::string& error);

// Every patch of the files (CGATS or our own), as BuildWholeChart lists
// them; several files must hold the same patches and are averaged patch by
// patch, the patches they disagree on named on standard error. False with
// the message on standard error.
bool ReadWholeChart(const std::vector<std::string>& paths, std::vector<CgatsPatch>& chart);

}  // namespace tvx::cli
