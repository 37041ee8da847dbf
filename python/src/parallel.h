// parallel: a loop over the elements of a call split over threads, for the
// functions whose elements are independent and costly (the closest-approach
// searches, some 30 microseconds an orbit).
#pragma once

#include <algorithm>
#include <cstddef>
#include <exception>
#include <system_error>
#include <thread>
#include <vector>

#include "files.h"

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
   the same for any number of threads. The workers start with the signals
   blocked (kat::start_worker_thread), so Ctrl-C reaches the interpreter's
   thread. Where the system creates fewer threads than asked (a limit on
   processes or threads), the calling thread computes the parts of those
   missing; returns false then (the caller warns once it holds the
   interpreter's lock). The first exception thrown by f (a failed
   allocation) is rethrown after every thread has ended. Called with the
   interpreter's lock released: f must not touch Python objects. */
template <class F>
bool parallel_for(std::size_t n, std::size_t threads, F f) {
    std::vector<std::exception_ptr> failed(threads);
    auto part = [&](std::size_t t) {
        try {
            for (std::size_t i = n * t / threads; i < n * (t + 1) / threads; ++i) f(i);
        } catch (...) {
            failed[t] = std::current_exception();
        }
    };
    std::size_t started = 1;
    {
        std::vector<std::jthread> pool;
        try {
            for (; started < threads; ++started) pool.push_back(kat::start_worker_thread([&part, started] { part(started); }));
        } catch (const std::system_error&) {
        }
        part(0);
        for (std::size_t t = started; t < threads; ++t) part(t);
    }
    for (const std::exception_ptr& e : failed)
        if (e) std::rethrow_exception(e);
    return started == threads;
}

/* warn_fewer_threads: the RuntimeWarning of a call whose parallel_for got
   fewer threads than `jobs` asked (the results are the same). Throws when
   warnings are errors. */
void warn_fewer_threads(const char* function);

}  // namespace katpy
