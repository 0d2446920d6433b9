// An in-process driver for the layer's tests: records every call as
// "name args" (as the simulated driver's log does) and answers as scripted.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "instrument/Driver.h"

namespace tvx::test {

struct FakeDriver {
    std::vector<std::string> calls;
    std::map<std::string, std::int32_t> results;  // unset: CSDLOpen and CSDLHasButton 1, the rest 0
    std::int32_t mode = 1;                        // written by CSDLGetMode when writeMode
    bool writeMode = true;
    std::int32_t dataType = 2;   // written by CSDLGetMesData
    std::int32_t flagWord = 0;   // written whole by CSDLButtonPressed
    std::vector<float> reading;  // written by CSDLMeasure from float 0
};

// Installs a fresh fake as the layer's driver (after resetting the layer)
// and returns it; it stays valid until the next call.
FakeDriver& InstallFakeDriver();

}  // namespace tvx::test
