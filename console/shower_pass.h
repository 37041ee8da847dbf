// shower_pass: the association of the orbits of result files with the
// showers of the IAU Meteor Data Center's list (`kat --showers`): for each
// orbit line of a forward (.kat), inverse (.tka) or LB (.lb) result file,
// the showers whose solutions lie within a D-criterion threshold, nearest
// first, into NAME.shw (formats/shower_records.h gives its columns). The
// result files themselves are read, never changed.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "console.h"
#include "files.h"
#include "kat.h"
#include "kat/similarity.hpp"

namespace kat {

// The file name of the shipped list, installed in share/kat.
inline constexpr std::string_view kShowerListName = "iau_mdc_showers.psv";

// What `--showers` asks for.
struct ShowerOptions {
    DCriterion criterion = DCriterion::SouthworthHawkins;
    double threshold = 0.2;  // largest D accepted (Southworth & Hawkins' 0.2 for D_SH)
    std::string list;        // the list's file; empty: the one installed with the program
    unsigned jobs = 1;       // threads sharing the comparisons (--jobs); the same results for any number
};

/* shower_options_named: the value of --showers: a criterion "sh", "d" or "h"
   (any case), optionally followed by ":" and a threshold (a number >= 0 with
   or without a point: "sh:0.15", "h:.25"); an empty value is D_SH at 0.2.
   Nothing for any other value. */
std::optional<ShowerOptions> shower_options_named(std::string_view value);

/* installed_shower_list: the list installed with the program (share/kat
   beside its folder, program_files.h): the first candidate that can be
   opened; empty when none can (the candidates tried are in `tried`). */
std::string installed_shower_list(FileSystem& files, std::vector<std::string>& tried);

/* run_shower_association: the association of every orbit of the named result
   files. Returned: Ok when every orbit line could be compared; Failed when
   the list or a file could not be read or written, or a line could not be
   used (each named on the error stream with its file, line and columns). */
RunStatus run_shower_association(Console& console, FileSystem& files, std::span<const std::string> names,
                                 const ShowerOptions& options);

}  // namespace kat
