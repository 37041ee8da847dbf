// Output safety: a result file is never written through a name planted in
// its place (a link, a hard link, a FIFO), an interrupted run leaves the
// previous result as it was, a failed write is reported when it happens, text
// lost on the console is an error of the run, a typed answer cannot grow
// without bound, and the command line takes its options in the usual forms.
//
// Most cases need the real file system, the real console and real signals:
// the file system's writer is tested directly, the rest through the program
// itself in a folder of its own. Permission cases run as the user "nobody"
// when the tests run as root (see Unprivileged).
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "../tools/generate.h"
#include "console.h"
#include "files.h"
#include "real_run.h"
#include "sjis.h"
#include "test_support.h"

using kat::testing::Exec;
using kat::testing::records_of;
using kat::testing::run_kat;
using kat::testing::sj;
using kat::testing::TempDir;
using kat::testing::Unprivileged;
using kat::testing::without_summary;

namespace {

// An input file of `lines` records made by the generator (CR LF after each).
std::string generated(kat::gen::Mode mode, std::uint64_t lines) {
    return kat::gen::generated_file(mode, lines, 7);
}

// The names in a folder that are temporary files of an output (".NAME.XXXXXX").
std::vector<std::string> temporaries(const TempDir& dir, const std::string& output, const std::string& folder = "") {
    std::vector<std::string> out;
    for (const std::string& n : dir.names(folder))
        if (n.starts_with("." + output + ".")) out.push_back(n);
    return out;
}

const std::string kPrevious = "the previous result\r\n";

// A FIFO that everybody may open for writing (whatever the umask): opening it
// waits for a reader.
void make_fifo(const std::string& path) {
    ASSERT_EQ(::mkfifo(path.c_str(), 0666), 0);
    ::chmod(path.c_str(), 0666);
}

// ---- The file system's writer ------------------------------------------------

// The records go to a temporary file beside the output; the output name keeps
// its old content until close() renames the temporary file over it, with the
// permissions of the file it replaces (whatever the umask).
TEST(OutputFile, AppearsUnderItsNameOnlyWhenClosed) {
    TempDir dir;
    dir.write("t.lb", kPrevious);
    ::chmod((dir / "t.lb").c_str(), 0604);
    auto files = kat::make_system_files();
    const mode_t old_mask = ::umask(027);
    auto w = files->create(dir / "t.lb");
    ::umask(old_mask);
    w->record("LB");
    w->record("second record");
    EXPECT_EQ(dir.read("t.lb"), kPrevious);
    ASSERT_EQ(temporaries(dir, "t.lb").size(), 1u);
    w->close();
    EXPECT_EQ(dir.read("t.lb"), "LB\r\nsecond record\r\n");
    EXPECT_EQ(dir.names(), std::vector<std::string>{"t.lb"});
    struct stat st {};
    ASSERT_EQ(::stat((dir / "t.lb").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0604u);
    EXPECT_NO_THROW(w->close());  // a second close does nothing

    // A writer given up without close() (an exception through the pass)
    // leaves the name as it was and no temporary file.
    {
        auto dropped = files->create(dir / "t.lb");
        for (int k = 0; k < 50000; ++k) dropped->record("a record that is never kept, long enough to fill buffers");
    }
    EXPECT_EQ(dir.read("t.lb"), "LB\r\nsecond record\r\n");
    EXPECT_EQ(dir.names(), std::vector<std::string>{"t.lb"});
}

// Whatever bears the output's name in a folder the user may write is
// replaced by the result; nothing is written through it.
TEST(OutputFile, ReplacesLinksAndFifosWithoutWritingThroughThem) {
    struct Case {
        const char* what;
        std::function<void(const TempDir&)> plant;  // puts something at "t.lb"
    } cases[] = {
        {"a symbolic link to another file",
         [](const TempDir& d) { std::filesystem::create_symlink("victim", d / "t.lb"); }},
        {"a symbolic link to a missing file",
         [](const TempDir& d) { std::filesystem::create_symlink("missing", d / "t.lb"); }},
        {"a hard link of another file",
         [](const TempDir& d) { std::filesystem::create_hard_link(d / "victim", d / "t.lb"); }},
        {"a FIFO", [](const TempDir& d) { make_fifo(d / "t.lb"); }},
        {"a read-only file", [](const TempDir& d) {
             d.write("t.lb", kPrevious);
             ::chmod((d / "t.lb").c_str(), 0444);
         }},
    };
    auto files = kat::make_system_files();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        dir.write("victim", "victim's data\n");
        c.plant(dir);
        auto w = files->create(dir / "t.lb");
        w->record("result");
        w->close();
        EXPECT_FALSE(std::filesystem::is_symlink(dir / "t.lb"));
        EXPECT_TRUE(std::filesystem::is_regular_file(dir / "t.lb"));
        EXPECT_EQ(dir.read("t.lb"), "result\r\n");
        EXPECT_EQ(dir.read("victim"), "victim's data\n");
        EXPECT_FALSE(dir.exists("missing"));
        EXPECT_TRUE(temporaries(dir, "t.lb").empty());
    }
}

// A directory under the output's name is refused at create(), before a pass
// is spent on it; a name of 255 bytes (the longest a folder takes) still
// gets its temporary file.
TEST(OutputFile, DirectoryRefusedAndLongNamesAccepted) {
    TempDir dir;
    std::filesystem::create_directory(dir / "t.lb");
    auto files = kat::make_system_files();
    try {
        files->create(dir / "t.lb");
        ADD_FAILURE() << "a directory was accepted as the output";
    } catch (const kat::IoError& e) {
        EXPECT_EQ(e.name, dir / "t.lb");
        EXPECT_EQ(e.reason, "Is a directory");
    }
    EXPECT_TRUE(std::filesystem::is_empty(dir / "t.lb"));

    const std::string longest(255, 'n');
    auto w = files->create(dir / longest);
    w->record("x");
    w->close();
    EXPECT_EQ(dir.read(longest), "x\r\n");
}

// A write that fails (here the file size limit, which fails like a full
// disk) is thrown by the record that meets it, with the system's reason; the
// temporary file is gone at once, close() throws the same error and the old
// file keeps its name and content.
TEST(OutputFile, FailedWriteIsThrownWhenItHappens) {
    TempDir dir;
    dir.write("t.lb", kPrevious);
    auto files = kat::make_system_files();
    auto w = files->create(dir / "t.lb");
    struct rlimit old_limit {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old_limit), 0);
    struct rlimit limit = old_limit;
    limit.rlim_cur = 256 * 1024;
    auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
    int thrown_at = -1;
    std::string reason;
    const std::string rec(78, 'r');
    for (int k = 0; k < 40000 && thrown_at < 0; ++k) {
        try {
            w->record(rec);
        } catch (const kat::IoError& e) {
            thrown_at = k;
            reason = e.reason;
            EXPECT_EQ(e.name, dir / "t.lb");
        }
    }
    ::setrlimit(RLIMIT_FSIZE, &old_limit);
    std::signal(SIGXFSZ, old_handler);
    // The first write of the buffer (1 MiB of 80-byte records) fails.
    EXPECT_EQ(thrown_at, (1 << 20) / 80);
    EXPECT_EQ(reason, "File too large");
    EXPECT_TRUE(temporaries(dir, "t.lb").empty());
    EXPECT_THROW(w->record("more"), kat::IoError);
    try {
        w->close();
        ADD_FAILURE() << "close() after a failed write did not throw";
    } catch (const kat::IoError& e) {
        EXPECT_EQ(e.reason, "File too large");
    }
    EXPECT_EQ(dir.read("t.lb"), kPrevious);
}

// ---- The program: names planted where the output goes ----------------------

// In a folder the user cannot write, or a shared folder with the sticky bit
// (like /tmp) where another user planted the name, the output cannot be
// replaced: the run says why and ends with status 1 at once (a FIFO must not
// make it wait), the planted name and what it points to stay as they were,
// and no temporary file remains.
TEST(OutputSafety, NamePlantedWhereTheOutputCannotBeReplaced) {
    const std::string input = generated(kat::gen::Mode::Lb, 50);
    struct Case {
        const char* what;
        bool sticky;  // the folder is world-writable with the sticky bit (else read-only)
        std::function<void(const TempDir&)> plant;  // puts something at "f/t.lb"
        std::string reason;  // in the message
        bool previous = false;  // the plant is a file holding kPrevious
    } cases[] = {
        {"read-only folder, symbolic link", false,
         [](const TempDir& d) { std::filesystem::create_symlink("../victim", d / "f/t.lb"); },
         "folder f: Permission denied"},
        {"read-only folder, hard link", false,
         [](const TempDir& d) { std::filesystem::create_hard_link(d / "victim", d / "f/t.lb"); },
         "folder f: Permission denied"},
        {"read-only folder, FIFO", false,
         [](const TempDir& d) { make_fifo(d / "f/t.lb"); }, "folder f: Permission denied"},
        {"read-only folder, writable file", false,
         [](const TempDir& d) {
             d.write("f/t.lb", kPrevious);
             ::chmod((d / "f/t.lb").c_str(), 0666);
         },
         "folder f: Permission denied", true},
        {"sticky folder, another user's symbolic link", true,
         [](const TempDir& d) { std::filesystem::create_symlink("../victim", d / "f/t.lb"); },
         "Operation not permitted"},
        {"sticky folder, another user's FIFO", true,
         [](const TempDir& d) { make_fifo(d / "f/t.lb"); }, "Operation not permitted"},
        {"sticky folder, another user's writable file", true,
         [](const TempDir& d) {
             d.write("f/t.lb", kPrevious);
             ::chmod((d / "f/t.lb").c_str(), 0666);
         },
         "Operation not permitted", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        Unprivileged user(dir);
        if (!user.available) GTEST_SKIP() << "running as root without /usr/bin/setpriv";
        if (c.sticky && !user.other_user) continue;  // needs a second user: root plants, nobody runs
        std::filesystem::create_directory(dir / "f");
        dir.write("f/t.txt", input);
        dir.write("victim", "victim's data\n");
        ::chmod((dir / "victim").c_str(), 0666);
        if (user.other_user) {
            // The victim is the running user's own file.
            ASSERT_EQ(::chown((dir / "victim").c_str(), 65534, 65534), 0);
        }
        c.plant(dir);
        ::chmod((dir / "f/t.txt").c_str(), 0644);
        ::chmod((dir / "f").c_str(), c.sticky ? 01777 : 0555);
        const auto before = std::filesystem::symlink_status(dir / "f/t.lb").type();
        Exec e = run_kat(dir, "f/t.txt", "< /dev/null", "", user.as_user, user.binary);
        ASSERT_NE(e.status, 124) << "the run did not end";
        EXPECT_EQ(e.status, 1);
        EXPECT_EQ(without_summary(e.err), " 出力ファイルを作成できません: f/t.lb (" + c.reason + ")\n");
        EXPECT_EQ(dir.read("victim"), "victim's data\n");
        EXPECT_EQ(std::filesystem::symlink_status(dir / "f/t.lb").type(), before);
        if (c.previous) {
            EXPECT_EQ(dir.read("f/t.lb"), kPrevious);
        }
        EXPECT_TRUE(temporaries(dir, "t.lb", "f").empty());
    }
}

// ---- The program: interruptions ----------------------------------------------

/* Starts the program in `dir` with `args`, standard input, output and error on
   the given descriptors, and the interrupting signals at their default
   actions (as a shell starts a command). Returns its process id. */
pid_t spawn_kat(const TempDir& dir, const std::vector<std::string>& args, int in, int out, int err) {
    std::vector<std::string> all = {KAT_BINARY, "--console-encoding=utf-8"};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = ::fork();
    if (pid == 0) {
        if (::chdir(dir.path().c_str()) != 0) ::_exit(127);
        ::dup2(in, 0);
        ::dup2(out, 1);
        ::dup2(err, 2);
        for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) ::signal(sig, SIG_DFL);
        sigset_t none;
        ::sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    return pid;
}

// Waits up to 60 s for the process; its wait status, or nothing (it is then
// killed) when it did not end.
std::optional<int> wait_for(pid_t pid) {
    for (int k = 0; k < 6000; ++k) {
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) == pid) return status;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    return std::nullopt;
}

// Waits until the output's temporary file exists (holding at least `bytes`
// bytes) while the process runs; false when the process ended first or 30 s
// passed.
bool wait_for_temporary(const TempDir& dir, const std::string& output, pid_t pid, std::uintmax_t bytes) {
    for (int k = 0; k < 3000; ++k) {
        for (const std::string& t : temporaries(dir, output)) {
            std::error_code ec;
            if (std::filesystem::file_size(dir / t, ec) >= bytes && !ec) return true;
        }
        if (::waitpid(pid, nullptr, WNOHANG) == pid) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// SIGINT, SIGTERM or SIGHUP while a pass writes its output, in the middle of
// a large file or while a question waits for an answer: the run dies by the
// signal (the caller sees it), the previous output is untouched and no
// temporary file remains.
TEST(OutputSafety, InterruptedRunLeavesThePreviousOutput) {
    const std::string large = generated(kat::gen::Mode::Forward, 400000);
    // A forward file without beginning point: the pass asks for it at line 2.
    const std::string asks = "# meteors\r\nNQAP01 19830103 172135 227.8  48.2  .3 46.5\r\n";
    struct Case {
        const char* what;
        int sig;
        const std::string* input;
        std::uintmax_t written;  // bytes in the temporary file before the signal
    } cases[] = {
        {"SIGTERM in the middle of a large file", SIGTERM, &large, 1u << 20},
        {"SIGINT in the middle of a large file", SIGINT, &large, 1u << 20},
        {"SIGINT at a question", SIGINT, &asks, 0},
        {"SIGTERM at a question", SIGTERM, &asks, 0},
        {"SIGHUP at a question (the terminal closed)", SIGHUP, &asks, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir, logs;
        dir.write("t.txt", *c.input);
        dir.write("t.kat", kPrevious);
        int answers[2];
        ASSERT_EQ(::pipe2(answers, O_CLOEXEC), 0);  // kept open: the question waits
        int out = ::open((logs / "out").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        pid_t pid = spawn_kat(dir, {"t.txt"}, answers[0], out, out);
        ::close(out);
        ::close(answers[0]);
        const bool seen = wait_for_temporary(dir, "t.kat", pid, c.written);
        ::kill(pid, c.sig);
        std::optional<int> status = wait_for(pid);
        ::close(answers[1]);
        ASSERT_TRUE(status.has_value()) << "the run did not end";
        EXPECT_TRUE(seen) << "no temporary output file while the pass ran";
        EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == c.sig) << "wait status " << *status;
        EXPECT_EQ(dir.read("t.kat"), kPrevious);
        EXPECT_EQ(dir.names(), (std::vector<std::string>{"t.kat", "t.txt"}));
    }
}

// A console that went away (standard output a pipe whose reader has closed
// it) does not kill the run without a word: the pass completes its output,
// the run says it could not write to standard output and ends with status 1.
TEST(OutputSafety, ConsoleThatWentAwayIsAnError) {
    const std::string input = generated(kat::gen::Mode::Lb, 2000);
    TempDir reference;
    reference.write("t.txt", input);
    Exec ref = run_kat(reference, "t.txt", "< /dev/null");
    ASSERT_EQ(ref.status, 0) << ref.err;

    TempDir dir, logs;
    dir.write("t.txt", input);
    int console[2];
    ASSERT_EQ(::pipe2(console, O_CLOEXEC), 0);
    ::close(console[0]);  // the reader has gone
    int in = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    int err = ::open((logs / "err").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    pid_t pid = spawn_kat(dir, {"t.txt"}, in, console[1], err);
    ::close(console[1]);
    ::close(in);
    ::close(err);
    std::optional<int> status = wait_for(pid);
    ASSERT_TRUE(status.has_value()) << "the run did not end";
    ASSERT_TRUE(WIFEXITED(*status)) << "killed by signal " << (WIFSIGNALED(*status) ? WTERMSIG(*status) : 0);
    EXPECT_EQ(WEXITSTATUS(*status), 1);
    EXPECT_EQ(without_summary(logs.read("err")), "kat: cannot write to standard output: Broken pipe\n");
    EXPECT_EQ(dir.read("t.lb"), reference.read("t.lb"));
}

// ---- The program: console write failures -------------------------------------

// Standard output on a full device: the help, the version, the prompt and a
// pass with a trace are lost, so the run ends with status 1 and says so on
// standard error. The pass's output file is complete all the same.
TEST(OutputSafety, ConsoleOnAFullDevice) {
    std::string input = generated(kat::gen::Mode::Lb, 500);
    input.insert(input.find("\r\n") + 2, "DEBUG=1\r\n");  // a trace of every line after the first
    TempDir reference;
    reference.write("t.txt", input);
    ASSERT_EQ(run_kat(reference, "t.txt", "< /dev/null").status, 0);
    const std::string full = "kat: cannot write to standard output: No space left on device\n";
    struct Case {
        const char* args;
        bool pass;  // makes t.lb
    } cases[] = {{"--help", false}, {"-h", false}, {"--version", false}, {"", false}, {"t.txt", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("kat ") + c.args);
        TempDir dir;
        dir.write("t.txt", input);
        Exec e = run_kat(dir, c.args, "< /dev/null", "> /dev/full");
        EXPECT_EQ(e.status, 1);
        EXPECT_EQ(without_summary(e.err), full);
        if (c.pass) {
            EXPECT_EQ(dir.read("t.lb"), reference.read("t.lb"));
        }
    }
}

// ---- The program: a failed write among later errors ---------------------------

// The output file meets the file size limit (like a full disk) well before a
// number that cannot be read: the run reports the failed write (the first
// error, and the cause of the missing lines), not the number; the previous
// output stays, since the new one could not be written, and no temporary file
// remains.
TEST(OutputSafety, FailedWriteIsReportedBeforeLaterErrors) {
    std::string input = generated(kat::gen::Mode::Lb, 30000);
    std::string bad = "NQAP01          283.00 229.1  48.1  .3 44.8 6.58 0.851 0.978 171.x 283.0  76.5";
    input += bad + "\r\n";
    TempDir dir;
    dir.write("t.txt", input);
    dir.write("t.lb", kPrevious);
    // 512 blocks (256 or 512 KiB): less than the writer's first 1 MiB.
    Exec e = run_kat(dir, "t.txt", "< /dev/null", "", "sh -c 'ulimit -f 512 && trap \"\" XFSZ && exec \"$0\" \"$@\"'");
    EXPECT_EQ(e.status, 1);
    const std::string errors = without_summary(e.err);
    EXPECT_NE(errors.find("t.lb (File too large)\n"), std::string::npos) << errors;
    EXPECT_EQ(errors.find("数値として読めません"), std::string::npos) << errors;
    EXPECT_EQ(dir.read("t.lb"), kPrevious);
    EXPECT_TRUE(temporaries(dir, "t.lb").empty());
}

// ---- Answers at a prompt ---------------------------------------------------------

// Reads the answers of a file through the system console, standard input
// being that file for the time of the call.
void with_standard_input(const std::string& file, const std::function<void()>& body) {
    int saved = ::dup(0);
    int fd = ::open(file.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    ::dup2(fd, 0);
    ::close(fd);
    std::clearerr(stdin);
    body();
    ::dup2(saved, 0);
    ::close(saved);
    std::clearerr(stdin);
}

// An answer longer than 4096 bytes (a CR before the LF not counted) is
// refused after its whole line has been read, so the next answer is the next
// line; shorter ones come back whole.
TEST(SystemConsole, AnswerLongerThan4096BytesIsRefused) {
    TempDir dir;
    dir.write("answers", "short\n" + std::string(4096, 'a') + "\r\n" + std::string(4097, 'b') + "\n" +
                             std::string(3000000, 'c') + "\r\nafter\n" + std::string(4097, 'd'));
    with_standard_input(dir / "answers", [] {
        auto console = kat::make_system_console(kat::ConsoleEncoding::Utf8);
        std::string line;
        EXPECT_TRUE(console->read_line(line));
        EXPECT_EQ(line, "short");
        EXPECT_TRUE(console->read_line(line));
        EXPECT_EQ(line, std::string(4096, 'a'));
        EXPECT_THROW(console->read_line(line), kat::AnswerTooLong);
        EXPECT_THROW(console->read_line(line), kat::AnswerTooLong);
        EXPECT_TRUE(console->read_line(line));
        EXPECT_EQ(line, "after");
        EXPECT_THROW(console->read_line(line), kat::AnswerTooLong);  // the last line, without its LF
        EXPECT_FALSE(console->read_line(line));
    });
}

// The peak resident memory of a running process in KiB (VmHWM), -1 when it
// cannot be read. Unlike the rusage of a child, it counts only what the
// program itself used since it started, not the test process it was forked
// from.
long peak_memory_kib(pid_t pid) {
    std::ifstream f("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(f, line))
        if (line.starts_with("VmHWM:")) return std::stol(line.substr(6));
    return -1;
}

// The program given one line of 128 MiB at its prompt ends with status 1 and
// a message, and its memory stays far below the line's size (measured while
// it waits for the rest of the line).
TEST(SystemConsole, EndlessAnswerKeepsMemoryBounded) {
    TempDir dir, logs;
    int typed[2];
    ASSERT_EQ(::pipe2(typed, O_CLOEXEC), 0);
    int out = ::open((logs / "out").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    int err = ::open((logs / "err").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    pid_t pid = spawn_kat(dir, {}, typed[0], out, err);
    ::close(typed[0]);
    ::close(out);
    ::close(err);
    auto old_pipe = std::signal(SIGPIPE, SIG_IGN);  // the program may have ended early
    const std::string chunk(1 << 20, 'x');
    std::uint64_t sent = 0;
    for (int k = 0; k < 128; ++k) {
        size_t done = 0;
        while (done < chunk.size()) {
            ssize_t w = ::write(typed[1], chunk.data() + done, chunk.size() - done);
            if (w <= 0) break;
            done += static_cast<size_t>(w);
        }
        sent += done;
        if (done < chunk.size()) break;
    }
    // All of it has been written into the pipe; the program has read all but
    // at most one pipe buffer of it, and waits for the line's end.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const long peak = peak_memory_kib(pid);
    ::close(typed[1]);
    std::signal(SIGPIPE, old_pipe);
    std::optional<int> status = wait_for(pid);
    ASSERT_TRUE(status.has_value()) << "the run did not end";
    EXPECT_EQ(sent, 128u << 20);
    ASSERT_TRUE(WIFEXITED(*status));
    EXPECT_EQ(WEXITSTATUS(*status), 1);
    EXPECT_FALSE(logs.read("err").empty());
    EXPECT_GT(peak, 0);
    EXPECT_LT(peak, 64 * 1024) << "peak memory in KiB";
}

// ---- The command line ------------------------------------------------------------

// Options in their usual forms: --console-encoding with "=" or a space and a
// value in any case; -h in the console's encoding, with the hint to
// --console-encoding=utf-8 in both languages; --version alone.
TEST(CommandLine, OptionsAndTheirErrors) {
    enum class Text { None, Sjis, Utf8 };
    const std::string version = std::string("kat ") + KAT_VERSION + "\n";
    struct Case {
        const char* args;
        const char* locale;  // the environment's locale
        int status;
        Text usage;          // the usage text on standard output, and its encoding
        std::string out;     // standard output when not the usage text
        std::string err;     // the whole error stream
    } cases[] = {
        {"-h", "C", 0, Text::Sjis, "", ""},
        {"--help", "C.UTF-8", 0, Text::Utf8, "", ""},
        {"--console-encoding sjis -h", "C.UTF-8", 0, Text::Sjis, "", ""},
        {"--console-encoding=SJIS --help", "C.UTF-8", 0, Text::Sjis, "", ""},
        {"--console-encoding Shift_JIS -h", "C.UTF-8", 0, Text::Sjis, "", ""},
        {"-h --console-encoding=UTF-8", "C", 0, Text::Utf8, "", ""},
        {"--console-encoding Utf8 -h", "C", 0, Text::Utf8, "", ""},
        {"--console-encoding=CP932 --version", "C.UTF-8", 0, Text::None, version, ""},
        {"--version", "C", 0, Text::None, version, ""},
        {"--version extra", "C", 2, Text::None, "", "kat: --version takes no file name ('extra')\n"},
        {"extra --version", "C", 2, Text::None, "", "kat: --version takes no file name ('extra')\n"},
        {"--console-encoding", "C", 2, Text::None, "", "kat: --console-encoding needs a value (sjis or utf-8)\n"},
        {"--console-encoding=latin1 t.txt", "C", 2, Text::None, "",
         "kat: unknown console encoding 'latin1' (use sjis or utf-8)\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("kat ") + c.args + " with LC_ALL=" + c.locale);
        TempDir dir;
        Exec e = run_kat(dir, c.args, "< /dev/null", "", std::string("env LC_ALL=") + c.locale, KAT_BINARY, "");
        EXPECT_EQ(e.status, c.status);
        EXPECT_EQ(e.err, c.err);
        if (c.usage == Text::None) {
            EXPECT_EQ(e.out, c.out);
            continue;
        }
        const std::string ja = c.usage == Text::Sjis ? sj("使い方: kat") : "使い方: kat";
        const std::string other = c.usage == Text::Sjis ? "使い方: kat" : sj("使い方: kat");
        const size_t at = e.out.find(ja);
        ASSERT_NE(at, std::string::npos) << e.out;
        EXPECT_EQ(e.out.find(other), std::string::npos);
        EXPECT_TRUE(e.out.starts_with("usage: kat"));
        EXPECT_NE(e.out.substr(0, at).find("--console-encoding=utf-8"), std::string::npos);
        EXPECT_NE(e.out.substr(at).find("--console-encoding=utf-8"), std::string::npos);
    }
    // An unknown option: the message, then the usage text, on standard error.
    TempDir dir;
    Exec e = run_kat(dir, "--bogus", "< /dev/null");
    EXPECT_EQ(e.status, 2);
    EXPECT_TRUE(e.err.starts_with("kat: unknown option '--bogus'\n\nusage: kat")) << e.err;
    EXPECT_EQ(e.out, "");
}

}  // namespace
