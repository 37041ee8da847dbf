// sjis: the one place where text changes encoding.
//
// The system's own texts (prompts, messages, headers, help pages) are kept in
// the source as UTF-8 so that they stay readable, and are turned into
// Shift-JIS (code page 932) here, once each. Files are always written in
// Shift-JIS; a console that expects UTF-8 gets its text converted back here.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kat::sjis {

/* from_utf8: UTF-8 text to Shift-JIS (code page 932) bytes.
   Throws std::invalid_argument when the text holds a character that code page
   932 cannot represent (the program's own texts never do). */
std::string from_utf8(std::string_view utf8);

/* to_utf8: Shift-JIS (code page 932) bytes to UTF-8 for a UTF-8 console.
   Never fails: a byte that does not start a valid character (a lone lead
   byte, a double-byte character cut at the end of a record, a stray byte of
   another encoding) becomes U+FFFD, so arbitrary file lines can be echoed. */
std::string to_utf8(std::string_view sjis);

/* utf8_to_sjis_lenient: text typed at a UTF-8 console to Shift-JIS for a file;
   characters without a Shift-JIS form (or invalid UTF-8) become "?". */
std::string utf8_to_sjis_lenient(std::string_view utf8);

/* utf8_to_sjis_strict: UTF-8 text to Shift-JIS, or nothing when the text is
   not valid UTF-8 or holds a character that code page 932 cannot represent. */
std::optional<std::string> utf8_to_sjis_strict(std::string_view utf8);

/* is_japanese_utf8: true when `text` is valid UTF-8 (no overlong forms, no
   surrogates), holds at least one multi-byte character, and every character
   exists in Shift-JIS: the signature of a table saved as UTF-8 by an editor.
   Shift-JIS text with kanji practically never passes (its lead bytes
   0x81-0x9F are UTF-8 continuation bytes). */
bool is_japanese_utf8(std::string_view text);

/* is_lead_byte: true for the first byte of a Shift-JIS double-byte character. */
constexpr bool is_lead_byte(unsigned char c) {
    return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

}  // namespace kat::sjis

// SJ("...") is the Shift-JIS form of a UTF-8 literal, converted once per call
// site and kept for the life of the program.
#define SJ(utf8_literal)                                                         \
    ([]() -> const std::string& {                                                \
        static const std::string converted_ = ::kat::sjis::from_utf8(utf8_literal); \
        return converted_;                                                       \
    }())
