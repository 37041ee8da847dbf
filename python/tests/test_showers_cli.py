"""`kat --showers` against the module's nearest_showers: for every orbit line
of forward, inverse and LB result files, the showers the program names in
NAME.shw are those of nearest_showers (each shower once, by its nearest
solution), in the same order, with the same D as printed; and the errors of
the association (a list missing or damaged, a field that is not a number,
elements of 1950.0) are reported with a non-zero exit status."""
import os
import shutil
import subprocess

import numpy as np
import pytest

import kat
from conftest import example_copy, fixed

LIST = kat.SHOWER_LIST_PATH

# The columns of the elements (e, q, omega, node, i: first column, width) on a
# forward or inverse line, and the points that mark an orbit line; an LB
# result line has them 12 columns to the left.
ELEMENTS = ((49, 6), (55, 6), (61, 6), (67, 6), (73, 6))
POINTS = (51, 57, 65, 71, 77)


def orbit_lines(path):
    """{line number: (e, q, peri, node, incl)} of the orbit lines of a result
    file, read by the columns of the layouts."""
    out, shift = {}, 0
    with open(path, "rb") as f:
        for n, raw in enumerate(f.read().split(b"\r\n")[:-1], 1):
            line = raw.ljust(78)  # bytes: a kanji takes two columns
            if line.startswith((b"LB ", b"lb ")):
                shift = 12
            elif line.startswith((b"TKA", b"tka")):
                shift = 0
            elif all(line[p - 1 - shift] == ord(".") for p in POINTS):
                out[n] = tuple(float(line[c - 1 - shift:c - 1 - shift + w]) for c, w in ELEMENTS)
    return out


def shw_rows(path):
    """{line number: [(code, iau number, solution, D text)]} of a NAME.shw
    (an orbit without a shower: an empty list)."""
    rows = {}
    with open(path, "rb") as f:
        lines = f.read().split(b"\r\n")[:-1]  # bytes: a kanji takes two columns
    for line in lines[2:]:
        n, rank = int(line[0:6]), int(line[14:17])
        rows.setdefault(n, [])
        if rank == 0:
            assert line[19:22] == b"---", line
            continue
        assert rank == len(rows[n]) + 1, line
        rows[n].append((line[19:22].decode(), int(line[22:27]), int(line[27:30]), line[30:38].strip().decode()))
    lines = [x.decode("cp932", "replace") for x in lines]
    return lines[:2], rows


def expected(orbits, criterion, threshold):
    """The module's answer for the same orbits, in the program's form."""
    lines = sorted(orbits)
    e, q, peri, node, incl = (np.array([orbits[n][k] for n in lines]) for k in range(5))
    r = kat.nearest_showers(e, q, peri, node, incl, criterion=criterion, threshold=threshold, max_results=0)
    out = {n: [] for n in lines}
    for i, code, number, solution, d in zip(r["orbit"], r["code"], r["iau_number"], r["solution"], r["d"]):
        found = out[lines[i]]
        if all(number != f[1] for f in found):
            found.append((str(code), int(number), int(solution), str(fixed(d, 4))))
    return out


def associate(kat_binary, folder, names, *options):
    return subprocess.run([kat_binary, *options, *names], cwd=folder, stdin=subprocess.DEVNULL,
                          capture_output=True)


def shower_table(folder, name, lb=False):
    """A result table of orbits near solutions of the list (each solution's
    elements moved a little, so that D is not 0 and the nearest solution
    differs), as a forward result table or an LB result table."""
    rng = np.random.default_rng(7)
    lines = ["LB"] if lb else []
    picked = 0
    with open(LIST, encoding="utf-8") as f:
        for k, row in enumerate(f):
            fields = row.split("|")
            q, e, peri, node, incl = (fields[i].strip().strip("()") for i in (14, 15, 16, 17, 18))
            if k % 9 or not all((q, e, peri, node, incl)) or float(e) > 1.5:
                continue
            q, e = float(q) + rng.normal(0, 0.01), float(e) + rng.normal(0, 0.01)
            peri, node, incl = (float(x) + rng.normal(0, 1.0) for x in (peri, node, incl))
            elements = f"   -{e:6.3f}{max(q, 0.001):6.3f}{peri % 360:6.1f}{node % 360:6.1f}{min(abs(incl), 179):6.1f}"
            if lb:
                lines.append(f"S{picked:05d}  180.00 229.1  48.1 44.8 {elements}   0.0   0.0")
            else:
                lines.append(f"S{picked:05d} 20000101 000000 229.1  48.1  .3 44.8 {elements}")
            picked += 1
    path = os.path.join(str(folder), name)
    with open(path, "wb") as f:
        f.write("".join(line + "\r\n" for line in lines).encode("cp932"))
    return path


@pytest.mark.parametrize("criterion,threshold,option", [
    ("sh", 0.2, "--showers"),
    ("sh", 0.1, "--showers=sh:0.1"),
    ("d", 0.105, "--showers=D:.105"),
    ("h", 0.25, "--showers=h:0.25"),
])
def test_association_is_nearest_showers(kat_binary, run_kat, generate, tmp_path, criterion, threshold, option):
    results = [
        run_kat(example_copy("forward.txt", tmp_path), ".kat"),
        run_kat(example_copy("inverse.txt", tmp_path), ".tka"),
        run_kat(example_copy("perihelion.txt", tmp_path), ".lb"),
        run_kat(generate("forward", 400, 3, tmp_path), ".kat"),
        run_kat(generate("lb", 400, 5, tmp_path), ".lb"),
        shower_table(tmp_path, "near.kat"),
        shower_table(tmp_path, "near_lb.lb", lb=True),
    ]
    r = associate(kat_binary, tmp_path, [os.path.basename(p) for p in results], option)
    assert r.returncode == 0, r.stderr.decode("cp932", "replace")
    matched = 0
    for path in results:
        orbits = orbit_lines(path)
        assert orbits, path
        head, rows = shw_rows(os.path.splitext(path)[0] + ".shw")
        label = {"sh": "D_SH", "d": "D_D", "h": "D_H"}[criterion]
        assert head[0] == f"SHOWERS {label}<={threshold:5.3f} LIST iau_mdc_showers.psv"
        assert head[1].split()[6] == label
        assert rows == expected(orbits, criterion, threshold), path
        matched += sum(1 for found in rows.values() if found)
    # The tables near the list's solutions make the comparison one of names
    # and distances, not of empty answers.
    assert matched > 100


def test_ranks_are_each_shower_once_nearest_first(kat_binary, tmp_path):
    shower_table(tmp_path, "near.kat")
    r = associate(kat_binary, tmp_path, ["near.kat"], "--showers=sh:0.3")
    assert r.returncode == 0
    _, rows = shw_rows(tmp_path / "near.shw")
    several = [found for found in rows.values() if len(found) > 1]
    assert several
    for found in several:
        d = [float(x[3]) for x in found]
        assert d == sorted(d)
        assert len({x[1] for x in found}) == len(found)


def test_a_named_list_and_the_list_beside_the_program(kat_binary, tmp_path):
    example_copy("forward.txt", tmp_path)
    subprocess.run([kat_binary, "forward.txt"], cwd=tmp_path, stdin=subprocess.DEVNULL, capture_output=True)
    # A list of its own: the Quadrantids' solutions only.
    with open(LIST, encoding="utf-8") as f:
        qua = [row for row in f if row.split("|")[3] == "QUA"]
    (tmp_path / "qua.psv").write_text("".join(qua), encoding="utf-8")
    r = associate(kat_binary, tmp_path, ["forward.kat"], "--showers", "--shower-list", "qua.psv")
    assert r.returncode == 0, r.stderr
    head, rows = shw_rows(tmp_path / "forward.shw")
    assert head[0].endswith(" LIST qua.psv")
    assert {x[0] for found in rows.values() for x in found} == {"QUA"}
    # A copy of the program without share/kat beside it finds no list, says
    # where it looked, and fails.
    lone = tmp_path / "bin"
    lone.mkdir()
    shutil.copy(kat_binary, lone / "kat")
    r = associate(str(lone / "kat"), tmp_path, ["forward.kat"], "--showers")
    assert r.returncode == 1
    assert str(lone / "share" / "kat" / "iau_mdc_showers.psv").encode() in r.stderr
    # Installed as bin/kat with share/kat/iau_mdc_showers.psv beside bin/.
    (tmp_path / "share" / "kat").mkdir(parents=True)
    shutil.copy(LIST, tmp_path / "share" / "kat" / "iau_mdc_showers.psv")
    r = associate(str(lone / "kat"), tmp_path, ["forward.kat"], "--showers")
    assert r.returncode == 0, r.stderr


@pytest.mark.parametrize("lines,message", [
    # A field of the elements that is not a number: its line and columns.
    (["X      19830103 172135 229.1  48.1  .3 44.8 6.58 0.8x1 0.978 171.2 283.0  76.5"],
     "49-54".encode()),
    # Elements of 1950.0 (the header's mark): not compared with the J2000 list.
    (["  ID     DATE     UT   Co.Rad(1950) SD  VG    a    e     q     w    N     i",
      "X      19830103 172135 229.1  48.1  .3 44.8 6.58 0.851 0.978 171.2 283.0  76.5"], b"1950.0"),
    # An orbit the D-criteria cannot take.
    (["X      19830103 172135 229.1  48.1  .3 44.8 6.58-0.851 0.978 171.2 283.0  76.5"], b"q"),
])
def test_lines_that_cannot_be_compared(kat_binary, tmp_path, lines, message):
    (tmp_path / "bad.kat").write_bytes("".join(x + "\r\n" for x in lines).encode())
    r = associate(kat_binary, tmp_path, ["bad.kat"], "--showers", "--console-encoding=utf-8", "--lang=ja")
    assert r.returncode == 1
    assert b"bad.kat" in r.stderr and message in r.stderr
    _, rows = shw_rows(tmp_path / "bad.shw")
    assert rows == {}


@pytest.mark.parametrize("args,status,message", [
    (["--showers=x", "a.kat"], 2, b"--showers takes"),
    (["--showers=sh:-1", "a.kat"], 2, b"--showers takes"),
    (["--showers"], 2, b"needs the result files"),
    (["--shower-list=l.psv", "a.kat"], 2, b"--shower-list is for --showers"),
])
def test_usage_errors(kat_binary, tmp_path, args, status, message):
    r = associate(kat_binary, tmp_path, [], *args)
    assert r.returncode == status
    assert message in r.stderr


def test_a_damaged_list_is_refused(kat_binary, tmp_path):
    example_copy("forward.txt", tmp_path)
    subprocess.run([kat_binary, "forward.txt"], cwd=tmp_path, stdin=subprocess.DEVNULL, capture_output=True)
    with open(LIST, encoding="utf-8") as f:
        rows = f.readlines()[:3]
    rows[1] = rows[1].replace("|306.7|", "|3o6.7|")
    (tmp_path / "bad.psv").write_text("".join(rows), encoding="utf-8")
    r = associate(kat_binary, tmp_path, ["forward.kat"], "--showers", "--shower-list=bad.psv",
                  "--console-encoding=utf-8", "--lang=ja")
    assert r.returncode == 1
    assert "bad.psv 2 行目のフィールド 9".encode() in r.stderr
    assert not (tmp_path / "forward.shw").exists()
