// Running the program itself on the real file system and console: a folder of
// its own for each case, the program started in it through the shell with a
// time limit, its status and streams read back. Shared by the tests whose
// faults only show with real files, descriptors, permissions and signals.
#pragma once

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "sjis.h"
#include "test_support.h"

namespace kat::testing {

// A fresh folder for one test, removed at the end.
class TempDir {
public:
    TempDir() {
        char tmpl[] = "/tmp/kat-test-XXXXXX";
        const char* p = ::mkdtemp(tmpl);
        if (p) path_ = p;
    }
    ~TempDir() {
        if (path_.empty()) return;
        std::error_code ec;
        // Folders made unwritable by a test are made writable again first.
        for (auto& e : std::filesystem::recursive_directory_iterator(path_, ec))
            if (e.is_directory(ec) && !e.is_symlink(ec))
                std::filesystem::permissions(e.path(), std::filesystem::perms::owner_all,
                                             std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }
    void write(const std::string& name, const std::string& bytes) const {
        std::ofstream(*this / name, std::ios::binary) << bytes;
    }
    std::string read(const std::string& name) const {
        std::ifstream f(*this / name, std::ios::binary);
        std::stringstream ss;
        ss << f.rdbuf();
        return ss.str();
    }
    bool exists(const std::string& name) const { return std::filesystem::exists(*this / name); }
    // The names in a folder of it ("" for itself), sorted.
    std::vector<std::string> names(const std::string& folder = "") const {
        std::vector<std::string> out;
        std::error_code ec;
        for (auto& e : std::filesystem::directory_iterator(folder.empty() ? path_ : *this / folder, ec))
            out.push_back(e.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }

private:
    std::string path_;
};

struct Exec {
    int status = -1;   // exit status; 124 when the time limit stopped it; -1 killed by a signal
    std::string out;   // standard output, as written
    std::string err;   // standard error, as written
};

/* Runs the program in `dir` with the arguments (already quoted for the
   shell), the console in UTF-8, no locale set. `stdin_redirect` is the shell redirection of
   standard input ("< answers" or "<&-" to close it); `extra` further
   redirections; `as_user` a command that runs the program as another user
   (and `binary` then a copy of it that user may run). A run longer than 60 s
   is stopped and shows as status 124. The streams go to .stdout and .stderr
   in `dir`. */
inline Exec run_kat(const TempDir& dir, const std::string& args, const std::string& stdin_redirect,
                    const std::string& extra = "", const std::string& as_user = "",
                    const std::string& binary = KAT_BINARY, const std::string& encoding = "--console-encoding=utf-8") {
    // The language of the messages is the classic Japanese whatever the
    // locale of the test run (a case that wants another sets it in as_user).
    const std::string cmd = "cd '" + dir.path() + "' && env -u LANGUAGE -u LC_ALL -u LC_MESSAGES -u LANG timeout -k 5 60 " + as_user + " '" + binary + "' " +
                            encoding + " " + args + " " + stdin_redirect + " > .stdout 2> .stderr " + extra;
    int rc = std::system(cmd.c_str());
    Exec e;
    e.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    e.out = dir.read(".stdout");
    e.err = dir.read(".stderr");
    return e;
}

// The records of a file's bytes (CR LF after each), in UTF-8; an unterminated
// rest is marked (crlf_records).
inline std::vector<std::string> records_of(const std::string& bytes) {
    std::vector<std::string> out = crlf_records(bytes);
    for (std::string& r : out) r = sjis::to_utf8(r);
    return out;
}

/* Unprivileged: how to run the program so that permission bits apply. Root
   reads and writes whatever they say, so as root the program runs as the
   user "nobody" (uid 65534) through setpriv, from a copy in the test's folder
   (made searchable for that user); any other user runs it as it is.
   `available` is false for root without /usr/bin/setpriv. */
struct Unprivileged {
    bool available = true;
    bool other_user = false;  // the program runs as uid 65534
    std::string as_user;      // the command prefix
    std::string binary = KAT_BINARY;

    explicit Unprivileged(const TempDir& dir) {
        if (::geteuid() != 0) return;
        if (::access("/usr/bin/setpriv", X_OK) != 0) {
            available = false;
            return;
        }
        other_user = true;
        as_user = "/usr/bin/setpriv --reuid=65534 --regid=65534 --clear-groups";
        binary = dir / "kat";
        std::filesystem::copy_file(KAT_BINARY, binary);
        ::chmod(binary.c_str(), 0755);
        ::chmod(dir.path().c_str(), 0755);
    }
};

}  // namespace kat::testing
