// In-memory console and files for the tests of the dialogue and the passes.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "console.h"
#include "files.h"
#include "sjis.h"
#include "test_support.h"

namespace kat::testing {

// Files as byte strings, by name.
class MemoryFiles final : public FileSystem {
public:
    std::map<std::string, std::string> files;
    std::set<std::string> unreadable;   // names whose opening fails
    std::set<std::string> uncreatable;  // names whose creation fails
    std::vector<std::string> log;       // "remove NAME", "create NAME" in order
    // Output written as through a buffer of this many bytes (0: no buffer,
    // records one by one), onto a disk that takes at most `capacity` bytes of
    // each file: the write that would go beyond fails ("No space left on
    // device"), and the writer stays failed.
    std::size_t buffer_bytes = 0;
    std::size_t capacity = SIZE_MAX;

    std::unique_ptr<LineReader> open_read(const std::string& name, size_t keep) override {
        if (unreadable.count(name)) throw IoError(name, "Permission denied");
        auto it = files.find(name);
        if (it == files.end()) throw IoError(name, "No such file or directory");
        return std::make_unique<Reader>(it->second, keep);
    }
    // As on the real file system, the records reach `files[name]` only when
    // the writer is closed; a writer destroyed without close() leaves the
    // name as it was.
    std::unique_ptr<LineWriter> create(const std::string& name) override {
        if (uncreatable.count(name)) throw IoError(name, "Permission denied");
        log.push_back("create " + name);
        return std::make_unique<Writer>(files, name, buffer_bytes, capacity);
    }
    bool same_file(const std::string& a, const std::string& b) override {
        return a == b && files.count(a) != 0;
    }

    // The records of a file written with CR LF (an unterminated rest is the
    // last element, marked: see crlf_records).
    std::vector<std::string> records(const std::string& name) const { return crlf_records(files.at(name)); }

private:
    class Reader final : public LineReader {
    public:
        Reader(std::string data, size_t keep) : data_(std::move(data)), keep_(keep) {}
        bool next(InputLine& line) override {
            if (pos_ >= data_.size()) return false;
            size_t e = data_.find_first_of("\r\n", pos_);
            size_t end = e == std::string::npos ? data_.size() : e;
            std::string full = data_.substr(pos_, end - pos_);
            line.length = full.size();
            line.text = full.substr(0, std::min(keep_, full.size()));
            line.beyond_blank = full.size() <= keep_ || full.find_first_not_of(' ', keep_) == std::string::npos;
            pos_ = end;
            if (pos_ < data_.size()) {
                if (data_[pos_] == '\r' && pos_ + 1 < data_.size() && data_[pos_ + 1] == '\n') ++pos_;
                ++pos_;
            }
            return true;
        }

    private:
        std::string data_;
        size_t keep_;
        size_t pos_ = 0;
    };
    class Writer final : public LineWriter {
    public:
        Writer(std::map<std::string, std::string>& files, std::string name, std::size_t buffer, std::size_t capacity)
            : files_(files), name_(std::move(name)), buffer_(buffer), capacity_(capacity) {}
        void record(std::string_view text) override {
            check();
            buffered_.append(text);
            buffered_ += "\r\n";
            if (buffered_.size() >= buffer_) write();
        }
        std::size_t room_before_write() const override {
            return buffer_ == 0 || failed_ || closed_ ? 0 : buffer_ - buffered_.size();
        }
        void append_records(std::string_view records_crlf) override {
            check();
            if (records_crlf.size() >= room_before_write()) throw IoError(name_, "records beyond the room given");
            buffered_ += records_crlf;
        }
        void close() override {
            if (closed_) return;
            check();
            write();
            closed_ = true;
            files_[name_] = std::move(written_);
        }

    private:
        void check() const {
            if (failed_) throw IoError(name_, "No space left on device");
            if (closed_) throw IoError(name_, "file already closed");
        }
        void write() {
            failed_ = written_.size() + buffered_.size() > capacity_;
            if (failed_) check();
            written_ += buffered_;
            buffered_.clear();
        }
        std::map<std::string, std::string>& files_;
        std::string name_;
        std::size_t buffer_, capacity_;
        std::string buffered_, written_;
        bool closed_ = false, failed_ = false;
    };
};

// A console fed from a list of typed lines, recording what is shown. Text is
// kept in Shift-JIS, as the program writes it.
class MemoryConsole final : public Console {
public:
    explicit MemoryConsole(std::vector<std::string> typed = {}) : input(typed.begin(), typed.end()) {}
    std::deque<std::string> input;
    std::string shown;   // everything written to the console (Shift-JIS)
    std::string errors;  // error reports (Shift-JIS)
    int reads_after_end = 0;

    void write(std::string_view sjis) override { shown += sjis; }
    void write_native(std::string_view bytes) override { shown += bytes; }
    void error(std::string_view sjis) override { errors += sjis; }
    // A typed line longer than kMaxAnswerBytes is refused as by the system
    // console (the line is used up).
    bool read_line(std::string& line) override {
        if (input.empty()) {
            ++reads_after_end;
            return false;
        }
        line = input.front();
        input.pop_front();
        if (line.size() > kMaxAnswerBytes) {
            line.clear();
            throw AnswerTooLong();
        }
        return true;
    }
    std::string typed_to_sjis(std::string_view typed) override { return std::string(typed); }
    bool terminal = false;  // as if a person typed at a terminal
    bool is_terminal() const override { return terminal; }
    std::string failure_reason;  // set by a test: the console lost text for this reason
    bool failed() override { return !failure_reason.empty(); }
    std::string failure() const override { return failure_reason; }

    // The shown text split into console lines (the last, unterminated part
    // included when not empty).
    std::vector<std::string> lines() const { return split_fields(shown, '\n'); }
};

// A file's content from UTF-8 lines: Shift-JIS, CR LF (or `end`) after every
// line.
inline std::string sjis_file(const std::vector<std::string>& utf8_lines, const std::string& end = "\r\n") {
    std::string s;
    for (const auto& l : utf8_lines) {
        s += sjis::from_utf8(l);
        s += end;
    }
    return s;
}

}  // namespace kat::testing
