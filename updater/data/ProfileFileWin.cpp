// LittleCMS opens files by narrow name, which Windows reads in the ANSI
// code page: the file is opened here through the wide API instead.
#include "common/FileUtil.h"
#include "updater/data/ProfileFile.h"

namespace tvx {

cmsHPROFILE OpenProfileFile(const std::string& path)
{
    std::FILE* file = OpenFile(path, "rb");
    // The profile owns the stream from here: closing it, or a failed
    // read, closes the file.
    return file != nullptr ? cmsOpenProfileFromStream(file, "r") : nullptr;
}

}  // namespace tvx
