// The POSIX side of the files: file descriptors, the temporary file renamed
// over the output, the interrupting signals. Compiled on every system but
// Windows.
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <csignal>
#include <cstring>
#include <string>

#include "files.h"
#include "system_files.h"

namespace kat {

namespace {

std::string system_reason(int err) { return std::strerror(err); }

// A file read through its descriptor.
class PosixInputFile final : public system::InputFile {
public:
    PosixInputFile(std::string name, int fd) : name_(std::move(name)), fd_(fd) {}
    ~PosixInputFile() override { ::close(fd_); }

    std::size_t read(char* buf, std::size_t n) override {
        for (;;) {
            ssize_t r = ::read(fd_, buf, n);
            if (r < 0) {
                if (errno == EINTR) continue;
                throw IoError(name_, system_reason(errno));
            }
            return static_cast<std::size_t>(r);
        }
    }

    std::uint64_t size() const override {
        struct stat st{};
        if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 0) return 0;
        return static_cast<std::uint64_t>(st.st_size);
    }

private:
    std::string name_;
    int fd_;
};

// ---- Output files made under a temporary name ---------------------------------
//
// A result is written to a new file beside its final name and renamed over
// that name when it is complete. The name is never opened for writing, so a
// link or a FIFO planted there is replaced, not written through (or waited
// on), and an interrupted run leaves the previous result as it was.

// The temporary files of the writers alive, for the handler of SIGINT,
// SIGTERM and SIGHUP: a fixed table of paths, since a handler may not
// allocate and may only call async-signal-safe functions (unlink). Only one
// output is open at a time; a writer that finds the table full still works,
// but an interruption then leaves its temporary file behind.
constexpr int kLiveSlots = 8;
struct LiveTemp {
    volatile std::sig_atomic_t used;
    char path[PATH_MAX];
};
LiveTemp g_live[kLiveSlots];

constexpr int kCleanupSignals[] = {SIGINT, SIGTERM, SIGHUP};

/* remove_temps_and_die: the handler of the interrupting signals: deletes the
   temporary files of the live writers, then lets the signal take its default
   action, so the caller (a shell, a script) sees the run killed by it. */
void remove_temps_and_die(int sig) {
    for (auto& t : g_live)
        if (t.used) ::unlink(t.path);
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    ::sigemptyset(&dfl.sa_mask);
    ::sigaction(sig, &dfl, nullptr);
    ::raise(sig);  // pending while the handler holds it blocked
    sigset_t s;
    ::sigemptyset(&s);
    ::sigaddset(&s, sig);
    ::sigprocmask(SIG_UNBLOCK, &s, nullptr);
}

/* install_cleanup_handlers: once per process, the handler above for each
   interrupting signal that is not ignored (a run started with SIGINT
   ignored, as by nohup or a background job, stays immune to it). */
void install_cleanup_handlers() {
    static bool done = false;
    if (done) return;
    done = true;
    for (int sig : kCleanupSignals) {
        struct sigaction old {};
        if (::sigaction(sig, nullptr, &old) != 0 || old.sa_handler == SIG_IGN) continue;
        struct sigaction sa {};
        sa.sa_handler = remove_temps_and_die;
        ::sigemptyset(&sa.sa_mask);
        for (int other : kCleanupSignals) ::sigaddset(&sa.sa_mask, other);
        ::sigaction(sig, &sa, nullptr);
    }
}

/* SignalsHeld: blocks the interrupting signals for its lifetime, so that a
   temporary file is never created, renamed or deleted without the table of
   live files saying so (an interruption then waits a few microseconds). */
class SignalsHeld {
public:
    SignalsHeld() {
        sigset_t s;
        ::sigemptyset(&s);
        for (int sig : kCleanupSignals) ::sigaddset(&s, sig);
        ::sigprocmask(SIG_BLOCK, &s, &old_);
    }
    ~SignalsHeld() { ::sigprocmask(SIG_SETMASK, &old_, nullptr); }
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;

private:
    sigset_t old_;
};

// Enters a temporary file into the table (signals held); -1 when it is full.
int register_temp(const std::string& path) {
    if (path.size() >= PATH_MAX) return -1;
    for (int k = 0; k < kLiveSlots; ++k) {
        if (g_live[k].used) continue;
        std::memcpy(g_live[k].path, path.c_str(), path.size() + 1);
        g_live[k].used = 1;
        return k;
    }
    return -1;
}

void unregister_temp(int slot) {
    if (slot >= 0) g_live[slot].used = 0;
}

/* PosixTemporaryFile: the temporary file of an output, renamed to the
   output name at commit().
   Given:     name   the output name
              temp   the temporary file, created by SystemFiles::create
              fd     its descriptor, open for writing
              slot   its entry in the table of live temporary files (-1: none) */
class PosixTemporaryFile final : public system::TemporaryFile {
public:
    PosixTemporaryFile(std::string name, std::string temp, int fd, int slot)
        : name_(std::move(name)), temp_(std::move(temp)), fd_(fd), slot_(slot) {}
    ~PosixTemporaryFile() override { discard(); }

    std::string write(const char* p, std::size_t n) override {
        while (n > 0) {
            ssize_t w = ::write(fd_, p, n);
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0) return system_reason(w < 0 ? errno : EIO);
            p += w;
            n -= static_cast<size_t>(w);
            written_ += static_cast<std::uint64_t>(w);
        }
        start_writeback();
        return {};
    }

    // fsync, close, then the rename over the output name.
    std::string commit() override {
        if (::fsync(fd_) != 0 && errno != EINVAL && errno != ENOTSUP) return system_reason(errno);
        int fd = fd_;
        fd_ = -1;
        if (::close(fd) != 0 && errno != EINTR) return system_reason(errno);
        SignalsHeld held;
        if (::rename(temp_.c_str(), name_.c_str()) != 0) return system_reason(errno);
        temp_.clear();
        unregister_temp(slot_);
        slot_ = -1;
        return {};
    }

    void discard() noexcept override {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
        if (slot_ < 0 && temp_.empty()) return;
        SignalsHeld held;
        if (!temp_.empty()) ::unlink(temp_.c_str());
        temp_.clear();
        unregister_temp(slot_);
        slot_ = -1;
    }

private:
    // Has the kernel start writing what was written so far to the disk, every
    // 8 MiB, without waiting: the fsync at commit then waits only for the
    // last few MiB instead of the whole file (tens of milliseconds for a file
    // of 100 MB). A hint only: a failure shows at the fsync.
    void start_writeback() {
#if defined(SYNC_FILE_RANGE_WRITE)
        constexpr std::uint64_t kStep = 8u << 20;
        if (written_ - started_ < kStep) return;
        ::sync_file_range(fd_, static_cast<off_t>(started_), static_cast<off_t>(written_ - started_),
                          SYNC_FILE_RANGE_WRITE);
        started_ = written_;
#endif
    }

    std::string name_;
    std::string temp_;  // empty once renamed or deleted
    int fd_;
    int slot_;
    std::uint64_t written_ = 0;  // bytes written
    std::uint64_t started_ = 0;  // bytes whose writeback was started
};

class SystemFiles final : public FileSystem {
public:
    explicit SystemFiles(Interruptions interruptions) {
        if (interruptions == Interruptions::CleanUp) install_cleanup_handlers();
    }

    std::unique_ptr<LineReader> open_read(const std::string& name, size_t keep) override {
        int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) throw IoError(name, system_reason(errno));
        struct stat st {};
        if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
            ::close(fd);
            throw IoError(name, system_reason(EISDIR));
        }
        return system::make_line_reader(std::make_unique<PosixInputFile>(name, fd), keep);
    }

    /* create: the temporary file in the output's folder, created exclusively
       and without following a link, with the permissions of any new file
       (0666 less the umask). Refused at once, before a pass is spent on it:
       a directory under the output name (the rename would fail), and in a
       folder with the sticky bit (/tmp) a file of another user, which the
       rename may not replace. */
    std::unique_ptr<LineWriter> create(const std::string& name) override {
        const std::string prefix = system::folder_prefix(name);
        struct stat st {};
        if (::lstat(name.c_str(), &st) == 0) {
            if (S_ISDIR(st.st_mode)) throw IoError(name, system_reason(EISDIR));
            struct stat dir {};
            const uid_t me = ::geteuid();
            if (me != 0 && st.st_uid != me && ::stat(prefix.empty() ? "." : prefix.c_str(), &dir) == 0 &&
                (dir.st_mode & S_ISVTX) != 0 && dir.st_uid != me)
                throw IoError(name, system_reason(EPERM));
        }
        return system::make_temporary_writer(name, [&name](const std::string& temp) {
            system::Created c;
            SignalsHeld held;
            int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
            if (fd < 0) {
                c.name_taken = errno == EEXIST;
                c.reason = system_reason(errno);
                return c;
            }
            int slot = register_temp(temp);
            c.file = std::make_unique<PosixTemporaryFile>(name, temp, fd, slot);
            return c;
        });
    }

    bool same_file(const std::string& a, const std::string& b) override {
        struct stat sa {}, sb {};
        if (::stat(a.c_str(), &sa) != 0 || ::stat(b.c_str(), &sb) != 0) return false;
        return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
    }
};

}  // namespace

namespace system {

/* random_bits: from the kernel's random source, or a clock and process mix
   if it is unavailable. */
std::uint64_t random_bits() {
    std::uint64_t v = 0;
    if (::getrandom(&v, sizeof v, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof v)) {
        struct timespec ts {};
        ::clock_gettime(CLOCK_REALTIME, &ts);
        v = static_cast<std::uint64_t>(ts.tv_nsec) ^ (static_cast<std::uint64_t>(ts.tv_sec) << 30) ^
            (static_cast<std::uint64_t>(::getpid()) << 48);
    }
    return v;
}

bool is_path_separator(char c) { return c == '/'; }

}  // namespace system

std::unique_ptr<FileSystem> make_system_files(Interruptions interruptions) {
    return std::make_unique<SystemFiles>(interruptions);
}

}  // namespace kat
