// Resources: a limit on threads, on the size of a file, and the temporary
// files of runs that died, through the program itself in a folder of its own
// (real_run.h); and the worker threads take no signal.
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "../tools/generate.h"
#include "layout.h"
#include "parent_orbits.h"
#include "real_run.h"
#include "test_support.h"

using kat::testing::Exec;
using kat::testing::run_kat;
using kat::testing::TempDir;
using kat::testing::without_summary;

namespace {

// A generated input of `lines` records (CR LF after each).
std::string generated(kat::gen::Mode mode, std::uint64_t lines) {
    return kat::gen::generated_file(mode, lines, 7);
}

// A TRAIL file: 55P's 1899 trail in 1999 with six meteoroids (a few seconds).
std::string trail_file() {
    const std::vector<std::string> f = kat::testing::jpl_tempel_tuttle().fields;
    if (f.size() < 10) return {};
    using kat::layout::F;
    auto ng = [](const std::string& au_day2) { return F(std::stod(au_day2) * 1e8, 16, 13); };
    const std::string orbit = "55P    19980228.097734 19980815 " + F(std::stod(f[3]), 9, 7) + " " +
                              F(std::stod(f[4]), 9, 7) + " " + F(std::stod(f[6]), 8, 4) + " " +
                              F(std::stod(f[7]), 8, 4) + " " + F(std::stod(f[5]), 8, 4);
    std::string s;
    for (const std::string& line : {std::string("TRAIL 55P"), std::string("EJECT= 1898 1900"),
                                    std::string("YEARS= 1999 1999"), std::string("DA0= 0.13 0.15"),
                                    std::string("PARTICLES= 6"), "A1= " + ng(f[8]), "A2= " + ng(f[9]), orbit})
        s += line + "\r\n";
    return s;
}

// How many times `part` stands in `text`.
std::size_t occurrences(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
    return n;
}

// The tasks (threads) running as user `uid`: what RLIMIT_NPROC counts.
int tasks_of(uid_t uid) {
    int n = 0;
    std::error_code ec;
    for (const auto& p : std::filesystem::directory_iterator("/proc", ec)) {
        const std::string pid = p.path().filename().string();
        if (pid.find_first_not_of("0123456789") != std::string::npos) continue;
        struct stat st {};
        if (::stat(p.path().c_str(), &st) != 0 || st.st_uid != uid) continue;
        for (const auto& t : std::filesystem::directory_iterator(p.path() / "task", ec)) {
            (void)t;
            ++n;
        }
    }
    return n;
}

// ---- Threads ------------------------------------------------------------------

// `--jobs 8` where the system creates only a few threads (a limit on the
// user's processes, as a container's pid limit): the run ends, with a notice
// that it computes with fewer jobs, and its output and status are those of
// one job. Where
// not one worker could be created the pass computes alone.
TEST(ResourceLimits, ThreadsTheSystemWillNotCreate) {
    // The limit counts every task of the user: the run is made as a user of
    // its own (a uid made of this process's id, which nothing else runs as),
    // so the count does not change with the processes beside it.
    if (::geteuid() != 0 || ::access("/usr/bin/setpriv", X_OK) != 0)
        GTEST_SKIP() << "needs root and /usr/bin/setpriv to run the program as a user of its own";
    TempDir dir;
    const uid_t kLimitedUser = 100000 + static_cast<uid_t>(::getpid());
    const std::string as_user = "/usr/bin/setpriv --reuid=" + std::to_string(kLimitedUser) +
                                " --regid=" + std::to_string(kLimitedUser) + " --clear-groups";
    const std::string binary = dir / "kat";
    std::filesystem::copy_file(KAT_BINARY, binary);
    ::chmod(binary.c_str(), 0755);
    ::chmod(dir.path().c_str(), 0777);
    ASSERT_EQ(tasks_of(kLimitedUser), 0) << "another process runs as uid " << kLimitedUser;
    struct Case {
        const char* what;
        std::string input;
        const char* output;
        int extra_tasks;  // threads the limit leaves to the run beyond its own
        const char* notice;  // a text the error stream must hold
    } cases[] = {
        {"inverse, three workers", generated(kat::gen::Mode::Inverse, 3000), "t.tka", 3,
         "指定された 8 ジョブのところ、4 ジョブで計算します。"},
        {"forward, three workers", generated(kat::gen::Mode::Forward, 3000), "t.kat", 3,
         "指定された 8 ジョブのところ、4 ジョブで計算します。"},
        {"LB, one worker", generated(kat::gen::Mode::Lb, 3000), "t.lb", 1, "指定された 8 ジョブのところ、2 ジョブで計算します。"},
#if !defined(__SANITIZE_ADDRESS__)
        // (LeakSanitizer's check at the exit needs a thread of its own.)
        {"LB, no worker", generated(kat::gen::Mode::Lb, 3000), "t.lb", 0, "指定された 8 ジョブのところ、1 ジョブで計算します。"},
#endif
        {"TRAIL, three workers", trail_file(), "t.trl", 3, "ダストトレイルは\n 指定された 8 ジョブより少ないスレッドで計算します。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dir.write("t.txt", c.input);
        ::chmod((dir / "t.txt").c_str(), 0644);
        ::chmod(dir.path().c_str(), 0777);
        const Exec one = run_kat(dir, "--jobs 1 t.txt", "< /dev/null", "", as_user, binary);
        ASSERT_TRUE(dir.exists(c.output)) << one.err;
        const std::string expected = dir.read(c.output);
        std::filesystem::remove(dir / c.output);
        // The program is the user's one process; the limit leaves it
        // extra_tasks threads beside its own.
        const std::string limit = std::to_string(1 + c.extra_tasks);
        const Exec e = run_kat(dir, "--jobs 8 t.txt", "< /dev/null", "",
                               "bash -c 'ulimit -u " + limit + " && exec \"$0\" \"$@\"' " + as_user, binary);
        ASSERT_NE(e.status, 124) << "the run did not end";
        EXPECT_EQ(e.status, one.status) << e.err;
        // One notice, whichever threads met the limit (a TRAIL file's
        // parallel pass and its trails both ask for threads).
        EXPECT_EQ(occurrences(e.err, " 注意: スレッドを作れ"), 1u) << e.err;
        EXPECT_NE(e.err.find(c.notice), std::string::npos) << e.err;
        EXPECT_EQ(dir.read(c.output), expected);
        std::filesystem::remove(dir / c.output);
    }
}

// The threads of a pass: every signal an interruption sends is blocked in
// each worker, so only the main thread runs the clean-up of the unfinished
// file.
TEST(ResourceLimits, WorkerThreadsTakeNoInterruptingSignal) {
    TempDir dir, logs;
    dir.write("t.txt", generated(kat::gen::Mode::Inverse, 400000));
    const std::string cmd = "cd '" + dir.path() + "' && exec '" + KAT_BINARY +
                            "' --console-encoding=utf-8 --jobs 4 t.txt < /dev/null > /dev/null 2> '" +
                            (logs / "err") + "'";
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::execl("/bin/sh", "sh", "-c", cmd.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    // The signal bits of SIGHUP, SIGINT and SIGTERM in /proc's SigBlk mask.
    const std::uint64_t interrupting = (1ull << (SIGHUP - 1)) | (1ull << (SIGINT - 1)) | (1ull << (SIGTERM - 1));
    int workers_seen = 0;
    bool unblocked_worker = false;
    for (int k = 0; k < 3000 && workers_seen == 0; ++k) {
        std::error_code ec;
        const std::filesystem::path tasks = "/proc/" + std::to_string(pid) + "/task";
        for (const auto& t : std::filesystem::directory_iterator(tasks, ec)) {
            if (t.path().filename() == std::to_string(pid)) continue;  // the main thread
            std::ifstream status(t.path() / "status");
            std::string line;
            while (std::getline(status, line))
                if (line.rfind("SigBlk:", 0) == 0) {
                    const std::uint64_t blocked = std::stoull(line.substr(7), nullptr, 16);
                    ++workers_seen;
                    if ((blocked & interrupting) != interrupting) unblocked_worker = true;
                }
        }
        if (workers_seen == 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ::kill(pid, SIGTERM);
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_GT(workers_seen, 0) << "no worker thread seen";
    EXPECT_FALSE(unblocked_worker);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
    EXPECT_EQ(dir.names(), std::vector<std::string>{"t.txt"});
}

// ---- The size of a file ---------------------------------------------------------

// An output beyond the file size limit (ulimit -f) is reported like a full
// disk, with the system's reason: status 1, the older output as it was, no
// temporary file; the run is never killed by SIGXFSZ. One job or several.
TEST(ResourceLimits, FileSizeLimitIsReportedLikeAFullDisk) {
    const std::string big = generated(kat::gen::Mode::Lb, 40000);
    for (const char* jobs : {"--jobs 1", "--jobs 3"}) {
        SCOPED_TRACE(jobs);
        TempDir dir;
        dir.write("t.txt", big);
        dir.write("t.lb", "older\r\n");
        const Exec e = run_kat(dir, std::string(jobs) + " t.txt", "< /dev/null", "",
                               "bash -c 'ulimit -f 1024 && exec \"$0\" \"$@\"'");
        EXPECT_EQ(e.status, 1) << e.err;
        EXPECT_NE(e.err.find(" ファイルの読み書きに失敗しました: t.lb (File too large)\n"), std::string::npos) << e.err;
        EXPECT_EQ(dir.read("t.lb"), "older\r\n");
        EXPECT_EQ(dir.names(), (std::vector<std::string>{".stderr", ".stdout", "t.lb", "t.txt"}));
    }
}

// ---- Temporary files of runs that died ------------------------------------------

// Temporary files of the output (".t.kat.XXXXXX") that no run holds are
// deleted by the next run that makes that output, each with a notice; one
// that a live run holds (locked), a name that only looks like one, or one of
// another output is left alone without a word. The run's own status is not
// changed by them.
TEST(ResourceLimits, TemporaryFilesOfDeadRunsAreCleaned) {
    const std::string forward = "ENH= 139.7 36.8 100\r\n  ID     DATE     UT   Co.Rad(2000) SD  VG\r\n"
                                "NQAP01 19830103 172135 229.10 48.11 .3 44.85\r\n";
    const std::string removed = " 注意: 終わらなかった以前の実行が残した一時ファイル .t.kat.Ab3dE9 を削除しました。\n";
    struct Case {
        const char* what;
        std::vector<std::string> planted;  // names made beside t.kat
        bool hold;                         // the test holds the first planted file locked
        std::vector<std::string> left;     // the planted names still there after the run
        std::string told;                  // the notices
    } cases[] = {
        {"one left by a dead run", {".t.kat.Ab3dE9"}, false, {}, removed},
        {"one a live run holds", {".t.kat.Ab3dE9"}, true, {".t.kat.Ab3dE9"}, ""},
        {"names that only look like one", {".t.kat.Ab3dE", ".t.kat.Ab3dE9x", ".t.kat.Ab3d-9", "t.kat.Ab3dE9"}, false,
         {".t.kat.Ab3d-9", ".t.kat.Ab3dE", ".t.kat.Ab3dE9x", "t.kat.Ab3dE9"}, ""},
        {"one of another output", {".u.kat.Ab3dE9"}, false, {".u.kat.Ab3dE9"}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        dir.write("t.txt", forward);
        for (const std::string& n : c.planted) dir.write(n, "partial");
        int held = -1;
        if (c.hold) {
            held = ::open((dir / c.planted.front()).c_str(), O_RDONLY | O_CLOEXEC);
            ASSERT_EQ(::flock(held, LOCK_EX), 0);
        }
        const Exec e = run_kat(dir, "t.txt", "< /dev/null");
        if (held >= 0) ::close(held);
        EXPECT_EQ(e.status, 0) << e.err;
        EXPECT_EQ(without_summary(e.err), c.told);
        std::vector<std::string> expected = {".stderr", ".stdout", "t.kat", "t.txt"};
        expected.insert(expected.end(), c.left.begin(), c.left.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(dir.names(), expected);
    }
}

// A run killed by SIGKILL (no handler runs) leaves its temporary file; the
// next run in that folder deletes it and says so.
TEST(ResourceLimits, SigkillLeftoverIsCleanedByTheNextRun) {
    TempDir dir;
    dir.write("t.txt", generated(kat::gen::Mode::Inverse, 400000));
    const std::string cmd = "cd '" + dir.path() + "' && exec '" + KAT_BINARY +
                            "' --console-encoding=utf-8 --jobs 1 t.txt < /dev/null > /dev/null 2>&1";
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::execl("/bin/sh", "sh", "-c", cmd.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    std::string temp;
    for (int k = 0; k < 3000 && temp.empty(); ++k) {
        for (const std::string& n : dir.names())
            if (n.starts_with(".t.tka.")) temp = n;
        if (temp.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    ASSERT_FALSE(temp.empty()) << "no temporary file seen";
    ASSERT_TRUE(dir.exists(temp));
    // An orbit with its elements in their columns 45-78.
    dir.write("t.txt", "TKA\r\n1" + std::string(43, ' ') + "20.3 0.971 0.589  98.9  45.4 164.2\r\n");
    const Exec e = run_kat(dir, "t.txt", "< /dev/null");
    EXPECT_EQ(e.status, 0) << e.err;
    EXPECT_EQ(without_summary(e.err),
              " 注意: 終わらなかった以前の実行が残した一時ファイル " + temp + " を削除しました。\n");
    EXPECT_EQ(dir.names(), (std::vector<std::string>{".stderr", ".stdout", "t.tka", "t.txt"}));
}

}  // namespace
