// The whole update on a fuzzed new measurement set: the engine against the
// demo EURO base profile and its reference file, then the rewriter. The base
// profile is sound, so whatever the measurements say the engine either
// refuses the set or hands the rewriter buffers it turns into a profile
// that reads back and opens in LittleCMS.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include "color/Lattice.h"
#include "common/FileUtil.h"
#include "fuzz/update/UpdateInput.h"
#include "tools/demo/DemoProfile.h"
#include "updater/engine/Corrections.h"
#include "updater/icc/Rewriter.h"

namespace {

using namespace tvx;

constexpr const char* kBaseProfile = "Profile folder\\EURO";

struct Demo {
    std::string dir = fuzz::MakeDemoFolder();
    std::vector<std::uint8_t> baseProfile;
    MeasurementSet reference;

    Demo()
    {
        std::FILE* file = OpenRegularFile(ResolvePath(dir, kBaseProfile), "rb");
        if (file == nullptr) std::abort();
        int c;
        while ((c = std::getc(file)) != EOF) baseProfile.push_back(static_cast<std::uint8_t>(c));
        std::fclose(file);
        file = OpenRegularFile(ResolvePath(dir, "Profile folder\\EURO.cal"), "rb");
        if (file == nullptr || ReadMeasurementSet(file, reference) != 1) std::abort();
        std::fclose(file);
        reference.kind = 0;
    }
};

const Demo& TheDemo()
{
    static const Demo* demo = [] {
        auto* made = new Demo;
        static const std::string dir = made->dir;
        std::atexit([] { std::filesystem::remove_all(dir); });
        return made;
    }();
    return *demo;
}

std::unique_ptr<MeasurementSet> ReadNewSet(const std::uint8_t* data, std::size_t size)
{
    std::FILE* in = fmemopen(const_cast<std::uint8_t*>(data), size, "rb");
    if (in == nullptr) return nullptr;
    auto set = std::make_unique<MeasurementSet>();
    const int ok = ReadMeasurementSet(in, *set);
    std::fclose(in);
    if (ok != 1) return nullptr;
    set->kind = 0;
    return set;
}

// Rewrites the demo base profile in memory; aborts unless the result is a
// profile both our reader and LittleCMS accept.
void RewriteAndCheck(const Demo& demo, WorkBuffersView buffers, const ColorTriple& mediaWhite,
                     const Preferences& preferences)
{
    std::FILE* base = fmemopen(const_cast<std::uint8_t*>(demo.baseProfile.data()), demo.baseProfile.size(), "rb");
    char* written = nullptr;
    std::size_t length = 0;
    std::FILE* output = open_memstream(&written, &length);
    if (base == nullptr || output == nullptr) std::abort();
    const std::tm now{};
    const int result =
        RewriteProfile(buffers, base, output, "/tmp/Fuzzed.icm", mediaWhite, OptionsOf(preferences), now);
    std::fclose(base);
    std::fclose(output);
    if (result != kRewriteOk) std::abort();
    const std::vector<std::uint8_t> bytes(written, written + length);
    std::free(written);
    ProfileImage image;
    if (ReadProfileImage(bytes.data(), bytes.size(), image) != kImageOk) std::abort();
    if (CheckProfileWithLittleCms(bytes) != 1) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    TheDemo();  // the demo folder takes seconds; build it before the clock runs
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size <= fuzz::kOptionBytes) return 0;
    const Demo& demo = TheDemo();
    const Preferences preferences = fuzz::UpdatePreferences(data[0], data[1]);
    const auto newSet = ReadNewSet(data + fuzz::kOptionBytes, size - fuzz::kOptionBytes);
    if (!newSet) return 0;

    const auto memory = std::make_unique<WorkBufferMemory>();
    const WorkBuffers buffers = memory->Buffers();
    ColorTriple mediaWhite{};
    const int result = ComputeCorrections(demo.reference, *newSet, demo.dir, kBaseProfile, buffers, mediaWhite,
                                          OptionsOf(preferences));
    if (result == kEngineUnusableSet) return 0;
    // The demo profile always samples and memory does not run out here.
    if (result != kEngineOk) std::abort();
    RewriteAndCheck(demo, buffers, mediaWhite, preferences);
    return 0;
}
