// The dust-trail (TRAIL) file pass: keyword lines set the study (the
// parent's returns, the target years, the meteoroids, A1-A3), and each data
// line, a parent comet's osculating orbit, is followed by the Earth's
// encounters with the trails of its returns. trail_line (modes/trail_mode.h)
// computes a data line; this file keeps the keywords and writes the records.
#include <memory>
#include <string>

#include "kat.h"
#include "catalogue.h"
#include "progress.h"
#include "trail_mode.h"
#include "trail_records.h"

namespace kat {

namespace {

// What the trail pass keeps from line to line: the study of its keyword
// lines.
struct TrailCache final : ModeCache {
    TrailKeywords keywords;
    bool fewer_threads_told = false;
};

TrailCache& trail_cache(PassContext& ctx) {
    auto* cache = dynamic_cast<TrailCache*>(ctx.cache.get());
    if (cache == nullptr) {
        auto fresh = std::make_unique<TrailCache>();
        cache = fresh.get();
        ctx.cache = std::move(fresh);
    }
    return *cache;
}

}  // namespace

/* trail_file_line: one line of a dust-trail pass.
   Given:     ctx    the pass (console, output file, its trail keywords in
                     the cache, trail_jobs)
              LINE   the line, 78 columns, blank-padded
   Notes:     1. A data line (is_trail_data_line) is copied, then the header
                 and its result lines follow; a line that gets no result
                 (a value outside its range, EJECT= or YEARS= missing, a
                 trail that cannot be followed) has its message on the error
                 stream behind the file and line, nothing in the output, and
                 the pass goes on.
              2. A keyword line (EJECT=, YEARS=, DA0=, PARTICLES=, MAXDIST=,
                 A1=, A2=, A3=) sets the study for the data lines below it;
                 a value that cannot be taken is reported
                 (report_keyword_problem) and changes nothing. The line is
                 copied either way, as is every other line. */
void trail_file_line(PassContext& ctx, std::string& LINE) {
    TrailCache& cache = trail_cache(ctx);
    TrailKeywords& k = cache.keywords;
    if (is_trail_data_line(LINE)) {
        ++ctx.tally.data_lines;
        TrailWatch watch;
        if (Progress* p = ctx.progress; p != nullptr && p->active()) {
            watch.trails_begin = [p](int trails, int per_trail) { p->trails_begin(trails, per_trail); };
            watch.meteoroid_done = [p] { p->meteoroid_done(); };
        }
        const TrailLines lines = trail_line(LINE, k, static_cast<int>(ctx.trail_jobs), watch);
        if (lines.fewer_threads && !cache.fewer_threads_told) {
            cache.fewer_threads_told = true;
            say_error(ctx.console, tr(Msg::trail_fewer_threads, {std::to_string(ctx.trail_jobs)}));
        }
        if (!lines.problem.empty()) {
            report_data_line_problem(ctx, lines.problem);
            return;
        }
        copy_line(ctx, LINE);
        ctx.record(trail_header());
        for (const std::string& r : lines.results) ctx.result(r);
        return;
    }
    if (const auto taken = trail_keyword_line(LINE, k); taken && !taken->empty()) report_keyword_problem(ctx, *taken);
    copy_line(ctx, LINE);
}

}  // namespace kat
