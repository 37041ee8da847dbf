// kat_generate: writes a large, realistic input file for one mode of kat
// (Shift-JIS, CR LF), deterministic from a seed. See generate.h for what the
// files hold.
//
//   kat_generate forward|inverse|lb LINES SEED FILE
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "generate.h"

// Exit status is 2 for bad arguments and 1 for a file that cannot be opened or written. The
// arguments are checked before the file is opened, because opening it empties an existing one.
int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: kat_generate forward|inverse|lb LINES SEED FILE\n");
        return 2;
    }
    const std::string_view m = argv[1];
    kat::gen::Mode mode;
    if (m == "forward") mode = kat::gen::Mode::Forward;
    else if (m == "inverse") mode = kat::gen::Mode::Inverse;
    else if (m == "lb") mode = kat::gen::Mode::Lb;
    else {
        std::fprintf(stderr, "kat_generate: unknown mode '%s' (forward, inverse or lb)\n", argv[1]);
        return 2;
    }
    char* end = nullptr;
    const unsigned long long lines = std::strtoull(argv[2], &end, 10);
    // strtoull stops at the first character it cannot use, so "10k" leaves end at the "k" and is
    // refused.
    if (*end != '\0') {
        std::fprintf(stderr, "kat_generate: LINES must be a number\n");
        return 2;
    }
    const unsigned long long seed = std::strtoull(argv[3], &end, 10);
    if (*end != '\0') {
        std::fprintf(stderr, "kat_generate: SEED must be a number\n");
        return 2;
    }
    // Binary mode keeps the CR LF added below as it is; text mode on Windows would write CR CR LF.
    std::FILE* f = std::fopen(argv[4], "wb");
    if (!f) {
        std::fprintf(stderr, "kat_generate: %s: %s\n", argv[4], std::strerror(errno));
        return 1;
    }
    std::string buf;
    buf.reserve(1 << 20);
    kat::gen::generate(mode, lines, seed, [&](std::string_view rec) {
        buf += rec;
        buf += "\r\n";
        // Flushing from 1048320 bytes on leaves room for a further 256, so short records never
        // make the buffer reallocate.
        if (buf.size() >= (1 << 20) - 256) {
            std::fwrite(buf.data(), 1, buf.size(), f);
            buf.clear();
        }
    });
    // Writes the remainder that never reached the threshold.
    std::fwrite(buf.data(), 1, buf.size(), f);
    // The fwrite results are not looked at one by one: ferror remembers an earlier failure, and
    // fclose reports one in the last flush.
    if (std::ferror(f) != 0 || std::fclose(f) != 0) {
        std::fprintf(stderr, "kat_generate: %s: write failed\n", argv[4]);
        return 1;
    }
    return 0;
}
