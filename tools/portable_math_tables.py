#!/usr/bin/env python3
"""Writes core/portable_math_tables.h: the constants of the elementary
functions in core/portable_math.cpp, computed here with exact rational and
high-precision decimal arithmetic (no floating-point library involved):

  - pi/2 as five parts for the reduction of moderate arguments (four of
    30 significant bits, so that k times each is exact for |k| < 2^23, and the
    rest), pi/2 and pi as double-double numbers;
  - the bits of 2/pi after the binary point, 64 to a word, behind 64 zero bits,
    for the reduction of large arguments;
  - sin(j/128) and cos(j/128) for j = 0..102 and atan(j/64) for j = 0..64 as
    double-double numbers (the double nearest the value, and the double
    nearest the rest), the sines and cosines also split for exact products;
  - the Taylor coefficients of asin at j/128 for j = 0..64 and of atan at
    j/128 for j = 0..128, for the fast evaluations of asin, acos, atan and atan2, with
    the two bounds their errors rest on.

    python3 tools/portable_math_tables.py > core/portable_math_tables.h

With --test-values it prints instead the correctly rounded values of the
hard cases of tests/portable_math_test.cpp.
"""
from decimal import Decimal, getcontext
from fractions import Fraction
import math

getcontext().prec = 500


def pi_decimal():
    # Machin: pi = 16 atan(1/5) - 4 atan(1/239)
    def atan_inv(n):
        x = Decimal(1) / n
        x2 = x * x
        term, total, k = x, x, 1
        while True:
            term *= -x2
            t = term / (2 * k + 1)
            if abs(t) < Decimal(10) ** -(getcontext().prec + 5):
                break
            total += t
            k += 1
        return total
    return 16 * atan_inv(5) - 4 * atan_inv(239)


PI = pi_decimal()


def frac(d):
    return Fraction(d)


def nearest_double(q):
    """The double nearest the rational q (ties to even)."""
    return float(q)  # Fraction.__float__ rounds correctly


def double_double(q):
    hi = nearest_double(q)
    lo = nearest_double(q - Fraction(hi))
    return hi, lo


def round_to_bits(q, bits):
    """q rounded to `bits` significant bits."""
    if q == 0:
        return Fraction(0)
    e = math.floor(math.log2(abs(float(q))))
    scale = Fraction(2) ** (bits - 1 - e)
    return Fraction(round(q * scale)) / scale


def sin_cos(x):
    x = Decimal(x)
    s, c = Decimal(0), Decimal(0)
    term = Decimal(1)
    n = 0
    while True:
        if n > 0:
            term = term * x / n
        if abs(term) < Decimal(10) ** -120 and n > 10:
            break
        r = n % 4
        if r == 0:
            c += term
        elif r == 1:
            s += term
        elif r == 2:
            c -= term
        else:
            s -= term
        n += 1
    return s, c


def atan_decimal(x):
    x = Decimal(x)
    halvings = 0
    while abs(x) > Decimal("0.05"):
        x = x / (1 + (1 + x * x).sqrt())
        halvings += 1
    x2 = x * x
    term, total, k = x, x, 1
    while True:
        term *= -x2
        t = term / (2 * k + 1)
        if abs(t) < Decimal(10) ** -120:
            break
        total += t
        k += 1
    return total * (2 ** halvings)


def veltkamp(a):
    """a split as in the C++ code: c = (2^27 + 1) a, hi = c - (c - a), lo = a - hi
    (Python's floats are IEEE doubles with the same rounding)."""
    c = 134217729.0 * a
    hi = c - (c - a)
    return hi, a - hi


def hexd(v):
    return float.hex(v) if v != 0 else "0.0"


def main():
    pio2 = frac(PI / 2)
    out = []
    out.append("// Constants of the elementary functions of portable_math.cpp, written by")
    out.append("// tools/portable_math_tables.py (exact arithmetic); do not edit by hand.")
    out.append("#pragma once")
    out.append("")
    out.append("#include <cstdint>")
    out.append("")
    out.append("namespace kat::portable_math::tables {")
    out.append("")
    rest = pio2
    parts = []
    for _ in range(4):
        p = round_to_bits(rest, 30)
        parts.append(p)
        rest -= p
    parts.append(Fraction(nearest_double(rest)))
    out.append("// pi/2 = kPio2Part[0] + ... + kPio2Part[4]: four parts of 30 significant")
    out.append("// bits, then the rest to 53 bits (about 2^-174 of pi/2 left out).")
    out.append("inline constexpr double kPio2Part[5] = {")
    for p in parts:
        assert Fraction(nearest_double(p)) == p
        out.append("    %s," % hexd(nearest_double(p)))
    out.append("};")
    out.append("// pi/2 - kPio2Part[0] - kPio2Part[1], to 53 bits (about 2^-114 of pi/2 left out).")
    out.append("inline constexpr double kPio2Rest2 = %s;" % hexd(nearest_double(pio2 - parts[0] - parts[1])))
    hi, lo = double_double(pio2)
    out.append("inline constexpr double kPio2Hi = %s, kPio2Lo = %s;" % (hexd(hi), hexd(lo)))
    hi, lo = double_double(frac(PI))
    out.append("inline constexpr double kPiHi = %s, kPiLo = %s;" % (hexd(hi), hexd(lo)))
    out.append("inline constexpr double kTwoOverPi = %s;" % hexd(nearest_double(frac(2 / PI))))
    out.append("")

    words = 21
    bits = 64 * words - 64
    two_over_pi = frac(2 / PI)
    n = math.floor(two_over_pi * (1 << bits))  # the first `bits` bits after the point
    out.append("// 2/pi in binary: 64 zero bits (the integer part and the bits before")
    out.append("// it), then the bits after the binary point, most significant first.")
    out.append("inline constexpr std::uint64_t kTwoOverPiBits[%d] = {" % words)
    ws = [0]
    for k in range(words - 1):
        ws.append((n >> (bits - 64 * (k + 1))) & ((1 << 64) - 1))
    for k in range(0, words, 3):
        out.append("    " + " ".join("0x%016xull," % w for w in ws[k:k + 3]))
    out.append("};")
    out.append("")

    out.append("// sin(j/128) and cos(j/128), j = 0..102: {sin hi, sin lo, cos hi, cos lo,")
    out.append("// then sin hi and cos hi each split in two halves of 26 bits (Veltkamp).")
    out.append("inline constexpr double kSinCos[103][8] = {")
    for j in range(103):
        s_, c = sin_cos(Decimal(j) / 128)
        sh, sl = double_double(frac(s_))
        ch, cl = double_double(frac(c))
        sh1, sh2 = veltkamp(sh)
        ch1, ch2 = veltkamp(ch)
        out.append("    {%s, %s, %s, %s," % (hexd(sh), hexd(sl), hexd(ch), hexd(cl)))
        out.append("     %s, %s, %s, %s}," % (hexd(sh1), hexd(sh2), hexd(ch1), hexd(ch2)))
    out.append("};")
    out.append("")
    out.append("// atan(j/64), j = 0..64: {hi, lo}.")
    out.append("inline constexpr double kAtan[65][2] = {")
    for j in range(65):
        a = atan_decimal(Decimal(j) / 64)
        ah, al = double_double(frac(a))
        out.append("    {%s, %s}," % (hexd(ah), hexd(al)))
    out.append("};")
    out.append("")
    out.extend(asin_taylor_table())
    out.extend(atan_taylor_table())
    out.append("}  // namespace kat::portable_math::tables")
    print("\n".join(out))


ASIN_DEGREE = 11  # the last power of d kept in the fast evaluations of asin and atan


def asin_taylor_coefficients(a, count):
    """The Taylor coefficients A_0 .. A_{count-1} of asin at a (|a| < 1), in
    Decimal: A_0 = asin a, and from g = asin' = (1 - x^2)^(-1/2), which obeys
    (1 - x^2) g' = x g, the recurrence of g's coefficients
        (1 - a^2)(k + 1) g_{k+1} = (2k + 1) a g_k + k g_{k-1},
    with A_{k+1} = g_k / (k + 1)."""
    a = Decimal(a)
    one_minus = 1 - a * a
    g = [1 / one_minus.sqrt()]
    g.append(a * g[0] / one_minus)
    for k in range(1, count):
        g.append(((2 * k + 1) * a * g[k] + k * g[k - 1]) / ((k + 1) * one_minus))
    A = [atan_decimal(a / one_minus.sqrt())]
    A.extend(g[k] / (k + 1) for k in range(count - 1))
    return A


def atan_taylor_coefficients(c, count):
    """The Taylor coefficients of atan at c, in Decimal: A_0 = atan c, and from
    g = atan' = 1/(1 + x^2), which obeys (1 + x^2) g' = -2 x g, the recurrence
        (1 + c^2) g_{k+1} = -(2 c g_k + g_{k-1}),
    with A_{k+1} = g_k / (k + 1)."""
    c = Decimal(c)
    g = [1 / (1 + c * c)]
    previous = Decimal(0)
    for k in range(count):
        g_next = -(2 * c * g[k] + previous) / (1 + c * c)
        previous = g[k]
        g.append(g_next)
    A = [atan_decimal(c)]
    A.extend(g[k] / (k + 1) for k in range(count - 1))
    return A


def taylor_table(name, what, coefficients, step, points, lowest):
    """Taylor coefficients at a = j step, j = 0..points-1, |d| <= step/2:
    {A0 hi, A0 lo, A1 hi, A1 lo, A2, ..., A11}, with the two figures the error
    bound of the fast evaluation rests on (portable_math_kernels.inc): the
    series left out beyond d^11 and the terms from d^2 on, relative to the
    smallest value of the interval (lowest(a - step/2); to d itself at a = 0),
    the worst over every interval, checked here and written beside the table.
    Each series converges within 1/2 of a, so the sum of |A_k| dmax^k to
    k = 59 bounds the part left out to well below 2^-300."""
    lines = []
    worst_truncation = Decimal(0)
    worst_tail_ratio = Decimal(0)
    dmax = step / 2
    for j in range(points):
        a = j * step
        A = coefficients(a, 60)
        if j == 0:
            # The value is at least d: the terms over d, at the largest d
            # (every ratio grows with d).
            tail = sum(abs(A[k]) * dmax ** (k - 1) for k in range(2, ASIN_DEGREE + 1))
            trunc = sum(abs(A[k]) * dmax ** (k - 1) for k in range(ASIN_DEGREE + 1, 60))
        else:
            smallest = lowest(a - dmax)
            tail = sum(abs(A[k]) * dmax ** k for k in range(2, ASIN_DEGREE + 1)) / smallest
            trunc = sum(abs(A[k]) * dmax ** k for k in range(ASIN_DEGREE + 1, 60)) / smallest
        worst_tail_ratio = max(worst_tail_ratio, tail)
        worst_truncation = max(worst_truncation, trunc)
        h0, l0 = double_double(frac(A[0]))
        h1, l1 = double_double(frac(A[1]))
        rest = [hexd(nearest_double(frac(A[k]))) for k in range(2, ASIN_DEGREE + 1)]
        lines.append("    {%s, %s, %s, %s," % (hexd(h0), hexd(l0), hexd(h1), hexd(l1)))
        lines.append("     " + ", ".join(rest) + "},")
    log2 = lambda d: math.log2(float(d))
    assert log2(worst_truncation) < -75, worst_truncation
    assert log2(worst_tail_ratio) < -14.5, worst_tail_ratio
    out = []
    out.append("// %s" % what)
    out.append("// Over every interval, relative to the smallest value there (to d for j = 0):")
    out.append("// the terms beyond d^11 sum to at most 2^%.1f, the terms d^2..d^11 to at" % log2(worst_truncation))
    out.append("// most 2^%.1f." % log2(worst_tail_ratio))
    out.append("inline constexpr double %s[%d][%d] = {" % (name, points, ASIN_DEGREE + 3))
    out.extend(lines)
    out.append("};")
    out.append("")
    return out


def atan_taylor_table():
    return taylor_table(
        "kAtanTaylor",
        "atan(j/128 + d), j = 0..128, |d| <= 1/256: the Taylor coefficients\n"
        "// {A0 hi, A0 lo, A1 hi, A1 lo, A2, ..., A11} (A0 = atan a, A1 = 1/(1 + a^2)).",
        atan_taylor_coefficients, Decimal(1) / 128, 129, atan_decimal)


def asin_taylor_table():
    return taylor_table(
        "kAsinTaylor",
        "asin(j/128 + d), j = 0..64, |d| <= 1/256: the Taylor coefficients\n"
        "// {A0 hi, A0 lo, A1 hi, A1 lo, A2, ..., A11} (A0 = asin a, A1 = 1/sqrt(1 - a^2)).",
        asin_taylor_coefficients, Decimal(1) / 128, 65, lambda v: atan_decimal(v / (1 - v * v).sqrt()))


def reduce_turn(x):
    """x modulo 2 pi, in [-pi, pi], exactly enough (x is a double: exact in
    Decimal; pi to 500 digits leaves 2^-1300 of x)."""
    two_pi = 2 * PI
    k = (x / two_pi).to_integral_value()
    return x - k * two_pi


def test_values():
    """The correctly rounded values of the hard cases in
    tests/portable_math_test.cpp, as C++ table rows."""
    def dec(v):
        return Decimal(Fraction(v).numerator) / Decimal(Fraction(v).denominator)

    def cr(d):
        return nearest_double(frac(d))

    def sin_(x):
        return sin_cos(reduce_turn(dec(x)))[0]

    def cos_(x):
        return sin_cos(reduce_turn(dec(x)))[1]

    def atan_(x):
        x = dec(x)
        if abs(x) <= 1:
            return atan_decimal(x)
        return (PI / 2 if x > 0 else -PI / 2) - atan_decimal(1 / x)

    def asin_(x):
        x = dec(x)
        if abs(x) == 1:
            return PI / 2 * x
        return atan_(x / (1 - x * x).sqrt())

    def acos_(x):
        return PI / 2 - asin_(x)

    def atan2_(y, x):
        y, x = dec(y), dec(x)
        if x > 0:
            return atan_(y / x)
        a = atan_(y / x) if x != 0 else 0
        return a + PI if y >= 0 else a - PI

    def hypot_(x, y):
        return (dec(x) ** 2 + dec(y) ** 2).sqrt()

    rows = []
    args1 = [0.1, 1.0, 1.5707963267948966, 3.141592653589793, 10.0, 355.0, 103993.0, 10311.0,
             4194304.5, 1e22, 1e300, float.fromhex("0x1.6ac5b262ca1ffp+849"), 2.0 ** 1000 * 1.25,
             -7.5, 1e-9]
    for x in args1:
        rows.append(("sin", x, None, cr(sin_(x))))
        rows.append(("cos", x, None, cr(cos_(x))))
        s, c = sin_cos(reduce_turn(dec(x)))
        rows.append(("tan", x, None, cr(s / c)))
    for x in [1e-10, 0.3, 0.5, 1.0, 1.7, 1e10, -40.0]:
        rows.append(("atan", x, None, cr(atan_(x))))
    for x in [1e-10, 0.5, 0.7071067811865476, 0.9999999999, -0.25, 1.0]:
        rows.append(("asin", x, None, cr(asin_(x))))
        rows.append(("acos", x, None, cr(acos_(x))))
    for y, x in [(1.0, -1.0), (-3.0, -4.0), (0.1, 7.0), (5.0, 1e-3), (1e-200, -1.0)]:
        rows.append(("atan2", y, x, cr(atan2_(y, x))))
    for x, y in [(3.0, 4.0), (1e300, 1e300), (1e-300, 3e-300), (1.0, 1e-9), (0.1, 0.2)]:
        rows.append(("hypot", x, y, cr(hypot_(x, y))))
    for name, a, b, v in rows:
        second = ", " + hexd(b) if b is not None else ", 0.0"
        print('        {"%s", %s%s, %s},' % (name, hexd(a), second, hexd(v)))


if __name__ == "__main__":
    import sys
    if sys.argv[1:] == ["--test-values"]:
        test_values()
    else:
        main()
