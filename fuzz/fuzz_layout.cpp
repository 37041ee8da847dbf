// Fuzz target: the fixed-column readers and writers and the layout parser.
// Whatever the bytes, reading either gives a number or a ConversionError that
// names columns inside the field, and writing always fills exactly w columns.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "layout.h"

using namespace kat::layout;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3) return 0;
    int w = 1 + data[0] % 20;
    int d = data[1] % 10;
    int col = 1 + data[2] % 8;
    std::string rec(reinterpret_cast<const char*>(data + 3), size - 3);
    try {
        double v = read_F(rec, col, w, d);
        if (v != v) std::abort();  // a read never yields NaN
    } catch (const ConversionError& e) {
        if (e.first_col != col || e.last_col != col + w - 1) std::abort();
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
