#include "parallel_pass.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <exception>
#include <mutex>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <vector>

#include "columns.h"
#include "files.h"
#include "orbit_table.h"
#include "catalogue.h"
#include "kat/sun.hpp"

namespace kat {

namespace {

// What a handler wrote, in order: an output record, console text, a message.
enum class EventKind : std::uint8_t { Record, Write, WriteNative, Error };

struct Event {
    EventKind kind;
    std::uint32_t results_before;  // a record: result lines its line had written before it
    std::size_t line;              // index of the line in its block
    std::size_t begin, end;        // the text in the recorder's arena
};

// Bytes appended one piece after another, kept (not freed) from one chunk to
// the next: a copy per piece, no fill, growth only while the chunks grow.
class Arena {
public:
    std::size_t size() const { return used_; }
    std::string_view view() const { return {bytes_.data(), used_}; }
    void append(std::string_view a, std::string_view b = {}) {
        const std::size_t n = a.size() + b.size();
        if (used_ + n > bytes_.size()) bytes_.resize(std::max(2 * bytes_.size(), used_ + n));
        if (!a.empty()) std::memcpy(bytes_.data() + used_, a.data(), a.size());
        if (!b.empty()) std::memcpy(bytes_.data() + used_ + a.size(), b.data(), b.size());
        used_ += n;
    }
    void truncate(std::size_t n) { used_ = std::min(used_, n); }

private:
    std::vector<char> bytes_;
    std::size_t used_ = 0;
};

// Everything the lines of one chunk wrote: one arena of text, the events.
// An output record is followed in the arena by its CR LF (not part of its
// event's text), so a run of records is the bytes the output file gets.
struct Recorder {
    Arena arena;
    std::vector<Event> events;
    std::size_t line = 0;  // index of the line being handled
    void add(EventKind kind, std::string_view text, std::uint64_t results_before = 0) {
        const std::size_t b = arena.size();
        arena.append(text, kind == EventKind::Record ? std::string_view("\r\n", 2) : std::string_view());
        events.push_back({kind, static_cast<std::uint32_t>(results_before), line, b, b + text.size()});
    }
    void clear() {
        arena.truncate(0);
        events.clear();
    }
    // Drops what was recorded after the sizes `n_events` and `n_bytes`.
    void truncate(std::size_t n_events, std::size_t n_bytes) {
        events.resize(n_events);
        arena.truncate(n_bytes);
    }
};

// Thrown by a recording console when a line needs the pass's own console
// (a question, a typed text to convert): the line is then handled by the pass
// itself, after everything before it has been written.
struct NeedsThePass {};

// The console of a worker: text is recorded for the replay. The lines a
// worker takes never ask anything (takes() keeps the dialogue in order); a
// line handled in order (add_in_order) that would ask is handed back.
class RecordingConsole final : public Console {
public:
    RecordingConsole(Console& real, const std::string& typed_name)
        : typed_name_(typed_name), shown_name_(real.typed_to_sjis(typed_name)) {}
    Recorder* rec = nullptr;
    void write(std::string_view sjis) override { rec->add(EventKind::Write, sjis); }
    void write_native(std::string_view bytes) override { rec->add(EventKind::WriteNative, bytes); }
    void error(std::string_view sjis) override { rec->add(EventKind::Error, sjis); }
    bool read_line(std::string&) override { throw NeedsThePass{}; }
    bool is_terminal() const override { throw NeedsThePass{}; }
    // The input file's name, the only typed text a data line's message shows,
    // converted once by the pass's console.
    std::string typed_to_sjis(std::string_view typed) override {
        if (typed == typed_name_) return shown_name_;
        throw NeedsThePass{};
    }

private:
    std::string typed_name_, shown_name_;
};

// The output file of a worker: records are recorded for the replay, each
// with the count of result lines its line had written before it (a result
// is counted once its record is written), so that a write failing at a
// record counts what the sequential pass would have.
class RecordingWriter final : public LineWriter {
public:
    Recorder* rec = nullptr;
    const PassTally* tally = nullptr;  // the handler's counts, reset for each line
    void record(std::string_view text) override { rec->add(EventKind::Record, text, tally->results); }
    void close() override {}
};

// A contiguous run of a block's lines, computed by one worker. Each on cache
// lines of its own: two workers recording into neighbouring chunks would
// otherwise write the same line at every record.
struct alignas(64) Chunk {
    std::size_t begin = 0, end = 0;  // line indices in the block
    Recorder rec;
    std::exception_ptr error;  // what the line `error_line` threw
    std::size_t error_line = 0;
};

// Consecutive lines of the file: data lines for the workers, each with the
// pass state in force at it, and between them lines the pass handled in order
// as it read them (keywords, headers, copied and traced lines), whose text is
// already recorded.
struct Block {
    std::string text;                // count lines of kLineWidth bytes
    std::vector<std::uint8_t> long_line, data, result;
    std::vector<std::uint8_t> bad_keyword;  // 1: a keyword line whose value was refused (MODEL=)
    std::vector<std::uint8_t> in_order;  // 1: handled by the pass, recorded in `ordered`
    std::vector<std::uint32_t> state_of; // index in `states` of the state at each line
    std::vector<PassState> states;
    Recorder ordered;                // what the lines handled in order wrote
    std::size_t count = 0;
    std::uint64_t first_line_no = 0;
    std::vector<Chunk> chunks;
    std::atomic<std::size_t> pending{0};  // chunks not yet computed
    std::string_view line(std::size_t i) const { return std::string_view(text).substr(i * kLineWidth, kLineWidth); }
};

// One worker thread's own pass: the recorders stand for the console and the
// output file, the context keeps the mode's caches (the inverse pass's
// solar-longitude search, which no two threads may share).
struct Worker {
    Worker(Console& real, const std::string& name, std::shared_ptr<SharedSunTables> sun_tables)
        : console(real, name), ctx(console) {
        ctx.input_name = name;
        ctx.out = &writer;
        writer.tally = &ctx.tally;
        ctx.sun_tables = std::move(sun_tables);
    }
    RecordingConsole console;
    RecordingWriter writer;
    PassContext ctx;
    std::string lb_result, LINE;
    // Data lines computed (written by this worker only, read by the pass's
    // thread for its progress line), on a cache line of its own.
    alignas(64) std::atomic<std::uint64_t> computed{0};
    // The calling thread's worker: the pass's look at each line (or none).
    const std::function<void()>* look = nullptr;

    /* run: the data lines of one chunk through the mode's handler, as FilePass
       handle() would after its keyword tests (which takes() has ruled out),
       each in the pass state at its line; lines handled in order are skipped.
       The per-line counts of data lines and results go to the block; a throw
       is kept with its line, and the chunk ends there. */
    void run(Block& b, Chunk& c) {
        c.rec.clear();
        console.rec = &c.rec;
        writer.rec = &c.rec;
        std::uint32_t state = UINT32_MAX;
        for (std::size_t i = c.begin; i < c.end; ++i) {
            if (b.in_order[i]) continue;
            if (b.state_of[i] != state) ctx.st = b.states[state = b.state_of[i]];
            c.rec.line = i;
            ctx.line_no = b.first_line_no + i;
            ctx.tally = PassTally{};
            // A copy of fixed length (the variable-length assign compiled to a
            // string move that cost more than an LB line's own work).
            LINE.resize(kLineWidth);
            std::memcpy(LINE.data(), b.line(i).data(), kLineWidth);
            try {
                if (ctx.st.inverse) inverse_line(ctx, LINE);
                else if (ctx.st.lb) lb_line(ctx, LINE, lb_result);
                else forward_line(ctx, LINE);
            } catch (...) {
                c.error = std::current_exception();
                c.error_line = i;
            }
            computed.store(computed.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
            if (look != nullptr) (*look)();
            b.data[i] = static_cast<std::uint8_t>(ctx.tally.data_lines);
            b.result[i] = static_cast<std::uint8_t>(ctx.tally.results);
            b.bad_keyword[i] = static_cast<std::uint8_t>(ctx.tally.bad_keywords);
            if (c.error) return;
        }
    }
};

}  // namespace

struct ParallelLines::Impl {
    Impl(PassContext& c, const PassOptions& o)
        : ctx(c), jobs(std::max(1u, o.jobs)), block_lines(std::max<std::size_t>(1, o.block_lines)) {
        blocks.resize(kBlocksPerJob * jobs);
        for (auto& b : blocks) {
            b = std::make_unique<Block>();
            free_blocks.push_back(b.get());
        }
        // The calling thread is one of the jobs: it computes chunks whenever
        // it would otherwise wait for a block (workers[0] is its own).
        // One set of the Sun's longitudes for all the threads (the pass's own
        // searches included): each is computed once, not once per thread.
        if (!ctx.sun_tables) ctx.sun_tables = make_shared_sun_tables();
        for (unsigned j = 0; j < jobs; ++j)
            workers.push_back(std::make_unique<Worker>(ctx.console, ctx.input_name, ctx.sun_tables));
        start_threads();
    }

    /* start_threads: the worker threads, with the signals blocked in them
       (start_worker_thread). Where the system creates fewer than asked (a
       limit on processes or threads, as a container's), the pass goes on
       with those it got (the calling thread computes what no worker takes)
       and says so once. */
    void start_threads() {
        const unsigned asked = jobs;
        for (unsigned j = 1; j < asked; ++j) {
            try {
                threads.push_back(start_worker_thread([this, j] { work(*workers[j]); }));
            } catch (const std::system_error& e) {
                jobs = j;
                report_fewer_threads(asked, e);
                return;
            }
        }
    }

    void report_fewer_threads(unsigned asked, const std::system_error& e) {
        say_error(ctx.console, tr(Msg::fewer_threads, {e.code().message(), std::to_string(asked), std::to_string(jobs)}));
    }

    ~Impl() {
        wait_all();
        {
            std::lock_guard lock(queue_mutex);
            stopping = true;
        }
        queue_cv.notify_all();
        threads.clear();  // joins
    }

    // The worker loop: takes chunks from the queue until stopped. (A plain
    // condition variable and flag: the stop-token wait of some C++ libraries,
    // MinGW's among them, can miss its wake-up.)
    void work(Worker& w) {
        for (;;) {
            std::pair<Block*, Chunk*> task;
            {
                std::unique_lock lock(queue_mutex);
                queue_cv.wait(lock, [&] { return stopping || !queue.empty(); });
                if (queue.empty()) return;
                task = queue.front();
                queue.pop_front();
            }
            compute(w, task);
        }
    }

    // One chunk by worker w; the last chunk of its block tells the waiters.
    void compute(Worker& w, std::pair<Block*, Chunk*> task) {
        w.run(*task.first, *task.second);
        if (task.first->pending.fetch_sub(1, std::memory_order_acq_rel) == 1) {
            std::lock_guard lock(done_mutex);
            done_cv.notify_all();
        }
    }

    // Hands the block being filled to the workers, in about two chunks per
    // worker (a worker slowed by another job of the machine then holds back
    // less of the block).
    void submit() {
        Block* b = filling;
        if (b == nullptr) return;
        filling = nullptr;
        const std::size_t n = std::min<std::size_t>(b->count, 2 * jobs);
        b->chunks.resize(n);
        for (std::size_t k = 0; k < n; ++k) {
            Chunk& c = b->chunks[k];
            c.begin = b->count * k / n;
            c.end = b->count * (k + 1) / n;
            c.error = nullptr;
        }
        b->pending.store(n, std::memory_order_relaxed);
        in_flight.push_back(b);
        {
            std::lock_guard lock(queue_mutex);
            for (auto& c : b->chunks) queue.emplace_back(b, &c);
        }
        queue_cv.notify_all();
    }

    // Waits for block b, computing chunks still queued meanwhile (on a busy
    // machine a worker thread may not run for a while).
    void wait(Block& b) {
        while (b.pending.load(std::memory_order_acquire) != 0) {
            std::pair<Block*, Chunk*> task{nullptr, nullptr};
            {
                std::lock_guard lock(queue_mutex);
                if (!queue.empty()) {
                    task = queue.front();
                    queue.pop_front();
                }
            }
            if (task.first != nullptr) {
                compute(*workers[0], task);
                continue;
            }
            std::unique_lock lock(done_mutex);
            const auto finished = [&] { return b.pending.load(std::memory_order_acquire) == 0; };
            if (!look) {
                done_cv.wait(lock, finished);
            } else if (!done_cv.wait_for(lock, std::chrono::milliseconds(100), finished)) {
                lock.unlock();
                look();
            }
        }
    }

    // Waits for every block handed out (before anything it refers to goes).
    void wait_all() {
        for (Block* b : in_flight) wait(*b);
    }

    // Replays the events of line i from recorder r, from event e on.
    void replay(const Recorder& r, std::size_t& e, std::size_t i) {
        for (; e < r.events.size() && r.events[e].line == i; ++e) {
            const Event& ev = r.events[e];
            const std::string_view text = r.arena.view().substr(ev.begin, ev.end - ev.begin);
            switch (ev.kind) {
                case EventKind::Record: ctx.out->record(text); break;
                case EventKind::Write: ctx.console.write(text); break;
                case EventKind::WriteNative: ctx.console.write_native(text); break;
                case EventKind::Error: ctx.console.error(text); break;
            }
        }
    }

    /* RecordRun: output records of consecutive lines of a chunk, given to the
       output file as one piece. The run grows while the file would take every
       record of it without writing to its file (room_before_write()): then
       none of them can fail, and the one that would write (and may fail)
       goes through record() on its own line, as in the sequential pass. */
    struct RecordRun {
        LineWriter& out;
        const Arena& arena;
        std::size_t begin = 0, end = 0;  // bytes of the arena not yet given
        std::size_t room = out.room_before_write();
        // Takes the records of the events [e, e2) (every one a record) when
        // they fit; false when they do not.
        bool take(const std::vector<Event>& events, std::size_t e, std::size_t e2) {
            if (e == e2) return true;
            const std::size_t b = events[e].begin, n = events[e2 - 1].end + 2 - b;
            if (begin == end) begin = end = b;
            if (end != b || end - begin + n >= room) return false;
            end += n;
            return true;
        }
        void give() {
            if (end != begin) out.append_records(arena.view().substr(begin, end - begin));
            begin = end = 0;
        }
        // After records went through record(): the room left.
        void renew() { room = out.room_before_write(); }
    };

    // Writes the oldest block in flight, line by line as the pass would.
    void write_oldest() {
        Block* b = in_flight.front();
        wait(*b);
        std::size_t ordered_e = 0;
        for (Chunk& c : b->chunks) {
            std::size_t e = 0;
            const std::size_t last = c.error ? c.error_line + 1 : c.end;
            RecordRun run{*ctx.out, c.rec.arena};
            for (std::size_t i = c.begin; i < last; ++i) {
                PassTally& t = ctx.tally;
                const Recorder* replaying = &c.rec;
                try {
                    // A data line that wrote records only joins the run.
                    std::size_t e2 = e;
                    bool records_only = !b->in_order[i];
                    for (; e2 < c.rec.events.size() && c.rec.events[e2].line == i; ++e2)
                        records_only &= c.rec.events[e2].kind == EventKind::Record;
                    if (records_only && run.take(c.rec.events, e, e2)) {
                        e = e2;
                    } else {
                        run.give();
                        replay(c.rec, e, i);
                        replaying = &b->ordered;
                        replay(b->ordered, ordered_e, i);
                        run.renew();
                    }
                } catch (...) {
                    // The output file failed at this line (a full disk), at
                    // the event where the replay stands.
                    const std::size_t k = replaying == &c.rec ? e : ordered_e;
                    count_bad_keyword(*b, i);
                    t.data_lines += b->data[i];
                    if (k < replaying->events.size()) t.results += replaying->events[k].results_before;
                    stop(*b, i, std::current_exception());
                }
                count_bad_keyword(*b, i);
                t.data_lines += b->data[i];
                t.results += b->result[i];
                if (c.error && i == c.error_line) {
                    run.give();
                    stop(*b, i, c.error);
                }
                // A data line that got no result line: as FilePass counts it.
                if (b->data[i] != 0 && b->result[i] == 0) {
                    if (t.unreduced++ == 0) t.first_unreduced = b->first_line_no + i;
                }
            }
            run.give();
        }
        in_flight.pop_front();
        free_blocks.push_back(b);
    }

    // A keyword line of block b whose value was refused, counted as the pass
    // counts it (report_keyword_problem): its message was written before its
    // record, so it counts even when the write of the record fails.
    void count_bad_keyword(const Block& b, std::size_t i) {
        PassTally& t = ctx.tally;
        if (b.bad_keyword[i] != 0 && t.bad_keywords++ == 0) t.first_bad_keyword = b.first_line_no + i;
    }

    // The line at index i of block b threw: the pass stops there as the
    // sequential pass does (its line number and count of lines read), the
    // long lines read beyond it are uncounted, then the exception goes on.
    [[noreturn]] void stop(Block& b, std::size_t i, std::exception_ptr e) {
        wait_all();
        const std::uint64_t n = b.first_line_no + i;
        ctx.line_no = n;
        ctx.tally.lines = n;
        auto count_long = [&](const Block& x, std::size_t from) {
            for (std::size_t k = from; k < x.count; ++k) dropped_long += x.long_line[k];
        };
        dropped_long += unplaced_long;
        count_long(b, i + 1);
        for (Block* x : in_flight)
            if (x != &b) count_long(*x, 0);
        if (filling) count_long(*filling, 0);
        // Nothing is left for the destructor to wait for or write.
        for (Block* x : in_flight) free_blocks.push_back(x);
        in_flight.clear();
        if (filling) free_blocks.push_back(filling);
        filling = nullptr;
        std::rethrow_exception(e);
    }

    // The block being filled, a new one when there is none: blocks finished
    // meanwhile are written first; with every block in flight, the oldest is
    // waited for.
    Block& filling_block() {
        if (filling != nullptr) return *filling;
        while (!in_flight.empty() &&
               (free_blocks.empty() || in_flight.front()->pending.load(std::memory_order_acquire) == 0))
            write_oldest();
        filling = free_blocks.back();
        free_blocks.pop_back();
        Block& b = *filling;
        b.count = 0;
        b.first_line_no = ctx.line_no;
        b.states.assign(1, ctx.st);
        b.ordered.clear();
        b.text.resize(block_lines * kLineWidth);
        for (auto* v : {&b.long_line, &b.data, &b.result, &b.bad_keyword, &b.in_order}) v->resize(block_lines);
        b.state_of.resize(block_lines);
        return b;
    }

    // Places the line just read in the block being filled; a full block goes
    // to the workers.
    void place(const std::string& LINE, bool long_line, bool in_order) {
        Block& b = *filling;
        std::copy_n(LINE.data(), kLineWidth, b.text.data() + b.count * kLineWidth);
        b.long_line[b.count] = long_line ? 1 : 0;
        b.in_order[b.count] = in_order ? 1 : 0;
        b.state_of[b.count] = static_cast<std::uint32_t>(b.states.size() - 1);
        ++b.count;
        unplaced_long = 0;
        if (b.count == block_lines) submit();
    }

    void add(const std::string& LINE, bool long_line) {
        ++taken;
        unplaced_long = long_line ? 1 : 0;
        filling_block();
        place(LINE, long_line, false);
    }

    /* add_in_order: handles the line now, on this thread, in the pass state
       (which it may change), recording what it writes in the block in its
       place; false, with nothing recorded or changed, when the line needs the
       pass itself (a question, an error that stops the pass). */
    bool add_in_order(const std::string& LINE, bool long_line) {
        unplaced_long = long_line ? 1 : 0;
        Block& b = filling_block();
        Worker& w = *workers[0];
        Recorder& r = b.ordered;
        const std::size_t n_events = r.events.size(), n_bytes = r.arena.size();
        r.line = b.count;
        w.console.rec = &r;
        w.writer.rec = &r;
        w.ctx.st = ctx.st;
        w.ctx.line_no = ctx.line_no;
        w.ctx.tally = PassTally{};
        w.LINE = LINE;  // a handler may relabel its line (a header)
        try {
            echo_debug_lines(w.ctx, w.LINE);
            mode_line(w.ctx, w.LINE, w.lb_result);
        } catch (...) {
            r.truncate(n_events, n_bytes);
            return false;
        }
        if (w.ctx.tally.data_lines > 1 || w.ctx.tally.results > UINT8_MAX || w.ctx.tally.bad_keywords > 1) {
            r.truncate(n_events, n_bytes);
            return false;
        }
        b.data[b.count] = static_cast<std::uint8_t>(w.ctx.tally.data_lines);
        b.result[b.count] = static_cast<std::uint8_t>(w.ctx.tally.results);
        b.bad_keyword[b.count] = static_cast<std::uint8_t>(w.ctx.tally.bad_keywords);
        if (!(w.ctx.st == ctx.st)) {
            ctx.st = w.ctx.st;
            b.states.push_back(ctx.st);
        }
        place(LINE, long_line, true);
        return true;
    }

    void drain(bool current_long) {
        unplaced_long = current_long ? 1 : 0;
        submit();
        while (!in_flight.empty()) write_oldest();
        unplaced_long = 0;
    }

    PassContext& ctx;
    unsigned jobs;  // the threads computing: the calling thread and the workers
    const std::size_t block_lines;
    std::vector<std::unique_ptr<Block>> blocks;
    std::vector<Block*> free_blocks;
    std::deque<Block*> in_flight;  // handed to the workers, oldest first
    Block* filling = nullptr;
    std::uint64_t dropped_long = 0;
    std::uint64_t unplaced_long = 0;  // 1 while a line read and cut at column 78 is in no block
    std::uint64_t taken = 0;          // lines given to the workers (add)
    std::function<void()> look;       // the pass's progress look (on_calling_thread)

    std::vector<std::unique_ptr<Worker>> workers;
    std::mutex queue_mutex;
    std::condition_variable queue_cv;
    bool stopping = false;  // under queue_mutex: the workers end
    std::deque<std::pair<Block*, Chunk*>> queue;
    std::mutex done_mutex;
    std::condition_variable done_cv;
    std::vector<std::jthread> threads;  // last: joined before the rest goes
};

ParallelLines::ParallelLines(PassContext& ctx, const PassOptions& options)
    : impl_(std::make_unique<Impl>(ctx, options)) {}

ParallelLines::~ParallelLines() = default;

bool ParallelLines::takes(const std::string& LINE) const {
    const PassState& st = impl_->ctx.st;
    if (impl_->ctx.line_no <= 1 || st.DEBUG != 0) return false;
    // A line beginning with D, T, t, L or l may be a keyword of the pass.
    const char c0 = LINE[0];
    if (c0 == 'D' || c0 == 'T' || c0 == 't' || c0 == 'L' || c0 == 'l') return false;
    if (st.inverse) return st.header_written != 0 && is_inverse_data_line(LINE);
    if (st.lb) return st.header_written != 0 && is_lb_data_line(LINE);
    if (st.site_known == 0 || st.values_kind == 0 || !is_forward_data_line(LINE)) return false;
    // A data line that is also a keyword line of the forward pass sets state.
    const std::string_view kind = field_text(LINE, forward_columns::KIND_MARK);
    return !columns_hold(LINE, 1, "ENH=") && !columns_hold(LINE, 1, "MODEL=") && kind != "Ap" && kind != "Co";
}

void ParallelLines::add(const std::string& LINE, bool long_line) { impl_->add(LINE, long_line); }

bool ParallelLines::add_in_order(const std::string& LINE, bool long_line) {
    return impl_->add_in_order(LINE, long_line);
}

void ParallelLines::drain(bool current_long) { impl_->drain(current_long); }

std::uint64_t ParallelLines::long_lines_dropped() const { return impl_->dropped_long; }

void ParallelLines::on_calling_thread(std::function<void()> look) {
    impl_->look = std::move(look);
    impl_->workers[0]->look = impl_->look ? &impl_->look : nullptr;
}

std::uint64_t ParallelLines::lines_pending() const {
    std::uint64_t computed = 0;
    for (const auto& w : impl_->workers) computed += w->computed.load(std::memory_order_relaxed);
    return impl_->taken - std::min(computed, impl_->taken);
}

}  // namespace kat
