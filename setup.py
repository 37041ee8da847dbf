"""The build of the Python module for pip: CMake builds the extension
(python/CMakeLists.txt, target kat_python) exactly as the project's own build
does, and the files it puts in <build>/python (the extension, kat_trails.py,
kat_data/) are copied into the wheel. Needs cmake, g++, liberfa-dev,
libboost-dev, pybind11-dev and python3-dev (scripts/setup.sh build python)."""
import os
import re
import shutil
import subprocess
import sys

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

ROOT = os.path.dirname(os.path.abspath(__file__))


def version():
    """The project's version, from the project() line of CMakeLists.txt."""
    with open(os.path.join(ROOT, "CMakeLists.txt"), encoding="utf-8") as f:
        return re.search(r"project\(kat VERSION ([0-9.]+)", f.read()).group(1)


class CMakeBuild(build_ext):
    def build_extension(self, ext):
        build = os.path.abspath(os.path.join(self.build_temp, "cmake"))
        jobs = os.environ.get("KAT_BUILD_JOBS", "3")
        subprocess.run(["cmake", "-S", ROOT, "-B", build, "-DKAT_PYTHON=ON", "-DKAT_TESTS=OFF",
                        f"-DPython3_EXECUTABLE={sys.executable}"], check=True)
        subprocess.run(["cmake", "--build", build, "--target", "kat_python", "-j", jobs], check=True)
        built = os.path.join(build, "python")
        target = os.path.dirname(os.path.abspath(self.get_ext_fullpath(ext.name)))
        os.makedirs(target, exist_ok=True)
        shutil.copy2(os.path.join(built, os.path.basename(self.get_ext_filename(ext.name))),
                     self.get_ext_fullpath(ext.name))
        shutil.copy2(os.path.join(built, "kat_trails.py"), target)
        shutil.copytree(os.path.join(built, "kat_data"), os.path.join(target, "kat_data"), dirs_exist_ok=True)


# No packages of its own (the folders of the tree are C++ layers): the
# extension, and beside it kat_trails.py and kat_data/ from the build.
# setuptools' own files (the CMake build included) go to KAT_PIP_BUILD, by
# default build/pip, beside the project's build/ (ignored by git) instead of
# the tree's top.
BUILD_BASE = os.environ.get("KAT_PIP_BUILD", os.path.join("build", "pip"))
os.makedirs(BUILD_BASE, exist_ok=True)
setup(version=version(), packages=[], py_modules=[], ext_modules=[Extension("kat", sources=[])],
      cmdclass={"build_ext": CMakeBuild},
      options={"build": {"build_base": BUILD_BASE}, "egg_info": {"egg_base": BUILD_BASE}})
