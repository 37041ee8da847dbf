# The installable package: `cmake --install BUILD [--prefix DIR]` installs
#   lib/libkat_core.a                 the computational library (kat::core)
#   include/kat/*.hpp                 its public headers
#   bin/kat                           the program
#   share/kat/iau_mdc_showers.psv     the IAU MDC shower list (kat --showers
#                                     finds it from bin/kat as ../share/kat;
#                                     KAT_SHOWER_LIST names it for consumers)
#   lib/cmake/kat/kat-config.cmake    for find_package(kat CONFIG), with
#   lib/cmake/kat/kat-config-version.cmake and kat-targets.cmake
# The formats and console layers are the program's own and are not installed
# (their headers are not part of the public API).
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

# kat::core in this build too (for a project that adds kat as a subdirectory).
add_library(kat::core ALIAS kat_core)
set_target_properties(kat_core PROPERTIES EXPORT_NAME core)
target_include_directories(kat_core PUBLIC $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
# The public headers need C++17 (std::optional); the library is built as C++20.
target_compile_features(kat_core PUBLIC cxx_std_17)

install(TARGETS kat_core EXPORT kat-targets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/include/kat DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}
  FILES_MATCHING PATTERN "*.hpp")
install(TARGETS kat RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The shower list, in the build tree beside build/kat as share/kat (where the
# program looks first after ../share/kat), and installed in share/kat.
set(KAT_SHOWER_LIST_FILE ${CMAKE_SOURCE_DIR}/data/iau_mdc_showers.psv)
configure_file(${KAT_SHOWER_LIST_FILE} ${CMAKE_BINARY_DIR}/share/kat/iau_mdc_showers.psv COPYONLY)
install(FILES ${KAT_SHOWER_LIST_FILE} DESTINATION ${CMAKE_INSTALL_DATADIR}/kat)

set(KAT_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/kat)
install(EXPORT kat-targets NAMESPACE kat:: DESTINATION ${KAT_CMAKE_DIR} FILE kat-targets.cmake)
configure_package_config_file(${CMAKE_SOURCE_DIR}/cmake/kat-config.cmake.in
  ${CMAKE_BINARY_DIR}/kat-config.cmake INSTALL_DESTINATION ${KAT_CMAKE_DIR}
  PATH_VARS CMAKE_INSTALL_DATADIR)
write_basic_package_version_file(${CMAKE_BINARY_DIR}/kat-config-version.cmake
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_BINARY_DIR}/kat-config.cmake ${CMAKE_BINARY_DIR}/kat-config-version.cmake
  DESTINATION ${KAT_CMAKE_DIR})
