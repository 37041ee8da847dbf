// free_numbers: the free-form numbers behind a keyword (see free_numbers.h).
#include "free_numbers.h"

#include <algorithm>
#include <string>

#include "layout.h"
#include "record.h"

namespace kat {

FreeNumbers free_numbers(std::string_view text, int n, int first_col, int wanted) {
    FreeNumbers r;
    auto at = [&](int i) { return column_at(text, i); };  // blank past the end of TEXT
    // Where numbers 1 to 6 start, and whether each was read.
    std::array<int, 6> start_of{};
    std::array<bool, 6> read{};
    int start = 0;
    for (int i = 1; i <= n; ++i) {
        char c = at(i);
        if (c == ' ') continue;
        if (i == 1 || is_blank_or_comma(at(i - 1))) {
            ++r.count;
            start = i;
            if (r.count <= 6) start_of[static_cast<size_t>(r.count - 1)] = i;
        }
        if (is_blank_or_comma(at(i + 1))) {
            // The number runs from `start` to i; it is read with the run-time
            // layout "(Fw.0)" of its own width. A number that runs past column
            // n never ends here: it is counted but not read.
            int w = i - start + 1;
            if (r.count >= 1 && r.count <= 6) {
                r.first[static_cast<size_t>(r.count - 1)] = first_col + start - 1;
                r.last[static_cast<size_t>(r.count - 1)] = first_col + i - 1;
                try {
                    r.v[static_cast<size_t>(r.count - 1)] =
                        layout::read_F(text.substr(static_cast<size_t>(start - 1)), 1, w, 0);
                    read[static_cast<size_t>(r.count - 1)] = true;
                } catch (const layout::ConversionError&) {
                    // The value stays 0; the caller decides below whether it needed it.
                }
            }
        }
    }
    // The numbers the caller takes must all have been read.
    for (int k = 0; k < std::min({wanted, r.count, 6}); ++k) {
        if (read[static_cast<size_t>(k)]) continue;
        // The number's columns: from its start to the next blank or comma (a
        // comma standing where a number starts is a number of its own), also
        // past column n, so that the message shows the whole of it.
        const int first = start_of[static_cast<size_t>(k)];
        int last = first;
        if (at(first) != ',') {
            while (static_cast<size_t>(last) < text.size() && !is_blank_or_comma(at(last + 1))) ++last;
        }
        const std::string field(text.substr(static_cast<size_t>(first - 1), static_cast<size_t>(last - first + 1)));
        throw layout::ConversionError(first_col + first - 1, first_col + last - 1, field,
                                      last > n ? "number runs past the scanned columns" : "not a number");
    }
    return r;
}

FreeNumbers keyword_numbers(std::string_view LINE, std::string_view keyword, int wanted) {
    const int after = static_cast<int>(keyword.size());
    return free_numbers(LINE.substr(std::min(keyword.size(), LINE.size())), 40, after + 1, wanted);
}

}  // namespace kat
