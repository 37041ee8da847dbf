"""The closest-approach (MOID) radiants, the D-criteria and the nearest showers
of the module: published values, the console program's METHOD=MOID lines, the
broadcasting, the shipped list and a list given by path, the errors."""
import os
import subprocess
import sys

import numpy as np
import pytest

import kat
from conftest import SOURCE_DIR, assert_printed


def parent_elements(body):
    """e, q, peri, node, incl of a parent body of the shipped table
    data/parents.csv (osculating, ecliptic and equinox J2000.0, JPL Small-Body
    Database)."""
    with open(os.path.join(SOURCE_DIR, "data", "parents.csv"), encoding="utf-8") as f:
        for line in f:
            fields = line.rstrip("\n").split(",")
            if not line.startswith("#") and fields[0] == body:
                return tuple(float(x) for x in fields[1:6])
    raise LookupError(body + " not in data/parents.csv")


HALLEY = parent_elements("1P/Halley")
SWIFT_TUTTLE = parent_elements("109P/Swift-Tuttle")
# 3200 Phaethon, the elements of the solution whose Earth MOID the JPL
# Small-Body Database quotes (0.0196 AU; test_published_moids).
PHAETHON = (0.88990, 0.13998, 322.19, 265.22, 22.260)
ORBITS = np.array([HALLEY, SWIFT_TUTTLE, PHAETHON])


def columns(orbits):
    return [orbits[:, k] for k in range(5)]


def test_published_moids():
    # JPL Small-Body Database, Earth MOID: 109P 0.0009 AU, Phaethon 0.0196 AU;
    # the criterion is 0.002 AU.
    r = kat.moid(*columns(ORBITS[1:]))
    assert np.all(r["defect"] == 0)
    assert abs(r["moid"][0] - 0.0009) < 0.002
    assert abs(r["moid"][1] - 0.0196) < 0.002


def test_radiants_halley_two_showers_and_rows_per_orbit():
    r = kat.radiants_at_moid(*columns(ORBITS))
    # Halley two (eta Aquariids in May, Orionids in October), 109P one,
    # Phaethon one (Geminids, December).
    assert list(r["orbit"]) == [0, 0, 1, 2]
    assert np.all(np.diff(r["moid"][:2]) >= 0)  # nearest first within an orbit
    sl = r["sl"]
    assert abs(sl[0] - 45) < 10 or abs(sl[0] - 208) < 10
    assert sorted(np.round(sl[:2], -1)) == [50.0, 210.0]
    assert r["ascending"][0] != r["ascending"][1]
    assert abs(sl[3] - 262) < 5 and abs(r["vg"][3] - 34) < 2
    # Each orbit alone gives the same rows, bit for bit.
    for i, o in enumerate(ORBITS):
        one = kat.radiants_at_moid(*o)
        rows = r["orbit"] == i
        for key in ("moid", "ra", "dec", "vg", "sl", "ecl_lon", "ecl_lat", "ascending"):
            assert np.array_equal(one[key], r[key][rows]), key


def test_threshold_and_defects():
    assert kat.radiants_at_moid(*HALLEY, max_moid=0.1)["orbit"].tolist() == [0]
    assert kat.radiants_at_moid(*HALLEY, max_moid=0.01)["orbit"].size == 0
    bad = kat.moid([0.5, -0.1], [0.0, 1.0], 10, 20, 30)
    assert bad["defect"].tolist() == [1, 2]
    assert np.all(np.isnan(bad["moid"]))
    assert kat.radiants_at_moid([0.5, -0.1], [0.0, 1.0], 10, 20, 30)["orbit"].size == 0
    with pytest.raises(ValueError, match="peri"):
        kat.moid(0.5, 1.0, [10, np.nan], 20, 30)
    with pytest.raises(ValueError, match="max_moid"):
        kat.radiants_at_moid(*HALLEY, max_moid=0)


def test_the_console_programs_moid_lines(tmp_path, run_kat):
    """The module's radiants are the numbers METHOD=MOID prints."""
    lines = ["TKA", "METHOD=MOID"]
    for name, (e, q, w, node, i) in zip(("HALLEY", "SWIFT", "PHAETH"), ORBITS):
        lines.append(f"{name:<44}    {e:6.3f}{q:6.3f}{w:6.1f}{node:6.1f}{i:6.1f}")
    path = tmp_path / "orbits.txt"
    path.write_bytes(("\r\n".join(lines) + "\r\n").encode("ascii"))
    out = run_kat(str(path), ".tka")
    rows = [l for l in open(out, "rb").read().decode("cp932").split("\r\n") if len(l) == 78 and l[19] == "."]
    printed = np.array([[float(l[16:22]), float(l[22:28]), float(l[28:34]), float(l[34:38]), float(l[38:43])]
                        for l in rows])
    # The program reads the elements as printed above: the module gets the same.
    read = np.array([[float(f"{e:6.3f}"), float(f"{q:6.3f}"), float(f"{w:6.1f}"), float(f"{n:6.1f}"),
                      float(f"{i:6.1f}")] for e, q, w, n, i in ORBITS])
    r = kat.radiants_at_moid(*columns(read))
    assert printed.shape[0] == r["orbit"].size
    assert_printed(r["sl"], printed[:, 0], 2, "solar longitude")
    assert_printed(r["ra"], printed[:, 1], 1, "right ascension")
    assert_printed(r["dec"], printed[:, 2], 1, "declination")
    assert_printed(np.floor(1000 * r["moid"] + 0.5), printed[:, 3], 0, "SD")
    assert_printed(r["vg"], printed[:, 4], 1, "Vg")


def test_d_criteria_published_pair_and_broadcast():
    # 109P and the Perseids of Jopek et al. 2003 (IAU MDC PER solution 2),
    # computed by hand in tests/orbit_similarity_test.cpp.
    per = (0.951, 0.948, 150.3, 139.4, 112.7)
    d = kat.d_criteria(*SWIFT_TUTTLE, *per)
    assert d["d_sh"] == pytest.approx(0.0497337881, abs=1e-9)
    assert d["d_d"] == pytest.approx(0.0173960858, abs=1e-9)
    assert d["d_h"] == pytest.approx(0.0487573192, abs=1e-9)
    many = kat.d_criteria(*columns(ORBITS), *per)
    assert many["d_sh"].shape == (3,)
    assert many["d_sh"][1] == d["d_sh"]
    swapped = kat.d_criteria(*per, *columns(ORBITS))
    for k in ("d_sh", "d_d", "d_h"):
        assert np.allclose(swapped[k], many[k], rtol=0, atol=1e-12)


def test_nearest_showers_shipped_list_and_a_given_list(tmp_path):
    r = kat.nearest_showers(*columns(ORBITS), criterion="sh", threshold=0.25, max_results=1)
    assert r["orbit"].tolist() == [0, 1, 2]
    assert r["code"][0] in ("ETA", "ORI")
    assert r["code"][1] == "PER" and r["code"][2] == "GEM"
    assert np.all(r["d"] <= 0.25)
    assert os.path.exists(kat.SHOWER_LIST_PATH)
    # A list by path: the Perseid and Geminid lines of the shipped list only.
    shipped = open(kat.SHOWER_LIST_PATH, "rb").read().decode("utf-8").splitlines()
    keep = [shipped[i] for i in (r["list_row"][1], r["list_row"][2])]
    small = tmp_path / "two.psv"
    small.write_text("\n".join(keep) + "\n", encoding="utf-8")
    s = kat.nearest_showers(*columns(ORBITS), threshold=0.25, max_results=0, path=str(small))
    assert s["code"].tolist() == ["PER", "GEM"] and s["orbit"].tolist() == [1, 2]
    assert s["list_row"].tolist() == [0, 1]
    assert np.array_equal(s["d"], r["d"][1:])
    with pytest.raises(ValueError, match="criterion"):
        kat.nearest_showers(*HALLEY, criterion="x")
    with pytest.raises(ValueError, match="cannot read"):
        kat.nearest_showers(*HALLEY, path=str(tmp_path / "missing.psv"))


def random_orbits(n, seed):
    """e, q, peri, node, incl of n random orbits: q 0.05-5 AU, four in five
    closed (e 0-0.99), the rest open (e 1-3), every inclination."""
    rng = np.random.default_rng(seed)
    e = np.where(rng.uniform(size=n) < 0.8, rng.uniform(0, 0.99, n), rng.uniform(1, 3, n))
    return [e, rng.uniform(0.05, 5, n), rng.uniform(0, 360, n), rng.uniform(0, 360, n), rng.uniform(0, 180, n)]


@pytest.mark.parametrize("earth,epoch", [("mean", 2000.0), ("mean", 2024.5), ("osculating", 1990.0)])
def test_jobs_give_the_same_results(earth, epoch):
    orbits = random_orbits(400, 25)
    # Two elements that cannot be used keep their places among the others.
    orbits[1][7] = -1.0
    orbits[0][300] = -0.5
    one = kat.moid(*orbits, epoch, earth=earth, jobs=1)
    rad_one = kat.radiants_at_moid(*orbits, max_moid=0.5, epoch_year=epoch, earth=earth, jobs=1)
    assert one["defect"][7] == 1 and one["defect"][300] == 2
    assert rad_one["orbit"].size > 20
    for jobs in (2, np.int64(3), 8, None, 1000):
        many = kat.moid(*orbits, epoch, earth=earth, jobs=jobs)
        for key in ("moid", "defect"):
            assert np.array_equal(many[key], one[key], equal_nan=True), (jobs, key)
        rad = kat.radiants_at_moid(*orbits, max_moid=0.5, epoch_year=epoch, earth=earth, jobs=jobs)
        for key in rad_one:
            assert np.array_equal(rad[key], rad_one[key]), (jobs, key)


@pytest.mark.parametrize("jobs", [0, -2, 1.5, True, "2"])
def test_jobs_refused_unless_a_whole_number_from_one(jobs):
    with pytest.raises(ValueError, match="jobs"):
        kat.moid(*HALLEY, jobs=jobs)
    with pytest.raises(ValueError, match="jobs"):
        kat.radiants_at_moid(*HALLEY, jobs=jobs)


def test_shower_lists_read_by_other_threads_during_a_search(tmp_path):
    """A search goes on with its list while other threads read new lists (the
    table of lists grows under it)."""
    import threading

    shipped = open(kat.SHOWER_LIST_PATH, "rb").read()
    paths = []
    for k in range(30):
        p = tmp_path / f"list{k}.psv"
        p.write_bytes(shipped)
        paths.append(str(p))
    orbits = random_orbits(400, 26)
    want = kat.nearest_showers(*orbits, threshold=0.3, max_results=2, path=paths[0])
    got = []

    def search():
        for _ in range(6):
            got.append(kat.nearest_showers(*orbits, threshold=0.3, max_results=2, path=paths[0]))

    def read_lists(mine):
        for p in mine:
            kat.nearest_showers(*HALLEY, path=p)

    threads = [threading.Thread(target=search)]
    threads += [threading.Thread(target=read_lists, args=(paths[1 + k::3],)) for k in range(3)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    assert len(got) == 6
    for r in got:
        for key in want:
            assert np.array_equal(r[key], want[key]), key


FEWER_THREADS = """
import sys, warnings
import numpy as np
import kat
rng = np.random.default_rng(5)
orbits = (rng.uniform(0.1, 0.9, 64), rng.uniform(0.3, 1.5, 64), rng.uniform(0, 360, 64), rng.uniform(0, 360, 64),
          rng.uniform(0, 180, 64))
one = kat.moid(*orbits, jobs=1)["moid"]
with warnings.catch_warnings(record=True) as seen:
    warnings.simplefilter("always")
    many = kat.moid(*orbits, jobs=16)["moid"]
    rad = kat.radiants_at_moid(*orbits, max_moid=0.5, jobs=16)
told = [str(w.message) for w in seen if issubclass(w.category, RuntimeWarning)]
print(np.array_equal(one, many, equal_nan=True), len(told), told[0] if told else "")
"""


def test_threads_the_system_will_not_create(tmp_path):
    """jobs=16 where the user may start only a few more threads (a limit on
    processes, as a container's): the results of jobs=1, and a RuntimeWarning
    from each call instead of a RuntimeError."""
    if os.geteuid() != 0 or not os.path.exists("/usr/bin/setpriv"):
        pytest.skip("the limit is set for a user of its own, which needs root and setpriv")
    # A uid that nothing else runs as (made of this process's id), so the
    # limit on its tasks leaves exactly three threads beside the interpreter.
    uid = str(100000 + os.getpid())
    import kat as module
    env = {**os.environ, "PYTHONPATH": os.pathsep.join([os.path.dirname(os.path.abspath(module.__file__)),
                                                        os.environ.get("PYTHONPATH", "")]),
           "OPENBLAS_NUM_THREADS": "1", "OMP_NUM_THREADS": "1"}
    os.chmod(tmp_path, 0o777)
    r = subprocess.run(["bash", "-c", 'ulimit -u 4 && exec "$0" "$@"', "/usr/bin/setpriv", f"--reuid={uid}",
                        f"--regid={uid}", "--clear-groups", sys.executable, "-c", FEWER_THREADS],
                       capture_output=True, text=True, env=env, cwd=tmp_path, timeout=120)
    assert r.returncode == 0, r.stderr
    same, told, text = r.stdout.split(" ", 2)
    assert same == "True"
    assert told == "2", r.stdout
    assert "would not create the threads" in text
