#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "color/ColorConv.h"
#include "color/SpectralXyz.h"
#include "updater/data/ChartLayouts.h"
#include "updater/data/CxfFile.h"

namespace tvx {
namespace {

// A CxF3 document as measuring software writes it: two colour
// specifications (D50 2° and D65 10°, the latter 380 nm on in 10 nm steps)
// and the given objects.
std::string Cxf(const std::string& objects, const std::string& prefix = "cc")
{
    const std::string p = prefix.empty() ? "" : prefix + ":";
    const std::string xmlns = prefix.empty() ? "xmlns" : "xmlns:" + prefix;
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<" + p + "CxF " + xmlns +
           "=\"http://colorexchangeformat.com/CxF3-core\">\n<" + p + "Resources>\n<" + p + "ObjectCollection>\n" +
           objects + "</" + p + "ObjectCollection>\n<" + p + "ColorSpecificationCollection>\n<" + p +
           "ColorSpecification Id=\"D50\"><" + p + "TristimulusSpec><" + p + "Illuminant>D50</" + p + "Illuminant><" +
           p + "Observer>2_Degree</" + p + "Observer></" + p + "TristimulusSpec><" + p + "MeasurementSpec><" + p +
           "WavelengthRange StartWL=\"380\" Increment=\"10\"/></" + p + "MeasurementSpec></" + p +
           "ColorSpecification>\n<" + p + "ColorSpecification Id=\"D65\"><" + p + "TristimulusSpec><" + p +
           "Illuminant>D65</" + p + "Illuminant><" + p + "Observer>10_Degree</" + p + "Observer></" + p +
           "TristimulusSpec></" + p + "ColorSpecification>\n</" + p + "ColorSpecificationCollection>\n</" + p +
           "Resources>\n</" + p + "CxF>\n";
}

std::string Cmyk(const char* c, const char* m, const char* y, const char* k)
{
    return std::string("<cc:DeviceColorValues><cc:ColorCMYK><cc:Cyan>") + c + "</cc:Cyan><cc:Magenta>" + m +
           "</cc:Magenta><cc:Yellow>" + y + "</cc:Yellow><cc:Black>" + k + "</cc:Black></cc:ColorCMYK>" +
           "</cc:DeviceColorValues>";
}

std::string Lab(const char* spec, const char* l, const char* a, const char* b)
{
    return std::string("<cc:ColorCIELab ColorSpecification=\"") + spec + "\"><cc:L>" + l + "</cc:L><cc:A>" + a +
           "</cc:A><cc:B>" + b + "</cc:B></cc:ColorCIELab>";
}

std::string Xyz(const char* x, const char* y, const char* z)
{
    return std::string("<cc:ColorCIEXYZ ColorSpecification=\"D50\"><cc:X>") + x + "</cc:X><cc:Y>" + y +
           "</cc:Y><cc:Z>" + z + "</cc:Z></cc:ColorCIEXYZ>";
}

// 36 bands, 380 to 730 nm, all `value`.
std::string Spectrum(const char* value)
{
    std::string values;
    for (int band = 0; band < 36; ++band) values += std::string(band ? " " : "") + value;
    return "<cc:ReflectanceSpectrum ColorSpecification=\"D50\">" + values + "</cc:ReflectanceSpectrum>";
}

std::string Object(const std::string& name, const std::string& colorValues, const std::string& device)
{
    return "<cc:Object ObjectType=\"Target\" Name=\"" + name + "\" Id=\"" + name + "\"><cc:ColorValues>" + colorValues +
           "</cc:ColorValues>" + device + "</cc:Object>\n";
}

std::string Repeated(const std::string& text, int times)
{
    std::string all;
    for (int i = 0; i < times; ++i) all += text;
    return all;
}

struct Expected {
    std::uint8_t cmyk[4];
    double xyz[3];
};

TEST(CxfFileTest, ObjectsWithCmykGiveTheirD50Colour)
{
    const ColorTriple labWhite = LabToXyz(ColorTriple{{95, 0, 0}}, D50White100);
    const ColorTriple labRed = LabToXyz(ColorTriple{{47, 68, 48}}, D50White100);
    double white[3];
    const std::vector<double> flat(36, 0.9);
    ASSERT_TRUE(SpectrumToXyz(flat.data(), 380, 10, 36, white));
    double white5[3];
    const std::vector<double> flat5(71, 0.9);
    ASSERT_TRUE(SpectrumToXyz(flat5.data(), 380, 5, 71, white5));
    const struct {
        const char* name;
        std::string objects;
        std::vector<Expected> expected;
    } cases[] = {
        {"Lab",
         Object("Paper", Lab("D50", "95", "0", "0"), Cmyk("0", "0", "0", "0")),
         {{{0, 0, 0, 0}, {labWhite.v[0], labWhite.v[1], labWhite.v[2]}}}},
        // The D65 10° values stand first and are passed over.
        {"D50LabBesideD65",
         Object("M", Lab("D65", "50", "70", "0") + Lab("D50", "47", "68", "48"), Cmyk("0", "100", "0", "0")),
         {{{0, 255, 0, 0}, {labRed.v[0], labRed.v[1], labRed.v[2]}}}},
        {"XyzBeforeLabAndSpectrum",
         Object("C40", Spectrum("0.5") + Lab("D50", "60", "-20", "-30") + Xyz("30.5", "35.25", "60"),
                Cmyk("40", "0", "0", "0")),
         {{{102, 0, 0, 0}, {30.5, 35.25, 60}}}},
        {"SpectrumAsFactors",
         Object("Paper", Spectrum("0.9"), Cmyk("0", "0", "0", "0")),
         {{{0, 0, 0, 0}, {white[0], white[1], white[2]}}}},
        {"SpectrumInPercent",
         Object("Paper", Spectrum("90"), Cmyk("0", "0", "0", "0")),
         {{{0, 0, 0, 0}, {white[0], white[1], white[2]}}}},
        {"SpectrumInFiveNmSteps",
         Object("Paper",
                "<cc:ReflectanceSpectrum StartWL=\"380\" Increment=\"5\">" + Repeated("0.9 ", 71) +
                    "</cc:ReflectanceSpectrum>",
                Cmyk("0", "0", "0", "0")),
         {{{0, 0, 0, 0}, {white5[0], white5[1], white5[2]}}}},
        // A spot colour (no CMYK) and a patch beyond 100 % are no patch.
        {"SpotAndOverLeftOut",
         Object("Spot", Lab("D50", "50", "0", "0"), "") +
             Object("Over", Lab("D50", "50", "0", "0"), Cmyk("120", "0", "0", "0")) +
             Object("K", Xyz("1", "2", "3"), Cmyk("0", "0", "0", "100")),
         {{{0, 0, 0, 255}, {1, 2, 3}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string text = Cxf(c.objects);
        EXPECT_TRUE(IsCxfText(text));
        std::vector<CgatsPatch> patches;
        std::string message;
        ASSERT_EQ(1, ReadCxfPatches(text, patches, message)) << message;
        ASSERT_EQ(c.expected.size(), patches.size());
        for (std::size_t p = 0; p < patches.size(); ++p) {
            for (int ink = 0; ink < 4; ++ink) EXPECT_EQ(c.expected[p].cmyk[ink], patches[p].cmyk[ink]);
            for (int i = 0; i < 3; ++i) EXPECT_NEAR(c.expected[p].xyz[i], patches[p].xyz[i], 1e-4) << i;
        }
    }
}

TEST(CxfFileTest, BrokenFilesSayWhy)
{
    const std::string good = Cxf(Object("Paper", Lab("D50", "95", "0", "0"), Cmyk("0", "0", "0", "0")));
    const struct {
        const char* name;
        std::string text;
        const char* message;
    } cases[] = {
        {"Truncated", good.substr(0, good.find("</cc:ObjectCollection>")),
         "Error: File format.\nXML: Start-end tags mismatch at byte "},
        {"NoColour", Cxf(Object("A1", "", Cmyk("0", "0", "0", "0"))),
         "Error: File format.\nCxF3 object \"A1\": no D50 2° XYZ or Lab and no reflectance spectrum."},
        {"OnlyD65", Cxf(Object("A1", Lab("D65", "50", "0", "0"), Cmyk("0", "0", "0", "0"))),
         "Error: File format.\nCxF3 object \"A1\": no D50 2° XYZ or Lab and no reflectance spectrum."},
        {"CommaInLab", Cxf(Object("A1", Lab("D50", "95,2", "0", "0"), Cmyk("0", "0", "0", "0"))),
         "Error: File format.\nCxF3 object \"A1\": a colour value is not a number or lies outside any reading."},
        {"CmykNotNumbers", Cxf(Object("A1", Lab("D50", "95", "0", "0"), Cmyk("0", "nan", "0", "0"))),
         "Error: File format.\nCxF3 object \"A1\": the CMYK values are not numbers."},
        {"NoCmykAtAll", Cxf(Object("Spot", Lab("D50", "50", "0", "0"), "")),
         "Error: File format. The CxF3 file holds no objects with CMYK device values."},
        {"ShortSpectrum",
         Cxf(Object("A1", "<cc:ReflectanceSpectrum StartWL=\"380\">0.5 0.5 0.5</cc:ReflectanceSpectrum>",
                    Cmyk("0", "0", "0", "0"))),
         "Error: File format. The spectral data run from 380 to 400 nm in 10 nm steps; spectra are read in 5 or 10 nm "
         "steps from 360 to 400 nm up to 700 to 780 nm."},
        {"TwentyNmSteps",
         Cxf(Object("A1",
                    "<cc:ReflectanceSpectrum StartWL=\"380\" Increment=\"20\">" + Repeated("0.5 ", 18) +
                        "</cc:ReflectanceSpectrum>",
                    Cmyk("0", "0", "0", "0"))),
         "Error: File format. The spectral data run from 380 to 720 nm in 20 nm steps; spectra are read in 5 or 10 nm "
         "steps from 360 to 400 nm up to 700 to 780 nm."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<CgatsPatch> patches;
        std::string message;
        EXPECT_EQ(0, ReadCxfPatches(c.text, patches, message));
        EXPECT_EQ(0u, message.find(c.message)) << message;
    }
}

TEST(CxfFileTest, OnlyCxf3DocumentsAreTakenForCxf3)
{
    const std::string objects = Object("Paper", Lab("D50", "95", "0", "0"), Cmyk("0", "0", "0", "0"));
    EXPECT_TRUE(IsCxfText("\xEF\xBB\xBF" + Cxf(objects)));
    EXPECT_FALSE(IsCxfText("<?xml version=\"1.0\"?><svg xmlns=\"http://www.w3.org/2000/svg\"/>"));
    EXPECT_FALSE(IsCxfText("<?xml version=\"1.0\"?><CxF xmlns=\"http://colorexchangeformat.com/v2\"/>"));
    EXPECT_FALSE(IsCxfText("CTI3\nBEGIN_DATA_FORMAT\n"));
    // The namespace named but another root: XML, but no CxF3.
    std::vector<CgatsPatch> patches;
    std::string message;
    EXPECT_EQ(0, ReadCxfPatches("<Other xmlns=\"http://colorexchangeformat.com/CxF3-core\"/>", patches, message));
    EXPECT_EQ("Error: File format.\nThe XML file is no CxF3 file.", message);
}

TEST(CxfFileTest, AChartReadsFromCxf3AsFromCgats)
{
    // The two-level custom chart, written without a namespace prefix.
    std::string objects;
    const char* percents[5][4] = {{"0", "0", "0", "0"},
                                  {"100", "0", "0", "0"},
                                  {"0", "100", "0", "0"},
                                  {"0", "0", "100", "0"},
                                  {"0", "0", "0", "100"}};
    for (int p = 0; p < 5; ++p) {
        std::string object = Object("P" + std::to_string(p), Xyz("10", std::to_string(90 - p).c_str(), "10"),
                                    Cmyk(percents[p][0], percents[p][1], percents[p][2], percents[p][3]));
        for (std::size_t at = object.find("cc:"); at != std::string::npos; at = object.find("cc:", at))
            object.erase(at, 3);
        objects = object + objects;  // in reverse order
    }
    Preferences preferences;
    SetDefaultPreferences(preferences);
    preferences.levelCounts[0] = preferences.levelCount = 2;
    preferences.levels[0][1] = 100;
    ChartLayout layout;
    ASSERT_EQ(1, ChartLayoutForKind(kCustomChart, preferences, layout));
    auto set = std::make_unique<MeasurementSet>();
    std::string message;
    ASSERT_EQ(1, ReadCgatsMeasurements(Cxf(objects, ""), layout, "Custom Chart", *set, message)) << message;
    ASSERT_EQ(5, set->count);
    EXPECT_FLOAT_EQ(90.0f, set->xyz[0][1]);  // the paper first
}

}  // namespace
}  // namespace tvx
