// trails: the meteoroids of one ejection followed to their node crossings,
// the Earth's passages of the same longitudes, and the encounters searched
// across the trail (see kat/trails.hpp and trails.h).
#include "trails.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <system_error>
#include <thread>
#if !defined(_WIN32)
#include <pthread.h>
#include <signal.h>
#endif

#include <erfa.h>

#include "angles.h"
#include "erfa_views.h"
#include "portable_math.h"

namespace kat {

namespace {

using angles::PI;
constexpr double DEG = RAD;
// Newton's corrections of a node crossing and of the Earth's passage stop
// below this, days (0.1 ms).
constexpr double CROSSING_TOLERANCE_DAYS = 1e-9;
constexpr int MAX_NEWTON = 50;
// An encounter is taken as reached when |t_D - t_E| falls below this, days
// (about a second).
constexpr double ENCOUNTER_TOLERANCE_DAYS = 1e-5;
// t_D - t_E of two neighbouring meteoroids is taken as continuous between
// them (a root, not the jump of half a year where the nearest passage of the
// Earth changes) when the two differ by less than this, days.
constexpr double CONTINUITY_DAYS = 120.0;
// The node crossing is carried from the state this long before it by the
// Sun's attraction alone (see follow_meteoroid), days: at 20 km/s relative
// to the Earth (the slowest showers) 0.06 AU, six of the Earth's Hill radii.
constexpr double NODE_LEAD_DAYS = 5.0;

// The ecliptic of J2000 (IAU 2006) as a rotation from the ICRS.
const Rotation& ecliptic_j2000() { return icrs_to_ecliptic(Equinox::J2000); }
using erfa_views::rotate;

// An angle reduced to -180..180 degrees.
double signed_degrees(double d) {
    d = std::fmod(d, 360.0);
    if (d > 180.0) d -= 360.0;
    if (d <= -180.0) d += 360.0;
    return d;
}

// The Earth's heliocentric state at a TDB instant (eraEpv00).
void earth_at(JulianDate tdb, double r[3], double v[3]) {
    double pvh[2][3], pvb[2][3];
    (void)eraEpv00(tdb.day1, tdb.day2, pvh, pvb);
    for (int k = 0; k < 3; ++k) {
        r[k] = pvh[0][k];
        v[k] = pvh[1][k];
    }
}

// The ecliptic z-coordinate of a state and its rate (the third row of the
// rotation applied to r and v).
double ecliptic_z(const Trajectory::State& x) {
    const double* e3 = ecliptic_j2000().m[2];
    return e3[0] * x[0] + e3[1] * x[1] + e3[2] * x[2];
}
double ecliptic_z_rate(const Trajectory::State& x) {
    const double* e3 = ecliptic_j2000().m[2];
    return e3[0] * x[3] + e3[1] * x[4] + e3[2] * x[5];
}

double radial_product(const Trajectory::State& x) { return x[0] * x[3] + x[1] * x[4] + x[2] * x[5]; }

struct Sample {
    double t = 0;
    Trajectory::State x{};
};

/* The crossing of the ecliptic between two samples whose z differ in sign:
   Newton's method on z(t) with z' = the velocity's z, each trial integrated
   afresh from the nearer end of the bracket, kept inside it (bisection when
   a trial would leave it). */
bool refine_crossing(Sample earlier, Sample later, JulianDate origin, const ForceModel& forces,
                     const IntegratorSettings& settings, Sample& root) {
    Trajectory scratch(state_vector(earlier.x), origin, forces, settings);
    const bool rising = ecliptic_z(earlier.x) < 0.0;
    Sample current = earlier;
    for (int iteration = 0; iteration < MAX_NEWTON; ++iteration) {
        double t = current.t - ecliptic_z(current.x) / ecliptic_z_rate(current.x);
        if (!(t > earlier.t && t < later.t)) t = 0.5 * (earlier.t + later.t);
        const bool converged = iteration > 0 && std::fabs(t - current.t) < CROSSING_TOLERANCE_DAYS;
        const Sample& from = t - earlier.t <= later.t - t ? earlier : later;
        scratch.reset(from.x, from.t);
        if (scratch.advance_to(t) != PropagationStatus::Ok) return false;
        current = Sample{t, scratch.state()};
        if (converged) {
            root = current;
            return true;
        }
        if ((ecliptic_z(current.x) < 0.0) == rising) {
            earlier = current;
        } else {
            later = current;
        }
    }
    return false;
}

}  // namespace

/* ejection_state: vis viva for the comet's a and for the meteoroid's
   speed (see trails.h). */
std::optional<StateVector> ejection_state(const StateVector& comet, double delta_a0_au, double beta) {
    const double mu = modern_const::GM_SUN_AU3_DAY2;
    const double r = std::sqrt(erfa_views::dot(comet.r_au, comet.r_au));
    const double v = std::sqrt(erfa_views::dot(comet.v_au_day, comet.v_au_day));
    const double inverse_a = 2.0 / r - v * v / mu;
    const double a = 1.0 / inverse_a;
    const double v2 = mu * (1.0 - beta) * (2.0 / r - 1.0 / (a + delta_a0_au));
    if (!(r > 0.0) || !(v > 0.0) || !std::isfinite(a) || !(v2 > 0.0) || !std::isfinite(v2)) return std::nullopt;
    StateVector s = comet;
    const double scale = std::sqrt(v2) / v;
    for (int k = 0; k < 3; ++k) s.v_au_day[k] = comet.v_au_day[k] * scale;
    return s;
}

double earth_heliocentric_longitude(JulianDate tdb) {
    double r[3], v[3], e[3];
    earth_at(tdb, r, v);
    rotate(ecliptic_j2000(), r, e);
    double lon = portable_math::atan2(e[1], e[0]) / DEG;
    if (lon < 0.0) lon += 360.0;
    return lon;
}

/* earth_passage_of_longitude: Newton's method on the Earth's ecliptic
   longitude (see trails.h). */
EarthPassage earth_passage_of_longitude(double longitude_deg, JulianDate near) {
    EarthPassage out;
    JulianDate t = near;
    for (int iteration = 0; iteration < MAX_NEWTON; ++iteration) {
        double r[3], v[3], re[3], ve[3];
        earth_at(t, r, v);
        rotate(ecliptic_j2000(), r, re);
        rotate(ecliptic_j2000(), v, ve);
        const double rho2 = re[0] * re[0] + re[1] * re[1];
        const double rate = (re[0] * ve[1] - re[1] * ve[0]) / rho2;  // rad/day
        const double lon = portable_math::atan2(re[1], re[0]) / DEG;
        const double dt = -signed_degrees(lon - longitude_deg) * DEG / rate;
        if (!std::isfinite(dt)) return out;
        if (std::fabs(dt) < CROSSING_TOLERANCE_DAYS) {
            out.ok = true;
            out.tdb = t;
            out.r_au = std::sqrt(erfa_views::dot(r, r));
            for (int k = 0; k < 3; ++k) {
                out.position_au[k] = r[k];
                out.velocity_au_day[k] = v[k];
            }
            return out;
        }
        t = days_after(t, dt);
    }
    return out;
}

/* ut_of_tdb: fixed-point iteration UT <- UT + (TDB - TDB(UT)) (see
   trails.h). */
UtOfTdb ut_of_tdb(JulianDate tdb) {
    UtOfTdb out;
    JulianDate ut = tdb;
    for (int iteration = 0; iteration < 10; ++iteration) {
        int y = 0, m = 0, d = 0;
        double fraction = 0;
        if (eraJd2cal(ut.day1, ut.day2, &y, &m, &d, &fraction) != 0) {
            out.status = TimeScaleStatus::BadDate;
            return out;
        }
        const TimeScales ts = time_scales_of(UtInstant::from_day_fraction(y, m, d, fraction));
        out.status = ts.status;
        if (ts.status == TimeScaleStatus::BadDate) return out;
        const double correction = days_between(ts.tdb, tdb);
        ut = days_after(ut, correction);
        if (std::fabs(correction) < 1e-10) break;
    }
    out.ut = ut;
    int y = 0, m = 0, d = 0;
    double fraction = 0;
    (void)eraJd2cal(ut.day1, ut.day2, &y, &m, &d, &fraction);
    const double seconds = fraction * modern_const::DAY_S;
    const double hour = std::floor(seconds / 3600.0);
    const double minute = std::floor((seconds - 3600.0 * hour) / 60.0);
    out.calendar = UtInstant{double(y), double(m), double(d), hour, minute, seconds - 3600.0 * hour - 60.0 * minute};
    return out;
}

/* follow_meteoroid: the meteoroid's state at the ejection integrated step by
   step to the window's end; its perihelion passages counted on the way
   (r.v from - to +, the ejection itself excluded); in the window every step
   that changes the sign of the ecliptic z marks a crossing. The crossing
   itself is taken from the state NODE_LEAD_DAYS before the step (the
   full forces up to there) carried on by the Sun's attraction alone
   (relativity and beta kept): the Earth's own pull would otherwise focus
   the meteoroids that pass within a few Earth radii and turn those aimed
   at its centre by tens of degrees (the point mass of the Earth-Moon
   barycentre), where the trail's position, radiant and Vg are wanted as
   they are before the Earth's attraction; over those days the planets move
   a meteoroid near 1 AU by some 1e-7 AU. The crossing is kept when its
   distance lies in the settings' range, and paired with the Earth's
   passage of its longitude. */
TrailParticle follow_meteoroid(const PerihelionPassage& ejection, double delta_a0_au, const TrailSettings& settings) {
    TrailParticle out;
    out.delta_a0_au = delta_a0_au;
    const std::optional<StateVector> start = ejection_state(ejection.state, delta_a0_au, settings.beta);
    if (!start) return out;
    const ForceModel forces{settings.gravity, NonGravitational{}, settings.beta};
    const ForceModel sun_only{Gravity{Perturbers::None, settings.gravity.relativity}, NonGravitational{},
                              settings.beta};
    const JulianDate origin = ejection.time;
    const double t_from = std::fmax(0.0, days_between(origin, settings.window_from));
    const double t_to = days_between(origin, settings.window_to);
    if (!(t_to > t_from)) return out;
    Trajectory trajectory(*start, origin, forces, settings.integrator);
    Sample previous{0.0, trajectory.state()};
    // The samples of the last NODE_LEAD_DAYS and more (the oldest one at
    // least that long before the newest).
    std::deque<Sample> recent{previous};
    int passages = 0;
    bool first = true;
    while (trajectory.time() != t_to) {
        if (trajectory.step_toward(t_to) != PropagationStatus::Ok) return out;
        const Sample current{trajectory.time(), trajectory.state()};
        const bool perihelion = !first && radial_product(previous.x) < 0.0 && radial_product(current.x) >= 0.0;
        first = false;
        const bool crosses = (ecliptic_z(previous.x) < 0.0) != (ecliptic_z(current.x) < 0.0);
        if (crosses && current.t >= t_from) {
            // The lead state: the latest sample at least NODE_LEAD_DAYS
            // before the step (or the oldest kept, just after the ejection).
            Sample lead = recent.front();
            for (const Sample& s : recent) {
                if (s.t <= previous.t - NODE_LEAD_DAYS) lead = s;
            }
            // Its two-body motion stepped to the change of sign of z.
            Trajectory leg(state_vector(lead.x), origin, sun_only, settings.integrator);
            leg.reset(lead.x, lead.t);
            const bool rising = ecliptic_z(previous.x) < 0.0;
            Sample before = lead, after = lead;
            bool bracketed = false;
            while (leg.time() < current.t + NODE_LEAD_DAYS) {
                if (leg.step_toward(current.t + NODE_LEAD_DAYS) != PropagationStatus::Ok) return out;
                after = Sample{leg.time(), leg.state()};
                if ((ecliptic_z(before.x) < 0.0) == rising && (ecliptic_z(after.x) < 0.0) != rising) {
                    bracketed = true;
                    break;
                }
                before = after;
            }
            Sample root;
            if (bracketed && refine_crossing(before, after, origin, sun_only, settings.integrator, root)) {
                const double r = std::sqrt(root.x[0] * root.x[0] + root.x[1] * root.x[1] + root.x[2] * root.x[2]);
                if (root.t >= t_from && root.t <= t_to && r >= settings.node_r_min_au &&
                    r <= settings.node_r_max_au) {
                    NodeCrossing c;
                    c.ascending = rising;
                    const bool inbound = radial_product(root.x) < 0.0;
                    const bool passed_here = radial_product(previous.x) < 0.0 && radial_product(root.x) >= 0.0;
                    c.revolutions = passages + (passed_here ? 1 : 0) + (inbound ? 1 : 0);
                    c.time = days_after(origin, root.t);
                    c.state = state_vector(root.x);
                    c.r_au = r;
                    double e[3];
                    rotate(ecliptic_j2000(), c.state.r_au, e);
                    c.longitude_deg = portable_math::atan2(e[1], e[0]) / DEG;
                    if (c.longitude_deg < 0.0) c.longitude_deg += 360.0;
                    c.earth = earth_passage_of_longitude(c.longitude_deg, c.time);
                    if (!c.earth.ok) return out;
                    c.g_days = days_between(c.earth.tdb, c.time);
                    out.crossings.push_back(c);
                }
            }
        }
        if (perihelion) ++passages;
        previous = current;
        recent.push_back(current);
        while (recent.size() > 2 && recent[1].t <= current.t - NODE_LEAD_DAYS) recent.pop_front();
    }
    out.ok = true;
    return out;
}

namespace {

// One point of an encounter's search: a meteoroid and its crossing.
struct Point {
    double da = 0;
    NodeCrossing c;
};

// The crossing of a particle that continues a given one: the same node and
// revolution, t_D nearest `near_days` (days from the ejection), within the
// continuity span.
const NodeCrossing* matching_crossing(const TrailParticle& p, const NodeCrossing& like, JulianDate near) {
    const NodeCrossing* best = nullptr;
    double best_gap = CONTINUITY_DAYS;
    for (const NodeCrossing& c : p.crossings) {
        if (c.ascending != like.ascending || c.revolutions != like.revolutions) continue;
        const double gap = std::fabs(days_between(near, c.time));
        if (gap < best_gap) {
            best_gap = gap;
            best = &c;
        }
    }
    return best;
}

// A root of g = t_D - t_E bracketed by two meteoroids, and what became of it.
struct Candidate {
    Point lo, hi;  // g(lo) < 0 <= g(hi) or the reverse
    bool found = false;
    bool failed = false;
    TrailEncounter encounter;
};

/* The encounter of a bracket: the Illinois form of regula falsi on g(da)
   (each trial a meteoroid followed afresh, its crossing the one continuing
   the bracket's), the best point reported. */
void refine_candidate(const PerihelionPassage& ejection, const TrailSettings& settings, Candidate& cand) {
    Point a = cand.lo, b = cand.hi;
    double ga = a.c.g_days, gb = b.c.g_days;
    const double slope = days_between(a.c.time, b.c.time) / (b.da - a.da);
    Point best = std::fabs(ga) <= std::fabs(gb) ? a : b;
    int side = 0;
    for (int iteration = 0; iteration < settings.refinements && std::fabs(best.c.g_days) >= ENCOUNTER_TOLERANCE_DAYS;
         ++iteration) {
        const double da = a.da - ga * (b.da - a.da) / (gb - ga);
        const double w = (da - a.da) / (b.da - a.da);
        const JulianDate expected = days_after(a.c.time, w * days_between(a.c.time, b.c.time));
        const TrailParticle p = follow_meteoroid(ejection, da, settings);
        const NodeCrossing* c = matching_crossing(p, a.c, expected);
        if (!c) {
            cand.failed = true;
            break;
        }
        const Point trial{da, *c};
        if (std::fabs(trial.c.g_days) < std::fabs(best.c.g_days)) best = trial;
        if ((trial.c.g_days < 0.0) == (ga < 0.0)) {
            a = trial;
            ga = trial.c.g_days;
            if (side == -1) gb /= 2.0;
            side = -1;
        } else {
            b = trial;
            gb = trial.c.g_days;
            if (side == 1) ga /= 2.0;
            side = 1;
        }
    }
    const NodeCrossing& c = best.c;
    TrailEncounter& e = cand.encounter;
    e.ejection = ejection.time;
    e.revolutions = c.revolutions;
    e.ascending = c.ascending;
    e.tdb = c.earth.tdb;
    const UtOfTdb ut = ut_of_tdb(e.tdb);
    e.ut = ut.ut;
    e.ut_calendar = ut.calendar;
    e.time_status = ut.status;
    e.solar_longitude_deg = std::fmod(earth_heliocentric_longitude(e.tdb) + 180.0, 360.0);
    e.node_longitude_deg = c.longitude_deg;
    e.node_time = c.time;
    e.r_earth_au = c.earth.r_au;
    e.r_node_au = c.r_au;
    e.miss_au = c.earth.r_au - c.r_au;
    e.delta_a0_au = best.da;
    e.dtd_dda_days_au = slope;
    // The one-revolution trail: t = P(a), dP/da = 1.5 P / a, the comet's a
    // and P at the ejection.
    const double mu = modern_const::GM_SUN_AU3_DAY2;
    const StateVector& s = ejection.state;
    const double a_comet = 1.0 / (2.0 / std::sqrt(erfa_views::dot(s.r_au, s.r_au)) - erfa_views::dot(s.v_au_day, s.v_au_day) / mu);
    const double period = 2.0 * PI * std::sqrt(a_comet * a_comet * a_comet / mu);
    e.fm = 1.5 * period / a_comet / slope;
    double vrel[3];
    for (int k = 0; k < 3; ++k) vrel[k] = c.state.v_au_day[k] - c.earth.velocity_au_day[k];
    const double speed = std::sqrt(erfa_views::dot(vrel, vrel));
    e.vg_kms = speed * modern_const::AU_KM / modern_const::DAY_S;
    double ra = portable_math::atan2(-vrel[1], -vrel[0]) / DEG;
    if (ra < 0.0) ra += 360.0;
    e.radiant_ra_deg = ra;
    e.radiant_dec_deg = portable_math::asin(-vrel[2] / speed) / DEG;
    e.converged = std::fabs(c.g_days) < ENCOUNTER_TOLERANCE_DAYS;
    cand.found = std::fabs(e.miss_au) <= settings.max_distance_au;
}

// Starts a thread of `body` that takes no asynchronous signal: they are
// blocked while it is created, so it starts with them blocked and a
// program's signal handler (the clean-up of its unfinished files) always
// runs on a thread of the program's own. Throws std::system_error when the
// system will not create the thread.
template <class Body>
std::thread quiet_thread(Body body) {
#if defined(_WIN32)
    return std::thread(std::move(body));
#else
    sigset_t all, old;
    sigfillset(&all);
    // Not those a fault raises in the thread itself (blocked, they would
    // kill the process without its handlers).
    for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGABRT, SIGSYS}) sigdelset(&all, sig);
    pthread_sigmask(SIG_BLOCK, &all, &old);
    struct Restore {
        sigset_t* mask;
        ~Restore() { pthread_sigmask(SIG_SETMASK, mask, nullptr); }
    } restore{&old};
    return std::thread(std::move(body));
#endif
}

// Runs work(k) for k = 0..count-1 over `jobs` threads, each taking every
// jobs-th index (the results land at their own index: no order depends on
// the threads). Where the system creates fewer threads than asked (a limit
// on processes or threads), the calling thread takes the indices of those
// missing. Returns false when it did so.
template <class Work>
bool parallel_for(int count, int jobs, const Work& work) {
    jobs = std::max(1, std::min(jobs, count));
    if (jobs == 1) {
        for (int k = 0; k < count; ++k) work(k);
        return true;
    }
    std::vector<std::thread> threads;
    threads.reserve(jobs);
    int started = 0;
    try {
        for (; started < jobs; ++started)
            threads.push_back(quiet_thread([j = started, jobs, count, &work] {
                for (int k = j; k < count; k += jobs) work(k);
            }));
    } catch (const std::system_error&) {
        for (int j = started; j < jobs; ++j)
            for (int k = j; k < count; k += jobs) work(k);
    }
    for (std::thread& t : threads) t.join();
    return started == jobs;
}

}  // namespace

/* trail_encounters: the meteoroids spread over delta-a0 and followed (over
   the threads), the brackets of t_D - t_E between neighbours at the same
   node and revolution gathered, each refined (over the threads), those
   within max_distance_au reported in order of time. */
TrailEncounters trail_encounters(const PerihelionPassage& ejection, const TrailSettings& settings) {
    TrailEncounters out;
    const double span = days_between(settings.window_from, settings.window_to);
    if (settings.particles < 2 || settings.jobs < 1 || settings.refinements < 0 || !(span > 0.0) ||
        !(days_between(ejection.time, settings.window_to) > 0.0) ||
        !(settings.delta_a0_max_au > settings.delta_a0_min_au) || !std::isfinite(settings.delta_a0_min_au) ||
        !std::isfinite(settings.delta_a0_max_au) || !(settings.node_r_max_au > settings.node_r_min_au) ||
        !(settings.max_distance_au > 0.0) || !std::isfinite(settings.beta) || settings.beta >= 1.0 ||
        !ejection_state(ejection.state, settings.delta_a0_min_au, settings.beta) ||
        !ejection_state(ejection.state, settings.delta_a0_max_au, settings.beta)) {
        out.status = TrailStatus::BadInput;
        return out;
    }
    const int n = settings.particles;
    std::vector<TrailParticle> particles(n);
    bool all_threads = parallel_for(n, settings.jobs, [&](int k) {
        const double da = settings.delta_a0_min_au +
                          (settings.delta_a0_max_au - settings.delta_a0_min_au) * double(k) / double(n - 1);
        particles[k] = follow_meteoroid(ejection, da, settings);
        if (settings.meteoroid_done) settings.meteoroid_done();
    });

    std::vector<Candidate> candidates;
    for (int k = 0; k + 1 < n; ++k) {
        const TrailParticle& p = particles[k];
        const TrailParticle& q = particles[k + 1];
        if (!p.ok || !q.ok) {
            out.status = TrailStatus::IntegrationFailed;
            continue;
        }
        for (const NodeCrossing& c : p.crossings) {
            const NodeCrossing* d = matching_crossing(q, c, c.time);
            if (!d || (c.g_days < 0.0) == (d->g_days < 0.0) ||
                std::fabs(c.g_days - d->g_days) >= CONTINUITY_DAYS)
                continue;
            // The miss distance interpolated at the root: far misses are not
            // refined.
            const double w = c.g_days / (c.g_days - d->g_days);
            const double miss = (c.earth.r_au - c.r_au) + w * ((d->earth.r_au - d->r_au) - (c.earth.r_au - c.r_au));
            if (std::fabs(miss) > 3.0 * settings.max_distance_au) continue;
            Candidate cand;
            cand.lo = Point{p.delta_a0_au, c};
            cand.hi = Point{q.delta_a0_au, *d};
            candidates.push_back(cand);
        }
    }
    all_threads &= parallel_for(int(candidates.size()), settings.jobs,
                                [&](int k) { refine_candidate(ejection, settings, candidates[k]); });
    out.fewer_threads = !all_threads;
    for (const Candidate& c : candidates) {
        if (c.failed) out.status = TrailStatus::IntegrationFailed;
        if (c.found) out.encounters.push_back(c.encounter);
    }
    std::sort(out.encounters.begin(), out.encounters.end(), [](const TrailEncounter& x, const TrailEncounter& y) {
        return days_between(y.tdb, x.tdb) < 0.0;
    });
    return out;
}

}  // namespace kat
