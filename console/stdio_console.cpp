// The operating system's console behind the console interface: the parts
// every platform shares. The platform's own side is in console_posix.cpp or
// console_windows.cpp (see stdio_console.h).
#include <cctype>
#include <cerrno>
#include <cstring>

#include "console.h"
#include "sjis.h"
#include "stdio_console.h"

namespace kat::system {

StdioConsole::~StdioConsole() { std::fflush(out_.f); }

void StdioConsole::write(std::string_view sjis) {
    clear_progress();
    if (out_.utf8) {
        put(out_, sjis::to_utf8(sjis));
    } else {
        put(out_, sjis);
    }
}

// Typed bytes go out as they came, converted when standard output takes the
// other encoding (answers typed at a terminal, the dialogue piped on).
void StdioConsole::write_native(std::string_view bytes) {
    clear_progress();
    if (utf8_ == out_.utf8) {
        put(out_, bytes);
    } else {
        put(out_, utf8_ ? sjis::utf8_to_sjis_lenient(bytes) : sjis::to_utf8(bytes));
    }
}

void StdioConsole::error(std::string_view text) {
    clear_progress();
    flush(out_);
    put_error(text);
}

void StdioConsole::put_error(std::string_view sjis) {
    put(err_, err_.utf8 ? sjis::to_utf8(sjis) : std::string(sjis));
    flush(err_);
}

bool StdioConsole::read_line(std::string& line) {
    flush(out_);
    return read_answer([] { return std::getchar(); }, line);
}

std::string StdioConsole::typed_to_sjis(std::string_view typed) {
    return utf8_ ? sjis::utf8_to_sjis_lenient(typed) : std::string(typed);
}

bool StdioConsole::failed() {
    flush(out_);
    flush(err_);
    return out_.err != 0 || err_.err != 0;
}

std::string StdioConsole::failure() const {
    if (out_.err != 0) return std::string("standard output: ") + std::strerror(out_.err);
    if (err_.err != 0) return std::string("standard error: ") + std::strerror(err_.err);
    return {};
}

void StdioConsole::flush_output() { flush(out_); }

/* progress: the line is drawn from its first column (CR), blanks over what
   remains of a longer line before it; flushed
   at once, as the error stream of a terminal is. */
void StdioConsole::progress(std::string_view sjis) {
    if (!errors_at_terminal()) return;
    flush(out_);
    std::string line = "\r";
    line += sjis;
    if (sjis.size() < progress_columns_) {
        const std::size_t pad = progress_columns_ - sjis.size();
        line.append(pad, ' ');
    }
    if (sjis.empty()) line += '\r';
    put_error(line);
    progress_columns_ = sjis.size();
}

void StdioConsole::clear_progress() {
    if (progress_columns_ != 0) progress({});
}

void StdioConsole::put(Stream& s, std::string_view bytes) {
    if (s.err != 0 || bytes.empty()) return;
    if (std::fwrite(bytes.data(), 1, bytes.size(), s.f) != bytes.size()) s.err = errno ? errno : EIO;
}

void StdioConsole::flush(Stream& s) {
    if (s.err == 0 && std::fflush(s.f) != 0) s.err = errno ? errno : EIO;
}

bool read_answer(const std::function<int()>& next_byte, std::string& line) {
    line.clear();
    int c;
    bool any = false, too_long = false;
    while ((c = next_byte()) != EOF) {
        any = true;
        if (c == '\n') break;
        if (line.size() <= kMaxAnswerBytes)
            line += static_cast<char>(c);
        else
            too_long = true;
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (too_long || line.size() > kMaxAnswerBytes) {
        line.clear();
        throw AnswerTooLong();
    }
    return any;
}

bool stream_is_utf8(ConsoleEncoding requested, const char* ctype, bool terminal) {
    if (requested != ConsoleEncoding::Auto) return requested == ConsoleEncoding::Utf8;
    std::string t = ctype ? ctype : "";
    for (char& c : t) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (t.find("utf-8") != std::string::npos || t.find("utf8") != std::string::npos) return true;
    const bool c_locale = t.empty() || t == "c" || t == "posix" || t.starts_with("c.") || t.starts_with("c@");
    return c_locale && terminal;
}

}  // namespace kat::system
