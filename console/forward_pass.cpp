// The forward file pass: one line of a table of observed meteors.
//
// A forward file is the working group's summary orbit table: data lines (one
// meteor each, decimal points in columns 27, 33 and 42) mixed with header,
// comment and keyword lines. Keyword lines set the beginning point ("ENH="),
// the astronomy of the reduction ("MODEL=") and the kind and equinox of the
// values (the "Ap"/"Co" and "(1950)"/"(2000)" marks of a table header). Data
// lines go to forward_data_line, which writes the result line in their place;
// every other line is copied, a header of apparent values being relabelled for
// the corrected values of the output.
#include <array>

#include "catalogue.h"
#include "columns.h"
#include "forward_mode.h"
#include "kat.h"
#include "orbit_table.h"
#include "layout.h"
#include "sjis.h"

namespace kat {

namespace {

// A free message made with a layout of one real value.
void show(Console& console, const layout::Layout& l, std::span<const layout::Item> items) {
    console.write(layout::write_record(l, items) + "\n");
}

}  // namespace

/* forward_line: one line of a forward pass.
   Given:     ctx    the pass (console, output file, pass state)
              LINE   the line, 78 columns, blank-padded
   Notes:     1. The first keyword that matches applies: "ENH=" in columns 1-4
                 (beginning point: east longitude, north latitude in degrees,
                 height in km, by free_numbers from column 5 over 40 columns; a
                 value that is not a number is a conversion error, a missing
                 one is 0),
                 "MODEL=" in columns 1-6 (the model of the reductions below:
                 model_line),
                 "Ap" or "Co" in columns 24-25 (apparent radiant and observed
                 velocity, or corrected radiant and geocentric velocity, with
                 the equinox "(1950)" or "(2000)" in columns 30-35).
              2. Then any line with points in columns 27, 33 and 42 is a data
                 line: at DEBUG 1 or 2 it is copied first, then reduced by
                 forward_data_line. Any other line is copied without its trailing blanks,
                 "AppRad" (24-29) with "Vo" (41-42) relabelled "Co.Rad" and
                 "VG". */
void forward_line(PassContext& ctx, std::string& LINE) {
    using namespace forward_columns;
    PassState& st = ctx.st;
    const std::string_view line(LINE);

    if (columns_hold(line, 1, "ENH=")) {
        static const layout::Layout msg("(' ENH=',3F6.1)");
        st.site_known = 1;
        const FreeNumbers g = keyword_numbers(line, "ENH=", 3);
        st.ELON = g.v[0];
        st.NLAT = g.v[1];
        st.HGT = g.v[2];
        const std::array<layout::Item, 3> items = {st.ELON, st.NLAT, st.HGT};
        show(ctx.console, msg, items);
    } else if (model_line(ctx, line)) {
        // The model is set (or the value reported); the line is copied below.
    } else if (field_text(line, KIND_MARK) == "Ap") {
        st.values_kind = 1;
        read_equinox_mark(line, st.EQUIN);
        say(ctx.console, tr(Msg::apparent_kind, {layout::F(st.EQUIN, 6, 1)}));
    } else if (field_text(line, KIND_MARK) == "Co") {
        st.values_kind = 2;
        read_equinox_mark(line, st.EQUIN);
        say(ctx.console, tr(Msg::corrected_kind, {layout::F(st.EQUIN, 6, 1)}));
    }

    if (is_forward_data_line(line)) {
        ++ctx.tally.data_lines;
        if (st.DEBUG == 1 || st.DEBUG == 2) copy_line(ctx, LINE);
        forward_data_line(ctx, LINE);
        return;
    }

    if (field_text(line, RADIANT_LABEL) == "AppRad" && field_text(line, VELOCITY_LABEL) == "Vo") {
        std::string header = LINE;
        put_columns(header, RADIANT_LABEL.first, "Co.");
        put_columns(header, VELOCITY_LABEL.first, "VG");
        copy_line(ctx, header);
        return;
    }
    copy_line(ctx, LINE);
}

void forward_data_line(PassContext& ctx, std::string_view LINE) {
    Console& con = ctx.console;
    PassState& st = ctx.st;
    // The trace shows the steps of the classic reduction; the modern one
    // (ERFA's IAU 2006/2000A chain) has no such steps, so its lines show a
    // note and their result line only.
    const bool modern = st.model == Model::Modern;
    const bool trace = st.DEBUG == 1 && !modern;

    // The beginning point, asked once per pass.
    if (st.site_known == 0) {
        st.site_known = 1;
        con.write(tr(Msg::site_undefined));
        std::array<double, 3> enh{};
        read_free_reals(con, enh);
        st.ELON = enh[0];
        st.NLAT = enh[1];
        st.HGT = enh[2];
    }

    // The kind of values, asked once per pass; any answer but 1 or 2 is asked
    // again. The result lines then get their table header.
    if (st.values_kind == 0) {
        std::array<std::int32_t, 1> answer{};
        do {
            con.write(tr(Msg::kind_undefined));
            read_free_ints(con, answer);
        } while (answer[0] != 1 && answer[0] != 2);
        st.values_kind = answer[0];
        ctx.record(corrected_header());
    }

    if (trace) con.write(site_trace_record(Site{st.ELON, st.NLAT, st.HGT}) + "\n");
    if (st.DEBUG == 1 && modern) say(con, tr(Msg::modern_no_trace));

    const RadiantKind kind = st.values_kind == 1 ? RadiantKind::Apparent : RadiantKind::Geocentric;
    const MeteorLine line = reduce_forward_line(LINE, st.ELON, st.NLAT, st.HGT, kind, st.EQUIN, st.model);
    if (line.rejected) {
        report_data_line_problem(ctx, out_of_range_message(*line.rejected));
        return;
    }
    const MeteorReduction& v = line.reduction;
    if (trace) {
        for (const std::string& r : reduction_trace_records(line.fields, v, st.EQUIN, 2)) con.write(r + "\n");
    }

    // A meteor that cannot be reduced gets its message on the error stream,
    // behind the file and line, and no result line; the pass goes on.
    switch (v.result.status) {
        case ReductionStatus::Ok: break;
        case ReductionStatus::UnsupportedEquinox:  // not from reduce_meteor, which maps EQUIN to 1950.0 or 2000.0
            return;
        case ReductionStatus::BadInstant:
            if (modern) {
                report_data_line_problem(ctx, tr(Msg::bad_instant_modern));
                return;
            }
            // The line's own checks refuse such dates, and radiants, first.
            report_data_line_problem(ctx, tr(Msg::bad_instant));
            return;
        case ReductionStatus::BadRadiant:
            report_data_line_problem(ctx, tr(Msg::bad_radiant));
            return;
        case ReductionStatus::BadSpeed:
            report_data_line_problem(ctx, tr(Msg::bad_speed));
            return;
        case ReductionStatus::BadSite:
            // An ENH= line that is not a place on the Earth (a latitude beyond
            // the poles).
            report_data_line_problem(ctx, tr(Msg::bad_site));
            return;
        case ReductionStatus::SiteAtEarthCentre:
            report_data_line_problem(ctx, tr(Msg::site_at_centre));
            return;
        case ReductionStatus::GeocentricDistanceNotPositive:
            report_data_line_problem(ctx, tr(Msg::zero_geocentric_distance));
            return;
        case ReductionStatus::TooSlow: {
            // The escape speed at the site, with the Earth's GM of the model
            // (km^3/s^2).
            report_data_line_problem(ctx, tr(Msg::too_slow));
            say_error(con, tr(Msg::least_speed_head));
            say_error(con, tr(Msg::least_speed, {modern ? "398600.4418" : "398603",
                                                 layout::F(v.result.least_speed_kms, 6, 2)}));
            return;
        }
    }

    ctx.result(line.result);
    if (st.DEBUG == 1) {
        con.write(" " + line.result + "\n");
        con.write("\n");
    }
    if (st.DEBUG == 1 || st.DEBUG == 2) ctx.record("");
}

}  // namespace kat
