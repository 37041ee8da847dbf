"""The file layouts: tables written by the module read back the same, and
the console program takes them (its results equal the module's)."""
import os
import re
import subprocess
import sys

import numpy as np
import pytest

import kat
from conftest import assert_printed, example_copy


def test_forward_round_trip_and_pass(tmp_path, run_kat):
    """read_forward -> write_forward -> read_forward keeps every value; the
    program reduces the written file to the module's orbits."""
    d = kat.read_forward(example_copy("forward.txt", tmp_path))
    path = tmp_path / "written.txt"
    kat.write_forward(path, d)
    back = kat.read_forward(path)
    for k in ("id", "sd", "kind", "year", "month", "day", "hour", "minute", "second", "ra", "dec", "v",
              "equinox", "lon", "lat", "height"):
        np.testing.assert_array_equal(back[k], d[k], err_msg=k)
    raw = path.read_bytes()
    assert raw.endswith(b"\r\n") and b"\n" not in raw.replace(b"\r\n", b"")
    res = kat.read_forward(run_kat(str(path), ".kat"))
    r = kat.orbit_from_radiant(year=d["year"][:2], month=1, day=3, hour=17, minute=21, second=35, ra=d["ra"][:2],
                               dec=d["dec"][:2], v=d["v"][:2], kind="apparent", lon=139.7, lat=36.8, height=100)
    assert_printed(r["q"], res["q"][:2], 3, "q")
    assert_printed(r["ra_g"], res["ra"][:2], 2, "ra")


def test_forward_results_written_and_read(tmp_path):
    """Module results written as a .kat table read back at their printed
    digits, with a parabola's '   -' as infinity and the day fraction of an
    instant that is not a whole second."""
    t = np.array(["2001-11-18T18:00:00", "2001-11-18T18:00:00.5"], dtype="datetime64[us]")
    r = kat.orbit_from_radiant(t, 153.6, 21.9, [71.0, 71.0])
    r["a"][1] = np.inf
    table = {"time": t, "ra": r["ra_g"], "dec": r["dec_g"], "v": r["vg"], "id": ["L1", "しし座"],
             **{k: r[k] for k in ("a", "e", "q", "peri", "node", "incl")}}
    kat.write_forward(tmp_path / "r.kat", table)
    back = kat.read_forward(tmp_path / "r.kat")
    assert list(back["id"]) == ["L1", "しし座"]
    assert back["hour"][0] == 18 and back["minute"][0] == 0
    assert abs(back["hour"][1] - (18 + 0.5 / 3600)) < 0.0864 / 3600
    assert np.isinf(back["a"][1])
    for k, d in (("e", 3), ("q", 3), ("peri", 1), ("node", 1), ("incl", 1)):
        assert_printed(r[k], back[k], d, k)


def test_inverse_table_written_is_predicted_by_the_pass(tmp_path, run_kat):
    """A TKA table written from orbits (solar longitude, date, year-only and
    undated lines) is predicted by the program as by the module."""
    table = {"id": ["sl", "date", "year", "none"], "e": 0.96322576, "q": 0.95951616, "peri": 152.98217,
             "node": 139.38119, "incl": 113.45382, "sl": [140.0, np.nan, np.nan, np.nan],
             "year": [np.nan, 2024, 2024, np.nan], "month": [np.nan, 8, np.nan, np.nan],
             "day": [np.nan, 12, np.nan, np.nan], "hour": [np.nan, 21, np.nan, np.nan]}
    path = tmp_path / "swift_tuttle.txt"
    kat.write_inverse(path, table)
    d = kat.read_inverse(path)
    assert list(d["id"]) == table["id"]
    res = kat.read_inverse(run_kat(str(path), ".tka"))
    assert len(res["line"]) == 1 + 1 + 2 + 2
    one = kat.radiant_at_solar_longitude(0.96322576, 0.95951616, 152.98217, 139.38119, 113.45382,
                                         sl=[140.0, float(kat.solar_longitude("2024-08-12T21:00"))])
    nc = kat.radiants_at_node_crossing(0.96322576, 0.95951616, 152.98217, 139.38119, 113.45382)
    ra = np.concatenate([one["ra"], [nc["after_ra"][0], nc["before_ra"][0]] * 2])
    assert_printed(ra, res["ra"], 1, "ra")


def test_lb_table_written_is_read_by_the_pass(tmp_path, run_kat):
    table = {"id": ["P1", "P2"], "year": [1983, 1983], "month": [1, 1], "day": [3, 3], "hour": [17, 23],
             "minute": [21, 59], "peri": [171.2, 10.0], "node": [283.0, 20.0], "incl": [76.5, 160.0],
             "e": [0.851, 0.5], "q": [0.978, 0.3]}
    path = tmp_path / "orbits.txt"
    kat.write_lb(path, table)
    res = kat.read_lb(run_kat(str(path), ".lb"))
    p = kat.perihelion_direction(table["peri"], table["node"], table["incl"])
    assert_printed(p["lambda"], res["lambda"], 1, "lambda")
    assert_printed(p["beta"], res["beta"], 1, "beta")
    assert list(res["day"]) == [3, 4]  # 23:59 rounds to .00 of the next day


@pytest.mark.parametrize("table, message", [
    ({"ra": [1.0], "dec": [2.0], "v": [30.0]}, "needs its date"),
    ({"ra": [1.0, 2.0], "dec": [2.0, 3.0, 4.0], "v": 30.0, "year": 2000, "month": 1, "day": 1}, "column 'dec'"),
    ({"ra": [1.0], "dec": [2.0], "v": [300.0], "year": 2000, "month": 1, "day": 1}, "does not fit"),
    ({"ra": [1.0], "dec": [2.0], "v": [30.0], "year": 2000, "month": 1, "day": 1, "id": ["€uro"]}, "Shift-JIS"),
    ({"ra": [1.0], "dec": [2.0], "v": [30.0], "year": 2000, "month": 1, "day": 1, "id": ["ABCDEFGH"]}, "longer"),
    ({"ra": [1.0], "dec": [2.0], "v": [30.0], "year": 2000, "month": 1, "day": 1, "kind": ["seen"]}, "unknown kind"),
])
def test_bad_tables(tmp_path, table, message):
    with pytest.raises(ValueError, match=message):
        kat.write_forward(tmp_path / "bad.txt", table)


def test_bad_files(tmp_path):
    bad = tmp_path / "bad.txt"
    bad.write_bytes(b"  ID     DATE     UT   Co.Rad(2000) SD  VG\r\nNQAP01 19831303 172135 229.1  48.1  .3 44.8\r\n")
    with pytest.raises(ValueError, match=r"bad.txt:2: columns 12-13 \"13\""):
        kat.read_forward(bad)
    bad.write_bytes(b"ENH= 1 2 3\r\nNQAP01 1983O103 172135 229.1  48.1  .3 44.8\r\n")
    with pytest.raises(ValueError, match=r"bad.txt:2: columns .* is not a number"):
        kat.read_forward(bad)
    with pytest.raises(ValueError, match="not an inverse"):
        kat.read_inverse(bad)
    with pytest.raises(ValueError, match="cannot open"):
        kat.read_lb(tmp_path / "missing.txt")


def data_records(path, d):
    """The raw records of the data lines that read_* found."""
    with open(path, "rb") as f:
        records = f.read().split(b"\r\n")
    return [records[n - 1] for n in d["line"]]


def test_lb_results_written_back_byte_for_byte(tmp_path, generate, run_kat):
    """A .lb read and written again has the same data lines, byte for byte
    (dates with the fraction of the day, the next day's .00, solar
    longitudes), but for the semi-major axis, which the program copies as
    the input had it and the module writes in the program's own form (0.76
    as .760): there the values agree. So does a declination copied as "-0.0"
    (a text of the input), which the layout writer writes as 0.0."""
    out = run_kat(generate("lb", 3000, 4, tmp_path), ".lb")
    d = kat.read_lb(out)
    kat.write_lb(tmp_path / "back.lb", d)
    back = kat.read_lb(tmp_path / "back.lb")
    mask = lambda r: (r[:32] + r[36:]).replace(b" -0.0", b"  0.0")  # columns 33-36 hold a
    assert [mask(r) for r in data_records(out, d)] == [mask(r) for r in data_records(tmp_path / "back.lb", back)]
    np.testing.assert_array_equal(back["a"], d["a"])


def test_tka_and_kat_results_written_back(tmp_path, generate, run_kat):
    """Result tables read and written again keep every value at its printed
    digits (and the program's result lines re-read as the same numbers)."""
    for mode, ext, read, write in (("forward", ".kat", kat.read_forward, kat.write_forward),
                                   ("inverse", ".tka", kat.read_inverse, kat.write_inverse)):
        out = run_kat(generate(mode, 2000, 6, tmp_path), ext)
        d = read(out)
        if mode == "forward":
            d = {k: v[np.isfinite(d["e"])] for k, v in d.items()}
        write(tmp_path / ("back" + ext), d)
        back = read(tmp_path / ("back" + ext))
        for k in d:
            if k == "line":
                continue
            if d[k].dtype.kind in "fM":
                np.testing.assert_array_equal(back[k], d[k], err_msg=f"{mode} {k}")
            else:
                assert list(back[k]) == list(d[k]), f"{mode} {k}"


def assert_same_tables(got, want, what):
    assert list(got) == list(want), what
    for k in want:
        if want[k].dtype.kind in "fM":
            np.testing.assert_array_equal(got[k], want[k], err_msg=f"{what} {k}")
        else:
            assert list(got[k]) == list(want[k]), f"{what} {k}"


@pytest.mark.parametrize("name, read", [("forward.txt", kat.read_forward), ("inverse.txt", kat.read_inverse),
                                        ("perihelion.txt", kat.read_lb)])
def test_line_ends_read_alike(tmp_path, name, read):
    """A table with LF or CR alone after each line reads as with CR LF, line
    numbers included (the reader of the file passes)."""
    crlf = example_copy(name, tmp_path)
    want = read(crlf)
    assert len(want["line"]) >= 3
    raw = open(crlf, "rb").read()
    assert raw.count(b"\r\n") == raw.count(b"\n") > 3
    for end in (b"\n", b"\r"):
        other = tmp_path / ("other_" + name)
        other.write_bytes(raw.replace(b"\r\n", end))
        assert_same_tables(read(other), want, repr(end))


def test_japanese_identifiers_round_trip(tmp_path):
    """Identifiers in kanji, kana and half-width katakana are written in
    Shift-JIS, in the columns their Shift-JIS bytes take, and read back as
    written; the same table saved as UTF-8 (as an editor may) reads the same,
    converted before its columns are read."""
    ids = ["しし座", "ﾃﾝﾍﾟﾙ", "流星3"]
    orbit = {"e": 0.906, "q": 0.976, "peri": 172.5, "node": 235.3, "incl": 162.5}
    date = {"year": 1998, "month": 11, "day": [17, 18, 19], "hour": 19}
    tables = (("k.txt", kat.write_forward, kat.read_forward, {"ra": 153.6, "dec": 21.9, "v": 71.0, **date}),
              ("t.txt", kat.write_inverse, kat.read_inverse, {**orbit, **date}),
              ("l.txt", kat.write_lb, kat.read_lb, {**orbit, **date}))
    for name, write, read, table in tables:
        path = tmp_path / name
        write(path, {"id": np.array(ids), **table})
        raw = path.read_bytes()
        records = raw.split(b"\r\n")
        for i in ids:
            sjis = i.encode("cp932")
            assert sum(r.startswith(sjis + b" ") for r in records) == 1, (name, i)
        d = read(path)
        assert list(d["id"]) == ids, name
        assert list(d["day"]) == [17, 18, 19], name
        utf8 = tmp_path / ("utf8_" + name)
        utf8.write_bytes(raw.decode("cp932").encode("utf-8"))
        assert_same_tables(read(utf8), d, f"{name} as UTF-8")


FAILING_WRITE = """
import resource, signal, sys
import numpy as np
import kat
signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
resource.setrlimit(resource.RLIMIT_FSIZE, (8192, 8192))
n = 400  # some 18 kB: beyond the limit
kat.write_forward(sys.argv[1], {"ra": np.full(n, 153.6), "dec": 21.9, "v": 71.0, "year": 2001, "month": 11,
                                "day": 18})
"""


@pytest.mark.parametrize("how", ["the name is a folder", "the file grows beyond the size limit",
                                 "the folder is read-only"])
def test_failed_write_raises_and_keeps_the_older_file(tmp_path, how):
    """A write that fails raises ValueError naming the file, and whatever the
    name held before is left as it was, with no temporary file beside it."""
    folder = tmp_path / "out"
    folder.mkdir()
    path = folder / "table.kat"
    older = {"ra": [1.0], "dec": [2.0], "v": [30.0], "year": 2000, "month": 1, "day": 1}
    if how == "the name is a folder":
        path.mkdir()
        (path / "inside.txt").write_bytes(b"kept")
        with pytest.raises(ValueError, match=re.escape(str(path))):
            kat.write_forward(path, older)
        assert path.is_dir() and (path / "inside.txt").read_bytes() == b"kept"
        assert sorted(p.name for p in folder.iterdir()) == ["table.kat"]
        return
    kat.write_forward(path, older)
    before = path.read_bytes()
    if how == "the file grows beyond the size limit":
        r = subprocess.run([sys.executable, "-c", FAILING_WRITE, str(path)], capture_output=True, text=True)
        assert r.returncode == 1 and "ValueError: cannot write " + str(path) in r.stderr, r.stderr
    else:
        if os.geteuid() == 0:
            pytest.skip("root writes into a read-only folder")
        folder.chmod(0o555)
        try:
            with pytest.raises(ValueError, match="cannot create " + re.escape(str(path))):
                kat.write_forward(path, {**older, "ra": [5.0]})
        finally:
            folder.chmod(0o755)
    assert path.read_bytes() == before
    assert sorted(p.name for p in folder.iterdir()) == ["table.kat"]


def test_ctrl_c_stays_with_python(tmp_path):
    """After the module has read and written files, SIGINT still raises
    KeyboardInterrupt: the module installs no signal handler of its own."""
    code = ("import os, signal, sys, time, kat\n"
            "d = kat.read_lb(sys.argv[1])\n"
            "kat.write_lb(sys.argv[1] + '.lb', d)\n"
            "try:\n"
            "    os.kill(os.getpid(), signal.SIGINT)\n"
            "    time.sleep(5)\n"
            "except KeyboardInterrupt:\n"
            "    print('KeyboardInterrupt')\n")
    r = subprocess.run([sys.executable, "-c", code, example_copy("perihelion.txt", tmp_path)], capture_output=True,
                       text=True)
    assert r.returncode == 0 and r.stdout == "KeyboardInterrupt\n", (r.returncode, r.stderr)


# One row of each writer's table, its identifier given.
_ONE_ROW = {
    kat.write_forward: lambda ident: {"id": [ident], "year": [1983], "month": [1], "day": [3], "hour": [17],
                                      "minute": [21], "second": [35], "ra": [229.1], "dec": [48.1], "v": [44.8]},
    kat.write_inverse: lambda ident: {"id": [ident], "e": [0.971], "q": [0.589], "peri": [98.9], "node": [45.4],
                                      "incl": [164.2], "year": [1989]},
    kat.write_lb: lambda ident: {"id": [ident], "year": [1983], "month": [1], "day": [3], "hour": [17],
                                 "peri": [171.2], "node": [283.0], "incl": [76.5], "e": [0.851], "q": [0.978]},
}


@pytest.mark.parametrize("write", list(_ONE_ROW), ids=lambda w: w.__name__)
@pytest.mark.parametrize("ident, message", [
    ("A\r\nB", r"control character \(0x0D\)"),
    ("A\nB", r"control character \(0x0A\)"),
    ("A\tB", r"control character \(0x09\)"),
    ("\x1b[2J", r"control character \(0x1B\)"),
    ("ENH=1", "keyword line"),
    ("DEBUG=", "keyword line"),
    ("DATE=1", "keyword line"),
    ("MODEL=", "keyword line"),
    ("TKA", "keyword line"),
    ("tka1", "keyword line"),
    ("LB", "keyword line"),
    ("TRAIL", "keyword line"),
])
def test_identifiers_that_would_corrupt_the_table_are_refused(tmp_path, write, ident, message):
    """An identifier that would split its record or make its line a keyword
    or mode line of the pass is refused, and the older file stays."""
    path = tmp_path / "t.txt"
    path.write_bytes(b"older\r\n")
    with pytest.raises(ValueError, match=message):
        write(path, _ONE_ROW[write](ident))
    assert path.read_bytes() == b"older\r\n"
    assert os.listdir(tmp_path) == ["t.txt"]


@pytest.mark.parametrize("write", list(_ONE_ROW), ids=lambda w: w.__name__)
@pytest.mark.parametrize("ident", ["enh=1", "L B", "TK", "# x", "ENH"])
def test_identifiers_like_keywords_but_not_them_are_written(tmp_path, write, ident):
    """Near misses of the keywords stay identifiers (the passes read their
    keywords in capitals, whole) and read back as written."""
    path = tmp_path / "t.txt"
    write(path, _ONE_ROW[write](ident))
    read = {kat.write_forward: kat.read_forward, kat.write_inverse: kat.read_inverse, kat.write_lb: kat.read_lb}
    assert list(read[write](path)["id"]) == [ident]


def test_replaced_table_keeps_the_mode_of_the_older_file(tmp_path):
    """As the program's outputs do: 0600 stays 0600 whatever the umask."""
    path = tmp_path / "t.txt"
    path.write_bytes(b"older\r\n")
    os.chmod(path, 0o600)
    old = os.umask(0o022)
    try:
        kat.write_lb(path, _ONE_ROW[kat.write_lb]("P1"))
    finally:
        os.umask(old)
    assert os.stat(path).st_mode & 0o7777 == 0o600


def test_temporary_file_of_a_dead_process_is_deleted_with_a_warning(tmp_path):
    """A temporary file of the path that no writer holds (its process was
    killed) is deleted by the next write, with a RuntimeWarning; one of
    another path, or one that is not such a name, stays."""
    for name in (".t.txt.Ab3dE9", ".u.txt.Ab3dE9", ".t.txt.Ab3dE"):
        (tmp_path / name).write_bytes(b"partial")
    with pytest.warns(RuntimeWarning, match=r"deleted .*\.t\.txt\.Ab3dE9, a temporary file left"):
        kat.write_lb(tmp_path / "t.txt", _ONE_ROW[kat.write_lb]("P1"))
    assert sorted(os.listdir(tmp_path)) == [".t.txt.Ab3dE", ".u.txt.Ab3dE9", "t.txt"]
