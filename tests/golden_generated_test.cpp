// Byte identity of whole passes over large generated files: every speed-up of
// the library must leave the output files exactly as they were.
//
// The generator of tools/generate.h makes an input file of each mode from a
// fixed seed (20000 lines: forward with both kinds of values, both equinoxes,
// both time notations and both decimal forms; inverse with the five input
// forms, DATE= blocks and ORBIT=FIX; LB with the three time notations); the
// program runs on it, and the FNV-1a 64 checksums of the input and of the
// output file are compared with the recorded ones.
//
// The recorded checksums were produced by this test's own code with the
// program as it stood before any optimisation (commit 5918aa9, build type
// Release, g++ 12, x86-64), printed by running this test with
// KAT_GOLDEN_PRINT=1. A change of the input checksum means the generator
// changed (the recorded outputs then no longer apply); a change of the output
// checksum alone means the program's results changed.
//
// Two results were changed on purpose since, and the inverse and LB checksums
// recorded again (the forward output is unchanged):
//   - LB: a fraction of the day that rounds to 1.00 (from 23:52:48 on) was
//     written "***"; it is now .00 of the next day (83 lines of lb.lb, e.g.
//     "19591117***" -> "19591118.00"); every other line is unchanged;
//   - inverse: a line's own year no longer gives way to the year of a DATE=
//     line (the date printed was not the date computed). The DATE= blocks of
//     the file cover lines with their own years, so their results change
//     (more lines of form 1 among them: 31593 -> 32009 result lines). With
//     only that rule reverted, the output equals the recorded one except for
//     the one line dated 20080229 inside a DATE= 2081 block, which then
//     names a day that does not exist (2081 February 29) and is rejected;
//   - inverse: the semi-major axis of a parabola (e exactly 1) is +infinity,
//     written "   -" as in the forward table, where it was written ".000".
//     With only that rule reverted, the output equals the recorded one.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "../tools/generate.h"
#include "real_run.h"

namespace {

using kat::testing::Exec;
using kat::testing::run_kat;
using kat::testing::TempDir;

std::uint64_t fnv1a64(const std::string& bytes) {
    std::uint64_t h = 0xcbf29ce484222325ull;
    for (unsigned char c : bytes) {
        h ^= c;
        h *= 0x100000001b3ull;
    }
    return h;
}

struct GoldenCase {
    kat::gen::Mode mode;
    const char* name;     // input file name
    const char* output;   // output file name the program makes
    std::uint64_t lines;
    std::uint64_t seed;
    std::uint64_t input_fnv;
    std::uint64_t output_fnv;
    const char* summary;  // the pass's summary line (UTF-8), without the file name
    int exit_status;      // 1 when a data line got no result
};

TEST(GoldenGenerated, OutputsOfGeneratedFilesAreUnchanged) {
    static const GoldenCase kCases[] = {
        {kat::gen::Mode::Forward, "forward.txt", "forward.kat", 20000, 20240611, 0x533974f5ba6b24edull, 0x3eca8447c4b493dbull,
         "読んだ行 20000、結果の行 19724、そのまま写した行 250、結果のないデータ行 26（最初は 183 行目）", 1},
        {kat::gen::Mode::Inverse, "inverse.txt", "inverse.tka", 20000, 20240611, 0x8d0c423b9daa2c19ull, 0xa5e6ae77415f3a4bull,
         "読んだ行 20000、結果の行 32009、そのまま写した行 69、結果のないデータ行 0", 0},
        {kat::gen::Mode::Lb, "lb.txt", "lb.lb", 20000, 20240611, 0x66652dfc1029983full, 0x3ff2107be68c3567ull,
         "読んだ行 20000、結果の行 19941、そのまま写した行 59、結果のないデータ行 0", 0},
    };
    const bool print = std::getenv("KAT_GOLDEN_PRINT") != nullptr;
    TempDir dir;
    ASSERT_FALSE(dir.path().empty()) << "cannot make a temporary directory";
    for (const GoldenCase& c : kCases) {
        std::string input;
        kat::gen::generate(c.mode, c.lines, c.seed, [&](std::string_view rec) {
            input += rec;
            input += "\r\n";
        });
        dir.write(c.name, input);
        const Exec run = run_kat(dir, c.name, "< /dev/null");
        EXPECT_EQ(run.status, c.exit_status) << c.name;
        const std::string& errors = run.err;
        const size_t at = errors.rfind(" 集計: ");
        ASSERT_NE(at, std::string::npos) << c.name << ": no summary";
        const std::string summary = errors.substr(at + std::string(" 集計: ").size() + std::strlen(c.name) + 1);
        if (print) std::printf("%s: %s", c.name, summary.c_str());
        EXPECT_EQ(summary, std::string(c.summary) + "\n") << c.name;
        const std::string output = dir.read(c.output);
        const std::uint64_t in_fnv = fnv1a64(input), out_fnv = fnv1a64(output);
        if (print) {
            std::printf("%s: input 0x%016llxull (%zu bytes), output 0x%016llxull (%zu bytes)\n", c.name,
                        static_cast<unsigned long long>(in_fnv), input.size(),
                        static_cast<unsigned long long>(out_fnv), output.size());
        }
        EXPECT_EQ(in_fnv, c.input_fnv) << c.name << ": the generator made a different input file";
        EXPECT_EQ(out_fnv, c.output_fnv) << c.output << ": the output file differs from the recorded one ("
                                         << output.size() << " bytes)";
    }
}

}  // namespace
