// kept_lists: the Python module's table of lists read once per process
// (python/src/kept_lists.h), from many threads at once. A value handed out
// must stay valid while other threads add keys and the table grows: under
// AddressSanitizer (.ci/run) a value that moved with the table is a
// use-after-free here.
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "../python/src/kept_lists.h"

namespace {

using katpy::KeptLists;

// A list whose every element tells its key, so that a value read through a
// stale reference shows.
std::vector<long> list_of(int key) { return std::vector<long>(1000, key); }

TEST(KeptLists, ValuesStayValidWhileOtherThreadsAddKeys) {
    KeptLists<std::vector<long>> kept;
    std::atomic<int> made{0};
    const auto first = kept.get("0", [&] { ++made; return list_of(0); });
    std::atomic<bool> adding{true};
    long wrong = 0;
    // One thread reads its list over and over while three others add 600
    // keys (the table reallocates many times meanwhile).
    std::thread reader([&] {
        while (adding.load())
            for (long x : *first) wrong += x != 0;
    });
    std::vector<std::thread> adders;
    for (int t = 0; t < 3; ++t)
        adders.emplace_back([&, t] {
            for (int k = 1 + t; k <= 600; k += 3) {
                const auto v = kept.get(std::to_string(k), [&] { ++made; return list_of(k); });
                if (v->size() != 1000 || v->front() != k) ++wrong;
            }
        });
    for (auto& a : adders) a.join();
    adding.store(false);
    reader.join();
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(made.load(), 601);
    // Asked again, every key gives the value made the first time.
    for (int k : {0, 1, 299, 600}) {
        const auto v = kept.get(std::to_string(k), [&] { ++made; return list_of(-1); });
        EXPECT_EQ(v->front(), k);
    }
    EXPECT_EQ(made.load(), 601);
    EXPECT_EQ(kept.get("0", [] { return list_of(-1); }).get(), first.get());
}

TEST(KeptLists, SameKeyFromManyThreadsIsMadeOnce) {
    KeptLists<std::vector<long>> kept;
    std::atomic<int> made{0};
    std::vector<const std::vector<long>*> seen(8);
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&, t] { seen[t] = kept.get("list", [&] { ++made; return list_of(7); }).get(); });
    for (auto& t : threads) t.join();
    EXPECT_EQ(made.load(), 1);
    for (const auto* p : seen) EXPECT_EQ(p, seen[0]);
}

TEST(KeptLists, AFailedMakeKeepsNothing) {
    KeptLists<std::vector<long>> kept;
    EXPECT_THROW(kept.get("bad", []() -> std::vector<long> { throw std::runtime_error("unreadable"); }),
                 std::runtime_error);
    // The next call makes it anew.
    EXPECT_EQ(kept.get("bad", [] { return list_of(3); })->front(), 3);
}

}  // namespace
