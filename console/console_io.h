// io: the one small interface through which the dialogue and the file passes
// reach the console and the files. The program uses the operating system's
// console and files (make_system_io); tests give in-memory buffers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace kat {

// A file that cannot be opened, read, created or written. `reason` is the
// system's own explanation (for example "No such file or directory"), led by
// the folder when the folder is the cause ("folder obs: Permission denied").
struct IoError : std::runtime_error {
    IoError(std::string file_name, std::string why)
        : std::runtime_error(file_name + ": " + why), name(std::move(file_name)), reason(std::move(why)) {}
    std::string name;
    std::string reason;
};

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

// One line of a text file, as read.
struct InputLine {
    std::string text;          // the line without its terminator, at most the kept columns
    std::uint64_t length = 0;  // the full length of the line in bytes
    bool beyond_blank = true;  // every byte beyond the kept columns is a blank
};

/* LineReader: reads a text file line by line. A line ends at LF, at CR LF or
   at a CR alone; the terminator is not part of the line; a last line without
   a terminator counts. Only the first `keep` columns of a line are stored, so
   a line of any length costs constant memory. */
class LineReader {
public:
    virtual ~LineReader() = default;
    // Reads the next line; false at the end of the file. Throws IoError when
    // the file cannot be read.
    virtual bool next(InputLine& line) = 0;
    // next, with the kept bytes of the line in `kept`: in line.text, or where
    // the reader holds them (valid until the next call), which spares a copy
    // of each line of a large file.
    virtual bool next_view(InputLine& line, std::string_view& kept) {
        if (!next(line)) return false;
        kept = line.text;
        return true;
    }
};

/* LineWriter: writes a text file record by record, CR LF after each. The
   file appears under its name only at close(): until then the records go to
   a new file of its own, and whatever the name held before stays as it was.
   A writer destroyed without close() (an error thrown through it, the run
   interrupted) leaves nothing behind. */
class LineWriter {
public:
    virtual ~LineWriter() = default;
    // Appends one record. Throws IoError as soon as the file cannot be written
    // (disk full, for example); the writer is then failed: later records and
    // close() throw the same error, and the file never gets its name.
    virtual void record(std::string_view text) = 0;
    // Bytes that records and their CR LFs may take, as one piece, before one
    // of them would have the writer write to its file (the step that can
    // fail); 0 when records must come one by one through record().
    virtual std::size_t room_before_write() const { return 0; }
    // Appends records, each already followed by its CR LF, together fewer
    // bytes than room_before_write(): what record() would do with each, in
    // one copy.
    virtual void append_records(std::string_view records_crlf) {
        for (std::size_t end; !records_crlf.empty(); records_crlf.remove_prefix(end + 2)) {
            end = records_crlf.find("\r\n");
            record(records_crlf.substr(0, end));
        }
    }
    // Writes out everything buffered and puts the file under its name (an
    // older file of the name is replaced in one step); throws IoError when the
    // file could not be written completely or could not take the name.
    virtual void close() = 0;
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
};

/* FileSystem: the file operations of a pass. Names are byte strings as the
   user typed them. */
class FileSystem {
public:
    virtual ~FileSystem() = default;
    virtual std::unique_ptr<LineReader> open_read(const std::string& name, size_t keep) = 0;
    // Starts a new file that will bear `name` once its writer is closed (an
    // old file of the name is replaced then, not before). Throws IoError when
    // the file cannot be made: the name is a directory, or no new file can be
    // created in its folder.
    virtual std::unique_ptr<LineWriter> create(const std::string& name) = 0;
    // True when both names denote the same existing file.
    virtual bool same_file(const std::string& a, const std::string& b) = 0;
};

// The console encodings the operating-system console can use.
enum class ConsoleEncoding { Auto, ShiftJis, Utf8 };

/* console_encoding_named: the encoding a user names ("sjis", "Shift_JIS",
   "cp932", "utf-8", "UTF8", in any case); nothing for a name not known. */
std::optional<ConsoleEncoding> console_encoding_named(std::string_view name);

/* System console on standard input, output and error. Auto picks UTF-8 when
   the locale's character set is UTF-8 (LC_ALL, LC_CTYPE, LANG), Shift-JIS
   otherwise. SIGPIPE is ignored from then on: a console that went away is a
   failed write (Console::failed), not a silent death of the run. */
std::unique_ptr<Console> make_system_console(ConsoleEncoding encoding);

/* The operating system's files. From the first call on, SIGINT, SIGTERM and
   SIGHUP (unless ignored) delete the temporary files of unfinished outputs
   before the run dies by the signal. */
std::unique_ptr<FileSystem> make_system_files();

}  // namespace kat
