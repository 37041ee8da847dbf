// files: the one small interface through which the dialogue and the file
// passes reach the files. The program uses the operating system's files
// (make_system_files); tests give in-memory buffers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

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
    // The share of the file's bytes taken so far (0 to 1), for a progress
    // display; negative when the size is not known (a pipe, a terminal).
    virtual double fraction_read() const { return -1.0; }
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
    // Records with the file, outside its records (where the system keeps
    // such notes: a user attribute of the file), that it is made from the
    // input `input`. Returns the input recorded with the older file of the
    // name when that was another one (the result of another input is about
    // to be replaced), an empty string otherwise or when nothing is known.
    virtual std::string made_from(const std::string& input) {
        (void)input;
        return {};
    }
};

/* A temporary file of an output found in its folder with no run writing it
   (its run was killed by SIGKILL or lost with the power). */
struct LeftoverTemporary {
    std::string name;    // the path, as the output's folder was given
    bool removed;        // deleted now; false: found but kept
    std::string reason;  // why it was kept (the system's reason)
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
    // The temporary files of output `name` (".NAME.XXXXXX" beside it) that
    // no live writer holds: each deleted when it provably belongs to no run
    // any more, reported either way. A writer holds its temporary file
    // locked until it is renamed or deleted, so one that can be locked was
    // left by a run that died.
    virtual std::vector<LeftoverTemporary> leftover_temporaries(const std::string& name) {
        (void)name;
        return {};
    }
};

/* What an interruption does to the temporary files of unfinished outputs.
   CleanUp: from the first call of make_system_files on, SIGINT, SIGTERM and
   SIGHUP (unless ignored; on Windows Ctrl-C, Ctrl-Break and the console
   window closed) delete them before the run dies by the signal: the program.
   LeaveToHost: no handler is installed and a host process keeps its own (the
   Python interpreter raises KeyboardInterrupt for Ctrl-C once the module's
   call has returned); a process killed by a signal then leaves the temporary
   file behind, never a cut output under the output name. */
enum class Interruptions { CleanUp, LeaveToHost };

/* The operating system's files. */
std::unique_ptr<FileSystem> make_system_files(Interruptions interruptions = Interruptions::CleanUp);

/* start_worker_thread: a thread of computation (a worker of a pass) that
   takes no asynchronous signal: it starts with them blocked (POSIX), so the
   interrupting signals always reach the main thread, whose clean-up handler
   is then never run while a worker is in the middle of anything. Throws
   std::system_error when the system will not create a thread (a limit on
   processes or threads, as in a container). */
std::jthread start_worker_thread(std::function<void()> body);

}  // namespace kat
