// Timing helpers for benchmarks that interleave a method with its floor or peers frame by frame, so
// that every figure sees the same load and their ratio holds where absolute times do not.
#pragma once

#include <algorithm>
#include <chrono>
#include <vector>

namespace bench {

// Milliseconds one call of f takes.
template <class F> double TimeMs(F&& f) {
    const auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

inline double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
    return v[v.size() / 2];
}

inline bool HaveAvx2() { return __builtin_cpu_supports("avx2"); }

}  // namespace bench
