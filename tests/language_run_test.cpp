// The language and the console encoding of the program as it runs: the
// language from the locale variables and --lang, and the bytes a terminal, a
// pipe and a file get under each locale (a pseudo-terminal through script(1)).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "real_run.h"
#include "sjis.h"

namespace {

using kat::testing::Exec;
using kat::testing::TempDir;

const char* const kForward =
    "ENH= 139.7 36.8 100\r\n"
    "  ID     DATE     UT   Co.Rad(2000) SD  VG \r\n"
    "NQAP01 19830103 172135 229.1  48.1  .3 44.8\r\n";

TEST(LanguageRun, LocalesAndTheOption) {
    struct Case {
        const char* env;   // the locale variables of the run
        const char* lang;  // the option, "" for none
        bool english;
    } cases[] = {
        {"", "", false},
        {"LANG=C", "", false},
        {"LANG=C.UTF-8", "", false},
        {"LANG=ja_JP.UTF-8", "", false},
        {"LANG=en_US.UTF-8", "", true},
        {"LANG=de_DE.UTF-8", "", true},
        {"LC_ALL=en_GB.UTF-8 LANG=ja_JP.UTF-8", "", true},
        {"LC_MESSAGES=ja_JP.UTF-8 LANG=en_US.UTF-8", "", false},
        {"LANGUAGE=en LANG=ja_JP.UTF-8", "", true},
        {"LANGUAGE=en LANG=C", "", false},
        {"", "--lang en", true},
        {"LANG=en_US.UTF-8", "--lang ja", false},
        {"LANG=ja_JP.UTF-8", "--lang=en", true},
        {"LANGUAGE=en LC_ALL=en_US.UTF-8", "--lang=JA", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.env) + " kat " + c.lang);
        TempDir dir;
        dir.write("m.txt", kForward);
        const Exec e = kat::testing::run_kat(dir, std::string(c.lang) + " m.txt", "< /dev/null", "",
                                             std::string("env ") + c.env);
        EXPECT_EQ(e.status, 0);
        EXPECT_EQ(e.err, c.english ? " Summary: m.txt lines read 3, results 1, copied 2, data lines without a result 0\n"
                                   : " 集計: m.txt 読んだ行 3、結果の行 1、そのまま写した行 2、結果のないデータ行 0\n");
        // The result file is the same in both languages.
        EXPECT_EQ(dir.read("m.kat").substr(0, 21), "ENH= 139.7 36.8 100\r\n");
    }
}

TEST(LanguageRun, UnknownLanguageIsAUsageError) {
    TempDir dir;
    const Exec e = kat::testing::run_kat(dir, "--lang fr", "< /dev/null");
    EXPECT_EQ(e.status, 2);
    EXPECT_EQ(e.err, "kat: unknown language 'fr' (use ja or en)\n");
    const Exec m = kat::testing::run_kat(dir, "--lang", "< /dev/null");
    EXPECT_EQ(m.status, 2);
    EXPECT_EQ(m.err, "kat: --lang needs a value (ja or en)\n");
}

// The program's standard output run at a pseudo-terminal (script(1)), or in
// a pipe, under the locale variables `env` (none else set).
std::string output_of(const TempDir& dir, const std::string& env, const std::string& args, bool terminal) {
    const std::string program = std::string("env -u LANGUAGE -u LC_ALL -u LC_CTYPE -u LC_MESSAGES -u LANG ") + env +
                                " '" + KAT_BINARY + "' " + args;
    const std::string cmd = "cd '" + dir.path() + "' && " +
                            (terminal ? "script -qec \"" + program + "\" /dev/null" : program) +
                            " < /dev/null > .out 2>&1";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
    return dir.read(".out");
}

TEST(LanguageRun, ConsoleEncodingOfTerminalsPipesAndFiles) {
    if (std::system("command -v script > /dev/null") != 0) GTEST_SKIP() << "script(1) not found";
    const std::string utf8 = "使い方", sjis = kat::sjis::from_utf8("使い方");
    struct Case {
        const char* env;
        const char* args;
        bool terminal;
        bool utf8;
    } cases[] = {
        {"", "-h", true, true},                      // no locale at a terminal: UTF-8
        {"LANG=C", "-h", true, true},
        {"LC_ALL=POSIX", "-h", true, true},
        {"", "-h", false, false},                    // in a pipe or file: the classic Shift-JIS
        {"LANG=C", "-h", false, false},
        {"LANG=ja_JP.UTF-8", "-h", false, true},     // a UTF-8 locale: UTF-8 everywhere
        {"LANG=ja_JP.SJIS", "-h", true, false},      // a Shift-JIS locale at a terminal
        {"", "--console-encoding=sjis -h", true, false},  // the option forces
        {"LANG=C.UTF-8", "--console-encoding=sjis -h", false, false},
        {"", "--console-encoding=utf-8 -h", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.env) + " kat " + c.args + (c.terminal ? " at a terminal" : " in a pipe"));
        TempDir dir;
        const std::string out = output_of(dir, c.env, c.args, c.terminal);
        EXPECT_NE(out.find(c.utf8 ? utf8 : sjis), std::string::npos) << out.substr(0, 200);
        EXPECT_EQ(out.find(c.utf8 ? sjis : utf8), std::string::npos);
    }
}

}  // namespace
