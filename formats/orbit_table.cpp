// orbit_table: the header and the element columns shared by the forward and
// inverse tables (see orbit_table.h).
#include "orbit_table.h"

#include <cmath>
#include <cstdint>

#include "columns.h"
#include "layout.h"
#include "record.h"
#include "sjis.h"

namespace kat {

const std::string& corrected_header() {
    return SJ("  ID     DATE     UT   Co.Rad(2000) SD  VG    a    e     q     ω    Ω     i");
}

std::string semi_major_axis_text(double a_au) {
    // Rows by the magnitude m of a: upper bound (exclusive), the form for
    // a >= 0 and for a < 0. A form is an F width/decimals pair, or one of the
    // special forms below. The bounds keep every rounded value within four
    // columns.
    enum class Form { F, RoundI, NegRoundI, Stars };
    struct Row {
        double below;
        Form pos;
        int pos_d;
        Form neg;
        int neg_d;
    };
    static constexpr Row rows[] = {
        {0.995, Form::F, 3, Form::F, 2},            // ".850", "-.50"
        {0.9995, Form::F, 3, Form::F, 1},           // ".999", "-1.0"
        {9.95, Form::F, 2, Form::F, 1},             // "6.58", "-2.5"
        {9.995, Form::F, 2, Form::F, 0},            // "9.96", "-10."
        {99.5, Form::F, 1, Form::F, 0},             // "25.3", "-25."
        {99.95, Form::F, 1, Form::NegRoundI, 0},    // "99.7", "-100"
        {999.5, Form::F, 0, Form::NegRoundI, 0},    // "251.", "-251"
        {9999.5, Form::RoundI, 0, Form::Stars, 0},  // "1234", "****"
    };
    const double m = std::fabs(a_au);
    for (const Row& r : rows) {
        if (!(m < r.below)) continue;
        const bool neg = a_au < 0.0;
        std::string s;
        switch (neg ? r.neg : r.pos) {
            case Form::F: layout::append_F(s, a_au, 4, neg ? r.neg_d : r.pos_d); break;
            case Form::RoundI: layout::append_I(s, static_cast<std::int64_t>(std::trunc(a_au + 0.5)), 4); break;
            case Form::NegRoundI: layout::append_I(s, -static_cast<std::int64_t>(std::trunc(m + 0.5)), 4); break;
            case Form::Stars: s = "****"; break;
        }
        return s;
    }
    return "   -";  // beyond 9999.5 in magnitude, or not a number
}

void put_element_columns(std::string& LINE, double a, double e, double q, double w, double an, double ai) {
    using namespace element_columns;
    thread_local std::string cols;  // kept from call to call: no allocation per line
    cols.clear();
    layout::append_A(cols, semi_major_axis_text(a), A.width);
    layout::append_F(cols, e, E.width, 3);
    layout::append_F(cols, q, Q.width, 3);
    layout::append_F(cols, w, OMEGA.width, 1);
    layout::append_F(cols, an, NODE.width, 1);
    layout::append_F(cols, ai, I.width, 1);
    put_columns(LINE, ALL.first, cols);
    zero_if_blank(LINE, E_POINT - 1);
    zero_if_blank(LINE, Q_POINT - 1);
}

}  // namespace kat
