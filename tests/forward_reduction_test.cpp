// The forward reduction forward_data_line called directly: the fields of a data line, the
// intermediate quantities of the worked example, the failures, degenerate
// meteors, the four columns of a, the result line and the trace records.
//
// Reference values: the worked example of the program's own help pages
// (1983 January 3, 17h21m35s UT, apparent radiant 227.80 +48.16 of 2000.0,
// 46.45 km/s, beginning point 139.7 E, 36.8 N, 100 km) with the intermediate
// values its documentation quotes; each is checked to the digits quoted.
#include <gtest/gtest.h>

#include "test_support.h"

#include <cmath>
#include <limits>
#include <string>

#include "frames.h"
#include "forward_mode.h"
#include "kat.h"
#include "reduction.h"
#include "layout.h"
#include "sjis.h"

namespace {

using kat::ReductionStatus;
using kat::MeteorReduction;
using kat::MeteorFields;
using kat::RadiantKind;

// Degrees east, degrees north and km. The values quoted below for RAP, VR, ZZ1 and the orbit hold
// for this site, so a case that needs another site passes its own numbers instead of changing
// these.
constexpr double kElon = 139.7, kNlat = 36.8, kHgt = 100.0;

// Makes a full 78-column line before reading it. The reader takes its fields by column position,
// and the test lines end at column 44 or earlier, so the rest has to exist as blanks.
MeteorFields fields(const std::string& line) {
    std::string LINE = line;
    LINE.resize(78, ' ');
    return kat::read_meteor(LINE);
}

// Builds the fields of the worked example's instant without going through a line, so the radiant
// and speed may be doubles that the columns could not hold, as the search for the escape limit
// needs.
MeteorFields example_meteor(double ra, double dec, double v) {
    MeteorFields m;
    m.year = 1983;
    m.month = 1;
    m.day = 3;
    m.hour = 17;
    m.minute = 21;
    m.second = 35;
    m.ra_deg = ra;
    m.dec_deg = dec;
    m.v_kms = v;
    return m;
}

// |value - quoted| within half a unit of the quoted last digit.
void expect_quoted(const char* name, double value, double quoted, int decimals) {
    // For decimals = 2 this is 0.005, so 46.45 accepts 46.445 to 46.455. The factor just above 1
    // keeps a value lying on the edge from failing through rounding in the last bits.
    const double half = 0.5 * std::pow(10.0, -decimals) * (1 + 1e-9);
    EXPECT_NEAR(value, quoted, half) << name << " should read " << quoted << " to " << decimals
                                     << " decimals";
}

}  // namespace

TEST(ReadMeteor, BothTimeFormsAndTheFields) {
    struct Case {
        const char* line;
        bool fraction;
        // In the fraction form the hour member holds the fraction of the day itself, 0.723322 and
        // not 17.36, with minute and second 0. The conversion to hours is left to the reduction.
        double year, month, day, hour, minute, second, RA, DEC, V;
    } cases[] = {
        {"NQAP01 19830103 172135 227.80 48.16 .3 46.45", false, 1983, 1, 3, 17, 21, 35, 227.80, 48.16, 46.45},
        {"NQAP01 19830103.723322 227.80 48.16 .3 46.45", true, 1983, 1, 3, 0.723322, 0, 0, 227.80, 48.16, 46.45},
        {"NQAP01 19951001.750000 229.1  48.1  .3 44.8", true, 1995, 10, 1, 0.75, 0, 0, 229.1, 48.1, 44.8},
        {"NQAP01 19951001 180000 229.1 -48.1  .3 44.8", false, 1995, 10, 1, 18, 0, 0, 229.1, -48.1, 44.8},
        // Blank fields read as 0.
        {"NQAP01 1983 1 3  7 1         1.5", false, 1983, 1, 3, 7, 1, 0, 0, 1.5, 0},
    };
    for (const auto& c : cases) {
        // Fields are found by column and not by counting words: in the last case 1.5 stands in
        // columns 30-32, so it becomes the declination while the blank right ascension before it
        // reads as 0.
        MeteorFields m = fields(c.line);
        EXPECT_EQ(m.fraction_form, c.fraction) << c.line;
        EXPECT_DOUBLE_EQ(m.year, c.year) << c.line;
        EXPECT_DOUBLE_EQ(m.month, c.month) << c.line;
        EXPECT_DOUBLE_EQ(m.day, c.day) << c.line;
        EXPECT_DOUBLE_EQ(m.hour, c.hour) << c.line;
        EXPECT_DOUBLE_EQ(m.minute, c.minute) << c.line;
        EXPECT_DOUBLE_EQ(m.second, c.second) << c.line;
        EXPECT_DOUBLE_EQ(m.ra_deg, c.RA) << c.line;
        EXPECT_DOUBLE_EQ(m.dec_deg, c.DEC) << c.line;
        EXPECT_DOUBLE_EQ(m.v_kms, c.V) << c.line;
    }
    // A letter in a numeric column is a conversion error naming the columns.
    try {
        // The call has to throw; if it returns, FAIL ends the test. An exception of another type
        // is not caught here and fails the test too.
        fields("NQAP01 19830103 172135 227.80 4x.16 .3 46.45");
        FAIL() << "no conversion error";
    } catch (const kat::layout::ConversionError& e) {
        // Columns count from 1. The declination field starts at 30, one before the digits of
        // 48.16, which leaves room for a minus sign.
        EXPECT_EQ(e.first_col, 30);
        EXPECT_EQ(e.last_col, 35);
    }
}

TEST(ReduceMeteor, DayFractionIsHoursOfTheSameInstant) {
    // 19830103.723322 is 17.359728 h; 19951001.750000 is exactly 18h and gives
    // the same reduction as 19951001 180000.
    MeteorReduction f = kat::reduce_meteor(fields("NQAP01 19830103.723322 227.80 48.16 .3 46.45"), kElon,
                                         kNlat, kHgt, RadiantKind::Apparent, 2000.0);
    // 0.723322 * 24 = 17.359728, while 17h21m35s is 17.359722 h. The six-digit fraction is about
    // 0.02 s off the clock form, so this case is held against its own product and not against the
    // other form.
    expect_quoted("GJ", f.trace.time.hour_ut, 17.359728, 6);
    MeteorReduction a = kat::reduce_meteor(fields("NQAP01 19951001.750000 229.10 48.11 .3 44.85"), kElon,
                                         kNlat, kHgt, RadiantKind::Apparent, 2000.0);
    MeteorReduction b = kat::reduce_meteor(fields("NQAP01 19951001 180000 229.10 48.11 .3 44.85"), kElon,
                                         kNlat, kHgt, RadiantKind::Apparent, 2000.0);
    // 0.75 and 0.75 * 24 = 18 are exact in binary, so both forms must reach the same double. That
    // is why the comparisons here are exact and have no tolerance.
    EXPECT_EQ(a.trace.time.hour_ut, 18.0);
    EXPECT_EQ(a.trace.time.centuries_since_j2000, b.trace.time.centuries_since_j2000);
    EXPECT_EQ(a.result.orbit.a_au, b.result.orbit.a_au);
    EXPECT_EQ(a.result.orbit.peri_deg, b.result.orbit.peri_deg);
}

TEST(ReduceMeteor, EarthModelAndLeastSpeed) {
    // The braces give east longitude, north latitude and height, in the same order as the site
    // arguments of reduce_meteor.
    kat::SiteStep p = kat::site_on_ellipsoid({kElon, kNlat, kHgt});
    expect_quoted("BB", p.polar_radius_km, 6356.079, 3);
    expect_quoted("RAP", p.geocentric_distance_km, 6469.756, 3);
    // Height enters RAP one to one; ENH = 0 0 0 is the Earth's centre, but a
    // zero height alone is the surface.
    EXPECT_NEAR(kat::site_on_ellipsoid({kElon, kNlat, 0.0}).geocentric_distance_km, p.geocentric_distance_km - 100.0, 1e-9);
    // The centre is a special meaning of three exact zeros, so the distance is exactly 0 and not
    // the result of a calculation.
    EXPECT_EQ(kat::site_on_ellipsoid({0, 0, 0}).geocentric_distance_km, 0.0);
    // A height of 1e-9 km is enough to leave that special case: the same longitude and latitude
    // now give the equatorial radius.
    EXPECT_NEAR(kat::site_on_ellipsoid({0, 0, 1e-9}).geocentric_distance_km, 6377.3972, 1e-6);
    // One nonzero coordinate also leaves the special case. At latitude 90 the distance must equal
    // the polar radius, which ties the two members of the step together.
    EXPECT_NEAR(kat::site_on_ellipsoid({0, 90, 0}).geocentric_distance_km, p.polar_radius_km, 1e-9);

    MeteorReduction v = kat::reduce_meteor(example_meteor(227.80, 48.16, 46.45), kElon, kNlat, kHgt,
                                         RadiantKind::Apparent, 2000.0);
    expect_quoted("VR", v.trace.rotation.site_speed_kms, 0.37279, 5);
    // The slowest observed speed (after the rotation correction) that passes.
    MeteorReduction slow = kat::reduce_meteor(example_meteor(227.80, 48.16, 5.0), kElon, kNlat, kHgt,
                                            RadiantKind::Apparent, 2000.0);
    // The limit of 11.10 applies to the speed after the rotation correction. That correction is a
    // vector of length 0.37279 km/s, so the observed speed that just passes can differ from 11.10
    // by up to that amount.
    ASSERT_EQ(slow.result.status, ReductionStatus::TooSlow);
    expect_quoted("least speed", slow.result.least_speed_kms, 11.10, 2);
}

// Follows one meteor through the whole chain: time, Sun, radiant of date, rotation, zenith
// attraction, Earth's motion, heliocentric velocity and elements. The first quantity in the table
// that is off shows the step where a change took effect.
TEST(ReduceMeteor, WorkedExampleIntermediateValues) {
    MeteorReduction v = kat::reduce_meteor(example_meteor(227.80, 48.16, 46.45), kElon, kNlat, kHgt,
                                         RadiantKind::Apparent, 2000.0);
    // An ASSERT, because a reduction that stopped early has not computed the later quantities and
    // the table would only report follow-on failures.
    ASSERT_EQ(v.result.status, ReductionStatus::Ok);
    // RAD is the size of one degree in radians, so dividing an angle in radians by it gives
    // degrees.
    const double deg = kat::RAD;
    struct Quoted {
        const char* name;
        double value;
        double quoted;
        int decimals;
    } quoted[] = {
        {"MJD", v.trace.time.mjd_0h, 45337, 0},
        {"ETUT", v.trace.sun.et_minus_ut_s, 53.1, 1},
        {"ET", v.trace.time.et_hour, 17.3745, 4},
        {"T2000", v.trace.time.centuries_since_j2000, -0.169932267, 9},
        {"RPAIN of date", v.trace.radiant_of_date.ra_deg, 227.66, 2},
        {"RPDIN of date", v.trace.radiant_of_date.dec_deg, 48.22, 2},
        {"SKOSEJ", v.trace.rotation.sidereal_time_h, 0.2106, 4},
        {"ZZ1", v.trace.attraction.zenith_distance_rad / deg, 60.15188, 5},
        {"ZZZ", v.trace.attraction.zenith_distance_as_given_rad / deg, 60.32620, 5},
        {"FF", v.trace.attraction.zenith_attraction_rad / deg, 0.98973, 5},
        {"AAA", v.trace.attraction.azimuth_rad / deg, 130.55903, 5},
        {"VG", v.result.vg_kms, 44.85, 2},
        {"RPAOUT 1950", v.trace.attraction.ra_1950_deg, 228.69, 2},
        {"RPDOUT 1950", v.trace.attraction.dec_1950_deg, 48.29, 2},
        {"RPAOUT 2000", v.result.geocentric_radiant.ra_deg, 229.10, 2},
        {"RPDOUT 2000", v.result.geocentric_radiant.dec_deg, 48.11, 2},
        {"AP", v.trace.earth.perihelion_longitude_deg, 102.632, 3},
        {"AL", v.trace.earth.direction_deg, 192.773, 3},
        {"VE", v.trace.earth.speed_kms, 30.2683, 4},
        {"OBA", v.result.orbit.a_au, 6.578, 3},
        {"OBE", v.result.orbit.e, 0.851, 3},
        {"OBQ", v.result.orbit.q_au, 0.978, 3},
        {"OBI 1950", v.trace.elements.incl_deg, 76.55, 2},
        {"OBG 1950", v.trace.elements.node_deg, 282.32, 2},
        {"F", v.trace.elements.true_anomaly_deg, 8.79, 2},
        {"OBO 1950", v.trace.elements.peri_deg, 171.21, 2},
        {"OBO 2000", v.result.orbit.peri_deg, 171.2, 1},
        {"OBG 2000", v.result.orbit.node_deg, 283.0, 1},
        {"OBI 2000", v.result.orbit.incl_deg, 76.6, 1},
    };
    // The checks do not stop at the first miss, so one run lists all quantities that moved.
    for (const auto& q : quoted) expect_quoted(q.name, q.value, q.quoted, q.decimals);
    // The geocentric velocity vector has the length VG, the heliocentric one
    // is the Earth's velocity plus it.
    const kat::GeocentricVelocityStep& g = v.trace.geocentric;
    const kat::HeliocentricStep& h = v.trace.heliocentric;
    // Compared at 1e-12 and not to quoted digits, since these are identities between computed
    // doubles and leave only rounding error.
    EXPECT_NEAR(std::sqrt(g.vx_kms * g.vx_kms + g.vy_kms * g.vy_kms + g.vz_kms * g.vz_kms), v.result.vg_kms, 1e-12);
    // The Earth's x is a component of its direction of motion, so it is multiplied by the speed to
    // give km/s. The vectors are added because the geocentric one already points along the
    // meteor's flight, away from the radiant.
    EXPECT_NEAR(h.vx_of_date_kms, v.trace.earth.speed_kms * v.trace.earth.x + g.vx_kms, 1e-12);
    // Precession keeps the length of the heliocentric velocity.
    EXPECT_NEAR(std::sqrt(h.vx_1950_kms * h.vx_1950_kms + h.vy_1950_kms * h.vy_1950_kms + h.vz_1950_kms * h.vz_1950_kms),
                h.speed_kms, 1e-12);
    // q = a (1 - e) and h^2 = a (1 - e^2) hold for the computed elements.
    EXPECT_NEAR(v.result.orbit.q_au, v.result.orbit.a_au * (1 - v.result.orbit.e), 1e-12);
    // Here a is in AU, and with the quoted digits h^2 = 6.578 * (1 - 0.851^2) = 1.814. The
    // relation also holds for a hyperbola, where a and 1 - e^2 are both negative.
    EXPECT_NEAR(v.trace.elements.h_squared, v.result.orbit.a_au * (1 - v.result.orbit.e * v.result.orbit.e), 1e-12);
}

// Feeds the geocentric radiant and VG of the worked example back in as kind 2. The orbit must come
// out the same although the site steps are skipped.
TEST(ReduceMeteor, KindTwoTakesTheValuesAsTheyAre) {
    MeteorReduction v = kat::reduce_meteor(example_meteor(229.10, 48.11, 44.85), kElon, kNlat, kHgt,
                                         RadiantKind::Geocentric, 2000.0);
    ASSERT_EQ(v.result.status, ReductionStatus::Ok);
    // Exact equality: the speed is passed through, and even a conversion there and back could
    // change the last bit.
    EXPECT_EQ(v.result.vg_kms, 44.85);
    EXPECT_EQ(v.result.geocentric_radiant.ra_deg, 229.10);  // the radiant as read, also with the equinox 2000.0
    EXPECT_EQ(v.result.geocentric_radiant.dec_deg, 48.11);
    EXPECT_EQ(v.trace.rotation.sidereal_time_h, 0.0);  // no rotation or zenith attraction steps
    // The radiant is the direction the meteor comes from, so its velocity is the opposite
    // direction times the speed. Losing the minus sign would give a quite different orbit.
    EXPECT_NEAR(v.trace.geocentric.vx_kms, -v.trace.radiant_of_date.x * 44.85, 1e-12);
    // The inputs are results rounded to two decimals, so a is compared as 6.58 and not as the
    // 6.578 of the full calculation.
    expect_quoted("OBA", v.result.orbit.a_au, 6.58, 2);
    expect_quoted("OBE", v.result.orbit.e, 0.851, 3);
}

// Pairs failures of kind 1 with kind 2 meteors at the same sites or at low speed. Kind 2 uses
// neither the distance from the centre nor the least speed, so the same conditions must leave it
// Ok.
TEST(ReduceMeteor, FailuresOfTheApparentKind) {
    struct Case {
        const char* what;
        RadiantKind kind;
        // The height -7000 is chosen to pass the centre: the surface at this latitude is 6469.756
        // - 100 = 6369.756 km out, so the distance becomes about -630 km.
        double elon, nlat, hgt, vin;
        ReductionStatus status;
    } cases[] = {
        {"kind 1 at the Earth's centre", RadiantKind::Apparent, 0, 0, 0, 46.45, ReductionStatus::SiteAtEarthCentre},
        {"kind 1 below the centre", RadiantKind::Apparent, kElon, kNlat, -7000, 46.45,
         ReductionStatus::GeocentricDistanceNotPositive},
        {"kind 1 too slow", RadiantKind::Apparent, kElon, kNlat, kHgt, 10.0, ReductionStatus::TooSlow},
        {"kind 1 at rest", RadiantKind::Apparent, kElon, kNlat, kHgt, 0.0, ReductionStatus::TooSlow},
        {"kind 2 at the Earth's centre", RadiantKind::Geocentric, 0, 0, 0, 44.85, ReductionStatus::Ok},
        {"kind 2 below the centre", RadiantKind::Geocentric, kElon, kNlat, -7000, 44.85, ReductionStatus::Ok},
        {"kind 2 slow", RadiantKind::Geocentric, kElon, kNlat, kHgt, 1.0, ReductionStatus::Ok},
    };
    for (const auto& c : cases) {
        MeteorReduction v = kat::reduce_meteor(example_meteor(227.80, 48.16, c.vin), c.elon, c.nlat, c.hgt,
                                             c.kind, 2000.0);
        EXPECT_EQ(v.result.status, c.status) << c.what;
        // The trace stops where the reduction stopped.
        size_t expected_records = c.status == ReductionStatus::SiteAtEarthCentre ? 6
                                  : c.status == ReductionStatus::Ok           ? 18
                                                                           : 11;
        // The centre is noticed before record 7, and the other two failures after record 11,
        // before VG is written. The 18 for Ok is the kind 2 count, records 1-6 and 20-31; a kind 1
        // case that succeeds would need 31.
        EXPECT_EQ(kat::reduction_trace_records(example_meteor(227.80, 48.16, c.vin), v, 2000.0).size(), expected_records)
            << c.what;
    }
}

TEST(ReduceMeteor, SpeedJustAtTheEscapeLimit) {
    // Find the two neighbouring doubles of the observed speed between which
    // the meteor stops being too slow; just above, VG is nearly 0 and the
    // zenith attraction nearly doubles the zenith distance, still a result.
    double lo = 5.0, hi = 20.0;
    // Returns the whole reduction, not only its status, so the two speeds found at the end can be
    // examined with the same call.
    auto status = [](double vin) {
        return kat::reduce_meteor(example_meteor(227.80, 48.16, vin), kElon, kNlat, kHgt, RadiantKind::Apparent,
                                   2000.0);
    };
    // The bisection needs these two ends: lo too slow and hi Ok. The loop keeps that true by
    // moving the end whose status matches that of mid.
    ASSERT_EQ(status(lo).result.status, ReductionStatus::TooSlow);
    ASSERT_EQ(status(hi).result.status, ReductionStatus::Ok);
    // Runs until no double lies between lo and hi. From a width of 15 down to a spacing of about
    // 1.8e-15 this takes some 53 halvings.
    while (std::nextafter(lo, hi) < hi) {
        double mid = lo + (hi - lo) / 2;
        // When the halving rounds onto an end, the next double after lo is taken instead. The loop
        // condition ensures it lies below hi, so the interval still shrinks and the loop ends.
        if (mid <= lo || mid >= hi) mid = std::nextafter(lo, hi);
        (status(mid).result.status == ReductionStatus::Ok ? hi : lo) = mid;
    }
    MeteorReduction below = status(lo), above = status(hi);
    EXPECT_EQ(below.result.status, ReductionStatus::TooSlow);
    ASSERT_EQ(above.result.status, ReductionStatus::Ok);
    // VG^2 is VD^2 minus the square of the limit. One step of 1.8e-15 near 11.1 changes it by
    // about 4e-14, so VG is of the order of 1e-7 and not exactly 0.
    EXPECT_LT(above.result.vg_kms, 1e-5);
    // In the usual formula tan(FF/2) = (VD - VG)/(VD + VG) * tan(z/2) the factor goes to 1 as VG
    // goes to 0, so FF approaches z itself.
    EXPECT_NEAR(above.trace.attraction.zenith_attraction_rad, above.trace.attraction.zenith_distance_as_given_rad, 1e-6);
    // The least speed reported just below is the limit of VD.
    EXPECT_NEAR(below.result.least_speed_kms, below.trace.rotation.speed_kms, 1e-9);
    std::string line = kat::result_line("NQAP01 19830103 172135 227.80 48.16 .3 11.10", above.result);
    EXPECT_EQ(line.size(), 78u);
    EXPECT_EQ(line.find("nan"), std::string::npos) << line;
    EXPECT_EQ(line.find("inf"), std::string::npos) << line;
    // Asterisks are the Fortran way of showing a number that does not fit its field, so none may
    // appear in the line.
    EXPECT_EQ(line.find('*'), std::string::npos) << line;
}

// Sends in meteors for which an angle or a division could become undefined: radiants and sites at
// a pole, a meteor at rest, a hyperbolic orbit. The checks are on finiteness and ranges, not on
// particular values.
TEST(ReduceMeteor, DegenerateMeteorsGiveFiniteResults) {
    struct Case {
        const char* what;
        RadiantKind kind;
        double elon, nlat, hgt, ra, dec, vin, equin;
    } cases[] = {
        {"kind 1, radiant at the north pole", RadiantKind::Apparent, kElon, kNlat, kHgt, 0, 90, 40, 2000},
        {"kind 1, radiant at the south pole (below the horizon)", RadiantKind::Apparent, kElon, kNlat, kHgt, 0,
         -90, 40, 2000},
        {"kind 1, site at the north pole", RadiantKind::Apparent, 0, 90, 100, 227.8, 48.16, 46.45, 2000},
        {"kind 1, site on the equator", RadiantKind::Apparent, 0, 0, 100, 227.8, 48.16, 46.45, 1950},
        {"kind 1, very fast", RadiantKind::Apparent, kElon, kNlat, kHgt, 227.8, 48.16, 300, 2000},
        {"kind 2, Earth's centre", RadiantKind::Geocentric, 0, 0, 0, 229.10, 48.11, 44.85, 2000},
        {"kind 2, Earth's centre, radiant at the pole", RadiantKind::Geocentric, 0, 0, 0, 0, 90, 44.85, 2000},
        {"kind 2, at rest (the Earth's own orbit)", RadiantKind::Geocentric, 0, 0, 0, 0, 0, 0, 2000},
        {"kind 2, at rest, 1950.0", RadiantKind::Geocentric, 0, 0, 0, 0, 0, 0, 1950},
        {"kind 2, radiant 359.99", RadiantKind::Geocentric, kElon, kNlat, kHgt, 359.99, 0, 30, 2000},
        {"kind 2, hyperbolic", RadiantKind::Geocentric, kElon, kNlat, kHgt, 229.1, 48.11, 80, 2000},
    };
    for (const auto& c : cases) {
        MeteorReduction v =
            kat::reduce_meteor(example_meteor(c.ra, c.dec, c.vin), c.elon, c.nlat, c.hgt, c.kind, c.equin);
        // Stops the whole test at the first case that is not Ok, since its elements would have no
        // meaning.
        ASSERT_EQ(v.result.status, ReductionStatus::Ok) << c.what;
        for (double x : {v.result.vg_kms, v.result.geocentric_radiant.ra_deg, v.result.geocentric_radiant.dec_deg, v.result.orbit.a_au, v.result.orbit.e, v.result.orbit.q_au, v.result.orbit.peri_deg, v.result.orbit.node_deg, v.result.orbit.incl_deg, v.trace.elements.true_anomaly_deg})
            EXPECT_TRUE(std::isfinite(x)) << c.what;
        EXPECT_GE(v.result.orbit.e, 0.0) << c.what;
        EXPECT_GT(v.result.orbit.q_au, 0.0) << c.what;
        EXPECT_GE(v.result.orbit.incl_deg, 0.0) << c.what;
        EXPECT_LE(v.result.orbit.incl_deg, 180.0) << c.what;
        EXPECT_GE(v.result.orbit.node_deg, 0.0) << c.what;
        // Node and argument of perihelion lie in a half-open range: 360 itself must come out as 0.
        // The inclination may reach 180, a fully retrograde orbit.
        EXPECT_LT(v.result.orbit.node_deg, 360.0) << c.what;
        EXPECT_GE(v.result.orbit.peri_deg, 0.0) << c.what;
        EXPECT_LT(v.result.orbit.peri_deg, 360.0) << c.what;
        // A negative a marks a hyperbola, and q = a (1 - e) stays positive: a = -2 with e = 1.5
        // gives q = 1.
        if (v.result.orbit.a_au < 0) {
            EXPECT_GT(v.result.orbit.e, 1.0) << c.what;  // hyperbola: e > 1, q > 0
        }
        // The same input line serves all cases. It supplies the copied columns and the number of
        // decimals, while the numbers come from the result.
        std::string line = kat::result_line("NQAP01 19830103 172135 227.80 48.16 .3 46.45", v.result);
        EXPECT_EQ(line.size(), 78u) << c.what;
        EXPECT_EQ(line.find("nan"), std::string::npos) << c.what << ": " << line;
        EXPECT_EQ(line.find("inf"), std::string::npos) << c.what << ": " << line;
    }
    // At rest relative to the Earth's centre, the orbit is the Earth's own:
    // a near 1 AU, e near 0.017, i near 0 on the ecliptic of 1950.0.
    MeteorReduction earth = kat::reduce_meteor(example_meteor(0, 0, 0), 0, 0, 0, RadiantKind::Geocentric, 1950);
    // Only a, e and i are compared. With i near 0 the orbit hardly crosses the ecliptic at a
    // definite point, so the node and the angle measured from it are poorly determined.
    EXPECT_NEAR(earth.result.orbit.a_au, 1.0, 0.01);
    EXPECT_NEAR(earth.result.orbit.e, 0.0167, 0.002);
    EXPECT_LT(earth.result.orbit.incl_deg, 0.01);
}

// One reduction is printed with four input lines, so differences between the outputs come from the
// text of the line alone. Columns 29, 35 and 44 are the second decimals of right ascension,
// declination and speed; a digit in one of them gives all three outputs two decimals.
TEST(ResultLine, LayoutFollowsThePrecisionOfTheInput) {
    MeteorReduction v = kat::reduce_meteor(example_meteor(227.80, 48.16, 46.45), kElon, kNlat, kHgt,
                                         RadiantKind::Apparent, 2000.0);
    struct Case {
        const char* line;
        // VG with two decimals ends in column 44 and a starts in column 45, so 44.85 and 6.58
        // stand together as 44.856.58. The line has to be split by column, not at blanks.
        const char* result;
    } cases[] = {
        {"NQAP01 19830103 172135 227.80 48.16 .3 46.45",
         "NQAP01 19830103 172135 229.10 48.11 .3 44.856.58 0.851 0.978 171.2 283.0  76.6"},
        // Columns 29, 35 and 44 all blank: one decimal.
        {"NQAP01 19830103 172135 227.8  48.2  .3 46.5",
         "NQAP01 19830103 172135 229.1  48.1  .3 44.9 6.58 0.851 0.978 171.2 283.0  76.6"},
        // One of them written: two decimals; the SD column is copied as it stands.
        {"XY     19830103 172135 227.8  48.2 abc 46.50",
         "XY     19830103 172135 229.10 48.11abc 44.856.58 0.851 0.978 171.2 283.0  76.6"},
        {"NQAP01 19830103 172135 227.8  48.2  .3 46.50",
         "NQAP01 19830103 172135 229.10 48.11 .3 44.856.58 0.851 0.978 171.2 283.0  76.6"},
    };
    for (const auto& c : cases) {
        std::string line = kat::result_line(c.line, v.result);
        EXPECT_EQ(line, c.result) << c.line;
        // An ASSERT, because the loop after it indexes the line up to column 77.
        ASSERT_EQ(line.size(), 78u);
        // The points of the radiant, VG, e, q, omega, node and i.
        for (int col : {27, 33, 42, 51, 57, 65, 71, 77}) EXPECT_EQ(line[col - 1], '.') << c.line << " col " << col;
    }
}

TEST(Trace, KindOneRecordsOfTheWorkedExample) {
    MeteorFields m = fields("NQAP01 19830103 172135 227.80 48.16 .3 46.45");
    MeteorReduction v = kat::reduce_meteor(m, kElon, kNlat, kHgt, RadiantKind::Apparent, 2000.0);
    std::vector<std::string> t = kat::reduction_trace_records(m, v, 2000.0);
    // The count is fixed first because the checks below index the records directly, up to the
    // 31st.
    ASSERT_EQ(t.size(), 31u);
    const auto& quoted = kat::testing::kWorkedExampleTrace;
    // Records are Shift_JIS and the expected texts UTF-8, so they are converted before comparing.
    // The number n counts from 1, the vector from 0.
    for (const auto& q : quoted)
        EXPECT_EQ(kat::sjis::to_utf8(t[static_cast<size_t>(q.n - 1)]), q.text) << "record " << q.n;
    // The labels of every record, in order: the names of the quantities.
    const char* labels[] = {" BB,RAP=", " GN,GT,GH,GJ,GF,GB,RPAIN,RPDIN,VIN=", " TAIYO,TR,XQ,YQ,ZQ=",
                            "->瞬時 RPAIN,RPDIN=", " LRP,MRP,NRP=", " ETUT,MJD,ET,T2000=", " SKOSEJ =",
                            " VNAX,VNAY,VNAZ=", " VR,VRX,VRY,VRZ=", " VDX,VDY,VDZ,VD=", " L1,M1,N1=", " VG=",
                            " U,V,W=", " AAA,ZZ1,ZZZ,FF=", " U2,V2,W2=", " LG,MG,NG=", " 瞬時 RPAOUT,RPDOUT=",
                            " VGX,VGY,VGZ=", " 1950 RPAOUT,RPDOUT=", " AP,AL=", " DEPS,EPS1,EPS=",
                            " LE,ME,NE,RE=", " VELE,VEME,VENE,VE=", " 瞬時 VHX,VHY,VHZ,VH=",
                            " 1950 VHX,VHY,VHZ,VH=", " 黄道 VX,VY,VZ=", " XM,YM,ZM=", " RX,RY,RZ=",
                            " VX,VY,VZ=", " A,B,C,D,H,R,VH=", " OBA,OBE,OBQ,OBI,OBG,F,OBO="};
    for (size_t k = 0; k < 31; ++k) {
        std::string rec = kat::sjis::to_utf8(t[k]);
        std::string label = labels[k];
        // Record 4 starts with the equinox in seven columns, \" 2000.0\", and its label follows,
        // so the comparison starts at offset 7.
        if (k == 3)
            EXPECT_EQ(rec.substr(7, label.size()), label) << "record 4";
        else
            EXPECT_EQ(rec.substr(0, label.size()), label) << "record " << k + 1;
        EXPECT_EQ(rec.find('*'), std::string::npos) << "record " << k + 1 << ": " << rec;
    }
    // The widths of the fields after the labels (record 30: 5F9.5, F10.6, F8.4).
    EXPECT_EQ(t[29].size(), std::string(" A,B,C,D,H,R,VH=").size() + 5 * 9 + 10 + 8);
    // From record 2 on, as forward_data_line shows them after record 1.
    std::vector<std::string> rest = kat::reduction_trace_records(m, v, 2000.0, 2);
    // The last argument is the number of the first record wanted, counted from 1. Starting at 2
    // drops record 1 and leaves the others unchanged.
    ASSERT_EQ(rest.size(), 30u);
    EXPECT_EQ(rest.front(), t[1]);
}

TEST(Trace, DayFractionFormAndKindTwo) {
    MeteorFields m = fields("NQAP01 19830103.723322 229.10 48.11 .3 44.85");
    MeteorReduction v = kat::reduce_meteor(m, kElon, kNlat, kHgt, RadiantKind::Geocentric, 1950.0);
    std::vector<std::string> t = kat::reduction_trace_records(m, v, 1950.0);
    // An ASSERT again, since t[17] is read below. Records 7-19 belong to the rotation and zenith
    // attraction steps, which kind 2 does not take.
    ASSERT_EQ(t.size(), 18u);  // records 1-6 and 20-31
    // The fraction is shown as read, with F8.6.
    EXPECT_EQ(t[1], " GN,GT,GH,GJ,GF,GB,RPAIN,RPDIN,VIN=1983.  1.  3.0.723322  0.  0. 229.10  48.11  44.85");
    EXPECT_TRUE(kat::sjis::to_utf8(t[3]).starts_with(" 1950.0->瞬時 RPAIN,RPDIN=")) << t[3];
    // Index 6 holds record 20 here, not record 7: the skipped records leave no gap in the vector,
    // so a position gives the record number only up to record 6.
    EXPECT_TRUE(t[6].starts_with(" AP,AL=")) << t[6];
    EXPECT_TRUE(t[17].starts_with(" OBA,OBE,OBQ,OBI,OBG,F,OBO=")) << t[17];
}

TEST(Trace, SiderealTimeRangeFollowsTheSignOfTheUnreducedValue) {
    // Before 2000 the unreduced sidereal time is mostly negative and the
    // record shows 0..24 h; after 2000 it is positive and shows 24..48 h.
    struct Case {
        double year;
        // The lower bound is included and the upper one is not. A remainder by 24 that keeps its
        // sign, with 24 added, gives such ranges: -5 becomes 19 and 5 becomes 29.
        double lo, hi;
    } cases[] = {{1983, 0, 24}, {2013, 24, 48}};
    for (const auto& c : cases) {
        MeteorFields m = example_meteor(227.8, 48.16, 46.45);
        // Only the year changes. Day, time and site stay those of the worked example, whose 0.2106
        // h is the value for 1983.
        m.year = c.year;
        MeteorReduction v = kat::reduce_meteor(m, kElon, kNlat, kHgt, RadiantKind::Apparent, 2000.0);
        EXPECT_GE(v.trace.rotation.sidereal_time_h, c.lo) << c.year;
        EXPECT_LT(v.trace.rotation.sidereal_time_h, c.hi) << c.year;
    }
}
