// record_reader: the input lines as 78-column records (see record_reader.h).
#include "record_reader.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <string_view>

#include "sjis.h"

namespace kat {

namespace {

// One past the last byte of 0x80 or above in s (0 for plain ASCII): beyond it
// every byte is a character of its own. Eight bytes at a time.
size_t end_of_high_bytes(std::string_view s) {
    size_t n = s.size();
    if constexpr (std::endian::native == std::endian::little) {
        while (n >= 8) {
            std::uint64_t w;
            std::memcpy(&w, s.data() + n - 8, 8);
            const std::uint64_t high = w & 0x8080808080808080ull;
            // The highest set bit belongs to the last such byte of the word.
            if (high != 0) return n - 8 + static_cast<size_t>(63 - std::countl_zero(high)) / 8 + 1;
            n -= 8;
        }
    }
    while (n > 0 && static_cast<unsigned char>(s[n - 1]) < 0x80) --n;
    return n;
}

// True when the last column of the buffer holds the first byte of a Shift-JIS
// double-byte character whose second byte lies beyond it. The characters are
// walked from the start up to the last byte that can lead one (bytes below
// 0x80 never do, so after it the walk would step one byte at a time to the
// end).
bool cuts_double_byte(std::string_view LINE) {
    // A last column below 0x80 is a character of its own: nothing is cut.
    if (LINE.empty() || static_cast<unsigned char>(LINE.back()) < 0x80) return false;
    const size_t end = end_of_high_bytes(LINE);
    size_t i = 0;
    while (i < end) i += sjis::is_lead_byte(static_cast<unsigned char>(LINE[i])) ? 2 : 1;
    return i > LINE.size();
}

}  // namespace

RecordReader::RecordReader(FileSystem& files, const std::string& name) : lines_(files.open_read(name, kKeptBytes)) {}

bool RecordReader::next(std::string& LINE) {
    std::string_view kept;
    if (!lines_->next_view(il_, kept)) return false;
    const bool first = first_;
    first_ = false;
    undecodable_ = false;
    if (first) utf16_ = looks_like_utf16(kept);
    if (encoding_.may_change(kept, first)) {
        if (kept.data() != il_.text.data()) il_.text.assign(kept);
        const bool whole = il_.length <= il_.text.size();
        undecodable_ = !encoding_.decode(il_.text, first, whole);
        kept = il_.text;
    }
    // The 78 columns, blank-filled: a copy of fixed length for the usual
    // whole line (a variable-length copy costs more than the line's test).
    const size_t n = std::min<size_t>(kept.size(), kLineWidth);
    LINE.resize(kLineWidth);
    if (n == kLineWidth) {
        std::memcpy(LINE.data(), kept.data(), kLineWidth);
    } else {
        std::memcpy(LINE.data(), kept.data(), n);
        std::memset(LINE.data() + n, ' ', kLineWidth - n);
    }
    const bool half = cuts_double_byte(LINE);
    if (half) LINE[kLineWidth - 1] = ' ';  // half a character is no text
    const bool beyond = !il_.beyond_blank ||
                        (kept.size() > kLineWidth && kept.find_first_not_of(' ', kLineWidth) != std::string_view::npos);
    cut_ = half || beyond;
    return true;
}

}  // namespace kat
