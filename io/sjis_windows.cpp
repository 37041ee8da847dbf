// The Shift-JIS converter of Windows: the Win32 conversion functions
// (MultiByteToWideChar, WideCharToMultiByte) with code page 932, through
// UTF-16. Where Microsoft's table and the GNU C library's differ, this file
// converts as the GNU C library does (see sjis_codec.h), so that a file
// converted on Windows has the bytes it has on Linux.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <stdexcept>
#include <string>

#include "sjis.h"
#include "sjis_codec.h"
#include "text_windows.h"

namespace kat::sjis::codec {

namespace {

using win::append_utf8;
using win::widen;

constexpr UINT kCodePage932 = 932;

// Characters the GNU C library writes in their JIS forms, which Microsoft's
// table leaves out (only its "best fit" would map them, and best fit maps many
// more characters than that, to look-alikes).
struct Compatible {
    char32_t code_point;
    const char* sjis;
};
constexpr Compatible kCompatible[] = {
    {0x00A2, "\x81\x91"}, {0x00A3, "\x81\x92"}, {0x00A5, "\x5C"},     {0x00AC, "\x81\xCA"}, {0x2014, "\x81\x5C"},
    {0x2016, "\x81\x61"}, {0x203E, "\x7E"},     {0x2212, "\x81\x7C"}, {0x301C, "\x81\x60"},
};

// Characters of Microsoft's table that have no Shift-JIS form in the GNU C
// library's: U+0080 (byte 0x80) and the private-use U+F8F0-U+F8F3 (bytes
// 0xA0, 0xFD-0xFF).
bool without_sjis_form(char32_t cp) { return cp == 0x80 || (cp >= 0xF8F0 && cp <= 0xF8F3); }

// The Unicode language tags (U+E0000-U+E007F), which the GNU C library drops
// without a word; Microsoft's table has no form for them.
bool is_dropped(char32_t cp) { return cp >= 0xE0000 && cp <= 0xE007F; }

// Single bytes that are no character (the bytes of the characters above).
bool is_stray_byte(unsigned char c) { return c == 0x80 || c == 0xA0 || c >= 0xFD; }

// Katakana middle dot "・": Windows gives it for an unassigned double-byte
// code where it does not report an error; it is a character only as 0x8145.
constexpr wchar_t kDefaultUnicodeChar = 0x30FB;

void check_code_page() {
    static const bool available = ::IsValidCodePage(kCodePage932) != 0;
    if (!available) throw std::runtime_error("text conversion with code page 932 is not available on this system");
}

// The code point of the well-formed UTF-8 character of n bytes at s[i].
char32_t code_point(std::string_view s, std::size_t i, std::size_t n) {
    static constexpr unsigned char kLeadBits[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
    char32_t cp = static_cast<unsigned char>(s[i]) & kLeadBits[n];
    for (std::size_t k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3Fu);
    return cp;
}

// UTF-16 to code page 932 without best fit; false when a character has no
// form there.
bool narrow_932(const std::wstring& w, std::string& out) {
    if (w.empty()) return true;
    BOOL used_default = FALSE;
    const int wn = static_cast<int>(w.size());
    const int n = ::WideCharToMultiByte(kCodePage932, WC_NO_BEST_FIT_CHARS, w.data(), wn, nullptr, 0, nullptr,
                                        &used_default);
    if (n <= 0 || used_default) return false;
    const std::size_t at = out.size();
    out.resize(at + static_cast<std::size_t>(n));
    ::WideCharToMultiByte(kCodePage932, WC_NO_BEST_FIT_CHARS, w.data(), wn, out.data() + at, n, nullptr, nullptr);
    return true;
}

/* encode_run: well-formed UTF-8 without the characters handled above, to
   code page 932; the whole run in one call, and character by character only
   when some character has no Shift-JIS form, to find it.
   Returned:  the bytes of `run` converted (the offset of that character). */
std::size_t encode_run(std::string_view run, std::string& out) {
    if (run.empty()) return 0;
    if (narrow_932(widen(CP_UTF8, 0, run), out)) return run.size();
    std::size_t i = 0;
    while (i < run.size()) {
        const std::size_t n = utf8_char_length(run, i);
        if (!narrow_932(widen(CP_UTF8, 0, run.substr(i, n)), out)) return i;
        i += n;
    }
    return i;
}

// The UTF-16 form of one Shift-JIS character (one byte, or a lead byte and
// the next); false when it is none.
bool decode_unit(std::string_view unit, std::wstring& w) {
    w = widen(kCodePage932, MB_ERR_INVALID_CHARS, unit);
    if (w.size() != 1) return false;
    return w[0] != kDefaultUnicodeChar || unit == "\x81\x45";
}

// The length of the Shift-JIS unit at s[i]: 2 for a lead byte and the next.
std::size_t unit_length(std::string_view s, std::size_t i) {
    return is_lead_byte(static_cast<unsigned char>(s[i])) && i + 1 < s.size() ? 2 : 1;
}

/* decode_run: Shift-JIS without stray bytes or a cut-off lead byte, to UTF-8;
   the whole run in one call, and unit by unit only when it holds an invalid
   or unassigned code, to find it.
   Returned:  the bytes of `run` converted (the offset of that unit). */
std::size_t decode_run(std::string_view run, std::string& out) {
    if (run.empty()) return 0;
    const std::wstring w = widen(kCodePage932, MB_ERR_INVALID_CHARS, run);
    if (!w.empty() && w.find(kDefaultUnicodeChar) == std::wstring::npos) {
        append_utf8(w, out);
        return run.size();
    }
    std::size_t i = 0;
    std::wstring one;
    while (i < run.size()) {
        const std::size_t n = unit_length(run, i);
        if (!decode_unit(run.substr(i, n), one)) return i;
        append_utf8(one, out);
        i += n;
    }
    return i;
}

std::size_t to_cp932(std::string_view in, std::string& out) {
    std::size_t i = 0;
    while (i < in.size()) {
        // The run of ordinary characters from i, up to a malformed sequence
        // or a character of the lists above.
        std::size_t j = i;
        const Compatible* compatible = nullptr;
        bool stop = false;
        while (j < in.size()) {
            const std::size_t n = utf8_char_length(in, j);
            if (n == 0) {
                stop = true;
                break;
            }
            if (n > 1) {
                const char32_t cp = code_point(in, j, n);
                if (without_sjis_form(cp)) {
                    stop = true;
                    break;
                }
                if (is_dropped(cp)) break;
                for (const Compatible& c : kCompatible)
                    if (c.code_point == cp) compatible = &c;
                if (compatible) break;
            }
            j += n;
        }
        const std::size_t done = encode_run(in.substr(i, j - i), out);
        if (done < j - i) return i + done;
        i = j;
        if (stop) return i;
        if (i < in.size()) {  // a compatible character, or one dropped
            if (compatible) out += compatible->sjis;
            i += utf8_char_length(in, i);
        }
    }
    return i;
}

std::size_t to_utf8(std::string_view in, std::string& out) {
    std::size_t i = 0;
    while (i < in.size()) {
        // The run of units from i, up to a stray byte or a lead byte that
        // ends the text.
        std::size_t j = i;
        bool stop = false;
        while (j < in.size()) {
            const auto c = static_cast<unsigned char>(in[j]);
            if (is_stray_byte(c) || (is_lead_byte(c) && j + 1 == in.size())) {
                stop = true;
                break;
            }
            j += is_lead_byte(c) ? 2 : 1;
        }
        const std::size_t done = decode_run(in.substr(i, j - i), out);
        if (done < j - i) return i + done;
        i = j;
        if (stop) return i;
    }
    return i;
}

}  // namespace

std::size_t convert(Direction direction, std::string_view in, std::string& out) {
    check_code_page();
    return direction == Direction::Utf8ToCp932 ? to_cp932(in, out) : to_utf8(in, out);
}

}  // namespace kat::sjis::codec
