// The operating system's files behind the files interface: the parts every
// platform shares. The platform's own side is in files_posix.cpp or
// files_windows.cpp (see system_files.h).
#include <algorithm>
#include <bit>
#include <cstring>
#include <optional>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "files.h"
#include "system_files.h"

namespace kat::system {

namespace {

// A temporary name: "." + the output's name cut to kTempBaseBytes + "." +
// kSuffixBytes random letters or digits.
constexpr std::size_t kTempBaseBytes = 100;
constexpr std::size_t kSuffixBytes = 6;

// The first LF or CR in [p, stop), or stop: one scan for both terminators,
// sixteen bytes at a time where SSE2 is there (every x86-64 processor).
const char* first_line_end(const char* p, const char* stop) {
#if defined(__SSE2__)
    const __m128i lf = _mm_set1_epi8('\n'), cr = _mm_set1_epi8('\r');
    for (; stop - p >= 16; p += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const unsigned hits =
            static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, lf), _mm_cmpeq_epi8(v, cr))));
        if (hits != 0) return p + std::countr_zero(hits);
    }
#endif
    while (p < stop && *p != '\n' && *p != '\r') ++p;
    return p;
}

// Reads a file through a 64 KiB buffer, splitting it into lines.
class ChunkedLineReader final : public LineReader {
public:
    ChunkedLineReader(std::unique_ptr<InputFile> file, size_t keep) : file_(std::move(file)), keep_(keep) {
        buf_.resize(1 << 16);
        size_ = file_->size();
    }

    // The bytes filled into the buffer so far, less those not yet split.
    double fraction_read() const override {
        if (size_ == 0) return -1.0;
        return double(filled_ - (end_ - pos_)) / double(size_);
    }

    bool next(InputLine& line) override {
        std::string_view kept;
        if (!next_in_buffer(line, kept)) return next_across_buffers(line);
        line.text.assign(kept);
        return true;
    }

    bool next_view(InputLine& line, std::string_view& kept) override {
        if (next_in_buffer(line, kept)) return true;
        if (!next_across_buffers(line)) return false;
        kept = line.text;
        return true;
    }

private:
    // The usual line: whole in the buffer, its terminator there too (a CR
    // LF whole as well), and no longer than the kept columns. False, with
    // nothing read, for any other.
    bool next_in_buffer(InputLine& line, std::string_view& kept) {
        if (pos_ >= end_) return false;
        const char* start = buf_.data() + pos_;
        const char* stop = buf_.data() + end_;
        const char* p = first_line_end(start, stop);
        const size_t n = static_cast<size_t>(p - start);
        if (p + 1 >= stop || n > keep_) return false;
        kept = std::string_view(start, n);
        line.length = n;
        line.beyond_blank = true;
        pos_ += n + (p[0] == '\r' && p[1] == '\n' ? 2 : 1);
        return true;
    }

    // Any line, read through as many buffers as it takes.
    bool next_across_buffers(InputLine& line) {
        line.text.clear();
        line.length = 0;
        line.beyond_blank = true;
        bool any = false;
        for (;;) {
            if (pos_ == end_) {
                if (!fill()) return any;
                if (pending_cr_ && buf_[pos_] == '\n') ++pos_;  // the LF of a CR LF across buffers
                pending_cr_ = false;
                if (pos_ == end_) continue;
            }
            any = true;
            const char* start = buf_.data() + pos_;
            const char* stop = buf_.data() + end_;
            const char* p = first_line_end(start, stop);
            take(start, static_cast<size_t>(p - start), line);
            pos_ = static_cast<size_t>(p - buf_.data());
            if (p < stop) {
                char c = *p;
                ++pos_;
                if (c == '\r') {
                    if (pos_ < end_) {
                        if (buf_[pos_] == '\n') ++pos_;
                    } else {
                        pending_cr_ = true;
                    }
                }
                return true;
            }
        }
    }

    void take(const char* s, size_t n, InputLine& line) {
        size_t have = line.text.size();
        if (have < keep_) {
            size_t k = std::min(n, keep_ - have);
            line.text.append(s, k);
            s += k;
            n -= k;
        }
        for (size_t i = 0; i < n && line.beyond_blank; ++i)
            if (s[i] != ' ') line.beyond_blank = false;
        line.length += line.text.size() - have + n;
    }

    bool fill() {
        pos_ = 0;
        end_ = file_->read(buf_.data(), buf_.size());
        filled_ += end_;
        return end_ > 0;
    }

    std::unique_ptr<InputFile> file_;
    size_t keep_;
    std::vector<char> buf_;
    size_t pos_ = 0, end_ = 0;
    bool pending_cr_ = false;
    std::uint64_t size_ = 0;    // the file's size, 0 when not known
    std::uint64_t filled_ = 0;  // bytes read from the file
};

/* random_suffix: six letters or digits for a temporary name, from the
   system's random source, so that another user cannot foresee the name. */
std::string random_suffix() {
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    static std::uint64_t counter = 0;
    std::uint64_t v = random_bits();
    v += 0x9E3779B97F4A7C15ull * ++counter;  // splitmix64 step: distinct on every try
    v = (v ^ (v >> 30)) * 0xBF58476D1CE4E5B9ull;
    v = (v ^ (v >> 27)) * 0x94D049BB133111EBull;
    v ^= v >> 31;
    std::string s(kSuffixBytes, 'x');
    for (char& c : s) {
        c = alphabet[v % 62];
        v /= 62;
    }
    return s;
}

/* BufferedWriter: writes the records of an output file to its temporary file
   through a buffer of 1 MiB (one write per MiB), then commits the temporary
   file under the output name at close().
   Given:     name   the output name (as typed; for messages)
              file   its temporary file
   Notes:     the first failed write deletes the temporary file at once (on a
              full disk that gives the space back) and is thrown again by
              every later call, so the first cause is the one reported. */
class BufferedWriter final : public LineWriter {
public:
    BufferedWriter(std::string name, std::unique_ptr<TemporaryFile> file)
        : name_(std::move(name)), file_(std::move(file)) {
        buf_.resize(kBuffer + 512);
    }
    ~BufferedWriter() override { file_->discard(); }

    void record(std::string_view text) override {
        if (failure_) throw *failure_;
        if (closed_) throw IoError(name_, "file already closed");
        // The record and its CR LF copied in place; the buffer grows only for
        // a record longer than its spare 512 bytes.
        const size_t n = text.size();
        if (used_ + n + 2 > buf_.size()) buf_.resize(used_ + n + 2);
        if (n != 0) std::memcpy(buf_.data() + used_, text.data(), n);
        buf_[used_ + n] = '\r';
        buf_[used_ + n + 1] = '\n';
        used_ += n + 2;
        if (used_ >= kBuffer) flush();
    }

    std::size_t room_before_write() const override { return failure_ || closed_ ? 0 : kBuffer - used_; }

    std::string made_from(const std::string& input) override { return file_->made_from(input); }

    void append_records(std::string_view records_crlf) override {
        if (records_crlf.size() >= room_before_write()) throw IoError(name_, "records beyond the room given");
        std::memcpy(buf_.data() + used_, records_crlf.data(), records_crlf.size());
        used_ += records_crlf.size();
    }

    /* close: the rest of the buffer is written, then the platform makes the
       data reach the disk before the file takes the name, so that a machine
       that crashes just after the run holds the old result or the new one,
       never a renamed file with missing blocks; the rename replaces the old
       file in one step. */
    void close() override {
        if (failure_) throw *failure_;
        if (closed_) return;
        flush();
        closed_ = true;
        check(file_->commit());
    }

private:
    static constexpr size_t kBuffer = 1 << 20;

    void flush() {
        const size_t n = used_;
        used_ = 0;
        if (n != 0) check(file_->write(buf_.data(), n));
    }

    void check(const std::string& reason) {
        if (reason.empty()) return;
        file_->discard();
        used_ = 0;
        failure_ = IoError(name_, reason);
        throw *failure_;
    }

    std::string name_;
    std::unique_ptr<TemporaryFile> file_;
    std::vector<char> buf_;
    size_t used_ = 0;  // bytes of buf_ not yet written
    bool closed_ = false;
    std::optional<IoError> failure_;
};

}  // namespace

std::unique_ptr<LineReader> make_line_reader(std::unique_ptr<InputFile> file, std::size_t keep) {
    return std::make_unique<ChunkedLineReader>(std::move(file), keep);
}

bool is_temporary_of(const std::string& entry, const std::string& name) {
    const std::string_view base = std::string_view(name).substr(folder_prefix(name).size()).substr(0, kTempBaseBytes);
    const std::string_view e = entry;
    if (e.size() != base.size() + 2 + kSuffixBytes || e.front() != '.' || e.substr(1, base.size()) != base ||
        e[base.size() + 1] != '.')
        return false;
    return std::all_of(e.end() - kSuffixBytes, e.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    });
}

std::string folder_prefix(const std::string& name) {
    size_t k = name.size();
    while (k > 0 && !is_path_separator(name[k - 1])) --k;
    return name.substr(0, k);
}

std::string folder_shown(const std::string& prefix) {
    if (prefix.empty()) return ".";
    if (prefix.size() == 1 || prefix.back() == ':') return prefix;  // the root, a drive ("C:")
    return prefix.substr(0, prefix.size() - 1);
}

std::unique_ptr<LineWriter> make_temporary_writer(const std::string& name,
                                                  const std::function<Created(const std::string& temp)>& create) {
    const std::string prefix = folder_prefix(name);
    const std::string base = name.substr(prefix.size(), kTempBaseBytes);
    std::string reason;
    for (int attempt = 0; attempt < 100; ++attempt) {
        Created c = create(prefix + "." + base + "." + random_suffix());
        if (c.file) return std::make_unique<BufferedWriter>(name, std::move(c.file));
        reason = c.reason;
        if (!c.name_taken) break;
    }
    throw IoError(name, "folder " + folder_shown(prefix) + ": " + reason);
}

}  // namespace kat::system
