// arrays: argument conversion, broadcasting and result arrays (arrays.h).
#include "arrays.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace katpy {

namespace {

// "(3, 4)" for numpy's shape notation in messages.
std::string shape_text(const py::array& a) {
    std::ostringstream s;
    s << '(';
    for (py::ssize_t d = 0; d < a.ndim(); ++d) s << (d ? ", " : "") << a.shape(d);
    s << (a.ndim() == 1 ? ",)" : ")");
    return s.str();
}

py::module_ numpy() { return py::module_::import("numpy"); }

}  // namespace

/* ------------------------------------------------------------------------- */
void refuse_masked(const std::string& name, py::handle value) {
    const py::module_ ma = numpy().attr("ma");
    if (!py::isinstance(value, ma.attr("MaskedArray"))) return;
    if (!ma.attr("getmaskarray")(value).attr("any")().cast<bool>()) return;
    throw py::value_error(name + " has masked elements: the results carry no mask, so fill them "
                                 "(numpy.ma.filled) or leave them out (compressed()) first");
}

/* ------------------------------------------------------------------------- */
std::size_t Broadcast::add(const char* name, py::array a) {
    args_.push_back(Arg{name, std::move(a), {}});
    return args_.size() - 1;
}

/* ------------------------------------------------------------------------- */
std::size_t Broadcast::add_real(const char* name, py::handle value) {
    refuse_masked(name, value);
    py::array a = numpy().attr("asarray")(value);
    const char k = a.dtype().kind();
    if (k != 'f' && k != 'i' && k != 'u' && k != 'b')
        throw py::type_error(std::string(name) + " must be a number or an array of numbers, not of dtype " +
                             py::str(a.dtype()).cast<std::string>());
    return add(name, py::array_t<double, py::array::forcecast>::ensure(a));
}

/* ------------------------------------------------------------------------- */
std::size_t Broadcast::add_time(const char* name, py::handle value) {
    refuse_masked(name, value);
    py::array a = numpy().attr("asarray")(value);
    const char k = a.dtype().kind();
    if (k != 'M' && k != 'U' && k != 'S' && k != 'O')
        throw py::type_error(std::string(name) +
                             " must be numpy datetime64 (or ISO 8601 text, or datetime objects), not of dtype " +
                             py::str(a.dtype()).cast<std::string>());
    // Microseconds: the finest unit that still spans every year of interest
    // (a day fraction of a file line has a resolution of 0.0864 s).
    py::array us;
    try {
        us = a.attr("astype")("datetime64[us]");
    } catch (py::error_already_set& e) {
        throw py::value_error(std::string(name) + " cannot be read as a UT instant: " + e.what());
    }
    return add(name, us.attr("view")("int64"));
}

/* ------------------------------------------------------------------------- */
void Broadcast::broadcast() {
    // numpy's rule: shapes are aligned at their last dimension; two lengths
    // agree when they are equal or one of them is 1.
    py::ssize_t ndim = 0;
    for (const Arg& a : args_) ndim = std::max<py::ssize_t>(ndim, a.array.ndim());
    shape_.assign(static_cast<std::size_t>(ndim), 1);
    std::vector<std::size_t> owner(static_cast<std::size_t>(ndim), args_.size());
    for (std::size_t k = 0; k < args_.size(); ++k) {
        const py::array& a = args_[k].array;
        for (py::ssize_t d = 0; d < a.ndim(); ++d) {
            const auto out = static_cast<std::size_t>(ndim - a.ndim() + d);
            const py::ssize_t n = a.shape(d);
            if (n == 1) continue;
            if (shape_[out] == 1) {
                shape_[out] = n;
                owner[out] = k;
            } else if (shape_[out] != n) {
                const Arg& other = args_[owner[out]];
                throw py::value_error("shape mismatch: " + other.name + " has shape " + shape_text(other.array) +
                                      " and " + args_[k].name + " has shape " + shape_text(a) +
                                      ", which numpy cannot broadcast together");
            }
        }
    }
    size_ = 1;
    for (py::ssize_t n : shape_) size_ *= n;

    py::tuple shape(shape_.size());
    for (std::size_t d = 0; d < shape_.size(); ++d) shape[d] = shape_[d];
    for (Arg& a : args_) {
        if (a.array.size() == 1) {
            a.flat = numpy().attr("ascontiguousarray")(a.array).attr("reshape")(-1);
        } else {
            py::array b = numpy().attr("broadcast_to")(a.array, shape);
            a.flat = numpy().attr("ascontiguousarray")(b);
        }
    }
}

/* ------------------------------------------------------------------------- */
template <class T>
Column<T> Broadcast::column(std::size_t k) const {
    const py::array& f = args_[k].flat;
    return Column<T>{static_cast<const T*>(f.data()), f.size() == 1 ? 0 : 1};
}

Column<double> Broadcast::real(std::size_t k) const { return column<double>(k); }
Column<std::int64_t> Broadcast::time(std::size_t k) const { return column<std::int64_t>(k); }

/* ------------------------------------------------------------------------- */
double* Results::add_real(const std::string& name) {
    py::array_t<double> a(shape_);
    arrays_.emplace_back(name, a);
    return a.mutable_data();
}

std::int8_t* Results::add_int8(const std::string& name) {
    py::array_t<std::int8_t> a(shape_);
    arrays_.emplace_back(name, a);
    return a.mutable_data();
}

bool* Results::add_bool(const std::string& name) {
    py::array_t<bool> a(shape_);
    arrays_.emplace_back(name, a);
    return a.mutable_data();
}

py::dict Results::dict() const {
    py::dict d;
    for (const auto& [name, a] : arrays_) d[py::str(name)] = result_column(a, shape_.empty());
    return d;
}

py::object result_column(const py::array& a, bool scalar_call) {
    if (!scalar_call) return a;
    return a.attr("reshape")(1);
}

/* ------------------------------------------------------------------------- */
void raise_bad_value(const Broadcast& args, const BadValue& bad) {
    if (bad.index < 0) return;
    std::ostringstream s;
    s << args.name(bad.arg) << " must be " << bad.why;
    if (args.shape().empty()) s << " (got " << bad.value << ")";
    else s << " (element " << bad.index << " of the broadcast arguments: " << bad.value << ")";
    throw py::value_error(s.str());
}

/* ------------------------------------------------------------------------- */
int equinox_of(py::handle value) {
    if (py::isinstance<py::str>(value))
        throw py::value_error("equinox must be 1950 or 2000 (a number), not the text '" +
                              value.cast<std::string>() + "'");
    double e = 0;
    try {
        e = value.cast<double>();
    } catch (const py::cast_error&) {
        throw py::value_error("equinox must be 1950 or 2000");
    }
    if (e == 1950.0) return 1950;
    if (e == 2000.0) return 2000;
    std::ostringstream s;
    s << "equinox must be 1950 or 2000 (B1950.0 or J2000.0), not " << e;
    throw py::value_error(s.str());
}

/* ------------------------------------------------------------------------- */
CivilTime civil_time(std::int64_t us) {
    constexpr std::int64_t kDay = 86400LL * 1000000LL;
    std::int64_t days = us / kDay;
    std::int64_t rest = us % kDay;
    if (rest < 0) {
        rest += kDay;
        --days;
    }
    // Days since 1970-01-01 to the proleptic Gregorian date (eras of 400
    // years of 146097 days, years beginning on March 1).
    const std::int64_t z = days + 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t doe = z - era * 146097;
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    const std::int64_t d = doy - (153 * mp + 2) / 5 + 1;
    const std::int64_t m = mp < 10 ? mp + 3 : mp - 9;
    const std::int64_t y = yoe + era * 400 + (m <= 2 ? 1 : 0);
    const std::int64_t hour = rest / 3600000000LL;
    const std::int64_t minute = rest / 60000000LL % 60;
    const std::int64_t micro = rest % 60000000LL;
    return CivilTime{static_cast<double>(y),      static_cast<double>(m),
                     static_cast<double>(d),      static_cast<double>(hour),
                     static_cast<double>(minute), static_cast<double>(micro) / 1e6};
}

}  // namespace katpy
