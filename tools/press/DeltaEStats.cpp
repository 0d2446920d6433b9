#include "tools/press/DeltaEStats.h"

namespace tvx {

double DeltaE00(const PressXyz& a, const PressXyz& b)
{
    return DeltaE00(LabOf(FromPercent({a[0], a[1], a[2]})), LabOf(FromPercent({b[0], b[1], b[2]})));
}

}  // namespace tvx
