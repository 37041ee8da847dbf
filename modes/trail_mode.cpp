// trail_mode: one TRAIL data line to its encounters (see trail_mode.h).
#include "trail_mode.h"

#include <cmath>
#include <utility>

#include "catalogue.h"
#include "kat/trails.hpp"
#include "sjis.h"

namespace kat {

namespace {

// b - a in days.
double days_from(JulianDate a, JulianDate b) { return (b.day1 - a.day1) + (b.day2 - a.day2); }

// The calendar year of a TDB instant (for choosing returns and naming
// trails): a first guess from the mean Gregorian year, corrected against the
// guessed year's January 1 and the next.
int calendar_year_of(JulianDate t) {
    int year = static_cast<int>(std::floor(2000.0 + days_from(*julian_date(2000, 1, 1.0), t) / 365.2425));
    while (days_from(*julian_date(year, 1, 1.0), t) < 0) --year;
    while (days_from(*julian_date(year + 1, 1, 1.0), t) >= 0) ++year;
    return year;
}

}  // namespace

TrailLines trail_line(std::string_view LINE, const TrailKeywords& k, int jobs, const TrailWatch& watch) {
    TrailLines out;
    TrailDataRead read = read_trail_data_line(LINE);
    if (!read.line) {
        out.problem = std::move(read.problem);
        return out;
    }
    if (!k.have_eject || !k.have_years) {
        out.problem = tr(Msg::trail_needs_keywords);
        return out;
    }
    CometOrbit comet = read.line->comet;
    comet.nongrav = k.nongrav;
    const Gravity gravity{Perturbers::Planets, true};
    const PerihelionPassages returns =
        perihelion_passages(comet, *julian_date(k.eject_from, 1, 1.0), *julian_date(k.eject_to + 1, 1, 1.0), gravity);
    if (returns.status != PropagationStatus::Ok) {
        out.problem = tr(Msg::trail_parent_short);
        return out;
    }
    TrailSettings s;
    s.delta_a0_min_au = k.da0_min;
    s.delta_a0_max_au = k.da0_max;
    s.particles = k.particles;
    s.max_distance_au = k.max_distance_au;
    s.window_from = *julian_date(k.year_from, 1, 1.0);
    s.window_to = *julian_date(k.year_to + 1, 1, 1.0);
    s.gravity = gravity;
    s.jobs = jobs < 1 ? 1 : jobs;
    s.meteoroid_done = watch.meteoroid_done;
    std::vector<std::pair<int, const PerihelionPassage*>> taken;  // (calendar year, return)
    for (const PerihelionPassage& p : returns.passages) {
        const int year = calendar_year_of(p.time);
        if (year >= k.eject_from && year <= k.eject_to) taken.emplace_back(year, &p);
    }
    if (watch.trails_begin && !taken.empty()) watch.trails_begin(static_cast<int>(taken.size()), s.particles);
    for (const auto& [year, p] : taken) {
        const TrailEncounters e = trail_encounters(*p, s);
        out.fewer_threads |= e.fewer_threads;
        if (e.status != TrailStatus::Ok) {
            out.results.clear();
            out.problem = tr(e.status == TrailStatus::BadInput ? Msg::trail_bad_input : Msg::trail_stopped,
                             {std::to_string(year)});
            return out;
        }
        for (const TrailEncounter& x : e.encounters) out.results.push_back(trail_result_line(year, x));
    }
    if (taken.empty()) {
        out.problem = tr(Msg::trail_no_return);
        return out;
    }
    if (out.results.empty()) out.results.push_back(std::string(6, ' ') + "NO ENCOUNTER");
    return out;
}

}  // namespace kat
