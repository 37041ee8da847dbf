// The numeric fields of the layouts against independent oracles built on the
// C library's exact decimal conversions: Fw.d written from the full decimal
// expansion of the double (printf prints it exactly), rounded half away from
// zero, and Fw.d read back by strtod (correctly rounded). The writers and
// readers take an integer road for the usual fields; these tables cover that
// road, its limits and the exact ties, so that it can never change a digit.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "layout.h"
#include "test_support.h"

using kat::testing::exact_expansion;
using kat::testing::oracle_F;
using kat::testing::Rng;

namespace {

// Values of every magnitude from 1e-12 to 1e10 (across the integer road's
// limit of 1e9), both signs, all decimals 0 to 12 and widths from too narrow
// to wide; then the exact ties n + j / 2^(d+1) (j odd), where the first
// dropped digit is a 5 with nothing after it, and the values next to them.
TEST(LayoutExact, WrittenFieldsMatchTheExactDecimalExpansion) {
    std::vector<double> values;
    Rng r{42};
    for (int k = 0; k < 20000; ++k) {
        const double mag = std::pow(10.0, r.uniform() * 22.0 - 12.0);
        values.push_back(r.integer(0, 1) ? -mag : mag);
    }
    for (int d = 0; d <= 9; ++d) {
        for (int k = 0; k < 300; ++k) {
            const double n = std::floor(r.uniform() * (k % 2 ? 1000.0 : 1e8));
            const double j = 2.0 * r.integer(0, (1 << (d + 1)) / 2 - 1) + 1.0;
            const double tie = n + std::ldexp(j, -(d + 1));
            for (double v : {tie, -tie, std::nextafter(tie, 0.0), std::nextafter(tie, 2e9)}) values.push_back(v);
        }
    }
    for (double v : {0.0, -0.0, 0.5, 1.5, 2.5, -0.5, 0.049999999999999996, -0.04, 0.723, 0.9995, 0.99949999,
                     999999999.5, 999999999.49999994, 1e9, 1e9 + 0.5, 9.5, 99.95, 359.95, 0.05, 0.15, 0.25})
        values.push_back(v);

    long mismatches = 0, cases = 0;
    for (double v : values) {
        const std::string exact = exact_expansion(v);
        for (int d = 0; d <= 12; d += (d < 9 ? 1 : 3)) {
            for (int w : {d + 1, d + 2, d + 3, d + 5, d + 8, d + 12}) {
                std::string got;
                kat::layout::append_F(got, v, w, d);
                const std::string want = oracle_F(v, exact, w, d);
                ++cases;
                if (got != want && ++mismatches <= 10) {
                    ADD_FAILURE() << "F" << w << "." << d << " of " << std::hexfloat << v << std::defaultfloat
                                  << " (" << v << "): wrote \"" << got << "\", exact rounding gives \"" << want
                                  << "\"";
                }
            }
        }
    }
    EXPECT_EQ(mismatches, 0) << "of " << cases << " fields";
}

// Fw.d read by the definition: blanks dropped, [sign] digits [. digits],
// without a point the last d digits are the fraction; a sign or a point alone
// is +0; the value is the correctly rounded double of the decimal number
// (strtod), negated for "-".
double oracle_read(const std::string& field, int d) {
    std::string sig;
    for (char c : field)
        if (c != ' ') sig += c;
    bool neg = false;
    size_t i = 0;
    if (i < sig.size() && (sig[i] == '+' || sig[i] == '-')) neg = sig[i++] == '-';
    std::string rest = sig.substr(i);
    std::string text;
    if (rest.find('.') != std::string::npos) {
        text = rest;
    } else {
        std::string digits = rest;
        if (digits.size() < size_t(d)) digits.insert(0, size_t(d) - digits.size(), '0');
        text = digits.substr(0, digits.size() - size_t(d));
        text += '.';
        text.append(digits, digits.size() - size_t(d));
    }
    if (text == ".") return 0.0;
    const double v = std::strtod(text.c_str(), nullptr);
    return neg ? -v : v;
}

TEST(LayoutExact, ReadFieldsAreCorrectlyRounded) {
    Rng r{99};
    long mismatches = 0, cases = 0;
    for (int k = 0; k < 300000; ++k) {
        const int w = r.integer(1, 24);
        const int d = r.integer(0, 8);
        // A number of up to w characters: sign, digits, maybe a point, blanks.
        std::string field;
        if (r.integer(0, 3) == 0) field += r.integer(0, 1) ? '-' : '+';
        const int ndig = r.integer(0, w);
        const int point_at = r.integer(0, 2) == 0 ? -1 : r.integer(0, ndig);
        for (int j = 0; j < ndig; ++j) {
            if (j == point_at) field += '.';
            field += static_cast<char>('0' + r.integer(0, 9));
        }
        if (point_at == ndig) field += '.';
        if (field.size() > size_t(w)) field.resize(size_t(w));
        while (field.size() < size_t(w)) field.insert(size_t(r.integer(0, int(field.size()))), 1, ' ');
        if (field.find_first_not_of(" +-") == std::string::npos && field.find_first_of("+-") != std::string::npos &&
            field.find_first_of("+-") != field.find_last_of("+-"))
            continue;
        // Only well-formed numbers: the sign must come first among the non-blanks.
        const size_t sign = field.find_first_of("+-");
        if (sign != std::string::npos && field.find_first_not_of(' ') != sign) continue;
        const double got = kat::layout::read_F(field, 1, w, d);
        const double want = oracle_read(field, d);
        ++cases;
        if (std::bit_cast<std::uint64_t>(got) != std::bit_cast<std::uint64_t>(want) && ++mismatches <= 10) {
            ADD_FAILURE() << "F" << w << "." << d << " of \"" << field << "\": read " << std::hexfloat << got
                          << ", correctly rounded " << want;
        }
    }
    EXPECT_EQ(mismatches, 0) << "of " << cases << " fields";
}

}  // namespace
