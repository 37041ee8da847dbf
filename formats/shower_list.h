// shower_list: the IAU Meteor Data Center's list of meteor showers, one
// solution per line, fields separated by "|" (the format of data/README.md).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "kat/similarity.hpp"

namespace kat {

/* ShowerListEntry: one solution of the list. Angles in degrees, ecliptic and
   equinox J2000.0 for the elements, equator and equinox J2000.0 for the
   radiant; a blank numeric field is NaN (a blank whole number is 0), a
   value the list gives in parentheses (derived from the others) is taken as
   it stands, and "Inf." (the semi-major axis of a parabola) is infinity. */
struct ShowerListEntry {
    int running_number = 0;      // field 1 LP
    int iau_number = 0;          // field 2 IAUNo
    int solution = 0;            // field 3 AdNo, 0 = the first solution
    std::string code;            // field 4, three letters (PER, GEM, ...)
    std::string name;            // field 5
    std::string activity;        // field 6, "annual" or the year/month of the data
    int status = 0;              // field 7: 1 established, 0 working list, -2 pro tempore, ...
    double solar_longitude_deg;  // field 8 LoS
    double ra_deg, dec_deg;      // fields 9, 10: geocentric radiant
    double ra_drift, dec_drift;  // fields 11, 12: degrees per degree of solar longitude
    double vg_kms;               // field 13: geocentric velocity
    double a_au, q_au, e;        // fields 14-16
    double peri_deg, node_deg, incl_deg;  // fields 17-19
    int meteors = 0;             // field 20 N
    std::string parent;          // field 23, the parent body where known
};

// A field of the list that is not what its column must hold.
struct ShowerListProblem {
    std::uint64_t line = 0;  // line number, from 1
    int field = 0;           // field number, from 1 (0: the line has too few fields)
    std::string text;        // the field as it stands
};

/* parse_shower_list: the solutions of a list.
   Given:     text      the whole list (lines end with LF or CR LF)
   Returned:  the entries of every well-formed line, in order; problems gets
              one entry per line that was left out (too few fields, or a
              numeric field that is not a number), so nothing is dropped
              without a word.
   Notes:     fields 24-26 (remarks, technique, references) are not kept;
              blank lines are skipped. */
std::vector<ShowerListEntry> parse_shower_list(std::string_view text, std::vector<ShowerListProblem>& problems);

/* shower_orbit_of: the entry as the orbit record of the shower association
   (code, numbers, status and the elements). */
ShowerOrbit shower_orbit_of(const ShowerListEntry& entry);

}  // namespace kat
