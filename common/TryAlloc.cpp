#include "common/TryAlloc.h"

namespace tvx {

namespace {
int faultCountdown = -1;
}  // namespace

void SetAllocationFaultForTesting(int allocationsBeforeFailure) { faultCountdown = allocationsBeforeFailure; }

bool AllocationFaultInjected()
{
    if (faultCountdown < 0) return false;
    return faultCountdown-- == 0;
}

}  // namespace tvx
