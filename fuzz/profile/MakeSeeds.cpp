// Writes the seed corpus of the profile fuzzer: the test profiles in their
// lut8, lut16 and shared-block forms. Usage: icc_fuzz_seeds FOLDER
#include <cstdio>
#include <string>

#include "tests/updater/icc/TestProfiles.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: icc_fuzz_seeds FOLDER\n");
        return 1;
    }
    using tvx::test::ProfileOptions;
    struct Seed {
        const char* name;
        ProfileOptions options;
    };
    // An 11-node lut8 profile with separate tables is larger than the
    // fuzzer's input limit; the shared form covers the same code.
    ProfileOptions lut8Shared;
    lut8Shared.sharedTables = true;
    ProfileOptions small;
    small.a2bGrid = 3;
    small.b2aGrid = 2;
    small.withDescription = false;
    const auto lut16 = [](int inputEntries, int outputEntries, bool shared) {
        ProfileOptions o;
        o.lut16 = true;
        o.a2bGrid = 3;
        o.b2aGrid = 3;
        o.a2bInputEntries = inputEntries;
        o.b2aOutputEntries = outputEntries;
        o.sharedTables = shared;
        return o;
    };
    const Seed seeds[] = {{"lut8-shared.icm", lut8Shared},
                          {"lut8-small-nodesc.icm", small},
                          {"lut16-2.icm", lut16(2, 2, false)},
                          {"lut16-2-shared.icm", lut16(2, 256, true)},
                          {"lut16-4096-shared.icm", lut16(4096, 4096, true)},
                          {"lut16-256.icm", lut16(256, 256, false)}};
    for (const Seed& seed : seeds) {
        const auto bytes = tvx::test::ProfileBytes(tvx::test::MakeProfile(seed.options));
        const std::string path = std::string(argv[1]) + "/" + seed.name;
        std::FILE* file = std::fopen(path.c_str(), "wb");
        if (file == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size()) return 1;
        std::fclose(file);
    }
    return 0;
}
