// Opening an ICC profile by its UTF-8 path, on every platform.
#pragma once

#include <lcms2.h>

#include <string>

namespace tvx {

// The profile at `path`, or nullptr when it does not open or read.
cmsHPROFILE OpenProfileFile(const std::string& path);

}  // namespace tvx
