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
#include "elementary.h"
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

/* directed_ejection: the comet's frame (along v, normal r x v, out = along
   x normal), the direction in it, and the smaller root of the quadratic in
   the ejection speed (see trails.h). */
DirectedEjection directed_ejection(const StateVector& comet, const std::array<double, 3>& direction,
                                   double delta_a0_au, double beta) {
    DirectedEjection out;
    if (direction[0] == 0.0 && direction[1] == 1.0 && direction[2] == 0.0) {
        out.state = ejection_state(comet, delta_a0_au, beta);
        if (out.state) {
            const double v = std::sqrt(erfa_views::dot(comet.v_au_day, comet.v_au_day));
            out.speed_au_day = std::sqrt(erfa_views::dot(out.state->v_au_day, out.state->v_au_day)) - v;
        }
        return out;
    }
    const double mu = modern_const::GM_SUN_AU3_DAY2;
    const double* r = comet.r_au;
    const double* v = comet.v_au_day;
    const double r_norm = std::sqrt(erfa_views::dot(r, r));
    const double v2 = erfa_views::dot(v, v);
    double normal[3] = {r[1] * v[2] - r[2] * v[1], r[2] * v[0] - r[0] * v[2], r[0] * v[1] - r[1] * v[0]};
    const double h = std::sqrt(erfa_views::dot(normal, normal));
    const double size = std::sqrt(direction[0] * direction[0] + direction[1] * direction[1] +
                                  direction[2] * direction[2]);
    if (!(r_norm > 0.0) || !(v2 > 0.0) || !(h > 0.0) || !(size > 0.0) || !std::isfinite(size)) return out;
    const double v_norm = std::sqrt(v2);
    double along[3], outward[3], d[3];
    for (int k = 0; k < 3; ++k) {
        along[k] = v[k] / v_norm;
        normal[k] /= h;
    }
    outward[0] = along[1] * normal[2] - along[2] * normal[1];
    outward[1] = along[2] * normal[0] - along[0] * normal[2];
    outward[2] = along[0] * normal[1] - along[1] * normal[0];
    for (int k = 0; k < 3; ++k)
        d[k] = (direction[0] * outward[k] + direction[1] * along[k] + direction[2] * normal[k]) / size;
    const double a = 1.0 / (2.0 / r_norm - v2 / mu);
    const double target = mu * (1.0 - beta) * (2.0 / r_norm - 1.0 / (a + delta_a0_au));
    if (!std::isfinite(a) || !(target > 0.0) || !std::isfinite(target)) return out;
    const double vd = erfa_views::dot(v, d);
    const double disc = vd * vd - (v2 - target);
    if (!(disc >= 0.0)) return out;
    const double denominator = vd + std::copysign(std::sqrt(disc), vd);
    if (denominator == 0.0) return out;
    const double speed = (target - v2) / denominator;
    StateVector st = comet;
    for (int k = 0; k < 3; ++k) st.v_au_day[k] = v[k] + speed * d[k];
    out.state = st;
    out.speed_au_day = speed;
    return out;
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
    const std::optional<StateVector> start = ejection_state(ejection.state, delta_a0_au, settings.beta);
    if (!start) {
        TrailParticle out;
        out.delta_a0_au = delta_a0_au;
        return out;
    }
    return follow_state(ejection.time, *start, delta_a0_au, settings);
}

TrailParticle follow_state(JulianDate origin, const StateVector& start, double delta_a0_au,
                           const TrailSettings& settings) {
    TrailParticle out;
    out.delta_a0_au = delta_a0_au;
    const ForceModel forces{settings.gravity, NonGravitational{}, settings.beta};
    const ForceModel sun_only{Gravity{Perturbers::None, settings.gravity.relativity}, NonGravitational{},
                              settings.beta};
    const double t_from = std::fmax(0.0, days_between(origin, settings.window_from));
    const double t_to = days_between(origin, settings.window_to);
    if (!(t_to > t_from)) return out;
    Trajectory trajectory(start, origin, forces, settings.integrator);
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

/* One family of meteoroids: those leaving one point of the comet's orbit in
   one direction, spread over delta-a0 (the speed along the direction). */
struct Family {
    JulianDate perihelion;      // the comet's perihelion passage, TDB
    JulianDate time;            // the ejection, TDB
    double offset_days = 0;     // after the perihelion passage
    StateVector comet;          // the comet's state then
    std::array<double, 3> direction{0.0, 1.0, 0.0};
    int direction_index = 0;
};

// A meteoroid of a family that is not ejected (no speed along the direction
// gives its delta-a0, or the speed is above the limit): followed no further,
// with no crossings and no failure.
TrailParticle not_ejected(double delta_a0_au) {
    TrailParticle p;
    p.ok = true;
    p.delta_a0_au = delta_a0_au;
    return p;
}

// The ejection speed's limit in AU/day, infinite for none.
double speed_limit_au_day(const TrailSettings& settings) {
    return settings.max_ejection_speed_ms > 0.0
               ? settings.max_ejection_speed_ms * 1e-3 * modern_const::DAY_S / modern_const::AU_KM
               : HUGE_VAL;
}

// One meteoroid of a family followed (see follow_state).
TrailParticle follow_family(const Family& f, double delta_a0_au, const TrailSettings& settings) {
    const DirectedEjection d = directed_ejection(f.comet, f.direction, delta_a0_au, settings.beta);
    if (!d.state || std::fabs(d.speed_au_day) > speed_limit_au_day(settings)) return not_ejected(delta_a0_au);
    return follow_state(f.time, *d.state, delta_a0_au, settings);
}

// A root of g = t_D - t_E bracketed by two meteoroids, and what became of it.
struct Candidate {
    int family = 0;
    Point lo, hi;  // g(lo) < 0 <= g(hi) or the reverse
    bool found = false;
    bool failed = false;
    TrailEncounter encounter;
};

/* The encounter of a bracket: the Illinois form of regula falsi on g(da)
   (each trial a meteoroid followed afresh, its crossing the one continuing
   the bracket's), the best point reported. */
void refine_candidate(const Family& family, const TrailSettings& settings, Candidate& cand) {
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
        const TrailParticle p = follow_family(family, da, settings);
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
    e.ejection = family.perihelion;
    // Revolutions count from the comet's perihelion passage: a meteoroid
    // that left before it passes its own first perihelion with the comet.
    e.revolutions = c.revolutions - (family.offset_days < 0.0 ? 1 : 0);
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
    const StateVector& s = family.comet;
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
    e.ejection_offset_days = family.offset_days;
    e.direction = family.direction_index;
    e.ejection_r_au = std::sqrt(erfa_views::dot(s.r_au, s.r_au));
    const DirectedEjection launch = directed_ejection(family.comet, family.direction, best.da, settings.beta);
    e.ejection_speed_ms = launch.speed_au_day * modern_const::AU_KM / modern_const::DAY_S * 1e3;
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


/* ejection_families: the comet carried to each ejection point (propagate
   with its A1-A3), each point paired with each direction. A point whose
   integration fails is left out (false returned). */
bool ejection_families(const PerihelionPassage& ejection, const TrailSettings& settings,
                       std::vector<Family>& families) {
    bool ok = true;
    const ForceModel comet_forces{settings.gravity, settings.comet_nongrav, 0.0};
    for (double offset : settings.ejection_offsets_days) {
        Family f;
        f.perihelion = ejection.time;
        f.offset_days = offset;
        f.time = ejection.time;
        f.comet = ejection.state;
        if (offset != 0.0) {
            f.time = days_after(ejection.time, offset);
            const Propagation p = propagate(ejection.state, ejection.time, f.time, comet_forces, settings.integrator);
            if (p.status != PropagationStatus::Ok) {
                ok = false;
                continue;
            }
            f.comet = p.state;
        }
        for (std::size_t j = 0; j < settings.ejection_directions.size(); ++j) {
            f.direction = settings.ejection_directions[j];
            f.direction_index = int(j);
            families.push_back(f);
        }
    }
    return ok;
}

// The settings' own ranges (see TrailStatus::BadInput).
bool settings_usable(const PerihelionPassage& ejection, const TrailSettings& settings) {
    const double span = days_between(settings.window_from, settings.window_to);
    bool ok = settings.particles >= 2 && settings.jobs >= 1 && settings.refinements >= 0 && span > 0.0 &&
              days_between(ejection.time, settings.window_to) > 0.0 &&
              settings.delta_a0_max_au > settings.delta_a0_min_au && std::isfinite(settings.delta_a0_min_au) &&
              std::isfinite(settings.delta_a0_max_au) && settings.node_r_max_au > settings.node_r_min_au &&
              settings.max_distance_au > 0.0 && std::isfinite(settings.beta) && settings.beta < 1.0 &&
              ejection_state(ejection.state, settings.delta_a0_min_au, settings.beta) &&
              ejection_state(ejection.state, settings.delta_a0_max_au, settings.beta) &&
              !settings.ejection_offsets_days.empty() && !settings.ejection_directions.empty() &&
              std::isfinite(settings.max_ejection_speed_ms) && settings.max_ejection_speed_ms >= 0.0;
    for (double offset : settings.ejection_offsets_days)
        ok = ok && std::isfinite(offset) && days_between(days_after(ejection.time, offset), settings.window_to) > 0.0;
    for (const std::array<double, 3>& d : settings.ejection_directions) {
        const double size = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
        ok = ok && std::isfinite(size) && size > 0.0;
    }
    return ok;
}

}  // namespace

/* trail_encounters: the families of meteoroids (ejection points times
   directions), each spread over delta-a0 and followed (over the threads),
   the brackets of t_D - t_E between neighbours of a family at the same node
   and revolution gathered, each refined (over the threads), those within
   max_distance_au reported in order of time with their weighted maxima. */
TrailEncounters trail_encounters(const PerihelionPassage& ejection, const TrailSettings& settings) {
    TrailEncounters out;
    if (!settings_usable(ejection, settings)) {
        out.status = TrailStatus::BadInput;
        return out;
    }
    std::vector<Family> families;
    if (!ejection_families(ejection, settings, families)) out.status = TrailStatus::IntegrationFailed;
    const int n = settings.particles;
    const int count = n * int(families.size());
    std::vector<TrailParticle> particles(count);
    bool all_threads = parallel_for(count, settings.jobs, [&](int g) {
        const int k = g % n;
        const double da = settings.delta_a0_min_au +
                          (settings.delta_a0_max_au - settings.delta_a0_min_au) * double(k) / double(n - 1);
        particles[g] = follow_family(families[g / n], da, settings);
        if (settings.meteoroid_done) settings.meteoroid_done();
    });

    std::vector<Candidate> candidates;
    for (int g = 0; g + 1 < count; ++g) {
        if ((g + 1) % n == 0) continue;  // the last of a family has no neighbour in it
        const TrailParticle& p = particles[g];
        const TrailParticle& q = particles[g + 1];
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
            cand.family = g / n;
            cand.lo = Point{p.delta_a0_au, c};
            cand.hi = Point{q.delta_a0_au, *d};
            candidates.push_back(cand);
        }
    }
    all_threads &= parallel_for(int(candidates.size()), settings.jobs, [&](int k) {
        refine_candidate(families[candidates[k].family], settings, candidates[k]);
    });
    out.fewer_threads = !all_threads;
    for (const Candidate& c : candidates) {
        if (c.failed) out.status = TrailStatus::IntegrationFailed;
        if (c.found) out.encounters.push_back(c.encounter);
    }
    std::sort(out.encounters.begin(), out.encounters.end(), [](const TrailEncounter& x, const TrailEncounter& y) {
        return days_between(y.tdb, x.tdb) < 0.0;
    });
    weigh_maxima(out.encounters, settings.max_distance_au);
    return out;
}

/* ejection_offsets_within: Kepler's equation from perihelion to r_max on
   the osculating orbit (ellipse or hyperbola), the span split evenly (see
   kat/trails.hpp). */
std::vector<double> ejection_offsets_within(const PerihelionPassage& ejection, double r_max_au, int count) {
    std::vector<double> out;
    if (count < 1 || !std::isfinite(r_max_au)) return out;
    const double mu = modern_const::GM_SUN_AU3_DAY2;
    const double* r = ejection.state.r_au;
    const double* v = ejection.state.v_au_day;
    const double rn = std::sqrt(erfa_views::dot(r, r));
    const double v2 = erfa_views::dot(v, v);
    const double rv = erfa_views::dot(r, v);
    double ev[3];
    for (int k = 0; k < 3; ++k) ev[k] = ((v2 - mu / rn) * r[k] - rv * v[k]) / mu;
    const double e = std::sqrt(erfa_views::dot(ev, ev));
    const double a = 1.0 / (2.0 / rn - v2 / mu);
    const double q = a * (1.0 - e);
    if (!(rn > 0.0) || !std::isfinite(a) || !(e > 0.0) || !(r_max_au >= q)) return out;
    double t_max = 0.0;
    if (a > 0.0) {
        if (!(e < 1.0) || r_max_au >= a * (1.0 + e)) return out;
        const double E = portable_math::acos((1.0 - r_max_au / a) / e);
        t_max = (E - e * portable_math::sin(E)) / std::sqrt(mu / (a * a * a));
    } else {
        // The hyperbolic anomaly, acosh y = ln(y + sqrt(y^2 - 1)) for y >= 1,
        // with the core's own functions like the rest (the same bits on
        // every platform).
        const double y = (1.0 - r_max_au / a) / e;
        const double H = elementary::log(y + std::sqrt(y * y - 1.0));
        t_max = (e * elementary::sinh(H) - H) / std::sqrt(mu / (-a * -a * -a));
    }
    if (count == 1) return {0.0};
    for (int k = 0; k < count; ++k) out.push_back(-t_max + 2.0 * t_max * double(k) / double(count - 1));
    return out;
}

namespace {

// Encounters of one maximum follow one another within this, days.
constexpr double MAXIMUM_GROUP_DAYS = 2.0;

bool same_group(const TrailEncounter& a, const TrailEncounter& b) {
    return a.ejection.day1 == b.ejection.day1 && a.ejection.day2 == b.ejection.day2 &&
           a.ascending == b.ascending && a.revolutions == b.revolutions;
}

}  // namespace

/* weigh_maxima: the groups of encounters (same trail, node and revolutions,
   chained within 2 days in order of time), each one's weighted mean time
   (see kat/trails.hpp). */
void weigh_maxima(std::vector<TrailEncounter>& encounters, double max_distance_au) {
    const std::size_t n = encounters.size();
    std::vector<int> group(n, -1);
    int groups = 0;
    for (std::size_t i = 0; i < n; ++i) {
        TrailEncounter& e = encounters[i];
        const double closeness = 1.0 - std::fabs(e.miss_au) / max_distance_au;
        e.weight = std::fmax(0.0, e.fm) * outgassing_law(e.ejection_r_au) *
                   std::fmax(0.0, closeness);
        if (!std::isfinite(e.weight)) e.weight = 0.0;
        // Joins the group of the latest earlier member of its kind within the
        // span, or starts one.
        for (std::size_t j = i; j-- > 0;) {
            if (!same_group(encounters[j], e)) continue;
            if (days_between(encounters[j].tdb, e.tdb) <= MAXIMUM_GROUP_DAYS) group[i] = group[j];
            break;
        }
        if (group[i] < 0) group[i] = groups++;
    }
    for (int g = 0; g < groups; ++g) {
        JulianDate origin;
        bool first = true;
        double sum_w = 0, sum_wt = 0, sum_t = 0;
        int members = 0;
        for (std::size_t i = 0; i < n; ++i) {
            if (group[i] != g) continue;
            if (first) origin = encounters[i].tdb;
            first = false;
            const double t = days_between(origin, encounters[i].tdb);
            sum_w += encounters[i].weight;
            sum_wt += encounters[i].weight * t;
            sum_t += t;
            ++members;
        }
        const double mean = sum_w > 0.0 ? sum_wt / sum_w : sum_t / members;
        const JulianDate t = members == 1 ? origin : days_after(origin, mean);
        const UtOfTdb ut = ut_of_tdb(t);
        for (std::size_t i = 0; i < n; ++i) {
            if (group[i] != g) continue;
            encounters[i].weighted_tdb = t;
            encounters[i].weighted_ut = ut.ut;
            encounters[i].weighted_ut_calendar = ut.calendar;
            encounters[i].group_size = members;
        }
    }
}

}  // namespace kat
