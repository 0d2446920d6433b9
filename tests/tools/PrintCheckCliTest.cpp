// The colour check on the command line (chart check, verify --check) on
// the demo working folder, and its round trip through ArgyllCMS: the target
// laid out by printtarg, "printed" by fakeread on a profile, read back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>

#include "tests/TestFiles.h"
#include "tests/tools/CliFolderTest.h"
#include "tests/updater/engine/EngineFixtures.h"
#include "updater/app/PrintCheck.h"
#include "updater/data/MessageTable.h"

namespace tvx {
namespace {

namespace fs = std::filesystem;

class PrintCheckCliTest : public test::CliFolderTest {
protected:
    static void SetUpTestSuite() { MakeDemoFolder("print-check-cli"); }

    static std::string Profile(const std::string& name) { return Demo("Profile folder/" + name); }

    // tonivex-cli with `arguments`, its standard output in `out`.
    static int RunOut(const std::string& arguments, std::string& out)
    {
        const int status = Run(arguments + " >" + At("out.txt"));
        out = test::FileText(*dir / "out.txt");
        return status;
    }

    // The "mean", "p95" and "max" lines of verify.
    static std::map<std::string, double> Figures(const std::string& out)
    {
        std::map<std::string, double> figures;
        std::istringstream lines(out);
        std::string name;
        double value = 0;
        for (int i = 0; i < 3 && lines >> name >> value; ++i) figures[name] = value;
        return figures;
    }

    static bool HaveArgyll()
    {
        return std::system("command -v printtarg >/dev/null 2>&1 && command -v fakeread >/dev/null 2>&1") == 0;
    }
};

// The check of EURO printed on the press EURO describes lands on its aims
// (within what the profile's own tables allow); printed on the SWOP press
// it is far off.
TEST_F(PrintCheckCliTest, ArgyllRoundTripLandsOnTheAimsOnlyOnThePressOfTheProfile)
{
    if (!HaveArgyll()) GTEST_SKIP() << "ArgyllCMS printtarg and fakeread are not installed";
    ASSERT_EQ(0, Run("chart check --profile " + Profile("EURO") + " --ti1 " + At("check.ti1"))) << Error();
    const std::string layout = "cd '" + dir->string() + "' && printtarg -v0 -ii1 -pA4 check >printtarg.txt 2>&1";
    ASSERT_EQ(0, std::system(layout.c_str())) << test::FileText(*dir / "printtarg.txt");

    struct Case {
        const char* press;
        double meanBelow, meanAbove, p95Below;
    };
    for (const Case& c : {Case{"EURO", 1.0, 0.0, 2.5}, Case{"SWOP", 99.0, 1.5, 99.0}}) {
        SCOPED_TRACE(c.press);
        const std::string print = "cd '" + dir->string() + "' && fakeread " + Profile(c.press) +
                                  " check >fakeread.txt 2>&1 && mv check.ti3 " + c.press + ".ti3";
        ASSERT_EQ(0, std::system(print.c_str())) << test::FileText(*dir / "fakeread.txt");
        std::string out;
        ASSERT_EQ(0,
                  RunOut("verify --check " + At(std::string(c.press) + ".ti3") + " --profile " + Profile("EURO"), out))
            << Error();
        const std::map<std::string, double> figures = Figures(out);
        ASSERT_EQ(figures.size(), 3u) << out;
        EXPECT_LT(figures.at("mean"), c.meanBelow) << out;
        EXPECT_GT(figures.at("mean"), c.meanAbove) << out;
        EXPECT_LT(figures.at("p95"), c.p95Below) << out;
        EXPECT_LE(figures.at("p95"), figures.at("max"));
        // Then the worst five: element, C, M, Y, K and the difference.
        std::istringstream rest(out.substr(out.find("max")));
        std::string line;
        int worst = 0;
        std::getline(rest, line);
        while (std::getline(rest, line)) ++worst;
        EXPECT_EQ(worst, 5) << out;
    }
}

// The list, the files and what is refused, with the message that says why.
TEST_F(PrintCheckCliTest, ListsWritesAndRefusesAsTold)
{
    struct Case {
        const char* name;
        std::string arguments;
        int status;
        const char* said;  // the start of standard output, or a part of standard error
    };
    const Case cases[] = {
        {"list", "chart check --profile " + Profile("EURO"), 0, "0 0 0 0 0 0 100.00 0.00 0.00\n1 1 "},
        {"page and target",
         "chart check --profile " + Profile("SWOP") + " --paper letter --pdf " + At("c.pdf") + " --tiff " +
             At("c.tif") + " --ti1 " + At("c.ti1"),
         0, ""},
        {"no profile", "chart check", 1, "chart check needs --profile"},
        {"another chart", "chart check 35 --profile " + Profile("EURO"), 1, "takes no other chart"},
        {"no output profile", "chart check --profile " + Profile("Lab"), 1, kTextNoPrintCheck},
        {"missing profile", "chart check --profile " + At("none.icc"), 1, "Error: Can not read the file."},
        {"measurements of a chart", "verify --check " + Demo("drift-140.txt") + " --profile " + Profile("EURO"), 1,
         "lacks patches of the colour check (C M Y K): 12.5 7.5 7.5 0, "},
        {"the target itself", "verify --check " + At("c.ti1") + " --profile " + Profile("SWOP"), 1,
         "is a chart target (CTI1)"},
        {"no measurements file", "verify --check " + At("none.ti3") + " --profile " + Profile("EURO"), 1,
         "Error: Can not read the file."},
        {"verify without profile", "verify --check " + At("c.ti1"), 1, "verify --check needs"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string out;
        EXPECT_EQ(RunOut(c.arguments, out), c.status) << Error();
        if (c.status == 0)
            EXPECT_EQ(out.rfind(c.said, 0), 0u) << out;
        else
            EXPECT_NE(Error().find(c.said), std::string::npos) << Error();
    }
    std::string list;
    ASSERT_EQ(0, RunOut("chart check --profile " + Profile("EURO"), list));
    EXPECT_EQ(std::count(list.begin(), list.end(), '\n'), kCheckAimCount);
    EXPECT_EQ(test::FileText(*dir / "c.pdf").rfind("%PDF-", 0), 0u);
    EXPECT_NE(test::FileText(*dir / "c.pdf").find("/MediaBox [ 0 0 612 792 ]"), std::string::npos);
    EXPECT_EQ(test::FileText(*dir / "c.tif").rfind("II*", 0), 0u);
    EXPECT_EQ(test::FileText(*dir / "c.ti1").rfind("CTI1", 0), 0u);
}

}  // namespace
}  // namespace tvx
