"""The module's results as pandas tables: a call with scalars only is a table
of one row with the values of the same call over arrays of one element, and
tables go through pandas and back (a CSV file, the result files of the
program) without a change in the numbers."""
import numpy as np
import pandas as pd
import pytest

import kat
from conftest import example_copy

SWIFT_TUTTLE = (0.96322576, 0.95951616, 152.98217, 139.38119, 113.45382)
HALLEY = (0.96714291, 0.57472031, 111.86507, 59.39624, 162.18779)

# (name, function of the arguments, the arguments as scalars)
SCALAR_CALLS = [
    ("orbit_from_radiant", lambda t, *a: kat.orbit_from_radiant(t, *a, kind="apparent", lon=139.7, lat=35.7,
                                                                height=105.0),
     (np.datetime64("2023-08-13T17:42:10"), 47.2, 58.3, 60.5)),
    ("radiants_at_node_crossing", lambda *a: kat.radiants_at_node_crossing(*a, year=2024), SWIFT_TUTTLE),
    ("radiant_at_solar_longitude", lambda *a: kat.radiant_at_solar_longitude(*a[:5], sl=a[5]),
     SWIFT_TUTTLE + (140.0,)),
    ("perihelion_direction", kat.perihelion_direction, (171.2, 283.0, 76.5)),
    ("moid", kat.moid, SWIFT_TUTTLE),
    ("d_criteria", kat.d_criteria, SWIFT_TUTTLE + HALLEY),
    ("time_scales", kat.time_scales, (np.datetime64("2020-01-01T00:00"),)),
    ("earth_state", kat.earth_state, (np.datetime64("2020-01-01T00:00"),)),
]


@pytest.mark.parametrize("name,call,args", SCALAR_CALLS, ids=[c[0] for c in SCALAR_CALLS])
def test_a_scalar_call_is_a_table_of_one_row(name, call, args):
    one = pd.DataFrame(call(*args))
    listed = pd.DataFrame(call(*(np.array([a]) for a in args)))
    assert one.shape[0] == 1, name
    pd.testing.assert_frame_equal(one, listed)


def test_tables_of_rows_from_scalar_calls_concatenate():
    rows = [pd.DataFrame(kat.moid(*orbit)) for orbit in (SWIFT_TUTTLE, HALLEY)]
    both = pd.concat(rows, ignore_index=True)
    together = pd.DataFrame(kat.moid(*(np.array(x) for x in zip(SWIFT_TUTTLE, HALLEY))))
    pd.testing.assert_frame_equal(both, together)


def test_a_table_through_csv_gives_the_same_results(tmp_path):
    rng = np.random.default_rng(3)
    n = 200
    orbits = pd.DataFrame({"e": rng.uniform(0.1, 0.99, n), "q": rng.uniform(0.1, 1.0, n),
                           "peri": rng.uniform(0, 360, n), "node": rng.uniform(0, 360, n),
                           "incl": rng.uniform(0, 180, n)})
    orbits.to_csv(tmp_path / "orbits.csv", index=False, float_format="%.17g")
    back = pd.read_csv(tmp_path / "orbits.csv")
    pd.testing.assert_frame_equal(back, orbits)
    # Series in, the same numbers as arrays in.
    from_series = pd.DataFrame(kat.radiants_at_node_crossing(back["e"], back["q"], back["peri"], back["node"],
                                                             back["incl"]))
    from_arrays = pd.DataFrame(kat.radiants_at_node_crossing(*(orbits[k].to_numpy() for k in orbits)))
    pd.testing.assert_frame_equal(from_series, from_arrays)


def test_a_result_file_through_a_dataframe_and_back(tmp_path, run_kat):
    # The program's LB result as a table, written back from the DataFrame and
    # read again: the same columns, the same values.
    table = pd.DataFrame(kat.read_lb(run_kat(example_copy("perihelion.txt", tmp_path), ".lb")))
    kat.write_lb(tmp_path / "again.txt", table)
    again = pd.DataFrame(kat.read_lb(tmp_path / "again.txt"))
    for column in ("peri", "node", "incl", "e", "q"):
        np.testing.assert_array_equal(again[column], table[column], err_msg=column)
    assert list(again["id"]) == list(table["id"])
