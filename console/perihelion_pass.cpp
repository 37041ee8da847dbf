// The perihelion-direction (LB) pass: each orbit of a table gets the ecliptic
// longitude and latitude of its perihelion appended to its line.
#include <string>

#include "columns.h"
#include "kat.h"
#include "perihelion_mode.h"

namespace kat {

// One line of an LB pass after the "LB" line; `result` is the pass's buffer
// for the output line.
void lb_line(PassContext& ctx, const std::string& LINE, std::string& result) {
    if (is_lb_data_line(LINE)) {
        if (ctx.st.header_written == 0) {
            ctx.st.header_written = 1;
            ctx.record(lb_header());
        }
        ++ctx.tally.data_lines;
        if (auto bad = perihelion_line(LINE, result))
            report_data_line_problem(ctx, out_of_range_message(*bad));  // no result line
        else {
            ctx.result(result);
            report_unfit_result(ctx, result, lb_columns::COMPUTED);
        }
    } else if (columns_hold(LINE, 1, lb_columns::HEADER_MARK) || columns_hold(LINE, 1, lb_columns::HEADER_MARK_UT)) {
        ctx.st.header_written = 1;
        ctx.record(lb_header());
    } else {
        report_misplaced_numbers(ctx, LINE, element_columns::LB_POINTS);
        copy_line(ctx, LINE);
    }
}

}  // namespace kat
