// CxF3 measurement files (the XML exchange format of measuring software):
// the CMYK device values of each object with its colour, XYZ, Lab or a
// reflectance spectrum, read with pugixml.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "updater/data/CgatsFile.h"

namespace tvx {

// An XML document whose root element is CxF in the CxF3 namespace.
bool IsCxfText(std::string_view text);

// Reads the objects of the file's ObjectCollection that carry CMYK device
// values (percent), in file order, each with its XYZ, else Lab, else
// reflectance spectrum: a D50, 2° one where the file names its colour
// specification, the spectrum weighted by SpectrumToXyz. Objects without
// CMYK (spot colours, the paper named only) are left out, as are those with
// device values outside 0..100 %. 1, or 0 with the user's message.
int ReadCxfPatches(std::string_view text, std::vector<CgatsPatch>& patches, std::string& message);

}  // namespace tvx
