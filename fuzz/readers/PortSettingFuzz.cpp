// Feeds arbitrary bytes as Mirelta's "Mirelset.ini". The file exists, so
// the read must report it opened whatever it holds; the sanitizers watch
// the scanning itself.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "calibrator/PortSetting.h"
#include "common/FileUtil.h"

namespace {

const std::string& ScratchFolder()
{
    static const std::string folder = [] {
        char pattern[] = "/tmp/port-setting-fuzz-XXXXXX";
        const char* made = mkdtemp(pattern);
        if (made == nullptr) std::abort();
        return std::string(made);
    }();
    return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string& dir = ScratchFolder();
    std::FILE* f = std::fopen(tvx::JoinPath(dir, "Mirelset.ini").c_str(), "wb");
    if (f == nullptr) std::abort();
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    tvx::storedPort = 0;
    if (tvx::ReadPortSetting(dir) != 1) std::abort();
    return 0;
}
