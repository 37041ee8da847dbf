// free_numbers: the free-form numbers behind a keyword of a file line
// ("ENH=", "DATE=", "DEBUG="), separated by blanks or commas.
#pragma once

#include <array>
#include <string_view>

namespace kat {

// What separates free-form numbers, in a file line and in a typed answer: a
// blank or a comma.
inline bool is_blank_or_comma(char c) { return c == ' ' || c == ','; }

/* free_numbers: up to six free-form numbers behind a keyword.
   Historical name: GETNUM.
   Given:     text       the columns behind the keyword
              n          number of columns scanned (the passes use 40)
              first_col  the column of the file line where `text` begins (for
                         the columns of a conversion error)
              wanted     how many of the numbers the caller takes
   Returned:  count of numbers found, their values v[0..5] (0 when missing)
              and the columns of the file line where each stands, first[k]
              to last[k] (0 when missing)
   Notes:     numbers are separated by blanks or commas; each is read with the
              run-time layout "(Fw.0)" of its own width, so a number without a
              point is whole and a typed point wins. One of the first `wanted`
              numbers that cannot be read, or that runs past column n, throws
              layout::ConversionError with its columns in the file line
              ("ENH= 139.7 36.8 1OO" with the letter O); a later one (a remark
              behind the values) is counted and keeps 0. A number not given at
              all keeps 0. A seventh and later number is counted but has no
              place to go. */
struct FreeNumbers {
    int count = 0;
    std::array<double, 6> v{};
    std::array<int, 6> first{}, last{};
};
FreeNumbers free_numbers(std::string_view text, int n, int first_col = 1, int wanted = 0);

/* keyword_numbers: the numbers behind a keyword at the start of a file line
   ("ENH=", "DATE=", "DEBUG="): free_numbers over the 40 columns that follow the
   keyword, the columns of a conversion error counted in the line. */
FreeNumbers keyword_numbers(std::string_view LINE, std::string_view keyword, int wanted);

}  // namespace kat
