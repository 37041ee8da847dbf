// trail_mode: one TRAIL data line (a parent comet's osculating orbit) to the
// Earth's encounters with the dust trails of its returns: the line's values
// read (formats/trail_records.h), the returns found, every trail followed to
// the target years, the result lines written.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "trail_records.h"

namespace kat {

/* TrailLines: what trail_line gives for one data line.

   Fields:    results  the result lines (78 columns), in order of the
                       returns and, within a return, of time; one line
                       "NO ENCOUNTER" when the study finds none
              problem  empty, or the message (Shift-JIS) for a line that
                       gets no result: a value outside its range, a keyword
                       missing, a computation that cannot be made */
struct TrailLines {
    std::vector<std::string> results;
    std::string problem;
    bool fewer_threads = false;  // a trail ran on fewer threads than `jobs` (TrailEncounters)
};

/* TrailWatch: what trail_line tells while it works, for a progress
   display (either may be empty): trails_begin(trails, per_trail) once the
   returns to follow are known, meteoroid_done as TrailSettings has it. */
struct TrailWatch {
    std::function<void(int trails, int per_trail)> trails_begin;
    std::function<void()> meteoroid_done;
};

/* trail_line: the encounters of one TRAIL data line.
   Given:     LINE  the data line, 78 columns (trail_columns)
              k     the study set by the keyword lines above it
              jobs  threads over which each trail's meteoroids are shared
                    (TrailSettings.jobs); the lines do not depend on it
              watch  told of the trails and meteoroids as they are
                     followed; the lines do not depend on it
   Returned:  TrailLines
   Notes:     1. The parent's returns: perihelion_passages of the orbit with
                 A1-A3 from k, under the planets and the Sun's relativistic
                 term (as the JPL solutions are fitted), from January 1 of
                 the first EJECT= year to January 1 after the last; every
                 passage whose calendar year (TDB) is within EJECT= is taken.
              2. Each trail: trail_encounters with DA0=, PARTICLES=,
                 MAXDIST= and the window from January 1 of the first YEARS=
                 year to January 1 after the last (TDB), meteoroids without
                 radiation pressure, the node sought between 0.9 and 1.1 AU.
              3. Throws layout::ConversionError for a field that is not a
                 number. */
TrailLines trail_line(std::string_view LINE, const TrailKeywords& k, int jobs, const TrailWatch& watch = {});

}  // namespace kat
