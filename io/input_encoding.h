// input_encoding: the encoding of an input file, recognised from its lines:
// Shift-JIS as the program writes it, or UTF-8 as an editor may have saved
// the table, whose lines are then converted to Shift-JIS before any column is
// read.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace kat {

// True when some byte of s is 0x80 or above (s is not plain ASCII). The
// words are or-ed together and tested once: no branch per word.
inline bool has_high_byte(std::string_view s) {
    size_t i = 0;
    std::uint64_t any = 0;
    for (; i + 8 <= s.size(); i += 8) {
        std::uint64_t w;
        std::memcpy(&w, s.data() + i, 8);
        any |= w;
    }
    for (; i < s.size(); ++i) any |= static_cast<unsigned char>(s[i]);
    return (any & 0x8080808080808080ull) != 0;
}

/* looks_like_utf16: whether the first line of a file (its raw bytes) is
   UTF-16 text: a byte-order mark (FF FE or FE FF), or the pattern of a line
   of ASCII characters in UTF-16, a NUL byte in every other position (odd
   positions little-endian, even ones big-endian) and none in the others.
   No table of this system is UTF-16: a Shift-JIS or UTF-8 line holds a NUL
   only by mistake, never in every other byte. */
bool looks_like_utf16(std::string_view first_line);

/* InputEncoding: recognises an input file written in UTF-8 and converts its
   lines to Shift-JIS before any column is read.
   A file is taken as UTF-8 when it begins with a byte-order mark, or when
   the first line holding a byte of 0x80 or above is valid UTF-8 with a
   multi-byte character, all of whose characters exist in Shift-JIS. A
   Shift-JIS kanji practically never passes that test (its lead bytes
   0x81-0x9F are UTF-8 continuation bytes). Half-width katakana can: every
   byte 0xA1-0xDF, a pair of them may be a two-byte UTF-8 character ("ﾃｷ" is
   the bytes of "÷"), so a line whose every byte of 0x80 or above lies in
   0xA1-0xDF is valid Shift-JIS as it stands and decides nothing: it is read
   as Shift-JIS unless an earlier line has shown the file to be UTF-8. Lines
   of plain ASCII read the same in both. One object per file: it keeps what the lines so far told. */
class InputEncoding {
public:
    enum class Kind { Undecided, ShiftJis, Utf8 };

    // Makes `text` (a raw line, cut to the bytes kept of it) Shift-JIS.
    // `whole` is false when the line went on beyond the kept bytes. Returns
    // false when a line of a UTF-8 file cannot be converted (a character
    // Shift-JIS does not have, or a broken sequence); `text` then holds the
    // line unconverted.
    bool decode(std::string& text, bool first_line, bool whole);
    Kind kind() const { return kind_; }
    // False when decode() would leave the line as it is: a file known to be
    // Shift-JIS, or a line of plain ASCII after the first.
    bool may_change(std::string_view text, bool first_line) const {
        return first_line || (kind_ != Kind::ShiftJis && has_high_byte(text));
    }

private:
    Kind kind_ = Kind::Undecided;
};

}  // namespace kat
