// tonivex-cli verify on the demo working folder: which patches of a file
// are scored, with and without a chart named.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/TestFiles.h"
#include "tests/tools/CliFolderTest.h"
#include "tests/updater/engine/EngineFixtures.h"

namespace tvx {
namespace {

namespace fs = std::filesystem;

class VerifyCliTest : public test::CliFolderTest {
protected:
    static void SetUpTestSuite()
    {
        MakeDemoFolder("verify-cli");
        ASSERT_EQ(0, Run("convert " + Demo("drift-140.txt") + " " + At("drift-140.ti3")));
    }
    // verify of the demo base profile EURO with `arguments`: its report, or
    // "exit N" when it failed.
    static std::string Verify(const std::string& arguments)
    {
        const int status =
            Run("verify --profile " + Demo("Profile folder/EURO") + " " + arguments + " > " + At("report.txt"));
        return status == 0 ? test::FileText(*dir / "report.txt") : "exit " + std::to_string(status);
    }
    // The report's worst lines without their element numbers ("C M Y K dE"),
    // sorted: what a file in another order must give too.
    static std::vector<std::string> WorstPatches(const std::string& report)
    {
        std::istringstream lines(report);
        std::vector<std::string> worst;
        for (std::string line; std::getline(lines, line);) {
            if (line.find(' ') != std::string::npos && std::isdigit(static_cast<unsigned char>(line[0])))
                worst.push_back(line.substr(line.find(' ') + 1));
        }
        std::sort(worst.begin(), worst.end());
        return worst;
    }
    static std::string Head(const std::string& report, int lines)
    {
        std::size_t end = 0;
        for (int i = 0; i < lines && end != std::string::npos; ++i) end = report.find('\n', end + (i ? 1 : 0));
        return report.substr(0, end);
    }
};

// Without --chart nothing of the file is left out: each file is scored
// whole, as --chart any scores it, and the chart it holds is named; a file
// of one of the three charts scores as that chart does.
TEST_F(VerifyCliTest, WithoutAChartTheWholeFileIsScoredAndItsChartNamed)
{
    struct Case {
        std::string file;
        const char* chart;  // --chart giving the same report; nullptr: none does
        std::string note;
    };
    const Case cases[] = {
        {Demo("drift-35.txt"), "35", "the 35 Colors Chart (35 patches)"},
        {At("drift-140.ti3"), "140", "the 140 Colors Chart (140 patches)"},
        {Demo("drift-custom.txt"), "custom", "the Custom Chart (21 patches)"},
        {Demo("drift-heldout.txt"), nullptr, "none of the three charts (501 patches)"},
        {"'/usr/share/color/icc/FOGRA39L.ti3'", nullptr, "none of the three charts (1588 patches)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        if (c.file.find("FOGRA39L") != std::string::npos && !fs::exists("/usr/share/color/icc/FOGRA39L.ti3")) continue;
        const std::string whole = Verify("--measurements " + c.file);
        EXPECT_EQ(Error(), "Note: The file holds " + c.note + "; every patch is scored.\n");
        ASSERT_EQ(whole.rfind("mean ", 0), 0u) << whole;
        EXPECT_EQ(whole, Verify("--chart any --measurements " + c.file));
        EXPECT_EQ(Error(), "");
        if (c.chart != nullptr) {
            EXPECT_EQ(whole, Verify(std::string("--chart ") + c.chart + " --measurements " + c.file));
        }
    }
    // Before, a 140-colour file gave the 35-colour chart's score unasked.
    EXPECT_NE(Verify("--measurements " + At("drift-140.ti3")),
              Verify("--chart 35 --measurements " + At("drift-140.ti3")));
}

// --chart any takes the file as it comes: any order, repeated patches
// averaged, the paper put first as the white of the rest.
TEST_F(VerifyCliTest, ChartAnyTakesAnyOrderAndRepeatsWithThePaperFirst)
{
    const std::string text = test::FileText(*dir / "drift-140.ti3");
    const std::size_t begin = text.find("BEGIN_DATA\r\n") + 12;
    const std::size_t end = text.find("END_DATA\r\n");
    std::vector<std::string> rows;
    std::istringstream data(text.substr(begin, end - begin));
    for (std::string row; std::getline(data, row);) rows.push_back(row + "\n");
    ASSERT_EQ(rows.size(), 140u);
    // Paper last, the rest reversed, and every row twice.
    std::string shuffled;
    for (int pass = 0; pass < 2; ++pass) {
        for (auto row = rows.rbegin(); row != rows.rend(); ++row) shuffled += *row;
    }
    std::string file = text.substr(0, begin) + shuffled + text.substr(end);
    const std::string sets = "NUMBER_OF_SETS 140";
    file.replace(file.find(sets), sets.size(), "NUMBER_OF_SETS 280");
    std::ofstream(*dir / "shuffled.ti3", std::ios::binary) << file;

    const std::string chart = Verify("--chart 140 --measurements " + At("drift-140.ti3"));
    const std::string any = Verify("--chart any --measurements " + At("shuffled.ti3"));
    EXPECT_EQ(Head(any, 3), Head(chart, 3));
    EXPECT_EQ(WorstPatches(any), WorstPatches(chart));

    // No paper, no white to score against.
    std::string noPaper = text;
    const std::size_t paper = noPaper.find("\r\n1 0.0000 0.0000 0.0000 0.0000 ");
    ASSERT_NE(paper, std::string::npos);
    noPaper[paper + 4] = '1';  // C 1 %
    std::ofstream(*dir / "no-paper.ti3", std::ios::binary) << noPaper;
    EXPECT_EQ(Verify("--chart any --measurements " + At("no-paper.ti3")), "exit 1");
    EXPECT_EQ(Error(), "Error: The file holds no paper white (C M Y K 0 0 0 0).\n");
}

}  // namespace
}  // namespace tvx
