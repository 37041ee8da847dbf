// record_sink: where the records of one data line go, in order, as they are
// written (the file pass writes each straight out; a test or the
// value-returning forms collect them).
#pragma once

#include <string_view>

#include "value_checks.h"

namespace kat {

class RecordSink {
public:
    virtual ~RecordSink() = default;
    virtual void record(std::string_view text) = 0;
    // A result line (a radiant computed); a message line goes to record().
    virtual void result(std::string_view text) { record(text); }
    // The line has a value outside its range: it gets no records at all.
    virtual void rejected(const OutOfRange& why) = 0;
};

}  // namespace kat
