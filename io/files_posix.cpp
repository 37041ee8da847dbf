// The POSIX side of the files: file descriptors, the temporary file renamed
// over the output, the interrupting signals. Compiled on every system but
// Windows.
#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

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
   ignored, as by nohup or a background job, stays immune to it). SIGXFSZ,
   which kills a process writing beyond the file size limit (ulimit -f)
   without a word and leaves its temporary file, is ignored: the write then
   fails with EFBIG ("File too large") and is reported like a full disk. */
void install_cleanup_handlers() {
    static bool done = false;
    if (done) return;
    done = true;
    struct sigaction xfsz {};
    if (::sigaction(SIGXFSZ, nullptr, &xfsz) == 0 && xfsz.sa_handler == SIG_DFL) {
        xfsz.sa_handler = SIG_IGN;
        ::sigaction(SIGXFSZ, &xfsz, nullptr);
    }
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

// The user attribute that records the input an output was made from: its
// absolute path, as the system resolves it.
constexpr const char* kSourceAttribute = "user.kat.input";

// The value of attribute `attr` of the file `path` (not through a link);
// empty when it has none or the file system keeps none.
std::string attribute_of(const std::string& path, const char* attr) {
    std::string v(4096, '\0');
    const ssize_t n = ::lgetxattr(path.c_str(), attr, v.data(), v.size());
    if (n <= 0) return {};
    v.resize(static_cast<std::size_t>(n));
    return v;
}

// The absolute path of an existing file, links resolved; empty when it has
// none.
std::string absolute_path(const std::string& path) {
    char* p = ::realpath(path.c_str(), nullptr);
    if (p == nullptr) return {};
    std::string s(p);
    std::free(p);
    return s;
}

/* PosixTemporaryFile: the temporary file of an output, renamed to the
   output name at commit().
   Given:     name   the output name
              temp   the temporary file, created by SystemFiles::create
              fd     its descriptor, open for writing
              lock   a second descriptor of it holding its lock (flock), so
                     that the lock lasts until the rename or the deletion
              slot   its entry in the table of live temporary files (-1: none) */
class PosixTemporaryFile final : public system::TemporaryFile {
public:
    PosixTemporaryFile(std::string name, std::string temp, int fd, int lock, int slot)
        : name_(std::move(name)), temp_(std::move(temp)), fd_(fd), lock_(lock), slot_(slot) {}
    ~PosixTemporaryFile() override { discard(); }

    std::string made_from(const std::string& input) override {
        const std::string key = absolute_path(input);
        const std::string before = attribute_of(name_, kSourceAttribute);
        if (!key.empty() && fd_ >= 0) ::fsetxattr(fd_, kSourceAttribute, key.data(), key.size(), 0);
        return !before.empty() && before != key ? before : std::string();
    }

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
        release_lock();
        return {};
    }

    void discard() noexcept override {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
        if (slot_ < 0 && temp_.empty()) return release_lock();
        SignalsHeld held;
        if (!temp_.empty()) ::unlink(temp_.c_str());
        temp_.clear();
        unregister_temp(slot_);
        slot_ = -1;
        release_lock();
    }

private:
    void release_lock() noexcept {
        if (lock_ >= 0) ::close(lock_);
        lock_ = -1;
    }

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
    int lock_;
    int slot_;
    std::uint64_t written_ = 0;  // bytes written
    std::uint64_t started_ = 0;  // bytes whose writeback was started
};

// hold_lock: the lock of a new temporary file, on a second descriptor of it
// (see PosixTemporaryFile). kLockLost when another run holds it already, or
// deleted it meanwhile; kNoDescriptor (errno set) when no second descriptor
// can be had; -1 when the file system keeps no locks (the file is then never
// taken for a leftover: nobody can lock it).
constexpr int kLockLost = -2;
constexpr int kNoDescriptor = -3;

int hold_lock(int fd) {
    const int lock = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (lock < 0) return kNoDescriptor;
    if (::flock(lock, LOCK_EX | LOCK_NB) != 0) {
        const int err = errno;
        ::close(lock);
        return err == EWOULDBLOCK ? kLockLost : -1;
    }
    struct stat st {};
    if (::fstat(lock, &st) == 0 && st.st_nlink == 0) {
        ::close(lock);
        return kLockLost;
    }
    return lock;
}

/* keep_attributes: what the replaced file `name` (status st, a regular
   file) had that a new file would lose, given to the temporary file fd: its
   group (when the user belongs to it), its owner (only root may give a
   file away), its permission bits and its access ACL (the
   system.posix_acl_access attribute, copied as it is), as editors and rsync
   keep them. Each is a best effort: the system refusing one changes
   nothing else. */
void keep_attributes(int fd, const std::string& name, const struct stat& st) {
    const uid_t owner = ::geteuid() == 0 ? st.st_uid : static_cast<uid_t>(-1);
    if (::fchown(fd, owner, st.st_gid) != 0 && owner != static_cast<uid_t>(-1))
        (void)!::fchown(fd, static_cast<uid_t>(-1), st.st_gid);
    ::fchmod(fd, st.st_mode & 0777);
    const std::string acl = attribute_of(name, "system.posix_acl_access");
    if (!acl.empty()) ::fsetxattr(fd, "system.posix_acl_access", acl.data(), acl.size(), 0);
}

/* remove_if_unlocked: deletes the temporary file `path` when no writer
   holds it. True when deleted; false with `reason` empty when a live run
   holds it, with the system's reason when it could not be examined or
   deleted. */
bool remove_if_unlocked(const std::string& path, std::string& reason) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        reason = system_reason(errno);
        return false;
    }
    struct stat held {}, named {};
    bool removed = false;
    if (::fstat(fd, &held) != 0 || !S_ISREG(held.st_mode)) {
        reason = system_reason(EINVAL);
    } else if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno != EWOULDBLOCK) reason = system_reason(errno);
    } else if (::lstat(path.c_str(), &named) != 0 || named.st_ino != held.st_ino || named.st_dev != held.st_dev) {
        // Renamed or replaced meanwhile: not the file examined.
    } else if (::unlink(path.c_str()) != 0) {
        reason = system_reason(errno);
    } else {
        removed = true;
    }
    ::close(fd);
    return removed;
}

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
        const bool replaces = ::lstat(name.c_str(), &st) == 0;
        if (replaces) {
            if (S_ISDIR(st.st_mode)) throw IoError(name, system_reason(EISDIR));
            struct stat dir {};
            const uid_t me = ::geteuid();
            if (me != 0 && st.st_uid != me && ::stat(prefix.empty() ? "." : prefix.c_str(), &dir) == 0 &&
                (dir.st_mode & S_ISVTX) != 0 && dir.st_uid != me)
                throw IoError(name, system_reason(EPERM));
        }
        return system::make_temporary_writer(name, [&](const std::string& temp) {
            system::Created c;
            SignalsHeld held;
            int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
            if (fd < 0) {
                c.name_taken = errno == EEXIST;
                c.reason = system_reason(errno);
                return c;
            }
            const int lock = hold_lock(fd);
            if (lock == kNoDescriptor) {
                // Unlocked, the file would pass for a leftover of a dead run.
                c.reason = system_reason(errno);
                ::close(fd);
                ::unlink(temp.c_str());
                return c;
            }
            if (lock == kLockLost) {
                // Taken for a leftover by another run between the creation
                // and the lock: that run deletes it; another name is tried.
                ::close(fd);
                c.name_taken = true;
                return c;
            }
            if (replaces && S_ISREG(st.st_mode)) keep_attributes(fd, name, st);
            int slot = register_temp(temp);
            c.file = std::make_unique<PosixTemporaryFile>(name, temp, fd, lock, slot);
            return c;
        });
    }

    /* leftover_temporaries: the folder's names of temporary files of `name`;
       each that can be locked (no writer holds it: its run died) and is
       still the file locked is deleted. One that another run holds is a
       live output of that run: not reported. */
    std::vector<LeftoverTemporary> leftover_temporaries(const std::string& name) override {
        std::vector<LeftoverTemporary> found;
        const std::string prefix = system::folder_prefix(name);
        DIR* d = ::opendir(prefix.empty() ? "." : prefix.c_str());
        if (d == nullptr) return found;
        std::vector<std::string> entries;
        while (const dirent* e = ::readdir(d))
            if (system::is_temporary_of(e->d_name, name)) entries.push_back(e->d_name);
        ::closedir(d);
        for (const std::string& entry : entries) {
            const std::string path = prefix + entry;
            std::string reason;
            if (remove_if_unlocked(path, reason)) found.push_back({path, true, {}});
            else if (!reason.empty()) found.push_back({path, false, reason});
        }
        return found;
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

std::jthread start_worker_thread(std::function<void()> body) {
    // Every signal but those a fault raises in the thread itself (blocked,
    // they would kill the process without its handlers, a sanitizer's
    // report among them).
    sigset_t all, old;
    ::sigfillset(&all);
    for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGABRT, SIGSYS}) ::sigdelset(&all, sig);
    ::pthread_sigmask(SIG_BLOCK, &all, &old);
    struct Restore {
        sigset_t* mask;
        ~Restore() { ::pthread_sigmask(SIG_SETMASK, mask, nullptr); }
    } restore{&old};
    return std::jthread(std::move(body));
}

}  // namespace kat
