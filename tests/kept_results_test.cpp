// Old results kept: a replaced output keeps what the file it replaces had
// beyond its bytes (mode, group, owner for root, access ACL); a pass given up
// at one of its questions leaves the older output as it was; an output that
// replaces the result of another input says so.
//
// The writer is tested directly on the real file system, the rest through the
// program itself in a folder of its own (real_run.h).
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "files.h"
#include "real_run.h"
#include "test_support.h"

using kat::testing::Exec;
using kat::testing::records_of;
using kat::testing::run_kat;
using kat::testing::TempDir;
using kat::testing::without_summary;

namespace {

const std::string kOlder = "the older result\r\n";
constexpr uid_t kNobody = 65534;

struct stat status_of(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
    return st;
}

// The bytes of an extended attribute of a file; empty when it has none.
std::string attribute(const std::string& path, const char* name) {
    std::string v(4096, '\0');
    const ssize_t n = ::lgetxattr(path.c_str(), name, v.data(), v.size());
    return n > 0 ? v.substr(0, static_cast<std::size_t>(n)) : std::string();
}

/* An access ACL in the kernel's form (system.posix_acl_access: version 2,
   then entries of tag, permissions and id, in the order of their tags):
   owner rw, user `user` rw, owning group r, mask rw, others nothing. */
std::string acl_granting(uid_t user) {
    std::string b;
    auto u32 = [&](std::uint32_t v) { b.append(reinterpret_cast<const char*>(&v), 4); };
    auto entry = [&](std::uint16_t tag, std::uint16_t perm, std::uint32_t id) {
        b.append(reinterpret_cast<const char*>(&tag), 2);
        b.append(reinterpret_cast<const char*>(&perm), 2);
        u32(id);
    };
    const std::uint32_t none = 0xFFFFFFFFu;
    u32(2);
    entry(0x01, 6, none);   // the owner
    entry(0x02, 6, user);   // a named user
    entry(0x04, 4, none);   // the owning group
    entry(0x10, 6, none);   // the mask
    entry(0x20, 0, none);   // others
    return b;
}

// ---- The file system's writer ------------------------------------------------

// What bore the output's name before is replaced by a file with its mode,
// group and access ACL (and its owner when root writes it), whatever the
// umask; a new name, or a link in its place, gets the mode of any new file
// (0666 less the umask) and what the link points to is left as it was.
TEST(KeptResults, ReplacedFileKeepsModeGroupOwnerAndAcl) {
    const bool root = ::geteuid() == 0;
    struct Case {
        const char* what;
        std::function<bool(const TempDir&)> plant;  // makes "t.lb"; false: cannot here (skipped)
        mode_t umask;
        mode_t mode;           // expected permission bits of the result
        uid_t owner;           // expected owner; (uid_t)-1: the writer
        gid_t group;           // expected group; (gid_t)-1: the writer's
        bool acl_kept;         // the result has the ACL planted
    } cases[] = {
        {"a new name", [](const TempDir&) { return true; }, 027, 0640, uid_t(-1), gid_t(-1), false},
        {"a private file (0600) under umask 022",
         [](const TempDir& d) {
             d.write("t.lb", kOlder);
             return ::chmod((d / "t.lb").c_str(), 0600) == 0;
         },
         022, 0600, uid_t(-1), gid_t(-1), false},
        {"a shared file (0664) under umask 077",
         [](const TempDir& d) {
             d.write("t.lb", kOlder);
             return ::chmod((d / "t.lb").c_str(), 0664) == 0;
         },
         077, 0664, uid_t(-1), gid_t(-1), false},
        {"a read-only file (0444)",
         [](const TempDir& d) {
             d.write("t.lb", kOlder);
             return ::chmod((d / "t.lb").c_str(), 0444) == 0;
         },
         022, 0444, uid_t(-1), gid_t(-1), false},
        {"a file of another group (root)",
         [root](const TempDir& d) {
             d.write("t.lb", kOlder);
             return root && ::chown((d / "t.lb").c_str(), 0, kNobody) == 0 &&
                    ::chmod((d / "t.lb").c_str(), 0640) == 0;
         },
         077, 0640, 0, kNobody, false},
        {"a file of another user (root)",
         [root](const TempDir& d) {
             d.write("t.lb", kOlder);
             return root && ::chown((d / "t.lb").c_str(), kNobody, kNobody) == 0 &&
                    ::chmod((d / "t.lb").c_str(), 0600) == 0;
         },
         022, 0600, kNobody, kNobody, false},
        {"a file with an access ACL",
         [](const TempDir& d) {
             d.write("t.lb", kOlder);
             const std::string acl = acl_granting(kNobody);
             return ::setxattr((d / "t.lb").c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0) == 0;
         },
         077, 0660, uid_t(-1), gid_t(-1), true},
        {"a symbolic link to a private file",
         [](const TempDir& d) {
             d.write("victim", kOlder);
             ::chmod((d / "victim").c_str(), 0600);
             std::filesystem::create_symlink("victim", d / "t.lb");
             return true;
         },
         027, 0640, uid_t(-1), gid_t(-1), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        if (!c.plant(dir)) {
            std::printf("  skipped here: %s (not root, or no ACLs on this file system)\n", c.what);
            continue;
        }
        const std::string acl = attribute(dir / "t.lb", "system.posix_acl_access");
        auto files = kat::make_system_files();
        const mode_t old_mask = ::umask(c.umask);
        auto w = files->create(dir / "t.lb");
        ::umask(old_mask);
        w->record("LB");
        w->close();
        const struct stat st = status_of(dir / "t.lb");
        EXPECT_TRUE(S_ISREG(st.st_mode));
        EXPECT_EQ(st.st_mode & 07777, c.mode);
        EXPECT_EQ(st.st_uid, c.owner == uid_t(-1) ? ::geteuid() : c.owner);
        EXPECT_EQ(st.st_gid, c.group == gid_t(-1) ? ::getegid() : c.group);
        if (c.acl_kept) {
            EXPECT_FALSE(acl.empty());
            EXPECT_EQ(attribute(dir / "t.lb", "system.posix_acl_access"), acl);
        }
        EXPECT_EQ(dir.read("t.lb"), "LB\r\n");
        if (dir.exists("victim")) {
            EXPECT_EQ(dir.read("victim"), kOlder);
            EXPECT_EQ(status_of(dir / "victim").st_mode & 07777, 0600u);
        }
    }
}

// ---- The program: a pass given up at a question -----------------------------

// A forward file without its beginning point: the pass asks for it at line 2,
// then for the kind of values.
const std::string kAsks = "# meteors\r\nNQAP01 19830103 172135 227.8  48.2  .3 46.5\r\n";
const std::string kGivenUp =
    " 答えが得られずに処理が終わったため、出力ファイル m.kat は書いていません\n （元のファイルはそのままです）。\n";

// The end of input, an answer that is not a number or one that is too long,
// at either question: the run ends with status 1 and the message of its
// cause, and says the output was not written; the older m.kat keeps its
// bytes and its mode and no temporary file is left. The answers given in full
// replace it.
TEST(KeptResults, PassGivenUpAtAQuestionLeavesTheOlderOutput) {
    struct Case {
        const char* what;
        std::string answers;  // standard input
        std::string cause;    // the first message on the error stream
    } cases[] = {
        {"end of input at the beginning point", "", "\n 入力が終わったため、答えを読めません。→プログラム終了。\n"},
        {"end of input at the kind of values", "139.7 36.8 100\n",
         "\n 入力が終わったため、答えを読めません。→プログラム終了。\n"},
        {"a typo in the height", "139.7 36.8 1OO\n", " 数値として読めません: 入力 \"1OO\" →プログラム終了。\n"},
        {"a letter for the kind", "139.7 36.8 100\nx\n", " 数値として読めません: 入力 \"x\" →プログラム終了。\n"},
        {"an answer too long", std::string(5000, '1') + "\n",
         " 入力が長すぎるため受け付けません（4096 バイトまで）。\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        dir.write("m.txt", kAsks);
        dir.write("m.kat", kOlder);
        ::chmod((dir / "m.kat").c_str(), 0600);
        dir.write("answers", c.answers);
        const Exec e = run_kat(dir, "m.txt", "< answers");
        EXPECT_EQ(e.status, 1);
        EXPECT_EQ(without_summary(e.err), c.cause + kGivenUp);
        EXPECT_EQ(dir.read("m.kat"), kOlder);
        EXPECT_EQ(status_of(dir / "m.kat").st_mode & 07777, 0600u);
        EXPECT_EQ(dir.names(), (std::vector<std::string>{".stderr", ".stdout", "answers", "m.kat", "m.txt"}));
    }
    TempDir dir;
    dir.write("m.txt", kAsks);
    dir.write("m.kat", kOlder);
    dir.write("answers", "139.7 36.8 100\n1\n");
    const Exec e = run_kat(dir, "m.txt", "< answers");
    EXPECT_EQ(e.status, 0) << e.err;
    EXPECT_EQ(records_of(dir.read("m.kat")).size(), 3u);  // the comment, the header, the result
}

// ---- The program: an output of another input replaced -----------------------

// True when the folder's file system keeps user attributes (where it does not,
// nothing is recorded and nothing can be told).
bool keeps_user_attributes(const TempDir& dir) {
    dir.write("probe", "");
    return ::setxattr((dir / "probe").c_str(), "user.probe", "1", 1, 0) == 0 &&
           std::filesystem::remove(dir / "probe");
}

// Separate runs whose outputs share a name: the run that replaces the result
// of another input says so on the error stream (naming the other input by its
// absolute path), with status 0 and the output as ever; a run of the same
// input again, reached through another path, or an output the program did
// not make, says nothing.
TEST(KeptResults, ReplacingTheResultOfAnotherInputIsTold) {
    const std::string inverse = "TKA\r\n1                                       20.3 0.971 0.589  98.9  45.4 164.2\r\n";
    struct Case {
        const char* what;
        std::vector<std::string> runs;  // the inputs, one run each, in order
        bool told;                      // the last run tells
    } cases[] = {
        {"obs.1.txt then obs.2.txt", {"obs.1.txt", "obs.2.txt"}, true},
        {"obs.1.txt twice", {"obs.1.txt", "obs.1.txt"}, false},
        {"the same input through a linked folder", {"d/obs.txt", "link/obs.txt"}, false},
        {"an output written by hand", {"obs.2.txt"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        if (!keeps_user_attributes(dir)) GTEST_SKIP() << "no user attributes on " << dir.path();
        std::filesystem::create_directory(dir / "d");
        std::filesystem::create_directory_symlink("d", dir / "link");
        for (const char* name : {"obs.1.txt", "obs.2.txt", "d/obs.txt"}) dir.write(name, inverse);
        dir.write("obs.tkaxt", kOlder);
        Exec e;
        for (const std::string& input : c.runs) e = run_kat(dir, input, "< /dev/null");
        EXPECT_EQ(e.status, 0) << e.err;
        const std::string told = " 注意: 出力ファイル obs.tkaxt にあった入力ファイル " +
                                 std::filesystem::canonical(dir / c.runs.front()).string() +
                                 " の結果を、\n obs.2.txt の結果で置き換えました。\n";
        EXPECT_EQ(without_summary(e.err), c.told ? told : "");
        const std::string out = c.runs.back().starts_with("obs") ? "obs.tkaxt" : "d/obs.tka";
        EXPECT_EQ(records_of(dir.read(out)).front(), "TKA");
    }
}

}  // namespace
