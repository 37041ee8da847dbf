// record_reader: the lines of an input file as the records every pass reads:
// Shift-JIS, kLineWidth columns, extended with blanks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "files.h"
#include "input_encoding.h"
#include "record.h"

namespace kat {

/* RecordReader: reads an input file line by line into the 78-column record
   buffer.
   Notes:     1. Lines end at LF, CR LF or a CR alone (LineReader).
              2. A file written in UTF-8 is converted to Shift-JIS before any
                 column is read (InputEncoding), so that a character takes
                 the columns it takes in Shift-JIS.
              3. Columns beyond 78 are never seen; a double-byte character
                 whose second byte would lie beyond column 78 becomes a blank
                 in column 78 (half a character is no text). */
class RecordReader {
public:
    // Bytes kept of each line: 78 columns of Shift-JIS take at most three
    // times as many bytes in UTF-8 (a half-width katakana), so a UTF-8 file's
    // line is whole up to column 78 once converted.
    static constexpr std::size_t kKeptBytes = 3 * kLineWidth;

    // Opens the file `name` of `files`. Throws IoError when it cannot be
    // opened.
    RecordReader(FileSystem& files, const std::string& name);

    // Reads the next line into LINE (kLineWidth columns); false at the end of
    // the file. Throws IoError when the file cannot be read.
    bool next(std::string& LINE);

    // The line last read could not be converted: the file is UTF-8 and the
    // line holds a character without a Shift-JIS form or a broken sequence
    // (LINE then holds its bytes unconverted).
    bool undecodable() const { return undecodable_; }
    // The line last read went on beyond column 78 with more than blanks, or
    // had a double-byte character cut at column 78.
    bool cut() const { return cut_; }
    // The file has been recognised as UTF-8 (from the first line that
    // told).
    bool utf8() const { return encoding_.kind() == InputEncoding::Kind::Utf8; }
    // The share of the file's bytes read (LineReader::fraction_read).
    double fraction_read() const { return lines_->fraction_read(); }

private:
    std::unique_ptr<LineReader> lines_;
    InputLine il_;
    InputEncoding encoding_;
    bool first_ = true;
    bool undecodable_ = false;
    bool cut_ = false;
};

}  // namespace kat
