// checks: the ranges in which the module's arguments mean something, checked
// element by element before a computation (a value outside them raises
// ValueError naming the argument and the element; nothing is computed).
#pragma once

#include <cmath>
#include <cstdint>

#include "arrays.h"
#include "kat/time.hpp"

namespace katpy {

// A finite number (not NaN, not infinite).
inline bool finite(double x) { return std::isfinite(x); }
inline bool whole(double x) { return std::isfinite(x) && x == std::trunc(x); }

// The years the calendar routines take (kat/time.hpp).
inline constexpr double kFirstYear = kat::kFirstYear, kLastYear = kat::kLastYear;

/* TimeArgs: the instant of each element, from a datetime64 argument or from
   year, month, day, hour, minute and second arguments. */
struct TimeArgs {
    bool from_datetime = false;
    std::size_t time = 0;                                 // the datetime64 argument
    std::size_t year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};

/* add_time_args: adds the time arguments of a call to `args`: `time` when it
   is given (then year ... second must not be), else year, month and day
   (required) and hour, minute, second. Raises TypeError for a missing or
   doubled time. */
TimeArgs add_time_args(Broadcast& args, py::handle time, py::handle year, py::handle month, py::handle day,
                       py::handle hour, py::handle minute, py::handle second);

/* CheckedTime: element i's instant as calendar fields (UT); `ok` false when a
   field is out of range, with `bad` set. */
struct CheckedTime {
    CivilTime t;
    bool ok;
};
CheckedTime time_of(const Broadcast& args, const TimeArgs& ta, py::ssize_t i, BadValue& bad);

/* for_each_instant: the instants of the time arguments, checked, then
   f(i, instant) for each element with the interpreter's lock released;
   raises ValueError for a field out of its range. */
template <class F>
void for_each_instant(const Broadcast& args, const TimeArgs& ta, F f) {
    BadValue bad;
    {
        py::gil_scoped_release unlocked;
        for (py::ssize_t i = 0; i < args.size() && bad.index < 0; ++i) time_of(args, ta, i, bad);
        if (bad.index < 0)
            for (py::ssize_t i = 0; i < args.size(); ++i) {
                const CivilTime t = time_of(args, ta, i, bad).t;
                f(i, kat::UtInstant{t.year, t.month, t.day, t.hour, t.minute, t.second});
            }
    }
    raise_bad_value(args, bad);
}

}  // namespace katpy
