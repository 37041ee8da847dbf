// parallel: a loop over the elements of a call split over threads, for the
// functions whose elements are independent and costly (the closest-approach
// searches, some 30 microseconds an orbit).
#pragma once

#include <algorithm>
#include <cstddef>
#include <exception>
#include <thread>
#include <vector>

namespace katpy {

/* threads_for: the threads a call with `jobs` uses for n elements: jobs, or
   the machine's cores for 0, never more than there are elements (at least
   1). */
inline std::size_t threads_for(long jobs, std::size_t n) {
    std::size_t t = jobs > 0 ? static_cast<std::size_t>(jobs) : std::max(1u, std::thread::hardware_concurrency());
    return std::max<std::size_t>(1, std::min(t, n));
}

/* parallel_for: f(i) for every i in [0, n), the range cut into `threads`
   contiguous parts (threads_for), the calling thread taking the first. Each
   i is computed by exactly one thread, so results written to element i are
   the same for any number of threads. The first exception thrown by f (a
   failed allocation) is rethrown after every thread has ended. Called with
   the interpreter's lock released: f must not touch Python objects. */
template <class F>
void parallel_for(std::size_t n, std::size_t threads, F f) {
    std::vector<std::exception_ptr> failed(threads);
    auto part = [&](std::size_t t) {
        try {
            for (std::size_t i = n * t / threads; i < n * (t + 1) / threads; ++i) f(i);
        } catch (...) {
            failed[t] = std::current_exception();
        }
    };
    {
        std::vector<std::jthread> pool;
        for (std::size_t t = 1; t < threads; ++t) pool.emplace_back(part, t);
        part(0);
    }
    for (const std::exception_ptr& e : failed)
        if (e) std::rethrow_exception(e);
}

}  // namespace katpy
