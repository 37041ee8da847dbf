# ERFA, the IAU's Standards of Fundamental Astronomy routines in their free
# edition: the modern model of the core (time scales with leap seconds,
# precession-nutation IAU 2006/2000A, the Earth's rotation, the site on WGS84,
# the Earth's heliocentric and barycentric motion) calls them instead of
# carrying a second copy of those series.
#
# The target kat_erfa is compiled here on every platform from the release
# shipped in third_party/erfa (erfa_2.0.0.orig.tar.gz, the tarball of
# Debian's source package erfa 2.0.0-1, the version of liberfa-dev in Debian
# 12), unpacked into the build tree, with the project's flags and with
# core/erfa_math.h forced in front of every source file: ERFA's sin, cos,
# tan, atan and atan2 are then the core's correctly rounded functions
# (core/portable_math.cpp), so the modern model gives the same bits on Linux,
# on Windows, in the Python module and in any program that links the installed
# library. It is linked statically into whatever links kat_core.
set(KAT_ERFA_TARBALL ${CMAKE_SOURCE_DIR}/third_party/erfa/erfa_2.0.0.orig.tar.gz)
set(KAT_ERFA_TARBALL_SHA256 e40f5175604c50c46fded7f9f76565dd5879a7f4ee27fa4484c2af217b7dfeb4)

enable_language(C)
if(KAT_FUZZ AND NOT CMAKE_C_COMPILER_ID MATCHES "Clang")
  message(FATAL_ERROR "KAT_FUZZ needs clang for ERFA's C too (CC=clang), not ${CMAKE_C_COMPILER_ID}")
endif()
file(SHA256 ${KAT_ERFA_TARBALL} kat_erfa_sha)
if(NOT kat_erfa_sha STREQUAL KAT_ERFA_TARBALL_SHA256)
  message(FATAL_ERROR "${KAT_ERFA_TARBALL} is not the ERFA 2.0.0 release (SHA-256 ${kat_erfa_sha})")
endif()
set(kat_erfa_dir ${CMAKE_BINARY_DIR}/third_party/erfa-2.0.0)
if(NOT EXISTS ${kat_erfa_dir}/src/erfa.h)
  file(ARCHIVE_EXTRACT INPUT ${KAT_ERFA_TARBALL} DESTINATION ${CMAKE_BINARY_DIR}/third_party)
endif()
file(GLOB kat_erfa_sources ${kat_erfa_dir}/src/*.c)
# The release's own test program is not part of the library.
list(FILTER kat_erfa_sources EXCLUDE REGEX "/t_erfa_c\\.c$")
add_library(kat_erfa STATIC ${kat_erfa_sources})
# ERFA's C is not the project's: its warnings are not errors here. Its
# -ffp-contract=off is the project's (add_compile_options covers C too):
# no fused multiply-add.
target_compile_options(kat_erfa PRIVATE -w -include ${CMAKE_SOURCE_DIR}/core/erfa_math.h)
# The version macros that the release's configure script would write into
# config.h (AC_INIT and SOFA_VERSION of its configure.ac), for eraVersion
# and eraSofaVersion.
target_compile_definitions(kat_erfa PRIVATE PACKAGE_VERSION="2.0.0" PACKAGE_VERSION_MAJOR=2
  PACKAGE_VERSION_MINOR=0 PACKAGE_VERSION_MICRO=0 SOFA_VERSION="20210512")
set_target_properties(kat_erfa PROPERTIES POSITION_INDEPENDENT_CODE ON C_STANDARD 99)
target_include_directories(kat_erfa SYSTEM PUBLIC $<BUILD_INTERFACE:${kat_erfa_dir}/src>)
set(KAT_ERFA_INSTALL_LINK kat_erfa)
install(TARGETS kat_erfa EXPORT kat-targets ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})
