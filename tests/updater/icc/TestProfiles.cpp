#include "tests/updater/icc/TestProfiles.h"

#include "updater/icc/BigEndian.h"

namespace tvx::test {

namespace {

// A table of `entries` values rising evenly from 0 to the top value.
void AppendRamp(std::vector<std::uint16_t>& table, int entries, bool wide)
{
    const int top = wide ? 65535 : 255;
    for (int i = 0; i < entries; ++i) table.push_back(static_cast<std::uint16_t>(i * top / (entries - 1)));
}

std::vector<std::uint8_t> LutTag(const LutTables& tables, bool wide)
{
    return wide ? BuildLut16Tag(tables) : BuildLut8Tag(tables);
}

void Add(ProfileImage& image, const char (&signature)[5], const std::vector<std::uint8_t>& data)
{
    AddTag(image, Signature(signature), data.data(), data.size());
}

}  // namespace

LutTables A2BTables(int gridPoints, int inputEntries, bool wide)
{
    LutTables t;
    t.inputs = 4;
    t.outputs = 3;
    t.gridPoints = gridPoints;
    t.inputEntries = inputEntries;
    for (int c = 0; c < 4; ++c) AppendRamp(t.input, inputEntries, wide);
    const int last = gridPoints - 1;
    const int scale = wide ? 257 : 1;
    for (int c = 0; c < gridPoints; ++c)
        for (int m = 0; m < gridPoints; ++m)
            for (int y = 0; y < gridPoints; ++y)
                for (int k = 0; k < gridPoints; ++k) {
                    const int ink = c + m + y + 2 * k;
                    t.grid.push_back(static_cast<std::uint16_t>(scale * (255 - ink * 230 / (5 * last))));
                    t.grid.push_back(static_cast<std::uint16_t>(scale * (128 + (y - c) * 60 / last)));
                    t.grid.push_back(static_cast<std::uint16_t>(scale * (128 + (y - m) * 60 / last)));
                }
    for (int o = 0; o < 3; ++o) AppendRamp(t.output, 256, wide);
    return t;
}

LutTables B2ATables(int gridPoints, int outputs, int outputEntries, bool wide)
{
    LutTables t;
    t.inputs = 3;
    t.outputs = outputs;
    t.gridPoints = gridPoints;
    t.outputEntries = outputEntries;
    for (int c = 0; c < 3; ++c) AppendRamp(t.input, 256, wide);
    const int last = gridPoints - 1;
    const int top = wide ? 65535 : 255;
    for (int l = 0; l < gridPoints; ++l)
        for (int a = 0; a < gridPoints; ++a)
            for (int b = 0; b < gridPoints; ++b)
                for (int o = 0; o < outputs; ++o) {
                    const int ink = (last - l) * top / last;
                    const int tint = o == 0 ? a : o == 2 ? b : last - a;
                    t.grid.push_back(static_cast<std::uint16_t>((ink + tint * top / last) / 2));
                }
    for (int o = 0; o < outputs; ++o) AppendRamp(t.output, outputEntries, wide);
    return t;
}

std::vector<std::uint8_t> StandardDescriptionTag(const std::string& text)
{
    const std::size_t n = text.size();
    std::vector<std::uint8_t> tag(12 + n + 1 + 8 + 3 + 67);
    PutU32(tag.data(), Signature("desc"));
    PutU32(tag.data() + 8, static_cast<std::uint32_t>(n + 1));
    std::copy(text.begin(), text.end(), tag.begin() + 12);
    return tag;
}

ProfileImage MakeProfile(const ProfileOptions& options)
{
    ProfileHeader header =
        MakeProfileHeader(options.deviceClass, Signature("CMYK"), Signature("Lab "), /*renderingIntent=*/0);
    header.attributes = 0x0000000100000002ULL;
    ProfileImage image = NewProfileImage(header);
    if (options.withDescription) Add(image, "desc", StandardDescriptionTag(options.oldDescription));
    const bool wide = options.lut16;
    const auto a2b = LutTag(A2BTables(options.a2bGrid, options.a2bInputEntries, wide), wide);
    const auto b2a = LutTag(B2ATables(options.b2aGrid, options.b2aOutputs, options.b2aOutputEntries, wide), wide);
    for (const auto& sig : {"A2B0", "A2B1", "A2B2"}) {
        if (options.sharedTables && sig[3] != '0')
            AddSharedTag(image, Signature("A2B0") + (sig[3] - '0'), Signature("A2B0"));
        else
            AddTag(image, Signature("A2B0") + (sig[3] - '0'), a2b.data(), a2b.size());
    }
    for (const auto& sig : {"B2A0", "B2A1", "B2A2"}) {
        if (options.sharedTables && sig[3] != '0')
            AddSharedTag(image, Signature("B2A0") + (sig[3] - '0'), Signature("B2A0"));
        else
            AddTag(image, Signature("B2A0") + (sig[3] - '0'), b2a.data(), b2a.size());
    }
    Add(image, "wtpt", BuildXyzTag(ColorTriple{{0.9642f, 1.0f, 0.8249f}}));
    Add(image, "cprt", BuildTextTag("No copyright, test data"));
    return image;
}

std::vector<std::uint8_t> ProfileBytes(const ProfileImage& image)
{
    std::vector<std::uint8_t> bytes;
    WriteProfileImage(image, bytes);
    return bytes;
}

WorkBuffersView BuffersOf(const std::vector<std::uint8_t>& curves, const std::vector<ColorTriple>& grid)
{
    return {CurveView(curves), GridView(grid)};
}

std::vector<std::uint8_t> TestCurves()
{
    std::vector<std::uint8_t> curves(kCurveBufferSize);
    for (int c = 0; c < 4; ++c)
        for (int i = 0; i < 256; ++i) {
            curves[c * 256 + i] = static_cast<std::uint8_t>(i * (200 + 10 * c) / 255);
            curves[(4 + c) * 256 + i] = static_cast<std::uint8_t>(i * (i + 20 * c) / (255 + 20 * c));
        }
    return curves;
}

}  // namespace tvx::test
