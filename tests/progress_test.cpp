// The progress line of a long pass: its texts in both languages, when it is
// drawn (after a second, a few times a second, only at a terminal), the
// count of meteoroids over the trails, and how the system console draws it
// over itself and clears it before any other text.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "catalogue.h"
#include "progress.h"
#include "sjis.h"
#include "stdio_console.h"

namespace {

using kat::Language;
using kat::Progress;
using kat::sjis::to_utf8;

// The run's language for one test, Japanese again at its end.
struct InLanguage {
    explicit InLanguage(Language l) { kat::set_language(l); }
    ~InLanguage() { kat::set_language(Language::Japanese); }
};

// A console that records the progress lines it is given (UTF-8), its errors
// at a terminal or not.
class ProgressConsole final : public kat::Console {
public:
    explicit ProgressConsole(bool terminal) : terminal_(terminal) {}
    std::vector<std::string> drawn;  // "" for a clearing
    void write(std::string_view) override {}
    void write_native(std::string_view) override {}
    void error(std::string_view) override {}
    bool read_line(std::string&) override { return false; }
    std::string typed_to_sjis(std::string_view t) override { return std::string(t); }
    bool errors_at_terminal() const override { return terminal_; }
    void progress(std::string_view sjis) override { drawn.push_back(to_utf8(sjis)); }

private:
    bool terminal_;
};

TEST(ProgressTexts, DurationsInBothLanguages) {
    struct Case {
        double seconds;
        int decimals;
        const char *ja, *en;
    } cases[] = {
        {0.0, 0, "0 秒", "0 s"},
        {12.4, 0, "12 秒", "12 s"},
        {1.254, 2, "1.25 秒", "1.25 s"},
        // Rounded to what is shown before the unit is chosen.
        {59.7, 0, "1 分 00 秒", "1 min 00 s"},
        {59.994, 2, "59.99 秒", "59.99 s"},
        {65.0, 0, "1 分 05 秒", "1 min 05 s"},
        {3599.4, 0, "59 分 59 秒", "59 min 59 s"},
        {3600.0 + 5 * 60 + 29, 0, "1 時間 05 分", "1 h 05 min"},
        {3600.0 + 5 * 60 + 31, 0, "1 時間 06 分", "1 h 06 min"},
        {-3.0, 0, "0 秒", "0 s"},
    };
    for (Language l : {Language::Japanese, Language::English}) {
        const InLanguage in(l);
        for (const Case& c : cases)
            EXPECT_EQ(to_utf8(kat::progress_duration(c.seconds, c.decimals)), l == Language::English ? c.en : c.ja)
                << c.seconds;
    }
}

TEST(ProgressTexts, LinesTrailsAndElapsed) {
    // Each text in Japanese and in English.
    const auto both = [](auto make) {
        std::pair<std::string, std::string> out;
        {
            const InLanguage in(Language::Japanese);
            out.first = to_utf8(make());
        }
        const InLanguage in(Language::English);
        out.second = to_utf8(make());
        return out;
    };
    struct Case {
        std::pair<std::string, std::string> got;
        const char *ja, *en;
    } cases[] = {
        {both([] { return kat::lines_progress_text(123456, 0.354, 98765.4, 12.2); }),
         "処理した行 123456 (35%)、毎秒 98765 行、残り約 12 秒", "lines done 123456 (35%), 98765 lines/s, about 12 s left"},
        // A pipe: no share of the file, no time left.
        {both([] { return kat::lines_progress_text(10, -1.0, 3.0, -1.0); }), "処理した行 10、毎秒 3 行",
         "lines done 10, 3 lines/s"},
        {both([] { return kat::trail_progress_text(2, 8, 30, 40, 6.25, 80.0); }),
         "トレイル 2/8、流星体 30/40、毎秒 6.3 個、残り約 1 分 20 秒", "trail 2/8, meteoroid 30/40, 6.3/s, about 1 min 20 s left"},
        {both([] { return kat::elapsed_text(8.526); }), "、経過時間 8.53 秒", ", elapsed 8.53 s"},
        {both([] { return kat::elapsed_text(125.0); }), "、経過時間 2 分 05 秒", ", elapsed 2 min 05 s"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.got.first, c.ja);
        EXPECT_EQ(c.got.second, c.en);
    }
}

// The widest figures of a real pass still fit the 80 columns of a terminal
// (a line that wrapped could not be drawn over by a carriage return); a
// Shift-JIS text takes as many columns as bytes.
TEST(ProgressTexts, WidestLinesFitTheTerminal) {
    for (Language l : {Language::Japanese, Language::English}) {
        const InLanguage in(l);
        const std::string lines = kat::lines_progress_text(99999999999ull, 0.999, 99999999.0, 3600.0 * 99);
        // Up to 100 000 meteoroids a trail (PARTICLES=), hundreds of returns.
        const std::string trails = kat::trail_progress_text(300, 300, 100000, 100000, 9999.9, 3600.0 * 99);
        for (const std::string& t : {lines, trails}) EXPECT_LT(t.size(), 79u) << to_utf8(t);
    }
}

// A clock the test moves.
struct TestClock {
    double now = 100.0;
    Progress::Clock clock() {
        return [this] { return now; };
    }
};

TEST(Progress, DrawnAfterASecondAtMostFourTimesASecondThenCleared) {
    ProgressConsole console(true);
    TestClock t;
    {
        Progress p(console, t.clock());
        ASSERT_TRUE(p.active());
        struct Step {
            double at;            // seconds since the start
            std::uint64_t lines;  // lines read by then
            const char* drawn;    // the line drawn then, or nullptr
        } steps[] = {
            {0.5, 1000, nullptr},
            {0.99, 2000, nullptr},
            {1.0, 2000, "処理した行 2000 (20%)、毎秒 2000 行、残り約 4 秒"},
            {1.2, 2400, nullptr},
            {1.25, 2500, "処理した行 2500 (25%)、毎秒 2000 行、残り約 4 秒"},
        };
        for (const Step& s : steps) {
            t.now = 100.0 + s.at;
            const std::size_t before = console.drawn.size();
            ASSERT_TRUE(p.tick());
            // The file's bytes at 10 000 lines.
            p.lines(s.lines, double(s.lines) / 10000.0);
            if (s.drawn == nullptr) {
                EXPECT_EQ(console.drawn.size(), before) << s.at;
            } else {
                ASSERT_EQ(console.drawn.size(), before + 1) << s.at;
                EXPECT_EQ(console.drawn.back(), s.drawn) << s.at;
            }
        }
        t.now = 102.0;
        EXPECT_NEAR(p.elapsed_seconds(), 2.0, 1e-12);
        p.clear();
        ASSERT_EQ(console.drawn.size(), 3u);
        EXPECT_EQ(console.drawn.back(), "");
        // Nothing shown: nothing to clear.
        p.clear();
        EXPECT_EQ(console.drawn.size(), 3u);
    }
}

TEST(Progress, NothingWhenTheErrorsAreNotAtATerminal) {
    ProgressConsole console(false);
    TestClock t;
    Progress p(console, t.clock());
    EXPECT_FALSE(p.active());
    t.now += 10.0;
    EXPECT_FALSE(p.tick());
    p.lines(5, 0.5);
    p.trails_begin(1, 10);
    for (int k = 0; k < 10; ++k) p.meteoroid_done();
    p.clear();
    EXPECT_TRUE(console.drawn.empty());
}

// The meteoroids of a data line are counted over its trails: the 13th of two
// trails of 10 is the third of the second trail; the time left is the rest
// at the rate so far.
TEST(Progress, MeteoroidsCountedOverTheTrails) {
    const InLanguage in(Language::English);
    ProgressConsole console(true);
    TestClock t;
    Progress p(console, t.clock());
    t.now = 101.0;
    p.trails_begin(2, 10);
    for (int k = 1; k <= 13; ++k) {
        t.now = 101.0 + k;  // a meteoroid a second
        p.meteoroid_done();
    }
    ASSERT_FALSE(console.drawn.empty());
    EXPECT_EQ(console.drawn.back(), "trail 2/2, meteoroid 3/10, 1.0/s, about 7 s left");
    // A new data line starts the count again.
    p.trails_begin(3, 4);
    t.now += 1.0;
    p.meteoroid_done();
    EXPECT_EQ(console.drawn.back(), "trail 1/3, meteoroid 1/4, 1.0/s, about 11 s left");
}

// The meteoroids of a trail are followed on several threads at once: each
// counts, one of them draws, and no line shows more than were followed.
TEST(Progress, MeteoroidsCountedFromSeveralThreads) {
    ProgressConsole console(true);
    std::atomic<int> ticks{0};
    // Every call a hundredth of a second later.
    Progress p(console, [&] { return 100.0 + 0.01 * ticks.fetch_add(1); });
    p.trails_begin(1, 4000);
    std::vector<std::thread> threads;
    for (int j = 0; j < 4; ++j)
        threads.emplace_back([&] {
            for (int k = 0; k < 1000; ++k) p.meteoroid_done();
        });
    for (std::thread& t : threads) t.join();
    p.clear();
    ASSERT_GE(console.drawn.size(), 2u);
    EXPECT_EQ(console.drawn.back(), "");
    int last = 0;
    for (std::size_t k = 0; k + 1 < console.drawn.size(); ++k) {
        const std::string& d = console.drawn[k];
        const std::size_t at = d.find("流星体 ");
        ASSERT_NE(at, std::string::npos) << d;
        const int n = std::stoi(d.substr(at + std::string("流星体 ").size()));
        EXPECT_GE(n, 1) << d;
        EXPECT_LE(n, 4000) << d;
        last = n;
    }
    EXPECT_GT(last, 0);
}

// On the steady clock a ticker thread marks the lines due: tick() stays
// false for the first second and comes true soon after it.
TEST(Progress, TickerMarksALineDueAfterASecond) {
    ProgressConsole console(true);
    const double start = Progress::steady_seconds();
    Progress p(console);
    double first = -1.0;
    while (Progress::steady_seconds() - start < 3.0) {
        if (p.tick()) {
            first = Progress::steady_seconds() - start;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_GE(first, Progress::kShowAfterSeconds);
    EXPECT_LT(first, Progress::kShowAfterSeconds + 1.0);
}

// The system console draws the line from column 1 over the one before it,
// blanks what a longer one left, and clears it before any other text: the
// bytes of its error stream, read back from a file standing for it.
class TerminalStdioConsole final : public kat::system::StdioConsole {
public:
    using StdioConsole::StdioConsole;
    bool errors_at_terminal() const override { return true; }
};

// A new file standing for a stream, removed at the end (std::tmpfile would
// need a writable root folder on Windows).
class StreamFile {
public:
    explicit StreamFile(const char* tag) {
        path_ = std::filesystem::temp_directory_path() /
                ("kat-progress-" + std::string(tag) + "-" + std::to_string(std::random_device{}()));
        f_ = std::fopen(path_.string().c_str(), "w+b");
    }
    ~StreamFile() {
        if (f_) std::fclose(f_);
        std::error_code ec;
        std::filesystem::remove(path_, ec);
    }
    std::FILE* get() const { return f_; }

private:
    std::filesystem::path path_;
    std::FILE* f_ = nullptr;
};

std::string contents(std::FILE* f) {
    std::fflush(f);
    std::rewind(f);
    std::string s;
    for (int c; (c = std::fgetc(f)) != EOF;) s += static_cast<char>(c);
    return s;
}

TEST(Progress, SystemConsoleDrawsInPlaceAndClearsBeforeOtherText) {
    const StreamFile out_file("out"), err_file("err");
    std::FILE* out = out_file.get();
    std::FILE* err = err_file.get();
    ASSERT_TRUE(out && err);
    {
        TerminalStdioConsole console(false, out, err);
        console.progress("12345");
        console.progress("123");
        console.error(" message\n");
        console.progress("ab");
        console.write("text\n");
        console.progress("xy");
        console.progress("");
    }
    EXPECT_EQ(contents(err), "\r12345\r123  \r   \r message\n\rab\r  \r\rxy\r  \r");
    EXPECT_EQ(contents(out), "text\n");
}

TEST(Progress, SystemConsoleWithoutATerminalDrawsNothing) {
    const StreamFile out_file("out"), err_file("err");
    std::FILE* out = out_file.get();
    std::FILE* err = err_file.get();
    ASSERT_TRUE(out && err);
    {
        kat::system::StdioConsole console(false, out, err);
        EXPECT_FALSE(console.errors_at_terminal());
        console.progress("12345");
        console.error(" message\n");
    }
    EXPECT_EQ(contents(err), " message\n");
}

}  // namespace
