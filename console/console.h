// console: the one small interface through which the dialogue and the file
// passes reach the console. The program uses the operating system's console
// (make_system_console); tests give in-memory buffers. The files are reached
// through the io layer's interface (files.h).
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace kat {

// Standard input ended while the program waited for an answer.
struct EndOfInput : std::runtime_error {
    EndOfInput() : std::runtime_error("end of input") {}
};

// The longest answer read at a prompt, in bytes (without its line end). A
// file name, a few numbers or a path fit many times; a longer line is a file
// pasted or piped in by mistake, and is not kept in memory.
inline constexpr std::size_t kMaxAnswerBytes = 4096;

// A typed line longer than kMaxAnswerBytes. The rest of the line has been
// read and discarded, so the next answer starts on the next line.
struct AnswerTooLong : std::runtime_error {
    AnswerTooLong() : std::runtime_error("answer longer than 4096 bytes") {}
};

/* Console: the text console. Text given to write() is Shift-JIS, the
   encoding of all the system's texts; a console that expects UTF-8 gets it
   converted. */
class Console {
public:
    virtual ~Console() = default;
    // Writes Shift-JIS text; "\n" ends a console line.
    virtual void write(std::string_view sjis) = 0;
    // Writes bytes that came from the console itself (a typed file name).
    virtual void write_native(std::string_view bytes) = 0;
    // Writes an error report (Shift-JIS); on a terminal it goes to the error
    // stream so that scripts can tell it from the dialogue.
    virtual void error(std::string_view sjis) = 0;
    // Reads one typed line without its terminator; false at the end of input.
    // Throws AnswerTooLong (after discarding the line) for a line longer than
    // kMaxAnswerBytes.
    virtual bool read_line(std::string& line) = 0;
    // Typed text (in the console's encoding) to Shift-JIS, for a file.
    virtual std::string typed_to_sjis(std::string_view typed) = 0;
    // True when a person answers at a terminal (standard input is one), so
    // that a mistyped answer can be asked again instead of ending the run.
    virtual bool is_terminal() const { return false; }
    // Writes out what is still buffered and tells whether any text was lost
    // (the output is a full disk, or a pipe whose reader has gone away). Text
    // lost on the console is an error of the run, like a file not written.
    virtual bool failed() { return false; }
    // Why the console failed, for the final message ("standard output: No
    // space left on device"); empty while it has not.
    virtual std::string failure() const { return {}; }
    // True when the error stream is a terminal someone watches: only then
    // does a long pass show its progress (never in a file, a pipe or a log).
    virtual bool errors_at_terminal() const { return false; }
    // Shows `sjis` (one line, shorter than the terminal's 80 columns) as the
    // progress line on the error stream, drawn over the one before it by a
    // carriage return; an empty text clears it. Any other text written
    // clears it first. Nothing on a console whose errors are not at a
    // terminal.
    virtual void progress(std::string_view sjis) { (void)sjis; }
};

// The console encodings the operating-system console can use.
enum class ConsoleEncoding { Auto, ShiftJis, Utf8 };

/* console_encoding_named: the encoding a user names ("sjis", "Shift_JIS",
   "cp932", "utf-8", "UTF8", in any case); nothing for a name not known. */
std::optional<ConsoleEncoding> console_encoding_named(std::string_view name);

/* System console on standard input, output and error. Auto picks, for each
   stream, UTF-8 when the locale's character set is UTF-8 (LC_ALL, LC_CTYPE,
   LANG) or when the stream is a terminal under a C, POSIX or unset locale,
   Shift-JIS otherwise (pipes and files keep the classic bytes); on Windows a
   console window gets UTF-16 (WriteConsoleW) whatever its code page. SIGPIPE is ignored from then on: a console that went away is a
   failed write (Console::failed), not a silent death of the run. */
std::unique_ptr<Console> make_system_console(ConsoleEncoding encoding);

}  // namespace kat
