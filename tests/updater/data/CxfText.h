// A measurement set written as a CxF3 file, as measuring software exports
// it, for tests of the readers and the commands that take one.
#pragma once

#include <iomanip>
#include <locale>
#include <sstream>
#include <string>

#include "updater/data/MeasurementSet.h"

namespace tvx::test {

// The set as a CxF3 file: each patch an object with its XYZ and its
// device values in percent, in reverse order.
inline std::string CxfOfSet(const MeasurementSet& set)
{
    std::string objects;
    const char* inks[4] = {"Cyan", "Magenta", "Yellow", "Black"};
    for (int p = 0; p < set.count; ++p) {
        std::ostringstream object;
        object.imbue(std::locale::classic());
        object << std::fixed << std::setprecision(4) << "<cc:Object ObjectType=\"Target\" Name=\"" << p + 1
               << "\"><cc:ColorValues><cc:ColorCIEXYZ><cc:X>" << set.xyz[p][0] << "</cc:X><cc:Y>" << set.xyz[p][1]
               << "</cc:Y><cc:Z>" << set.xyz[p][2] << "</cc:Z></cc:ColorCIEXYZ></cc:ColorValues>"
               << "<cc:DeviceColorValues><cc:ColorCMYK>";
        for (int ink = 0; ink < 4; ++ink)
            object << "<cc:" << inks[ink] << ">" << set.cmyk[p][ink] * 100.0 / 255.0 << "</cc:" << inks[ink] << ">";
        objects = object.str() + "</cc:ColorCMYK></cc:DeviceColorValues></cc:Object>\n" + objects;
    }
    return "<?xml version=\"1.0\"?>\n<cc:CxF xmlns:cc=\"http://colorexchangeformat.com/CxF3-core\">"
           "<cc:Resources><cc:ObjectCollection>\n" +
           objects + "</cc:ObjectCollection></cc:Resources></cc:CxF>\n";
}

}  // namespace tvx::test
