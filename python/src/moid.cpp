// moid: the closest-approach (MOID) radiants (kat/moid.hpp), the D-criteria
// and the nearest showers of the IAU Meteor Data Center's list
// (kat/similarity.hpp) over arrays of orbits.
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "arrays.h"
#include "checks.h"
#include "kept_lists.h"
#include "kat/moid.hpp"
#include "kat/similarity.hpp"
#include "module.h"
#include "parallel.h"
#include "shower_list.h"

namespace katpy {

namespace {

// Binds the library's close-approach, D-criterion and shower-search calls to numpy arrays. Each
// Python-facing function registers its array arguments in a Broadcast, fixes the common shape,
// checks the elements, computes with the interpreter's lock released and builds its dict once the
// lock is held again. A rejected element is carried out of the loops in a BadValue, and
// raise_bad_value turns it into the Python error afterwards. The two MOID functions check the
// whole input before sharing the orbits over threads, d_criteria checks and computes in one pass,
// and nearest_showers copies the orbits out and searches a list kept for the life of the process.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

/* orbit_args: adds e, q, peri, node, incl under the names given (suffix "_a"
   or "_b" for the D-criteria, none otherwise). */
std::array<std::size_t, 5> orbit_args(Broadcast& args, const std::string& suffix, py::object e, py::object q,
                                      py::object peri, py::object node, py::object incl) {
    // The names must live as long as the Broadcast (it keeps a copy).
    return {args.add_real(("e" + suffix).c_str(), e), args.add_real(("q" + suffix).c_str(), q),
            args.add_real(("peri" + suffix).c_str(), peri), args.add_real(("node" + suffix).c_str(), node),
            args.add_real(("incl" + suffix).c_str(), incl)};
}

/* orbit_at: element i of the five orbit arguments, or nothing with `bad` set
   for a value that is not a finite number. */
std::optional<kat::Orbit> orbit_at(const Broadcast& args, const std::array<std::size_t, 5>& k, py::ssize_t i,
                                   BadValue& bad) {
    // The values keep the order in which orbit_args registered them, which is also the order in
    // which kat::Orbit takes them after its first field. A change of order in one place must be
    // made in the others.
    std::array<double, 5> v{};
    for (std::size_t j = 0; j < 5; ++j) {
        v[j] = args.real(k[j])[i];
        if (!finite(v[j])) {
            // The fault is recorded, not thrown, because callers run this without the
            // interpreter's lock. They stop when bad.index is no longer negative and raise once
            // the lock is back. k[j] identifies the argument, so that the message can name it.
            bad.set(i, k[j], v[j], "a finite number");
            return std::nullopt;
        }
    }
    // Finite but impossible elements pass: q = -1 is handed on as it is, and the library's defect
    // report then describes it.
    return kat::Orbit{0, v[0], v[1], v[2], v[3], v[4]};
}

// Stores an empty optional as 0 and an enumerator as its value plus one, so value 1 becomes 2. The
// numbers must agree with the ORBIT_DEFECT dictionary built in module.cpp.
std::int8_t defect_code(const std::optional<kat::OrbitDefect>& d) {
    return d ? static_cast<std::int8_t>(static_cast<int>(*d) + 1) : std::int8_t{0};
}

/* earth_of: the earth argument, "mean" (the default) or "osculating", with
   the epoch each can take. */
kat::EarthOrbitModel earth_of(const std::string& earth, double epoch_year) {
    // The word is compared exactly, so 'Mean' with a capital is refused. The epoch is one number
    // for the whole call and is not broadcast with the orbits.
    kat::EarthOrbitModel model = kat::EarthOrbitModel::Mean;
    if (earth == "osculating") model = kat::EarthOrbitModel::Osculating;
    else if (earth != "mean")
        throw py::value_error("earth must be 'mean' (the ellipse fitted over the year of the epoch) or "
                              "'osculating' (the Earth's osculating orbit at the epoch, TDB), not '" +
                              earth + "'");
    // Tested before the ranges so that a NaN gets this message and not one about years. The
    // accepted span then depends on the model: 8500 passes with 'mean' and raises with
    // 'osculating'.
    if (!finite(epoch_year)) throw py::value_error("epoch_year must be a finite number");
    // The years of the built-in solar ephemeris's calendar for the mean orbit.
    if (model == kat::EarthOrbitModel::Mean && !(epoch_year >= kFirstYear && epoch_year <= kLastYear))
        throw py::value_error("epoch_year must be from -9999 to 9999 with earth='mean'");
    // The span of years over which ERFA's calendar and eraEpv00's series
    // are taken for the osculating orbit.
    if (model == kat::EarthOrbitModel::Osculating && !(epoch_year >= -4000.0 && epoch_year <= 8000.0))
        throw py::value_error("epoch_year must be from -4000 to 8000 with earth='osculating'");
    return model;
}

/* ------------------------------------------------------------------------- */
/* jobs_of: the jobs argument as threads_for takes it: None, every core (0);
   a whole number >= 1 as it is; anything else ValueError (as
   trail_encounters). */
long jobs_of(const py::object& jobs) {
    // 0 is the internal sign for "every core". A caller who passes 0 does not reach it, because
    // the test on n below refuses it.
    if (jobs.is_none()) return 0;
    // A whole number: anything with __index__ (numpy's integers too), not a bool.
    const bool whole = !py::isinstance<py::bool_>(jobs) && PyIndex_Check(jobs.ptr());
    // Python's bool is a kind of int and has __index__, so without the first test True would pass
    // as one thread. Anything that is not a whole number becomes 0 here, so 2.0 ends in the same
    // error as 0 or -3.
    const long long n = whole ? py::int_(jobs).cast<long long>() : 0;
    if (n < 1)
        throw py::value_error("jobs must be a whole number >= 1 or None, not " + py::repr(jobs).cast<std::string>());
    // The cap is 65536, so jobs=100000 is passed on as 65536. It also keeps the conversion in
    // range where long has 32 bits.
    return static_cast<long>(std::min<long long>(n, 1 << 16));
}

/* ------------------------------------------------------------------------- */
py::dict moid(py::object e, py::object q, py::object peri, py::object node, py::object incl, double epoch_year,
              const std::string& earth, const py::object& jobs_arg) {
    // The single-valued arguments are checked before the arrays are looked at, so a wrong word,
    // epoch or thread count raises whatever the orbits hold.
    const kat::EarthOrbitModel model = earth_of(earth, epoch_year);
    const long jobs = jobs_of(jobs_arg);
    Broadcast args;
    // Arguments have to be registered before broadcast(), which settles the shape and size that
    // the rest of the function relies on.
    const auto k = orbit_args(args, "", e, q, peri, node, incl);
    args.broadcast();
    Results res(args.shape());
    // The columns are created while the lock is held; the unlocked block writes through these raw
    // pointers only. They belong to res, which must therefore outlive the loop.
    double* out = res.add_real("moid");
    std::int8_t* defect = res.add_int8("defect");
    std::int8_t* status = res.add_int8("status");
    BadValue bad;
    // Stays true when a bad element keeps the parallel part from running; the error is raised
    // first in that case, so no misleading warning follows.
    bool all_threads = true;
    {
        // The braces matter: the lock is taken back when this object goes out of scope, before
        // raise_bad_value and the warning touch Python.
        py::gil_scoped_release unlocked;
        // A first pass on one thread, for the check alone; it stops at the first rejected element.
        // The workers can then count on valid input and need no shared BadValue. With empty arrays
        // both passes do nothing and the columns come back empty.
        for (py::ssize_t i = 0; i < args.size() && bad.index < 0; ++i) orbit_at(args, k, i, bad);
        if (bad.index < 0) {
            const std::size_t n = static_cast<std::size_t>(args.size());
            // Each call writes element j of the three columns and nothing else, so the threads
            // need no lock among themselves and the result does not depend on how the orbits are
            // shared out.
            all_threads = parallel_for(n, threads_for(jobs, n), [&](std::size_t j) {
                const py::ssize_t i = static_cast<py::ssize_t>(j);
                // Local to the call, since one object written by several threads would be a data
                // race. The dereference of orbit_at below relies on the first pass having accepted
                // this element.
                BadValue none;  // every element was checked above
                // A threshold below any distance: the MOID alone.
                const kat::CloseApproachPrediction p =
                    kat::radiants_at_close_approach(*orbit_at(args, k, i, none), 1e-300, epoch_year, model);
                defect[i] = defect_code(p.defect);
                status[i] = static_cast<std::int8_t>(p.status);
                // With a defect the library's distance is ignored and NaN is stored. The status is
                // written in both cases, so read defect before it.
                out[i] = p.defect ? kNaN : p.moid_au;
            });
        }
    }
    // Comes before the result is used: after a rejected element the columns were never filled, and
    // res is simply dropped.
    raise_bad_value(args, bad);
    // Where the user's filters turn warnings into errors, this call throws and the finished result
    // is not returned.
    if (!all_threads) warn_fewer_threads("moid");
    return res.dict();
}

/* ------------------------------------------------------------------------- */
py::dict radiants_at_moid(py::object e, py::object q, py::object peri, py::object node, py::object incl,
                          double max_moid, double epoch_year, const std::string& earth,
                          const py::object& jobs_arg) {
    // Written as a negation because a comparison with NaN is false: max_moid = NaN fails the first
    // test, infinity the second, and 0 is refused too.
    if (!(max_moid > 0) || !finite(max_moid)) throw py::value_error("max_moid must be a number > 0 (AU)");
    const kat::EarthOrbitModel model = earth_of(earth, epoch_year);
    const long jobs = jobs_of(jobs_arg);
    Broadcast args;
    const auto k = orbit_args(args, "", e, q, peri, node, incl);
    args.broadcast();
    // How many radiants an orbit has is not known beforehand, so the columns grow as vectors and
    // the numpy arrays are made at the end. The vectors are always appended to together: position
    // j in each of them describes the same radiant.
    std::vector<std::int64_t> index;
    std::vector<double> ra, dec, vg, sl, dist, lon, lat;
    // vector<bool> packs several flags into one byte, so two threads could not write neighbouring
    // elements. It is filled after the parallel part, by one thread.
    std::vector<bool> asc;
    BadValue bad;
    bool all_threads = true;
    {
        py::gil_scoped_release unlocked;
        for (py::ssize_t i = 0; i < args.size() && bad.index < 0; ++i) orbit_at(args, k, i, bad);
        if (bad.index < 0) {
            // Each orbit's radiants computed on some thread, then put in
            // the order of the orbits.
            const std::size_t n = static_cast<std::size_t>(args.size());
            // One slot per orbit, sized before the threads start. A worker assigns of[j] and never
            // resizes the outer vector, so no other thread's slot moves.
            std::vector<std::vector<kat::CloseApproachRadiant>> of(n);
            all_threads = parallel_for(n, threads_for(jobs, n), [&](std::size_t j) {
                BadValue none;  // every element was checked above
                // Only the list of radiants is kept. Defect and status are dropped, so this result
                // cannot tell an unusable orbit from one without a close approach; moid() gives
                // both codes.
                of[j] = kat::radiants_at_close_approach(*orbit_at(args, k, static_cast<py::ssize_t>(j), none),
                                                        max_moid, epoch_year, model)
                            .radiants;
            });
            // Joined on one thread in orbit order, which makes the rows the same for any number of
            // threads. Orbits with 2, 0 and 1 radiants give the index column 0, 0, 2.
            for (std::size_t j = 0; j < n; ++j) {
                const py::ssize_t i = static_cast<py::ssize_t>(j);
                for (const kat::CloseApproachRadiant& r : of[j]) {
                    index.push_back(i);
                    ra.push_back(r.radiant.ra_deg);
                    dec.push_back(r.radiant.dec_deg);
                    vg.push_back(r.vg_kms);
                    sl.push_back(r.solar_longitude_deg);
                    dist.push_back(r.moid_au);
                    lon.push_back(r.ecliptic_lon_deg);
                    lat.push_back(r.ecliptic_lat_deg);
                    asc.push_back(r.ascending);
                }
            }
        }
    }
    raise_bad_value(args, bad);
    if (!all_threads) warn_fewer_threads("radiants_at_moid");
    const py::ssize_t n = static_cast<py::ssize_t>(index.size());
    // One dimension, a row per radiant, not the broadcast shape that moid() returns. With no
    // radiants at all the columns have length 0.
    Results res({n});
    // Copies a whole vector into a new column of n elements, so the vector must hold exactly n
    // values; the joint push_back calls above see to that.
    auto put = [&](const char* name, const std::vector<double>& v) { std::copy(v.begin(), v.end(), res.add_real(name)); };
    put("moid", dist);
    put("ra", ra);
    put("dec", dec);
    put("vg", vg);
    put("sl", sl);
    put("ecl_lon", lon);
    put("ecl_lat", lat);
    bool* a = res.add_bool("ascending");
    // A packed vector<bool> has no bool array to copy from, so the flags are unpacked one at a
    // time.
    for (py::ssize_t j = 0; j < n; ++j) a[j] = asc[static_cast<std::size_t>(j)];
    py::dict d;
    // Added to a fresh dict before the others because Python dicts keep insertion order, which
    // makes orbit the first column of a DataFrame. Given no owner object, array_t copies the data,
    // so the local vector may go away.
    d["orbit"] = py::array_t<std::int64_t>(n, index.data());
    for (auto item : res.dict()) d[item.first] = item.second;
    return d;
}

/* ------------------------------------------------------------------------- */
py::dict d_criteria(py::object e_a, py::object q_a, py::object peri_a, py::object node_a, py::object incl_a,
                    py::object e_b, py::object q_b, py::object peri_b, py::object node_b, py::object incl_b) {
    Broadcast args;
    // The suffixes make the registered names equal to the Python keywords, e_a and so on, for use
    // in error messages. All ten arguments share one shape: a single orbit A against 1000 orbits B
    // gives 1000 values, and A of shape (3, 1) against B of shape (4,) gives a 3 by 4 table.
    const auto ka = orbit_args(args, "_a", e_a, q_a, peri_a, node_a, incl_a);
    const auto kb = orbit_args(args, "_b", e_b, q_b, peri_b, node_b, incl_b);
    args.broadcast();
    Results res(args.shape());
    double* sh = res.add_real("d_sh");
    double* dd = res.add_real("d_d");
    double* dh = res.add_real("d_h");
    std::int8_t* defect_a = res.add_int8("defect_a");
    std::int8_t* defect_b = res.add_int8("defect_b");
    BadValue bad;
    {
        py::gil_scoped_release unlocked;
        // Check and computation share one pass here. Rows finished before a bad element are
        // discarded with res when the error is raised.
        for (py::ssize_t i = 0; i < args.size() && bad.index < 0; ++i) {
            const auto a = orbit_at(args, ka, i, bad);
            const auto b = orbit_at(args, kb, i, bad);
            // The loop condition would stop too, but only after the body had dereferenced an empty
            // optional; the break has to come first.
            if (!a || !b) break;
            sh[i] = kat::d_southworth_hawkins(*a, *b);
            dd[i] = kat::d_drummond(*a, *b);
            dh[i] = kat::d_jopek(*a, *b);
            // The criteria return a bare number, so the reason for an unusable orbit is asked for
            // separately, once for each side.
            defect_a[i] = defect_code(kat::orbit_defect(*a));
            defect_b[i] = defect_code(kat::orbit_defect(*b));
        }
    }
    raise_bad_value(args, bad);
    return res.dict();
}

/* ------------------------------------------------------------------------- */
/* shower_list: the solutions of the list at `path`, read and parsed once per
   process and kept (KeptLists: the pointer stays valid while this call's
   search runs without the interpreter's lock, whatever lists other threads
   read meanwhile); ValueError naming the path for a file that cannot be read
   or a line that is not of the list's layout. */
std::shared_ptr<const std::vector<kat::ShowerOrbit>> shower_list(const std::string& path) {
    static KeptLists<std::vector<kat::ShowerOrbit>> lists;
    // The function passed in does the reading and parsing. It throws on each failure it detects,
    // so it never hands back an empty list to be kept.
    return lists.get(path, [&] {
        std::error_code ec;
        // On some systems a folder can be opened as a stream and fails only on reading, hence the
        // test beforehand. With ec given, a path that does not exist yields false instead of an
        // exception and is reported by the check of the stream.
        if (std::filesystem::is_directory(path, ec))
            throw py::value_error("cannot read the shower list " + path + ": it is a folder");
        // Binary mode hands the parser the bytes as stored, without line-end translation on
        // Windows.
        std::ifstream in(path, std::ios::binary);
        if (!in) throw py::value_error("cannot read the shower list " + path);
        std::stringstream text;
        text << in.rdbuf();
        if (in.bad()) throw py::value_error("cannot read the shower list " + path);
        std::vector<kat::ShowerListProblem> problems;
        const std::vector<kat::ShowerListEntry> entries = kat::parse_shower_list(text.str(), problems);
        // One malformed line refuses the whole list, so a search never runs on part of it. Only
        // the first problem is reported, with its line, field and text.
        if (!problems.empty())
            throw py::value_error(path + ": line " + std::to_string(problems.front().line) + ", field " +
                                  std::to_string(problems.front().field) +
                                  " is not of the IAU MDC list's layout: '" + problems.front().text + "'");
        // Entries are converted one for one and in order, so a position in this vector is also the
        // entry's position in the parsed list. The list_row column depends on that.
        std::vector<kat::ShowerOrbit> list;
        list.reserve(entries.size());
        for (const kat::ShowerListEntry& e : entries) list.push_back(kat::shower_orbit_of(e));
        // An empty file (or one of headers alone) would answer "no match" to
        // every orbit.
        if (list.empty()) throw py::value_error(path + ": the shower list holds no shower solution");
        return list;
    });
}

// Accepts the three short names exactly as written, in lower case. It runs before the list file is
// opened, so a misspelt criterion is reported ahead of any trouble with the file.
kat::DCriterion criterion_of(const std::string& name) {
    if (name == "sh") return kat::DCriterion::SouthworthHawkins;
    if (name == "d") return kat::DCriterion::Drummond;
    if (name == "h") return kat::DCriterion::Jopek;
    throw py::value_error("criterion must be 'sh' (Southworth-Hawkins), 'd' (Drummond) or 'h' (Jopek), not '" +
                          name + "'");
}

py::dict nearest_showers(py::object e, py::object q, py::object peri, py::object node, py::object incl,
                         const std::string& criterion, double threshold, std::size_t max_results,
                         py::object path) {
    const kat::DCriterion which = criterion_of(criterion);
    // Zero is allowed here, unlike max_moid, and accepts identical orbits only. The negated
    // comparison also catches NaN.
    if (!(threshold >= 0) || !finite(threshold)) throw py::value_error("threshold must be a number >= 0");
    // Converting through str lets a pathlib.Path serve as well as a string. With None the path of
    // the shipped list is worked out anew on each call.
    const std::string file = path.is_none() ? shipped_shower_list() : py::str(path).cast<std::string>();
    const std::shared_ptr<const std::vector<kat::ShowerOrbit>> list = shower_list(file);
    Broadcast args;
    const auto k = orbit_args(args, "", e, q, peri, node, incl);
    args.broadcast();
    std::vector<kat::Orbit> orbits;
    BadValue bad;
    // The results are numbered by position in orbits. That equals the index in the flattened input
    // only because a rejected element ends the call instead of being skipped.
    for (py::ssize_t i = 0; i < args.size() && bad.index < 0; ++i)
        if (auto o = orbit_at(args, k, i, bad)) orbits.push_back(*o);
    raise_bad_value(args, bad);
    std::vector<kat::ShowerSearch> found;
    {
        py::gil_scoped_release unlocked;
        found = kat::nearest_showers(orbits, *list, which, threshold, max_results);
    }
    // An orbit the search cannot take, or a list without any complete orbit,
    // would read as "no match".
    for (std::size_t i = 0; i < found.size(); ++i) {
        // The result holds matches alone and has no defect column, so a flagged orbit could not be
        // seen in it. One such orbit therefore fails the whole call, and the message gives its
        // flattened index.
        if (found[i].status == kat::ShowerSearchStatus::BadOrbit)
            throw py::value_error("orbit " + std::to_string(i) +
                                  " cannot be compared: q must be > 0 and e >= 0 (kat.ORBIT_DEFECT)");
        // Differs from the check in shower_list, which only asks for at least one solution: here
        // solutions exist but none has a complete orbit.
        if (found[i].status == kat::ShowerSearchStatus::EmptyList)
            throw py::value_error(file + ": the shower list holds no solution with a complete orbit");
    }
    std::vector<std::int64_t> index, number, solution, row;
    std::vector<double> d;
    py::list code;
    // Rows follow the orbits, and within an orbit the order of its matches. Match counts of 1, 0
    // and 2 give the orbit column 0, 2, 2. Appending to the Python list of codes needs the lock,
    // so this loop stands after the unlocked block.
    for (std::size_t i = 0; i < found.size(); ++i)
        for (const kat::ShowerMatch& m : found[i].matches) {
            index.push_back(static_cast<std::int64_t>(i));
            code.append(m.code);
            number.push_back(m.iau_number);
            solution.push_back(m.solution);
            row.push_back(static_cast<std::int64_t>(m.index));
            d.push_back(m.d);
        }
    const py::ssize_t n = static_cast<py::ssize_t>(index.size());
    py::dict out;
    out["orbit"] = py::array_t<std::int64_t>(n, index.data());
    // numpy makes a float array from an empty list, so the conversion keeps the column textual
    // when nothing matched. U3 holds three characters and cuts off longer codes.
    out["code"] = py::array(code).attr("astype")("U3");
    out["iau_number"] = py::array_t<std::int64_t>(n, number.data());
    out["solution"] = py::array_t<std::int64_t>(n, solution.data());
    out["d"] = py::array_t<double>(n, d.data());
    out["list_row"] = py::array_t<std::int64_t>(n, row.data());
    return out;
}

}  // namespace

// Needs the interpreter's lock, so it is called after the unlocked block. PyErr_WarnEx returns
// nonzero when the warning filters turn the warning into an exception; that Python exception is
// already set, and error_already_set carries it through the C++ frames.
void warn_fewer_threads(const char* function) {
    const std::string text = std::string(function) +
                             ": the system would not create the threads of jobs=; computed on fewer (same results)";
    if (PyErr_WarnEx(PyExc_RuntimeWarning, text.c_str(), 1) != 0) throw py::error_already_set();
}

// The names given with _a are matched to the C++ parameters by position, so their order must
// follow the function signatures. SHOWER_LIST_PATH is for information: assigning to it in Python
// does not change the list nearest_showers uses by default, as that function asks
// shipped_shower_list() again.
void bind_moid(py::module_& m) {
    using namespace pybind11::literals;
    m.attr("SHOWER_LIST_PATH") = shipped_shower_list();
    m.def("moid", &moid, "e"_a, "q"_a, "peri"_a, "node"_a, "incl"_a, "epoch_year"_a = 2000.0, py::kw_only(),
          "earth"_a = "mean", "jobs"_a = py::none(),
          R"doc(The minimum orbit intersection distance of orbits and the Earth's orbit.

e, q (AU), peri, node, incl (degrees): the orbits, ecliptic and equinox
J2000.0, numbers or arrays broadcast together. epoch_year: Julian epoch of the
Earth's orbit (2000.0 is JD 2451545.0; from a Julian date JD, 2000 + (JD -
2451545)/365.25). earth: 'mean' (default), an ellipse fitted to the built-in
solar ephemeris over the year centred on the epoch, the Moon's and planets'
periodic pulls averaged out; 'osculating', the Earth's osculating heliocentric
orbit at the epoch taken as TDB (eraEpv00, the Sun's GM 1.32712440041e20
m^3/s^2, IAU 2006 ecliptic of J2000.0; epochs -4000 to 8000), the convention of
the Earth MOIDs published with the JPL Small-Body Database's elements: give the
epoch of the elements; -9999 to 9999 with 'mean'. jobs: threads sharing the
orbits (None, the default: one per core; the interpreter's lock is released),
the same results for any number. Returns a dict of arrays of the broadcast
shape: moid (AU; NaN for an orbit that cannot be used or whose MOID cannot be
found), defect (int8 as ORBIT_DEFECT: 1 q <= 0, 2 e < 0) and status (int8 as
CLOSE_APPROACH_STATUS: 0 found, 2 out of reach: no point of the orbit within
the search's 100 AU of the Sun, q >= 100 AU).

Raises ValueError for an epoch outside its years, an unknown earth, a
NaN or infinite element.)doc");
    // The sixth positional argument is max_moid here but epoch_year in moid(), so a call copied
    // from one to the other changes meaning without an error.
    m.def("radiants_at_moid", &radiants_at_moid, "e"_a, "q"_a, "peri"_a, "node"_a, "incl"_a, "max_moid"_a = 0.2,
          "epoch_year"_a = 2000.0, py::kw_only(), "earth"_a = "mean", "jobs"_a = py::none(),
          R"doc(The theoretical radiants at each close approach of orbits to the Earth's orbit.

For every local minimum of the distance between an orbit and the Earth's orbit
not farther than max_moid (AU), the geocentric radiant and velocity of
meteoroids on the orbit: V_g = the orbit's heliocentric velocity at its point
minus the Earth's at its own (no Earth attraction). Orbits, epoch_year,
earth and jobs as for moid().
Returns a dict of 1-D arrays, one element per radiant, nearest first within
each orbit: orbit (index into the flattened broadcast orbits), moid (AU), ra,
dec (degrees, J2000), vg (km/s), sl (solar longitude, degrees, J2000), ecl_lon,
ecl_lat (degrees, J2000), ascending (bool: on the half of the ascending node).
An orbit without such a minimum, or one that cannot be used, has no rows.)doc");
    m.def("d_criteria", &d_criteria, "e_a"_a, "q_a"_a, "peri_a"_a, "node_a"_a, "incl_a"_a, "e_b"_a, "q_b"_a,
          "peri_b"_a, "node_b"_a, "incl_b"_a,
          R"doc(D-criteria between orbits A and B (broadcast together).

Returns a dict of arrays: d_sh (Southworth & Hawkins 1963), d_d (Drummond
1981), d_h (Jopek 1993), NaN where an orbit cannot be used, and defect_a,
defect_b (int8 as ORBIT_DEFECT: 1 q <= 0, 2 e < 0). Angles in degrees, q in AU,
both orbits in the same frame.)doc");
    m.def("nearest_showers", &nearest_showers, "e"_a, "q"_a, "peri"_a, "node"_a, "incl"_a, "criterion"_a = "sh",
          "threshold"_a = 0.2, "max_results"_a = 1, "path"_a = py::none(),
          R"doc(The shower solutions of the IAU Meteor Data Center's list nearest to orbits.

Orbits as for moid() (ecliptic and equinox J2000.0). criterion: 'sh', 'd' or
'h'; threshold: largest D accepted; max_results: at most this many per orbit
(0: all). path: a list in the IAU MDC's layout (fields separated by '|'); by
default the list shipped with kat (SHOWER_LIST_PATH), read once; a folder, a
file that cannot be read or one without any solution, and an orbit with q <= 0
or e < 0, raise ValueError. Returns a
dict of 1-D arrays, one element per match, nearest first within each orbit:
orbit (index into the flattened broadcast orbits), code, iau_number, solution,
d, list_row (the solution's line in the list, from 0).)doc");
}

}  // namespace katpy
