// shower_records: the records of the shower association (see shower_records.h).
#include "shower_records.h"

#include <array>

#include "columns.h"
#include "layout.h"
#include "record.h"
#include "forward_records.h"

namespace kat {

namespace {

// The columns of an element on a line of the given table.
FieldColumns on_table(FieldColumns f, OrbitTable table) {
    if (table == OrbitTable::Lb) f.first -= lb_columns::RESULT_SHIFT;
    return f;
}
int point_on_table(int point, OrbitTable table) {
    return table == OrbitTable::Lb ? point - lb_columns::RESULT_SHIFT : point;
}

// The layout of an association line; one item for each field of the
// columns table of shower_records.h.
const layout::Layout& line_layout() {
    static const layout::Layout l("(I6,1X,A7,I3,2X,A3,I5,I3,F8.4,2X,A38)");
    return l;
}

// A text left-aligned in w columns (Aw alone puts blanks before a shorter
// text); a longer one is cut by the Aw it goes through.
std::string left_aligned(std::string_view text, std::size_t w) {
    std::string s(text);
    if (s.size() < w) s.append(w - s.size(), ' ');
    return s;
}

}  // namespace

bool is_result_orbit_line(std::string_view LINE, ResultTableState& state) {
    if (is_lb_mode_line(LINE)) {
        state.table = OrbitTable::Lb;
        return false;
    }
    if (is_inverse_mode_line(LINE)) {
        state.table = OrbitTable::Elements;
        return false;
    }
    const std::string_view kind = field_text(LINE, forward_columns::KIND_MARK);
    if (kind == "Ap" || kind == "Co") read_equinox_mark(LINE, state.equinox);
    using namespace element_columns;
    const OrbitTable t = state.table;
    for (const int point : {E_POINT, Q_POINT, OMEGA_POINT, NODE_POINT, I_POINT})
        if (column_at(LINE, point_on_table(point, t)) != '.') return false;
    return true;
}

Orbit read_result_orbit(std::string_view LINE, OrbitTable table) {
    auto number = [&](FieldColumns f) {
        const FieldColumns c = on_table(f, table);
        return layout::read_F(LINE, c.first, c.width, 0);
    };
    using namespace element_columns;
    Orbit o;
    o.e = number(E);
    o.q_au = number(Q);
    o.peri_deg = number(OMEGA);
    o.node_deg = number(NODE);
    o.incl_deg = number(I);
    return o;
}

std::string_view result_identifier(std::string_view LINE, OrbitTable table) {
    return trim_right(field_text(LINE, table == OrbitTable::Elements ? forward_columns::IDENTIFIER
                                                                     : lb_columns::IDENTIFIER));
}

std::string_view criterion_label(DCriterion which) {
    switch (which) {
        case DCriterion::SouthworthHawkins: return "D_SH";
        case DCriterion::Drummond: return "D_D";
        case DCriterion::Jopek: return "D_H";
    }
    return "D";
}

std::string association_title(DCriterion which, double threshold, std::string_view list_name) {
    static const layout::Layout l("('SHOWERS ',A,'<=',F5.3,' LIST ',A)");
    const std::array<layout::Item, 3> items = {criterion_label(which), threshold, list_name};
    return layout::write_record(l, items);
}

std::string association_header(DCriterion which) {
    // The labels of the fields of line_layout(), each ending in the last
    // column of its field but the identifier and the name (A8 puts the
    // criterion's label at the right of the D column).
    static const layout::Layout l("('  LINE ID       N CODE  IAU AD',A8,'  NAME')");
    const std::array<layout::Item, 1> items = {criterion_label(which)};
    return layout::write_record(l, items);
}

std::string association_line(std::uint64_t line_no, std::string_view id, int rank, const ShowerListEntry& shower,
                             double d) {
    const std::string shown_id = left_aligned(id, 7), name = left_aligned(shower.name, 38);
    const std::array<layout::Item, 8> items = {static_cast<std::int64_t>(line_no),
                                               std::string_view(shown_id),
                                               static_cast<std::int64_t>(rank),
                                               std::string_view(shower.code),
                                               static_cast<std::int64_t>(shower.iau_number),
                                               static_cast<std::int64_t>(shower.solution),
                                               d,
                                               std::string_view(name)};
    return std::string(trim_right(layout::write_record(line_layout(), items)));
}

std::string no_association_line(std::uint64_t line_no, std::string_view id) {
    const std::string shown_id = left_aligned(id, 7);
    const std::array<layout::Item, 4> items = {static_cast<std::int64_t>(line_no), std::string_view(shown_id),
                                               std::int64_t{0}, std::string_view("---")};
    return std::string(trim_right(layout::write_record(line_layout(), items)));
}

}  // namespace kat
