"""The predictions from an orbit against the inverse file pass: every data
line of the example and of a generated file (all five input forms, DATE=
blocks, ORBIT=FIX, orbits that never reach the Earth's distance) gives the
result lines the program prints; and the perihelion direction against the LB
pass."""
import numpy as np

import kat
from conftest import assert_printed, assert_semi_major, example_copy


def hours_of_year(t, year):
    """Hours from January 1, 0h UT of `year` to the instants t (datetime64)."""
    start = np.array([np.datetime64(f"{int(y):04d}-01-01") for y in year], dtype="datetime64[us]")
    return (t - start) / np.timedelta64(1, "h")


def predicted_lines(d, fix_from):
    """The module's result lines of the inverse data lines, in file order: a
    dict of columns with one element per result line."""
    cols = {k: [] for k in ("ra", "dec", "sd", "vg", "a", "e", "q", "peri", "node", "incl", "sl", "hours")}
    orbit = (d["e"], d["q"], d["peri"], d["node"], d["incl"])
    in_years = (d["year"] >= 1900) & (d["year"] <= 2100)
    dated = in_years & np.isfinite(d["month"])
    at = {}
    # Solar-longitude lines and dated lines: one line by the perihelion-distance method.
    sel = np.isfinite(d["sl"])
    r = kat.radiant_at_solar_longitude(*(x[sel] for x in orbit), sl=d["sl"][sel])
    at.update({i: ("one", r, j) for j, i in enumerate(np.flatnonzero(sel))})
    r = kat.radiant_at_solar_longitude(*(x[dated] for x in orbit), year=d["year"][dated], month=d["month"][dated],
                                       day=d["day"][dated], hour=d["hour"][dated], minute=d["minute"][dated],
                                       second=d["second"][dated])
    at.update({i: ("one", r, j) for j, i in enumerate(np.flatnonzero(dated))})
    # Year-only lines: node crossing with dates; the rest: node crossing.
    sel = in_years & ~dated
    r = kat.radiants_at_node_crossing(*(x[sel] for x in orbit), year=d["year"][sel])
    at.update({i: ("year", r, j) for j, i in enumerate(np.flatnonzero(sel))})
    sel = ~np.isfinite(d["sl"]) & ~in_years
    r = kat.radiants_at_node_crossing(*(x[sel] for x in orbit))
    at.update({i: ("none", r, j) for j, i in enumerate(np.flatnonzero(sel))})

    for i in range(len(d["line"])):
        how, r, j = at[i]
        if how == "one":
            assert r["defect"][j] == 0
            parts = [""]
        else:
            assert r["defect"][j] == 0
            parts = ["after_", "before_"] + (["third_"] if r["crossing"][j] != 0 else [])
        for p in parts:
            for k in ("ra", "dec", "sd", "vg", "a", "e", "q", "peri", "node", "incl", "sl"):
                cols[k].append(r[p + k][j])
            fixed_orbit = d["line"][i] > fix_from
            if fixed_orbit:  # ORBIT=FIX: the input's elements stay
                for k in ("a", "e", "q", "peri", "node", "incl"):
                    cols[k][-1] = d[k][i]
            cols["hours"].append(hours_of_year(np.array([r[p + "time"][j]]), [d["year"][i]])[0]
                                 if how == "year" else np.nan)
        if how == "none":
            cols["sl"][-len(parts):] = [r[p + "sl"][j] for p in parts]
    return {k: np.array(v, dtype=float) for k, v in cols.items()}


def check_against_pass(src, out):
    d = kat.read_inverse(src)
    with open(src, "rb") as f:
        lines = f.read().split(b"\r\n")
    fix = [n + 1 for n, l in enumerate(lines) if l.startswith(b"ORBIT=FIX")]
    m = predicted_lines(d, fix[0] if fix else np.inf)
    res = kat.read_inverse(out)
    assert len(res["line"]) == len(m["ra"])
    for k, dec in (("ra", 1), ("dec", 1), ("vg", 1)):
        assert_printed(m[k], res[k], dec, k)
    # SD: thousandths of an AU of the magnitude, asterisks (NaN) from 10 AU on.
    sd = np.abs(m["sd"]) * 1000
    fits = np.floor(sd + 0.5) < 10000
    assert_printed(sd[fits], res["sd"][fits] * 1000, 0, "sd")
    assert np.isnan(res["sd"][~fits]).all()
    for k, dec in (("e", 3), ("q", 3), ("peri", 1), ("node", 1), ("incl", 1)):
        assert_printed(m[k], res[k], dec, k)
    assert_semi_major(m["a"], res["a"], "a")
    # Lines without a date print the solar longitude.
    sel = np.isfinite(res["sl"])
    assert_printed(m["sl"][sel], res["sl"][sel], 2, "solar longitude")
    # Year-only lines print month, day and the hour rounded: the same hour of
    # the year (December 31, 24h and 25h of the year-end gap included).
    sel = np.isfinite(m["hours"])
    assert sel.any() == np.isfinite(d["year"]).any()
    file_hours = hours_of_year(res["time"][sel], res["year"][sel])
    np.testing.assert_array_equal(np.floor(m["hours"][sel] + 0.5), file_hours)
    return d, m


def test_example_file(tmp_path, run_kat):
    src = example_copy("inverse.txt", tmp_path)
    check_against_pass(src, run_kat(src, ".tka"))


def test_generated_file(tmp_path, generate, run_kat):
    src = generate("inverse", 6000, 3, tmp_path)
    d, m = check_against_pass(src, run_kat(src, ".tka"))
    # Every form occurs, and orbits that never reach the Earth's distance.
    assert np.isfinite(d["sl"]).any() and (np.isfinite(d["year"]) & np.isnan(d["month"])).any()
    # Lines with years outside 1900-2100 have no date, as in the pass.
    assert (d["hour"] % 1 != 0).any() and not (d["year"] < 1900).any()
    assert (np.isnan(d["year"]) & np.isnan(d["sl"])).any()
    assert len(m["ra"]) > 2 * len(d["line"]) * 0.5


def test_node_crossing_dates_are_the_search():
    """With a year, each solution's date is instant_of_solar_longitude of its
    solar longitude in that year, and the solar longitude of that instant is
    the solution's to a small fraction of a degree."""
    years = np.array([1950, 2000, 2024, 2100])
    r = kat.radiants_at_node_crossing(0.96322576, 0.95951616, 152.98217, 139.38119, 113.45382, year=years)
    for p in ("after_", "before_"):
        np.testing.assert_array_equal(r[p + "time"], kat.instant_of_solar_longitude(years, r[p + "sl"]))
        np.testing.assert_allclose(kat.solar_longitude(r[p + "time"]), r[p + "sl"], atol=2e-3)
    assert np.isnat(r["third_time"]).all() and (r["crossing"] == 0).all()


def test_no_crossing_is_flagged():
    """Orbits inside or outside the Earth's orbit: the crossing flag says
    which, and the third solution is there exactly then."""
    r = kat.radiants_at_node_crossing([0.1, 0.1, 0.5], [1.5, 0.3, 0.6], 100.0, 20.0, 10.0)
    assert list(r["crossing"]) == [1, 2, 0]
    assert [kat.EARTH_ORBIT_CROSSING[c] for c in r["crossing"]] == ["perihelion_outside", "aphelion_inside",
                                                                      "crosses"]
    assert np.isfinite(r["third_ra"][:2]).all() and np.isnan(r["third_ra"][2])
    for k in ("after_ra", "before_ra", "after_vg", "before_vg"):
        assert np.isfinite(r[k]).all()


def test_perihelion_direction_against_lb_pass(tmp_path, generate, run_kat):
    src = generate("lb", 5000, 2, tmp_path)
    d = kat.read_lb(src)
    res = kat.read_lb(run_kat(src, ".lb"))
    assert len(res["line"]) == len(d["line"]) > 0
    r = kat.perihelion_direction(d["peri"], d["node"], d["incl"])
    assert_printed(r["lambda"], res["lambda"], 1, "lambda")
    assert_printed(r["beta"], res["beta"], 1, "beta")
    # The orbit is copied: read back in its new columns.
    for k, dec in (("e", 3), ("q", 3), ("peri", 1), ("node", 1), ("incl", 1)):
        assert_printed(d[k], res[k], dec, k)


def test_vectorised_equals_scalar():
    """Every function of an orbit: each element of a broadcast call equals
    the call with its scalars, bit for bit."""
    e = np.array([0.2, 0.96322576, 0.9999, 1.3])[:, None]
    q = np.array([0.3, 0.95951616, 1.6])
    calls = [
        (lambda *a: kat.radiants_at_node_crossing(*a, year=2030), (e, q, 152.9, 139.4, 113.5)),
        (lambda *a: kat.radiant_at_solar_longitude(*a, sl=140.0), (e, q, 152.9, 139.4, 113.5)),
        (lambda *a: kat.radiant_at_solar_longitude(*a[:5], time=a[5]),
         (e, q, 152.9, 139.4, 113.5, np.datetime64("2024-08-12T12:34:56"))),
        (kat.perihelion_direction, (e * 100, q * 90, 40.0)),
        (lambda *a: {"t": kat.instant_of_solar_longitude(*a)}, (np.array([1901, 2024, 2100])[:, None], q * 100)),
        (lambda t: {"sl": kat.solar_longitude(t, equinox="date")},
         (np.array(["1950-01-01", "2024-08-12T12:00", "2100-12-31T23:59"], dtype="datetime64[s]"),)),
    ]
    for f, args in calls:
        r = f(*args)
        shape = np.broadcast_shapes(*(np.shape(a) for a in args))
        for idx in np.ndindex(shape):
            one = f(*(np.broadcast_to(a, shape)[idx] for a in args))
            for k, v in one.items():
                np.testing.assert_array_equal(r[k][idx], v, err_msg=f"{k} {idx}")
