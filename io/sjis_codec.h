// sjis_codec: the platform's converter between UTF-8 and code page 932, under
// the conversions of sjis.h. Each platform has one implementation, chosen by
// CMake: sjis_posix.cpp (iconv) or sjis_windows.cpp (the Win32 functions).
// Both convert exactly alike: which character has a form in the other
// encoding, and where a conversion stops, is the same on every platform, so
// the files written are the same.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kat::sjis::codec {

enum class Direction {
    Utf8ToCp932,  // UTF-8 text to Shift-JIS (code page 932) bytes
    Cp932ToUtf8,  // Shift-JIS bytes to UTF-8 text
};

/* convert: converts `in` from its first byte on and appends the result to
   `out`, up to the first character that cannot be converted: a byte sequence
   that is not a character of the source encoding (invalid, unassigned, or
   cut off at the end of `in`), or a character the target encoding lacks.
   Returned:  the number of bytes of `in` converted; in.size() when all were,
              otherwise the offset of the first byte of the character that
              stopped the conversion (nothing of it is appended).
   Notes:     code page 932 is Microsoft's table with the compatibility
              mappings of the GNU C library: towards Shift-JIS, U+00A2 ¢,
              U+00A3 £, U+00A5 ¥, U+00AC ¬, U+2014 —, U+2016 ‖, U+203E ‾,
              U+2212 − and U+301C 〜 (the JIS forms of these characters) are
              written as 0x8191, 0x8192, 0x5C, 0x81CA, 0x815C, 0x8161, 0x7E,
              0x817C and 0x8160; the single bytes 0x80, 0xA0 and 0xFD-0xFF are
              no characters, U+0080 and U+F8F0-U+F8F3 have no Shift-JIS
              form, and the language tags U+E0000-U+E007F are dropped. Throws std::runtime_error when the system has no such
              converter. */
std::size_t convert(Direction direction, std::string_view in, std::string& out);

/* utf8_char_length: the length in bytes of the well-formed UTF-8 character
   that starts at s[i] (1 for ASCII; shortest forms only, no surrogates, at
   most U+10FFFF), or 0 when the bytes there are not one. */
std::size_t utf8_char_length(std::string_view s, std::size_t i);

}  // namespace kat::sjis::codec
