// input_encoding: UTF-8 input lines recognised and converted (see
// input_encoding.h).
#include "input_encoding.h"

#include "sjis.h"

namespace kat {

namespace {

// A UTF-8 character cut by the end of the kept bytes is no text.
void drop_cut_sequence(std::string& text) {
    size_t n = text.size(), k = 0;
    while (k < 4 && k < n && (static_cast<unsigned char>(text[n - 1 - k]) & 0xC0) == 0x80) ++k;
    if (k < n && (static_cast<unsigned char>(text[n - 1 - k]) & 0x80) != 0) {
        const auto lead = static_cast<unsigned char>(text[n - 1 - k]);
        const size_t len = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
        if (k + 1 < len) text.resize(n - 1 - k);
    }
}

// Every byte of 0x80 or above is a Shift-JIS half-width katakana (0xA1-0xDF).
bool only_half_width_katakana(std::string_view text) {
    for (char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (c >= 0x80 && !(c >= 0xA1 && c <= 0xDF)) return false;
    }
    return true;
}

}  // namespace

bool looks_like_utf16(std::string_view line) {
    if (line.starts_with("\xFF\xFE") || line.starts_with("\xFE\xFF")) return true;
    if (line.size() < 2) return false;
    // NULs at the odd positions and nowhere else (little-endian), or at the
    // even ones (big-endian).
    std::size_t nul_odd = 0, nul_even = 0;
    for (std::size_t i = 0; i < line.size(); ++i)
        if (line[i] == '\0') ++(i % 2 ? nul_odd : nul_even);
    const std::size_t odd = line.size() / 2, even = line.size() - odd;
    return (nul_odd == odd && nul_even == 0) || (nul_even == even && nul_odd == 0 && even >= 1 && odd >= 1);
}

bool InputEncoding::decode(std::string& text, bool first_line, bool whole) {
    if (first_line && text.starts_with("\xEF\xBB\xBF")) {
        text.erase(0, 3);
        kind_ = Kind::Utf8;
    }
    if (kind_ == Kind::ShiftJis) return true;
    if (!has_high_byte(text)) return true;  // plain ASCII: nothing to decide or convert
    // Valid Shift-JIS as it stands, whatever UTF-8 would make of it.
    if (kind_ == Kind::Undecided && only_half_width_katakana(text)) return true;
    if (!whole) drop_cut_sequence(text);
    if (kind_ == Kind::Undecided) kind_ = sjis::is_japanese_utf8(text) ? Kind::Utf8 : Kind::ShiftJis;
    if (kind_ == Kind::ShiftJis) return true;
    auto converted = sjis::utf8_to_sjis_strict(text);
    if (!converted) return false;
    text = std::move(*converted);
    return true;
}

}  // namespace kat
