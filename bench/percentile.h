// The quantiles the benchmarks report of their samples.
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

namespace bench {

// The q-th quantile (0 to 1) of the samples; reorders them.
inline double percentile(std::vector<double>& v, double q) {
    std::size_t at = static_cast<std::size_t>(q * static_cast<double>(v.size() - 1));
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(at), v.end());
    return v[at];
}

}  // namespace bench
