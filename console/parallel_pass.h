// parallel_pass: the data lines of a file pass computed on several cores.
//
// Every data line of a table (a meteor, an orbit) is independent of the others
// once the pass's state at that line (mode, DEBUG level, beginning point, kind
// and equinox of the values, MODEL=, DATE=, ORBIT=FIX, header written) is
// known, and that state is cheap to follow in order. The pass (FilePass in kat.cpp) reads
// the lines in order; ParallelLines collects the data lines that need nothing
// of the console into blocks, has a pool of worker threads run the mode's own
// line handler on them (each worker with its own pass context and caches), and
// replays what each line wrote (output records, console text, messages) in the
// order of the lines. The calling thread is one of the jobs: it computes queued
// lines whenever it would wait for them. Every other line (keywords, headers,
// copied lines, a debug trace) is handled on the calling thread as it is read,
// following the pass state, with what it writes recorded in its place among
// the data lines; only a line that needs the console (a question) or stops the
// pass (an error) waits until everything before it has been written and is
// handled by the pass itself. So the output and the console are those of the
// sequential pass, byte for byte, including a pass stopped by an error at
// some line.
//
// Memory: at most kBlocksPerJob x jobs blocks are in flight, each holding
// block_lines input lines of 78 bytes and what they write (about 250 bytes a
// line for three inverse result lines): with 2 jobs and 4096-line blocks that
// is 4 x 4096 x ~330 bytes, under 6 MB, whatever the size of the file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "kat.h"

namespace kat {

class ParallelLines {
public:
    // Blocks in flight per worker: one being computed, one being filled or
    // written while it is.
    static constexpr std::size_t kBlocksPerJob = 2;

    /* Given:     ctx      the pass: its state is read for each line offered,
                           its output file, console and tally get the replay
                  options  jobs (2 or more worker threads) and block_lines */
    ParallelLines(PassContext& ctx, const PassOptions& options);
    // Waits for the workers to finish what they hold (nothing is written).
    ~ParallelLines();
    ParallelLines(const ParallelLines&) = delete;
    ParallelLines& operator=(const ParallelLines&) = delete;

    /* takes: true when the line just read (number ctx.line_no) is a data line
       whose handling needs only the pass's present state: no keyword, no
       dialogue question (forward: ENH= and the kind known), no header to
       write first (inverse, LB), no debug trace. */
    bool takes(const std::string& LINE) const;

    /* add: queues the line taken (numbered ctx.line_no). `long_line` tells that
       it was cut at column 78 (counted by the pass when it was read). May write
       blocks that are complete; rethrows like drain(). */
    void add(const std::string& LINE, bool long_line);

    /* add_in_order: for a line not taken: handles it at once in the pass's
       state (a keyword, a header, a copied or traced line), which it may
       change, and queues what it wrote in its place among the data lines.
       False, with nothing queued or changed, when the line needs the pass
       itself: a question on the console, an error that stops the pass; the
       caller then drains and handles it. May write blocks that are complete;
       rethrows like drain(). */
    bool add_in_order(const std::string& LINE, bool long_line);

    /* drain: waits for every queued line and writes what each produced, in
       order. A line whose handler threw (a field that is not a number) has what
       it wrote before the throw written, then the exception is rethrown with
       ctx.line_no and ctx.tally.lines set back to that line, as the sequential
       pass stops there; the lines after it are dropped. `current_long`: the
       line just read (not taken, handled by the pass after the drain) was cut
       at column 78. */
    void drain(bool current_long = false);

    // After drain() or add() threw: the number of lines cut at column 78 among
    // those read after the line that stopped the pass (0 otherwise).
    std::uint64_t long_lines_dropped() const;

    /* For a progress display: `look` is called on the calling thread after
       each line it computes and about every tenth of a second while it
       waits for the workers (never from a worker thread, so it may write
       to the console); lines_pending() is the number of lines taken (add)
       and not yet computed. */
    void on_calling_thread(std::function<void()> look);
    std::uint64_t lines_pending() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace kat
