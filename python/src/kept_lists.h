// kept_lists: values read once per process and kept by key (the shower lists
// of nearest_showers, by path), shared by every thread that asks for them.
//
// Plain C++ (no Python): the suite's threaded test of it runs in the
// sanitizer builds, where the module itself cannot be loaded.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace katpy {

/* KeptLists<T>: the values made so far, by key.

   get(key, make): the value of `key`, made by make() (which returns a T, and
   may throw: nothing is kept then) the first time it is asked for. The value
   is handed out as a shared pointer: it stays alive and in place for as long
   as a caller holds it, whatever other keys are added meanwhile (a reference
   into the table itself would move when the table grows, under a caller that
   released the lock and the interpreter's). make() runs under the table's
   lock, so each value is made once. */
template <class T>
class KeptLists {
public:
    template <class Make>
    std::shared_ptr<const T> get(const std::string& key, Make make) {
        const std::lock_guard<std::mutex> guard(lock_);
        for (const auto& [k, v] : kept_)
            if (k == key) return v;
        auto made = std::make_shared<const T>(make());
        kept_.emplace_back(key, made);
        return made;
    }

private:
    std::mutex lock_;
    std::vector<std::pair<std::string, std::shared_ptr<const T>>> kept_;
};

}  // namespace katpy
