// system_files: the pieces of the operating system's files that every
// platform shares (system_files.cpp), and the small platform interface
// beneath them. Each platform has one file, chosen by CMake: files_posix.cpp
// or files_windows.cpp; that file also defines make_system_files of files.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "files.h"

namespace kat::system {

// ---- Platform interface ------------------------------------------------------

/* InputFile: a file open for reading. */
class InputFile {
public:
    virtual ~InputFile() = default;
    // Reads up to n bytes into buf; 0 at the end of the file. Throws IoError
    // when the file cannot be read.
    virtual std::size_t read(char* buf, std::size_t n) = 0;
    // The file's size in bytes when it is a regular file; 0 otherwise (a
    // pipe, a terminal, a device), or when the system does not tell.
    virtual std::uint64_t size() const { return 0; }
};

/* TemporaryFile: the new file beside an output name that receives the
   records, and takes the name at the end. Every call returns the system's
   reason when it fails, an empty string when it succeeds. */
class TemporaryFile {
public:
    // Deletes the file if it has not taken the output name.
    virtual ~TemporaryFile() = default;
    // Writes all n bytes.
    virtual std::string write(const char* p, std::size_t n) = 0;
    // Makes the data reach the disk, closes the file and puts it under the
    // output name in one step (an older file of the name is replaced).
    virtual std::string commit() = 0;
    // Closes and deletes the file, if it is still there.
    virtual void discard() noexcept = 0;
    // LineWriter::made_from for this file (nothing known by default).
    virtual std::string made_from(const std::string& input) {
        (void)input;
        return {};
    }
};

/* Created: the outcome of one attempt to create a temporary file. */
struct Created {
    std::unique_ptr<TemporaryFile> file;  // the file; empty when not made
    bool name_taken = false;              // the name exists already: try another
    std::string reason;                   // why not, otherwise
};

// 64 random bits from the system's random source (for temporary names).
std::uint64_t random_bits();

// True for a character that separates the folders of a path ("/"; on
// Windows "\" too).
bool is_path_separator(char c);

// ---- Shared pieces -------------------------------------------------------------

/* ChunkedLineReader: the LineReader of a system file: reads the file through
   a 64 KiB buffer and splits it into lines (LF, CR LF or CR). */
std::unique_ptr<LineReader> make_line_reader(std::unique_ptr<InputFile> file, std::size_t keep);

/* make_temporary_writer: the writer of output `name`: creates its temporary
   file ".NAME.XXXXXX" in the output's folder (NAME cut to 100 bytes, so the
   temporary name is never too long where the output name is not) by calling
   create(temp) with new random names until one is free, and returns a
   LineWriter that buffers the records (1 MiB per write) and commits the file
   at close(). Throws IoError ("folder F: reason") when no file can be made. */
std::unique_ptr<LineWriter> make_temporary_writer(const std::string& name,
                                                  const std::function<Created(const std::string& temp)>& create);

// True for a name of the folder that make_temporary_writer may have made
// for output `name`: "." + NAME (cut to 100 bytes) + "." + six letters or
// digits. `entry` is a name in the output's folder, without the folder.
bool is_temporary_of(const std::string& entry, const std::string& name);

// The folder part of a path with its separator ("obs/" of "obs/a.kat", "" of
// "a.kat"), and the folder for a message ("obs", ".").
std::string folder_prefix(const std::string& name);
std::string folder_shown(const std::string& prefix);

}  // namespace kat::system
