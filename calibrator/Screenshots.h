// "mirelta --screenshot DIR": the splash and the three measuring windows as
// PNG files, measured with the simulated instrument, for review.
#pragma once

#include <string>

namespace tvx {

// Returns the program's exit status: 0 when every picture was written.
int TakeScreenshots(int& argc, char** argv, const std::string& folder);

}  // namespace tvx
