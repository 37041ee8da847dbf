// The progress line of the program itself: shown when its error stream is a
// terminal (a pseudo-terminal here) and the pass lasts more than a second,
// absent when the error stream is a file; the summary gives the elapsed time
// at the terminal only, and the result file is the same either way. The
// passes over lines read their input from a pipe fed slowly, so that they
// last more than a second whatever the speed of the machine.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "real_run.h"

namespace {

using kat::testing::TempDir;

// 1P/Halley's orbit as a line of the inverse pass, under METHOD=MOID (the
// closest approach to the Earth's orbit).
const std::string kHalley = "HALLEY  1986                                17.8 0.967 0.586 111.3  58.4 162.3";

std::string moid_file(int lines) {
    std::string s = "TKA\r\n  ID     DATE     UT   Co.Rad(2000) SD  VG    a    e     q     w    W     i\r\nMETHOD=MOID\r\n";
    for (int k = 0; k < lines; ++k) s += kHalley + "\r\n";
    return s;
}

// The 1899 trail of 55P/Tempel-Tuttle in 1999, a few meteoroids (its 1998
// JPL orbit with A1 and A2, as scripts/bench_trails.sh has it).
std::string trail_file() {
    return "TRAIL\r\nEJECT= 1898 1900\r\nYEARS= 1999 1999\r\nDA0= 0.13 0.15\r\nPARTICLES= 10\r\n"
           "A1= 0.1580981463194\r\nA2= 0.0091864159331\r\n"
           "55P    19980228.097734 19980815 0.9764279 0.9055527 172.5003 235.2710 162.4866\r\n";
}

// A forward result table of `lines` orbits, for the shower association.
std::string orbit_table(int lines) {
    std::string s = "  ID     DATE     UT   Co.Rad(2000) SD  VG\r\nENH= 139.7 36.8 100\r\n";
    for (int k = 0; k < lines; ++k)
        s += "NQAP01 19830103 172135 229.1  48.1  .3 44.9 6.80 0.856 0.978 171.3 283.0  76.6\r\n";
    return s;
}

/* SlowInput: the input file of a run as a named pipe in `dir`, written in
   16 pieces a tenth of a second apart once the program opens it, so that
   the pass lasts more than a second however fast its lines are computed.
   Nothing waits for a program that never opens it: the writer gives up
   after 60 s. */
class SlowInput {
public:
    SlowInput(const TempDir& dir, const std::string& name, std::string bytes)
        : path_(dir / name), bytes_(std::move(bytes)) {
        ::mkfifo(path_.c_str(), 0644);
        writer_ = std::thread([this] { feed(); });
    }
    ~SlowInput() { writer_.join(); }

private:
    void feed() {
        int fd = -1;
        for (int k = 0; k < 6000 && fd < 0; ++k) {
            fd = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK);  // ENXIO until a reader opens it
            if (fd < 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        if (fd < 0) return;
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        const std::size_t piece = bytes_.size() / 16 + 1;
        for (std::size_t at = 0; at < bytes_.size(); at += piece) {
            const std::string_view part = std::string_view(bytes_).substr(at, piece);
            if (::write(fd, part.data(), part.size()) != static_cast<ssize_t>(part.size())) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        ::close(fd);
    }
    std::string path_, bytes_;
    std::thread writer_;
};

/* Runs the program in `dir` on `input` with `args`, its standard output to
   a file, its standard error on a new pseudo-terminal (or a file when
   `terminal` is false), standard input empty; returns what the error stream
   got and the exit status. */
struct Outcome {
    int status = -1;
    std::string err;
};

Outcome run_program(const TempDir& dir, const std::vector<std::string>& args, bool terminal) {
    Outcome r;
    int master = -1;
    std::string slave_name;
    if (terminal) {
        master = ::posix_openpt(O_RDWR | O_NOCTTY);
        if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) return r;
        slave_name = ::ptsname(master);
    }
    const std::string out_path = dir / ".stdout", err_path = dir / ".stderr";
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (::chdir(dir.path().c_str()) != 0) ::_exit(126);
        const int in = ::open("/dev/null", O_RDONLY);
        const int out = ::open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = terminal ? ::open(slave_name.c_str(), O_RDWR | O_NOCTTY)
                                 : ::open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (in < 0 || out < 0 || err < 0) ::_exit(126);
        ::dup2(in, 0);
        ::dup2(out, 1);
        ::dup2(err, 2);
        if (master >= 0) ::close(master);
        // The classic Japanese whatever the locale of the test run (a case
        // that wants English says --lang en).
        for (const char* v : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) ::unsetenv(v);
        std::vector<char*> argv{const_cast<char*>(KAT_BINARY)};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(KAT_BINARY, argv.data());
        ::_exit(127);
    }
    if (terminal) {
        // Read until the last holder of the terminal's other side has gone
        // (EIO), so that the program never waits on a full terminal.
        char buf[4096];
        for (;;) {
            const ssize_t n = ::read(master, buf, sizeof buf);
            if (n > 0) r.err.append(buf, static_cast<std::size_t>(n));
            else if (n < 0 && errno == EINTR) continue;
            else break;
        }
        ::close(master);
    }
    int st = 0;
    ::waitpid(pid, &st, 0);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    if (!terminal) r.err = dir.read(".stderr");
    return r;
}

TEST(ProgressAtATerminal, ShownOnlyWhenTheErrorStreamIsATerminal) {
    // A program that stopped reading its pipe is a failed write here.
    std::signal(SIGPIPE, SIG_IGN);
    struct Case {
        const char* what;
        std::string input;
        bool slow;  // the input through a slow pipe (SlowInput), or a file
        const char* input_name;
        const char* jobs;  // or another option
        const char* lang;
        const char* output;
        const char* progress;  // how a progress line begins (UTF-8)
        const char* summary;   // how the summary begins
        const char* elapsed;   // the elapsed time in the summary, its figure as a group
    } cases[] = {
        {"inverse METHOD=MOID, one job", moid_file(300), true, "in.txt", "--jobs=1", "--lang=ja", "in.tka", "処理した行 ",
         " 集計: in.txt ", "、経過時間 ([0-9]+\\.[0-9][0-9]) 秒"},
        {"inverse METHOD=MOID, two jobs, in English", moid_file(600), true, "in.txt", "--jobs=2", "--lang=en", "in.tka",
         "lines done ", " Summary: in.txt ", ", elapsed ([0-9]+\\.[0-9][0-9]) s"},
        {"a dust trail", trail_file(), false, "in.txt", "--jobs=2", "--lang=ja", "in.trl", "トレイル 1/1、流星体 ",
         " 集計: in.txt ", "、経過時間 ([0-9]+\\.[0-9][0-9]) 秒"},
        {"the shower association", orbit_table(300), true, "in.kat", "--showers", "--lang=ja", "in.shw", "処理した行 ",
         " 集計: in.kat ", "、経過時間 ([0-9]+\\.[0-9][0-9]) 秒"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        const std::vector<std::string> args{"--console-encoding=utf-8", c.lang, c.jobs, c.input_name};
        // A run of the program on the case's input.
        const auto run = [&](bool terminal) {
            if (!c.slow) {
                dir.write(c.input_name, c.input);
                return run_program(dir, args, terminal);
            }
            std::filesystem::remove(dir / c.input_name);
            const SlowInput input(dir, c.input_name, c.input);
            return run_program(dir, args, terminal);
        };
        const std::regex elapsed(c.elapsed);

        const Outcome plain = run(false);
        ASSERT_EQ(plain.status, 0) << c.what << plain.err;
        const std::string plain_output = dir.read(c.output);
        EXPECT_EQ(plain.err.find('\r'), std::string::npos) << c.what << ": " << plain.err;
        EXPECT_EQ(plain.err.find(c.progress), std::string::npos) << c.what;
        EXPECT_FALSE(std::regex_search(plain.err, elapsed)) << c.what << ": " << plain.err;
        ASSERT_TRUE(plain.err.starts_with(c.summary)) << c.what << ": " << plain.err;

        const Outcome term = run(true);
        ASSERT_EQ(term.status, 0) << c.what << term.err;
        EXPECT_EQ(dir.read(c.output), plain_output) << c.what;
        // Progress lines, each drawn from column 1, then blanked before the
        // summary (the terminal ends a line with CR LF).
        EXPECT_NE(term.err.find(std::string("\r") + c.progress), std::string::npos) << c.what << ": " << term.err;
        const std::size_t summary = term.err.find(c.summary);
        ASSERT_NE(summary, std::string::npos) << c.what << ": " << term.err;
        EXPECT_TRUE(std::regex_search(term.err.substr(0, summary), std::regex("\r +\r$"))) << c.what;
        std::smatch m;
        const std::string summary_line = term.err.substr(summary);
        ASSERT_TRUE(std::regex_search(summary_line, m, elapsed)) << c.what << ": " << summary_line;
        EXPECT_GE(std::stod(m[1].str()), 1.0) << c.what;
        // The figure apart, the summary of the file.
        std::string masked = std::regex_replace(summary_line, elapsed, "");
        if (masked.ends_with("\r\n")) masked.replace(masked.size() - 2, 2, "\n");
        EXPECT_EQ(masked, plain.err) << c.what;
    }
}

// A pass that lasts less than a second shows nothing at a terminal but the
// elapsed time in its summary.
TEST(ProgressAtATerminal, NothingForAShortPass) {
    TempDir dir;
    dir.write("in.txt", moid_file(2));
    const Outcome term = run_program(dir, {"--console-encoding=utf-8", "in.txt"}, true);
    ASSERT_EQ(term.status, 0) << term.err;
    EXPECT_TRUE(term.err.starts_with(" 集計: in.txt ")) << term.err;
    EXPECT_EQ(term.err.find("処理した行"), std::string::npos) << term.err;
    EXPECT_NE(term.err.find("、経過時間 "), std::string::npos) << term.err;
}

}  // namespace
