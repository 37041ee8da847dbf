"""`pip install .` builds the module and installs it with its data: installed
into a folder of its own and imported from elsewhere (neither the source
tree nor the build tree on the path), it finds its shower list beside itself
and computes; the source tree gets no file of the build."""
import os
import subprocess
import sys

from conftest import SOURCE_DIR

CHECK = r"""
import os, sys
import kat
site = sys.argv[1]
assert os.path.dirname(kat.__file__) == site, kat.__file__
assert kat.SHOWER_LIST_PATH == os.path.join(site, "kat_data", "iau_mdc_showers.psv"), kat.SHOWER_LIST_PATH
r = kat.nearest_showers(0.96714291, 0.57472031, 111.86507, 59.39624, 162.18779, threshold=0.25, max_results=0)
print(" ".join(sorted(set(r["code"]))))
print(callable(kat.trail_encounters))
"""


def test_pip_install_into_a_folder_and_import_from_elsewhere(tmp_path):
    site = tmp_path / "site"
    env = dict(os.environ, KAT_PIP_BUILD=str(tmp_path / "pip-build"), KAT_BUILD_JOBS="2",
               PIP_NO_INDEX="1", PIP_DISABLE_PIP_VERSION_CHECK="1")
    env.pop("PYTHONPATH", None)
    before = set(os.listdir(SOURCE_DIR))
    r = subprocess.run([sys.executable, "-m", "pip", "install", "--no-build-isolation", "--no-deps", "-q",
                        "--target", str(site), SOURCE_DIR], env=env, capture_output=True, text=True)
    assert r.returncode == 0, r.stdout + r.stderr
    assert set(os.listdir(SOURCE_DIR)) == before
    for name in ("kat_trails.py", os.path.join("kat_data", "iau_mdc_showers.psv")):
        assert (site / name).exists(), name
    elsewhere = tmp_path / "elsewhere"
    elsewhere.mkdir()
    env["PYTHONPATH"] = str(site)
    r = subprocess.run([sys.executable, "-c", CHECK, str(site)], cwd=elsewhere, env=env, capture_output=True,
                       text=True)
    assert r.returncode == 0, r.stderr
    # Halley's comet: the parent of the eta Aquariids and the Orionids.
    codes, trails = r.stdout.split("\n")[:2]
    assert {"ETA", "ORI"} <= set(codes.split()), codes
    assert trails == "True"
