// Writes the seed corpus of the update fuzzer: the demo press's drifted
// measurements on each chart behind the option bytes that select that chart.
// Usage: update_fuzz_seeds FOLDER
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "fuzz/update/UpdateInput.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: update_fuzz_seeds FOLDER\n");
        return 1;
    }
    struct Seed {
        const char* measurements;
        char chartByte;
        char curveByte;
    };
    const Seed seeds[] = {{"drift-custom.txt", 0, 0}, {"drift-custom.txt", 0, 1}, {"drift-35.txt", 1, 1},
                          {"drift-140.txt", 2, 0},    {"drift2-35.txt", 1, 0},    {"drift2-140.txt", 2, 1}};
    const std::filesystem::path demo = tvx::fuzz::MakeDemoFolder();
    int status = 0;
    for (const Seed& seed : seeds) {
        std::ifstream in(demo / seed.measurements, std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), {});
        const std::string name = std::string(argv[1]) + "/" + std::to_string(int(seed.chartByte)) + "-" +
                                 std::to_string(int(seed.curveByte)) + "-" + seed.measurements;
        std::ofstream out(name, std::ios::binary);
        out << seed.chartByte << seed.curveByte << text;
        if (text.empty() || !out) status = 1;
    }
    std::filesystem::remove_all(demo);
    return status;
}
