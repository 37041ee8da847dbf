"""kat.trail_encounters: the Earth's encounters with the dust trails of a comet.

This pure-Python part of the module `kat` (installed beside kat's extension)
checks the arguments, finds the comet's perihelion returns with the builtin
kat._trail_returns, splits the work into one chunk per return (the meteoroids
ejected at that perihelion passage, kat._trail_chunk) and joins the chunks in
the order of the returns, then sorts the rows by time. The chunks run here,
each over `jobs` threads, or on the workers of a dask.distributed Client: a
worker imports this module and calls run_chunk by name. Each chunk is a pure
function of its arguments (the returns' states travel as Python floats,
which pickle exactly), so the cluster gives the same bits as a local run.
"""
import numbers
import os
import warnings

import numpy as np

__all__ = ["trail_encounters", "run_chunk"]

# The columns of kat._trail_chunk, in its order, with their types: those of
# an empty result.
_COLUMNS = [("trail_year", np.int64), ("revolutions", np.int64), ("time", "datetime64[us]"),
            ("time_tdb_jd", np.float64), ("sl", np.float64), ("re_rd", np.float64), ("delta_a0", np.float64),
            ("fm", np.float64), ("ra", np.float64), ("dec", np.float64), ("vg", np.float64),
            ("r_e", np.float64), ("r_d", np.float64), ("node_longitude", np.float64), ("dtd_dda", np.float64),
            ("ascending", np.bool_), ("converged", np.bool_), ("ejection_time_tdb", "datetime64[us]"),
            ("ejection_days", np.float64), ("direction", np.int64), ("ejection_r", np.float64),
            ("ejection_speed", np.float64), ("weight", np.float64), ("weighted_time", "datetime64[us]"),
            ("weighted_time_tdb_jd", np.float64), ("group_size", np.int64)]


def run_chunk(chunk):
    """One chunk of trail_encounters: the trail of one perihelion return.

    `chunk` is a dict of kat._trail_chunk's arguments (plain Python numbers).
    Returns (columns, complete) as kat._trail_chunk does. Module-level so that
    a Dask worker can import it by name."""
    import kat

    return kat._trail_chunk(**chunk)


def _pair(value, name, whole=False):
    try:
        lo, hi = value
        lo, hi = float(lo), float(hi)
    except (TypeError, ValueError):
        raise ValueError(f"{name} must be a pair (from, to) of numbers, not {value!r}") from None
    if not (np.isfinite(lo) and np.isfinite(hi)):
        raise ValueError(f"{name} must be finite, not {value!r}")
    if whole and (lo != int(lo) or hi != int(hi)):
        raise ValueError(f"{name} must be whole years, not {value!r}")
    return lo, hi


def _real(value, name):
    if isinstance(value, bool) or not isinstance(value, numbers.Real):
        raise ValueError(f"{name} must be a number, not {value!r}")
    value = float(value)
    if not np.isfinite(value):
        raise ValueError(f"{name} must be finite, not {value!r}")
    return value


def _julian_date(value, name):
    """A two-part Julian date (TDB) of a float Julian date or a datetime64 /
    datetime / ISO 8601 text read as a TDB calendar instant."""
    if isinstance(value, numbers.Real) and not isinstance(value, bool):
        jd = _real(value, name)
        # jd - 2400000.5 is exact for any date of these millennia.
        return 2400000.5, jd - 2400000.5
    try:
        t = np.datetime64(value, "us")
    except (TypeError, ValueError):
        raise ValueError(f"{name} must be a Julian date (TDB) or a datetime64 (TDB), not {value!r}") from None
    if np.isnat(t):
        raise ValueError(f"{name} must not be NaT")
    us = int(t.astype(np.int64))
    days, rest = divmod(us, 86400 * 10**6)
    # 1970-01-01T00:00 is MJD 40587.
    return 2400000.5, (40587 + days) + rest / 86400e6


def _check(e, q, peri, node, incl, a1, a2, a3):
    values = {}
    for name, v in (("e", e), ("q", q), ("peri", peri), ("node", node), ("incl", incl),
                    ("a1", a1), ("a2", a2), ("a3", a3)):
        values[name] = _real(v, name)
    if not 0.0 <= values["e"] < 1.0:
        raise ValueError(f"e must be in [0, 1) (a comet that returns), not {e!r}")
    if not values["q"] > 0.0:
        raise ValueError(f"q must be positive, not {q!r}")
    if not 0.0 <= values["incl"] <= 180.0:
        raise ValueError(f"incl must be in [0, 180] degrees, not {incl!r}")
    return values


def _offsets(ejection_days, ejection_r_max, ejection_points):
    """(days, r_max, points) for kat._trail_chunk: r_max 0 when the days are
    given."""
    if ejection_r_max is not None:
        r_max = _real(ejection_r_max, "ejection_r_max")
        if not r_max > 0.0:
            raise ValueError(f"ejection_r_max must be positive or None, not {ejection_r_max!r}")
        if (isinstance(ejection_points, bool) or not isinstance(ejection_points, numbers.Integral)
                or ejection_points < 1):
            raise ValueError(f"ejection_points must be a whole number >= 1, not {ejection_points!r}")
        return ((0.0,), r_max, int(ejection_points))
    try:
        days = tuple(_real(d, "ejection_days") for d in ejection_days)
    except TypeError:
        raise ValueError(f"ejection_days must be a sequence of numbers, not {ejection_days!r}") from None
    if not days:
        raise ValueError("ejection_days must not be empty")
    return (days, 0.0, 1)


def _directions(directions):
    out = []
    try:
        for d in directions:
            x = tuple(_real(c, "directions") for c in d)
            if len(x) != 3 or not any(x):
                raise ValueError(f"directions must each be three numbers, not all zero, not {d!r}")
            out.append(x)
    except TypeError:
        raise ValueError(f"directions must be a sequence of (out, along, normal), not {directions!r}") from None
    if not out:
        raise ValueError("directions must not be empty")
    return tuple(out)


def _join(parts):
    """The chunks' columns concatenated in the chunks' order, then the rows
    sorted by time (stable: equal times keep the chunks' order)."""
    names = list(parts[0].keys())
    joined = {n: np.concatenate([p[n] for p in parts]) for n in names}
    order = np.argsort(joined["time_tdb_jd"], kind="stable")
    return {n: a[order] for n, a in joined.items()}


def trail_encounters(e, q, peri, node, incl, perihelion_time, a1=0.0, a2=0.0, a3=0.0, *,
                     ejection_years, years, delta_a0, particles=20, max_distance=0.01, jobs=None, client=None,
                     epoch=None, relativity=True, beta=0.0, ejection_days=(0.0,), ejection_r_max=None,
                     ejection_points=1, directions=((0.0, 1.0, 0.0),), max_ejection_speed=None):
    """The Earth's encounters with the dust trails of a comet's returns.

    The comet's orbit is integrated under the planets (eraPlan94) with its
    non-gravitational acceleration to each perihelion return in
    ejection_years; at each return meteoroids are ejected along the comet's
    velocity with the speeds that give their semi-major axes a + delta_a0
    (`particles` values spread evenly over delta_a0, both ends included),
    followed to half a year past the target years, and the Earth's passages
    of their node crossings (0.9-1.1 AU from the Sun) found where the
    meteoroid reaches the node as the Earth does (kat/trails.hpp). The
    crossings are sought half a year beyond the years on either side, so
    that an encounter near a year's end is bracketed by its neighbours'
    crossings; only the encounters within the years are returned.

    Parameters
    ----------
    e, q, peri, node, incl : float
        The comet's osculating orbit: eccentricity (< 1), perihelion distance
        (AU), argument of perihelion, longitude of the ascending node and
        inclination (degrees, ecliptic and equinox J2000.0).
    perihelion_time : float or datetime64
        The perihelion time of those elements, TDB: a float is a Julian date
        (TDB), a numpy datetime64 (or datetime, or ISO 8601 text) a calendar
        instant read in TDB.
    a1, a2, a3 : float
        The non-gravitational parameters A1 (radial), A2 (transverse), A3
        (normal), AU/day^2 (a value printed in 1e-8 AU/day^2 times 1e-8).
    ejection_years : (int, int)
        The returns whose trails are followed: perihelion passages from
        January 1 of the first year to the end of the last (TDB).
    years : (int, int)
        The years in which encounters are sought, both included.
    delta_a0 : (float, float)
        The range of delta-a0, AU: the meteoroid's semi-major axis just after
        its ejection minus the comet's (positive: it lags the comet).
    particles : int
        Meteoroids per trail (>= 2): more close in on more encounters.
    max_distance : float
        Encounters with |rE - rD| above this (AU) are left out.
    jobs : int or None
        Threads of each trail (None: every core; with a client, 1 per chunk:
        the cluster's workers are the parallelism). The results do not depend
        on it.
    client : dask.distributed.Client or None
        When given, each return's trail is one task on the cluster (the
        workers must import kat); the results are those of a local run.
    epoch : float, datetime64 or None
        The epoch of osculation of the elements, TDB (as perihelion_time);
        None: perihelion_time itself.
    relativity : bool
        The Sun's relativistic term (on for orbit solutions fitted with it,
        as those of JPL are).
    beta : float
        The meteoroids' radiation pressure to gravity ratio (0: large
        grains, the core of a trail).
    ejection_days : sequence of float
        The instants of ejection, days after each perihelion passage
        (negative: before it); the comet is carried there with its A1-A3.
        Default (0,): at perihelion only.
    ejection_r_max, ejection_points : float or None, int
        When ejection_r_max (AU) is given, ejection_points instants evenly
        spaced in time over the arc of each return within that distance of
        the Sun take the place of ejection_days (one point: perihelion).
    directions : sequence of (out, along, normal)
        The directions of the ejection velocity in the comet's frame: along
        its velocity, along its orbit's pole, and out (in the plane, away
        from the Sun). Each direction's meteoroids take the speeds that give
        the sampled delta_a0. Default ((0, 1, 0),): along the velocity.
    max_ejection_speed : float or None
        Meteoroids whose ejection speed would exceed this (m/s) are not
        ejected (None: no limit).

    Returns
    -------
    dict of equal-length numpy arrays, one element per encounter, in order of
    time:
        trail_year     int64, the calendar year of the ejection (TDB)
        revolutions    int64, the meteoroid's revolutions since the ejection
        time           datetime64[us], the maximum: the Earth's passage of the
                       node's longitude, UT (UTC from 1960, UT1 before)
        time_tdb_jd    that instant, Julian date TDB
        sl             the Sun's geometric longitude then, degrees (J2000)
        re_rd          rE - rD, AU: the Earth's heliocentric distance less the
                       node's (positive: the Earth outside the trail)
        delta_a0       delta-a0 of the meteoroid that meets the Earth, AU
        fm             the trail's density factor fM (smaller: more stretched)
        ra, dec        the geocentric radiant, degrees (ICRS, J2000)
        vg             the geocentric speed before the Earth's pull, km/s
        r_e, r_d       the Earth's and the node's distances from the Sun, AU
        node_longitude the node's heliocentric longitude, degrees (J2000)
        dtd_dda        dt_D/d(delta-a0) at the encounter, days per AU
        ascending      bool, at the ascending node
        converged      bool, False when the search stopped above 1e-5 day
        ejection_time_tdb  datetime64[us], the perihelion passage (TDB)
        ejection_days  the ejection point of the encounter's meteoroids, days
                       after the perihelion passage
        direction      int64, the index of its direction in `directions`
        ejection_r     the comet's distance from the Sun there, AU
        ejection_speed the meteoroid's ejection speed along its direction,
                       m/s (negative: against it)
        weight         fM g(r_ej) (1 - |re_rd| / max_distance): the
                       encounter's share in its weighted maximum
        weighted_time  datetime64[us], UT: the weighted mean time of the
                       encounters of the same trail, node and revolutions
                       within 2 days of one another (kat/trails.hpp,
                       weigh_maxima)
        weighted_time_tdb_jd  that instant, Julian date TDB
        group_size     int64, the encounters that mean took

    Raises
    ------
    ValueError naming the argument that is out of its range. A
    RuntimeWarning when a meteoroid's integration stopped (its encounters
    are missing, the rest reported).
    """
    import kat

    v = _check(e, q, peri, node, incl, a1, a2, a3)
    t1, t2 = _julian_date(perihelion_time, "perihelion_time")
    e1, e2 = (t1, t2) if epoch is None else _julian_date(epoch, "epoch")
    ej_from, ej_to = _pair(ejection_years, "ejection_years", whole=True)
    if not ej_from <= ej_to:
        raise ValueError(f"ejection_years must be (from, to) with from <= to, not {ejection_years!r}")
    y_from, y_to = _pair(years, "years", whole=True)
    if not y_from <= y_to:
        raise ValueError(f"years must be (from, to) with from <= to, not {years!r}")
    if not y_to >= ej_to:
        raise ValueError(f"years must not end before ejection_years, not {years!r}")
    lo, hi = _pair(delta_a0, "delta_a0")
    if not lo < hi:
        raise ValueError(f"delta_a0 must be (lo, hi) with lo < hi, not {delta_a0!r}")
    if isinstance(particles, bool) or not isinstance(particles, numbers.Integral) or particles < 2:
        raise ValueError(f"particles must be a whole number >= 2, not {particles!r}")
    max_distance = _real(max_distance, "max_distance")
    if not max_distance > 0.0:
        raise ValueError(f"max_distance must be positive, not {max_distance!r}")
    beta = _real(beta, "beta")
    if not 0.0 <= beta < 1.0:
        raise ValueError(f"beta must be in [0, 1), not {beta!r}")
    offsets = _offsets(ejection_days, ejection_r_max, ejection_points)
    dirs = _directions(directions)
    max_speed = 0.0 if max_ejection_speed is None else _real(max_ejection_speed, "max_ejection_speed")
    if not max_speed >= 0.0:
        raise ValueError(f"max_ejection_speed must be positive or None, not {max_ejection_speed!r}")
    if jobs is None:
        jobs = 1 if client is not None else (os.cpu_count() or 1)
    elif isinstance(jobs, bool) or not isinstance(jobs, numbers.Integral) or jobs < 1:
        raise ValueError(f"jobs must be a whole number >= 1 or None, not {jobs!r}")
    if client is not None and not (hasattr(client, "map") and hasattr(client, "gather")):
        raise ValueError(f"client must be a dask.distributed Client or None, not {client!r}")

    returns = kat._trail_returns(v["e"], v["q"], v["peri"], v["node"], v["incl"], t1, t2, e1, e2,
                                 v["a1"], v["a2"], v["a3"], ej_from, ej_to, bool(relativity))
    chunks = []
    for k in range(len(returns["tdb_jd1"])):
        chunk = {name: float(returns[name][k]) for name in ("x", "y", "z", "vx", "vy", "vz")}
        chunk.update(tdb_jd1=float(returns["tdb_jd1"][k]), tdb_jd2=float(returns["tdb_jd2"][k]),
                     from_year=y_from, to_year=y_to, delta_a0_lo=lo, delta_a0_hi=hi, particles=int(particles),
                     max_distance=max_distance, beta=beta, relativity=bool(relativity), jobs=int(jobs),
                     a1=v["a1"], a2=v["a2"], a3=v["a3"], ejection_days=offsets[0], ejection_r_max=offsets[1],
                     ejection_points=offsets[2], directions=dirs, max_ejection_speed=max_speed)
        chunks.append(chunk)

    if client is None:
        results = [run_chunk(c) for c in chunks]
    else:
        # One task per return; gather keeps the order of the futures.
        futures = client.map(run_chunk, chunks, pure=False)
        results = client.gather(futures)
    if not results:
        # No return in ejection_years: the columns of an empty table.
        return {name: np.zeros(0, dtype) for name, dtype in _COLUMNS}
    if not all(complete for _, complete in results):
        warnings.warn("a meteoroid's integration stopped: its encounters are missing", RuntimeWarning,
                      stacklevel=2)
    return _join([columns for columns, _ in results])
