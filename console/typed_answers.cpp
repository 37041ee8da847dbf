// Free-form answers typed at the console: read_free_reals and read_free_ints
// (the numbers behind a keyword of a file line are formats/free_numbers).
#include <algorithm>
#include <array>
#include <string>

#include "kat.h"

namespace kat {




namespace {

// Collects free-form tokens from typed lines until `want` have been given.
template <class Parse>
void read_free(Console& console, size_t want, Parse parse) {
    size_t got = 0;
    std::string line;
    while (got < want) {
        if (!console.read_line(line)) throw EndOfInput();
        size_t i = 0;
        while (i < line.size() && got < want) {
            while (i < line.size() && (is_blank_or_comma(line[i]) || line[i] == '\t')) ++i;
            if (i >= line.size()) break;
            size_t j = i;
            while (j < line.size() && !is_blank_or_comma(line[j]) && line[j] != '\t') ++j;
            std::string_view tok(line.data() + i, j - i);
            if (!parse(got, tok)) throw AnswerError(std::string(tok));
            ++got;
            i = j;
        }
    }
}

}  // namespace

void read_free_reals(Console& console, std::span<double> values) {
    read_free(console, values.size(), [&](size_t k, std::string_view tok) {
        return layout::parse_free_real(tok, values[k]);
    });
}

void read_free_ints(Console& console, std::span<std::int32_t> values) {
    read_free(console, values.size(), [&](size_t k, std::string_view tok) {
        return layout::parse_free_int(tok, values[k]);
    });
}

}  // namespace kat
