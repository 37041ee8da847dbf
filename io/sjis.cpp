#include "sjis.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>

#include "sjis_codec.h"

namespace kat::sjis {

namespace {

// Converts `in` with the platform's converter; at a character that cannot be
// converted calls on_bad(out, in, pos), which appends a replacement and
// returns how many input bytes to skip (0 means: give up, throw).
template <class OnBad>
std::string run(codec::Direction direction, std::string_view in, OnBad on_bad) {
    std::string out;
    out.reserve(in.size() + in.size() / 2 + 8);
    size_t pos = 0;
    while (pos < in.size()) {
        pos += codec::convert(direction, in.substr(pos), out);
        if (pos == in.size()) break;
        size_t skip = on_bad(out, in, pos);
        if (skip == 0) throw std::invalid_argument("text cannot be converted to Shift-JIS");
        pos += skip;
    }
    return out;
}

bool is_ascii(std::string_view s) {
    for (char c : s)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

// Length of the UTF-8 sequence that starts with byte c (1 for a stray byte).
size_t utf8_length(unsigned char c) {
    if (c >= 0xF0 && c <= 0xF4) return 4;
    if (c >= 0xE0) return 3;
    if (c >= 0xC2 && c <= 0xDF) return 2;
    return 1;
}

}  // namespace

std::string from_utf8(std::string_view utf8) {
    if (is_ascii(utf8)) return std::string(utf8);
    return run(codec::Direction::Utf8ToCp932, utf8, [](std::string&, std::string_view, size_t) { return size_t{0}; });
}

std::string to_utf8(std::string_view sjis) {
    if (is_ascii(sjis)) return std::string(sjis);
    return run(codec::Direction::Cp932ToUtf8, sjis, [](std::string& out, std::string_view, size_t) {
        out += "\xEF\xBF\xBD";  // U+FFFD REPLACEMENT CHARACTER
        return size_t{1};
    });
}

namespace {

// True when s is valid UTF-8 (shortest forms only, no surrogates, at most
// U+10FFFF); `multibyte` tells whether a character of two or more bytes
// occurs.
bool is_valid_utf8(std::string_view s, bool& multibyte) {
    multibyte = false;
    for (size_t i = 0; i < s.size();) {
        const size_t n = codec::utf8_char_length(s, i);
        if (n == 0) return false;
        if (n > 1) multibyte = true;
        i += n;
    }
    return true;
}

}  // namespace

std::optional<std::string> utf8_to_sjis_strict(std::string_view utf8) {
    bool multibyte = false;
    if (!is_valid_utf8(utf8, multibyte)) return std::nullopt;
    if (!multibyte) return std::string(utf8);
    try {
        return from_utf8(utf8);
    } catch (const std::invalid_argument&) {
        return std::nullopt;
    }
}

bool is_japanese_utf8(std::string_view text) {
    bool multibyte = false;
    return is_valid_utf8(text, multibyte) && multibyte && utf8_to_sjis_strict(text).has_value();
}

std::string utf8_to_sjis_lenient(std::string_view utf8) {
    if (is_ascii(utf8)) return std::string(utf8);
    return run(codec::Direction::Utf8ToCp932, utf8, [](std::string& out, std::string_view in, size_t pos) {
        out += '?';
        size_t n = utf8_length(static_cast<unsigned char>(in[pos]));
        return std::min(n, in.size() - pos);
    });
}

}  // namespace kat::sjis

namespace kat::sjis::codec {

std::size_t utf8_char_length(std::string_view s, std::size_t i) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) return 1;
    size_t n;
    std::uint32_t cp;
    if (c >= 0xC2 && c <= 0xDF) n = 2, cp = c & 0x1Fu;
    else if (c >= 0xE0 && c <= 0xEF) n = 3, cp = c & 0x0Fu;
    else if (c >= 0xF0 && c <= 0xF4) n = 4, cp = c & 0x07u;
    else return 0;
    if (i + n > s.size()) return 0;
    for (size_t k = 1; k < n; ++k) {
        const auto t = static_cast<unsigned char>(s[i + k]);
        if ((t & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (t & 0x3Fu);
    }
    if ((n == 3 && cp < 0x800) || (n == 4 && cp < 0x10000) || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return n;
}

}  // namespace kat::sjis::codec
