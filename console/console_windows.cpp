// The Windows side of the console: the console's code page, typed answers
// read in UTF-16 from a console window, the closed standard handles, and the
// UTF-16 command line. Compiled on Windows only.
//
// File names reach the files as the Windows files take them (see the top of
// io/files_windows.cpp): in UTF-8, whatever the console's code page, with
// "\" written "/". A typed name is converted here from the console's input,
// a name on the command line from its UTF-16.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "command_line.h"
#include "console.h"
#include "sjis.h"
#include "stdio_console.h"
#include "text_windows.h"

namespace kat {

namespace {

using win::utf8_of_wide;

// A file name as the program holds it: "\" written "/".
std::string with_slashes(std::string name) {
    for (char& c : name)
        if (c == '\\') c = '/';
    return name;
}

// True when the standard handle is a console (not a file, a pipe or NUL).
bool is_console(DWORD which) {
    DWORD mode = 0;
    HANDLE h = ::GetStdHandle(which);
    return h != nullptr && h != INVALID_HANDLE_VALUE && ::GetConsoleMode(h, &mode) != 0;
}

/* ConsoleInput: the lines typed at a console window, read in UTF-16
   (ReadConsoleW, right under every code page) and handed on as UTF-8 bytes.
   Ctrl-Z at the start of a line is the end of the input, as for the C
   library's text streams. */
class ConsoleInput {
public:
    // The next byte, or EOF.
    int next() {
        while (pos_ == pending_.size()) {
            if (ended_ || !refill()) {
                ended_ = true;
                return EOF;
            }
        }
        return static_cast<unsigned char>(pending_[pos_++]);
    }

private:
    bool refill() {
        wchar_t buf[512];
        DWORD got = 0;
        if (!::ReadConsoleW(::GetStdHandle(STD_INPUT_HANDLE), buf, 512, &got, nullptr) || got == 0) return false;
        std::wstring w = high_surrogate_ + std::wstring(buf, got);
        high_surrogate_.clear();
        if (w.back() >= 0xD800 && w.back() <= 0xDBFF) {  // its pair comes with the next read
            high_surrogate_ = w.back();
            w.pop_back();
        }
        if (at_line_start_ && !w.empty() && w[0] == 0x1A) return false;
        if (!w.empty()) at_line_start_ = w.back() == L'\n';
        pending_ = utf8_of_wide(w);
        pos_ = 0;
        return true;
    }

    std::string pending_;
    std::size_t pos_ = 0;
    std::wstring high_surrogate_;
    bool at_line_start_ = true;
    bool ended_ = false;
};

/* WideOutput: text for a console window, written in UTF-16 (WriteConsoleW):
   the window shows every character whatever its code page. */
class WideOutput {
public:
    explicit WideOutput(DWORD which) : handle_(::GetStdHandle(which)) {}
    // Writes UTF-8 text; false when the console took not all of it.
    void put(std::string_view utf8) {
        if (error_ != 0 || utf8.empty()) return;
        const std::wstring w = win::wide_of_utf8(utf8);
        DWORD done = 0;
        if (!::WriteConsoleW(handle_, w.data(), static_cast<DWORD>(w.size()), &done, nullptr) || done != w.size())
            error_ = ::GetLastError() ? ::GetLastError() : ERROR_WRITE_FAULT;
    }
    DWORD error() const { return error_; }

private:
    HANDLE handle_;
    DWORD error_ = 0;  // the first failed write's error; 0 while none failed
};

/* WindowsConsole: the shared console with typed text in UTF-8 (see the top of
   this file): read from a console window in UTF-16, or as bytes in the
   console's encoding from a pipe or file. Shown on a console window in
   UTF-16 when no encoding is forced (`wide`), otherwise in the console's
   encoding, as in a pipe or file. */
class WindowsConsole final : public system::StdioConsole {
public:
    WindowsConsole(bool utf8, bool wide, std::FILE* out, std::FILE* err)
        : StdioConsole(utf8, out, err),
          wide_out_(wide && is_console(STD_OUTPUT_HANDLE)),
          wide_err_(wide && is_console(STD_ERROR_HANDLE)) {}

    void write(std::string_view sjis) override {
        if (!wide_out_) return StdioConsole::write(sjis);
        clear_progress();
        flush_output();
        out_.put(sjis::to_utf8(sjis));
    }
    void put_error(std::string_view sjis) override {
        if (!wide_err_) return StdioConsole::put_error(sjis);
        err_.put(sjis::to_utf8(sjis));
    }
    bool failed() override { return StdioConsole::failed() || out_.error() != 0 || err_.error() != 0; }
    std::string failure() const override {
        if (out_.error() != 0) return "standard output: Windows error " + std::to_string(out_.error());
        if (err_.error() != 0) return "standard error: Windows error " + std::to_string(err_.error());
        return StdioConsole::failure();
    }

    bool read_line(std::string& line) override {
        flush_output();
        bool any;
        if (is_terminal()) {
            any = system::read_answer([this] { return input_.next(); }, line);
        } else {
            any = system::read_answer([] { return std::getchar(); }, line);
            if (!utf8()) line = sjis::to_utf8(line);
        }
        line = with_slashes(std::move(line));
        return any;
    }
    void write_native(std::string_view bytes) override {
        if (wide_out_) {
            clear_progress();
            flush_output();
            out_.put(bytes);  // typed text is UTF-8 here
            return;
        }
        StdioConsole::write_native(utf8() ? std::string(bytes) : sjis::utf8_to_sjis_lenient(bytes));
    }
    std::string typed_to_sjis(std::string_view typed) override { return sjis::utf8_to_sjis_lenient(typed); }
    bool is_terminal() const override { return is_console(STD_INPUT_HANDLE); }
    bool errors_at_terminal() const override { return is_console(STD_ERROR_HANDLE); }

private:
    ConsoleInput input_;
    bool wide_out_, wide_err_;
    WideOutput out_{STD_OUTPUT_HANDLE}, err_{STD_ERROR_HANDLE};
};

/* output_stream: standard output or error, or when the caller closed it (no
   handle: the C library then has no file for the stream, and every write to
   it fails) a stream on NUL, so that the run does not fail on text nobody
   asked for. A closed standard input needs nothing: it reads as an empty
   one. */
std::FILE* output_stream(DWORD which, std::FILE* stream) {
    HANDLE h = ::GetStdHandle(which);
    if (h != nullptr && h != INVALID_HANDLE_VALUE && _fileno(stream) >= 0) return stream;
    std::FILE* nul = std::fopen("NUL", "w");
    return nul ? nul : stream;
}

}  // namespace

/* make_system_console: Auto shows a console window its text in UTF-16
   whatever its code page; files and pipes get UTF-8 under code page 65001
   and Shift-JIS otherwise (code page 932, the Japanese Windows console's). A
   forced encoding is written as bytes everywhere. */
std::unique_ptr<Console> make_system_console(ConsoleEncoding encoding) {
    const bool utf8 =
        encoding == ConsoleEncoding::Utf8 || (encoding == ConsoleEncoding::Auto && ::GetConsoleOutputCP() == CP_UTF8);
    return std::make_unique<WindowsConsole>(utf8, encoding == ConsoleEncoding::Auto,
                                            output_stream(STD_OUTPUT_HANDLE, stdout),
                                            output_stream(STD_ERROR_HANDLE, stderr));
}

std::vector<std::string> command_line_arguments(int argc, wchar_t** argv) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) args.push_back(with_slashes(utf8_of_wide(argv[i])));
    return args;
}

}  // namespace kat
