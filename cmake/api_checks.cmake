# Checks of the public API and of the layers, as part of the build and of the
# test suite (included from the top-level CMakeLists.txt when tests are built).

# Each public header compiles alone, twice included (its include guard), with
# only include/ on the include path: one generated translation unit per
# header, compiled with the rest of the build.
file(GLOB KAT_PUBLIC_HEADERS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/include/kat/*.hpp)
set(KAT_HEADER_UNITS)
foreach(header ${KAT_PUBLIC_HEADERS})
  get_filename_component(name ${header} NAME_WE)
  set(unit ${CMAKE_BINARY_DIR}/public_headers/${name}_alone.cpp)
  file(CONFIGURE OUTPUT ${unit} CONTENT "// generated: kat/${name}.hpp alone\n#include \"kat/${name}.hpp\"\n#include \"kat/${name}.hpp\"\n")
  list(APPEND KAT_HEADER_UNITS ${unit})
endforeach()
add_library(kat_public_headers_alone OBJECT ${KAT_HEADER_UNITS})
target_include_directories(kat_public_headers_alone PRIVATE ${CMAKE_SOURCE_DIR}/include)

# Every layer includes only its own headers and those of the layers below it,
# and above the core only the public ones; the public headers include only
# standard headers and each other (cmake/check_layers.cmake).
add_test(NAME layering
  COMMAND ${CMAKE_COMMAND} -DKAT_SOURCE_DIR=${CMAKE_SOURCE_DIR} -P ${CMAKE_SOURCE_DIR}/cmake/check_layers.cmake)

# A project outside the tree builds against the installed package (a
# temporary prefix): tests/consumer, the README's example.
set(KAT_CONSUMER_FLAGS "")
set(KAT_CONSUMER_LINK_FLAGS "")
if(KAT_SANITIZE)
  # The installed library is instrumented: the consumer must be too.
  set(KAT_CONSUMER_FLAGS "-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer")
  set(KAT_CONSUMER_LINK_FLAGS "-fsanitize=address,undefined")
endif()
add_test(NAME consumer_of_the_installed_package
  COMMAND ${CMAKE_COMMAND}
    -DKAT_SOURCE_DIR=${CMAKE_SOURCE_DIR}
    -DKAT_BINARY_DIR=${CMAKE_BINARY_DIR}
    -DWORK_DIR=${CMAKE_BINARY_DIR}/consumer_test
    -DGENERATOR=${CMAKE_GENERATOR}
    -DCXX=${CMAKE_CXX_COMPILER}
    -DBUILD_TYPE=$<CONFIG>
    -DCXX_FLAGS=${KAT_CONSUMER_FLAGS}
    -DLINK_FLAGS=${KAT_CONSUMER_LINK_FLAGS}
    -P ${CMAKE_SOURCE_DIR}/cmake/consumer_test.cmake)
set_tests_properties(consumer_of_the_installed_package PROPERTIES TIMEOUT 300)
