"""Bad arguments raise ValueError (or TypeError for a missing or doubled
argument) with a message that names the argument; nothing crashes."""
import numpy as np
import pytest

import kat

ORBIT = (0.96322576, 0.95951616, 152.98217, 139.38119, 113.45382)


@pytest.mark.parametrize("call, message", [
    (lambda: kat.orbit_from_radiant("2000-01-01", [1.0, 2.0, 3.0], [1.0, 2.0], 40.0), "shape mismatch: ra"),
    (lambda: kat.orbit_from_radiant("2000-01-01", 1.0, 2.0, 40.0, kind="observed"), "unknown kind 'observed'"),
    (lambda: kat.orbit_from_radiant("2000-01-01", 1.0, 2.0, 40.0, equinox=1975), "equinox must be 1950 or 2000"),
    (lambda: kat.orbit_from_radiant("2000-01-01", [1.0, np.nan], 2.0, 40.0), "ra must be a right ascension"),
    (lambda: kat.orbit_from_radiant("2000-01-01", 1.0, 91.0, 40.0), "dec must be a declination"),
    (lambda: kat.orbit_from_radiant("2000-01-01", 1.0, 2.0, np.inf), "v must be a velocity between -1000 and 1000"),
    (lambda: kat.orbit_from_radiant("2000-01-01", 1.0, 2.0, 40.0, lat=np.nan), "lat must be"),
    (lambda: kat.orbit_from_radiant(np.array(["2000-01-01", "NaT"], dtype="datetime64[s]"), 1.0, 2.0, 40.0),
     "time must be an instant, not NaT"),
    (lambda: kat.orbit_from_radiant(year=2001, month=2, day=29, ra=1.0, dec=2.0, v=40.0), "day must be"),
    (lambda: kat.orbit_from_radiant(year=2001, month=13, day=1, ra=1.0, dec=2.0, v=40.0), "month must be"),
    (lambda: kat.orbit_from_radiant(year=2001.5, month=1, day=1, ra=1.0, dec=2.0, v=40.0), "year must be"),
    (lambda: kat.orbit_from_radiant(year=2001, month=1, day=1, hour=24, minute=1, ra=1.0, dec=2.0, v=40.0),
     "hour must be"),
    (lambda: kat.orbit_from_radiant("garbage", 1.0, 2.0, 40.0), "time cannot be read"),
    (lambda: kat.radiants_at_node_crossing(*ORBIT[:4], np.nan), "incl must be a finite angle"),
    (lambda: kat.radiants_at_node_crossing(*ORBIT, year=[2000, 2001.5]), "year must be"),
    (lambda: kat.radiant_at_solar_longitude(*ORBIT, sl=[np.nan]), "sl must be a solar longitude"),
    (lambda: kat.radiant_at_solar_longitude(*ORBIT, sl=[1.0, 2.0], time=["2000-01-01"] * 3), "not both"),
    (lambda: kat.perihelion_direction([1.0, 2.0], [1.0, 2.0, 3.0], 4.0), "shape mismatch: peri"),
    (lambda: kat.perihelion_direction(np.nan, 1.0, 2.0), "peri must be a finite angle"),
    (lambda: kat.solar_longitude("2000-01-01", equinox="J2000"), "equinox must be 2000, 1950 or 'date'"),
    (lambda: kat.instant_of_solar_longitude(2000, 361.0), "longitude must be a solar longitude"),
])
def test_bad_argument(call, message):
    with pytest.raises((ValueError, TypeError)) as e:
        call()
    assert message in str(e.value)


def test_types_and_missing_arguments():
    with pytest.raises(TypeError, match="the time is missing"):
        kat.orbit_from_radiant(ra=1.0, dec=2.0, v=40.0)
    with pytest.raises(TypeError, match="not both"):
        kat.orbit_from_radiant("2000-01-01", 1.0, 2.0, 40.0, year=2000)
    with pytest.raises(TypeError, match="ra must be a number"):
        kat.orbit_from_radiant("2000-01-01", "north", 2.0, 40.0)
    with pytest.raises(TypeError, match="time must be numpy datetime64"):
        kat.orbit_from_radiant(2000.0, 1.0, 2.0, 40.0)


def test_element_index_in_message():
    """The message names the element of the broadcast arguments."""
    with pytest.raises(ValueError, match=r"element 4 of the broadcast arguments: nan"):
        kat.perihelion_direction(np.array([1.0, 2.0, 3.0, 4.0, np.nan]), 0.0, 0.0)


def test_extreme_values_do_not_crash():
    """Values at the edges of the ranges give finite results or flags, and
    beyond them ValueError, never a crash: the poles, the far past and future,
    the largest speeds and heights, degenerate orbits."""
    r = kat.orbit_from_radiant(["-9999-01-01", "9999-12-31T23:59:59"], [0.0, 360.0], [-90.0, 90.0],
                               [999.99, -999.99], kind="apparent", lon=[-360.0, 360.0], lat=[90.0, -90.0],
                               height=[-1e5, 1e5])
    assert r["status"].shape == (2,)
    kat.orbit_from_radiant("2000-01-01", 0.0, 0.0, [0.0, -50.0, 5e-324, 999.99])
    for bad in ({"v": 1000.0}, {"v": -1e308}, {"lon": 361.0}, {"height": 1e12}):
        args = dict(v=40.0, lon=139.0, height=100.0)
        args.update(bad)
        with pytest.raises(ValueError, match=list(bad)[0] + " must be"):
            kat.orbit_from_radiant("2000-01-01", 0.0, 0.0, kind="apparent", lat=35.0, **args)
    o = kat.radiants_at_node_crossing([0.0, 1.0, 5.0, 0.5, 0.5, 0.5], [1e-300, 1.0, 1.0, 0.0, -1.0, 1e300],
                                      [0.0, 1e4, -1e4, 0.0, 0.0, 20000.0], 0.0, 0.0, year=2100)
    # q <= 0 and e < 0 are defects; any finite angle is taken modulo 360 (the
    # 10000-degree limit belongs to the inverse file layout alone).
    assert list(o["defect"][3:]) == [1, 1, 0]
    assert np.isnan(o["after_ra"][3:5]).all()
    assert np.isfinite(o["after_ra"][5])
    kat.radiant_at_solar_longitude([0.0, 0.9999, 2.0], 1e-9, 0.0, 0.0, 180.0, sl=[0.0, 360.0, 180.0])
    kat.instant_of_solar_longitude([-9999, 9999], [0.0, 360.0])
    empty = kat.orbit_from_radiant(np.array([], dtype="datetime64[s]"), [], [], [])
    assert empty["q"].shape == (0,)


def test_no_nan_without_a_flag():
    """Over the whole ranges the functions take, a NaN result comes only with
    its flag: status for the reduction, defect and crossing for the
    predictions."""
    rng = np.random.default_rng(5)
    n = 50_000
    t = np.datetime64("2000-01-01") + rng.integers(-10**6, 10**6, n).astype("timedelta64[h]")
    for kind in ("apparent", "geocentric"):
        r = kat.orbit_from_radiant(t, rng.uniform(0, 360, n), rng.uniform(-90, 90, n),
                                   rng.uniform(-999.99, 999.99, n), kind=kind, lon=rng.uniform(-360, 360, n),
                                   lat=rng.uniform(-90, 90, n), height=rng.uniform(-1e5, 1e5, n))
        ok = r["status"] == 0
        assert ok.any() and (kind == "geocentric" or not ok.all())
        for k in ("ra_g", "dec_g", "vg", "a", "e", "q", "peri", "node", "incl"):
            assert not np.isnan(r[k][ok]).any(), (kind, k)
            assert np.isnan(r[k][~ok]).all(), (kind, k)
    orbit = (10 ** rng.uniform(-6, 1, n), 10 ** rng.uniform(-3, 2, n), rng.uniform(-1e4, 1e4, n),
             rng.uniform(-1e4, 1e4, n), rng.uniform(-1e4, 1e4, n))
    r = kat.radiants_at_node_crossing(*orbit, year=rng.integers(1900, 2101, n))
    for p in ("after_", "before_", "third_"):
        for k in ("ra", "dec", "vg", "sd", "sl", "a", "e", "q", "peri", "node", "incl"):
            flagged = r["crossing"] == 0 if p == "third_" else np.zeros(n, bool)
            assert not np.isnan(r[p + k][~flagged]).any(), p + k
        has_time = ~flagged
        assert not np.isnat(r[p + "time"][has_time]).any(), p
    r = kat.radiant_at_solar_longitude(*orbit, sl=rng.uniform(0, 360, n))
    assert (r["defect"] == 0).all()
    for k in ("ra", "dec", "vg", "sd", "sl", "a", "e", "q", "peri", "node", "incl"):
        assert not np.isnan(r[k]).any(), k


def test_random_arguments_never_crash():
    """Arguments drawn from values that break models (NaN, infinities, huge
    and tiny numbers, zeros, negative values) either give results or raise
    ValueError; the process survives every call."""
    rng = np.random.default_rng(3)
    special = np.array([np.nan, np.inf, -np.inf, 0.0, -0.0, 1e308, -1e308, 5e-324, 1.0, -1.0, 90.0, 360.0,
                        1e4, -1e4, 0.9999, 1.0000001, 2100.0, 1900.0, 12.0, 31.0])

    def draw(n=4):
        return special[rng.integers(0, len(special), n)]

    calls = [
        lambda: kat.orbit_from_radiant(year=draw(), month=draw(), day=draw(), hour=draw(), ra=draw(), dec=draw(),
                                       v=draw(), kind="apparent", lon=draw(), lat=draw(), height=draw(), trace=True),
        lambda: kat.orbit_from_radiant("2000-01-01", draw(), draw(), draw(), equinox=1950),
        lambda: kat.radiants_at_node_crossing(draw(), draw(), draw(), draw(), draw(), year=draw()),
        lambda: kat.radiant_at_solar_longitude(draw(), draw(), draw(), draw(), draw(), sl=draw()),
        lambda: kat.perihelion_direction(draw(), draw(), draw()),
        lambda: kat.solar_longitude(year=draw(), month=draw(), day=draw(), hour=draw()),
        lambda: kat.instant_of_solar_longitude(draw(), draw()),
    ]
    results = 0
    for _ in range(300):
        for call in calls:
            try:
                call()
                results += 1
            except ValueError:
                pass
    assert results > 0
