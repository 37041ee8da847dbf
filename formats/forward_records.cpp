// forward_records: the records of a forward data line (see forward_records.h).
#include "forward_records.h"

#include <array>
#include <cmath>
#include <cstdint>

#include "kat/angles.hpp"
#include "catalogue.h"
#include "columns.h"
#include "layout.h"
#include "record.h"
#include "sjis.h"

namespace kat {

// ---------------------------------------------------------------------------
// The data line

void read_equinox_mark(std::string_view LINE, double& EQUIN) {
    // The comparison covers all six columns, so a line that ends before column 35 matches neither
    // mark and EQUIN keeps the value the caller brought in.
    const std::string_view mark = field_text(LINE, forward_columns::EQUINOX_MARK);
    if (mark == "(1950)") EQUIN = 1950.0;
    else if (mark == "(2000)") EQUIN = 2000.0;
}

// The two forms must not be mixed: in the day-fraction form m.hour is 0.75 for 18:00, and taken as
// hours it would mean 00:45.
UtInstant instant_of(const MeteorFields& m) {
    if (m.fraction_form) return UtInstant::from_day_fraction(m.year, m.month, m.day, m.hour);
    return UtInstant{m.year, m.month, m.day, m.hour, m.minute, m.second};
}

MeteorFields read_meteor(std::string_view LINE) {
    // Both layouts are built on the first call and kept. They differ only in columns 16-22: F7.6
    // takes all seven as the fraction, while 1X,3F2.0 skips column 16 and reads hour, minute and
    // second from 17-22. Either way the radiant stands in 24-35 and the velocity in 40-44.
    static const layout::Layout fraction_form("(7X,F4.0,2F2.0,F7.6,1X,2F6.0,4X,F5.0)");
    static const layout::Layout clock_form("(7X,F4.0,2F2.0,1X,3F2.0,1X,2F6.0,4X,F5.0)");
    MeteorFields m;
    m.fraction_form = column_at(LINE, date_columns::DAY_FRACTION_POINT) == '.';
    // The values come back in layout order, seven in the day-fraction form and nine in the clock
    // form. The index k walks through them, so the assignments below must keep that order.
    std::vector<double> f = layout::read_reals(m.fraction_form ? fraction_form : clock_form, LINE);
    size_t k = 0;
    m.year = f[k++];
    m.month = f[k++];
    m.day = f[k++];
    m.hour = f[k++];
    // The day-fraction layout has no minute or second to give. Both stay 0, and the next value in
    // f is already the right ascension.
    if (!m.fraction_form) {
        m.minute = f[k++];
        m.second = f[k++];
    }
    m.ra_deg = f[k++];
    m.dec_deg = f[k++];
    m.v_kms = f[k++];
    return m;
}

// The checks run in the order date, clock, radiant, velocity and stop at the first bad value, so a
// line with several faults reports just one.
std::optional<OutOfRange> check_meteor(std::string_view LINE, const MeteorFields& m) {
    if (auto bad = check_date(LINE, m.year, m.month, m.day, false)) return bad;
    // In the day-fraction form m.hour is a fraction and not an hour of the clock, so the clock
    // check does not apply.
    if (!m.fraction_form) {
        if (auto bad = check_clock(LINE, m.hour, m.minute, m.second)) return bad;
    }
    if (auto bad = check_radiant(LINE, m.ra_deg, forward_columns::RIGHT_ASCENSION, m.dec_deg,
                                 forward_columns::DECLINATION))
        return bad;
    return check_velocity(LINE, m.v_kms, forward_columns::VELOCITY);
}

// ---------------------------------------------------------------------------
// The result line

std::string result_line(std::string_view LINE, const ForwardReduction& v) {
    using namespace forward_columns;
    // Columns 1-44: the radiant and the velocity in the precision of the input.
    static const layout::Layout one_decimal("(A22,F6.1,F6.1,1X,A3,F5.1,1X)");
    // Both layouts fill 44 columns and put the decimal points in columns 27, 33 and 42, where
    // is_forward_data_line looks for them. For right ascension, F6.1 ends in column 28 and F6.2 in
    // column 29, with the point in 27 in both.
    static const layout::Layout two_decimals("(A22,1X,F6.2,F6.2,A3,F6.2)");
    std::string line(LINE.substr(0, std::min<size_t>(LINE.size(), kLineWidth)));
    // Padding to the full width makes the second-decimal columns of a short line read as blank,
    // and gives the copied fields their whole width.
    line.resize(kLineWidth, ' ');
    // The second decimals of right ascension, declination and velocity.
    const bool coarse = column_at(line, RIGHT_ASCENSION.last()) == ' ' && column_at(line, DECLINATION.last()) == ' ' &&
                        column_at(line, VELOCITY.last()) == ' ';
    // The order follows the layouts: text, right ascension, declination, SD, velocity. The 1X
    // skips take no item, so the same five serve both layouts.
    const std::array<layout::Item, 5> items = {field_text(line, date_columns::ID_DATE_TIME),
                                               v.geocentric_radiant.ra_deg, v.geocentric_radiant.dec_deg,
                                               field_text(line, SD), v.vg_kms};
    // One second decimal is enough to choose two decimals for all three values: "123.4 " beside "
    // 12.34" still gives the finer layout.
    std::string OLINE = layout::write_record(coarse ? one_decimal : two_decimals, items);
    // The layouts end at column 44. This adds the blank columns 45-78 that the elements go into.
    OLINE.resize(kLineWidth, ' ');
    put_element_columns(OLINE, v.orbit.a_au, v.orbit.e, v.orbit.q_au, v.orbit.peri_deg, v.orbit.node_deg, v.orbit.incl_deg);
    return OLINE;
}

// ---------------------------------------------------------------------------
// The trace

namespace {

// The layouts of the 31 trace records; "{1}" stands for the mark of values
// of the equator of the date, "{2}" for that of ecliptic values, filled from
// the catalogues (four columns in both languages).
// Record 2 has two forms; index 0 holds the day-fraction form of record 2.
const layout::Layout& trace_layout(int n) {
    // The position in this table is the record number used by rec, so entries must not be moved.
    // Each layout must have as many number fields as its case in reduction_trace_records passes
    // values. Entries 0 and 2 both take nine, which lets one list of values serve either form.
    static const std::array<const char*, 32> trace_layouts = {
        "(' GN,GT,GH,GJ,GF,GB,RPAIN,RPDIN,VIN=',F5.0,2F4.0,F8.6,2F4.0,3F7.2)",
        "(' BB,RAP=',2F9.2)",
        "(' GN,GT,GH,GJ,GF,GB,RPAIN,RPDIN,VIN=',F5.0,5F4.0,3F7.2)",
        "(' TAIYO,TR,XQ,YQ,ZQ=',F10.5,4F10.6)",
        "(F7.1,'->{1} RPAIN,RPDIN=',2F7.2)",
        "(' LRP,MRP,NRP=',3F10.6)",
        "(' ETUT,MJD,ET,T2000=',F5.1,F8.1,F8.4,F13.9)",
        "(' SKOSEJ =',F12.4)",
        "(' VNAX,VNAY,VNAZ=',3F8.2)",
        "(' VR,VRX,VRY,VRZ=',4F8.2)",
        "(' VDX,VDY,VDZ,VD=',4F8.2)",
        "(' L1,M1,N1=',3F10.6)",
        "(' VG=',F8.2)",
        "(' U,V,W=',3F10.6)",
        "(' AAA,ZZ1,ZZZ,FF=',4F8.2)",
        "(' U2,V2,W2=',3F10.6)",
        "(' LG,MG,NG=',3F10.6)",
        "(' {1} RPAOUT,RPDOUT=',2F8.2)",
        "(' VGX,VGY,VGZ=',3F8.2)",
        "(' 1950 RPAOUT,RPDOUT=',2F8.2)",
        "(' AP,AL=',2F8.3)",
        "(' DEPS,EPS1,EPS=',3F8.4)",
        "(' LE,ME,NE,RE=',4F10.6)",
        "(' VELE,VEME,VENE,VE=',4F9.4)",
        "(' {1} VHX,VHY,VHZ,VH=',4F8.2)",
        "(' 1950 VHX,VHY,VHZ,VH=',4F8.2)",
        "(' {2} VX,VY,VZ=',3F8.2)",
        "(' XM,YM,ZM=',3F10.6)",
        "(' RX,RY,RZ=',3F10.6)",
        "(' VX,VY,VZ=',3F8.4)",
        "(' A,B,C,D,H,R,VH=',5F9.5,F10.6,F8.4)",
        "(' OBA,OBE,OBQ,OBI,OBG,F,OBO=',3F7.3,4F8.2)",
    };
    // The layouts of each language, made once.
    static const std::array<std::vector<layout::Layout>, 2> layouts = [] {
        std::array<std::vector<layout::Layout>, 2> all;
        for (Language language : {Language::Japanese, Language::English}) {
            // The comparison gives index 0 for Japanese and 1 for English; the lookup at the end
            // of the function uses the same expression.
            std::vector<layout::Layout>& l = all[language == Language::English];
            l.reserve(trace_layouts.size());
            // The catalogue text is UTF-8 and the records are Shift-JIS, so the words are
            // converted before they are put into the layouts.
            const std::string of_date = sjis::from_utf8(catalogue_text(language, Msg::trace_of_date));
            const std::string ecliptic = sjis::from_utf8(catalogue_text(language, Msg::trace_ecliptic));
            for (const char* s : trace_layouts) {
                std::string text(s);
                // Only the first occurrence of each mark is replaced, which suffices because no
                // layout holds the same mark twice. The 3 is the length of "{1}" or "{2}".
                for (auto [place, word] : {std::pair{"{1}", &of_date}, std::pair{"{2}", &ecliptic}})
                    if (const std::size_t at = text.find(place); at != std::string::npos) text.replace(at, 3, *word);
                l.emplace_back(text);
            }
        }
        return all;
    }();
    // The language is asked for at each call, so a change takes effect with the next record
    // without rebuilding the layouts. n must lie in 0 to 31.
    return layouts[language() == Language::English][static_cast<size_t>(n)];
}

// The values are matched to the number fields of layout n by position alone, so their order in
// each call decides which label they stand behind.
std::string rec(int n, std::initializer_list<double> values) {
    std::vector<layout::Item> items(values.begin(), values.end());
    return layout::write_record(trace_layout(n), items);
}

// The last trace record a reduction reaches.
int last_record(ReductionStatus status) {
    // There is no default case, so a compiler can warn when a new status is not listed; such a
    // status would fall through to 31.
    switch (status) {
        case ReductionStatus::UnsupportedEquinox:
        case ReductionStatus::BadInstant:
        case ReductionStatus::BadRadiant:
        case ReductionStatus::BadSpeed:
        // With 0 the loop in reduction_trace_records, which starts at 1 or 2, does not run and the
        // trace is empty.
        case ReductionStatus::BadSite: return 0;
        case ReductionStatus::SiteAtEarthCentre: return 6;
        case ReductionStatus::GeocentricDistanceNotPositive:
        case ReductionStatus::TooSlow: return 11;
        case ReductionStatus::Ok: break;
    }
    return 31;
}

}  // namespace

// The values are worked out from the site alone, without a reduction. A caller that has shown this
// record passes from = 2 to reduction_trace_records so that it does not appear twice.
std::string site_trace_record(const Site& site) {
    const SiteStep s = site_on_ellipsoid(site);
    return rec(1, {s.polar_radius_km, s.geocentric_distance_km});
}

// This formats values the reduction has already stored in its trace; the only arithmetic here is
// the change from radians to degrees and the scaling of the Earth's direction by its speed.
std::vector<std::string> reduction_trace_records(const MeteorFields& m, const MeteorReduction& v, double EQUIN, int from) {
    std::vector<std::string> out;
    const int last = last_record(v.result.status);
    const ReductionTrace& t = v.trace;
    const bool kind1 = t.kind == RadiantKind::Apparent;
    const RadiantOfDateStep& rd = t.radiant_of_date;
    const RotationStep& ro = t.rotation;
    const AttractionStep& at = t.attraction;
    const EarthVelocityStep& ea = t.earth;
    const HeliocentricStep& he = t.heliocentric;
    const ElementsStep& el = t.elements;
    for (int n = from; n <= last; ++n) {
        // A complete reduction gives 31 records for an apparent radiant and 18 for the other kind:
        // 1 to 6 and 20 to 31. If the other kind stops at record 11, its last record shown is 6.
        if (n >= 7 && n <= 19 && !kind1) continue;
        switch (n) {
            case 1: out.push_back(rec(1, {t.site.polar_radius_km, t.site.geocentric_distance_km})); break;
            // Layout 0 prints the fourth value with F8.6, so a fraction of 0.75 keeps its
            // decimals; the F4.0 of layout 2 would round it to a whole number.
            case 2:
                // The nine values as read (the day fraction before it becomes hours).
                out.push_back(rec(m.fraction_form ? 0 : 2,
                                  {m.year, m.month, m.day, m.hour, m.minute, m.second, m.ra_deg, m.dec_deg, m.v_kms}));
                break;
            case 3:
                out.push_back(rec(3, {t.sun.longitude_of_date_deg, t.sun.distance_au, t.sun.x_au, t.sun.y_au, t.sun.z_au}));
                break;
            case 4: out.push_back(rec(4, {EQUIN, rd.ra_deg, rd.dec_deg})); break;
            case 5: out.push_back(rec(5, {rd.x, rd.y, rd.z})); break;
            case 6:
                out.push_back(rec(6, {t.sun.et_minus_ut_s, t.time.mjd_0h, t.time.et_hour, t.time.centuries_since_j2000}));
                break;
            case 7: out.push_back(rec(7, {ro.sidereal_time_h})); break;
            case 8: out.push_back(rec(8, {ro.observed_vx_kms, ro.observed_vy_kms, ro.observed_vz_kms})); break;
            // The rotation of the Earth carries the site parallel to the equator, so the component
            // along the axis is a constant 0; it is passed because the layout has a field for VRZ.
            case 9: out.push_back(rec(9, {ro.site_speed_kms, ro.site_vx_kms, ro.site_vy_kms, 0.0})); break;
            case 10: out.push_back(rec(10, {ro.vx_kms, ro.vy_kms, ro.vz_kms, ro.speed_kms})); break;
            case 11: out.push_back(rec(11, {ro.x, ro.y, ro.z})); break;
            case 12: out.push_back(rec(12, {at.vg_kms})); break;
            case 13: out.push_back(rec(13, {at.south, at.east, at.up})); break;
            case 14:
                // The trace keeps these four angles in radians, and dividing by the radians in one
                // degree prints them in degrees.
                out.push_back(rec(14, {at.azimuth_rad / kRadiansPerDegree, at.zenith_distance_rad / kRadiansPerDegree,
                                       at.zenith_distance_as_given_rad / kRadiansPerDegree,
                                       at.zenith_attraction_rad / kRadiansPerDegree}));
                break;
            case 15: out.push_back(rec(15, {at.corrected_south, at.corrected_east, at.corrected_up})); break;
            case 16: out.push_back(rec(16, {at.x, at.y, at.z})); break;
            case 17: out.push_back(rec(17, {at.ra_of_date_deg, at.dec_of_date_deg})); break;
            case 18: out.push_back(rec(18, {t.geocentric.vx_kms, t.geocentric.vy_kms, t.geocentric.vz_kms})); break;
            case 19: out.push_back(rec(19, {at.ra_1950_deg, at.dec_1950_deg})); break;
            case 20: out.push_back(rec(20, {ea.perihelion_longitude_deg, ea.direction_deg})); break;
            case 21:
                out.push_back(rec(21, {ea.nutation_in_obliquity_deg, ea.mean_obliquity_deg, ea.true_obliquity_deg}));
                break;
            case 22: out.push_back(rec(22, {ea.x, ea.y, ea.z, t.sun.distance_au})); break;
            case 23:
                // Record 22 shows the same x, y and z unscaled; multiplied by the speed they
                // become velocity components in km/s.
                out.push_back(rec(23, {ea.speed_kms * ea.x, ea.speed_kms * ea.y, ea.speed_kms * ea.z, ea.speed_kms}));
                break;
            case 24:
                out.push_back(rec(24, {he.vx_of_date_kms, he.vy_of_date_kms, he.vz_of_date_kms, he.speed_kms}));
                break;
            // Turning the axes from the equator of date to that of 1950 does not change the length
            // of the vector, so the speed is the one of record 24.
            case 25: out.push_back(rec(25, {he.vx_1950_kms, he.vy_1950_kms, he.vz_1950_kms, he.speed_kms})); break;
            case 26: out.push_back(rec(26, {he.vx_ecliptic_kms, he.vy_ecliptic_kms, he.vz_ecliptic_kms})); break;
            case 27: out.push_back(rec(27, {he.x_equator_au, he.y_equator_au, he.z_equator_au})); break;
            case 28: out.push_back(rec(28, {he.x_au, he.y_au, he.z_au})); break;
            case 29: out.push_back(rec(29, {he.vx, he.vy, he.vz})); break;
            case 30:
                // Behind the labels A, B, C, D and H stand the three components of h, the product
                // r·v and the square of h, not h itself.
                out.push_back(rec(30, {el.hx, el.hy, el.hz, el.r_dot_v, el.h_squared, el.r_au, el.speed}));
                break;
            case 31:
                // The angles go inclination, node, true anomaly, perihelion, following the labels
                // OBI, OBG, F and OBO; the result line has perihelion, node, inclination instead.
                out.push_back(rec(31, {el.a_au, el.e, el.q_au, el.incl_deg, el.node_deg, el.true_anomaly_deg,
                                       el.peri_deg}));
                break;
            default: break;
        }
    }
    return out;
}

}  // namespace kat
