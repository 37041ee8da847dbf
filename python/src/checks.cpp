// checks: the time arguments and their ranges (checks.h).
#include "checks.h"

#include "kat/time.hpp"

namespace katpy {

/* ------------------------------------------------------------------------- */
TimeArgs add_time_args(Broadcast& args, py::handle time, py::handle year, py::handle month, py::handle day,
                       py::handle hour, py::handle minute, py::handle second) {
    TimeArgs ta;
    const bool fields = !year.is_none() || !month.is_none() || !day.is_none() || !hour.is_none() ||
                        !minute.is_none() || !second.is_none();
    if (!time.is_none()) {
        if (fields)
            throw py::type_error("give the time either as `time` (datetime64) or as year, month, day, hour, "
                                 "minute, second, not both");
        ta.from_datetime = true;
        ta.time = args.add_time("time", time);
        return ta;
    }
    if (year.is_none() || month.is_none() || day.is_none())
        throw py::type_error("the time is missing: give `time` (numpy datetime64, UT) or year, month and day "
                             "(with hour, minute, second, UT)");
    const py::int_ zero(0);
    ta.year = args.add_real("year", year);
    ta.month = args.add_real("month", month);
    ta.day = args.add_real("day", day);
    ta.hour = args.add_real("hour", hour.is_none() ? py::handle(zero) : hour);
    ta.minute = args.add_real("minute", minute.is_none() ? py::handle(zero) : minute);
    ta.second = args.add_real("second", second.is_none() ? py::handle(zero) : second);
    return ta;
}

/* ------------------------------------------------------------------------- */
CheckedTime time_of(const Broadcast& args, const TimeArgs& ta, py::ssize_t i, BadValue& bad) {
    CheckedTime c{};
    if (ta.from_datetime) {
        const std::int64_t us = args.time(ta.time)[i];
        if (us == kNaT) {
            bad.set(i, ta.time, 0, "an instant, not NaT");
            return c;
        }
        c.t = civil_time(us);
        if (!(c.t.year >= kFirstYear && c.t.year <= kLastYear)) {
            bad.set(i, ta.time, c.t.year, "an instant of the years -9999 to 9999");
            return c;
        }
        c.ok = true;
        return c;
    }
    c.t = CivilTime{args.real(ta.year)[i],   args.real(ta.month)[i],  args.real(ta.day)[i],
                    args.real(ta.hour)[i],   args.real(ta.minute)[i], args.real(ta.second)[i]};
    const CivilTime& t = c.t;
    if (!whole(t.year) || t.year < kFirstYear || t.year > kLastYear)
        bad.set(i, ta.year, t.year, "a whole year from -9999 to 9999");
    else if (!whole(t.month) || t.month < 1 || t.month > 12)
        bad.set(i, ta.month, t.month, "a whole month from 1 to 12");
    else if (!whole(t.day) || t.day < 1 ||
             t.day > kat::days_in_month(static_cast<int>(t.year), static_cast<int>(t.month)))
        bad.set(i, ta.day, t.day, "a whole day of its month (Gregorian calendar)");
    else if (!(t.hour >= 0 && t.hour <= 24))
        bad.set(i, ta.hour, t.hour, "an hour from 0 to 24 (UT; it may have a fraction)");
    else if (!(t.minute >= 0 && t.minute < 60))
        bad.set(i, ta.minute, t.minute, "a minute from 0 to below 60");
    else if (!(t.second >= 0 && t.second < 60))
        bad.set(i, ta.second, t.second, "a second from 0 to below 60");
    else if (t.hour == 24 && (t.minute != 0 || t.second != 0))
        bad.set(i, ta.hour, t.hour, "below 24 unless minute and second are 0 (24:00:00 ends the day)");
    else
        c.ok = true;
    return c;
}

}  // namespace katpy
