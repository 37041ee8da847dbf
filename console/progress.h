// progress: what a long pass shows at a terminal while it runs, and the
// elapsed time its summary gives there (the texts are the catalogue's,
// io/catalogue.h).
//
// A pass of millions of lines, or a dust-trail study whose meteoroids are
// each integrated over centuries, runs for seconds to hours. On a console
// whose error stream is a terminal (Console::errors_at_terminal) a line on
// that stream tells how far it has come: the lines read (and the share of
// the file's bytes), or the trails and meteoroids followed; the rate; the
// time left. It appears once the pass has lasted a second (a short pass
// shows nothing), is redrawn in place a few times a second and is cleared
// at the end (and by any other text the console writes). In a file, a pipe
// or a CI log there is nothing: the error stream keeps the same bytes
// whatever the speed of the machine.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "console.h"

namespace kat {

/* progress_duration: a duration for a person, in the run's language
   (io/catalogue.h): "12 秒" / "12 s" under a minute (whole seconds, or
   with `decimals` digits), "1 分 05 秒" / "1 min 05 s" under an hour,
   "2 時間 05 分" / "2 h 05 min" beyond. Given: seconds >= 0. Returned:
   Shift-JIS, as every text of the catalogue. */
std::string progress_duration(double seconds, int decimals = 0);

/* lines_progress_text: the progress line of a pass over a file's lines.
   Given:     done      lines done
              fraction  share of the file done, 0..1; negative when the
                        size is not known (a pipe)
              rate      lines per second
              left_s    seconds left; negative when not known
   Returned:  Shift-JIS, under 79 columns (the figures of any real pass). */
std::string lines_progress_text(std::uint64_t done, double fraction, double rate, double left_s);

/* trail_progress_text: the progress line of a dust-trail study.
   Given:     trail, trails          the trail being followed (from 1) and
                                     the number of trails of the data line
              meteoroid, per_trail   meteoroids of that trail followed and
                                     the meteoroids of a trail
              rate                   meteoroids per second
              left_s                 seconds left; negative when not known
   Returned:  Shift-JIS, under 79 columns. */
std::string trail_progress_text(int trail, int trails, int meteoroid, int per_trail, double rate, double left_s);

/* elapsed_text: the part of a pass's summary that gives its elapsed time,
   appended to it ("、経過時間 1.25 秒"). Shift-JIS. */
std::string elapsed_text(double seconds);

/* Progress: the progress line of one pass on one console.
   Notes:     1. Nothing at all is drawn unless the console's errors are at
                 a terminal (active()); the callers then skip their counts.
              2. The first line is drawn once kShowAfterSeconds have passed
                 since construction, later ones at most every
                 kRedrawSeconds; the clock is read only when asked to
                 update.
              3. meteoroid_done may be called from several threads at once
                 (the meteoroids of a trail are shared over the jobs); the
                 other members from the pass's thread only, while no
                 meteoroid is being followed. */
class Progress {
public:
    static constexpr double kShowAfterSeconds = 1.0;
    static constexpr double kRedrawSeconds = 0.25;

    // Seconds from an arbitrary origin, never going back.
    using Clock = std::function<double()>;
    static double steady_seconds();

    /* With the steady clock (the program), a ticker thread tells tick()
       when a line is due; with a clock of the caller's (tests), tick() is
       true at every call and the clock alone decides. */
    explicit Progress(Console& console, Clock clock = {});
    ~Progress();
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;

    bool active() const { return active_; }
    double elapsed_seconds() const;

    /* tick: cheap enough for every line read: true when a new line is due
       (a ticker thread marks one every kRedrawSeconds from
       kShowAfterSeconds on, whatever a line costs, 50 ns or 10 ms); the
       caller then gives lines(). Always false when not active(). */
    bool tick() {
        return active_ && (every_call_ || (due_.load(std::memory_order_relaxed) &&
                                           due_.exchange(false, std::memory_order_relaxed)));
    }
    /* lines: `done` lines read, `fraction` of the file's bytes (negative:
       not known). */
    void lines(std::uint64_t done, double fraction);

    /* trails_begin: a dust-trail data line is about to follow `trails`
       trails of `per_trail` meteoroids each; the count starts again. */
    void trails_begin(int trails, int per_trail);
    // One more meteoroid of the study followed (any thread).
    void meteoroid_done();

    /* clear: the progress line goes; a later update draws it again. */
    void clear();

private:
    bool due(double now);
    void draw(const std::string& sjis);

    Console& console_;
    // tick() true at every call (a clock of the caller's: the tests), or
    // when the ticker has marked a line due.
    bool every_call_;
    Clock clock_;
    bool active_;
    double start_;
    double next_draw_;
    bool shown_ = false;
    std::atomic<bool> due_{false};
    // The ticker thread, while the progress is active and on the steady
    // clock; stopped by the destructor.
    std::mutex ticker_mutex_;
    std::condition_variable ticker_cv_;
    bool stopping_ = false;
    std::thread ticker_;
    void run_ticker();
    int trails_ = 0, per_trail_ = 0;
    double trails_start_ = 0.0;
    std::atomic<std::uint64_t> meteoroids_{0};
    std::mutex draw_mutex_;
};

}  // namespace kat
