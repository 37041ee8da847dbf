// The inverse file pass: one line of a table of comet orbits after its "TKA"
// line. predict_inverse_line computes the records of a data line; this file writes them.
#include <memory>
#include <string>

#include "catalogue.h"
#include "columns.h"
#include "close_approach_mode.h"
#include "inverse_mode.h"
#include "kat.h"
#include "orbit_table.h"
#include "kat/sun.hpp"
#include "layout.h"
#include "sjis.h"

namespace kat {

namespace {

// What the inverse pass keeps from line to line: the Sun's longitudes already
// computed by the solar-longitude searches (a table of orbits often repeats
// the same year, and every search of a year walks the same months and days),
// in tables shared by the threads of a parallel pass.
struct InverseCache final : ModeCache {
    explicit InverseCache(std::shared_ptr<SharedSunTables> tables) : search(std::move(tables)) {}
    SolarLongitudeSearch search;
};

}  // namespace

namespace {

/* inverse_data_line: one inverse data line of the pass.
   Given and returned:
              ctx   the pass (its fixed_orbit and date_year are read; its cache holds the
                    solar-longitude search for the whole pass)
              LINE  the 78-column record buffer; holds the last result line
                    afterwards
   Notes:     the message lines and the one, two or three result lines of
              predict_inverse_line are appended to the output file in their
              order, each as it is made. A field that is not a number ends the
              pass with a conversion error, before anything of the line is
              written (every field is read first). A date or time outside its range is
              reported on the error stream behind the file and line; the line
              gets nothing in the output file, and the pass goes on. After a
              "METHOD=MOID" line predict_close_approach_line makes the records
              instead: against the Earth's mean orbit of J2000.0, or under
              "MODEL=MODERN" against its osculating orbit at the epoch of the
              last "DATE=" line (a line at an epoch where that orbit cannot be
              made is reported and gets nothing). The node-crossing and
              perihelion-distance methods are those of both models: their
              fixed Earth ellipse is part of the methods. */
void inverse_data_line(PassContext& ctx, std::string& LINE) {
    // The records go straight into the output file.
    struct ToFile final : RecordSink {
        explicit ToFile(PassContext& c) : ctx(c) {}
        void record(std::string_view text) override { ctx.record(text); }
        void result(std::string_view text) override {
            ctx.result(text);
            report_unfit_result(ctx, text, inverse_columns::COMPUTED);
        }
        void rejected(const OutOfRange& why) override {
            report_data_line_problem(ctx, out_of_range_message(why.what == LineValue::KeywordYear ? on_date_line(why) : why));
        }
        // A DATE= year refused here is shown where it stands.
        OutOfRange on_date_line(OutOfRange why) const {
            why.line = ctx.st.date_line;
            why.first_col = ctx.st.date_first_col;
            why.last_col = ctx.st.date_last_col;
            why.text = ctx.st.date_text;
            return why;
        }
        PassContext& ctx;
    } to_file(ctx);
    if (ctx.st.MOID) {
        if (ctx.st.model != Model::Modern) {
            predict_close_approach_line(LINE, to_file);
        } else if (!predict_close_approach_line(LINE, to_file, ctx.st.moid_epoch_year, EarthOrbitModel::Osculating)) {
            const std::string year = layout::F(ctx.st.moid_epoch_year, 12, 1);
            report_data_line_problem(ctx, tr(Msg::moid_epoch_unavailable, {year.substr(year.find_first_not_of(' '))}));
        }
        return;
    }
    auto* cache = dynamic_cast<InverseCache*>(ctx.cache.get());
    if (cache == nullptr) {
        auto fresh = std::make_unique<InverseCache>(ctx.sun_tables);
        cache = fresh.get();
        ctx.cache = std::move(fresh);
    }
    predict_inverse_line(LINE, ctx.st.fixed_orbit, ctx.st.date_year, cache->search, to_file);
}

}  // namespace

/* inverse_line: one line of an inverse pass.
   Given:     ctx    the pass (console, output file, pass state)
              LINE   the line, 78 columns, blank-padded
   Notes:     1. A line with points in columns 51, 57, 65, 71 and 77 (e, q,
                 omega, node, i) is a data line: the corrected header goes
                 before the first one when the file has none; at DEBUG 1 or 2
                 the line is copied before its records and an empty record
                 follows them.
              2. Any other line is copied without its trailing blanks, after
                 its keyword has been taken: a header ("  ID     DATE" in
                 columns 1-13), "ORBIT=FIX" (the input elements stay in the
                 results), "DATE=" (a year for the lines without one, by
                 free_numbers from column 6 over 40 columns; under
                 "MODEL=MODERN" also the epoch of the Earth's osculating orbit
                 of "METHOD=MOID", J2000.0 when the line gives no year or 0),
                 "METHOD=MOID" (the closest-approach method for the data lines
                 below it), "MODEL=" (model_line). */
void inverse_line(PassContext& ctx, std::string& LINE) {
    if (is_inverse_data_line(LINE)) {
        if (ctx.st.header_written == 0) {
            ctx.st.header_written = 1;
            ctx.record(corrected_header());
        }
        ++ctx.tally.data_lines;
        const bool copy = ctx.st.DEBUG == 1 || ctx.st.DEBUG == 2;
        if (copy) copy_line(ctx, LINE);
        inverse_data_line(ctx, LINE);
        if (copy) ctx.record("");
        return;
    }
    if (columns_hold(LINE, 1, inverse_columns::HEADER_MARK)) ctx.st.header_written = 1;
    if (columns_hold(LINE, 1, "ORBIT=FIX")) ctx.st.fixed_orbit = 1;
    if (columns_hold(LINE, 1, "METHOD=MOID")) ctx.st.MOID = 1;
    if (columns_hold(LINE, 1, "DATE=")) {
        const FreeNumbers g = keyword_numbers(LINE, "DATE=", 1);
        ctx.st.date_year = g.v[0];
        ctx.st.date_line = ctx.line_no;
        ctx.st.date_first_col = g.first[0];
        ctx.st.date_last_col = g.last[0];
        ctx.st.date_text = g.first[0] == 0 ? std::string() : layout::read_A(LINE, g.first[0], g.last[0] - g.first[0] + 1);
        ctx.st.moid_epoch_year = g.count > 0 && g.v[0] != 0 ? g.v[0] : 2000.0;
    }
    model_line(ctx, LINE);
    report_misplaced_numbers(ctx, LINE, element_columns::INVERSE_POINTS);
    copy_line(ctx, LINE);
}

}  // namespace kat
