// Fuzz target: the fixed-column readers and writers and the layout parser.
// Whatever the bytes, reading either gives a number or a ConversionError that
// names columns inside the field, and writing always fills exactly w columns.
// Both are compared with plain reference forms of the rules: a field is read
// as the C library reads the same digits (correctly rounded), and Fw.d is the
// exact decimal expansion that printf gives, rounded half away from zero.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "layout.h"

using namespace kat::layout;

namespace {

// Fw.d by the rules alone: the exact expansion of |v| (printf prints every
// digit of a double), rounded at d decimals half away from zero, a "-" for a
// negative value that does not round to zero, the "0" before the point left
// out when it alone does not fit, asterisks when the form does not fit.
std::string reference_F(double v, int w, int d) {
    const size_t uw = static_cast<size_t>(w);
    if (!std::isfinite(v)) return std::string(uw, '*');
    static char buf[1600];
    std::snprintf(buf, sizeof buf, "%.1100f", std::fabs(v));
    std::string s(buf);
    const size_t p = s.find('.');
    std::string digits = s.substr(0, p) + s.substr(p + 1, static_cast<size_t>(d));
    if (s[p + 1 + static_cast<size_t>(d)] >= '5') {  // the first dropped digit
        size_t k = digits.size();
        while (k > 0 && digits[k - 1] == '9') digits[--k] = '0';
        if (k == 0) digits.insert(digits.begin(), '1');
        else ++digits[k - 1];
    }
    std::string ip = digits.substr(0, digits.size() - static_cast<size_t>(d));
    std::string fp = digits.substr(digits.size() - static_cast<size_t>(d));
    const bool negative = v < 0 && digits.find_first_not_of('0') != std::string::npos;
    std::string form = (negative ? "-" : "") + ip + "." + fp;
    if (form.size() > uw && ip == "0") form = (negative ? "-" : "") + std::string(".") + fp;
    if (form.size() > uw) return std::string(uw, '*');
    return std::string(uw - form.size(), ' ') + form;
}

// Fw.d read by the rules alone: blanks ignored, an optional sign, digits with
// at most one point (without one the last d digits are the fraction); the
// value is what strtod makes of the same digits. Nothing for a field that is
// not a number.
std::optional<double> reference_read_F(const std::string& rec, int col, int w, int d) {
    std::string f;
    for (int c = col; c < col + w; ++c) {
        char ch = static_cast<size_t>(c - 1) < rec.size() ? rec[static_cast<size_t>(c - 1)] : ' ';
        if (ch != ' ') f += ch;
    }
    bool neg = false;
    size_t i = 0;
    if (i < f.size() && (f[i] == '+' || f[i] == '-')) neg = f[i++] == '-';
    std::string ip, fp;
    bool point = false;
    for (; i < f.size(); ++i) {
        if (f[i] >= '0' && f[i] <= '9') {
            (point ? fp : ip) += f[i];
        } else if (f[i] == '.' && !point) {
            point = true;
        } else {
            return std::nullopt;
        }
    }
    if (!point) {
        while (ip.size() < static_cast<size_t>(d)) ip.insert(ip.begin(), '0');
        fp = ip.substr(ip.size() - static_cast<size_t>(d));
        ip.resize(ip.size() - static_cast<size_t>(d));
    }
    const std::string text = (ip.empty() ? "0" : ip) + "." + (fp.empty() ? "0" : fp);
    const double v = std::strtod(text.c_str(), nullptr);
    return neg ? -v : v;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3) return 0;
    int w = 1 + data[0] % 20;
    int d = data[1] % 10;
    int col = 1 + data[2] % 8;
    std::string rec(reinterpret_cast<const char*>(data + 3), size - 3);
    const std::optional<double> want = reference_read_F(rec, col, w, d);
    try {
        double v = read_F(rec, col, w, d);
        if (v != v) std::abort();  // a read never yields NaN
        // The same double as the reference, bit for bit (a zero's sign aside).
        if (!want || !(v == *want)) std::abort();
    } catch (const ConversionError& e) {
        if (e.first_col != col || e.last_col != col + w - 1) std::abort();
        // Fields too long to be a number of any table may be refused.
        if (want && w <= 20) std::abort();
    }
    try {
        (void)read_I(rec, col, w);
    } catch (const ConversionError&) {
    }
    // Any double written with any width fills exactly that width: w
    // asterisks, or a number with its point d columns from the right that
    // reads back as the value rounded to d decimals.
    if (rec.size() >= 8) {
        double v;
        std::memcpy(&v, rec.data(), 8);
        // Also a value with few decimals, near the ties of rounding: the
        // same bytes as a whole number of up to 12 digits, scaled by 10^-k.
        std::int64_t n;
        std::memcpy(&n, rec.data(), 8);
        const double few = static_cast<double>(n % 1000000000000) / std::pow(10.0, data[2] % 13);
        for (double x : {v, few}) {
            const std::string r = F(x, w, d);
            if (r != reference_F(x, w, d)) std::abort();
        }
        const std::string f = F(v, w, d);
        if (f.size() != static_cast<size_t>(w)) std::abort();
        if (f.find_first_not_of('*') != std::string::npos) {
            if (!std::isfinite(v)) std::abort();  // NaN and infinity are asterisks
            if (f[static_cast<size_t>(w - d - 1)] != '.') std::abort();
            const double back = read_F(f, 1, w, d);
            const double half_unit = 0.5 * std::pow(10.0, -d);
            if (!(std::fabs(back - v) <= half_unit * (1 + 1e-9) + std::fabs(v) * 1e-15)) std::abort();
        }
        if (I(static_cast<int64_t>(data[2]) * 1000003 - 500000, w).size() != static_cast<size_t>(w)) std::abort();
    }
    // The layout parser rejects or accepts, never crashes; a parsed layout of
    // I and F fields reads a record or reports a conversion error.
    try {
        Layout lay(rec);
        bool numeric_only = true;
        for (const Field& f : lay.fields())
            if (f.code == Field::Code::A || f.code == Field::Code::Slash || f.w > 200) numeric_only = false;
        if (numeric_only && lay.fields().size() < 50) {
            try {
                (void)read_reals(lay, rec);
            } catch (const ConversionError&) {
            }
        }
    } catch (const std::invalid_argument&) {
    }
    double r;
    int32_t i;
    (void)parse_free_real(rec, r);
    (void)parse_free_int(rec, i);
    return 0;
}
