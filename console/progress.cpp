// progress: the progress line of a long pass at a terminal (see progress.h).
#include "progress.h"

#include <chrono>
#include <algorithm>
#include <cmath>
#include <string_view>

#include "layout.h"
#include "sjis.h"

namespace kat {

namespace {

// The texts of the progress line and of the elapsed time, Japanese and
// English side by side; %1, %2, ... stand for the figures.
enum class Text { Lines, Share, Left, Trail, Elapsed, Seconds, MinutesSeconds, HoursMinutes };

struct TextPair {
    Text id;
    std::string_view ja, en;
};

constexpr TextPair kTexts[] = {
    {Text::Lines, "処理した行 %1%2、毎秒 %3 行", "lines done %1%2, %3 lines/s"},
    {Text::Share, " (%1%)", " (%1%)"},
    {Text::Left, "、残り約 %1", ", about %1 left"},
    {Text::Trail, "トレイル %1/%2、流星体 %3/%4、毎秒 %5 個", "trail %1/%2, meteoroid %3/%4, %5/s"},
    {Text::Elapsed, "、経過時間 %1", ", elapsed %1"},
    {Text::Seconds, "%1 秒", "%1 s"},
    {Text::MinutesSeconds, "%1 分 %2 秒", "%1 min %2 s"},
    {Text::HoursMinutes, "%1 時間 %2 分", "%1 h %2 min"},
};

std::string_view text(ProgressLanguage language, Text id) {
    for (const TextPair& t : kTexts)
        if (t.id == id) return language == ProgressLanguage::English ? t.en : t.ja;
    return {};
}

// The text with %1, %2, ... replaced by the figures, in order.
std::string filled(ProgressLanguage language, Text id, std::initializer_list<std::string> figures) {
    const std::string_view pattern = text(language, id);
    std::string out;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        if (c == '%' && i + 1 < pattern.size() && pattern[i + 1] >= '1' && pattern[i + 1] <= '9') {
            const std::size_t k = static_cast<std::size_t>(pattern[i + 1] - '1');
            if (k < figures.size()) out += *(figures.begin() + k);
            ++i;
        } else {
            out += c;
        }
    }
    return out;
}

// Fw.d of a figure without its leading blanks; a whole number without the
// point F would give it.
std::string fixed(double value, int decimals) {
    if (decimals <= 0) return std::to_string(std::llround(value));
    const std::string f = layout::F(value, 24, decimals);
    return f.substr(std::min(f.find_first_not_of(' '), f.size()));
}

// A whole number of at least two digits ("05").
std::string two_digits(long long v) {
    std::string s = std::to_string(v);
    if (s.size() < 2) s.insert(s.begin(), '0');
    return s;
}

}  // namespace

std::string progress_duration(ProgressLanguage language, double seconds, int decimals) {
    if (!(seconds >= 0.0)) seconds = 0.0;
    // Rounded to what is shown, so that 59.7 s is "1 分 00 秒", not "60 秒".
    const double shown = std::round(seconds * std::pow(10.0, decimals)) / std::pow(10.0, decimals);
    if (shown < 60.0) return filled(language, Text::Seconds, {fixed(shown, decimals)});
    const auto s = static_cast<long long>(std::llround(seconds));
    if (s < 3600) return filled(language, Text::MinutesSeconds, {std::to_string(s / 60), two_digits(s % 60)});
    const long long m = (s + 30) / 60;
    return filled(language, Text::HoursMinutes, {std::to_string(m / 60), two_digits(m % 60)});
}

std::string lines_progress_text(ProgressLanguage language, std::uint64_t done, double fraction, double rate,
                                double left_s) {
    const std::string share =
        fraction >= 0.0 ? filled(language, Text::Share, {std::to_string(std::lround(std::fmin(fraction, 1.0) * 100.0))})
                        : std::string();
    std::string out =
        filled(language, Text::Lines, {std::to_string(done), share, std::to_string(std::llround(std::fmax(rate, 0.0)))});
    if (left_s >= 0.0) out += filled(language, Text::Left, {progress_duration(language, left_s)});
    return out;
}

std::string trail_progress_text(ProgressLanguage language, int trail, int trails, int meteoroid, int per_trail,
                                double rate, double left_s) {
    std::string out = filled(language, Text::Trail,
                             {std::to_string(trail), std::to_string(trails), std::to_string(meteoroid),
                              std::to_string(per_trail), fixed(std::fmax(rate, 0.0), 1)});
    if (left_s >= 0.0) out += filled(language, Text::Left, {progress_duration(language, left_s)});
    return out;
}

std::string elapsed_text(ProgressLanguage language, double seconds) {
    return filled(language, Text::Elapsed, {progress_duration(language, seconds, 2)});
}

double Progress::steady_seconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

Progress::Progress(Console& console, ProgressLanguage language, Clock clock)
    : console_(console),
      language_(language),
      every_call_(static_cast<bool>(clock)),
      clock_(clock ? std::move(clock) : Clock(steady_seconds)),
      active_(console.errors_at_terminal()),
      start_(clock_()),
      next_draw_(start_ + kShowAfterSeconds) {
    if (active_ && !every_call_) ticker_ = std::thread([this] { run_ticker(); });
}

Progress::~Progress() {
    if (!ticker_.joinable()) return;
    {
        std::lock_guard lock(ticker_mutex_);
        stopping_ = true;
    }
    ticker_cv_.notify_all();
    ticker_.join();
}

// Marks a line due after kShowAfterSeconds, then every kRedrawSeconds.
void Progress::run_ticker() {
    std::unique_lock lock(ticker_mutex_);
    auto wait = std::chrono::duration<double>(kShowAfterSeconds);
    while (!ticker_cv_.wait_for(lock, wait, [this] { return stopping_; })) {
        due_.store(true, std::memory_order_relaxed);
        wait = std::chrono::duration<double>(kRedrawSeconds);
    }
}

double Progress::elapsed_seconds() const { return clock_() - start_; }

// True when a line is due at `now`; the next is then due kRedrawSeconds on.
bool Progress::due(double now) {
    if (now < next_draw_) return false;
    // Under the ticker, which keeps the pace itself, half the interval: its
    // next mark may come a little before kRedrawSeconds from now.
    next_draw_ = now + (every_call_ ? kRedrawSeconds : kRedrawSeconds / 2);
    return true;
}

void Progress::draw(const std::string& utf8) {
    console_.progress(sjis::from_utf8(utf8));
    shown_ = true;
}

/* lines: the rate over the whole pass so far; the time left from the share
   of the bytes read, as if the rest of the file went at the same rate. */
void Progress::lines(std::uint64_t done, double fraction) {
    if (!active_) return;
    const double now = clock_();
    if (!due(now)) return;
    const double elapsed = now - start_;
    const double left = fraction > 0.0 ? elapsed * (1.0 - std::fmin(fraction, 1.0)) / fraction : -1.0;
    draw(lines_progress_text(language_, done, fraction, elapsed > 0.0 ? double(done) / elapsed : 0.0, left));
}

void Progress::trails_begin(int trails, int per_trail) {
    trails_ = trails;
    per_trail_ = per_trail;
    meteoroids_.store(0, std::memory_order_relaxed);
    trails_start_ = clock_();
}

/* meteoroid_done: the thread that counts a meteoroid while no other draws
   may draw; the rate over the meteoroids of this data line so far, the time
   left for those still to follow at that rate (the few integrated again to
   close in on each encounter are inside the rate, not counted). */
void Progress::meteoroid_done() {
    const std::uint64_t done = meteoroids_.fetch_add(1, std::memory_order_relaxed) + 1;
    if (!active_ || per_trail_ <= 0) return;
    if (!tick()) return;
    std::unique_lock lock(draw_mutex_, std::try_to_lock);
    if (!lock.owns_lock()) return;
    const double now = clock_();
    if (!due(now)) return;
    const std::uint64_t total = std::uint64_t(trails_) * std::uint64_t(per_trail_);
    const double elapsed = now - trails_start_;
    const double rate = elapsed > 0.0 ? double(done) / elapsed : 0.0;
    const double left = rate > 0.0 && done <= total ? double(total - done) / rate : -1.0;
    const auto d = std::min(done, total == 0 ? done : total);
    const int trail = static_cast<int>(std::min<std::uint64_t>((d - 1) / std::uint64_t(per_trail_) + 1, trails_));
    const int within = static_cast<int>(d - std::uint64_t(trail - 1) * std::uint64_t(per_trail_));
    draw(trail_progress_text(language_, trail, trails_, within, per_trail_, rate, left));
}

void Progress::clear() {
    std::lock_guard lock(draw_mutex_);
    if (shown_) console_.progress({});
    shown_ = false;
}

}  // namespace kat
