// progress: the progress line of a long pass at a terminal (see progress.h).
#include "progress.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "catalogue.h"
#include "layout.h"

namespace kat {

namespace {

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

std::string progress_duration(double seconds, int decimals) {
    if (!(seconds >= 0.0)) seconds = 0.0;
    // Rounded to what is shown, so that 59.7 s is "1 分 00 秒", not "60 秒".
    const double shown = std::round(seconds * std::pow(10.0, decimals)) / std::pow(10.0, decimals);
    if (shown < 60.0) return tr(Msg::duration_seconds, {fixed(shown, decimals)});
    const auto s = static_cast<long long>(std::llround(seconds));
    if (s < 3600) return tr(Msg::duration_minutes, {std::to_string(s / 60), two_digits(s % 60)});
    const long long m = (s + 30) / 60;
    return tr(Msg::duration_hours, {std::to_string(m / 60), two_digits(m % 60)});
}

std::string lines_progress_text(std::uint64_t done, double fraction, double rate, double left_s) {
    const std::string share =
        fraction >= 0.0 ? tr(Msg::progress_share, {std::to_string(std::lround(std::fmin(fraction, 1.0) * 100.0))})
                        : std::string();
    std::string out =
        tr(Msg::progress_lines, {std::to_string(done), share, std::to_string(std::llround(std::fmax(rate, 0.0)))});
    if (left_s >= 0.0) out += tr(Msg::progress_left, {progress_duration(left_s)});
    return out;
}

std::string trail_progress_text(int trail, int trails, int meteoroid, int per_trail, double rate, double left_s) {
    std::string out = tr(Msg::progress_trail, {std::to_string(trail), std::to_string(trails), std::to_string(meteoroid),
                                               std::to_string(per_trail), fixed(std::fmax(rate, 0.0), 1)});
    if (left_s >= 0.0) out += tr(Msg::progress_left, {progress_duration(left_s)});
    return out;
}

std::string elapsed_text(double seconds) { return tr(Msg::summary_elapsed, {progress_duration(seconds, 2)}); }

double Progress::steady_seconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

Progress::Progress(Console& console, Clock clock)
    : console_(console),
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

void Progress::draw(const std::string& sjis) {
    console_.progress(sjis);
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
    draw(lines_progress_text(done, fraction, elapsed > 0.0 ? double(done) / elapsed : 0.0, left));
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
    draw(trail_progress_text(trail, trails_, within, per_trail_, rate, left));
}

void Progress::clear() {
    std::lock_guard lock(draw_mutex_);
    if (shown_) console_.progress({});
    shown_ = false;
}

}  // namespace kat
