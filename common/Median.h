// The median of a few values, the middle two averaged when their number is
// even: readings of one patch judged against it, which one reading far off
// cannot pull towards itself as it pulls the mean.
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

namespace tvx {

// Sorts `values`, which must not be empty.
template <typename T>
T SortedMedian(std::vector<T>& values)
{
    std::sort(values.begin(), values.end());
    const std::size_t half = values.size() / 2;
    return values.size() % 2 ? values[half] : (values[half - 1] + values[half]) / 2;
}

}  // namespace tvx
