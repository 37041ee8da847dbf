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

}  // namespace

bool InputEncoding::decode(std::string& text, bool first_line, bool whole) {
    if (first_line && text.starts_with("\xEF\xBB\xBF")) {
        text.erase(0, 3);
        kind_ = Kind::Utf8;
    }
    if (kind_ == Kind::ShiftJis) return true;
    if (!has_high_byte(text)) return true;  // plain ASCII: nothing to decide or convert
    if (!whole) drop_cut_sequence(text);
    if (kind_ == Kind::Undecided) kind_ = sjis::is_japanese_utf8(text) ? Kind::Utf8 : Kind::ShiftJis;
    if (kind_ == Kind::ShiftJis) return true;
    auto converted = sjis::utf8_to_sjis_strict(text);
    if (!converted) return false;
    text = std::move(*converted);
    return true;
}

}  // namespace kat
