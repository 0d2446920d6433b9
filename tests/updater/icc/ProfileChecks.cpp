#include "tests/updater/icc/ProfileChecks.h"

#include <lcms2.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "updater/icc/BigEndian.h"

namespace tvx::test {

namespace {

bool TransformsBothWays(cmsHPROFILE profile, cmsHPROFILE lab, int intent)
{
    cmsHTRANSFORM toLab = cmsCreateTransform(profile, TYPE_CMYK_8, lab, TYPE_Lab_DBL, intent, cmsFLAGS_NOOPTIMIZE);
    cmsHTRANSFORM toCmyk = cmsCreateTransform(lab, TYPE_Lab_DBL, profile, TYPE_CMYK_8, intent, cmsFLAGS_NOOPTIMIZE);
    const bool ok = toLab != nullptr && toCmyk != nullptr;
    if (ok) {
        const std::uint8_t cmyk[4 * 3] = {0, 0, 0, 0, 40, 90, 160, 30, 255, 255, 255, 255};
        cmsCIELab lab3[3];
        std::uint8_t back[4 * 3];
        cmsDoTransform(toLab, cmyk, lab3, 3);
        cmsDoTransform(toCmyk, lab3, back, 3);
    }
    if (toLab) cmsDeleteTransform(toLab);
    if (toCmyk) cmsDeleteTransform(toCmyk);
    return ok;
}

}  // namespace

::testing::AssertionResult OpensInLittleCms(const std::vector<std::uint8_t>& bytes)
{
    cmsHPROFILE profile = cmsOpenProfileFromMem(bytes.data(), static_cast<cmsUInt32Number>(bytes.size()));
    if (profile == nullptr) return ::testing::AssertionFailure() << "LittleCMS does not open the profile";
    cmsHPROFILE lab = cmsCreateLab2Profile(nullptr);
    ::testing::AssertionResult result = ::testing::AssertionSuccess();
    for (int intent = 0; intent < 3; ++intent)
        if (!TransformsBothWays(profile, lab, intent))
            result = ::testing::AssertionFailure() << "no transform in intent " << intent;
    cmsCloseProfile(lab);
    cmsCloseProfile(profile);
    return result;
}

::testing::AssertionResult ReadsInIccdump(const std::vector<std::uint8_t>& bytes)
{
    if (std::system("command -v iccdump >/dev/null 2>&1") != 0) return ::testing::AssertionSuccess();
    char path[] = "/tmp/iccdumpXXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0) return ::testing::AssertionFailure() << "no temporary file";
    const bool written = write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    close(fd);
    const std::string log = std::string(path) + ".log";
    const std::string command = "iccdump -v 3 '" + std::string(path) + "' >'" + log + "' 2>&1";
    const int status = written ? std::system(command.c_str()) : -1;
    std::ifstream in(log);
    std::stringstream text;
    text << in.rdbuf();
    std::remove(path);
    std::remove(log.c_str());
    if (status != 0 || text.str().find("rror") != std::string::npos)
        return ::testing::AssertionFailure() << "iccdump status " << status << ":\n" << text.str().substr(0, 2000);
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult WellFormed(const std::vector<std::uint8_t>& bytes)
{
    if (bytes.size() < 132) return ::testing::AssertionFailure() << "shorter than a header";
    if (GetU32(bytes.data()) != bytes.size())
        return ::testing::AssertionFailure() << "size field " << GetU32(bytes.data()) << ", file " << bytes.size();
    for (std::size_t i = 80; i < 128; ++i)
        if (bytes[i] != 0) return ::testing::AssertionFailure() << "header byte " << i << " is not zero";
    const std::uint32_t count = GetU32(bytes.data() + 128);
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint8_t* entry = bytes.data() + 132 + 12 * i;
        const std::uint32_t offset = GetU32(entry + 4);
        const std::uint32_t size = GetU32(entry + 8);
        if (offset % 4 != 0) return ::testing::AssertionFailure() << "tag " << i << " at unaligned offset " << offset;
        if (std::uint64_t{offset} + size > bytes.size())
            return ::testing::AssertionFailure() << "tag " << i << " runs past the file";
    }
    return ::testing::AssertionSuccess();
}

ColorTriple PredictLab(const std::vector<std::uint8_t>& bytes, int intent, const std::uint8_t cmyk[4])
{
    ColorTriple result{{-1, -1, -1}};
    cmsHPROFILE profile = cmsOpenProfileFromMem(bytes.data(), static_cast<cmsUInt32Number>(bytes.size()));
    cmsHPROFILE lab = cmsCreateLab2Profile(nullptr);
    cmsHTRANSFORM toLab =
        profile ? cmsCreateTransform(profile, TYPE_CMYK_8, lab, TYPE_Lab_DBL, intent, cmsFLAGS_NOOPTIMIZE) : nullptr;
    if (toLab != nullptr) {
        cmsCIELab out;
        cmsDoTransform(toLab, cmyk, &out, 1);
        result = ColorTriple{{static_cast<float>(out.L), static_cast<float>(out.a), static_cast<float>(out.b)}};
        cmsDeleteTransform(toLab);
    }
    cmsCloseProfile(lab);
    if (profile) cmsCloseProfile(profile);
    return result;
}

std::uint32_t Sig(const char* text) { return GetU32(reinterpret_cast<const std::uint8_t*>(text)); }

std::vector<std::uint8_t> TagBytes(const ProfileImage& image, const char* signature)
{
    ByteReader view;
    if (TagView(image, Sig(signature), view) != kImageOk) return {};
    return std::vector<std::uint8_t>(view.Data(), view.Data() + view.Size());
}

}  // namespace tvx::test
