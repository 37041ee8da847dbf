// forward_mode: one forward data line to its orbit (see forward_mode.h).
#include "forward_mode.h"

#include <cmath>

namespace kat {

namespace {

// reduce_meteor into `v` in place: the trace is a large value, and the forward
// pass reduces every data line, so it is not built once and copied.
void reduce_into(const MeteorFields& m, double ELON, double NLAT, double HGT, RadiantKind kind, double EQUIN,
                 MeteorReduction& v) {
    const Equinox equinox = std::trunc(EQUIN + 0.5) == epoch_year(Equinox::J2000) ? Equinox::J2000 : Equinox::B1950;
    v.result = orbit_from_radiant(instant_of(m), Radiant{m.ra_deg, m.dec_deg}, m.v_kms, kind, equinox,
                                  Site{ELON, NLAT, HGT}, v.trace);
}

}  // namespace

MeteorReduction reduce_meteor(const MeteorFields& m, double ELON, double NLAT, double HGT, RadiantKind kind,
                              double EQUIN) {
    MeteorReduction v;
    reduce_into(m, ELON, NLAT, HGT, kind, EQUIN, v);
    return v;
}

MeteorLine reduce_forward_line(std::string_view LINE, double ELON, double NLAT, double HGT, RadiantKind kind,
                                double EQUIN) {
    MeteorLine out;
    out.fields = read_meteor(LINE);
    out.rejected = check_meteor(LINE, out.fields);
    if (out.rejected) return out;
    reduce_into(out.fields, ELON, NLAT, HGT, kind, EQUIN, out.reduction);
    if (out.reduction.result.status == ReductionStatus::Ok) out.result = result_line(LINE, out.reduction.result);
    return out;
}

}  // namespace kat
