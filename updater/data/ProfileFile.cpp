#include "updater/data/ProfileFile.h"

namespace tvx {

cmsHPROFILE OpenProfileFile(const std::string& path) { return cmsOpenProfileFromFile(path.c_str(), "r"); }

}  // namespace tvx
