"""kat.trail_encounters: the columns it promises, the 1999 Leonid storm from
55P's trail of 1899 against the observed maximum, the same bits for any
number of threads and on a Dask cluster, and arguments out of range.

The orbit is 55P/Tempel-Tuttle's 1998 JPL solution with A1 and A2
(data/trails/parent_orbits.csv), osculating at its epoch 1998-08-15 TDB; one
return (1899), few meteoroids over a narrow delta-a0 bracket about the one
that meets the Earth, and the year 1999 alone, to keep the integrations
short (some seconds each)."""
import csv
import math
import os

import numpy as np
import pytest

import kat

from conftest import SOURCE_DIR

TRAILS = os.path.join(SOURCE_DIR, "data", "trails")


def _rows(name):
    with open(os.path.join(TRAILS, name), newline="") as f:
        return list(csv.DictReader(f))


def _julian_date(text):
    """'1998-02-28.0977341 TDB (JD ...)' -> Julian date (the day's fraction kept)."""
    y, m, d = text.split()[0].split("-")
    mjd_month = (np.datetime64(f"{int(y):04d}-{int(m):02d}-01") - np.datetime64("1858-11-17")).astype(int)
    return 2400000.5 + mjd_month + float(d) - 1.0


def _jpl_55p():
    for r in _rows("parent_orbits.csv"):
        if r["parent"] == "55P/Tempel-Tuttle" and r["source"].startswith("JPL Horizons"):
            return dict(e=float(r["e"]), q=float(r["q"]), peri=float(r["peri"]), node=float(r["node"]),
                        incl=float(r["i"]), perihelion_time=_julian_date(r["perihelion_time"]),
                        a1=float(r["A1"]), a2=float(r["A2"]), epoch=_julian_date(r["epoch"]))
    pytest.fail("no JPL orbit of 55P in data/trails/parent_orbits.csv")


ORBIT = _jpl_55p()
SETTINGS = dict(ejection_years=(1898, 1900), years=(1999, 1999), delta_a0=(0.12, 0.17), particles=10)

CONTRACT = {
    "trail_year": "i", "revolutions": "i", "time": "M", "sl": "f", "re_rd": "f", "delta_a0": "f",
    "fm": "f", "ra": "f", "dec": "f", "vg": "f", "time_tdb_jd": "f", "r_e": "f", "r_d": "f",
}


@pytest.fixture(scope="module")
def one_thread():
    return kat.trail_encounters(**ORBIT, **SETTINGS, jobs=1)


def test_the_date_reader():
    # JD 2450872.5977341 is printed beside 1998-02-28.0977341 in the file.
    assert ORBIT["perihelion_time"] == pytest.approx(2450872.5977341, abs=1e-9)
    assert ORBIT["epoch"] == 2451040.5


def test_columns_of_the_contract(one_thread):
    r = one_thread
    assert set(CONTRACT) <= set(r)
    lengths = {name: len(a) for name, a in r.items()}
    assert len(set(lengths.values())) == 1, lengths
    assert lengths["time"] >= 1
    for name, kind in CONTRACT.items():
        assert r[name].dtype.kind == kind, (name, r[name].dtype)
    assert r["time"].dtype == np.dtype("datetime64[us]")
    assert np.all(np.diff(r["time"].astype(np.int64)) >= 0), "rows not in order of time"
    # Only the encounters of the years asked for (the search runs past them).
    assert np.all(r["time"].astype("datetime64[Y]") == np.datetime64("1999", "Y"))
    # rE - rD is the difference of the two distances.
    np.testing.assert_allclose(r["re_rd"], r["r_e"] - r["r_d"], rtol=0, atol=1e-15)


def test_leonid_storm_of_1999_from_the_1899_trail(one_thread):
    r = one_thread
    sel = r["trail_year"] == 1899
    assert np.count_nonzero(sel) == 1, r["trail_year"]
    k = int(np.flatnonzero(sel)[0])
    observed = next(o for o in _rows("observed_leonids.csv") if o["year"] == "1999")
    minutes = (r["time"][k] - np.datetime64(observed["date_ut"])) / np.timedelta64(60, "s")
    print(f"1899 trail: {r['time'][k]} UT, observed {observed['date_ut']}: {minutes:+.1f} min, "
          f"sl {r['sl'][k]:.4f}, rE-rD {r['re_rd'][k]:+.5f} AU, delta-a0 {r['delta_a0'][k]:.4f}, fM {r['fm'][k]:.3f}")
    assert abs(minutes) < 15.0
    assert r["revolutions"][k] == 3
    assert abs(r["sl"][k] - float(observed["sol_j2000"])) < 0.01
    assert abs(r["re_rd"][k]) < 0.002
    assert 0.12 < r["delta_a0"][k] < 0.17
    assert 0.0 < r["fm"][k] < 1.0
    # A Leonid: the radiant in Leo, 71 km/s.
    assert abs(r["ra"][k] - 154.0) < 1.5 and abs(r["dec"][k] - 21.5) < 1.0
    assert abs(r["vg"][k] - 70.7) < 0.5
    # The UT of the maximum lies Delta-T (64 s in 1999) before its TDB.
    tdb_minus_ut = (r["time_tdb_jd"][k] - (2440587.5 + r["time"][k].astype(np.int64) / 86400e6)) * 86400.0
    assert 63.0 < tdb_minus_ut < 65.0


@pytest.mark.parametrize("given,jd", [
    (2450872.5977341, 2450872.5977341),
    (np.datetime64("2000-01-01T12:00"), 2451545.0),
    ("1998-02-28T02:20:44.226", 2450872.5977341),
    (np.datetime64("1899-09-08T12:00:00.000000"), 2414906.0),
    (np.datetime64("1699-12-31T18:00"), 2341972.25),
])
def test_instants_are_julian_dates_or_datetime64_tdb(given, jd):
    import kat_trails

    day1, day2 = kat_trails._julian_date(given, "perihelion_time")
    assert day1 == 2400000.5
    assert day1 + day2 == pytest.approx(jd, abs=1e-8)


def _assert_same(a, b):
    assert list(a) == list(b)
    for name in a:
        assert a[name].dtype == b[name].dtype, name
        np.testing.assert_array_equal(a[name], b[name], err_msg=name)


def test_same_bits_with_two_threads(one_thread):
    _assert_same(one_thread, kat.trail_encounters(**ORBIT, **SETTINGS, jobs=2))


def test_same_bits_on_a_dask_cluster(one_thread):
    try:
        from dask.distributed import Client, LocalCluster
    except ImportError:
        pytest.fail("dask.distributed is missing (Debian: python3-distributed; scripts/setup.sh python)")
    # The workers are new processes: they import kat from the PYTHONPATH.
    with LocalCluster(n_workers=2, processes=True, threads_per_worker=1, dashboard_address=None) as cluster, \
            Client(cluster) as client:
        on_cluster = kat.trail_encounters(**ORBIT, **SETTINGS, client=client)
    _assert_same(one_thread, on_cluster)


BAD = [
    ({"e": 1.2}, "e"),
    ({"e": math.nan}, "e"),
    ({"q": 0.0}, "q"),
    ({"incl": 190.0}, "incl"),
    ({"a1": math.inf}, "a1"),
    ({"perihelion_time": "not a date"}, "perihelion_time"),
    ({"perihelion_time": np.datetime64("NaT")}, "perihelion_time"),
    ({"epoch": "1998-13-45"}, "epoch"),
    ({"ejection_years": (1900, 1898)}, "ejection_years"),
    ({"ejection_years": 1899}, "ejection_years"),
    ({"years": (1999.5, 2000)}, "years"),
    ({"years": (1890, 1895)}, "years"),
    ({"delta_a0": (0.2, 0.1)}, "delta_a0"),
    ({"delta_a0": (0.1, math.nan)}, "delta_a0"),
    ({"particles": 1}, "particles"),
    ({"particles": 2.5}, "particles"),
    ({"max_distance": 0.0}, "max_distance"),
    ({"beta": 1.0}, "beta"),
    ({"jobs": 0}, "jobs"),
    ({"client": object()}, "client"),
    ({"ejection_days": ()}, "ejection_days"),
    ({"ejection_days": ("soon",)}, "ejection_days"),
    ({"ejection_days": 3.0}, "ejection_days"),
    ({"ejection_r_max": 0.0}, "ejection_r_max"),
    ({"ejection_r_max": 0.5}, "ejection_r_max"),  # inside the perihelion distance
    ({"ejection_r_max": 3.0, "ejection_points": 0}, "ejection_points"),
    ({"directions": ((0, 0, 0),)}, "directions"),
    ({"directions": ((0, 1),)}, "directions"),
    ({"directions": ()}, "directions"),
    ({"max_ejection_speed": -1.0}, "max_ejection_speed"),
]


@pytest.mark.parametrize("change,name", BAD, ids=[f"{n}={list(c.values())[0]!r}" for c, n in BAD])
def test_bad_arguments_name_the_argument(change, name):
    args = {**ORBIT, **SETTINGS, **change}
    with pytest.raises(ValueError, match=rf"^{name} "):
        kat.trail_encounters(**args)


def test_no_return_in_the_years_gives_the_same_columns_empty(one_thread):
    # 55P passed perihelion in 1899 and 1932: none in 1905-1925.
    r = kat.trail_encounters(**ORBIT, **{**SETTINGS, "ejection_years": (1905, 1925)}, jobs=1)
    assert list(r) == list(one_thread)
    for name, a in r.items():
        assert len(a) == 0 and a.dtype == one_thread[name].dtype, name


def test_chunks_joined_in_order_of_time_ties_in_order_of_the_chunks():
    import kat_trails

    def part(jds, tag):
        jds = np.array(jds, dtype=float)
        return {"time_tdb_jd": jds, "tag": np.array([f"{tag}{k}" for k in range(len(jds))])}

    cases = [
        ([part([3.0, 5.0], "a"), part([1.0, 4.0], "b")], ["b0", "a0", "b1", "a1"]),
        ([part([2.0], "a"), part([2.0], "b"), part([1.0], "c")], ["c0", "a0", "b0"]),
        ([part([], "a"), part([7.0, 6.0], "b")], ["b1", "b0"]),
    ]
    for parts, expected in cases:
        assert list(kat_trails._join(parts)["tag"]) == expected


def test_spread_keeps_the_central_crossing_and_weighs_the_maximum(one_thread):
    # Meteoroids also 30 days before perihelion and tilted towards the
    # orbit's pole: the rows of the perihelion, along the velocity, are the
    # default run's; every row's weighted time lies within its group's times.
    r = kat.trail_encounters(**ORBIT, **SETTINGS, jobs=2, ejection_days=(-30.0, 0.0),
                             directions=((0, 1, 0), (0, 1, 1)))
    central = (r["ejection_days"] == 0.0) & (r["direction"] == 0)
    for name in ("time", "re_rd", "delta_a0", "fm", "ra", "vg"):
        np.testing.assert_array_equal(r[name][central], one_thread[name], err_msg=name)
    assert set(r["ejection_days"]) == {-30.0, 0.0} and set(r["direction"]) == {0, 1}
    assert np.all(r["revolutions"] == 3)
    assert r["weighted_time"].dtype == np.dtype("datetime64[us]")
    for t in set(r["weighted_time"].tolist()):
        group = r["time"][r["weighted_time"] == t]
        assert group.min() <= np.datetime64(t) <= group.max()
        assert len(group) == r["group_size"][r["weighted_time"] == t][0]
    # The default run's weighted time is its one encounter's own.
    np.testing.assert_array_equal(one_thread["weighted_time"], one_thread["time"])
