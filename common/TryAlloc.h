// Allocation that reports failure instead of throwing, so the profile code
// can turn "no memory" into its result codes.
#pragma once

#include <cstddef>
#include <new>
#include <stdexcept>
#include <vector>

#include "common/Fault.h"

namespace tvx {

// Resizes `buffer` to `size` elements (new ones value-initialised). False
// when the memory cannot be had; `buffer` is then unchanged.
template <typename T>
bool TryResize(std::vector<T>& buffer, std::size_t size)
{
    if (FaultInjected(Fault::Allocation)) return false;
    // The standard containers report exhaustion only by exception; this is
    // the one place where it is caught and turned into a result.
    try {
        buffer.resize(size);
    } catch (const std::bad_alloc&) {
        return false;
    } catch (const std::length_error&) {
        return false;
    }
    return true;
}

}  // namespace tvx
