// stdio_console: the operating system's console as every platform shares it
// (stdio_console.cpp), beneath the platform's own console: console_posix.cpp
// or console_windows.cpp, chosen by CMake; that file also defines
// make_system_console of console.h and command_line_arguments of
// command_line.h.
#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

#include "console.h"

namespace kat::system {

/* StdioConsole: standard input, output and error through the C library's
   streams. A write that fails (a full disk, a pipe whose reader has gone
   away) marks its stream failed; later text for that stream is dropped, and
   the run ends with status 1 and a message (see failed()). Text written
   goes out in Shift-JIS, or converted to UTF-8 when `utf8`; typed text is
   taken in the same encoding. `out` and `err` are the streams of standard
   output and error, or what stands for them. */
class StdioConsole : public Console {
public:
    explicit StdioConsole(bool utf8, std::FILE* out = stdout, std::FILE* err = stderr)
        : utf8_(utf8), out_{out, utf8}, err_{err, utf8} {}
    // The encodings of each stream: UTF-8 for typed text (`typed_utf8`), for
    // standard output and for standard error (Shift-JIS where false).
    StdioConsole(bool typed_utf8, bool out_utf8, bool err_utf8, std::FILE* out = stdout, std::FILE* err = stderr)
        : utf8_(typed_utf8), out_{out, out_utf8}, err_{err, err_utf8} {}
    ~StdioConsole() override;
    void write(std::string_view sjis) override;
    void write_native(std::string_view bytes) override;
    void error(std::string_view sjis) override;
    bool read_line(std::string& line) override;
    std::string typed_to_sjis(std::string_view typed) override;
    bool failed() override;
    std::string failure() const override;
    void progress(std::string_view sjis) override;

protected:
    bool utf8() const { return utf8_; }
    // Flushes standard output before a question waits for its answer.
    void flush_output();
    // Writes Shift-JIS text to the error stream in its encoding, flushed
    // (the Windows console writes a console window's in UTF-16).
    virtual void put_error(std::string_view sjis);
    // Blanks out the progress line, if one is shown.
    void clear_progress();

private:
    struct Stream {
        std::FILE* f;
        bool utf8;    // text goes out in UTF-8, else in Shift-JIS
        int err = 0;  // errno of the first failed write; 0 while none failed
    };
    static void put(Stream& s, std::string_view bytes);
    static void flush(Stream& s);
    bool utf8_;
    Stream out_;
    Stream err_;
    // Columns of the progress line shown (0: none). A Shift-JIS text takes
    // as many columns as it has bytes, in either encoding on the terminal.
    std::size_t progress_columns_ = 0;
};

/* read_answer: one line through `next_byte` (a byte, or -1 at the end of the
   input), at most kMaxAnswerBytes bytes kept (one more for a CR before the
   LF); the rest of a longer line is read and dropped before AnswerTooLong is
   thrown. False when the input ended before any byte. */
bool read_answer(const std::function<int()>& next_byte, std::string& line);

/* stream_is_utf8: whether a console stream takes UTF-8, chosen as modern
   tools choose it.
   Given:     requested  the --console-encoding (Auto when not given)
              ctype      the locale of the character set: the first of
                         LC_ALL, LC_CTYPE, LANG that is set (null: none)
              terminal   the stream is a terminal
   Returned:  Utf8 or ShiftJis as requested; under Auto, true for a UTF-8
              locale, and for a C, POSIX or unset locale at a terminal
              (whose bytes are then taken as UTF-8: the coercion of the C
              locale); false otherwise, so that pipes and files keep the
              classic Shift-JIS bytes. */
bool stream_is_utf8(ConsoleEncoding requested, const char* ctype, bool terminal);

}  // namespace kat::system
