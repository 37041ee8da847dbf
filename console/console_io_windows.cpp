// The Windows side of the console and files: the wide (UTF-16) file API, the
// temporary file moved over the output, Ctrl-C and the closing of the console
// window, the console's code page and the closed standard handles. Compiled
// on Windows only.
//
// File names: the program takes them in UTF-8 on Windows, whatever the
// console's code page (command_line_arguments converts the UTF-16 command
// line, the console converts typed names), and gives them to the system in
// UTF-16. So a folder name with characters of any script works, and no
// Shift-JIS trail byte 0x5C ("\" in "表" or "ソ") is ever taken for a
// separator. "\" and "/" both separate folders; typed and given names have
// their "\" written "/", the separator the output name rule looks for.
#define _CRT_RAND_S  // rand_s of the C library
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "command_line.h"
#include "console_io.h"
#include "console_system.h"
#include "sjis.h"

namespace kat {

namespace {

// ---- Text --------------------------------------------------------------------

std::wstring wide_of_utf8(std::string_view s) {
    if (s.empty()) return {};
    const int n = ::MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), nullptr, 0);
    std::wstring w(static_cast<std::size_t>(n > 0 ? n : 0), L'\0');
    if (n > 0) ::MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), w.data(), n);
    return w;
}

std::string utf8_of_wide(std::wstring_view w) {
    if (w.empty()) return {};
    const int n = ::WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), nullptr, 0, nullptr, nullptr);
    std::string s(static_cast<std::size_t>(n > 0 ? n : 0), '\0');
    if (n > 0) ::WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), s.data(), n, nullptr, nullptr);
    return s;
}

// A file name as the program holds it: "\" written "/".
std::string with_slashes(std::string name) {
    for (char& c : name)
        if (c == '\\') c = '/';
    return name;
}

/* system_reason: the system's explanation of a Win32 error code, in the
   language of the user's Windows, as Shift-JIS like every message (the
   trailing period and line end dropped). */
std::string system_reason(DWORD code) {
    wchar_t* buf = nullptr;
    const DWORD n = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code,
        0, reinterpret_cast<LPWSTR>(&buf), 0, nullptr);
    std::wstring w = n > 0 && buf ? std::wstring(buf, n) : std::wstring();
    if (buf) ::LocalFree(buf);
    while (!w.empty() && (w.back() == L'\r' || w.back() == L'\n' || w.back() == L' ' || w.back() == L'.' ||
                          w.back() == L'\x3002'))
        w.pop_back();
    if (w.empty()) return "Windows error " + std::to_string(code);
    return sjis::utf8_to_sjis_lenient(utf8_of_wide(w));
}

// The C library's text for a directory where a file is wanted, as on POSIX
// systems ("Is a directory").
std::string directory_reason() { return std::strerror(EISDIR); }

// ---- Reading -------------------------------------------------------------------

class WindowsInputFile final : public system::InputFile {
public:
    WindowsInputFile(std::string name, HANDLE h) : name_(std::move(name)), h_(h) {}
    ~WindowsInputFile() override { ::CloseHandle(h_); }

    std::size_t read(char* buf, std::size_t n) override {
        DWORD got = 0;
        const DWORD want = static_cast<DWORD>(n < (1u << 30) ? n : (1u << 30));
        if (!::ReadFile(h_, buf, want, &got, nullptr)) {
            const DWORD e = ::GetLastError();
            if (e == ERROR_BROKEN_PIPE || e == ERROR_HANDLE_EOF) return 0;
            throw IoError(name_, system_reason(e));
        }
        return got;
    }

private:
    std::string name_;
    HANDLE h_;
};

// ---- Output files made under a temporary name ------------------------------------
//
// A result is written to a new file beside its final name and moved over that
// name when it is complete (MoveFileExW, replacing an older file in one step).
// The name itself is never opened for writing, and an interrupted run leaves
// the previous result as it was.

/* The temporary files of the writers alive, for the console control handler
   (Ctrl-C, Ctrl-Break, the console window closed, log-off, shut-down), which
   Windows runs on a thread of its own: a fixed table under a lock. The
   handler keeps the lock once it has deleted the files, so no file is moved
   to its output name after that. */
constexpr int kLiveSlots = 8;
SRWLOCK g_live_lock = SRWLOCK_INIT;
std::wstring g_live[kLiveSlots];
bool g_live_used[kLiveSlots] = {};

// The exit status of a process ended by Ctrl-C (STATUS_CONTROL_C_EXIT).
constexpr UINT kStatusControlCExit = 0xC000013A;

class LiveLock {
public:
    LiveLock() { ::AcquireSRWLockExclusive(&g_live_lock); }
    ~LiveLock() { ::ReleaseSRWLockExclusive(&g_live_lock); }
    LiveLock(const LiveLock&) = delete;
    LiveLock& operator=(const LiveLock&) = delete;
};

// Enters a temporary file into the table (lock held); -1 when it is full.
int register_temp(const std::wstring& path) {
    for (int k = 0; k < kLiveSlots; ++k) {
        if (g_live_used[k]) continue;
        g_live[k] = path;
        g_live_used[k] = true;
        return k;
    }
    return -1;
}

void unregister_temp(int slot) {
    if (slot >= 0) g_live_used[slot] = false;
}

/* remove_temps_and_end: the console control handler: deletes the temporary
   files of the live writers (opened with FILE_SHARE_DELETE, so the deletion
   takes effect when the ending process closes them), then ends the process
   at once with the status of a run interrupted by Ctrl-C (0xC000013A), as
   the system's own handler would, but without running the exit code of the
   C library on this thread while the main thread may hold its locks. */
BOOL WINAPI remove_temps_and_end(DWORD) {
    ::AcquireSRWLockExclusive(&g_live_lock);  // kept: nothing is moved after this
    for (int k = 0; k < kLiveSlots; ++k)
        if (g_live_used[k]) ::DeleteFileW(g_live[k].c_str());
    ::TerminateProcess(::GetCurrentProcess(), kStatusControlCExit);
    return TRUE;
}

void install_control_handler() {
    static bool done = false;
    if (done) return;
    done = true;
    ::SetConsoleCtrlHandler(remove_temps_and_end, TRUE);
}

/* WindowsTemporaryFile: the temporary file of an output, moved to the output
   name at commit().
   Given:     wname  the output name (UTF-16)
              wtemp  the temporary file, created by SystemFiles::create
              h      its handle, open for writing
              slot   its entry in the table of live temporary files (-1: none) */
class WindowsTemporaryFile final : public system::TemporaryFile {
public:
    WindowsTemporaryFile(std::wstring wname, std::wstring wtemp, HANDLE h, int slot)
        : wname_(std::move(wname)), wtemp_(std::move(wtemp)), h_(h), slot_(slot) {}
    ~WindowsTemporaryFile() override { discard(); }

    std::string write(const char* p, std::size_t n) override {
        while (n > 0) {
            const DWORD chunk = static_cast<DWORD>(n < (1u << 30) ? n : (1u << 30));
            DWORD done = 0;
            if (!::WriteFile(h_, p, chunk, &done, nullptr)) return system_reason(::GetLastError());
            if (done == 0) return system_reason(ERROR_WRITE_FAULT);
            p += done;
            n -= done;
        }
        return {};
    }

    // FlushFileBuffers, close, then the move over the output name.
    std::string commit() override {
        if (!::FlushFileBuffers(h_)) {
            const DWORD e = ::GetLastError();
            if (e != ERROR_INVALID_FUNCTION && e != ERROR_INVALID_HANDLE) return system_reason(e);
        }
        HANDLE h = h_;
        h_ = INVALID_HANDLE_VALUE;
        if (!::CloseHandle(h)) return system_reason(::GetLastError());
        LiveLock held;
        if (!::MoveFileExW(wtemp_.c_str(), wname_.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            return system_reason(::GetLastError());
        wtemp_.clear();
        unregister_temp(slot_);
        slot_ = -1;
        return {};
    }

    void discard() noexcept override {
        if (h_ != INVALID_HANDLE_VALUE) ::CloseHandle(h_);
        h_ = INVALID_HANDLE_VALUE;
        if (slot_ < 0 && wtemp_.empty()) return;
        LiveLock held;
        if (!wtemp_.empty()) ::DeleteFileW(wtemp_.c_str());
        wtemp_.clear();
        unregister_temp(slot_);
        slot_ = -1;
    }

private:
    std::wstring wname_;
    std::wstring wtemp_;  // empty once moved or deleted
    HANDLE h_;
    int slot_;
};

// A handle on an existing file or folder for its identity (no access to the
// data, any sharing); INVALID_HANDLE_VALUE when it does not exist.
HANDLE open_for_identity(const std::wstring& name) {
    return ::CreateFileW(name.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

class SystemFiles final : public FileSystem {
public:
    SystemFiles() { install_control_handler(); }

    std::unique_ptr<LineReader> open_read(const std::string& name, size_t keep) override {
        const std::wstring w = wide_of_utf8(name);
        const DWORD attributes = ::GetFileAttributesW(w.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
            throw IoError(name, directory_reason());
        HANDLE h = ::CreateFileW(w.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                 nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
        if (h == INVALID_HANDLE_VALUE) throw IoError(name, system_reason(::GetLastError()));
        return system::make_line_reader(std::make_unique<WindowsInputFile>(name, h), keep);
    }

    /* create: the temporary file in the output's folder, created exclusively
       (CREATE_NEW never opens an existing file or link). Refused at once,
       before a pass is spent on it: a folder under the output name, and a
       read-only file there (Windows would refuse to replace it at the end). */
    std::unique_ptr<LineWriter> create(const std::string& name) override {
        const std::wstring wname = wide_of_utf8(name);
        const DWORD attributes = ::GetFileAttributesW(wname.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES) {
            if (attributes & FILE_ATTRIBUTE_DIRECTORY) throw IoError(name, directory_reason());
            if (attributes & FILE_ATTRIBUTE_READONLY) throw IoError(name, system_reason(ERROR_ACCESS_DENIED));
        }
        return system::make_temporary_writer(name, [&wname](const std::string& temp) {
            system::Created c;
            const std::wstring wtemp = wide_of_utf8(temp);
            LiveLock held;
            HANDLE h = ::CreateFileW(wtemp.c_str(), GENERIC_WRITE, FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                                     FILE_ATTRIBUTE_NORMAL, nullptr);
            if (h == INVALID_HANDLE_VALUE) {
                const DWORD e = ::GetLastError();
                c.name_taken = e == ERROR_FILE_EXISTS || e == ERROR_ALREADY_EXISTS;
                c.reason = system_reason(e);
                return c;
            }
            const int slot = register_temp(wtemp);
            c.file = std::make_unique<WindowsTemporaryFile>(wname, wtemp, h, slot);
            return c;
        });
    }

    // The same volume and file index (names differing in case, "/" and "\",
    // or a link, can denote one file).
    bool same_file(const std::string& a, const std::string& b) override {
        HANDLE ha = open_for_identity(wide_of_utf8(a));
        if (ha == INVALID_HANDLE_VALUE) return false;
        HANDLE hb = open_for_identity(wide_of_utf8(b));
        bool same = false;
        if (hb != INVALID_HANDLE_VALUE) {
            BY_HANDLE_FILE_INFORMATION ia{}, ib{};
            same = ::GetFileInformationByHandle(ha, &ia) && ::GetFileInformationByHandle(hb, &ib) &&
                   ia.dwVolumeSerialNumber == ib.dwVolumeSerialNumber && ia.nFileIndexHigh == ib.nFileIndexHigh &&
                   ia.nFileIndexLow == ib.nFileIndexLow;
            ::CloseHandle(hb);
        }
        ::CloseHandle(ha);
        return same;
    }
};

// ---- The console ---------------------------------------------------------------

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

/* WindowsConsole: the shared console with typed text in UTF-8 (see the top of
   this file): read from a console window in UTF-16, or as bytes in the
   console's encoding from a pipe or file; shown back in the console's
   encoding. */
class WindowsConsole final : public system::StdioConsole {
public:
    WindowsConsole(bool utf8, std::FILE* out, std::FILE* err) : StdioConsole(utf8, out, err) {}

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
        StdioConsole::write_native(utf8() ? std::string(bytes) : sjis::utf8_to_sjis_lenient(bytes));
    }
    std::string typed_to_sjis(std::string_view typed) override { return sjis::utf8_to_sjis_lenient(typed); }
    bool is_terminal() const override { return is_console(STD_INPUT_HANDLE); }

private:
    ConsoleInput input_;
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

namespace system {

/* random_bits: from the system's random number generator (RtlGenRandom), or
   a clock and process mix if it fails. */
std::uint64_t random_bits() {
    std::uint64_t v = 0;
    unsigned int r = 0;
    for (int k = 0; k < 2; ++k) {
        if (rand_s(&r) != 0) {
            LARGE_INTEGER t{};
            ::QueryPerformanceCounter(&t);
            return static_cast<std::uint64_t>(t.QuadPart) ^ (static_cast<std::uint64_t>(::GetCurrentProcessId()) << 40);
        }
        v = (v << 32) | r;
    }
    return v;
}

bool is_path_separator(char c) { return c == '/' || c == '\\' || c == ':'; }

}  // namespace system

/* make_system_console: Auto is UTF-8 under code page 65001 and Shift-JIS
   otherwise (code page 932, the Japanese Windows console's). */
std::unique_ptr<Console> make_system_console(ConsoleEncoding encoding) {
    const bool utf8 =
        encoding == ConsoleEncoding::Utf8 || (encoding == ConsoleEncoding::Auto && ::GetConsoleOutputCP() == CP_UTF8);
    return std::make_unique<WindowsConsole>(utf8, output_stream(STD_OUTPUT_HANDLE, stdout),
                                            output_stream(STD_ERROR_HANDLE, stderr));
}

std::unique_ptr<FileSystem> make_system_files() { return std::make_unique<SystemFiles>(); }

std::vector<std::string> command_line_arguments(int argc, wchar_t** argv) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) args.push_back(with_slashes(utf8_of_wide(argv[i])));
    return args;
}

}  // namespace kat
