"""Every value checked, every failure flagged: the calendar before the year 1
(astronomical numbering, year 0 = 1 BC), results that cannot be computed
saying so, masked arrays refused, the inverse reader's dates as the pass
takes them, a parabola's semi-major axis, the eccentricity limits of the
prediction methods. One table per kind of fault."""
import numpy as np
import pytest

import kat
from test_inverse import check_against_pass

ORBIT = (0.96322576, 0.95951616, 152.98217, 139.38119, 113.45382)


# Consecutive days around the leap days and year ends before the year 1: one
# day of the Sun's motion each (a count toward zero made 0000-02-29 and
# 0000-03-01 one day).
@pytest.mark.parametrize("day, following", [
    ((0, 2, 28), (0, 2, 29)),
    ((0, 2, 29), (0, 3, 1)),
    ((-1, 2, 28), (-1, 3, 1)),
    ((-1, 12, 31), (0, 1, 1)),
    ((-100, 2, 28), (-100, 3, 1)),
    ((-400, 2, 29), (-400, 3, 1)),
    ((0, 12, 31), (1, 1, 1)),
])
def test_days_before_the_year_one(day, following):
    y, m, d = np.array([day, following]).T
    sl = kat.solar_longitude(year=y, month=m, day=d)
    assert 0.94 < (sl[1] - sl[0]) % 360 < 1.03
    # The reduction sees the day too.
    r = kat.orbit_from_radiant(year=y, month=m, day=d, hour=12, ra=229.1, dec=48.1, v=44.85)
    assert (r["status"] == 0).all()
    assert abs(r["node"][1] - r["node"][0]) > 0.9


def test_datetime64_and_fields_agree_before_the_year_one():
    """numpy's datetime64 is proleptic Gregorian too: the same instant given
    either way has the same solar longitude."""
    t = np.array(["0000-02-29T06", "0000-03-01T06", "-0001-12-31T06", "-0400-02-29T06"], dtype="datetime64[h]")
    by_time = kat.solar_longitude(t)
    by_fields = kat.solar_longitude(year=[0, 0, -1, -400], month=[2, 3, 12, 2], day=[29, 1, 31, 29], hour=6)
    np.testing.assert_array_equal(by_time, by_fields)


@pytest.mark.parametrize("year", [-4000, -1, 0, 1])
def test_solar_longitude_search_before_the_year_one(year):
    lon = np.array([10.0, 95.5, 280.0])
    t = kat.instant_of_solar_longitude(year, lon)
    np.testing.assert_allclose(kat.solar_longitude(t), lon, atol=1e-3)


# Results that cannot be computed: a flag or an error, never a bare NaN or a
# speed of millions of km/s called converged.
def test_moid_out_of_reach_is_flagged():
    r = kat.moid([0.5, 0.5, 1.5], [0.6, 100.0, 150.0], 170.0, 45.0, 160.0)
    assert list(r["defect"]) == [0, 0, 0]
    assert [kat.CLOSE_APPROACH_STATUS[s] for s in r["status"]] == ["ok", "out_of_reach", "out_of_reach"]
    assert np.isfinite(r["moid"][0]) and np.isnan(r["moid"][1:]).all()


@pytest.mark.parametrize("call, message", [
    (lambda: kat.moid(*ORBIT, epoch_year=1e9), "epoch_year must be from -9999 to 9999"),
    (lambda: kat.moid(*ORBIT, epoch_year=-20000.0), "epoch_year must be from -9999 to 9999"),
    (lambda: kat.radiants_at_moid(*ORBIT, epoch_year=1e9), "epoch_year must be from -9999 to 9999"),
    (lambda: kat.orbit_from_radiant("2000-01-01", np.ma.masked_array([1.0, 2.0], [False, True]), 2.0, 40.0),
     "ra has masked elements"),
    (lambda: kat.solar_longitude(np.ma.masked_array(np.array(["2000-01-01", "2001-01-01"], dtype="datetime64[D]"),
                                                    [True, False])),
     "time has masked elements"),
    (lambda: kat.moid(np.ma.masked_array([0.5, 0.6], [True, False]), 0.9, 1.0, 2.0, 3.0), "e has masked elements"),
    (lambda: kat.radiants_at_node_crossing(*ORBIT[:4], np.ma.masked_array([1.0], [True])),
     "incl has masked elements"),
])
def test_values_refused(call, message):
    with pytest.raises(ValueError, match=message):
        call()


def test_masked_array_without_masked_elements_is_taken():
    plain = kat.solar_longitude(year=2000, month=1, day=[1, 2])
    masked = kat.solar_longitude(year=2000, month=1, day=np.ma.masked_array([1, 2], [False, False]))
    np.testing.assert_array_equal(plain, masked)


def test_masked_column_of_a_table_is_refused(tmp_path):
    table = {"ra": np.ma.masked_array([1.0, 2.0], [False, True]), "dec": [2.0, 3.0], "v": [30.0, 31.0],
             "year": 2000, "month": 1, "day": 1}
    with pytest.raises(ValueError, match="column 'ra' has masked elements"):
        kat.write_forward(tmp_path / "masked.txt", table)
    assert not (tmp_path / "masked.txt").exists()


@pytest.mark.parametrize("make, message", [
    (lambda p: p.mkdir(), "it is a folder"),
    (lambda p: p.write_bytes(b""), "holds no shower solution"),
])
def test_shower_list_that_is_no_list(tmp_path, make, message):
    path = tmp_path / "list.txt"
    make(path)
    with pytest.raises(ValueError, match=message):
        kat.nearest_showers(*ORBIT, path=str(path))


def test_d_criteria_of_orbits_that_cannot_be_used():
    r = kat.d_criteria([0.9, 0.9, -0.5], [0.6, 0.0, 0.6], 170.0, 45.0, 160.0, 0.9, 0.6, 170.0, 45.0, 160.0)
    assert list(r["defect_a"]) == [0, 1, 2] and list(r["defect_b"]) == [0, 0, 0]
    for k in ("d_sh", "d_d", "d_h"):
        assert r[k][0] == 0 and np.isnan(r[k][1:]).all()


def test_nearest_showers_of_an_orbit_that_cannot_be_used():
    with pytest.raises(ValueError, match="orbit 1 cannot be compared"):
        kat.nearest_showers([0.9, 0.9], [0.6, -1.0], 170.0, 45.0, 160.0)


def test_orbit_inside_the_earths_is_not_converged():
    """e 0, q 0.589: the orbit never reaches the Earth's distance; the two
    solutions at perihelion are not meetings with the Earth (their speed is
    millions of km/s), the third is the prediction."""
    r = kat.radiants_at_node_crossing([0.0, 0.5], [0.589, 0.589], 10.0, 20.0, 30.0)
    assert [kat.EARTH_ORBIT_CROSSING[c] for c in r["crossing"]] == ["aphelion_inside", "crosses"]
    assert list(r["after_converged"]) == [False, True]
    assert list(r["before_converged"]) == [False, True]
    assert 10 < r["third_vg"][0] < 75


def test_angles_below_a_turn_give_dates():
    """A node of -7533.5 degrees is 26.5 degrees: the same solar longitudes
    in [0, 360) and the same dates (a negative longitude once gave a date
    months away from the year searched)."""
    r = kat.radiants_at_node_crossing(0.3, 1.5, 100.0, [-7533.5, 26.5], 60.0, year=1990)
    for p in ("after_", "before_"):
        assert (r[p + "sl"] >= 0).all() and (r[p + "sl"] < 360).all()
        assert abs(r[p + "time"][0] - r[p + "time"][1]) < np.timedelta64(1, "s")
        assert str(r[p + "time"][0]).startswith("1990")


# The prediction methods take e above 0.9999 as 0.9999 and below 1e-6 as 1e-6:
# identical radiants for different orbits, flagged.
@pytest.mark.parametrize("e, adjusted", [
    (0.0, True), (1e-6, False), (0.5, False), (0.9999, False), (0.99995, True), (1.0, True), (1.5, True), (3.0, True),
])
def test_eccentricity_adjusted_is_flagged(e, adjusted):
    nc = kat.radiants_at_node_crossing(e, 0.9, 170.0, 45.0, 160.0)
    pd = kat.radiant_at_solar_longitude(e, 0.9, 170.0, 45.0, 160.0, sl=45.4)
    assert bool(nc["e_adjusted"]) == adjusted
    assert bool(pd["e_adjusted"]) == adjusted
    assert nc["after_e"] == e


def test_parabola_semi_major_axis_is_infinite(tmp_path, run_kat):
    """e = 1: a = +inf from both methods, and the pass writes '   -' for it,
    which reads back as +inf."""
    nc = kat.radiants_at_node_crossing(1.0, 0.9, 170.0, 45.0, 160.0)
    pd = kat.radiant_at_solar_longitude(1.0, 0.9, 170.0, 45.0, 160.0, sl=45.4)
    assert nc["after_a"] == np.inf and nc["before_a"] == np.inf and pd["a"] == np.inf
    src = tmp_path / "parabola.txt"
    src.write_bytes(b"TKA\r\n" + b"PAR01".ljust(44) + b"20.3 1.000 0.900 170.0  45.0 160.0\r\n")
    out = kat.read_inverse(run_kat(str(src), ".tka"))
    assert len(out["a"]) == 2 and (out["a"] == np.inf).all()


# read_inverse takes a line's date as the pass does: a year outside 1900-2100,
# the line's own or the DATE= line's, is no date at all.
def test_inverse_reader_dates_as_the_pass(tmp_path, run_kat):
    tail = "                      20.3 0.971 0.589  98.9  45.4 164.2"
    rows = [
        (None, "ID01   1850           ", np.nan),
        (None, "ID02   2150           ", np.nan),
        (None, "ID03   18500505 120000", np.nan),
        (None, "ID04   21010505 120000", np.nan),
        (None, "ID05   1989           ", 1989),
        (None, "ID06   19890505 182351", 1989),
        (None, "ID07   19000101 000000", 1900),
        ("DATE=1850", "ID08       0505 182351", np.nan),
        ("DATE=1989", "ID09       0505 182351", 1989),
        ("DATE=1989", "ID10   1850           ", np.nan),
    ]
    text = ["TKA"]
    for date, line, _ in rows:
        if date:
            text.append(date)
        text.append(line + tail)
    src = tmp_path / "years.txt"
    src.write_bytes(("\r\n".join(text) + "\r\n").encode("ascii"))
    d = kat.read_inverse(str(src))
    np.testing.assert_array_equal(d["year"], [r[2] for r in rows])
    # Undated lines print solar longitudes, dated year-only ones dates: the
    # module's predictions from what it read are the pass's lines.
    check_against_pass(str(src), run_kat(str(src), ".tka"))


def test_inverse_reader_refuses_a_fractional_date_year(tmp_path):
    src = tmp_path / "fraction.txt"
    src.write_bytes(b"TKA\r\nDATE= 1989.7\r\nID01       0505 182351                      "
                    b"20.3 0.971 0.589  98.9  45.4 164.2\r\n")
    with pytest.raises(ValueError, match="not a whole year"):
        kat.read_inverse(str(src))
