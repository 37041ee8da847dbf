// The Windows side of the files: the wide (UTF-16) file API, the temporary
// file moved over the output, Ctrl-C and the closing of the console window.
// Compiled on Windows only.
//
// File names: the program takes them in UTF-8 on Windows, whatever the
// console's code page (command_line_arguments converts the UTF-16 command
// line, the console converts typed names: console/console_windows.cpp), and
// gives them to the system in UTF-16. So a folder name with characters of
// any script works, and no Shift-JIS trail byte 0x5C ("\" in "表" or "ソ") is
// ever taken for a separator. "\" and "/" both separate folders; typed and
// given names have their "\" written "/", the separator the output name rule
// looks for.
#define _CRT_RAND_S  // rand_s of the C library
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "files.h"
#include "sjis.h"
#include "system_files.h"
#include "text_windows.h"

namespace kat {

namespace {

using win::utf8_of_wide;
using win::wide_of_utf8;

// ---- Text --------------------------------------------------------------------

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

    std::uint64_t size() const override {
        LARGE_INTEGER n;
        if (::GetFileType(h_) != FILE_TYPE_DISK || !::GetFileSizeEx(h_, &n) || n.QuadPart < 0) return 0;
        return static_cast<std::uint64_t>(n.QuadPart);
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
    explicit SystemFiles(Interruptions interruptions) {
        if (interruptions == Interruptions::CleanUp) install_control_handler();
    }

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

std::unique_ptr<FileSystem> make_system_files(Interruptions interruptions) {
    return std::make_unique<SystemFiles>(interruptions);
}

// Windows sends no signal to a thread: Ctrl-C and the closing of the
// console run their handler on a thread of their own (LiveLock above).
std::jthread start_worker_thread(std::function<void()> body) { return std::jthread(std::move(body)); }

}  // namespace kat
