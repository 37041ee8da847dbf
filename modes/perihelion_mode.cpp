// perihelion_mode: one LB data line to its output line (see
// perihelion_mode.h).
#include "perihelion_mode.h"

#include "kat/perihelion.hpp"
#include "record.h"

namespace kat {

std::optional<OutOfRange> perihelion_line(std::string_view LINE, std::string& out) {
    if (LINE.size() < static_cast<size_t>(kLineWidth)) {
        thread_local std::string extended;
        extended.assign(LINE);
        extended.resize(kLineWidth, ' ');
        return perihelion_line(std::string_view(extended), out);
    }
    const PerihelionLineAngles a = read_perihelion_angles(LINE);
    if (auto bad = append_copied_columns(LINE, out)) return bad;
    const PerihelionPoint p = perihelion_point(Orbit{0, 0, 0, a.omega_deg, a.node_deg, a.incl_deg});
    append_perihelion_direction(out, p.lambda_deg, p.beta_deg);
    return std::nullopt;
}

std::string perihelion_line(std::string_view LINE) {
    std::string out;
    if (perihelion_line(LINE, out)) out.clear();
    return out;
}

}  // namespace kat
