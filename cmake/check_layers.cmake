# check_layers.cmake: the layers' include rule, run as a test:
#   cmake -DKAT_SOURCE_DIR=<source> -P cmake/check_layers.cmake
# Each layer includes the headers of its own folder, of the layers below it
# and of the standard library (and the system's), nothing else:
#   core/     (pure computation): core/ and the public include/kat/
#   io/       (the operating system's files, Shift-JIS): io/ alone
#   formats/  (records as values and back): formats/, io/, include/kat/
#   modes/    (one data line of each mode): modes/, formats/, io/, include/kat/
#   console/  (dialogue, passes, messages): console/, modes/, formats/, io/,
#             include/kat/
#   app/      (the executable): console/ and what it shows
#   python/src/ (the Python module): its own, modes/, formats/, io/,
#             include/kat/
# Above the core only its public headers: a header of core/ included from any
# other layer is a fault. The public headers include/kat/*.hpp include only
# each other and standard headers (core's own headers are not installed).
# Every offending include is named with its file; the script fails when there
# is one.
cmake_minimum_required(VERSION 3.20)
if(NOT KAT_SOURCE_DIR)
  message(FATAL_ERROR "check_layers.cmake: give -DKAT_SOURCE_DIR=<source tree>")
endif()

file(GLOB public_files ${KAT_SOURCE_DIR}/include/kat/*.hpp)
if(NOT public_files)
  message(FATAL_ERROR "check_layers.cmake: no files found under ${KAT_SOURCE_DIR}/include/kat")
endif()

set(faults "")
set(checked 0)

# The include lines of `files`, one item each, "FILE|FORM|NAME": the file
# relative to the source tree, the form (< or ") and the header's name. Adds
# their number to checked.
function(includes_of files out)
  set(result "")
  foreach(file IN LISTS files)
    file(RELATIVE_PATH rel ${KAT_SOURCE_DIR} ${file})
    file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include")
    foreach(line IN LISTS lines)
      if(line MATCHES "^[ \t]*#[ \t]*include[ \t]*([<\"])([^>\"]+)[>\"]")
        list(APPEND result "${rel}|${CMAKE_MATCH_1}|${CMAKE_MATCH_2}")
      endif()
    endforeach()
  endforeach()
  list(LENGTH result n)
  math(EXPR total "${checked} + ${n}")
  set(checked ${total} PARENT_SCOPE)
  set(${out} "${result}" PARENT_SCOPE)
endfunction()

# rel, form and name of one item of includes_of.
macro(split_include item)
  string(REGEX MATCH "^([^|]*)\\|(.)\\|(.*)$" matched "${item}")
  set(rel "${CMAKE_MATCH_1}")
  set(form "${CMAKE_MATCH_2}")
  set(name "${CMAKE_MATCH_3}")
endmacro()

# check_layer(FOLDER HOMES folder... FORBIDDEN folder... WHY text): every
# include of FOLDER/*.h and FOLDER/*.cpp names no header of a FORBIDDEN
# folder, and a quoted one names a header of one of the HOMES folders. Adds
# to faults and checked, and sets n_FOLDER to the number of files.
function(check_layer folder)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "WHY" "HOMES;FORBIDDEN")
  file(GLOB files ${KAT_SOURCE_DIR}/${folder}/*.h ${KAT_SOURCE_DIR}/${folder}/*.cpp)
  if(NOT files)
    message(FATAL_ERROR "check_layers.cmake: no files found under ${KAT_SOURCE_DIR}/${folder}")
  endif()
  # "neither in core/ nor in include/", "not in io/"
  list(JOIN arg_HOMES "/ nor in " where)
  list(LENGTH arg_HOMES n_homes)
  if(n_homes GREATER 1)
    set(where "neither in ${where}/")
  else()
    set(where "not in ${where}/")
  endif()
  includes_of("${files}" incs)
  foreach(item IN LISTS incs)
    split_include("${item}")
    foreach(layer IN LISTS arg_FORBIDDEN)
      if(EXISTS ${KAT_SOURCE_DIR}/${layer}/${name})
        string(APPEND faults "  ${rel} includes ${name}, a header of ${layer}/ (${arg_WHY})\n")
      endif()
    endforeach()
    set(at_home FALSE)
    foreach(home IN LISTS arg_HOMES)
      if(EXISTS ${KAT_SOURCE_DIR}/${home}/${name})
        set(at_home TRUE)
      endif()
    endforeach()
    if(form STREQUAL "\"" AND NOT at_home)
      string(APPEND faults "  ${rel} includes \"${name}\", which is ${where}\n")
    endif()
  endforeach()
  list(LENGTH files n)
  string(MAKE_C_IDENTIFIER "${folder}" id)
  set(n_${id} ${n} PARENT_SCOPE)
  set(faults "${faults}" PARENT_SCOPE)
  set(checked ${checked} PARENT_SCOPE)
endfunction()

check_layer(core HOMES core include FORBIDDEN io formats console app
  WHY "core must not use the other layers")
check_layer(io HOMES io FORBIDDEN core formats modes console app
  WHY "io must not use the other layers")
check_layer(formats HOMES formats io include FORBIDDEN core modes console app
  WHY "formats uses the core through include/kat only, and no layer above it")
check_layer(modes HOMES modes formats io include FORBIDDEN core console app
  WHY "modes uses the core through include/kat only, and no layer above it")
check_layer(console HOMES console modes formats io include FORBIDDEN core app
  WHY "console uses the core through include/kat only, and not the program")
check_layer(app HOMES app console modes formats io include FORBIDDEN core
  WHY "the program uses the core through include/kat only")
check_layer(python/src HOMES python/src modes formats io include FORBIDDEN core console app
  WHY "the Python module uses the core through include/kat only")

includes_of("${public_files}" incs)
foreach(item IN LISTS incs)
  split_include("${item}")
  if(form STREQUAL "\"" AND NOT (name MATCHES "^kat/[^/]+\\.hpp$" AND EXISTS ${KAT_SOURCE_DIR}/include/${name}))
    string(APPEND faults "  ${rel} includes \"${name}\": a public header includes only kat/*.hpp and standard headers\n")
  endif()
  foreach(layer core io formats modes console)
    if(form STREQUAL "<" AND EXISTS ${KAT_SOURCE_DIR}/${layer}/${name})
      string(APPEND faults "  ${rel} includes <${name}>, a header of ${layer}/\n")
    endif()
  endforeach()
endforeach()

if(faults)
  message(FATAL_ERROR "Includes across the layers:\n${faults}")
endif()
list(LENGTH public_files n_public)
message(STATUS "check_layers: ${checked} includes of ${n_core} core, ${n_io} io, ${n_formats} formats, ${n_modes} modes, ${n_console} console, ${n_app} app and ${n_python_src} Python files and ${n_public} public headers, all within their layers")
